// An owning slot for state that a higher layer defines but the world state
// must carry (the castle-siege model). The network layer only sees the type's
// name; the owning layer fills the slot on first use through its own accessor
// and hands over how to copy, free and compare it, so no upward include is
// needed. An empty slot stands for the state's start values.
#pragma once

#include <utility>

namespace ovira {

template <class T>
class AttachedState {
public:
    using Copy = T* (*)(const T&);
    using Destroy = void (*)(T*);
    // Compares two states; a null side stands for the start values.
    using Equal = bool (*)(const T*, const T*);

    AttachedState() = default;
    AttachedState(const AttachedState& other)
        : p_(other.p_ ? other.copy_(*other.p_) : nullptr),
          copy_(other.copy_),
          destroy_(other.destroy_),
          equal_(other.equal_) {}
    AttachedState(AttachedState&& other) noexcept
        : p_(std::exchange(other.p_, nullptr)), copy_(other.copy_), destroy_(other.destroy_), equal_(other.equal_) {}
    AttachedState& operator=(AttachedState other) noexcept {
        std::swap(p_, other.p_);
        std::swap(copy_, other.copy_);
        std::swap(destroy_, other.destroy_);
        std::swap(equal_, other.equal_);
        return *this;
    }
    ~AttachedState() { clear(); }

    // Takes ownership of p, which copy and destroy know how to handle.
    void adopt(T* p, Copy copy, Destroy destroy, Equal equal = nullptr) {
        clear();
        p_ = p;
        copy_ = copy;
        destroy_ = destroy;
        equal_ = equal;
    }
    void clear() {
        if (p_) destroy_(p_);
        p_ = nullptr;
    }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Two empty slots are equal; otherwise the owning layer's comparison
    // decides, so an empty slot equals one holding the start values. Without
    // a comparison only identical emptiness counts as equal.
    friend bool operator==(const AttachedState& a, const AttachedState& b) {
        if (!a.p_ && !b.p_) return true;
        const Equal equal = a.equal_ ? a.equal_ : b.equal_;
        if (!equal) return false;
        return equal(a.p_, b.p_);
    }

private:
    T* p_ = nullptr;
    Copy copy_ = nullptr;
    Destroy destroy_ = nullptr;
    Equal equal_ = nullptr;
};

}  // namespace ovira
