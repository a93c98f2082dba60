#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace brantle {

// An allocator for large arrays that are filled at once: those of a loaded
// rule file, the table of a node's candidates in training. An array of a
// few megabytes is mapped on its own, aligned to 2 MiB and marked for
// transparent huge pages, so that filling it takes a page fault every 2 MiB
// rather than every 4 KiB: with 4 KiB pages the faults were a third of the
// time a large file took to load. Smaller arrays come from operator new.
//
// Elements of a trivial type made without a value are left as they are, so
// that resize(n) on an array of numbers writes nothing that the caller is
// about to overwrite; others are value-initialised as usual.
template <class T>
class hugePageAllocator {
public:
    using value_type = T;

    hugePageAllocator() = default;
    template <class U>
    hugePageAllocator(const hugePageAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        if (bytes < mappedFrom) return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
        const size_t length = mappedLength(bytes);
        // Mapped a huge page longer than needed, then cut to the aligned part.
        void* mapped = ::mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
        const uintptr_t aligned = (start + hugePage - 1) & ~uintptr_t{hugePage - 1};
        if (aligned > start) ::munmap(mapped, aligned - start);
        const size_t after = hugePage - (aligned - start);
        if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + length), after);
        // Without huge pages (another kernel setting) the array works as well.
        ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < mappedFrom)
            ::operator delete(p, std::align_val_t{alignof(T)});
        else
            ::munmap(p, mappedLength(bytes));
    }

    template <class U>
    void construct(U* p) {
        if constexpr (std::is_trivially_default_constructible_v<U>)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U();  // zeroed first, padding too
    }
    template <class U, class... Arguments>
    void construct(U* p, Arguments&&... arguments) {
        ::new (static_cast<void*>(p)) U(std::forward<Arguments>(arguments)...);
    }

    template <class U>
    bool operator==(const hugePageAllocator<U>&) const {
        return true;
    }

private:
    static constexpr size_t hugePage = size_t{2} << 20;
    static constexpr size_t mappedFrom = size_t{1} << 20;
    static size_t mappedLength(size_t bytes) { return (bytes + hugePage - 1) & ~(hugePage - 1); }
};

// A vector whose storage comes from hugePageAllocator.
template <class T>
using hugePageVector = std::vector<T, hugePageAllocator<T>>;

}  // namespace brantle
