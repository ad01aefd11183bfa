// testeventloop_scenarios.cpp - tests that fail while they wait in the shared
// test event loop, and the lifetime of that loop across application objects.
// tst_testeventloop runs it as a child process.
#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxlogging.h>
#include <yxpointer.h>
#include <yxtest.h>
#include <yxtesteventloop.h>

#include <stdio.h>
#include <string.h>

namespace {

// Runs action once, from a timer event, after ms milliseconds.
class Later : public YxObject
{
public:
    // The timer repeats until it is killed, so the single run depends on timerEvent(), not on this
    // call.
    Later(int ms, void (*action)()) : m_action(action), m_id(startTimer(ms)) {}

protected:
    void timerEvent(YxTimerEvent *event) override
    {
        if (event->timerId() != m_id)
            return;
        // Stop the timer before the action runs: if the action processes events itself, a second
        // tick cannot start it again.
        killTimer(m_id);
        m_id = 0;
        m_action();
    }

private:
    void (*m_action)();
    int m_id;
};

void waitLong()
{
    YxTestEventLoop &loop = YxTestEventLoop::instance();
    loop.enterLoop(60);
    // timeout=0 means the wait ended before its limit ran out, timeout=1 that nothing ended it
    // sooner.
    printf("woke up: timeout=%d\n", int(loop.timeout()));
    fflush(stdout);
}

const char *yesNo(bool b)
{
    return b ? "yes" : "no";
}

int lifetime(int argc, char **argv)
{
    // A guarded pointer turns null when its object is destroyed, so it can still be tested after
    // the block below has ended the application.
    YxPointer<YxTestEventLoop> first;
    {
        YxCoreApplication app(argc, argv);
        first = &YxTestEventLoop::instance();
        printf("owned by the application: %s\n", yesNo(first->parent() == &app));
        printf("same object again: %s\n", yesNo(&YxTestEventLoop::instance() == first.data()));
    }
    printf("destroyed with it: %s\n", yesNo(first.isNull()));
    {
        YxCoreApplication app(argc, argv);
        // The parent is compared, not the address, since a new loop may reuse the memory of the
        // old one.
        printf("fresh one owned by the new application: %s\n",
               yesNo(YxTestEventLoop::instance().parent() == &app));
    }
    printf("without application, no parent: %s\n",
           yesNo(YxTestEventLoop::instance().parent() == nullptr));
    return 0;
}

} // namespace

class Scenarios : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void failInTimer()
    {
        Later later(10, [] { YxTest::yxVerify(false, "false", "", __FILE__, __LINE__); });
        waitLong();
    }

    void warningTurnedFailure()
    {
        // Must come before the wait, because the warning is logged from inside the loop.
        YxTest::failOnWarning("boom");
        Later later(10, [] { yxWarning("boom"); });
        waitLong();
    }
};

int main(int argc, char **argv)
{
    // Handled before main creates its application, as lifetime() creates and destroys its own, one
    // at a time.
    if (argc > 1 && strcmp(argv[1], "lifetime") == 0)
        return lifetime(argc, argv);
    YxCoreApplication app(argc, argv);
    Scenarios scenarios;
    return YxTest::yxExec(&scenarios, argc, argv);
}

#include "testeventloop_scenarios.yxmeta"
