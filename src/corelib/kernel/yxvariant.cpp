/*
 * Holds one value of a type chosen at run time and converts it between numbers, enums, text and a
 * few other types. The value sits in an inline buffer or on the heap; construct() and
 * destroyValue() begin and end its life, and copying, moving and swapping rest on them.
 * Conversions meet in convertValue(), which reads the source as a Number or as text and then
 * writes the target, checking integer ranges. The toInt() family and convert() reach it through
 * convertTo(). Comparison reads Numbers directly, so different numeric types can be equal by
 * value.
 */
#include "yxvariant.h"

#include "yxbytearray.h"
#include "yxchar.h"
#include "yxdebug.h"
#include "yxmetamethod.h"
#include "yxregularexpression.h"
#include "yxstring.h"
#include "yxstringlist.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A number read from any numeric type, kept exactly.
struct Number
{
    // Selects the one field that holds the value. Three are kept because a double cannot hold
    // every 64-bit integer and a long long cannot hold 18446744073709551615.
    enum Kind { Signed, Unsigned, Floating } kind = Signed;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
};

bool isNumericId(int id)
{
    switch (id) {
    case YxMetaType::Bool:
    case YxMetaType::Int:
    case YxMetaType::UInt:
    case YxMetaType::LongLong:
    case YxMetaType::ULongLong:
    case YxMetaType::Double:
    case YxMetaType::Float:
    case YxMetaType::Long:
    case YxMetaType::ULong:
    case YxMetaType::Short:
    case YxMetaType::UShort:
    case YxMetaType::Char:
    case YxMetaType::SChar:
    case YxMetaType::UChar:
    case YxMetaType::YxChar:
        return true;
    default:
        return false;
    }
}

bool isEnumId(int id)
{
    // Ids below User are turned away before the meta type is looked up.
    return id >= YxMetaType::User && (YxMetaType(id).flags() & YxMetaTypeInterface::IsEnumeration);
}

bool isNumberLike(int id)
{
    return isNumericId(id) || isEnumId(id);
}

bool isStringId(int id)
{
    return id == YxMetaType::YxString || id == YxMetaType::YxByteArray;
}

long long readEnum(int id, const void *p)
{
    // The id gives no C++ type to cast to, so the size picks the integer width; sizes other than
    // 1, 2 and 8 are read as int.
    switch (YxMetaType(id).sizeOf()) {
    case 1: return *static_cast<const signed char *>(p);
    case 2: return *static_cast<const short *>(p);
    case 8: return *static_cast<const long long *>(p);
    default: return *static_cast<const int *>(p);
    }
}

void writeEnum(int id, void *p, long long v)
{
    // Mirrors the widths of readEnum(). Storing an int into a one-byte enum would overwrite the
    // bytes after it.
    switch (YxMetaType(id).sizeOf()) {
    case 1: *static_cast<signed char *>(p) = static_cast<signed char>(v); break;
    case 2: *static_cast<short *>(p) = static_cast<short>(v); break;
    case 8: *static_cast<long long *>(p) = v; break;
    default: *static_cast<int *>(p) = static_cast<int>(v); break;
    }
}

Number signedNumber(long long v)
{
    Number n;
    n.kind = Number::Signed;
    n.i = v;
    return n;
}

Number unsignedNumber(unsigned long long v)
{
    Number n;
    n.kind = Number::Unsigned;
    n.u = v;
    return n;
}

Number floatingNumber(double v)
{
    Number n;
    n.kind = Number::Floating;
    n.d = v;
    return n;
}

