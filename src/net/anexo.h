// An owning slot for state that a higher layer defines but the world state
// must carry (the castle-siege model). The network layer only sees the type's
// name; the owning layer fills the slot on first use through its own accessor
// and hands over how to copy and free it, so no upward include is needed.
#pragma once

#include <utility>

namespace ovira {

template <class T>
class AttachedState {
public:
    using Copy = T* (*)(const T&);
    using Destroy = void (*)(T*);

    AttachedState() = default;
    AttachedState(const AttachedState& other)
        : p_(other.p_ ? other.copy_(*other.p_) : nullptr), copy_(other.copy_), destroy_(other.destroy_) {}
    AttachedState(AttachedState&& other) noexcept
        : p_(std::exchange(other.p_, nullptr)), copy_(other.copy_), destroy_(other.destroy_) {}
    AttachedState& operator=(AttachedState other) noexcept {
        std::swap(p_, other.p_);
        std::swap(copy_, other.copy_);
        std::swap(destroy_, other.destroy_);
        return *this;
    }
    ~AttachedState() { clear(); }

    // Takes ownership of p, which copy and destroy know how to handle.
    void adopt(T* p, Copy copy, Destroy destroy) {
        clear();
        p_ = p;
        copy_ = copy;
        destroy_ = destroy;
    }
    void clear() {
        if (p_) destroy_(p_);
        p_ = nullptr;
    }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
    Copy copy_ = nullptr;
    Destroy destroy_ = nullptr;
};

}  // namespace ovira
