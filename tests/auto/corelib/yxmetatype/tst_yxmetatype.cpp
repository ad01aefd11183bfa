// Meta type ids, names, registration and the type operations.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxlogging.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxthread.h>
#include <yxvariant.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace geometry {
// Checks the meta type registry in both directions, from id to name and from name to id, and then
// uses the type-erased create, construct, destroy and equals calls on small types. Built-in types
// are compared with fixed numbers, while ids of user types are read back, because they depend on
// what was registered earlier. The last two tests register types while other threads do the same
// or look on. The final one also relies on new ids being handed out one after another.
struct Size
{
    int w = 1;
    int h = 2;
    // Having this operator is what makes the type comparable through its meta type; Tracked has
    // none. With the defaults, two fresh objects are both (1, 2) and equal, while one with w set
    // to 9 differs.
    bool operator==(const Size &o) const { return w == o.w && h == o.h; }
};
} // namespace geometry

// Counts its lives, so construct/destroy pairs can be checked.
struct Tracked
{
    // Other Tracked objects may exist when a test starts, so tests read this first and check only
    // the difference.
    static inline int alive = 0;
    // A fresh object holds 7 and the copied source 42, so the value tells which constructor ran.
    int v = 7;
    Tracked() { ++alive; }
    // Copies have to be counted too: the implicit copy constructor would skip the increment, and
    // the destructor would then push the count one too low.
    Tracked(const Tracked &o) : v(o.v) { ++alive; }
    ~Tracked() { --alive; }
};

// Can be built and destroyed but not copied, so the meta type must support one form of create()
// and refuse the other.
struct NoCopy
{
    // Declaring any constructor, even a deleted one, suppresses the implicit default constructor,
    // so it is asked for here.
    NoCopy() = default;
    NoCopy(const NoCopy &) = delete;
};

class TestYxMetaType : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void builtinIdsAndNames();
    void fromNameNormalises();
    void registration();
    void constructAndDestroy();
    void equality();
    void concurrentRegistration();
    void probingWhileRegistering();
};

void TestYxMetaType::builtinIdsAndNames()
{
    struct Case
    {
        // The expected id is a literal and not an enum value, so renumbering a built-in type fails
        // the test.
        int id;
        int templateId;
        const char *name;
        int size;
    };
    const Case cases[] = {
        {1, yxMetaTypeId<bool>(), "bool", int(sizeof(bool))},
        {2, yxMetaTypeId<int>(), "int", 4},
        {3, yxMetaTypeId<unsigned int>(), "unsigned int", 4},
        {4, yxMetaTypeId<long long>(), "long long", 8},
        {5, yxMetaTypeId<unsigned long long>(), "unsigned long long", 8},
        {6, yxMetaTypeId<double>(), "double", 8},
        {7, yxMetaTypeId<YxChar>(), "YxChar", int(sizeof(YxChar))},
        {10, yxMetaTypeId<YxString>(), "YxString", int(sizeof(YxString))},
        {11, yxMetaTypeId<YxStringList>(), "YxStringList", int(sizeof(YxStringList))},
        {12, yxMetaTypeId<YxByteArray>(), "YxByteArray", int(sizeof(YxByteArray))},
        {31, yxMetaTypeId<void *>(), "void*", int(sizeof(void *))},
        {34, yxMetaTypeId<char>(), "char", 1},
        {38, yxMetaTypeId<float>(), "float", 4},
        {39, yxMetaTypeId<YxObject *>(), "YxObject*", int(sizeof(void *))},
        {41, yxMetaTypeId<YxVariant>(), "YxVariant", int(sizeof(YxVariant))},
        {43, yxMetaTypeId<void>(), "void", 0},
        {44, yxMetaTypeId<YxRegularExpression>(), "YxRegularExpression", int(sizeof(YxRegularExpression))},
    };
    // Each row makes a full round: template to id, id to type, type to name and size, and the name
    // back to the same id.
    for (const Case &c : cases) {
        YXCOMPARE(c.templateId, c.id);
        const YxMetaType t(c.id);
        YXVERIFY2(t.isValid(), c.name);
        YXCOMPARE(t.id(), c.id);
        YXCOMPARE(t.name(), c.name);
        YXCOMPARE(int(t.sizeOf()), c.size);
        YXCOMPARE(YxMetaType::fromName(c.name).id(), c.id);
    }
    YXCOMPARE(int(YxMetaType::Int), 2);
    YXCOMPARE(int(YxMetaType::LongLong), 4);
    YXCOMPARE(int(YxMetaType::Void), 43);
    // 8 and 42 are gaps between the built-in numbers; the rest are zero, negative or far above
    // them. A rejected id is not echoed back: id() gives 0 and name() gives null.
    const int invalid[] = {0, 8, 42, -1, 65535, 1 << 30};
    for (int id : invalid) {
        YXVERIFY(!YxMetaType(id).isValid());
        YXCOMPARE(YxMetaType(id).id(), 0);
        YXCOMPARE(YxMetaType(id).name(), static_cast<const char *>(nullptr));
    }
    // void has an id but no storage.
    YXVERIFY(YxMetaType(YxMetaType::Void).create() == nullptr);
}

