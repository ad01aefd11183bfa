// Tests of YxList<T> with non-trivial elements, and of YxStringList.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxlist.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxtestchildprocess.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <signal.h>

namespace {

// Counts live instances so that leaks and double destruction show up.
struct Tracked
{
    // Goes up in each constructor and down in the destructor, while assignment leaves it alone. It
    // therefore equals the number of live objects, moved-from ones included.
    static int alive;
    YxString name;
    // Heap cell owned by exactly one object and holding 42 for as long as that object lives.
    int *canary;

    Tracked() : Tracked("") {}
    Tracked(const char *n) : name(n), canary(new int(42)) { ++alive; }
    Tracked(const Tracked &o) : name(o.name), canary(new int(*o.canary)) { ++alive; }
    Tracked(Tracked &&o) noexcept : name(static_cast<YxString &&>(o.name)), canary(o.canary)
    {
        // The moved-from object still gets destroyed later, so it needs a valid canary of its own.
        // Both objects count as alive after the move.
        o.canary = new int(42);
        ++alive;
    }
    Tracked &operator=(const Tracked &o)
    {
        // Copies through the existing canary instead of replacing the pointer, so each object
        // keeps its own allocation and self-assignment does no harm.
        name = o.name;
        *canary = *o.canary;
        return *this;
    }
    Tracked &operator=(Tracked &&o) noexcept
    {
        name = static_cast<YxString &&>(o.name);
        // Swapping the canaries leaves both sides with one valid cell each, so nothing is freed
        // twice or leaked.
        int *t = canary;
        canary = o.canary;
        o.canary = t;
        return *this;
    }
    // The cell is overwritten with 0 before it is freed, which makes a second destruction likely
    // to trip the assertion.
    ~Tracked()
    {
        YX_ASSERT(*canary == 42); // destroyed twice or never built
        *canary = 0;
        delete canary;
        --alive;
    }
    bool operator==(const Tracked &o) const { return name == o.name; }
};
int Tracked::alive = 0;

// Joins the names in list order, so a single string comparison checks content, order and number of
// elements at once.
YxString joined(const YxList<Tracked> &list)
{
    YxString out;
    for (const Tracked &t : list)
        out += t.name;
    return out;
}

// Copying throws once the budget of copies is spent. With no move
// constructor of its own, growing the list has to copy it too.
struct Fragile
{
    static int copiesLeft;
    Tracked t;

