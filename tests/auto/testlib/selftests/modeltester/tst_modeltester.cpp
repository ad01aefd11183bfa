// A model tester watching a correct model (its debug description of an
// insertion), two broken models that fail the test (a comparison and a
// verification), and a broken model reported as a warning.
#include <yxtest.h>

#include <yxabstractitemmodel.h>
#include <yxobject.h>
#include <yxstringlistmodel.h>
#include <yxvariant.h>

namespace {

class CheckStateList : public YxStringListModel
{
public:
    CheckStateList() : YxStringListModel(YxStringList{"a"}) {}
    YxVariant data(const YxModelIndex &index, int role) const override
    {
        return role == Yx::CheckStateRole ? YxVariant(3) : YxStringListModel::data(index, role);
    }
};

class AlignmentList : public YxStringListModel
{
public:
    AlignmentList() : YxStringListModel(YxStringList{"a"}) {}
    YxVariant data(const YxModelIndex &index, int role) const override
    {
        return role == Yx::TextAlignmentRole ? YxVariant(0x400 | Yx::AlignLeft)
                                             : YxStringListModel::data(index, role);
    }
};

// Row 1 claims to be row 0.
class WrongRowList : public YxStringListModel
{
public:
    WrongRowList() : YxStringListModel(YxStringList{"a", "b"}) {}
    YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const override
    {
        return hasIndex(row, column, parent) ? createIndex(row == 1 ? 0 : row, column) : YxModelIndex();
    }
};

} // namespace

class ModelTester : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void correctModel()
    {
        YxStringListModel model(YxStringList{"first"});
        YxAbstractItemModelTester tester(&model);
        YXVERIFY(model.insertRows(1, 1));
    }

    void failingCompare()
    {
        WrongRowList model;
        YxAbstractItemModelTester tester(&model);
    }

    void failingVerify()
    {
        CheckStateList model;
        YxAbstractItemModelTester tester(&model);
    }

    void warningMode()
    {
        AlignmentList model;
        YxAbstractItemModelTester tester(&model, YxAbstractItemModelTester::FailureReportingMode::Warning);
    }
};

YXTEST_MAIN(ModelTester)
#include "tst_modeltester.yxmeta"
