// The model tester: correct models pass silently through every kind of
// change; each broken model of the gallery (brokenmodels.h) is caught by the
// check meant for its fault, in all three reporting modes (the warning mode
// here, the test-library and fatal modes in a child process); the
// tester's diagnostics; fetching more; the null model.
#include <yxtest.h>

#include "brokenmodels.h"

#include <yxabstractitemmodel.h>
#include <yxloggingcategory.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxstringlistmodel.h>
#include <yxtestchildprocess.h>
#include <yxtestmodels.h>
#include <yxvariant.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <signal.h>

namespace {

using Mode = YxAbstractItemModelTester::FailureReportingMode;

// Every message logged while it lives, instead of the test library's
// handling of them.
class MessageCapture
{
public:
    // Category and text are copies, so they can be compared long after the handler has returned.
    struct Message
    {
        YxMsgType type;
        std::string category;
        std::string text;
    };

    // The sink is set before the handler is installed, so a message logged right away already has
    // somewhere to go.
    MessageCapture()
    {
        sink = &messages;
        previous = yxInstallMessageHandler(&handler);
    }
    // Takes down in reverse order: the old handler is back before the sink becomes null. Captures
    // must not overlap, because the sink is shared: an inner one would reinstall the outer one's
    // handler and leave it with a null sink.
    ~MessageCapture()
    {
        yxInstallMessageHandler(previous);
        sink = nullptr;
    }

    // Keeps the order of logging, so the front of the result is the first message of that type.
    std::vector<std::string> texts(YxMsgType type) const
    {
        std::vector<std::string> result;
        for (const Message &m : messages) {
            if (m.type == type)
                result.push_back(m.text);
        }
        return result;
    }
    // The warnings of the tester that report a failed check.
    std::vector<std::string> failures() const
    {
        std::vector<std::string> result;
        for (const std::string &text : texts(YxWarningMsg)) {
            // With position 0, rfind looks only at the start of the text, which makes this a
            // prefix test.
            if (text.rfind("FAIL! ", 0) == 0)
                result.push_back(text);
        }
        return result;
    }

    std::vector<Message> messages;

private:
    // Static because it is installed as a plain function; it reaches the living capture through
    // sink.
    static void handler(YxMsgType type, const YxMessageLogContext &context, const YxString &text)
    {
        // A context may carry no category; a std::string must not be built from null, so that
        // becomes the empty string.
        sink->push_back({type, context.category ? context.category : "", text.toUtf8().constData()});
    }

