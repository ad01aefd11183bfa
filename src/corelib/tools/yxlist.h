// yxlist.h - YxList<T>, a growable contiguous array with value semantics.
//
// Copies are deep (each list owns its elements); moves are cheap. Elements
// are any copy- or move-constructible type; operations that compare
// (contains, indexOf, ==, removeAll ...) need operator== only when used.
// Iterators are plain pointers and stay valid until the list grows or
// shrinks.
#ifndef YXLIST_H
#define YXLIST_H

#include "yxglobal.h"

#include "yxtypetraits.h"

#include <initializer_list>

// The parts of YxList that do not depend on the element type, compiled
// once in the library.
struct YX_CORE_EXPORT YxListData
{
    // Stops the program unless 0 <= i < size; one unsigned comparison.
    static void check(yxsizetype i, yxsizetype size, const char *where) noexcept
    {
        if (YX_UNLIKELY(size_t(i) >= size_t(size)))
            outOfRange(where);
    }
    // Stops the program unless [pos, pos + n) lies within [0, size).
    static void checkRange(yxsizetype pos, yxsizetype n, yxsizetype size, const char *where) noexcept;
    // Uninitialised room for n elements of elemSize bytes (null for none).
    static void *allocate(yxsizetype n, size_t elemSize);
    // The capacity for at least needed elements, growing by half.
    static yxsizetype grownCapacity(yxsizetype capacity, yxsizetype needed) noexcept;
    // Clamps the window [pos, pos + len) (len -1: to the end) to [0, size);
    // false when it lies outside: before the start, past the end, or with a
    // length below -1. An empty window at an edge is kept (len 0). The
    // slices of YxList, YxString and YxByteArray all clamp by this.
    static bool clampRange(yxsizetype &pos, yxsizetype &len, yxsizetype size) noexcept;
    // The first index a search from `from` looks at, going forward (step 1)
    // or backward (step -1); negative from counts from the end.
    static yxsizetype searchStart(yxsizetype from, yxsizetype size, yxsizetype step) noexcept;
    YX_NORETURN static void outOfRange(const char *where) noexcept;
};

template <typename T>
class YxList
{
    // Iterator forms are templates so that a literal 0 index never reads
    // as a null iterator.
    template <typename It>
    using IfIterator = YxTraits::EnableIfT<YxTraits::isSame<It, T *> || YxTraits::isSame<It, const T *>>;
    // == and != exist only for elements that compare.
    template <typename U>
    using IfEquality = decltype(YxTraits::declval<const U &>() == YxTraits::declval<const U &>(), bool());

public:
    using value_type = T;
    using size_type = yxsizetype;
    using difference_type = yxsizetype;
    using reference = T &;
    using const_reference = const T &;
    using pointer = T *;
    using const_pointer = const T *;
    using iterator = T *;
    using const_iterator = const T *;

    // The filling constructors delegate, so that when an element throws the
    // destructor frees what was built.
    YxList() noexcept = default;
    YxList(std::initializer_list<T> init) : YxList() { appendEach(init.begin(), yxsizetype(init.size())); }
    explicit YxList(yxsizetype size) : YxList() { resize(size); }
    YxList(yxsizetype size, const T &value) : YxList() { resize(size, value); }
    template <typename InputIt,
              typename = decltype(*YxTraits::declval<InputIt &>(), ++YxTraits::declval<InputIt &>(), void())>
    YxList(InputIt first, InputIt last) : YxList()
    {
        for (; first != last; ++first)
            append(*first);
    }
    YxList(const YxList &other) : YxList() { appendEach(other.constData(), other.m_size); }
    YxList(YxList &&other) noexcept { swap(other); }
    ~YxList()
    {
        truncateTo(0);
        ::operator delete(m_data);
    }
    // By value: the one body copies, moves and takes a braced list.
    YxList &operator=(YxList other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(YxList &other) noexcept
    {
        YxTraits::swap(m_data, other.m_data);
        YxTraits::swap(m_size, other.m_size);
        YxTraits::swap(m_capacity, other.m_capacity);
    }

    yxsizetype size() const noexcept { return m_size; }
    yxsizetype count() const noexcept { return m_size; }
    yxsizetype length() const noexcept { return m_size; }
    yxsizetype capacity() const noexcept { return m_capacity; }
    bool isEmpty() const noexcept { return m_size == 0; }
    bool empty() const noexcept { return m_size == 0; }

    void reserve(yxsizetype n)
    {
        if (n > m_capacity)
            reallocate(n);
    }
    void squeeze()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }
    void resize(yxsizetype n)
    {
        truncateTo(n < 0 ? n = 0 : n);
        reserve(n);
        for (; m_size < n; ++m_size)
            new (YxTraits::place, m_data + m_size) T();
    }
    void resize(yxsizetype n, const T &value)
    {
        truncateTo(n < 0 ? n = 0 : n);
        insert(m_size, n - m_size, value);
    }
    void clear() noexcept { truncateTo(0); }

