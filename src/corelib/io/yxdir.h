// yxdir.h - YxDir, a directory on disk or in the resources (":/..."):
// names inside it, creating and removing directories, the current
// directory.
#ifndef YXDIR_H
#define YXDIR_H

#include "yxglobal.h"
#include "yxflags.h"
#include "yxstring.h"
#include "yxstringlist.h"

class YX_CORE_EXPORT YxDir
{
public:
    // What entryList() returns. "." and ".." are never listed.
    enum Filter : unsigned {
        Dirs = 0x1,
        Files = 0x2,
        AllEntries = Dirs | Files,
        Hidden = 0x100 // names that start with '.'
    };
    using Filters = YxFlags<Filter>;

    explicit YxDir(const YxString &path = YxString::fromLatin1("."));

    YxString path() const { return m_path; }
    void setPath(const YxString &path) { m_path = path; }
    YxString absolutePath() const;
    YxString canonicalPath() const;
    // The last part of the path.
    YxString dirName() const;

    // Whether this directory exists.
    bool exists() const;
    // Whether name (relative to this directory, or absolute) exists.
    bool exists(const YxString &name) const;
    // name relative to this directory, or name itself when absolute.
    YxString filePath(const YxString &name) const;
    YxString absoluteFilePath(const YxString &name) const;

    // Entries of this directory, sorted by name (byte order of UTF-8).
    YxStringList entryList(Filters filters = AllEntries) const;

    // Creates dirName (relative to this directory, or absolute) and every
    // missing parent; true when it exists as a directory afterwards.
    bool mkpath(const YxString &dirName) const;
    bool mkdir(const YxString &dirName) const;
    bool rmdir(const YxString &dirName) const;
    // Removes this directory with everything in it, symbolic links removed
    // but not followed. True when nothing of it is left (also when it did not
    // exist); removal goes on past what cannot be removed.
    bool removeRecursively();

    static YxString currentPath();
    static bool setCurrent(const YxString &path);
    static YxString homePath();
    static YxString tempPath();
    // POSIX separators are already native: both return path unchanged.
    static YxString toNativeSeparators(const YxString &path) { return path; }
    static YxString fromNativeSeparators(const YxString &path) { return path; }
    // "a//b/./c/../d" -> "a/b/d"; does not touch the disk.
    static YxString cleanPath(const YxString &path);

    bool operator==(const YxDir &other) const;
    bool operator!=(const YxDir &other) const { return !(*this == other); }

private:
    YxString m_path;
};

YX_DECLARE_OPERATORS_FOR_FLAGS(YxDir::Filters)

#endif // YXDIR_H
