// The generator on awkward declarations, checked through the meta-objects
// it writes, and its error reports on input it cannot read.
#include <yxtest.h>

#include "awkward.h"
#include "directives.h"

#include <yxtestchildprocess.h>

#include <yxmetamethod.h>
#include <yxmetatype.h>
#include <yxlogging.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace awkward {

int Awkward::instances = 0;

// Appends a fixed word, so a result that went through the dispatcher shows both the argument and
// the body: invokesThroughTheDispatcher passes "an " and expects "an awkward" back.
YxString Awkward::describe(const YxString &prefix) const
{
    return prefix + YxString("awkward");
}

// Joins all four arguments in order into one string, so a single comparison shows which defaults a
// clone filled in. A call with none gives "(" then ")" then "9" then the raw text, and passing "["
// as open changes the first character only.
void Awkward::defaults(const char *open, char close, int n, YxString raw)
{
    defaultsSeen = YxString(open) + YxString(YxChar(close)) + YxString::number(n) + raw;
}

void Awkward::withComment(int n, int m)
{
    lastInt = n + m;
}

void Awkward::cleanup() {}

} // namespace awkward

namespace directives {

// These five slots are the ones left declared once the preprocessor has chosen its branches. Each
// needs a body because the dispatcher calls it by name, and conditionalBranches lists the same
// five in the same order, so a new slot in a live branch means a change in both places.
void Branches::taken() {}
void Branches::elifTaken() {}
void Branches::negated() {}
void Branches::nestedElse() {}
void Branches::unknownElse() {}

// Keeps the argument so that continuedLinesAndMacros can see that a call by name reached the slot
// whose name and parameter list are split over continued lines.
void Continued::continued(int value)
{
    lastValue = value;
}

// Stores the value where utf8Identifiers can read it back after invoking the slot by its UTF-8
// name.
void Größen::größe(int maß)
{
    letzteGröße = maß;
}

} // namespace directives

using awkward::Awkward;

// Most slots here inspect meta-objects compiled into this program from awkward.h and directives.h.
// The last three instead start the generator as a separate process through runGenerator and judge
// its messages, exit code and written file. utf8Identifiers also runs a child program.
class TestYxMeta : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void signaturesKindsAndAccess();
    void parameterAndReturnTypes();
    void lookupNormalisesSignatures();
    void invokesThroughTheDispatcher();
    void signalsAndConstSignals();
    void enumerations();
    void nestingAndInheritance();
    void conditionalBranches();
    void continuedLinesAndMacros();
    void utf8Identifiers();
    void reportsUnparseableInput();
    void fileWithoutReflectedClasses();
    void sourceMustIncludeItsMetaCode();

private:
    struct RunResult
    {
        // Stays -1 when no directory or pipe could be opened, or when the command did not exit
        // normally, so it can never be mistaken for the generator's own 0 or 1.
        int exitCode;
        std::string output; // standard error and output, then the written file
        // Taken from whether the file exists, not from the exit code, so a failing run that leaves
        // an output behind is noticed.
        bool wroteOutput;
    };
    // Runs the generator on source saved as fileName; the output is named
    // as the build names it, <base>.yxmeta.
    RunResult runGenerator(const std::string &source, const std::string &fileName);
};

