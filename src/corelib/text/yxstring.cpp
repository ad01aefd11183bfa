/*
 * Implements a UTF-16 string over a shared block d that is copied before writing; a null d is the
 * null string. The block holds a zero unit after the text that the capacity does not count, so
 * code that sets d->size writes that terminator too. Inserting, appending and removing funnel into
 * replace(pos, len, after, alen), which clamps the range, grows the block and copes with text
 * taken from the string itself. Searches and comparisons hand raw units to YxPrivate helpers,
 * while pattern replacement, splitting and marker substitution build a separate result before
 * anything is assigned.
 */
#include "yxlatin1string.h"
#include "yxstring.h"

#include "yxnumeric_p.h"
#include "yxregularexpression.h"
#include "yxstringalgorithms_p.h"
#include "yxstringlist.h"
#include "yxstringview.h"

#include <cstring>
#include <langinfo.h>
#include <string>

using YxPrivate::compareLatin1;
using YxPrivate::compareStrings;
using YxPrivate::findLatin1;
using YxPrivate::findString;
using YxPrivate::findStringBackwards;

namespace {

// Stands in for the text of a null view when a helper is called, so the helper gets a readable
// pointer together with size 0. It is const and shared by all users, which is why mutableUtf16()
// allocates a block before handing out a writable pointer.
const char16_t emptyText[1] = {0};

YxString fromAscii(const std::string &s)
{
    return YxString::fromLatin1(s.data(), yxsizetype(s.size()));
}

YxByteArray bytesOf(const std::string &s)
{
    return YxByteArray(s.data(), yxsizetype(s.size()));
}

bool codesetIsLatin1(const char *codeset)
{
    if (!codeset)
        return false;
    // Normalise "ISO-8859-1", "ISO8859-1", "iso_8859_1", "LATIN1" ...
    std::string norm;
    for (const char *p = codeset; *p; ++p) {
        const char c = *p;
        if (c == '-' || c == '_')
            continue;
        // Letters are raised by plain ASCII arithmetic, so the result does not depend on the C
        // locale; "iso_8859_1" ends up as "ISO88591".
        norm += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    return norm == "ISO88591" || norm == "LATIN1" || norm == "L1" || norm == "ISO885915"
           ? norm != "ISO885915"
           : false;
}

} // namespace

const char16_t *YxString::emptyUtf16() noexcept
{
    return emptyText;
}

// ---- construction and assignment -----------------------------------------

YxString::YxString(const char *utf8)
{
    // A null pointer leaves the string null, while "" goes through fromUtf8() and gets a block of
    // size 0. Other methods here rely on that difference when they return YxString("") for an
    // empty but non-null result.
    if (utf8)
        *this = fromUtf8(utf8, -1);
}

YxString::YxString(YxLatin1String latin1)
{
    if (!latin1.isNull())
        *this = fromLatin1(latin1.data(), latin1.size());
}

YxString::YxString(YxChar ch)
{
    append(ch);
}

YxString::YxString(const YxChar *unicode, yxsizetype size)
{
    if (!unicode)
        return;
    // A negative size means NUL-terminated input. The count stops at the first zero unit, so text
    // with embedded zeros has to come with its real size.
    if (size < 0) {
        size = 0;
        while (unicode[size].unicode())
            ++size;
    }
    // The capacity counts text units without the terminator, yet index size is written just below.
    // Blocks from allocate() are used throughout with that one extra unit.
    d = YxArrayData::allocate(sizeof(char16_t), size);
    std::memcpy(d->data(), unicode, size_t(size) * sizeof(char16_t));
    static_cast<char16_t *>(d->data())[size] = 0;
    d->size = size;
}

YxString::YxString(yxsizetype size, YxChar ch)
{
    // A negative count is treated as 0, which still allocates and so gives an empty string with a
    // block, not a null one.
    if (size < 0)
        size = 0;
    d = YxArrayData::allocate(sizeof(char16_t), size);
    char16_t *p = static_cast<char16_t *>(d->data());
    for (yxsizetype i = 0; i < size; ++i)
        p[i] = ch.unicode();
    p[size] = 0;
    d->size = size;
}

// For a null view the -1 is not used as a length: the delegated constructor returns on the null
// pointer first, and the string stays null.
YxString::YxString(YxStringView view) : YxString(view.data(), view.isNull() ? -1 : view.size())
{
}

YxString &YxString::operator=(YxChar ch)
{
    YxString s(ch);
    swap(s);
    return *this;
}

YxString &YxString::operator=(const char *utf8)
{
    // The new text is complete before the swap, so utf8 is read while the old block is still held.
    // The temporary then takes the old block with it.
    YxString s(utf8);
    swap(s);
    return *this;
}

// ---- encodings ---------------------------------------------------------------

YxString YxString::fromUtf8(const char *utf8, yxsizetype size)
{
    if (!utf8)
        return YxString();
    if (size < 0)
        size = yxsizetype(std::strlen(utf8));
    YxString s;
    // One unit per input byte is enough room: sequences of one to three bytes become one unit and
    // four bytes become two. The true length n is known only after decoding, so the size is set
    // then and the block may keep spare capacity.
    s.d = YxArrayData::allocate(sizeof(char16_t), size);
    char16_t *out = static_cast<char16_t *>(s.d->data());
    const yxsizetype n = YxPrivate::decodeUtf8(utf8, size, out);
    out[n] = 0;
    s.d->size = n;
    return s;
}

YxString YxString::fromUtf8(const YxByteArray &utf8)
{
    return utf8.isNull() ? YxString() : fromUtf8(utf8.constData(), utf8.size());
}

YxString YxString::fromLatin1(const char *latin1, yxsizetype size)
{
    if (!latin1)
        return YxString();
    if (size < 0)
        size = yxsizetype(std::strlen(latin1));
    YxString s;
    s.d = YxArrayData::allocate(sizeof(char16_t), size);
    char16_t *out = static_cast<char16_t *>(s.d->data());
    // Latin-1 bytes equal their code points. Without the cast to unsigned char, a platform with
    // signed char would extend the sign and turn byte 0xE9 into 0xFFE9 instead of 0x00E9.
    for (yxsizetype i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(latin1[i]);
    out[size] = 0;
    s.d->size = size;
    return s;
}

YxString YxString::fromLatin1(const YxByteArray &latin1)
{
    return latin1.isNull() ? YxString() : fromLatin1(latin1.constData(), latin1.size());
}

bool YxString::localEncodingIsUtf8()
{
    // UTF-8 is the fallback: a codeset that codesetIsLatin1() does not accept, or a null one,
    // counts as UTF-8. fromLocal8Bit() and toLocal8Bit() both branch on this, so the two
    // directions agree as long as the locale does not change in between.
    return !codesetIsLatin1(nl_langinfo(CODESET));
}

YxString YxString::fromLocal8Bit(const char *local8Bit, yxsizetype size)
{
    return localEncodingIsUtf8() ? fromUtf8(local8Bit, size) : fromLatin1(local8Bit, size);
}

YxString YxString::fromLocal8Bit(const YxByteArray &local8Bit)
{
    return local8Bit.isNull() ? YxString() : fromLocal8Bit(local8Bit.constData(), local8Bit.size());
}

YxString YxString::fromUtf16(const char16_t *unicode, yxsizetype size)
{
    return YxString(reinterpret_cast<const YxChar *>(unicode), size);
}

YxString YxString::fromUcs4(const char32_t *unicode, yxsizetype size)
{
    if (!unicode)
        return YxString();
    if (size < 0) {
        size = 0;
        while (unicode[size])
            ++size;
    }
    YxString s;
    // This reserves one unit per code point. Code points above 0xFFFF need two, and append() grows
    // the block when that happens.
    s.reserve(size);
    for (yxsizetype i = 0; i < size; ++i) {
        const char32_t c = unicode[i];
        // Values that are no Unicode scalar value become one U+FFFD each, so the result has no
        // lone surrogates. A valid 0x1F600 takes the next branch and is stored as 0xD83D 0xDE00.
        if (c > 0x10ffff || YxChar::isSurrogate(c)) {
            s.append(YxChar(YxChar::ReplacementCharacter));
        } else if (YxChar::requiresSurrogates(c)) {
            s.append(YxChar(YxChar::highSurrogate(c)));
            s.append(YxChar(YxChar::lowSurrogate(c)));
        } else {
            s.append(YxChar(char16_t(c)));
        }
    }
    return s;
}

YxByteArray YxString::toUtf8() const
{
    // The null state is carried over explicitly, because the encoder sees just a pointer and a
    // size and cannot tell null from empty.
    if (isNull())
        return YxByteArray();
    return bytesOf(YxPrivate::encodeUtf8(utf16(), size()));
}

YxByteArray YxString::toLatin1() const
{
    if (isNull())
        return YxByteArray();
    return bytesOf(YxPrivate::encodeLatin1(utf16(), size()));
}

YxByteArray YxString::toLocal8Bit() const
{
    return localEncodingIsUtf8() ? toUtf8() : toLatin1();
}

YxList<char32_t> YxString::toUcs4() const
{
    YxList<char32_t> out;
    out.reserve(size());
    const char16_t *p = utf16();
    const yxsizetype n = size();
    for (yxsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        // The test i + 1 < n comes before p[i + 1] is looked at as a partner. A proper pair yields
        // one code point and skips its second half; a surrogate without a partner falls through to
        // U+FFFD, so the list can be shorter than size() but not longer.
        if (YxChar::isHighSurrogate(c) && i + 1 < n && YxChar::isLowSurrogate(p[i + 1])) {
            c = YxChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            ++i;
        } else if (YxChar::isSurrogate(c)) {
            c = YxChar::ReplacementCharacter;
        }
        out.append(c);
    }
    return out;
}

// ---- storage -----------------------------------------------------------------

void YxString::detach(yxsizetype capacity)
{
    // Afterwards d is a block of this string's own with room for at least capacity units and the
    // same text. The request is raised to the current size first, so a smaller value cannot cut
    // text off; shortening is left to the caller.
    const yxsizetype n = size();
    if (capacity < n)
        capacity = n;
    // A block that is already exclusive is kept and at most enlarged. Either way d may change, so
    // callers fetch d->data() again after detach() instead of keeping an older pointer.
    if (d && !d->isStatic() && !d->needsDetach()) {
        if (capacity > d->capacity)
            d = YxArrayData::reallocate(d, sizeof(char16_t), capacity);
        return;
    }
    YxArrayData *fresh = YxArrayData::allocate(sizeof(char16_t), capacity);
    // A nonzero n implies that d exists; for a null string the copy is skipped and d is not
    // dereferenced.
    if (n)
        std::memcpy(fresh->data(), d->data(), size_t(n) * sizeof(char16_t));
    static_cast<char16_t *>(fresh->data())[n] = 0;
    fresh->size = n;
    // The old block is let go only after its text has been copied, since this string may have been
    // its last holder.
    releaseData();
    d = fresh;
}

char16_t *YxString::mutableUtf16()
{
    // Writing through a shared block would change other strings, and a null string has nothing to
    // write to, so both cases get a block first. The returned pointer is good until the next call
    // that may replace d.
    if (!d || d->isStatic() || d->needsDetach())
        detach(size());
    return static_cast<char16_t *>(d->data());
}

YxChar *YxString::data()
{
    return reinterpret_cast<YxChar *>(mutableUtf16());
}

YxChar &YxString::operator[](yxsizetype i)
{
    // The index must be below size(), so the terminator cannot be reached this way. The access
    // goes through data() and therefore detaches a shared string even if the caller just reads.
    YX_ASSERT_X(i >= 0 && i < size(), "YxString::operator[]", "index out of range");
    return data()[i];
}

void YxString::clear() noexcept
{
    // The string becomes null, not merely empty, and its capacity is given up. resize(0) is the
    // way to empty it and keep the block.
    releaseData();
    d = nullptr;
}

void YxString::reserve(yxsizetype n)
{
    // Even when the capacity is large enough, a shared block is replaced now, so that later writes
    // up to n units need no further copy. A null string gets a block too, even for n = 0.
    if (n > capacity() || !d || d->needsDetach())
        detach(n);
}

void YxString::squeeze()
{
    if (!d || d->capacity == d->size)
        return;
    // The copy is made from pointer and size on purpose: that constructor allocates exactly size()
    // units, while copying the string object would share the oversized block.
    YxString copy(constData(), size());
    swap(copy);
}

void YxString::resize(yxsizetype n)
{
    resize(n, YxChar());
}

void YxString::resize(yxsizetype n, YxChar fill)
{
    if (n < 0)
        n = 0;
    const yxsizetype old = size();
    // Growth here is exact, without the headroom replace() asks for. Shrinking a shared string
    // first copies the whole text, as detach() keeps all of it, and then sets the smaller size.
    if (n > capacity() || !d || d->needsDetach())
        detach(n);
    char16_t *p = static_cast<char16_t *>(d->data());
    // The loop runs only when growing: for n below the old size it does nothing, and the new
    // terminator alone ends the text.
    for (yxsizetype i = old; i < n; ++i)
        p[i] = fill.unicode();
    d->size = n;
    p[n] = 0;
}

YxString &YxString::fill(YxChar ch, yxsizetype n)
{
    if (n >= 0)
        resize(n);
    // A negative n keeps the current length. The pointer is taken after the resize, which may have
    // moved the block, and an empty string is not detached since there is nothing to overwrite.
    char16_t *p = size() ? mutableUtf16() : nullptr;
    for (yxsizetype i = 0; i < size(); ++i)
        p[i] = ch.unicode();
    return *this;
}

void YxString::truncate(yxsizetype pos)
{
    if (pos < size())
        resize(pos < 0 ? 0 : pos);
}

void YxString::chop(yxsizetype n)
{
    // Chopping more than the string holds empties it, and zero or a negative n leaves it alone.
    if (n > 0)
        resize(size() - n < 0 ? 0 : size() - n);
}

// ---- editing -----------------------------------------------------------------

YxString &YxString::replace(yxsizetype pos, yxsizetype len, const YxChar *after, yxsizetype alen)
{
    const yxsizetype n = size();
    // A start outside 0..n changes nothing; pos == n is allowed and is how append() works. Unlike
    // insert(), this method does not pad.
    if (pos < 0 || pos > n)
        return *this;
    // A negative or too large len means everything up to the end. Comparing with n - pos rather
    // than computing pos + len avoids overflow for a huge len.
    if (len < 0 || len > n - pos)
        len = n - pos;
    if (alen < 0)
        alen = 0;
    const char16_t *src = reinterpret_cast<const char16_t *>(after);
    // after may point into this string's own storage.
    std::u16string keep;
    // The copy is taken before the block can be replaced by detach() or shifted by memmove(),
    // either of which would leave src pointing at wrong or freed text. Something like
    // s.append(s.constData(), 3) depends on it.
    if (src && d && src >= utf16() && src <= utf16() + n) {
        keep.assign(src, size_t(alen));
        src = keep.data();
    }
    const yxsizetype newSize = n - len + alen;
    // Only real growth asks for extra headroom, which keeps repeated appends from reallocating
    // each time. If the text does not grow but the block is shared, detach(n) just makes a private
    // copy.
    if (newSize > capacity() || !d || d->needsDetach())
        detach(newSize > n ? grownCapacity(newSize) : n);
    char16_t *p = static_cast<char16_t *>(d->data());
    // The tail moves before the new text is written, or it would be overwritten, and the ranges
    // can overlap, hence memmove(). Replacing 1 unit at 2 in "abcdef" by 3 units moves "def" from
    // index 3 to 5 and gives size 6 - 1 + 3 = 8.
    std::memmove(p + pos + alen, p + pos + len, size_t(n - pos - len) * sizeof(char16_t));
    if (alen)
        std::memcpy(p + pos, src, size_t(alen) * sizeof(char16_t));
    d->size = newSize;
    p[newSize] = 0;
    return *this;
}

YxString &YxString::replace(yxsizetype pos, yxsizetype len, const YxString &after)
{
    return replace(pos, len, after.constData(), after.size());
}

YxString &YxString::replace(yxsizetype pos, yxsizetype len, YxChar after)
{
    return replace(pos, len, &after, 1);
}

YxString &YxString::append(YxChar ch) { return replace(size(), 0, &ch, 1); }
YxString &YxString::append(const YxChar *str, yxsizetype len)
{
    // A null str is turned away here because replace() would copy from it whenever len is
    // positive. A negative len appends nothing; it does not mean NUL-terminated.
    return str ? replace(size(), 0, str, len) : *this;
}
YxString &YxString::append(const YxString &str)
{
    // A null string has no text or capacity of its own to keep, so taking over the other block is
    // enough.
    if (!d && str.d) // share instead of copying
        return *this = str;
    // Returning early keeps a null string null. Appending an empty but non-null text instead goes
    // on to share or create a block.
    if (str.isNull())
        return *this;
    return replace(size(), 0, str.constData(), str.size());
}
YxString &YxString::append(YxStringView str)
{
    if (str.isNull())
        return *this;
    return replace(size(), 0, str.data(), str.size());
}
YxString &YxString::operator+=(YxStringView str) { return append(str); }
YxString &YxString::append(const char *utf8) { return append(YxString(utf8)); }
YxString &YxString::append(const YxByteArray &utf8) { return append(fromUtf8(utf8)); }

YxString &YxString::prepend(YxChar ch) { return insert(0, ch); }
YxString &YxString::prepend(const YxChar *str, yxsizetype len) { return insert(0, str, len); }
YxString &YxString::prepend(const YxString &str)
{
    // As in append(), a null string just shares the other block.
    if (!d && str.d)
        return *this = str;
    return insert(0, str);
}
YxString &YxString::prepend(YxStringView str) { return insert(0, str); }
YxString &YxString::prepend(YxLatin1String str) { return insert(0, YxString(str)); }
YxString &YxString::prepend(const char *utf8) { return insert(0, utf8); }
YxString &YxString::prepend(const YxByteArray &utf8) { return insert(0, fromUtf8(utf8)); }

YxString &YxString::insert(yxsizetype pos, const YxChar *str, yxsizetype len)
{
    // A position past the end is allowed and filled up with spaces: inserting "x" at 4 into "ab"
    // gives "ab", two spaces and "x". A negative position or null pointer changes nothing.
    if (!str || pos < 0)
        return *this;
    if (pos > size()) {
        // Padding may move str. A negative len is no text, as for replace():
        // the constructor would read it as NUL-terminated.
        const YxString keep(str, len < 0 ? 0 : len);
        resize(pos, YxChar::Space);
        return replace(pos, 0, keep.constData(), keep.size());
    }
    return replace(pos, 0, str, len);
}
YxString &YxString::insert(yxsizetype pos, YxChar ch) { return insert(pos, &ch, 1); }
YxString &YxString::insert(yxsizetype pos, const YxString &str)
{
    return insert(pos, str.constData(), str.size());
}
YxString &YxString::insert(yxsizetype pos, YxStringView str)
{
    // A null view is an empty text, as a null YxString is: it still pads.
    return insert(pos, str.isNull() ? reinterpret_cast<const YxChar *>(emptyText) : str.data(), str.size());
}
YxString &YxString::insert(yxsizetype pos, const char *utf8) { return insert(pos, YxString(utf8)); }

YxString &YxString::remove(yxsizetype pos, yxsizetype len)
{
    // A negative len removes nothing here, although replace() would read it as "to the end"; this
    // check must therefore stay ahead of the call.
    if (pos < 0 || pos >= size() || len <= 0)
        return *this;
    return replace(pos, len, nullptr, 0);
}

YxString &YxString::remove(YxChar ch, Yx::CaseSensitivity cs)
{
    return replace(YxString(ch), YxString(), cs);
}

YxString &YxString::remove(const YxString &str, Yx::CaseSensitivity cs)
{
    return replace(str, YxString(), cs);
}

YxString &YxString::remove(const YxRegularExpression &re)
{
    return replace(re, YxString());
}

YxString &YxString::replace(YxChar before, YxChar after, Yx::CaseSensitivity cs)
{
    // Searching before detaching means that a string without a match stays shared and is not
    // copied.
    const yxsizetype first = indexOf(before, 0, cs);
    if (first < 0)
        return *this;
    // Replacing unit by unit does not change the size, so this one pointer holds for the whole
    // loop, which can start at the first match.
    char16_t *p = mutableUtf16();
    const char16_t folded = YxPrivate::foldCase(before.unicode());
    for (yxsizetype i = first; i < size(); ++i) {
        if (p[i] == before.unicode() || (cs == Yx::CaseInsensitive && YxPrivate::foldCase(p[i]) == folded))
            p[i] = after.unicode();
    }
    return *this;
}

YxString &YxString::replace(YxChar before, const YxString &after, Yx::CaseSensitivity cs)
{
    return replace(YxString(before), after, cs);
}

YxString &YxString::replace(const YxString &before, const YxString &after, Yx::CaseSensitivity cs)
{
    if (before.isEmpty() && isEmpty() == false) {
        // An empty pattern matches before every character and at the end.
        YxString out;
        // The exact final size: "ab" with "-" becomes "-a-b-", which is 2 + 3 * 1 = 5 units.
        out.reserve(size() + (size() + 1) * after.size());
        for (yxsizetype i = 0; i < size(); ++i) {
            out.append(after);
            out.append(at(i));
        }
        out.append(after);
        return *this = out;
    }
    // An empty string has a single place where an empty pattern fits, so the result is after
    // itself.
    if (before.isEmpty())
        return *this = after;
    yxsizetype i = indexOf(before, 0, cs);
    if (i < 0)
        return *this;
    // Copy both: they may share storage with this string.
    const YxString b(before), a(after);
    YxString out;
    out.reserve(size());
    yxsizetype last = 0;
    while (i >= 0) {
        out.append(constData() + last, i - last);
        out.append(a.constData(), a.size());
        // The search goes on behind the matched text in the unchanged original, so matches do not
        // overlap and inserted text is not searched. Replacing "aa" by "b" in "aaa" matches at 0,
        // resumes at 2 and gives "ba".
        last = i + b.size();
        i = indexOf(b, last, cs);
    }
    out.append(constData() + last, size() - last);
    return *this = out;
}

YxString &YxString::replace(const YxRegularExpression &re, const YxString &after)
{
    if (!re.isValid())
        return *this;
    // Match offsets refer to this copy, and the iterator and the gaps between matches are read
    // from it until the result is assigned at the end.
    const YxString subject(*this);
    const int groups = re.captureCount();
    YxString out;
    yxsizetype last = 0;
    bool any = false;
    YxRegularExpressionMatchIterator it = re.globalMatch(subject);
    while (it.hasNext()) {
        const YxRegularExpressionMatch m = it.next();
        any = true;
        out.append(subject.constData() + last, m.capturedStart() - last);
        // Expand \N (one or two digits, the longest that names a group).
        for (yxsizetype k = 0; k < after.size(); ++k) {
            const char16_t c = after.utf16()[k];
            // isDigit() may also accept digits of other scripts, for which subtracting '0' gives
            // no sensible number; the 0x80 limit keeps this to ASCII.
            if (c == '\\' && k + 1 < after.size() && YxChar(after.at(k + 1)).isDigit()
                && after.at(k + 1).unicode() < 0x80) {
                int group = after.at(k + 1).unicode() - '0';
                yxsizetype used = 1;
                if (k + 2 < after.size() && after.at(k + 2).unicode() >= '0'
                    && after.at(k + 2).unicode() <= '9') {
                    const int two = group * 10 + (after.at(k + 2).unicode() - '0');
                    // Two digits count only if such a group exists. With 3 groups "\12" is group 1
                    // followed by a literal 2, with 12 groups it is group 12. "\0" stands for the
                    // whole match.
                    if (two <= groups) {
                        group = two;
                        used = 2;
                    }
                }
                // A number above the group count is not a reference: the backslash is copied as
                // plain text and the digits follow in the next rounds. A group that took no part
                // in the match contributes nothing.
                if (group <= groups) {
                    out.append(m.captured(group));
                    // This skips the digits; the loop's own ++k steps over the backslash.
                    k += used;
                    continue;
                }
            }
            out.append(YxChar(c));
        }
        last = m.capturedEnd();
    }
    if (!any)
        return *this;
    out.append(subject.constData() + last, subject.size() - last);
    return *this = out;
}

// ---- slicing -----------------------------------------------------------------

YxString YxString::mid(yxsizetype pos, yxsizetype len) const
{
    // A window outside the text is null, an empty one at its edge empty.
    if (!YxListData::clampRange(pos, len, size()))
        return YxString();
    // The whole text is returned as the string itself, so callers such as trimmed() pay for no new
    // buffer when nothing is cut.
    if (pos == 0 && len == size())
        return *this;
    return YxString(constData() + pos, len);
}

YxString YxString::left(yxsizetype len) const
{
    // A negative len gives an empty string, not the whole one as a negative length would in
    // replace().
    return len >= size() ? *this : mid(0, len < 0 ? 0 : len);
}

YxString YxString::right(yxsizetype len) const
{
    // A negative len is taken as 0, so mid() starts right at the end and returns an empty string.
    return len >= size() ? *this : mid(size() - (len < 0 ? 0 : len));
}

// ---- searching ---------------------------------------------------------------

yxsizetype YxString::indexOf(YxChar ch, yxsizetype from, Yx::CaseSensitivity cs) const
{
    const char16_t c = ch.unicode();
    return findString(utf16(), size(), &c, 1, from, cs);
}
yxsizetype YxString::indexOf(const YxString &str, yxsizetype from, Yx::CaseSensitivity cs) const
{
    return findString(utf16(), size(), str.utf16(), str.size(), from, cs);
}
yxsizetype YxString::indexOf(YxStringView str, yxsizetype from, Yx::CaseSensitivity cs) const
{
    // The null view is swapped for emptyText so that the search sees an ordinary empty needle
    // instead of a null pointer.
    return findString(utf16(), size(), str.isNull() ? emptyText : str.utf16(), str.size(), from, cs);
}
yxsizetype YxString::indexOf(YxLatin1String str, yxsizetype from, Yx::CaseSensitivity cs) const
{
    return findLatin1(utf16(), size(), str.isNull() ? "" : str.data(), str.size(), from, cs);
}
yxsizetype YxString::indexOf(const YxRegularExpression &re, yxsizetype from,
                             YxRegularExpressionMatch *match) const
{
    if (!re.isValid())
        return -1;
    // A negative from counts back from the end and stops at the start: with 5 units, -2 becomes 3
    // and -9 becomes 0.
    if (from < 0)
        from = from + size() < 0 ? 0 : from + size();
    const YxRegularExpressionMatch m = re.match(*this, from);
    if (!m.hasMatch())
        return -1;
    // The caller's match object is written only on success; after a result of -1 it still holds
    // what it held before.
    if (match)
        *match = m;
    return m.capturedStart();
}

yxsizetype YxString::lastIndexOf(YxChar ch, yxsizetype from, Yx::CaseSensitivity cs) const
{
    const char16_t c = ch.unicode();
    return findStringBackwards(utf16(), size(), &c, 1, from, cs);
}
yxsizetype YxString::lastIndexOf(const YxString &str, yxsizetype from, Yx::CaseSensitivity cs) const
{
    return findStringBackwards(utf16(), size(), str.utf16(), str.size(), from, cs);
}
yxsizetype YxString::lastIndexOf(YxStringView str, yxsizetype from, Yx::CaseSensitivity cs) const
{
    return findStringBackwards(utf16(), size(), str.isNull() ? emptyText : str.utf16(), str.size(),
                               from, cs);
}

yxsizetype YxString::count(YxChar ch, Yx::CaseSensitivity cs) const
{
    yxsizetype n = 0;
    for (yxsizetype i = indexOf(ch, 0, cs); i >= 0; i = indexOf(ch, i + 1, cs))
        ++n;
    return n;
}
yxsizetype YxString::count(const YxString &str, Yx::CaseSensitivity cs) const
{
    return count(YxStringView(str), cs);
}
yxsizetype YxString::count(YxStringView str, Yx::CaseSensitivity cs) const
{
    // An empty text fits before each unit and once at the end. It must be handled here rather than
    // by the search loop below.
    if (str.isEmpty())
        return size() + 1;
    yxsizetype n = 0;
    // Advancing by one unit counts overlapping occurrences, so "aa" is found twice in "aaa".
    // replace() and split() instead continue behind each match.
    for (yxsizetype i = indexOf(str, 0, cs); i >= 0; i = indexOf(str, i + 1, cs))
        ++n;
    return n;
}

bool YxString::contains(YxStringView str, Yx::CaseSensitivity cs) const { return indexOf(str, 0, cs) >= 0; }
bool YxString::contains(YxLatin1String str, Yx::CaseSensitivity cs) const { return indexOf(str, 0, cs) >= 0; }

bool YxString::startsWith(YxChar ch, Yx::CaseSensitivity cs) const { return YxStringView(*this).startsWith(ch, cs); }
bool YxString::startsWith(const YxString &str, Yx::CaseSensitivity cs) const { return YxStringView(*this).startsWith(YxStringView(str), cs); }
bool YxString::startsWith(YxStringView str, Yx::CaseSensitivity cs) const { return YxStringView(*this).startsWith(str, cs); }
bool YxString::startsWith(YxLatin1String str, Yx::CaseSensitivity cs) const { return YxStringView(*this).startsWith(str, cs); }
bool YxString::endsWith(YxChar ch, Yx::CaseSensitivity cs) const { return YxStringView(*this).endsWith(ch, cs); }
bool YxString::endsWith(const YxString &str, Yx::CaseSensitivity cs) const { return YxStringView(*this).endsWith(YxStringView(str), cs); }
bool YxString::endsWith(YxStringView str, Yx::CaseSensitivity cs) const { return YxStringView(*this).endsWith(str, cs); }
bool YxString::endsWith(YxLatin1String str, Yx::CaseSensitivity cs) const { return YxStringView(*this).endsWith(str, cs); }

int YxString::compare(const YxString &other, Yx::CaseSensitivity cs) const noexcept
{
    return compareStrings(utf16(), size(), other.utf16(), other.size(), cs);
}
int YxString::compare(YxStringView other, Yx::CaseSensitivity cs) const noexcept
{
    return compareStrings(utf16(), size(), other.isNull() ? emptyText : other.utf16(), other.size(), cs);
}
int YxString::compare(YxLatin1String other, Yx::CaseSensitivity cs) const noexcept
{
    return compareLatin1(utf16(), size(), other.isNull() ? "" : other.data(), other.size(), cs);
}

// ---- transformations -----------------------------------------------------------

namespace {

// Maps every code point through map; special full mappings (one code point
// to several) come from expand, which returns the number of units written.
template <typename Map, typename Expand>
YxString mapCodePoints(const YxString &s, Map map, Expand expand)
{
    // The output is started lazily: as long as code points map to themselves nothing is allocated,
    // and at the first difference the untouched prefix is copied once. Text that needs no change
    // is returned as s itself.
    const char16_t *p = s.utf16();
    const yxsizetype n = s.size();
    YxString out;
    bool changed = false;
    for (yxsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        yxsizetype units = 1;
        if (YxChar::isHighSurrogate(c) && i + 1 < n && YxChar::isLowSurrogate(p[i + 1])) {
            c = YxChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            units = 2;
        }
        // An expand function may write at most these four units. It is asked before map, and a
        // result of 0 means that map decides.
        char16_t special[4];
        const int specialLen = expand(c, special);
        const char32_t mapped = specialLen ? c : map(c);
        // Even an expansion that begins with the same letter must count as a change, hence the
        // test of specialLen besides the comparison.
        if (!changed && !specialLen && mapped == c) {
            i += units - 1;
            continue;
        }
        if (!changed) {
            // The 8 spare units leave room for a few expansions; beyond that append() grows the
            // block. Upper-casing six letters such as "Straße" gives the seven of "STRASSE".
            out.reserve(n + 8);
            out.append(s.constData(), i);
            changed = true;
        }
        if (specialLen) {
            out.append(reinterpret_cast<const YxChar *>(special), specialLen);
        } else if (YxChar::requiresSurrogates(mapped)) {
            out.append(YxChar(YxChar::highSurrogate(mapped)));
            out.append(YxChar(YxChar::lowSurrogate(mapped)));
        } else {
            out.append(YxChar(char16_t(mapped)));
        }
        // A surrogate pair was read as one code point, so its second unit is skipped in addition
        // to the loop's own step.
        i += units - 1;
    }
    return changed ? out : s;
}

int noExpansion(char32_t, char16_t *) { return 0; }

// The code points listed here turn into two capitals, which a one-to-one mapping cannot express.
// For others the return value 0 sends the caller to the simple mapping.
int upperExpansion(char32_t c, char16_t *out)
{
    switch (c) {
    case 0x00df: // sharp s
        out[0] = 'S';
        out[1] = 'S';
        return 2;
    case 0xfb00: // ligatures ff, fi, fl
        out[0] = 'F';
        out[1] = 'F';
        return 2;
    case 0xfb01:
        out[0] = 'F';
        out[1] = 'I';
        return 2;
    case 0xfb02:
        out[0] = 'F';
        out[1] = 'L';
        return 2;
    default:
        return 0;
    }
}

} // namespace

YxString YxString::toUpper() const
{
    return mapCodePoints(*this, [](char32_t c) { return YxChar::toUpper(c); }, upperExpansion);
}

YxString YxString::toLower() const
{
    return mapCodePoints(*this, [](char32_t c) { return YxChar::toLower(c); }, noExpansion);
}

YxString YxString::toCaseFolded() const
{
    // Going up and then down joins small letters that share one capital, as sigma and final sigma
    // do in Unicode. No expansion is applied, so sharp s is not folded to "ss" here.
    return mapCodePoints(*this, [](char32_t c) { return YxChar::toLower(YxChar::toUpper(c)); },
                         noExpansion);
}

bool YxString::isUpper() const
{
    // This means that upper-casing changes nothing, not that there is a capital letter: an empty
    // string or "123" is both upper and lower case.
    return toUpper() == *this;
}

bool YxString::isLower() const
{
    return toLower() == *this;
}

YxString YxString::trimmed() const
{
    const char16_t *p = utf16();
    yxsizetype b = 0, e = size();
    while (b < e && YxChar::isSpace(char32_t(p[b])))
        ++b;
    while (e > b && YxChar::isSpace(char32_t(p[e - 1])))
        --e;
    // For text of nothing but spaces b reaches size(), and mid() gives an empty string at that
    // edge. Text without outer spaces comes back unchanged.
    return mid(b, e - b);
}

YxString YxString::simplified() const
{
    if (isNull())
        return YxString();
    YxString out;
    out.reserve(size());
    bool pendingSpace = false;
    for (YxChar c : *this) {
        if (c.isSpace()) {
            // A space is only remembered, and written when another character follows. Leading ones
            // are dropped because out is still empty, trailing ones because nothing follows, so "
            // a \t b " becomes "a b".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out.append(YxChar(YxChar::Space));
        pendingSpace = false;
        out.append(c);
    }
    if (out.isNull())
        out = YxString("");
    return out;
}

YxString YxString::repeated(yxsizetype times) const
{
    // Null stays null, while an empty string or a count of zero or less gives an empty, non-null
    // one.
    if (times <= 0 || isEmpty())
        return isNull() ? YxString() : YxString("");
    if (times == 1)
        return *this;
    YxString out;
    out.reserve(size() * times);
    for (yxsizetype i = 0; i < times; ++i)
        out.append(constData(), size());
    return out;
}

YxString YxString::leftJustified(yxsizetype width, YxChar fill, bool truncate) const
{
    // Text that already fills the width is returned whole unless truncate is set.
    if (size() >= width)
        return truncate ? left(width) : *this;
    YxString out(*this);
    out.resize(width, fill);
    return out;
}

YxString YxString::rightJustified(yxsizetype width, YxChar fill, bool truncate) const
{
    // Truncation keeps the left part here as well, so justifying "abcdef" to 4 with truncate gives
    // "abcd".
    if (size() >= width)
        return truncate ? left(width) : *this;
    YxString out(width - size(), fill);
    out.append(*this);
    return out;
}

// ---- splitting ---------------------------------------------------------------

YxStringList YxString::split(const YxString &sep, Yx::SplitBehaviorFlags behavior,
                             Yx::CaseSensitivity cs) const
{
    YxStringList parts;
    auto add = [&](yxsizetype from, yxsizetype len) {
        // Empty parts are kept only if behavior is exactly KeepEmptyParts. They are built from ""
        // so that list entries are empty rather than null.
        if (len > 0 || behavior == Yx::KeepEmptyParts)
            parts.append(len == 0 ? YxString("") : mid(from, len));
    };
    // Without this branch the loop below would not advance, since start would move by sep.size() =
    // 0. "ab" gives "", "a", "b" and "".
    if (sep.isEmpty()) {
        // Between every two characters, and at both ends.
        add(0, 0);
        for (yxsizetype i = 0; i < size(); ++i)
            add(i, 1);
        add(size(), 0);
        return parts;
    }
    yxsizetype start = 0;
    for (yxsizetype i = indexOf(sep, 0, cs); i >= 0; i = indexOf(sep, start, cs)) {
        add(start, i - start);
        start = i + sep.size();
    }
    // The rest after the last separator is a part too: "a," ends with an empty part when those are
    // kept, and text without a separator is returned as a single part.
    add(start, size() - start);
    return parts;
}

YxStringList YxString::split(YxChar sep, Yx::SplitBehaviorFlags behavior, Yx::CaseSensitivity cs) const
{
    return split(YxString(sep), behavior, cs);
}

YxStringList YxString::split(const YxRegularExpression &sep, Yx::SplitBehaviorFlags behavior) const
{
    YxStringList parts;
    // An invalid expression yields an empty list, which differs from the one-element list of a
    // valid expression that finds nothing.
    if (!sep.isValid())
        return parts;
    auto add = [&](yxsizetype from, yxsizetype len) {
        if (len > 0 || behavior == Yx::KeepEmptyParts)
            parts.append(len == 0 ? YxString("") : mid(from, len));
    };
    yxsizetype start = 0;
    YxRegularExpressionMatchIterator it = sep.globalMatch(*this);
    while (it.hasNext()) {
        const YxRegularExpressionMatch m = it.next();
        add(start, m.capturedStart() - start);
        // An empty match has equal start and end, so it cuts without consuming text; an empty
        // pattern splits "ab" into "", "a", "b" and "", as an empty separator string does.
        start = m.capturedEnd();
    }
    add(start, size() - start);
    return parts;
}

// ---- arg -----------------------------------------------------------------------

namespace {

// A place marker: '%' and one or two ASCII digits giving 1..99.
struct Marker
{
    yxsizetype pos;
    yxsizetype len;
    int number;
};

bool markerAt(const char16_t *p, yxsizetype n, yxsizetype i, Marker *m)
{
    if (p[i] != '%' || i + 1 >= n || p[i + 1] < '0' || p[i + 1] > '9')
        return false;
    int number = p[i + 1] - '0';
    yxsizetype len = 2;
    // At most two digits belong to the marker: "%123" is marker 12 followed by a literal 3, and
    // "%05" is marker 5 with length 3.
    if (i + 2 < n && p[i + 2] >= '0' && p[i + 2] <= '9') {
        number = number * 10 + (p[i + 2] - '0');
        len = 3;
    }
    // "%0" and "%00" are ordinary text. Callers depend on this, as their tables and limits cover
    // 1..99; m is left unwritten when the result is false.
    if (number == 0)
        return false;
    *m = Marker{i, len, number};
    return true;
}

// Replaces the markers whose numbers are chosen by pick (returning the
// argument index, or -1 to keep the marker) in one pass, so that text coming
// from an argument is never scanned for markers again.
template <typename Pick>
YxString substituteMarkers(const YxString &format, const YxString *args, Pick pick)
{
    const char16_t *p = format.utf16();
    const yxsizetype n = format.size();
    YxString out;
    out.reserve(n);
    yxsizetype last = 0;
    Marker m;
    for (yxsizetype i = 0; i < n; ++i) {
        if (!markerAt(p, n, i, &m))
            continue;
        const int which = pick(m.number);
        if (which < 0) {
            // A kept marker is stepped over but not copied yet: last stays where it is, so the
            // text goes out with the next piece.
            i += m.len - 1;
            continue;
        }
        out.append(format.constData() + last, i - last);
        out.append(args[which]);
        last = i + m.len;
        // One less than the position after the marker, because the loop adds one before the next
        // test.
        i = last - 1;
    }
    out.append(format.constData() + last, n - last);
    return out;
}

} // namespace

YxString YxString::argText(const YxString &text, int fieldWidth, YxChar fill, bool numeric) const
{
    YxString padded = text;
    // A negative width asks for left alignment. It is widened before the sign is changed, since
    // negating the lowest int would overflow in int itself.
    const yxsizetype width = fieldWidth < 0 ? -yxsizetype(fieldWidth) : yxsizetype(fieldWidth);
    // The width is a minimum, so longer text is inserted uncut. With width 6 and fill '0' the
    // number -42 has pad = 3 and becomes "-00042".
    if (width > text.size()) {
        const yxsizetype pad = width - text.size();
        if (fieldWidth < 0) {
            padded = text.leftJustified(width, fill);
        } else if (numeric && fill == YxChar('0') && !text.isEmpty()
                   && (text.at(0) == YxChar('-') || text.at(0) == YxChar('+'))) {
            // Zero padding goes between the sign and the digits.
            padded = text.left(1) + YxString(pad, fill) + text.mid(1);
        } else {
            padded = YxString(pad, fill) + text;
        }
    }
    const char16_t *p = utf16();
    const yxsizetype n = size();
    // 100 lies above the largest marker number and so means "none found". Only the lowest number
    // is replaced, at all its places: "%2 %1 %1" with "x" becomes "%2 x x", and the next arg()
    // call then fills %2.
    int lowest = 100;
    Marker m;
    for (yxsizetype i = 0; i < n; ++i) {
        if (markerAt(p, n, i, &m)) {
            if (m.number < lowest)
                lowest = m.number;
            i += m.len - 1;
        }
    }
    if (lowest == 100)
        return *this;
    return substituteMarkers(*this, &padded, [lowest](int number) { return number == lowest ? 0 : -1; });
}

YxString YxString::multiArg(yxsizetype count, const YxString *args) const
{
    // The k-th lowest marker number present takes argument k.
    bool present[100] = {};
    const char16_t *p = utf16();
    const yxsizetype n = size();
    Marker m;
    for (yxsizetype i = 0; i < n; ++i) {
        if (markerAt(p, n, i, &m)) {
            // Only presence counts, so a number that occurs several times uses up one argument and
            // gets the same text at each place.
            present[m.number] = true;
            i += m.len - 1;
        }
    }
    // Entry 0 is not set below, and is not read either, because markerAt() rejects the number 0.
    int argIndex[100];
    int next = 0;
    // The order follows the marker numbers, not their places: "%5 %2" with two arguments gives %2
    // the first and %5 the second. With one argument %5 stays in the text, and surplus arguments
    // are ignored.
    for (int k = 1; k < 100; ++k)
        argIndex[k] = (present[k] && next < count) ? next++ : -1;
    if (next == 0)
        return *this;
    return substituteMarkers(*this, args, [&argIndex](int number) { return argIndex[number]; });
}

YxString YxString::arg(const YxString &a, int fieldWidth, YxChar fill) const
{
    // The text overloads pass numeric = false, so a string that happens to start with a minus is
    // zero-padded in front like other text; the number overloads pass true.
    return argText(a, fieldWidth, fill, false);
}
YxString YxString::arg(YxStringView a, int fieldWidth, YxChar fill) const
{
    return argText(a.toString(), fieldWidth, fill, false);
}
YxString YxString::arg(const char *utf8, int fieldWidth, YxChar fill) const
{
    return argText(YxString(utf8), fieldWidth, fill, false);
}
YxString YxString::arg(YxChar a, int fieldWidth, YxChar fill) const
{
    return argText(YxString(a), fieldWidth, fill, false);
}
YxString YxString::arg(char a, int fieldWidth, YxChar fill) const
{
    return argText(YxString(YxChar(a)), fieldWidth, fill, false);
}
YxString YxString::arg(long long a, int fieldWidth, int base, YxChar fill) const
{
    return argText(number(a, base), fieldWidth, fill, true);
}
YxString YxString::arg(unsigned long long a, int fieldWidth, int base, YxChar fill) const
{
    return argText(number(a, base), fieldWidth, fill, true);
}
YxString YxString::argDouble(double a, int fieldWidth, char format, int precision, YxChar fill) const
{
    // A negative precision selects 6 digits, the same default that printf() uses.
    return argText(number(a, format, precision < 0 ? 6 : precision), fieldWidth, fill, true);
}

// ---- numbers -------------------------------------------------------------------

YxString YxString::number(long long n, int base) { return fromAscii(YxPrivate::formatSigned(n, base)); }
YxString YxString::number(unsigned long long n, int base) { return fromAscii(YxPrivate::formatInteger(n, false, base)); }
YxString YxString::number(double n, char format, int precision)
{
    return fromAscii(YxPrivate::formatDouble(n, format, precision));
}

YxString YxString::asprintf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    // vasprintf() leaves ending the list to its caller, so the va_end() below has to stay paired
    // with va_start() here.
    YxString s = vasprintf(format, ap);
    va_end(ap);
    return s;
}

YxString YxString::vasprintf(const char *format, va_list ap)
{
    if (!format)
        return YxString();
    // The list may be used up by this call, so a caller that wants to format again needs va_copy()
    // beforehand. The formatted bytes are then read as UTF-8.
    const std::string text = YxPrivate::vformat(format, ap);
    return fromUtf8(text.data(), yxsizetype(text.size()));
}

namespace {

template <typename T, typename Conv>
T convertNumber(const YxString &s, bool *ok, Conv conv)
{
    std::string ascii;
    // Text that does not convert to ASCII fails here, with ok set to false and the value 0.
    // Otherwise conv is responsible for ok, which is why the lambdas below capture the pointer and
    // pass it on.
    if (!YxPrivate::utf16ToAscii(s.utf16(), s.size(), &ascii)) {
        if (ok)
            *ok = false;
        return T(0);
    }
    return conv(YxByteArray(ascii.data(), yxsizetype(ascii.size())));
}

} // namespace

short YxString::toShort(bool *ok, int base) const
{
    return convertNumber<short>(*this, ok, [&](const YxByteArray &a) { return a.toShort(ok, base); });
}
unsigned short YxString::toUShort(bool *ok, int base) const
{
    return convertNumber<unsigned short>(*this, ok, [&](const YxByteArray &a) { return a.toUShort(ok, base); });
}
int YxString::toInt(bool *ok, int base) const
{
    return convertNumber<int>(*this, ok, [&](const YxByteArray &a) { return a.toInt(ok, base); });
}
unsigned int YxString::toUInt(bool *ok, int base) const
{
    return convertNumber<unsigned int>(*this, ok, [&](const YxByteArray &a) { return a.toUInt(ok, base); });
}
long YxString::toLong(bool *ok, int base) const
{
    return convertNumber<long>(*this, ok, [&](const YxByteArray &a) { return a.toLong(ok, base); });
}
unsigned long YxString::toULong(bool *ok, int base) const
{
    return convertNumber<unsigned long>(*this, ok, [&](const YxByteArray &a) { return a.toULong(ok, base); });
}
long long YxString::toLongLong(bool *ok, int base) const
{
    return convertNumber<long long>(*this, ok, [&](const YxByteArray &a) { return a.toLongLong(ok, base); });
}
unsigned long long YxString::toULongLong(bool *ok, int base) const
{
    return convertNumber<unsigned long long>(*this, ok,
                                             [&](const YxByteArray &a) { return a.toULongLong(ok, base); });
}
double YxString::toDouble(bool *ok) const
{
    return convertNumber<double>(*this, ok, [&](const YxByteArray &a) { return a.toDouble(ok); });
}
float YxString::toFloat(bool *ok) const
{
    return convertNumber<float>(*this, ok, [&](const YxByteArray &a) { return a.toFloat(ok); });
}

// ---- comparison operators and hashing --------------------------------------------

bool operator==(const YxString &a, const YxString &b) noexcept
{
    // With equal sizes memcmp() stays inside both texts, and null equals empty as both have size
    // 0. Bytes suffice for equality but not for ordering, where byte order within a unit would
    // matter; compare() serves that.
    return a.size() == b.size()
           && std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0;
}

bool operator==(const YxString &a, YxLatin1String b) noexcept
{
    return a.size() == b.size() && a.compare(b) == 0;
}

int yxCompareUtf8(const YxString &a, const char *utf8) noexcept
{
    // A null pointer is treated as empty text, so it equals a null or empty string and sorts
    // before others.
    if (!utf8)
        return a.isEmpty() ? 0 : 1;
    // Pure ASCII needs no decoding.
    const char16_t *p = a.utf16();
    const yxsizetype n = a.size();
    yxsizetype i = 0;
    // Each ASCII byte corresponds to one unit, so one index serves both texts. The loop ends at
    // the end of either text, at the first difference or at the first non-ASCII byte.
    for (; i < n && utf8[i] && static_cast<unsigned char>(utf8[i]) < 0x80; ++i) {
        if (p[i] != char16_t(utf8[i]))
            return p[i] < char16_t(utf8[i]) ? -1 : 1;
    }
    if (i == n && !utf8[i])
        return 0;
    // One text is a prefix of the other here: "ab" against "abc" stops with i == n and gives -1,
    // "abc" against "ab" stops at the NUL and gives 1.
    if (utf8[i] == 0 || static_cast<unsigned char>(utf8[i]) < 0x80)
        return i == n ? -1 : 1;
    // Everything before i was ASCII, so i is a character boundary in the bytes and the same offset
    // in the units. Decoding can therefore start there, and only the remainder is converted.
    const YxString rest = YxString::fromUtf8(utf8 + i);
    return compareStrings(p + i, n - i, rest.utf16(), rest.size(), Yx::CaseSensitive);
}

bool operator==(const YxString &a, const char *utf8) noexcept
{
    return yxCompareUtf8(a, utf8) == 0;
}

size_t yxHash(const YxString &key, size_t seed) noexcept
{
    // The hash covers the same units and size that operator== compares, so equal strings hash
    // alike for the same seed; the two must change together.
    return YxPrivate::hashUtf16(key.utf16(), key.size(), seed);
}

YxString &YxString::setNum(long long n, int base)
{
    // The old text is dropped in favour of the freshly formatted number, and capacity reserved
    // earlier is not kept for it.
    return *this = number(n, base);
}

YxString &YxString::setNum(unsigned long long n, int base)
{
    return *this = number(n, base);
}

YxString &YxString::setNum(double n, char format, int precision)
{
    return *this = number(n, format, precision);
}
