// yxresource_p.h - lookups in the table of registered resources, shared by
// the io classes. Keys are normalised resource paths: "/" for the root,
// else "/a/b" without a trailing slash.
#ifndef YXRESOURCE_P_H
#define YXRESOURCE_P_H

#include "yxresource.h"

#include <string>
#include <vector>

class YxString;

namespace YxResourcePrivate {

// Whether path names a resource (begins with ':').
bool isResourcePath(const YxString &path);
// The key of a resource path (":/a//b/" -> "/a/b", ":a" -> "/a").
std::string keyOf(const YxString &path);
// The resource path of a key (":" + key).
YxString pathOf(const std::string &key);

// The registered file at key, or null. The record stays valid while it is
// registered, which for files embedded in a program is its whole life.
const YxResourceFile *findFile(const std::string &key);
// Whether some registered file lies below key.
bool isDirectory(const std::string &key);

struct Entry
{
    std::string name;
    bool isDirectory;
};
// The entries directly inside the directory key, sorted by name.
std::vector<Entry> entries(const std::string &key);

} // namespace YxResourcePrivate

#endif // YXRESOURCE_P_H
