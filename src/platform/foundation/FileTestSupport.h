#pragma once

#include <csignal>
#include <sys/resource.h>

namespace zx::fixtures {

// A disk that takes no more bytes: files of this process may not grow past
// a few bytes while it lives, and a write past that fails with EFBIG (as on
// a full disk, or under "ulimit -f") instead of ending the process.
class FileSizeLimit {
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_limit;
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_limit {};
    void (*m_signal)(int) { nullptr };
};

} // namespace zx::fixtures
