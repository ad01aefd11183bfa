/*
 * Maps type ids and type names to the functions that build, copy, compare, destroy and print
 * values at run time. A registration or a name lookup first drains the list of deferred types,
 * then normalises the name and goes to the single Registry. Built-in types are found in constant
 * tables, user types in a map from name to id guarded by a mutex. An id leads to its TypeEntry
 * through atomics alone, so a YxMetaType can be made from an id without a lock. It keeps the
 * interface pointer it found, while the display name and debug function are read from the entry on
 * each call.
 */
#include "yxmetatype.h"

#include "yxbytearray.h"
#include "yxchar.h"
#include "yxlogging.h"
#include "yxmetatypedeferred_p.h"
#include "yxmetatypename_p.h"
#include "yxobject.h"
#include "yxregularexpression.h"
#include "yxstring.h"
#include "yxstringlist.h"
#include "yxvariant.h"

#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// One slot of the registry, for a built-in or a user type. The fields are atomic because readers
// load them while another thread may be registering a type, renaming it or setting its debug
// function.
struct TypeEntry
{
    // Set last, with release: an id whose iface is visible is fully set up,
    // even to a reader that probes ids it was never handed.
    std::atomic<const YxMetaTypeInterface *> iface{nullptr};
    std::atomic<const char *> name{nullptr}; // owned, never freed: readers hold no lock
    std::atomic<YxMetaType::DebugStreamFunction> debug{nullptr};
};

// User types live in fixed chunks that never move, so an id resolves
// without a lock once published.
constexpr int ChunkSize = 256;
// Room for 256 * 256 = 65536 user types, with ids from User to User + 65535.
constexpr int ChunkCount = 256;

