/*
 * Runs signal emission and connections, and with them the object tree, thread affinity, timers and
 * queued calls. A connection sits in its sender's outgoing list under the signal's absolute index
 * and in its receiver's incoming list, guarded by mutexes from a shared pool; its receiver turning
 * null marks it broken. Emission snapshots the list under the lock, then calls each slot directly
 * or posts a YxMetaCallEvent that the receiver's event() replays. The destructor breaks the
 * remaining connections before children, posted events and private data go.
 */
#include "yxobject.h"

#include "yxcoreapplication.h"
#include "yxcoreevent.h"
#include "yxeventdispatcher.h"
#include "yxlogging.h"
#include "yxmetamethod.h"
#include "yxmetatypename_p.h"
#include "yxobject_p.h"
#include "yxsignalspy.h"
#include "yxthread.h"
#include "yxthread_p.h"
#include "yxvariant.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

// Connection lists are guarded by a pool of mutexes picked by object
// address: cheaper than a mutex per object, and two objects rarely share.
constexpr size_t MutexPoolSize = 131;
std::mutex connectionMutexes[MutexPoolSize];

std::mutex *connectionMutex(const YxObject *o) noexcept
{
    // Drops the low four address bits, which hardly vary between heap objects, before picking a
    // mutex. Address 0x1000 gives 256 % 131 = 125 and 0x1010 gives 126, while two objects 2096
    // bytes apart share one. Because unrelated objects can share, code holding one pool mutex must
    // not lock another on its own; OrderedLock is the way to hold two.
    return &connectionMutexes[(reinterpret_cast<yxuintptr>(o) >> 4) % MutexPoolSize];
}

// Holds the mutexes of both ends of a connection. They are taken in address order, so one thread
// connecting A to B and another connecting B to A cannot each hold the mutex the other waits for.
class OrderedLock
{
public:
    OrderedLock(const YxObject *a, const YxObject *b) : m_a(connectionMutex(a)), m_b(connectionMutex(b))
    {
        // Happens when an object is connected to itself or when two objects land on the same pool
        // entry. std::mutex is not recursive, so it is locked once, and the null m_b tells the
        // destructor to unlock once.
        if (m_a == m_b) {
            m_a->lock();
            m_b = nullptr;
            return;
        }
        if (m_b < m_a)
            std::swap(m_a, m_b);
        m_a->lock();
        m_b->lock();
    }
    ~OrderedLock()
    {
        if (m_b)
            m_b->unlock();
        m_a->unlock();
    }
    YX_DISABLE_COPY_MOVE(OrderedLock)

private:
    std::mutex *m_a;
    std::mutex *m_b;
};

YxSignalSpyCallbackSet spyStorage;
// Null while no spy is registered, so an emission without one pays for a load and a test.
// Otherwise it points at spyStorage.
std::atomic<const YxSignalSpyCallbackSet *> spyCallbacks{nullptr};

// The emission being delivered on this thread, for sender().
struct CurrentSender
{
    YxObject *receiver;
    YxObject *sender;
    // Absolute method index, counted from the root class, as senderSignalIndex() returns it.
    int signal;
};
// Points into the innermost SenderScope on this thread's stack, and is null when no slot is being
// delivered here.
thread_local const CurrentSender *currentSender = nullptr;

// Makes one delivery current for as long as it lives. Scopes nest: when a slot emits another
// signal, the inner scope replaces the outer and puts it back at its end, so sender() in the outer
// slot is right again afterwards, also when the inner slot throws.
class SenderScope
{
public:
    SenderScope(YxObject *receiver, YxObject *sender, int signal) noexcept
        : m_self{receiver, sender, signal}, m_previous(currentSender)
    {
        currentSender = &m_self;
    }
    ~SenderScope() { currentSender = m_previous; }
    YX_DISABLE_COPY_MOVE(SenderScope)

private:
    CurrentSender m_self;
    const CurrentSender *m_previous;
};

// References to the connections of one emission; released however the
// emission ends (a slot may throw).
class ConnectionSnapshot
{
public:
    ConnectionSnapshot() = default;
    ~ConnectionSnapshot()
    {
        for (size_t i = 0; i < m_size; ++i)
            at(i)->deref();
    }
    YX_DISABLE_COPY_MOVE(ConnectionSnapshot)

    void add(YxConnection *c)
    {
        c->ref();
        // The first eight connections need no heap allocation. With ten, entries 0 to 7 are in
        // m_inline and entries 8 and 9 are m_heap[0] and m_heap[1], which is the split at()
        // undoes.
        if (m_size < InlineCount)
            m_inline[m_size] = c;
        else
            m_heap.push_back(c);
        ++m_size;
    }
    size_t size() const noexcept { return m_size; }
    YxConnection *at(size_t i) const noexcept { return i < InlineCount ? m_inline[i] : m_heap[i - InlineCount]; }

private:
    static constexpr size_t InlineCount = 8;
    YxConnection *m_inline[InlineCount];
    std::vector<YxConnection *> m_heap;
    size_t m_size = 0;
};

// The original entry of a cloned method (the clones follow it).
int originalMethodIndex(const YxMetaObject *mo, int index)
{
    // Connections are filed under the original, since that is the index emission uses. For
    // YxObject, "destroyed()" is index 1 and cloned, so it becomes 0, the index destroyed()
    // activates.
    while (index > 0 && mo->method(index).isCloned())
        --index;
    return index;
}

// Takes c out of both lists. The caller must hold the mutexes of both ends. Returns false when the
// connection was already broken. The one reference that the two lists share is left for the caller
// to drop.
bool removeFromLists(YxConnection *c)
{
    YxObject *r = c->receiver.load(std::memory_order_acquire);
    if (!r)
        return false;
    YxObjectData *sd = YxObjectData::get(c->sender);
    YxObjectData *rd = YxObjectData::get(r);
    // This store is what breaks the connection: emissions holding c in a snapshot check the
    // receiver before calling and skip it from now on.
    c->receiver.store(nullptr, std::memory_order_release);
    auto &list = sd->outgoing[size_t(c->signalIndex)];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == c) {
            list.erase(it);
            break;
        }
    }
    for (auto it = rd->incoming.begin(); it != rd->incoming.end(); ++it) {
        if (*it == c) {
            rd->incoming.erase(it);
            break;
        }
    }
    return true;
}

