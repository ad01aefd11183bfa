// Tests of the system and library information used in report banners.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxlibraryinfo.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxsysinfo.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <dirent.h>

namespace {

// The raw value of KEY= in os-release, quotes stripped; empty when absent.
std::string osReleaseValue(const char *key)
{
    FILE *f = std::fopen("/etc/os-release", "r");
    // The second path is tried only when the first cannot be opened; the two files are not merged.
    if (!f)
        f = std::fopen("/usr/lib/os-release", "r");
    if (!f)
        return std::string();
    std::string result;
    char line[512];
    const size_t keyLen = std::strlen(key);
    // A line longer than 511 characters arrives in pieces, and each later piece is matched as if
    // it began a line.
    while (std::fgets(line, sizeof line, f)) {
        // The '=' test makes the match exact: for key "ID", "ID_LIKE=x" passes the prefix
        // comparison but has '_' at index 2 and is skipped.
        if (std::strncmp(line, key, keyLen) != 0 || line[keyLen] != '=')
            continue;
        std::string v = line + keyLen + 1;
        // fgets keeps the newline, so it has to come off before the closing quote is reachable:
        // "22.04" in quotes plus newline ends as 22.04.
        while (!v.empty() && (v.back() == '\n' || v.back() == '"' || v.back() == '\''))
            v.pop_back();
        if (!v.empty() && (v.front() == '"' || v.front() == '\''))
            v.erase(0, 1);
        // The loop reads on, so the last assignment of a repeated key wins.
        result = v;
    }
    std::fclose(f);
    return result;
}

std::string utf8(const YxString &s)
{
    // The bytes are copied into the returned string before the temporary from toUtf8() is
    // destroyed.
    return s.toUtf8().constData();
}

} // namespace

class tst_YxSysInfo : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void product();
    void kernelAndMachine();
    void buildDescription();
    void libraryPaths();
};

void tst_YxSysInfo::product()
{
    const std::string id = osReleaseValue("ID");
    const std::string version = osReleaseValue("VERSION_ID");
    const std::string type = utf8(YxSysInfo::productType());
    // A missing file, a missing key and an empty value all give an empty string here, and then the
    // fallback "linux" is expected.
    YXCOMPARE(type.c_str(), id.empty() ? "linux" : id.c_str());
    for (char c : type)
        YXVERIFY2(!(c >= 'A' && c <= 'Z'), type.c_str());
    YXCOMPARE(utf8(YxSysInfo::productVersion()).c_str(), version.empty() ? "unknown" : version.c_str());
    YXVERIFY(!YxSysInfo::prettyProductName().isEmpty());
}

void tst_YxSysInfo::kernelAndMachine()
{
    YXCOMPARE(YxSysInfo::kernelType(), YxString("linux"));
    YXVERIFY(!YxSysInfo::kernelVersion().isEmpty());
    YXVERIFY(!YxSysInfo::machineHostName().isEmpty());
#if defined(__x86_64__)
    YXCOMPARE(YxSysInfo::buildCpuArchitecture(), YxString("x86_64"));
    YXCOMPARE(YxSysInfo::buildAbi(), YxString("x86_64-little_endian-lp64"));
#endif
    YXVERIFY(!YxSysInfo::currentCpuArchitecture().isEmpty());
}

void tst_YxSysInfo::buildDescription()
{
    const std::string build = YxLibraryInfo::build();
    const std::string abi = utf8(YxSysInfo::buildAbi());
    const std::string head = std::string("YxCore ") + YxLibraryInfo::version() + " (" + abi
        + " shared (dynamic) " + (YxLibraryInfo::isDebugBuild() ? "debug" : "release") + " build; by ";
    // compare() clamps the length to what build holds, so a shorter text compares unequal instead
    // of being read past its end.
    YXVERIFY2(build.compare(0, head.size(), head) == 0, build.c_str());
    // head ends in a space, so a text that passes both checks is longer than head, which the
    // substr() below relies on.
    YXVERIFY2(build.back() == ')', build.c_str());
    // the compiler part names a compiler and a dotted version
    const std::string compiler = build.substr(head.size(), build.size() - head.size() - 1);
    int major = -1, minor = -1, patch = -1;
    char name[16] = {};
    // The width 15 leaves room for the terminator in name. All four conversions must succeed: "GCC
    // 12.2" yields 3 and fails.
    YXVERIFY2(std::sscanf(compiler.c_str(), "%15s %d.%d.%d", name, &major, &minor, &patch) == 4,
              compiler.c_str());
    YXVERIFY(major > 0 && minor >= 0 && patch >= 0);
    // Pinned literal, to be updated whenever the library version changes.
    YXCOMPARE(YxLibraryInfo::version(), "6.6.2");
}

void tst_YxSysInfo::libraryPaths()
{
    const std::string libDir = utf8(YxLibraryInfo::path(YxLibraryInfo::LibrariesPath));
    const std::string prefix = utf8(YxLibraryInfo::path(YxLibraryInfo::PrefixPath));
    YXVERIFY(!libDir.empty());
    YXVERIFY2(libDir.compare(0, prefix.size(), prefix) == 0, libDir.c_str());
    // the libraries path is where the loaded YxCore library file is
    bool found = false;
    if (DIR *dir = opendir(libDir.c_str())) {
        while (dirent *entry = readdir(dir)) {
            // Comparing just the 12 characters of "libYxCore.so" also accepts names with a version
            // suffix, such as libYxCore.so.6.
            if (std::strncmp(entry->d_name, "libYxCore.so", 12) == 0)
                found = true;
        }
        closedir(dir);
    }
    // A directory that cannot be opened leaves found false and fails here too.
    YXVERIFY2(found, libDir.c_str());
    YXCOMPARE(utf8(YxLibraryInfo::path(YxLibraryInfo::BinariesPath)).c_str(), (prefix + "/bin").c_str());
    // Test data lookup asks for the tests directory by its number.
    YXCOMPARE(int(YxLibraryInfo::TestsPath), 12);
    YXCOMPARE(utf8(YxLibraryInfo::path(YxLibraryInfo::LibraryPath(12))).c_str(), (prefix + "/tests").c_str());
}

YXTEST_APPLESS_MAIN(tst_YxSysInfo)
#include "tst_yxsysinfo.yxmeta"
