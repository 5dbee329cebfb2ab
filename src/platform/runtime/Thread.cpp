#include "platform/runtime/Thread.h"

#include "platform/base/debugLog.h"

#include <chrono>
#include <exception>
#include <pthread.h>
#include <thread>

namespace zx {

void Thread::detach(const std::string& name, std::function<void()> fn)
{
    std::thread([name, fn = std::move(fn)] {
        setCurrentName(name);
        try {
            fn();
        } catch (const std::exception& error) {
            debugLog("Thread %s raised %s", name.c_str(), error.what());
        } catch (...) {
            debugLog("Thread %s raised an unknown failure", name.c_str());
        }
    }).detach();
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

void Thread::sleep(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace zx
