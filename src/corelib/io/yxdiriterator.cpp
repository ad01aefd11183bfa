// yxdiriterator.cpp - the walk is made when the iterator is created; the
// iterator then hands out the collected paths.
#include "yxdiriterator.h"

#include "yxdir.h"
#include "yxfilesystem_p.h"
#include "yxresource_p.h"

#include <sys/stat.h>

YxDirIterator::YxDirIterator(const YxString &path, IteratorFlag flags)
{
    // A path that is missing or is not a directory leaves m_paths empty, so hasNext() is false
    // from the start.
    if (YxDir(path).exists())
        walk(path, flags & Subdirectories);
}

void YxDirIterator::walk(const YxString &dir, bool recursive)
{
    const YxDir d(dir);
    const YxStringList names = d.entryList(YxDir::AllEntries | YxDir::Hidden);
    const bool resource = YxResourcePrivate::isResourcePath(dir);
    for (const YxString &name : names) {
        const YxString path = d.filePath(name);
        // Appending before descending puts a directory ahead of its contents.
        m_paths.append(path);
        if (!recursive)
            continue;
        if (resource) {
            if (YxResourcePrivate::isDirectory(YxResourcePrivate::keyOf(path)))
                walk(path, true);
            continue;
        }
        struct stat st;
        // entryList() reports a link to a directory as a directory, so the type is asked again
        // with lstat(), which does not follow it.
        if (::lstat(YxFileSystemPrivate::nativeName(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            walk(path, true);
    }
}

YxString YxDirIterator::next()
{
    if (!hasNext()) {
        // Clearing m_current makes filePath() empty past the end too.
        m_current.clear();
        return m_current;
    }
    m_current = m_paths.at(m_next++);
    return m_current;
}
