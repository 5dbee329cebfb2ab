#pragma once

#include <memory>

// The handles are named here rather than through <glib.h>, so that a header
// holding one as a member does not pull GLib into everything that includes it.
typedef struct _GError GError;
typedef struct _GVariant GVariant;
typedef struct _GVariantIter GVariantIter;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace zx {

// Owners of GLib handles: each holds one reference (or the one copy) and gives
// it back when it goes, so that an early return no longer leaks. A handle the
// library keeps for a callback is not for these: its lifetime is the library's.
struct GLibFree {
    void operator()(void* memory) const;
};
struct GLibUnref {
    void operator()(GError* error) const;
    void operator()(GVariant* value) const;
    void operator()(GVariantIter* iter) const;
    void operator()(GMainContext* context) const;
    void operator()(GMainLoop* loop) const;
};
// Any GObject (a bus connection, a stream, a pango layout, a pixbuf).
struct GObjectUnref {
    void operator()(void* object) const;
};

using GLibString = std::unique_ptr<char, GLibFree>;
using GErrorPtr = std::unique_ptr<GError, GLibUnref>;
using GVariantRef = std::unique_ptr<GVariant, GLibUnref>;
using GVariantIterPtr = std::unique_ptr<GVariantIter, GLibUnref>;
using GMainContextRef = std::unique_ptr<GMainContext, GLibUnref>;
using GMainLoopRef = std::unique_ptr<GMainLoop, GLibUnref>;
template<typename T> using GObjectRef = std::unique_ptr<T, GObjectUnref>;

// Takes over the reference a call handed to the caller (a `_new`, a `_get_`
// that returns a full reference, a synchronous call's reply).
inline GVariantRef adopt(GVariant* value)
{
    return GVariantRef(value);
}
// Takes a reference of its own to a value someone else keeps; a floating
// value (one just built with g_variant_new) is sunk, so the owner has it all.
GVariantRef retain(GVariant* value);

namespace detail {
    void* refObject(void* object);
}
template<typename T> GObjectRef<T> adoptObject(T* object)
{
    return GObjectRef<T>(object);
}
template<typename T> GObjectRef<T> retainObject(T* object)
{
    return GObjectRef<T>(static_cast<T*>(detail::refObject(object)));
}

// An out parameter (GError**, gchar**) whose result goes to an owner once the
// call's full expression ends: `g_file_get_contents(path, outParam(text), ...)`.
// Not for a variadic call (g_variant_get): arguments passed through `...` are
// not converted, so such a call takes a plain pointer's address.
template<typename Owner> class OutParam {
public:
    using Raw = typename Owner::pointer;

    explicit OutParam(Owner& owner)
        : m_owner(owner)
    { }
    ~OutParam() { m_owner.reset(m_raw); }
    OutParam(const OutParam&) = delete;
    OutParam& operator=(const OutParam&) = delete;

    operator Raw*() { return &m_raw; }

private:
    Owner& m_owner;
    Raw m_raw { nullptr };
};

template<typename Owner> OutParam<Owner> outParam(Owner& owner)
{
    return OutParam<Owner>(owner);
}

} // namespace zx