// Returns false, with *out untouched, for a type that is neither numeric nor an enum;
// convertValue() takes that as the sign to try text. The cast is unchecked, so p must point to a
// live object of exactly the type id names.
bool readNumber(int id, const void *p, Number *out)
{
    switch (id) {
    // Kept as a signed 0 or 1; numberText() relies on this when it tests n.i.
    case YxMetaType::Bool: *out = signedNumber(*static_cast<const bool *>(p)); return true;
    case YxMetaType::Int: *out = signedNumber(*static_cast<const int *>(p)); return true;
    case YxMetaType::UInt: *out = unsignedNumber(*static_cast<const unsigned int *>(p)); return true;
    case YxMetaType::LongLong: *out = signedNumber(*static_cast<const long long *>(p)); return true;
    case YxMetaType::ULongLong: *out = unsignedNumber(*static_cast<const unsigned long long *>(p)); return true;
    case YxMetaType::Long: *out = signedNumber(*static_cast<const long *>(p)); return true;
    case YxMetaType::ULong: *out = unsignedNumber(*static_cast<const unsigned long *>(p)); return true;
    case YxMetaType::Short: *out = signedNumber(*static_cast<const short *>(p)); return true;
    case YxMetaType::UShort: *out = unsignedNumber(*static_cast<const unsigned short *>(p)); return true;
    case YxMetaType::Char: *out = signedNumber(*static_cast<const char *>(p)); return true;
    case YxMetaType::SChar: *out = signedNumber(*static_cast<const signed char *>(p)); return true;
    case YxMetaType::UChar: *out = unsignedNumber(*static_cast<const unsigned char *>(p)); return true;
    case YxMetaType::YxChar: *out = unsignedNumber(static_cast<const YxChar *>(p)->unicode()); return true;
    case YxMetaType::Double: *out = floatingNumber(*static_cast<const double *>(p)); return true;
    case YxMetaType::Float: *out = floatingNumber(*static_cast<const float *>(p)); return true;
    default:
        if (isEnumId(id)) {
            *out = signedNumber(readEnum(id, p));
            return true;
        }
        return false;
    }
}

// The number as an integer in [lo, hi]; false when it is out of range or
// not integral.
bool integerInRange(const Number &n, long long lo, unsigned long long hi, long long *si, unsigned long long *ui)
{
    switch (n.kind) {
    case Number::Signed:
        // Only positive values are compared with hi, and as unsigned, because hi may lie above the
        // long long range. For UChar the limits are 0 and 255: -1 fails the first test and 300 the
        // second.
        if (n.i < lo || (n.i > 0 && static_cast<unsigned long long>(n.i) > hi))
            return false;
        *si = n.i;
        *ui = static_cast<unsigned long long>(n.i);
        return true;
    case Number::Unsigned:
        if (n.u > hi)
            return false;
        *si = static_cast<long long>(n.u);
        *ui = n.u;
        return true;
    case Number::Floating: {
        // NaN and the infinities have no integer form, and casting them to an integer type is
        // undefined.
        if (!std::isfinite(n.d))
            return false;
        // Halves go away from zero before the range test: 2.5 becomes 3 and -2.5 becomes -3. For
        // an unsigned target -0.4 rounds to negative zero and is stored as 0, while -0.6 rounds to
        // -1 and fails.
        const double r = std::round(n.d);
        if (r < double(lo) || r >= 18446744073709551616.0 || (r > 0 && r > double(hi)))
            return false;
        // A negative value goes through the signed type, because converting a negative double
        // directly to an unsigned type is undefined.
        if (r < 0) {
            *si = static_cast<long long>(r);
            *ui = static_cast<unsigned long long>(*si);
        } else {
            *ui = static_cast<unsigned long long>(r);
            *si = static_cast<long long>(*ui);
        }
        return true;
    }
    }
    return false;
}

// Writes n as a T, or returns false with *p untouched. The limits of T supply the range, so for an
// unsigned T a negative number is refused instead of wrapping round. The signedness of T then
// picks which of the two results is stored.
template <typename T>
bool writeInteger(void *p, const Number &n)
{
    long long si;
    unsigned long long ui;
    if (!integerInRange(n, static_cast<long long>(std::numeric_limits<T>::min()),
                        static_cast<unsigned long long>(std::numeric_limits<T>::max()), &si, &ui))
        return false;
    *static_cast<T *>(p) = std::numeric_limits<T>::is_signed ? static_cast<T>(si) : static_cast<T>(ui);
    return true;
}

// Integers beyond 2^53 in magnitude may be rounded here, which affects both writes to Double and
// comparisons with it.
double toDoubleValue(const Number &n)
{
    switch (n.kind) {
    case Number::Signed: return double(n.i);
    case Number::Unsigned: return double(n.u);
    case Number::Floating: return n.d;
    }
    return 0;
}

