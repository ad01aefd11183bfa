// yxtestdata.h - one row of a data table: its tag and one type-erased cell
// per column, each a heap copy made and destroyed through the column's meta
// type.
#ifndef YXTESTDATA_H
#define YXTESTDATA_H

#include "yxtestglobal.h"

class YxTestTable;
class YxTestDataPrivate;

class YX_TEST_EXPORT YxTestData
{
public:
    // Rows are made by YxTestTable::newData, which owns them.
    YxTestData(const char *tag, YxTestTable *parent);
    ~YxTestData();

    // Copies the value of meta type `type` into the next unfilled cell. A
    // 64-bit integer in range is accepted for a 32-bit integer column.
    void append(int type, const void *data);
    // The cell of column index, or null while it is unfilled.
    void *data(int index) const;
    const char *dataTag() const;
    YxTestTable *parent() const;
    int dataCount() const; // filled cells

private:
    friend class YxTestTable;
    YX_DISABLE_COPY_MOVE(YxTestData)
    YxTestDataPrivate *d;
};

namespace YxTestPrivate {
// Warns when the table's last row got fewer values than the table has
// columns; called when the next row starts and when a _data slot returns.
YX_TEST_FUNCTION_EXPORT void checkLastRowComplete(const YxTestTable *table);
} // namespace YxTestPrivate

#endif // YXTESTDATA_H
