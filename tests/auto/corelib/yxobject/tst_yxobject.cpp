// Object tree, properties, guarded pointers and signals and slots: direct,
// to functors, by signature, queued, across threads, during destruction,
// and as the signal-spy hook reports them.
#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxlogging.h>
#include <yxmetamethod.h>
#include <yxobject.h>
#include <yxpointer.h>
#include <yxregularexpression.h>
#include <yxsignalspy.h>
#include <yxstring.h>
#include <yxthread.h>
#include <yxvariant.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// Emits signals from a Sender and checks what the slots of a Receiver recorded: the value, the
// sender and the thread they ran in. Direct calls can be checked as soon as the emission returns,
// while queued ones take effect only once posted events are sent or an event loop runs. Slots can
// also delete objects in the middle of an emission, which tests the lifetime rules. Unregistered
// must stay unknown to the meta type system until the test that first expects its queued call to
// be refused.
struct Unregistered
{
    int v = 0;
};

// A plain function has no object to record into, so its argument is kept here.
static int rememberedValue = 0;
static void rememberValue(int v)
{
    rememberedValue = v;
}

class Sender : public YxObject
{
    YX_OBJECT
public:
    using YxObject::YxObject;
    void fire(int v) { YX_EMIT fired(v); }
YX_SIGNALS:
    void fired(int value);
    void texted(const YxString &text, int count);
    void custom(Unregistered value);
    void none();
};

// A slot can be steered through log and toDelete before the emission, and the other fields are
// read afterwards. The fields read while a worker thread may be writing them are atomic.
class Receiver : public YxObject
{
    YX_OBJECT
public:
    using YxObject::YxObject;
    // Not owned, and null by default. note() then drops its entry, but noteConst() uses the
    // pointer unchecked, so it needs a log to be set.
    std::vector<std::string> *log = nullptr;
    std::atomic<int> value{0};
    double real = 0;
    YxString text;
    YxObject *seenSender = nullptr;
    // Starts at -2, which differs from the -1 stored by a call without a sender, so it shows that
    // onInt() has not run yet.
    int seenSignal = -2;
    std::atomic<YxThread *> ranIn{nullptr};
    // Deleted by the next onInt(), which may be running inside an emission that still involves
    // this object.
    YxObject *toDelete = nullptr;
    int customValue = 0;

    // Entries take the form name:slot, such as r1:onInt, so one log can be shared by several
    // receivers.
    void note(const char *what)
    {
        if (log)
            log->push_back(objectName().toUtf8().constData() + std::string(":") + what);
    }
YX_SIGNALS:
    void reply(int value);
public YX_SLOTS:
    void onInt(int v)
    {
        value = v;
        ranIn = YxThread::currentThread();
        // sender() and the signal index describe the call in progress, so they are saved here for
        // the test to read later.
        seenSender = sender();
        seenSignal = senderSignalIndex();
        note("onInt");
        if (toDelete) {
            // The member is emptied before the delete, so a later onInt() cannot delete the same
            // object again.
            YxObject *victim = toDelete;
            toDelete = nullptr;
            delete victim;
        }
    }
    void onIntReply(int v)
    {
        value = v;
        ranIn = YxThread::currentThread();
        // Sending v + 1 lets the test tell the reply from the original value: 20 goes out and 21
        // comes back.
        YX_EMIT reply(v + 1);
    }
    void onDouble(double d) { real = d; note("onDouble"); }
    void onNone() { note("onNone"); }
    void onText(const YxString &t) { text = t; note("onText"); }
    void onCustom(Unregistered u) { customValue = u.v; }
    void noteConst(int v) const { log->push_back("const:" + std::to_string(v)); }
    int triple(int v) { return 3 * v; }
};

class TestYxObject : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void treeAndNames();
    void properties();
    void guardedPointer();
    void directConnectionsInOrder();
    void disconnectForms();
    void connectionDiesWithEitherEnd();
    void destructionDuringEmission();
    void senderAndBlocking();
    void signatureConnectionErrors();
    void queuedCopiesArguments();
    void queuedUnregisteredType();
    void acrossThreads();
    void invokeAcrossThreads();
    void spyHookOrder();
    void deleteLater();
};

