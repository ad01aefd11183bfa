// yxnamespace.h - enumerations shared across YxCore, in namespace Yx.
// The ones only item models use are in yxitemmodelnamespace.h, so that the
// headers every test reads stay small.
#ifndef YXNAMESPACE_H
#define YXNAMESPACE_H

#include "yxglobal.h"

namespace Yx {

enum ConnectionType {
    AutoConnection = 0, DirectConnection = 1, QueuedConnection = 2, BlockingQueuedConnection = 3,
    UniqueConnection = 0x80
};

enum CaseSensitivity { CaseInsensitive = 0, CaseSensitive = 1 };

enum SplitBehaviorFlags { KeepEmptyParts = 0, SkipEmptyParts = 1 };

enum TimerType { PreciseTimer = 0, CoarseTimer = 1, VeryCoarseTimer = 2 };

} // namespace Yx

#endif // YXNAMESPACE_H
