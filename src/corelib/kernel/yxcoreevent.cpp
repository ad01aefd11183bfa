#include "yxcoreevent.h"

#include <atomic>

YxEvent::YxEvent(Type type) noexcept : m_type(static_cast<yxuint16>(type)) {}

YxEvent::YxEvent(const YxEvent &other) noexcept
    : m_type(other.m_type), m_accepted(other.m_accepted), m_posted(false)
{
}

YxEvent &YxEvent::operator=(const YxEvent &other) noexcept
{
    // A copy is a new event: it has not been through any queue.
    m_type = other.m_type;
    m_accepted = other.m_accepted;
    return *this;
}

YxEvent::~YxEvent() = default;

namespace {

constexpr int firstUserType = YxEvent::User;
constexpr int lastUserType = YxEvent::MaxUser;
constexpr int userTypeCount = lastUserType - firstUserType + 1;
constexpr int wordBits = 64;

std::atomic<yxuint64> usedUserTypes[(userTypeCount + wordBits - 1) / wordBits];

bool tryReserve(int type) noexcept
{
    const int bit = type - firstUserType;
    const yxuint64 mask = yxuint64(1) << (bit % wordBits);
    return !(usedUserTypes[bit / wordBits].fetch_or(mask, std::memory_order_relaxed) & mask);
}

} // namespace

int YxEvent::registerEventType(int hint) noexcept
{
    if (hint >= firstUserType && hint <= lastUserType && tryReserve(hint))
        return hint;
    // Hand out from the top so that small hints stay free for callers that
    // ask for them explicitly.
    for (int type = lastUserType; type >= firstUserType; --type) {
        if (tryReserve(type))
            return type;
    }
    return -1;
}

YxTimerEvent::YxTimerEvent(int timerId) noexcept : YxEvent(Timer), m_id(timerId) {}

YxTimerEvent::~YxTimerEvent() = default;

YxChildEvent::YxChildEvent(Type type, YxObject *child) noexcept : YxEvent(type), m_child(child) {}

YxChildEvent::~YxChildEvent() = default;
