// yxabstractnativeeventfilter.h - a hook that sees every event a thread's
// event dispatcher processes at the system level (wake-ups, timer expiries,
// descriptor notifications) before YxCore acts on it.
//
// Event types and messages:
//   "yx_wakeup"  message: yxuint64 *, the wake-up counter that was read
//   "yx_timer"   message: int *, the id of the expired timer
//   "yx_fd"      message: struct pollfd *, the ready descriptor
#ifndef YXABSTRACTNATIVEEVENTFILTER_H
#define YXABSTRACTNATIVEEVENTFILTER_H

#include "yxglobal.h"

class YxByteArray;

class YX_CORE_EXPORT YxAbstractNativeEventFilter
{
public:
    YxAbstractNativeEventFilter();
    // Removes the filter from every dispatcher it is still installed on.
    virtual ~YxAbstractNativeEventFilter();
    YX_DISABLE_COPY_MOVE(YxAbstractNativeEventFilter)

    // Return true to swallow the event (YxCore then does not handle it);
    // result is for platforms whose native events return a value.
    virtual bool nativeEventFilter(const YxByteArray &eventType, void *message, long *result) = 0;
};

#endif // YXABSTRACTNATIVEEVENTFILTER_H
