/*
 * Looks up methods and enums in the static tables of a class and its bases, and calls methods by
 * signature or name. Absolute indexes number the entries of the root class first and those of the
 * most derived class last, whereas each table is addressed by a local index. Signature lookups go
 * through a hash table built on first use and published atomically on the meta-object.
 * invokeMethodImpl() picks a method and hands it to YxMetaMethod::invokeImpl(), which checks the
 * arguments again and then either calls through static_metacall or posts a YxMetaCallEvent.
 */
#include "yxmetamethod.h"

#include "yxlogging.h"
#include "yxmetatypename_p.h"
#include "yxobject.h"
#include "yxobject_p.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Open-addressing table from signature to absolute method index. Built
// once per meta-object; the most derived declaration of a signature wins.
struct SignatureTable
{
    // A null signature marks a free slot. The text is borrowed from the meta-object's method
    // table, not copied.
    struct Slot
    {
        const char *signature = nullptr;
        unsigned hash = 0;
        int index = -1;
    };
    std::vector<Slot> slots;
    // Capacity minus one; the capacity is a power of two, so "& mask" wraps a position round the
    // table.
    unsigned mask = 0;
};

// FNV-1a, in steps, so that a scan of the text can hash it on the way.
constexpr unsigned fnvBasis = 2166136261u;
// hashOf() and the scan in indexOfMethod() must both go through this step, or a signature would
// hash differently when stored and when looked up. The unsigned multiplication wraps by design.
constexpr unsigned fnvStep(unsigned h, unsigned char c) noexcept
{
    return (h ^ c) * 16777619u;
}

unsigned hashOf(const char *s) noexcept
{
    unsigned h = fnvBasis;
    for (; *s; ++s)
        h = fnvStep(h, static_cast<unsigned char>(*s));
    return h;
}

// Walks from mo towards the root, so an overriding signature is entered before the one it hides,
// and the later base entry is dropped as already present.
SignatureTable *buildTable(const YxMetaObject *mo)
{
    auto *table = new SignatureTable;
    const int total = mo->methodCount();
    unsigned capacity = 8;
    // Keeps the table less than half full: 10 methods need at least 21 slots, so the capacity goes
    // 8, 16, 32. The free slots this guarantees are what ends the probe loops here and in
    // lookupSignature().
    while (capacity < unsigned(total) * 2 + 1)
        capacity *= 2;
    table->slots.resize(capacity);
    table->mask = capacity - 1;
    for (const YxMetaObject *m = mo; m; m = m->d.superdata) {
        const int offset = m->methodOffset();
        for (int i = 0; i < m->d.methodCount; ++i) {
            const char *sig = m->d.methods[i].signature;
            const unsigned h = hashOf(sig);
            unsigned pos = h & table->mask;
            bool present = false;
            while (table->slots[pos].signature) {
                // The hash is compared first to spare most string compares; equal hashes still
                // need strcmp, as different signatures may collide.
                if (table->slots[pos].hash == h && std::strcmp(table->slots[pos].signature, sig) == 0) {
                    present = true;
                    break;
                }
                pos = (pos + 1) & table->mask;
            }
            if (!present)
                table->slots[pos] = {sig, h, offset + i};
        }
    }
    return table;
}

