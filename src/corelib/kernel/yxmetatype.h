// yxmetatype.h - run-time type information by number.
//
// Every type that travels through the framework untyped (queued signal
// arguments, variants, parameters of reflected methods) is described by an
// id. Built-in ids are fixed and never change; they are listed in
// YxMetaType::Type. Other types get ids from User up when they are first
// registered, by yxMetaTypeId<T>() or yxRegisterMetaType<T>("Name"); both
// may be called any number of times and from any thread, and they always
// return the same id for the same type name, also across shared libraries.
//
// A YxMetaType is a small value (id plus a pointer to the type's function
// table); constructing one from an id is a table lookup.
#ifndef YXMETATYPE_H
#define YXMETATYPE_H

#include "yxmetatypeid.h"

class YxDebug; // to stream a message, yxDebug() << ...: #include <yxdebug.h>

class YX_CORE_EXPORT YxMetaType
{
public:
    // Fixed ids of the built-in types. 0 is "no type".
    enum Type {
        UnknownType = 0,
        Bool = 1,
        Int = 2,           // 32-bit signed
        UInt = 3,
        LongLong = 4,      // 64-bit signed
        ULongLong = 5,
        Double = 6,
        YxChar = 7,
        YxString = 10,
        YxStringList = 11,
        YxByteArray = 12,
        VoidStar = 31,
        Long = 32,
        Short = 33,
        Char = 34,
        ULong = 35,
        UShort = 36,
        UChar = 37,
        Float = 38,
        YxObjectStar = 39,
        SChar = 40,
        YxVariant = 41,
        Void = 43,
        YxRegularExpression = 44,
        Nullptr = 51,
        LastBuiltinType = 51,
        User = 65536
    };

    using DebugStreamFunction = void (*)(YxDebug &stream, const void *value);

    constexpr YxMetaType() noexcept : m_id(UnknownType), m_iface(nullptr) {}
    // Any id; an unknown one gives an invalid meta type.
    explicit YxMetaType(int typeId);

    int id() const noexcept { return m_id; }
    // The registered name ("int", "YxString", "MyNamespace::Point"); null when invalid.
    const char *name() const noexcept;
    bool isValid() const noexcept { return m_iface != nullptr; }
    // Size in bytes; 0 for void and for invalid types.
    yxsizetype sizeOf() const noexcept;
    yxsizetype alignOf() const noexcept;
    unsigned flags() const noexcept;
    const YxMetaTypeInterface *iface() const noexcept { return m_iface; }

    // Looks a type up by its name. Accepts what a C++ declaration spells:
    // "const YxString &" finds YxString, "unsigned" finds unsigned int, and
    // spaces do not matter. Invalid when nothing of that name is registered.
    static YxMetaType fromName(const char *typeName);
    static YxMetaType fromName(const ::YxByteArray &typeName);
    template <typename T> static YxMetaType fromType();

    // A new object in new storage: a copy of *copy, or default-constructed
    // when copy is null. Null when the type is invalid, void or not copyable.
    void *create(const void *copy = nullptr) const;
    // Destructs and frees what create() returned; null is ignored.
    void destroy(void *data) const;
    // In-place forms: where must be suitably sized and aligned.
    void *construct(void *where, const void *copy = nullptr) const;
    void destruct(void *data) const;

    bool isCopyConstructible() const noexcept;
    bool isEqualityComparable() const noexcept;
    // The type's operator==; false when it has none or the type is invalid.
    bool equals(const void *a, const void *b) const;

    // Debug printing hook, set per type with yxRegisterDebugStreamOperator<T>().
    bool hasDebugStream() const noexcept;
    bool debugStream(YxDebug &stream, const void *value) const;
    static void registerDebugStreamFunction(int typeId, DebugStreamFunction fn);

    // Registers a type and returns its id. When a type of the same name is
    // already known, that id is returned. With a name, the type is known by
    // that name from now on, and its spelled (signature) name stays an alias.
    static int registerType(const YxMetaTypeInterface *iface, const char *name = nullptr);
    // Makes alias another name of the type typeId; false for an unknown id or
    // an alias already naming a different type.
    static bool registerTypedef(const char *alias, int typeId);
    static bool isRegistered(int typeId);

    friend bool operator==(YxMetaType a, YxMetaType b) noexcept { return a.m_id == b.m_id; }
    friend bool operator!=(YxMetaType a, YxMetaType b) noexcept { return a.m_id != b.m_id; }

private:
    int m_id;
    const YxMetaTypeInterface *m_iface;
};

template <typename T>
inline YxMetaType YxMetaType::fromType()
{
    return YxMetaType(yxMetaTypeId<T>());
}

// Makes YxMetaType::debugStream (and the debug output of variants) use
// operator<<(YxDebug &, const T &). Call it where YxDebug is complete.
template <typename T, typename Stream = YxDebug>
inline void yxRegisterDebugStreamOperator()
{
    YxMetaType::registerDebugStreamFunction(yxMetaTypeId<T>(), [](YxDebug &s, const void *v) {
        static_cast<Stream &>(s) << *static_cast<const T *>(v);
    });
}

#endif // YXMETATYPE_H
