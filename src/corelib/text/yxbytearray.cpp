/*
 * Holds and edits a run of bytes in a shared, reference-counted YxArrayData block, and converts it
 * to and from numbers, hex, Base64 and percent-encoded text. Since copies share a block, a write
 * must first make it unshared through detach() or mutableData(), and whoever sets the size must
 * also put the zero terminator after it. Insertions, removals and most appends end in the
 * replace() that takes a position, a length and raw bytes. Searches go through findBytes() and
 * findBytesBackwards(), while encoders and other builders collect a std::string and copy it into a
 * fresh array. A null array (no block) and an empty one (a block of size 0) compare equal but are
 * kept apart, so several methods take care over which they return.
 */
#include "yxbytearray.h"

#include "yxnumeric_p.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The range from '\t' to '\r' is bytes 9 to 13: tab, line feed, vertical tab, form feed and
// carriage return. The locale plays no part, and bytes of 0x80 and above are never spaces, so
// UTF-8 sequences are not cut.
bool isSpaceByte(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Upper and lower case letters lie 32 apart in ASCII ('A' is 65, 'a' is 97). Other bytes pass
// through unchanged, which keeps multi-byte UTF-8 text intact.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

yxsizetype findBytes(const char *hay, yxsizetype n, const char *needle, yxsizetype m, yxsizetype from)
{
    // A negative from counts back from the end and stops at the start: with n = 10, -3 becomes 7
    // and -20 becomes 0.
    if (from < 0)
        from = from + n < 0 ? 0 : from + n;
    // An empty needle matches wherever the search starts, the position just past the last byte
    // included. Returning here also keeps needle[0] below from being read when there is no first
    // byte.
    if (m == 0)
        return from <= n ? from : -1;
    // Not from + m > n: a from far past the end would overflow.
    if (m > n || from > n - m)
        return -1;
    // Comparing the first byte before calling memcmp rejects most positions cheaply.
    for (yxsizetype i = from; i + m <= n; ++i) {
        if (hay[i] == needle[0] && std::memcmp(hay + i, needle, size_t(m)) == 0)
            return i;
    }
    return -1;
}

// Here from is the highest position at which a match may begin, not where it must end. A negative
// value counts from the end, so -1 means the last byte; one that is still negative after adding n
// finds nothing.
yxsizetype findBytesBackwards(const char *hay, yxsizetype n, const char *needle, yxsizetype m,
                              yxsizetype from)
{
    if (from < 0)
        from += n;
    if (from < 0 || m > n)
        return -1;
    // A match cannot begin later than n - m: with n = 10 and m = 3, a from of 9 is lowered to 7,
    // so memcmp never reads beyond the text.
    if (from > n - m)
        from = n - m;
    for (yxsizetype i = from; i >= 0; --i) {
        if (std::memcmp(hay + i, needle, size_t(m)) == 0)
            return i;
    }
    return -1;
}

} // namespace

YxByteArray::YxByteArray(const char *data, yxsizetype size)
{
    // Null data leaves the array null, whereas "" goes on to get a block of size 0.
    if (!data)
        return;
    if (size < 0)
        size = yxsizetype(std::strlen(data));
    d = YxArrayData::allocate(1, size);
    std::memcpy(d->data(), data, size_t(size));
    // allocate() zeroes only the first element, so the terminator has to be written at the real
    // end.
    static_cast<char *>(d->data())[size] = '\0';
    d->size = size;
}

// A negative size counts as 0, and the result is then empty but not null.
YxByteArray::YxByteArray(yxsizetype size, char ch)
{
    if (size < 0)
        size = 0;
    d = YxArrayData::allocate(1, size);
    std::memset(d->data(), ch, size_t(size));
    static_cast<char *>(d->data())[size] = '\0';
    d->size = size;
}

YxByteArray &YxByteArray::operator=(const char *str)
{
    // The copy is made before the old block is let go, so str may point into this array's own
    // bytes. The old block leaves with the temporary.
    YxByteArray copy(str);
    swap(copy);
    return *this;
}

