// yxmetatypedeferred_p.h - a library's meta type that is registered only when
// the registry is first asked for a type by name or given a new one.
//
// Registering a type costs a few tens of thousands of instructions (its
// name normalised and entered in the registry's map); a library that
// registers one for its users at load time makes every program pay that,
// whether or not anything ever asks for the type.
#ifndef YXMETATYPEDEFERRED_P_H
#define YXMETATYPEDEFERRED_P_H

#include "yxglobal.h"

struct YxDeferredMetaType
{
    void (*registerNow)(); // registers the type (and its streams) as at load
    YxDeferredMetaType *next;
};

// Queues type, a static object that lives as long as the library; its
// registration runs before the next name lookup or registration finishes.
YX_CORE_FUNCTION_EXPORT void yxDeferMetaTypeRegistration(YxDeferredMetaType *type) noexcept;

#endif // YXMETATYPEDEFERRED_P_H