    static inline std::vector<Message> *sink = nullptr;
    YxMessageHandler previous;
};

// Turns a list into one string, so that a single comparison covers count, order and content, and a
// failure shows all the lines. An empty list gives an empty string.
std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Makes source text match literally inside a regular expression: "a.isValid()" becomes
// "a\.isValid\(\)". In the replacement, $& stands for the matched character and the backslash is
// put before it.
std::string escaped(const std::string &text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// Value patterns of the gallery.
const char *const invalidIndex = R"(YxModelIndex\(-1,-1,\(nil\),\(nil\)\))";
// Addresses differ from run to run, so any hexadecimal value will do. It does not match "(nil)",
// so both pointers have to be set.
const char *const someIndex = R"(YxModelIndex\(0,0,0x[0-9a-f]+,0x[0-9a-f]+\))";
// Accepts any directory and any line number, so the patterns survive edits that move a check
// within the tester's source.
const char *const testerSource = R"([^()]*yxabstractitemmodeltester\.cpp:[0-9]+)";

// The first check that fails for each broken model: a verification (only
// statement set) or a comparison of two expressions whose values match the
// patterns.
struct Caught
{
    // Must equal the name of a case in BrokenModels::cases(): it is looked up there, and it also
    // selects the data row in the child process.
    const char *name;
    // Null for a comparison; the pattern functions choose the form of the message by this field.
    const char *statement;
    // Source text of the expression, exactly as the check spells it. It is escaped when the
    // pattern is built, so it is written here without backslashes.
    const char *actual = nullptr;
    // A regular expression already, inserted as it stands. Literal parentheses and question marks
    // need their backslash here, as in YxVariant\(YxString,a\?\) for the value "a?".
    const char *actualValue = nullptr;
    const char *expected = nullptr;
    const char *expectedValue = nullptr;
};

// The expected text repeats the tester's own expressions, so renaming a variable in one of its
// checks means changing the entry here. States of changeInFlight appear as numbers (0 for None, 5
// for ModelReset, 6 for RowsInserted) and follow the order of that enumeration. In badAlignment,
// 0x201 masked gives 0x1: the bit 0x200 lies outside both masks, so the two sides differ.
const std::vector<Caught> &gallery()
{
    static const std::vector<Caught> all = {
        {"wrongParent", nullptr, "model->parent(childIndex)", invalidIndex, "topIndex", someIndex},
        {"wrongGrandparent", nullptr, "model->parent(index)", invalidIndex, "parent", someIndex},
        {"missingIndex", "a.isValid()"},
        {"childOfSecondColumn", "childIndex != childIndex1"},
        {"hasChildrenLies", "model->hasChildren(topIndex)"},
        {"hasIndexOutOfRange", "!model->hasIndex(rows, 0, parent)"},
        {"negativeRowCount", "model->rowCount() >= 0"},
        {"rootFlags", "flags == Yx::ItemIsDropEnabled || flags == 0"},
        {"wrongRow", nullptr, "index.row()", "0", "r", "1"},
        {"wrongSibling", nullptr, "index", R"(YxModelIndex\(0,0,\(nil\),0x[0-9a-f]+\))", "sibling",
         R"(YxModelIndex\(1,0,\(nil\),0x[0-9a-f]+\))"},
        {"displayNotText", "variant.canConvert<YxString>()"},
        {"badAlignment", nullptr, "alignment", "0x201",
         "(alignment & (Yx::AlignHorizontal_Mask | Yx::AlignVertical_Mask))", "0x1"},
        {"badCheckState", "state == Yx::Unchecked || state == Yx::PartiallyChecked || state == Yx::Checked"},
        {"insertionMiscounted", nullptr, "model->rowCount(parent)", "6", "c.oldSize + (end - start + 1)", "5"},
        {"removalTooLarge", nullptr, "model->rowCount(parent)", "2", "c.oldSize - (end - start + 1)", "3"},
        {"insertionChangesRowBefore", nullptr, "model->data(model->index(start - 1, 0, c.parent))",
         R"(YxVariant\(YxString,a\?\))", "c.last", R"(YxVariant\(YxString,a\))"},
        {"insertionChangesRowAfter", nullptr, "model->data(model->index(end + 1, 0, c.parent))",
         R"(YxVariant\(YxString,b\?\))", "c.next", R"(YxVariant\(YxString,b\))"},
        {"removalChangesRowAfter", nullptr, "model->data(model->index(start, 0, c.parent))",
         R"(YxVariant\(YxString,c\?\))", "c.next", R"(YxVariant\(YxString,c\))"},
        {"insertionNeverAnnounced", nullptr, "changeInFlight", "0", "ChangeInFlight::RowsInserted", "6"},
        {"insertionAnnouncedTwice", nullptr, "changeInFlight", "6", "ChangeInFlight::None", "0"},
        {"layoutBreaksPersistentIndexes", nullptr, "model->index(p.row(), p.column(), p.parent())", someIndex,
         "YxModelIndex(p)", someIndex},
        {"resetNeverAnnounced", nullptr, "changeInFlight", "0", "ChangeInFlight::ModelReset", "5"},
        {"dataChangedAcrossParents", nullptr, "topLeft.parent()", someIndex, "commonParent", invalidIndex},
        {"headerDataPastTheEnd", "end < itemCount"},
    };
    return all;
}

// The message text the warning and fatal modes give for a failed check.
std::string messagePattern(const Caught &c)
{
    // The empty pair of parentheses is the description, which these checks leave blank: "FAIL!
    // a.isValid() () returned FALSE (...)".
    if (c.statement)
        return "FAIL! " + escaped(c.statement) + R"( \(\) returned FALSE \()" + testerSource + R"(\))";
    // Within the raw strings \n reaches the regular expression as an escape and matches a line
    // break there.
    return std::string(R"(FAIL! Compared values are not the same:\n   Actual \()") + escaped(c.actual) + R"(\) )"
        + c.actualValue + R"(\n   Expected \()" + escaped(c.expected) + R"(\) )" + c.expectedValue + R"(\n   \()"
        + testerSource + R"(\))";
}

// The failure the test library reports in the plain text log.
std::string failurePattern(const Caught &c)
{
    // The name goes in without escaping, so it must hold no character special to regular
    // expressions.
    const std::string head = R"(FAIL!  : ModelScenarios::broken\()" + std::string(c.name) + R"(\) )";
    if (c.statement)
        return head + "'" + escaped(c.statement) + R"(' returned FALSE\. \(\)\n)";
    // The log pads the expressions to line up the colons, hence any number of spaces before each
    // one. Unlike messagePattern(), no source location is matched.
    return head + R"(Compared values are not the same\n   Actual   \()" + escaped(c.actual) + R"(\) *: )"
        + c.actualValue + R"(\n   Expected \()" + escaped(c.expected) + R"(\) *: )" + c.expectedValue + R"(\n)";
}

// Runs one row of the scenario program in a child, since failing or aborting here would end this
// test instead. The mode reaches it through the environment.
YxTestChildResult runScenario(const char *name, const char *mode)
{
    YxTestChildOptions options;
    // Settings inherited from the surrounding run could change the child's log or mode, so they
    // are dropped. An entry ending in "=" names one variable, while "YXTEST_" covers the whole
    // family.
    options.unsetPrefixes = {"YXTEST_", "YX_LOGGING_RULES=", "YX_MESSAGE_PATTERN=", "MODELTESTER_MODE="};
    // Debug diagnostics would bury the failures; no debugger for the aborts.
    options.env = {"YX_LOGGING_RULES=yx.modeltest.debug=false", "YXTEST_DISABLE_STACK_DUMP=1",
                   std::string("MODELTESTER_MODE=") + mode};
    // "broken:" plus the name selects a single data row, so exit code, signal and output speak of
    // that one model.
    return yxRunChild(SCENARIOS, {std::string("broken:") + name}, options);
}

// Drives a model through every kind of change with two testers watching:
// one fails the running test, the other warns. Correct models stay silent.
template <typename Model, typename Drive>
void expectSilence(Model &model, Drive drive)
{
    // Created before the testers and read after they are gone, so messages from their construction
    // and destruction count too.
    MessageCapture capture;
    {
        // The default mode reports through the test library, so a failed check fails the calling
        // test directly.
        YxAbstractItemModelTester failing(&model);
        YxAbstractItemModelTester warning(&model, Mode::Warning);
        drive(model);
    }
    const std::vector<std::string> warnings = capture.texts(YxWarningMsg);
    YXVERIFY2(warnings.empty(), joined(warnings).c_str());
}

// A chain of nodes "n0/n1/..." depth levels deep that writes down the
// deepest level of a parent it was asked for children of.
class ChainTree : public YxTestTreeModel
{
public:
    // For depth 3 this adds "n0" under the root, "n1" under "n0" and "n2" under "n0/n1"; each node
    // gets a single child.
    explicit ChainTree(int depth)
    {
        std::string path;
        for (int level = 0; level < depth; ++level) {
            const std::string name = "n" + std::to_string(level);
            add(path, name);
            path += (path.empty() ? "" : "/") + name;
        }
    }
    YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const override
    {
        // The steps from the parent up to the root: 0 for the invalid root index, 1 for a
        // top-level item.
        int level = 0;
        for (YxModelIndex p = parent; p.isValid(); p = p.parent())
            ++level;
        if (level > deepestParent)
            deepestParent = level;
        return YxTestTreeModel::index(row, column, parent);
    }
    // Mutable because the const index() records into it.
    mutable int deepestParent = 0;
};

// Counts the check runs by the first question each run asks.
class CountingLazyModel : public YxTestLazyModel
{
public:
    using YxTestLazyModel::YxTestLazyModel;
    // Only the question about an invalid index counts, as buddy() may be asked about real items as
    // well. The count relies on the tester asking it exactly once per run.
    YxModelIndex buddy(const YxModelIndex &index) const override
    {
        if (!index.isValid())
            ++checkRuns;
        return YxTestLazyModel::buddy(index);
    }
    mutable int checkRuns = 0;
};

} // namespace

class TestModelTester : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void correctListModel();
    void correctTableModel();
    void correctTreeModel();
    void correctLazyModel();
    void limits();
    void fetchMoreControl();
    void accessorsAndVerify();
    void brokenModelsWarn();
    void warningsCanBeSilenced();
    void brokenModelsFailTheTest();
    void brokenModelsAreFatal();
    void nullModelIsFatal();
    void diagnostics();
};

