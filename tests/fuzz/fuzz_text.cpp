// Strings, their conversions and arg(), and the pretty-printers that turn
// values into failure-message text. Properties that must hold for any
// input: conversions round-trip where the encoding allows it, printers
// return a NUL-terminated text of bounded size, nothing reads out of bounds.
#include <yxbytearray.h>
#include <yxstring.h>
#include <yxstringview.h>
#include <yxtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

void checkPrinted(char *text, size_t bound, const char *what)
{
    check(text != nullptr, what);
    check(std::strlen(text) <= bound, what);
    delete[] text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const yxsizetype length = yxsizetype(size);

    // UTF-8: decoding is total, and what it decodes encodes back to a text
    // that decodes to the same string.
    const YxString fromUtf8 = YxString::fromUtf8(bytes, length);
    const YxByteArray utf8 = fromUtf8.toUtf8();
    check(YxString::fromUtf8(utf8) == fromUtf8, "UTF-8 round trip is stable");

    // Latin-1: every byte is a character.
    const YxString fromLatin1 = YxString::fromLatin1(bytes, length);
    check(fromLatin1.size() == length, "one character per Latin-1 byte");
    check(fromLatin1.toLatin1() == YxByteArray(bytes, length), "Latin-1 round trip");

    // UTF-16 units taken as they come, lone surrogates included.
    const YxString fromUtf16 =
            YxString::fromUtf16(reinterpret_cast<const char16_t *>(data), length / 2);
    checkPrinted(YxTest::toString(fromUtf16), size_t(length) * 6 + 16, "toString(YxString)");
    checkPrinted(YxTest::toPrettyUnicode(YxStringView(fromUtf16)), 4096, "toPrettyUnicode");
    (void)fromUtf16.toUtf8();

    // arg() with the input as the template and as the argument.
    (void)fromUtf8.arg(fromLatin1).arg(42).arg(fromUtf8, -5, YxChar(u'*'));
    (void)fromUtf8.arg(3.25, 0, 'g', -1);

    checkPrinted(YxTest::toPrettyCString(bytes, length), 4096, "toPrettyCString");
    checkPrinted(YxTest::toHexRepresentation(bytes, length), 4096, "toHexRepresentation");
    checkPrinted(YxTest::toString(YxByteArray(bytes, length)), size_t(length) * 4 + 16,
                 "toString(YxByteArray)");
    const YxByteArray terminated(bytes, length);
    checkPrinted(YxTest::formatString("<", ">", 2, terminated.constData(), utf8.constData()),
                 size_t(length) * 8 + 16, "formatString");
    return 0;
}
