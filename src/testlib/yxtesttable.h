// yxtesttable.h - a data table of a data-driven test: typed, named columns
// and named rows. A function's _data slot fills the current table; the
// initTestCase_data slot fills the global one.
#ifndef YXTESTTABLE_H
#define YXTESTTABLE_H

#include "yxtestglobal.h"

class YxTestData;
class YxTestTablePrivate;

class YX_TEST_EXPORT YxTestTable
{
public:
    // Every constructed table becomes the current one; destroying any table
    // leaves no current table.
    YxTestTable();
    ~YxTestTable();

    // name is borrowed, not copied: it must outlive the table (it is
    // normally a string literal). type is a meta type id, never 0.
    void addColumn(int type, const char *name);
    YxTestData *newData(const char *tag);

    int elementCount() const;            // columns
    int elementTypeId(int index) const;  // -1 out of range
    const char *dataTag(int index) const; // column name, null out of range
    int indexOf(const char *elementName) const;
    bool isEmpty() const;                // no columns (rows do not count)

    int dataCount() const;               // rows
    YxTestData *testData(int index) const; // null out of range

    static YxTestTable *globalTestTable(); // created on first use
    static YxTestTable *currentTestTable();
    static void clearGlobalTestTable();

private:
    YX_DISABLE_COPY_MOVE(YxTestTable)
    YxTestTablePrivate *d;
};

#endif // YXTESTTABLE_H
