/*
 * Holds the process-wide application pointer and routes event calls to the data of the thread
 * concerned. Sending runs the receiver's handler at once on the calling thread, while posting
 * hands the event to the queue of the receiver's thread, where a later pass delivers it. exec()
 * runs one outer loop, then announces the end and flushes deferred deletes. The name and version
 * live outside the application object behind one mutex, so they can be set before it exists. The
 * static functions read the pointer afresh and cope with null.
 */
#include "yxcoreapplication.h"

#include "yxabstractnativeeventfilter.h"
#include "yxbytearray.h"
#include "yxcoreevent.h"
#include "yxeventdispatcher.h"
#include "yxeventloop.h"
#include "yxlogging.h"
#include "yxthread.h"
#include "yxthread_p.h"

#include <atomic>
#include <climits>
#include <limits.h>
#include <mutex>
#include <string>
#include <unistd.h>

class YxCoreApplicationPrivate
{
public:
    YxCoreApplicationPrivate(int &c, char **v) : argc(c), argv(v) {}

    // A reference to the caller's variable, not a copy, so arguments() and applicationName() see
    // later changes to the count.
    int &argc;
    char **argv;
    // The data of the constructing thread; exec() and exit() act on this thread whichever thread
    // calls them.
    YxThreadData *threadData = nullptr;
    bool inExec = false;
};

