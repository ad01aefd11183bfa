// yxeventloop.h - a (possibly nested) loop that processes the events of the
// calling thread until exit() is called.
//
// Loops nest: exec() inside an event handler runs an inner loop whose exit()
// returns control to the handler, while the outer loop keeps running.
// Objects whose deletion was requested (deleteLater) inside a loop level are
// deleted only once control is back at that level or an outer one, so an
// inner loop never deletes an object an outer frame may still be using.
#ifndef YXEVENTLOOP_H
#define YXEVENTLOOP_H

#include "yxobject.h"

class YxEventLoopPrivate;

class YX_CORE_EXPORT YxEventLoop : public YxObject
{
    YX_OBJECT
public:
    enum ProcessEventsFlag {
        AllEvents = 0x00,
        ExcludeUserInputEvents = 0x01,
        ExcludeSocketNotifiers = 0x02,
        WaitForMoreEvents = 0x04
    };
    using ProcessEventsFlags = int;

    explicit YxEventLoop(YxObject *parent = nullptr);
    ~YxEventLoop() override;

    // One pass over the pending events; with WaitForMoreEvents it blocks
    // until something arrives when nothing was pending. Returns whether
    // anything was processed.
    bool processEvents(ProcessEventsFlags flags = AllEvents);
    // Processes events for at most maxTimeMs. Without WaitForMoreEvents it
    // returns as soon as nothing is pending; with it, it keeps waiting for
    // (and processing) events until the time is up.
    void processEvents(ProcessEventsFlags flags, int maxTimeMs);

    // Runs until exit() and returns the code given to it. Must run in the
    // loop object's thread; a loop that is already running warns and
    // returns -1.
    int exec(ProcessEventsFlags flags = AllEvents);
    // Makes exec() return returnCode. Thread-safe; has no effect on a loop
    // that is not running.
    void exit(int returnCode = 0);
    bool isRunning() const;
    // Wakes the loop's thread if it is waiting for events. Thread-safe.
    void wakeUp();

    bool event(YxEvent *event) override;

public YX_SLOTS:
    void quit();

private:
    YxEventLoopPrivate *d;
};

#endif // YXEVENTLOOP_H
