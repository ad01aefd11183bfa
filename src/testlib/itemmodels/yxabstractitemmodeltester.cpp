/*
 * Watches an item model and checks that its structure, data and change signals stay consistent.
 * The constructor connects the model's signals, first to the structural checks and then to
 * handlers that track the change, and runs the structural checks once itself. An announcing signal
 * opens a change and, for row insertions, row removals and layout changes, records what must
 * survive it; the completing signal closes the change and compares. Both kinds of check end in
 * verify() or compare(), which report according to the failure mode and return false so that the
 * calling routine can stop.
 */
#include "yxabstractitemmodeltester.h"

#include "yxtest.h"

#include "yxabstractitemmodel.h"
#include "yxabstractitemmodelsignals_p.h"
#include "yxdebug.h"
#include "yxloggingcategory.h"
#include "yxpointer.h"
#include "yxsize.h"
#include "yxstring.h"
#include "yxvariant.h"

#include <cstdio>
#include <cstring>

// The handlers' debug lines and the failure reports of Warning mode go through this category.
// Switching its warnings off silences those reports, but the checks still return false.
YX_LOGGING_CATEGORY(lcModelTest, "yx.modeltest", YxDebugMsg)

namespace {

// Value texts for failure reports, new[] C strings as the test library
// takes them; produced only when a check failed.
char *copyText(const char *text)
{
    // The extra byte takes the terminator along. The caller owns the copy and releases it with
    // delete[], as compare() does.
    const size_t size = std::strlen(text) + 1;
    char *copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

char *textOf(const YxModelIndex &index)
{
    char buffer[128];
    // A longer text would be cut at 127 characters, not written past the buffer.
    std::snprintf(buffer, sizeof buffer, "YxModelIndex(%d,%d,%p,%p)", index.row(), index.column(),
                  index.internalPointer(), static_cast<const void *>(index.model()));
    return copyText(buffer);
}

char *textOf(int value)
{
    // The longest int, -2147483648, needs 11 characters and a terminator, so 16 bytes are enough.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return copyText(buffer);
}

char *textOf(Yx::Alignment alignment)
{
    // "0x", at most eight hexadecimal digits for a 32-bit value and the terminator make 11 bytes.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", alignment.toInt());
    return copyText(buffer);
}

// An invalid variant gives "YxVariant()", a null one only its type inside the brackets, and others
// the type, a comma and the value.
char *textOf(const YxVariant &variant)
{
    YxByteArray text("YxVariant(");
    if (variant.isValid()) {
        const char *name = variant.typeName();
        // A type without a registered name is shown by its numeric id, so that two values of
        // different types can still be told apart in a report.
        text += name && *name ? YxByteArray(name) : YxByteArray::number(variant.typeId());
        if (!variant.isNull()) {
            text += ',';
            text += variant.canConvert<YxString>() ? variant.toString().toLocal8Bit()
                                                   : YxByteArray("<value not representable as string>");
        }
    }
    text += ')';
    return copyText(text.constData());
}

// Persistent indexes and model pointers: as the debug stream shows them.
template <typename T>
char *debugTextOf(const T &value)
{
    YxString text;
    // The temporary stream ends with this statement, so the text is complete before the next line
    // copies it.
    YxDebug(&text) << value;
    return copyText(text.toLocal8Bit().constData());
}

char *textOf(const YxPersistentModelIndex &index)
{
    return debugTextOf(index);
}

char *textOf(const YxAbstractItemModel *model)
{
    // The cast makes the stream print a plain address, whatever it would show for a pointer to an
    // object.
    return debugTextOf(static_cast<const void *>(model));
}

// Restores the type that TextProducer lost by storing a void pointer. The textOf() overload for a
// built-in type such as int has to be declared above this template, because argument-dependent
// lookup finds nothing for such types.
template <typename T>
char *produceText(const void *value)
{
    return textOf(*static_cast<const T *>(value));
}

// Only the address of value is kept, so the value has to outlive the producer. In compare() both
// operands are references that live until the helper returns.
template <typename T>
YxTest::Internal::TextProducer producerOf(const T &value)
{
    return YxTest::Internal::TextProducer{&produceText<T>, &value};
}

// Lets compare() choose at compile time between the library's int comparison and the generic
// helper.
template <typename T> struct IsInt
{
    static constexpr bool value = false;
};
template <> struct IsInt<int>
{
    static constexpr bool value = true;
};

} // namespace

// Holds the tester's working state and does the checking; the public class forwards to it and owns
// it. Its handlers depend on being called in signal order, announcement before completion, because
// they hand data over through the members below.
class YxAbstractItemModelTesterPrivate
{
public:
    using FailureReportingMode = YxAbstractItemModelTester::FailureReportingMode;

    // One value stands for the single change that may be open at a time. Reports show it as a
    // number: a row insertion announced during another one reads as actual 6 (RowsInserted)
    // against expected 0 (None).
    enum class ChangeInFlight {
        None,
        ColumnsInserted,
        ColumnsMoved,
        ColumnsRemoved,
        LayoutChanged,
        ModelReset,
        RowsInserted,
        RowsMoved,
        RowsRemoved
    };

    // What an announced row insertion or removal is checked against.
    struct PendingChange
    {
        // A plain index is enough here: the rows change below parent, which leaves the parent's
        // own position as it was.
        YxModelIndex parent;
        // Row count of parent before the change; the completion adds or subtracts the size of the
        // block.
        int oldSize = 0;
        // Column 0 data of the row just before the block. It stays an invalid variant when the
        // block starts at row 0.
        YxVariant last;
        // Column 0 data of the first row behind the block, which has to reappear at its shifted
        // position. It stays invalid when nothing follows the block.
        YxVariant next;
    };

    YxAbstractItemModelTesterPrivate(YxAbstractItemModel *m, FailureReportingMode mode)
        : model(m), failureReportingMode(mode)
    {
    }

