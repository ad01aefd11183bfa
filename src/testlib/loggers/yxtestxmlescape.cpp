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
        // A reader normalises these to spaces in an attribute value; as
        // references they come back as they were.
        case '\n': return "&#10;";
        case '\r': return "&#13;";
        case '\t': return "&#9;";
        default: return nullptr;
        }
    }
    if (c == ']' && p[1] == ']' && p[2] == '>') {
        *consumed = 3;
        return "]]]><![CDATA[]>";
    }
    return nullptr;
}

// One attempt into the buffer's current capacity, writing at most limit
// bytes of escaped text; false when it did not fit. *end receives where the
// escaping stopped in src.
bool escapeInto(YxTestCharBuffer *destBuf, const char *src, EscapeMode mode, size_t limit,
                const char **end = nullptr)
{
    char *out = destBuf->data();
    const size_t capacity = size_t(destBuf->size());
    if (limit + 1 > capacity)
        limit = capacity - 1;
    size_t used = 0;
    const char *p = src;
    bool complete = true;
    while (*p) {
        int consumed = 1;
        const char *replacement = replacementAt(mode, p, &consumed);
        const char *piece = replacement ? replacement : p;
        const size_t pieceLength = replacement ? strlen(replacement) : size_t(consumed);
        if (used + pieceLength > limit) {
            complete = false;
            break;
        }
        memcpy(out + used, piece, pieceLength);
        used += pieceLength;
        p += consumed;
    }
    out[used] = '\0';
    if (end)
        *end = p;
    return complete;
}

bool escape(YxTestCharBuffer *destBuf, const char *src, EscapeMode mode)
{
    if (!src || !*src)
        return true;
    while (!escapeInto(destBuf, src, mode, size_t(destBuf->size()) - 1)) {
        const int doubled = destBuf->size() * 2;
        if (doubled > YxTestCharBuffer::MaxSize || !destBuf->reset(doubled)) {
            destBuf->clear();
            return false;
        }
    }
    return true;
}

// escape(), and when the escaped text would exceed limit bytes, as much of
// it as fits before the cut marker, ending between whole characters.
void escapeCut(YxTestCharBuffer *destBuf, const char *src, EscapeMode mode, size_t limit)
{
    if (limit > size_t(YxTestCharBuffer::MaxSize) - 1)
        limit = size_t(YxTestCharBuffer::MaxSize) - 1;
    const size_t srcLength = src ? strlen(src) : 0;
    if (escape(destBuf, src, mode) && strlen(destBuf->constData()) <= limit)
        return;
    destBuf->clear();
    if (!destBuf->reset(int(limit + 1)))
        return;
    const size_t room = limit > size_t(YxTestPrivate::CutMarkerSize)
            ? limit - size_t(YxTestPrivate::CutMarkerSize) : 0;
    const char *end = src;
    escapeInto(destBuf, src, mode, room, &end);
    char marker[YxTestPrivate::CutMarkerSize];
    const int markerLength = YxTestPrivate::formatCutMarker(marker, srcLength - size_t(end - src));
    YxTestPrivate::appendBytes(destBuf, marker, size_t(markerLength));
}

} // namespace

namespace YxTestPrivate {

void xmlEscapeAttributeCut(YxTestCharBuffer *destBuf, const char *src, size_t limit)
{
    escapeCut(destBuf, src, EscapeMode::Attribute, limit);
}

void xmlEscapeCdataCut(YxTestCharBuffer *destBuf, const char *src, size_t limit)
{
    escapeCut(destBuf, src, EscapeMode::Cdata, limit);
}

bool xmlEscapeAttribute(YxTestCharBuffer *destBuf, const char *src)
{
    return escape(destBuf, src, EscapeMode::Attribute);
}

bool xmlEscapeCdata(YxTestCharBuffer *destBuf, const char *src)
{
    return escape(destBuf, src, EscapeMode::Cdata);
}

} // namespace YxTestPrivate
