// yxfilesystem_p.h - path arithmetic and the POSIX calls shared by the io
// classes. Paths are YxString at the interface and UTF-8 bytes on disk.
#ifndef YXFILESYSTEM_P_H
#define YXFILESYSTEM_P_H

#include "yxstring.h"

#include <string>

namespace YxFileSystemPrivate {

std::string nativeName(const YxString &path);
YxString fromNative(const std::string &name);

// Collapses "//", "/./" and "dir/.." without touching the disk; keeps a
// leading ".." of a relative path and the ":" of a resource path.
YxString cleanPath(const YxString &path);
bool isAbsolute(const YxString &path);
YxString currentPath();
// path made absolute against the current directory (resources already are).
YxString absolute(const YxString &path);

enum class Kind { Missing, File, Directory };
Kind kindOf(const YxString &path);

} // namespace YxFileSystemPrivate

#endif // YXFILESYSTEM_P_H
