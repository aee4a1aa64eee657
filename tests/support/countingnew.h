// Replaces the global allocation functions of the one program that includes
// this header, so that it can count what a piece of its work allocates: every
// allocation calls noteAllocation(), which that program defines.
#pragma once

#include <cstdlib>
#include <new>

void noteAllocation();

namespace CountingNew {

inline void *allocate(std::size_t size) noexcept
{
    noteAllocation();
    return std::malloc(size ? size : 1);
}

} // namespace CountingNew

void *operator new(std::size_t size)
{
    if (void *p = CountingNew::allocate(size))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

// The no-throw forms too: what they hand out is freed by the deletes below.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return CountingNew::allocate(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return CountingNew::allocate(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
