// yxresource.h - files compiled into a program and read back at paths that
// begin with ":/".
//
// The yxembed tool (CMake: yx_add_resources) writes a source that lists the
// embedded files and registers them while the program starts; YxFile,
// YxFileInfo, YxDir and YxDirIterator then read ":/<path>" like a file on
// disk. Directories are implied by the files' paths. Resources are read-only:
// writing, removing or changing the permissions of one fails.
#ifndef YXRESOURCE_H
#define YXRESOURCE_H

#include "yxglobal.h"

// One embedded file. path starts with "/" and uses "/" between its parts;
// data holds size bytes and must stay valid while the file is registered.
// A path that ends in "/" declares a directory instead (data and size are
// not used), so that a directory can exist while it holds no file.
struct YxResourceFile
{
    const char *path;
    const char *data;
    yxsizetype size;
};

class YX_CORE_EXPORT YxResource
{
public:
    YxResource() = delete;

    // A later registration of a path hides an earlier one until it is
    // unregistered. Both are thread-safe.
    static void registerFiles(const YxResourceFile *files, int count);
    static void unregisterFiles(const YxResourceFile *files, int count);
};

#endif // YXRESOURCE_H
