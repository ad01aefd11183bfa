// yxsignaldumper.h - tracing of signal emissions and slot calls (-vs).
//
// While a run is traced, every signal emitted by any object of the process
// and every slot call it causes is logged as an Info message, one line each,
// indented by how deeply emissions nest on the emitting thread:
//     Signal: Counter(c 55d0c5a3b2c0) valueChanged (int(5))
//         Slot: Display(55d0c5a3b4e0) show(int)
#ifndef YXSIGNALDUMPER_H
#define YXSIGNALDUMPER_H

#include "yxtestglobal.h"

class YxObject;

namespace YxTest {

// Set from the command line, before the run starts.
YX_TEST_FUNCTION_EXPORT void setSignalDumpEnabled(bool enabled);
bool signalDumpEnabled();
// Installs the tracer into YxCore's signal-spy hook when tracing is enabled.
void startSignalDump();
// Removes the tracer (whether or not it was installed).
void endSignalDump();
// The framework's own thread objects (the watchdog) emit on their own
// schedule, not the test's: a trace leaves the one given here out.
void ignoreSignalsOf(const YxObject *object);

} // namespace YxTest

#endif // YXSIGNALDUMPER_H
