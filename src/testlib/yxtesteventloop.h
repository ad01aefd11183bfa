// yxtesteventloop.h - lets a test wait, in a nested event loop, for something
// asynchronous to happen, bounded by a time-out.
//
// A wait ends when exitLoop() is called (from any thread), when its time-out
// expires, or - through the shared instance() - as soon as a check of the
// running test fails, so a failing test never sits out its whole time-out.
//
//     YxTestEventLoop &loop = YxTestEventLoop::instance();
//     YxObject::connect(&job, &Job::finished, &loop, &YxTestEventLoop::exitLoop);
//     job.start();
//     loop.enterLoop(5);
//     YXVERIFY(!loop.timeout());
//
// Waits nest: a wait started while another one runs (say, from a slot called
// inside it) ends first; exitLoop() ends the innermost wait, and a time-out
// ends the wait it belongs to once the waits inside it have returned.
#ifndef YXTESTEVENTLOOP_H
#define YXTESTEVENTLOOP_H

#include "yxtestglobal.h"

#include <yxobject.h>

class YxEventLoop;
class YxTimerEvent;

class YX_TEST_EXPORT YxTestEventLoop : public YxObject
{
    YX_OBJECT
public:
    explicit YxTestEventLoop(YxObject *parent = nullptr);
    ~YxTestEventLoop() override;

    // Waits until exitLoop() or until the time-out (in seconds / in
    // milliseconds) expires. Must be called in the object's thread.
    void enterLoop(int seconds) { enterLoopMSecs(seconds * 1000); }
    void enterLoopMSecs(int ms);

    // Whether the last wait that returned ended because its time-out expired.
    bool timeout() const noexcept { return m_timeout; }

    // The shared loop of the process, owned by the application object (so it
    // dies with it; the next call then makes a fresh one). Meant for the
    // application's thread.
    static YxTestEventLoop &instance();

public YX_SLOTS:
    // Ends the innermost running wait. From another thread it is handed over
    // to the object's thread as a queued call.
    void exitLoop();

protected:
    void timerEvent(YxTimerEvent *event) override;

private:
    struct Wait;

    // The innermost running wait, linked to the waits it interrupted; null
    // when idle.
    Wait *m_wait = nullptr;
    bool m_timeout = false;
};

#endif // YXTESTEVENTLOOP_H
