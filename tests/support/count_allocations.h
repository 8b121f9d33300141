// Counts every allocation of the program that includes this file, by replacing the global
// operator new. Include it in exactly one source file of a program.
#pragma once

#include <cstdlib>
#include <new>

namespace korvane::testing_support {
inline long allocations = 0;
}  // namespace korvane::testing_support

// Kept out of line: inlined into a caller, GCC pairs the malloc and free below with the
// new-expression and warns of a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++korvane::testing_support::allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
