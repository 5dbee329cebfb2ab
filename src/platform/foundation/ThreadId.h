#pragma once

#include <sys/types.h>

namespace zx {

// Which thread this is, for code that must tell the calling thread from the
// one it waits for or delivers on. It is the kernel's id of the thread (the
// one the journal and a debugger show), read once per thread, so asking is
// as cheap as comparing. An id may be given again once its thread ended.
class ThreadId {
public:
    // No thread.
    ThreadId() = default;

    static ThreadId current();
    // The process's initial thread.
    static ThreadId initial();

    bool operator==(const ThreadId&) const = default;
    explicit operator bool() const { return m_id != 0; }
    pid_t value() const { return m_id; }

private:
    explicit ThreadId(pid_t id)
        : m_id(id)
    { }

    pid_t m_id { 0 };
};

} // namespace zx
