// yxtestxmlescape.cpp - attribute and CDATA escaping for the XML reports.
#include "yxtestxmlescape.h"

#include "yxabstracttestlogger.h"

#include <string.h>

namespace {

const char replacementCharacter[] = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at p, or 0 when p starts an
// ill-formed one; *badLength then receives how many bytes to replace (the
// longest prefix that could have started a valid sequence, at least 1), so
// a cut sequence becomes one replacement character and the byte after it
// is looked at afresh.
int utf8SequenceLength(const unsigned char *p, int *badLength)
{
    const unsigned char lead = p[0];
    int length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        *badLength = 1;
        return 0;
    }

    if (p[1] < low || p[1] > high) {
        *badLength = 1;
        return 0;
    }
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            *badLength = i;
            return 0;
        }
    }
    // U+FFFE and U+FFFF are well-formed UTF-8 but not XML characters.
    if (lead == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) {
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
        const int length = utf8SequenceLength(reinterpret_cast<const unsigned char *>(p), &bad);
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
