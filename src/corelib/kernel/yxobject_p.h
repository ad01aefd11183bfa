// yxobject_p.h - the inner state of YxObject: connection lists, thread
// affinity, the guard block of YxPointer, and the event that carries a
// queued slot call. Private to YxCore.
#ifndef YXOBJECT_P_H
#define YXOBJECT_P_H

#include "yxobject.h"
#include "yxcoreevent.h"
#include "yxvariant.h"
#include "yxpointer.h"
#include "yxthreadsync.h"

#include <atomic>
#include <utility>
#include <vector>

class YxThreadData;

// One connection. Referenced by the two ends' lists (one reference for
// both), by Connection handles and by emissions in progress; receiver turns
// null when the connection is broken, which every user checks first.
struct YxConnection
{
    std::atomic<int> refs{1};
    YxObject *sender = nullptr;
    std::atomic<YxObject *> receiver{nullptr};
    int signalIndex = -1;                    // absolute
    const YxMetaObject *methodObject = nullptr; // class that declares the slot method
    int methodLocal = -1;                    // index in methodObject's own methods
    int methodIndex = -1;                    // absolute; -1 for slot objects
    int argumentCount = 0;                   // arguments the slot takes
    YxPrivate::YxSlotObjectBase *slotObject = nullptr;
    int type = Yx::AutoConnection;

    void ref() noexcept { refs.fetch_add(1, std::memory_order_relaxed); }
    void deref() noexcept
    {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            if (slotObject)
                slotObject->deref();
            delete this;
        }
    }
};

// A slot call waiting in the receiver's event queue, with its own copies
// of the arguments (freed with YxMetaType::destroy).
class YX_CORE_EXPORT YxMetaCallEvent : public YxEvent
{
public:
    // Calls method methodLocal of methodObject, or slotObject (referenced).
    YxMetaCallEvent(const YxMetaObject *methodObject, int methodLocal, int methodIndex,
                    YxPrivate::YxSlotObjectBase *slotObject, YxObject *sender, int signalIndex, int argc);
    ~YxMetaCallEvent() override;
    YX_DISABLE_COPY_MOVE(YxMetaCallEvent)

    void setArgument(int i, int typeId, void *ownedCopy);
    // A waiting emitter is released when the event is gone, delivered or not.
    void setBlocking(YxSemaphore *done, void *returnValue);
    void placeMetaCall(YxObject *receiver);

    YxObject *sender() const noexcept { return m_sender; }
    int signalIndex() const noexcept { return m_signalIndex; }

private:
    const YxMetaObject *m_methodObject;
    int m_methodLocal;
    int m_methodIndex;
    YxPrivate::YxSlotObjectBase *m_slotObject;
    YxObject *m_sender;
    int m_signalIndex;
    int m_argc;
    std::vector<void *> m_args;  // [0] return slot, [1..] copies
    std::vector<int> m_types;
    YxSemaphore *m_done = nullptr;
};

struct YxObjectData
{
    static YxObjectData *get(const YxObject *o) noexcept { return o->d_ptr; }
    static void postEvent(YxObject *receiver, YxEvent *event);
    static YxMetaObject::Connection makeConnection(YxConnection *c);

    bool livesInCurrentThread() const;

    YxObject *q = nullptr;
    YxObject *parent = nullptr;
    YxList<YxObject *> children;
    YxString objectName;
    std::atomic<YxThreadData *> threadData{nullptr};
    std::atomic<YxPrivate::YxObjectGuard *> guard{nullptr};
    std::vector<std::pair<YxByteArray, YxVariant>> properties;
    std::vector<int> timers;
    bool blockSig = false;
    bool wasDeleted = false;
    bool deletingChildren = false;
    std::atomic<bool> deleteLaterPosted{false};

    // Guarded by the object's connection mutex (see yxobject.cpp).
    std::vector<std::vector<YxConnection *>> outgoing; // by absolute signal index
    std::vector<YxConnection *> incoming;
    std::atomic<bool> hasOutgoing{false};
};

#endif // YXOBJECT_P_H
