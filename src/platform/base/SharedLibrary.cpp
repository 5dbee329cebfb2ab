#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

namespace zx {

SharedLibrary::SharedLibrary(const char* what, std::initializer_list<const char*> fileNames)
    : m_what(what)
{
    for (const char* name : fileNames) {
        if ((m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) {
            m_error.clear();
            return;
        }
        if (const char* why = dlerror(); why && m_error.empty())
            m_error = why;
    }
    if (m_error.empty())
        m_error = std::string(what) + " could not be opened";
}

void* SharedLibrary::symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* found = dlsym(m_handle, name);
    if (!found && m_error.empty())
        m_error = std::string(m_what) + " lacks " + name;
    return found;
}

}