// Breaks a connection; the caller holds a reference to c.
bool breakConnection(YxConnection *c)
{
    // Read without a lock, because the receiver has to be known before its mutex can be chosen.
    // The value is therefore checked again once both mutexes are held; of two threads breaking the
    // same connection, one gets true and the other false.
    YxObject *r = c->receiver.load(std::memory_order_acquire);
    if (!r)
        return false;
    bool removed;
    {
        OrderedLock lock(c->sender, r);
        // receiver only ever goes to null, so a changed value means broken
        if (c->receiver.load(std::memory_order_acquire) != r)
            return false;
        removed = removeFromLists(c);
    }
    // Dropped after the locks are released, so that whatever the last reference sets off does not
    // run under pool mutexes.
    if (removed)
        c->deref(); // the lists' reference
    return removed;
}

// Copies the arguments into an event and posts it to the receiver. Returns false, with nothing
// posted, when an argument cannot be copied. done is null for plain queued calls; for blocking
// ones the event releases it when destroyed.
bool queueCall(YxObject *sender, const YxMetaMethod &signal, YxConnection *c, YxObject *receiver, void **argv,
               YxSemaphore *done)
{
    // A slot object is given every parameter of the signal, a reflected method only those it
    // takes. For a signal with three parameters and a method with one, one argument is copied.
    const int argc = c->slotObject ? signal.parameterCount() : c->argumentCount;
    auto *event = new YxMetaCallEvent(c->methodObject, c->methodLocal, c->methodIndex, c->slotObject, sender,
                                      signal.methodIndex(), argc);
    for (int i = 0; i < argc; ++i) {
        int type = signal.parameterType(i);
        const char *typeName = signal.parameterTypeName(i);
        if (type == YxMetaType::UnknownType && typeName && typeName[0] && typeName[std::strlen(typeName) - 1] == '*')
            type = YxMetaType::VoidStar; // any pointer copies as a pointer
        const YxMetaType t(type);
        // argv[0] is the place for a return value, so parameter i is found at argv[i + 1].
        void *copy = t.isCopyConstructible() ? t.create(argv[i + 1]) : nullptr;
        if (!copy) {
            yxWarning("YxObject: Cannot queue arguments of type '%s' (register the type with yxRegisterMetaType)",
                      typeName ? typeName : "?");
            // Destroys the copies made so far. The semaphore has not been handed over yet, so it
            // is not released; the caller sees false and must not wait on it.
            delete event;
            return false;
        }
        event->setArgument(i, type, copy);
    }
    // Set only once all arguments are copied, because from here on destroying the event releases
    // the semaphore.
    if (done)
        event->setBlocking(done, nullptr);
    YxObjectData::postEvent(receiver, event);
    return true;
}

// Calls one slot on the current thread, with the signal's own argument array, between the spy's
// begin and end callbacks. Slot objects are called through their function table entry, reflected
// methods through their class's static_metacall with the class-local index.
void callSlot(YxConnection *c, YxObject *receiver, void **argv, const YxSignalSpyCallbackSet *spy,
              const YxMetaMethod &signal)
{
    if (c->slotObject) {
        if (spy && spy->slot_begin_callback)
            spy->slot_begin_callback(receiver, c->methodIndex, argv);
        c->slotObject->call(receiver, argv);
        if (spy && spy->slot_end_callback)
            spy->slot_end_callback(receiver, c->methodIndex);
        return;
    }
    if (spy && spy->slot_begin_callback)
        spy->slot_begin_callback(receiver, c->methodIndex, argv);
    const YxMetaMethod slot = YxMetaMethod::fromIndex(c->methodObject, c->methodLocal);
    // argv[0] is null when the emitter takes no return value, and then the type names need no
    // comparing.
    if (argv[0] && std::strcmp(slot.typeName(), signal.typeName()) != 0) {
        // A signal's return slot only goes to a slot of the same return type.
        std::vector<void *> copy(argv, argv + c->argumentCount + 1);
        // The copy holds the return place and the arguments the method takes, so three pointers
        // for two arguments. Nulling the entry in a copy leaves argv whole for the slots that
        // follow.
        copy[0] = nullptr;
        c->methodObject->d.static_metacall(receiver, YxMetaObject::InvokeMetaMethod, c->methodLocal, copy.data());
    } else {
        c->methodObject->d.static_metacall(receiver, YxMetaObject::InvokeMetaMethod, c->methodLocal, argv);
    }
    if (spy && spy->slot_end_callback)
        spy->slot_end_callback(receiver, c->methodIndex);
}

