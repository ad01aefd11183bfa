// yxobject.h - the base of every reflected object: ownership tree, names,
// dynamic properties, thread affinity, timers, events, and signals and slots.
//
// Ownership: an object deletes its children when it is destroyed. Each
// object lives in one thread (the one that created it, or its parent's);
// its events, timers and queued slot calls are delivered there.
//
// Connections: a signal may be connected to a slot or signal (by member
// pointer or by signature string), to a functor with a context object, or
// to a plain functor. A connection ends when either end is destroyed, when
// it is disconnected, or through its YxMetaObject::Connection handle.
// Direct connections call the slot at once, in connection order; queued ones
// copy the arguments (through YxMetaType) into an event for the receiver's
// thread; automatic ones pick direct when the receiver lives in the emitting
// thread. Emission is safe while slots disconnect, or delete the sender or
// the receiver.
#ifndef YXOBJECT_H
#define YXOBJECT_H

#include "yxglobal.h"
#include "yxnamespace.h"
#include "yxobjectdefs.h"
#include "yxmetaobject.h"
#include "yxstring.h"
#include "yxbytearray.h"
#include "yxlist.h"

#include "yxtypetraits.h"

class YxEvent;
class YxTimerEvent;
class YxThread;
class YxThreadData;
class YxVariant;
struct YxObjectData;

namespace YxPrivate {

template <typename... Ts> struct TypeList
{
};

// Member-function traits. The arguments are listed as a slot receives them:
// lvalues of the signal's types.
template <typename F> struct FunctionPointer
{
    static constexpr bool IsPointerToMemberFunction = false;
    static constexpr int ArgumentCount = -1;
};
template <class Obj, typename... Args> struct MemberFunctionPointer
{
    using Object = Obj;
    using Arguments = TypeList<YxTraits::RemoveReferenceT<Args>...>;
    static constexpr bool IsPointerToMemberFunction = true;
    static constexpr int ArgumentCount = int(sizeof...(Args));
};
template <class Obj, typename R, typename... Args, bool NE>
struct FunctionPointer<R (Obj::*)(Args...) noexcept(NE)> : MemberFunctionPointer<Obj, Args...> {};
template <class Obj, typename R, typename... Args, bool NE>
struct FunctionPointer<R (Obj::*)(Args...) const noexcept(NE)> : MemberFunctionPointer<Obj, Args...> {};
template <typename F> using ObjectOf = typename FunctionPointer<F>::Object;
template <typename F> using IfFunctor = YxTraits::EnableIfT<!FunctionPointer<F>::IsPointerToMemberFunction>;

// A slot is a functor, or a member function called on the receiver.
template <typename F, typename... A> auto callSlot(F &f, YxObject *, A &...a) -> decltype(f(a...))
{
    return f(a...);
}
template <typename F, typename... A, typename Obj = ObjectOf<F>>
auto callSlot(F &f, YxObject *receiver, A &...a) -> decltype((static_cast<Obj *>(receiver)->*f)(a...))
{
    return (static_cast<Obj *>(receiver)->*f)(a...);
}
// Whether the slot can be called with lvalues of the types in L.
template <typename F, typename L, typename = void> inline constexpr bool isCallable = false;
template <typename F, typename... A>
inline constexpr bool isCallable<F, TypeList<A...>,
        decltype(void(callSlot(YxTraits::declval<F &>(), nullptr, YxTraits::declval<A &>()...)))> = true;

// The longest prefix of the signal's arguments (Taken, then some of Rest)
// that the slot can be called with, and whether there is one.
template <typename F, typename Taken, typename Rest> struct Prefix
{
    using type = Taken;
    static constexpr bool ok = isCallable<F, Taken>;
};
template <typename F, typename... T, typename N, typename... R>
struct Prefix<F, TypeList<T...>, TypeList<N, R...>>
    : YxTraits::Conditional<Prefix<F, TypeList<T..., N>, TypeList<R...>>::ok || !isCallable<F, TypeList<T...>>,
                            Prefix<F, TypeList<T..., N>, TypeList<R...>>, Prefix<F, TypeList<T...>, TypeList<>>>::type
{
};

// A type-erased slot: member function, functor or function pointer.
class YxSlotObjectBase
{
public:
    enum Operation { Destroy, Call, Compare };
    using ImplFn = void (*)(int which, YxSlotObjectBase *self, YxObject *receiver, void **args, bool *ret);

