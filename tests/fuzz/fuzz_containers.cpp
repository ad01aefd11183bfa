// YxList, YxString and YxByteArray (and the views over them) against the
// standard library's vector and strings. Their insert, append, search and
// slicing bodies are shared and their growth, aliasing and sharing rules are
// easy to break in a rewrite: an argument that lives in the container being
// changed, a copy that shares a block, a position far out of range. The input
// is read as a list of operations; each is applied to the YxCore object and
// to a plain reference model, and after every step the two must agree on the
// size, every element and what the operation returned. The list's elements
// count themselves, and can be made to throw when copied, so that leaks,
// double destruction and a list left unsound by a failed operation show up.
//
// The models follow the header comments: positions and lengths of slices are
// clamped (len -1: to the end; a view's negative position counts as 0 without
// shortening), a negative `from` counts from the end, inserting past the end
// of a string pads it with spaces. Index arguments that YxList asserts on
// stop the program by design, so those are only ever given valid values.
#include <yxbytearray.h>
#include <yxlatin1string.h>
#include <yxlist.h>
#include <yxstring.h>
#include <yxstringview.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const char *currentOp = "";

[[noreturn]] void fail(const char *what, int line)
{
    std::fprintf(stderr, "fuzz_containers: after %s: %s (line %d)\n", currentOp, what, line);
    std::abort();
}
#define EXPECT(cond) ((cond) ? void() : fail(#cond, __LINE__))

using i64 = yxsizetype;
using i128 = __int128;

// ---- input ---------------------------------------------------------------------

struct Input
{
    const uint8_t *p;
    const uint8_t *end;

    bool more() const { return p < end; }
    unsigned byte() { return p < end ? *p++ : 0; }
    bool flag() { return byte() & 1; }
    // 0 .. n - 1 (n > 0).
    i64 below(i64 n)
    {
        const unsigned high = byte();
        return i64((high << 8 | byte()) % unsigned(n));
    }
    // A position or length for a function that clamps: near the edges of
    // [0, size] most of the time, sometimes anything at all.
    i64 hostile(i64 size)
    {
        switch (byte() % 10) {
        case 0: return -1;
        case 1: return size;
        case 2: return size + 1;
        case 3: return -size - 1;
        case 4: return YX_INT64_MIN;
        case 5: return YX_INT64_MAX;
        case 6: return i64(int8_t(byte()));
        default: return below(size + 4) - 2;
        }
    }
    // Where inserting pads rather than clamps: a little past either end.
    i64 nearby(i64 size) { return below(size + 8) - 2; }
};

// ---- reference semantics -------------------------------------------------------

// [pos, pos + len) within [0, n), len -1 meaning to the end, any other
// negative length nothing: the owning containers' mid().
template <typename S>
S ownedMid(const S &s, i64 pos, i64 len)
{
    const i128 n = i128(s.size());
    if (len < -1)
        return S();
    const i128 e = len == -1 ? n : std::min<i128>(n, i128(pos) + len);
    const i128 b = std::max<i128>(pos, 0);
    return b < e ? S(s.begin() + i64(b), s.begin() + i64(e)) : S();
}
template <typename S>
S headOf(const S &s, i64 n) { return n <= 0 ? S() : S(s.begin(), s.begin() + std::min<i64>(n, i64(s.size()))); }
template <typename S>
S tailOf(const S &s, i64 n) { return n <= 0 ? S() : S(s.end() - std::min<i64>(n, i64(s.size())), s.end()); }
template <typename S>
S choppedOf(const S &s, i64 n)
{
    return n >= i64(s.size()) ? S() : headOf(s, n <= 0 ? i64(s.size()) : i64(s.size()) - n);
}
// The views' mid(): a negative position is 0, a negative length the rest.
template <typename S>
S viewMid(const S &s, i64 pos, i64 len)
{
    const i64 n = i64(s.size());
    pos = std::clamp<i64>(pos, 0, n);
    if (len < 0 || len > n - pos)
        len = n - pos;
    return S(s.begin() + pos, s.begin() + pos + len);
}