// Afterwards the block belongs to this array alone and has room for at least capacity bytes. The
// content is kept, because a capacity below the current size is raised to it. Pointers and
// iterators taken earlier may be dangling.
void YxByteArray::detach(yxsizetype capacity)
{
    const yxsizetype n = size();
    if (capacity < n)
        capacity = n;
    // A sole owner keeps its block unless it is too small; a smaller capacity never shrinks it.
    if (d && !d->isStatic() && !d->needsDetach()) {
        if (capacity > d->capacity)
            d = YxArrayData::reallocate(d, 1, capacity);
        return;
    }
    YxArrayData *fresh = YxArrayData::allocate(1, capacity);
    // A null array has no d to read from, and its n is 0.
    if (n)
        std::memcpy(fresh->data(), d->data(), size_t(n));
    static_cast<char *>(fresh->data())[n] = '\0';
    fresh->size = n;
    // Only now may the old block be released: if this was its last owner, that frees the bytes
    // just copied.
    releaseData();
    d = fresh;
}

char *YxByteArray::mutableData()
{
    // A null array gets a real empty block here, so the returned pointer is never null and the
    // static empty block is never written to.
    if (!d || d->isStatic() || d->needsDetach())
        detach(size());
    return static_cast<char *>(d->data());
}

char *YxByteArray::data()
{
    return mutableData();
}

// This form detaches even if the caller only reads. The reference points into the present block,
// so a later call that reallocates leaves it dangling.
char &YxByteArray::operator[](yxsizetype i)
{
    YX_ASSERT_X(i >= 0 && i < size(), "YxByteArray::operator[]", "index out of range");
    return mutableData()[i];
}

void YxByteArray::clear() noexcept
{
    // The array becomes null rather than empty, and its reserved capacity goes with the block.
    releaseData();
    d = nullptr;
}

void YxByteArray::reserve(yxsizetype n)
{
    // A shared block is copied even when it is large enough, so the room reserved belongs to this
    // array. For the same reason reserve(0) turns a null array into an empty one.
    if (n > capacity() || !d || d->needsDetach())
        detach(n);
}

void YxByteArray::squeeze()
{
    if (!d || d->capacity == d->size)
        return;
    // The constructor allocates exactly size() bytes, and the swap leaves the roomier block to be
    // released with the temporary.
    YxByteArray copy(constData(), size());
    swap(copy);
}

// Shrinking keeps the capacity. Bytes gained by growing are not initialised; the overload with a
// fill byte sets them. Any size, 0 included, makes a null array non-null.
void YxByteArray::resize(yxsizetype n)
{
    if (n < 0)
        n = 0;
    if (n > capacity() || !d || d->needsDetach())
        detach(n);
    d->size = n;
    static_cast<char *>(d->data())[n] = '\0';
}

void YxByteArray::resize(yxsizetype n, char fill)
{
    // The old size must be read before resize() overwrites it, since it marks where the filling
    // starts: going from 3 to 5 bytes fills positions 3 and 4.
    const yxsizetype old = size();
    resize(n);
    if (n > old)
        std::memset(static_cast<char *>(d->data()) + old, fill, size_t(n - old));
}

YxByteArray &YxByteArray::fill(char ch, yxsizetype n)
{
    // A negative n keeps the current size and only overwrites the bytes.
    if (n >= 0)
        resize(n);
    if (size() > 0)
        std::memset(mutableData(), ch, size_t(size()));
    return *this;
}

void YxByteArray::truncate(yxsizetype pos)
{
    // Truncating can only shorten: a pos at or past the end changes nothing, and a negative one
    // empties the array.
    if (pos < size())
        resize(pos < 0 ? 0 : pos);
}

void YxByteArray::chop(yxsizetype n)
{
    if (n > 0)
        resize(size() - n < 0 ? 0 : size() - n);
}