// All the function pointers are null, so create() and construct() return null for void, with or
// without a source value.
constexpr YxMetaTypeInterface voidInterface = {"void", 0, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Copies the interface generated for T and gives it a plain name. The NameFromSignature flag must
// go with the old name: it marks a name that still has to be cut out of a compiler signature.
template <typename T>
constexpr YxMetaTypeInterface builtinInterface(const char *name)
{
    YxMetaTypeInterface i = YxMetaTypePrivate::InterfaceFor<T>::iface;
    i.name = name;
    i.flags &= ~unsigned(YxMetaTypeInterface::NameFromSignature);
    return i;
}

struct Builtin
{
    int id;
    YxMetaTypeInterface iface;
};

// The registry stores pointers to these interfaces and names, so the table must have static
// storage. Each id is also an index into builtinEntries and must not exceed LastBuiltinType. Names
// must be in normalised form, since builtinIdOfName() compares them exactly.
constexpr Builtin builtins[] = {
    {YxMetaType::Bool, builtinInterface<bool>("bool")},
    {YxMetaType::Int, builtinInterface<int>("int")},
    {YxMetaType::UInt, builtinInterface<unsigned int>("unsigned int")},
    {YxMetaType::LongLong, builtinInterface<long long>("long long")},
    {YxMetaType::ULongLong, builtinInterface<unsigned long long>("unsigned long long")},
    {YxMetaType::Double, builtinInterface<double>("double")},
    {YxMetaType::YxChar, builtinInterface<YxChar>("YxChar")},
    {YxMetaType::YxString, builtinInterface<YxString>("YxString")},
    {YxMetaType::YxStringList, builtinInterface<YxStringList>("YxStringList")},
    {YxMetaType::YxByteArray, builtinInterface<YxByteArray>("YxByteArray")},
    {YxMetaType::VoidStar, builtinInterface<void *>("void*")},
    {YxMetaType::Long, builtinInterface<long>("long")},
    {YxMetaType::Short, builtinInterface<short>("short")},
    {YxMetaType::Char, builtinInterface<char>("char")},
    {YxMetaType::ULong, builtinInterface<unsigned long>("unsigned long")},
    {YxMetaType::UShort, builtinInterface<unsigned short>("unsigned short")},
    {YxMetaType::UChar, builtinInterface<unsigned char>("unsigned char")},
    {YxMetaType::Float, builtinInterface<float>("float")},
    {YxMetaType::YxObjectStar, builtinInterface<YxObject *>("YxObject*")},
    {YxMetaType::SChar, builtinInterface<signed char>("signed char")},
    {YxMetaType::YxVariant, builtinInterface<YxVariant>("YxVariant")},
    {YxMetaType::YxRegularExpression, builtinInterface<YxRegularExpression>("YxRegularExpression")},
    {YxMetaType::Nullptr, builtinInterface<decltype(nullptr)>("std::nullptr_t")},
};

// Other spellings of built-in types, as typedefs of this library and of the
// C library name them (on this platform's data model). Written normalised:
// they are compared as they stand.
constexpr std::pair<const char *, int> builtinAliases[] = {
    {"yxint8", YxMetaType::SChar},        {"yxuint8", YxMetaType::UChar},
    {"yxint16", YxMetaType::Short},       {"yxuint16", YxMetaType::UShort},
    {"yxint32", YxMetaType::Int},         {"yxuint32", YxMetaType::UInt},
    {"yxlonglong", YxMetaType::LongLong}, {"yxulonglong", YxMetaType::ULongLong},
    {"yxreal", YxMetaType::Double},       {"int8_t", YxMetaType::SChar},
    {"uint8_t", YxMetaType::UChar},       {"int16_t", YxMetaType::Short},
    {"uint16_t", YxMetaType::UShort},     {"int32_t", YxMetaType::Int},
    {"uint32_t", YxMetaType::UInt},       {"YxList<YxString>", YxMetaType::YxStringList},
    {"nullptr_t", YxMetaType::Nullptr},   {"decltype(nullptr)", YxMetaType::Nullptr},
};

// Takes the id from the type itself, so the table follows the platform: where int64_t is long the
// entry is Long, where it is long long the entry is LongLong.
template <typename T> constexpr int idOfTypedef()
{
    return YxMetaTypePrivate::builtinId<T>;
}

// Typedefs whose type depends on the platform's data model.
constexpr std::pair<const char *, int> builtinTypedefs[] = {
    {"int64_t", idOfTypedef<int64_t>()},     {"uint64_t", idOfTypedef<uint64_t>()},
    {"yxint64", idOfTypedef<yxint64>()},     {"yxuint64", idOfTypedef<yxuint64>()},
    {"size_t", idOfTypedef<size_t>()},       {"yxsizetype", idOfTypedef<yxsizetype>()},
    {"ptrdiff_t", idOfTypedef<ptrdiff_t>()}, {"yxuintptr", idOfTypedef<yxuintptr>()},
    {"intptr_t", idOfTypedef<intptr_t>()},   {"uintptr_t", idOfTypedef<uintptr_t>()},
};

struct BuiltinName
{
    std::string_view name;
    int id;
};

// The extra 1 is for "void", which has no row in builtins because its interface is written by
// hand.
constexpr size_t builtinNameCount =
        std::size(builtins) + 1 + std::size(builtinAliases) + std::size(builtinTypedefs);

// Must append exactly builtinNameCount rows. One too many fails to compile, as the array is filled
// during constant evaluation; one too few would leave a row with an empty name and id 0.
constexpr std::array<BuiltinName, builtinNameCount> collectBuiltinNames()
{
    std::array<BuiltinName, builtinNameCount> all{};
    size_t n = 0;
    for (const Builtin &b : builtins)
        all[n++] = {b.iface.name, b.id};
    all[n++] = {"void", YxMetaType::Void};
    for (const auto &a : builtinAliases)
        all[n++] = {a.first, a.second};
    for (const auto &t : builtinTypedefs)
        all[n++] = {t.first, t.second};
    return all;
}

// Every normalised name of a built-in type. They live in a constant table,
// not in the registry's map: a program that never asks for a type by name
// pays nothing for them at start-up.
constexpr std::array<BuiltinName, builtinNameCount> builtinNames = collectBuiltinNames();

// Scans the table and returns 0 when the name is not built in. Several names may give one id:
// "int", "yxint32" and "int32_t" all give Int.
int builtinIdOfName(std::string_view name) noexcept
{
    for (const BuiltinName &b : builtinNames) {
        if (b.name == name)
            return b.id;
    }
    return 0;
}

// Registrations that wait for the first name lookup or registration. The
// list's head is a constant-initialised atomic, so queueing one neither
// builds the registry nor takes a lock at load time.
std::atomic<YxDeferredMetaType *> deferredTypes{nullptr};
// Recursive because registering a queued type can come back into registerDeferredTypes() on the
// same thread, which would deadlock on a plain mutex.
std::recursive_mutex deferredLock;
thread_local bool registeringDeferred = false;

// A type leaves the list only after its registration: another thread that
// sees the list non-empty waits on the lock until the type is known.
void registerDeferredTypes()
{
    // Once the list is empty, a call costs one atomic load. The acquire pairs with the release
    // that stored the new head, so a thread that sees the list empty also sees the registrations
    // done before.
    if (!deferredTypes.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::recursive_mutex> guard(deferredLock);
    if (registeringDeferred)
        return; // the registration of a queued type itself
    // Only the thread that holds deferredLock sets this. Being thread-local, it makes nested calls
    // return early while other threads still wait for the lock.
    registeringDeferred = true;
    while (YxDeferredMetaType *type = deferredTypes.load(std::memory_order_acquire)) {
        type->registerNow();
        deferredTypes.store(type->next, std::memory_order_release);
    }
    registeringDeferred = false;
}

// Owns the entries and the names. The mutex covers names, nextUser, retiredNames and the creation
// of entries; entry() reads without it and relies on the order in which registerType() publishes
// its data.
class Registry
{
public:
    static Registry &instance()
    {
        static Registry *r = new Registry; // never destroyed: used until the very end
        return *r;
    }

    // Returns null for an id that has no type, including 0, negative ids and the gap between
    // LastBuiltinType and User. User + 300, for example, is chunk 1, slot 44.
    const TypeEntry *entry(int id) const noexcept
    {
        // Relaxed is enough here: the constructor fills these interfaces before instance() hands
        // out the registry, and they do not change afterwards.
        if (id > 0 && id <= YxMetaType::LastBuiltinType)
            return builtinEntries[id].iface.load(std::memory_order_relaxed) ? &builtinEntries[id] : nullptr;
        if (id < YxMetaType::User)
            return nullptr;
        const int n = id - YxMetaType::User;
        if (n >= ChunkSize * ChunkCount)
            return nullptr;
        // Pairs with the release store in registerType(), so the slots of a chunk are seen
        // constructed before one of them is read.
        TypeEntry *chunk = chunks[n / ChunkSize].load(std::memory_order_acquire);
        if (!chunk)
            return nullptr;
        const TypeEntry *e = &chunk[n % ChunkSize];
        return e->iface.load(std::memory_order_acquire) ? e : nullptr;
    }
    TypeEntry *mutableEntry(int id) noexcept { return const_cast<TypeEntry *>(entry(id)); }

    // Compares the text as given; the caller has to normalise it first.
    int lookup(const std::string &normalized)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return idOfNameLocked(normalized);
    }

    // Returns the id for a type, making a new one only if neither name is known. Registering
    // ns::Foo as "Foo" binds both names to one id. Registering it again without a name finds
    // "ns::Foo" and returns the same id, so repeated calls are harmless.
    int registerType(const YxMetaTypeInterface *iface, const char *explicitName)
    {
        std::string spelled = iface->name ? iface->name : "";
        if (iface->flags & YxMetaTypeInterface::NameFromSignature)
            spelled = nameFromSignature(spelled);
        spelled = YxMetaTypeName::normalizedType(spelled);
        const std::string given = explicitName ? YxMetaTypeName::normalizedType(std::string(explicitName)) : "";

        std::lock_guard<std::mutex> lock(mutex);
        // The explicit name takes precedence over the one the compiler spelled, both for the
        // search and for display.
        const std::string &primary = given.empty() ? spelled : given;
        if (primary.empty())
            return 0;
        // The name decides, not the interface pointer: a known name returns its existing id and
        // the interface passed in is not stored.
        if (const int known = idOfNameLocked(primary)) {
            if (!spelled.empty())
                addNameLocked(spelled, known);
            return known;
        }
        if (!given.empty()) {
            if (const int known = idOfNameLocked(spelled)) {
                // Known under its spelled name: the given name becomes the
                // one it is shown by.
                addNameLocked(given, known);
                // Built-in types keep their display name, a string literal; the new name is then
                // only one more way to find them.
                if (known >= YxMetaType::User) {
                    // The old name may still be in a reader's hands: keep it.
                    const char *old = mutableEntry(known)->name.exchange(yxstrdup(given.c_str()),
                                                                         std::memory_order_acq_rel);
                    retiredNames.push_back(old);
                }
                return known;
            }
        }
        const int n = nextUser++;
        if (n >= ChunkSize * ChunkCount) {
            yxCritical("YxMetaType: too many registered types");
            return 0;
        }
        // Relaxed suffices because chunks are stored only under the mutex held here.
        TypeEntry *chunk = chunks[n / ChunkSize].load(std::memory_order_relaxed);
        if (!chunk) {
            chunk = new TypeEntry[ChunkSize];
            chunks[n / ChunkSize].store(chunk, std::memory_order_release);
        }
        TypeEntry &e = chunk[n % ChunkSize];
        // The name must be stored before the interface. The release on iface makes it visible to a
        // reader that finds the interface, so name() cannot return null for a published id.
        e.name.store(yxstrdup(primary.c_str()), std::memory_order_relaxed);
        e.iface.store(iface, std::memory_order_release);
        const int id = YxMetaType::User + n;
        addNameLocked(primary, id);
        if (!spelled.empty())
            addNameLocked(spelled, id);
        return id;
    }

    // Returns true if the alias means id afterwards, also when it did before. "int32_t" with Int
    // gives true, with Double false; an existing binding is never changed.
    bool addAlias(const std::string &alias, int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (const int builtin = builtinIdOfName(alias))
            return builtin == id;
        auto r = names.emplace(alias, id);
        return r.second || r.first->second == id;
    }

private:
    Registry()
    {
        // Stores pointers into the constant table, so no interface or name is copied.
        for (const Builtin &b : builtins) {
            builtinEntries[b.id].iface.store(&b.iface, std::memory_order_relaxed);
            builtinEntries[b.id].name.store(b.iface.name, std::memory_order_relaxed);
        }
        builtinEntries[YxMetaType::Void].iface.store(&voidInterface, std::memory_order_relaxed);
        builtinEntries[YxMetaType::Void].name.store("void", std::memory_order_relaxed);
    }

    // A name is bound once: a built-in name always, any other by the first
    // registration that uses it.
    int idOfNameLocked(const std::string &name) const
    {
        if (const int builtin = builtinIdOfName(name))
            return builtin;
        auto it = names.find(name);
        return it == names.end() ? 0 : it->second;
    }
    // A built-in name is left out because idOfNameLocked() would find the built-in first and never
    // reach the map. emplace() does nothing for a name already present, which keeps the first
    // binding.
    void addNameLocked(const std::string &name, int id)
    {
        if (!builtinIdOfName(name))
            names.emplace(name, id);
    }

    // "... [with T = ns::Foo]" (g++) or "... [T = ns::Foo]" (clang).
    static std::string nameFromSignature(const std::string &sig)
    {
        // Cuts the type out of the signature text. "[with T = ns::Foo; U = int]" gives "ns::Foo".
        // Without the marker the result is empty, and registerType() then depends on the explicit
        // name.
        size_t start = sig.find("T = ");
        if (start == std::string::npos)
            return std::string();
        start += 4;
        // Searches from the end, so that the bracket of an array type stays in the name: "[T =
        // int[3]]" gives "int[3]".
        size_t end = sig.rfind(']');
        if (end == std::string::npos || end < start)
            end = sig.size();
        // Only a semicolon outside all brackets ends the type; it separates T from the next entry
        // in the g++ form. One inside brackets belongs to the type's own spelling.
        int depth = 0;
        for (size_t i = start; i < end; ++i) {
            const char c = sig[i];
            if (c == '<' || c == '(' || c == '[')
                ++depth;
            else if (c == '>' || c == ')' || c == ']')
                --depth;
            else if (c == ';' && depth == 0)
                return sig.substr(start, i - start);
        }
        return sig.substr(start, end - start);
    }

    std::mutex mutex;
    // Normalised names and aliases of user types, plus extra names given to built-in ones. Several
    // keys may share an id.
    std::unordered_map<std::string, int> names;
    // Number of the next free slot, counted from 0; the id is this plus User.
    int nextUser = 0;
    std::vector<const char *> retiredNames; // superseded by a later registration's name
    // Indexed directly by id, hence the extra element. Ids without a type keep a null iface, which
    // entry() reports as unknown.
    TypeEntry builtinEntries[YxMetaType::LastBuiltinType + 1];
    // A chunk is allocated when the first type falls into it and is never moved or freed, so entry
    // pointers stay valid.
    std::atomic<TypeEntry *> chunks[ChunkCount] = {};
};

} // namespace