// Delivers one signal to its connections, in the order they were made. localIndex counts within
// mo; adding the method offset gives the absolute index that the outgoing lists use. evenIfBlocked
// is for destroyed(), which the destructor sends regardless of blockSignals().
void doActivate(YxObject *sender, const YxMetaObject *mo, int localIndex, void **argv, bool evenIfBlocked)
{
    const int signalIndex = mo->methodOffset() + localIndex;
    // Loaded once and used to the end, so one emission does not switch between having a spy and
    // having none. The signal callbacks run even when signals are blocked or nothing is connected.
    const YxSignalSpyCallbackSet *spy = spyCallbacks.load(std::memory_order_acquire);
    if (YX_UNLIKELY(spy != nullptr) && spy->signal_begin_callback)
        spy->signal_begin_callback(sender, signalIndex, argv);
    YxObjectData *d = YxObjectData::get(sender);
    if ((!d->blockSig || evenIfBlocked) && d->hasOutgoing.load(std::memory_order_acquire)) {
        // Slots run without the mutex held, so they may connect, disconnect or emit themselves.
        // The references keep each connection alive meanwhile. A connection added by a slot is not
        // in the snapshot and is first called at the next emission.
        ConnectionSnapshot snapshot;
        {
            std::lock_guard<std::mutex> lock(*connectionMutex(sender));
            // The outer vector only reaches as far as the highest signal connected so far, so a
            // later signal may have no list at all.
            if (size_t(signalIndex) < d->outgoing.size())
                for (YxConnection *c : d->outgoing[size_t(signalIndex)])
                    snapshot.add(c);
        }
        YxThreadData *here = nullptr;
        for (size_t i = 0; i < snapshot.size(); ++i) {
            YxConnection *c = snapshot.at(i);
            YxObject *receiver = c->receiver.load(std::memory_order_acquire);
            if (!receiver)
                continue; // broken by an earlier slot
            // UniqueConnection is a flag on top of the type and matters only while connecting.
            int type = c->type & ~Yx::UniqueConnection;
            // Direct connections need no thread lookup; for the others the current thread's data
            // is fetched at most once per emission.
            if (type != Yx::DirectConnection) {
                if (!here)
                    here = YxThreadData::current();
                const bool sameThread =
                    YxObjectData::get(receiver)->threadData.load(std::memory_order_acquire) == here;
                // Decided at each emission rather than at connect time, so a receiver moved to
                // another thread since then gets its calls queued there.
                if (type == Yx::AutoConnection)
                    type = sameThread ? Yx::DirectConnection : Yx::QueuedConnection;
                // The event could only be handled by this very thread, which would be asleep
                // waiting for it.
                if (type == Yx::BlockingQueuedConnection && sameThread) {
                    yxWarning("YxObject: Dead lock detected in a blocking queued connection to %s",
                              receiver->metaObject()->className());
                    continue;
                }
            }
            if (type == Yx::QueuedConnection) {
                queueCall(sender, YxMetaMethod::fromIndex(mo, localIndex), c, receiver, argv, nullptr);
                continue;
            }
            if (type == Yx::BlockingQueuedConnection) {
                YxSemaphore done;
                // Waits only if the event was really posted, as otherwise nothing would release
                // the semaphore. The semaphore lives on this stack, which stays in place until
                // acquire() returns.
                if (queueCall(sender, YxMetaMethod::fromIndex(mo, localIndex), c, receiver, argv, &done))
                    done.acquire();
                continue;
            }
            SenderScope scope(receiver, sender, signalIndex);
            callSlot(c, receiver, argv, spy, YxMetaMethod::fromIndex(mo, localIndex));
        }
    }
    if (YX_UNLIKELY(spy != nullptr) && spy->signal_end_callback)
        spy->signal_end_callback(sender, signalIndex);
}

// Enters a filled-in connection in the lists of both ends and returns a handle to it. The
// reference c was created with becomes the lists' own, and a second is taken for the handle.
// Returns an empty handle when a unique connection already exists. slot is the member function
// pointer to compare with, or null.
YxMetaObject::Connection addConnection(YxConnection *c, void **slot)
{
    YxObject *receiver = c->receiver.load(std::memory_order_relaxed);
    YxObjectData *sd = YxObjectData::get(c->sender);
    YxObjectData *rd = YxObjectData::get(receiver);
    {
        OrderedLock lock(c->sender, receiver);
        if (c->type & Yx::UniqueConnection) {
            if (size_t(c->signalIndex) < sd->outgoing.size()) {
                for (YxConnection *other : sd->outgoing[size_t(c->signalIndex)]) {
                    if (other->receiver.load(std::memory_order_relaxed) != receiver)
                        continue;
                    // Slot objects are compared through their member function pointer, reflected
                    // methods by index. A functor arrives with a null slot and so never counts as
                    // a duplicate: connecting the same lambda twice with UniqueConnection gives
                    // two connections.
                    const bool same = c->slotObject ? (other->slotObject && slot && other->slotObject->compare(slot))
                                                    : other->methodIndex == c->methodIndex;
                    if (same) {
                        c->receiver.store(nullptr, std::memory_order_relaxed);
                        // c was not entered in a list, so this drops its only reference.
                        c->deref();
                        return YxMetaObject::Connection();
                    }
                }
            }
        }
        // Grows to the index asked for: connecting signal 5 on a fresh sender makes six lists, the
        // first five empty.
        if (sd->outgoing.size() <= size_t(c->signalIndex))
            sd->outgoing.resize(size_t(c->signalIndex) + 1);
        sd->outgoing[size_t(c->signalIndex)].push_back(c);
        rd->incoming.push_back(c);
        // Lets doActivate skip the mutex for senders that were never connected.
        sd->hasOutgoing.store(true, std::memory_order_release);
    }
    c->ref(); // the handle's
    return YxObjectData::makeConnection(c);
}

// Breaks the sender's connections that matches accepts; a negative signalIndex means all signals.
// matches runs under the sender's mutex, so it must not connect or disconnect. Returns whether
// this call broke at least one.
template <typename Pred>
bool disconnectMatching(const YxObject *sender, int signalIndex, Pred matches)
{
    YxObjectData *d = YxObjectData::get(sender);
    std::vector<YxConnection *> found;
    {
        std::lock_guard<std::mutex> lock(*connectionMutex(sender));
        const size_t from = signalIndex < 0 ? 0 : size_t(signalIndex);
        // Index 3 with ten lists gives the range 3 to 4. Index 12 gives 12 to 10, so the loop does
        // not run.
        const size_t to = signalIndex < 0 ? d->outgoing.size() : std::min(d->outgoing.size(), size_t(signalIndex) + 1);
        for (size_t s = from; s < to; ++s) {
            for (YxConnection *c : d->outgoing[s]) {
                if (matches(c)) {
                    c->ref();
                    found.push_back(c);
                }
            }
        }
    }
    bool any = false;
    // Done after the mutex is released, because breakConnection locks both ends itself and would
    // otherwise lock the sender's mutex twice. The references taken above keep the connections
    // alive in between.
    for (YxConnection *c : found) {
        // breakConnection stands first so that the || cannot skip it once any is true.
        any = breakConnection(c) || any;
        c->deref();
    }
    return any;
}

// Turns a member function pointer into an absolute method index, or -1. Each class from
// senderMetaObject up to the root is asked for its own methods, so an inherited signal is found at
// the class declaring it and gets that class's offset. connectImpl uses it for slots as well.
int signalIndexOf(const YxMetaObject *senderMetaObject, void **signal)
{
    for (const YxMetaObject *mo = senderMetaObject; mo; mo = mo->d.superdata) {
        int local = -1;
        void *args[] = {&local, signal};
        mo->d.static_metacall(nullptr, YxMetaObject::IndexOfMethod, 0, args);
        if (local >= 0)
            return mo->methodOffset() + local;
    }
    return -1;
}

} // namespace