void TestYxObject::treeAndNames()
{
    auto *root = new YxObject;
    // The guarded pointers only watch. The parent owns these objects, and deleting root destroys
    // them all.
    YxPointer<YxObject> a = new Receiver(root);
    YxPointer<YxObject> b = new Receiver(root);
    YxPointer<YxObject> grandchild = new Sender(a.data());
    YXCOMPARE(root->children().size(), yxsizetype(2));
    YXVERIFY(a->parent() == root);

    int nameChanges = 0;
    YxString lastName;
    YxObject::connect(grandchild.data(), &YxObject::objectNameChanged, [&](const YxString &n) {
        ++nameChanges;
        lastName = n;
    });
    grandchild->setObjectName(YxString("leaf"));
    // Setting the same name again changes nothing and emits nothing, so the count stays at 1.
    grandchild->setObjectName(YxString("leaf"));
    YXCOMPARE(nameChanges, 1);
    YXCOMPARE(lastName, YxString("leaf"));
    // The search goes below direct children, as this object sits under a. With two receivers to
    // choose from, the one added first is returned.
    YXVERIFY(root->findChild<Sender *>() == grandchild.data());
    YXVERIFY(root->findChild<Sender *>(YxString("other")) == nullptr);
    YXVERIFY(root->findChild<Receiver *>() == a.data());

    // Reparenting moves the object between child lists; cycles are refused.
    b->setParent(a.data());
    YXCOMPARE(root->children().size(), yxsizetype(1));
    // These are the grandchild and b; root keeps only a.
    YXCOMPARE(a->children().size(), yxsizetype(2));
    // The expected warning is announced before the call that triggers it. The grandchild is below
    // a, so making it the parent would close a loop, and a stays under root.
    YxTest::ignoreMessage(YxWarningMsg, "YxObject::setParent: an object cannot be its own ancestor");
    a->setParent(grandchild.data());
    YXVERIFY(a->parent() == root);

    std::vector<std::string> order;
    YxObject::connect(a.data(), &YxObject::destroyed, [&](YxObject *o) {
        // Children still exist while destroyed() runs.
        order.push_back(o->children().isEmpty() ? "a-empty" : "a-with-children");
    });
    // Since b is now a child of a, it is destroyed after a has emitted its own signal. That fixes
    // the order checked below.
    YxObject::connect(b.data(), &YxObject::destroyed, [&] { order.push_back("b"); });
    delete root;
    YXVERIFY(a.isNull() && b.isNull() && grandchild.isNull());
    YXCOMPARE(order.size(), size_t(2));
    YXCOMPARE(order[0], std::string("a-with-children"));
    YXCOMPARE(order[1], std::string("b"));
}

void TestYxObject::properties()
{
    YxObject o;
    YXVERIFY(!o.property("missing").isValid());
    YXVERIFY(o.setProperty("answer", YxVariant(42)));
    YXVERIFY(o.setProperty("name", YxVariant(YxString("x"))));
    YXCOMPARE(o.property("answer").toInt(), 42);
    // Writing an existing name replaces its value in place: there are still two names, with this
    // one first.
    YXVERIFY(o.setProperty("answer", YxVariant(43)));
    YXCOMPARE(o.property("answer").toInt(), 43);
    YXCOMPARE(o.dynamicPropertyNames().size(), yxsizetype(2));
    YXCOMPARE(o.dynamicPropertyNames().at(0), YxByteArray("answer"));
    // An invalid value removes the property.
    YXVERIFY(o.setProperty("answer", YxVariant()));
    YXVERIFY(!o.property("answer").isValid());
    YXCOMPARE(o.dynamicPropertyNames().size(), yxsizetype(1));
    // There is nothing left to remove, so the call reports false.
    YXVERIFY(!o.setProperty("answer", YxVariant()));
}

