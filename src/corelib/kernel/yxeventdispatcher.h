// yxeventdispatcher.h - the poll()-based event dispatcher, one per thread.
//
// It waits in poll() on a wake-up descriptor (eventfd) and on the registered
// descriptors, with a timeout up to the next timer. A wake-up from another
// thread (a posted event, an exit request) writes the eventfd.
#ifndef YXEVENTDISPATCHER_H
#define YXEVENTDISPATCHER_H

#include "yxabstracteventdispatcher.h"

class YxEventDispatcherPrivate;

class YX_CORE_EXPORT YxEventDispatcher : public YxAbstractEventDispatcher
{
    YX_OBJECT
public:
    // Called on the dispatcher's thread when fd is ready; revents as poll()
    // reports them.
    using DescriptorCallback = void (*)(int fd, short revents, void *userData);

    explicit YxEventDispatcher(YxObject *parent = nullptr);
    ~YxEventDispatcher() override;

    static YxEventDispatcher *instance(YxThread *thread = nullptr);

    bool processEvents(int flags) override;
    bool processEvents(int flags, int maxWaitMs) override;
    void wakeUp() override;
    void interrupt() override;

    using YxAbstractEventDispatcher::registerTimer;
    void registerTimer(int timerId, int intervalMs, Yx::TimerType timerType,
                       YxObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(YxObject *object) override;
    int remainingTime(int timerId) override;
    int registeredTimerCount(YxObject *object = nullptr) const override;

    // Watches fd for events (POLLIN, POLLOUT ...); one watch per descriptor,
    // registering again replaces it. Only from the dispatcher's thread.
    void registerDescriptor(int fd, short events, DescriptorCallback callback, void *userData);
    bool unregisterDescriptor(int fd);

private:
    YxEventDispatcherPrivate *d;
};

#endif // YXEVENTDISPATCHER_H