    // Returns the condition itself outside TestLibrary mode, so a caller stops on a broken rule
    // even where no message is printed.
    bool verify(bool statement, const char *statementStr, const char *description, const char *file, int line);
    // Reports both values as text on a mismatch. The types may differ, as when a persistent index
    // is compared with a plain one, provided that == and textOf() exist for them.
    template <typename A, typename B>
    bool compare(const A &actual, const B &expected, const char *actualStr, const char *expectedStr,
                 const char *file, int line);
    // Preferred over the template for two states, this overload turns them into int, for which a
    // text exists; there is no textOf() for the enumeration.
    bool compare(ChangeInFlight actual, ChangeInFlight expected, const char *actualStr, const char *expectedStr,
                 const char *file, int line)
    {
        return compare(int(actual), int(expected), actualStr, expectedStr, file, line);
    }

    void runAllChecks();
    void fetchMore(const YxModelIndex &parent);
    bool checkBasics();
    bool checkRowAndColumnCounts();
    bool checkHasIndex();
    bool checkIndex();
    bool checkParent();
    bool checkSubtree(const YxModelIndex &parent, int depth);
    bool checkData();

    // Opens a change. It fails if another one is still open, and then leaves that one in place so
    // that its own completion can still match.
    bool enter(ChangeInFlight state, const char *stateStr, int line);
    bool leave(ChangeInFlight state, const char *stateStr, int line);
    void debugRange(const char *what, const YxModelIndex &parent, int start, int end, const char *lastText);
    void debugMove(const char *what, const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                   const YxModelIndex &destinationParent, int destination, const char *destinationText);

    bool rowsAboutToBeInserted(const YxModelIndex &parent, int start, int end);
    bool rowsInserted(const YxModelIndex &parent, int start, int end);
    bool rowsAboutToBeRemoved(const YxModelIndex &parent, int start, int end);
    bool rowsRemoved(const YxModelIndex &parent, int start, int end);
    bool layoutAboutToBeChanged();
    bool layoutChanged();
    bool dataChanged(const YxModelIndex &topLeft, const YxModelIndex &bottomRight);
    bool headerDataChanged(Yx::Orientation orientation, int start, int end);

    // Not owned. The guarded pointer turns null when the model is destroyed, so the tester does
    // not keep a dangling address.
    YxPointer<YxAbstractItemModel> model;
    FailureReportingMode failureReportingMode;
    // Used as a stack: an announcement appends its record and the next completion takes the last
    // one.
    YxList<PendingChange> pendingInsertions;
    YxList<PendingChange> pendingRemovals;
    bool useFetchMore = true;
    // True only while the model's fetchMore() runs; runAllChecks() returns at once as long as it
    // is set.
    bool fetchingMore = false;
    ChangeInFlight changeInFlight = ChangeInFlight::None;
    // Filled before a layout change and compared after it. Persistent indexes are needed because
    // the model moves them along with their items, whereas plain ones would keep the old
    // positions.
    YxList<YxPersistentModelIndex> layoutIndexes;
};

// The checks name their condition as written, so that a report shows the
// broken rule; each returns from its routine on the first failure.
#define MODELTESTER_VERIFY(statement) \
    do { \
        if (!verify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__)) \
            return false; \
    } while (false)