    Fragile(const char *n) : t(n) {}
    // The member t is complete before the budget is checked. When the body throws, t is destroyed
    // again and Tracked::alive stays balanced.
    Fragile(const Fragile &o) : t(o.t)
    {
        // The test happens before the decrement takes effect: a budget of 1 lets one copy through
        // and the second throws, and a budget of 0 makes the first one throw.
        if (copiesLeft-- <= 0)
            throw 1;
    }
    // Assignment spends nothing from the budget; only copy construction can throw here.
    Fragile &operator=(const Fragile &o) = default;
    bool operator==(const Fragile &o) const { return t == o.t; }
};
int Fragile::copiesLeft = 1000;

YxString joined(const YxList<Fragile> &list)
{
    YxString out;
    for (const Fragile &f : list)
        out += f.t.name;
    return out;
}

// Writes one character per element: the digit for a pointer to 0 to 9, or '-' for a null pointer.
// Larger numbers would not come out as digits.
std::string values(const YxList<std::unique_ptr<int>> &list)
{
    std::string out;
    for (const std::unique_ptr<int> &p : list)
        out += p ? char('0' + *p) : '-';
    return out;
}

// Each index check stops the program, naming the function; these run in a
// child of this program (YXTST_LIST_CHILD names the case).
struct OutOfRangeCase
{
    // Has to be unique, since the child selects its case by exact match on this text.
    const char *name;
    // The function that the assertion message names, which need not be the one called: takeAt(3)
    // is reported by operator[], and pop_back() on an empty list by remove.
    const char *where;
    // Receives the list {1, 2, 3} and is expected never to return.
    void (*run)(YxList<int> &three);
};
// For three elements the valid indexes are 0 to 2, while insert also accepts 3, so 4 is its first
// bad position. The count YX_INT64_MAX is there because adding the position 1 to it would
// overflow, and a check written as such a sum could let it through.
const OutOfRangeCase outOfRangeCases[] = {
    {"at", "YxList::at", [](YxList<int> &l) { (void)l.at(3); }},
    {"const first of empty", "YxList::at", [](YxList<int> &) { (void)static_cast<const YxList<int> &>(YxList<int>()).first(); }},
    {"index", "YxList::operator[]", [](YxList<int> &l) { (void)l[-1]; }},
    {"back of empty", "YxList::operator[]", [](YxList<int> &l) { l.clear(); (void)l.back(); }},
    {"insert", "YxList::insert", [](YxList<int> &l) { l.insert(4, 9); }},
    {"insert copies", "YxList::insert", [](YxList<int> &l) { l.insert(-1, 2, 9); }},
    {"remove", "YxList::remove", [](YxList<int> &l) { l.remove(2, 2); }},
    {"remove overflowing", "YxList::remove", [](YxList<int> &l) { l.remove(1, YX_INT64_MAX); }},
    {"pop_back of empty", "YxList::remove", [](YxList<int> &l) { l.clear(); l.pop_back(); }},
    {"takeAt", "YxList::operator[]", [](YxList<int> &l) { (void)l.takeAt(3); }},
    {"swapItemsAt", "YxList::swapItemsAt", [](YxList<int> &l) { l.swapItemsAt(0, 3); }},
    {"move", "YxList::move", [](YxList<int> &l) { l.move(-1, 0); }},
};

// Its one static instance is constructed before main() runs, so a child handles its case without
// ever starting the tests and cannot spawn children itself. In a normal run the variable is unset
// and the constructor returns at once.
struct OutOfRangeChild
{
    OutOfRangeChild()
    {
        const char *name = std::getenv("YXTST_LIST_CHILD");
        if (!name)
            return;
        for (const OutOfRangeCase &c : outOfRangeCases) {
            if (std::string(name) == c.name) {
                // Built here for the chosen case, so the case is free to clear or change it.
                YxList<int> three{1, 2, 3};
                c.run(three);
            }
        }
        // Exit status 0 carries no signal, so the parent reports a failure. A name that matches no
        // case ends here too. _Exit also skips static destructors and exit handlers.
        std::_Exit(0); // the check let the call through
    }
} outOfRangeChild;

} // namespace

class tst_YxList : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void cleanup();
    void insertAndRemoveNonTrivial();
    void aliasingArguments();
    void copiesAreIndependent();
    void lookupAndAccess();
    void midClamps();
    void reorderAndResize();
    void stringList();
    void standardElements();
    void insertForms();
    void standardNames();
    void moveOnlyElements();
    void throwingElements();
    void outOfRangeStops();
};

void tst_YxList::cleanup()
{
    // Every test leaves no element alive behind it.
    YXCOMPARE(Tracked::alive, 0);
}

void tst_YxList::insertAndRemoveNonTrivial()
{
    YxList<Tracked> list{"b", "d"};
    // The list grows from "bd" to "abd", "abcd", "abcde" and then "_abcde", covering insertion at
    // the front, in the middle and at both ends.
    list.insert(0, Tracked("a"));
    list.insert(2, "c");
    list.append("e");
    list.prepend("_");
    YXCOMPARE(joined(list), YxString("_abcde"));
    // The first "x" goes to index 6 / 2 = 3, between "b" and "c", and later ones land inside or
    // beside that run. Removing them all has to bring back the six original elements in order.
    for (int i = 0; i < 100; ++i) // grow through several reallocations
        list.insert(list.size() / 2, "x");
    YXCOMPARE(list.size(), yxsizetype(106));
    YXCOMPARE(list.removeAll(Tracked("x")), yxsizetype(100));
    YXCOMPARE(joined(list), YxString("_abcde"));
    list.removeAt(0);
    YXVERIFY(list.removeOne(Tracked("c")));
    YXVERIFY(!list.removeOne(Tracked("zz")));
    YXCOMPARE(joined(list), YxString("abde"));
    YXCOMPARE(list.takeAt(1).name, YxString("b"));
    YXCOMPARE(list.takeFirst().name, YxString("a"));
    YXCOMPARE(list.takeLast().name, YxString("e"));
    YXCOMPARE(joined(list), YxString("d"));
    // The objects returned by the take functions died at the end of their statements, so only "d"
    // in the list is left.
    YXCOMPARE(Tracked::alive, 1);
    list.remove(0, 1);
    YXVERIFY(list.isEmpty());
    list.append("again");
    list.clear();
    // clear() must destroy the elements right away and not when the list itself goes out of scope.
    YXCOMPARE(Tracked::alive, 0);
}