namespace {

// Set by the first application object only, through compare-and-exchange. Null before construction
// and after destruction, so each user has to test it.
std::atomic<YxCoreApplication *> self{nullptr};
std::atomic<bool> closing{false};
std::atomic<bool> everConstructed{false};

// Guards explicitName() and explicitVersion(). All three are function-local statics, built on
// first use, so static initializers in other sources can call the setters before main().
std::mutex &infoMutex()
{
    static std::mutex m;
    return m;
}
YxString &explicitName()
{
    static YxString s;
    return s;
}
YxString &explicitVersion()
{
    static YxString s;
    return s;
}

// The executable's path in local 8-bit encoding; empty when unknown.
std::string executablePath()
{
    char buf[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    // readlink() does not terminate the buffer, so the string is built from the returned length.
    if (n > 0)
        return std::string(buf, static_cast<size_t>(n));

    // No procfs: make argv[0] absolute, which is right unless the program
    // was found through PATH or changed directory since.
    YxCoreApplication *app = self.load();
    if (!app)
        return std::string();
    const YxStringList args = YxCoreApplication::arguments();
    if (args.isEmpty())
        return std::string();
    std::string arg0 = args.first().toLocal8Bit().constData();
    if (!arg0.empty() && arg0[0] == '/')
        return arg0;
    char cwd[PATH_MAX + 1];
    if (!getcwd(cwd, sizeof cwd))
        return arg0;
    return std::string(cwd) + "/" + arg0;
}

// Pairs enterScope() with leaveScope() even when a handler throws. It holds the thread data and
// not the receiver, so a handler may delete the receiver.
struct ScopeGuard
{
    YxThreadData *data;
    explicit ScopeGuard(YxThreadData *d) : data(d) { data->enterScope(); }
    ~ScopeGuard() { data->leaveScope(); }
};

} // namespace

YxCoreApplication::YxCoreApplication(int &argc, char **argv)
    : YxObject(nullptr), d(new YxCoreApplicationPrivate(argc, argv))
{
    YxCoreApplication *expected = nullptr;
    // On failure the first object stays registered and this one goes on without being reachable
    // through instance().
    if (!self.compare_exchange_strong(expected, this))
        yxWarning("YxCoreApplication: there should be only one application object");
    d->threadData = YxThreadData::current();
    if (!d->threadData->isMainThread())
        yxWarning("YxCoreApplication: the application object was not created in the main thread");
    closing.store(false);
    everConstructed.store(true);
}

YxCoreApplication::~YxCoreApplication()
{
    // Stays true after destruction, until another application object is constructed.
    closing.store(true);
    // Objects scheduled for deletion at the outermost level go with the
    // application; the children are deleted by ~YxObject after this.
    if (d->threadData->isCurrentThread())
        d->threadData->sendPostedEvents(nullptr, YxEvent::DeferredDelete, true);
    YxCoreApplication *expected = this;
    // Clears the pointer only when it names this object, so destroying a surplus second object
    // leaves the first one registered.
    self.compare_exchange_strong(expected, nullptr);
    delete d;
    d = nullptr;
}

YxCoreApplication *YxCoreApplication::instance() noexcept
{
    return self.load();
}

YxStringList YxCoreApplication::arguments()
{
    YxStringList list;
    YxCoreApplication *app = self.load();
    if (!app) {
        yxWarning("YxCoreApplication::arguments: Please instantiate the YxCoreApplication object first");
        return list;
    }
    for (int i = 0; i < app->d->argc; ++i) {
        // Null entries are skipped, so the list can be shorter than argc.
        if (app->d->argv[i])
            list.append(YxString::fromLocal8Bit(app->d->argv[i]));
    }
    return list;
}

YxString YxCoreApplication::applicationFilePath()
{
    // The executable cannot change while we run, so it is read once.
    static const std::string path = executablePath();
    if (path.empty())
        return YxString();
    return YxString::fromLocal8Bit(path.data(), static_cast<yxsizetype>(path.size()));
}

// Cuts before the last slash: "/opt/app/bin/tool" has it at index 12 and gives "/opt/app/bin". For
// "/tool" the index is 0, and the root itself is returned rather than an empty string.
YxString YxCoreApplication::applicationDirPath()
{
    const YxString file = applicationFilePath();
    const yxsizetype slash = file.lastIndexOf(YxChar('/'));
    if (slash < 0)
        return YxString();
    if (slash == 0)
        return YxString::fromLatin1("/");
    return file.left(slash);
}

// Tries the explicit name, then argv[0], then the executable's path. The lock covers only the
// first step; the returned copy is made before it is released.
YxString YxCoreApplication::applicationName()
{
    {
        std::lock_guard<std::mutex> lock(infoMutex());
        if (!explicitName().isEmpty())
            return explicitName();
    }
    YxString file;
    if (YxCoreApplication *app = self.load()) {
        if (app->d->argc > 0 && app->d->argv[0])
            file = YxString::fromLocal8Bit(app->d->argv[0]);
    }
    if (file.isEmpty())
        file = applicationFilePath();
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole string; "/usr/bin/tool"
    // gives mid(9), "tool".
    return file.mid(file.lastIndexOf(YxChar('/')) + 1);
}

void YxCoreApplication::setApplicationName(const YxString &name)
{
    std::lock_guard<std::mutex> lock(infoMutex());
    explicitName() = name;
}

YxString YxCoreApplication::applicationVersion()
{
    std::lock_guard<std::mutex> lock(infoMutex());
    return explicitVersion();
}

void YxCoreApplication::setApplicationVersion(const YxString &version)
{
    std::lock_guard<std::mutex> lock(infoMutex());
    explicitVersion() = version;
}

yxint64 YxCoreApplication::applicationPid() noexcept
{
    return static_cast<yxint64>(getpid());
}

int YxCoreApplication::exec()
{
    YxCoreApplication *app = self.load();
    if (!app) {
        yxWarning("YxCoreApplication::exec: Please instantiate the YxCoreApplication object first");
        return -1;
    }
    if (!app->d->threadData->isCurrentThread()) {
        yxWarning("YxCoreApplication::exec: Must be called from the main thread");
        return -1;
    }
    // Refuses only a nested exec(); a separate YxEventLoop inside a handler is not affected by
    // this flag.
    if (app->d->inExec) {
        yxWarning("YxCoreApplication::exec: The event loop is already running");
        return -1;
    }
    app->d->inExec = true;
    int code;
    {
        YxEventLoop loop;
        code = loop.exec();
    }
    // The loop's handlers may have destroyed the application object.
    app = self.load();
    if (app) {
        app->d->inExec = false;
        // Emitted after the loop has returned, and skipped when the application object is gone.
        YX_EMIT app->aboutToQuit();
    }
    // Runs after aboutToQuit() so that deletions requested by its handlers are carried out too; it
    // needs no application object.
    sendPostedEvents(nullptr, YxEvent::DeferredDelete);
    return code;
}

void YxCoreApplication::exit(int returnCode)
{
    YxCoreApplication *app = self.load();
    // Without an application object the main thread's data is used, which may be null too.
    YxThreadData *data = app ? app->d->threadData : YxThreadData::mainThreadData();
    if (data)
        data->exitAllEventLoops(returnCode);
}

void YxCoreApplication::quit()
{
    exit(0);
}

void YxCoreApplication::processEvents(int flags)
{
    YxThreadData::current()->eventDispatcher()->processEvents(flags);
}

// Passes the time limit to a temporary loop, whereas the overload without a limit makes a single
// dispatcher pass.
void YxCoreApplication::processEvents(int flags, int maxTimeMs)
{
    YxEventLoop loop;
    loop.processEvents(flags, maxTimeMs);
}

// Runs the handler before returning and never takes ownership, so the event may live on the
// caller's stack. False can mean a refused call as well as an event the receiver did not handle.
bool YxCoreApplication::sendEvent(YxObject *receiver, YxEvent *event)
{
    if (!receiver || !event) {
        yxWarning("YxCoreApplication::sendEvent: Unexpected null %s", receiver ? "event" : "receiver");
        return false;
    }
    YxThreadData *data = YxThreadData::current();
    YxThread *owner = receiver->thread();
    // An object whose thread is gone has nobody else to receive its events.
    if (owner && owner != data->thread()) {
        yxWarning("YxCoreApplication::sendEvent: Cannot send events to objects owned by a different thread "
                  "(receiver of type '%s')",
                  receiver->metaObject()->className());
        return false;
    }
    ScopeGuard scope(data);
    return receiver->event(event);
}

// Takes ownership of the event in every case: it is queued, or deleted here when it cannot be. The
// caller must not touch it afterwards.
void YxCoreApplication::postEvent(YxObject *receiver, YxEvent *event, int priority)
{
    if (!event)
        return;
    if (!receiver) {
        yxWarning("YxCoreApplication::postEvent: Unexpected null receiver");
        delete event;
        return;
    }
    YxThreadData *data = YxThreadData::get(receiver->thread());
    if (!data) {
        // The receiver's thread has ended (or it was moved to no thread):
        // nobody would ever deliver or free the event.
        delete event;
        return;
    }
    data->postEvent(receiver, event, priority);
}

void YxCoreApplication::sendPostedEvents(YxObject *receiver, int eventType)
{
    YxThreadData *data = YxThreadData::current();
    if (receiver && receiver->thread() != data->thread()) {
        yxWarning("YxCoreApplication::sendPostedEvents: Cannot send posted events for objects in another thread");
        return;
    }
    data->sendPostedEvents(receiver, eventType, true);
}

// With a receiver this works on the queue of the receiver's thread, which need not be the calling
// one. Without any thread data there is no queue to clear.
void YxCoreApplication::removePostedEvents(YxObject *receiver, int eventType)
{
    YxThreadData *data = receiver ? YxThreadData::get(receiver->thread()) : YxThreadData::currentIfExists();
    if (data)
        data->removePostedEvents(receiver, eventType);
}

bool YxCoreApplication::hasPendingEvents()
{
    YxThreadData *data = YxThreadData::currentIfExists();
    return data && data->hasPendingEvents();
}

bool YxCoreApplication::closingDown() noexcept
{
    return closing.load();
}

// Turns false with the first construction and stays false, even after the object is destroyed.
bool YxCoreApplication::startingUp() noexcept
{
    return !everConstructed.load();
}

void YxCoreApplication::installNativeEventFilter(YxAbstractNativeEventFilter *filter)
{
    if (YxAbstractEventDispatcher *dispatcher = YxAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(filter);
}

// Looks only at the calling thread's dispatcher, so call it on the thread that installed the
// filter.
void YxCoreApplication::removeNativeEventFilter(YxAbstractNativeEventFilter *filter)
{
    if (YxAbstractEventDispatcher *dispatcher = YxAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(filter);
}

// Lets a Quit event posted from any thread end the loops: it is delivered on the application's
// thread and acts like quit(). Other types go to the base class.
bool YxCoreApplication::event(YxEvent *event)
{
    if (event->type() == YxEvent::Quit) {
        exit(0);
        return true;
    }
    return YxObject::event(event);
}