    explicit YxSlotObjectBase(ImplFn impl) noexcept : m_impl(impl) {}
    // Used by the library only, which defines them.
    void ref() noexcept;
    void deref() noexcept;
    void call(YxObject *receiver, void **args);
    // Whether the slot is the member function *pointerToMember points at.
    bool compare(void **pointerToMember);

protected:
    ~YxSlotObjectBase() = default;

private:
    int m_ref = 1; // atomic
    ImplFn m_impl;
};

// Args: the signal's arguments that the slot takes.
template <typename Func, typename Args> class YxCallableSlotObject;
template <typename Func, typename... Args>
class YxCallableSlotObject<Func, TypeList<Args...>> : public YxSlotObjectBase
{
public:
    explicit YxCallableSlotObject(Func f) : YxSlotObjectBase(&impl), m_func(YxTraits::move(f)) {}

private:
    template <int... I> void callWith(YxObject *receiver, void **a, YxTraits::IntegerSequence<int, I...>)
    {
        callSlot(m_func, receiver, *static_cast<Args *>(a[I + 1])...);
        YX_UNUSED(a);
    }
    static void impl(int which, YxSlotObjectBase *self, YxObject *receiver, void **a, bool *ret)
    {
        auto *that = static_cast<YxCallableSlotObject *>(self);
        if (which == Destroy)
            delete that;
        else if (which == Call)
            that->callWith(receiver, a, YxTraits::MakeIntegerSequence<int, int(sizeof...(Args))>());
        else if constexpr (FunctionPointer<Func>::IsPointerToMemberFunction)
            *ret = *reinterpret_cast<Func *>(a) == that->m_func;
    }
    Func m_func;
};

} // namespace YxPrivate

class YX_CORE_EXPORT YxObject
{
public:
    static const YxMetaObject staticMetaObject;
    virtual const YxMetaObject *metaObject() const;
    static void yx_static_metacall(YxObject *object, int call, int index, void **args);

    explicit YxObject(YxObject *parent = nullptr);
    virtual ~YxObject();
    YX_DISABLE_COPY_MOVE(YxObject)

    YxString objectName() const;
    void setObjectName(const YxString &name);

    YxObject *parent() const noexcept;
    // Also moves the object into the parent's thread's bookkeeping; parent
    // and child must live in the same thread.
    void setParent(YxObject *parent);
    const YxList<YxObject *> &children() const noexcept;
    // The first child (recursively, breadth-first) of type T with that name
    // (any name when empty).
    template <typename T> T findChild(const YxString &name = YxString()) const
    {
        using Obj = YxTraits::RemoveCvT<YxTraits::RemovePointerT<T>>;
        return static_cast<T>(findChildImpl(Obj::staticMetaObject, name));
    }

    bool inherits(const char *className) const;

    // Dynamic properties. Setting an invalid variant removes the property.
    YxVariant property(const char *name) const;
    bool setProperty(const char *name, const YxVariant &value);
    YxList<YxByteArray> dynamicPropertyNames() const;

    YxThread *thread() const;
    // Moves the object and its children to targetThread (null: the object no
    // longer receives events). Only from the object's own thread.
    void moveToThread(YxThread *targetThread);

    // A timer in the object's thread; returns its id (0 on failure).
    int startTimer(int intervalMs, Yx::TimerType timerType = Yx::CoarseTimer);
    void killTimer(int id);

    virtual bool event(YxEvent *event);

    bool signalsBlocked() const noexcept;
    // Returns the previous state.
    bool blockSignals(bool block) noexcept;

    // Inside a slot called through a connection: the emitting object and its
    // signal's absolute method index; null and -1 elsewhere.
    YxObject *sender() const;
    int senderSignalIndex() const;
    // Number of connections of that signal ("valueChanged(int)").
    int receivers(const char *signal) const;

    // ---- connections ----
    template <typename Func1, typename Func2>
    static YxMetaObject::Connection connect(const YxPrivate::ObjectOf<Func1> *sender, Func1 signal,
                                            const YxPrivate::ObjectOf<Func2> *receiver, Func2 slot,
                                            Yx::ConnectionType type = Yx::AutoConnection)
    {
        using Obj = YxPrivate::ObjectOf<Func2>;
        static_assert(YxTraits::isBaseOf<YxObject, Obj>, "the receiver must be a YxObject");
        return connectSlot(sender, signal, receiver, slot, &Obj::staticMetaObject, type);
    }
    template <typename Func1, typename Functor, typename = YxPrivate::IfFunctor<Functor>>
    static YxMetaObject::Connection connect(const YxPrivate::ObjectOf<Func1> *sender, Func1 signal,
                                            const YxObject *context, Functor slot,
                                            Yx::ConnectionType type = Yx::AutoConnection)
    {
        return connectSlot(sender, signal, context, YxTraits::move(slot), nullptr, type);
    }
    // A functor without a context object is called directly, in the emitting thread.
    template <typename Func1, typename Functor, typename = YxPrivate::IfFunctor<Functor>>
    static YxMetaObject::Connection connect(const YxPrivate::ObjectOf<Func1> *sender, Func1 signal, Functor slot)
    {
        return connectSlot(sender, signal, sender, YxTraits::move(slot), nullptr, Yx::DirectConnection);
    }