// Each operand is evaluated once and also kept as source text for the report. The do-while form
// makes the macro a single statement, so it can follow an if without braces. It can only be used
// in member functions that return bool.
#define MODELTESTER_COMPARE(actual, expected) \
    do { \
        if (!compare((actual), (expected), #actual, #expected, __FILE__, __LINE__)) \
            return false; \
    } while (false)

// ---- reporting

bool YxAbstractItemModelTesterPrivate::verify(bool statement, const char *statementStr, const char *description,
                                              const char *file, int line)
{
    switch (failureReportingMode) {
    case FailureReportingMode::TestLibrary:
        // The test library is told about successes too, so it gets the call whether or not the
        // condition holds.
        return YxTest::yxVerify(statement, statementStr, description, file, line);
    case FailureReportingMode::Warning:
        if (!statement && lcModelTest().isWarningEnabled())
            yxCWarning(lcModelTest, "FAIL! %s (%s) returned FALSE (%s:%d)", statementStr, description, file, line);
        return statement;
    case FailureReportingMode::Fatal:
        if (!statement)
            yxFatal("FAIL! %s (%s) returned FALSE (%s:%d)", statementStr, description, file, line);
        return statement;
    }
    // Reached only for a mode value outside the enumeration: nothing is reported, but the result
    // still counts.
    return statement;
}

template <typename A, typename B>
bool YxAbstractItemModelTesterPrivate::compare(const A &actual, const B &expected, const char *actualStr,
                                               const char *expectedStr, const char *file, int line)
{
    const bool equal = actual == expected;
    switch (failureReportingMode) {
    case FailureReportingMode::TestLibrary:
        // The branch is chosen at compile time, so yxCompare is called only for two int operands.
        // Indexes, variants, pointers and flags take the helper, which receives the finished
        // result and a text producer for each side.
        if constexpr (IsInt<A>::value && IsInt<B>::value)
            return YxTest::yxCompare(actual, expected, actualStr, expectedStr, file, line);
        else
            return YxTest::compare_helper(equal, "Compared values are not the same", producerOf(actual),
                                          producerOf(expected), actualStr, expectedStr, file, line);
    case FailureReportingMode::Warning:
    case FailureReportingMode::Fatal:
        break;
    default:
        return equal;
    }
    if (equal)
        return true;
    const bool fatal = failureReportingMode == FailureReportingMode::Fatal;
    // With warnings disabled nobody would see the texts, so they are not built; the mismatch is
    // still returned.
    if (!fatal && !lcModelTest().isWarningEnabled())
        return false;
    char *actualText = textOf(actual);
    char *expectedText = textOf(expected);
    const char *format = "FAIL! Compared values are not the same:\n   Actual (%s) %s\n   Expected (%s) %s\n"
                         "   (%s:%d)";
    // Passing a null pointer to %s is undefined, so a missing text is replaced by a visible word.
    const char *shownActual = actualText ? actualText : "(nullptr)";
    const char *shownExpected = expectedText ? expectedText : "(nullptr)";
    if (fatal)
        yxFatal(format, actualStr, shownActual, expectedStr, shownExpected, file, line);
    yxCWarning(lcModelTest, format, actualStr, shownActual, expectedStr, shownExpected, file, line);
    delete[] actualText;
    delete[] expectedText;
    return false;
}

// ---- structural checks

void YxAbstractItemModelTesterPrivate::runAllChecks()
{
    if (fetchingMore)
        return;
    // The results are ignored on purpose here: a failure ends only its own routine, and the
    // following ones still run and report separately.
    checkBasics();
    checkRowAndColumnCounts();
    checkHasIndex();
    checkIndex();
    checkParent();
    checkData();
}

// The guard keeps the insertions the model announces while it fetches from
// running every check again in the middle of the fetch.
void YxAbstractItemModelTesterPrivate::fetchMore(const YxModelIndex &parent)
{
    if (!useFetchMore)
        return;
    fetchingMore = true;
    // The change handlers are not held back by the flag, so insertions made by this call are still
    // tracked and compared like others.
    model->fetchMore(parent);
    fetchingMore = false;
}

bool YxAbstractItemModelTesterPrivate::checkBasics()
{
    // The raw pointer hides the guarded member of the same name; calls with a default-constructed
    // index address the root of the model.
    YxAbstractItemModel *model = this->model.data();
    MODELTESTER_VERIFY(!model->buddy(YxModelIndex()).isValid());
    // Calls whose result is dropped, like this one, only exercise the model: it has to survive
    // being asked about the root.
    model->canFetchMore(YxModelIndex());
    MODELTESTER_VERIFY(model->columnCount(YxModelIndex()) >= 0);
    fetchMore(YxModelIndex());
    const int flags = int(model->flags(YxModelIndex()));
    // The root is no real item, so the only flag it may carry is the one that accepts drops onto
    // empty space.
    MODELTESTER_VERIFY(flags == Yx::ItemIsDropEnabled || flags == 0);
    model->hasChildren(YxModelIndex());
    // match() needs a valid start index, so it is tried only if the model has a first item. What
    // it finds is not examined.
    if (model->hasIndex(0, 0))
        model->match(model->index(0, 0), -1, YxVariant(), 1, Yx::MatchFlags::fromInt(34));
    model->mimeTypes();
    MODELTESTER_VERIFY(!model->parent(YxModelIndex()).isValid());
    MODELTESTER_VERIFY(model->rowCount() >= 0);
    model->span(YxModelIndex());
    model->supportedDropActions();
    model->roleNames();
    return true;
}

// Follows the first item down two levels and requires that counts are not negative and that
// hasChildren() agrees with them. Wider coverage of the tree is left to checkSubtree().
bool YxAbstractItemModelTesterPrivate::checkRowAndColumnCounts()
{
    YxAbstractItemModel *model = this->model.data();
    if (!model->hasChildren())
        return true;
    const YxModelIndex topIndex = model->index(0, 0, YxModelIndex());
    int rows = model->rowCount(topIndex);
    MODELTESTER_VERIFY(rows >= 0);
    int columns = model->columnCount(topIndex);
    MODELTESTER_VERIFY(columns >= 0);
    // Without both a row and a column there is no child at (0, 0), so the deeper checks would have
    // nothing to ask for.
    if (rows == 0 || columns == 0)
        return true;
    MODELTESTER_VERIFY(model->hasChildren(topIndex));

    const YxModelIndex secondLevelIndex = model->index(0, 0, topIndex);
    MODELTESTER_VERIFY(secondLevelIndex.isValid());
    rows = model->rowCount(secondLevelIndex);
    MODELTESTER_VERIFY(rows >= 0);
    columns = model->columnCount(secondLevelIndex);
    MODELTESTER_VERIFY(columns >= 0);
    if (rows == 0 || columns == 0)
        return true;
    MODELTESTER_VERIFY(model->hasChildren(secondLevelIndex));
    return true;
}

bool YxAbstractItemModelTesterPrivate::checkHasIndex()
{
    YxAbstractItemModel *model = this->model.data();
    MODELTESTER_VERIFY(!model->hasIndex(-2, -2));
    MODELTESTER_VERIFY(!model->hasIndex(-2, 0));
    MODELTESTER_VERIFY(!model->hasIndex(0, -2));
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    // The counts are one past the last position. For 3 rows and 2 columns the last item is (2, 1),
    // so (3, 2) and (4, 3) must both be refused.
    MODELTESTER_VERIFY(!model->hasIndex(rows, columns));
    MODELTESTER_VERIFY(!model->hasIndex(rows + 1, columns + 1));
    if (rows > 0 && columns > 0)
        MODELTESTER_VERIFY(model->hasIndex(0, 0));
    return true;
}

// Visits the top-level items only, asking twice for each position; the levels below get the same
// comparison in checkSubtree().
bool YxAbstractItemModelTesterPrivate::checkIndex()
{
    YxAbstractItemModel *model = this->model.data();
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (rows <= 0 || columns <= 0)
        return true;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The same position must always give the same index.
            const YxModelIndex a = model->index(r, c);
            const YxModelIndex b = model->index(r, c);
            MODELTESTER_VERIFY(a.isValid());
            MODELTESTER_VERIFY(b.isValid());
            MODELTESTER_COMPARE(a, b);
        }
    }
    return true;
}