// Replaces len bytes at pos with alen bytes from after. A pos outside the array changes nothing,
// while a negative or too large len reaches to the end. With "abcdef", pos 1, len 2 and "XYZ", the
// new size is 6 - 2 + 3 = 7 and the result "aXYZdef". Even an empty replacement turns a null array
// into an empty one.
YxByteArray &YxByteArray::replace(yxsizetype pos, yxsizetype len, const char *after, yxsizetype alen)
{
    const yxsizetype n = size();
    if (pos < 0 || pos > n)
        return *this;
    // Comparing with n - pos, which cannot be negative here, avoids the overflow that pos + len
    // could cause.
    if (len < 0 || len > n - pos)
        len = n - pos;
    if (alen < 0)
        alen = 0;
    // after may point into this array's own bytes.
    std::string keep;
    // Such bytes need saving because detach() may free the block they lie in and the memmove below
    // may shift them.
    if (after && d && after >= constData() && after < constData() + n + 1) {
        keep.assign(after, size_t(alen));
        after = keep.data();
    }
    const yxsizetype newSize = n - len + alen;
    // Growth asks for extra room so that repeated appends do not reallocate each time. Without
    // growth a shared block is still copied at its full old size n, because the tail has yet to be
    // moved.
    if (newSize > capacity() || !d || d->needsDetach())
        detach(newSize > n ? grownCapacity(newSize) : n);
    char *p = static_cast<char *>(d->data());
    // The tail moves first, or the new bytes would overwrite it when alen is larger than len. The
    // ranges can overlap, hence memmove: in the "abcdef" example "def" goes from position 3 to 4.
    std::memmove(p + pos + alen, p + pos + len, size_t(n - pos - len));
    if (alen)
        std::memcpy(p + pos, after, size_t(alen));
    d->size = newSize;
    p[newSize] = '\0';
    return *this;
}

YxByteArray &YxByteArray::append(char ch) { return replace(size(), 0, &ch, 1); }
YxByteArray &YxByteArray::append(yxsizetype count, char ch)
{
    if (count > 0) {
        // With an unshared block full at 10 bytes, appending one reserves 10 + 5 = 15, so the next
        // four single-byte appends need no new block.
        const yxsizetype old = size();
        // Only when it does not fit: reserving the grown capacity on every
        // call would reallocate every time, 1.5 times larger each.
        if (old + count > capacity())
            reserve(grownCapacity(old + count));
        resize(old + count, ch);
    }
    return *this;
}
YxByteArray &YxByteArray::append(const char *str)
{
    return str ? replace(size(), 0, str, yxsizetype(std::strlen(str))) : *this;
}
YxByteArray &YxByteArray::append(const char *str, yxsizetype len)
{
    if (!str)
        return *this;
    return replace(size(), 0, str, len < 0 ? yxsizetype(std::strlen(str)) : len);
}
YxByteArray &YxByteArray::append(const YxByteArray &a)
{
    // Appending a null array changes nothing, so null plus null stays null. Appending an array to
    // itself works too, because replace() saves bytes that lie in its own block.
    if (!d && a.d) // share instead of copying
        return *this = a;
    if (a.isNull())
        return *this;
    return replace(size(), 0, a.constData(), a.size());
}
// The cast picks the overload that takes a position. A plain 0 is also a null pointer constant and
// would fit the search-and-replace overload as well.
YxByteArray &YxByteArray::prepend(char ch) { return replace(yxsizetype(0), 0, &ch, 1); }
YxByteArray &YxByteArray::prepend(const char *str) { return insert(0, str); }
YxByteArray &YxByteArray::prepend(const char *str, yxsizetype len) { return insert(0, str, len); }
YxByteArray &YxByteArray::prepend(const YxByteArray &a) { return insert(0, a); }

YxByteArray &YxByteArray::insert(yxsizetype pos, const char *str, yxsizetype len)
{
    if (!str || pos < 0)
        return *this;
    if (len < 0)
        len = yxsizetype(std::strlen(str));
    // A position past the end is reached by padding with spaces: inserting "x" at 4 into "ab"
    // gives "ab", two spaces and "x". A negative position is ignored.
    if (pos > size()) {
        std::string keep(str, size_t(len)); // the padding may move str
        resize(pos, ' ');
        return replace(pos, 0, keep.data(), len);
    }
    return replace(pos, 0, str, len);
}
YxByteArray &YxByteArray::insert(yxsizetype pos, char ch) { return insert(pos, &ch, 1); }
YxByteArray &YxByteArray::insert(yxsizetype pos, const char *str) { return insert(pos, str, -1); }
YxByteArray &YxByteArray::insert(yxsizetype pos, const YxByteArray &a)
{
    return insert(pos, a.constData(), a.size());
}

