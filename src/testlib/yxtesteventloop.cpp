// yxtesteventloop.cpp - the test event loop and its shared instance.
#include "yxtesteventloop.h"

#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxeventloop.h>
#include <yxlogging.h>
#include <yxmetamethod.h>
#include <yxpointer.h>
#include <yxthread.h>

#include <mutex>

// One running wait. It lives on the stack of enterLoopMSecs(), so nothing
// here outlives the wait it describes.
struct YxTestEventLoop::Wait
{
    YxEventLoop *loop = nullptr;
    int timerId = -1;
    bool timedOut = false;
    Wait *outer = nullptr;
};

YxTestEventLoop::YxTestEventLoop(YxObject *parent) : YxObject(parent) {}

YxTestEventLoop::~YxTestEventLoop()
{
    // Destroyed while waiting (say, with the application object from inside
    // the wait): let every wait return; enterLoopMSecs() notices that the
    // object is gone and touches nothing of it.
    for (Wait *w = m_wait; w; w = w->outer) {
        w->timerId = -1; // the base class drops the timers themselves
        w->loop->exit(0);
    }
}

void YxTestEventLoop::enterLoopMSecs(int ms)
{
    if (thread() != YxThread::currentThread()) {
        yxWarning("YxTestEventLoop::enterLoop: Cannot wait in an object of another thread");
        return;
    }

    YxEventLoop loop;
    Wait wait;
    wait.loop = &loop;
    wait.outer = m_wait;
    m_timeout = false;
    wait.timerId = startTimer(ms < 0 ? 0 : ms);
    if (wait.timerId == 0) {
        // Without a timer the wait could never end by itself.
        yxWarning("YxTestEventLoop::enterLoop: Cannot start the time-out timer");
        return;
    }

    YxPointer<YxTestEventLoop> self(this);
    m_wait = &wait;
    loop.exec();
    if (!self)
        return;

    m_wait = wait.outer;
    // The loop may have been left without exitLoop(), e.g. by the
    // application's exit(); the timer must not fire into a later wait.
    if (wait.timerId != -1)
        killTimer(wait.timerId);
    m_timeout = wait.timedOut;
}

void YxTestEventLoop::exitLoop()
{
    if (thread() != YxThread::currentThread()) {
        YxMetaObject::invokeMethod(this, "exitLoop", Yx::QueuedConnection);
        return;
    }
    if (!m_wait)
        return;
    if (m_wait->timerId != -1)
        killTimer(m_wait->timerId);
    m_wait->timerId = -1;
    m_wait->loop->exit(0);
}

void YxTestEventLoop::timerEvent(YxTimerEvent *event)
{
    const int id = event->timerId();
    for (Wait *w = m_wait; w; w = w->outer) {
        if (w->timerId != id)
            continue;
        w->timedOut = true;
        m_timeout = true;
        if (w == m_wait) {
            exitLoop();
        } else {
            // An interrupted wait timed out: it returns as soon as the waits
            // inside it have.
            killTimer(id);
            w->timerId = -1;
            w->loop->exit(0);
        }
        return;
    }
}

YxTestEventLoop &YxTestEventLoop::instance()
{
    static std::mutex mutex;
    static YxPointer<YxTestEventLoop> shared;
    std::lock_guard<std::mutex> lock(mutex);
    if (shared.isNull())
        shared = new YxTestEventLoop(YxCoreApplication::instance());
    return *shared.data();
}
