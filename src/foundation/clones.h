// Functions built twice on x86-64: once for the processors with a wider vector instruction
// set, once for every other; the loader picks one when the program starts. Where the two
// must give the same results, the set named must not bring fused multiply-add (AVX and AVX2
// don't), which would round otherwise.
//
// ThreadSanitizer's instrumentation of the clones' resolver, which the loader runs before
// the sanitizer's runtime is up, would crash the program at its start: one build there.
// clang gives a member function's callers in other files its clones only when every
// declaration names them: members are built once there.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define KELVANE_CLONES(isa) __attribute__((target_clones(isa, "default")))
#else
#define KELVANE_CLONES(isa)
#endif

#if defined(__clang__)
#define KELVANE_MEMBER_CLONES(isa)
#else
#define KELVANE_MEMBER_CLONES(isa) KELVANE_CLONES(isa)
#endif