// Compares the reflected methods of Awkward with a table by position, so it checks the order of
// the entries as well as their content. A method added, removed or moved in the class needs the
// same change in the table.
void TestYxMeta::signaturesKindsAndAccess()
{
    struct Expected
    {
        const char *signature;
        YxMetaMethod::MethodType type;
        YxMetaMethod::Access access;
        const char *returnType;
        int parameterCount;
        // True for the shortened forms that default arguments give rise to. They follow the full
        // method with one parameter fewer each time: defaults has four parameters, all with
        // defaults, and so takes five rows, from four parameters down to none.
        bool cloned;
    };
    using M = YxMetaMethod;
    // Row i describes the method at methodOffset() + i. Signatures are in normalised form: no
    // const reference, no blank after a comma, and full type names such as "unsigned int".
    const Expected expected[] = {
        {"describe(YxString)", M::Method, M::Public, "YxString", 1, false},
        {"twice(int)", M::Method, M::Public, "int", 1, false},
        {"valueChanged(int)", M::Signal, M::Public, "void", 1, false},
        {"textChanged(YxString,bool)", M::Signal, M::Public, "void", 2, false},
        {"textChanged(YxString)", M::Signal, M::Public, "void", 1, true},
        {"pairsChanged(YxList<Pair<int,YxString>>)", M::Signal, M::Public, "void", 1, false},
        {"constSignal(unsigned long long)", M::Signal, M::Public, "void", 1, false},
        {"setValue(int)", M::Slot, M::Public, "void", 1, false},
        {"setValue(YxString)", M::Slot, M::Public, "void", 1, false},
        {"takePairs(YxList<Pair<int,YxString>>)", M::Slot, M::Public, "void", 1, false},
        {"takePairs()", M::Slot, M::Public, "void", 0, true},
        {"defaults(const char*,char,int,YxString)", M::Slot, M::Public, "void", 4, false},
        {"defaults(const char*,char,int)", M::Slot, M::Public, "void", 3, true},
        {"defaults(const char*,char)", M::Slot, M::Public, "void", 2, true},
        {"defaults(const char*)", M::Slot, M::Public, "void", 1, true},
        {"defaults()", M::Slot, M::Public, "void", 0, true},
        {"compute(int,int)", M::Slot, M::Public, "int", 2, false},
        {"compute(int)", M::Slot, M::Public, "int", 1, true},
        {"takePoint(awkward::Point)", M::Slot, M::Public, "void", 1, false},
        {"takeColor(Color)", M::Slot, M::Public, "void", 1, false},
        {"takeWide(long long,unsigned int)", M::Slot, M::Public, "void", 2, false},
        {"takeWide(long long)", M::Slot, M::Public, "void", 1, true},
        {"overridable()", M::Slot, M::Protected, "void", 0, false},
        {"withComment(int,int)", M::Slot, M::Protected, "void", 2, false},
        {"initTestCase()", M::Slot, M::Private, "void", 0, false},
        {"cleanup()", M::Slot, M::Private, "void", 0, false},
        {"test_data()", M::Slot, M::Private, "void", 0, false},
        {"test()", M::Slot, M::Private, "void", 0, false},
        {"refQualified()", M::Slot, M::Private, "void", 0, false},
    };
    const YxMetaObject &mo = Awkward::staticMetaObject;
    // Taken from the table so that the two cannot drift apart. It is compared with methodCount()
    // less methodOffset(), since methodCount() also counts the inherited methods.
    const int count = int(sizeof(expected) / sizeof(expected[0]));
    // Nothing else is reflected: not the macro's fake slot, operators,
    // constructors, friends, templates or unmarked methods.
    YXCOMPARE(mo.methodCount() - mo.methodOffset(), count);
    for (int i = 0; i < count; ++i) {
        // Method indices run through the whole inheritance chain, so the row number has to be
        // shifted past the inherited methods.
        const YxMetaMethod m = mo.method(mo.methodOffset() + i);
        const Expected &e = expected[i];
        YXVERIFY2(m.isValid(), e.signature);
        YXCOMPARE(m.methodSignature(), YxByteArray(e.signature));
        YXCOMPARE(int(m.methodType()), int(e.type));
        YXCOMPARE(int(m.access()), int(e.access));
        YXCOMPARE(m.typeName(), e.returnType);
        YXCOMPARE(m.parameterCount(), e.parameterCount);
        YXCOMPARE(m.isCloned(), e.cloned);
        YXCOMPARE(m.methodIndex(), mo.methodOffset() + i);
        YXVERIFY(m.enclosingMetaObject() == &mo);
    }
    // The valid indices end at methodCount() - 1. One past the end and -1, which a failed lookup
    // returns, both give an invalid method.
    YXVERIFY(!mo.method(mo.methodCount()).isValid());
    YXVERIFY(!mo.method(-1).isValid());
}

void TestYxMeta::parameterAndReturnTypes()
{
    const YxMetaObject &mo = Awkward::staticMetaObject;
    // The parameter is declared as const YxString &, but is looked up and typed as plain YxString
    // because the signature drops the const reference. The parameter name is kept apart from the
    // signature.
    const YxMetaMethod describe = mo.method(mo.indexOfMethod("describe(YxString)"));
    YXCOMPARE(describe.returnType(), int(YxMetaType::YxString));
    YXCOMPARE(describe.parameterType(0), int(YxMetaType::YxString));
    YXCOMPARE(describe.parameterNames().size(), yxsizetype(1));
    YXCOMPARE(describe.parameterNames().at(0), YxByteArray("prefix"));

    const YxMetaMethod wide = mo.method(mo.indexOfMethod("takeWide(long long,unsigned int)"));
    YXCOMPARE(wide.parameterType(0), int(YxMetaType::LongLong));
    YXCOMPARE(wide.parameterType(1), int(YxMetaType::UInt));
    YXCOMPARE(wide.parameterTypes().at(1), YxByteArray("unsigned int"));

    const YxMetaMethod compute = mo.method(mo.indexOfMethod("compute(int,int)"));
    YXCOMPARE(compute.returnType(), int(YxMetaType::Int));
    YXCOMPARE(mo.method(mo.indexOfMethod("test()")).returnType(), int(YxMetaType::Void));

    // Unnamed or commented-out parameter names stay out of the names list.
    const YxMetaMethod comment = mo.method(mo.indexOfMethod("withComment(int,int)"));
    YXCOMPARE(comment.parameterNames().at(0), YxByteArray("n"));
    YXCOMPARE(comment.parameterNames().at(1), YxByteArray("m"));

    // User types are found by name once registered, also when the
    // declaration names them relative to the class ("Color").
    const YxMetaMethod point = mo.method(mo.indexOfMethod("takePoint(awkward::Point)"));
    const YxMetaMethod color = mo.method(mo.indexOfMethod("takeColor(Color)"));
    // The order matters here: this check holds only while nothing in the process has registered
    // the type. The same YxMetaMethod object gives the new id after the registration below, so the
    // type name is resolved at each call and not fixed when the method was fetched.
    YXCOMPARE(point.parameterType(0), int(YxMetaType::UnknownType));
    const int pointId = yxRegisterMetaType<awkward::Point>("awkward::Point");
    YXVERIFY(pointId >= YxMetaType::User);
    YXCOMPARE(point.parameterType(0), pointId);
    // The id has to be obtained before the comparison below, which then expects the short name
    // "Color" from the signature to lead to that same id.
    const int colorId = yxMetaTypeId<Awkward::Color>();
    YXCOMPARE(color.parameterType(0), colorId);
}