void TestYxMetaType::fromNameNormalises()
{
    struct Case
    {
        const char *spelling;
        int id;
    };
    // Spacing, word order and an outer const, alone or with a reference, do not matter, and
    // aliases lead to the type they stand for. The id for size_t comes from the template because
    // its underlying type differs between platforms.
    const Case cases[] = {
        {"const YxString &", YxMetaType::YxString},
        {"YxString const&", YxMetaType::YxString},
        {"  int  ", YxMetaType::Int},
        {"const int", YxMetaType::Int},
        {"unsigned", YxMetaType::UInt},
        {"unsigned int", YxMetaType::UInt},
        {"long long int", YxMetaType::LongLong},
        {"signed", YxMetaType::Int},
        {"short int", YxMetaType::Short},
        {"YxObject *", YxMetaType::YxObjectStar},
        {"yxlonglong", YxMetaType::LongLong},
        {"yxint32", YxMetaType::Int},
        {"yxint64", yxMetaTypeId<yxint64>()},
        {"size_t", yxMetaTypeId<size_t>()},
        {"uint8_t", YxMetaType::UChar},
        {"YxList<YxString>", YxMetaType::YxStringList},
        {"decltype(nullptr)", YxMetaType::Nullptr},
        {"void", YxMetaType::Void},
        {"YxString&", YxMetaType::UnknownType}, // a non-const reference is another type
        {"Nonexistent", YxMetaType::UnknownType},
        {"", YxMetaType::UnknownType},
    };
    for (const Case &c : cases)
        YXCOMPARE(YxMetaType::fromName(c.spelling).id(), c.id);
    // A null name is answered like an unknown one, with id 0.
    YXCOMPARE(YxMetaType::fromName(static_cast<const char *>(nullptr)).id(), 0);
    YXCOMPARE(YxMetaType::fromName(YxByteArray("double")).id(), int(YxMetaType::Double));
}

