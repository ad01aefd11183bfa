#include "yxsignaldumper.h"

namespace YxTest {

static bool dumpEnabled = false;

void setSignalDumpEnabled(bool enabled)
{
    dumpEnabled = enabled;
}

bool signalDumpEnabled()
{
    return dumpEnabled;
}

// Placeholders until the tracer exists.
void startSignalDump()
{
}

void endSignalDump()
{
}

} // namespace YxTest