// Counterpart of readNumber(): p must already hold a live object of type id, and a false return
// leaves that object unchanged.
bool writeNumber(int id, void *p, const Number &n)
{
    switch (id) {
    // Non-zero means true, with no rounding first: 0.3 gives true although the integer targets
    // would store 0.
    case YxMetaType::Bool:
        *static_cast<bool *>(p) = n.kind == Number::Floating ? n.d != 0 : (n.kind == Number::Signed ? n.i != 0 : n.u != 0);
        return true;
    case YxMetaType::Int: return writeInteger<int>(p, n);
    case YxMetaType::UInt: return writeInteger<unsigned int>(p, n);
    case YxMetaType::LongLong: return writeInteger<long long>(p, n);
    case YxMetaType::ULongLong: return writeInteger<unsigned long long>(p, n);
    case YxMetaType::Long: return writeInteger<long>(p, n);
    case YxMetaType::ULong: return writeInteger<unsigned long>(p, n);
    case YxMetaType::Short: return writeInteger<short>(p, n);
    case YxMetaType::UShort: return writeInteger<unsigned short>(p, n);
    case YxMetaType::Char: return writeInteger<char>(p, n);
    case YxMetaType::SChar: return writeInteger<signed char>(p, n);
    case YxMetaType::UChar: return writeInteger<unsigned char>(p, n);
    case YxMetaType::YxChar: {
        // The temporary lets the 16-bit range check run before the YxChar is touched: 65 gives the
        // character A, 70000 is refused.
        unsigned short c;
        if (!writeInteger<unsigned short>(&c, n))
            return false;
        *static_cast<YxChar *>(p) = YxChar(c);
        return true;
    }
    case YxMetaType::Double: *static_cast<double *>(p) = toDoubleValue(n); return true;
    case YxMetaType::Float: *static_cast<float *>(p) = float(toDoubleValue(n)); return true;
    default:
        if (isEnumId(id)) {
            long long v;
            if (!writeInteger<long long>(&v, n))
                return false;
            writeEnum(id, p, v);
            return true;
        }
        return false;
    }
}

YxByteArray numberText(int id, const Number &n)
{
    // Has to come before the switch, where a Bool would count as Signed and print as 1 or 0.
    if (id == YxMetaType::Bool)
        return YxByteArray(n.i ? "true" : "false");
    switch (n.kind) {
    case Number::Signed: return YxByteArray::number(n.i);
    case Number::Unsigned: return YxByteArray::number(n.u);
    case Number::Floating: {
        // Shortest text that reads back as the same value.
        char buf[64];
        // The overload matters: 0.1f printed as a float is 0.1, but widened to double it would
        // need 0.10000000149011612 to read back.
        std::to_chars_result r = id == YxMetaType::Float
                                     ? std::to_chars(buf, buf + sizeof buf, float(n.d))
                                     : std::to_chars(buf, buf + sizeof buf, n.d);
        return YxByteArray(buf, yxsizetype(r.ptr - buf));
    }
    }
    return YxByteArray();
}

YxMetaEnum metaEnumOf(int id)
{
    // An enum type without a meta object or a name yields a default YxMetaEnum; callers test
    // isValid() and otherwise treat the enum as a plain number.
    const YxMetaTypeInterface *iface = YxMetaType(id).iface();
    if (!iface || !iface->enumMetaObject || !iface->enumName)
        return YxMetaEnum();
    const YxMetaObject *mo = iface->enumMetaObject();
    return mo->enumerator(mo->indexOfEnumerator(iface->enumName));
}

