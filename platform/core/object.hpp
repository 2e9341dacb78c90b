#pragma once
// The base of everything that lives in a scene, and Ref<T>: the handle that reads null once its
// target is destroyed. Objects never hold each other by owning pointers; they hold Refs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace fs {

class Object;

namespace detail {
// Shared between an object and every Ref to it. The object clears `target` when it dies; the block
// itself lives until the last Ref lets go.
struct RefBlock {
    Object* target = nullptr;
    std::uint32_t refs = 0;

    // Blocks come from a free list that only grows: objects made and destroyed in a running fight
    // (effects, texts, fallen fighters' parts) reuse the blocks of those before them.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};
}  // namespace detail

class Object {
public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per process and never reused; useful as a stable, deterministic sort key.
    std::uint64_t instanceId() const { return id_; }

    detail::RefBlock* refBlock();

private:
    detail::RefBlock* block_ = nullptr;
    std::uint64_t id_ = NextId();
    static std::uint64_t NextId();
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as with pointers
    Ref(T* target) { Attach(target); }  // NOLINT
    Ref(T& target) { Attach(&target); }  // NOLINT
    Ref(const Ref& other) : block_(other.block_) { Retain(); }
    Ref(Ref&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {  // NOLINT
        Attach(other.get());
    }
    ~Ref() { Release(); }

    Ref& operator=(const Ref& other) {
        if (block_ != other.block_) {
            Release();
            block_ = other.block_;
            Retain();
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Release();
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* target) {
        Release();
        Attach(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Release();
        return *this;
    }

    T* get() const { return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <typename U>
    friend class Ref;

    void Attach(T* target) {
        block_ = nullptr;
        if (!target) return;
        block_ = static_cast<Object*>(target)->refBlock();
        ++block_->refs;
    }
    void Retain() {
        if (block_) ++block_->refs;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC follows a copied handle's count down to a delete that another handle's count keeps from happening.
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    void Release() {
        if (!block_) return;
        if (--block_->refs == 0 && block_->target == nullptr) delete block_;
        block_ = nullptr;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    detail::RefBlock* block_ = nullptr;
};

}  // namespace fs
