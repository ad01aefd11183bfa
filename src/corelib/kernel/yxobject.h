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
    static constexpr int size = int(sizeof...(Ts));
};

template <int I, typename L> struct TypeAt;
template <int I, typename H, typename... T> struct TypeAt<I, TypeList<H, T...>> : TypeAt<I - 1, TypeList<T...>>
{
};
template <typename H, typename... T> struct TypeAt<0, TypeList<H, T...>>
{
    using type = H;
};

// Member-function and function-pointer traits.
template <typename F> struct FunctionPointer
{
    static constexpr bool IsPointerToMemberFunction = false;
    static constexpr int ArgumentCount = -1;
};
template <class Obj, typename R, typename... Args> struct MemberFunctionPointer
{
    using Object = Obj;
    using Arguments = TypeList<Args...>;
    using ReturnType = R;
    static constexpr bool IsPointerToMemberFunction = true;
    static constexpr int ArgumentCount = int(sizeof...(Args));
};
template <class Obj, typename R, typename... Args, bool NE>
struct FunctionPointer<R (Obj::*)(Args...) noexcept(NE)> : MemberFunctionPointer<Obj, R, Args...> {};
template <class Obj, typename R, typename... Args, bool NE>
struct FunctionPointer<R (Obj::*)(Args...) const noexcept(NE)> : MemberFunctionPointer<Obj, R, Args...> {};

// An argument of a signal as a slot receives it: an lvalue of the signal's type.
template <typename T> using SignalArg = YxTraits::RemoveReferenceT<T> &;

template <typename F, typename Signal, typename Seq, typename Self> struct InvocablePrefix;
template <typename F, typename... SArgs, int... I, typename Self>
struct InvocablePrefix<F, TypeList<SArgs...>, YxTraits::IntegerSequence<int, I...>, Self>
    : YxTraits::IsInvocable<F, Self, SignalArg<typename TypeAt<I, TypeList<SArgs...>>::type>...>
{
};
template <typename F, typename... SArgs, int... I>
struct InvocablePrefix<F, TypeList<SArgs...>, YxTraits::IntegerSequence<int, I...>, void>
    : YxTraits::IsInvocable<F, SignalArg<typename TypeAt<I, TypeList<SArgs...>>::type>...>
{
};

// The largest n such that f can be called with the first n signal arguments
// (plus the object for member functions); -1 when there is none.
template <typename F, typename Signal, int N, typename Self> struct CallableArgumentCount
{
    static constexpr int value = InvocablePrefix<F, Signal, YxTraits::MakeIntegerSequence<int, N>, Self>::value
                                     ? N
                                     : CallableArgumentCount<F, Signal, N - 1, Self>::value;
};
template <typename F, typename Signal, typename Self> struct CallableArgumentCount<F, Signal, -1, Self>
{
    static constexpr int value = -1;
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

template <typename Func, typename SignalArgs, int N> class YxCallableSlotObject : public YxSlotObjectBase
{
public:
    explicit YxCallableSlotObject(Func f) : YxSlotObjectBase(&impl), m_func(YxTraits::move(f)) {}

private:
    template <int... I>
    static void callWith(Func &f, YxObject *receiver, void **a, YxTraits::IntegerSequence<int, I...>)
    {
        if constexpr (FunctionPointer<Func>::IsPointerToMemberFunction) {
            using Obj = typename FunctionPointer<Func>::Object;
            (static_cast<Obj *>(receiver)->*f)(
                *reinterpret_cast<YxTraits::RemoveReferenceT<typename TypeAt<I, SignalArgs>::type> *>(a[I + 1])...);
        } else {
            YX_UNUSED(receiver);
            f(*reinterpret_cast<YxTraits::RemoveReferenceT<typename TypeAt<I, SignalArgs>::type> *>(a[I + 1])...);
        }
        YX_UNUSED(a);
    }
    static void impl(int which, YxSlotObjectBase *self, YxObject *receiver, void **a, bool *ret)
    {
        auto *that = static_cast<YxCallableSlotObject *>(self);
        switch (which) {
        case Destroy:
            delete that;
            break;
        case Call:
            callWith(that->m_func, receiver, a, YxTraits::MakeIntegerSequence<int, N>());
            break;
        case Compare:
            if constexpr (FunctionPointer<Func>::IsPointerToMemberFunction)
                *ret = *reinterpret_cast<Func *>(a) == that->m_func;
            break;
        }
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
    template <typename T> T findChild(const YxString &name = YxString()) const;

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
    static YxMetaObject::Connection
    connect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
            const typename YxPrivate::FunctionPointer<Func2>::Object *receiver, Func2 slot,
            Yx::ConnectionType type = Yx::AutoConnection);

    template <typename Func1, typename Functor,
              typename = YxTraits::EnableIfT<!YxPrivate::FunctionPointer<Functor>::IsPointerToMemberFunction>>
    static YxMetaObject::Connection connect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender,
                                            Func1 signal, const YxObject *context, Functor slot,
                                            Yx::ConnectionType type = Yx::AutoConnection);

    // A functor without a context object is called directly, in the emitting thread.
    template <typename Func1, typename Functor,
              typename = YxTraits::EnableIfT<!YxPrivate::FunctionPointer<Functor>::IsPointerToMemberFunction>>
    static YxMetaObject::Connection connect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender,
                                            Func1 signal, Functor slot)
    {
        return connect(sender, signal, sender, YxTraits::move(slot), Yx::DirectConnection);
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
    static bool disconnect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
                           const typename YxPrivate::FunctionPointer<Func2>::Object *receiver, Func2 slot);
    // Every connection of that signal (to receiver, when given).
    template <typename Func1>
    static bool disconnect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
                           const YxObject *receiver = nullptr);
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

    // slot and receiverMetaObject are given for member-function slots.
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