    const T &at(yxsizetype i) const
    {
        YxListData::check(i, m_size, "YxList::at");
        return m_data[i];
    }
    T &operator[](yxsizetype i)
    {
        YxListData::check(i, m_size, "YxList::operator[]");
        return m_data[i];
    }
    const T &operator[](yxsizetype i) const { return at(i); }
    T value(yxsizetype i) const { return size_t(i) < size_t(m_size) ? m_data[i] : T(); }
    T value(yxsizetype i, const T &defaultValue) const
    {
        return size_t(i) < size_t(m_size) ? m_data[i] : defaultValue;
    }

    T &first() { return (*this)[0]; }
    const T &first() const { return at(0); }
    T &last() { return (*this)[m_size - 1]; }
    const T &last() const { return at(m_size - 1); }
    const T &constFirst() const { return at(0); }
    const T &constLast() const { return last(); }
    T &front() { return first(); }
    const T &front() const { return at(0); }
    T &back() { return last(); }
    const T &back() const { return last(); }
    // The first or last n elements (n is clamped to the size; a negative n
    // gives none, where mid() would read -1 as all).
    YxList first(yxsizetype n) const { return mid(0, n < 0 ? 0 : n); }
    YxList last(yxsizetype n) const { return n <= 0 ? YxList() : n >= m_size ? *this : mid(m_size - n); }

    T *data() noexcept { return m_data; }
    const T *data() const noexcept { return m_data; }
    const T *constData() const noexcept { return m_data; }
    iterator begin() noexcept { return m_data; }
    iterator end() noexcept { return m_data + m_size; }
    const_iterator begin() const noexcept { return m_data; }
    const_iterator end() const noexcept { return m_data + m_size; }
    const_iterator cbegin() const noexcept { return m_data; }
    const_iterator cend() const noexcept { return m_data + m_size; }
    const_iterator constBegin() const noexcept { return m_data; }
    const_iterator constEnd() const noexcept { return m_data + m_size; }

    template <typename... Args>
    T &emplaceBack(Args &&...args)
    {
        if (m_size == m_capacity) {
            // The arguments may live inside this list: use them before moving storage.
            T made(YxTraits::forward<Args>(args)...);
            growBy(1);
            return emplaceBack(YxTraits::move(made));
        }
        new (YxTraits::place, m_data + m_size) T(YxTraits::forward<Args>(args)...);
        return m_data[m_size++];
    }
    template <typename... Args>
    T &emplace_back(Args &&...args) { return emplaceBack(YxTraits::forward<Args>(args)...); }
    void append(const T &value) { emplaceBack(value); }
    void append(T &&value) { emplaceBack(YxTraits::move(value)); }
    void append(const YxList &other)
    {
        // Room first, and the source read after: other may be this list.
        growBy(other.m_size);
        appendEach(other.constData(), other.m_size);
    }
    void append(YxList &&other)
    {
        if (&other == this)
            return append(other);
        appendEach(other.m_data, other.m_size);
        other.clear();
    }
    void push_back(const T &value) { append(value); }
    void push_back(T &&value) { append(YxTraits::move(value)); }
    void prepend(const T &value) { insert(0, value); }
    void prepend(T &&value) { insert(0, YxTraits::move(value)); }
    void push_front(const T &value) { insert(0, value); }

