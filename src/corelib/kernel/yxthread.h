// yxthread.h - a thread of execution with an event loop of its own.
//
// The YxThread object itself lives in the thread that created it; the
// objects created inside run() live in the new thread. run() by default
// runs exec(), so a plain YxThread is a worker that processes the events,
// timers and queued calls of the objects moved to it until exit()/quit().
//
// currentThread() works everywhere: the main thread and threads started by
// other means are adopted and get a YxThread object that represents them.
#ifndef YXTHREAD_H
#define YXTHREAD_H

#include "yxobject.h"
#include "yxthreadsync.h"

#include <limits.h>
#include "yxtypetraits.h"

class YxThreadData;
class YxThreadPrivate;
class YxEventDispatcher;

class YX_CORE_EXPORT YxThread : public YxObject
{
    YX_OBJECT
public:
    enum Priority {
        IdlePriority,
        LowestPriority,
        LowPriority,
        NormalPriority,
        HighPriority,
        HighestPriority,
        TimeCriticalPriority,
        InheritPriority
    };

    explicit YxThread(YxObject *parent = nullptr);
    // Destroying a thread object whose thread still runs is a programming
    // error: it is reported, and the destructor then waits for the thread
    // rather than leave it running on a dead object.
    ~YxThread() override;

    static YxThread *currentThread();
    static bool isMainThread();
    // An identifier of the calling thread, unique among running threads.
    static yxuintptr currentThreadId() noexcept;
    static int idealThreadCount() noexcept;
    static void yieldCurrentThread() noexcept;
    static void sleep(unsigned long secs) noexcept;
    static void msleep(unsigned long msecs) noexcept;
    static void usleep(unsigned long usecs) noexcept;

    // A new, not yet started thread whose run() calls f (a copy of it).
    template <typename Function>
    static YxThread *create(Function &&f);

    // Starts the thread unless it is already running. The priority is applied
    // where the system permits it and silently dropped where it does not.
    void start(Priority priority = InheritPriority);
    Priority priority() const;
    void setStackSize(unsigned int bytes);
    unsigned int stackSize() const;

    bool isRunning() const;
    bool isFinished() const;

    // Blocks until the thread has finished (true) or the time is up (false).
    // A thread that never started counts as finished.
    bool wait(unsigned long timeMs = ULONG_MAX);
    bool wait(YxDeadlineTimer deadline);

    // Ends the thread's event loop(s) with returnCode; an exec() that has not
    // started yet returns at once. Thread-safe.
    void exit(int returnCode = 0);
    void quit() { exit(0); }

    void requestInterruption();
    bool isInterruptionRequested() const;

    // The thread's dispatcher, or null when it has none (yet).
    YxEventDispatcher *eventDispatcher() const;
    // How many event loops run in the thread right now.
    int loopLevel() const;

    bool event(YxEvent *event) override;

YX_SIGNALS:
    void started();
    void finished();

protected:
    // The thread body. The default runs exec().
    virtual void run();
    // Runs an event loop in the calling thread, which must be this thread.
    int exec();

private:
    friend class YxThreadData;
    friend class YxThreadPrivate;
    friend struct YxThreadDataHolder;
    struct AdoptTag {};
    YxThread(YxThreadData *adoptedData, AdoptTag);

    YxThreadPrivate *d;
};

namespace YxPrivate {

template <typename Function>
class YxFunctionThread final : public YxThread
{
public:
    explicit YxFunctionThread(Function &&f) : m_function(YxTraits::move(f)) {}
    explicit YxFunctionThread(const Function &f) : m_function(f) {}

protected:
    void run() override { m_function(); }

private:
    Function m_function;
};

} // namespace YxPrivate

template <typename Function>
inline YxThread *YxThread::create(Function &&f)
{
    return new YxPrivate::YxFunctionThread<YxTraits::DecayT<Function>>(YxTraits::forward<Function>(f));
}

#endif // YXTHREAD_H
