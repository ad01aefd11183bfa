// The regular expression wrapper: any pattern and subject. A pattern that
// does not compile is invalid, never a crash; a match that would take
// unbounded time gives up (and is no match) instead of hanging.
#include <yxregularexpression.h>
#include <yxstring.h>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first NUL separates the pattern from the subject.
    const char *bytes = reinterpret_cast<const char *>(data);
    const void *nul = std::memchr(bytes, '\0', size);
    const size_t patternSize = nul ? size_t(static_cast<const char *>(nul) - bytes) : size;
    const YxString pattern = YxString::fromUtf8(bytes, yxsizetype(patternSize));
    const YxString subject = nul ? YxString::fromUtf8(bytes + patternSize + 1,
                                                      yxsizetype(size - patternSize - 1))
                                 : YxString();

    for (YxRegularExpression::PatternOptions options : { YxRegularExpression::PatternOptions(),
                          YxRegularExpression::CaseInsensitiveOption
                                  | YxRegularExpression::UseUnicodePropertiesOption }) {
        const YxRegularExpression re(pattern, options);
        if (!re.isValid()) {
            (void)re.errorString();
            continue;
        }
        const YxRegularExpressionMatch match = re.match(subject);
        if (match.hasMatch()) {
            for (int group = 0; group <= re.captureCount(); ++group)
                (void)match.captured(group);
        }
        YxRegularExpressionMatchIterator it = re.globalMatch(subject);
        for (int n = 0; it.hasNext() && n < 64; ++n)
            (void)it.next().captured(0);
    }
    (void)YxRegularExpression(YxRegularExpression::escape(pattern)).match(pattern).hasMatch();
    return 0;
}
