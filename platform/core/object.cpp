#include "platform/core/object.hpp"

namespace fs {

Object::~Object() {
    if (!block_) return;
    block_->target = nullptr;
    if (block_->refs == 0) delete block_;
}

namespace detail {
namespace {
// A freed block holds the link to the next free one.
union FreeBlock {
    FreeBlock* next;
    alignas(RefBlock) unsigned char storage[sizeof(RefBlock)];
};
FreeBlock* g_freeBlocks = nullptr;
}  // namespace

void* RefBlock::operator new(std::size_t) {
    if (!g_freeBlocks) {
        // A slab at a time, never returned: the blocks are few and small.
        constexpr int kSlab = 256;
        auto* slab = static_cast<FreeBlock*>(::operator new(sizeof(FreeBlock) * kSlab));
        for (int i = 0; i < kSlab; ++i) slab[i].next = i + 1 < kSlab ? &slab[i + 1] : nullptr;
        g_freeBlocks = slab;
    }
    FreeBlock* block = g_freeBlocks;
    g_freeBlocks = block->next;
    return block;
}

void RefBlock::operator delete(void* block) noexcept {
    if (!block) return;
    auto* free = static_cast<FreeBlock*>(block);
    free->next = g_freeBlocks;
    g_freeBlocks = free;
}
}  // namespace detail

detail::RefBlock* Object::refBlock() {
    if (!block_) block_ = new detail::RefBlock{this, 0};
    return block_;
}

std::uint64_t Object::NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace fs