    // Inserts before position i (0 <= i <= size()).
    // The new elements are appended (the way that copes with arguments that
    // live inside this list) and then rotated into place.
    void insert(yxsizetype i, const T &value) { insert(i, T(value)); }
    void insert(yxsizetype i, T &&value)
    {
        YxListData::check(i, m_size + 1, "YxList::insert");
        emplaceBack(YxTraits::move(value));
        T moved(YxTraits::move(m_data[m_size - 1]));
        shiftUp(i, 1);
        m_data[i] = YxTraits::move(moved);
    }
    void insert(yxsizetype i, yxsizetype n, const T &value)
    {
        if (n <= 0)
            return;
        YxListData::check(i, m_size + 1, "YxList::insert");
        const T copy(value);
        const yxsizetype old = m_size;
        growBy(n);
        for (yxsizetype k = 0; k < n; ++k)
            emplaceBack(copy);
        shiftUp(i, n);
        for (yxsizetype k = i; k < i + n && k < old; ++k)
            m_data[k] = copy;
    }
    template <typename It, typename = IfIterator<It>>
    iterator insert(It before, const T &value)
    {
        const yxsizetype i = before - m_data;
        insert(i, value);
        return m_data + i;
    }

    void replace(yxsizetype i, const T &value) { (*this)[i] = value; }
    void replace(yxsizetype i, T &&value) { (*this)[i] = YxTraits::move(value); }

    void remove(yxsizetype i, yxsizetype n = 1)
    {
        YxListData::checkRange(i, n, m_size, "YxList::remove");
        if (n == 0)
            return;
        for (yxsizetype k = i; k + n < m_size; ++k)
            m_data[k] = YxTraits::move(m_data[k + n]);
        truncateTo(m_size - n);
    }
    void removeAt(yxsizetype i) { remove(i); }
    void removeFirst() { remove(0); }
    void removeLast() { remove(m_size - 1); }
    void pop_back() { remove(m_size - 1); }
    void pop_front() { remove(0); }
    template <typename It, typename = IfIterator<It>>
    iterator erase(It pos) { return erase(pos, pos + 1); }
    template <typename It, typename = IfIterator<It>>
    iterator erase(It first, It last)
    {
        const yxsizetype i = first - m_data;
        remove(i, last - first);
        return m_data + i;
    }
    T takeAt(yxsizetype i)
    {
        T taken(YxTraits::move((*this)[i]));
        remove(i);
        return taken;
    }
    T takeFirst() { return takeAt(0); }
    T takeLast() { return takeAt(m_size - 1); }

    template <typename U>
    bool removeOne(const U &value)
    {
        const yxsizetype i = indexOf(value);
        if (i >= 0)
            remove(i);
        return i >= 0;
    }
    template <typename U>
    yxsizetype removeAll(const U &value)
    {
        // Compare against a copy: value may be an element of this list.
        const T probe(value);
        return removeIf([&probe](const T &e) { return e == probe; });
    }
    template <typename Predicate>
    yxsizetype removeIf(Predicate pred)
    {
        yxsizetype kept = 0;
        for (yxsizetype i = 0; i < m_size; ++i) {
            if (!pred(m_data[i])) {
                if (kept != i)
                    m_data[kept] = YxTraits::move(m_data[i]);
                ++kept;
            }
        }
        const yxsizetype removed = m_size - kept;
        truncateTo(kept);
        return removed;
    }

    template <typename U>
    yxsizetype indexOf(const U &value, yxsizetype from = 0) const { return find(value, from, 1); }
    template <typename U>
    yxsizetype lastIndexOf(const U &value, yxsizetype from = -1) const { return find(value, from, -1); }
    template <typename U>
    bool contains(const U &value) const { return find(value, 0, 1) >= 0; }
    template <typename U>
    yxsizetype count(const U &value) const
    {
        yxsizetype n = 0;
        for (const T &e : *this)
            n += (e == value) ? 1 : 0;
        return n;
    }
    template <typename U>
    bool startsWith(const U &value) const { return m_size > 0 && m_data[0] == value; }
    template <typename U>
    bool endsWith(const U &value) const { return m_size > 0 && m_data[m_size - 1] == value; }

    // Elements from pos on, at most len of them (len -1: all). Out-of-range
    // requests are clamped, never asserted: they give a shorter list.
    YxList mid(yxsizetype pos, yxsizetype len = -1) const
    {
        YxList result;
        if (YxListData::clampRange(pos, len, m_size))
            result.appendEach(constData() + pos, len);
        return result;
    }
    YxList sliced(yxsizetype pos, yxsizetype len = -1) const { return mid(pos, len); }

