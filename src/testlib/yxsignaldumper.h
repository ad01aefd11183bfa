// yxsignaldumper.h - tracing of signal emissions and slot calls (-vs).
//
// Only the switch and the start/end hooks exist so far; the tracer itself
// is not written yet, so enabling it has no visible effect.
#ifndef YXSIGNALDUMPER_H
#define YXSIGNALDUMPER_H

#include "yxtestglobal.h"

namespace YxTest {

YX_TEST_EXPORT void setSignalDumpEnabled(bool enabled);
bool signalDumpEnabled();
void startSignalDump();
void endSignalDump();

} // namespace YxTest

#endif // YXSIGNALDUMPER_H