    // By signatures: "valueChanged(int)" to "setValue(int)". The method may
    // be a slot, a signal or an invokable, and may take fewer arguments.
    static YxMetaObject::Connection connect(const YxObject *sender, const char *signal, const YxObject *receiver,
                                            const char *method, Yx::ConnectionType type = Yx::AutoConnection);
    static YxMetaObject::Connection connect(const YxObject *sender, const YxMetaMethod &signal,
                                            const YxObject *receiver, const YxMetaMethod &method,
                                            Yx::ConnectionType type = Yx::AutoConnection);

    static bool disconnect(const YxMetaObject::Connection &connection);
    template <typename Func1, typename Func2>
    static bool disconnect(const YxPrivate::ObjectOf<Func1> *sender, Func1 signal,
                           const YxPrivate::ObjectOf<Func2> *receiver, Func2 slot)
    {
        return disconnectImpl(sender, reinterpret_cast<void **>(&signal), &YxPrivate::ObjectOf<Func1>::staticMetaObject,
                              receiver, reinterpret_cast<void **>(&slot));
    }
    // Every connection of that signal (to receiver, when given).
    template <typename Func1>
    static bool disconnect(const YxPrivate::ObjectOf<Func1> *sender, Func1 signal,
                           const YxObject *receiver = nullptr)
    {
        return disconnectImpl(sender, reinterpret_cast<void **>(&signal),
                              &YxPrivate::ObjectOf<Func1>::staticMetaObject, receiver, nullptr);
    }
    // Null signal, receiver or method mean "any".
    static bool disconnect(const YxObject *sender, const char *signal, const YxObject *receiver,
                           const char *method);
    // Every connection from this object (to receiver, when given).
    bool disconnect(const YxObject *receiver = nullptr) const;

YX_SIGNALS:
    void destroyed(YxObject *object = nullptr);
    void objectNameChanged(const YxString &objectName);

public YX_SLOTS:
    void deleteLater();

protected:
    virtual void timerEvent(YxTimerEvent *event);
    virtual void customEvent(YxEvent *event);

private:
    friend struct YxObjectData;
    friend class YxMetaObject;
    friend class YxMetaMethod;

    // receiverMetaObject is given for a member-function slot, and slot is
    // read only then.
    template <typename Func1, typename Slot>
    static YxMetaObject::Connection connectSlot(const YxPrivate::ObjectOf<Func1> *sender, Func1 signal,
                                                const YxObject *receiver, Slot slot,
                                                const YxMetaObject *receiverMetaObject, Yx::ConnectionType type)
    {
        using Sig = YxPrivate::FunctionPointer<Func1>;
        using Args = YxPrivate::Prefix<Slot, YxPrivate::TypeList<>, typename Sig::Arguments>;
        constexpr int n = YxPrivate::FunctionPointer<Slot>::ArgumentCount;
        static_assert(YxTraits::isBaseOf<YxObject, typename Sig::Object>, "the sender must be a YxObject");
        static_assert(n <= Sig::ArgumentCount, "the slot requires more arguments than the signal provides");
        static_assert(Args::ok || n > Sig::ArgumentCount, "the slot cannot be called with the signal's arguments");
        if constexpr (Args::ok)
            return connectImpl(sender, reinterpret_cast<void **>(&signal), &Sig::Object::staticMetaObject, receiver,
                               reinterpret_cast<void **>(&slot), receiverMetaObject,
                               new YxPrivate::YxCallableSlotObject<Slot, typename Args::type>(YxTraits::move(slot)),
                               type);
        else
            return {};
    }
    static YxMetaObject::Connection connectImpl(const YxObject *sender, void **signal,
                                                const YxMetaObject *senderMetaObject, const YxObject *receiver,
                                                void **slot, const YxMetaObject *receiverMetaObject,
                                                YxPrivate::YxSlotObjectBase *slotObject,
                                                Yx::ConnectionType type);
    static bool disconnectImpl(const YxObject *sender, void **signal, const YxMetaObject *senderMetaObject,
                               const YxObject *receiver, void **slot);
    YxObject *findChildImpl(const YxMetaObject &mo, const YxString &name) const;

    YxObjectData *d_ptr;
};

// obj as a T when its class is T or derives from T (both reflected), else null.
template <typename T> inline T yxobject_cast(YxObject *object)
{
    using Obj = YxTraits::RemoveCvT<YxTraits::RemovePointerT<T>>;
    return object && object->metaObject()->inherits(&Obj::staticMetaObject) ? static_cast<T>(object) : nullptr;
}
template <typename T> inline T yxobject_cast(const YxObject *object)
{
    using Obj = YxTraits::RemoveCvT<YxTraits::RemovePointerT<T>>;
    return object && object->metaObject()->inherits(&Obj::staticMetaObject) ? static_cast<T>(object) : nullptr;
}

#endif // YXOBJECT_H
