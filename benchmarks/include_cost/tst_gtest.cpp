// The test of include_cost.sh in GoogleTest (see tst_yxtest.cpp).
#include <gtest/gtest.h>

#include <string>

namespace {
// Checks a small account with GoogleTest, using one fixture for the plain tests and another for
// the rows of a table. GoogleTest creates a new fixture object for each test and each parameter,
// so every body starts with balance and deposits at 0. The EXPECT macros record a failure and go
// on, so later checks in the same body still run.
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

class AccountTest : public ::testing::Test
{
protected:
    Account account;
};

TEST_F(AccountTest, StartsEmpty) { EXPECT_EQ(account.balance, 0); }
TEST_F(AccountTest, Deposit)
{
    account.deposit(5);
    EXPECT_EQ(account.balance, 5);
    EXPECT_EQ(account.deposits, 1);
}
TEST_F(AccountTest, Withdraw)
{
    account.deposit(5);
    EXPECT_TRUE(account.withdraw(3));
    EXPECT_EQ(account.balance, 2);
}
TEST_F(AccountTest, Overdraw)
{
    EXPECT_FALSE(account.withdraw(1));
    EXPECT_EQ(account.balance, 0);
}
TEST_F(AccountTest, Ordering)
{
    account.deposit(2);
    EXPECT_GT(account.balance, 1);
    EXPECT_LE(account.balance, 2);
}
TEST_F(AccountTest, Interest) { EXPECT_DOUBLE_EQ(account.balance * 1.05, 0.0); }
TEST_F(AccountTest, Owner)
{
    const std::string owner = "ada";
    EXPECT_EQ(owner.substr(0, 1), std::string("a"));
}
TEST_F(AccountTest, Warning)
{
    // Stderr stays redirected until GetCapturedStderr() ends the capture and returns the text, so
    // the two calls must stay paired around the write.
    testing::internal::CaptureStderr();
    fputs("low balance\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "low balance\n");
}

struct Row
{
    const char *name;
    int amount;
    int expected;
};
// TEST_P needs a fixture that supplies GetParam(), which AccountTest does not, so the rows get a
// fixture with an account of their own.
class AccountSeries : public ::testing::TestWithParam<Row>
{
protected:
    Account account;
};
TEST_P(AccountSeries, Series)
{
    const Row &row = GetParam();
    account.deposit(row.amount);
    EXPECT_FALSE(std::string(row.name).empty());
    EXPECT_EQ(account.balance, row.expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, AccountSeries,
                         ::testing::Values(Row{"small", 1, 1}, Row{"large", 1000, 1000},
                                           Row{"zero", 0, 0}));
// GTEST_SKIP returns from the body, so statements placed after it would not run.
TEST_F(AccountTest, Later) { GTEST_SKIP() << "statements are not written yet"; }
} // namespace
