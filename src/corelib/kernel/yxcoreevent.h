// yxcoreevent.h - the events objects receive through YxObject::event().
//
// An event is either sent (delivered at once, on the stack, by
// YxCoreApplication::sendEvent) or posted (allocated with new, queued in the
// receiver's thread and delivered later by its event loop; the queue owns
// it). Built-in types live below User; applications reserve their own with
// registerEventType().
#ifndef YXCOREEVENT_H
#define YXCOREEVENT_H

#include "yxglobal.h"

class YxObject;

class YX_CORE_EXPORT YxEvent
{
public:
    enum Type {
        None = 0,
        Timer = 1,
        Quit = 8,
        ThreadChange = 22,
        MetaCall = 43,
        DeferredDelete = 52,
        ChildAdded = 68,
        ChildPolished = 69,
        ChildRemoved = 71,
        DynamicPropertyChange = 170,
        User = 1000,
        MaxUser = 65535
    };

    explicit YxEvent(Type type) noexcept;
    YxEvent(const YxEvent &other) noexcept;
    YxEvent &operator=(const YxEvent &other) noexcept;
    virtual ~YxEvent();

    Type type() const noexcept { return static_cast<Type>(m_type); }
    bool isAccepted() const noexcept { return m_accepted; }
    void setAccepted(bool accepted) noexcept { m_accepted = accepted; }
    void accept() noexcept { m_accepted = true; }
    void ignore() noexcept { m_accepted = false; }
    // Whether the event went through the posted-event queue.
    bool isPosted() const noexcept { return m_posted; }
    // Events that come from outside the process; YxCore itself makes none.
    bool spontaneous() const noexcept { return false; }

    // Reserves an event type in [User, MaxUser]. The hint is taken when it is
    // in range and still free; otherwise the highest free type is handed out.
    // Returns -1 when every type is taken. Thread-safe.
    static int registerEventType(int hint = -1) noexcept;

private:
    friend class YxThreadData;
    friend class YxCoreApplication;
    yxuint16 m_type;
    bool m_accepted = true;
    bool m_posted = false;
};

// Delivered to the object that started the timer, each time it expires.
class YX_CORE_EXPORT YxTimerEvent : public YxEvent
{
public:
    explicit YxTimerEvent(int timerId) noexcept;
    ~YxTimerEvent() override;

    int timerId() const noexcept { return m_id; }

private:
    int m_id;
};

// Sent to a parent when a child is added to or removed from it.
class YX_CORE_EXPORT YxChildEvent : public YxEvent
{
public:
    YxChildEvent(Type type, YxObject *child) noexcept;
    ~YxChildEvent() override;

    YxObject *child() const noexcept { return m_child; }
    bool added() const noexcept { return type() == ChildAdded; }
    bool polished() const noexcept { return type() == ChildPolished; }
    bool removed() const noexcept { return type() == ChildRemoved; }

private:
    YxObject *m_child;
};

#endif // YXCOREEVENT_H
