// Tests of test data lookup (yxFindTestData, setMainSourcePath and the
// macros) and of resource extraction (yxExtractTestData).
//
// Lookups run in testdata_helper, one per start, so that the report shows
// what they logged at each verbosity; the places are real directories the
// test fills and empties. Extraction runs here, except where the process
// must be one in which changing permissions fails.
#include <yxtest.h>
#include <yxtestchildprocess.h>

#include <yxbytearray.h>
#include <yxdir.h>
#include <yxfile.h>
#include <yxfileinfo.h>
#include <yxlibraryinfo.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxresource.h>
#include <yxstring.h>
#include <yxtemporarydir.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const std::string helperPath = HELPER_PATH;

std::string utf8(const YxString &s)
{
    return s.toUtf8().constData();
}

std::string directoryOf(const std::string &path)
{
    return path.substr(0, path.rfind('/'));
}

bool writeFile(const std::string &path, const std::string &content)
{
    YxFile f(YxString::fromUtf8(path.c_str()));
    return f.open(YxFile::WriteOnly)
            && f.write(content.data(), yxsizetype(content.size())) == yxsizetype(content.size());
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

// What one run of the helper logged about the lookup: its "testdata"
// messages as "INFO <text>" or "WARNING <text>" (each checked to carry the
// caller's location), and the path it returned.
struct Lookup
{
    std::vector<std::string> lines;
    std::string result;
    std::string problem;
};

Lookup lookup(const std::vector<std::string> &env, const char *verbosity, const std::string &cwd,
              bool withLocation = true)
{
    YxTestChildOptions options;
    options.unsetPrefixes = {"HELPER_", "YXTEST_"};
    options.env = env;
    options.workingDirectory = cwd;
    std::vector<std::string> args = {"find"};
    if (*verbosity)
        args.push_back(verbosity);
    const YxTestChildResult run = yxRunChild(helperPath, args, options);
    Lookup l;
    l.problem = run.problem;
    if (l.problem.empty() && run.exitCode != 0)
        l.problem = "helper exited with " + std::to_string(run.exitCode) + ":\n" + run.out + run.err;
    const std::string head = "TestDataHelper::find() testdata ";
    size_t pos = 0;
    while (pos < run.out.size()) {
        size_t end = run.out.find('\n', pos);
        if (end == std::string::npos)
            end = run.out.size();
        const std::string line = run.out.substr(pos, end - pos);
        pos = end + 1;
        for (const char *label : {"INFO   : ", "WARNING: "}) {
            const std::string prefix = label + head;
            if (line.compare(0, prefix.size(), prefix) != 0)
                continue;
            l.lines.push_back(std::string(label[0] == 'I' ? "INFO " : "WARNING ") + "testdata "
                              + line.substr(prefix.size()));
            const size_t locEnd = run.out.find('\n', pos);
            const std::string loc = run.out.substr(pos, locEnd - pos);
            const bool located = loc.find("   Loc: [") == 0 && loc.find("(42)]") != std::string::npos;
            if (located != withLocation)
                l.lines.back() += " <location: " + loc + ">";
        }
    }
    const size_t r = run.err.find("result [");
    if (r != std::string::npos)
        l.result = run.err.substr(r + 8, run.err.find("]\n", r) - r - 8);
    return l;
}

// The seven places of one lookup, as real directories (the resources of
// the helper hold order.txt).
struct Places
{
    YxTemporaryDir scratch;
    std::string app = directoryOf(helperPath);
    std::string installed = utf8(YxLibraryInfo::path(YxLibraryInfo::TestsPath)) + "/testdatahelper";
    std::string source, cwd, mainSource, supplied;
    std::vector<std::string> created; // files outside the scratch directory

    Places()
    {
        const std::string root = utf8(scratch.path());
        source = root + "/src";
        cwd = root + "/cwd";
        mainSource = root + "/main";
        supplied = root + "/supplied";
        for (const std::string &d : {installed, source, cwd, mainSource, supplied})
            YxDir().mkpath(YxString::fromUtf8(d.c_str()));
    }
    ~Places()
    {
        for (const std::string &f : created)
            YxFile::remove(YxString::fromUtf8(f.c_str()));
        YxDir(YxString::fromUtf8(installed.c_str())).removeRecursively();
    }
    bool put(const std::string &dir, const char *base)
    {
        const std::string path = dir + "/" + base;
        if (dir == app || dir == installed)
            created.push_back(path);
        return writeFile(path, "data\n");
    }
    std::vector<std::string> env(const char *base) const
    {
        return {std::string("HELPER_BASE=") + base, "HELPER_FILE=" + source + "/tst_x.cpp",
                "HELPER_MAINSOURCE=" + mainSource + "/main.cpp", "HELPER_SOURCEDIR=" + supplied};
    }
};

} // namespace

