/*
 * Ties a filter's installation to its lifetime: destroying it takes it off every dispatcher.
 */
#include "yxabstractnativeeventfilter.h"

#include "yxabstracteventdispatcher.h"

YxAbstractNativeEventFilter::YxAbstractNativeEventFilter() = default;

YxAbstractNativeEventFilter::~YxAbstractNativeEventFilter()
{
    YxAbstractEventDispatcher::removeNativeEventFilterEverywhere(this);
}