    void swapItemsAt(yxsizetype i, yxsizetype j)
    {
        YxListData::check(i, m_size, "YxList::swapItemsAt");
        YxListData::check(j, m_size, "YxList::swapItemsAt");
        YxTraits::swap(m_data[i], m_data[j]);
    }
    // Moves the element at from so that it ends up at index to.
    void move(yxsizetype from, yxsizetype to)
    {
        YxListData::check(from, m_size, "YxList::move");
        YxListData::check(to, m_size, "YxList::move");
        const yxsizetype step = from < to ? 1 : -1;
        for (yxsizetype k = from; k != to; k += step)
            YxTraits::swap(m_data[k], m_data[k + step]);
    }
    // Assigns value to every element; with size >= 0 the list is resized first.
    YxList &fill(const T &value, yxsizetype size = -1)
    {
        const T copy(value);
        if (size >= 0)
            resize(size);
        for (T &e : *this)
            e = copy;
        return *this;
    }

    YxList &operator<<(const T &value) { return *this += value; }
    YxList &operator<<(T &&value) { return *this += YxTraits::move(value); }
    YxList &operator<<(const YxList &other) { return *this += other; }
    YxList &operator+=(const T &value) { append(value); return *this; }
    YxList &operator+=(T &&value) { append(YxTraits::move(value)); return *this; }
    YxList &operator+=(const YxList &other) { append(other); return *this; }
    friend YxList operator+(const YxList &a, const YxList &b)
    {
        YxList result;
        result.reserve(a.m_size + b.m_size);
        result.append(a);
        result.append(b);
        return result;
    }

    template <typename U = T>
    friend auto operator==(const YxList &a, const YxList &b) -> IfEquality<U>
    {
        if (a.m_size != b.m_size)
            return false;
        for (yxsizetype i = 0; i < a.m_size; ++i) {
            if (!(a.m_data[i] == b.m_data[i]))
                return false;
        }
        return true;
    }
    template <typename U = T>
    friend auto operator!=(const YxList &a, const YxList &b) -> IfEquality<U> { return !(a == b); }

private:
    template <typename U>
    yxsizetype find(const U &value, yxsizetype from, yxsizetype step) const
    {
        yxsizetype i = YxListData::searchStart(from, m_size, step);
        for (; size_t(i) < size_t(m_size); i += step) {
            if (m_data[i] == value)
                return i;
        }
        return -1;
    }
    void truncateTo(yxsizetype n) noexcept
    {
        while (m_size > n)
            m_data[--m_size].~T();
    }
    // Appends from[0, n): copies from a const T *, moves out of a T *. An
    // element counts only once built, so a throwing copy leaves a sound list.
    template <typename V>
    void appendEach(V *from, yxsizetype n)
    {
        growBy(n);
        for (yxsizetype k = 0; k < n; ++k, ++m_size)
            new (YxTraits::place, m_data + m_size) T(static_cast<V &&>(from[k]));
    }
    // Room for n more elements, growing geometrically.
    void growBy(yxsizetype n)
    {
        if (m_size + n > m_capacity)
            reallocate(YxListData::grownCapacity(m_capacity, m_size + n));
    }
    void reallocate(yxsizetype cap)
    {
        // Built aside: an element that throws while copied leaves this list
        // as it was, and fresh frees what it holds.
        YxList fresh;
        fresh.m_data = static_cast<T *>(YxListData::allocate(cap, sizeof(T)));
        fresh.m_capacity = cap;
        for (; fresh.m_size < m_size; ++fresh.m_size)
            new (YxTraits::place, fresh.end()) T(YxTraits::moveIfNoexcept(m_data[fresh.m_size]));
        swap(fresh);
    }
    // Moves [i, size - n) up by n, over the n elements last appended; the
    // slots left behind in [i, i + n) are moved-from.
    void shiftUp(yxsizetype i, yxsizetype n)
    {
        for (yxsizetype k = m_size - 1; k >= i + n; --k)
            m_data[k] = YxTraits::move(m_data[k - n]);
    }

    T *m_data = nullptr;
    yxsizetype m_size = 0;
    yxsizetype m_capacity = 0;
};

template <typename T>
inline void swap(YxList<T> &a, YxList<T> &b) noexcept
{
    a.swap(b);
}

#endif // YXLIST_H