// Asks for methods in many spellings and checks which table entry answers, then checks how lookups
// treat inherited methods and method kinds.
void TestYxMeta::lookupNormalisesSignatures()
{
    const YxMetaObject &mo = Awkward::staticMetaObject;
    struct Case
    {
        const char *asWritten;
        const char *canonical; // null: must not be found
    };
    // For example, "takeWide(long long int, unsigned)" loses the blank after the comma, "long long
    // int" becomes "long long" and "unsigned" becomes "unsigned int". A non-const reference is a
    // different type, so "setValue(YxString&)" finds nothing, and neither does "test", since a
    // signature needs its parentheses.
    const Case cases[] = {
        {"textChanged(const YxString &, bool)", "textChanged(YxString,bool)"},
        {"textChanged( YxString const& )", "textChanged(YxString)"},
        {"takeWide(long long int, unsigned)", "takeWide(long long,unsigned int)"},
        {"setValue(const YxString&)", "setValue(YxString)"},
        {"takePairs(YxList<Pair<int, YxString> >)", "takePairs(YxList<Pair<int,YxString>>)"},
        {" compute ( int ) ", "compute(int)"},
        {"setValue(double)", nullptr},
        {"setValue(YxString&)", nullptr},
        {"nosuch()", nullptr},
        {"test", nullptr},
    };
    for (const Case &c : cases) {
        const int index = mo.indexOfMethod(c.asWritten);
        if (!c.canonical) {
            // A miss has no method whose signature could be compared, so the case ends here.
            YXCOMPARE(index, -1);
            continue;
        }
        YXVERIFY2(index >= 0, c.asWritten);
        YXCOMPARE(mo.method(index).methodSignature(), YxByteArray(c.canonical));
    }
    // Inherited methods are found from the derived class.
    YXCOMPARE(mo.indexOfMethod("baseSignal()"), Awkward::Base::staticMetaObject.indexOfMethod("baseSignal()"));
    // Indices are absolute, so a method of a base class has the same index whether it is looked up
    // from the base or from a derived class.
    YXCOMPARE(mo.indexOfMethod("deleteLater()"), YxObject::staticMetaObject.indexOfMethod("deleteLater()"));
    YXVERIFY(mo.indexOfSignal("valueChanged(int)") >= 0);
    // The method exists, but as a slot: the lookups by kind refuse a match of the wrong kind
    // instead of returning its index.
    YXCOMPARE(mo.indexOfSignal("setValue(int)"), -1);
    YXVERIFY(mo.indexOfSlot("setValue(int)") >= 0);
    // The const of a const reference goes together with the reference, and the const of the
    // pointer itself is dropped while its star stays, because neither changes what a caller may
    // pass.
    YXCOMPARE(YxMetaObject::normalizedSignature("f(const YxList<int> &, char *const)"),
              YxByteArray("f(YxList<int>,char*)"));
}

