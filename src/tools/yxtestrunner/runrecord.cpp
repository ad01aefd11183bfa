// runrecord.cpp - what a block's events say about it.
#include "runrecord.h"

#include <yxabstracttestlogger.h>

namespace Runner {

bool Block::failed() const
{
    if (crashed)
        return true;
    for (const Event &e : events) {
        // The kind is tested first because incidents and messages share the type field: a
        // message's number must not be read as an incident type.
        if (e.kind == Event::Incident
            && (e.type == YxAbstractTestLogger::Fail || e.type == YxAbstractTestLogger::XPass))
            return true;
    }
    return false;
}

// One skipped row is enough, even when others passed.
bool Block::skipped() const
{
    for (const Event &e : events) {
        if (e.kind == Event::Incident && e.type == YxAbstractTestLogger::Skip)
            return true;
    }
    return false;
}

} // namespace Runner
