// The test of include_cost.sh in doctest (see tst_yxtest.cpp); main() is in
// a source of its own, as usual.
#include <doctest/doctest.h>

#include <string>

namespace {
// Exercises a small account through doctest cases, from plain checks to a table of rows and a
// skipped case. The fixture macro derives a class from AccountFixture for each case, and a new
// object is built for each run, so balance and deposits start at 0 whatever ran before.
struct Account
{
    int balance = 0;
    int deposits = 0;
    bool withdraw(int amount)
    {
        // The comparison comes before the subtraction, so a refused withdrawal leaves balance
        // untouched.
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

struct AccountFixture
{
    Account account;
};

TEST_CASE_FIXTURE(AccountFixture, "starts empty") { CHECK(account.balance == 0); }
TEST_CASE_FIXTURE(AccountFixture, "deposit")
{
    account.deposit(5);
    CHECK(account.balance == 5);
    CHECK(account.deposits == 1);
}
TEST_CASE_FIXTURE(AccountFixture, "withdraw")
{
    account.deposit(5);
    CHECK(account.withdraw(3));
    CHECK(account.balance == 2);
}
TEST_CASE_FIXTURE(AccountFixture, "overdraw")
{
    CHECK_FALSE(account.withdraw(1));
    CHECK(account.balance == 0);
}
TEST_CASE_FIXTURE(AccountFixture, "ordering")
{
    account.deposit(2);
    CHECK_GT(account.balance, 1);
    CHECK_LE(account.balance, 2);
}
TEST_CASE_FIXTURE(AccountFixture, "interest") { CHECK(account.balance * 1.05 == doctest::Approx(0.0)); }
TEST_CASE_FIXTURE(AccountFixture, "owner")
{
    const std::string owner = "ada";
    CHECK(owner.substr(0, 1) == std::string("a"));
}
TEST_CASE_FIXTURE(AccountFixture, "warning")
{
    MESSAGE("low balance");
}
TEST_CASE_FIXTURE(AccountFixture, "series")
{
    struct Row
    {
        const char *name;
        int amount;
        int expected;
    };
    const Row rows[] = {{"small", 1, 1}, {"large", 1000, 1000}, {"zero", 0, 0}};
    for (const Row &row : rows) {
        // doctest enters one new subcase per run and then starts the case again with a new
        // fixture, so the three rows take three runs. The subcases share one source line and
        // differ only by name: a repeated name would keep its row from running.
        SUBCASE(row.name)
        {
            account.deposit(row.amount);
            CHECK_FALSE(std::string(row.name).empty());
            CHECK(account.balance == row.expected);
        }
    }
}
TEST_CASE_FIXTURE(AccountFixture, "later" * doctest::skip()) {}
} // namespace
