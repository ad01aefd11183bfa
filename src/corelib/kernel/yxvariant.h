// yxvariant.h - a value of any meta type.
//
// Built-in scalars and the small framework types live inside the variant;
// larger types are copied to the heap. Conversions cover the numbers, bool,
// YxChar, YxString and YxByteArray in every direction, plus reflected enums
// to numbers and text (by key name); the to*() functions report through ok
// whether the value converted exactly.
#ifndef YXVARIANT_H
#define YXVARIANT_H

#include "yxmetatype.h"

class YX_CORE_EXPORT YxVariant
{
public:
    YxVariant() noexcept;
    // A copy of *copy, of the type typeId; a null copy gives the type's
    // default value (and isNull() is true). An unknown id gives an invalid variant.
    YxVariant(int typeId, const void *copy);
    explicit YxVariant(YxMetaType type, const void *copy = nullptr);
    YxVariant(const YxVariant &other);
    YxVariant(YxVariant &&other) noexcept;
    ~YxVariant();
    YxVariant &operator=(const YxVariant &other);
    YxVariant &operator=(YxVariant &&other) noexcept;
    void swap(YxVariant &other) noexcept;

    YxVariant(bool b);
    YxVariant(int i);
    YxVariant(unsigned int u);
    YxVariant(long l);
    YxVariant(unsigned long ul);
    YxVariant(long long ll);
    YxVariant(unsigned long long ull);
    YxVariant(double d);
    YxVariant(float f);
    YxVariant(char c);
    YxVariant(const char *utf8); // as a YxString; null gives a null YxString
    YxVariant(const ::YxString &s);
    YxVariant(const ::YxByteArray &a);
    YxVariant(const ::YxChar &c);
    YxVariant(const ::YxStringList &list);
    YxVariant(const ::YxRegularExpression &re);

    template <typename T>
    static YxVariant fromValue(const T &value)
    {
        if constexpr (YxTraits::isSame<T, YxVariant>)
            return value;
        else
            return YxVariant(yxMetaTypeId<T>(), &value);
    }

    // The value as T: the stored value when the types match, a converted
    // value when a conversion exists, else a default-constructed T.
    template <typename T>
    T value() const
    {
        if constexpr (YxTraits::isSame<T, YxVariant>) {
            // a variant holding a variant gives the held one
            return m_typeId == YxMetaType::YxVariant ? *static_cast<const YxVariant *>(constData()) : *this;
        } else {
            const int target = yxMetaTypeId<T>();
            if (m_typeId == target)
                return *static_cast<const T *>(constData());
            T result{};
            convertTo(target, &result);
            return result;
        }
    }
    template <typename T> bool canConvert() const { return canConvert(yxMetaTypeId<T>()); }

    int typeId() const noexcept { return m_typeId; }
    int userType() const noexcept { return m_typeId; }
    const char *typeName() const noexcept;
    YxMetaType metaType() const;
    bool isValid() const noexcept { return m_typeId != YxMetaType::UnknownType; }
    // Invalid, or made from a type without a value to copy.
    bool isNull() const noexcept;
    void clear() noexcept;

    const void *constData() const noexcept;
    const void *data() const noexcept { return constData(); }
    void *data(); // detaches: the variant never shares its value

    bool canConvert(int targetTypeId) const;
    // Converts in place. On failure the variant holds the target type's
    // default value and false is returned.
    bool convert(int targetTypeId);
    bool convert(YxMetaType target) { return convert(target.id()); }
    // Writes the converted value into *target, an existing object of type
    // targetTypeId; false (target untouched) when no conversion exists or the
    // value does not convert.
    bool convertTo(int targetTypeId, void *target) const;

    int toInt(bool *ok = nullptr) const;
    unsigned int toUInt(bool *ok = nullptr) const;
    long long toLongLong(bool *ok = nullptr) const;
    unsigned long long toULongLong(bool *ok = nullptr) const;
    double toDouble(bool *ok = nullptr) const;
    float toFloat(bool *ok = nullptr) const;
    bool toBool() const;
    ::YxString toString() const;
    ::YxByteArray toByteArray() const;
    ::YxChar toChar() const;
    ::YxStringList toStringList() const;

    // Same type: the type's operator== (false when it has none). Numbers
    // (bool, YxChar and enums included) of different types compare by value,
    // YxString and YxByteArray by their UTF-8 text; other mixes are unequal.
    friend YX_CORE_FUNCTION_EXPORT bool operator==(const YxVariant &a, const YxVariant &b);
    friend bool operator!=(const YxVariant &a, const YxVariant &b) { return !(a == b); }

    // Conversion between arbitrary meta types, as the variant does it.
    static bool convertValue(int fromTypeId, const void *from, int toTypeId, void *to);
    static bool canConvertTypes(int fromTypeId, int toTypeId);

private:
    void construct(int typeId, const void *copy);
    void destroyValue() noexcept;
    void *storage() noexcept;

    // Values up to this size that need no more alignment stay inline.
    static constexpr unsigned InlineSize = 16;
    union Storage {
        alignas(8) unsigned char inlineData[InlineSize];
        void *heap;
    } m_data;
    int m_typeId = 0;
    bool m_isHeap = false;
    bool m_isNull = true;
};

// "YxVariant(Invalid)", or "YxVariant(" with the type name, ", " and the
// value (by the type's debug operator, else as text when it converts, else
// the type name alone) and ")".
YX_CORE_FUNCTION_EXPORT YxDebug operator<<(YxDebug debug, const YxVariant &value);

#endif // YXVARIANT_H
