/*
 * Supplies the release calls behind the owning handle types, kept here so that only this source
 * needs the GLib headers.
 */
#include "platform/base/GLibHandles.h"

#include <glib-object.h>

namespace zx {

void GLibFree::operator()(void* memory) const
{
    g_free(memory);
}

void GLibUnref::operator()(GError* error) const
{
    g_error_free(error);
}

void GLibUnref::operator()(GVariant* value) const
{
    g_variant_unref(value);
}

void GLibUnref::operator()(GVariantIter* iter) const
{
    g_variant_iter_free(iter);
}

void GLibUnref::operator()(GMainContext* context) const
{
    g_main_context_unref(context);
}

void GLibUnref::operator()(GMainLoop* loop) const
{
    g_main_loop_unref(loop);
}

void GObjectUnref::operator()(void* object) const
{
    g_object_unref(object);
}

GVariantRef retain(GVariant* value)
{
    // Sinking takes over a floating reference, or adds one to a value already owned; null gives an
    // empty owner.
    return GVariantRef(value ? g_variant_ref_sink(value) : nullptr);
}

void* detail::refObject(void* object)
{
    return object ? g_object_ref(object) : nullptr;
}

} // namespace zx
