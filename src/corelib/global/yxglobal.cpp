// yxglobal.cpp - assertions, bounded formatting, string helpers and
// thread-safe environment access.
#include "yxglobal.h"

#include "yxbytearray.h"
#include "yxlogging.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Provides base helpers that tolerate null arguments where the C functions beneath them do not.
// The assertion functions format their text and hand it to YxMessageLogger as a fatal message. The
// environment functions check the name first, then take one shared mutex around the C call, so
// they do not race with each other; code that calls setenv directly is outside that lock.
const char *yxVersion() noexcept
{
    return YX_VERSION_STR;
}

// Null arguments become empty strings, since passing null for %s is undefined.
void yx_assert(const char *assertion, const char *file, int line) noexcept
{
    YxMessageLogger(file, line, nullptr)
        .fatal("ASSERT: \"%s\" in file %s, line %d", assertion ? assertion : "", file ? file : "",
               line);
}

void yx_assert_x(const char *where, const char *what, const char *file, int line) noexcept
{
    YxMessageLogger(file, line, nullptr)
        .fatal("ASSERT failure in %s: \"%s\", file %s, line %d", where ? where : "",
               what ? what : "", file ? file : "", line);
}

int yxvsnprintf(char *str, size_t size, const char *format, va_list ap)
{
    // Without a buffer this only measures: the result is the length the text needs, without the
    // terminator.
    if (!str || size == 0)
        return ::vsnprintf(nullptr, 0, format, ap);
    const int n = ::vsnprintf(str, size, format, ap);
    // vsnprintf already terminates on success and truncation, but not
    // necessarily on an encoding error: make the guarantee unconditional.
    if (n < 0)
        str[0] = '\0';
    else if (size_t(n) >= size)
        str[size - 1] = '\0';
    // This is the full length, even when the text was cut: "hello" with size 4 stores "hel" and
    // returns 5.
    return n;
}

int yxsnprintf(char *str, size_t size, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const int n = yxvsnprintf(str, size, format, ap);
    va_end(ap);
    return n;
}

// The copy comes from new[], so the caller must release it with delete[], not free().
char *yxstrdup(const char *src)
{
    if (!src)
        return nullptr;
    const size_t len = ::strlen(src);
    char *copy = new char[len + 1];
    ::memcpy(copy, src, len + 1);
    return copy;
}

int yxstrcmp(const char *a, const char *b)
{
    if (a && b)
        return ::strcmp(a, b);
    // Null sorts before any string, the empty one included, and two nulls are equal.
    if (a == b)
        return 0;
    return a ? 1 : -1;
}

// getenv/setenv are not thread-safe against each other in the C library;
// every access of this library goes through this one lock.
static std::mutex &environmentMutex()
{
    // Built on first use, so the lock also works when called from static initialisers in other
    // sources.
    static std::mutex mutex;
    return mutex;
}

YxByteArray yxgetenv(const char *varName)
{
    if (!varName)
        return YxByteArray();
    std::lock_guard<std::mutex> lock(environmentMutex());
    const char *value = ::getenv(varName);
    // The result is built while the lock is held, because a later setenv may invalidate the
    // pointer from getenv.
    return value ? YxByteArray(value) : YxByteArray();
}

static bool isValidVariableName(const char *varName)
{
    return varName && *varName && !::strchr(varName, '=');
}

bool yxputenv(const char *varName, const YxByteArray &value)
{
    if (!isValidVariableName(varName))
        return false;
    std::lock_guard<std::mutex> lock(environmentMutex());
    // A null value sets the variable to empty text rather than removing it; the final 1 replaces
    // an existing value.
    return ::setenv(varName, value.isNull() ? "" : value.constData(), 1) == 0;
}

bool yxunsetenv(const char *varName)
{
    if (!isValidVariableName(varName))
        return false;
    std::lock_guard<std::mutex> lock(environmentMutex());
    return ::unsetenv(varName) == 0;
}

bool yxEnvironmentVariableIsSet(const char *varName) noexcept
{
    if (!varName)
        return false;
    std::lock_guard<std::mutex> lock(environmentMutex());
    return ::getenv(varName) != nullptr;
}

// Failure returns 0, so only ok tells it from a variable that holds 0.
int yxEnvironmentVariableIntValue(const char *varName, bool *ok) noexcept
{
    if (ok)
        *ok = false;
    if (!varName)
        return 0;
    // Copy under the lock: the value must not change while it is parsed.
    char buffer[128];
    {
        std::lock_guard<std::mutex> lock(environmentMutex());
        const char *value = ::getenv(varName);
        if (!value)
            return 0;
        const size_t len = ::strlen(value);
        // Up to 127 characters fit with the terminator; longer text is refused, not cut to a
        // different number.
        if (len == 0 || len >= sizeof buffer)
            return 0;
        ::memcpy(buffer, value, len + 1);
    }
    // strtol does not clear errno, so an old ERANGE would look like an overflow. Base 0 reads
    // "0x10" as 16 and "010" as 8.
    errno = 0;
    char *end = nullptr;
    const long result = ::strtol(buffer, &end, 0);
    // Rejects text without digits, trailing characters as in "12abc", and values such as
    // 3000000000 that a 64-bit long holds but an int does not.
    if (end == buffer || *end != '\0' || errno == ERANGE || result < INT_MIN || result > INT_MAX)
        return 0;
    if (ok)
        *ok = true;
    return int(result);
}
