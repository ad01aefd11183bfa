// yxtestxmlescape.cpp - attribute and CDATA escaping for the XML reports.
#include "yxtestxmlescape.h"

#include "yxabstracttestlogger.h"

#include <string.h>

namespace {

const char replacementCharacter[] = "\xEF\xBF\xBD"; // U+FFFD

// utf8SequenceLength, and U+FFFE and U+FFFF, which are well-formed UTF-8
// but not XML characters, count as ill-formed too.
int xmlCharacterLength(const unsigned char *p, int *badLength)
{
    const int length = YxTestPrivate::utf8SequenceLength(p, badLength);
    if (length == 3 && p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) {
        *badLength = 3;
        return 0;
    }
    return length;
}

enum class EscapeMode { Attribute, Cdata };

// The replacement for the byte at p, or null to copy it (or, for a UTF-8
// sequence, the *consumed bytes) unchanged.
const char *replacementAt(EscapeMode mode, const char *p, int *consumed)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    *consumed = 1;
    if (c >= 0x80) {
        int bad = 0;
        const int length = xmlCharacterLength(reinterpret_cast<const unsigned char *>(p), &bad);
        if (length > 0) {
            *consumed = length;
            return nullptr;
        }
        *consumed = bad;
        return replacementCharacter;
    }
    if (mode == EscapeMode::Attribute) {
        switch (c) {
        case '"': return "&quot;";
        case '&': return "&amp;";
        case '\'': return "&apos;";
        case '-': return "&#x002D;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        default: return nullptr;
        }
    }
    if (c == ']' && p[1] == ']' && p[2] == '>') {
        *consumed = 3;
        return "]]]><![CDATA[]>";
    }
    return nullptr;
}

// One attempt into the buffer's current capacity; false when it did not fit.
bool escapeInto(YxTestCharBuffer *destBuf, const char *src, EscapeMode mode)
{
    char *out = destBuf->data();
    const size_t capacity = size_t(destBuf->size());
    size_t used = 0;
    for (const char *p = src; *p;) {
        int consumed = 1;
        const char *replacement = replacementAt(mode, p, &consumed);
        const char *piece = replacement ? replacement : p;
        const size_t pieceLength = replacement ? strlen(replacement) : size_t(consumed);
        if (used + pieceLength + 1 > capacity)
            return false;
        memcpy(out + used, piece, pieceLength);
        used += pieceLength;
        p += consumed;
    }
    out[used] = '\0';
    return true;
}

bool escape(YxTestCharBuffer *destBuf, const char *src, EscapeMode mode)
{
    if (!src || !*src)
        return true;
    while (!escapeInto(destBuf, src, mode)) {
        const int doubled = destBuf->size() * 2;
        if (doubled > YxTestCharBuffer::MaxSize || !destBuf->reset(doubled)) {
            destBuf->clear();
            return false;
        }
    }
    return true;
}

} // namespace

namespace YxTestPrivate {

bool xmlEscapeAttribute(YxTestCharBuffer *destBuf, const char *src)
{
    return escape(destBuf, src, EscapeMode::Attribute);
}

bool xmlEscapeCdata(YxTestCharBuffer *destBuf, const char *src)
{
    return escape(destBuf, src, EscapeMode::Cdata);
}

} // namespace YxTestPrivate