void tst_YxList::aliasingArguments()
{
    // An element of the list itself, passed while the list must grow.
    YxList<YxString> list{"first"};
    // Leaves no spare capacity, so the first append must reallocate while its argument still
    // refers to an element in the old storage.
    list.squeeze();
    for (int i = 0; i < 20; ++i)
        list.append(list.first());
    YXCOMPARE(list.count(YxString("first")), yxsizetype(21));
    list.squeeze();
    list.insert(1, list.last());
    list.prepend(list.at(3));
    YXCOMPARE(list.size(), yxsizetype(23));
    YXCOMPARE(list.count(YxString("first")), yxsizetype(23));
    // The argument is itself one of the elements being removed, so the value must stay usable for
    // comparison until the last element has been checked.
    YXCOMPARE(list.removeAll(list[5]), yxsizetype(23));
    YXVERIFY(list.isEmpty());

    YxList<YxString> twice{"a", "b"};
    // The source grows along with the target, so the number of elements to add has to be fixed at
    // the start: 2 become 4, then 8.
    twice.append(twice);
    twice += twice;
    YXCOMPARE(twice, (YxList<YxString>{"a", "b", "a", "b", "a", "b", "a", "b"}));
}

void tst_YxList::copiesAreIndependent()
{
    YxList<Tracked> a{"x", "y"};
    YxList<Tracked> b = a;
    b[0].name = "changed";
    b.append("z");
    YXCOMPARE(joined(a), YxString("xy"));
    YXCOMPARE(joined(b), YxString("changedyz"));
    a = b;
    YXCOMPARE(joined(a), YxString("changedyz"));
    // Three elements in each list give 6, which shows that assignment made separate elements
    // instead of sharing them.
    YXCOMPARE(Tracked::alive, 6);
    YxList<Tracked> moved = static_cast<YxList<Tracked> &&>(a);
    YXVERIFY(a.isEmpty());
    YXCOMPARE(joined(moved), YxString("changedyz"));
    a = b; // a moved-from list is usable again
    YXVERIFY(a == b);
    a.last().name = "other";
    YXVERIFY(a != b);
    // Now a, b and moved hold three elements each.
    YXCOMPARE(Tracked::alive, 9);
}

void tst_YxList::lookupAndAccess()
{
    const YxList<YxByteArray> list{"a", "b", "a", "c"};
    YXCOMPARE(list.indexOf(YxByteArray("a")), yxsizetype(0));
    YXCOMPARE(list.indexOf(YxByteArray("a"), 1), yxsizetype(2));
    // A negative start counts from the end: 4 - 2 = 2, where the second "a" stands.
    YXCOMPARE(list.indexOf(YxByteArray("a"), -2), yxsizetype(2));
    YXCOMPARE(list.lastIndexOf(YxByteArray("a")), yxsizetype(2));
    // The backward search starts at index 1, so it passes "b" and finds the "a" at 0.
    YXCOMPARE(list.lastIndexOf(YxByteArray("a"), 1), yxsizetype(0));
    YXCOMPARE(list.indexOf(YxByteArray("zz")), yxsizetype(-1));
    YXVERIFY(list.contains("c") && !list.contains("d"));
    YXCOMPARE(list.value(1), YxByteArray("b"));
    // value() accepts an index outside the list and returns a default-constructed element, or the
    // given fallback, where at() would stop the program.
    YXVERIFY(list.value(9).isNull());
    YXCOMPARE(list.value(-1, "dflt"), YxByteArray("dflt"));
    YXCOMPARE(list.first(), YxByteArray("a"));
    YXCOMPARE(list.last(), YxByteArray("c"));
    YXVERIFY(list.startsWith("a") && list.endsWith("c"));
    int visited = 0;
    for (const YxByteArray &item : list)
        visited += int(item.size());
    YXCOMPARE(visited, 4);
    YXCOMPARE(list.end() - list.begin(), list.size());
}