// Calls methods by name, by signature and through a YxMetaMethod, and reads the effects from the
// fields of the object. All calls share one object, so each check relies on what the calls before
// it left there.
void TestYxMeta::invokesThroughTheDispatcher()
{
    Awkward a;
    const YxMetaObject *mo = a.metaObject();
    YXVERIFY(mo == &Awkward::staticMetaObject);

    // Each clone calls the method with the declared defaults.
    YXVERIFY(mo->method(mo->indexOfMethod("defaults()")).invoke(&a, Yx::DirectConnection));
    // Made up of "(", ")", 9 and a text that itself holds quotes and a closing parenthesis, which
    // a generator that merely searched for the end of the parameter list would cut short.
    YXCOMPARE(a.defaultsSeen, YxString("()9a \"quoted)\" b"));
    const char *open = "[";
    // With a full signature as the name, the one-parameter clone is chosen directly. Only open is
    // supplied, so the other three parts of the string must be the same as before.
    YXVERIFY(YxMetaObject::invokeMethod(&a, "defaults(const char*)", Yx::DirectConnection,
                                        YX_ARG(const char *, open)));
    YXCOMPARE(a.defaultsSeen, YxString("[)9a \"quoted)\" b"));

    int result = 0;
    // The number of arguments selects the entry: one argument reaches the clone, which supplies
    // the second itself and gives 41, while 4 and 5 reach the full method and give 45.
    YXVERIFY(YxMetaObject::invokeMethod(&a, "compute", Yx::DirectConnection, YX_RETURN_ARG(int, result), 4));
    YXCOMPARE(result, 41);
    YXVERIFY(YxMetaObject::invokeMethod(&a, "compute", Yx::DirectConnection, YX_RETURN_ARG(int, result), 4, 5));
    YXCOMPARE(result, 45);
    YXVERIFY(YxMetaObject::invokeMethod(&a, "twice", Yx::DirectConnection, YX_RETURN_ARG(int, result), 8));
    YXCOMPARE(result, 16);
    YxString text;
    YXVERIFY(YxMetaObject::invokeMethod(&a, "describe", Yx::DirectConnection, YX_RETURN_ARG(YxString, text),
                                        YxString("an ")));
    YXCOMPARE(text, YxString("an awkward"));

    // Overloads are told apart by the argument types.
    YXVERIFY(YxMetaObject::invokeMethod(&a, "setValue", Yx::DirectConnection, 3));
    YXVERIFY(YxMetaObject::invokeMethod(&a, "setValue", Yx::DirectConnection, YxString("three")));
    // Both fields are checked after both calls, so this also shows that the YxString overload left
    // the integer alone.
    YXCOMPARE(a.lastInt, 3);
    YXCOMPARE(a.lastText, YxString("three"));

    // The argument's type name holds a comma and nested angle brackets, and has to match the name
    // in the signature, "YxList<Pair<int,YxString>>".
    YxList<Pair<int, YxString>> pairs;
    pairs.append(Pair<int, YxString>{1, YxString("one")});
    YXVERIFY(YxMetaObject::invokeMethod(&a, "takePairs", Yx::DirectConnection, pairs));
    YXCOMPARE(a.lastPairs.size(), yxsizetype(1));
    YXCOMPARE(a.lastPairs.at(0).second, YxString("one"));

    YXVERIFY(YxMetaObject::invokeMethod(&a, "takeColor", Yx::DirectConnection, Awkward::Blue));
    YXCOMPARE(int(a.lastColor), int(Awkward::Blue));
    // test() is a private slot, yet the call succeeds: access is recorded in the meta-object but
    // does not stop an invocation.
    YXVERIFY(mo->method(mo->indexOfMethod("test()")).invoke(&a));
    YXCOMPARE(a.testRuns, 1);

    // Refused calls: wrong types, wrong count, wrong return, wrong object.
    YxTest::ignoreMessage(YxWarningMsg, "YxMetaObject::invokeMethod: No such method awkward::Awkward::setValue(double)");
    // C++ would convert 2.5 to int, but invocation goes by the exact argument types, so neither
    // setValue overload fits. The warning has to be announced before the call that prints it.
    YXVERIFY(!YxMetaObject::invokeMethod(&a, "setValue", Yx::DirectConnection, 2.5));
    // Fetched once and then refused four times: with no argument, with one too many, with a null
    // object and, further down, with an object that is not an Awkward.
    const YxMetaMethod setInt = mo->method(mo->indexOfMethod("setValue(int)"));
    YXVERIFY(!setInt.invoke(&a, Yx::DirectConnection));
    YXVERIFY(!setInt.invoke(&a, Yx::DirectConnection, 1, 2));
    YXVERIFY(!setInt.invoke(nullptr, Yx::DirectConnection, 1));
    YxString wrongReturn;
    // The argument fits, so the YxString return slot is the only reason for this refusal: the
    // method returns int.
    YXVERIFY(!mo->method(mo->indexOfMethod("compute(int)"))
                  .invoke(&a, Yx::DirectConnection, YX_RETURN_ARG(YxString, wrongReturn), 1));
    YxObject plain;
    // The method belongs to Awkward, and running it on a plain YxObject would write to a member
    // that object does not have.
    YXVERIFY(!setInt.invoke(&plain, Yx::DirectConnection, 1));
    YXVERIFY(!YxMetaMethod().invoke(&a));
}

void TestYxMeta::signalsAndConstSignals()
{
    Awkward a, b;
    // setValue is overloaded, so its address alone would be ambiguous; the cast picks the int
    // version.
    YxObject::connect(&a, &Awkward::valueChanged, &b, static_cast<void (Awkward::*)(int)>(&Awkward::setValue));
    unsigned long long seen = 0;
    YxObject::connect(&a, &Awkward::constSignal, [&](unsigned long long v) { seen = v; });
    YxString text;
    bool urgent = false;
    YxObject::connect(&a, &Awkward::textChanged, [&](const YxString &t, bool u) {
        text = t;
        urgent = u;
    });
    a.valueChanged(12);
    YXCOMPARE(b.lastInt, 12);
    // Emitting through a const reference compiles only if the signal is itself a const member. The
    // value 1 << 40 needs more than 32 bits, so an argument narrowed on the way would show.
    const Awkward &constA = a;
    constA.constSignal(1ull << 40);
    YXCOMPARE(seen, 1ull << 40);
    a.textChanged(YxString("t"));
    YXCOMPARE(text, YxString("t"));
    YXVERIFY(!urgent);
    // Connecting by the clone's signature attaches to the full signal.
    YXVERIFY(YxObject::connect(&a, "textChanged(YxString)", &b, "setValue(YxString)"));
    // The connection was made with the one-parameter form, yet it fires on an emission with both
    // arguments. The slot takes the text only, while the lambda connected earlier still receives
    // the flag.
    a.textChanged(YxString("u"), true);
    YXCOMPARE(b.lastText, YxString("u"));
    YXVERIFY(urgent);
}

