// yxdir.cpp
#include "yxdir.h"

#include "yxfileinfo.h"
#include "yxfilesystem_p.h"
#include "yxresource_p.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace YxFileSystemPrivate;

namespace {

// Names in a directory on disk, without "." and "..", unsorted; false when
// it cannot be read.
bool readNames(const std::string &dir, std::vector<std::string> *names)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return false;
    while (const dirent *entry = readdir(d)) {
        // The name is copied at once, because the next readdir() or the closedir() may overwrite
        // or free the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names->push_back(name);
    }
    closedir(d);
    return true;
}

// Works depth first, since rmdir() accepts only an empty directory. A failure is remembered in ok
// but does not stop the siblings from being removed.
bool removeTree(const std::string &path)
{
    struct stat st;
    // lstat() looks at a link itself, so a link to a directory goes to unlink() below and its
    // target stays untouched. A path that is already gone counts as removed.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    bool ok = true;
    std::vector<std::string> names;
    if (!readNames(path, &names))
        ok = false;
    // The names were collected and the directory closed before this loop, so a deep tree does not
    // hold one open descriptor per level.
    for (const std::string &name : names)
        ok = removeTree(path + "/" + name) && ok;
    return ::rmdir(path.c_str()) == 0 && ok;
}

} // namespace

// An empty path becomes "." here, but setPath() stores what it gets, so m_path can still be empty
// later; filePath() handles that case.
YxDir::YxDir(const YxString &path) : m_path(path.isEmpty() ? YxString::fromLatin1(".") : path)
{
}

YxString YxDir::absolutePath() const
{
    return absolute(m_path);
}

YxString YxDir::canonicalPath() const
{
    return YxFileInfo(m_path).canonicalFilePath();
}

YxString YxDir::dirName() const
{
    return YxFileInfo(cleanPath(m_path)).fileName();
}

bool YxDir::exists() const
{
    return kindOf(m_path) == Kind::Directory;
}

bool YxDir::exists(const YxString &name) const
{
    // Anything that is not missing counts, files included, while exists() without a name accepts
    // only a directory.
    return kindOf(filePath(name)) != Kind::Missing;
}

// Joins text only: "a" and "b" give "a/b", and "/" and "etc" give "/etc" because a separator
// already at the end is not doubled. Parts such as ".." stay in the result.
YxString YxDir::filePath(const YxString &name) const
{
    if (YxFileSystemPrivate::isAbsolute(name))
        return name;
    if (m_path.isEmpty())
        return name;
    if (name.isEmpty())
        return m_path;
    if (m_path.endsWith(YxChar('/')))
        return m_path + name;
    return m_path + YxString::fromLatin1("/") + name;
}

YxString YxDir::absoluteFilePath(const YxString &name) const
{
    if (YxFileSystemPrivate::isAbsolute(name))
        return name;
    const YxString dir = absolutePath();
    if (name.isEmpty())
        return dir;
    return dir.endsWith(YxChar('/')) ? dir + name : dir + YxString::fromLatin1("/") + name;
}

// Resource entries and disk entries are both reduced to Item, so that sorting and filtering are
// the same for both. A directory that cannot be read gives an empty list.
YxStringList YxDir::entryList(Filters filters) const
{
    struct Item
    {
        std::string name;
        bool isDir;
    };
    std::vector<Item> items;
    if (YxResourcePrivate::isResourcePath(m_path)) {
        for (const YxResourcePrivate::Entry &e : YxResourcePrivate::entries(YxResourcePrivate::keyOf(m_path)))
            items.push_back(Item{e.name, e.isDirectory});
    } else {
        const std::string dir = nativeName(m_path);
        std::vector<std::string> names;
        readNames(dir, &names);
        for (const std::string &name : names) {
            struct stat st;
            // stat() follows links, so a link to a directory is listed under Dirs. A link whose
            // target is missing fails here and is listed under Files.
            const bool isDir = ::stat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            items.push_back(Item{name, isDir});
        }
    }
    // Sorting happens on the native bytes, before the conversion to YxString, so "Z" comes before
    // "a".
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    YxStringList result;
    for (const Item &item : items) {
        if (item.name[0] == '.' && !(filters & Hidden))
            continue;
        // Hidden only lifts the dot rule; given without Dirs or Files it lists nothing.
        if (!(filters & (item.isDir ? Dirs : Files)))
            continue;
        result.append(fromNative(item.name));
    }
    return result;
}

bool YxDir::mkpath(const YxString &dirName) const
{
    const YxString target = filePath(dirName);
    if (YxResourcePrivate::isResourcePath(target))
        return false;
    const std::string path = nativeName(cleanPath(target));
    size_t pos = 0;
    while (pos != std::string::npos) {
        // For "/x/y" the search starts at 1, past the leading slash, and yields the prefixes "/x"
        // and then "/x/y". When no slash is left, pos is npos and substr() returns the whole path
        // for the last round.
        pos = path.find('/', pos + 1);
        const std::string prefix = path.substr(0, pos);
        if (prefix.empty())
            continue;
        // EEXIST is normal for parents that are already there. The mode is narrowed by the
        // process's umask.
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    // EEXIST also comes back when the last part is a file, so the result is checked once more.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates one level only and, unlike mkpath(), fails when the directory exists or its parent is
// missing.
bool YxDir::mkdir(const YxString &dirName) const
{
    const YxString target = filePath(dirName);
    if (YxResourcePrivate::isResourcePath(target))
        return false;
    return ::mkdir(nativeName(target).c_str(), 0777) == 0;
}

bool YxDir::rmdir(const YxString &dirName) const
{
    const YxString target = filePath(dirName);
    if (YxResourcePrivate::isResourcePath(target))
        return false;
    return ::rmdir(nativeName(target).c_str()) == 0;
}

bool YxDir::removeRecursively()
{
    if (YxResourcePrivate::isResourcePath(m_path))
        return false;
    return removeTree(nativeName(m_path));
}

YxString YxDir::currentPath()
{
    return YxFileSystemPrivate::currentPath();
}

bool YxDir::setCurrent(const YxString &path)
{
    // The current directory belongs to the whole process, so this changes what relative paths mean
    // in every thread.
    return !YxResourcePrivate::isResourcePath(path) && ::chdir(nativeName(path).c_str()) == 0;
}

YxString YxDir::homePath()
{
    const char *home = getenv("HOME");
    // An empty HOME is treated like one that is not set.
    return home && *home ? fromNative(home) : YxString::fromLatin1("/");
}

YxString YxDir::tempPath()
{
    const char *tmp = getenv("TMPDIR");
    YxString path = tmp && *tmp ? fromNative(tmp) : YxString::fromLatin1("/tmp");
    return cleanPath(path);
}

YxString YxDir::cleanPath(const YxString &path)
{
    return YxFileSystemPrivate::cleanPath(path);
}

bool YxDir::operator==(const YxDir &other) const
{
    return absolutePath() == other.absolutePath();
}