YxMetaObject::Connection YxObjectData::makeConnection(YxConnection *c)
{
    return YxMetaObject::Connection(c);
}

void YxPrivate::YxSlotObjectBase::ref() noexcept
{
    // Relaxed is enough, since whoever adds a reference already holds one and the object cannot
    // vanish meanwhile.
    __atomic_fetch_add(&m_ref, 1, __ATOMIC_RELAXED);
}

void YxPrivate::YxSlotObjectBase::deref() noexcept
{
    // Acquire-release makes everything other threads did with the object happen before it is
    // destroyed by whoever drops the last reference.
    if (__atomic_fetch_sub(&m_ref, 1, __ATOMIC_ACQ_REL) == 1)
        m_impl(Destroy, this, nullptr, nullptr, nullptr);
}

void YxPrivate::YxSlotObjectBase::call(YxObject *receiver, void **args)
{
    m_impl(Call, this, receiver, args, nullptr);
}

bool YxPrivate::YxSlotObjectBase::compare(void **pointerToMember)
{
    // Starts as false, so an implementation that leaves it alone counts as no match.
    bool ret = false;
    m_impl(Compare, this, nullptr, pointerToMember, &ret);
    return ret;
}

void yx_register_signal_spy_callbacks(YxSignalSpyCallbackSet *callbacks)
{
    if (!callbacks) {
        spyCallbacks.store(nullptr, std::memory_order_release);
        return;
    }
    // Copied first and published with release after, so a thread that loads the pointer sees the
    // filled-in set, and the caller's struct need not outlive this call. Passing null turns the
    // spy off.
    spyStorage = *callbacks;
    spyCallbacks.store(&spyStorage, std::memory_order_release);
}

// ---- YxObject's own reflection (it is the root, so it is written by hand) ----

namespace {

// The types, names and ids arrays run in parallel: entry i of each describes parameter i.
constexpr const char *destroyedTypes[] = {"YxObject*"};
constexpr const char *destroyedNames[] = {"object"};
constexpr int destroyedIds[] = {YxMetaType::YxObjectStar};
constexpr const char *nameChangedTypes[] = {"YxString"};
constexpr const char *nameChangedNames[] = {"objectName"};
constexpr int nameChangedIds[] = {YxMetaType::YxString};

// The position in this table is the local method index. The switch in yx_static_metacall and the 0
// and 2 passed to activate() depend on it, so a new entry must be matched there. A clone has to
// follow its original directly, as originalMethodIndex steps backwards to find it.
constexpr YxMetaMethodData objectMethods[] = {
    {"destroyed", "destroyed(YxObject*)", YxMetaMethodData::KindSignal | YxMetaMethodData::AccessPublic, "void",
     YxMetaType::Void, 1, destroyedTypes, destroyedNames, destroyedIds},
    {"destroyed", "destroyed()",
     YxMetaMethodData::KindSignal | YxMetaMethodData::AccessPublic | YxMetaMethodData::Cloned},
    {"objectNameChanged", "objectNameChanged(YxString)", YxMetaMethodData::KindSignal | YxMetaMethodData::AccessPublic,
     "void", YxMetaType::Void, 1, nameChangedTypes, nameChangedNames, nameChangedIds},
    {"deleteLater", "deleteLater()", YxMetaMethodData::KindSlot | YxMetaMethodData::AccessPublic},
};

} // namespace

const YxMetaObject YxObject::staticMetaObject = {{
    nullptr,
    "YxObject",
    objectMethods,
    int(sizeof(objectMethods) / sizeof(objectMethods[0])),
    nullptr,
    0,
    &YxObject::yx_static_metacall,
}};

const YxMetaObject *YxObject::metaObject() const
{
    return &staticMetaObject;
}

// Does two jobs, by call. InvokeMetaMethod calls method index with the arguments from a[1] on,
// each a pointer to the value. IndexOfMethod writes the local index of the member function pointer
// at a[1] to the int at a[0], and leaves that untouched when nothing matches, so the caller must
// preset it.
void YxObject::yx_static_metacall(YxObject *o, int call, int index, void **a)
{
    if (call == YxMetaObject::InvokeMetaMethod) {
        switch (index) {
        case 0: o->destroyed(*static_cast<YxObject **>(a[1])); break;
        case 1: o->destroyed(); break;
        case 2: o->objectNameChanged(*static_cast<const YxString *>(a[1])); break;
        case 3: o->deleteLater(); break;
        default: break;
        }
    } else if (call == YxMetaObject::IndexOfMethod) {
        int *result = static_cast<int *>(a[0]);
        using Destroyed = void (YxObject::*)(YxObject *);
        using NameChanged = void (YxObject::*)(const YxString &);
        using DeleteLater = void (YxObject::*)();
        // Gives 0 and never the clone's 1, so a connection made by pointer lands in the list that
        // emission reads.
        if (*reinterpret_cast<Destroyed *>(a[1]) == static_cast<Destroyed>(&YxObject::destroyed))
            *result = 0;
        else if (*reinterpret_cast<NameChanged *>(a[1]) == static_cast<NameChanged>(&YxObject::objectNameChanged))
            *result = 2;
        else if (*reinterpret_cast<DeleteLater *>(a[1]) == &YxObject::deleteLater)
            *result = 3;
    }
}

void YxObject::destroyed(YxObject *object)
{
    // Arguments travel as addresses: a[1] points to the parameter, not to the object it names.
    // a[0] is null because the signal returns nothing.
    void *a[] = {nullptr, &object};
    YxMetaObject::activate(this, &staticMetaObject, 0, a);
}

void YxObject::objectNameChanged(const YxString &objectName)
{
    void *a[] = {nullptr, const_cast<YxString *>(&objectName)};
    YxMetaObject::activate(this, &staticMetaObject, 2, a);
}

void YxMetaObject::activate(YxObject *sender, const YxMetaObject *mo, int localSignalIndex, void **argv)
{
    doActivate(sender, mo, localSignalIndex, argv, false);
}

// ---- lifetime ----