bool YxAbstractItemModelTesterPrivate::checkParent()
{
    YxAbstractItemModel *model = this->model.data();
    MODELTESTER_VERIFY(!model->parent(YxModelIndex()).isValid());
    if (model->rowCount() == 0 || model->columnCount() == 0)
        return true;

    const YxModelIndex topIndex = model->index(0, 0, YxModelIndex());
    MODELTESTER_VERIFY(topIndex.isValid());
    // A top-level item has the root as its parent, and the root is represented by an invalid
    // index.
    MODELTESTER_VERIFY(!model->parent(topIndex).isValid());

    if (model->rowCount(topIndex) > 0 && model->columnCount(topIndex) > 0) {
        const YxModelIndex childIndex = model->index(0, 0, topIndex);
        MODELTESTER_VERIFY(childIndex.isValid());
        // Going down and up again has to end at the same item; a model that mixes up its internal
        // pointers or ids usually fails here first.
        MODELTESTER_COMPARE(model->parent(childIndex), topIndex);
    }

    // Children of different items must differ, also of items in other columns.
    if (model->hasIndex(0, 1)) {
        // Columns count as separate parents. A model that ignores the column when it builds a
        // child would return equal indexes for the children of (0, 0) and (0, 1), which the last
        // comparison rejects.
        const YxModelIndex topIndex1 = model->index(0, 1, YxModelIndex());
        MODELTESTER_VERIFY(topIndex1.isValid());
        if (model->rowCount(topIndex) > 0 && model->rowCount(topIndex1) > 0) {
            const YxModelIndex childIndex = model->index(0, 0, topIndex);
            MODELTESTER_VERIFY(childIndex.isValid());
            const YxModelIndex childIndex1 = model->index(0, 0, topIndex1);
            MODELTESTER_VERIFY(childIndex1.isValid());
            MODELTESTER_VERIFY(childIndex != childIndex1);
        }
    }

    // The walk over the whole tree starts at the root with depth 0.
    return checkSubtree(YxModelIndex(), 0);
}

// Checks the children of parent one by one, comparing the different ways to reach the same item,
// and then descends into those that have children. It can fetch rows on the way, so the model may
// grow while it is being walked.
bool YxAbstractItemModelTesterPrivate::checkSubtree(const YxModelIndex &parent, int depth)
{
    YxAbstractItemModel *model = this->model.data();
    // Every ancestor must be reachable; a broken parent() loops or crashes here.
    for (YxModelIndex p = parent; p.isValid(); p = p.parent()) {
    }

    // Fetching comes before counting, so that the rows it adds are included in the loops below.
    if (model->canFetchMore(parent))
        fetchMore(parent);

    const int rows = model->rowCount(parent);
    const int columns = model->columnCount(parent);
    if (rows > 0)
        MODELTESTER_VERIFY(model->hasChildren(parent));

    MODELTESTER_VERIFY(rows >= 0);
    MODELTESTER_VERIFY(columns >= 0);
    if (rows > 0 && columns > 0)
        MODELTESTER_VERIFY(model->hasChildren(parent));

    // Serves as the starting point for the sibling lookups. Without rows or columns it may be
    // invalid, but then the inner loop has no pass and it is not used.
    const YxModelIndex topLeftChild = model->index(0, 0, parent);
    // Valid rows run from 0 to rows - 1, so with 3 rows both 3 and 4 have to be refused.
    MODELTESTER_VERIFY(!model->hasIndex(rows, 0, parent));
    MODELTESTER_VERIFY(!model->hasIndex(rows + 1, 0, parent));

    for (int r = 0; r < rows; ++r) {
        // The same bound for columns, tested in each row because a model may answer differently
        // from row to row.
        MODELTESTER_VERIFY(!model->hasIndex(r, columns, parent));
        MODELTESTER_VERIFY(!model->hasIndex(r, columns + 1, parent));
        for (int c = 0; c < columns; ++c) {
            MODELTESTER_VERIFY(model->hasIndex(r, c, parent));
            const YxModelIndex index = model->index(r, c, parent);
            // The check that follows reports only its condition, so the position and the parent
            // are logged first.
            if (!index.isValid())
                yxCWarning(lcModelTest) << "Got invalid index at row=" << r << "col=" << c << "parent=" << parent;
            MODELTESTER_VERIFY(index.isValid());

            const YxModelIndex modifiedIndex = model->index(r, c, parent);
            MODELTESTER_COMPARE(index, modifiedIndex);

            {
                // Both routes to a sibling, through the model and through the index, have to agree
                // with index(). This catches a sibling() override that has drifted from it.
                const YxModelIndex sibling = model->sibling(r, c, topLeftChild);
                MODELTESTER_COMPARE(index, sibling);
            }
            {
                const YxModelIndex sibling = topLeftChild.sibling(r, c);
                MODELTESTER_COMPARE(index, sibling);
            }

            // An index has to carry the model and the position it was asked for; views rely on
            // these to find their way back.
            MODELTESTER_COMPARE(index.model(), model);
            MODELTESTER_COMPARE(index.row(), r);
            MODELTESTER_COMPARE(index.column(), c);

            // Gives the details that the comparison below cannot show: both parents, the depth and
            // the data. This output appears in addition to the failure report.
            if (model->parent(index) != parent) {
                yxCWarning(lcModelTest) << "Inconsistent parent() implementation detected:";
                yxCWarning(lcModelTest) << "    index=" << index << "exp. parent=" << parent
                                        << "act. parent=" << model->parent(index);
                yxCWarning(lcModelTest) << "    row=" << r << "col=" << c << "depth=" << depth;
                yxCWarning(lcModelTest) << "    data for child" << model->data(index).toString();
                yxCWarning(lcModelTest) << "    data for parent" << model->data(parent).toString();
            }
            MODELTESTER_COMPARE(model->parent(index), parent);

            // Taken before the descent, because checking the children can make the model fetch
            // rows. The comparison afterwards shows whether the item kept its position.
            const YxPersistentModelIndex persistentIndex = index;
            // Limits the walk for models that create children without end. The root call has depth
            // 0 and calls are made up to depth 10, whose items are checked but not entered. A
            // failure below is reported there, and the walk goes on with the next item here.
            if (model->hasChildren(index) && depth < 10)
                checkSubtree(index, depth + 1);

            // Checking the children must not have changed the item.
            const YxModelIndex newerIndex = model->index(r, c, parent);
            MODELTESTER_COMPARE(persistentIndex, newerIndex);
        }
    }
    return true;
}

