// Signal emissions and the slot calls they cause, traced with -vs: argument
// values of several types, member slots and functors, nested emissions, an
// emitter deleted by its own slot, unnamed objects, and an emission on
// another thread while the test thread is inside a slot.
#include <yxtest.h>
#include <yxbytearray.h>
#include <yxobject.h>
#include <yxstring.h>

#include <thread>

// Not known to the type system: its value cannot be shown.
struct Opaque {
    int payload = 0;
};

class Emitter : public YxObject
{
    YX_OBJECT

public:
    explicit Emitter(const char *name = nullptr)
    {
        if (name)
            setObjectName(YxString::fromLatin1(name));
    }

YX_SIGNALS:
    void valueChanged(int value);
    void nothing();
    void mixed(bool flag, double ratio, long long big, const YxString &text, const YxByteArray &bytes);
    void pointed(YxObject *object, YxObject *none);
    void referred(int &counter);
    void opaque(int before, Opaque value, int after);
    void opaqueLast(int before, Opaque value);
};

class Receiver : public YxObject
{
    YX_OBJECT

public:
    explicit Receiver(const char *name = nullptr)
    {
        if (name)
            setObjectName(YxString::fromLatin1(name));
    }

    Emitter *forward = nullptr; // emitted at from onValue, when set
    Emitter *victim = nullptr;  // deleted by deleteVictim
    int calls = 0;

public YX_SLOTS:
    void onValue(int value)
    {
        ++calls;
        if (forward)
            YX_EMIT forward->valueChanged(value + 1);
    }
    void onNothing() { ++calls; }
    void onMixed(bool, double, long long, const YxString &, const YxByteArray &) { ++calls; }
    void onReferred(int &counter) { ++counter; }
    void deleteVictim()
    {
        delete victim;
        victim = nullptr;
    }
};

class SignalDumper : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void argumentTypes()
    {
        Emitter emitter("types");
        Receiver receiver("sink");
        YxObject::connect(&emitter, &Emitter::valueChanged, &receiver, &Receiver::onValue);
        YxObject::connect(&emitter, &Emitter::mixed, &receiver, &Receiver::onMixed);
        YxObject::connect(&emitter, &Emitter::referred, &receiver, &Receiver::onReferred);

        YX_EMIT emitter.valueChanged(5);
        YX_EMIT emitter.mixed(true, 0.25, -1234567890123LL, YxString::fromLatin1("text"), YxByteArray("bytes"));
        YX_EMIT emitter.pointed(&receiver, nullptr);
        int counter = 41;
        YX_EMIT emitter.referred(counter);
        YXCOMPARE(counter, 42);
        YX_EMIT emitter.opaque(1, Opaque(), 2);
        YX_EMIT emitter.opaqueLast(1, Opaque());
        YXCOMPARE(receiver.calls, 2);
    }

    // A functor has no method to name: its call is not traced, the member
    // slots connected beside it are, in connection order.
    void functorsAndSlots()
    {
        Emitter emitter("functors");
        Receiver receiver("sink");
        int functorCalls = 0;
        YxObject::connect(&emitter, &Emitter::nothing, [&functorCalls] { ++functorCalls; });
        YxObject::connect(&emitter, &Emitter::nothing, &receiver, &Receiver::onNothing);
        YxObject::connect(&emitter, &Emitter::nothing, &receiver, [&functorCalls] { ++functorCalls; });
        YX_EMIT emitter.nothing();
        YXCOMPARE(functorCalls, 2);
        YXCOMPARE(receiver.calls, 1);

        Emitter lonely("lonely");
        YX_EMIT lonely.nothing(); // a signal line with no slot lines under it
    }

    void nestedEmissions()
    {
        Emitter outer("outer");
        Emitter middle("middle");
        Emitter inner("inner");
        Receiver first("first");
        Receiver second("second");
        Receiver third("third");
        first.forward = &middle;
        second.forward = &inner;
        YxObject::connect(&outer, &Emitter::valueChanged, &first, &Receiver::onValue);
        YxObject::connect(&middle, &Emitter::valueChanged, &second, &Receiver::onValue);
        YxObject::connect(&inner, &Emitter::valueChanged, &third, &Receiver::onValue);
        YxObject::connect(&outer, &Emitter::nothing, &first, &Receiver::onNothing);

        YX_EMIT outer.valueChanged(1);
        // Back at the outermost level once the nested emissions are done.
        YX_EMIT outer.nothing();
        YXCOMPARE(third.calls, 1);
    }

    // The emitter's own slot deletes it: the emission ends without touching
    // it, the connections after that slot are not called, and the trace
    // goes on at the right depth.
    void senderDeletedDuringEmission()
    {
        Receiver killer("killer");
        Receiver after("after");
        killer.victim = new Emitter("doomed");
        YxObject::connect(killer.victim, &Emitter::nothing, &killer, &Receiver::deleteVictim);
        YxObject::connect(killer.victim, &Emitter::nothing, &after, &Receiver::onNothing);
        YX_EMIT killer.victim->nothing();
        YXVERIFY(!killer.victim);
        YXCOMPARE(after.calls, 0);

        Emitter next("next");
        YxObject::connect(&next, &Emitter::nothing, &after, &Receiver::onNothing);
        YX_EMIT next.nothing();
        YXCOMPARE(after.calls, 1);
    }

    void unnamedObjects()
    {
        Emitter emitter;
        Receiver receiver;
        YxObject::connect(&emitter, &Emitter::valueChanged, &receiver, &Receiver::onValue);
        YX_EMIT emitter.valueChanged(7);
        YXCOMPARE(receiver.calls, 1);
    }

    // Nesting is counted per thread: a worker's emission, made while this
    // thread is inside a slot, starts at the outermost level.
    void otherThread()
    {
        Emitter local("local");
        Emitter remote("remote");
        Receiver inSlot("inSlot");
        Receiver onWorker("onWorker");
        YxObject::connect(&remote, &Emitter::valueChanged, &onWorker, &Receiver::onValue,
                          Yx::DirectConnection);
        YxObject::connect(&local, &Emitter::nothing, &inSlot, [&remote] {
            std::thread worker([&remote] { YX_EMIT remote.valueChanged(3); });
            worker.join();
        });
        YxObject::connect(&local, &Emitter::nothing, &inSlot, &Receiver::onNothing);
        YX_EMIT local.nothing();
        YXCOMPARE(onWorker.calls, 1);
        YXCOMPARE(inSlot.calls, 1);
    }
};

YXTEST_MAIN(SignalDumper)
#include "tst_signaldumper.yxmeta"
