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
#include <type_traits>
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

// A view for YxString's view overloads: of a fresh text (kept in model), of
// the string itself or a slice of it, pointing into the storage that the
// operation may move.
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
// Pointer and length into the array itself or a fresh text (kept in model).
const char *rawBytesArg(State &s, Input &in, std::string &model)
{
    if (in.flag()) {
        model = freshBytes(in);
        return model.data();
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

// YxString and YxByteArray are edited, sliced, searched and compared by the
// same names, so one body per kind of operation serves both. A side says
// which texts of the state it works on (the text and a copy that may share
// its block: a write to one must never show in the other), the view over it
// and how it makes its operands. Where the two APIs really differ, the
// bodies say so.
struct StringSide
{
    using Owned = YxString;
    using View = YxStringView;
    using Model = std::u16string;
    using Char = YxChar;
    static constexpr bool isString = true;

    static Owned &text(State &s, bool second = false) { return second ? s.str2 : s.str; }
    static Model &model(State &s, bool second = false) { return second ? s.mStr2 : s.mStr; }
    static Char unit(char16_t c) { return YxChar(c); }
    static char16_t unitOf(YxChar c) { return c.unicode(); }
    static Owned fresh(Input &in, Model &model)
    {
        model = freshText(in).utf16;
        return YxString::fromUtf16(model.data(), i64(model.size()));
    }
    // The const char * overloads read UTF-8.
    static std::string literal(Input &in, Model &model)
    {
        const Text t = freshText(in);
        model = t.utf16;
        return t.utf8;
    }
    // Null for a view of a null string.
    static const YxChar *pointerArg(State &s, Input &in, Model &model) { return viewArg(s, in, model).data(); }
};
struct BytesSide
{
    using Owned = YxByteArray;
    using View = YxLatin1String;
    using Model = std::string;
    using Char = char;
    static constexpr bool isString = false;

    static Owned &text(State &s, bool second = false) { return second ? s.bytes2 : s.bytes; }
    static Model &model(State &s, bool second = false) { return second ? s.mBytes2 : s.mBytes; }
    static Char unit(char c) { return c; }
    static char unitOf(char c) { return c; }
    static Owned fresh(Input &in, Model &model)
    {
        model = freshBytes(in);
        return YxByteArray(model.data(), i64(model.size()));
    }
    // The const char * overloads stop at the first NUL: none in these.
    static std::string literal(Input &in, Model &model)
    {
        model = freshBytes(in, false);
        return model;
    }
    static const char *pointerArg(State &s, Input &in, Model &model) { return rawBytesArg(s, in, model); }
};

// An owned argument: a fresh one, the text itself, its copy, or a slice of
// it. The reference may be to the text being changed.
template <typename T>
const typename T::Owned &ownedArg(State &s, Input &in, typename T::Owned &holder, typename T::Model &model)
{
    const typename T::Owned &t = T::text(s);
    switch (in.byte() % 4) {
    case 0: model = T::model(s); return t;
    case 1: model = T::model(s, true); return T::text(s, true);
    case 2: {
        const i64 pos = in.hostile(t.size()), len = in.hostile(t.size());
        holder = t.mid(pos, len);
        model = ownedMid(T::model(s), pos, len);
        EXPECT(modelOf(holder) == model);
        return holder;
    }
    default:
        holder = T::fresh(in, model);
        return holder;
    }
}
// One unit: of the text itself, or the fallback.
template <typename T>
typename T::Char unitArg(State &s, Input &in, char fallback, typename T::Model &model)
{
    const typename T::Owned &t = T::text(s);
    const typename T::Char c = t.isEmpty() || in.flag() ? T::unit(fallback) : t.at(in.below(t.size()));
    model = typename T::Model(1, T::unitOf(c));
    return c;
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

// ---- YxString and YxByteArray operations ---------------------------------------

template <typename T>
void textAppend(State &s, Input &in)
{
    typename T::Owned holder;
    typename T::Model arg;
    typename T::Owned &t = T::text(s);
    typename T::Model &m = T::model(s);
    bool prepend = in.flag();
    const auto edit = [&](const auto &...a) { prepend ? t.prepend(a...) : t.append(a...); };
    const unsigned k = in.byte() % (T::isString ? 7 : 5);
    switch (k) {
    case 0: edit(ownedArg<T>(s, in, holder, arg)); break;
    case 1: {
        const auto *p = T::pointerArg(s, in, arg);
        edit(p, i64(arg.size()));
        break;
    }
    case 2: {
        const std::string l = T::literal(in, arg);
        edit(l.c_str());
        break;
    }
    case 3: edit(unitArg<T>(s, in, 'c', arg)); break;
    default:
        if constexpr (T::isString) {
            // Only YxString takes a view, UTF-8 in a YxByteArray and Latin-1.
            if (k == 4) {
                edit(viewArg(s, in, arg));
            } else if (k == 5) {
                const Text f = freshText(in);
                arg = f.utf16;
                edit(YxByteArray(f.utf8.data(), i64(f.utf8.size())));
            } else {
                const std::string l = freshBytes(in);
                arg = latin1Model(l);
                if (prepend)
                    t.prepend(YxLatin1String(l.data(), i64(l.size())));
                else
                    t += YxString(YxLatin1String(l.data(), i64(l.size())));
            }
        } else {
            // Only YxByteArray appends a run of one byte (and only appends it).
            const i64 n = in.below(6) - 1;
            t.append(n, 'n');
            arg.assign(size_t(std::max<i64>(n, 0)), 'n');
            prepend = false;
        }
        break;
    }
    m = prepend ? arg + m : m + arg;
}

template <typename T>
void textInsert(State &s, Input &in)
{
    typename T::Owned holder;
    typename T::Model arg;
    typename T::Owned &t = T::text(s);
    const i64 pos = in.nearby(t.size());
    switch (in.byte() % (T::isString ? 5 : 4)) {
    case 0: t.insert(pos, ownedArg<T>(s, in, holder, arg)); break;
    case 1: {
        const auto *p = T::pointerArg(s, in, arg);
        i64 len = i64(arg.size());
        // A negative length is no text to YxString, wherever it goes; to
        // YxByteArray it means NUL-terminated, so it gets sizes only.
        if constexpr (T::isString) {
            if (in.byte() % 4 == 0)
                len = -1;
        }
        t.insert(pos, p, len);
        if (!p)
            return; // no text at all, not even an empty one: nothing to pad for
        if (len < 0)
            arg.clear();
        break;
    }
    case 2: {
        const std::string l = T::literal(in, arg);
        t.insert(pos, l.c_str());
        break;
    }
    case 3: t.insert(pos, unitArg<T>(s, in, 'q', arg)); break;
    default:
        if constexpr (T::isString) // only YxString takes a view
            t.insert(pos, viewArg(s, in, arg));
        break;
    }
    insertPadded(T::model(s), pos, arg);
}

template <typename T>
void textRemoveReplace(State &s, Input &in)
{
    const bool second = in.flag();
    typename T::Owned &t = T::text(s, second);
    typename T::Model &m = T::model(s, second);
    const i64 pos = in.hostile(t.size()), len = in.hostile(t.size());
    typename T::Owned holder;
    typename T::Model arg;
    switch (in.byte() % (T::isString ? 4 : 3)) {
    case 0:
        t.remove(pos, len);
        removeAt(m, pos, len);
        break;
    case 1: {
        const typename T::Owned &a = ownedArg<T>(s, in, holder, arg);
        t.replace(pos, len, a);
        replaceAt(m, pos, len, arg);
        break;
    }
    case 2: {
        const auto *p = T::pointerArg(s, in, arg);
        t.replace(pos, len, p, i64(arg.size()));
        replaceAt(m, pos, len, arg);
        break;
    }
    default:
        if constexpr (T::isString) { // only YxString replaces a range by one character
            t.replace(pos, len, YxChar(u'r'));
            replaceAt(m, pos, len, std::u16string(u"r"));
        }
        break;
    }
}

template <typename T>
void textReplaceText(State &s, Input &in)
{
    using Model = typename T::Model;
    typename T::Owned holderB, holderA;
    Model before, after;
    const typename T::Owned &b = ownedArg<T>(s, in, holderB, before);
    const typename T::Owned &a = ownedArg<T>(s, in, holderA, after);
    typename T::Owned &t = T::text(s);
    Model &m = T::model(s);
    const Model old = m;
    switch (in.byte() % (T::isString ? 5 : 4)) {
    case 0:
        if (!before.empty()) {
            t.replace(b, a);
            m = replaced(old, before, after);
        } else if constexpr (T::isString) {
            // An empty pattern matches before every character and at the
            // end of a YxString; a YxByteArray is left as it is.
            if ((old.size() + 1) * (after.size() + 1) > 1024)
                return; // a text this long only slows the run down
            t.replace(b, a);
            Model out = after;
            for (auto c : old)
                out.append(1, c).append(after);
            m = out;
        } else {
            t.replace(b, a);
        }
        break;
    case 1:
        if (before.empty())
            return;
        t.replace(T::unit(before[0]), a);
        m = replaced(old, Model(1, before[0]), after);
        break;
    case 2: {
        if (before.empty())
            return;
        const auto c = before[0], d = after.empty() ? typename Model::value_type('-') : after[0];
        t.replace(T::unit(c), T::unit(d));
        std::replace(m.begin(), m.end(), c, d);
        break;
    }
    case 3:
        if constexpr (T::isString) { // only YxString removes a pattern
            if (before.empty())
                return;
            t.remove(b);
            m = replaced(old, before, Model());
        } else { // only YxByteArray takes NUL-terminated patterns
            // They see the texts up to their first NUL.
            const std::string bf = before.c_str(), af = after.c_str();
            t.replace(bf.c_str(), af.c_str());
            m = bf.empty() ? old : replaced(old, bf, af);
        }
        break;
    default:
        if constexpr (T::isString) { // only YxString folds case
            // Where folding is plain ASCII.
            if (before.empty() || !isAscii(old) || !isAscii(before))
                return;
            t.replace(b, a, Yx::CaseInsensitive);
            const Model lower = asciiLower(old), key = asciiLower(before);
            Model out;
            size_t last = 0;
            for (size_t at = lower.find(key); at != Model::npos; at = lower.find(key, last)) {
                out.append(old, last, at - last).append(after);
                last = at + key.size();
            }
            m = out.append(old, last, Model::npos);
        }
        break;
    }
}

template <typename T>
void textSlice(State &s, Input &in)
{
    typename T::Owned &t = T::text(s);
    typename T::Model &m = T::model(s);
    const i64 pos = in.hostile(t.size()), len = in.hostile(t.size());
    const typename T::View v(t);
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
    case 4:
        t.truncate(pos);
        if (pos < i64(m.size()))
            m.resize(size_t(std::max<i64>(pos, 0)));
        break;
    case 5:
        t.chop(len);
        if (len > 0)
            m.resize(size_t(i64(m.size()) - std::min<i64>(len, i64(m.size()))));
        break;
    default:
        // The view's characters are the text's units; a Latin-1 one's above
        // 0x7f are Latin-1, not sign-extended bytes.
        for (i64 k = 0; k < v.size(); ++k)
            EXPECT(v.at(k).unicode() == (unsigned(m[size_t(k)]) & (T::isString ? 0xffffu : 0xffu)));
        if (!m.empty())
            EXPECT(v.front() == v.at(0) && v.back() == v.at(v.size() - 1));
        if constexpr (T::isString) {
            for (i64 k = 0; k < v.size(); ++k)
                EXPECT(v[k] == t.at(k));
            // A Latin-1 view of any bytes, beside the string.
            const std::string l = freshBytes(in);
            const YxLatin1String lv(l.data(), i64(l.size()));
            EXPECT(modelOf(lv.mid(pos, len)) == viewMid(l, pos, len));
            EXPECT(modelOf(lv.left(len)) == headOf(l, len));
            EXPECT(modelOf(lv.right(len)) == tailOf(l, len));
            EXPECT(modelOf(lv.chopped(len)) == choppedOf(l, len));
            for (i64 k = 0; k < lv.size(); ++k)
                EXPECT(lv.at(k).unicode() == static_cast<unsigned char>(l[size_t(k)]));
            if (!l.empty())
                EXPECT(lv.front() == lv.at(0) && lv.back() == lv.at(lv.size() - 1));
        }
        break;
    }
}

// Every search of the owned text for one needle, against the model.
template <typename O, typename N, typename M>
void expectFinds(const O &t, const N &n, const M &hay, const M &needle, i64 from)
{
    EXPECT(t.indexOf(n, from) == modelIndexOf(hay, needle, from));
    EXPECT(t.lastIndexOf(n, from) == modelLastIndexOf(hay, needle, from));
    EXPECT(t.contains(n) == (hay.find(needle) != M::npos));
    EXPECT(t.count(n) == modelCount(hay, needle));
    EXPECT(t.startsWith(n) == modelStartsWith(hay, needle));
    EXPECT(t.endsWith(n) == modelEndsWith(hay, needle));
}
// The same, folding ASCII case, where the text and the needle are ASCII.
template <typename N>
void expectFindsFolded(const YxString &t, const N &n, const std::u16string &hay, const std::u16string &needle,
                       i64 from)
{
    if (!isAscii(hay) || !isAscii(needle))
        return;
    const std::u16string lh = asciiLower(hay), ln = asciiLower(needle);
    EXPECT(t.indexOf(n, from, Yx::CaseInsensitive) == modelIndexOf(lh, ln, from));
    EXPECT(t.startsWith(n, Yx::CaseInsensitive) == modelStartsWith(lh, ln));
    EXPECT(t.endsWith(n, Yx::CaseInsensitive) == modelEndsWith(lh, ln));
    if constexpr (!std::is_same_v<N, YxLatin1String>) { // no such searches for a Latin-1 needle
        EXPECT(t.lastIndexOf(n, from, Yx::CaseInsensitive) == modelLastIndexOf(lh, ln, from));
        EXPECT(t.count(n, Yx::CaseInsensitive) == modelCount(lh, ln));
    }
}

template <typename T>
void textSearch(State &s, Input &in)
{
    typename T::Owned holder;
    typename T::Model needle;
    const typename T::Owned &t = T::text(s);
    const typename T::Model &hay = T::model(s);
    const typename T::View hayView(t);
    const i64 from = in.hostile(t.size());
    switch (in.byte() % (T::isString ? 4 : 3)) {
    case 0: {
        const typename T::Owned &n = ownedArg<T>(s, in, holder, needle);
        expectFinds(t, n, hay, needle, from);
        const typename T::View nv(n);
        EXPECT(hayView.startsWith(nv) == modelStartsWith(hay, needle));
        EXPECT(hayView.endsWith(nv) == modelEndsWith(hay, needle));
        EXPECT((hayView == nv) == (hay == needle));
        if constexpr (T::isString) // only YxString folds case
            expectFindsFolded(t, n, hay, needle, from);
        break;
    }
    case 1: {
        const typename T::Char c = unitArg<T>(s, in, 'a', needle);
        expectFinds(t, c, hay, needle, from);
        if constexpr (T::isString) { // a Latin-1 view has no searches by character
            EXPECT(hayView.indexOf(c, from) == modelIndexOf(hay, needle, from));
            EXPECT(hayView.lastIndexOf(c, from) == modelLastIndexOf(hay, needle, from));
            EXPECT(hayView.startsWith(c) == modelStartsWith(hay, needle));
            EXPECT(hayView.endsWith(c) == modelEndsWith(hay, needle));
        }
        break;
    }
    case 2:
        if constexpr (T::isString) { // a view needle, searched for in the string and its view
            const YxStringView n = viewArg(s, in, needle);
            expectFinds(t, n, hay, needle, from);
            EXPECT(hayView.indexOf(n, from) == modelIndexOf(hay, needle, from));
            EXPECT(hayView.lastIndexOf(n, from) == modelLastIndexOf(hay, needle, from));
            EXPECT(hayView.contains(n) == (hay.find(needle) != std::u16string::npos));
            EXPECT(hayView.startsWith(n) == modelStartsWith(hay, needle));
            EXPECT(hayView.endsWith(n) == modelEndsWith(hay, needle));
        } else { // only YxByteArray searches for NUL-terminated text
            const std::string n = T::literal(in, needle);
            expectFinds(t, n.c_str(), hay, needle, from);
        }
        break;
    default:
        if constexpr (T::isString) { // a Latin-1 needle, which has fewer searches
            const std::string l = freshBytes(in);
            const YxLatin1String n(l.data(), i64(l.size()));
            needle = latin1Model(l);
            EXPECT(t.indexOf(n, from) == modelIndexOf(hay, needle, from));
            EXPECT(t.contains(n) == (hay.find(needle) != std::u16string::npos));
            EXPECT(t.startsWith(n) == modelStartsWith(hay, needle));
            EXPECT(t.endsWith(n) == modelEndsWith(hay, needle));
            EXPECT(hayView.indexOf(n, from) == modelIndexOf(hay, needle, from));
            EXPECT(hayView.contains(n) == (hay.find(needle) != std::u16string::npos));
            EXPECT(hayView.startsWith(n) == modelStartsWith(hay, needle));
            EXPECT(hayView.endsWith(n) == modelEndsWith(hay, needle));
            expectFindsFolded(t, n, hay, needle, from);
        }
        break;
    }
}

// Every way of ordering the text against another must agree: with an owned
// text, a NUL-terminated one (UTF-8 to YxString), and what each type adds.
template <typename T>
void textCompare(State &s, Input &in)
{
    const typename T::Owned &a = T::text(s);
    const typename T::Model &ma = T::model(s);
    typename T::Model mb;
    typename T::Owned holder;
    const typename T::Owned *other = &holder;
    std::string literal, latin1;
    bool haveLiteral = false, haveLatin1 = false;
    if constexpr (T::isString) {
        // A YxString also orders against UTF-8, also malformed, and Latin-1.
        switch (in.byte() % 4) {
        case 0: {
            const Text t = freshText(in);
            mb = t.utf16;
            literal = t.utf8;
            haveLiteral = true;
            holder = YxString::fromUtf16(mb.data(), i64(mb.size()));
            break;
        }
        case 1:
            latin1 = freshBytes(in, false);
            mb = latin1Model(latin1);
            haveLatin1 = true;
            holder = YxString::fromLatin1(latin1.data(), i64(latin1.size()));
            break;
        case 2: {
            // Any bytes, malformed UTF-8 too: a literal orders as the string
            // it decodes to, whichever way the decoding goes.
            static const char bytes[] = {'a', 'B', char(0x80), char(0xc3), char(0xa9), char(0xe2), char(0xff)};
            for (unsigned n = in.byte() % 6; n > 0; --n)
                literal += bytes[in.byte() % 7];
            holder = YxString::fromUtf8(literal.c_str());
            mb = modelOf(holder);
            haveLiteral = true;
            break;
        }
        default: other = &ownedArg<T>(s, in, holder, mb); break;
        }
    } else {
        other = &ownedArg<T>(s, in, holder, mb);
        haveLiteral = mb.find('\0') == std::string::npos;
        literal = mb;
    }
    const typename T::Owned &b = *other;
    const int expected = sign(ma, mb);
    EXPECT(sign(a.compare(b)) == expected);
    EXPECT((a == b) == (expected == 0) && (a != b) == (expected != 0));
    EXPECT((a < b) == (expected < 0) && (a <= b) == (expected <= 0));
    EXPECT((a > b) == (expected > 0) && (a >= b) == (expected >= 0));
    if (expected == 0)
        EXPECT(yxHash(a) == yxHash(b));
    // YxByteArray folds ASCII only, so it always has a model; YxString
    // folds more, so only ASCII texts do.
    if (!T::isString || (isAscii(ma) && isAscii(mb)))
        EXPECT(sign(a.compare(b, Yx::CaseInsensitive)) == sign(asciiLower(ma), asciiLower(mb)));
    if (haveLiteral) {
        const char *c = literal.c_str();
        if constexpr (T::isString)
            EXPECT(sign(yxCompareUtf8(a, c)) == expected);
        else
            EXPECT(sign(a.compare(c)) == expected);
        EXPECT((a == c) == (expected == 0) && (c == a) == (expected == 0) && (a != c) == (expected != 0));
        EXPECT((a < c) == (expected < 0) && (a <= c) == (expected <= 0));
        EXPECT((a > c) == (expected > 0) && (a >= c) == (expected >= 0));
        EXPECT((c < a) == (expected > 0) && (c <= a) == (expected >= 0));
        EXPECT((c > a) == (expected < 0) && (c >= a) == (expected <= 0));
    }
    if constexpr (T::isString) { // the comparisons only YxString and its view have
        const YxStringView av(a), bv(b);
        EXPECT(sign(YxString::compare(a, b)) == expected);
        EXPECT(sign(a.compare(bv)) == expected);
        EXPECT(sign(av.compare(bv)) == expected);
        EXPECT((av == bv) == (expected == 0) && (av < bv) == (expected < 0));
        EXPECT((av >= bv) == (expected >= 0) && (av > bv) == (expected > 0));
        EXPECT((a == bv) == (expected == 0));
        if (expected == 0)
            EXPECT(yxHash(av) == yxHash(b));
        if (isAscii(ma) && isAscii(mb))
            EXPECT(sign(av.compare(bv, Yx::CaseInsensitive)) == sign(asciiLower(ma), asciiLower(mb)));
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
    } else {
        // The same bytes as Latin-1 order the same way as UTF-16.
        const YxString la = YxString::fromLatin1(a), lb = YxString::fromLatin1(b);
        EXPECT(sign(la.compare(YxLatin1String(b))) == expected);
        EXPECT(sign(la.compare(lb)) == expected);
    }
}

template <typename T>
void textStorage(State &s, Input &in)
{
    using Unit = typename T::Model::value_type;
    const bool second = in.flag();
    typename T::Owned &t = T::text(s, second), &first = T::text(s), &copy = T::text(s, true);
    typename T::Model &m = T::model(s, second), &mFirst = T::model(s), &mCopy = T::model(s, true);
    switch (in.byte() % 8) {
    case 0: copy = first, mCopy = mFirst; break;
    case 1: first.swap(copy), mFirst.swap(mCopy); break;
    case 2: {
        // resize(n) makes new characters NUL in a YxString but leaves new
        // bytes unset in a YxByteArray: there it only shrinks.
        const i64 n = in.below(t.size() + 6) - 1;
        if (in.flag() || (!T::isString && n > t.size())) {
            t.resize(n, T::unit('f'));
            m.resize(size_t(std::max<i64>(n, 0)), Unit('f'));
        } else {
            t.resize(n);
            m.resize(size_t(std::max<i64>(n, 0)), Unit(0));
        }
        break;
    }
    case 3:
        if (!t.isEmpty()) {
            const i64 i = in.below(t.size());
            t[i] = T::unit('w');
            m[size_t(i)] = Unit('w');
        }
        break;
    case 4:
        if (!t.isEmpty()) {
            t.data()[0] = T::unit('d');
            m[0] = Unit('d');
        }
        break;
    case 5: {
        const i64 n = in.flag() ? in.below(t.size() + 4) : -1;
        t.fill(T::unit('z'), n);
        if (n >= 0)
            m.resize(size_t(n));
        std::fill(m.begin(), m.end(), Unit('z'));
        break;
    }
    case 6:
        if (in.flag())
            t.squeeze();
        else
            t.reserve(in.below(t.size() + 40));
        break;
    default:
        t = t + copy;
        m = m + mCopy;
        break;
    }
}

// The operators that build a new text.
template <typename T>
void textConcatenate(State &s, Input &in)
{
    using Model = typename T::Model;
    typename T::Owned holder;
    Model arg, litModel;
    const std::string lit = T::literal(in, litModel);
    typename T::Owned &t = T::text(s);
    Model &m = T::model(s);
    const unsigned k = in.byte() % (T::isString ? 9 : 7);
    switch (k) {
    case 0: t = t + ownedArg<T>(s, in, holder, arg), m += arg; break;
    case 1: t = ownedArg<T>(s, in, holder, arg) + t, m = arg + m; break;
    case 2: t = t + lit.c_str(), m += litModel; break;
    case 3: t = lit.c_str() + t, m = litModel + m; break;
    case 4: t = T::unit('c') + (t + T::unit('d')), m = Model(1, 'c') + m + Model(1, 'd'); break;
    case 5: {
        // Moving leaves the source valid; what it holds is not promised.
        T::text(s, true) = std::move(t);
        T::model(s, true) = m;
        t.clear(), m.clear();
        break;
    }
    default:
        if constexpr (T::isString) { // only YxString adds views and Latin-1
            if (k == 6) {
                t = t + viewArg(s, in, arg), m += arg;
            } else if (k == 7) {
                const std::string l = freshBytes(in);
                t = YxLatin1String(l.data(), i64(l.size())) + t, m = latin1Model(l) + m;
            } else {
                t += viewArg(s, in, arg);
                m += arg;
            }
        } else { // only YxByteArray replaces text given by pointer and length
            // Pattern and replacement, either into the array itself.
            Model before, after;
            const char *b = T::pointerArg(s, in, before);
            const char *a = T::pointerArg(s, in, after);
            const Model old = m;
            t.replace(b, i64(before.size()), a, i64(after.size()));
            m = before.empty() ? old : replaced(old, before, after);
        }
        break;
    }
}

// The edits of a string by one character.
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
        s.str.replace(c, ownedArg<StringSide>(s, in, holder, arg));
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
    {"string append", textAppend<StringSide>},
    {"string insert", textInsert<StringSide>},
    {"string remove/replace", textRemoveReplace<StringSide>},
    {"string replace text", textReplaceText<StringSide>},
    {"string slice", textSlice<StringSide>},
    {"string search", textSearch<StringSide>},
    {"string compare", textCompare<StringSide>},
    {"string storage", textStorage<StringSide>},
    {"string concatenate", textConcatenate<StringSide>},
    {"string characters", stringCharacters},
    {"bytes append", textAppend<BytesSide>},
    {"bytes insert", textInsert<BytesSide>},
    {"bytes remove/replace", textRemoveReplace<BytesSide>},
    {"bytes replace text", textReplaceText<BytesSide>},
    {"bytes slice", textSlice<BytesSide>},
    {"bytes search", textSearch<BytesSide>},
    {"bytes compare", textCompare<BytesSide>},
    {"bytes storage", textStorage<BytesSide>},
    {"bytes concatenate", textConcatenate<BytesSide>},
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
