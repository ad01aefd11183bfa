// yxpointer.h - a guarded pointer to a YxObject: it reads as null once the
// object has been destroyed.
//
// The guard is a small reference-counted block that the object creates on
// first demand and marks dead in its destructor; the pointer keeps the block
// alive, never the object.
#ifndef YXPOINTER_H
#define YXPOINTER_H

#include "yxobject.h"

#include "yxatomic.h"
#include "yxtypetraits.h"

namespace YxPrivate {

struct YX_CORE_EXPORT YxObjectGuard
{
    YxAtomic<int> refs{1};
    YxAtomic<bool> alive{true};

    // The object's guard with one more reference (created on first use).
    static YxObjectGuard *acquire(const YxObject *object);
    void ref() noexcept { refs.fetch_add(1, YxMemoryRelaxed); }
    void deref() noexcept
    {
        if (refs.fetch_sub(1, YxMemoryAcqRel) == 1)
            delete this;
    }
};

} // namespace YxPrivate

template <typename T>
class YxPointer
{
    static_assert(!YxTraits::isPointer<T>, "YxPointer<T> takes the class, not a pointer type");

public:
    YxPointer() noexcept = default;
    YxPointer(T *object) { reset(object); }
    YxPointer(const YxPointer &other) noexcept : m_guard(other.m_guard), m_ptr(other.m_ptr)
    {
        if (m_guard)
            m_guard->ref();
    }
    YxPointer(YxPointer &&other) noexcept : m_guard(other.m_guard), m_ptr(other.m_ptr)
    {
        other.m_guard = nullptr;
        other.m_ptr = nullptr;
    }
    ~YxPointer()
    {
        if (m_guard)
            m_guard->deref();
    }
    YxPointer &operator=(const YxPointer &other) noexcept
    {
        YxPointer copy(other);
        swap(copy);
        return *this;
    }
    YxPointer &operator=(YxPointer &&other) noexcept
    {
        YxPointer moved(static_cast<YxPointer &&>(other));
        swap(moved);
        return *this;
    }
    YxPointer &operator=(T *object)
    {
        reset(object);
        return *this;
    }
    void swap(YxPointer &other) noexcept
    {
        YxPrivate::YxObjectGuard *g = m_guard;
        m_guard = other.m_guard;
        other.m_guard = g;
        T *p = m_ptr;
        m_ptr = other.m_ptr;
        other.m_ptr = p;
    }

    T *data() const noexcept
    {
        return (m_guard && m_guard->alive.load(YxMemoryAcquire)) ? m_ptr : nullptr;
    }
    T *get() const noexcept { return data(); }
    bool isNull() const noexcept { return data() == nullptr; }
    void clear() noexcept { reset(nullptr); }
    T *operator->() const noexcept { return data(); }
    T &operator*() const noexcept { return *data(); }
    operator T *() const noexcept { return data(); }

private:
    void reset(T *object)
    {
        static_assert(YxTraits::isBaseOf<YxObject, YxTraits::RemoveCvT<T>>, "YxPointer needs a YxObject class");
        YxPrivate::YxObjectGuard *g = object ? YxPrivate::YxObjectGuard::acquire(object) : nullptr;
        if (m_guard)
            m_guard->deref();
        m_guard = g;
        m_ptr = object;
    }

    YxPrivate::YxObjectGuard *m_guard = nullptr;
    T *m_ptr = nullptr;
};

#endif // YXPOINTER_H
