// yxmetamethod.h - YxMetaMethod and YxMetaEnum, one method and one enum of
// a reflected class as its meta-object describes them, yxMetaEnum<E>(), and
// calling methods by name (YxMetaObject::invokeMethod, YxMetaMethod::invoke)
// with their arguments (YxGenericArgument, YX_ARG).
#ifndef YXMETAMETHOD_H
#define YXMETAMETHOD_H

#include "yxmetaobject.h"
#include "yxmetatype.h"

// An argument for invokeMethod / YxMetaMethod::invoke. The value is
// borrowed: it must live until the call returns (queued calls copy it).
class YxGenericArgument
{
public:
    constexpr YxGenericArgument() noexcept = default;
    constexpr YxGenericArgument(int typeId, const char *typeName, const void *data) noexcept
        : m_data(data), m_name(typeName), m_typeId(typeId)
    {
    }
    const void *data() const noexcept { return m_data; }
    const char *name() const noexcept { return m_name; }
    int typeId() const noexcept { return m_typeId; }

    template <typename T>
    static YxGenericArgument of(const YxTraits::RemoveCvRefT<T> &value,
                                const char *typeName = nullptr)
    {
        return YxGenericArgument(yxMetaTypeId<T>(), typeName, &value);
    }

private:
    const void *m_data = nullptr;
    const char *m_name = nullptr;
    int m_typeId = 0;
};

// Where a method's return value goes: an existing object of the method's
// return type, assigned to by a direct call.
class YxGenericReturnArgument
{
public:
    constexpr YxGenericReturnArgument() noexcept = default;
    constexpr YxGenericReturnArgument(int typeId, const char *typeName, void *data) noexcept
        : m_data(data), m_name(typeName), m_typeId(typeId)
    {
    }
    void *data() const noexcept { return m_data; }
    const char *name() const noexcept { return m_name; }
    int typeId() const noexcept { return m_typeId; }

    template <typename T>
    static YxGenericReturnArgument of(YxTraits::RemoveCvRefT<T> &value,
                                      const char *typeName = nullptr)
    {
        return YxGenericReturnArgument(yxMetaTypeId<T>(), typeName, &value);
    }

private:
    void *m_data = nullptr;
    const char *m_name = nullptr;
    int m_typeId = 0;
};

namespace YxMetaObjectPrivate {

// Turns each argument of invokeMethod into a YxGenericArgument, and picks out
// a leading return argument.
struct ArgumentPack
{
    const YxGenericReturnArgument *ret = nullptr;
    const YxGenericArgument *args = nullptr;
    int count = 0;
};

inline YxGenericArgument toGenericArgument(const YxGenericArgument &a) noexcept { return a; }
template <typename T>
inline YxGenericArgument toGenericArgument(const T &value)
{
    static_assert(!YxTraits::isSame<T, YxGenericReturnArgument>,
                  "the return argument must come before the other arguments");
    using U = YxTraits::RemoveCvRefT<T>;
    static_assert(!YxTraits::isArray<U>, "pass strings as YxString (or YX_ARG(const char *, pointer))");
    return YxGenericArgument(yxMetaTypeId<U>(), nullptr, &value);
}

template <typename F, typename... Args>
inline bool withArguments(F &&call, Args &&...args)
{
    if constexpr (sizeof...(Args) == 0) {
        return call(nullptr, 0, nullptr);
    } else {
        const YxGenericArgument list[] = {toGenericArgument(args)...};
        return call(nullptr, int(sizeof...(Args)), list);
    }
}

template <typename F, typename... Args>
inline bool withArguments(F &&call, YxGenericReturnArgument ret, Args &&...args)
{
    if constexpr (sizeof...(Args) == 0) {
        return call(&ret, 0, nullptr);
    } else {
        const YxGenericArgument list[] = {toGenericArgument(args)...};
        return call(&ret, int(sizeof...(Args)), list);
    }
}

template <typename... Args> struct Invoker
{
    static bool call(YxObject *obj, const char *member, Yx::ConnectionType type, Args &...args)
    {
        return withArguments(
            [&](const YxGenericReturnArgument *ret, int argc, const YxGenericArgument *argv) {
                return YxMetaObject::invokeMethodImpl(obj, member, type, ret, argc, argv);
            },
            YxTraits::forward<Args>(args)...);
    }
};

} // namespace YxMetaObjectPrivate

class YX_CORE_EXPORT YxMetaMethod
{
public:
    enum Access { Private, Protected, Public };
    enum MethodType { Method, Signal, Slot, Constructor };

    constexpr YxMetaMethod() noexcept = default;