// Checks an unscoped enum, a scoped one and the enum of a gadget, with lookups from key to value
// and back.
void TestYxMeta::enumerations()
{
    const YxMetaObject &mo = Awkward::staticMetaObject;
    YXCOMPARE(mo.enumeratorCount(), 2);
    YXCOMPARE(mo.indexOfEnumerator("NotReflected"), -1);
    const YxMetaEnum color = mo.enumerator(mo.indexOfEnumerator("Color"));
    YXVERIFY(color.isValid());
    YXVERIFY(!color.isScoped());
    YXVERIFY(color.enclosingMetaObject() == &mo);
    YXCOMPARE(color.keyCount(), 3);
    const char *keys[] = {"Red", "Green", "Blue"};
    // The values have gaps, so a value taken from the key's position would be caught: "Blue" is
    // key 2 but has the value 7.
    const int values[] = {0, 5, 7};
    for (int i = 0; i < 3; ++i) {
        YXCOMPARE(color.key(i), keys[i]);
        YXCOMPARE(color.value(i), values[i]);
    }
    bool ok = false;
    YXCOMPARE(color.keyToValue("Blue", &ok), 7);
    YXVERIFY(ok);
    // A key may carry its scope, either just the class or the full path including the enum's own
    // name.
    YXCOMPARE(color.keyToValue("Awkward::Green", &ok), 5);
    YXVERIFY(ok);
    YXCOMPARE(color.keyToValue("awkward::Awkward::Color::Red", &ok), 0);
    YXVERIFY(ok);
    // An unknown key also gives -1, a number an enum could hold, so the flag is what tells failure
    // from a real value.
    YXCOMPARE(color.keyToValue("Purple", &ok), -1);
    YXVERIFY(!ok);
    // Red is a key of this enum, but the scope in front of it is not this enum's, so the whole
    // text is refused.
    YXCOMPARE(color.keyToValue("Other::Red", &ok), -1);
    YXVERIFY(!ok);
    YXCOMPARE(color.valueToKey(7), "Blue");
    // 6 lies between the values 5 and 7 and belongs to no key. The cast gives the null pointer the
    // type that valueToKey returns.
    YXCOMPARE(color.valueToKey(6), static_cast<const char *>(nullptr));

    const YxMetaEnum shape = yxMetaEnum<Awkward::Shape>();
    YXVERIFY(shape.isScoped());
    YXCOMPARE(shape.name(), "Shape");
    YXCOMPARE(shape.value(1), 2);

    // A gadget carries enums only.
    const YxMetaObject &flags = awkward::Flags::staticMetaObject;
    YXCOMPARE(flags.className(), "awkward::Flags");
    // A gadget need not derive from YxObject, so its chain of meta-objects ends at once and it
    // inherits no methods.
    YXVERIFY(flags.superClass() == nullptr);
    YXCOMPARE(flags.methodCount(), 0);
    const YxMetaEnum option = yxMetaEnum<awkward::Flags::Option>();
    YXCOMPARE(option.keyCount(), 4);
    YXCOMPARE(option.keyToValue("Both"), 3);
}

void TestYxMeta::nestingAndInheritance()
{
    const YxMetaObject &inner = Awkward::Inner::staticMetaObject;
    YXCOMPARE(inner.className(), "awkward::Awkward::Inner");
    YXVERIFY(inner.superClass() == &YxObject::staticMetaObject);
    // An index at or above methodOffset() shows that the slot is the nested class's own and not an
    // inherited one.
    YXVERIFY(inner.indexOfSlot("innerSlot()") >= inner.methodOffset());

    const YxMetaObject &mo = Awkward::staticMetaObject;
    const YxMetaObject &base = Awkward::Base::staticMetaObject;
    YXCOMPARE(mo.className(), "awkward::Awkward");
    YXVERIFY(mo.superClass() == &base);
    YXVERIFY(base.superClass() == &YxObject::staticMetaObject);
    // A class's own methods start where those of its base end. Every lookup by absolute index
    // rests on this chain having no gap and no overlap.
    YXCOMPARE(mo.methodOffset(), base.methodCount());
    YXCOMPARE(base.methodOffset(), YxObject::staticMetaObject.methodCount());
    YXVERIFY(mo.inherits(&base));
    YXVERIFY(!base.inherits(&mo));

    Awkward a;
    YxObject *asObject = &a;
    YXVERIFY(yxobject_cast<Awkward::Base *>(asObject) == &a);
    YXVERIFY(yxobject_cast<Awkward::Inner *>(asObject) == nullptr);
    YXVERIFY(a.inherits("awkward::Base"));
    YXVERIFY(a.inherits("YxObject"));
    // inherits() compares the full reflected name, so "Base" without its namespace does not match,
    // even though C++ code can write Awkward::Base.
    YXVERIFY(!a.inherits("Base"));
    // The virtual inherited invokable dispatches to the override.
    int kind = 0;
    YXVERIFY(YxMetaObject::invokeMethod(&a, "kind", Yx::DirectConnection, YX_RETURN_ARG(int, kind)));
    YXCOMPARE(kind, 2);
}

// Lists the methods a class adds itself, in index order and with clones as separate entries.
// Starting at methodOffset() leaves out what comes from its bases.
std::vector<std::string> ownSignatures(const YxMetaObject &mo)
{
    std::vector<std::string> signatures;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        signatures.push_back(mo.method(i).methodSignature().constData());
    return signatures;
}

// Turns a list into one text so that a failed comparison can show the whole list and not just the
// first difference. Every item ends in a newline, the last one too, and an empty list gives an
// empty text.
std::string joined(const std::vector<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
        text += item + "\n";
    return text;
}