// Returns the table of mo, building it on first use without a lock. Several threads may build one
// at the same time, but only one is installed.
const SignatureTable *tableOf(const YxMetaObject *mo)
{
    // Acquire pairs with the release half of the exchange below, so a thread that sees the pointer
    // also sees the filled slots.
    void *t = __atomic_load_n(&mo->lookupTable, __ATOMIC_ACQUIRE);
    if (YX_LIKELY(t != nullptr))
        return static_cast<const SignatureTable *>(t);
    SignatureTable *built = buildTable(mo);
    void *expected = nullptr;
    if (!__atomic_compare_exchange_n(&mo->lookupTable, &expected, built, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
        delete built; // another thread was first
        // A failed exchange has written the winner's pointer into expected.
        return static_cast<const SignatureTable *>(expected);
    }
    return built;
}

// A miss (the common case: most lookups ask whether an optional method
// exists) ends at the first empty slot, usually without a string compare.
int lookupSignature(const SignatureTable *t, const char *sig, unsigned h)
{
    const SignatureTable::Slot *slots = t->slots.data();
    for (unsigned pos = h & t->mask; slots[pos].signature; pos = (pos + 1) & t->mask) {
        if (slots[pos].hash == h && std::strcmp(slots[pos].signature, sig) == 0)
            return slots[pos].index;
    }
    return -1;
}

// Resolves a parameter or return type name as the class declaring the
// method sees it: "Mode" in class ns::Foo may be registered as "ns::Foo::Mode".
int resolveTypeName(const YxMetaObject *mo, const char *name)
{
    if (!name || !*name)
        return YxMetaType::UnknownType;
    int id = YxMetaType::fromName(name).id();
    if (id || !mo)
        return id;
    // Tries the name in the innermost scope, then in each enclosing one. For "Mode" in ns::Foo,
    // after plain "Mode" has failed, this asks for "ns::Foo::Mode", then "ns::Mode", and then
    // gives up with UnknownType.
    std::string scope = mo->className();
    for (;;) {
        id = YxMetaType::fromName((scope + "::" + name).c_str()).id();
        if (id)
            return id;
        const size_t cut = scope.rfind("::");
        if (cut == std::string::npos)
            return YxMetaType::UnknownType;
        scope.erase(cut);
    }
}

bool argumentMatches(const YxMetaMethod &m, int i, const YxGenericArgument &arg)
{
    const int paramId = m.parameterType(i);
    // Two unregistered types would both carry UnknownType, so equal ids count as a match only when
    // the type is known.
    if (paramId != YxMetaType::UnknownType && paramId == arg.typeId())
        return true;
    const char *paramName = m.parameterTypeName(i);
    // The name is the fallback when ids do not settle it. Arguments wrapped by toGenericArgument()
    // carry no name and so can match by id only.
    if (arg.name()) {
        const std::string given = YxMetaTypeName::normalizedType(arg.name(), std::strlen(arg.name()));
        if (given == paramName)
            return true;
        // "Mode" against "ns::Foo::Mode" and the like.
        const size_t n = std::strlen(paramName);
        if (given.size() > n && given.compare(given.size() - n, n, paramName) == 0
            && given.compare(given.size() - n - 2, 2, "::") == 0)
            return true;
    }
    return false;
}

// Needs the exact number of arguments; no conversions are tried between parameter and argument
// types.
bool argumentsMatch(const YxMetaMethod &m, int argc, const YxGenericArgument *argv)
{
    if (m.parameterCount() != argc)
        return false;
    for (int i = 0; i < argc; ++i)
        if (!argumentMatches(m, i, argv[i]))
            return false;
    return true;
}

bool returnMatches(const YxMetaMethod &m, const YxGenericReturnArgument *ret)
{
    // A caller that gives no place for the result accepts whatever the method returns.
    if (!ret || !ret->data())
        return true;
    const int rt = m.returnType();
    // A void method has nothing to store, so asking it for a result is a mismatch rather than an
    // untouched result object.
    if (rt == YxMetaType::Void)
        return false;
    if (rt != YxMetaType::UnknownType && rt == ret->typeId())
        return true;
    if (ret->name())
        return YxMetaTypeName::normalizedType(ret->name(), std::strlen(ret->name())) == m.typeName();
    return false;
}

} // namespace

// ---- YxMetaObject ----

bool YxMetaObject::inherits(const YxMetaObject *other) const noexcept
{
    // Starts at this, so a class inherits itself. Meta-objects are compared by address.
    for (const YxMetaObject *m = this; m; m = m->d.superdata)
        if (m == other)
            return true;
    return false;
}

// The number of methods in all base classes, which is the absolute index of this class's first own
// method. With 4 methods in the root and 3 in the class between, it is 7.
int YxMetaObject::methodOffset() const noexcept
{
    int offset = 0;
    for (const YxMetaObject *m = d.superdata; m; m = m->d.superdata)
        offset += m->d.methodCount;
    return offset;
}

int YxMetaObject::methodCount() const noexcept
{
    return methodOffset() + d.methodCount;
}

// Finds the class whose index range holds index. With 4 base methods and 3 own ones, index 5 is
// own entry 1, index 2 is base entry 2, and index 7 gives an invalid method.
YxMetaMethod YxMetaObject::method(int index) const
{
    if (index < 0)
        return YxMetaMethod();
    int offset = methodOffset();
    for (const YxMetaObject *m = this; m; m = m->d.superdata) {
        if (index >= offset)
            return index - offset < m->d.methodCount ? YxMetaMethod::fromIndex(m, index - offset) : YxMetaMethod();
        // The next class up starts its range as many entries lower as it has methods of its own,
        // which saves a fresh walk through methodOffset() at each level.
        if (m->d.superdata)
            offset -= m->d.superdata->d.methodCount;
    }
    return YxMetaMethod();
}

