#pragma once

#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zx {

// What a program plugs into its libraries, built once at start and handed
// down: a library declares a struct of what it may be given (a factory, a
// host name, a probe), and the context holds one of each. The program
// fills a context and makes it current for as long as it runs; a library
// reads a member of its struct from the current context when it needs it
// (zx::appHook). A test builds a context of its own with its stand-ins and
// makes it current for the test; when the test ends the context before
// comes back.
//
// The current context may be read on any thread, and reading it takes no
// lock (a frame may read it many times); a context is filled before it is
// made current and not changed afterwards. Each thread keeps the context it
// read last until the current one changes; the thread that ends a scope lets
// go of that scope's context at once, another thread when it next reads or
// ends.
class AppContext {
public:
    // The library's struct, made with its defaults the first time it is asked for.
    template<class Hooks> Hooks& hooks()
    {
        const std::size_t slot = slotOf<Hooks>();
        if (slot >= m_hooks.size())
            m_hooks.resize(slot + 1);
        if (!m_hooks[slot].has_value())
            m_hooks[slot] = Hooks {};
        return *std::any_cast<Hooks>(&m_hooks[slot]);
    }

    // The library's struct, or its defaults when the program gave it none.
    template<class Hooks> const Hooks& hooks() const
    {
        const std::size_t slot = slotOf<Hooks>();
        if (slot < m_hooks.size() && m_hooks[slot].has_value())
            return *std::any_cast<Hooks>(&m_hooks[slot]);
        static const Hooks defaults {};
        return defaults;
    }

    // The context the running program made current (an empty one before).
    static std::shared_ptr<const AppContext> current();

    // A number that grows each time the current context changes, read without
    // a lock: what a library keeps from the context holds while it is the same.
    static std::uint64_t changeCount() { return s_changes.load(std::memory_order_acquire); }

    // One member of a library's struct in the current context, copied while
    // the context is held (what zx::appHook answers).
    template<class Hooks, class Member> static Member hook(Member Hooks::*member)
    {
        if (const AppContext* held = heldByThisThread())
            return held->hooks<Hooks>().*member;
        return current()->hooks<Hooks>().*member;
    }

    // Makes a context current for its own lifetime: the context of the
    // newest scope still alive is the current one, so when a scope ends the
    // one made before it is current again, whichever order scopes end in.
    class Scope {
    public:
        explicit Scope(AppContext context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // A copy of the current context with one library's struct changed by
    // `change` (tests: one stand-in, made current with a Scope).
    template<class Hooks, class Change> static AppContext amended(Change&& change)
    {
        AppContext context = *current();
        std::forward<Change>(change)(context.hooks<Hooks>());
        return context;
    }
    // The same, `change` given the whole copy (a library's own install()).
    template<class Change> static AppContext amended(Change&& change)
    {
        AppContext context = *current();
        std::forward<Change>(change)(context);
        return context;
    }

private:
    // Each struct's place in m_hooks, given the first time a struct is named.
    static std::size_t nextSlot();
    template<class Hooks> static std::size_t slotOf()
    {
        static const std::size_t slot = nextSlot();
        return slot;
    }

    // The current context as this thread holds it, brought up to date when
    // the current one changed; null once the thread's hold has ended (a read
    // made while the thread or the program exits).
    static const AppContext* heldByThisThread();

    // Counts the changes of the current context; changed under the scopes'
    // lock, read without it by each thread to tell whether what it holds is
    // still current.
    static inline std::atomic<std::uint64_t> s_changes { 1 };

    std::vector<std::any> m_hooks;
};

// One member of a library's struct in the current context, copied:
// `zx::appHook(&weatherService::Hooks::timeouts)`.
template<class Hooks, class Member> Member appHook(Member Hooks::*member)
{
    return AppContext::hook(member);
}

} // namespace zx