// Text form of a value, for conversions to YxString and YxByteArray.
bool textOf(int id, const void *p, YxByteArray *utf8, YxString *str)
{
    // Callers pass exactly one non-null output, and that choice selects the encoding. On failure
    // nothing is written to it.
    switch (id) {
    case YxMetaType::YxString:
        if (str)
            *str = *static_cast<const YxString *>(p);
        else
            *utf8 = static_cast<const YxString *>(p)->toUtf8();
        return true;
    case YxMetaType::YxByteArray:
        if (utf8)
            *utf8 = *static_cast<const YxByteArray *>(p);
        else
            *str = YxString::fromUtf8(*static_cast<const YxByteArray *>(p));
        return true;
    case YxMetaType::YxChar:
        if (str)
            *str = YxString(*static_cast<const YxChar *>(p));
        else
            *utf8 = YxString(*static_cast<const YxChar *>(p)).toUtf8();
        return true;
    // Char counts as a character here, while SChar and UChar fall through to the numeric text, so
    // a UChar of 65 gives "65".
    case YxMetaType::Char: {
        const char c = *static_cast<const char *>(p);
        if (str)
            *str = YxString::fromLatin1(&c, 1);
        else
            *utf8 = YxByteArray(&c, 1);
        return true;
    }
    case YxMetaType::YxStringList: {
        const YxStringList &l = *static_cast<const YxStringList *>(p);
        // A list has a text form only with at most one entry: an empty list gives an empty string,
        // and two entries fail rather than being joined.
        if (l.size() > 1)
            return false;
        const YxString s = l.isEmpty() ? YxString() : l.at(0);
        if (str)
            *str = s;
        else
            *utf8 = s.toUtf8();
        return true;
    }
    default:
        break;
    }
    if (isEnumId(id)) {
        const YxMetaEnum me = metaEnumOf(id);
        if (me.isValid()) {
            const char *key = me.valueToKey(int(readEnum(id, p)));
            // With a valid YxMetaEnum, a value that matches no key is a failure; there is no
            // fallback to digits.
            if (!key)
                return false;
            if (str)
                *str = YxString::fromUtf8(key);
            else
                *utf8 = YxByteArray(key);
            return true;
        }
    }
    Number n;
    if (!readNumber(id, p, &n))
        return false;
    const YxByteArray text = numberText(id, n);
    if (str)
        *str = YxString::fromUtf8(text);
    else
        *utf8 = text;
    return true;
}

bool parseNumberText(const YxByteArray &raw, int targetId, void *to)
{
    const YxByteArray text = raw.trimmed();
    // Blank text, "0" and "false" in any letter case give false and all other text gives true,
    // even "no" or "0.0". This branch cannot fail.
    if (targetId == YxMetaType::Bool) {
        const YxByteArray lower = text.toLower();
        *static_cast<bool *>(to) = !(lower.isEmpty() || lower == "0" || lower == "false");
        return true;
    }
    if (isEnumId(targetId)) {
        const YxMetaEnum me = metaEnumOf(targetId);
        if (me.isValid()) {
            // Keys are tried first. Text that is no key goes on to the integer parsing below, so
            // an enum can also be set from digits.
            bool ok = false;
            const int v = me.keyToValue(text.constData(), &ok);
            if (ok) {
                writeEnum(targetId, to, v);
                return true;
            }
        }
    }
    if (targetId == YxMetaType::Double || targetId == YxMetaType::Float) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok && writeNumber(targetId, to, floatingNumber(d));
    }
    bool ok = false;
    // The signed parse covers negative numbers; the unsigned one after it serves values such as
    // 18446744073709551615. The target's own range still applies in writeNumber(), so "300" parses
    // but is refused for UChar.
    const long long si = text.toLongLong(&ok);
    if (ok)
        return writeNumber(targetId, to, signedNumber(si));
    const unsigned long long ui = text.toULongLong(&ok);
    if (ok)
        return writeNumber(targetId, to, unsignedNumber(ui));
    return false;
}

} // namespace

// ---- conversions ----

bool YxVariant::canConvertTypes(int fromId, int toId)
{
    // Only the types are judged here, not a value: YxString to Int is accepted although "abc"
    // fails later. UnknownType is refused first, or the equality test below would accept a pair of
    // invalid types.
    if (fromId == YxMetaType::UnknownType || toId == YxMetaType::UnknownType)
        return false;
    if (fromId == toId || toId == YxMetaType::YxVariant)
        return true;
    const bool fromNum = isNumberLike(fromId), toNum = isNumberLike(toId);
    const bool fromText = isStringId(fromId) || fromId == YxMetaType::YxStringList;
    const bool toText = isStringId(toId) || toId == YxMetaType::YxStringList;
    if ((fromNum || fromText) && (toNum || toText))
        return true;
    // One way only: a string does not convert back to a YxRegularExpression, and a YxByteArray
    // target is not accepted.
    if (fromId == YxMetaType::YxRegularExpression && toId == YxMetaType::YxString)
        return true;
    return false;
}