template <typename S>
i64 modelIndexOf(const S &hay, const S &needle, i64 from)
{
    const i64 n = i64(hay.size());
    if (from < 0)
        from = from < -n ? 0 : from + n;
    if (from > n)
        return -1;
    const size_t at = hay.find(needle, size_t(from));
    return at == S::npos ? -1 : i64(at);
}
template <typename S>
i64 modelLastIndexOf(const S &hay, const S &needle, i64 from)
{
    const i64 n = i64(hay.size()), m = i64(needle.size());
    if (from < 0) {
        if (from < -n)
            return -1;
        from += n;
    }
    if (m > n)
        return -1;
    from = std::min(from, n - m);
    const size_t at = hay.rfind(needle, size_t(from));
    return at == S::npos ? -1 : i64(at);
}
template <typename S>
i64 modelCount(const S &hay, const S &needle)
{
    if (needle.empty())
        return i64(hay.size()) + 1;
    i64 n = 0;
    for (size_t at = hay.find(needle); at != S::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}
template <typename S>
bool modelStartsWith(const S &s, const S &p)
{
    return s.size() >= p.size() && std::equal(p.begin(), p.end(), s.begin());
}
template <typename S>
bool modelEndsWith(const S &s, const S &p)
{
    return s.size() >= p.size() && std::equal(p.begin(), p.end(), s.end() - i64(p.size()));
}
template <typename S>
int sign(const S &a, const S &b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }
// Non-overlapping occurrences, left to right.
template <typename S>
S replaced(const S &s, const S &before, const S &after)
{
    S out;
    size_t last = 0;
    for (size_t at = s.find(before); at != S::npos; at = s.find(before, last)) {
        out.append(s, last, at - last).append(after);
        last = at + before.size();
    }
    return out.append(s, last, S::npos);
}
template <typename S>
S asciiLower(S s)
{
    for (typename S::value_type &c : s) {
        if (c >= 'A' && c <= 'Z')
            c = typename S::value_type(c + 32);
    }
    return s;
}
template <typename S>
bool isAscii(const S &s)
{
    return std::all_of(s.begin(), s.end(), [](auto c) { return (unsigned(c) & 0xffffu) < 0x80; });
}
template <typename S>
void insertPadded(S &s, i64 pos, const S &what)
{
    if (pos < 0)
        return;
    if (pos > i64(s.size()))
        s.resize(size_t(pos), ' ');
    s.insert(size_t(pos), what);
}
template <typename S>
void replaceAt(S &s, i64 pos, i64 len, const S &after)
{
    const i64 n = i64(s.size());
    if (pos < 0 || pos > n)
        return;
    if (len < 0 || len > n - pos)
        len = n - pos;
    s.replace(size_t(pos), size_t(len), after);
}
template <typename S>
void removeAt(S &s, i64 pos, i64 len)
{
    if (pos < 0 || pos >= i64(s.size()) || len <= 0)
        return;
    s.erase(size_t(pos), size_t(std::min<i64>(len, i64(s.size()) - pos)));
}

// ---- the list's element --------------------------------------------------------

// Counts live instances and marks dead ones, so that a leak, a double
// destruction or the use of a slot never built (or already destroyed) shows
// up. The texts are long enough to live on the heap, where the address
// sanitizer watches them.
struct Item
{
    enum : uint32_t { Alive = 0xa11e, Dead = 0xdead };
    static long live;
    // Copies (constructing or assigning) past this budget throw.
    static long copiesLeft;
    static constexpr long noLimit = 1L << 62;
    struct CopyFailed
    {
    };
    std::string text;
    uint32_t tag = Alive;

    Item() { ++live; }
    Item(std::string t) : text(std::move(t)) { ++live; }
    Item(const Item &o) : text((o.check(), spendCopy(), o.text)) { ++live; }
    Item(Item &&o) noexcept : text((o.check(), std::move(o.text))) { ++live; }
    Item &operator=(const Item &o)
    {
        check(), o.check();
        spendCopy();
        text = o.text;
        return *this;
    }
    Item &operator=(Item &&o) noexcept
    {
        check(), o.check();
        text = std::move(o.text);
        return *this;
    }
    ~Item()
    {
        check();
        tag = Dead;
        --live;
    }
    void check() const
    {
        if (tag != Alive)
            fail("an element used while not alive", __LINE__);
    }
    bool operator==(const Item &o) const { return check(), o.check(), text == o.text; }
    static void spendCopy()
    {
        if (copiesLeft-- <= 0)
            throw CopyFailed();
    }
};
long Item::live = 0;
long Item::copiesLeft = Item::noLimit;

// ---- state ---------------------------------------------------------------------

struct State
{
    YxList<Item> list, other;
    std::vector<std::string> mList, mOther;
    YxString str, str2;
    std::u16string mStr, mStr2;
    YxByteArray bytes, bytes2;
    std::string mBytes, mBytes2;
    i64 strPeak = 0, bytesPeak = 0; // the largest sizes so far, see capacityBound()
};

std::vector<std::string> modelOf(const YxList<Item> &l)
{
    std::vector<std::string> out;
    for (const Item &i : l)
        out.push_back(i.text);
    return out;
}
std::u16string modelOf(YxStringView v) { return std::u16string(v.utf16() ? v.utf16() : u"", size_t(v.size())); }
std::u16string modelOf(const YxString &s) { return modelOf(YxStringView(s)); }
std::string modelOf(const YxByteArray &b) { return std::string(b.constData(), size_t(b.size())); }
std::string modelOf(YxLatin1String v) { return std::string(v.data() ? v.data() : "", size_t(v.size())); }

// Growth by half, reserve() of at most 40 beyond the size and the smallest
// block keep a capacity within twice the largest size the texts of one kind
// have had (they share blocks, so one bound for both). Growth that compounds
// shows up as a capacity far beyond.
i64 capacityBound(i64 peak) { return 2 * peak + 64; }

void checkList(const YxList<Item> &l, const std::vector<std::string> &m)
{
    EXPECT(l.size() == i64(m.size()));
    EXPECT(l.capacity() >= l.size());
    for (size_t i = 0; i < m.size(); ++i) {
        l.at(i64(i)).check();
        EXPECT(l.at(i64(i)).text == m[i]);
    }
}
void checkString(const YxString &s, const std::u16string &m, i64 peak)
{
    EXPECT(s.size() == i64(m.size()));
    EXPECT(s.capacity() >= s.size() && s.capacity() <= capacityBound(peak));
    EXPECT(std::memcmp(s.utf16(), m.data(), m.size() * 2) == 0);
    EXPECT(s.utf16()[s.size()] == 0);
}
void checkBytes(const YxByteArray &b, const std::string &m, i64 peak)
{
    EXPECT(b.size() == i64(m.size()));
    EXPECT(b.capacity() >= b.size() && b.capacity() <= capacityBound(peak));
    EXPECT(std::memcmp(b.constData(), m.data(), m.size()) == 0);
    EXPECT(b.constData()[b.size()] == 0);
}
void checkAll(State &s)
{
    s.strPeak = std::max({s.strPeak, s.str.size(), s.str2.size()});
    s.bytesPeak = std::max({s.bytesPeak, s.bytes.size(), s.bytes2.size()});
    checkList(s.list, s.mList);
    checkList(s.other, s.mOther);
    EXPECT(Item::live == long(s.list.size() + s.other.size()));
    checkString(s.str, s.mStr, s.strPeak);
    checkString(s.str2, s.mStr2, s.strPeak);
    checkBytes(s.bytes, s.mBytes, s.bytesPeak);
    checkBytes(s.bytes2, s.mBytes2, s.bytesPeak);
}

// ---- operands ------------------------------------------------------------------

std::string itemText(Input &in)
{
    static const char *const texts[] = {
        "", "a", "b", "a text long enough to be kept on the heap, number one",
        "a text long enough to be kept on the heap, number two",
    };
    return texts[in.byte() % 5];
}

// A short text from a few code points that exercise case, Latin-1, the BMP
// above the surrogates and a pair; as UTF-16 and as UTF-8.
struct Text
{
    std::u16string utf16;
    std::string utf8;
};
Text freshText(Input &in)
{
    static const char32_t alphabet[] = {'a', 'b', 'A', 'B', ' ', 0xe9, 0xc9, 0xff21, 0x1f600};
    Text t;
    for (unsigned n = in.byte() % 5; n > 0; --n) {
        const char32_t c = alphabet[in.byte() % 9];
        if (c < 0x80) {
            t.utf16 += char16_t(c);
            t.utf8 += char(c);
        } else if (c < 0x800) {
            t.utf16 += char16_t(c);
            t.utf8 += char(0xc0 | c >> 6);
            t.utf8 += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            t.utf16 += char16_t(c);
            t.utf8 += char(0xe0 | c >> 12);
            t.utf8 += char(0x80 | (c >> 6 & 0x3f));
            t.utf8 += char(0x80 | (c & 0x3f));
        } else {
            t.utf16 += char16_t(0xd800 + ((c - 0x10000) >> 10));
            t.utf16 += char16_t(0xdc00 + ((c - 0x10000) & 0x3ff));
            t.utf8 += char(0xf0 | c >> 18);
            t.utf8 += char(0x80 | (c >> 12 & 0x3f));
            t.utf8 += char(0x80 | (c >> 6 & 0x3f));
            t.utf8 += char(0x80 | (c & 0x3f));
        }
    }
    return t;
}
std::string freshBytes(Input &in, bool withNul = true)
{
    static const char alphabet[] = {'a', 'b', 'A', 'B', ' ', char(0xe9), char(0xc9), '\0'};
    std::string t;
    for (unsigned n = in.byte() % 5; n > 0; --n)
        t += alphabet[in.byte() % (withNul ? 8 : 7)];
    return t;
}

// A YxString argument: a fresh one, the string itself, its copy, or a slice
// of it. The reference may be to the string being changed.
const YxString &stringArg(State &s, Input &in, YxString &holder, std::u16string &model)
{
    switch (in.byte() % 4) {
    case 0: model = s.mStr; return s.str;
    case 1: model = s.mStr2; return s.str2;
    case 2: {
        const i64 pos = in.hostile(s.str.size()), len = in.hostile(s.str.size());
        holder = s.str.mid(pos, len);
        model = ownedMid(s.mStr, pos, len);
        EXPECT(modelOf(holder) == model);
        return holder;
    }
    default:
        model = freshText(in).utf16;
        holder = YxString::fromUtf16(model.data(), i64(model.size()));
        return holder;
    }
}
// A view: of a fresh text (kept in model), of the string itself or a
// slice of it, pointing into the storage that the operation may move.
YxStringView viewArg(State &s, Input &in, std::u16string &model)
{
    if (in.flag()) {
        model = freshText(in).utf16;
        return YxStringView(model.data(), i64(model.size()));
    }
    const i64 pos = in.hostile(s.str.size()), len = in.hostile(s.str.size());
    const YxStringView v = YxStringView(s.str).mid(pos, len);
    const std::u16string expected = viewMid(s.mStr, pos, len);
    EXPECT(modelOf(v) == expected);
    model = expected;
    return v;
}
const YxByteArray &bytesArg(State &s, Input &in, YxByteArray &holder, std::string &model)
{
    switch (in.byte() % 4) {
    case 0: model = s.mBytes; return s.bytes;
    case 1: model = s.mBytes2; return s.bytes2;
    case 2: {
        const i64 pos = in.hostile(s.bytes.size()), len = in.hostile(s.bytes.size());
        holder = s.bytes.mid(pos, len);
        model = ownedMid(s.mBytes, pos, len);
        EXPECT(modelOf(holder) == model);
        return holder;
    }
    default:
        model = freshBytes(in);
        holder = YxByteArray(model.data(), i64(model.size()));
        return holder;
    }
}
// Pointer and length into the array itself or a fresh text.
const char *rawBytesArg(State &s, Input &in, std::string &model, std::string &keep)
{
    if (in.flag()) {
        keep = freshBytes(in);
        model = keep;
        return keep.data();
    }
    const i64 pos = in.below(s.bytes.size() + 1);
    const i64 len = in.below(s.bytes.size() - pos + 1);
    model = s.mBytes.substr(size_t(pos), size_t(len));
    return s.bytes.constData() + pos;
}
std::u16string latin1Model(const std::string &bytes)
{
    std::u16string out;
    for (char c : bytes)
        out += char16_t(static_cast<unsigned char>(c));
    return out;
}

// ---- YxList operations -----------------------------------------------------------

void listAppend(State &s, Input &in)
{
    switch (in.byte() % 7) {
    case 0: {
        const std::string v = itemText(in);
        s.list.append(Item(v));
        s.mList.push_back(v);
        break;
    }
    case 1:
        if (!s.list.isEmpty()) {
            const i64 j = in.below(s.list.size());
            s.mList.push_back(s.mList[size_t(j)]);
            s.list.append(s.list[j]);
        }
        break;
    case 2: {
        const std::vector<std::string> copy = s.mList;
        s.mList.insert(s.mList.end(), copy.begin(), copy.end());
        s.list.append(s.list);
        break;
    }
    case 3: {
        const std::vector<std::string> copy = s.mList;
        s.mList.insert(s.mList.end(), copy.begin(), copy.end());
        s.list += s.list;
        break;
    }
    case 4:
        s.mList.insert(s.mList.end(), s.mOther.begin(), s.mOther.end());
        s.list.append(s.other);
        break;
    case 5: {
        YxList<Item> moved = s.other;
        s.mList.insert(s.mList.end(), s.mOther.begin(), s.mOther.end());
        s.list.append(std::move(moved));
        EXPECT(moved.isEmpty());
        break;
    }
    default: {
        const std::string v = itemText(in);
        EXPECT(s.list.emplaceBack(v).text == v);
        s.mList.push_back(v);
        break;
    }
    }
}

void listInsert(State &s, Input &in)
{
    const i64 i = in.below(s.list.size() + 1);
    const bool own = !s.list.isEmpty() && in.flag();
    const i64 j = own ? in.below(s.list.size()) : 0;
    const std::string v = own ? s.mList[size_t(j)] : itemText(in);
    const Item fresh(v);
    const Item &value = own ? s.list[j] : fresh;
    switch (in.byte() % 5) {
    case 0:
        s.list.insert(i, value);
        s.mList.insert(s.mList.begin() + i, v);
        break;
    case 1: {
        const i64 n = in.below(6);
        s.list.insert(i, n, value);
        s.mList.insert(s.mList.begin() + i, size_t(n), v);
        break;
    }
    case 2: {
        Item *at = s.list.insert(s.list.begin() + i, value);
        EXPECT(at == s.list.begin() + i);
        s.mList.insert(s.mList.begin() + i, v);
        break;
    }
    case 3:
        s.list.prepend(value);
        s.mList.insert(s.mList.begin(), v);
        break;
    default:
        s.list.insert(i, Item(v));
        s.mList.insert(s.mList.begin() + i, v);
        break;
    }
}

void listRemove(State &s, Input &in)
{
    if (s.list.isEmpty())
        return;
    const i64 i = in.below(s.list.size());
    switch (in.byte() % 6) {
    case 0: {
        const i64 n = in.below(s.list.size() - i + 1);
        s.list.remove(i, n);
        s.mList.erase(s.mList.begin() + i, s.mList.begin() + i + n);
        break;
    }
    case 1:
        s.list.removeAt(i);
        s.mList.erase(s.mList.begin() + i);
        break;
    case 2:
        EXPECT(s.list.takeAt(i).text == s.mList[size_t(i)]);
        s.mList.erase(s.mList.begin() + i);
        break;
    case 3: {
        const i64 n = in.below(s.list.size() - i + 1);
        Item *next = s.list.erase(s.list.begin() + i, s.list.begin() + i + n);
        EXPECT(next == s.list.begin() + i);
        s.mList.erase(s.mList.begin() + i, s.mList.begin() + i + n);
        break;
    }
    case 4:
        s.list.removeLast();
        s.mList.pop_back();
        break;
    default:
        EXPECT(s.list.takeFirst().text == s.mList.front());
        s.mList.erase(s.mList.begin());
        break;
    }
}

void listRemoveMatching(State &s, Input &in)
{
    const bool own = !s.list.isEmpty() && in.flag();
    const i64 j = own ? in.below(s.list.size()) : 0;
    const std::string v = own ? s.mList[size_t(j)] : itemText(in);
    const Item fresh(v);
    const Item &value = own ? s.list[j] : fresh;
    switch (in.byte() % 3) {
    case 0: {
        const i64 expected = std::count(s.mList.begin(), s.mList.end(), v);
        EXPECT(s.list.removeAll(value) == expected);
        s.mList.erase(std::remove(s.mList.begin(), s.mList.end(), v), s.mList.end());
        break;
    }
    case 1: {
        const auto at = std::find(s.mList.begin(), s.mList.end(), v);
        EXPECT(s.list.removeOne(value) == (at != s.mList.end()));
        if (at != s.mList.end())
            s.mList.erase(at);
        break;
    }
    default: {
        const size_t len = v.size();
        auto pred = [len](const std::string &t) { return t.size() == len; };
        const i64 expected = std::count_if(s.mList.begin(), s.mList.end(), pred);
        EXPECT(s.list.removeIf([&](const Item &e) { return pred(e.text); }) == expected);
        s.mList.erase(std::remove_if(s.mList.begin(), s.mList.end(), pred), s.mList.end());
        break;
    }
    }
}

void listResize(State &s, Input &in)
{
    const i64 n = in.below(s.list.size() + 6) - 1; // -1 counts as 0
    switch (in.byte() % 5) {
    case 0:
        s.list.resize(n);
        s.mList.resize(size_t(std::max<i64>(n, 0)));
        break;
    case 1: {
        const bool own = !s.list.isEmpty() && in.flag();
        const i64 j = own ? in.below(s.list.size()) : 0;
        const std::string v = own ? s.mList[size_t(j)] : itemText(in);
        const Item fresh(v);
        s.list.resize(n, own ? s.list[j] : fresh);
        s.mList.resize(size_t(std::max<i64>(n, 0)), v);
        break;
    }
    case 2: {
        const i64 want = in.below(s.list.size() + 40);
        s.list.reserve(want);
        EXPECT(s.list.capacity() >= want);
        break;
    }
    case 3:
        s.list.squeeze();
        EXPECT(s.list.capacity() == s.list.size());
        break;
    default: {
        const bool own = !s.list.isEmpty() && in.flag();
        const i64 j = own ? in.below(s.list.size()) : 0;
        const std::string v = own ? s.mList[size_t(j)] : itemText(in);
        const Item fresh(v);
        const i64 size = in.flag() ? n : -1;
        s.list.fill(own ? s.list[j] : fresh, size);
        if (size >= 0)
            s.mList.resize(size_t(size));
        std::fill(s.mList.begin(), s.mList.end(), v);
        break;
    }
    }
}

void listSlice(State &s, Input &in)
{
    const i64 pos = in.hostile(s.list.size()), len = in.hostile(s.list.size());
    YxList<Item> got;
    std::vector<std::string> expected;
    switch (in.byte() % 4) {
    case 0: got = s.list.mid(pos, len), expected = ownedMid(s.mList, pos, len); break;
    case 1: got = s.list.sliced(pos), expected = ownedMid(s.mList, pos, -1); break;
    case 2: got = s.list.first(len), expected = headOf(s.mList, len); break;
    default: got = s.list.last(len), expected = tailOf(s.mList, len); break;
    }
    EXPECT(modelOf(got) == expected);
}

void listSearch(State &s, Input &in)
{
    const bool own = !s.list.isEmpty() && in.flag();
    const i64 j = own ? in.below(s.list.size()) : 0;
    const std::string v = own ? s.mList[size_t(j)] : itemText(in);
    const Item fresh(v);
    const Item &value = own ? s.list[j] : fresh;
    const i64 from = in.hostile(s.list.size()), n = i64(s.mList.size());

    i64 first = -1, last = -1;
    for (i64 k = from < 0 ? std::max<i64>(from < -n ? 0 : from + n, 0) : from; k < n; ++k) {
        if (s.mList[size_t(k)] == v) {
            first = k;
            break;
        }
    }
    const i64 back = from < 0 ? (from < -n ? -1 : from + n) : std::min(from, n - 1);
    for (i64 k = back; k >= 0; --k) {
        if (s.mList[size_t(k)] == v) {
            last = k;
            break;
        }
    }
    EXPECT(s.list.indexOf(value, from) == first);
    EXPECT(s.list.lastIndexOf(value, from) == last);
    EXPECT(s.list.contains(value) == (std::find(s.mList.begin(), s.mList.end(), v) != s.mList.end()));
    EXPECT(s.list.count(value) == std::count(s.mList.begin(), s.mList.end(), v));
    EXPECT(s.list.startsWith(value) == (!s.mList.empty() && s.mList.front() == v));
    EXPECT(s.list.endsWith(value) == (!s.mList.empty() && s.mList.back() == v));
    EXPECT(s.list.value(from, fresh).text == (from >= 0 && from < n ? s.mList[size_t(from)] : v));
}

void listReorder(State &s, Input &in)
{
    if (s.list.isEmpty())
        return;
    const i64 i = in.below(s.list.size()), j = in.below(s.list.size());
    if (in.flag()) {
        s.list.move(i, j);
        const std::string moved = s.mList[size_t(i)];
        s.mList.erase(s.mList.begin() + i);
        s.mList.insert(s.mList.begin() + j, moved);
    } else {
        s.list.swapItemsAt(i, j);
        std::swap(s.mList[size_t(i)], s.mList[size_t(j)]);
    }
    if (in.flag()) {
        s.list.replace(i, s.list[j]);
        s.mList[size_t(i)] = s.mList[size_t(j)];
    }
}

void listCopies(State &s, Input &in)
{
    YxList<Item> &same = s.list; // assignment to itself
    switch (in.byte() % 6) {
    case 0: s.other = s.list, s.mOther = s.mList; break;
    case 1: s.list.swap(s.other), s.mList.swap(s.mOther); break;
    case 2: s.list = same; break;
    case 3: s.list = std::move(same); break;
    case 4: s.other = s.list + s.other, s.mOther.insert(s.mOther.begin(), s.mList.begin(), s.mList.end()); break;
    default: s.list.clear(), s.mList.clear(); break;
    }
    EXPECT((s.list == s.other) == (s.mList == s.mOther));
    EXPECT((s.list != s.other) == (s.mList != s.mOther));
}

// The list operations again, with copies of elements that throw after a
// few. What a failed operation leaves is not promised beyond this: the
// lists stay sound, every element alive and counted once, nothing leaked.
void listThrowing(State &s, Input &in)
{
    static void (*const listOperations[])(State &, Input &) = {
        listAppend, listInsert, listRemoveMatching, listResize, listSlice, listSearch, listReorder, listCopies,
    };
    Item::copiesLeft = in.below(4);
    try {
        listOperations[in.byte() % 8](s, in);
    } catch (const Item::CopyFailed &) {
        s.mList = modelOf(s.list);
        s.mOther = modelOf(s.other);
    }
    Item::copiesLeft = Item::noLimit;
}

// ---- YxString operations ---------------------------------------------------------

// Applies an edit to the string itself or to its copy (which may share its
// block): a write to one must never show in the other.
YxString &target(State &s, bool second) { return second ? s.str2 : s.str; }
std::u16string &targetModel(State &s, bool second) { return second ? s.mStr2 : s.mStr; }

void stringAppend(State &s, Input &in)
{
    YxString holder;
    std::u16string arg;
    const bool prepend = in.flag();
    switch (in.byte() % 6) {
    case 0: {
        const YxString &a = stringArg(s, in, holder, arg);
        prepend ? s.str.prepend(a) : s.str.append(a);
        break;
    }
    case 1: {
        const YxStringView v = viewArg(s, in, arg);
        prepend ? s.str.prepend(v) : s.str.append(v);
        break;
    }
    case 2: {
        const YxStringView v = viewArg(s, in, arg);
        prepend ? s.str.prepend(v.data(), v.size()) : s.str.append(v.data(), v.size());
        break;
    }
    case 3: {
        const Text t = freshText(in);
        arg = t.utf16;
        prepend ? s.str.prepend(t.utf8.c_str()) : s.str.append(t.utf8.c_str());
        break;
    }
    case 4: {
        const Text t = freshText(in);
        arg = t.utf16;
        const YxByteArray utf8(t.utf8.data(), i64(t.utf8.size()));
        prepend ? s.str.prepend(utf8) : s.str.append(utf8);
        break;
    }
    default: {
        const std::string l = freshBytes(in);
        arg = latin1Model(l);
        if (prepend)
            s.str.prepend(YxLatin1String(l.data(), i64(l.size())));
        else
            s.str += YxString(YxLatin1String(l.data(), i64(l.size())));
        break;
    }
    }
    s.mStr = prepend ? arg + s.mStr : s.mStr + arg;
}

void stringInsert(State &s, Input &in)
{
    YxString holder;
    std::u16string arg;
    const i64 pos = in.nearby(s.str.size());
    switch (in.byte() % 5) {
    case 0: s.str.insert(pos, stringArg(s, in, holder, arg)); break;
    case 1: s.str.insert(pos, viewArg(s, in, arg)); break;
    case 2: {
        // A negative length is no text, wherever it goes.
        const YxStringView v = viewArg(s, in, arg);
        const bool negative = in.byte() % 4 == 0;
        s.str.insert(pos, v.data(), negative ? -1 : v.size());
        if (!v.data())
            return; // no text at all, not even an empty one: nothing to pad for
        if (negative)
            arg.clear();
        break;
    }
    case 3: {
        const Text t = freshText(in);
        arg = t.utf16;
        s.str.insert(pos, t.utf8.c_str());
        break;
    }
    default: {
        const YxChar c = s.str.isEmpty() || in.flag() ? YxChar(u'q') : s.str.at(in.below(s.str.size()));
        arg = std::u16string(1, c.unicode());
        s.str.insert(pos, c);
        break;
    }
    }
    insertPadded(s.mStr, pos, arg);
}

void stringRemoveReplace(State &s, Input &in)
{
    const bool second = in.flag();
    YxString &t = target(s, second);
    std::u16string &m = targetModel(s, second);
    const i64 pos = in.hostile(t.size()), len = in.hostile(t.size());
    YxString holder;
    std::u16string arg;
    switch (in.byte() % 4) {
    case 0:
        t.remove(pos, len);
        removeAt(m, pos, len);
        break;
    case 1: {
        const YxString &a = stringArg(s, in, holder, arg);
        t.replace(pos, len, a);
        replaceAt(m, pos, len, arg);
        break;
    }
    case 2: {
        const YxStringView v = viewArg(s, in, arg);
        t.replace(pos, len, v.data(), v.size());
        replaceAt(m, pos, len, arg);
        break;
    }
    default:
        t.replace(pos, len, YxChar(u'r'));
        replaceAt(m, pos, len, std::u16string(u"r"));
        break;
    }
}

void stringReplaceText(State &s, Input &in)
{
    YxString holderB, holderA;
    std::u16string before, after;
    const YxString &b = stringArg(s, in, holderB, before);
    const YxString &a = stringArg(s, in, holderA, after);
    const std::u16string old = s.mStr;
    switch (in.byte() % 4) {
    case 0:
        if (before.empty() && (old.size() + 1) * (after.size() + 1) > 1024)
            return; // a text this long only slows the run down
        s.str.replace(b, a);
        if (before.empty()) {
            std::u16string out = after;
            for (char16_t c : old)
                out.append(1, c).append(after);
            s.mStr = out;
        } else {
            s.mStr = replaced(old, before, after);
        }
        break;
    case 1:
        if (before.empty())
            return;
        s.str.remove(b);
        s.mStr = replaced(old, before, std::u16string());
        break;
    case 2: {
        if (before.empty())
            return;
        const YxChar c(before[0]), d(after.empty() ? u'-' : after[0]);
        s.str.replace(c, d);
        std::replace(s.mStr.begin(), s.mStr.end(), c.unicode(), d.unicode());
        break;
    }
    default:
        // Case-insensitive, where folding is plain ASCII.
        if (before.empty() || !isAscii(old) || !isAscii(before))
            return;
        s.str.replace(b, a, Yx::CaseInsensitive);
        {
            const std::u16string lower = asciiLower(old), key = asciiLower(before);
            std::u16string out;
            size_t last = 0;
            for (size_t at = lower.find(key); at != std::u16string::npos; at = lower.find(key, last)) {
                out.append(old, last, at - last).append(after);
                last = at + key.size();
            }
            s.mStr = out.append(old, last, std::u16string::npos);
        }
        break;
    }
}

void stringSlice(State &s, Input &in)
{
    const YxString &t = s.str;
    const std::u16string &m = s.mStr;
    const i64 pos = in.hostile(t.size()), len = in.hostile(t.size());
    const YxStringView v(t);
    switch (in.byte() % 7) {
    case 0:
        EXPECT(modelOf(t.mid(pos, len)) == ownedMid(m, pos, len));
        EXPECT(modelOf(t.sliced(pos, len)) == ownedMid(m, pos, len));
        EXPECT(modelOf(v.mid(pos, len)) == viewMid(m, pos, len));
        EXPECT(modelOf(v.sliced(pos, len)) == viewMid(m, pos, len));
        break;
    case 1:
        EXPECT(modelOf(t.left(len)) == headOf(m, len));
        EXPECT(modelOf(t.first(len)) == headOf(m, len));
        EXPECT(modelOf(v.left(len)) == headOf(m, len));
        EXPECT(modelOf(v.first(len)) == headOf(m, len));
        break;
    case 2:
        EXPECT(modelOf(t.right(len)) == tailOf(m, len));
        EXPECT(modelOf(t.last(len)) == tailOf(m, len));
        EXPECT(modelOf(v.right(len)) == tailOf(m, len));
        EXPECT(modelOf(v.last(len)) == tailOf(m, len));
        break;
    case 3:
        EXPECT(modelOf(t.chopped(len)) == choppedOf(m, len));
        EXPECT(modelOf(v.chopped(len)) == choppedOf(m, len));
        break;
    case 4: {
        s.str.truncate(pos);
        if (pos < i64(s.mStr.size()))
            s.mStr.resize(size_t(std::max<i64>(pos, 0)));
        break;
    }
    case 5:
        s.str.chop(len);
        if (len > 0)
            s.mStr.resize(size_t(std::max<i64>(i64(s.mStr.size()) - std::min<i64>(len, i64(s.mStr.size())), 0)));
        break;
    default: {
        const std::string l = freshBytes(in);
        const YxLatin1String lv(l.data(), i64(l.size()));
        const std::string lm = l;
        EXPECT(modelOf(lv.mid(pos, len)) == viewMid(lm, pos, len));
        EXPECT(modelOf(lv.left(len)) == headOf(lm, len));
        EXPECT(modelOf(lv.right(len)) == tailOf(lm, len));
        EXPECT(modelOf(lv.chopped(len)) == choppedOf(lm, len));
        // Characters above 0x7f are Latin-1, not sign-extended bytes.
        for (i64 k = 0; k < lv.size(); ++k)
            EXPECT(lv.at(k).unicode() == static_cast<unsigned char>(l[size_t(k)]));
        if (!l.empty())
            EXPECT(lv.front() == lv.at(0) && lv.back() == lv.at(lv.size() - 1));
        for (i64 k = 0; k < v.size(); ++k)
            EXPECT(v[k] == t.at(k));
        break;
    }
    }
}

void stringSearch(State &s, Input &in)
{
    std::u16string needle;
    YxString holder;
    const YxStringView hayView(s.str);
    const std::u16string &hay = s.mStr;
    const i64 from = in.hostile(s.str.size());
    switch (in.byte() % 4) {
    case 0: {
        const YxString &n = stringArg(s, in, holder, needle);
        EXPECT(s.str.indexOf(n, from) == modelIndexOf(hay, needle, from));
        EXPECT(s.str.lastIndexOf(n, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(s.str.contains(n) == (hay.find(needle) != std::u16string::npos));
        EXPECT(s.str.count(n) == modelCount(hay, needle));
        EXPECT(s.str.startsWith(n) == modelStartsWith(hay, needle));
        EXPECT(s.str.endsWith(n) == modelEndsWith(hay, needle));
        if (isAscii(hay) && isAscii(needle)) {
            const std::u16string lh = asciiLower(hay), ln = asciiLower(needle);
            EXPECT(s.str.indexOf(n, from, Yx::CaseInsensitive) == modelIndexOf(lh, ln, from));
            EXPECT(s.str.lastIndexOf(n, from, Yx::CaseInsensitive) == modelLastIndexOf(lh, ln, from));
            EXPECT(s.str.count(n, Yx::CaseInsensitive) == modelCount(lh, ln));
            EXPECT(s.str.startsWith(n, Yx::CaseInsensitive) == modelStartsWith(lh, ln));
            EXPECT(s.str.endsWith(n, Yx::CaseInsensitive) == modelEndsWith(lh, ln));
        }
        break;
    }
    case 1: {
        const YxStringView n = viewArg(s, in, needle);
        EXPECT(s.str.indexOf(n, from) == modelIndexOf(hay, needle, from));
        EXPECT(s.str.lastIndexOf(n, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(s.str.contains(n) == (hay.find(needle) != std::u16string::npos));
        EXPECT(s.str.count(n) == modelCount(hay, needle));
        EXPECT(s.str.startsWith(n) == modelStartsWith(hay, needle));
        EXPECT(s.str.endsWith(n) == modelEndsWith(hay, needle));
        EXPECT(hayView.indexOf(n, from) == modelIndexOf(hay, needle, from));
        EXPECT(hayView.lastIndexOf(n, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(hayView.contains(n) == (hay.find(needle) != std::u16string::npos));
        EXPECT(hayView.startsWith(n) == modelStartsWith(hay, needle));
        EXPECT(hayView.endsWith(n) == modelEndsWith(hay, needle));
        break;
    }
    case 2: {
        const std::string l = freshBytes(in);
        const YxLatin1String n(l.data(), i64(l.size()));
        needle = latin1Model(l);
        EXPECT(s.str.indexOf(n, from) == modelIndexOf(hay, needle, from));
        EXPECT(s.str.contains(n) == (hay.find(needle) != std::u16string::npos));
        EXPECT(s.str.startsWith(n) == modelStartsWith(hay, needle));
        EXPECT(s.str.endsWith(n) == modelEndsWith(hay, needle));
        EXPECT(hayView.indexOf(n, from) == modelIndexOf(hay, needle, from));
        EXPECT(hayView.contains(n) == (hay.find(needle) != std::u16string::npos));
        EXPECT(hayView.startsWith(n) == modelStartsWith(hay, needle));
        EXPECT(hayView.endsWith(n) == modelEndsWith(hay, needle));
        if (isAscii(hay) && isAscii(needle)) {
            const std::u16string lh = asciiLower(hay), ln = asciiLower(needle);
            EXPECT(s.str.indexOf(n, from, Yx::CaseInsensitive) == modelIndexOf(lh, ln, from));
            EXPECT(s.str.startsWith(n, Yx::CaseInsensitive) == modelStartsWith(lh, ln));
            EXPECT(s.str.endsWith(n, Yx::CaseInsensitive) == modelEndsWith(lh, ln));
        }
        break;
    }
    default: {
        const YxChar c = s.str.isEmpty() || in.flag() ? YxChar(u'a') : s.str.at(in.below(s.str.size()));
        needle = std::u16string(1, c.unicode());
        EXPECT(s.str.indexOf(c, from) == modelIndexOf(hay, needle, from));
        EXPECT(s.str.lastIndexOf(c, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(s.str.contains(c) == (hay.find(needle) != std::u16string::npos));
        EXPECT(s.str.count(c) == modelCount(hay, needle));
        EXPECT(s.str.startsWith(c) == modelStartsWith(hay, needle));
        EXPECT(s.str.endsWith(c) == modelEndsWith(hay, needle));
        EXPECT(hayView.indexOf(c, from) == modelIndexOf(hay, needle, from));
        EXPECT(hayView.lastIndexOf(c, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(hayView.startsWith(c) == modelStartsWith(hay, needle));
        EXPECT(hayView.endsWith(c) == modelEndsWith(hay, needle));
        break;
    }
    }
}

// Every way of ordering the string against another text must agree: with a
// YxString, a view, UTF-8 text and a Latin-1 text.
void stringCompare(State &s, Input &in)
{
    const YxString &a = s.str;
    const std::u16string &ma = s.mStr;
    const YxStringView av(a);
    std::u16string mb;
    YxString holder;
    std::string utf8, latin1;
    bool haveUtf8 = false, haveLatin1 = false;
    switch (in.byte() % 4) {
    case 0: {
        const Text t = freshText(in);
        mb = t.utf16;
        utf8 = t.utf8;
        haveUtf8 = true;
        holder = YxString::fromUtf16(mb.data(), i64(mb.size()));
        break;
    }
    case 1: {
        latin1 = freshBytes(in, false);
        mb = latin1Model(latin1);
        haveLatin1 = true;
        holder = YxString::fromLatin1(latin1.data(), i64(latin1.size()));
        break;
    }
    case 2: {
        // Any bytes, malformed UTF-8 too: a literal orders as the string it
        // decodes to, whichever way the decoding goes.
        static const char bytes[] = {'a', 'B', char(0x80), char(0xc3), char(0xa9), char(0xe2), char(0xff)};
        for (unsigned n = in.byte() % 6; n > 0; --n)
            utf8 += bytes[in.byte() % 7];
        holder = YxString::fromUtf8(utf8.c_str());
        mb = modelOf(holder);
        haveUtf8 = true;
        break;
    }
    default:
        holder = stringArg(s, in, holder, mb);
        break;
    }
    const YxString &b = holder;
    const int expected = sign(ma, mb);
    EXPECT(sign(a.compare(b)) == expected);
    EXPECT(sign(YxString::compare(a, b)) == expected);
    EXPECT(sign(a.compare(YxStringView(b))) == expected);
    EXPECT(sign(av.compare(YxStringView(b))) == expected);
    EXPECT((a == b) == (expected == 0) && (a != b) == (expected != 0));
    EXPECT((a < b) == (expected < 0) && (a <= b) == (expected <= 0));
    EXPECT((a > b) == (expected > 0) && (a >= b) == (expected >= 0));
    EXPECT((av == YxStringView(b)) == (expected == 0) && (av < YxStringView(b)) == (expected < 0));
    EXPECT((av >= YxStringView(b)) == (expected >= 0) && (av > YxStringView(b)) == (expected > 0));
    EXPECT((a == YxStringView(b)) == (expected == 0));
    if (expected == 0)
        EXPECT(yxHash(a) == yxHash(b) && yxHash(av) == yxHash(b));
    if (isAscii(ma) && isAscii(mb)) {
        const int folded = sign(asciiLower(ma), asciiLower(mb));
        EXPECT(sign(a.compare(b, Yx::CaseInsensitive)) == folded);
        EXPECT(sign(av.compare(YxStringView(b), Yx::CaseInsensitive)) == folded);
    }
    if (haveUtf8) {
        const char *u = utf8.c_str();
        EXPECT(sign(yxCompareUtf8(a, u)) == expected);
        EXPECT((a == u) == (expected == 0) && (u == a) == (expected == 0) && (a != u) == (expected != 0));
        EXPECT((a < u) == (expected < 0) && (a <= u) == (expected <= 0));
        EXPECT((a > u) == (expected > 0) && (a >= u) == (expected >= 0));
        EXPECT((u < a) == (expected > 0) && (u <= a) == (expected >= 0));
        EXPECT((u > a) == (expected < 0) && (u >= a) == (expected <= 0));
    }
    if (haveLatin1) {
        const YxLatin1String l(latin1.data(), i64(latin1.size()));
        EXPECT(sign(a.compare(l)) == expected);
        EXPECT(sign(av.compare(l)) == expected);
        EXPECT((a == l) == (expected == 0) && (l == a) == (expected == 0) && (a != l) == (expected != 0));
        EXPECT((av == l) == (expected == 0) && (l != av) == (expected != 0));
        EXPECT((a < l) == (expected < 0) && (a >= l) == (expected >= 0));
        EXPECT((l < a) == (expected > 0) && (l >= a) == (expected <= 0));
        if (isAscii(ma)) {
            const int folded = sign(asciiLower(ma), asciiLower(mb));
            EXPECT(sign(a.compare(l, Yx::CaseInsensitive)) == folded);
            EXPECT(sign(av.compare(l, Yx::CaseInsensitive)) == folded);
        }
    }
}

void stringStorage(State &s, Input &in)
{
    const bool second = in.flag();
    YxString &t = target(s, second);
    std::u16string &m = targetModel(s, second);
    switch (in.byte() % 8) {
    case 0: s.str2 = s.str, s.mStr2 = s.mStr; break;
    case 1: s.str.swap(s.str2), s.mStr.swap(s.mStr2); break;
    case 2: {
        const i64 n = in.below(t.size() + 6) - 1;
        if (in.flag()) {
            t.resize(n, YxChar(u'f'));
            m.resize(size_t(std::max<i64>(n, 0)), u'f');
        } else {
            t.resize(n);
            m.resize(size_t(std::max<i64>(n, 0)), u'\0');
        }
        break;
    }
    case 3:
        if (!t.isEmpty()) {
            const i64 i = in.below(t.size());
            t[i] = YxChar(u'w');
            m[size_t(i)] = u'w';
        }
        break;
    case 4:
        if (!t.isEmpty()) {
            t.data()[0] = YxChar(u'd');
            m[0] = u'd';
        }
        break;
    case 5: {
        const i64 n = in.flag() ? in.below(t.size() + 4) : -1;
        t.fill(YxChar(u'z'), n);
        if (n >= 0)
            m.resize(size_t(n));
        std::fill(m.begin(), m.end(), u'z');
        break;
    }
    case 6:
        if (in.flag())
            t.squeeze();
        else
            t.reserve(in.below(t.size() + 40));
        break;
    default:
        t = t + s.str2;
        m = m + s.mStr2;
        break;
    }
}

// The operators that build a new string, and the edits by one character.
void stringConcatenate(State &s, Input &in)
{
    YxString holder;
    std::u16string arg;
    const Text t = freshText(in);
    const std::string l = freshBytes(in);
    switch (in.byte() % 9) {
    case 0: s.str = s.str + stringArg(s, in, holder, arg), s.mStr += arg; break;
    case 1: s.str = stringArg(s, in, holder, arg) + s.str, s.mStr = arg + s.mStr; break;
    case 2: s.str = s.str + viewArg(s, in, arg), s.mStr += arg; break;
    case 3: s.str = s.str + t.utf8.c_str(), s.mStr += t.utf16; break;
    case 4: s.str = t.utf8.c_str() + s.str, s.mStr = t.utf16 + s.mStr; break;
    case 5: s.str = YxChar(u'c') + (s.str + YxChar(u'd')), s.mStr = u"c" + s.mStr + u"d"; break;
    case 6: s.str = YxLatin1String(l.data(), i64(l.size())) + s.str, s.mStr = latin1Model(l) + s.mStr; break;
    case 7: {
        // Moving leaves the source valid; what it holds is not promised.
        s.str2 = std::move(s.str);
        s.mStr2 = s.mStr;
        s.str.clear(), s.mStr.clear();
        break;
    }
    default: {
        s.str += viewArg(s, in, arg);
        s.mStr += arg;
        break;
    }
    }
}

void stringCharacters(State &s, Input &in)
{
    const YxChar c = s.str.isEmpty() || in.flag() ? YxChar(u'A') : s.str.at(in.below(s.str.size()));
    const char16_t u = c.unicode();
    YxString holder;
    std::u16string arg;
    switch (in.byte() % 4) {
    case 0:
        s.str.remove(c);
        s.mStr.erase(std::remove(s.mStr.begin(), s.mStr.end(), u), s.mStr.end());
        break;
    case 1:
        s.str.replace(c, stringArg(s, in, holder, arg));
        s.mStr = replaced(s.mStr, std::u16string(1, u), arg);
        break;
    case 2:
        if (u < 0x80 && isAscii(s.mStr)) {
            auto lower = [](char16_t x) { return x >= 'A' && x <= 'Z' ? char16_t(x + 32) : x; };
            auto same = [&](char16_t x) { return lower(x) == lower(u); };
            EXPECT(s.str.count(c, Yx::CaseInsensitive) == std::count_if(s.mStr.begin(), s.mStr.end(), same));
            s.str.replace(c, YxChar(u'#'), Yx::CaseInsensitive);
            std::replace_if(s.mStr.begin(), s.mStr.end(), same, u'#');
        }
        break;
    default:
        EXPECT(s.str.count(c) == std::count(s.mStr.begin(), s.mStr.end(), u));
        s.str.replace(c, YxChar(u'%'));
        std::replace(s.mStr.begin(), s.mStr.end(), u, u'%');
        break;
    }
}

// ---- YxByteArray operations ------------------------------------------------------

YxByteArray &bytesTarget(State &s, bool second) { return second ? s.bytes2 : s.bytes; }
std::string &bytesModel(State &s, bool second) { return second ? s.mBytes2 : s.mBytes; }

void bytesAppend(State &s, Input &in)
{
    YxByteArray holder;
    std::string arg, keep;
    const bool prepend = in.flag();
    switch (in.byte() % 5) {
    case 0: {
        const YxByteArray &a = bytesArg(s, in, holder, arg);
        prepend ? s.bytes.prepend(a) : s.bytes.append(a);
        break;
    }
    case 1: {
        const char *p = rawBytesArg(s, in, arg, keep);
        prepend ? s.bytes.prepend(p, i64(arg.size())) : s.bytes.append(p, i64(arg.size()));
        break;
    }
    case 2:
        arg = freshBytes(in, false);
        prepend ? s.bytes.prepend(arg.c_str()) : s.bytes.append(arg.c_str());
        break;
    case 3: {
        const char c = s.bytes.isEmpty() || in.flag() ? 'c' : s.bytes.at(in.below(s.bytes.size()));
        arg = std::string(1, c);
        prepend ? s.bytes.prepend(c) : s.bytes.append(c);
        break;
    }
    default: {
        const i64 n = in.below(6) - 1;
        s.bytes.append(n, 'n');
        s.mBytes.append(size_t(std::max<i64>(n, 0)), 'n');
        return;
    }
    }
    s.mBytes = prepend ? arg + s.mBytes : s.mBytes + arg;
}

void bytesInsert(State &s, Input &in)
{
    YxByteArray holder;
    std::string arg, keep;
    const i64 pos = in.nearby(s.bytes.size());
    switch (in.byte() % 4) {
    case 0: s.bytes.insert(pos, bytesArg(s, in, holder, arg)); break;
    case 1: {
        const char *p = rawBytesArg(s, in, arg, keep);
        s.bytes.insert(pos, p, i64(arg.size()));
        break;
    }
    case 2:
        arg = freshBytes(in, false);
        s.bytes.insert(pos, arg.c_str());
        break;
    default: {
        const char c = s.bytes.isEmpty() || in.flag() ? 'q' : s.bytes.at(in.below(s.bytes.size()));
        arg = std::string(1, c);
        s.bytes.insert(pos, c);
        break;
    }
    }
    insertPadded(s.mBytes, pos, arg);
}

void bytesRemoveReplace(State &s, Input &in)
{
    const bool second = in.flag();
    YxByteArray &t = bytesTarget(s, second);
    std::string &m = bytesModel(s, second);
    const i64 pos = in.hostile(t.size()), len = in.hostile(t.size());
    YxByteArray holder;
    std::string arg, keep;
    switch (in.byte() % 3) {
    case 0:
        t.remove(pos, len);
        removeAt(m, pos, len);
        break;
    case 1:
        t.replace(pos, len, bytesArg(s, in, holder, arg));
        replaceAt(m, pos, len, arg);
        break;
    default: {
        const char *p = rawBytesArg(s, in, arg, keep);
        t.replace(pos, len, p, i64(arg.size()));
        replaceAt(m, pos, len, arg);
        break;
    }
    }
}

void bytesReplaceText(State &s, Input &in)
{
    YxByteArray holderB, holderA;
    std::string before, after;
    const YxByteArray &b = bytesArg(s, in, holderB, before);
    const YxByteArray &a = bytesArg(s, in, holderA, after);
    const std::string old = s.mBytes;
    // An empty pattern leaves the array as it is.
    auto expect = [&](const std::string &bf, const std::string &af) {
        s.mBytes = bf.empty() ? old : replaced(old, bf, af);
    };
    switch (in.byte() % 4) {
    case 0:
        s.bytes.replace(b, a);
        expect(before, after);
        break;
    case 1: {
        if (before.empty())
            return;
        s.bytes.replace(before[0], a);
        expect(before.substr(0, 1), after);
        break;
    }
    case 2: {
        if (before.empty())
            return;
        const char c = before[0], d = after.empty() ? '-' : after[0];
        s.bytes.replace(c, d);
        std::replace(s.mBytes.begin(), s.mBytes.end(), c, d);
        break;
    }
    default: {
        // NUL-terminated forms see the texts up to their first NUL.
        const std::string bf = before.c_str(), af = after.c_str();
        s.bytes.replace(bf.c_str(), af.c_str());
        expect(bf, af);
        break;
    }
    }
}

void bytesSlice(State &s, Input &in)
{
    const YxByteArray &t = s.bytes;
    const std::string &m = s.mBytes;
    const i64 pos = in.hostile(t.size()), len = in.hostile(t.size());
    const YxLatin1String v(t);
    switch (in.byte() % 6) {
    case 0:
        EXPECT(modelOf(t.mid(pos, len)) == ownedMid(m, pos, len));
        EXPECT(modelOf(t.sliced(pos, len)) == ownedMid(m, pos, len));
        EXPECT(modelOf(v.mid(pos, len)) == viewMid(m, pos, len));
        break;
    case 1:
        EXPECT(modelOf(t.left(len)) == headOf(m, len));
        EXPECT(modelOf(t.first(len)) == headOf(m, len));
        EXPECT(modelOf(v.first(len)) == headOf(m, len));
        break;
    case 2:
        EXPECT(modelOf(t.right(len)) == tailOf(m, len));
        EXPECT(modelOf(t.last(len)) == tailOf(m, len));
        EXPECT(modelOf(v.last(len)) == tailOf(m, len));
        break;
    case 3:
        EXPECT(modelOf(t.chopped(len)) == choppedOf(m, len));
        EXPECT(modelOf(v.chopped(len)) == choppedOf(m, len));
        break;
    case 4:
        s.bytes.truncate(pos);
        if (pos < i64(s.mBytes.size()))
            s.mBytes.resize(size_t(std::max<i64>(pos, 0)));
        break;
    default:
        s.bytes.chop(len);
        if (len > 0)
            s.mBytes.resize(size_t(i64(s.mBytes.size()) - std::min<i64>(len, i64(s.mBytes.size()))));
        break;
    }
}

void bytesSearch(State &s, Input &in)
{
    YxByteArray holder;
    std::string needle;
    const std::string &hay = s.mBytes;
    const i64 from = in.hostile(s.bytes.size());
    const YxLatin1String hayView(s.bytes);
    switch (in.byte() % 3) {
    case 0: {
        const YxByteArray &n = bytesArg(s, in, holder, needle);
        EXPECT(s.bytes.indexOf(n, from) == modelIndexOf(hay, needle, from));
        EXPECT(s.bytes.lastIndexOf(n, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(s.bytes.contains(n) == (hay.find(needle) != std::string::npos));
        EXPECT(s.bytes.count(n) == modelCount(hay, needle));
        EXPECT(s.bytes.startsWith(n) == modelStartsWith(hay, needle));
        EXPECT(s.bytes.endsWith(n) == modelEndsWith(hay, needle));
        const YxLatin1String nv(n);
        EXPECT(hayView.startsWith(nv) == modelStartsWith(hay, needle));
        EXPECT(hayView.endsWith(nv) == modelEndsWith(hay, needle));
        EXPECT((hayView == nv) == (hay == needle));
        break;
    }
    case 1: {
        needle = freshBytes(in, false);
        const char *n = needle.c_str();
        EXPECT(s.bytes.indexOf(n, from) == modelIndexOf(hay, needle, from));
        EXPECT(s.bytes.lastIndexOf(n, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(s.bytes.contains(n) == (hay.find(needle) != std::string::npos));
        EXPECT(s.bytes.count(n) == modelCount(hay, needle));
        EXPECT(s.bytes.startsWith(n) == modelStartsWith(hay, needle));
        EXPECT(s.bytes.endsWith(n) == modelEndsWith(hay, needle));
        break;
    }
    default: {
        const char c = s.bytes.isEmpty() || in.flag() ? 'a' : s.bytes.at(in.below(s.bytes.size()));
        needle = std::string(1, c);
        EXPECT(s.bytes.indexOf(c, from) == modelIndexOf(hay, needle, from));
        EXPECT(s.bytes.lastIndexOf(c, from) == modelLastIndexOf(hay, needle, from));
        EXPECT(s.bytes.contains(c) == (hay.find(needle) != std::string::npos));
        EXPECT(s.bytes.count(c) == modelCount(hay, needle));
        EXPECT(s.bytes.startsWith(c) == modelStartsWith(hay, needle));
        EXPECT(s.bytes.endsWith(c) == modelEndsWith(hay, needle));
        break;
    }
    }
}

void bytesCompare(State &s, Input &in)
{
    YxByteArray holder;
    std::string mb;
    const YxByteArray &b = bytesArg(s, in, holder, mb);
    const YxByteArray &a = s.bytes;
    const std::string &ma = s.mBytes;
    const int expected = sign(ma, mb);
    EXPECT(sign(a.compare(b)) == expected);
    EXPECT((a == b) == (expected == 0) && (a != b) == (expected != 0));
    EXPECT((a < b) == (expected < 0) && (a <= b) == (expected <= 0));
    EXPECT((a > b) == (expected > 0) && (a >= b) == (expected >= 0));
    EXPECT(sign(a.compare(b, Yx::CaseInsensitive)) == sign(asciiLower(ma), asciiLower(mb)));
    if (expected == 0)
        EXPECT(yxHash(a) == yxHash(b));
    if (mb.find('\0') == std::string::npos) {
        const char *c = mb.c_str();
        EXPECT(sign(a.compare(c)) == expected);
        EXPECT((a == c) == (expected == 0) && (c == a) == (expected == 0) && (a != c) == (expected != 0));
        EXPECT((a < c) == (expected < 0) && (c < a) == (expected > 0) && (a >= c) == (expected >= 0));
    }
    // The same bytes as Latin-1 order the same way as UTF-16.
    const YxString la = YxString::fromLatin1(a), lb = YxString::fromLatin1(b);
    EXPECT(sign(la.compare(YxLatin1String(b))) == expected);
    EXPECT(sign(la.compare(lb)) == expected);
}

void bytesStorage(State &s, Input &in)
{
    const bool second = in.flag();
    YxByteArray &t = bytesTarget(s, second);
    std::string &m = bytesModel(s, second);
    switch (in.byte() % 7) {
    case 0: s.bytes2 = s.bytes, s.mBytes2 = s.mBytes; break;
    case 1: s.bytes.swap(s.bytes2), s.mBytes.swap(s.mBytes2); break;
    case 2: {
        // resize(n) leaves new bytes unset: only shrink with it.
        const i64 n = in.below(t.size() + 6) - 1;
        if (n <= t.size()) {
            t.resize(n);
            m.resize(size_t(std::max<i64>(n, 0)));
        } else {
            t.resize(n, 'f');
            m.resize(size_t(n), 'f');
        }
        break;
    }
    case 3:
        if (!t.isEmpty()) {
            const i64 i = in.below(t.size());
            t[i] = 'w';
            m[size_t(i)] = 'w';
        }
        break;
    case 4: {
        const i64 n = in.flag() ? in.below(t.size() + 4) : -1;
        t.fill('z', n);
        if (n >= 0)
            m.resize(size_t(n));
        std::fill(m.begin(), m.end(), 'z');
        break;
    }
    case 5:
        if (in.flag())
            t.squeeze();
        else
            t.reserve(in.below(t.size() + 40));
        break;
    default:
        t = t + s.bytes2;
        m = m + s.mBytes2;
        break;
    }
}

void bytesConcatenate(State &s, Input &in)
{
    YxByteArray holder;
    std::string arg;
    const std::string c = freshBytes(in, false);
    switch (in.byte() % 7) {
    case 0: s.bytes = s.bytes + bytesArg(s, in, holder, arg), s.mBytes += arg; break;
    case 1: s.bytes = bytesArg(s, in, holder, arg) + s.bytes, s.mBytes = arg + s.mBytes; break;
    case 2: s.bytes = s.bytes + c.c_str(), s.mBytes += c; break;
    case 3: s.bytes = c.c_str() + s.bytes, s.mBytes = c + s.mBytes; break;
    case 4: s.bytes = 'c' + (s.bytes + 'd'), s.mBytes = "c" + s.mBytes + "d"; break;
    case 5: {
        s.bytes2 = std::move(s.bytes);
        s.mBytes2 = s.mBytes;
        s.bytes.clear(), s.mBytes.clear();
        break;
    }
    default: {
        // Pattern and replacement by pointer and length, either into the
        // array itself.
        std::string before, after, keepB, keepA;
        const char *b = rawBytesArg(s, in, before, keepB);
        const char *a = rawBytesArg(s, in, after, keepA);
        const std::string old = s.mBytes;
        s.bytes.replace(b, i64(before.size()), a, i64(after.size()));
        s.mBytes = before.empty() ? old : replaced(old, before, after);
        break;
    }
    }
}

// ---- the table -----------------------------------------------------------------

struct Operation
{
    const char *name;
    void (*run)(State &, Input &);
};
const Operation operations[] = {
    {"list append", listAppend},
    {"list insert", listInsert},
    {"list remove", listRemove},
    {"list remove matching", listRemoveMatching},
    {"list resize", listResize},
    {"list slice", listSlice},
    {"list search", listSearch},
    {"list reorder", listReorder},
    {"list copies", listCopies},
    {"list with throwing copies", listThrowing},
    {"string append", stringAppend},
    {"string insert", stringInsert},
    {"string remove/replace", stringRemoveReplace},
    {"string replace text", stringReplaceText},
    {"string slice", stringSlice},
    {"string search", stringSearch},
    {"string compare", stringCompare},
    {"string storage", stringStorage},
    {"string concatenate", stringConcatenate},
    {"string characters", stringCharacters},
    {"bytes append", bytesAppend},
    {"bytes insert", bytesInsert},
    {"bytes remove/replace", bytesRemoveReplace},
    {"bytes replace text", bytesReplaceText},
    {"bytes slice", bytesSlice},
    {"bytes search", bytesSearch},
    {"bytes compare", bytesCompare},
    {"bytes storage", bytesStorage},
    {"bytes concatenate", bytesConcatenate},
};
constexpr unsigned operationCount = sizeof(operations) / sizeof(operations[0]);

// With YX_FUZZ_TRACE set, each step is printed (the models before and after),
// to read a finding.
const bool trace = std::getenv("YX_FUZZ_TRACE") != nullptr;
template <typename S>
std::string printable(const S &text)
{
    std::string out;
    for (auto c : text) {
        const unsigned u = unsigned(c) & (sizeof(c) == 1 ? 0xffu : 0xffffu);
        char buf[12];
        std::snprintf(buf, sizeof buf, u >= 0x20 && u < 0x7f ? "%c" : "\\x{%x}", u);
        out += buf;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, data + size};
    {
        State s;
        // Keep the texts small: what matters is their shape, not their size.
        for (int steps = 0; in.more() && steps < 200; ++steps) {
            const Operation &op = operations[in.byte() % operationCount];
            currentOp = op.name;
            const std::u16string strBefore = s.mStr;
            const std::string bytesBefore = s.mBytes;
            op.run(s, in);
            if (trace) {
                std::fprintf(stderr, "%s: string \"%s\" -> \"%s\", bytes \"%s\" -> \"%s\"\n", op.name,
                             printable(strBefore).c_str(), printable(s.mStr).c_str(),
                             printable(bytesBefore).c_str(), printable(s.mBytes).c_str());
            }
            checkAll(s);
            if (s.mList.size() > 64 || s.mOther.size() > 64) {
                s.list.clear(), s.mList.clear();
                s.other.clear(), s.mOther.clear();
            }
            if (s.mStr.size() > 256 || s.mStr2.size() > 256) {
                s.str.clear(), s.mStr.clear(), s.str2.clear(), s.mStr2.clear();
                s.strPeak = 0;
            }
            if (s.mBytes.size() > 256 || s.mBytes2.size() > 256) {
                s.bytes.clear(), s.mBytes.clear(), s.bytes2.clear(), s.mBytes2.clear();
                s.bytesPeak = 0;
            }
        }
    }
    currentOp = "the end of the input";
    EXPECT(Item::live == 0);
    return 0;
}