// One comparison covers both directions: a slot from a dead branch would add a line, and a live
// one that was missed would remove one. For example, "#if (0)" must be skipped despite its
// parentheses and comment, and the "#elif !0" after it taken, which leaves negated().
void TestYxMeta::conditionalBranches()
{
    // Only what the compiler sees is reflected (the class in "#if 0" would
    // not compile if it were); a condition that is not a constant keeps
    // every branch.
    YXCOMPARE(joined(ownSignatures(directives::Branches::staticMetaObject)).c_str(),
              "taken()\nelifTaken()\nnegated()\nnestedElse()\nunknownElse()\n");
}

void TestYxMeta::continuedLinesAndMacros()
{
    const YxMetaObject &mo = directives::Continued::staticMetaObject;
    YXCOMPARE(mo.className(), "directives::Continued");
    YXCOMPARE(joined(ownSignatures(mo)).c_str(),
              "continued(int)\nexported()\ncounted()\nplainCapitals()\nstaticExported()\n");
    const YxMetaMethod continued = mo.method(mo.indexOfMethod("continued(int)"));
    YXCOMPARE(continued.parameterNames().at(0), YxByteArray("value"));
    YXCOMPARE(continued.methodType(), YxMetaMethod::Slot);

    // Attribute-like macros in capitals are not part of a return type; a
    // type in capitals is.
    const struct {
        // Has to be in normalised form, because the loop below passes the result of indexOfMethod
        // straight to method().
        const char *signature;
        const char *returnType;
    } returns[] = {
        {"exported()", "YxString"},
        {"counted()", "COUNT"},
        {"plainCapitals()", "COUNT"},
        {"staticExported()", "int"},
    };
    for (const auto &r : returns)
        YXCOMPARE(mo.method(mo.indexOfMethod(r.signature)).typeName(), r.returnType);

    directives::Continued object;
    YXVERIFY(YxMetaObject::invokeMethod(&object, "continued", Yx::DirectConnection, 12));
    YXCOMPARE(object.lastValue, 12);
    YxString text;
    YXVERIFY(YxMetaObject::invokeMethod(&object, "exported", Yx::DirectConnection, YX_RETURN_ARG(YxString, text)));
    YXCOMPARE(text, YxString("exported"));
    int five = 0;
    // A static method is invoked through an object like any other, although its body makes no use
    // of the object.
    YXVERIFY(YxMetaObject::invokeMethod(&object, "staticExported", Yx::DirectConnection, YX_RETURN_ARG(int, five)));
    YXCOMPARE(five, 5);
}

void TestYxMeta::utf8Identifiers()
{
    const YxMetaObject &mo = directives::Größen::staticMetaObject;
    YXCOMPARE(mo.className(), "directives::Größen");
    YXCOMPARE(joined(ownSignatures(mo)).c_str(), "größe(int)\ngeändert(int)\n");
    // Parameter names keep their UTF-8 bytes too, as do the class and method names.
    YXCOMPARE(mo.method(mo.indexOfMethod("größe(int)")).parameterNames().at(0), YxByteArray("maß"));

    directives::Größen object;
    YXVERIFY(YxMetaObject::invokeMethod(&object, "größe", Yx::DirectConnection, 7));
    YXCOMPARE(object.letzteGröße, 7);
    int seen = 0;
    YxObject::connect(&object, &directives::Größen::geändert, [&](int maß) { seen = maß; });
    object.geändert(9);
    YXCOMPARE(seen, 9);

    // A test function with such a name is listed and runs when named.
    const YxTestChildResult listed = yxRunChild(UTF8_FIXTURE, {"-functions"});
    YXCOMPARE(listed.exitCode, 0);
    YXCOMPARE(listed.out.c_str(), "größe()\nother()\n");
    // The function is named on the command line without parentheses, while the listing and the
    // result lines print them.
    const YxTestChildResult ran = yxRunChild(UTF8_FIXTURE, {"größe"});
    YXCOMPARE(ran.exitCode, 0);
    YXVERIFY2(ran.out.find("PASS   : TestUtf8::größe()") != std::string::npos, ran.out.c_str());
    // The output is attached to the check so that a failure shows what the child program really
    // ran.
    YXVERIFY2(ran.out.find("other()") == std::string::npos, ran.out.c_str());
}

