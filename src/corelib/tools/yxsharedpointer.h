// yxsharedpointer.h - YxSharedPointer<T>, shared ownership of one object.
//
// The last copy to go away deletes the object. The reference count is
// atomic, so copies may live in different threads. The deleter is chosen
// where the pointer is created, so code that only passes a pointer on or
// lets it go never needs the complete type.
#ifndef YXSHAREDPOINTER_H
#define YXSHAREDPOINTER_H

#include "yxglobal.h"

template <typename T>
class YxSharedPointer
{
public:
    YxSharedPointer() noexcept = default;
    // Takes ownership of object (which may be null).
    explicit YxSharedPointer(T *object) : m_object(object)
    {
        if (object)
            m_block = new Block{1, [](T *o) { delete o; }};
    }
    YxSharedPointer(const YxSharedPointer &other) noexcept : m_object(other.m_object), m_block(other.m_block)
    {
        if (m_block)
            __atomic_add_fetch(&m_block->refs, 1, __ATOMIC_RELAXED);
    }
    YxSharedPointer(YxSharedPointer &&other) noexcept : m_object(other.m_object), m_block(other.m_block)
    {
        other.m_object = nullptr;
        other.m_block = nullptr;
    }
    YxSharedPointer &operator=(YxSharedPointer other) noexcept
    {
        swap(other);
        return *this;
    }
    ~YxSharedPointer() { release(); }

    void swap(YxSharedPointer &other) noexcept
    {
        T *o = m_object;
        m_object = other.m_object;
        other.m_object = o;
        Block *b = m_block;
        m_block = other.m_block;
        other.m_block = b;
    }
    void reset() noexcept { YxSharedPointer().swap(*this); }

    T *data() const noexcept { return m_object; }
    T *get() const noexcept { return m_object; }
    T *operator->() const noexcept { return m_object; }
    T &operator*() const noexcept { return *m_object; }
    bool isNull() const noexcept { return !m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    bool operator!() const noexcept { return !m_object; }
    // How many pointers share the object (0 for a null pointer).
    int useCount() const noexcept { return m_block ? __atomic_load_n(&m_block->refs, __ATOMIC_RELAXED) : 0; }

private:
    struct Block
    {
        int refs;
        void (*destroy)(T *);
    };

    void release() noexcept
    {
        if (m_block && __atomic_sub_fetch(&m_block->refs, 1, __ATOMIC_ACQ_REL) == 0) {
            m_block->destroy(m_object);
            delete m_block;
        }
        m_object = nullptr;
        m_block = nullptr;
    }

    T *m_object = nullptr;
    Block *m_block = nullptr;
};

#endif // YXSHAREDPOINTER_H