class tst_TestDataFiles : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void placesInOrder();
    void messagesByVerbosity();
    void sourcePlaces();
    void mainSourcePathOfYxTestMain();
    void extractDirectory();
    void extractFailures();
    void extractPermissionsFailure();
};

void tst_TestDataFiles::placesInOrder()
{
    Places p;
    // In every place at once, the resources included; each hit is removed
    // in turn and the next place must answer.
    for (const std::string &dir : {p.app, p.installed, p.source, p.cwd, p.mainSource, p.supplied})
        YXVERIFY(p.put(dir, "order.txt"));
    const std::string expected[] = {p.app + "/order.txt", p.installed + "/order.txt",
                                    p.source + "/order.txt", ":/order.txt"};
    for (const std::string &want : expected) {
        const Lookup l = lookup(p.env("order.txt"), "-v1", p.cwd);
        YXVERIFY2(l.problem.empty(), l.problem.c_str());
        YXCOMPARE(l.result, want);
        YXCOMPARE(joined(l.lines), "INFO testdata order.txt was located at " + want + "\n");
        // A silent lookup takes a search of its own; it must agree.
        const Lookup quiet = lookup(p.env("order.txt"), "", p.cwd);
        YXCOMPARE(quiet.result, want);
        YXVERIFY2(quiet.lines.empty(), joined(quiet.lines).c_str());
        if (want[0] != ':')
            YXVERIFY(YxFile::remove(YxString::fromUtf8(want.c_str())));
    }
    // The last three places, with a name the resources do not hold.
    for (const std::string &dir : {p.cwd, p.mainSource, p.supplied})
        YXVERIFY(p.put(dir, "late.txt"));
    for (const std::string &dir : {p.cwd, p.mainSource, p.supplied}) {
        const Lookup l = lookup(p.env("late.txt"), "", p.cwd);
        YXVERIFY2(l.problem.empty(), l.problem.c_str());
        YXCOMPARE(l.result, dir + "/late.txt");
        YXVERIFY2(l.lines.empty(), joined(l.lines).c_str()); // silent at the default verbosity
        YXVERIFY(YxFile::remove(YxString::fromUtf8((dir + "/late.txt").c_str())));
    }
    const Lookup none = lookup(p.env("late.txt"), "", p.cwd);
    YXCOMPARE(none.result, std::string());
    YXCOMPARE(joined(none.lines), std::string("WARNING testdata late.txt could not be located!\n"));
}

void tst_TestDataFiles::messagesByVerbosity()
{
    Places p;
    const std::string app = p.app, installed = p.installed, cwd = p.cwd;
    // Found in the current directory: every place before it reports its miss at -v2.
    YXVERIFY(p.put(p.cwd, "here.txt"));
    Lookup l = lookup(p.env("here.txt"), "-v2", p.cwd);
    YXVERIFY2(l.problem.empty(), l.problem.c_str());
    YXCOMPARE(joined(l.lines),
              "INFO testdata here.txt not found relative to test binary [" + app
                      + "/here.txt]; checking next location\n"
                        "INFO testdata here.txt not found in tests install path ["
                      + installed + "/here.txt]; checking next location\n"
                        "INFO testdata here.txt not found relative to source path ["
                      + p.source + "/here.txt]\n"
                        "INFO testdata here.txt not found in resources [:/here.txt]\n"
                        "INFO testdata here.txt was located at "
                      + cwd + "/here.txt\n");
    l = lookup(p.env("here.txt"), "-v1", p.cwd);
    YXCOMPARE(joined(l.lines), "INFO testdata here.txt was located at " + cwd + "/here.txt\n");

    // Found nowhere, without a main source path: its place is "/" + base.
    std::vector<std::string> env = p.env("nowhere.txt");
    env.erase(env.begin() + 2); // no HELPER_MAINSOURCE
    l = lookup(env, "-v2", p.cwd);
    YXCOMPARE(l.result, std::string());
    YXCOMPARE(joined(l.lines),
              "INFO testdata nowhere.txt not found relative to test binary [" + app
                      + "/nowhere.txt]; checking next location\n"
                        "INFO testdata nowhere.txt not found in tests install path ["
                      + installed + "/nowhere.txt]; checking next location\n"
                        "INFO testdata nowhere.txt not found relative to source path ["
                      + p.source + "/nowhere.txt]\n"
                        "INFO testdata nowhere.txt not found in resources [:/nowhere.txt]\n"
                        "INFO testdata nowhere.txt not found in current directory ["
                      + cwd + "/nowhere.txt]\n"
                        "INFO testdata nowhere.txt not found in main source directory [/nowhere.txt]\n"
                        "INFO testdata nowhere.txt not found in supplied source directory ["
                      + p.supplied + "/nowhere.txt]\n"
                        "WARNING testdata nowhere.txt could not be located!\n");
}

