// yxtestinternal.h - the small pieces shared between the public test header
// and the library's verdict logic. Kept tiny: yxtest.h includes it.
#ifndef YXTESTINTERNAL_H
#define YXTESTINTERNAL_H

#include "yxtestglobal.h"

namespace YxTest {
namespace Internal {

// Read inline by every check. While it is 0 a passing check does not call
// into the library at all; a bit is set while the library must see passing
// checks too, so the behaviour is the same as calling it for every check.
enum CheckReportBits : unsigned int {
    ExpectedFailurePending = 0x1, // an YXEXPECT_FAIL waits for its check
    LogEveryCheck = 0x2           // verbosity asks for every check to be logged
};
extern YX_TEST_EXPORT unsigned int checkReportMask;

inline bool checkNeedsLibrary(bool passed) noexcept
{
    // Relaxed: the word may be changed from another thread (a failure from a
    // worker); on every target this is the plain load it looks like.
    return !passed || YX_UNLIKELY(__atomic_load_n(&checkReportMask, __ATOMIC_RELAXED) != 0);
}

// A non-owning reference to something that produces a value's text on
// demand (a new[] C string, or null). Called only when a check failed.
struct TextProducer {
    char *(*produce)(const void *context);
    const void *context;
    char *operator()() const { return produce(context); }
};

template <typename T>
inline TextProducer textProducerFor(const T &value, char *(*fn)(const void *)) noexcept
{
    return TextProducer{fn, &value};
}

} // namespace Internal
} // namespace YxTest

#endif // YXTESTINTERNAL_H
