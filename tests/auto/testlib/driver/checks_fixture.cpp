// Checks that fail on purpose, run as a child by tst_checks: the exception
// checks and a retrying check whose time-out is too short.
#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxobject.h>

#include <stdexcept>

#include <stdio.h>

namespace {

// Becomes ready when a timer event is processed, so only a check that
// processes events while it waits ever sees it ready.
class Delayed : public YxObject
{
public:
    explicit Delayed(int ms) { startTimer(ms); }
    bool ready = false;

protected:
    void timerEvent(YxTimerEvent *) override { ready = true; }
};

} // namespace

class ChecksFixture : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void throwsOtherType()
    {
        YXVERIFY_THROWS_EXCEPTION(std::logic_error, throw std::runtime_error("disk full"));
    }
    void throwsUnknown() { YXVERIFY_THROWS_EXCEPTION(std::exception, throw 42); }
    void throwsNothing() { YXVERIFY_THROWS_EXCEPTION(std::exception, (void)0); }
    void noExceptionExpected() { YXVERIFY_THROWS_NO_EXCEPTION(throw std::out_of_range("index 7")); }
    void tryTooShort()
    {
        Delayed delayed(150);
        YXTRY_VERIFY_WITH_TIMEOUT(delayed.ready, 100);
    }
    void tryNever()
    {
        int value = 1;
        YXTRY_COMPARE_WITH_TIMEOUT(value, 2, 60);
    }
    // Passes; prints the delays for tst_checks, which runs it alone.
    void delays()
    {
        fprintf(stderr, "delays: mouse %d key %d\n", YxTest::defaultMouseDelay(),
                YxTest::defaultKeyDelay());
    }
};

YXTEST_MAIN(ChecksFixture)
#include "checks_fixture.yxmeta"
