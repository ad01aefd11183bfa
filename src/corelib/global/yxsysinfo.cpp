// yxsysinfo.cpp - system facts from uname, gethostname and os-release.
#include "yxsysinfo.h"

#include "yxstring.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Answers questions about the running system as YxString values, taken from the os-release file,
// uname, gethostname and the compiler's predefined macros. For os-release, LineReader splits the
// file into lines, readOsRelease picks three keys and unquotes their values, and osRelease keeps
// the result in one static object shared by the product methods. The kernel, host and processor
// methods ask the system again on each call. Failed lookups end in a fallback text or a null
// string, not in an error report.
struct OsRelease
{
    std::string id;
    std::string versionId;
    std::string prettyName;
};

// os-release values may be quoted ("..." or '...'); inside double quotes a
// backslash escapes the next character.
std::string unquote(std::string_view value)
{
    // Trailing line ends and spaces go first, so that a closing quote is the last character when
    // the quotes are compared.
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
        value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        const char quote = value.front();
        std::string out;
        out.reserve(value.size() - 2);
        for (size_t i = 1; i + 1 < value.size(); ++i) {
            // The bound keeps a backslash right before the closing quote as text instead of
            // stepping onto that quote. For "a\"b" the backslash at index 2 is skipped and the
            // result is a"b.
            if (quote == '"' && value[i] == '\\' && i + 2 < value.size())
                ++i;
            out += value[i];
        }
        return out;
    }
    return std::string(value);
}

// Lines as a 1024-byte fgets() would cut them (a longer line comes in
// pieces), read straight from the descriptor: stdio's stream and its buffer
// cost more than the few hundred bytes of the file.
class LineReader
{
public:
    explicit LineReader(int fd) : fd(fd) {}

    // The next line into line (NUL-terminated, '\n' kept), false at the end.
    bool next(char (&line)[1024])
    {
        size_t n = 0;
        while (n + 1 < sizeof line) {
            // Running out of input after some bytes were copied still returns them, so a last line
            // without a line feed is not lost.
            if (pos == len && !refill())
                break;
            // One byte stays reserved for the terminating NUL. A 1500-byte line therefore comes
            // out as 1023 bytes and then 477.
            const size_t room = std::min(len - pos, sizeof line - 1 - n);
            const void *newline = std::memchr(buffer + pos, '\n', room);
            const size_t take = newline ? size_t(static_cast<const char *>(newline) - (buffer + pos)) + 1 : room;
            std::memcpy(line + n, buffer + pos, take);
            n += take;
            pos += take;
            if (newline)
                break;
        }
        line[n] = '\0';
        return n > 0;
    }

private:
    // Call it only once the buffer is used up, because it overwrites the contents. A read error
    // counts as the end of the file.
    bool refill()
    {
        ssize_t got;
        do
            got = ::read(fd, buffer, sizeof buffer);
        while (got < 0 && errno == EINTR);
        pos = 0;
        len = got > 0 ? size_t(got) : 0;
        return len > 0;
    }

    int fd;
    char buffer[1024];
    size_t pos = 0;
    size_t len = 0;
};

// Returns true once the file could be opened, even if it held none of the keys. A repeated key
// overwrites the earlier value.
bool readOsRelease(const char *path, OsRelease *release)
{
    int fd;
    do
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    LineReader reader(fd);
    char line[1024];
    while (reader.next(line)) {
        const char *eq = std::strchr(line, '=');
        if (!eq)
            continue;
        // The whole key is compared, so VERSION_ID is not taken for ID, and a commented line such
        // as #ID=x matches nothing.
        const std::string_view key(line, size_t(eq - line));
        if (key == "ID")
            release->id = unquote(eq + 1);
        else if (key == "VERSION_ID")
            release->versionId = unquote(eq + 1);
        else if (key == "PRETTY_NAME")
            release->prettyName = unquote(eq + 1);
    }
    ::close(fd);
    return true;
}

const OsRelease &osRelease()
{
    // The file does not change while a program runs.
    static const OsRelease release = [] {
        OsRelease r;
        // The second path is tried only when the first cannot be opened. If both fail, the strings
        // stay empty and the callers use their fallbacks.
        if (!readOsRelease("/etc/os-release", &r))
            readOsRelease("/usr/lib/os-release", &r);
        return r;
    }();
    return release;
}