// An id without a type becomes UnknownType with a null interface. The other methods test for that
// and return null, 0 or false.
YxMetaType::YxMetaType(int typeId) : m_id(typeId), m_iface(nullptr)
{
    if (const TypeEntry *e = Registry::instance().entry(typeId))
        m_iface = e->iface.load(std::memory_order_acquire);
    else
        m_id = UnknownType;
}

// Reads the entry, not the interface: the interface may hold a raw signature, and a later
// registration may change the display name. A pointer returned earlier stays valid, because
// replaced names are kept.
const char *YxMetaType::name() const noexcept
{
    if (!m_iface)
        return nullptr;
    const TypeEntry *e = Registry::instance().entry(m_id);
    return e ? e->name.load(std::memory_order_acquire) : nullptr;
}

yxsizetype YxMetaType::sizeOf() const noexcept
{
    return m_iface ? yxsizetype(m_iface->size) : 0;
}

yxsizetype YxMetaType::alignOf() const noexcept
{
    return m_iface ? yxsizetype(m_iface->alignment) : 0;
}

// Hides the bit that only describes how the interface's name is stored.
unsigned YxMetaType::flags() const noexcept
{
    return m_iface ? m_iface->flags & ~unsigned(YxMetaTypeInterface::NameFromSignature) : 0;
}