void tst_YxList::midClamps()
{
    const YxList<int> list{0, 1, 2, 3, 4};
    struct Case
    {
        yxsizetype pos;
        yxsizetype len;
        YxList<int> expected;
    };
    // A length of -1 means up to the end. A negative position uses up part of the length: mid(-2,
    // 3) covers -2, -1 and 0, of which only index 0 exists.
    const Case cases[] = {
        {0, -1, {0, 1, 2, 3, 4}}, {2, -1, {2, 3, 4}}, {1, 2, {1, 2}}, {3, 10, {3, 4}},
        {-2, 3, {0}},             {5, -1, {}},        {9, 2, {}},     {2, 0, {}},
        // Ending just before the start, the length comes out as -1: still nothing.
        {-2, 1, {}},              {-5, 4, {}},        {-3, 1, {}},
    };
    for (const Case &c : cases)
        YXVERIFY2(list.mid(c.pos, c.len) == c.expected,
                  YxString("mid(%1, %2)").arg(c.pos).arg(c.len).toUtf8().constData());
    YXVERIFY(list.first(2) == (YxList<int>{0, 1}));
    YXVERIFY(list.last(2) == (YxList<int>{3, 4}));
    // A count larger than the list gives the whole list.
    YXVERIFY(list.last(9) == list);
    // A negative count is no elements, however negative.
    YXVERIFY(list.first(-1).isEmpty() && list.first(YX_INT64_MIN).isEmpty());
    // The smallest 64-bit value is the awkward one, as it has no positive counterpart and
    // arithmetic on it easily overflows.
    YXVERIFY(list.last(-1).isEmpty() && list.last(YX_INT64_MIN).isEmpty());
}

void tst_YxList::reorderAndResize()
{
    YxList<YxString> list{"a", "b", "c", "d"};
    list.swapItemsAt(0, 3);
    YXCOMPARE(list, (YxList<YxString>{"d", "b", "c", "a"}));
    // The second argument is the index the element has afterwards: "d" leaves the front, "b" and
    // "c" slide down, and "d" ends at 2.
    list.move(0, 2);
    YXCOMPARE(list, (YxList<YxString>{"b", "c", "d", "a"}));
    list.move(3, 0);
    YXCOMPARE(list, (YxList<YxString>{"a", "b", "c", "d"}));
    // Growing adds default-constructed elements, which for YxString are null.
    list.resize(6);
    YXVERIFY(list.at(5).isNull());
    list.resize(2);
    YXCOMPARE(list, (YxList<YxString>{"a", "b"}));
    // The size argument resizes the list as well, so two elements become three and all are
    // overwritten.
    list.fill("z", 3);
    YXCOMPARE(list, (YxList<YxString>{"z", "z", "z"}));
    list << "q" << YxList<YxString>{"r", "s"};
    YXCOMPARE(list.size(), yxsizetype(6));
    const YxList<YxString> sum = YxList<YxString>{"1"} + YxList<YxString>{"2"};
    YXCOMPARE(sum, (YxList<YxString>{"1", "2"}));
    // The end of the range is exclusive: indexes 1 to 3, "z", "z" and "q", are removed from z z z
    // q r s.
    list.erase(list.begin() + 1, list.begin() + 4);
    YXCOMPARE(list, (YxList<YxString>{"z", "r", "s"}));
}