YxByteArray &YxByteArray::remove(yxsizetype pos, yxsizetype len)
{
    // A len of zero or less removes nothing; it must be stopped here because replace() would read
    // a negative one as "up to the end".
    if (pos < 0 || pos >= size() || len <= 0)
        return *this;
    return replace(pos, len, nullptr, 0);
}

YxByteArray &YxByteArray::replace(yxsizetype pos, yxsizetype len, const YxByteArray &after)
{
    return replace(pos, len, after.constData(), after.size());
}

YxByteArray &YxByteArray::replace(char before, char after)
{
    // Looking first means that an array without the byte is not detached, so its block stays
    // shared.
    if (indexOf(before) < 0)
        return *this;
    char *p = mutableData();
    for (yxsizetype i = 0; i < size(); ++i) {
        if (p[i] == before)
            p[i] = after;
    }
    return *this;
}

YxByteArray &YxByteArray::replace(char before, const YxByteArray &after)
{
    return replace(&before, 1, after.constData(), after.size());
}

// A null before has length 0 and changes nothing; a null after deletes the matches.
YxByteArray &YxByteArray::replace(const char *before, const char *after)
{
    return replace(before, before ? yxsizetype(std::strlen(before)) : 0, after,
                   after ? yxsizetype(std::strlen(after)) : 0);
}

YxByteArray &YxByteArray::replace(const YxByteArray &before, const YxByteArray &after)
{
    return replace(before.constData(), before.size(), after.constData(), after.size());
}

// Matches are taken from left to right without overlap, and inserted text is not searched again.
// Replacing "aa" with "b" in "aaa" matches at 0, resumes at 2, finds no more and gives "ba".
YxByteArray &YxByteArray::replace(const char *before, yxsizetype blen, const char *after, yxsizetype alen)
{
    if (!before || blen <= 0 || isEmpty())
        return *this;
    // Build the result in one pass; both arguments may alias this array.
    const std::string b(before, size_t(blen));
    const std::string a(after ? after : "", after ? size_t(alen) : 0);
    std::string out;
    const char *p = constData();
    const yxsizetype n = size();
    yxsizetype last = 0;
    bool any = false;
    for (yxsizetype i = findBytes(p, n, b.data(), blen, 0); i >= 0;
         i = findBytes(p, n, b.data(), blen, i + blen)) {
        out.append(p + last, size_t(i - last));
        out.append(a);
        last = i + blen;
        any = true;
    }
    // Without a match the block is left alone, so it stays shared.
    if (!any)
        return *this;
    out.append(p + last, size_t(n - last));
    *this = YxByteArray(out.data(), yxsizetype(out.size()));
    return *this;
}

yxsizetype YxByteArray::indexOf(char ch, yxsizetype from) const
{
    return findBytes(constData(), size(), &ch, 1, from);
}
yxsizetype YxByteArray::indexOf(const char *str, yxsizetype from) const
{
    return str ? findBytes(constData(), size(), str, yxsizetype(std::strlen(str)), from) : -1;
}
yxsizetype YxByteArray::indexOf(const YxByteArray &a, yxsizetype from) const
{
    return findBytes(constData(), size(), a.constData(), a.size(), from);
}
yxsizetype YxByteArray::lastIndexOf(char ch, yxsizetype from) const
{
    return findBytesBackwards(constData(), size(), &ch, 1, from);
}
yxsizetype YxByteArray::lastIndexOf(const char *str, yxsizetype from) const
{
    return str ? findBytesBackwards(constData(), size(), str, yxsizetype(std::strlen(str)), from) : -1;
}
yxsizetype YxByteArray::lastIndexOf(const YxByteArray &a, yxsizetype from) const
{
    return findBytesBackwards(constData(), size(), a.constData(), a.size(), from);
}

