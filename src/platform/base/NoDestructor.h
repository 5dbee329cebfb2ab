#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace zx {

// Holds a T that is built in place and never destroyed: for an object that
// must outlive static destruction, because code on other threads (workers,
// a GLib loop, a logger) may still reach it while the program exits.
//
//     Registry& Registry::shared()
//     {
//         static NoDestructor<Registry> registry;
//         return *registry;
//     }
//
// As a function-local static it is built on first use, once, however many
// threads ask at the same time; having no destructor of its own, it is not
// registered to run at exit. A value that needs no destructor (an int, an
// atomic, a plain struct) gains nothing from this: a plain static will do.
template<typename T> class NoDestructor {
public:
    static_assert(!std::is_trivially_destructible_v<T>, "a plain static needs no NoDestructor");

    template<typename... Args> explicit NoDestructor(Args&&... args) { new (m_storage) T(std::forward<Args>(args)...); }
    // Taken apart from the constructor above so that a braced list (a map's
    // entries) can be given as it would to T.
    explicit NoDestructor(const T& value) { new (m_storage) T(value); }
    explicit NoDestructor(T&& value) { new (m_storage) T(std::move(value)); }

    ~NoDestructor() = default;
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    T& operator*() { return *get(); }
    const T& operator*() const { return *get(); }
    T* operator->() { return get(); }
    const T* operator->() const { return get(); }
    T* get() { return std::launder(reinterpret_cast<T*>(m_storage)); }
    const T* get() const { return std::launder(reinterpret_cast<const T*>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};

} // namespace zx
