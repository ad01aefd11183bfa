// yxtestdatafiles.cpp - the search for test data files and the unpacking of
// resource directories.
#include "yxlatin1string.h"
#include "yxtestdatafiles.h"

#include "yxtestlog.h"
#include "yxtestresult.h"

#include <yxbytearray.h>
#include <yxcoreapplication.h>
#include <yxdir.h>
#include <yxdiriterator.h>
#include <yxfile.h>
#include <yxfileinfo.h>
#include <yxlibraryinfo.h>
#include <yxlogging.h>
#include <yxstring.h>
#include <yxtemporarydir.h>

#include <mutex>
#include <string>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every test's main() records its source file, and few tests ever look
// beside it: an absolute file (what the build passes) is kept as given and
// made a directory by the first search that reaches it. A relative one is
// resolved at once, against the working directory of that moment.
std::mutex mainSourceLock;
YxString &mainSourcePath()
{
    static YxString path;
    return path;
}
// A plain array, not a std::string: recording the file at start-up then
// allocates nothing and registers no destructor. Empty when resolved.
char unresolvedMainSource[4096];

YxString mainSourceDirectory()
{
    std::lock_guard<std::mutex> guard(mainSourceLock);
    if (unresolvedMainSource[0]) {
        mainSourcePath() = YxFileInfo(YxString::fromLocal8Bit(unresolvedMainSource)).absolutePath();
        unresolvedMainSource[0] = '\0';
    }
    return mainSourcePath();
}

YxString native(const YxString &path)
{
    return YxDir::toNativeSeparators(path);
}

YxString joined(const YxString &dir, const YxString &base)
{
    return dir + YxString::fromLatin1("/") + base;
}

// One information line about a place that missed, at -v2 only.
void reportMiss(const char *text, const YxString &base, const YxString &candidate, const char *file,
                int line)
{
    if (YxTestLog::verboseLevel() < 2)
        return;
    const YxString message = YxString::fromLatin1(text).arg(base, native(candidate));
    YxTestLog::info(message.toUtf8().constData(), file, line);
}

// The extraction warnings carry no location, like every warning of the
// library's own.
void warnWithPath(const char *format, const YxString &path)
{
    YxMessageLogger(nullptr, 0, nullptr, "default").warning(format, path.toLocal8Bit().constData());
}

// --- the search in plain bytes
//
// Every run looks for its BLACKLIST at start-up, and most lookups miss in
// most places. When no message is wanted and every path involved is ASCII
// (where the local 8-bit, Latin-1 and UTF-8 spellings agree), the places are
// tried in the same order as below, spelled as the same bytes, by one stat()
// each, without a string conversion per place. Anything else, resource
// paths included, takes the general search.

bool isAscii(const char *s)
{
    for (; *s; ++s) {
        if ((unsigned char)*s >= 0x80)
            return false;
    }
    return true;
}

bool asciiText(const char *s, std::string *out)
{
    if (!isAscii(s))
        return false;
    *out = s;
    return true;
}

bool asciiText(const YxString &s, std::string *out)
{
    const YxByteArray utf8 = s.toUtf8();
    return asciiText(utf8.constData(), out);
}

bool onDisk(const std::string &path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string joinedBytes(const std::string &dir, const std::string &base)
{
    std::string path;
    path.reserve(dir.size() + 1 + base.size());
    path.append(dir).append(1, '/').append(base);
    return path;
}

// An absolute path that cleaning leaves as it is: no empty, "." or ".."
// part and no trailing slash.
bool isCleanAbsolute(const std::string &path)
{
    if (path.size() < 2 || path[0] != '/' || path.back() == '/')
        return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const size_t n = end - start;
        if (n == 0 || (n == 1 && path[start] == '.')
            || (n == 2 && path[start] == '.' && path[start + 1] == '.'))
            return false;
        start = end + 1;
    }
    return true;
}