void TestYxObject::guardedPointer()
{
    YxPointer<Receiver> empty;
    YXVERIFY(empty.isNull());
    auto *r = new Receiver;
    YxPointer<Receiver> p(r);
    YxPointer<Receiver> copy = p;
    // Built from a temporary guard, so the watch has to survive the move.
    YxPointer<Receiver> moved = YxPointer<Receiver>(r);
    YXVERIFY(p.data() == r && copy.data() == r && moved.data() == r);
    r->value = 5;
    YXCOMPARE(int(copy->value), 5);
    // One delete must reset each of the guards, including the copied and the moved one.
    delete r;
    YXVERIFY(p.isNull());
    YXVERIFY(copy.data() == nullptr);
    YXVERIFY(static_cast<Receiver *>(moved) == nullptr);
    // The guard outlives the object and is reusable for a new target.
    Receiver other;
    // A stack object is fine as a target, because the guard does not own it. clear() only stops
    // watching.
    p = &other;
    YXVERIFY(p.data() == &other);
    p.clear();
    YXVERIFY(p.isNull());
}

void TestYxObject::directConnectionsInOrder()
{
    std::vector<std::string> log;
    Sender s;
    Receiver r1, r2;
    r1.setObjectName(YxString("r1"));
    r2.setObjectName(YxString("r2"));
    // Both receivers write to one log, so it shows the order across receivers and not just within
    // each.
    r1.log = r2.log = &log;
    YXVERIFY(YxObject::connect(&s, &Sender::fired, &r1, &Receiver::onInt));
    YXVERIFY(YxObject::connect(&s, &Sender::fired, &r2, &Receiver::onDouble)); // int -> double
    YXVERIFY(YxObject::connect(&s, &Sender::fired, &r1, &Receiver::onNone));   // fewer arguments
    YXVERIFY(YxObject::connect(&s, &Sender::fired, &r2, [&](int v) { log.push_back("ctx:" + std::to_string(v)); }));
    YXVERIFY(YxObject::connect(&s, &Sender::fired, [&] { log.push_back("plain"); }));
    YXVERIFY(YxObject::connect(&s, "fired(int)", &r2, "onInt(int)"));
    YXVERIFY(YxObject::connect(&s, &Sender::texted, &r1, &Receiver::onText));
    // Slots run in the order they were connected, not grouped by receiver: r2 comes second, fourth
    // and last. The connection to the other signal adds no entry.
    s.fire(7);
    const std::vector<std::string> expected = {"r1:onInt", "r2:onDouble", "r1:onNone", "ctx:7", "plain", "r2:onInt"};
    YXVERIFY(log == expected);
    YXCOMPARE(int(r1.value), 7);
    YXCOMPARE(r2.real, 7.0);
    // Counts the connections to this signal, so r1 and r2 are counted once for each of theirs.
    YXCOMPARE(s.receivers("fired(int)"), 6);
    // A functor takes as many of the signal's arguments as it can.
    YxString textOnly;
    YxObject::connect(&s, &Sender::texted, [&](const YxString &t) { textOnly = t; });
    // Both overloads could be called. The one taking more arguments must win, so count becomes 2
    // and not -1.
    struct Overloaded
    {
        int *count;
        void operator()(const YxString &) const { *count = -1; }
        void operator()(const YxString &, int n) const { *count = n; }
    };
    int count = 0;
    YxObject::connect(&s, &Sender::texted, Overloaded{&count});
    s.texted(YxString("hello"), 2);
    YXCOMPARE(r1.text, YxString("hello"));
    YXCOMPARE(textOnly, YxString("hello"));
    YXCOMPARE(count, 2);

    // A const member function, a function pointer and a move-only functor are slots too.
    Sender other;
    std::vector<std::string> more;
    // Moves r2 to the new log, since noteConst() writes through the member and not through a
    // capture.
    r2.log = &more;
    YxObject::connect(&other, &Sender::fired, &r2, &Receiver::noteConst);
    YxObject::connect(&other, &Sender::fired, &rememberValue);
    // The functor cannot be copied, and its state has to last between calls: firing 4 and then 5
    // gives sums of 4 and 9.
    YxObject::connect(&other, &Sender::fired, [sum = std::make_unique<int>(0), &more](int v) mutable {
        *sum += v;
        more.push_back("sum:" + std::to_string(*sum));
    });
    other.fire(4);
    other.fire(5);
    // rememberValue() runs between these entries but writes to no log, so it is checked
    // separately.
    const std::vector<std::string> expectedMore = {"const:4", "sum:4", "const:5", "sum:9"};
    YXVERIFY(more == expectedMore);
    YXCOMPARE(rememberedValue, 5);

    // A unique connection is made once.
    YXVERIFY(!YxObject::connect(&s, &Sender::fired, &r1, &Receiver::onInt,
                                Yx::ConnectionType(Yx::DirectConnection | Yx::UniqueConnection)));
    YXVERIFY(YxObject::connect(&s, &Sender::none, &r1, &Receiver::onNone, Yx::UniqueConnection));
    YXVERIFY(!YxObject::connect(&s, &Sender::none, &r1, &Receiver::onNone, Yx::UniqueConnection));
    // The refused attempt left the first connection in place and added none.
    YXCOMPARE(s.receivers("none()"), 1);
}