void tst_YxList::stringList()
{
    YxStringList list{"Alpha", "beta", "alpha", "Gamma"};
    YXCOMPARE(list.join(", "), YxString("Alpha, beta, alpha, Gamma"));
    YXCOMPARE(list.join(YxChar('/')), YxString("Alpha/beta/alpha/Gamma"));
    YXVERIFY(list.contains("beta") && !list.contains("BETA"));
    YXVERIFY(list.contains("BETA", Yx::CaseInsensitive));
    YXCOMPARE(list.indexOf("alpha"), yxsizetype(2));
    YXCOMPARE(list.indexOf(YxString("ALPHA"), 0, Yx::CaseInsensitive), yxsizetype(0));
    YXCOMPARE(list.indexOf(YxRegularExpression("[a-z]eta")), yxsizetype(1));
    YXCOMPARE(list.indexOf(YxRegularExpression("lph")), yxsizetype(-1)); // whole entries only
    YXCOMPARE(list.filter("ALP", Yx::CaseInsensitive).join("|"), YxString("Alpha|alpha"));
    // filter() accepts a match anywhere in an entry, unlike indexOf() with an expression, so the
    // pattern needs ^ to test the first letter.
    YXCOMPARE(list.filter(YxRegularExpression("^[A-Z]")).join("|"), YxString("Alpha|Gamma"));

    YxStringList dups{"x", "y", "x", "z", "y", "x"};
    // Returns how many entries were dropped. The first occurrence of each stays, in its old order.
    YXCOMPARE(dups.removeDuplicates(), yxsizetype(3));
    YXCOMPARE(dups.join(""), YxString("xyz"));
    list.sort();
    // The case-sensitive order puts capitals before small letters, so "Gamma" comes before
    // "alpha".
    YXCOMPARE(list.join(" "), YxString("Alpha Gamma alpha beta"));
    list.sort(Yx::CaseInsensitive);
    // "Alpha" and "alpha" compare equal here, and the expected text has them in the order the
    // previous sort left.
    YXCOMPARE(list.join(" "), YxString("Alpha alpha beta Gamma"));
    // Replaces every occurrence within each entry and respects case, so the capital "A" of "Alpha"
    // stays.
    list.replaceInStrings("a", "4");
    YXCOMPARE(list.join(" "), YxString("Alph4 4lph4 bet4 G4mm4"));
    list << "tail";
    YXCOMPARE(list.last(), YxString("tail"));
    YXVERIFY(YxStringList().join(",").isEmpty());
    YXCOMPARE((YxStringList{"", ""}).join(""), YxString(""));
}

YXTEST_APPLESS_MAIN(tst_YxList)
void tst_YxList::standardElements()
{
    // Elements from the standard library bring std's own move and swap
    // along through argument-dependent lookup; the list must still pick its
    // own. Growing, inserting and removing move elements around.
    YxList<std::string> list;
    for (int i = 0; i < 40; ++i)
        list.append(std::string(20, char('a' + i % 26)));
    // Inserting at 1 and removing index 0 puts "inserted" at the front, and move() then takes it
    // to 5. The entries for 'b' to 'f' slide down to 0 to 4. The last one was made with i = 39,
    // and 39 % 26 = 13 gives 'n'.
    list.insert(1, std::string("inserted"));
    list.removeAt(0);
    list.move(0, 5);
    YXCOMPARE(list.size(), yxsizetype(40));
    YXCOMPARE(list.at(5), std::string("inserted"));
    YXCOMPARE(list.at(4), std::string(20, 'f'));
    YXCOMPARE(list.last(), std::string(20, 'n'));
}

#include "tst_yxlist.yxmeta"