void TestYxMetaType::registration()
{
    // Spelled name by default, the same id every time.
    const int sizeId = yxMetaTypeId<geometry::Size>();
    YXVERIFY(sizeId >= YxMetaType::User);
    // Const and reference are stripped from the template argument, so this adds no second type.
    YXCOMPARE(yxMetaTypeId<const geometry::Size &>(), sizeId);
    YXCOMPARE(YxMetaType(sizeId).name(), "geometry::Size");
    YXCOMPARE(YxMetaType::fromName("geometry::Size").id(), sizeId);
    YXCOMPARE(YxMetaType(sizeId).sizeOf(), yxsizetype(sizeof(geometry::Size)));

    // An explicit name takes over as the shown one; both names find it.
    const int trackedSpelled = yxMetaTypeId<Tracked>();
    // The type already has an id from the line above. Registering it again under a name changes
    // what name() shows but keeps the id.
    const int trackedNamed = yxRegisterMetaType<Tracked>("Lives");
    YXCOMPARE(trackedNamed, trackedSpelled);
    YXCOMPARE(YxMetaType(trackedNamed).name(), "Lives");
    YXCOMPARE(YxMetaType::fromName("Tracked").id(), trackedNamed);
    YXCOMPARE(YxMetaType::fromName("Lives").id(), trackedNamed);

    // The alias is found after normalising, so it also works inside a const reference.
    YXVERIFY(YxMetaType::registerTypedef("SizeAlias", sizeId));
    YXCOMPARE(YxMetaType::fromName("const SizeAlias &").id(), sizeId);
    YXVERIFY(!YxMetaType::registerTypedef("SizeAlias", trackedNamed)); // taken
    // An alias needs a registered target, and no type has this id.
    YXVERIFY(!YxMetaType::registerTypedef("Dangling", 999999));
    // A built-in name keeps its type.
    YXVERIFY(YxMetaType::registerTypedef("yxint32", YxMetaType::Int));
    // This spelling normalises to plain int, which is taken, so the lookup below must still give
    // the built-in type.
    YXVERIFY(!YxMetaType::registerTypedef("const int &", sizeId));
    YXCOMPARE(YxMetaType::fromName("int").id(), int(YxMetaType::Int));
    YXVERIFY(YxMetaType::isRegistered(sizeId));
    YXVERIFY(!YxMetaType::isRegistered(sizeId + 10000));

    const YxMetaType noCopy = YxMetaType::fromType<NoCopy>();
    YXVERIFY(noCopy.isValid());
    YXVERIFY(!noCopy.isCopyConstructible());
    NoCopy original;
    // With a source given, create() must copy. It returns null here and does not fall back to a
    // default-constructed object.
    YXVERIFY(noCopy.create(&original) == nullptr);
    void *fresh = noCopy.create();
    YXVERIFY(fresh != nullptr);
    // What create() returns belongs to the caller and is given back through the same meta type.
    noCopy.destroy(fresh);
}

void TestYxMetaType::constructAndDestroy()
{
    const YxMetaType t = YxMetaType::fromType<Tracked>();
    const int before = Tracked::alive;
    Tracked source;
    source.v = 42;
    void *copy = t.create(&source);
    void *fresh = t.create();
    // The three are source, copy and fresh.
    YXCOMPARE(Tracked::alive, before + 3);
    YXCOMPARE(static_cast<Tracked *>(copy)->v, 42);
    YXCOMPARE(static_cast<Tracked *>(fresh)->v, 7);
    t.destroy(copy);
    t.destroy(fresh);
    // Destroying null does nothing, so the count falls by two, from before + 3 to before + 1.
    t.destroy(nullptr);
    YXCOMPARE(Tracked::alive, before + 1);

    // construct() builds in storage the caller provides and returns that same address. It pairs
    // with destruct(), which ends the object but leaves the storage alone, as create() pairs with
    // destroy().
    alignas(Tracked) unsigned char buffer[sizeof(Tracked)];
    YXVERIFY(t.construct(buffer, &source) == buffer);
    YXCOMPARE(reinterpret_cast<Tracked *>(buffer)->v, 42);
    t.destruct(buffer);
    YXCOMPARE(Tracked::alive, before + 1);

    const YxMetaType str(YxMetaType::YxString);
    const YxString hello("hello");
    void *s = str.create(&hello);
    YXCOMPARE(*static_cast<YxString *>(s), hello);
    str.destroy(s);
    YXVERIFY(YxMetaType().create() == nullptr);
}