int YxMetaObject::indexOfMethod(const char *signature) const
{
    if (!signature)
        return -1;
    const SignatureTable *table = tableOf(this);
    unsigned h = fnvBasis;
    // The check for normal spelling hashes the text in the same pass. Whatever hash it leaves for
    // a text it rejects, a wrong hit is impossible, because lookupSignature() also compares the
    // strings.
    const bool normal =
            YxMetaTypeName::isNormalizedSignature(signature, [&h](unsigned char c) { h = fnvStep(h, c); });
    int index = lookupSignature(table, signature, h);
    // Texts already in the generator's spelling, nearly all of them, are
    // answered by the first lookup; only the others are rewritten.
    if (index >= 0 || normal)
        return index;
    const std::string normalized = YxMetaTypeName::normalizedSignature(signature, std::strlen(signature));
    // Only a text that normalizing changed is worth a second lookup, and it needs a hash of its
    // own.
    if (normalized != signature)
        index = lookupSignature(table, normalized.c_str(), hashOf(normalized.c_str()));
    return index;
}

int YxMetaObject::indexOfSignal(const char *signature) const
{
    const int index = indexOfMethod(signature);
    // The kind is tested on the most derived declaration only: if a subclass redeclares a base
    // signal's signature as a slot, the result is -1 and the base signal is not searched for.
    return index >= 0 && method(index).methodType() == YxMetaMethod::Signal ? index : -1;
}

int YxMetaObject::indexOfSlot(const char *signature) const
{
    const int index = indexOfMethod(signature);
    return index >= 0 && method(index).methodType() == YxMetaMethod::Slot ? index : -1;
}

// Enums are numbered like methods: those of the bases come first, so this is the absolute index of
// the first own enum.
int YxMetaObject::enumeratorOffset() const noexcept
{
    int offset = 0;
    for (const YxMetaObject *m = d.superdata; m; m = m->d.superdata)
        offset += m->d.enumCount;
    return offset;
}

int YxMetaObject::enumeratorCount() const noexcept
{
    return enumeratorOffset() + d.enumCount;
}

YxMetaEnum YxMetaObject::enumerator(int index) const
{
    YxMetaEnum e;
    if (index < 0)
        return e;
    int offset = enumeratorOffset();
    for (const YxMetaObject *m = this; m; m = m->d.superdata) {
        if (index >= offset) {
            // This can fail only for the most derived class, when index is past the end; further
            // up, index is already known to be below the start of the range just left. The result
            // then stays invalid.
            if (index - offset < m->d.enumCount) {
                e.m_mobj = m;
                e.m_data = m->d.enums + (index - offset);
            }
            return e;
        }
        if (m->d.superdata)
            offset -= m->d.superdata->d.enumCount;
    }
    return e;
}

int YxMetaObject::indexOfEnumerator(const char *name) const
{
    if (!name)
        return -1;
    // Searching from the most derived class upwards lets an enum hide one of the same name in a
    // base.
    for (const YxMetaObject *m = this; m; m = m->d.superdata) {
        for (int i = 0; i < m->d.enumCount; ++i)
            if (std::strcmp(m->d.enums[i].name, name) == 0)
                return m->enumeratorOffset() + i;
    }
    return -1;
}

YxByteArray YxMetaObject::normalizedSignature(const char *signature)
{
    if (!signature)
        return YxByteArray();
    const std::string s = YxMetaTypeName::normalizedSignature(signature, std::strlen(signature));
    return YxByteArray(s.data(), yxsizetype(s.size()));
}

YxByteArray YxMetaObject::normalizedType(const char *typeName)
{
    if (!typeName)
        return YxByteArray();
    const std::string s = YxMetaTypeName::normalizedType(typeName, std::strlen(typeName));
    return YxByteArray(s.data(), yxsizetype(s.size()));
}