void tst_YxList::insertForms()
{
    // New elements are appended and rotated into place: the list's own
    // elements as arguments while it grows, at the front, middle and end.
    YxList<Tracked> list{"a", "b", "c"};
    list.squeeze();
    // The value is an element of a full list, so it must survive both the reallocation and the
    // shift of the elements after index 1: "abc" becomes "accbc".
    list.insert(1, 2, list[2]);
    YXCOMPARE(joined(list), YxString("acc" "bc"));
    list.squeeze();
    list.insert(0, list.last());
    list.insert(list.size(), 2, "z");
    // A count of 0 is valid and changes nothing.
    list.insert(2, 0, "never");
    list.insert(3, Tracked("m"));
    YXCOMPARE(joined(list), YxString("cacmcbczz"));
    // The returned pointer refers to the new element in the current storage, which matters because
    // inserting may have moved the list.
    Tracked *at = list.insert(list.cbegin() + 1, list.at(3));
    YXCOMPARE(at - list.begin(), 1);
    YXCOMPARE(joined(list), YxString("cmacmcbczz"));
    // Returns the position of the element that followed the erased one, here "a".
    at = list.erase(list.begin() + 1);
    YXCOMPARE(at->name, YxString("a"));
    // The fill value is again an element of the list itself; nine elements gain three copies of
    // "c".
    list.resize(12, list[0]);
    YXCOMPARE(joined(list), YxString("cacmcbczzcc"  "c"));
    YXCOMPARE(Tracked::alive, 12);
}

void tst_YxList::standardNames()
{
    YxList<YxString> list;
    YXVERIFY(list.empty());
    list.push_back("b");
    list.push_back(YxString("c"));
    list.push_front("a");
    // Builds the string in the list from constructor arguments, two times 'd', and returns a
    // reference to the new element.
    YXCOMPARE(list.emplace_back(2, YxChar('d')), YxString("dd"));
    YXCOMPARE(list.front(), YxString("a"));
    YXCOMPARE(list.back(), YxString("dd"));
    YXCOMPARE(list.constFirst(), YxString("a"));
    YXCOMPARE(list.constLast(), YxString("dd"));
    list.front() = "A";
    list.back() = "D";
    list.pop_front();
    YXCOMPARE(list, (YxList<YxString>{"b", "c", "D"}));
    list.pop_back();
    YXCOMPARE(list, (YxList<YxString>{"b", "c"}));
    YXVERIFY(list.erase(list.begin(), list.end()) == list.end());
    YXVERIFY(list.empty());

    // One assignment operator serves copies, moves, braced lists and self.
    list = {"x", "y"};
    const YxList<YxString> &same = list;
    // This is self-assignment through a reference, and it must not clear the list before reading
    // from it.
    list = same;
    YXCOMPARE(list, (YxList<YxString>{"x", "y"}));
    YxList<YxString> other;
    other = static_cast<YxList<YxString> &&>(list);
    YXVERIFY(list.isEmpty());
    list = {};
    YXVERIFY(list.isEmpty());
    other.append(static_cast<YxList<YxString> &&>(other)); // its own elements, copied
    YXCOMPARE(other, (YxList<YxString>{"x", "y", "x", "y"}));
}

void tst_YxList::moveOnlyElements()
{
    using Ptr = std::unique_ptr<int>;
    // unique_ptr cannot be copied, so the test would not even compile if one of the functions used
    // here required copying.
    YxList<Ptr> list;
    for (int i = 1; i <= 5; ++i)
        list.emplaceBack(new int(i));
    list.append(Ptr(new int(6)));
    list.push_back(Ptr(new int(7)));
    list.insert(0, Ptr(new int(0)));
    list.prepend(Ptr(new int(9)));
    // Reserving and squeezing may change the storage, and the pointers must get through both by
    // moving alone.
    list.reserve(100);
    list.squeeze();
    YXCOMPARE(values(list), std::string("901234567"));
    YXCOMPARE(*list.takeAt(1), 0);
    YXCOMPARE(*list.takeFirst(), 9);
    YXCOMPARE(*list.takeLast(), 7);
    // The list holds 1 to 6 at this point. It becomes 3456, then 456 after erase, 564 after move
    // and 654 after the swap.
    list.remove(0, 2);
    list.erase(list.begin());
    list.move(0, 2);
    list.swapItemsAt(0, 1);
    YXCOMPARE(values(list), std::string("654"));
    YXCOMPARE(list.removeIf([](const Ptr &p) { return *p == 4; }), yxsizetype(1));

    YxList<Ptr> moved(static_cast<YxList<Ptr> &&>(list));
    list = static_cast<YxList<Ptr> &&>(moved);
    // The added element is a default-constructed, empty pointer, which values() shows as '-'.
    list.resize(3);
    YXCOMPARE(values(list), std::string("65-"));
}

