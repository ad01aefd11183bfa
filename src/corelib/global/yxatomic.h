// yxatomic.h - a lock-free atomic value on the compiler's built-ins.
//
// The YxCore headers keep reference counts and caches atomically; <atomic>
// would add more to every test file than all of YxCore. YxAtomic has the
// members of std::atomic that YxCore uses, with the same meaning; sources
// may use either.
#ifndef YXATOMIC_H
#define YXATOMIC_H

enum YxMemoryOrder : int {
    YxMemoryRelaxed = __ATOMIC_RELAXED,
    YxMemoryAcquire = __ATOMIC_ACQUIRE,
    YxMemoryRelease = __ATOMIC_RELEASE,
    YxMemoryAcqRel = __ATOMIC_ACQ_REL,
    YxMemorySeqCst = __ATOMIC_SEQ_CST
};

// For integers, bool and pointers.
template <typename T> class YxAtomic
{
public:
    constexpr YxAtomic() noexcept : m_value() {}
    constexpr YxAtomic(T value) noexcept : m_value(value) {}
    YxAtomic(const YxAtomic &) = delete;
    YxAtomic &operator=(const YxAtomic &) = delete;

    T load(YxMemoryOrder order = YxMemorySeqCst) const noexcept { return __atomic_load_n(&m_value, order); }
    void store(T value, YxMemoryOrder order = YxMemorySeqCst) noexcept { __atomic_store_n(&m_value, value, order); }
    T exchange(T value, YxMemoryOrder order = YxMemorySeqCst) noexcept
    {
        return __atomic_exchange_n(&m_value, value, order);
    }
    // On failure expected receives the current value.
    bool compare_exchange_strong(T &expected, T desired, YxMemoryOrder order = YxMemorySeqCst) noexcept
    {
        return __atomic_compare_exchange_n(&m_value, &expected, desired, false, order, failureOrder(order));
    }
    T fetch_add(T delta, YxMemoryOrder order = YxMemorySeqCst) noexcept
    {
        return __atomic_fetch_add(&m_value, delta, order);
    }
    T fetch_sub(T delta, YxMemoryOrder order = YxMemorySeqCst) noexcept
    {
        return __atomic_fetch_sub(&m_value, delta, order);
    }
    operator T() const noexcept { return load(); }
    T operator=(T value) noexcept
    {
        store(value);
        return value;
    }

private:
    // A failed exchange only reads: it cannot have release semantics.
    static constexpr int failureOrder(YxMemoryOrder order) noexcept
    {
        return order == YxMemoryAcqRel ? __ATOMIC_ACQUIRE : order == YxMemoryRelease ? __ATOMIC_RELAXED : order;
    }

    alignas(sizeof(T)) T m_value;
};

#endif // YXATOMIC_H
