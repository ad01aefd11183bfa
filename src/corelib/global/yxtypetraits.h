// yxtypetraits.h - the type traits and utilities the YxCore headers use.
//
// <type_traits> and <utility> alone would triple what a test file costs the
// compiler, and every YxCore header is read by every test. The few traits
// needed are written here on top of the compiler's built-ins; they behave
// like their standard namesakes for the uses in YxCore. Sources are free to
// use the standard headers.
#ifndef YXTYPETRAITS_H
#define YXTYPETRAITS_H

namespace YxTraits {

template <typename T, T v> struct IntegralConstant
{
    static constexpr T value = v;
    using type = IntegralConstant;
    constexpr operator T() const noexcept { return v; }
};
template <bool B> using BoolConstant = IntegralConstant<bool, B>;
using TrueType = BoolConstant<true>;
using FalseType = BoolConstant<false>;

template <bool B, typename T = void> struct EnableIf {};
template <typename T> struct EnableIf<true, T> { using type = T; };
template <bool B, typename T = void> using EnableIfT = typename EnableIf<B, T>::type;

template <bool B, typename T, typename F> struct Conditional { using type = T; };
template <typename T, typename F> struct Conditional<false, T, F> { using type = F; };

template <typename...> using VoidT = void;

template <typename A, typename B> inline constexpr bool isSame = false;
template <typename A> inline constexpr bool isSame<A, A> = true;

template <typename T> struct RemoveReference { using type = T; };
template <typename T> struct RemoveReference<T &> { using type = T; };
template <typename T> struct RemoveReference<T &&> { using type = T; };
template <typename T> using RemoveReferenceT = typename RemoveReference<T>::type;

template <typename T> struct RemoveCv { using type = T; };
template <typename T> struct RemoveCv<const T> { using type = T; };
template <typename T> struct RemoveCv<volatile T> { using type = T; };
template <typename T> struct RemoveCv<const volatile T> { using type = T; };
template <typename T> using RemoveCvT = typename RemoveCv<T>::type;
template <typename T> using RemoveCvRefT = RemoveCvT<RemoveReferenceT<T>>;

template <typename T> struct RemovePointer { using type = T; };
template <typename T> struct RemovePointer<T *> { using type = T; };
template <typename T> struct RemovePointer<T *const> { using type = T; };
template <typename T> struct RemovePointer<T *volatile> { using type = T; };
template <typename T> struct RemovePointer<T *const volatile> { using type = T; };
template <typename T> using RemovePointerT = typename RemovePointer<T>::type;

template <typename T> inline constexpr bool isPointerImpl = false;
template <typename T> inline constexpr bool isPointerImpl<T *> = true;
template <typename T> inline constexpr bool isPointer = isPointerImpl<RemoveCvT<T>>;

template <typename T> inline constexpr bool isArray = false;
template <typename T> inline constexpr bool isArray<T[]> = true;
template <typename T, decltype(sizeof(0)) N> inline constexpr bool isArray<T[N]> = true;

template <typename T> inline constexpr bool isReference = false;
template <typename T> inline constexpr bool isReference<T &> = true;
template <typename T> inline constexpr bool isReference<T &&> = true;

template <typename T> inline constexpr bool isConst = false;
template <typename T> inline constexpr bool isConst<const T> = true;
// Functions (and references) ignore a const qualifier.
template <typename T> inline constexpr bool isFunction = !isConst<const T> && !isReference<T>;

template <typename T, typename... Ts> inline constexpr bool isOneOf = (isSame<T, Ts> || ...);
template <typename T>
inline constexpr bool isIntegral = isOneOf<RemoveCvT<T>, bool, char, signed char, unsigned char, wchar_t, char16_t,
        char32_t, short, unsigned short, int, unsigned int, long, unsigned long, long long, unsigned long long>;
template <typename T> inline constexpr bool isFloatingPoint = isOneOf<RemoveCvT<T>, float, double, long double>;
template <typename T> inline constexpr bool isArithmetic = isIntegral<T> || isFloatingPoint<T>;

template <typename T> inline constexpr bool isEnum = __is_enum(T);
template <typename T> inline constexpr bool isClass = __is_class(T);
template <typename Base, typename Derived> inline constexpr bool isBaseOf = __is_base_of(Base, Derived);
template <typename T> inline constexpr bool isDefaultConstructible = __is_constructible(T);
template <typename T> inline constexpr bool isCopyConstructible = __is_constructible(T, const T &);
template <typename T>
inline constexpr bool isNothrowMoveConstructible = __is_nothrow_constructible(T, T &&);

template <typename T> T &&declvalImpl(int);
template <typename T> T declvalImpl(long);
// Only for unevaluated operands, like std::declval.
template <typename T> decltype(declvalImpl<T>(0)) declval() noexcept;

template <typename T> struct Decay
{
private:
    using U = RemoveReferenceT<T>;
    template <typename V> struct Of { using type = RemoveCvT<V>; };
    template <typename V> struct Of<V[]> { using type = V *; };
    template <typename V, decltype(sizeof(0)) N> struct Of<V[N]> { using type = V *; };

public:
    using type = typename Conditional<isFunction<U>, U *, typename Of<U>::type>::type;
};
template <typename T> using DecayT = typename Decay<T>::type;

template <typename From, typename To, typename = void> inline constexpr bool isConvertibleImpl = false;
template <typename From, typename To>
inline constexpr bool isConvertibleImpl<
        From, To, VoidT<decltype(static_cast<void (*)(To)>(nullptr)(declval<From>()))>> = true;
template <typename From, typename To> inline constexpr bool isConvertible = isConvertibleImpl<From, To>;

template <typename T, T... I> struct IntegerSequence
{
    static constexpr decltype(sizeof(0)) size() noexcept { return sizeof...(I); }
};
#if defined(__has_builtin) && __has_builtin(__make_integer_seq)
template <typename T, T N> using MakeIntegerSequence = __make_integer_seq<IntegerSequence, T, N>;
#else
template <typename T, T N> using MakeIntegerSequence = IntegerSequence<T, __integer_pack(N)...>;
#endif

template <typename T> constexpr RemoveReferenceT<T> &&move(T &&t) noexcept
{
    return static_cast<RemoveReferenceT<T> &&>(t);
}
template <typename T> constexpr T &&forward(RemoveReferenceT<T> &t) noexcept
{
    return static_cast<T &&>(t);
}
template <typename T> constexpr T &&forward(RemoveReferenceT<T> &&t) noexcept
{
    return static_cast<T &&>(t);
}
// A move when it cannot throw (or when there is no copy), else a copy.
template <typename T>
constexpr typename Conditional<!isNothrowMoveConstructible<T> && isCopyConstructible<T>, const T &, T &&>::type
moveIfNoexcept(T &t) noexcept
{
    // Qualified: for a standard type, argument-dependent lookup would also
    // find std::move and make the call ambiguous.
    return YxTraits::move(t);
}
template <typename T> constexpr void swap(T &a, T &b) noexcept(__is_nothrow_constructible(T, T &&))
{
    T t(YxTraits::move(a));
    a = YxTraits::move(b);
    b = YxTraits::move(t);
}

// Construction in storage of one's own, without <new>: a placement form
// selected by a tag of its own, so it can never clash with the standard one.
struct Place
{
};
inline constexpr Place place{};

} // namespace YxTraits

inline void *operator new(decltype(sizeof(0)), YxTraits::Place, void *where) { return where; }
inline void operator delete(void *, YxTraits::Place, void *) noexcept {}

#endif // YXTYPETRAITS_H