// The directory beside the main source file as bytes, false where only the
// general search can tell.
bool mainSourceDirectoryBytes(std::string *dir)
{
    std::lock_guard<std::mutex> guard(mainSourceLock);
    const std::string file = unresolvedMainSource;
    if (file.empty()) {
        if (!asciiText(mainSourcePath(), dir))
            return false;
        return dir->empty() || (*dir)[0] != ':';
    }
    if (!isAscii(file.c_str()) || !isCleanAbsolute(file))
        return false;
    const size_t slash = file.rfind('/');
    *dir = slash == 0 ? std::string("/") : file.substr(0, slash);
    return true;
}

enum class Quick { Found, Missing, Undecided };

// The search below for a relative ASCII base at verbosity 0.
Quick findQuickly(const std::string &base, const char *file, const char *builddir,
                  const char *sourcedir, YxString *found)
{
    if (base.empty() || base[0] == '/' || base[0] == ':')
        return Quick::Undecided;

    // 1. Beside the test program.
    if (YxCoreApplication::instance()) {
        const YxString appDirText = YxCoreApplication::applicationDirPath();
        std::string appDir;
        if (!asciiText(appDirText, &appDir) || (!appDir.empty() && appDir[0] == ':'))
            return Quick::Undecided;
        if (appDir.empty())
            appDir = ".";
        if (onDisk(appDir.back() == '/' ? appDir + base : joinedBytes(appDir, base))) {
            *found = YxDir(appDirText).absoluteFilePath(YxString::fromLatin1(base.c_str()));
            return Quick::Found;
        }
    }

    // 2. The installed tests.
    const char *testObject = YxTestResult::currentTestObjectName();
    if (testObject && *testObject) {
        std::string tests, object;
        if (!asciiText(YxLibraryInfo::path(YxLibraryInfo::TestsPath), &tests)
            || !asciiText(testObject, &object) || (!tests.empty() && tests[0] == ':'))
            return Quick::Undecided;
        for (char &c : object) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        const std::string candidate = joinedBytes(joinedBytes(tests, object), base);
        if (onDisk(candidate)) {
            *found = YxString::fromLatin1(candidate.c_str());
            return Quick::Found;
        }
    }

    // 3. Relative to the calling source file.
    std::string fileName, builddirName;
    if (!asciiText(file ? file : "", &fileName) || (!fileName.empty() && fileName[0] == ':')
        || !asciiText(builddir ? builddir : "", &builddirName)
        || (!builddirName.empty() && builddirName[0] == ':'))
        return Quick::Undecided;
    const size_t slash = fileName.rfind('/');
    std::string srcdir = slash == std::string::npos ? std::string(".")
            : slash == 0                             ? std::string("/")
                                                     : fileName.substr(0, slash);
    if (srcdir[0] != '/' && builddir)
        srcdir = joinedBytes(builddirName, srcdir);
    if (char *resolved = realpath(srcdir.c_str(), nullptr)) {
        std::string canonical;
        const bool ascii = asciiText(resolved, &canonical);
        free(resolved);
        if (!ascii)
            return Quick::Undecided;
        const std::string candidate = joinedBytes(canonical, base);
        if (onDisk(candidate)) {
            *found = YxString::fromLatin1(candidate.c_str());
            return Quick::Found;
        }
    }

    // 4. The resources.
    const YxString resource = YxString::fromLatin1(":/") + YxString::fromLatin1(base.c_str());
    if (YxFileInfo::exists(resource)) {
        *found = resource;
        return Quick::Found;
    }

    // 5. The current directory (an unknown one gives "/" + base).
    {
        std::string cwd;
        if (char *path = getcwd(nullptr, 0)) {
            const bool ascii = asciiText(path, &cwd);
            free(path);
            if (!ascii)
                return Quick::Undecided;
        }
        const std::string candidate = joinedBytes(cwd, base);
        if (onDisk(candidate)) {
            *found = YxString::fromLatin1(candidate.c_str());
            return Quick::Found;
        }
    }

    // 6. Beside the main source file.
    std::string mainSource;
    if (!mainSourceDirectoryBytes(&mainSource))
        return Quick::Undecided;
    const std::string besideMain = joinedBytes(mainSource, base);
    if (onDisk(besideMain)) {
        // What the general search would report: the directory made once.
        *found = joined(mainSourceDirectory(), YxString::fromLatin1(base.c_str()));
        return Quick::Found;
    }

    // 7. The source directory the caller names.
    if (sourcedir) {
        std::string dir;
        if (!asciiText(sourcedir, &dir) || (!dir.empty() && dir[0] == ':'))
            return Quick::Undecided;
        const std::string candidate = joinedBytes(dir, base);
        if (onDisk(candidate)) {
            *found = YxString::fromLatin1(candidate.c_str());
            return Quick::Found;
        }
    }
    return Quick::Missing;
}

} // namespace

