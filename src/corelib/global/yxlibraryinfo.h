// yxlibraryinfo.h - how and where this build of YxCore was made and
// installed.
#ifndef YXLIBRARYINFO_H
#define YXLIBRARYINFO_H

#include "yxglobal.h"

class YxString;

class YX_CORE_EXPORT YxLibraryInfo
{
public:
    YxLibraryInfo() = delete;

    // One line describing the build, for example
    // "YxCore 6.6.2 (x86_64-little_endian-lp64 shared (dynamic) release build; by GCC 12.2.0)".
    static const char *build() noexcept;
    // The library's version, "6.6.2".
    static const char *version() noexcept;
    static bool isDebugBuild() noexcept;
    static bool isSharedBuild() noexcept;

    enum LibraryPath {
        PrefixPath = 0,    // the installation prefix
        LibrariesPath,     // where libYxCore lives
        BinariesPath,      // programs (prefix/bin)
        DataPath,          // prefix/share/YxCore
        TestsPath = 12,    // installed tests: prefix/tests unless configured otherwise
    };
    // Derived from the location of the loaded library: the directory holding
    // it is the libraries path and its parent the prefix.
    static YxString path(LibraryPath which);
};

#endif // YXLIBRARYINFO_H