// Returns an invalid YxMetaType for a null, empty or unknown name.
YxMetaType YxMetaType::fromName(const char *typeName)
{
    if (!typeName || !*typeName)
        return YxMetaType();
    // Must come before the lookup, or a type that is still queued would be reported as unknown.
    registerDeferredTypes();
    Registry &r = Registry::instance();
    // Tries the text as written first, so a name already in canonical form skips the normalising.
    // The second lookup runs only if normalising changed the text, since the same text would miss
    // again.
    int id = r.lookup(typeName);
    if (!id) {
        const std::string normalized = YxMetaTypeName::normalizedType(typeName, std::strlen(typeName));
        if (normalized != typeName)
            id = r.lookup(normalized);
    }
    return YxMetaType(id);
}

YxMetaType YxMetaType::fromName(const ::YxByteArray &typeName)
{
    return fromName(typeName.constData());
}

// Returns a new default value, or a copy of *copy, which the caller releases with destroy(). The
// constructor needed is checked before allocating, because construct() would otherwise return null
// and the memory would be lost.
void *YxMetaType::create(const void *copy) const
{
    if (!m_iface || m_iface->size == 0 || (copy ? !m_iface->copyCtr : !m_iface->defaultCtr))
        return nullptr;
    void *where = ::operator new(m_iface->size, std::align_val_t(m_iface->alignment));
    construct(where, copy);
    return where;
}