YxObject::YxObject(YxObject *parent) : d_ptr(new YxObjectData)
{
    d_ptr->q = this;
    YxThreadData *data = YxThreadData::current();
    // This reference belongs to the object. It is dropped in the destructor, or handed over when
    // the object moves to another thread.
    data->ref();
    d_ptr->threadData.store(data, std::memory_order_release);
    if (parent) {
        if (YxObjectData::get(parent)->threadData.load(std::memory_order_acquire) != data)
            yxWarning("YxObject: Cannot create children for a parent that is in a different thread "
                      "(parent is %s(%p))",
                      parent->metaObject()->className(), static_cast<void *>(parent));
        else
            setParent(parent);
    }
}

// Tears down in a fixed order: guards, destroyed(), connections, timers, children, the link to the
// parent, posted events, thread data. The private data goes last because every step before it
// still reads it.
YxObject::~YxObject()
{
    YxObjectData *d = d_ptr;
    d->wasDeleted = true;
    // Guards are marked dead before destroyed() goes out, so slots of that signal already find the
    // object gone through them. The exchange also takes over the object's own reference for
    // deref().
    if (YxPrivate::YxObjectGuard *g = d->guard.exchange(nullptr, std::memory_order_acq_rel)) {
        g->alive.store(false, YxMemoryRelease);
        g->deref();
    }

    // destroyed() is delivered even while signals are blocked.
    YxObject *self = this;
    void *a[] = {nullptr, &self};
    // Destructors of derived classes have already run here, so a receiver can use the pointer to
    // recognise the object but no longer as its derived type.
    doActivate(this, &staticMetaObject, 0, a, true);

    // Every connection dies with either end.
    for (;;) {
        // Breaking a connection needs the mutexes of both ends, so the connections are collected
        // with references under this object's mutex and broken after it is released. The loop
        // repeats until both kinds of list are found empty. A connection from the object to itself
        // is collected twice; the second break returns false and does no harm.
        std::vector<YxConnection *> all;
        {
            std::lock_guard<std::mutex> lock(*connectionMutex(this));
            for (auto &list : d->outgoing)
                for (YxConnection *c : list) {
                    c->ref();
                    all.push_back(c);
                }
            for (YxConnection *c : d->incoming) {
                c->ref();
                all.push_back(c);
            }
        }
        if (all.empty())
            break;
        for (YxConnection *c : all) {
            breakConnection(c);
            c->deref();
        }
    }

    YxThreadData *data = d->threadData.load(std::memory_order_acquire);
    if (!d->timers.empty() && data) {
        if (YxEventDispatcher *dispatcher = data->existingEventDispatcher())
            dispatcher->unregisterTimers(this);
    }

    d->deletingChildren = true;
    while (!d->children.isEmpty()) {
        YxObject *child = d->children.takeFirst();
        YxObjectData::get(child)->parent = nullptr;
        delete child;
    }
    d->deletingChildren = false;

    if (d->parent) {
        YxObjectData *pd = YxObjectData::get(d->parent);
        if (!pd->deletingChildren)
            pd->children.removeOne(this);
        d->parent = nullptr;
    }

    // Events still waiting for this object must go before its memory does, or they would be
    // delivered to a dead receiver.
    YxCoreApplication::removePostedEvents(this, 0);
    if (data)
        data->deref();
    delete d;
}

// ---- names, tree, properties ----

YxString YxObject::objectName() const
{
    return d_ptr->objectName;
}

void YxObject::setObjectName(const YxString &name)
{
    // A null and an empty name that compare equal still count as different, so switching between
    // them is stored and announced.
    if (d_ptr->objectName == name && d_ptr->objectName.isNull() == name.isNull())
        return;
    d_ptr->objectName = name;
    YX_EMIT objectNameChanged(d_ptr->objectName);
}

YxObject *YxObject::parent() const noexcept
{
    return d_ptr->parent;
}

const YxList<YxObject *> &YxObject::children() const noexcept
{
    return d_ptr->children;
}

void YxObject::setParent(YxObject *parent)
{
    YxObjectData *d = d_ptr;
    if (parent == d->parent)
        return;
    // Walks from the new parent to the root. Finding this object on the way, or at the first step
    // when parent is the object itself, would close a loop that the tree walks never leave.
    for (YxObject *p = parent; p; p = YxObjectData::get(p)->parent) {
        if (p == this) {
            yxWarning("YxObject::setParent: an object cannot be its own ancestor");
            return;
        }
    }
    // Parent and child must share a thread: moveToThread moves whole subtrees and refuses objects
    // that have a parent. A null parent skips this check and simply detaches the object.
    if (parent && YxObjectData::get(parent)->threadData.load() != d->threadData.load()) {
        yxWarning("YxObject::setParent: Cannot set parent, new parent is in a different thread");
        return;
    }
    if (d->parent) {
        YxObjectData *pd = YxObjectData::get(d->parent);
        if (!pd->deletingChildren)
            pd->children.removeOne(this);
    }
    d->parent = parent;
    if (parent)
        YxObjectData::get(parent)->children.append(this);
}

// Searches the tree level by level, so a match among the direct children wins over one deeper
// down, even below an earlier child. An empty name matches every name, leaving only the class to
// decide. Returns null when nothing fits.
YxObject *YxObject::findChildImpl(const YxMetaObject &mo, const YxString &name) const
{
    YxList<const YxObject *> level;
    level.append(this);
    while (!level.isEmpty()) {
        YxList<const YxObject *> next;
        for (const YxObject *o : level) {
            for (YxObject *child : o->children()) {
                if (child->metaObject()->inherits(&mo) && (name.isEmpty() || child->objectName() == name))
                    return child;
                next.append(child);
            }
        }
        level = next;
    }
    return nullptr;
}

bool YxObject::inherits(const char *className) const
{
    if (!className)
        return false;
    for (const YxMetaObject *mo = metaObject(); mo; mo = mo->superClass())
        if (std::strcmp(mo->className(), className) == 0)
            return true;
    return false;
}

YxVariant YxObject::property(const char *name) const
{
    if (!name)
        return YxVariant();
    for (const auto &p : d_ptr->properties)
        if (p.first == name)
            return p.second;
    return YxVariant();
}

