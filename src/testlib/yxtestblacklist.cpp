// yxtestblacklist.cpp - reading the BLACKLIST file and answering, per row,
// whether it is blacklisted.
//
// The file is outside input of any size and content: it is read line by
// line as bytes (NULs included), and every step is linear in the line, so
// a binary or huge file costs its length and nothing more. Malformed
// content is never an error; the rules below say what it means.
#include "yxtestblacklist.h"

#include "yxtestdatafiles.h"
#include "yxtestresult.h"

#include <yxbytearray.h>
#include <yxcoreapplication.h>
#include <yxfile.h>
#include <yxstring.h>
#include <yxsysinfo.h>
#include <yxvariant.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

using Names = std::unordered_set<std::string>;

bool ignoreAll = false;
Names *blacklistedNames = nullptr; // created with the first name

// The build this library was made by: compiler, word size, processor and
// build system.
const char *const buildKeywords[] = {
    "*",
#if defined(__LP64__) || defined(_LP64)
    "64bit",
#else
    "32bit",
#endif
#if defined(__clang__)
    "clang",
#elif defined(__GNUC__)
    "gcc",
#endif
#if defined(__x86_64__) || defined(__i386__)
    "x86",
#elif defined(__aarch64__) || defined(__arm__)
    "arm",
#elif defined(__riscv)
    "riscv",
#elif defined(__powerpc__) || defined(__powerpc64__)
    "power",
#elif defined(__s390x__)
    "s390x",
#endif
    "cmake",
};

std::string bytesOf(const YxByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

// Built once, on first use; later changes of the environment or of the
// application do not reach it.
const Names &activeKeywords()
{
    static const Names keywords = [] {
        Names k;
        for (const char *word : buildKeywords)
            k.insert(word);

        if (const YxCoreApplication *app = YxCoreApplication::instance()) {
            const YxVariant platform = app->property("platformName");
            if (platform.isValid())
                k.insert(bytesOf(platform.toByteArray()));
        }

        const std::string type = bytesOf(YxSysInfo::productType().toLower().toUtf8());
        std::string version = bytesOf(YxSysInfo::productVersion().toLower().toUtf8());
        if (!type.empty()) {
            k.insert(type);
            if (type == "macos") {
                k.insert("osx");
                const int major = atoi(version.c_str());
                if (major > 10)
                    version = std::to_string(major);
            }
            if (!version.empty()) {
                k.insert(type + "-" + version);
                if (type == "macos")
                    k.insert("osx-" + version);
            }
        }

        if (const char *env = getenv("YXTEST_ENVIRONMENT")) {
            // Split at every single space: two spaces make an empty keyword.
            const char *start = env;
            for (const char *p = env;; ++p) {
                if (*p == ' ' || *p == '\0') {
                    k.insert(std::string(start, size_t(p - start)));
                    if (*p == '\0')
                        break;
                    start = p + 1;
                }
            }
        }
        return k;
    }();
    return keywords;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The line without its comment, trimmed, inner runs of white space made
// single spaces.
std::string simplifiedLine(const YxByteArray &raw)
{
    const char *p = raw.constData();
    const char *end = p + raw.size();
    if (const void *hash = memchr(p, '#', size_t(end - p)))
        end = static_cast<const char *>(hash);
    std::string out;
    out.reserve(size_t(end - p));
    bool pendingSpace = false;
    for (; p != end; ++p) {
        if (isSpace(*p)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += *p;
    }
    return out;
}

// Every word holds: present among the active keywords, or, after a "!",
// absent from them.
bool conditionHolds(const std::string &line)
{
    const Names &keywords = activeKeywords();
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        const bool negated = line[start] == '!';
        const std::string word = line.substr(start + (negated ? 1 : 0), end - start - (negated ? 1 : 0));
        if ((keywords.count(word) != 0) == negated)
            return false;
        start = end + 1;
    }
    return true;
}

bool isBlacklisted(const std::string &name)
{
    return blacklistedNames->count(name) != 0;
}

} // namespace

namespace YxTestPrivate {

void parseBlackList()
{
    const YxString fileName = YxTest::yxFindTestData(YxString::fromLatin1("BLACKLIST"));
    if (fileName.isEmpty())
        return;
    YxFile file(fileName);
    if (!file.open(YxFile::ReadOnly))
        return; // unreadable, or not a file: no blacklist

    bool inSection = false;
    std::string section;
    for (;;) {
        const YxByteArray raw = file.readLine();
        if (raw.isEmpty())
            break; // the end, or a read error
        const std::string line = simplifiedLine(raw);
        if (line.empty())
            continue;
        if (line[0] == '[') {
            // The last character goes whatever it is, normally "]".
            section = line.size() > 2 ? line.substr(1, line.size() - 2) : std::string();
            inSection = true;
            continue;
        }
        if (!conditionHolds(line))
            continue;
        if (!inSection || section.empty()) {
            ignoreAll = true;
        } else {
            if (!blacklistedNames)
                blacklistedNames = new Names;
            blacklistedNames->insert(section);
        }
    }
}

void checkBlackLists(const char *slot, const char *data, const char *global)
{
    bool blacklisted = ignoreAll;
    if (!blacklisted && blacklistedNames && slot) {
        const std::string function = slot;
        blacklisted = isBlacklisted(function)
                || (data && isBlacklisted(function + ":" + data))
                || (global
                    && (isBlacklisted(function + ":" + global)
                        || (data && isBlacklisted(function + ":" + global + ":" + data))));
    }
    YxTestResult::setBlacklistCurrentTest(blacklisted);
}

} // namespace YxTestPrivate
