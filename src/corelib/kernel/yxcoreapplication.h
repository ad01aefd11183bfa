// yxcoreapplication.h - the application object: the command line, the
// program's own path and name, the main event loop, and the entry points for
// sending and posting events.
//
// At most one application object exists at a time, created on the main
// thread. Everything event-related also works without one (a test built
// with YXTEST_APPLESS_MAIN): posting, sendPostedEvents, timers and event
// loops are per thread and need only the thread's own data.
#ifndef YXCOREAPPLICATION_H
#define YXCOREAPPLICATION_H

#include "yxobject.h"
#include "yxeventloop.h"
#include "yxstring.h"
#include "yxstringlist.h"

class YxEvent;
class YxAbstractNativeEventFilter;
class YxCoreApplicationPrivate;

class YX_CORE_EXPORT YxCoreApplication : public YxObject
{
    YX_OBJECT
public:
    // argc and argv must outlive the application object.
    YxCoreApplication(int &argc, char **argv);
    ~YxCoreApplication() override;

    static YxCoreApplication *instance() noexcept;

    static YxStringList arguments();
    // From /proc/self/exe; falls back to argv[0] made absolute.
    static YxString applicationFilePath();
    static YxString applicationDirPath();
    // Set explicitly, else the file name of the executable.
    static YxString applicationName();
    static void setApplicationName(const YxString &name);
    static YxString applicationVersion();
    static void setApplicationVersion(const YxString &version);
    static yxint64 applicationPid() noexcept;

    // Runs the main event loop until exit(); emits aboutToQuit() when it ends.
    static int exec();
    // Makes every event loop running in the application's thread return;
    // exec() returns returnCode. Without a running loop nothing happens.
    static void exit(int returnCode = 0);
    static void quit();

    // Processes the calling thread's pending events (flags:
    // YxEventLoop::ProcessEventsFlags).
    static void processEvents(int flags = YxEventLoop::AllEvents);
    static void processEvents(int flags, int maxTimeMs);

    // Delivers event to receiver now, on the calling thread, which must be
    // the receiver's. Returns what receiver->event() returned.
    static bool sendEvent(YxObject *receiver, YxEvent *event);
    // Queues event (allocated with new; the queue owns it) for receiver in
    // the receiver's thread and wakes that thread. Higher priorities are
    // delivered first, equal ones in posting order. Thread-safe.
    static void postEvent(YxObject *receiver, YxEvent *event, int priority = 0);
    // Delivers the calling thread's queued events now, only those for
    // receiver when it is given and only those of eventType when it is not 0.
    // Deferred deletes are delivered when requested at the caller's loop
    // level or deeper.
    static void sendPostedEvents(YxObject *receiver = nullptr, int eventType = 0);
    // Drops (and deletes) the queued events for receiver (all receivers of
    // the calling thread when null), of eventType or of every type when 0.
    static void removePostedEvents(YxObject *receiver, int eventType = 0);
    static bool hasPendingEvents();

    // True while the application object is being destroyed.
    static bool closingDown() noexcept;
    // True until the application object is constructed.
    static bool startingUp() noexcept;

    // Installs filter on the calling thread's event dispatcher.
    void installNativeEventFilter(YxAbstractNativeEventFilter *filter);
    void removeNativeEventFilter(YxAbstractNativeEventFilter *filter);

    bool event(YxEvent *event) override;

YX_SIGNALS:
    void aboutToQuit();

private:
    YxCoreApplicationPrivate *d;
};

#endif // YXCOREAPPLICATION_H
