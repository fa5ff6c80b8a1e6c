#pragma once
// zlib's state goes through the C++ allocator, so measurements of the program's heap see it.
#include <zlib.h>

#include <cstddef>
#include <new>

namespace tq::gfx::zlib_heap {

inline voidpf Allocate(voidpf, uInt items, uInt size)
{
    return ::operator new(static_cast<std::size_t>(items) * size, std::nothrow);
}

inline void Free(voidpf, voidpf address)
{
    ::operator delete(address);
}

inline void Use(z_stream& stream)
{
    stream.zalloc = &Allocate;
    stream.zfree = &Free;
}

} // namespace tq::gfx::zlib_heap
