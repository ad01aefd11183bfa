// Two test classes in one program, run one after the other by a main() of
// its own. FIXTURE_END chooses how Second::ends() leaves: "abort", "throw",
// "exit", or (unset) normally.
#include <yxtest.h>
#include <yxobject.h>

#include <stdexcept>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

class First : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void passes()
    {
        // While the run goes on, the marker of a premature end is there.
        if (const char *marker = getenv("TEST_PREMATURE_EXIT_FILE"))
            YXVERIFY2(access(marker, F_OK) == 0, marker);
    }
    void fails() { YXCOMPARE(1 + 1, 3); }
};

class Second : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void passes() {}
    void ends()
    {
        const char *how = getenv("FIXTURE_END");
        if (!how)
            return;
        if (strcmp(how, "abort") == 0)
            abort();
        if (strcmp(how, "throw") == 0)
            throw std::runtime_error("escaped");
        if (strcmp(how, "exit") == 0)
            exit(0);
    }
};

int main(int argc, char *argv[])
{
    int failures = 0;
    {
        First first;
        failures += YxTest::yxExec(&first, argc, argv);
    }
    {
        Second second;
        failures += YxTest::yxExec(&second, argc, argv);
    }
    return failures > 127 ? 127 : failures;
}

#include "reportfiles_fixture.yxmeta"