// The rows go 3, 4, 6, 7 through the insertions and 6, 4, 3 through the removals; the new string
// list has 2, then 0 remain, and the last insertion leaves the 1 that is compared at the end.
void TestModelTester::correctListModel()
{
    YxStringListModel model(YxStringList{"a", "b", "c"});
    expectSilence(model, [](YxStringListModel &m) {
        // Inserting at the front, in the middle and at the end gives changes with no row before,
        // with neighbours on both sides, and with no row after.
        m.insertRows(0, 1);
        m.insertRows(2, 2);
        m.insertRows(m.rowCount(), 1);
        m.setData(m.index(1, 0), YxVariant("x"));
        m.moveRows(YxModelIndex(), 0, 2, YxModelIndex(), 5);
        m.moveRows(YxModelIndex(), 4, 2, YxModelIndex(), 0);
        m.removeRows(0, 1);
        m.removeRows(1, 2);
        m.removeRows(m.rowCount() - 1, 1);
        YX_EMIT m.layoutAboutToBeChanged();
        YX_EMIT m.layoutChanged();
        // The last section is the count less one; a section equal to the count would fail the
        // check that headerDataPastTheEnd provokes.
        YX_EMIT m.headerDataChanged(Yx::Vertical, 0, m.rowCount() - 1);
        m.setStringList(YxStringList{"p", "q"});
        m.removeRows(0, 2); // empty at last
        m.insertRows(0, 1);
    });
    YXCOMPARE(model.rowCount(), 1);
}