bool YxVariant::convertValue(int fromId, const void *from, int toId, void *to)
{
    // The target must be a live object of type toId, because the branches below assign to it or
    // destroy and rebuild it. When false is returned, nothing has been written to it.
    if (!from || !to || !canConvertTypes(fromId, toId))
        return false;
    if (fromId == toId) {
        YxMetaType t(toId);
        // Has to be tested before the destruct; failing afterwards would leave the caller with a
        // dead object that it destroys again.
        if (!t.isCopyConstructible())
            return false;
        // Assign by destroy-and-copy: the meta type knows no assignment.
        t.destruct(to);
        t.construct(to, from);
        return true;
    }
    if (toId == YxMetaType::YxVariant) {
        *static_cast<YxVariant *>(to) = YxVariant(fromId, from);
        return true;
    }
    if (toId == YxMetaType::YxString)
        return fromId == YxMetaType::YxRegularExpression
                   ? (*static_cast<YxString *>(to) = static_cast<const YxRegularExpression *>(from)->pattern(), true)
                   : textOf(fromId, from, nullptr, static_cast<YxString *>(to));
    if (toId == YxMetaType::YxByteArray)
        return textOf(fromId, from, static_cast<YxByteArray *>(to), nullptr);
    if (toId == YxMetaType::YxStringList) {
        YxString s;
        if (!textOf(fromId, from, nullptr, &s))
            return false;
        *static_cast<YxStringList *>(to) = YxStringList(s);
        return true;
    }
    // Text must be exactly one character long: "7" works, "65" fails. A numeric source skips this
    // branch and is taken as a character code, so an Int of 65 gives A.
    if (toId == YxMetaType::YxChar && isStringId(fromId)) {
        YxString s;
        textOf(fromId, from, nullptr, &s);
        if (s.size() != 1)
            return false;
        *static_cast<YxChar *>(to) = s.at(0);
        return true;
    }
    if (toId == YxMetaType::Char && isStringId(fromId)) {
        YxByteArray a;
        textOf(fromId, from, &a, nullptr);
        if (a.size() != 1)
            return false;
        *static_cast<char *>(to) = a.at(0);
        return true;
    }
    // Characters are read as numbers by their code: a YxChar '7' converts to the Int 55, whereas
    // the YxString "7" takes the text route and gives 7.
    Number n;
    if (readNumber(fromId, from, &n))
        return writeNumber(toId, to, n);
    YxByteArray text;
    if (!textOf(fromId, from, &text, nullptr))
        return false;
    return parseNumberText(text, toId, to);
}

// ---- storage ----

YxVariant::YxVariant() noexcept
{
    m_data.heap = nullptr;
}

YxVariant::YxVariant(int typeId, const void *copy)
{
    m_data.heap = nullptr;
    construct(typeId, copy);
}

YxVariant::YxVariant(YxMetaType type, const void *copy)
{
    m_data.heap = nullptr;
    construct(type.id(), copy);
}

// Expects storage without a live value, since the fields are overwritten and nothing is destroyed.
// Constructors call it on fresh storage, swap() after destroyValue().
void YxVariant::construct(int typeId, const void *copy)
{
    YxMetaType t(typeId);
    if (!t.isValid() || typeId == YxMetaType::Void) {
        m_typeId = YxMetaType::UnknownType;
        m_isNull = true;
        return;
    }
    m_typeId = typeId;
    // A null copy asks for a default value, giving a variant that has a type but reports null.
    // Code that copies another variant passes real data, which clears the flag, and so carries
    // m_isNull over afterwards.
    m_isNull = copy == nullptr;
    // The inline buffer is used only when the type fits it in both size and alignment.
    m_isHeap = !(t.sizeOf() <= yxsizetype(InlineSize) && t.alignOf() <= 8);
    void *where = m_isHeap ? nullptr : static_cast<void *>(m_data.inlineData);
    if (m_isHeap) {
        m_data.heap = t.create(copy);
        if (!m_data.heap) // no default constructor: keep an invalid variant
            m_typeId = YxMetaType::UnknownType;
        return;
    }
    if (!t.construct(where, copy)) {
        m_typeId = YxMetaType::UnknownType;
        m_isNull = true;
    }
}

