// yxtestsanitizer.h - which sanitizer this test was built with, for the few
// tests whose expectations differ under one (time limits, peak memory,
// signal delivery). g++ says so with __SANITIZE_*__, clang with
// __has_feature.
#ifndef YXTESTSANITIZER_H
#define YXTESTSANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#  define YX_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define YX_TEST_ADDRESS_SANITIZER 1
#  endif
#endif

#if defined(__SANITIZE_THREAD__)
#  define YX_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#  if __has_feature(thread_sanitizer)
#    define YX_TEST_THREAD_SANITIZER 1
#  endif
#endif

#if defined(YX_TEST_ADDRESS_SANITIZER) || defined(YX_TEST_THREAD_SANITIZER)
#  define YX_TEST_SANITIZED 1
#endif

#endif // YXTESTSANITIZER_H