// Calls a method given either as a full signature or as a bare name. The class searched is the
// object's own dynamic one, so methods of a subclass are found through a base pointer.
bool YxMetaObject::invokeMethodImpl(YxObject *obj, const char *member, Yx::ConnectionType type,
                                    const YxGenericReturnArgument *ret, int argc, const YxGenericArgument *argv)
{
    if (!obj || !member)
        return false;
    const YxMetaObject *mo = obj->metaObject();
    // A parenthesis means a full signature, which names one overload; the arguments are checked
    // against it in invokeImpl().
    if (std::strchr(member, '(')) {
        const int index = mo->indexOfMethod(member);
        if (index < 0) {
            yxWarning("YxMetaObject::invokeMethod: No such method %s::%s", mo->className(), member);
            return false;
        }
        return mo->method(index).invokeImpl(obj, type, ret, argc, argv);
    }
    // By name: the most derived overload whose parameters match.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        // Indexes run downwards, so subclasses come before bases and, within one class, later
        // table entries before earlier ones. An overload that fits the arguments but not the
        // wanted return type is passed over and the search goes on.
        const YxMetaMethod m = mo->method(i);
        if (std::strcmp(m.rawName(), member) != 0 || !argumentsMatch(m, argc, argv) || !returnMatches(m, ret))
            continue;
        return m.invokeImpl(obj, type, ret, argc, argv);
    }
    // Spells out the call for the warning from the argument types, with "?" for a type that has no
    // name, as in "setValue(int,?)".
    std::string candidate = std::string(member) + "(";
    for (int i = 0; i < argc; ++i) {
        if (i)
            candidate += ',';
        const char *n = argv[i].name() ? argv[i].name() : YxMetaType(argv[i].typeId()).name();
        candidate += n ? n : "?";
    }
    candidate += ')';
    yxWarning("YxMetaObject::invokeMethod: No such method %s::%s", mo->className(), candidate.c_str());
    return false;
}

// Each non-null handle owns one reference to the connection record, so copies share the record and
// the destructor gives one reference back.
YxMetaObject::Connection::Connection(const Connection &other) noexcept : m_d(other.m_d)
{
    if (m_d)
        static_cast<YxConnection *>(m_d)->ref();
}

YxMetaObject::Connection &YxMetaObject::Connection::operator=(const Connection &other) noexcept
{
    // Takes the new reference before dropping the old one. In a self-assignment the reverse order
    // could release the last reference and then use the record.
    if (other.m_d)
        static_cast<YxConnection *>(other.m_d)->ref();
    if (m_d)
        static_cast<YxConnection *>(m_d)->deref();
    m_d = other.m_d;
    return *this;
}

YxMetaObject::Connection &YxMetaObject::Connection::operator=(Connection &&other) noexcept
{
    // Moving hands over the reference without changing the count. Without this test, a self-move
    // would drop the reference and leave the handle null.
    if (this != &other) {
        if (m_d)
            static_cast<YxConnection *>(m_d)->deref();
        m_d = other.m_d;
        other.m_d = nullptr;
    }
    return *this;
}

YxMetaObject::Connection::~Connection()
{
    if (m_d)
        static_cast<YxConnection *>(m_d)->deref();
}

bool YxMetaObject::Connection::isConnected() const noexcept
{
    // A handle keeps the record alive beyond the connection itself, so a non-null m_d is not
    // enough; a null receiver marks a connection that has ended.
    return m_d && static_cast<YxConnection *>(m_d)->receiver.load(std::memory_order_acquire) != nullptr;
}

// ---- YxMetaMethod ----

YxByteArray YxMetaMethod::name() const
{
    return m_data ? YxByteArray(m_data->name) : YxByteArray();
}

YxByteArray YxMetaMethod::methodSignature() const
{
    return m_data ? YxByteArray(m_data->signature) : YxByteArray();
}

YxMetaMethod::MethodType YxMetaMethod::methodType() const noexcept
{
    // An invalid method reports Method, just like a plain one, so callers have to use isValid() to
    // tell them apart.
    if (!m_data)
        return Method;
    switch (m_data->flags & YxMetaMethodData::KindMask) {
    case YxMetaMethodData::KindSignal: return Signal;
    case YxMetaMethodData::KindSlot: return Slot;
    case YxMetaMethodData::KindConstructor: return Constructor;
    default: return Method;
    }
}

YxMetaMethod::Access YxMetaMethod::access() const noexcept
{
    if (!m_data)
        return Private;
    switch (m_data->flags & YxMetaMethodData::AccessMask) {
    case YxMetaMethodData::AccessPublic: return Public;
    case YxMetaMethodData::AccessProtected: return Protected;
    // Private is the answer for any remaining access bits as well as for an invalid method.
    default: return Private;
    }
}