yxsizetype YxByteArray::count(char ch) const
{
    yxsizetype n = 0;
    for (char c : *this)
        n += c == ch;
    return n;
}
// Overlapping matches count, since the search resumes one byte after each match: "aa" occurs three
// times in "aaaa". An empty argument matches at each position and at the end, hence size() + 1.
yxsizetype YxByteArray::count(const YxByteArray &a) const
{
    if (a.isEmpty())
        return size() + 1;
    yxsizetype n = 0;
    for (yxsizetype i = indexOf(a); i >= 0; i = indexOf(a, i + 1))
        ++n;
    return n;
}
yxsizetype YxByteArray::count(const char *str) const
{
    return count(YxByteArray(str));
}

// A null str counts as an empty prefix, which any array has. The size test comes first so that
// memcmp stays within the array.
bool YxByteArray::startsWith(const char *str) const
{
    if (!str)
        return true;
    const size_t n = std::strlen(str);
    return size_t(size()) >= n && std::memcmp(constData(), str, n) == 0;
}
bool YxByteArray::startsWith(const YxByteArray &a) const
{
    return size() >= a.size() && std::memcmp(constData(), a.constData(), size_t(a.size())) == 0;
}
bool YxByteArray::endsWith(const char *str) const
{
    if (!str)
        return true;
    const size_t n = std::strlen(str);
    return size_t(size()) >= n && std::memcmp(constData() + size() - yxsizetype(n), str, n) == 0;
}
bool YxByteArray::endsWith(const YxByteArray &a) const
{
    return size() >= a.size()
           && std::memcmp(constData() + size() - a.size(), a.constData(), size_t(a.size())) == 0;
}

YxByteArray YxByteArray::mid(yxsizetype pos, yxsizetype len) const
{
    // A window outside the text is null, an empty one at its edge empty.
    if (!YxListData::clampRange(pos, len, size()))
        return YxByteArray();
    // The whole range returns a copy that shares the block; a narrower one copies its bytes.
    if (pos == 0 && len == size())
        return *this;
    return YxByteArray(constData() + pos, len);
}
YxByteArray YxByteArray::left(yxsizetype len) const
{
    return len >= size() ? *this : mid(0, len < 0 ? 0 : len);
}
// With 5 bytes, right(2) is mid(3). A negative len counts as 0 and gives the empty window at the
// end.
YxByteArray YxByteArray::right(yxsizetype len) const
{
    return len >= size() ? *this : mid(size() - (len < 0 ? 0 : len));
}

YxByteArray YxByteArray::toLower() const
{
    YxByteArray r(*this);
    // The loop below calls the non-const begin(), which detaches r and so leaves this array
    // untouched. It would also give a null r a block, so returning early keeps null results null.
    if (r.isEmpty())
        return r;
    for (char &c : r)
        c = asciiLower(c);
    return r;
}
YxByteArray YxByteArray::toUpper() const
{
    YxByteArray r(*this);
    if (r.isEmpty())
        return r;
    for (char &c : r)
        c = asciiUpper(c);
    return r;
}
// Only an ASCII capital makes this false, so "123" and an empty array are both lower and upper
// case.
bool YxByteArray::isLower() const
{
    for (char c : *this) {
        if (c >= 'A' && c <= 'Z')
            return false;
    }
    return true;
}
bool YxByteArray::isUpper() const
{
    for (char c : *this) {
        if (c >= 'a' && c <= 'z')
            return false;
    }
    return true;
}

YxByteArray YxByteArray::trimmed() const
{
    const char *p = constData();
    yxsizetype b = 0, e = size();
    while (b < e && isSpaceByte(p[b]))
        ++b;
    // Stopping at b handles text made of spaces only: the first loop has then run to the end, and
    // the window is empty.
    while (e > b && isSpaceByte(p[e - 1]))
        --e;
    return mid(b, e - b);
}