void TestYxMetaType::equality()
{
    const YxMetaType size = YxMetaType::fromType<geometry::Size>();
    geometry::Size a, b, c;
    c.w = 9;
    YXVERIFY(size.isEqualityComparable());
    YXVERIFY(size.equals(&a, &b));
    YXVERIFY(!size.equals(&a, &c));
    const YxMetaType tracked = YxMetaType::fromType<Tracked>();
    Tracked t1, t2;
    YXVERIFY(!tracked.isEqualityComparable());
    // Both objects hold 7, yet the answer is false: without an equality operator equals() never
    // reports a match.
    YXVERIFY(!tracked.equals(&t1, &t2));
    const YxMetaType integer(YxMetaType::Int);
    const int x = 3, y = 3;
    // The two ints have different addresses, so this compares values.
    YXVERIFY(integer.equals(&x, &y));
}

void TestYxMetaType::concurrentRegistration()
{
    // Many threads registering the same new type agree on one id.
    struct Local
    {
        int v;
    };
    // One result per thread. The type is local to this function, so its first registration takes
    // place in the threads below.
    std::atomic<int> ids[8];
    struct Registrar : YxThread
    {
        std::atomic<int> *out = nullptr;
        void run() override { out->store(yxMetaTypeId<Local>()); }
    };
    std::vector<Registrar *> threads;
    for (auto &id : ids) {
        // Zero marks a result not yet stored; it is below User and would fail the check after the
        // threads end.
        id.store(0);
        auto *r = new Registrar;
        r->out = &id;
        threads.push_back(r);
    }
    // Starting is kept apart from creating, so the threads begin close together and their
    // registrations are more likely to overlap.
    for (Registrar *r : threads)
        r->start();
    for (Registrar *r : threads) {
        // The thread must have finished before its object is deleted and before its id is read.
        YXVERIFY(r->wait(5000));
        delete r;
    }
    const int first = ids[0].load();
    YXVERIFY(first >= YxMetaType::User);
    for (auto &id : ids)
        YXCOMPARE(id.load(), first);
}

// Each N gives a separate type with its own size, so Probed<0> has 1 byte and Probed<63> has 64.
// The size alone shows whether an id leads to the right type.
template <int N> struct Probed
{
    char bytes[N + 1];
};

// A fold over the comma operator runs from left to right, so the types register in the order of Ns
// and get rising ids.
template <int... Ns> static void registerProbed(std::integer_sequence<int, Ns...>)
{
    (yxMetaTypeId<Probed<Ns>>(), ...);
}

void TestYxMetaType::probingWhileRegistering()
{
    // A reader may ask about ids nobody handed it (a scan, a stale id): an
    // id that answers as registered must already be complete.
    constexpr int count = 64;
    // Marks the id just before the block: Probed<0> should get base + 1 and Probed<63> base + 64.
    const int base = yxMetaTypeId<Probed<-1>>();
    std::atomic<bool> done{false};
    std::atomic<int> incomplete{0};
    std::atomic<int> seen{0};
    std::thread prober([&] {
        while (!done.load()) {
            for (int id = base + 1; id <= base + count; ++id) {
                // An id not handed out yet is no error. Only one that claims to be registered is
                // checked further.
                if (!YxMetaType::isRegistered(id))
                    continue;
                const YxMetaType t(id);
                // For example, id base + 5 is Probed<4> and must report 5 bytes.
                const int n = id - base - 1; // Probed<n> has n + 1 bytes
                if (!t.name() || std::strncmp(t.name(), "Probed<", 7) != 0 || t.sizeOf() != n + 1)
                    ++incomplete;
                ++seen;
            }
        }
    });
    registerProbed(std::make_integer_sequence<int, count>{});
    // Set only after the last registration, so the prober keeps scanning throughout. The join then
    // makes its counters final before they are read.
    done = true;
    prober.join();
    YXCOMPARE(incomplete.load(), 0);
    // The last id must be Probed<63> with 64 bytes, which also confirms that the ids were
    // consecutive.
    YXCOMPARE(YxMetaType(base + count).sizeOf(), yxsizetype(count));
}

YXTEST_APPLESS_MAIN(TestYxMetaType)
#include "tst_yxmetatype.yxmeta"