// Starting from 4 rows and 3 columns, the insertions make 6 by 6 and the removals 3 by 4. The
// final reset sets 2 rows, which is the count compared.
void TestModelTester::correctTableModel()
{
    YxTestTableModel model(4, 3);
    expectSilence(model, [](YxTestTableModel &m) {
        m.insertRows(1, 2);
        m.insertColumns(0, 1);
        m.insertColumns(m.columnCount(), 2);
        m.moveRows(YxModelIndex(), 0, 1, YxModelIndex(), 4);
        m.moveColumns(YxModelIndex(), 4, 2, YxModelIndex(), 0);
        m.reverseRows();
        m.setData(m.index(2, 2), YxVariant("edited"));
        // The two corners span the whole table, so the last row and the last column are part of
        // the range.
        YX_EMIT m.dataChanged(m.index(0, 0), m.index(m.rowCount() - 1, m.columnCount() - 1));
        YX_EMIT m.headerDataChanged(Yx::Horizontal, 0, m.columnCount() - 1);
        m.removeColumns(1, 2);
        m.removeRows(0, 3);
        m.reset(2);
    });
    YXCOMPARE(model.rowCount(), 2);
}

void TestModelTester::correctTreeModel()
{
    YxTestTreeModel model(2);
    model.add("", "a");
    model.add("a", "a1");
    model.add("a/a1", "a1x");
    model.add("a", "a2");
    model.add("", "b");
    model.add("b", "b1");
    model.add("", "c");
    // Indexes are looked up again by path for each step, because an ordinary index must not be
    // used after the model has changed.
    expectSilence(model, [](YxTestTreeModel &m) {
        m.insertNamed(0, 2, m.indexOf("a/a1"), "x");
        m.insertNamed(1, 1, m.indexOf("a"), "m");
        m.moveRows(m.indexOf("a"), 0, 1, m.indexOf("b"), 1);   // between parents
        m.moveRows(YxModelIndex(), 0, 1, YxModelIndex(), 3);   // within the root
        m.moveRows(m.indexOf("b"), 1, 1, YxModelIndex(), 0);   // up to the root
        // The moves have carried a1 from a to b and from there to the root, so its path is now
        // just "a1", and the root reads a1, b, c, a.
        m.removeRows(0, 1, m.indexOf("a1"));
        m.sortDescending();
        YX_EMIT m.dataChanged(m.indexOf("b/b1"), m.indexOf("b/b1", 1));
        m.removeRows(0, 1, m.indexOf("b"));
        m.removeRows(0, 1);
        m.clear();
        m.insertNamed(0, 1, YxModelIndex(), "fresh");
    });
    YXCOMPARE(model.rowCount(), 1);
}

