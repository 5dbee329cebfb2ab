#pragma once

#include "platform/runtime/WeakPtr.h"

#include <memory>

namespace zx {

// Gives out WeakPtrs to its owner, which holds the factory as its last field
// so that every handle goes empty before the rest of the owner is destroyed.
template<typename T> class WeakPtrFactory {
public:
    explicit WeakPtrFactory(T* owner)
        : m_slot(std::make_shared<T* const>(owner))
    { }
    ~WeakPtrFactory() = default;
    WeakPtrFactory(const WeakPtrFactory&) = delete;
    WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

    WeakPtr<T> weak() const { return WeakPtr<T>(m_slot); }
    // Empties every handle given so far (work queued for them is dropped);
    // handles given afterwards work again.
    void invalidate() { m_slot = std::make_shared<T* const>(*m_slot); }

private:
    std::shared_ptr<T* const> m_slot;
};

} // namespace zx