namespace YxTest {

void setMainSourcePath(const char *file, const char *builddir)
{
    if (file && file[0] == '/' && strlen(file) < sizeof unresolvedMainSource) {
        // The build directory does not matter to an absolute file.
        std::lock_guard<std::mutex> guard(mainSourceLock);
        strcpy(unresolvedMainSource, file);
        return;
    }
    YxString fileName = YxString::fromLocal8Bit(file ? file : "");
    YxFileInfo info;
    if (builddir)
        info.setFile(YxDir(YxString::fromLocal8Bit(builddir)), fileName);
    else
        info.setFile(fileName);
    const YxString path = info.absolutePath();
    std::lock_guard<std::mutex> guard(mainSourceLock);
    unresolvedMainSource[0] = '\0';
    mainSourcePath() = path;
}

YxString yxFindTestData(const YxString &base, const char *file, int line, const char *builddir,
                        const char *sourcedir)
{
    YxString found;
    std::string baseBytes;
    if (YxTestLog::verboseLevel() < 1 && asciiText(base, &baseBytes)) {
        switch (findQuickly(baseBytes, file, builddir, sourcedir, &found)) {
        case Quick::Found:
            return found;
        case Quick::Missing:
            YxTestLog::warn(("testdata " + baseBytes + " could not be located!").c_str(), file, line);
            return found;
        case Quick::Undecided:
            break;
        }
    }

    // 1. Beside the test program.
    if (YxCoreApplication::instance()) {
        const YxString appDir = YxCoreApplication::applicationDirPath();
        const YxDir dir(appDir);
        if (dir.exists(base))
            found = dir.absoluteFilePath(base);
        else
            reportMiss("testdata %1 not found relative to test binary [%2]; checking next location",
                       base, joined(appDir, base), file, line);
    }

    // 2. The installed tests, in a directory named after the test class.
    const char *testObject = YxTestResult::currentTestObjectName();
    if (found.isEmpty() && testObject && *testObject) {
        const YxString candidate = YxString::fromLatin1("%1/%2/%3").arg(
                YxLibraryInfo::path(YxLibraryInfo::TestsPath),
                YxString::fromLocal8Bit(testObject).toLower(), base);
        if (YxFileInfo::exists(candidate))
            found = candidate;
        else
            reportMiss("testdata %1 not found in tests install path [%2]; checking next location",
                       base, candidate, file, line);
    }

    // 3. Relative to the calling source file, which a ":/" path is not on disk.
    const YxString fileName = YxString::fromLocal8Bit(file ? file : "");
    if (found.isEmpty() && !fileName.startsWith(YxLatin1String(":/"))) {
        YxString srcdir = YxFileInfo(fileName).path();
        if (YxFileInfo(srcdir).isRelative() && builddir)
            srcdir = joined(YxString::fromLocal8Bit(builddir), srcdir);
        const YxString canonical = YxFileInfo(srcdir).canonicalFilePath();
        const YxString candidate = YxString::fromLatin1("%1/%2").arg(canonical, base);
        if (!canonical.isEmpty() && YxFileInfo::exists(candidate))
            found = candidate;
        else
            reportMiss("testdata %1 not found relative to source path [%2]", base, candidate, file,
                       line);
    }

    // 4. The resources.
    if (found.isEmpty()) {
        const YxString candidate = YxString::fromLatin1(":/%1").arg(base);
        if (YxFileInfo::exists(candidate))
            found = candidate;
        else
            reportMiss("testdata %1 not found in resources [%2]", base, candidate, file, line);
    }

    // 5. The current directory.
    if (found.isEmpty()) {
        const YxString candidate = joined(YxDir::currentPath(), base);
        if (YxFileInfo::exists(candidate))
            found = candidate;
        else
            reportMiss("testdata %1 not found in current directory [%2]", base, candidate, file, line);
    }

    // 6. Beside the main source file (an unset path gives "/" + base).
    if (found.isEmpty()) {
        const YxString candidate = joined(mainSourceDirectory(), base);
        if (YxFileInfo::exists(candidate))
            found = candidate;
        else
            reportMiss("testdata %1 not found in main source directory [%2]", base, candidate, file,
                       line);
    }

    // 7. The source directory the caller names.
    if (found.isEmpty() && sourcedir) {
        const YxString candidate = joined(YxString::fromLocal8Bit(sourcedir), base);
        if (YxFileInfo::exists(candidate))
            found = candidate;
        else
            reportMiss("testdata %1 not found in supplied source directory [%2]", base, candidate,
                       file, line);
    }

    if (found.isEmpty()) {
        const YxString message = YxString::fromLatin1("testdata %1 could not be located!").arg(base);
        YxTestLog::warn(message.toUtf8().constData(), file, line);
        return found;
    }
    if (YxTestLog::verboseLevel() >= 1) {
        const YxString message =
                YxString::fromLatin1("testdata %1 was located at %2").arg(base, native(found));
        YxTestLog::info(message.toUtf8().constData(), file, line);
    }
    return found;
}

YxString yxFindTestData(const char *base, const char *file, int line, const char *builddir,
                        const char *sourcedir)
{
    return yxFindTestData(YxString::fromLocal8Bit(base ? base : ""), file, line, builddir, sourcedir);
}

YxSharedPointer<YxTemporaryDir> yxExtractTestData(const YxString &dirName)
{
    YxSharedPointer<YxTemporaryDir> result(new YxTemporaryDir);
    result->setAutoRemove(true);
    if (!result->isValid())
        return YxSharedPointer<YxTemporaryDir>();

    const YxString resourcePath = YxString::fromLatin1(":") + dirName;
    if (!YxFileInfo(resourcePath).isDir()) {
        warnWithPath("Resource path '%s' is not a directory.", resourcePath);
        return YxSharedPointer<YxTemporaryDir>();
    }

    YxDirIterator it(resourcePath, YxDirIterator::Subdirectories);
    if (!it.hasNext()) {
        warnWithPath("Resource directory '%s' is empty.", resourcePath);
        return YxSharedPointer<YxTemporaryDir>();
    }

    // A failure returns the last pointer, which removes everything copied so far.
    const YxString root = result->path();
    while (it.hasNext()) {
        it.next();
        const YxFileInfo entry = it.fileInfo();
        if (entry.isDir())
            continue;
        const YxString entryPath = entry.filePath();
        const YxString inside = entryPath.size() > resourcePath.size()
                ? entryPath.mid(resourcePath.size())
                : YxString();
        const YxString destination = root + YxString::fromLatin1("/") + inside;
        YxDir().mkpath(YxFileInfo(destination).path());
        if (!YxFile::copy(entryPath, destination)) {
            warnWithPath("Failed to copy '%s'.", entryPath);
            return YxSharedPointer<YxTemporaryDir>();
        }
        if (!YxFile::setPermissions(destination, YxFile::Permissions::fromInt(0x640))) {
            warnWithPath("Failed to set permissions on '%s'.", destination);
            return YxSharedPointer<YxTemporaryDir>();
        }
    }
    return result;
}

} // namespace YxTest