// Releases what create() returned. The delete must be the aligned form with the same alignment, to
// match the aligned new there. A type without a destructor function still has its memory freed.
void YxMetaType::destroy(void *data) const
{
    if (!data || !m_iface)
        return;
    destruct(data);
    ::operator delete(data, std::align_val_t(m_iface->alignment));
}

// Builds a value in memory the caller provides, which must have at least sizeOf() bytes and
// alignOf() alignment. Returns where, or null if nothing was built; end the value with destruct(),
// not destroy(), which would also free the memory.
void *YxMetaType::construct(void *where, const void *copy) const
{
    if (!m_iface || !where || m_iface->size == 0)
        return nullptr;
    if (copy) {
        if (!m_iface->copyCtr)
            return nullptr;
        m_iface->copyCtr(where, copy);
    } else {
        if (!m_iface->defaultCtr)
            return nullptr;
        m_iface->defaultCtr(where);
    }
    return where;
}

void YxMetaType::destruct(void *data) const
{
    if (data && m_iface && m_iface->dtor)
        m_iface->dtor(data);
}

bool YxMetaType::isCopyConstructible() const noexcept
{
    return m_iface && m_iface->copyCtr;
}

bool YxMetaType::isEqualityComparable() const noexcept
{
    return m_iface && m_iface->equals;
}

// False can also mean that the type has no comparison or that a pointer is null;
// isEqualityComparable() tells the first case apart.
bool YxMetaType::equals(const void *a, const void *b) const
{
    if (!m_iface || !m_iface->equals || !a || !b)
        return false;
    return m_iface->equals(a, b);
}

// Looks the function up by id on each call, so one registered after this YxMetaType was made is
// still found.
bool YxMetaType::hasDebugStream() const noexcept
{
    const TypeEntry *e = Registry::instance().entry(m_id);
    return e && e->debug.load(std::memory_order_acquire);
}

// Returns false and writes nothing if the type has no debug function or value is null.
bool YxMetaType::debugStream(YxDebug &stream, const void *value) const
{
    const TypeEntry *e = Registry::instance().entry(m_id);
    DebugStreamFunction fn = e ? e->debug.load(std::memory_order_acquire) : nullptr;
    if (!fn || !value)
        return false;
    fn(stream, value);
    return true;
}

// An unknown id is ignored without a report. A second call replaces the function, and a null fn
// removes it.
void YxMetaType::registerDebugStreamFunction(int typeId, DebugStreamFunction fn)
{
    if (TypeEntry *e = Registry::instance().mutableEntry(typeId))
        e->debug.store(fn, std::memory_order_release);
}