void TestModelTester::correctLazyModel()
{
    YxTestLazyModel model(10, 3);
    expectSilence(model, [](YxTestLazyModel &m) {
        YXVERIFY(m.rowCount() > 3); // the tester fetched
        // Takes two rows off the ten, so 8 remain once the loop has loaded the rest, however many
        // the tester had fetched before.
        m.removeRows(m.rowCount() - 2, 2);
        while (m.canFetchMore(YxModelIndex()))
            m.fetchMore(YxModelIndex());
    });
    YXCOMPARE(model.rowCount(), 8);
}

// Subtrees are checked ten levels deep: the tester asks for the children
// of items down to level 10 and no deeper. A layout change keeps the first
// hundred top-level rows to compare.
void TestModelTester::limits()
{
    // Fifteen levels, so that the tester's limit stops the descent and not the end of the chain.
    ChainTree tree(15);
    MessageCapture capture;
    YxAbstractItemModelTester treeTester(&tree);
    YXCOMPARE(tree.deepestParent, 10);

    // More rows than the hundred that are kept; a smaller table would not show the limit.
    YxTestTableModel table(250, 1);
    YxAbstractItemModelTester tableTester(&table);
    yxsizetype kept = -1;
    // Slots run in the order they were connected. The tester connected its own while it was
    // constructed, so it has already stored its persistent indexes when this one counts them.
    YxObject::connect(&table, &YxAbstractItemModel::layoutAboutToBeChanged, &tableTester,
                      [&] { kept = table.persistentIndexList().size(); });
    table.reverseRows();
    YXCOMPARE(kept, yxsizetype(100));
    YXCOMPARE(table.persistentIndexList().size(), yxsizetype(0)); // let go when done
    YXCOMPARE(capture.texts(YxWarningMsg).size(), size_t(0));
}

void TestModelTester::fetchMoreControl()
{
    // A hundred rows in batches of 2 leave plenty unfetched after the first run, which the growth
    // expected at the end depends on.
    CountingLazyModel model(100, 2);
    MessageCapture capture;
    YxAbstractItemModelTester tester(&model);
    const int fetched = model.rowCount();
    YXVERIFY(model.fetchCalls > 0);
    YXVERIFY(fetched > 2);
    // The rows the tester's own fetching inserts do not run the checks again.
    YXCOMPARE(model.checkRuns, 1);

    tester.setUseFetchMore(false);
    const int calls = model.fetchCalls;
    // Announcing a change of data makes the tester run its checks without altering the number of
    // rows, so any growth must come from fetching.
    YX_EMIT model.dataChanged(model.index(0, 0), model.index(0, 0));
    YXCOMPARE(model.fetchCalls, calls);
    YXCOMPARE(model.rowCount(), fetched);

    tester.setUseFetchMore(true);
    YX_EMIT model.dataChanged(model.index(0, 0), model.index(0, 0));
    YXVERIFY(model.fetchCalls > calls);
    YXVERIFY(model.rowCount() > fetched);
    YXCOMPARE(capture.failures().size(), size_t(0));
}