void YxVariant::destroyValue() noexcept
{
    // Makes repeated calls harmless, such as the destructor running after clear() or after the
    // value was moved away.
    if (m_typeId == YxMetaType::UnknownType)
        return;
    YxMetaType t(m_typeId);
    if (m_isHeap)
        t.destroy(m_data.heap);
    else
        t.destruct(m_data.inlineData);
    m_typeId = YxMetaType::UnknownType;
    m_isHeap = false;
    m_isNull = true;
    m_data.heap = nullptr;
}

YxVariant::YxVariant(const YxVariant &other)
{
    m_data.heap = nullptr;
    if (other.isValid()) {
        construct(other.m_typeId, other.constData());
        m_isNull = other.m_isNull;
    }
}

YxVariant::YxVariant(YxVariant &&other) noexcept
{
    m_data.heap = nullptr;
    if (other.m_isHeap) {
        // Heap values move by pointer; inline ones are copied, since the
        // meta type has no relocation.
        m_data.heap = other.m_data.heap;
        m_typeId = other.m_typeId;
        m_isHeap = true;
        m_isNull = other.m_isNull;
        // The source must give up the pointer and the type together, or both destructors would
        // destroy the same heap value.
        other.m_data.heap = nullptr;
        other.m_typeId = YxMetaType::UnknownType;
        other.m_isHeap = false;
        other.m_isNull = true;
    } else if (other.isValid()) {
        construct(other.m_typeId, other.constData());
        m_isNull = other.m_isNull;
        // An inline source still owns its value after the copy. Destroying it leaves the source
        // invalid, as in the heap case.
        other.destroyValue();
    }
}

YxVariant::~YxVariant()
{
    destroyValue();
}

YxVariant &YxVariant::operator=(const YxVariant &other)
{
    if (this != &other) {
        // The copy is finished before *this changes, so a copy that throws leaves the old value in
        // place. After the swap the old value dies with the temporary.
        YxVariant copy(other);
        swap(copy);
    }
    return *this;
}

YxVariant &YxVariant::operator=(YxVariant &&other) noexcept
{
    if (this != &other) {
        YxVariant moved(std::move(other));
        swap(moved);
    }
    return *this;
}

void YxVariant::swap(YxVariant &other) noexcept
{
    if (this == &other)
        return;
    // Exchanging pointers is enough here; m_isHeap is true on both sides and needs no swap.
    if (m_isHeap && other.m_isHeap) {
        std::swap(m_data.heap, other.m_data.heap);
        std::swap(m_typeId, other.m_typeId);
        std::swap(m_isNull, other.m_isNull);
        return;
    }
    // At least one value is inline: go through a temporary.
    YxVariant tmp;
    tmp.m_data.heap = nullptr;
    // Three copies rotate the values: this to tmp, other to this, tmp to other. Each
    // destroyValue() must precede the construct() on the same variant, or the earlier value would
    // never be destroyed. A heap value paired with an inline one takes this route too.
    if (isValid()) {
        tmp.construct(m_typeId, constData());
        tmp.m_isNull = m_isNull;
    }
    destroyValue();
    if (other.isValid()) {
        construct(other.m_typeId, other.constData());
        m_isNull = other.m_isNull;
    }
    other.destroyValue();
    if (tmp.isValid()) {
        other.construct(tmp.m_typeId, tmp.constData());
        other.m_isNull = tmp.m_isNull;
    }
}