void TestYxObject::disconnectForms()
{
    Sender s;
    Receiver r;
    int functorCalls = 0;
    // This functor has no receiver to name in a disconnect call, so the handle is kept to remove
    // it alone.
    YxMetaObject::Connection handle = YxObject::connect(&s, &Sender::fired, [&] { ++functorCalls; });
    YxObject::connect(&s, &Sender::fired, &r, &Receiver::onInt);
    YxObject::connect(&s, &Sender::fired, &r, &Receiver::onDouble);
    YxObject::connect(&s, "none()", &r, "onNone()");
    YXCOMPARE(s.receivers("fired(int)"), 3);

    YXVERIFY(handle.isConnected());
    YXVERIFY(YxObject::disconnect(handle));
    YXVERIFY(!handle.isConnected());
    // A handle that is no longer connected gives false, so the result tells whether anything was
    // removed.
    YXVERIFY(!YxObject::disconnect(handle));
    YXVERIFY(YxObject::disconnect(&s, &Sender::fired, &r, &Receiver::onDouble));
    YXVERIFY(!YxObject::disconnect(&s, &Sender::fired, &r, &Receiver::onDouble));
    // Of the three connections only onInt() is left, so value changes while the functor count and
    // real stay at zero.
    s.fire(4);
    YXCOMPARE(functorCalls, 0);
    YXCOMPARE(int(r.value), 4);
    YXCOMPARE(r.real, 0.0);

    // A member-pointer connection is also found by the slot's signature.
    YXVERIFY(YxObject::disconnect(&s, "fired(int)", &r, "onInt(int)"));
    s.fire(5);
    // Still the 4 from the earlier emission; the 5 reached nobody.
    YXCOMPARE(int(r.value), 4);
    YxObject::connect(&s, &Sender::fired, &r, [] {});
    // With no receiver given, everything on this one signal goes, and the connection to none()
    // stays.
    YXVERIFY(YxObject::disconnect(&s, &Sender::fired));
    YXCOMPARE(s.receivers("fired(int)"), 0);
    YXCOMPARE(s.receivers("none()"), 1);
    YXVERIFY(YxObject::disconnect(&s, "none()", &r, "onNone()"));
    YXCOMPARE(s.receivers("none()"), 0);

    YxObject::connect(&s, &Sender::fired, &r, &Receiver::onInt);
    YxObject::connect(&s, &Sender::none, &r, &Receiver::onNone);
    // Removes the connections to this receiver across all signals. The call without arguments
    // below then finds nothing and reports false.
    YXVERIFY(s.disconnect(&r));
    YXCOMPARE(s.receivers("fired(int)") + s.receivers("none()"), 0);
    YXVERIFY(!s.disconnect());
}