void tst_TestDataFiles::sourcePlaces()
{
    Places p;
    YXVERIFY(p.put(p.source, "src.txt"));
    YXVERIFY(p.put(p.cwd, "src.txt"));
    const std::string root = utf8(p.scratch.path());

    // A relative source file is taken relative to the build directory.
    std::vector<std::string> env = {"HELPER_BASE=src.txt", "HELPER_FILE=src/tst_x.cpp",
                                    "HELPER_BUILDDIR=" + root};
    Lookup l = lookup(env, "-v1", p.cwd);
    YXCOMPARE(l.result, p.source + "/src.txt");

    // A ":/" source file has no place on disk: the source place is skipped
    // without a word, and the current directory answers.
    env = {"HELPER_BASE=src.txt", "HELPER_FILE=:/src/tst_x.cpp", "HELPER_BUILDDIR=" + root};
    l = lookup(env, "-v2", p.cwd);
    YXCOMPARE(l.result, p.cwd + "/src.txt");
    for (const std::string &line : l.lines)
        YXVERIFY2(line.find("source path") == std::string::npos, line.c_str());
    YXCOMPARE(l.lines.size(), size_t(4)); // binary, install path, resources, then the hit

    // Without a file the source place is the current directory, and the
    // messages have no location.
    l = lookup({"HELPER_BASE=src.txt"}, "-v2", p.source, false);
    YXCOMPARE(l.result, p.source + "/src.txt");
    YXVERIFY2(l.lines.back() == "INFO testdata src.txt was located at " + p.source + "/src.txt",
              joined(l.lines).c_str());
    YXCOMPARE(l.lines.size(), size_t(3));
}

void tst_TestDataFiles::mainSourcePathOfYxTestMain()
{
    // Only beside this source file, which YXTEST_MAIN recorded; a ":/"
    // caller keeps the source place out of it.
    const YxString found = YxTest::yxFindTestData("tst_testdatafiles.cpp", ":/nowhere.cpp", __LINE__);
    YXCOMPARE(utf8(found), std::string(TESTDATA_SOURCE_DIR) + "/tst_testdatafiles.cpp");
    // The macro passes this file, so the source place finds it first.
    YXCOMPARE(utf8(YXFINDTESTDATA("CMakeLists.txt")), std::string(TESTDATA_SOURCE_DIR) + "/CMakeLists.txt");
    YXCOMPARE(utf8(YXFINDTESTDATA(YxString("extract/sub/b.txt"))),
              std::string(TESTDATA_SOURCE_DIR) + "/extract/sub/b.txt");
}

void tst_TestDataFiles::extractDirectory()
{
    YxString path;
    {
        const YxSharedPointer<YxTemporaryDir> dir = YXEXTRACTTESTDATA(YxString("/extract"));
        YXVERIFY(dir);
        path = dir->path();
        const std::string root = utf8(path);
        YXVERIFY(YxDir(YxString::fromUtf8((root + "/sub").c_str())).exists());
        struct Expected
        {
            const char *name;
            std::string content;
        };
        const Expected files[] = {{"a.txt", "first file\n"},
                                  {"sub/b.txt", "second, in sub\n"},
                                  {"sub/c.bin", std::string("third\0binary\n", 13)}};
        for (const Expected &e : files) {
            const YxString name = YxString::fromUtf8((root + "/" + e.name).c_str());
            YxFile f(name);
            YXVERIFY2(f.open(YxFile::ReadOnly), e.name);
            const YxByteArray got = f.readAll();
            YXVERIFY2(std::string(got.constData(), size_t(got.size())) == e.content, e.name);
            struct stat st;
            YXVERIFY(::stat(utf8(name).c_str(), &st) == 0);
            YXCOMPARE(st.st_mode & 07777, mode_t(0640));
        }
        YXCOMPARE(YxDir(path).entryList().join(YxString(",")), YxString("a.txt,sub"));
        const YxSharedPointer<YxTemporaryDir> copy = dir;
        YXCOMPARE(dir.useCount(), 2);
    }
    YXVERIFY(!YxFileInfo(path).exists()); // gone with the last pointer
}