void TestModelTester::accessorsAndVerify()
{
    // Held by pointer so that the model can be destroyed while the tester still lives.
    auto model = std::make_unique<YxStringListModel>(YxStringList{"a"});
    MessageCapture capture;
    YxAbstractItemModelTester tester(model.get(), Mode::Warning);
    YXVERIFY(tester.model() == model.get());
    YXVERIFY(tester.failureReportingMode() == Mode::Warning);
    YXCOMPARE(YxAbstractItemModelTester(model.get()).failureReportingMode(), Mode::TestLibrary);
    YXVERIFY(tester.metaObject()->className() == std::string("YxAbstractItemModelTester"));

    YXVERIFY(tester.verify(true, "fine", "", "here.cpp", 1));
    YXVERIFY(!tester.verify(false, "x > 1", "why", "there.cpp", 7));
    const std::vector<std::string> warnings = capture.texts(YxWarningMsg);
    // Only the failed verification has logged; the one that held returned true and stayed silent.
    YXCOMPARE(warnings.size(), size_t(1));
    YXCOMPARE(warnings[0], std::string("FAIL! x > 1 (why) returned FALSE (there.cpp:7)"));
    YXCOMPARE(capture.messages.back().category, std::string("yx.modeltest"));

    // Failed comparisons of indexes print them.
    const YxModelIndex index = model->index(0, 0);
    // The returned text is an array the caller owns, released with delete[] below.
    char *text = YxTest::Internal::toStringThunk<YxModelIndex>(&index);
    const YxPersistentModelIndex kept = index;
    char *persistent = YxTest::Internal::toStringThunk<YxPersistentModelIndex>(&kept);
    char expected[128];
    std::snprintf(expected, sizeof expected, "YxModelIndex(0,0,0x0,YxStringListModel(%p))",
                  static_cast<void *>(model.get()));
    YXCOMPARE(text, static_cast<const char *>(expected));
    YXCOMPARE(persistent, ("YxPersistentModelIndex(" + std::string(expected) + ")").c_str());
    delete[] text;
    delete[] persistent;

    // The tester must notice the destruction and report null, not keep a dangling pointer.
    model.reset();
    YXVERIFY(tester.model() == nullptr);
}

// Runs in this process, as warnings neither fail the test nor abort. A new broken model needs an
// entry in gallery() as well, since the loop follows that list and not cases().
void TestModelTester::brokenModelsWarn()
{
    for (const Caught &c : gallery()) {
        const BrokenModels::Case *broken = nullptr;
        for (const BrokenModels::Case &candidate : BrokenModels::cases()) {
            if (std::string(candidate.name) == c.name)
                broken = &candidate;
        }
        YXVERIFY2(broken, c.name);
        // A fresh capture per model, so the front of the failures belongs to this one.
        MessageCapture capture;
        broken->drive(Mode::Warning);
        const std::vector<std::string> failures = capture.failures();
        YXVERIFY2(!failures.empty(), c.name);
        const std::regex expected(messagePattern(c));
        // Only the first failure is judged, but against its whole text; the run goes on after a
        // warning, so others may follow from the same fault.
        YXVERIFY2(std::regex_match(failures.front(), expected), (std::string(c.name) + ": " + failures.front()).c_str());
        for (const MessageCapture::Message &m : capture.messages) {
            if (m.type == YxWarningMsg)
                YXCOMPARE(m.category, std::string("yx.modeltest"));
        }
    }
    // Failures reported as warnings must leave the result of the running test alone.
    YXVERIFY(!YxTest::currentTestFailed());
}

// A disabled warning level hides the failure, which still ends its routine.
void TestModelTester::warningsCanBeSilenced()
{
    YxLoggingCategory::setFilterRules("yx.modeltest.warning=false");
    {
        MessageCapture capture;
        BrokenModels::badCheckState(Mode::Warning);
        // The rules apply to the whole process, so they are restored before a comparison that may
        // leave the function early.
        YxLoggingCategory::setFilterRules(nullptr);
        YXCOMPARE(capture.texts(YxWarningMsg).size(), size_t(0));
    }
    YxLoggingCategory::setFilterRules(nullptr);
}

void TestModelTester::brokenModelsFailTheTest()
{
    for (const Caught &c : gallery()) {
        // The scenario program recognises only "warning" and "fatal" by name; "testlib", like any
        // other value, falls through to the default.
        const YxTestChildResult run = runScenario(c.name, "testlib");
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        YXVERIFY2(run.exitCode == 1, (std::string(c.name) + ":\n" + run.out + run.err).c_str());
        // The first failure of the row is the one meant for the fault.
        const size_t first = run.out.find("FAIL!  : ");
        YXVERIFY2(first != std::string::npos, run.out.c_str());
        const std::regex expected(failurePattern(c));
        // match_continuous ties the match to the start of the cut text, the first failure. Without
        // it a later failure could satisfy the pattern. A full match would not do, because the log
        // continues after it.
        YXVERIFY2(std::regex_search(run.out.substr(first), expected, std::regex_constants::match_continuous),
                  (std::string(c.name) + ":\n" + run.out).c_str());
    }
}