// Writes the source to a fresh directory, runs the generator on it through the shell, collects its
// messages and the file it wrote, and then removes everything. A failure to set up is returned as
// exit code -1 and not raised, so callers notice it through their own checks.
TestYxMeta::RunResult TestYxMeta::runGenerator(const std::string &source, const std::string &fileName)
{
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal. The returned pointer refers to this same array.
    char dirTemplate[] = "/tmp/tst_yxmeta_XXXXXX";
    const char *dir = mkdtemp(dirTemplate);
    RunResult result{-1, std::string(), false};
    if (!dir)
        return result;
    const std::string input = std::string(dir) + "/" + fileName;
    // Only the last extension is replaced, so "bad.h" gives "bad.yxmeta" and "tst_a.cpp" gives
    // "tst_a.yxmeta".
    const std::string output = std::string(dir) + "/" + fileName.substr(0, fileName.rfind('.')) + ".yxmeta";
    {
        // The inner block closes the stream before the command starts; otherwise the generator
        // could read a file whose text is still in the buffer.
        std::ofstream f(input);
        f << source;
    }
    // The quotes keep each path a single word for the shell, provided that no path holds a single
    // quote. The redirection puts error messages into the pipe, which would otherwise carry
    // standard output only.
    const std::string command = std::string("'") + YXMETA_PATH + "' -o '" + output + "' '" + input + "' 2>&1";
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        // Reads until the end of the pipe before closing it, so the generator cannot block on a
        // full pipe, and appends by length, so a null byte does not cut the text short.
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            result.output.append(buf, n);
        const int status = pclose(pipe);
        // pclose returns a wait status and not the exit code itself, so the code has to be
        // extracted, and only after a normal exit.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Paths as the user wrote them: relative to the directory.
    for (size_t at; (at = result.output.find(std::string(dir) + "/")) != std::string::npos;)
        result.output.erase(at, std::strlen(dir) + 1);
    result.wroteOutput = access(output.c_str(), F_OK) == 0;
    // Appended after the directory has been stripped from the messages, so the contents of the
    // written file stay exactly as they are.
    if (result.wroteOutput) {
        std::ifstream f(output);
        std::ostringstream s;
        s << f.rdbuf();
        result.output += s.str();
    }
    // The files have to go first, since rmdir removes only an empty directory. After a failed run
    // there is no output to remove, and the result of that call is ignored.
    std::remove(output.c_str());
    std::remove(input.c_str());
    rmdir(dir);
    return result;
}

void TestYxMeta::reportsUnparseableInput()
{
    // Each error is reported once, at the line it is about, ends the
    // generator with exit code 1 and leaves no output behind.
    const char *const object = "class A : public YxObject\n{\n    YX_OBJECT\n";
    const struct {
        std::string source;
        const char *error;
    } cases[] = {
        {std::string(object) + "YX_SIGNALS:\n    void s() {}\n};\n",
         "bad.h:5: error: signal s must not have a body: yxmeta writes it"},
        {"// no base\nclass A\n{\n    YX_OBJECT\n};\n",
         "bad.h:2: error: class A has YX_OBJECT but no public base class (derive from YxObject)"},
        {"class A : private YxObject\n{\n    YX_OBJECT\n};\n",
         "bad.h:1: error: class A has YX_OBJECT but no public base class (derive from YxObject)"},
        {std::string(object) + "public YX_SLOTS:\n    void f(int, ...);\n};\n",
         "bad.h:5: error: variadic functions cannot be reflected (f)"},
        {std::string(object) + "public YX_SLOTS:\n\n    void f(void (*cb)(int));\n};\n",
         "bad.h:6: error: unsupported parameter declarator in f (function pointers and arrays need a typedef)"},
        {std::string(object) + "    enum E { X };\n    YX_ENUM(F)\n};\n",
         "bad.h:5: error: YX_ENUM(F): no enum of that name is declared in class A"},
        {"/* never\nclosed\nclass A {};\n", "bad.h:1: error: unterminated comment"},
        {std::string(object) + "public:\n    void f();\n",
         "bad.h:1: error: unexpected end of file in class A (missing '}')"},
        {"namespace n {\ntemplate <typename T>\nclass A : public YxObject\n{\n    YX_OBJECT\n};\n}\n",
         "bad.h:2: error: class templates cannot be reflected (YX_OBJECT/YX_GADGET in a template)"},
        {std::string(object) + "YX_SLOTS:\n    void f();\n};\n",
         "bad.h:4: error: YX_SLOTS needs an access specifier (public, protected or private YX_SLOTS:)"},
        {std::string(object) + "public YX_SLOTS:\n    void f(const char *s = \"a);\n};\n",
         "bad.h:5: error: unterminated string literal"},
        {std::string(object) + "public YX_SLOTS:\n    void f() volatile;\n};\n",
         "bad.h:5: error: volatile member functions cannot be reflected"},
        {std::string(object) + "public YX_SLOTS:\n    auto f();\n};\n",
         "bad.h:5: error: cannot reflect f: its return type is deduced"},
        {"class G\n{\n    YX_GADGET\npublic YX_SLOTS:\n    void f();\n};\n",
         "bad.h:5: error: YX_GADGET class G cannot have signals, slots or invokable methods"},
        // An unclosed parameter list, where it opens rather than at the
        // class or the end of the file.
        {std::string(object) + "public YX_SLOTS:\n    void f(int a,\n           int b;\n    void g();\n};\n",
         "bad.h:5: error: unbalanced '(' (missing ')')"},
        // Markers without YX_OBJECT would leave the class unreflected.
        {"class TestA : public YxObject\n{\nprivate YX_SLOTS:\n    void f();\n};\n",
         "bad.h:1: error: class TestA has YX_SLOTS but no YX_OBJECT (write YX_OBJECT first in its body)"},
        {"namespace n {\nstruct B : YxObject\n{\nYX_SIGNALS:\n    void s();\n};\n}\n",
         "bad.h:2: error: class B has YX_SIGNALS but no YX_OBJECT (write YX_OBJECT first in its body)"},
        {"class C : public YxObject\n{\npublic:\n    YX_INVOKABLE void f();\n};\n",
         "bad.h:1: error: class C has YX_INVOKABLE but no YX_OBJECT (write YX_OBJECT first in its body)"},
        {"void f()\n{\n    class Local : public YxObject\n    {\n        YX_OBJECT\n    };\n}\n",
         "bad.h:5: error: YX_OBJECT outside a class that can be reflected (classes in function bodies cannot be)"},
        // Conditional directives.
        {"#if 1\nclass A {};\n#else\n#else\n#endif\n", "bad.h:4: error: #else after #else"},
        {"class A {};\n#if 0\n#elif 1\n#else\n#elif 0\n#endif\n", "bad.h:5: error: #elif after #else"},
        {"int x;\n#endif\n", "bad.h:2: error: #endif without #if"},
        {"#ifdef X\n#if 0\n#endif\nclass A {};\n", "bad.h:1: error: unterminated #ifdef (missing #endif)"},
        {"#ifdef WIDE\nclass A : public YxObject\n{\n    YX_OBJECT\n};\n#else\n"
         "class A : public YxObject\n{\n    YX_OBJECT\n};\n#endif\n",
         "bad.h:7: error: class A is declared again (first at line 2); the generator keeps every branch of an #if "
         "whose condition is not a constant"},
    };
    for (const auto &c : cases) {
        const RunResult r = runGenerator(c.source, "bad.h");
        // The whole output is compared and not searched, so a second message, or the text of a
        // file that should not have been written, fails the case as well.
        YXCOMPARE(r.output.c_str(), (std::string(c.error) + "\n").c_str());
        YXCOMPARE(r.exitCode, 1);
        YXVERIFY(!r.wroteOutput);
    }
    // An empty source is not an error: there is nothing to reflect and the generator still
    // succeeds.
    const RunResult empty = runGenerator("", "ok.h");
    YXCOMPARE(empty.exitCode, 0);
    // The root class declares its meta-object by hand: its markers need no
    // YX_OBJECT.
    const RunResult root = runGenerator("class Root\n{\npublic:\n    static const YxMetaObject staticMetaObject;\n"
                                        "YX_SIGNALS:\n    void s();\n};\n",
                                        "root.h");
    YXCOMPARE(root.exitCode, 0);
    // The output holds the messages and the written file together, so the word must be missing
    // from both.
    YXVERIFY2(root.output.find("error") == std::string::npos, root.output.c_str());
}

