#pragma once

#include <initializer_list>
#include <memory>
#include <string>

namespace zx {

// A shared library opened while the program runs rather than when it starts,
// for a dependency that only some runs need. It stays open until the process
// ends. Its functions are looked up by name into a table of the caller's.
class SharedLibrary {
public:
    // Opens the first of the file names that loads; `what` names the library
    // in messages ("libcurl").
    SharedLibrary(const char* what, std::initializer_list<const char*> fileNames);

    bool isOpen() const { return m_handle != nullptr; }
    // Why the library did not open, or the first function it lacks; empty
    // while all is well.
    const std::string& error() const { return m_error; }

    // Sets `function` to the library's function of that name, or to nullptr
    // (and error() names it) when the library lacks it or did not open.
    template<typename Function> void resolve(Function*& function, const char* name)
    {
        function = reinterpret_cast<Function*>(symbol(name));
    }

    // OpenSSL takes itself apart in an exit handler unless its first
    // initialisation says otherwise; a thread of ours still in a transfer or
    // a digest while the process exits would then call into a library
    // already taken apart. Called when a library that brings OpenSSL in has
    // been opened, before anything initialises it; the system takes its
    // memory back at exit all the same.
    static void keepOpenSslThroughExit();

    // The functions a program takes from one library, looked up on first use
    // into a table of the caller's type, kept only when every one was found.
    template<typename Functions> struct Table {
        std::unique_ptr<Functions> library;
        std::string error;
    };
    // Opens the library and has `fill(shared, *functions)` look the functions
    // up. The answer is never freed: another thread may still call through
    // the table while the process exits.
    template<typename TableType, typename Functions, typename Fill>
    static const TableType& openTable(const char* what, std::initializer_list<const char*> fileNames,
        std::unique_ptr<Functions> functions, Fill fill)
    {
        auto* opened = new TableType;
        SharedLibrary shared(what, fileNames);
        fill(shared, *functions);
        opened->error = shared.error();
        if (opened->error.empty())
            opened->library = std::move(functions);
        return *opened;
    }

private:
    void* symbol(const char* name);

    const char* m_what;
    void* m_handle { nullptr };
    std::string m_error;
};

}