int YxMetaType::registerType(const YxMetaTypeInterface *iface, const char *name)
{
    if (!iface)
        return UnknownType;
    // Queued types go first, so they bind their names before the type passed in does.
    registerDeferredTypes();
    return Registry::instance().registerType(iface, name);
}

// Pushes to the front, so the type queued last is registered first. The node itself is linked in,
// not copied, and must live until it has been registered.
void yxDeferMetaTypeRegistration(YxDeferredMetaType *type) noexcept
{
    // Keeps out a thread that is draining the list: a push between its registerNow() and its store
    // of type->next would be overwritten and the type lost.
    std::lock_guard<std::recursive_mutex> guard(deferredLock);
    type->next = deferredTypes.load(std::memory_order_relaxed);
    deferredTypes.store(type, std::memory_order_release);
}

int yxRegisterMetaTypeInterface(const YxMetaTypeInterface *iface, const char *name)
{
    return YxMetaType::registerType(iface, name);
}

// yxmetatypeid.h spells the built-in ids as numbers, so that a test file
// need not read this class; they must be the ones YxMetaType::Type names.
// A method record left at its defaults returns void, as the generator assumes.
static_assert(YxMetaMethodData{nullptr, nullptr, 0}.returnType == YxMetaType::Void);
// A mismatch stops the build. Without these checks, an id taken from builtinId<T> could select
// another type's entry in the registry.
static_assert(YxMetaTypePrivate::builtinId<bool> == YxMetaType::Bool);
static_assert(YxMetaTypePrivate::builtinId<int> == YxMetaType::Int);
static_assert(YxMetaTypePrivate::builtinId<unsigned int> == YxMetaType::UInt);
static_assert(YxMetaTypePrivate::builtinId<long long> == YxMetaType::LongLong);
static_assert(YxMetaTypePrivate::builtinId<unsigned long long> == YxMetaType::ULongLong);
static_assert(YxMetaTypePrivate::builtinId<double> == YxMetaType::Double);
static_assert(YxMetaTypePrivate::builtinId<::YxChar> == YxMetaType::YxChar);
static_assert(YxMetaTypePrivate::builtinId<::YxString> == YxMetaType::YxString);
static_assert(YxMetaTypePrivate::builtinId<::YxStringList> == YxMetaType::YxStringList);
static_assert(YxMetaTypePrivate::builtinId<::YxByteArray> == YxMetaType::YxByteArray);
static_assert(YxMetaTypePrivate::builtinId<void *> == YxMetaType::VoidStar);
static_assert(YxMetaTypePrivate::builtinId<long> == YxMetaType::Long);
static_assert(YxMetaTypePrivate::builtinId<short> == YxMetaType::Short);
static_assert(YxMetaTypePrivate::builtinId<char> == YxMetaType::Char);
static_assert(YxMetaTypePrivate::builtinId<unsigned long> == YxMetaType::ULong);
static_assert(YxMetaTypePrivate::builtinId<unsigned short> == YxMetaType::UShort);
static_assert(YxMetaTypePrivate::builtinId<unsigned char> == YxMetaType::UChar);
static_assert(YxMetaTypePrivate::builtinId<float> == YxMetaType::Float);
static_assert(YxMetaTypePrivate::builtinId<::YxObject *> == YxMetaType::YxObjectStar);
static_assert(YxMetaTypePrivate::builtinId<signed char> == YxMetaType::SChar);
static_assert(YxMetaTypePrivate::builtinId<::YxVariant> == YxMetaType::YxVariant);
static_assert(YxMetaTypePrivate::builtinId<void> == YxMetaType::Void);
static_assert(YxMetaTypePrivate::builtinId<::YxRegularExpression> == YxMetaType::YxRegularExpression);
static_assert(YxMetaTypePrivate::builtinId<decltype(nullptr)> == YxMetaType::Nullptr);

// Makes alias a further name for a type that is already registered; the type's display name stays
// as it is. Returns false for a null alias, an unknown id or an alias already bound to another
// type.
bool YxMetaType::registerTypedef(const char *alias, int typeId)
{
    if (!alias || !Registry::instance().entry(typeId))
        return false;
    return Registry::instance().addAlias(YxMetaTypeName::normalizedType(alias, std::strlen(alias)), typeId);
}

bool YxMetaType::isRegistered(int typeId)
{
    return Registry::instance().entry(typeId) != nullptr;
}
