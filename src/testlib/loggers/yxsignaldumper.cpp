#include "yxsignaldumper.h"

#include "yxtestlog.h"

#include <yxbytearray.h>
#include <yxlist.h>
#include <yxmetamethod.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxsignalspy.h>
#include <yxstring.h>
#include <yxvariant.h>

#include <atomic>
#include <mutex>

namespace YxTest {

namespace {

bool dumpEnabled = false;
std::atomic<const YxObject *> ignoredSender{ nullptr };

// Signals being emitted on this thread right now; each thread's trace is
// indented on its own.
thread_local int nestingLevel = 0;

// The loggers take no lock of their own, and a signal may be emitted on any
// thread: without this, lines of two threads could interleave or corrupt a
// logger's state. Recursive, because a logger writing a line might emit a
// signal of its own, which comes back here on the same thread.
std::recursive_mutex &outputMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void writeLine(const YxByteArray &line)
{
    std::lock_guard<std::recursive_mutex> lock(outputMutex());
    YxTestLog::info(line.constData(), nullptr, 0);
}

void appendIndentation(YxByteArray &line, int level)
{
    line.append(yxsizetype(level) * 4, ' ');
}

YxByteArray hexAddress(const void *address)
{
    return YxByteArray::number(static_cast<unsigned long long>(reinterpret_cast<yxuintptr>(address)), 16)
        .rightJustified(8, '0');
}

void appendObjectText(YxByteArray &line, const YxObject *object)
{
    line.append(object->metaObject()->className());
    line.append('(');
    const YxByteArray name = object->objectName().toLocal8Bit();
    line.append(name);
    if (!name.isEmpty())
        line.append(' ');
    line.append(hexAddress(object));
    line.append(") ");
}

// One argument of an emission; argument points at the value.
void appendArgument(YxByteArray &line, const YxByteArray &type, const void *argument)
{
    if (!argument)
        return;
    if (type.endsWith('*') || type.endsWith('&')) {
        line.append('(').append(type).append(')');
        if (type.endsWith('&')) {
            // A reference is shown by the address it is bound to: reading a
            // pointer's worth of bytes there would overrun a referent smaller
            // than a pointer (an int &, a bool &).
            line.append('@').append(hexAddress(argument));
        } else {
            line.append(hexAddress(*static_cast<const void *const *>(argument)));
        }
        return;
    }
    const YxMetaType metaType = YxMetaType::fromName(type);
    if (!metaType.isValid() || metaType.id() == YxMetaType::UnknownType)
        return;
    line.append(type).append('(');
    line.append(YxVariant(metaType, argument).toString().toLocal8Bit());
    line.append(')');
}

void signalBegin(YxObject *sender, int methodIndex, void **argv)
{
    if (sender && sender == ignoredSender.load(std::memory_order_acquire))
        return;
    const int level = nestingLevel++;
    if (!sender)
        return;
    const YxMetaMethod method = sender->metaObject()->method(methodIndex);
    if (!method.isValid())
        return;

    YxByteArray line;
    appendIndentation(line, level);
    line.append("Signal: ");
    appendObjectText(line, sender);
    line.append(method.name());
    line.append(" (");
    const YxList<YxByteArray> types = method.parameterTypes();
    for (yxsizetype i = 0; i < types.size(); ++i) {
        appendArgument(line, types.at(i), argv ? argv[i + 1] : nullptr);
        line.append(", ");
    }
    if (line.endsWith(", "))
        line = line.chopped(2);
    line.append(')');
    writeLine(line);
}

void slotBegin(YxObject *receiver, int methodIndex, void **)
{
    // Functors (index -1) have no method to name.
    if (!receiver)
        return;
    const YxMetaMethod method = receiver->metaObject()->method(methodIndex);
    if (!method.isValid())
        return;

    YxByteArray line;
    appendIndentation(line, nestingLevel);
    line.append("Slot: ");
    appendObjectText(line, receiver);
    line.append(method.methodSignature());
    writeLine(line);
}

// The sender may already be gone (deleted by one of its slots): only the
// nesting is undone here, the object is not touched.
void signalEnd(YxObject *sender, int)
{
    if (sender && sender == ignoredSender.load(std::memory_order_acquire))
        return;
    // An emission that began before the tracer was installed ends without
    // having been counted; it must not push later lines to the left.
    if (nestingLevel > 0)
        --nestingLevel;
}

} // namespace

void setSignalDumpEnabled(bool enabled)
{
    dumpEnabled = enabled;
}

void ignoreSignalsOf(const YxObject *object)
{
    ignoredSender.store(object, std::memory_order_release);
}

bool signalDumpEnabled()
{
    return dumpEnabled;
}

// Whether our callbacks are the installed ones: ending twice (after the run,
// and again when an exception skipped that) must not remove somebody else's.
static bool dumpInstalled = false;

void startSignalDump()
{
    if (!dumpEnabled)
        return;
    YxSignalSpyCallbackSet callbacks = {signalBegin, slotBegin, signalEnd, nullptr};
    yx_register_signal_spy_callbacks(&callbacks);
    dumpInstalled = true;
}

void endSignalDump()
{
    if (!dumpInstalled)
        return;
    yx_register_signal_spy_callbacks(nullptr);
    dumpInstalled = false;
}

} // namespace YxTest