// Samples the first top-level item and checks the type or range of what it returns for some
// standard roles. An invalid variant means that the model has no data for a role, which is
// allowed.
bool YxAbstractItemModelTesterPrivate::checkData()
{
    YxAbstractItemModel *model = this->model.data();
    if (model->rowCount() == 0 || model->columnCount() == 0)
        return true;
    MODELTESTER_VERIFY(model->index(0, 0).isValid());

    const YxModelIndex item = model->index(0, 0);
    // Texts must be texts.
    for (int role : {Yx::DisplayRole, Yx::ToolTipRole, Yx::StatusTipRole, Yx::WhatsThisRole}) {
        // Convertible to a string is enough, so a model may return a number for these roles.
        const YxVariant variant = model->data(item, role);
        if (variant.isValid())
            MODELTESTER_VERIFY(variant.canConvert<YxString>());
    }

    {
        // The size hint has to convert to a size, or a view could not use it for layout.
        const YxVariant variant = model->data(item, Yx::SizeHintRole);
        if (variant.isValid())
            MODELTESTER_VERIFY(variant.canConvert<YxSize>());
    }

    const YxVariant alignmentData = model->data(item, Yx::TextAlignmentRole);
    if (alignmentData.isValid()) {
        // Alignment flags travel as flags, as an enumerator or as a number.
        const Yx::Alignment alignment = alignmentData.typeId() == yxMetaTypeId<Yx::Alignment>()
            ? alignmentData.value<Yx::Alignment>()
            : Yx::Alignment::fromInt(unsigned(alignmentData.toInt()));
        // Masking must change nothing: a bit outside the horizontal and vertical alignment masks
        // disappears on the right side and makes the two differ.
        MODELTESTER_COMPARE(alignment, (alignment & (Yx::AlignHorizontal_Mask | Yx::AlignVertical_Mask)));
    }

    const YxVariant checkStateData = model->data(item, Yx::CheckStateRole);
    if (checkStateData.isValid()) {
        // Read as a number first, so a model may return either the enumerator or its integer
        // value; anything but the three states fails.
        const int state = checkStateData.toInt();
        MODELTESTER_VERIFY(state == Yx::Unchecked || state == Yx::PartiallyChecked || state == Yx::Checked);
    }
    return true;
}

// ---- change tracking

bool YxAbstractItemModelTesterPrivate::enter(ChangeInFlight state, const char *stateStr, int line)
{
    // The handler's line is passed in, so the report points to the signal that broke the order and
    // not to this shared routine.
    if (!compare(changeInFlight, ChangeInFlight::None, "changeInFlight", "ChangeInFlight::None", __FILE__, line))
        return false;
    // The expected state is None here, so the name of the new state does not appear in the report.
    YX_UNUSED(stateStr);
    changeInFlight = state;
    return true;
}

// Closes a change. It fails for a completion that was not announced or that belongs to another
// kind of change, and the state then stays as it was.
bool YxAbstractItemModelTesterPrivate::leave(ChangeInFlight state, const char *stateStr, int line)
{
    if (!compare(changeInFlight, state, "changeInFlight", stateStr, __FILE__, line))
        return false;
    changeInFlight = ChangeInFlight::None;
    return true;
}