void tst_TestDataFiles::extractFailures()
{
    // Extractions here make their temporary directories in a scratch
    // directory of ours, so that what a failure leaves behind shows.
    YxTemporaryDir scratch;
    const YxByteArray oldTmp = yxgetenv("TMPDIR");
    const bool hadTmp = yxEnvironmentVariableIsSet("TMPDIR");
    yxputenv("TMPDIR", scratch.path().toUtf8());
    struct Restore
    {
        YxByteArray value;
        bool had;
        ~Restore() { had ? (void)yxputenv("TMPDIR", value) : (void)yxunsetenv("TMPDIR"); }
    } restore{oldTmp, hadTmp};

    // A directory that exists while it holds nothing, and one whose second
    // file has a name too long for the file system: its copy fails after
    // the first file was copied.
    const std::string longName = "/extractlong/" + std::string(300, 'n');
    YxResourceFile files[3] = {
        {"/extractempty/", nullptr, 0}, {"/extractlong/a.txt", "a", 1}, {longName.c_str(), "b", 1}};
    YxResource::registerFiles(files, 3);
    struct Unregister
    {
        YxResourceFile *files;
        ~Unregister() { YxResource::unregisterFiles(files, 3); }
    } unregister{files};

    struct Case
    {
        const char *dirName;
        std::string warning;
    };
    const Case cases[] = {
        {"/extract/a.txt", "Resource path ':/extract/a.txt' is not a directory."},
        {"/nothing/here", "Resource path ':/nothing/here' is not a directory."},
        {"/extractempty", "Resource directory ':/extractempty' is empty."},
        {"/extractlong", "Failed to copy ':" + longName + "'."},
    };
    for (const Case &c : cases) {
        YxTest::ignoreMessage(YxWarningMsg, c.warning.c_str());
        YXVERIFY2(!YXEXTRACTTESTDATA(YxString(c.dirName)), c.dirName);
        YXVERIFY2(YxDir(scratch.path()).entryList(YxDir::AllEntries | YxDir::Hidden).isEmpty(), c.dirName);
    }

    // No temporary directory can be made: a null pointer, and no warning.
    yxputenv("TMPDIR", (scratch.path() + YxString("/missing")).toUtf8());
    YXVERIFY(!YXEXTRACTTESTDATA(YxString("/extract")));
}

void tst_TestDataFiles::extractPermissionsFailure()
{
    YxTemporaryDir scratch;
    YxTestChildOptions options;
    options.unsetPrefixes = {"HELPER_", "YXTEST_", "TMPDIR="};
    options.env = {"HELPER_DENY_CHMOD=1", "TMPDIR=" + utf8(scratch.path())};
    const YxTestChildResult run = yxRunChild(helperPath, {"extract"}, options);
    YXVERIFY2(run.problem.empty(), run.problem.c_str());
    YXVERIFY2(run.exitCode == 0, (run.out + run.err).c_str());
    YXVERIFY2(run.err.find("result [null]") != std::string::npos, run.err.c_str());
    const std::string warning = "YXWARN : TestDataHelper::extract() Failed to set permissions on '"
            + utf8(scratch.path()) + "/testdata_helper-";
    YXVERIFY2(run.out.find(warning) != std::string::npos, run.out.c_str());
    YXVERIFY2(run.out.find("/a.txt'.\n") != std::string::npos, run.out.c_str());
    YXVERIFY(YxDir(scratch.path()).entryList(YxDir::AllEntries | YxDir::Hidden).isEmpty());
}

YXTEST_MAIN(tst_TestDataFiles)
#include "tst_testdatafiles.yxmeta"
