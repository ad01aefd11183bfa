// yxmetaobject.h - reflection of YX_OBJECT and YX_GADGET classes.
//
// The generator (yxmeta) writes one constant YxMetaObject per reflected
// class: the class name, the superclass's meta-object, the signals, slots
// and invokable methods, the reflected enums, and a dispatch function that
// calls a method by index with an array of argument pointers. Method indexes
// are absolute: 0 is the first method of the root class, a class's own
// methods start at methodOffset().
//
// Looking a method up by signature (indexOfMethod("parse(int)")) goes
// through a hash table built once per meta-object on first use.
#ifndef YXMETAOBJECT_H
#define YXMETAOBJECT_H

#include "yxglobal.h"
#include "yxnamespace.h"
#include "yxobjectdefs.h"
#include "yxmetatypeid.h"
#include "yxbytearray.h"
#include "yxlist.h"

#include "yxtypetraits.h"

class YxMetaMethod; // to use a method or an enum of a meta-object: #include <yxmetamethod.h>
class YxMetaEnum; // #include <yxmetamethod.h>
struct YxObjectData;

class YxGenericArgument;       // YX_ARG, invokeMethod: #include <yxmetamethod.h>
class YxGenericReturnArgument; // YX_RETURN_ARG: #include <yxmetamethod.h>
namespace YxMetaObjectPrivate {
// Calls a method by name with the arguments' types; defined in yxmetamethod.h.
template <typename... Args> struct Invoker; // to call a method by name: #include <yxmetamethod.h>
} // namespace YxMetaObjectPrivate

// Arguments for invokeMethod (see YxGenericArgument in yxmetamethod.h).
#define YX_ARG(type, value) YxGenericArgument::of<type>(value, #type)
#define YX_RETURN_ARG(type, value) YxGenericReturnArgument::of<type>(value, #type)

// Generated description of one method. Type ids of -1 are looked up by name
// on use, so a type registered later is still found. The members a void
// method without parameters leaves as they are come last, so that the
// generator writes only name, signature and flags for it.
struct YxMetaMethodData
{
    enum Flags : unsigned {
        AccessPrivate = 0x0,
        AccessProtected = 0x1,
        AccessPublic = 0x2,
        AccessMask = 0x3,
        KindMethod = 0x0,
        KindSignal = 0x4,
        KindSlot = 0x8,
        KindConstructor = 0xc,
        KindMask = 0xc,
        // An entry for a call that leaves out defaulted trailing parameters.
        Cloned = 0x10
    };
    const char *name;
    const char *signature;
    unsigned flags;
    const char *returnTypeName = "void";
    int returnType = 43; // YxMetaType::Void
    int parameterCount = 0;
    const char *const *parameterTypeNames = nullptr;
    const char *const *parameterNames = nullptr;
    const int *parameterTypes = nullptr;
};

struct YxMetaEnumData
{
    enum Flags : unsigned { Scoped = 0x1 };
    const char *name;
    const char *const *keys;
    const int *values;
    int keyCount;
    unsigned flags;
};

class YX_CORE_EXPORT YxMetaObject
{
public:
    enum Call { InvokeMetaMethod = 0, IndexOfMethod = 1 };
    using StaticMetacallFunction = void (*)(YxObject *object, int call, int index, void **args);

    const char *className() const noexcept { return d.className; }
    const YxMetaObject *superClass() const noexcept { return d.superdata; }
    bool inherits(const YxMetaObject *other) const noexcept;

    int methodOffset() const noexcept;
    int methodCount() const noexcept;
    // An invalid method for an index out of range.
    YxMetaMethod method(int index) const;
    // Absolute index of the method with that signature ("name(int,YxString)";
    // spaces, parameter names and "const T &" are normalised), or -1.
    int indexOfMethod(const char *signature) const;
    int indexOfSignal(const char *signature) const;
    int indexOfSlot(const char *signature) const;

    int enumeratorOffset() const noexcept;
    int enumeratorCount() const noexcept;
    YxMetaEnum enumerator(int index) const;
    int indexOfEnumerator(const char *name) const;

    // The canonical form of a signature or of a type name, as the generator
    // writes it.
    static YxByteArray normalizedSignature(const char *signature);
    static YxByteArray normalizedType(const char *typeName);

    // Calls the method member of obj. member is a name ("setValue"; the
    // overload whose parameter types match the arguments is chosen) or a full
    // signature. Arguments are YxGenericArgument (YX_ARG), plain values, or a
    // first YxGenericReturnArgument (YX_RETURN_ARG) for the result. Returns
    // whether the call was made (direct) or queued.
    template <typename... Args>
    static bool invokeMethod(YxObject *obj, const char *member, Yx::ConnectionType type, Args &&...args)
    {
        return YxMetaObjectPrivate::Invoker<Args...>::call(obj, member, type, args...); // needs <yxmetamethod.h>
    }
    template <typename... Args>
    static bool invokeMethod(YxObject *obj, const char *member, Args &&...args)
    {
        return invokeMethod(obj, member, Yx::AutoConnection, YxTraits::forward<Args>(args)...);
    }
    static bool invokeMethodImpl(YxObject *obj, const char *member, Yx::ConnectionType type,
                                 const YxGenericReturnArgument *ret, int argc, const YxGenericArgument *argv);

    // Delivers a signal: called by the generated signal bodies. index is the
    // signal's index within mo's own methods; argv[0] is the return slot and
    // argv[1..] point at the arguments.
    static void activate(YxObject *sender, const YxMetaObject *mo, int localSignalIndex, void **argv);

    // A handle to one connection; copying it does not copy the connection.
    class YX_CORE_EXPORT Connection
    {
    public:
        Connection() noexcept = default;
        Connection(const Connection &other) noexcept;
        Connection(Connection &&other) noexcept : m_d(other.m_d) { other.m_d = nullptr; }
        Connection &operator=(const Connection &other) noexcept;
        Connection &operator=(Connection &&other) noexcept;
        ~Connection();
        // Whether connect() made a connection (it may have been broken since).
        explicit operator bool() const noexcept { return m_d != nullptr; }
        bool isConnected() const noexcept;

    private:
        friend class YxObject;
        friend struct YxObjectData;
        explicit Connection(void *d) noexcept : m_d(d) {}
        void *m_d = nullptr;
    };

    // Written by the generator; not for hand use.
    struct Data
    {
        const YxMetaObject *superdata;
        const char *className;
        const YxMetaMethodData *methods;
        int methodCount;
        const YxMetaEnumData *enums;
        int enumCount;
        StaticMetacallFunction static_metacall;
    } d;
    // Signature lookup table, built on first use (read and set with the
    // compiler's atomic built-ins).
    mutable void *lookupTable = nullptr;
};

#endif // YXMETAOBJECT_H
