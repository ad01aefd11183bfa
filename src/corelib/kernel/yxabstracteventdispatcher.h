// yxabstracteventdispatcher.h - the interface of a thread's event source.
//
// Each thread that runs events has one dispatcher (see YxEventDispatcher for
// the implementation). It waits for wake-ups, timers and descriptors, offers
// each system-level event to the installed native event filters, and turns
// what is left into YxCore events (timer events, posted events).
#ifndef YXABSTRACTEVENTDISPATCHER_H
#define YXABSTRACTEVENTDISPATCHER_H

#include "yxobject.h"
#include "yxnamespace.h"

class YxThread;
class YxByteArray;
class YxAbstractNativeEventFilter;
class YxAbstractEventDispatcherPrivate;

class YX_CORE_EXPORT YxAbstractEventDispatcher : public YxObject
{
    YX_OBJECT
public:
    explicit YxAbstractEventDispatcher(YxObject *parent = nullptr);
    ~YxAbstractEventDispatcher() override;

    // The dispatcher of thread, or of the calling thread when thread is null.
    // The calling thread's dispatcher is created on first use; another
    // thread's is returned only when it exists.
    static YxAbstractEventDispatcher *instance(YxThread *thread = nullptr);

    // flags: YxEventLoop::ProcessEventsFlags. Returns whether anything was
    // processed. Runs on the dispatcher's thread only.
    virtual bool processEvents(int flags) = 0;
    // Like processEvents(flags), but blocks at most maxWaitMs (negative: no
    // limit) when WaitForMoreEvents is given.
    virtual bool processEvents(int flags, int maxWaitMs) = 0;
    // Thread-safe: makes a blocked or the next processEvents() return.
    virtual void wakeUp() = 0;
    // Thread-safe: like wakeUp(), and the current processEvents() returns
    // without handling further events.
    virtual void interrupt() = 0;

    // Timers. Ids are positive and unique in the process; allocation is
    // thread-safe. The object must live in the dispatcher's thread.
    int registerTimer(int intervalMs, Yx::TimerType timerType, YxObject *object);
    virtual void registerTimer(int timerId, int intervalMs, Yx::TimerType timerType,
                               YxObject *object) = 0;
    virtual bool unregisterTimer(int timerId) = 0;
    virtual bool unregisterTimers(YxObject *object) = 0;
    // Milliseconds until the timer fires next, -1 for an unknown id.
    virtual int remainingTime(int timerId) = 0;
    // Number of timers registered for object (all timers when null).
    virtual int registeredTimerCount(YxObject *object = nullptr) const = 0;

    static int allocateTimerId() noexcept;

    // Native event filters, called most recently installed first. A filter
    // may be installed once; installing it again moves it to the front.
    void installNativeEventFilter(YxAbstractNativeEventFilter *filter);
    void removeNativeEventFilter(YxAbstractNativeEventFilter *filter);
    // Offers an event to the filters; true when one of them swallowed it.
    bool filterNativeEvent(const YxByteArray &eventType, void *message, long *result);
    // Used by ~YxAbstractNativeEventFilter.
    static void removeNativeEventFilterEverywhere(YxAbstractNativeEventFilter *filter);

YX_SIGNALS:
    void aboutToBlock();
    void awake();

private:
    YxAbstractEventDispatcherPrivate *d_abstract;
};

#endif // YXABSTRACTEVENTDISPATCHER_H