bool YxMetaMethod::isCloned() const noexcept
{
    return m_data && (m_data->flags & YxMetaMethodData::Cloned);
}

int YxMetaMethod::parameterType(int index) const
{
    if (!m_data || index < 0 || index >= m_data->parameterCount)
        return YxMetaType::UnknownType;
    const int id = m_data->parameterTypes[index];
    // A negative entry means the table holds no id for the type, so the name is resolved in the
    // scope of the declaring class. The result is not stored, so the lookup is repeated on each
    // call.
    return id >= 0 ? id : resolveTypeName(m_mobj, m_data->parameterTypeNames[index]);
}

const char *YxMetaMethod::parameterTypeName(int index) const noexcept
{
    if (!m_data || index < 0 || index >= m_data->parameterCount)
        return nullptr;
    return m_data->parameterTypeNames[index];
}

YxList<YxByteArray> YxMetaMethod::parameterTypes() const
{
    YxList<YxByteArray> list;
    // parameterCount() is 0 for an invalid method, which keeps the loop from dereferencing a null
    // m_data.
    for (int i = 0; i < parameterCount(); ++i)
        list.append(YxByteArray(m_data->parameterTypeNames[i]));
    return list;
}

YxList<YxByteArray> YxMetaMethod::parameterNames() const
{
    YxList<YxByteArray> list;
    for (int i = 0; i < parameterCount(); ++i)
        list.append(YxByteArray(m_data->parameterNames[i]));
    return list;
}

int YxMetaMethod::returnType() const
{
    if (!m_data)
        return YxMetaType::UnknownType;
    return m_data->returnType >= 0 ? m_data->returnType : resolveTypeName(m_mobj, m_data->returnTypeName);
}

int YxMetaMethod::methodIndex() const noexcept
{
    if (!m_data)
        return -1;
    // The distance from the start of the class's table is the local index; it holds only because
    // m_data points into the table of m_mobj.
    return m_mobj->methodOffset() + int(m_data - m_mobj->d.methods);
}

bool YxMetaMethod::invoke(YxObject *obj, Yx::ConnectionType type) const
{
    return invokeImpl(obj, type, nullptr, 0, nullptr);
}

// Checks object and arguments, then chooses between a direct call, a queued one, and a queued one
// that waits. Arguments are read in place for the direct call and copied for the other two.
bool YxMetaMethod::invokeImpl(YxObject *obj, Yx::ConnectionType type, const YxGenericReturnArgument *ret, int argc,
                              const YxGenericArgument *argv) const
{
    // static_metacall belongs to m_mobj and is handed obj as an instance of that class, so an
    // object of an unrelated class must be refused.
    if (!m_data || !obj || !obj->metaObject()->inherits(m_mobj))
        return false;
    if (argc != m_data->parameterCount || (argc > 0 && !argumentsMatch(*this, argc, argv)) || !returnMatches(*this, ret))
        return false;
    const int local = int(m_data - m_mobj->d.methods);
    // UniqueConnection is a flag combined with the type; it has to be masked out for the
    // comparisons below to work.
    const int callType = type & ~Yx::UniqueConnection;
    bool direct = callType == Yx::DirectConnection;
    // An automatic call to an object of another thread is not direct and takes the queued path
    // below.
    if (callType == Yx::AutoConnection)
        direct = YxObjectData::get(obj)->livesInCurrentThread();
    if (direct) {
        void *stackArgs[11];
        std::vector<void *> heapArgs;
        void **a = stackArgs;
        // Slot 0 is for the result, so the stack array serves up to 10 arguments; with 11
        // arguments, 12 slots are needed and the vector takes over.
        if (argc + 1 > 11) {
            heapArgs.resize(size_t(argc) + 1);
            a = heapArgs.data();
        }
        // static_metacall takes untyped pointers: the result's place first, null if the caller
        // wants none, then the arguments in order. They point at the caller's own values, so
        // nothing is copied.
        a[0] = ret ? ret->data() : nullptr;
        for (int i = 0; i < argc; ++i)
            a[i + 1] = const_cast<void *>(argv[i].data());
        m_mobj->d.static_metacall(obj, YxMetaObject::InvokeMetaMethod, local, a);
        return true;
    }
    // The calling thread would wait for an event that only it can deliver, and so would never
    // wake.
    if (callType == Yx::BlockingQueuedConnection && YxObjectData::get(obj)->livesInCurrentThread()) {
        yxWarning("YxMetaMethod::invoke: Dead lock detected in BlockingQueuedConnection: receiver is %s(%p)",
                  obj->metaObject()->className(), static_cast<void *>(obj));
        return false;
    }
    // A plain queued call returns before the method runs, so no result could be there for the
    // caller; only the blocking form can fill one in.
    if (callType != Yx::BlockingQueuedConnection && ret && ret->data()) {
        yxWarning("YxMetaMethod::invoke: Unable to invoke methods with return values in queued connections");
        return false;
    }
    // Queued: copy every argument into storage the event owns.
    auto *event = new YxMetaCallEvent(m_mobj, local, methodIndex(), nullptr, nullptr, -1, argc);
    for (int i = 0; i < argc; ++i) {
        const YxMetaType t(parameterType(i));
        // The caller's values are only borrowed and may be gone when the event is delivered. The
        // copy is made as the parameter's type, which must therefore be registered and copyable,
        // even where the argument was matched by name.
        void *copy = t.isCopyConstructible() ? t.create(argv[i].data()) : nullptr;
        if (!copy) {
            yxWarning("YxMetaMethod::invoke: Unable to handle unregistered datatype '%s'", parameterTypeName(i));
            // Nothing has been posted yet, so the event is still ours to delete.
            delete event;
            return false;
        }
        event->setArgument(i, t.id(), copy);
    }
    if (callType == Yx::BlockingQueuedConnection) {
        // The semaphore and the result's place belong to the waiting caller, and the event only
        // points to them. acquire() must therefore come before the return, or the other thread
        // would write to storage that no longer exists.
        YxSemaphore done;
        event->setBlocking(&done, ret ? ret->data() : nullptr);
        YxObjectData::postEvent(obj, event);
        done.acquire();
        return true;
    }
    YxObjectData::postEvent(obj, event);
    // True means that the event was posted, not that the method has run.
    return true;
}