// These pair the parameter's address with its type id. Long and LongLong stay separate ids even
// where both have the same width; operator== still finds equal values equal through readNumber().
YxVariant::YxVariant(bool b) : YxVariant(YxMetaType::Bool, &b) {}
YxVariant::YxVariant(int i) : YxVariant(YxMetaType::Int, &i) {}
YxVariant::YxVariant(unsigned int u) : YxVariant(YxMetaType::UInt, &u) {}
YxVariant::YxVariant(long l) : YxVariant(YxMetaType::Long, &l) {}
YxVariant::YxVariant(unsigned long ul) : YxVariant(YxMetaType::ULong, &ul) {}
YxVariant::YxVariant(long long ll) : YxVariant(YxMetaType::LongLong, &ll) {}
YxVariant::YxVariant(unsigned long long ull) : YxVariant(YxMetaType::ULongLong, &ull) {}
YxVariant::YxVariant(double d) : YxVariant(YxMetaType::Double, &d) {}
YxVariant::YxVariant(float f) : YxVariant(YxMetaType::Float, &f) {}
YxVariant::YxVariant(char c) : YxVariant(YxMetaType::Char, &c) {}
YxVariant::YxVariant(const ::YxString &s) : YxVariant(YxMetaType::YxString, &s) {}
YxVariant::YxVariant(const ::YxByteArray &a) : YxVariant(YxMetaType::YxByteArray, &a) {}
YxVariant::YxVariant(const ::YxChar &c) : YxVariant(YxMetaType::YxChar, &c) {}
YxVariant::YxVariant(const ::YxStringList &list) : YxVariant(YxMetaType::YxStringList, &list) {}
YxVariant::YxVariant(const ::YxRegularExpression &re) : YxVariant(YxMetaType::YxRegularExpression, &re) {}

YxVariant::YxVariant(const char *utf8)
{
    m_data.heap = nullptr;
    // A null pointer becomes a default YxString. As construct() receives its address, the variant
    // is valid and does not report null.
    const YxString s = utf8 ? YxString::fromUtf8(utf8) : YxString();
    construct(YxMetaType::YxString, &s);
}

const char *YxVariant::typeName() const noexcept
{
    return YxMetaType(m_typeId).name();
}

YxMetaType YxVariant::metaType() const
{
    return YxMetaType(m_typeId);
}

bool YxVariant::isNull() const noexcept
{
    // Null does not imply invalid: YxVariant(YxMetaType::Int, nullptr) has a type and a default
    // value but is null until data() is called or a value is assigned.
    return m_typeId == YxMetaType::UnknownType || m_isNull;
}

void YxVariant::clear() noexcept
{
    destroyValue();
}

const void *YxVariant::constData() const noexcept
{
    // The type id decides whether there is a value, because the inline buffer has an address even
    // when empty.
    if (m_typeId == YxMetaType::UnknownType)
        return nullptr;
    return m_isHeap ? m_data.heap : static_cast<const void *>(m_data.inlineData);
}

void *YxVariant::data()
{
    // The caller may write through the pointer, so the flag is dropped in advance, even if no
    // write follows. An invalid variant still reports null and yields a null pointer.
    m_isNull = false;
    return const_cast<void *>(constData());
}

bool YxVariant::canConvert(int targetTypeId) const
{
    return canConvertTypes(m_typeId, targetTypeId);
}

bool YxVariant::convertTo(int targetTypeId, void *target) const
{
    if (!isValid())
        return false;
    return convertValue(m_typeId, constData(), targetTypeId, target);
}

bool YxVariant::convert(int targetTypeId)
{
    // Asking for the present type changes nothing, not even the null flag; an invalid variant
    // asked for UnknownType returns false.
    if (targetTypeId == m_typeId)
        return isValid();
    // convertTo() needs a live target, so a default value is built first. If the type cannot
    // supply one, the variant ends up cleared.
    YxVariant result(targetTypeId, nullptr);
    if (!result.isValid()) {
        clear();
        return false;
    }
    const bool ok = convertTo(targetTypeId, result.data());
    // data() has removed the null flag, so a failure starts again from a fresh default: "abc"
    // converted to Int leaves a null Int and returns false. The old value is lost either way.
    if (!ok)
        result = YxVariant(targetTypeId, nullptr);
    swap(result);
    return ok;
}

