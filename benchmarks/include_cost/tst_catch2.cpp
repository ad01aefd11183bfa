// The test of include_cost.sh in Catch2 (see tst_yxtest.cpp); main() is in
// a source of its own, as usual.
#include <catch2/catch.hpp>

#include <string>
#include <tuple>

namespace {
// Runs a small account through Catch2 cases that check its arithmetic, print a warning or take
// their values from a table. Each case becomes a method of a class derived from AccountFixture,
// which is why the bodies use account directly. Catch2 builds a new object for each run, so no
// case sees the deposits of another and their order does not matter.
struct Account
{
    int balance = 0;
    int deposits = 0;
    bool withdraw(int amount)
    {
        // An amount equal to the balance is allowed: with 5 in the account, withdraw(5) returns
        // true and leaves 0.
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
} // namespace

TEST_CASE_METHOD(AccountFixture, "starts empty") { CHECK(account.balance == 0); }
TEST_CASE_METHOD(AccountFixture, "deposit")
{
    account.deposit(5);
    CHECK(account.balance == 5);
    CHECK(account.deposits == 1);
}
TEST_CASE_METHOD(AccountFixture, "withdraw")
{
    account.deposit(5);
    CHECK(account.withdraw(3));
    CHECK(account.balance == 2);
}
TEST_CASE_METHOD(AccountFixture, "overdraw")
{
    CHECK_FALSE(account.withdraw(1));
    CHECK(account.balance == 0);
}
TEST_CASE_METHOD(AccountFixture, "ordering")
{
    account.deposit(2);
    CHECK(account.balance > 1);
    CHECK(account.balance <= 2);
}
TEST_CASE_METHOD(AccountFixture, "interest") { CHECK(account.balance * 1.05 == Approx(0.0)); }
TEST_CASE_METHOD(AccountFixture, "owner")
{
    const std::string owner = "ada";
    CHECK(owner.substr(0, 1) == std::string("a"));
}
TEST_CASE_METHOD(AccountFixture, "warning") { WARN("low balance"); }
TEST_CASE_METHOD(AccountFixture, "series")
{
    // GENERATE runs the whole case again for each row on a new fixture, so large ends at 1000, not
    // at 1001.
    auto [name, amount, expected] = GENERATE(table<const char *, int, int>(
            {{"small", 1, 1}, {"large", 1000, 1000}, {"zero", 0, 0}}));
    account.deposit(amount);
    CHECK_FALSE(std::string(name).empty());
    CHECK(account.balance == expected);
}
// Hidden: the version packaged here cannot skip at run time.
TEST_CASE_METHOD(AccountFixture, "later", "[.]") {}
