/*
 * Runs a nestable event loop on top of the thread's event dispatcher. exec() registers the loop
 * with the thread data, then drives the dispatcher until the exit flag is set, while exit() may
 * set that flag from another thread and interrupts the loop's thread so that the flag gets tested.
 * The state the two share is atomic. Both processEvents() overloads and exec() refuse to work
 * outside the thread the loop object belongs to.
 */
#include "yxeventloop.h"

#include "yxcoreevent.h"
#include "yxeventdispatcher.h"
#include "yxlogging.h"
#include "yxthread.h"
#include "yxthread_p.h"
#include "yxthreadsync.h"

class YxEventLoopPrivate : public YxEventLoopControl
{
public:
    // Atomic because exit() and isRunning() may read it from a thread other than the one in
    // exec().
    std::atomic<bool> running{false};
};

YxEventLoop::YxEventLoop(YxObject *parent) : YxObject(parent), d(new YxEventLoopPrivate)
{
}

YxEventLoop::~YxEventLoop()
{
    if (d->running.load())
        yxWarning("YxEventLoop: Destroyed while the event loop is still running");
    delete d;
}

namespace {

// The dispatcher of the loop's thread, provided the caller runs there.
YxEventDispatcher *dispatcherFor(const YxEventLoop *loop, const char *where)
{
    YxThreadData *data = YxThreadData::current();
    if (loop->thread() != data->thread()) {
        yxWarning("%s: Cannot process events of an event loop that belongs to another thread", where);
        return nullptr;
    }
    return data->eventDispatcher();
}

} // namespace

bool YxEventLoop::processEvents(ProcessEventsFlags flags)
{
    YxEventDispatcher *dispatcher = dispatcherFor(this, "YxEventLoop::processEvents");
    return dispatcher && dispatcher->processEvents(flags);
}

void YxEventLoop::processEvents(ProcessEventsFlags flags, int maxTimeMs)
{
    YxEventDispatcher *dispatcher = dispatcherFor(this, "YxEventLoop::processEvents");
    if (!dispatcher)
        return;
    const YxDeadlineTimer deadline(maxTimeMs);
    // The deadline is tested only after a pass, so even a maxTimeMs of 0 gives one full pass.
    if (!(flags & WaitForMoreEvents)) {
        while (dispatcher->processEvents(flags) && !deadline.hasExpired()) {
        }
        return;
    }
    while (!deadline.hasExpired()) {
        const yxint64 left = deadline.remainingTime();
        // The remaining time is 64-bit but the dispatcher takes an int; a longer wait is cut into
        // pieces and the loop goes round for the rest.
        dispatcher->processEvents(flags, left > INT32_MAX ? INT32_MAX : static_cast<int>(left));
    }
}

int YxEventLoop::exec(ProcessEventsFlags flags)
{
    YxThreadData *data = YxThreadData::current();
    if (d->running.load()) {
        yxWarning("YxEventLoop::exec: instance %p has already called exec()", static_cast<void *>(this));
        return -1;
    }
    if (thread() != data->thread()) {
        yxWarning("YxEventLoop::exec: Cannot run an event loop that belongs to another thread");
        return -1;
    }
    YxEventDispatcher *dispatcher = data->eventDispatcher();
    // Reset before running becomes true: exit() ignores a loop that is not running, so no request
    // for this run can be wiped out here.
    d->exitRequested.store(false);
    d->returnCode.store(0);
    d->running.store(true);
    data->pushEventLoop(this, d);

    // Leaves the loop level even when a handler throws. After an explicit release(), active keeps
    // the destructor from popping twice or touching d, which deferred deletion may already have
    // freed.
    struct LevelGuard
    {
        YxThreadData *data;
        YxEventLoop *loop;
        YxEventLoopPrivate *d;
        bool active = true;
        void release()
        {
            if (!active)
                return;
            active = false;
            data->popEventLoop(loop);
            d->running.store(false);
        }
        ~LevelGuard() { release(); }
    } guard{data, this, d};

    while (!d->exitRequested.load(std::memory_order_acquire))
        dispatcher->processEvents(flags | WaitForMoreEvents);

    const int code = d->returnCode.load();
    guard.release();
    // Back at the outer level: what was scheduled for deletion inside the
    // loop and is still queued goes now. The loop object itself may be among
    // it, so nothing below touches this.
    data->sendPostedEvents(nullptr, YxEvent::DeferredDelete, false);
    return code;
}

void YxEventLoop::exit(int returnCode)
{
    if (!d->running.load())
        return;
    // The code is stored before the release store of the flag, so exec(), which reads the flag
    // with acquire, sees the matching code.
    d->returnCode.store(returnCode);
    d->exitRequested.store(true, std::memory_order_release);
    if (YxThreadData *data = YxThreadData::get(thread()))
        data->interrupt();
}

bool YxEventLoop::isRunning() const
{
    return d->running.load();
}

void YxEventLoop::wakeUp()
{
    if (YxThreadData *data = YxThreadData::get(thread()))
        data->wakeUp();
}

void YxEventLoop::quit()
{
    exit(0);
}

bool YxEventLoop::event(YxEvent *event)
{
    if (event->type() == YxEvent::Quit) {
        exit(0);
        return true;
    }
    return YxObject::event(event);
}
