// yxabstractitemmodeltester.h - checks that an item model keeps the model
// contract while a test drives it.
//
//     YxStringListModel model;
//     YxAbstractItemModelTester tester(&model);
//     model.insertRows(0, 3); // checked as it happens
//
// The tester checks the model's structure when it is created and after
// every change signal, and checks every announced change (insertions,
// removals, moves, layout changes, resets) when the model reports it done.
// It only reads the model (and asks it to fetch more); keep it alive as long
// as the model should be watched.
#ifndef YXABSTRACTITEMMODELTESTER_H
#define YXABSTRACTITEMMODELTESTER_H

#include "yxtestglobal.h"
#include "yxobject.h"

class YxAbstractItemModel;
class YxAbstractItemModelTesterPrivate;
class YxModelIndex;
class YxPersistentModelIndex;

class YX_TEST_EXPORT YxAbstractItemModelTester : public YxObject
{
    YX_OBJECT

public:
    enum class FailureReportingMode {
        TestLibrary, // a failed check fails the running test
        Warning,     // a warning in the logging category "yx.modeltest"
        Fatal        // a fatal message: the process ends
    };

    explicit YxAbstractItemModelTester(YxAbstractItemModel *model, YxObject *parent = nullptr);
    YxAbstractItemModelTester(YxAbstractItemModel *model, FailureReportingMode mode, YxObject *parent = nullptr);
    ~YxAbstractItemModelTester() override;

    // Null once the model has been destroyed.
    YxAbstractItemModel *model() const;
    FailureReportingMode failureReportingMode() const;
    // With false the tester never asks the model to fetch more data.
    void setUseFetchMore(bool value);

    // Reports statement as the tester's own checks do, in its mode.
    bool verify(bool statement, const char *statementStr, const char *description, const char *file, int line);

private:
    friend class YxAbstractItemModelTesterPrivate;
    YxAbstractItemModelTesterPrivate *d;
};

// A failed YXCOMPARE of indexes shows them as the debug stream does.
YX_TEST_FUNCTION_EXPORT char *toString(const YxModelIndex &index);
YX_TEST_FUNCTION_EXPORT char *toString(const YxPersistentModelIndex &index);

#endif // YXABSTRACTITEMMODELTESTER_H
