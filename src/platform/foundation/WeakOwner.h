#pragma once

#include <memory>
#include <utility>

namespace zx {

// Lets callbacks that may outlive their owner find out that it has gone. An
// object keeps one WeakOwner member and wraps every callback that captures
// `this` with guard(): the wrapped callback does nothing once the owner is
// destroyed or has called revoke(). Use it on the owner's thread (the main
// thread for views): the test and the call are not one atomic step.
class WeakOwner {
public:
    WeakOwner() = default;
    // A copy belongs to another owner: it does not share the callbacks.
    WeakOwner(const WeakOwner&) { }
    WeakOwner& operator=(const WeakOwner&) { return *this; }
    ~WeakOwner() = default;

    // A handle that answers whether the owner is still there.
    class Handle {
    public:
        Handle() = default;
        bool alive() const { return !m_token.expired(); }
        explicit operator bool() const { return alive(); }

    private:
        friend class WeakOwner;
        explicit Handle(std::weak_ptr<const char> token)
            : m_token(std::move(token))
        { }
        std::weak_ptr<const char> m_token;
    };

    Handle handle() const { return Handle(m_token); }

    // fn wrapped to run only while the owner lives; its result is dropped.
    template<typename F> auto guard(F fn) const
    {
        return [owner = handle(), fn = std::move(fn)](auto&&... args) mutable {
            if (owner.alive())
                fn(std::forward<decltype(args)>(args)...);
        };
    }

    // Silences every callback guarded so far; later ones work again.
    void revoke() { m_token = std::make_shared<const char>(0); }

private:
    std::shared_ptr<const char> m_token { std::make_shared<const char>(0) };
};

} // namespace zx
