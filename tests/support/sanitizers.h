#pragma once
// LINEWRIGHT_ADDRESS_SANITIZER is 1 in a build under the address sanitizer, with gcc (which
// defines __SANITIZE_ADDRESS__) or clang (which answers __has_feature). Tests that bound a
// process's memory leave the bound out there: the sanitizer's shadow memory alone exceeds it.

#if defined(__SANITIZE_ADDRESS__)
#define LINEWRIGHT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINEWRIGHT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef LINEWRIGHT_ADDRESS_SANITIZER
#define LINEWRIGHT_ADDRESS_SANITIZER 0
#endif
