// A small test of Calculator that shows each kind of verdict: passes, one
// deliberate failure, a skip, an expected failure and a data-driven test.
#include <yxtest.h>

#include "calculator.h"

class TestCalculator : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void init()
    {
        // Every test function starts with a fresh calculator.
        calc = Calculator();
    }

    void addition()
    {
        YXCOMPARE(calc.evaluate("2 + 3"), 5.0);
        YXCOMPARE(calc.evaluate("1.5 + 1.5 + 1"), 4.0);
        YXCOMPARE(calc.error(), Calculator::NoError);
    }

    void precedence()
    {
        YXCOMPARE(calc.evaluate("2 + 3 * 4"), 14.0);
        YXCOMPARE(calc.evaluate("(2 + 3) * 4"), 20.0);
        YXCOMPARE(calc.evaluate("8 / 4 / 2"), 1.0);
    }

    // A data-driven test: evaluate() runs once per row of this table, and
    // each row is reported under its own tag (run one with "evaluate:modulo").
    void evaluate_data()
    {
        YxTest::addColumn<YxString>("expression");
        YxTest::addColumn<double>("result");
        YxTest::newRow("sum") << YxString::fromLatin1("1 + 2 + 3") << 6.0;
        YxTest::newRow("nested") << YxString::fromLatin1("((1 + 2) * (3 + 4))") << 21.0;
        YxTest::newRow("division") << YxString::fromLatin1("7 / 2") << 3.5;
    }

    void evaluate()
    {
        YXFETCH(YxString, expression);
        YXFETCH(double, result);
        YXCOMPARE(calc.evaluate(expression.toUtf8().constData()), result);
    }

    void errors()
    {
        calc.evaluate("1 / 0");
        YXCOMPARE(calc.error(), Calculator::DivisionByZero);
        calc.evaluate("2 +");
        YXCOMPARE(calc.error(), Calculator::SyntaxError);
        calc.evaluate("(1 + 2");
        YXCOMPARE(calc.error(), Calculator::SyntaxError);
        YXCOMPARE(calc.successCount(), 0);
    }

    void counting()
    {
        calc.evaluate("1 + 1");
        calc.evaluate("1 / 0");
        calc.evaluate("2 * 2");
        // This comparison fails ON PURPOSE, to show how a failure is reported:
        // the expected value ignores that "1 / 0" is an error and not counted.
        YXCOMPARE(calc.successCount(), 3);
    }

    void negativeNumbers()
    {
        // A leading minus sign is a known gap of the parser. The check below
        // is expected to fail until it is fixed; then it becomes an XPASS and
        // tells us to remove this line.
        YXEXPECT_FAIL("", "a leading minus sign is not supported yet", Continue);
        YXCOMPARE(calc.evaluate("-3 + 5"), 2.0);
        // Continue: the function goes on after the expected failure.
        YXCOMPARE(calc.evaluate("0 - 3 + 5"), 2.0);
    }

    void powers()
    {
        YXSKIP("the ^ operator is planned for a later version");
        YXCOMPARE(calc.evaluate("2 ^ 10"), 1024.0);
    }

private:
    Calculator calc;
};

YXTEST_APPLESS_MAIN(TestCalculator)
#include "tst_calculator.yxmeta"