void TestYxObject::connectionDiesWithEitherEnd()
{
    auto *s = new Sender;
    auto *r = new Receiver;
    YxMetaObject::Connection c = YxObject::connect(s, &Sender::fired, r, &Receiver::onInt);
    // The receiver serves as context here, so the functor is disconnected when r dies and never
    // uses the captured pointer afterwards.
    YxObject::connect(s, &Sender::fired, r, [r] { r->real = 1; });
    delete r;
    YXVERIFY(!c.isConnected());
    YXCOMPARE(s->receivers("fired(int)"), 0);
    s->fire(1); // nobody left to call

    Receiver survivor;
    c = YxObject::connect(s, &Sender::fired, &survivor, &Receiver::onInt);
    delete s;
    YXVERIFY(!c.isConnected());
    // isConnected() follows the current state, while the conversion to bool only records that
    // connect() succeeded.
    YXVERIFY(bool(c)); // the handle still says a connection was made
}

void TestYxObject::destructionDuringEmission()
{
    // A slot deletes a receiver that is still to be called.
    {
        Sender s;
        Receiver first;
        auto *second = new Receiver;
        YxPointer<Receiver> guard(second);
        // The second receiver dies while the emission still has its connection ahead. That
        // connection must be skipped, not called on a deleted object.
        first.toDelete = second;
        YxObject::connect(&s, &Sender::fired, &first, &Receiver::onInt);
        YxObject::connect(&s, &Sender::fired, second, &Receiver::onInt);
        s.fire(3);
        YXVERIFY(guard.isNull());
        YXCOMPARE(int(first.value), 3);
    }
    // A slot deletes the sender: later slots are not called.
    {
        auto *s = new Sender;
        Receiver r1, r2;
        r1.toDelete = s;
        // After the emission s points to a deleted object, so only the guard may be asked about
        // it.
        YxPointer<Sender> guard(s);
        YxObject::connect(s, &Sender::fired, &r1, &Receiver::onInt);
        YxObject::connect(s, &Sender::fired, &r2, &Receiver::onInt);
        s->fire(5);
        YXVERIFY(guard.isNull());
        // onInt() stores the value before it deletes, so r1 has its 5 although the sender is gone.
        YXCOMPARE(int(r1.value), 5);
        YXCOMPARE(int(r2.value), 0);
    }
    // A slot disconnects a later connection.
    {
        Sender s;
        Receiver r;
        // Captured by reference, because the handle is filled only after the first connection is
        // made. The disconnecting slot has to be connected first so that it runs first.
        YxMetaObject::Connection later;
        YxObject::connect(&s, &Sender::fired, &r, [&] { YxObject::disconnect(later); });
        later = YxObject::connect(&s, &Sender::fired, &r, &Receiver::onInt);
        s.fire(9);
        YXCOMPARE(int(r.value), 0);
    }
}

void TestYxObject::senderAndBlocking()
{
    Sender s;
    Receiver r;
    YxObject::connect(&s, &Sender::fired, &r, &Receiver::onInt);
    s.fire(1);
    YXVERIFY(r.seenSender == &s);
    // The index matches the numbering of the sender's meta object, so it can be used to look the
    // signal up.
    YXCOMPARE(r.seenSignal, s.metaObject()->indexOfSignal("fired(int)"));
    r.onInt(2); // a plain call has no sender
    YXVERIFY(r.seenSender == nullptr);
    YXCOMPARE(r.seenSignal, -1);

    // The return value is the previous state: false here, and true when blocking is lifted further
    // down.
    YXVERIFY(!s.blockSignals(true));
    s.fire(3);
    // The 2 comes from the plain call above; the blocked 3 was not delivered.
    YXCOMPARE(int(r.value), 2);
    YXVERIFY(s.signalsBlocked());
    bool destroyedSeen = false;
    {
        // Lives in its own scope, so its destructor runs while signals are still blocked.
        Sender blocked;
        blocked.blockSignals(true);
        YxObject::connect(&blocked, &YxObject::destroyed, [&] { destroyedSeen = true; });
    }
    YXVERIFY(destroyedSeen); // delivered even though blocked
    YXVERIFY(s.blockSignals(false));
    s.fire(4);
    YXCOMPARE(int(r.value), 4);
}

