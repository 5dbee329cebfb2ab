#include "platform/runtime/Thread.h"

#include "platform/runtime/WorkerGroup.h"

#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"

#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace zx {

namespace {

    std::mutex& runningLock()
    {
        static std::mutex lock;
        return lock;
    }

    // Threads started that have not ended, by name. Never destroyed: a
    // thread may still end while the static objects go.
    std::map<std::string, int>& runningByName()
    {
        static NoDestructor<std::map<std::string, int>> counts;
        return *counts;
    }

    void countRunning(const std::string& name, int change)
    {
        std::lock_guard guard(runningLock());
        auto& counts = runningByName();
        if ((counts[name] += change) <= 0)
            counts.erase(name);
    }

} // namespace

std::thread Thread::start(const std::string& name, std::function<void()> fn)
{
    countRunning(name, 1);
    try {
        return std::thread([name, fn = std::move(fn)]() mutable {
            setCurrentName(name);
            try {
                fn();
            } catch (const std::exception& error) {
                zx::logError("Thread %s raised %s", name.c_str(), error.what());
            } catch (...) {
                zx::logError("Thread %s raised an unknown failure", name.c_str());
            }
            // What the work holds goes before the thread counts as ended.
            fn = nullptr;
            countRunning(name, -1);
        });
    } catch (...) {
        // No thread could be started: it never ran.
        countRunning(name, -1);
        throw;
    }
}

int Thread::running(const std::string& name)
{
    std::lock_guard guard(runningLock());
    auto found = runningByName().find(name);
    return found == runningByName().end() ? 0 : found->second;
}

void Thread::setCurrentName(const std::string& name)
{
    // Thread names are limited to 15 bytes; cut on a UTF-8 character boundary.
    std::string cut = name.substr(0, 15);
    while (!cut.empty() && cut.size() < name.size() && (static_cast<unsigned char>(name[cut.size()]) & 0xC0) == 0x80)
        cut.pop_back();
    pthread_setname_np(pthread_self(), cut.c_str());
}

std::string Thread::currentName()
{
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    return buffer;
}

bool Thread::sleep(double seconds)
{
    return WorkerGroup::sleepUnlessStopped(seconds);
}

} // namespace zx