template <typename Func1, typename Func2>
inline YxMetaObject::Connection
YxObject::connect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
                  const typename YxPrivate::FunctionPointer<Func2>::Object *receiver, Func2 slot,
                  Yx::ConnectionType type)
{
    using Sig = YxPrivate::FunctionPointer<Func1>;
    using Slot = YxPrivate::FunctionPointer<Func2>;
    static_assert(Sig::IsPointerToMemberFunction, "the signal must be a member function");
    static_assert(YxTraits::isBaseOf<YxObject, typename Sig::Object>, "the sender must be a YxObject");
    static_assert(YxTraits::isBaseOf<YxObject, typename Slot::Object>, "the receiver must be a YxObject");
    static_assert(Slot::ArgumentCount <= Sig::ArgumentCount,
                  "the slot requires more arguments than the signal provides");
    static_assert(YxPrivate::InvocablePrefix<Func2, typename Sig::Arguments,
                                             YxTraits::MakeIntegerSequence<int, Slot::ArgumentCount>,
                                             typename Slot::Object *>::value,
                  "the signal and slot arguments are not compatible");
    auto *slotObject =
        new YxPrivate::YxCallableSlotObject<Func2, typename Sig::Arguments, Slot::ArgumentCount>(slot);
    return connectImpl(sender, reinterpret_cast<void **>(&signal), &Sig::Object::staticMetaObject, receiver,
                       reinterpret_cast<void **>(&slot), &Slot::Object::staticMetaObject, slotObject, type);
}

template <typename Func1, typename Functor, typename>
inline YxMetaObject::Connection
YxObject::connect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
                  const YxObject *context, Functor slot, Yx::ConnectionType type)
{
    using Sig = YxPrivate::FunctionPointer<Func1>;
    static_assert(Sig::IsPointerToMemberFunction, "the signal must be a member function");
    static_assert(YxTraits::isBaseOf<YxObject, typename Sig::Object>, "the sender must be a YxObject");
    constexpr int n =
        YxPrivate::CallableArgumentCount<Functor, typename Sig::Arguments, Sig::ArgumentCount, void>::value;
    static_assert(n >= 0, "the functor cannot be called with the signal's arguments");
    auto *slotObject = new YxPrivate::YxCallableSlotObject<Functor, typename Sig::Arguments, (n < 0 ? 0 : n)>(
        YxTraits::move(slot));
    return connectImpl(sender, reinterpret_cast<void **>(&signal), &Sig::Object::staticMetaObject, context,
                       nullptr, nullptr, slotObject, type);
}

template <typename Func1, typename Func2>
inline bool YxObject::disconnect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
                                 const typename YxPrivate::FunctionPointer<Func2>::Object *receiver, Func2 slot)
{
    using Sig = YxPrivate::FunctionPointer<Func1>;
    static_assert(YxPrivate::FunctionPointer<Func2>::IsPointerToMemberFunction,
                  "disconnect a functor through its YxMetaObject::Connection");
    return disconnectImpl(sender, reinterpret_cast<void **>(&signal), &Sig::Object::staticMetaObject, receiver,
                          reinterpret_cast<void **>(&slot));
}

template <typename Func1>
inline bool YxObject::disconnect(const typename YxPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
                                 const YxObject *receiver)
{
    using Sig = YxPrivate::FunctionPointer<Func1>;
    return disconnectImpl(sender, reinterpret_cast<void **>(&signal), &Sig::Object::staticMetaObject, receiver,
                          nullptr);
}

// obj as a T when its class is T or derives from T (both reflected), else null.
template <typename T>
inline T yxobject_cast(YxObject *object)
{
    using Obj = YxTraits::RemoveCvT<YxTraits::RemovePointerT<T>>;
    if (object && object->metaObject()->inherits(&Obj::staticMetaObject))
        return static_cast<T>(object);
    return nullptr;
}
template <typename T>
inline T yxobject_cast(const YxObject *object)
{
    using Obj = YxTraits::RemoveCvT<YxTraits::RemovePointerT<T>>;
    if (object && object->metaObject()->inherits(&Obj::staticMetaObject))
        return static_cast<T>(object);
    return nullptr;
}

template <typename T>
inline T YxObject::findChild(const YxString &name) const
{
    using Obj = YxTraits::RemoveCvT<YxTraits::RemovePointerT<T>>;
    return static_cast<T>(findChildImpl(Obj::staticMetaObject, name));
}

#endif // YXOBJECT_H