namespace {

template <typename T>
T convertedValue(const YxVariant &v, bool *ok)
{
    T result{};
    const bool converted = v.convertTo(yxMetaTypeId<T>(), &result);
    if (ok)
        *ok = converted;
    // A failure yields T{}, so only ok tells toInt() on "0" from toInt() on "abc".
    return converted ? result : T{};
}

} // namespace

// The rules of integerInRange() show through here: a Double of 2.5 gives 3, while 3e9 is too large
// for a 32-bit int and gives 0 with ok false.
int YxVariant::toInt(bool *ok) const { return convertedValue<int>(*this, ok); }
unsigned int YxVariant::toUInt(bool *ok) const { return convertedValue<unsigned int>(*this, ok); }
long long YxVariant::toLongLong(bool *ok) const { return convertedValue<long long>(*this, ok); }
unsigned long long YxVariant::toULongLong(bool *ok) const { return convertedValue<unsigned long long>(*this, ok); }
double YxVariant::toDouble(bool *ok) const { return convertedValue<double>(*this, ok); }
float YxVariant::toFloat(bool *ok) const { return convertedValue<float>(*this, ok); }
bool YxVariant::toBool() const { return convertedValue<bool>(*this, nullptr); }
::YxString YxVariant::toString() const { return convertedValue< ::YxString>(*this, nullptr); }
::YxByteArray YxVariant::toByteArray() const { return convertedValue< ::YxByteArray>(*this, nullptr); }
::YxChar YxVariant::toChar() const { return convertedValue< ::YxChar>(*this, nullptr); }
::YxStringList YxVariant::toStringList() const { return convertedValue< ::YxStringList>(*this, nullptr); }

bool operator==(const YxVariant &a, const YxVariant &b)
{
    const int ta = a.typeId(), tb = b.typeId();
    // Two invalid variants are equal, and an invalid one differs from any valid one. The null flag
    // plays no part in the comparison.
    if (ta == YxMetaType::UnknownType || tb == YxMetaType::UnknownType)
        return ta == tb;
    if (ta == tb)
        return YxMetaType(ta).equals(a.constData(), b.constData());
    Number na, nb;
    if (readNumber(ta, a.constData(), &na) && readNumber(tb, b.constData(), &nb)) {
        // One floating side makes this a comparison of doubles, so the LongLong 9007199254740993
        // equals the Double 9007199254740992.
        if (na.kind == Number::Floating || nb.kind == Number::Floating)
            return toDoubleValue(na) == toDoubleValue(nb);
        if (na.kind == nb.kind)
            return na.kind == Number::Signed ? na.i == nb.i : na.u == nb.u;
        // Compares values rather than bit patterns: an Int of -1 differs from a UInt of
        // 4294967295, which the plain C++ comparison would call equal.
        const Number &s = na.kind == Number::Signed ? na : nb;
        const Number &u = na.kind == Number::Signed ? nb : na;
        return s.i >= 0 && static_cast<unsigned long long>(s.i) == u.u;
    }
    // Both sides are compared as bytes, a YxString in its UTF-8 form. A number never equals text:
    // Int 1 and "1" reach the final false.
    if (isStringId(ta) && isStringId(tb))
        return a.toByteArray() == b.toByteArray();
    return false;
}

YxDebug operator<<(YxDebug debug, const YxVariant &value)
{
    if (!value.isValid()) {
        debug << "YxVariant(Invalid)";
        return debug;
    }
    // Remembered because nospace() changes the stream's setting; restoring it before maybeSpace()
    // lets the caller's own choice decide about the trailing space.
    const bool spaced = debug.autoInsertSpaces();
    debug.nospace() << "YxVariant(" << value.typeName();
    const YxMetaType type = value.metaType();
    if (type.hasDebugStream()) {
        debug << ", ";
        type.debugStream(debug, value.constData());
    } else if (value.typeId() == YxMetaType::YxString || value.typeId() == YxMetaType::YxByteArray) {
        debug << ", " << value.toString();
    } else if (value.canConvert(YxMetaType::YxString)) {
        // numbers and enum keys as they read, not as quoted text
        debug << ", " << value.toString().toUtf8().constData();
    }
    debug << ")";
    debug.setAutoInsertSpaces(spaced);
    return debug.maybeSpace();
}