void TestYxObject::signatureConnectionErrors()
{
    Sender s;
    Receiver r;
    struct Case
    {
        const char *signal;
        const char *method;
        const char *warning;
    };
    // One row per reason: an unknown signal, an unknown slot, a receiver's slot given as the
    // sender's signal, a slot wanting more arguments than the signal has, and an int that cannot
    // become a string.
    const Case cases[] = {
        {"nosuch()", "onNone()", "YxObject::connect: No such signal Sender::nosuch()"},
        {"fired(int)", "nosuch(int)", "YxObject::connect: No such slot Receiver::nosuch(int)"},
        {"onNone()", "onNone()", "YxObject::connect: No such signal Sender::onNone()"},
        {"none()", "onInt(int)", "YxObject::connect: Incompatible sender/receiver arguments\n        "
                                 "Sender::none() --> Receiver::onInt(int)"},
        {"fired(int)", "onText(YxString)", "YxObject::connect: Incompatible sender/receiver arguments\n        "
                                           "Sender::fired(int) --> Receiver::onText(YxString)"},
    };
    for (const Case &c : cases) {
        // Set before each connect(), since the warning is raised during the call. The connection
        // made must also test as false.
        YxTest::ignoreMessage(YxWarningMsg, c.warning);
        YXVERIFY2(!YxObject::connect(&s, c.signal, &r, c.method), c.warning);
    }
    // Signal to signal, and normalised spellings.
    YXVERIFY(YxObject::connect(&s, "texted( const YxString &, int )", &r, "onText(const YxString&)"));
    // A signal can be the target of a connection. The int is dropped on the way, as none() takes
    // no arguments, and the functor below sees the forwarded emission.
    YXVERIFY(YxObject::connect(&s, "fired(int)", &s, "none()"));
    int chained = 0;
    YxObject::connect(&s, &Sender::none, [&] { ++chained; });
    s.fire(1);
    YXCOMPARE(chained, 1);
}

void TestYxObject::queuedCopiesArguments()
{
    Sender s;
    Receiver r;
    YxObject::connect(&s, &Sender::texted, &r, &Receiver::onText, Yx::QueuedConnection);
    YxString text("before");
    // The arguments are copied during the emission, so the change on the next line must not reach
    // the slot.
    s.texted(text, 1);
    text = YxString("after");
    YXCOMPARE(r.text, YxString()); // not yet
    // Queued calls wait as posted events, and this delivers them without a running event loop.
    YxCoreApplication::sendPostedEvents();
    YXCOMPARE(r.text, YxString("before"));

    // Queued functors get their own copies too; a dead receiver gets nothing.
    auto *gone = new Receiver;
    YxString seen;
    YxObject::connect(&s, &Sender::texted, gone, [&](const YxString &t, int n) {
        seen = t + YxString::number(n);
    }, Yx::QueuedConnection);
    s.texted(YxString("x"), 2);
    YxCoreApplication::sendPostedEvents();
    YXCOMPARE(seen, YxString("x2"));
    s.texted(YxString("y"), 3);
    // The call is already posted when its receiver dies and must be dropped. Otherwise seen would
    // become y3.
    delete gone;
    YxCoreApplication::sendPostedEvents();
    YXCOMPARE(seen, YxString("x2"));

    // invokeMethod queued.
    YXVERIFY(YxMetaObject::invokeMethod(&r, "onInt", Yx::QueuedConnection, 11));
    YXCOMPARE(int(r.value), 0);
    YxCoreApplication::sendPostedEvents();
    YXCOMPARE(int(r.value), 11);
}

void TestYxObject::queuedUnregisteredType()
{
    Sender s;
    Receiver r;
    // Connecting raises no complaint about the type; the check comes when a value has to be copied
    // for the queue.
    YxObject::connect(&s, &Sender::custom, &r, &Receiver::onCustom, Yx::QueuedConnection);
    YxTest::ignoreMessage(YxWarningMsg, "YxObject: Cannot queue arguments of type 'Unregistered' "
                                        "(register the type with yxRegisterMetaType)");
    s.custom(Unregistered{4});
    YxCoreApplication::sendPostedEvents();
    // The refused call was dropped and not held back, so sending events changes nothing.
    YXCOMPARE(r.customValue, 0);
    // The existing connection works from here on, with no need to reconnect. The next value is 5,
    // so it cannot be mistaken for the dropped 4.
    yxRegisterMetaType<Unregistered>("Unregistered");
    s.custom(Unregistered{5});
    YxCoreApplication::sendPostedEvents();
    YXCOMPARE(r.customValue, 5);
}

