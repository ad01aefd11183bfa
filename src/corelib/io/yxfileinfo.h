// yxfileinfo.h - YxFileInfo, facts about a path: whether it exists, what it
// is, its parts and its absolute and canonical forms. Also answers for
// resource paths (":/..."), whose directories are implied by their files.
//
// Nothing is cached: every question looks at the disk (or the resource
// table) again.
#ifndef YXFILEINFO_H
#define YXFILEINFO_H

#include "yxglobal.h"
#include "yxstring.h"

class YxDir;

class YX_CORE_EXPORT YxFileInfo
{
public:
    YxFileInfo() = default;
    explicit YxFileInfo(const YxString &file) : m_path(file) {}
    // file relative to dir, unless file is absolute.
    YxFileInfo(const YxDir &dir, const YxString &file);

    void setFile(const YxString &file) { m_path = file; }
    void setFile(const YxDir &dir, const YxString &file);

    bool exists() const;
    static bool exists(const YxString &file);
    bool isDir() const;
    bool isFile() const;
    bool isRelative() const;
    bool isAbsolute() const { return !isRelative(); }
    bool isReadable() const;

    // The path as given ("a/b.txt").
    YxString filePath() const { return m_path; }
    // The last part ("b.txt"); empty for a path ending in "/".
    YxString fileName() const;
    // The directory part as given ("a"; "." when there is none).
    YxString path() const;
    // The absolute directory and the absolute path, cleaned of "." and "..",
    // symbolic links left as they are.
    YxString absolutePath() const;
    YxString absoluteFilePath() const;
    // With symbolic links resolved; empty when the path does not exist.
    YxString canonicalFilePath() const;
    YxString canonicalPath() const;
    // In bytes; 0 for a directory or a missing file.
    yxint64 size() const;

private:
    YxString m_path;
};

#endif // YXFILEINFO_H
