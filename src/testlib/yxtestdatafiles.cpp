// yxtestdatafiles.cpp - the search for test data files and the unpacking of
// resource directories.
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

#include <string.h>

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
