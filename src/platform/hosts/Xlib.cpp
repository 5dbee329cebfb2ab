/*
 * Looks up the Xlib functions on the first call and answers from that same table afterwards.
 */
#include "platform/hosts/Xlib.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace zx {

namespace {

    struct OpenedXlib : SharedLibrary::Table<Xlib> { };

} // namespace

const Xlib* Xlib::get()
{
    static const OpenedXlib& opened = SharedLibrary::openTable<OpenedXlib>(
        "Xlib", { "libX11.so.6", "libX11.so" }, std::make_unique<Xlib>(), [](SharedLibrary& shared, Xlib& functions) {
// One name gives both the member and the symbol, so they cannot drift apart.
#define ZX_XLIB_RESOLVE(name) shared.resolve(functions.name, #name);
            ZX_XLIB_FUNCTIONS(ZX_XLIB_RESOLVE)
#undef ZX_XLIB_RESOLVE
        });
    return opened.library.get();
}

}