namespace {

// Polls until the condition holds or the time runs out. Only the steps of 5 are counted, not the
// time spent on events, so 5000 means up to 1000 rounds and can take longer than five seconds.
template <typename Pred>
bool waitFor(Pred done, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        // Replies queued to this thread arrive only if its events are processed, so sleeping alone
        // would wait in vain.
        YxCoreApplication::processEvents(0, 5);
        if (done())
            return true;
        YxThread::msleep(5);
        if (done())
            return true;
    }
    // Gives the condition a last chance, and is the only check made when the timeout is zero.
    return done();
}

} // namespace

void TestYxObject::acrossThreads()
{
    YxThread worker;
    worker.start();
    auto *remote = new Receiver;
    // An automatic connection goes by the receiver's thread, so after the move the slots called
    // through one run in the worker.
    remote->moveToThread(&worker);
    YXVERIFY(remote->thread() == &worker);
    Receiver local;
    Sender s;
    // Automatic: queued to the worker; its reply is queued back here.
    YxObject::connect(&s, &Sender::fired, remote, &Receiver::onIntReply);
    YxObject::connect(remote, &Receiver::reply, &local, &Receiver::onInt);
    // The 20 is queued to the worker, where onIntReply() emits 21, and that is queued back to
    // local in this thread. waitFor() has to process events for the second half to arrive.
    s.fire(20);
    YXVERIFY(waitFor([&] { return local.value == 21; }));
    YXVERIFY(remote->ranIn.load() == &worker);
    YXVERIFY(local.ranIn.load() == YxThread::currentThread());
    // The sender is known in queued calls as well, even when it lives in another thread.
    YXVERIFY(local.seenSender == remote);

    // Blocking queued: the slot has run when the emission returns.
    YxObject::disconnect(&s, &Sender::fired);
    YxObject::connect(&s, &Sender::fired, remote, &Receiver::onInt, Yx::BlockingQueuedConnection);
    s.fire(30);
    // Can be read at once without waitFor(), because the emission blocked until the worker had run
    // the slot.
    YXCOMPARE(int(remote->value), 30);

    // Emitting from several threads at once while connecting is safe.
    std::atomic<int> hits{0};
    Sender shared;
    // The direct type makes the slot run in the emitting thread, not queued to the thread of
    // shared. Two threads then call it at once, so the counter is atomic.
    YxObject::connect(&shared, &Sender::fired, &shared, [&] { ++hits; }, Yx::DirectConnection);
    struct Emitter : YxThread
    {
        Sender *target = nullptr;
        void run() override
        {
            for (int i = 0; i < 1000; ++i)
                target->fire(i);
        }
    };
    Emitter e1, e2;
    e1.target = e2.target = &shared;
    e1.start();
    e2.start();
    // Connects and disconnects another signal of the same sender while both threads emit, so its
    // connections change under running emissions.
    for (int i = 0; i < 100; ++i) {
        YxMetaObject::Connection c = YxObject::connect(&shared, &Sender::none, &shared, [] {});
        YxObject::disconnect(c);
    }
    YXVERIFY(e1.wait(10000) && e2.wait(10000));
    // Two threads with 1000 emissions each: none may be lost or delivered twice.
    YXCOMPARE(int(hits), 2000);

    worker.quit();
    // Once the worker has ended it can no longer run a slot of remote, so remote can be deleted
    // from this thread.
    YXVERIFY(worker.wait(5000));
    delete remote;
}

