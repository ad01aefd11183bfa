// Tests of the BLACKLIST file: the keywords of this build and system, the
// application's platform name and YXTEST_ENVIRONMENT; the rules of sections
// and conditions; and files that are binary, huge, unreadable, a directory,
// or malformed. Each case writes the file into a fresh current directory
// of blacklist_probe (where the test data search finds it) and reads which
// of the probe's rows came out blacklisted.
#include <yxtest.h>
#include <yxtestchildprocess.h>

#include <yxdir.h>
#include <yxfile.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxsysinfo.h>
#include <yxtemporarydir.h>

#include <cstdint>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string utf8(const YxString &s)
{
    return s.toUtf8().constData();
}

// The build's own compiler keyword, and the other one.
#if defined(__clang__)
const char *const ownCompiler = "clang";
const char *const otherCompiler = "gcc";
#else
const char *const ownCompiler = "gcc";
const char *const otherCompiler = "clang";
#endif

// Makes a probe started as root unable to read a file its mode forbids.
void dropPrivileges()
{
    // Only async-signal-safe calls: this runs between fork and exec.
    if (geteuid() != 0)
        return;
    // Root reads any file through the two capabilities that override file
    // modes. Without them in the bounding set, exec gives the probe neither,
    // yet it stays the owner of the build tree, which may lie where no
    // other user can reach (a checkout in a private temporary directory).
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0
        && prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0)
        return;
    // Where capabilities cannot be dropped, another user has to do.
    if (setgid(65534) != 0 || setuid(65534) != 0)
        _exit(99);
}

struct ProbeRun
{
    std::string blacklisted; // the rows with a blacklisted verdict, in run order
    std::string problem;
};

enum class Content { File, Directory, Unreadable };

// Runs the probe with content as BLACKLIST in its current directory.
ProbeRun probe(const std::string &content, const std::vector<std::string> &env = {},
               Content kind = Content::File)
{
    ProbeRun result;
    YxTemporaryDir cwd;
    // Everyone may enter, so that an unprivileged probe can start here.
    ::chmod(utf8(cwd.path()).c_str(), 0755);
    const YxString name = cwd.filePath(YxString("BLACKLIST"));
    if (kind == Content::Directory) {
        YxDir().mkpath(name);
    } else {
        YxFile f(name);
        if (!f.open(YxFile::WriteOnly)
            || f.write(content.data(), yxsizetype(content.size())) != yxsizetype(content.size())) {
            result.problem = "cannot write " + utf8(name);
            return result;
        }
        if (kind == Content::Unreadable)
            YxFile::setPermissions(name, YxFile::Permissions());
    }
    YxTestChildOptions options;
    options.unsetPrefixes = {"YXTEST_", "PROBE_"};
    options.env = env;
    options.workingDirectory = utf8(cwd.path());
    if (kind == Content::Unreadable)
        options.inChild = dropPrivileges;
    const YxTestChildResult run = yxRunChild(PROBE_PATH, {}, options);
    if (!run.problem.empty() || run.exitCode != 0) {
        result.problem = run.problem + " exit " + std::to_string(run.exitCode) + "\n" + run.out + run.err;
        return result;
    }
    // "BPASS  : Probe::one()" -> "one()"
    const std::string label = "BPASS  : Probe::";
    for (size_t pos = run.out.find(label); pos != std::string::npos; pos = run.out.find(label, pos + 1)) {
        const size_t start = pos + label.size();
        result.blacklisted += (result.blacklisted.empty() ? "" : " ")
                + run.out.substr(start, run.out.find('\n', start) - start);
    }
    if (run.out.find("Totals: ") == std::string::npos)
        result.problem = "no totals:\n" + run.out;
    return result;
}

#define CHECK_PROBE(run, expected) \
    do { \
        const ProbeRun r_ = (run); \
        YXVERIFY2(r_.problem.empty(), r_.problem.c_str()); \
        YXVERIFY2(r_.blacklisted == (expected), ("blacklisted: " + r_.blacklisted).c_str()); \
    } while (false)

const char *const everything = "one() two() three() four() five() rows(r1) rows(r2)";

} // namespace

class tst_BlacklistFile : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void buildAndSystemKeywords();
    void platformName();
    void environmentKeywords();
    void rules_data();
    void rules();
    void binaryFile();
    void hugeFileAndLongLines();
    void unreadableFileOrDirectory();
};

void tst_BlacklistFile::buildAndSystemKeywords()
{
    const std::string type = utf8(YxSysInfo::productType().toLower());
    const std::string version = utf8(YxSysInfo::productVersion().toLower());
    YXVERIFY(!type.empty() && !version.empty());
    const std::string bits = sizeof(void *) == 8 ? "64bit" : "32bit";
    const std::string otherBits = sizeof(void *) == 8 ? "32bit" : "64bit";
    CHECK_PROBE(probe("[one]\n" + std::string(ownCompiler) + " " + bits + " cmake\n"
                      "[two]\n" + type + "\n"
                      "[three]\n" + type + "-" + version + "\n"
                      "[four]\n" + otherCompiler + "\n" + otherBits + "\n"
                      "[five]\n*\n"),
                "one() two() three() five()");
#if defined(__x86_64__) || defined(__i386__)
    CHECK_PROBE(probe("[one]\nx86\n[two]\narm\n"), "one()");
#endif
}