YxString fromStd(const std::string &s)
{
    return YxString::fromUtf8(s.data(), yxsizetype(s.size()));
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(const char *s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// Maps the machine name to one spelling per processor family, or returns null for a name it does
// not know. The results are literals, so they outlive the local string.
const char *normalizedArchitecture(const char *machine)
{
    const std::string m = lowered(machine);
    if (m == "x86_64" || m == "amd64")
        return "x86_64";
    if (m == "aarch64" || m == "arm64")
        return "arm64";
    if (m == "i386" || m == "i486" || m == "i586" || m == "i686")
        return "i386";
    // This prefix test covers names such as armv7l. It must come after the arm64 comparison, which
    // it would otherwise swallow.
    if (m.compare(0, 3, "arm") == 0)
        return "arm";
    if (m == "riscv64")
        return "riscv64";
    if (m == "ppc64le" || m == "ppc64")
        return "power64";
    if (m == "s390x")
        return "s390x";
    return nullptr;
}

} // namespace

YxString YxSysInfo::productType()
{
    const std::string &id = osRelease().id;
    return id.empty() ? YxString::fromUtf8("linux") : fromStd(lowered(id.c_str()));
}

YxString YxSysInfo::productVersion()
{
    const std::string &version = osRelease().versionId;
    return version.empty() ? YxString::fromUtf8("unknown") : fromStd(version);
}

YxString YxSysInfo::prettyProductName()
{
    const std::string &pretty = osRelease().prettyName;
    if (!pretty.empty())
        return fromStd(pretty);
    // The std::string in the middle makes this a string concatenation. The temporary byte arrays
    // live until the full expression ends, so their pointers stay valid while they are copied.
    return fromStd(kernelType().toUtf8().constData() + std::string(" ")
                   + kernelVersion().toUtf8().constData());
}

YxString YxSysInfo::kernelType()
{
    utsname u;
    if (uname(&u) != 0)
        return YxString::fromUtf8("linux");
    return fromStd(lowered(u.sysname));
}

YxString YxSysInfo::kernelVersion()
{
    utsname u;
    if (uname(&u) != 0)
        return YxString();
    return YxString::fromUtf8(u.release);
}

YxString YxSysInfo::machineHostName()
{
    char name[256];
    if (gethostname(name, sizeof name) != 0)
        return YxString();
    // POSIX leaves open whether a truncated name is terminated, so the last byte is set here.
    name[sizeof name - 1] = '\0';
    return YxString::fromLocal8Bit(name);
}

YxString YxSysInfo::currentCpuArchitecture()
{
    utsname u;
    if (uname(&u) != 0)
        return buildCpuArchitecture();
    const char *arch = normalizedArchitecture(u.machine);
    // A 32-bit build on a 64-bit kernel still reports what the processor is.
    return arch ? YxString::fromUtf8(arch) : fromStd(lowered(u.machine));
}

YxString YxSysInfo::buildCpuArchitecture()
{
#if defined(__x86_64__)
    return YxString::fromUtf8("x86_64");
#elif defined(__aarch64__)
    return YxString::fromUtf8("arm64");
#elif defined(__i386__)
    return YxString::fromUtf8("i386");
#elif defined(__arm__)
    return YxString::fromUtf8("arm");
#elif defined(__riscv) && __riscv_xlen == 64
    return YxString::fromUtf8("riscv64");
#elif defined(__powerpc64__)
    return YxString::fromUtf8("power64");
#elif defined(__s390x__)
    return YxString::fromUtf8("s390x");
#else
    return YxString::fromUtf8("unknown");
#endif
}

// Joins processor, byte order and data model, all fixed at compile time: a 64-bit x86 Linux build
// gives x86_64-little_endian-lp64.
YxString YxSysInfo::buildAbi()
{
    const YxString endian = YxString::fromUtf8(
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "-little_endian" : "-big_endian");
#if defined(__LP64__)
    const YxString model = YxString::fromUtf8("-lp64");
#else
    const YxString model = YxString::fromUtf8("-ilp32");
#endif
    return buildCpuArchitecture() + endian + model;
}