bool YxObject::setProperty(const char *name, const YxVariant &value)
{
    if (!name || !*name)
        return false;
    auto &props = d_ptr->properties;
    for (auto it = props.begin(); it != props.end(); ++it) {
        if (it->first == name) {
            // An invalid value removes the property. Removing an existing one returns true; for a
            // name that was not set, the code below returns false.
            if (value.isValid())
                it->second = value;
            else
                props.erase(it);
            return true;
        }
    }
    if (!value.isValid())
        return false;
    props.emplace_back(YxByteArray(name), value);
    return true;
}

YxList<YxByteArray> YxObject::dynamicPropertyNames() const
{
    YxList<YxByteArray> names;
    for (const auto &p : d_ptr->properties)
        names.append(p.first);
    return names;
}

// ---- threads, timers, events ----

bool YxObjectData::livesInCurrentThread() const
{
    return threadData.load(std::memory_order_acquire) == YxThreadData::currentIfExists();
}

void YxObjectData::postEvent(YxObject *receiver, YxEvent *event)
{
    YxCoreApplication::postEvent(receiver, event);
}

YxThread *YxObject::thread() const
{
    YxThreadData *data = d_ptr->threadData.load(std::memory_order_acquire);
    return data ? data->thread() : nullptr;
}

namespace {

// Hands o and everything below it to target. The caller has checked that o has no parent and lives
// in the current thread.
void setThreadDataRecursive(YxObject *o, YxThreadData *target)
{
    YxObjectData *d = YxObjectData::get(o);
    YxThreadData *old = d->threadData.load(std::memory_order_acquire);
    if (!d->timers.empty()) {
        yxWarning("YxObject::moveToThread: %d timer(s) of %s stopped: timers cannot move between threads",
                  int(d->timers.size()), o->metaObject()->className());
        if (YxEventDispatcher *dispatcher = old ? old->existingEventDispatcher() : nullptr)
            dispatcher->unregisterTimers(o);
        // Their ids are forgotten here too, so a later killTimer() with one of them does nothing.
        d->timers.clear();
    }
    // target is referenced before it is stored. It is stored before the waiting events are handed
    // over, and old is released last because moveEventsTo still needs it.
    target->ref();
    d->threadData.store(target, std::memory_order_release);
    if (old) {
        old->moveEventsTo(o, target);
        old->deref();
    }
    for (YxObject *child : o->children())
        setThreadDataRecursive(child, target);
}

} // namespace

// Only the thread the object lives in can send it elsewhere; no other thread can pull it over.
// Moving to the thread it is already in does nothing, without a warning.
void YxObject::moveToThread(YxThread *targetThread)
{
    YxThreadData *target = targetThread ? YxThreadData::get(targetThread) : nullptr;
    if (!target) {
        yxWarning("YxObject::moveToThread: Cannot move %s to no thread", metaObject()->className());
        return;
    }
    if (target == d_ptr->threadData.load(std::memory_order_acquire))
        return;
    // Moving just this object would leave its parent behind in the old thread.
    if (d_ptr->parent) {
        yxWarning("YxObject::moveToThread: Cannot move objects with a parent");
        return;
    }
    if (!d_ptr->livesInCurrentThread()) {
        yxWarning("YxObject::moveToThread: Current thread is not the object's thread; cannot move %s",
                  metaObject()->className());
        return;
    }
    setThreadDataRecursive(this, target);
    // The target's dispatcher may be asleep with nothing to do yet.
    target->wakeUp();
}

int YxObject::startTimer(int intervalMs, Yx::TimerType timerType)
{
    if (intervalMs < 0) {
        yxWarning("YxObject::startTimer: Timers cannot have negative intervals");
        return 0;
    }
    if (!d_ptr->livesInCurrentThread()) {
        yxWarning("YxObject::startTimer: Timers can only be used with objects of the current thread");
        return 0;
    }
    YxEventDispatcher *dispatcher = d_ptr->threadData.load()->eventDispatcher();
    if (!dispatcher)
        return 0;
    const int id = dispatcher->registerTimer(intervalMs, timerType, this);
    // Remembered so that the destructor and moveToThread know there are timers to unregister. 0
    // means failure for the caller, so only positive ids are kept and returned.
    if (id > 0)
        d_ptr->timers.push_back(id);
    return id > 0 ? id : 0;
}

void YxObject::killTimer(int id)
{
    auto &timers = d_ptr->timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        // Only ids this object started are looked at, so passing another object's timer id has no
        // effect.
        if (*it != id)
            continue;
        timers.erase(it);
        if (YxThreadData *data = d_ptr->threadData.load())
            if (YxEventDispatcher *dispatcher = data->existingEventDispatcher())
                dispatcher->unregisterTimer(id);
        return;
    }
}

bool YxObject::event(YxEvent *e)
{
    switch (e->type()) {
    case YxEvent::Timer:
        timerEvent(static_cast<YxTimerEvent *>(e));
        return true;
    case YxEvent::DeferredDelete:
        // Nothing may touch the object after this line; returning a constant is all that is left
        // to do.
        delete this;
        return true;
    case YxEvent::MetaCall:
        static_cast<YxMetaCallEvent *>(e)->placeMetaCall(this);
        return true;
    default:
        if (e->type() >= YxEvent::User) {
            customEvent(e);
            return true;
        }
        return false;
    }
}

void YxObject::timerEvent(YxTimerEvent *) {}

void YxObject::customEvent(YxEvent *) {}

void YxObject::deleteLater()
{
    // The exchange lets one caller through, even when several threads call at once, so a single
    // delete event is posted however often this is called.
    if (d_ptr->deleteLaterPosted.exchange(true))
        return;
    YxCoreApplication::postEvent(this, new YxEvent(YxEvent::DeferredDelete));
}

bool YxObject::signalsBlocked() const noexcept
{
    return d_ptr->blockSig;
}

// Returns the former state so that a caller can restore it, which keeps nested blocking right: an
// inner block restores true and the outer one stays in force.
bool YxObject::blockSignals(bool block) noexcept
{
    const bool previous = d_ptr->blockSig;
    d_ptr->blockSig = block;
    return previous;
}