// A run of spaces is only remembered, and written as one space when another byte follows. Leading
// runs are dropped because out is still empty, trailing ones because nothing follows them: "  a \t
// b " becomes "a b".
YxByteArray YxByteArray::simplified() const
{
    std::string out;
    bool pendingSpace = false;
    for (char c : *this) {
        if (isSpaceByte(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    // Copying the empty std::string would give an empty array, so null is returned separately.
    if (isNull())
        return YxByteArray();
    return YxByteArray(out.data(), yxsizetype(out.size()));
}

// Gives one part more than there are separators, empty parts included: "a,,b" gives "a", an empty
// part and "b". An array without a separator, even an empty one, gives a single part.
YxList<YxByteArray> YxByteArray::split(char sep) const
{
    YxList<YxByteArray> parts;
    yxsizetype start = 0;
    for (yxsizetype i = indexOf(sep); i >= 0; i = indexOf(sep, start)) {
        parts.append(mid(start, i - start));
        start = i + 1;
    }
    parts.append(mid(start));
    return parts;
}

YxByteArray YxByteArray::repeated(yxsizetype times) const
{
    if (times <= 0 || isEmpty())
        return YxByteArray("");
    if (times == 1)
        return *this;
    YxByteArray r;
    // Reserving the full length once lets the appends run without reallocating.
    r.reserve(size() * times);
    for (yxsizetype i = 0; i < times; ++i)
        r.append(constData(), size());
    return r;
}

// Pads on the right, so "ab" at width 5 with '.' gives "ab...". Longer text comes back whole
// unless truncate is set.
YxByteArray YxByteArray::leftJustified(yxsizetype width, char fill, bool truncate) const
{
    if (size() >= width)
        return truncate ? left(width) : *this;
    YxByteArray r(*this);
    r.resize(width, fill);
    return r;
}

YxByteArray YxByteArray::rightJustified(yxsizetype width, char fill, bool truncate) const
{
    if (size() >= width)
        return truncate ? left(width) : *this;
    // The padding is built first and the text appended to it. When truncating, it is still the
    // left end of the text that is kept.
    YxByteArray r(width - size(), fill);
    r.append(*this);
    return r;
}

YxByteArray YxByteArray::toHex(char separator) const
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size_t(size()) * 3);
    for (yxsizetype i = 0; i < size(); ++i) {
        if (i && separator)
            out += separator;
        // The cast matters because char may be signed: a byte such as 0xAB would otherwise give a
        // negative index. It yields digits 10 and 11, "ab".
        const unsigned char c = static_cast<unsigned char>(constData()[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return YxByteArray(out.data(), yxsizetype(out.size()));
}

// Characters that are not hex digits are skipped, so toHex() output with a non-hex separator reads
// back. An odd number of digits gets a zero in front, not at the end: "abc" is read as 0a bc.
YxByteArray YxByteArray::fromHex(const YxByteArray &hex)
{
    std::string nibbles;
    for (char c : hex) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            nibbles += c;
    }
    if (nibbles.size() % 2)
        nibbles.insert(nibbles.begin(), '0');
    auto value = [](char c) {
        // Digits sort before letters in ASCII, so one comparison tells them apart. Setting bit
        // 0x20 turns 'A' into 'a', so both cases give 10.
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    };
    std::string out;
    for (size_t i = 0; i < nibbles.size(); i += 2)
        out += char(value(nibbles[i]) * 16 + value(nibbles[i + 1]));
    return YxByteArray(out.data(), yxsizetype(out.size()));
}

YxByteArray YxByteArray::toBase64() const
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const unsigned char *p = reinterpret_cast<const unsigned char *>(constData());
    const yxsizetype n = size();
    std::string out;
    for (yxsizetype i = 0; i < n; i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit indexes; missing bytes
        // count as zero and their places become '='. A lone "A" (0x41) gives 0x410000, indexes 16
        // and 16, and so "QQ==".
        const unsigned v = unsigned(p[i]) << 16 | (i + 1 < n ? unsigned(p[i + 1]) << 8 : 0u)
                           | (i + 2 < n ? unsigned(p[i + 2]) : 0u);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < n ? table[(v >> 6) & 63] : '=';
        out += i + 2 < n ? table[v & 63] : '=';
    }
    return YxByteArray(out.data(), yxsizetype(out.size()));
}

// Takes both the standard alphabet and the one with '-' and '_', and skips everything else,
// padding and line breaks included.
YxByteArray YxByteArray::fromBase64(const YxByteArray &base64)
{
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : base64) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else
            continue;
        // Only the lowest bits of acc are still pending; older ones may drop off the top unharmed.
        // For "QQ==" acc becomes 16, then 16 * 64 + 16 = 1040 with 12 bits, and 1040 >> 4 is 65,
        // "A". The 4 bits left over are discarded.
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xff);
        }
    }
    return YxByteArray(out.data(), yxsizetype(out.size()));
}