    bool isValid() const noexcept { return m_data != nullptr; }
    YxByteArray name() const;
    YxByteArray methodSignature() const;
    // The same texts without a copy; they live as long as the program.
    const char *rawName() const noexcept { return m_data ? m_data->name : nullptr; }
    const char *rawSignature() const noexcept { return m_data ? m_data->signature : nullptr; }
    MethodType methodType() const noexcept;
    Access access() const noexcept;
    bool isCloned() const noexcept;
    int parameterCount() const noexcept { return m_data ? m_data->parameterCount : 0; }
    // Meta type id of parameter index (0 when the type is not registered).
    int parameterType(int index) const;
    YxMetaType parameterMetaType(int index) const { return YxMetaType(parameterType(index)); }
    const char *parameterTypeName(int index) const noexcept;
    YxList<YxByteArray> parameterTypes() const;
    YxList<YxByteArray> parameterNames() const;
    // Meta type id of the result; YxMetaType::Void for void, 0 when unregistered.
    int returnType() const;
    const char *typeName() const noexcept { return m_data ? m_data->returnTypeName : nullptr; }
    int methodIndex() const noexcept;
    const YxMetaObject *enclosingMetaObject() const noexcept { return m_mobj; }

    // Calls the method on obj: directly, or queued to obj's thread (the
    // arguments are copied), or as Yx::AutoConnection decides by obj's thread.
    // Returns false for an invalid method, a null object, arguments that do
    // not match the parameters, or a queued call with an unregistered type.
    bool invoke(YxObject *obj, Yx::ConnectionType type = Yx::AutoConnection) const;
    template <typename... Args>
    bool invoke(YxObject *obj, Yx::ConnectionType type, Args &&...args) const;
    bool invokeImpl(YxObject *obj, Yx::ConnectionType type, const YxGenericReturnArgument *ret, int argc,
                    const YxGenericArgument *argv) const;

    friend bool operator==(const YxMetaMethod &a, const YxMetaMethod &b) noexcept
    {
        return a.m_mobj == b.m_mobj && a.m_data == b.m_data;
    }
    friend bool operator!=(const YxMetaMethod &a, const YxMetaMethod &b) noexcept { return !(a == b); }

    // The method of an object's class by absolute index, without range checks.
    static YxMetaMethod fromIndex(const YxMetaObject *mo, int localIndex) noexcept
    {
        YxMetaMethod m;
        m.m_mobj = mo;
        m.m_data = mo->d.methods + localIndex;
        return m;
    }

private:
    friend class YxMetaObject;
    const YxMetaObject *m_mobj = nullptr;
    const YxMetaMethodData *m_data = nullptr;
};

class YX_CORE_EXPORT YxMetaEnum
{
public:
    constexpr YxMetaEnum() noexcept = default;

    bool isValid() const noexcept { return m_data != nullptr; }
    const char *name() const noexcept { return m_data ? m_data->name : nullptr; }
    const YxMetaObject *enclosingMetaObject() const noexcept { return m_mobj; }
    bool isScoped() const noexcept { return m_data && (m_data->flags & YxMetaEnumData::Scoped); }
    int keyCount() const noexcept { return m_data ? m_data->keyCount : 0; }
    const char *key(int index) const noexcept;
    int value(int index) const noexcept;
    // Accepts "Key" and the qualified forms "Enum::Key", "Class::Key" and
    // "Class::Enum::Key". -1 with *ok false when no key matches.
    int keyToValue(const char *key, bool *ok = nullptr) const;
    // The first key with that value, or null.
    const char *valueToKey(int value) const noexcept;

private:
    friend class YxMetaObject;
    const YxMetaObject *m_mobj = nullptr;
    const YxMetaEnumData *m_data = nullptr;
};

// The meta-enum of a reflected enum type (YX_ENUM), invalid for other types.
template <typename Enum>
inline YxMetaEnum yxMetaEnum()
{
    using Info = YxMetaTypePrivate::EnumInfo<Enum>;
    if constexpr (Info::IsReflected) {
        const YxMetaObject *mo = Info::metaObject();
        return mo->enumerator(mo->indexOfEnumerator(Info::name));
    } else {
        return YxMetaEnum();
    }
}

template <typename... Args>
inline bool YxMetaMethod::invoke(YxObject *obj, Yx::ConnectionType type, Args &&...args) const
{
    return YxMetaObjectPrivate::withArguments(
        [&](const YxGenericReturnArgument *ret, int argc, const YxGenericArgument *argv) {
            return invokeImpl(obj, type, ret, argc, argv);
        },
        YxTraits::forward<Args>(args)...);
}

#endif // YXMETAMETHOD_H
