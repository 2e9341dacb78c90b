#include "platform/core/object.hpp"

namespace fs {

Object::~Object() {
    if (!block_) return;
    block_->target = nullptr;
    if (block_->refs == 0) delete block_;
}

detail::RefBlock* Object::refBlock() {
    if (!block_) block_ = new detail::RefBlock{this, 0};
    return block_;
}

std::uint64_t Object::NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace fs
