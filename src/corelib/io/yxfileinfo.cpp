// yxfileinfo.cpp
#include "yxfileinfo.h"

#include "yxdir.h"
#include "yxfilesystem_p.h"
#include "yxresource_p.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace YxFileSystemPrivate;

namespace {

// The index of the slash that ends the directory part, or -1.
yxsizetype lastSlash(const YxString &path)
{
    return path.lastIndexOf(YxChar('/'));
}

// The directory part of a path: "a/b" -> "a", "b" -> ".", "/b" -> "/",
// ":/b" -> ":/".
YxString directoryPart(const YxString &path)
{
    const yxsizetype slash = lastSlash(path);
    // No slash at all: ":b" still lies in the resource root, so it gives ":/", while a plain "b"
    // lies in the current directory.
    if (slash < 0)
        return YxResourcePrivate::isResourcePath(path) ? YxString::fromLatin1(":/")
                                                       : YxString::fromLatin1(".");
    // Cutting "/b" at index 0 would leave an empty string, so the root is returned by name.
    if (slash == 0)
        return YxString::fromLatin1("/");
    // For ":/b" the slash is at index 1 and left(1) would give ":" without its slash. Deeper
    // resource paths need no such case: ":/a/b" is cut at 3 to ":/a".
    if (slash == 1 && YxResourcePrivate::isResourcePath(path))
        return YxString::fromLatin1(":/");
    return path.left(slash);
}

} // namespace

YxFileInfo::YxFileInfo(const YxDir &dir, const YxString &file) : m_path(dir.filePath(file))
{
}

void YxFileInfo::setFile(const YxDir &dir, const YxString &file)
{
    m_path = dir.filePath(file);
}

bool YxFileInfo::exists() const
{
    // kindOf() uses stat(), which follows symbolic links, so a link whose target is gone counts as
    // missing.
    return kindOf(m_path) != Kind::Missing;
}

bool YxFileInfo::exists(const YxString &file)
{
    return kindOf(file) != Kind::Missing;
}

bool YxFileInfo::isDir() const
{
    return kindOf(m_path) == Kind::Directory;
}

bool YxFileInfo::isFile() const
{
    // Kind::File covers whatever exists and is not a directory, so devices, sockets and pipes
    // answer true as well.
    return kindOf(m_path) == Kind::File;
}

bool YxFileInfo::isRelative() const
{
    return !YxFileSystemPrivate::isAbsolute(m_path);
}

bool YxFileInfo::isReadable() const
{
    // Resources have no entry on disk for access() to check; being registered is enough, and that
    // includes implied directories.
    if (YxResourcePrivate::isResourcePath(m_path))
        return exists();
    return !m_path.isEmpty() && ::access(nativeName(m_path).c_str(), R_OK) == 0;
}

YxString YxFileInfo::fileName() const
{
    const yxsizetype slash = lastSlash(m_path);
    if (slash >= 0)
        return m_path.mid(slash + 1);
    // Without a slash the whole path is the name, except that ":a" drops its colon and gives "a".
    return YxResourcePrivate::isResourcePath(m_path) ? m_path.mid(1) : m_path;
}

YxString YxFileInfo::path() const
{
    return directoryPart(m_path);
}

YxString YxFileInfo::absoluteFilePath() const
{
    return m_path.isEmpty() ? YxString() : absolute(m_path);
}

YxString YxFileInfo::absolutePath() const
{
    // The path is made absolute before it is split. Splitting "b" first would give "."; with
    // "/home" as the current directory this order gives "/home/b" and then "/home".
    return m_path.isEmpty() ? YxString() : directoryPart(absolute(m_path));
}

YxString YxFileInfo::canonicalFilePath() const
{
    if (YxResourcePrivate::isResourcePath(m_path))
        return exists() ? cleanPath(m_path) : YxString();
    if (m_path.isEmpty())
        return YxString();
    // With a null second argument realpath() allocates the result with malloc(), so it is released
    // with free() once fromNative() has copied it.
    char *resolved = realpath(nativeName(m_path).c_str(), nullptr);
    if (!resolved)
        return YxString();
    const YxString result = fromNative(resolved);
    free(resolved);
    return result;
}

YxString YxFileInfo::canonicalPath() const
{
    // Only the directory part is resolved. The last part may therefore be missing, and if it is a
    // symbolic link it is not followed.
    return YxFileInfo(path()).canonicalFilePath();
}

yxint64 YxFileInfo::size() const
{
    if (YxResourcePrivate::isResourcePath(m_path)) {
        const YxResourceFile *file = YxResourcePrivate::findFile(YxResourcePrivate::keyOf(m_path));
        // A resource directory has no record in the file table, so it gets 0 here just as a
        // missing path does.
        return file ? file->size : 0;
    }
    struct stat st;
    if (m_path.isEmpty() || ::stat(nativeName(m_path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    return yxint64(st.st_size);
}