void TestModelTester::brokenModelsAreFatal()
{
    for (const Caught &c : gallery()) {
        const YxTestChildResult run = runScenario(c.name, "fatal");
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        // The child has to die by abort(); an ordinary failing exit code is not enough.
        YXVERIFY2(run.signal == SIGABRT, (std::string(c.name) + ":\n" + run.out + run.err).c_str());
        // The same text as in the warning mode, after the prefix the test log gives a fatal
        // message.
        const std::regex expected("YXFATAL: ModelScenarios::broken\\(" + std::string(c.name) + "\\) "
                                  + messagePattern(c) + "\n");
        YXVERIFY2(std::regex_search(run.out, expected), (std::string(c.name) + ":\n" + run.out).c_str());
    }
}

void TestModelTester::nullModelIsFatal()
{
    // The mode makes no difference here: without a model, even the warning mode must abort.
    for (const char *mode : {"testlib", "warning", "fatal"}) {
        const YxTestChildResult run = runScenario("nullModel", mode);
        YXVERIFY2(run.signal == SIGABRT, (run.out + run.err).c_str());
        // A plain search, as the signature is full of characters that a regular expression would
        // interpret.
        YXVERIFY2(run.out.find("YXFATAL: ModelScenarios::broken(nullModel) "
                               "YxAbstractItemModelTester::YxAbstractItemModelTester(YxAbstractItemModel*, "
                               "FailureReportingMode, YxObject*): model must not be null\n")
                      != std::string::npos,
                  run.out.c_str());
    }
}

