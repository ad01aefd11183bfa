// yxdiriterator.h - YxDirIterator, walks the entries of a directory on disk
// or in the resources, optionally with everything below it.
//
//     YxDirIterator it(path, YxDirIterator::Subdirectories);
//     while (it.hasNext())
//         use(it.next());
//
// Entries come in name order, each directory's contents right after the
// directory itself; "." and ".." are skipped. Symbolic links to directories
// are listed but not entered, so a loop of links cannot trap the walk.
#ifndef YXDIRITERATOR_H
#define YXDIRITERATOR_H

#include "yxglobal.h"
#include "yxfileinfo.h"
#include "yxstring.h"
#include "yxstringlist.h"

class YX_CORE_EXPORT YxDirIterator
{
public:
    enum IteratorFlag : unsigned { NoIteratorFlags = 0x0, Subdirectories = 0x2 };

    explicit YxDirIterator(const YxString &path, IteratorFlag flags = NoIteratorFlags);

    bool hasNext() const { return m_next < m_paths.size(); }
    // The path of the next entry: the directory's path as given, "/" and the
    // entry's path inside it. Empty after the last.
    YxString next();
    // Of the entry the last next() returned.
    YxString filePath() const { return m_current; }
    YxString fileName() const { return YxFileInfo(m_current).fileName(); }
    YxFileInfo fileInfo() const { return YxFileInfo(m_current); }

private:
    void walk(const YxString &dir, bool recursive);

    YxStringList m_paths;
    yxsizetype m_next = 0;
    YxString m_current;
};

#endif // YXDIRITERATOR_H
