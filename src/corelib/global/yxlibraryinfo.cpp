// yxlibraryinfo.cpp - the build description is assembled by the
// preprocessor, so build() costs nothing and never allocates.
#include "yxlibraryinfo.h"

#include "yxstring.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

#if defined(__x86_64__)
#  define YX_BUILD_ARCH "x86_64"
#elif defined(__aarch64__)
#  define YX_BUILD_ARCH "arm64"
#elif defined(__i386__)
#  define YX_BUILD_ARCH "i386"
#elif defined(__arm__)
#  define YX_BUILD_ARCH "arm"
#elif defined(__riscv) && __riscv_xlen == 64
#  define YX_BUILD_ARCH "riscv64"
#elif defined(__powerpc64__)
#  define YX_BUILD_ARCH "power64"
#elif defined(__s390x__)
#  define YX_BUILD_ARCH "s390x"
#else
#  define YX_BUILD_ARCH "unknown"
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#  define YX_BUILD_ENDIAN "little_endian"
#else
#  define YX_BUILD_ENDIAN "big_endian"
#endif

#if defined(__LP64__)
#  define YX_BUILD_MODEL "lp64"
#else
#  define YX_BUILD_MODEL "ilp32"
#endif

#if defined(NDEBUG)
#  define YX_BUILD_KIND "release"
#else
#  define YX_BUILD_KIND "debug"
#endif

#if defined(__clang__)
// YX_STRINGIFY expands its argument before quoting it, so the version macros arrive as numbers;
// GCC 12.2.0 gives "GCC 12.2.0" in the branch below. Each piece must remain a string literal,
// because build() joins them by placing them side by side.
#  define YX_BUILD_COMPILER "Clang " YX_STRINGIFY(__clang_major__) "." YX_STRINGIFY(__clang_minor__) \
      "." YX_STRINGIFY(__clang_patchlevel__)
#elif defined(__GNUC__)
#  define YX_BUILD_COMPILER "GCC " YX_STRINGIFY(__GNUC__) "." YX_STRINGIFY(__GNUC_MINOR__) \
      "." YX_STRINGIFY(__GNUC_PATCHLEVEL__)
#else
#  define YX_BUILD_COMPILER "an unknown compiler"
#endif

const char *YxLibraryInfo::build() noexcept
{
    return "YxCore " YX_VERSION_STR " (" YX_BUILD_ARCH "-" YX_BUILD_ENDIAN "-" YX_BUILD_MODEL
           " shared (dynamic) " YX_BUILD_KIND " build; by " YX_BUILD_COMPILER ")";
}

const char *YxLibraryInfo::version() noexcept
{
    return YX_VERSION_STR;
}

bool YxLibraryInfo::isDebugBuild() noexcept
{
#if defined(NDEBUG)
    return false;
#else
    return true;
#endif
}

bool YxLibraryInfo::isSharedBuild() noexcept
{
    return true;
}

// Relative to the prefix; the build sets it from YX_INSTALL_TESTSDIR.
#ifndef YX_INSTALL_TESTSDIR
#  define YX_INSTALL_TESTSDIR "tests"
#endif

static std::string libraryDirectory()
{
    Dl_info info;
    // Asking for the address of a function inside this library makes dladdr name the library's own
    // file, not the program that loaded it. An empty result tells path() that the location is
    // unknown.
    if (!dladdr(reinterpret_cast<void *>(&YxLibraryInfo::version), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    // Resolving symbolic links yields the directory of the real file, not that of a link to it. If
    // realpath fails, the name recorded by the loader is used as it stands.
    std::string file = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return std::string(".");
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

static std::string parentDirectory(const std::string &dir)
{
    // "/opt/yx/lib" gives "/opt/yx", "/lib" gives "/", and a name without a slash gives ".".
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos)
        return std::string(".");
    return slash == 0 ? std::string("/") : dir.substr(0, slash);
}

YxString YxLibraryInfo::path(LibraryPath which)
{
    // Computed on the first call and kept for the life of the process, including an empty result
    // after a failed lookup.
    static const std::string libDir = libraryDirectory();
    if (libDir.empty())
        return YxString();
    const std::string prefix = parentDirectory(libDir);
    std::string result;
    switch (which) {
    case PrefixPath:
        result = prefix;
        break;
    case LibrariesPath:
        result = libDir;
        break;
    case BinariesPath:
        result = prefix + "/bin";
        break;
    case DataPath:
        result = prefix + "/share/YxCore";
        break;
    case TestsPath:
        result = prefix + "/" YX_INSTALL_TESTSDIR;
        break;
    }
    // A value outside the enumerators matches no case above, so it comes back as an empty string.
    return YxString::fromLocal8Bit(result.c_str(), yxsizetype(result.size()));
}