// ---- YxMetaEnum ----

const char *YxMetaEnum::key(int index) const noexcept
{
    if (!m_data || index < 0 || index >= m_data->keyCount)
        return nullptr;
    return m_data->keys[index];
}

int YxMetaEnum::value(int index) const noexcept
{
    // -1 can also be the value of a real key, so callers that need to tell the two apart must
    // check index against keyCount().
    if (!m_data || index < 0 || index >= m_data->keyCount)
        return -1;
    return m_data->values[index];
}

int YxMetaEnum::keyToValue(const char *key, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!m_data || !key)
        return -1;
    // Accept qualified keys when the qualifier names this enum or its class.
    const char *bare = key;
    // The last colon must be the second of a pair, so "Mode:Fast" and ":Fast" are both refused.
    if (const char *sep = std::strrchr(key, ':')) {
        if (sep == key || sep[-1] != ':')
            return -1;
        // Everything before the "::" pair: in "Foo::Mode::Fast" the last colon is at position 10,
        // so the qualifier is the first 9 characters, "Foo::Mode".
        const std::string qualifier(key, size_t(sep - 1 - key));
        const std::string enumName = m_data->name;
        const std::string className = m_mobj->className();
        const std::string qualifiedEnum = className + "::" + enumName;
        // Tests for a tail that starts at a scope boundary: "ns::Foo" ends with "Foo" but not with
        // "oo". An empty qualifier, as in "::Fast", fails because the character before it would
        // have to be a colon.
        auto endsWith = [](const std::string &s, const std::string &tail) {
            return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0
                   && (s.size() == tail.size() || s[s.size() - tail.size() - 1] == ':');
        };
        // For enum Mode in ns::Foo this accepts "Mode", "Foo", "ns::Foo", "Foo::Mode" and
        // "ns::Foo::Mode". Each may leave out outer scopes, but not inner ones.
        const bool fits = qualifier == enumName || endsWith(className, qualifier) || endsWith(qualifiedEnum, qualifier);
        if (!fits)
            return -1;
        bare = sep + 1;
    }
    for (int i = 0; i < m_data->keyCount; ++i) {
        if (std::strcmp(m_data->keys[i], bare) == 0) {
            if (ok)
                *ok = true;
            return m_data->values[i];
        }
    }
    return -1;
}

const char *YxMetaEnum::valueToKey(int value) const noexcept
{
    if (!m_data)
        return nullptr;
    for (int i = 0; i < m_data->keyCount; ++i)
        if (m_data->values[i] == value)
            return m_data->keys[i];
    return nullptr;
}