void tst_YxList::throwingElements()
{
    // A copy that throws leaves a list that destroys cleanly (Tracked's
    // canary catches double and missed destruction, cleanup() leaks); where
    // nothing was added yet, the list is as it was.
    YxList<Fragile> list{"a", "b", "c"};
    // Makes the capacity exactly 3, which the checks below rely on. It comes before the budget is
    // cut, since squeezing may copy elements itself.
    list.squeeze();
    Fragile::copiesLeft = 1;
    // The second element's copy throws, and the one already built must be destroyed, which leaves
    // only the three originals alive.
    YXVERIFY_THROWS_EXCEPTION(int, YxList<Fragile> copy(list));
    YXCOMPARE(Tracked::alive, 3);
    Fragile::copiesLeft = 0;
    YXVERIFY_THROWS_EXCEPTION(int, list.append(list[0]));
    Fragile::copiesLeft = 1;
    // Moving to larger storage copies each Fragile, and the second copy throws. The old storage
    // may be given up only once all copies have succeeded, so capacity and contents stay as they
    // were.
    YXVERIFY_THROWS_EXCEPTION(int, list.reserve(10));
    YXCOMPARE(list.capacity(), yxsizetype(3));
    YXCOMPARE(joined(list), YxString("abc"));
    // Two copies succeed and the third throws, so the partial result has two elements to destroy.
    Fragile::copiesLeft = 2;
    YXVERIFY_THROWS_EXCEPTION(int, (void)list.mid(0));
    YXCOMPARE(Tracked::alive, 3);

    Fragile::copiesLeft = 1000;
    list.reserve(20);
    Fragile::copiesLeft = 1;
    YXVERIFY_THROWS_EXCEPTION(int, list.append(YxList<Fragile>(list)));
    Fragile::copiesLeft = 2;
    // With room for 20 no reallocation is needed, so the budget goes to the new copies and the
    // third one throws.
    YXVERIFY_THROWS_EXCEPTION(int, list.insert(1, 3, list[0]));
    // mid() copies elements too, so the budget has to be restored before the contents are checked.
    Fragile::copiesLeft = 1000;
    YXCOMPARE(joined(list.mid(0, 3)), YxString("abc")); // the front is untouched

    // A count whose bytes do not fit in size_t is refused, not wrapped.
    YxList<int> ints{1};
    const yxsizetype capacity = ints.capacity();
    // With 4-byte int, 2^62 elements need 2^64 bytes, which wraps to 0 in a 64-bit size_t and
    // would look like a tiny request.
    YXVERIFY_THROWS_EXCEPTION(std::bad_alloc, ints.reserve(yxsizetype(1) << 62));
    YXCOMPARE(ints.capacity(), capacity);
}

void tst_YxList::outOfRangeStops()
{
    // Each case needs its own process because a failed index check aborts the program it runs in.
    for (const OutOfRangeCase &c : outOfRangeCases) {
        YxTestChildOptions options;
        options.argv0 = "tst_yxlist";
        options.env = {std::string("YXTST_LIST_CHILD=") + c.name};
        // On Linux this path leads to the running executable, so the child is this same test
        // program with the variable set.
        const YxTestChildResult run = yxRunChild("/proc/self/exe", {}, options);
        const std::string expected = std::string("ASSERT failure in ") + c.where + ": \"index out of range\"";
        YXVERIFY2(run.signal == SIGABRT, (std::string(c.name) + ": " + run.problem + run.err).c_str());
        // The signal alone would also fit an abort from some other check, so the message must name
        // the expected function.
        YXVERIFY2(run.err.find(expected) != std::string::npos, (std::string(c.name) + ": " + run.err).c_str());
    }
}