YxByteArray YxByteArray::toPercentEncoding(const YxByteArray &exclude, const YxByteArray &include,
                                           char percent) const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : *this) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                                || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_'
                                || c == '~';
        // include wins over both the unreserved set and exclude. The escape character itself is
        // always escaped, or the output could not be decoded unambiguously. A space becomes "%20",
        // and multi-byte UTF-8 is escaped byte by byte.
        if ((unreserved || exclude.contains(c)) && !include.contains(c) && c != percent) {
            out += c;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        out += percent;
        out += digits[u >> 4];
        out += digits[u & 15];
    }
    return YxByteArray(out.data(), yxsizetype(out.size()));
}

namespace {

YxByteArray fromStd(const std::string &s)
{
    return YxByteArray(s.data(), yxsizetype(s.size()));
}

template <typename T>
T toSignedChecked(const YxByteArray &a, bool *ok, int base, long long lo, long long hi)
{
    long long v = 0;
    // The text is parsed at full width and the range checked before narrowing, so the cast cannot
    // change the value. "40000" read as a short exceeds 32767 and gives 0 with ok false.
    const bool good = YxPrivate::parseSigned(a.constData(), size_t(a.size()), base, &v) && v >= lo && v <= hi;
    if (ok)
        *ok = good;
    return good ? T(v) : T(0);
}

template <typename T>
T toUnsignedChecked(const YxByteArray &a, bool *ok, int base, unsigned long long hi)
{
    unsigned long long v = 0;
    const bool good = YxPrivate::parseUnsigned(a.constData(), size_t(a.size()), base, &v) && v <= hi;
    if (ok)
        *ok = good;
    return good ? T(v) : T(0);
}

} // namespace

YxByteArray YxByteArray::number(long long n, int base) { return fromStd(YxPrivate::formatSigned(n, base)); }
YxByteArray YxByteArray::number(unsigned long long n, int base) { return fromStd(YxPrivate::formatInteger(n, false, base)); }
YxByteArray YxByteArray::number(double n, char format, int precision)
{
    return fromStd(YxPrivate::formatDouble(n, format, precision));
}

short YxByteArray::toShort(bool *ok, int base) const { return toSignedChecked<short>(*this, ok, base, -32768, 32767); }
unsigned short YxByteArray::toUShort(bool *ok, int base) const { return toUnsignedChecked<unsigned short>(*this, ok, base, 0xffff); }
// The lower limit is written as a subtraction because 2147483648 does not fit an int, so its
// negation would not be an int constant.
int YxByteArray::toInt(bool *ok, int base) const { return toSignedChecked<int>(*this, ok, base, -2147483647 - 1, 2147483647); }
unsigned int YxByteArray::toUInt(bool *ok, int base) const { return toUnsignedChecked<unsigned int>(*this, ok, base, 0xffffffffu); }
long YxByteArray::toLong(bool *ok, int base) const
{
    // long has 8 bytes on some platforms and 4 on others, so the limits follow its size.
    return toSignedChecked<long>(*this, ok, base, sizeof(long) == 8 ? (-0x7fffffffffffffffll - 1) : -2147483647ll - 1,
                                 sizeof(long) == 8 ? 0x7fffffffffffffffll : 2147483647ll);
}
unsigned long YxByteArray::toULong(bool *ok, int base) const
{
    return toUnsignedChecked<unsigned long>(*this, ok, base, sizeof(long) == 8 ? ~0ull : 0xffffffffull);
}
long long YxByteArray::toLongLong(bool *ok, int base) const
{
    return toSignedChecked<long long>(*this, ok, base, -0x7fffffffffffffffll - 1, 0x7fffffffffffffffll);
}
unsigned long long YxByteArray::toULongLong(bool *ok, int base) const
{
    return toUnsignedChecked<unsigned long long>(*this, ok, base, ~0ull);
}
double YxByteArray::toDouble(bool *ok) const
{
    double v = 0;
    const bool good = YxPrivate::parseDouble(constData(), size_t(size()), &v);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}
