// yxarraydata.h - the shared, reference-counted block behind YxString and
// YxByteArray. The elements follow the header directly and are always
// followed by one zero element, so the data can be handed to C APIs as is.
#ifndef YXARRAYDATA_H
#define YXARRAYDATA_H

#include "yxglobal.h"

struct YX_CORE_EXPORT YxArrayData
{
    // -1 marks a static block (the shared empty one): never freed, never
    // written. Otherwise the number of owners. Accessed through the
    // compiler's atomic built-ins: every test file reads this header.
    int ref;
    yxsizetype size;     // elements in use
    yxsizetype capacity; // elements that fit, not counting the terminator

    void *data() noexcept { return this + 1; }
    const void *data() const noexcept { return this + 1; }

    bool isStatic() const noexcept { return __atomic_load_n(&ref, __ATOMIC_RELAXED) == -1; }
    // True while someone else may read the block, so it must be copied first.
    bool needsDetach() const noexcept { return __atomic_load_n(&ref, __ATOMIC_ACQUIRE) != 1; }
    void addRef() noexcept
    {
        if (!isStatic())
            __atomic_fetch_add(&ref, 1, __ATOMIC_RELAXED);
    }
    // Drops one owner; true when the caller must free the block.
    bool release() noexcept
    {
        if (isStatic())
            return false;
        return __atomic_fetch_sub(&ref, 1, __ATOMIC_ACQ_REL) == 1;
    }

    // A block with room for capacity elements of elemSize bytes, ref 1,
    // size 0, the first element zeroed. Aborts on exhaustion.
    static YxArrayData *allocate(size_t elemSize, yxsizetype capacity);
    // Grows or shrinks an unshared block in place or by moving it.
    static YxArrayData *reallocate(YxArrayData *d, size_t elemSize, yxsizetype capacity);
    static void free(YxArrayData *d) noexcept;
    // The static empty block (its first element reads as zero).
    static YxArrayData *sharedEmpty() noexcept;
    // Capacity to allocate when size must fit: geometric growth.
    static yxsizetype grownCapacity(yxsizetype current, yxsizetype needed) noexcept;
};

// What YxString and YxByteArray (Self, of Char elements) share: the pointer
// to their block, null for a null Self, and what follows from Self's own
// data(), at() and slices. Copies share the block and the last owner frees
// it. Outside any namespace, so that lookup by argument finds nothing new for
// the two.
template <typename Self, typename Char>
class YX_CORE_EXPORT YxArrayHandle
{
public:
    yxsizetype size() const noexcept { return d ? d->size : 0; }
    yxsizetype length() const noexcept { return size(); }
    bool isEmpty() const noexcept { return size() == 0; }
    bool isNull() const noexcept { return d == nullptr; }
    yxsizetype capacity() const noexcept { return d ? d->capacity : 0; }
    bool isDetached() const noexcept { return d && !d->needsDetach(); }
    bool isSharedWith(const Self &other) const noexcept { return d == other.d; }
    void swap(Self &other) noexcept
    {
        YxArrayData *t = d;
        d = other.d;
        other.d = t;
    }

    // The non-const forms detach, as Self::data() does.
    Char *begin() { return self().data(); }
    Char *end() { return self().data() + size(); }
    const Char *begin() const noexcept { return self().constData(); }
    const Char *end() const noexcept { return self().constData() + size(); }
    const Char *cbegin() const noexcept { return begin(); }
    const Char *cend() const noexcept { return end(); }
    const Char *constBegin() const noexcept { return begin(); }
    const Char *constEnd() const noexcept { return end(); }
    Char front() const { return self().at(0); }
    Char back() const { return self().at(size() - 1); }
    Char &front() { return self()[0]; }
    Char &back() { return self()[size() - 1]; }

    Self first(yxsizetype n) const { return self().left(n); }
    Self last(yxsizetype n) const { return self().right(n); }
    Self sliced(yxsizetype pos, yxsizetype n = -1) const { return self().mid(pos, n); }
    // A negative n chops nothing (size() - n could overflow).
    Self chopped(yxsizetype n) const { return self().left(n < 0 ? size() : size() - n); }

protected:
    YxArrayHandle() noexcept : d(nullptr) {}
    YxArrayHandle(const YxArrayHandle &other) noexcept : d(other.d)
    {
        if (d)
            d->addRef();
    }
    // Moving leaves the source null; move-assigning hands it the old block,
    // which it frees in its own time.
    YxArrayHandle(YxArrayHandle &&other) noexcept : d(other.d) { other.d = nullptr; }
    ~YxArrayHandle() { releaseData(); }
    YxArrayHandle &operator=(const YxArrayHandle &other) noexcept
    {
        if (other.d)
            other.d->addRef();
        releaseData();
        d = other.d;
        return *this;
    }
    YxArrayHandle &operator=(YxArrayHandle &&other) noexcept
    {
        YxArrayData *old = d;
        d = other.d;
        other.d = old;
        return *this;
    }
    void releaseData() noexcept
    {
        if (d && d->release())
            YxArrayData::free(d);
    }
    // The capacity to grow to for needed elements. Geometric from the
    // block's capacity only when the block is ours: growing from a shared
    // one would compound on every copy that is written to (s = s + c).
    yxsizetype grownCapacity(yxsizetype needed) const noexcept
    {
        return YxArrayData::grownCapacity(d && !d->needsDetach() ? d->capacity : size(), needed);
    }

    YxArrayData *d;

private:
    const Self &self() const noexcept { return static_cast<const Self &>(*this); }
    Self &self() noexcept { return static_cast<Self &>(*this); }
};

#endif // YXARRAYDATA_H