YxObject *YxObject::sender() const
{
    const CurrentSender *s = currentSender;
    // The receiver is compared so that only the object whose slot is running gets an answer. If
    // that slot calls a method of another object directly, sender() there is null.
    return s && s->receiver == this ? s->sender : nullptr;
}

int YxObject::senderSignalIndex() const
{
    const CurrentSender *s = currentSender;
    return s && s->receiver == this ? s->signal : -1;
}

int YxObject::receivers(const char *signal) const
{
    int index = signal ? metaObject()->indexOfSignal(signal) : -1;
    if (index < 0)
        return 0;
    // Asking for "destroyed()" or "destroyed(YxObject*)" therefore gives the same count.
    index = originalMethodIndex(metaObject(), index);
    std::lock_guard<std::mutex> lock(*connectionMutex(this));
    if (size_t(index) >= d_ptr->outgoing.size())
        return 0;
    int n = 0;
    for (YxConnection *c : d_ptr->outgoing[size_t(index)])
        n += c->receiver.load(std::memory_order_relaxed) != nullptr;
    return n;
}

// ---- connections ----

YxMetaObject::Connection YxObject::connectImpl(const YxObject *sender, void **signal,
                                               const YxMetaObject *senderMetaObject, const YxObject *receiver,
                                               void **slot, const YxMetaObject *receiverMetaObject,
                                               YxPrivate::YxSlotObjectBase *slotObject, Yx::ConnectionType type)
{
    // The caller's reference to slotObject passes to this function: failed checks drop it, and
    // otherwise the connection takes it over below.
    if (!sender || !receiver) {
        yxWarning("YxObject::connect: invalid nullptr parameter");
        slotObject->deref();
        return YxMetaObject::Connection();
    }
    const int signalIndex = signalIndexOf(senderMetaObject, signal);
    if (signalIndex < 0) {
        yxWarning("YxObject::connect: signal not found in %s", senderMetaObject->className());
        slotObject->deref();
        return YxMetaObject::Connection();
    }
    // A functor's bytes are no member function to compare with.
    if (!receiverMetaObject)
        slot = nullptr;
    auto *c = new YxConnection;
    c->sender = const_cast<YxObject *>(sender);
    c->receiver.store(const_cast<YxObject *>(receiver), std::memory_order_relaxed);
    c->signalIndex = signalIndex;
    c->slotObject = slotObject;
    c->type = type;
    // A reflected member-function slot is reported to the spy hook (and
    // found by disconnect-by-signature) under its method index.
    if (slot)
        c->methodIndex = signalIndexOf(receiverMetaObject, slot);
    // A slot that is not reflected leaves methodIndex at -1 and still works, since the call goes
    // through slotObject. slot is passed on for the duplicate check of unique connections.
    return addConnection(c, slot);
}

YxMetaObject::Connection YxObject::connect(const YxObject *sender, const YxMetaMethod &signal,
                                           const YxObject *receiver, const YxMetaMethod &method,
                                           Yx::ConnectionType type)
{
    if (!sender || !receiver || !signal.isValid() || !method.isValid()) {
        yxWarning("YxObject::connect: invalid nullptr parameter or method");
        return YxMetaObject::Connection();
    }
    // A method of a class the sender does not derive from would give an index into the wrong
    // outgoing list.
    if (signal.methodType() != YxMetaMethod::Signal || !sender->metaObject()->inherits(signal.enclosingMetaObject())) {
        yxWarning("YxObject::connect: %s is not a signal of %s", signal.rawSignature(),
                  sender->metaObject()->className());
        return YxMetaObject::Connection();
    }
    if (!receiver->metaObject()->inherits(method.enclosingMetaObject())) {
        yxWarning("YxObject::connect: %s is not a method of %s", method.rawSignature(),
                  receiver->metaObject()->className());
        return YxMetaObject::Connection();
    }
    // The slot may take fewer arguments; those it takes must match.
    bool compatible = method.parameterCount() <= signal.parameterCount();
    // Compares type names exactly, with no conversions: a signal (int,YxString) fits a slot (int)
    // but not a slot (double).
    for (int i = 0; compatible && i < method.parameterCount(); ++i)
        compatible = std::strcmp(signal.parameterTypeName(i), method.parameterTypeName(i)) == 0;
    if (!compatible) {
        yxWarning("YxObject::connect: Incompatible sender/receiver arguments\n        %s::%s --> %s::%s",
                  sender->metaObject()->className(), signal.rawSignature(), receiver->metaObject()->className(),
                  method.rawSignature());
        return YxMetaObject::Connection();
    }
    const int signalIndex = originalMethodIndex(sender->metaObject(), signal.methodIndex());
    auto *c = new YxConnection;
    c->sender = const_cast<YxObject *>(sender);
    c->receiver.store(const_cast<YxObject *>(receiver), std::memory_order_relaxed);
    c->signalIndex = signalIndex;
    c->methodObject = method.enclosingMetaObject();
    c->methodIndex = method.methodIndex();
    // static_metacall counts within its own class: with a method offset of 4, absolute index 6 is
    // local index 2.
    c->methodLocal = c->methodIndex - c->methodObject->methodOffset();
    c->argumentCount = method.parameterCount();
    c->type = type;
    return addConnection(c, nullptr);
}

YxMetaObject::Connection YxObject::connect(const YxObject *sender, const char *signal, const YxObject *receiver,
                                           const char *method, Yx::ConnectionType type)
{
    if (!sender || !receiver || !signal || !method) {
        yxWarning("YxObject::connect: invalid nullptr parameter");
        return YxMetaObject::Connection();
    }
    // Both texts are looked up in the run-time class of the object, so signals and slots of
    // subclasses are found through a base pointer.
    const int si = sender->metaObject()->indexOfSignal(signal);
    if (si < 0) {
        yxWarning("YxObject::connect: No such signal %s::%s", sender->metaObject()->className(), signal);
        return YxMetaObject::Connection();
    }
    const int mi = receiver->metaObject()->indexOfMethod(method);
    if (mi < 0) {
        yxWarning("YxObject::connect: No such slot %s::%s", receiver->metaObject()->className(), method);
        return YxMetaObject::Connection();
    }
    return connect(sender, sender->metaObject()->method(si), receiver, receiver->metaObject()->method(mi), type);
}