void tst_BlacklistFile::platformName()
{
    const std::string file = "[one]\nplatformx\n[two]\n!platformx\n";
    CHECK_PROBE(probe(file, {"PROBE_PLATFORM=platformx"}), "one()");
    CHECK_PROBE(probe(file), "two()");
}

void tst_BlacklistFile::environmentKeywords()
{
    const std::string file = "[one]\nalpha\n[two]\nbeta\n[three]\nalpha beta\n[four]\ngamma\n[five]\n!\n";
    // Both words are keywords; a lone "!" holds while the empty word is not one.
    CHECK_PROBE(probe(file, {"YXTEST_ENVIRONMENT=alpha beta"}), "one() two() three() five()");
    // Two spaces make the empty word a keyword too.
    CHECK_PROBE(probe(file, {"YXTEST_ENVIRONMENT=alpha  beta"}), "one() two() three()");
    CHECK_PROBE(probe(file), "five()");
}

void tst_BlacklistFile::rules_data()
{
    YxTest::addColumn<YxString>("file");
    YxTest::addColumn<YxString>("blacklisted");
    auto row = [](const char *tag, const char *file, const char *blacklisted) {
        YxTest::newRow(tag) << YxString(file) << YxString(blacklisted);
    };
    row("no sections", "", "");
    row("lines are alternatives", "[one]\nnosuchword\n*\n[two]\n* nosuchword\n", "one()");
    row("negation", "[one]\n!nosuchword\n[two]\n!*\n", "one()");
    row("one row", "[rows:r2]\n*\n", "rows(r2)");
    row("unknown names", "[rows:r3]\n*\n[nosuchfunction]\n*\n[one:]\n*\n", "");
    row("comments and white space",
        "# heading\n   # indented comment\n\n[one]   # the first\n\t*\t# always\n[two]\n#*\n", "one()");
    row("condition before any section", "*\n[one]\n!*\n", everything);
    row("comment before any section", "# *\n[one]\n*\n", "one()");
    row("condition that fails before any section", "!*\n[one]\n*\n", "one()");
    row("empty header name", "[one]\n*\n[]\n*\n", everything);
    row("empty section", "[one]\n[two]\n*\n", "two()");
    row("header without bracket", "[onex\n*\n[two\n*\n", "one()");
    row("inner white space kept in names", "[ one ]\n*\n[two  ]\n*\n", "");
    row("no line feed at the end", "[three]\n*", "three()");
    row("carriage returns", "[one]\r\n*\r\n", "one()");
}

void tst_BlacklistFile::rules()
{
    YXFETCH(YxString, file);
    YXFETCH(YxString, blacklisted);
    CHECK_PROBE(probe(utf8(file)), utf8(blacklisted));
}

void tst_BlacklistFile::binaryFile()
{
    // Noise of every byte value under a section of its own, then a section
    // with a NUL in its name (it names nothing), then a good one.
    std::string noise = "[noise]\n";
    uint32_t x = 88172645u;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const char c = char(x & 0xff);
        noise += c == '[' ? ' ' : c; // noise must not open sections of its own
    }
    noise += std::string("\n[th\0ree]\n*\n[two]\n*\n", 21);
    CHECK_PROBE(probe(noise), "two()");
}

void tst_BlacklistFile::hugeFileAndLongLines()
{
    // 200,000 sections before the one that matters, a 100 kB condition line,
    // a 100 kB header and a 100 kB comment.
    std::string file;
    for (int i = 0; i < 200000; ++i)
        file += "[function" + std::to_string(i) + "]\n*\n";
    std::string longCondition;
    for (int i = 0; i < 50000; ++i)
        longCondition += "* ";
    file += "[three]\n" + longCondition + "\n";
    file += "[" + std::string(100000, 'x') + "]\n*\n";
    file += "#" + std::string(100000, '#') + "\n";
    file += "[four]\n" + longCondition + "nosuchword\n";
    YXVERIFY(file.size() > 3000000);
    CHECK_PROBE(probe(file), "three()");
}

void tst_BlacklistFile::unreadableFileOrDirectory()
{
    // Either would blacklist everything if it were read.
    CHECK_PROBE(probe("*\n", {}, Content::Unreadable), "");
    CHECK_PROBE(probe("", {}, Content::Directory), "");
    // The same content, readable, as the control.
    CHECK_PROBE(probe("*\n"), everything);
}

YXTEST_APPLESS_MAIN(tst_BlacklistFile)
#include "tst_blacklistfile.yxmeta"
