// The test of include_cost.sh in YxTest: one class, ten test functions, one
// data table. The same test is written for each peer beside it.
#include <yxtest.h>

namespace {
// Tests a small account through the private slots of one class. The slots work on the member
// account, which init() replaces with a new Account, so each test function can count from balance
// 0. series() takes its values from the table that series_data() builds, one row at a time.
struct Account
{
    int balance = 0;
    int deposits = 0;
    bool withdraw(int amount)
    {
        if (amount > balance)
            return false;
        balance -= amount;
        return true;
    }
    void deposit(int amount)
    {
        balance += amount;
        ++deposits;
    }
};
} // namespace

class TestAccount : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void init() { account = Account(); }
    void startsEmpty() { YXCOMPARE(account.balance, 0); }
    void deposit()
    {
        account.deposit(5);
        YXCOMPARE(account.balance, 5);
        YXCOMPARE(account.deposits, 1);
    }
    void withdraw()
    {
        account.deposit(5);
        YXVERIFY(account.withdraw(3));
        YXCOMPARE(account.balance, 2);
    }
    void overdraw()
    {
        YXVERIFY(!account.withdraw(1));
        YXCOMPARE(account.balance, 0);
    }
    void ordering()
    {
        account.deposit(2);
        YXCOMPARE_GT(account.balance, 1);
        YXCOMPARE_LE(account.balance, 2);
    }
    void interest() { YXCOMPARE(account.balance * 1.05, 0.0); }
    void owner()
    {
        const YxString owner = YxString::fromLatin1("ada");
        YXCOMPARE(owner.toUpper(), YxString::fromLatin1("ADA"));
    }
    void warning()
    {
        // The expected message is declared before it is sent, and its type and text are those of
        // the yxWarning() call below.
        YxTest::ignoreMessage(YxWarningMsg, "low balance");
        yxWarning("low balance");
    }
    void series_data()
    {
        YxTest::addColumn<YxString>("name");
        YxTest::addColumn<int>("amount");
        YxTest::addColumn<int>("expected");
        // Values are streamed in the order of the addColumn() calls: name, amount, expected.
        YxTest::newRow("small") << YxString::fromLatin1("small") << 1 << 1;
        YxTest::newRow("large") << YxString::fromLatin1("large") << 1000 << 1000;
        YxTest::newRow("zero") << YxString::fromLatin1("zero") << 0 << 0;
    }
    void series()
    {
        // The names and types fetched here repeat those of the columns in series_data(); change
        // both together.
        YXFETCH(YxString, name);
        YXFETCH(int, amount);
        YXFETCH(int, expected);
        // The row large expects exactly 1000, which holds only if init() has cleared the 1
        // deposited for small.
        account.deposit(amount);
        YXVERIFY(!name.isEmpty());
        YXCOMPARE(account.balance, expected);
    }
    void later() { YXSKIP("statements are not written yet"); }

private:
    Account account;
};

YXTEST_APPLESS_MAIN(TestAccount)
#include "tst_yxtest.yxmeta"
