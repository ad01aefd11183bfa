// awkward.h - declarations that are legal C++ but hard to read for a
// declaration parser: the generator must reflect exactly what is marked.
#ifndef AWKWARD_H
#define AWKWARD_H

#include <yxobject.h>
#include <yxstring.h>
#include <yxlist.h>

// A multi-line macro whose text looks like members: it must be ignored.
#define AWKWARD_FAKE_MEMBERS \
    public YX_SLOTS: \
        void fakeSlot();

// Declares classes, enums, signals and slots whose marked members stand among look-alike text such
// as brackets in strings, comments between parameters and commas inside template arguments. Many
// slots of Awkward store their argument in a public field or return a computed value, so a caller
// that invokes them by name can see which overload ran and what it received. Unmarked declarations
// sit beside the marked ones and must not be reflected.
template <typename A, typename B>
struct Pair
{
    A first;
    B second;
    bool operator==(const Pair &o) const { return first == o.first && second == o.second; }
};

namespace awkward {

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

class Base : public YxObject
{
    YX_OBJECT
public:
    Base() = default;
    ~Base() override = default;
    // Returns 1 here and 2 in the override, so a call through a Base pointer shows which one ran.
    YX_INVOKABLE virtual int kind() const { return 1; }
YX_SIGNALS:
    void baseSignal();
};

class Awkward final : public Base
{
    YX_OBJECT
    friend class FriendOfAwkward;
    friend bool operator<(const Awkward &, const Awkward &) { return false; }
    using Base::Base;

public:
    // The values have to be evaluated, not counted: Red is 0, Green 5 and Blue 5 + 2 = 7.
    enum Color { Red, Green = 5, Blue = Green + 2 };
    YX_ENUM(Color)
    enum class Shape : unsigned char { Circle = 1, Square };
    YX_ENUM(Shape)
    enum NotReflected { Hidden };

    static int instances;
    static constexpr const char *label = "not (a) slot";
    explicit Awkward(YxObject *parent = nullptr) : m_text("init(,)"), m_list{1, 2} { YX_UNUSED(parent); }
    Awkward(const Awkward &) = delete;
    Awkward &operator=(const Awkward &) = delete;
    bool operator()(int) const { return true; }
    operator bool() const { return true; }
    int kind() const override { return 2; }
    // Takes one argument; the second exists only inside the comment.
    [[nodiscard]] YX_INVOKABLE YxString describe(const YxString &prefix /* , int ignored */) const;
    YX_INVOKABLE static int twice(int v) noexcept { return v * 2; }

    int lastInt = 0;
    YxString lastText;
    long long lastWide = 0;
    YxList<Pair<int, YxString>> lastPairs;
    Point lastPoint;
    Color lastColor = Red;

YX_SIGNALS:
    void valueChanged(int value);
    void textChanged(const YxString &text, bool urgent = false);
    void pairsChanged(const YxList<Pair<int, YxString>> &pairs);
    void constSignal(unsigned long long v) const;

public YX_SLOTS:
    void setValue(int v) { lastInt = v; }
    // Shares its name with the int overload but fills lastText instead of lastInt, so the field
    // that changed tells which was chosen.
    void setValue(const YxString &text) { lastText = text; }
    void takePairs(YxList<Pair<int, YxString>> pairs = YxList<Pair<int, YxString>>()) { lastPairs = pairs; }
    // Brackets inside the literals must not end the parameter list. n defaults to 9, and the raw
    // string ends only at )x followed by a quote, so the earlier bracket and quote belong to its
    // text.
    void defaults(const char *open = "(", char close = ')', int n = (1 + 2) * 3,
                  YxString raw = R"x(a "quoted)" b)x");
    // The factor keeps the arguments apart: compute(4) gives 41 and compute(4, 2) gives 42.
    int compute(int a, int b = 1) const noexcept { return a * 10 + b; }
    void takePoint(const awkward::Point &p) { lastPoint = p; }
    void takeColor(Color c) { lastColor = c; }
    void takeWide(long long int v, unsigned u = 0u) { lastWide = v + u; }

protected YX_SLOTS:
    virtual void overridable() { }
    void withComment(int /* count */ n, // trailing
                     int m);

private YX_SLOTS:
    void initTestCase() { }
    void cleanup();
    void test_data() { }
    void test() { ++testRuns; }
    void refQualified() & { }

private:
    template <typename T> void notReflected(T) { }
    int m_unused : 3;
    YxString m_text;
    YxList<int> m_list;

public:
    int testRuns = 0;
    YxString defaultsSeen;

    // A nested reflected class.
    class Inner : public YxObject
    {
        YX_OBJECT
    public YX_SLOTS:
        void innerSlot() { }
    };
};

// A plain class with a reflected enum.
class Flags
{
    YX_GADGET
public:
    // Both is 1 | 2 = 3.
    enum Option { None = 0, First = 1, Second = 2, Both = First | Second };
    YX_ENUM(Option)
};

} // namespace awkward

#endif // AWKWARD_H