void TestYxMeta::fileWithoutReflectedClasses()
{
    // The build's quick scan can be fooled by a marker in a comment or a
    // string: the generator then writes a valid, empty translation unit.
    const char *source = "#include <x.h>\n"
                         "/*\nYX_OBJECT\n*/\n"
                         "const char *s = \"\\\nYX_OBJECT\";\n"
                         "class Plain { public: void f(); };\n";
    // The marker stands at the start of a line twice, once inside a block comment and once inside
    // a string continued with a backslash, so only a reader that follows comments and literals
    // will pass over it.
    const RunResult r = runGenerator(source, "plain.cpp");
    YXCOMPARE(r.exitCode, 0);
    YXVERIFY(r.wroteOutput);
    YXVERIFY(r.output.find("staticMetaObject") == std::string::npos);
    // With no class to describe, the written file must not even include the header that the source
    // names.
    YXVERIFY(r.output.find("#include") == std::string::npos);
}

void TestYxMeta::sourceMustIncludeItsMetaCode()
{
    // Without the closing include the build would stop at "undefined
    // reference"; the generator names the missing line instead. The include
    // counts only in a branch that is compiled.
    const std::string cls = "#include <yxobject.h>\nclass TestA : public YxObject\n{\n    YX_OBJECT\n};\n";
    const struct {
        std::string source;
        const char *error; // null: accepted
    } cases[] = {
        {cls + "int main() {}\n",
         "tst_a.cpp:6: error: tst_a.cpp declares class TestA with YX_OBJECT but ends without "
         "#include \"tst_a.yxmeta\", which brings its meta-object code"},
        {cls + "#if 0\n#include \"tst_a.yxmeta\"\n#endif\n",
         "tst_a.cpp:8: error: tst_a.cpp declares class TestA with YX_OBJECT but ends without "
         "#include \"tst_a.yxmeta\", which brings its meta-object code"},
        {cls + "#include \"tst_a.yxmeta\"\n", nullptr},
        {cls + "#  include <generated/tst_a.yxmeta> // spelled otherwise\n", nullptr},
        {cls + "#define META \"tst_a.yxmeta\"\n#include META\n", nullptr},
        {"class Plain {};\n", nullptr},
    };
    for (const auto &c : cases) {
        // The name matters here: the include the generator looks for is derived from it, and
        // tst_a.cpp calls for tst_a.yxmeta. The accepted cases reach that file by a quoted name,
        // by a path in angle brackets and through a macro.
        const RunResult r = runGenerator(c.source, "tst_a.cpp");
        if (c.error) {
            YXCOMPARE(r.output.c_str(), (std::string(c.error) + "\n").c_str());
            YXCOMPARE(r.exitCode, 1);
            YXVERIFY(!r.wroteOutput);
        } else {
            YXCOMPARE(r.exitCode, 0);
            YXVERIFY(r.wroteOutput);
        }
    }
}

// Supplies main for this class. The include after it brings in the class's own meta-object code,
// the closing line that sourceMustIncludeItsMetaCode requires of any source that declares such a
// class.
YXTEST_APPLESS_MAIN(TestYxMeta)
#include "tst_yxmeta.yxmeta"