float YxByteArray::toFloat(bool *ok) const
{
    bool good = false;
    // The value is read as a double and checked before the cast, since converting a double beyond
    // float's range is undefined. "1e39" therefore gives 0 with ok false.
    const double v = toDouble(&good);
    // Out of float range is a failure, like any other overflow.
    if (good && (v > 3.4028234663852886e38 || v < -3.4028234663852886e38))
        good = false;
    if (ok)
        *ok = good;
    return good ? float(v) : 0.0f;
}

// Bytes compare as unsigned, so those from 0x80 up sort after ASCII. If one array is a prefix of
// the other, the shorter sorts first. Ignoring case folds ASCII letters only.
int YxByteArray::compare(const YxByteArray &other, Yx::CaseSensitivity cs) const noexcept
{
    const yxsizetype n = size() < other.size() ? size() : other.size();
    const unsigned char *a = reinterpret_cast<const unsigned char *>(constData());
    const unsigned char *b = reinterpret_cast<const unsigned char *>(other.constData());
    for (yxsizetype i = 0; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (cs == Yx::CaseInsensitive) {
            x = static_cast<unsigned char>(asciiLower(char(x)));
            y = static_cast<unsigned char>(asciiLower(char(y)));
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return size() == other.size() ? 0 : (size() < other.size() ? -1 : 1);
}

int YxByteArray::compare(const char *other, Yx::CaseSensitivity cs) const noexcept
{
    // A null pointer compares like an empty text.
    const YxByteArray tmp = other ? YxByteArray(other) : YxByteArray();
    return compare(tmp, cs);
}

bool operator==(const YxByteArray &a, const YxByteArray &b) noexcept
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// A null b equals any empty array. An array with a zero byte among its data equals no C string,
// since strlen() stops at the first zero.
bool operator==(const YxByteArray &a, const char *b) noexcept
{
    if (!b)
        return a.isEmpty();
    const size_t n = std::strlen(b);
    return size_t(a.size()) == n && std::memcmp(a.constData(), b, n) == 0;
}

YxByteArray operator+(const YxByteArray &a, const YxByteArray &b)
{
    YxByteArray r;
    // One allocation serves both appends. It also makes the sum non-null even when both sides are
    // null.
    r.reserve(a.size() + b.size());
    r.append(a.constData(), a.size()).append(b.constData(), b.size());
    return r;
}
YxByteArray operator+(const YxByteArray &a, const char *b) { return a + YxByteArray(b ? b : ""); }
YxByteArray operator+(const char *a, const YxByteArray &b) { return YxByteArray(a ? a : "") + b; }
// The length 1 is passed because a single char has no terminator after it.
YxByteArray operator+(const YxByteArray &a, char b) { return a + YxByteArray(&b, 1); }
YxByteArray operator+(char a, const YxByteArray &b) { return YxByteArray(&a, 1) + b; }

// Takes in the same bytes and length that operator== compares. The two must stay in step, or equal
// keys could hash differently.
size_t yxHash(const YxByteArray &key, size_t seed) noexcept
{
    return YxPrivate::hashBytes(key.constData(), size_t(key.size()), seed);
}

size_t yxHashBits(const void *data, size_t size, size_t seed) noexcept
{
    return YxPrivate::hashBytes(data, size, seed);
}

// Replaces the whole content; other arrays that shared the old block keep theirs.
YxByteArray &YxByteArray::setNum(long long n, int base)
{
    return *this = number(n, base);
}

YxByteArray &YxByteArray::setNum(unsigned long long n, int base)
{
    return *this = number(n, base);
}

YxByteArray &YxByteArray::setNum(double n, char format, int precision)
{
    return *this = number(n, format, precision);
}
