// yxsignalspy.h - the signal-spy hook, for tools that trace signals and
// slot calls (the test library's -vs option uses it).
#ifndef YXSIGNALSPY_H
#define YXSIGNALSPY_H

#include "yxglobal.h"

class YxObject;

// The signal-spy hook: called around every emission (with the sender and
// the signal's absolute method index) and around every slot call a
// connection makes (with the receiver and the slot's method index, -1 for
// functors). argv is the emission's argument array.
typedef void (*YxSignalSpyBeginCallback)(YxObject *caller, int signal_or_method_index, void **argv);
typedef void (*YxSignalSpyEndCallback)(YxObject *caller, int signal_or_method_index);
struct YxSignalSpyCallbackSet
{
    YxSignalSpyBeginCallback signal_begin_callback;
    YxSignalSpyBeginCallback slot_begin_callback;
    YxSignalSpyEndCallback signal_end_callback;
    YxSignalSpyEndCallback slot_end_callback;
};
// Installs the callbacks (copied); null removes them.
YX_CORE_FUNCTION_EXPORT void yx_register_signal_spy_callbacks(YxSignalSpyCallbackSet *callbacks);

#endif // YXSIGNALSPY_H
