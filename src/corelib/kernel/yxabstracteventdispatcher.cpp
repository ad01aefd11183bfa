/*
 * Holds what event dispatchers have in common: a registry of live dispatchers, a source of timer
 * ids and a list of native event filters for each dispatcher. The constructor and destructor keep
 * the registry current, so that a filter can be taken out of every list at once. One mutex guards
 * the registry and the lists, and it is released while a filter runs, so filters may install or
 * remove others.
 */
#include "yxabstracteventdispatcher.h"

#include "yxabstractnativeeventfilter.h"
#include "yxeventdispatcher.h"
#include "yxlogging.h"
#include "yxthread.h"
#include "yxthread_p.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// One lock for every dispatcher's filter list: filters are installed and
// removed rarely, and a filter's destructor must reach the lists of
// dispatchers in other threads.
std::mutex &filterMutex()
{
    // A local static is created on first use, so dispatchers built during static initialisation
    // find it ready.
    static std::mutex m;
    return m;
}

// Callers must hold filterMutex() while they use the list.
std::vector<YxAbstractEventDispatcher *> &allDispatchers()
{
    static std::vector<YxAbstractEventDispatcher *> list;
    return list;
}

std::atomic<int> nextTimerId{1};

} // namespace

class YxAbstractEventDispatcherPrivate
{
public:
    std::vector<YxAbstractNativeEventFilter *> filters; // front is called first
    // Mirrors filters.size(). It is written under the mutex but read without it, so each change to
    // the list must store it again.
    std::atomic<int> filterCount{0};
};

YxAbstractEventDispatcher::YxAbstractEventDispatcher(YxObject *parent)
    : YxObject(parent), d_abstract(new YxAbstractEventDispatcherPrivate)
{
    std::lock_guard<std::mutex> lock(filterMutex());
    allDispatchers().push_back(this);
}

YxAbstractEventDispatcher::~YxAbstractEventDispatcher()
{
    {
        // Leaving the registry comes before the delete below, so
        // removeNativeEventFilterEverywhere() cannot reach a freed filter list.
        std::lock_guard<std::mutex> lock(filterMutex());
        auto &list = allDispatchers();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    delete d_abstract;
}

YxAbstractEventDispatcher *YxAbstractEventDispatcher::instance(YxThread *thread)
{
    // A null thread means the calling one.
    YxThreadData *data = thread ? YxThreadData::get(thread) : YxThreadData::current();
    if (!data)
        return nullptr;
    return data->isCurrentThread() ? data->eventDispatcher() : data->existingEventDispatcher();
}

int YxAbstractEventDispatcher::allocateTimerId() noexcept
{
    int id = nextTimerId.fetch_add(1, std::memory_order_relaxed);
    // Atomic addition wraps to a negative number after 2147483647; that call then returns 1 and
    // the next one gets 2.
    if (YX_UNLIKELY(id <= 0)) {
        // Two billion timers later: start over rather than hand out 0.
        nextTimerId.store(2, std::memory_order_relaxed);
        id = 1;
    }
    return id;
}

int YxAbstractEventDispatcher::registerTimer(int intervalMs, Yx::TimerType timerType, YxObject *object)
{
    if (!object || intervalMs < 0) {
        yxWarning("YxAbstractEventDispatcher::registerTimer: invalid arguments");
        return 0;
    }
    // The object, this dispatcher and the caller must all be in the same thread.
    if (object->thread() != thread() || thread() != YxThread::currentThread()) {
        yxWarning("YxAbstractEventDispatcher::registerTimer: timers cannot be started from another thread");
        return 0;
    }
    // Ids start at 1, which keeps 0 free as the failure result; the overload taking an id does the
    // actual registration.
    const int id = allocateTimerId();
    registerTimer(id, intervalMs, timerType, object);
    return id;
}

void YxAbstractEventDispatcher::installNativeEventFilter(YxAbstractNativeEventFilter *filter)
{
    if (!filter)
        return;
    std::lock_guard<std::mutex> lock(filterMutex());
    auto &filters = d_abstract->filters;
    // Erasing first keeps a filter from being listed twice: installing B again in A, B gives B, A.
    filters.erase(std::remove(filters.begin(), filters.end(), filter), filters.end());
    filters.insert(filters.begin(), filter);
    d_abstract->filterCount.store(static_cast<int>(filters.size()), std::memory_order_relaxed);
}

void YxAbstractEventDispatcher::removeNativeEventFilter(YxAbstractNativeEventFilter *filter)
{
    std::lock_guard<std::mutex> lock(filterMutex());
    auto &filters = d_abstract->filters;
    // A filter that is not in the list changes nothing.
    filters.erase(std::remove(filters.begin(), filters.end(), filter), filters.end());
    d_abstract->filterCount.store(static_cast<int>(filters.size()), std::memory_order_relaxed);
}

void YxAbstractEventDispatcher::removeNativeEventFilterEverywhere(YxAbstractNativeEventFilter *filter)
{
    // Held for the whole walk: a dispatcher being destroyed needs this mutex before it frees its
    // list.
    std::lock_guard<std::mutex> lock(filterMutex());
    for (YxAbstractEventDispatcher *dispatcher : allDispatchers()) {
        auto &filters = dispatcher->d_abstract->filters;
        filters.erase(std::remove(filters.begin(), filters.end(), filter), filters.end());
        dispatcher->d_abstract->filterCount.store(static_cast<int>(filters.size()),
                                                  std::memory_order_relaxed);
    }
}

bool YxAbstractEventDispatcher::filterNativeEvent(const YxByteArray &eventType, void *message, long *result)
{
    // Spares events the lock when no filter is installed; one being installed by another thread at
    // this moment may miss this event.
    if (d_abstract->filterCount.load(std::memory_order_relaxed) == 0)
        return false;
    // The loop runs over a copy because a filter may change the list, and the mutex is not
    // recursive, so calling filters with it held would deadlock. Filters installed meanwhile first
    // see a later event.
    std::vector<YxAbstractNativeEventFilter *> snapshot;
    {
        std::lock_guard<std::mutex> lock(filterMutex());
        snapshot = d_abstract->filters;
    }
    for (YxAbstractNativeEventFilter *filter : snapshot) {
        {
            // A filter may remove (or delete) another one while it runs.
            std::lock_guard<std::mutex> lock(filterMutex());
            const auto &filters = d_abstract->filters;
            // Only pointer values are compared, so the check itself does not touch the filter
            // object.
            if (std::find(filters.begin(), filters.end(), filter) == filters.end())
                continue;
        }
        // The first filter to return true ends the search, and those installed earlier do not see
        // the message.
        if (filter->nativeEventFilter(eventType, message, result))
            return true;
    }
    return false;
}
