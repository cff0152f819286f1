/*
 * Replaces the global operator new and delete, so that the plain, array and sized forms shown here
 * share one pair of helpers. These keep an atomic count of live blocks for liveAllocations() to
 * return.
 */
#include "live_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::ptrdiff_t> live{0};

void* allocate(std::size_t size) {
    // malloc(0) may return null, which the next line would take for exhausted memory.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    live.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void release(void* block) noexcept {
    // Deleting null is legal and was never counted.
    if (block == nullptr) return;
    live.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}
}  // namespace

std::ptrdiff_t clc::testing::liveAllocations() {
    return live.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