void TestModelTester::diagnostics()
{
    char model[64];
    {
        // Changes are described in debug messages of the category.
        YxStringListModel list(YxStringList{"a", "b"});
        // The address is part of the expected text, so that text can only be put together once the
        // list exists.
        std::snprintf(model, sizeof model, "YxStringListModel(%p)", static_cast<void *>(&list));
        const std::string root = "YxModelIndex(-1,-1,0x0,0x0)";
        const std::string row0 = "YxModelIndex(0,0,0x0," + std::string(model) + ")";
        MessageCapture capture;
        YxAbstractItemModelTester tester(&list);
        // The rows go from a, b to a, "", b, then lose b, and the move puts a behind the empty
        // row. Destination 2 is one past the last row, counted before the move.
        list.insertRows(1, 1);
        list.removeRows(2, 1);
        list.moveRows(YxModelIndex(), 0, 1, YxModelIndex(), 2);
        const std::vector<std::string> expected = {
            "rowsAboutToBeInserted start= 1 end= 1 parent= " + root
                + " parent data= \"\" current count of parent= 2 last before insertion= " + row0
                + " YxVariant(YxString, \"a\")",
            "rowsInserted start= 1 end= 1 parent= " + root + " parent data= \"\" current count of parent= 3",
            "    itemWasInserted: 1 YxVariant(YxString, \"\")",
            "rowsAboutToBeRemoved start= 2 end= 2 parent= " + root
                + " parent data= \"\" current count of parent= 3 last before removal= YxModelIndex(1,0,0x0,"
                + model + ") YxVariant(YxString, \"\")",
            "rowsRemoved start= 2 end= 2 parent= " + root + " parent data= \"\" current count of parent= 2",
            "rowsAboutToBeMoved sourceStart= 0 sourceEnd= 0 sourceParent= " + root
                + " sourceParent data= \"\" destinationParent= " + root + " destinationRow= 2",
            "rowsMoved sourceStart= 0 sourceEnd= 0 sourceParent= " + root
                + " sourceParent data= \"\" destinationParent= " + root + " destinationRow= 2",
        };
        // The joined texts fix the order and number of the messages, so an additional debug
        // message from the tester fails this too.
        YXCOMPARE(joined(capture.texts(YxDebugMsg)), joined(expected));
        for (const MessageCapture::Message &m : capture.messages)
            YXCOMPARE(m.category, std::string("yx.modeltest"));
    }
    {
        // A wrong parent is described before the comparison fails.
        MessageCapture capture;
        BrokenModels::wrongGrandparent(Mode::Warning);
        const std::vector<std::string> warnings = capture.texts(YxWarningMsg);
        // Five lines of description and then the failure itself.
        YXCOMPARE(warnings.size(), size_t(6));
        YXCOMPARE(warnings[0], std::string("Inconsistent parent() implementation detected:"));
        const std::string index = R"(YxModelIndex\(0,0,0x[0-9a-f]+,YxAbstractItemModel\(0x[0-9a-f]+\)\))";
        const std::regex second("    index= " + index + R"( exp\. parent= )" + index
                                + R"( act\. parent= YxModelIndex\(-1,-1,0x0,0x0\))");
        YXVERIFY2(std::regex_match(warnings[1], second), warnings[1].c_str());
        YXCOMPARE(warnings[2], std::string("    row= 0 col= 0 depth= 2"));
        YXCOMPARE(warnings[3], std::string("    data for child \"a1x\""));
        YXCOMPARE(warnings[4], std::string("    data for parent \"a1\""));
        // Only the start is compared, since the rest contains addresses and a source location.
        YXVERIFY(warnings[5].rfind("FAIL! Compared values are not the same:\n   Actual (model->parent(index))", 0)
                 == 0);
    }
    {
        MessageCapture capture;
        BrokenModels::missingIndex(Mode::Warning);
        const std::vector<std::string> warnings = capture.texts(YxWarningMsg);
        // Two checks fail over the same index, and the description of its position comes between
        // them. The first is the one gallery() expects.
        YXCOMPARE(warnings.size(), size_t(3));
        YXVERIFY(warnings[0].rfind("FAIL! a.isValid() () returned FALSE (", 0) == 0);
        YXCOMPARE(warnings[1], std::string("Got invalid index at row= 2 col= 0 parent= YxModelIndex(-1,-1,0x0,0x0)"));
        YXVERIFY(warnings[2].rfind("FAIL! index.isValid() () returned FALSE (", 0) == 0);
    }
    {
        // A changed row after an insertion: the rows as they are now, in
        // plain debug messages, before the comparison fails.
        MessageCapture capture;
        BrokenModels::insertionChangesRowAfter(Mode::Warning);
        std::vector<std::string> plain;
        for (const MessageCapture::Message &m : capture.messages) {
            // The category tells these plain messages apart from the tester's own debug messages.
            if (m.type == YxDebugMsg && m.category == "default")
                plain.push_back(m.text);
        }
        // Two rows went in at 1 and 2 among a, b, c, d, so the row after them is now 3. It holds
        // "b?" where "b" was remembered, and the last line shows that pair.
        const std::vector<std::string> expected = {
            "1 2", "\"a\"", "\"x\"", "\"y\"", "\"b?\"", "\"c\"", "\"d\"",
            "YxVariant(YxString, \"b\") YxVariant(YxString, \"b?\")",
        };
        YXCOMPARE(joined(plain), joined(expected));
    }
    {
        // A removal whose announcement failed a check keeps no record; its
        // completion has nothing to compare and must not read one.
        BrokenModels::HoleTable model;
        // Done before the tester exists, so this insertion is not watched.
        model.insertRows(3, 1);
        MessageCapture capture;
        YxAbstractItemModelTester tester(&model, Mode::Warning);
        // Drops whatever the first check run reported, leaving only what the removal causes.
        capture.messages.clear();
        YXVERIFY(model.removeRows(3, 1));
        const std::string failures = joined(capture.failures());
        // Searched for among all the failures, because this model may fail other checks as well.
        YXVERIFY2(failures.find("FAIL! startIndex.isValid() () returned FALSE (") != std::string::npos,
                  failures.c_str());
        // The state went back to none: the next change is judged afresh.
        capture.messages.clear();
        YXVERIFY(model.insertRows(0, 1));
        // A state left over from the removal would show up as a failed comparison of
        // changeInFlight, as in insertionAnnouncedTwice. Other failures are allowed.
        for (const std::string &failure : capture.failures())
            YXVERIFY2(failure.find("changeInFlight") == std::string::npos, failure.c_str());
    }
}

YXTEST_APPLESS_MAIN(TestModelTester)
#include "tst_modeltester.yxmeta"
