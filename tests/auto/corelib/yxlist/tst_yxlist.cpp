// Tests of YxList<T> with non-trivial elements, and of YxStringList.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxlist.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxstringlist.h>

#include <string>

namespace {

// Counts live instances so that leaks and double destruction show up.
struct Tracked
{
    static int alive;
    YxString name;
    int *canary;

    Tracked() : Tracked("") {}
    Tracked(const char *n) : name(n), canary(new int(42)) { ++alive; }
    Tracked(const Tracked &o) : name(o.name), canary(new int(*o.canary)) { ++alive; }
    Tracked(Tracked &&o) noexcept : name(static_cast<YxString &&>(o.name)), canary(o.canary)
    {
        o.canary = new int(42);
        ++alive;
    }
    Tracked &operator=(const Tracked &o)
    {
        name = o.name;
        *canary = *o.canary;
        return *this;
    }
    Tracked &operator=(Tracked &&o) noexcept
    {
        name = static_cast<YxString &&>(o.name);
        int *t = canary;
        canary = o.canary;
        o.canary = t;
        return *this;
    }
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

YxString joined(const YxList<Tracked> &list)
{
    YxString out;
    for (const Tracked &t : list)
        out += t.name;
    return out;
}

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
};

void tst_YxList::cleanup()
{
    // Every test leaves no element alive behind it.
    YXCOMPARE(Tracked::alive, 0);
}

void tst_YxList::insertAndRemoveNonTrivial()
{
    YxList<Tracked> list{"b", "d"};
    list.insert(0, Tracked("a"));
    list.insert(2, "c");
    list.append("e");
    list.prepend("_");
    YXCOMPARE(joined(list), YxString("_abcde"));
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
    YXCOMPARE(Tracked::alive, 1);
    list.remove(0, 1);
    YXVERIFY(list.isEmpty());
    list.append("again");
    list.clear();
    YXCOMPARE(Tracked::alive, 0);
}

void tst_YxList::aliasingArguments()
{
    // An element of the list itself, passed while the list must grow.
    YxList<YxString> list{"first"};
    list.squeeze();
    for (int i = 0; i < 20; ++i)
        list.append(list.first());
    YXCOMPARE(list.count(YxString("first")), yxsizetype(21));
    list.squeeze();
    list.insert(1, list.last());
    list.prepend(list.at(3));
    YXCOMPARE(list.size(), yxsizetype(23));
    YXCOMPARE(list.count(YxString("first")), yxsizetype(23));
    YXCOMPARE(list.removeAll(list[5]), yxsizetype(23));
    YXVERIFY(list.isEmpty());

    YxList<YxString> twice{"a", "b"};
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
    YXCOMPARE(Tracked::alive, 6);
    YxList<Tracked> moved = static_cast<YxList<Tracked> &&>(a);
    YXVERIFY(a.isEmpty());
    YXCOMPARE(joined(moved), YxString("changedyz"));
    a = b; // a moved-from list is usable again
    YXVERIFY(a == b);
    a.last().name = "other";
    YXVERIFY(a != b);
    YXCOMPARE(Tracked::alive, 9);
}

void tst_YxList::lookupAndAccess()
{
    const YxList<YxByteArray> list{"a", "b", "a", "c"};
    YXCOMPARE(list.indexOf(YxByteArray("a")), yxsizetype(0));
    YXCOMPARE(list.indexOf(YxByteArray("a"), 1), yxsizetype(2));
    YXCOMPARE(list.indexOf(YxByteArray("a"), -2), yxsizetype(2));
    YXCOMPARE(list.lastIndexOf(YxByteArray("a")), yxsizetype(2));
    YXCOMPARE(list.lastIndexOf(YxByteArray("a"), 1), yxsizetype(0));
    YXCOMPARE(list.indexOf(YxByteArray("zz")), yxsizetype(-1));
    YXVERIFY(list.contains("c") && !list.contains("d"));
    YXCOMPARE(list.value(1), YxByteArray("b"));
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
    const Case cases[] = {
        {0, -1, {0, 1, 2, 3, 4}}, {2, -1, {2, 3, 4}}, {1, 2, {1, 2}}, {3, 10, {3, 4}},
        {-2, 3, {0}},             {5, -1, {}},        {9, 2, {}},     {2, 0, {}},
    };
    for (const Case &c : cases)
        YXVERIFY2(list.mid(c.pos, c.len) == c.expected,
                  YxString("mid(%1, %2)").arg(c.pos).arg(c.len).toUtf8().constData());
    YXVERIFY(list.first(2) == (YxList<int>{0, 1}));
    YXVERIFY(list.last(2) == (YxList<int>{3, 4}));
    YXVERIFY(list.last(9) == list);
}

void tst_YxList::reorderAndResize()
{
    YxList<YxString> list{"a", "b", "c", "d"};
    list.swapItemsAt(0, 3);
    YXCOMPARE(list, (YxList<YxString>{"d", "b", "c", "a"}));
    list.move(0, 2);
    YXCOMPARE(list, (YxList<YxString>{"b", "c", "d", "a"}));
    list.move(3, 0);
    YXCOMPARE(list, (YxList<YxString>{"a", "b", "c", "d"}));
    list.resize(6);
    YXVERIFY(list.at(5).isNull());
    list.resize(2);
    YXCOMPARE(list, (YxList<YxString>{"a", "b"}));
    list.fill("z", 3);
    YXCOMPARE(list, (YxList<YxString>{"z", "z", "z"}));
    list << "q" << YxList<YxString>{"r", "s"};
    YXCOMPARE(list.size(), yxsizetype(6));
    const YxList<YxString> sum = YxList<YxString>{"1"} + YxList<YxString>{"2"};
    YXCOMPARE(sum, (YxList<YxString>{"1", "2"}));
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
    YXCOMPARE(list.filter(YxRegularExpression("^[A-Z]")).join("|"), YxString("Alpha|Gamma"));

    YxStringList dups{"x", "y", "x", "z", "y", "x"};
    YXCOMPARE(dups.removeDuplicates(), yxsizetype(3));
    YXCOMPARE(dups.join(""), YxString("xyz"));
    list.sort();
    YXCOMPARE(list.join(" "), YxString("Alpha Gamma alpha beta"));
    list.sort(Yx::CaseInsensitive);
    YXCOMPARE(list.join(" "), YxString("Alpha alpha beta Gamma"));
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
    list.insert(1, std::string("inserted"));
    list.removeAt(0);
    list.move(0, 5);
    YXCOMPARE(list.size(), yxsizetype(40));
    YXCOMPARE(list.at(5), std::string("inserted"));
    YXCOMPARE(list.at(4), std::string(20, 'f'));
    YXCOMPARE(list.last(), std::string(20, 'n'));
}

#include "tst_yxlist.yxmeta"