bool YxObject::disconnect(const YxMetaObject::Connection &connection)
{
    auto *c = static_cast<YxConnection *>(connection.m_d);
    // False for an empty handle and for a connection that is already broken, so calling it twice
    // is harmless.
    return c && breakConnection(c);
}

bool YxObject::disconnectImpl(const YxObject *sender, void **signal, const YxMetaObject *senderMetaObject,
                              const YxObject *receiver, void **slot)
{
    if (!sender)
        return false;
    const int signalIndex = signalIndexOf(senderMetaObject, signal);
    if (signalIndex < 0) {
        yxWarning("YxObject::disconnect: signal not found in %s", senderMetaObject->className());
        return false;
    }
    // A null receiver or slot matches anything. With a slot given, only connections holding a slot
    // object can match, so those made by name are left alone.
    return disconnectMatching(sender, signalIndex, [&](YxConnection *c) {
        if (receiver && c->receiver.load(std::memory_order_relaxed) != receiver)
            return false;
        return !slot || (c->slotObject && c->slotObject->compare(slot));
    });
}

bool YxObject::disconnect(const YxObject *sender, const char *signal, const YxObject *receiver, const char *method)
{
    if (!sender)
        return false;
    // -1 stands for every signal, and a null receiver or method likewise matches all.
    int signalIndex = -1;
    if (signal) {
        signalIndex = sender->metaObject()->indexOfSignal(signal);
        if (signalIndex < 0) {
            yxWarning("YxObject::disconnect: No such signal %s::%s", sender->metaObject()->className(), signal);
            return false;
        }
        signalIndex = originalMethodIndex(sender->metaObject(), signalIndex);
    }
    int methodIndex = -1;
    if (method) {
        // The method's text only has a meaning within the receiver's class.
        if (!receiver) {
            yxWarning("YxObject::disconnect: a method needs its receiver");
            return false;
        }
        methodIndex = receiver->metaObject()->indexOfMethod(method);
        if (methodIndex < 0) {
            yxWarning("YxObject::disconnect: No such method %s::%s", receiver->metaObject()->className(), method);
            return false;
        }
    }
    return disconnectMatching(sender, signalIndex, [&](YxConnection *c) {
        if (receiver && c->receiver.load(std::memory_order_relaxed) != receiver)
            return false;
        // Also finds connections made with a member function pointer, since connectImpl stores the
        // index of reflected slots.
        return methodIndex < 0 || c->methodIndex == methodIndex;
    });
}

bool YxObject::disconnect(const YxObject *receiver) const
{
    return disconnect(this, nullptr, receiver, nullptr);
}

// ---- queued calls ----

YxMetaCallEvent::YxMetaCallEvent(const YxMetaObject *methodObject, int methodLocal, int methodIndex,
                                 YxPrivate::YxSlotObjectBase *slotObject, YxObject *sender, int signalIndex, int argc)
    : YxEvent(YxEvent::MetaCall),
      m_methodObject(methodObject),
      m_methodLocal(methodLocal),
      m_methodIndex(methodIndex),
      m_slotObject(slotObject),
      m_sender(sender),
      m_signalIndex(signalIndex),
      m_argc(argc),
      m_args(size_t(argc) + 1, nullptr),
      m_types(size_t(argc) + 1, 0)
{
    // Keeps the functor alive until delivery. The event does not look at the connection again, so
    // breaking it after the call was queued does not call it back.
    if (m_slotObject)
        m_slotObject->ref();
}

YxMetaCallEvent::~YxMetaCallEvent()
{
    // Starts at 1 because m_args[0] is the return place, which the event does not own. Entries
    // still null, after a failed copy in queueCall, are skipped.
    for (int i = 1; i <= m_argc; ++i)
        if (m_args[size_t(i)])
            YxMetaType(m_types[size_t(i)]).destroy(m_args[size_t(i)]);
    if (m_slotObject)
        m_slotObject->deref();
    // Released here rather than after the call, so a blocked sender also wakes up when the event
    // is destroyed without being delivered.
    if (m_done)
        m_done->release();
}

void YxMetaCallEvent::setArgument(int i, int typeId, void *ownedCopy)
{
    // Parameter 0 goes to entry 1, after the return place. The copy now belongs to the event,
    // which destroys it as typeId, so it must have been created as that type.
    m_types[size_t(i) + 1] = typeId;
    m_args[size_t(i) + 1] = ownedCopy;
}

void YxMetaCallEvent::setBlocking(YxSemaphore *done, void *returnValue)
{
    m_done = done;
    m_args[0] = returnValue;
}

// Replays the call in the thread handling the event, reached through YxObject::event(). The scope
// makes sender() and senderSignalIndex() work in queued slots as they do in direct ones.
void YxMetaCallEvent::placeMetaCall(YxObject *receiver)
{
    const YxSignalSpyCallbackSet *spy = spyCallbacks.load(std::memory_order_acquire);
    SenderScope scope(receiver, m_sender, m_signalIndex);
    if (spy && spy->slot_begin_callback)
        spy->slot_begin_callback(receiver, m_methodIndex, m_args.data());
    if (m_slotObject)
        m_slotObject->call(receiver, m_args.data());
    else
        m_methodObject->d.static_metacall(receiver, YxMetaObject::InvokeMetaMethod, m_methodLocal, m_args.data());
    if (spy && spy->slot_end_callback)
        spy->slot_end_callback(receiver, m_methodIndex);
}

// ---- guarded pointers ----

YxPrivate::YxObjectGuard *YxPrivate::YxObjectGuard::acquire(const YxObject *object)
{
    // Guards are created on first use. object must still be alive during the call, and the
    // reference added at the end belongs to the caller.
    YxObjectData *d = YxObjectData::get(object);
    YxObjectGuard *g = d->guard.load(std::memory_order_acquire);
    if (!g) {
        auto *fresh = new YxObjectGuard; // its first reference is the object's
        // Two threads may get here together. The loser's exchange fails and writes the winner's
        // guard to g, so it deletes its own and both return the same one.
        if (d->guard.compare_exchange_strong(g, fresh, std::memory_order_acq_rel))
            g = fresh;
        else
            delete fresh;
    }
    g->ref();
    return g;
}
