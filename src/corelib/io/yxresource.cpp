// yxresource.cpp - the process-wide table of embedded files.
//
// Registrations arrive from static initialisers, usually before main(), so
// the table is built lazily: registering only records the block, and the
// first lookup after a change rebuilds the index of files and implied
// directories.
#include "yxresource.h"
#include "yxresource_p.h"

#include "yxbytearray.h"
#include "yxstring.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Registration
{
    const YxResourceFile *files;
    int count;
};

// The lock guards all the other members. rebuildIfNeeded() and addFile() do not take it
// themselves: their callers must already hold it, and since std::mutex is not recursive, locking
// again inside them would deadlock.
struct Table
{
    std::mutex lock;
    std::vector<Registration> registrations;
    bool dirty = false;
    // The values point into the arrays passed to registerFiles(); the records are not copied.
    std::map<std::string, const YxResourceFile *> files;
    // Directory key to child name to whether that child is a directory. After "/a/b.txt", "/"
    // holds "a" as true and "/a" holds "b.txt" as false.
    std::map<std::string, std::map<std::string, bool>> directories;

    void rebuildIfNeeded()
    {
        if (!dirty)
            return;
        dirty = false;
        // Both maps are built again from nothing, which is how a file hidden by a later
        // registration reappears once that one is removed.
        files.clear();
        directories.clear();
        // The order of registration matters: addFile() overwrites files[key], so the last one
        // wins.
        for (const Registration &r : registrations) {
            for (int i = 0; i < r.count; ++i)
                addFile(r.files[i]);
        }
    }

    void addFile(const YxResourceFile &file)
    {
        if (!file.path)
            return;
        const std::string key = YxResourcePrivate::keyOf(YxString::fromUtf8(file.path));
        const size_t length = strlen(file.path);
        // The trailing slash has to be read from the raw path, because keyOf() has already removed
        // it from the key.
        const bool directory = length > 0 && file.path[length - 1] == '/';
        if (directory)
            directories[key]; // exists even while it holds nothing
        else if (key == "/")
            return; // a file cannot be the root directory
        else
            files[key] = &file;
        // Every ancestor is a directory holding the next part of the path.
        std::string child = key;
        bool childIsDirectory = directory;
        // Climbs one level per round until the root. For "/a/b.txt" the first round enters "b.txt"
        // under "/a", the second enters "a" under "/". A slash at index 0 means the parent is the
        // root, whose key is "/" and not an empty string.
        while (child != "/") {
            const size_t slash = child.rfind('/');
            const std::string parent = slash == 0 ? std::string("/") : child.substr(0, slash);
            bool &flag = directories[parent][child.substr(slash + 1)];
            // Once a name is known as a directory it stays one, whatever order a file and a
            // directory of the same name arrive in.
            flag = flag || childIsDirectory;
            child = parent;
            childIsDirectory = true;
        }
    }
};

Table &table()
{
    static Table *t = new Table; // never destroyed: static destructors may still unregister
    return *t;
}

} // namespace

void YxResource::registerFiles(const YxResourceFile *files, int count)
{
    if (!files || count <= 0)
        return;
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Only the pointer and the count are stored, so the array itself must outlive the
    // registration.
    t.registrations.push_back(Registration{files, count});
    t.dirty = true;
}

void YxResource::unregisterFiles(const YxResourceFile *files, int count)
{
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    for (auto it = t.registrations.begin(); it != t.registrations.end(); ++it) {
        // Both pointer and count must equal those given to registerFiles(). One call removes one
        // registration, the earliest match, and returns at once because erase() has invalidated
        // the iterator.
        if (it->files == files && it->count == count) {
            t.registrations.erase(it);
            t.dirty = true;
            return;
        }
    }
}

namespace YxResourcePrivate {

bool isResourcePath(const YxString &path)
{
    return !path.isEmpty() && path.at(0) == YxChar(':');
}

std::string keyOf(const YxString &path)
{
    const YxByteArray utf8 = path.toUtf8();
    const char *p = utf8.constData();
    const char *end = p + utf8.size();
    if (p != end && *p == ':')
        ++p;
    // Empty parts and "." are dropped; ".." climbs, never above the root.
    std::vector<std::string> parts;
    // Traced for ":/a/./b/../c/": "a" is pushed, "." skipped, "b" pushed and popped by "..", "c"
    // pushed, which gives "/a/c". Files are indexed and looked up through this same function, so
    // different spellings of a path meet at one key.
    while (p != end) {
        const char *start = p;
        while (p != end && *p != '/')
            ++p;
        const std::string part(start, size_t(p - start));
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (p != end)
            ++p;
    }
    std::string key;
    for (const std::string &part : parts)
        key += "/" + part;
    return key.empty() ? std::string("/") : key;
}

YxString pathOf(const std::string &key)
{
    return YxString::fromUtf8((":" + key).c_str());
}

const YxResourceFile *findFile(const std::string &key)
{
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.rebuildIfNeeded();
    const auto it = t.files.find(key);
    // The lock is released on return, so it does not protect the record behind the pointer; that
    // depends on the file staying registered.
    return it == t.files.end() ? nullptr : it->second;
}

bool isDirectory(const std::string &key)
{
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.rebuildIfNeeded();
    // The root is no exception: "/" is found only once some file or directory has been registered.
    return t.directories.count(key) != 0;
}

std::vector<Entry> entries(const std::string &key)
{
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.rebuildIfNeeded();
    std::vector<Entry> result;
    const auto it = t.directories.find(key);
    // An unknown key and a declared but empty directory both give an empty list; isDirectory()
    // tells them apart.
    if (it == t.directories.end())
        return result;
    // The map iterates in key order, so the entries come out sorted by the bytes of their names
    // without a separate sort.
    for (const auto &child : it->second)
        result.push_back(Entry{child.first, child.second});
    return result;
}

} // namespace YxResourcePrivate