void TestYxObject::invokeAcrossThreads()
{
    YxThread worker;
    worker.start();
    Receiver remote;
    remote.moveToThread(&worker);
    int tripled = 0;
    // The result is written into a local variable, and the blocking call ensures it is there on
    // return: 3 * 7 gives 21.
    YXVERIFY(YxMetaObject::invokeMethod(&remote, "triple", Yx::BlockingQueuedConnection,
                                        YX_RETURN_ARG(int, tripled), 7));
    YXCOMPARE(tripled, 21);
    // The receiver lives in another thread, so the automatic type queues the call. It returns
    // before the slot has run, hence the wait.
    YXVERIFY(YxMetaObject::invokeMethod(&remote, "onInt", Yx::AutoConnection, 8));
    YXVERIFY(waitFor([&] { return remote.value == 8; }));
    YXVERIFY(remote.ranIn.load() == &worker);
    // A blocking call into the own thread would wait forever: refused.
    Receiver here;
    // The pattern needs to match only part of the warning.
    YxTest::ignoreMessage(YxWarningMsg, YxRegularExpression("Dead lock detected"));
    YXVERIFY(!YxMetaObject::invokeMethod(&here, "onInt", Yx::BlockingQueuedConnection, 1));
    worker.quit();
    YXVERIFY(worker.wait(5000));
}

namespace {

// The spy callbacks are plain functions without a context argument, so they share this log.
std::vector<std::string> spyLog;

void spySignalBegin(YxObject *caller, int index, void **argv)
{
    const YxMetaMethod m = caller->metaObject()->method(index);
    std::string line = "signal " + std::string(m.rawSignature());
    // The cast is valid only for an int, so type and count are checked first. The first argument
    // is at argv[1], not argv[0].
    if (m.parameterCount() == 1 && m.parameterType(0) == YxMetaType::Int)
        line += " " + std::to_string(*static_cast<int *>(argv[1]));
    spyLog.push_back(line);
}

void spySlotBegin(YxObject *caller, int index, void **)
{
    // A functor has no entry in the meta object and arrives with a negative index, which must not
    // be used to look up a method.
    spyLog.push_back(index < 0 ? std::string("slot functor")
                               : "slot " + std::string(caller->metaObject()->method(index).rawSignature()));
}

void spySignalEnd(YxObject *, int)
{
    spyLog.push_back("end signal");
}

void spySlotEnd(YxObject *, int)
{
    spyLog.push_back("end slot");
}

} // namespace

void TestYxObject::spyHookOrder()
{
    Sender s;
    Receiver r;
    YxObject::connect(&s, &Sender::fired, &r, &Receiver::onIntReply);
    YxObject::connect(&r, &Receiver::reply, [] {});
    // The order is signal begin, slot begin, signal end, slot end. The two begin and the two end
    // callbacks have matching signatures, so a swap within a pair could compile unnoticed.
    YxSignalSpyCallbackSet set = {spySignalBegin, spySlotBegin, spySignalEnd, spySlotEnd};
    spyLog.clear();
    yx_register_signal_spy_callbacks(&set);
    s.fire(1);
    s.none(); // unconnected signals are reported too
    // Passing null ends the reporting, so the emission after it must leave the log unchanged.
    yx_register_signal_spy_callbacks(nullptr);
    s.fire(2);
    // Direct calls nest: reply is emitted from inside onIntReply(), so its signal and slot entries
    // lie between the begin and end of that slot.
    const std::vector<std::string> expected = {
        "signal fired(int) 1", "slot onIntReply(int)", "signal reply(int) 2", "slot functor",
        "end slot",            "end signal",           "end slot",            "end signal",
        "signal none()",       "end signal",
    };
    // Compared first, so that missing or extra entries are caught and the loop stays within both
    // lists.
    YXCOMPARE(spyLog.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        YXVERIFY2(spyLog[i] == expected[i], (std::to_string(i) + ": " + spyLog[i]).c_str());
}

void TestYxObject::deleteLater()
{
    YxPointer<Receiver> p = new Receiver;
    p->deleteLater();
    p->deleteLater(); // a second request is harmless
    // The request only posts an event, so the object is still alive at this point.
    YXVERIFY(!p.isNull());
    // Deferred deletes are asked for by their event type. The two requests must lead to a single
    // deletion.
    YxCoreApplication::sendPostedEvents(nullptr, YxEvent::DeferredDelete);
    YXVERIFY(p.isNull());
}

YXTEST_MAIN(TestYxObject)
#include "tst_yxobject.yxmeta"