// Turns the short state name into both the enumerator and its text, and leaves the handler if the
// change cannot be opened; no record is made in that case.
#define MODELTESTER_ENTER(state) \
    do { \
        if (!enter(ChangeInFlight::state, "ChangeInFlight::" #state, __LINE__)) \
            return false; \
    } while (false)

#define MODELTESTER_LEAVE(state) \
    do { \
        if (!leave(ChangeInFlight::state, "ChangeInFlight::" #state, __LINE__)) \
            return false; \
    } while (false)

// The announcement's debug line: where the change happens and what lies
// just before it (lastText is null for the completions, which stop at the
// count).
void YxAbstractItemModelTesterPrivate::debugRange(const char *what, const YxModelIndex &parent, int start, int end,
                                                  const char *lastText)
{
    // Returning early matters beyond speed: the output below asks the model for data and counts,
    // calls that are not wanted unless someone reads the result.
    if (!lcModelTest().isDebugEnabled())
        return;
    YxAbstractItemModel *model = this->model.data();
    YxDebug debug = YxMessageLogger(__FILE__, __LINE__, __func__, lcModelTest().categoryName()).debug(lcModelTest());
    debug << what << "start=" << start << "end=" << end << "parent=" << parent << "parent data="
          << model->data(parent).toString() << "current count of parent=" << model->rowCount(parent);
    if (lastText) {
        const YxModelIndex last = model->index(start - 1, 0, parent);
        debug << lastText << last << model->data(last);
    }
}

// Moves have two parents, so they get their own line. destinationText supplies the label, because
// the same routine serves rows and columns.
void YxAbstractItemModelTesterPrivate::debugMove(const char *what, const YxModelIndex &sourceParent,
                                                 int sourceStart, int sourceEnd,
                                                 const YxModelIndex &destinationParent, int destination,
                                                 const char *destinationText)
{
    if (!lcModelTest().isDebugEnabled())
        return;
    YxAbstractItemModel *model = this->model.data();
    YxDebug debug = YxMessageLogger(__FILE__, __LINE__, __func__, lcModelTest().categoryName()).debug(lcModelTest());
    debug << what << "sourceStart=" << sourceStart << "sourceEnd=" << sourceEnd << "sourceParent=" << sourceParent
          << "sourceParent data=" << model->data(sourceParent).toString() << "destinationParent="
          << destinationParent << destinationText << destination;
}

// Records the surroundings of the coming block. With 5 rows and an insertion at 2 to 3, oldSize is
// 5, last is the data of row 1 and next that of row 2, the row about to be pushed down.
bool YxAbstractItemModelTesterPrivate::rowsAboutToBeInserted(const YxModelIndex &parent, int start, int end)
{
    MODELTESTER_ENTER(RowsInserted);
    YxAbstractItemModel *model = this->model.data();
    debugRange("rowsAboutToBeInserted", parent, start, end, "last before insertion=");
    PendingChange c;
    c.parent = parent;
    c.oldSize = model->rowCount(parent);
    // An insertion at row 0 has no row before it.
    if (start >= 1)
        c.last = model->data(model->index(start - 1, 0, parent));
    // Appending, with start equal to the row count, has no row to push down, so next stays
    // invalid.
    if (start < c.oldSize)
        c.next = model->data(model->index(start, 0, parent));
    pendingInsertions.append(c);
    return true;
}

// Compares the model with the record made at the announcement: the count must have grown by the
// block, and both neighbours must show the same data as before.
bool YxAbstractItemModelTesterPrivate::rowsInserted(const YxModelIndex &parent, int start, int end)
{
    MODELTESTER_LEAVE(RowsInserted);
    YxAbstractItemModel *model = this->model.data();
    debugRange("rowsInserted", parent, start, end, nullptr);
    if (lcModelTest().isDebugEnabled()) {
        for (int i = start; i <= end; ++i)
            yxCDebug(lcModelTest) << "    itemWasInserted:" << i << model->data(model->index(i, 0, parent));
    }
    if (pendingInsertions.isEmpty())
        return true;
    // Taken off the list before comparing, so a failed comparison does not leave it behind for the
    // next insertion.
    const PendingChange c = pendingInsertions.takeLast();
    MODELTESTER_COMPARE(parent, c.parent);
    // The range includes both ends: inserting 2 to 3 into 5 rows gives 5 + (3 - 2 + 1) = 7.
    MODELTESTER_COMPARE(model->rowCount(parent), c.oldSize + (end - start + 1));
    if (start - 1 >= 0)
        MODELTESTER_COMPARE(model->data(model->index(start - 1, 0, c.parent)), c.last);
    // In the same example end + 1 is 4, where the former row 2 has to be now. After appending, end
    // + 1 equals the row count and there is nothing to compare.
    if (end + 1 < model->rowCount(c.parent)) {
        // Prints the range, the top-level rows and both values before the comparison reports the
        // failure, since a wrong neighbour alone rarely tells where the rows went.
        if (c.next != model->data(model->index(end + 1, 0, c.parent))) {
            yxDebug() << start << end;
            for (int i = 0; i < model->rowCount(); ++i)
                yxDebug() << model->index(i, 0).data().toString();
            yxDebug() << c.next << model->data(model->index(end + 1, 0, c.parent));
        }
        MODELTESTER_COMPARE(model->data(model->index(end + 1, 0, c.parent)), c.next);
    }
    return true;
}

// Records the rows on both sides of the block while they still have their old numbers. With 6 rows
// and a removal of 2 to 3, last comes from row 1 and next from row 4.
bool YxAbstractItemModelTesterPrivate::rowsAboutToBeRemoved(const YxModelIndex &parent, int start, int end)
{
    MODELTESTER_ENTER(RowsRemoved);
    YxAbstractItemModel *model = this->model.data();
    debugRange("rowsAboutToBeRemoved", parent, start, end, "last before removal=");
    PendingChange c;
    c.parent = parent;
    c.oldSize = model->rowCount(parent);
    // A parent without columns has rows but no index to read from, so the neighbour stays an
    // invalid variant.
    if (start > 0 && model->columnCount(parent) > 0) {
        const YxModelIndex startIndex = model->index(start - 1, 0, parent);
        MODELTESTER_VERIFY(startIndex.isValid());
        c.last = model->data(startIndex);
    }
    // The last row is oldSize - 1; a block that ends there has nothing behind it.
    if (end < c.oldSize - 1 && model->columnCount(parent) > 0) {
        const YxModelIndex endIndex = model->index(end + 1, 0, parent);
        MODELTESTER_VERIFY(endIndex.isValid());
        c.next = model->data(endIndex);
    }
    pendingRemovals.append(c);
    return true;
}

bool YxAbstractItemModelTesterPrivate::rowsRemoved(const YxModelIndex &parent, int start, int end)
{
    MODELTESTER_LEAVE(RowsRemoved);
    YxAbstractItemModel *model = this->model.data();
    debugRange("rowsRemoved", parent, start, end, nullptr);
    // Empty only when the announcement failed a check and kept no record:
    // that failure has been reported, there is nothing to compare with.
    if (pendingRemovals.isEmpty())
        return true;
    const PendingChange c = pendingRemovals.takeLast();
    MODELTESTER_COMPARE(parent, c.parent);
    // Removing 2 to 3 from 6 rows leaves 6 - (3 - 2 + 1) = 4, and the former row 4 is then read at
    // row 2.
    MODELTESTER_COMPARE(model->rowCount(parent), c.oldSize - (end - start + 1));
    if (start > 0)
        MODELTESTER_COMPARE(model->data(model->index(start - 1, 0, c.parent)), c.last);
    // The first row after the removed block now sits at start.
    if (end < c.oldSize - 1)
        MODELTESTER_COMPARE(model->data(model->index(start, 0, c.parent)), c.next);
    return true;
}

// Remembers column 0 of up to 100 top-level rows, which bounds the cost for large models. Deeper
// items and other columns are not followed.
bool YxAbstractItemModelTesterPrivate::layoutAboutToBeChanged()
{
    MODELTESTER_ENTER(LayoutChanged);
    YxAbstractItemModel *model = this->model.data();
    for (int i = 0; i < (model->rowCount() < 100 ? model->rowCount() : 100); ++i)
        layoutIndexes.append(YxPersistentModelIndex(model->index(i, 0)));
    return true;
}

bool YxAbstractItemModelTesterPrivate::layoutChanged()
{
    MODELTESTER_LEAVE(LayoutChanged);
    YxAbstractItemModel *model = this->model.data();
    // The persistent index now states where its item went; asking the model for that position has
    // to return the same item. A model that reordered its rows without updating its persistent
    // indexes fails here.
    for (const YxPersistentModelIndex &p : layoutIndexes)
        MODELTESTER_COMPARE(model->index(p.row(), p.column(), p.parent()), YxModelIndex(p));
    // Emptied so that the next layout change compares only its own items.
    layoutIndexes.clear();
    return true;
}

// Checks only the announced range, not the data. There is no matching announcement for this
// signal, so the state of open changes is not consulted.
bool YxAbstractItemModelTesterPrivate::dataChanged(const YxModelIndex &topLeft, const YxModelIndex &bottomRight)
{
    YxAbstractItemModel *model = this->model.data();
    MODELTESTER_VERIFY(topLeft.isValid());
    MODELTESTER_VERIFY(bottomRight.isValid());
    const YxModelIndex commonParent = bottomRight.parent();
    // The two corners describe a rectangle only if they lie under the same parent.
    MODELTESTER_COMPARE(topLeft.parent(), commonParent);
    MODELTESTER_VERIFY(topLeft.row() <= bottomRight.row());
    MODELTESTER_VERIFY(topLeft.column() <= bottomRight.column());
    const int rowCount = model->rowCount(commonParent);
    const int columnCount = model->columnCount(commonParent);
    // bottomRight is part of the range, so it has to be an existing position. topLeft is not
    // beyond it and is thereby covered as well.
    MODELTESTER_VERIFY(bottomRight.row() < rowCount);
    MODELTESTER_VERIFY(bottomRight.column() < columnCount);
    return true;
}

bool YxAbstractItemModelTesterPrivate::headerDataChanged(Yx::Orientation orientation, int start, int end)
{
    YxAbstractItemModel *model = this->model.data();
    MODELTESTER_VERIFY(start >= 0);
    MODELTESTER_VERIFY(end >= 0);
    MODELTESTER_VERIFY(start <= end);
    // A vertical header has one section per row and a horizontal one per column, counted at the
    // top level. Both ends of the range are sections, so each must be below the count.
    const int itemCount = orientation == Yx::Vertical ? model->rowCount() : model->columnCount();
    MODELTESTER_VERIFY(start < itemCount);
    MODELTESTER_VERIFY(end < itemCount);
    return true;
}

// ---- YxAbstractItemModelTester

YxAbstractItemModelTester::YxAbstractItemModelTester(YxAbstractItemModel *model, YxObject *parent)
    : YxAbstractItemModelTester(model, FailureReportingMode::TestLibrary, parent)
{
}

// The order in here matters: the model is tested for null before it is used, the structural checks
// are connected ahead of the change handlers, and the first full check comes last.
YxAbstractItemModelTester::YxAbstractItemModelTester(YxAbstractItemModel *model, FailureReportingMode mode,
                                                     YxObject *parent)
    : YxObject(parent), d(new YxAbstractItemModelTesterPrivate(model, mode))
{
    if (!model) {
        YxMessageLogger(nullptr, 0, nullptr)
            .fatal("%s: model must not be null",
                   "YxAbstractItemModelTester::YxAbstractItemModelTester(YxAbstractItemModel*, "
                   "FailureReportingMode, YxObject*)");
    }

    // The signals from the model's library: see yxabstractitemmodelsignals_p.h.
    const YxAbstractItemModelSignals &M = yxAbstractItemModelSignals();
    using P = YxAbstractItemModelTesterPrivate;
    // The lambdas keep this raw pointer. Their connections have the tester as context object, so
    // they are dropped together with it.
    P *const p = d;
    const auto runAllChecks = [p] { p->runAllChecks(); };
    // The structural checks first: for a signal that also has a change
    // handler, they run before it.
    connect(model, M.columnsAboutToBeInserted, this, runAllChecks);
    connect(model, M.columnsAboutToBeRemoved, this, runAllChecks);
    connect(model, M.columnsInserted, this, runAllChecks);
    connect(model, M.columnsRemoved, this, runAllChecks);
    connect(model, M.dataChanged, this, runAllChecks);
    connect(model, M.headerDataChanged, this, runAllChecks);
    connect(model, M.layoutAboutToBeChanged, this, runAllChecks);
    connect(model, M.layoutChanged, this, runAllChecks);
    // Moves and the announcement of a reset do not start the structural checks; they are only
    // framed further down.
    connect(model, M.modelReset, this, runAllChecks);
    connect(model, M.rowsAboutToBeInserted, this, runAllChecks);
    connect(model, M.rowsAboutToBeRemoved, this, runAllChecks);
    connect(model, M.rowsInserted, this, runAllChecks);
    connect(model, M.rowsRemoved, this, runAllChecks);

    using C = P::ChangeInFlight;
    // Column changes and moves are only checked for being framed.
    const auto frame = [p](C state, const char *stateStr, bool announcement, int line) {
        // One lambda serves both ends of a change: an announcement opens the state, a completion
        // closes it. The caller gives its own line for the report.
        if (announcement)
            return p->enter(state, stateStr, line);
        return p->leave(state, stateStr, line);
    };
    // The handlers' results are dropped from here on, because a failure has already been reported
    // when they return.
    connect(model, M.layoutAboutToBeChanged, this, [p] { p->layoutAboutToBeChanged(); });
    connect(model, M.layoutChanged, this, [p] { p->layoutChanged(); });
    connect(model, M.columnsAboutToBeInserted, this,
            [p, frame](const YxModelIndex &parent, int start, int end) {
                // The debug line is written only if the change could be opened, so the log does
                // not show an out-of-order signal as a regular step.
                if (frame(C::ColumnsInserted, "ChangeInFlight::ColumnsInserted", true, __LINE__))
                    p->debugRange("columnsAboutToBeInserted", parent, start, end, "last before insertion=");
            });
    connect(model, M.columnsAboutToBeMoved, this,
            [p, frame](const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                       const YxModelIndex &destinationParent, int destinationColumn) {
                if (frame(C::ColumnsMoved, "ChangeInFlight::ColumnsMoved", true, __LINE__))
                    p->debugMove("columnsAboutToBeMoved", sourceParent, sourceStart, sourceEnd, destinationParent,
                                 destinationColumn, "destinationColumn=");
            });
    connect(model, M.columnsAboutToBeRemoved, this,
            [p, frame](const YxModelIndex &parent, int start, int end) {
                if (frame(C::ColumnsRemoved, "ChangeInFlight::ColumnsRemoved", true, __LINE__))
                    p->debugRange("columnsAboutToBeRemoved", parent, start, end, "last before removal=");
            });
    connect(model, M.columnsInserted, this, [p, frame](const YxModelIndex &parent, int start, int end) {
        if (frame(C::ColumnsInserted, "ChangeInFlight::ColumnsInserted", false, __LINE__))
            p->debugRange("columnsInserted", parent, start, end, nullptr);
    });
    // No data is recorded for a move, so its completion proves only that the matching announcement
    // came before it.
    connect(model, M.columnsMoved, this,
            [p, frame](const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                       const YxModelIndex &destinationParent, int destinationColumn) {
                if (frame(C::ColumnsMoved, "ChangeInFlight::ColumnsMoved", false, __LINE__))
                    p->debugMove("columnsMoved", sourceParent, sourceStart, sourceEnd, destinationParent,
                                 destinationColumn, "destinationColumn=");
            });
    connect(model, M.columnsRemoved, this, [p, frame](const YxModelIndex &parent, int start, int end) {
        if (frame(C::ColumnsRemoved, "ChangeInFlight::ColumnsRemoved", false, __LINE__))
            p->debugRange("columnsRemoved", parent, start, end, nullptr);
    });
    // Unlike columns, inserted and removed rows go to full handlers that also compare the count
    // and the neighbouring data.
    connect(model, M.rowsAboutToBeInserted, this,
            [p](const YxModelIndex &parent, int start, int end) { p->rowsAboutToBeInserted(parent, start, end); });
    connect(model, M.rowsAboutToBeMoved, this,
            [p, frame](const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                       const YxModelIndex &destinationParent, int destinationRow) {
                if (frame(C::RowsMoved, "ChangeInFlight::RowsMoved", true, __LINE__))
                    p->debugMove("rowsAboutToBeMoved", sourceParent, sourceStart, sourceEnd, destinationParent,
                                 destinationRow, "destinationRow=");
            });
    connect(model, M.rowsAboutToBeRemoved, this,
            [p](const YxModelIndex &parent, int start, int end) { p->rowsAboutToBeRemoved(parent, start, end); });
    connect(model, M.rowsInserted, this,
            [p](const YxModelIndex &parent, int start, int end) { p->rowsInserted(parent, start, end); });
    connect(model, M.rowsMoved, this,
            [p, frame](const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                       const YxModelIndex &destinationParent, int destinationRow) {
                if (frame(C::RowsMoved, "ChangeInFlight::RowsMoved", false, __LINE__))
                    p->debugMove("rowsMoved", sourceParent, sourceStart, sourceEnd, destinationParent,
                                 destinationRow, "destinationRow=");
            });
    connect(model, M.rowsRemoved, this,
            [p](const YxModelIndex &parent, int start, int end) { p->rowsRemoved(parent, start, end); });
    // A reset replaces the whole content, so nothing could be compared across it; only its two
    // signals are paired.
    connect(model, M.modelAboutToBeReset, this,
            [frame] { frame(C::ModelReset, "ChangeInFlight::ModelReset", true, __LINE__); });
    connect(model, M.modelReset, this,
            [frame] { frame(C::ModelReset, "ChangeInFlight::ModelReset", false, __LINE__); });
    connect(model, M.dataChanged, this,
            [p](const YxModelIndex &topLeft, const YxModelIndex &bottomRight) { p->dataChanged(topLeft, bottomRight); });
    connect(model, M.headerDataChanged, this,
            [p](Yx::Orientation orientation, int first, int last) { p->headerDataChanged(orientation, first, last); });

    // Runs after the connections are made, so rows that the model inserts when this check fetches
    // more are already tracked. It also finds a model that is broken before its first change.
    d->runAllChecks();
}

YxAbstractItemModelTester::~YxAbstractItemModelTester()
{
    delete d;
}

YxAbstractItemModel *YxAbstractItemModelTester::model() const
{
    // Null once the model has been destroyed, even if the tester still exists.
    return d->model.data();
}

YxAbstractItemModelTester::FailureReportingMode YxAbstractItemModelTester::failureReportingMode() const
{
    return d->failureReportingMode;
}

void YxAbstractItemModelTester::setUseFetchMore(bool value)
{
    // Takes effect at the next check. The one in the constructor has already run by then with
    // fetching enabled.
    d->useFetchMore = value;
}

bool YxAbstractItemModelTester::verify(bool statement, const char *statementStr, const char *description,
                                       const char *file, int line)
{
    return d->verify(statement, statementStr, description, file, line);
}

// Gives the test library a text for an index. The result comes from the debug stream and may
// therefore look different from the textOf() form in the tester's own reports; it is a new[]
// string that the caller has to release.
char *toString(const YxModelIndex &index)
{
    return debugTextOf(index);
}

char *toString(const YxPersistentModelIndex &index)
{
    return debugTextOf(index);
}
