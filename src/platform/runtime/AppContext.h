#pragma once

#include <any>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace zx {

// What a program plugs into its libraries, built once at start and handed
// down: a library declares a struct of what it may be given (a factory, a
// host name, a probe), and the context holds one of each. The program
// fills a context and makes it current for as long as it runs; a library
// reads its struct from the current context when it needs it. A test builds
// a context of its own with its stand-ins and makes it current for the test;
// when the test ends the context before comes back.
//
// current() may be read on any thread; a context is filled before it is made
// current and not changed afterwards.
class AppContext {
public:
    // The library's struct, made with its defaults the first time it is asked for.
    template<class Hooks> Hooks& hooks()
    {
        auto [it, added] = m_hooks.try_emplace(std::type_index(typeid(Hooks)));
        if (added)
            it->second = Hooks {};
        return *std::any_cast<Hooks>(&it->second);
    }

    // The library's struct, or its defaults when the program gave it none.
    template<class Hooks> const Hooks& hooks() const
    {
        auto it = m_hooks.find(std::type_index(typeid(Hooks)));
        if (it != m_hooks.end())
            return *std::any_cast<Hooks>(&it->second);
        static const Hooks defaults {};
        return defaults;
    }

    // The context the running program made current (an empty one before).
    static std::shared_ptr<const AppContext> current();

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
    std::unordered_map<std::type_index, std::any> m_hooks;
};

// The current context's struct for one library, copied.
template<class Hooks> Hooks appHooks()
{
    return AppContext::current()->hooks<Hooks>();
}

} // namespace zx
