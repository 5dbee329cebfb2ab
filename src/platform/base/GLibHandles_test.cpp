/*
 * Checks how the owning GLib handles come by a value: through an out-parameter, by sinking a
 * floating variant, and by adding a reference to an object.
 */
#include "platform/base/GLibHandles.h"

#include <gtest/gtest.h>

#include <glib-object.h>

TEST(GLibHandles, AnOutParameterHandsWhatTheCallStoredToItsOwner)
{
    zx::GErrorPtr error;
    zx::GLibString text;
    EXPECT_FALSE(g_file_get_contents("/nonexistent/zx-handles", zx::outParam(text), nullptr, zx::outParam(error)));
    ASSERT_TRUE(error);
    EXPECT_TRUE(g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT));
    EXPECT_FALSE(text);
}

TEST(GLibHandles, RetainSinksAFloatingValueAndAddsToAKeptOne)
{
    GVariant* floating = g_variant_new_int32(7);
    zx::GVariantRef owned = zx::retain(floating);
    EXPECT_FALSE(g_variant_is_floating(owned.get()));
    zx::GVariantRef second = zx::retain(owned.get());
    // The value now lives on the second reference alone, so the read below depends on retain
    // having added one.
    owned.reset();
    EXPECT_EQ(g_variant_get_int32(second.get()), 7);
}

TEST(GLibHandles, ObjectsAreRetainedAndGivenBackOnce)
{
    zx::GObjectRef<GObject> object(static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr)));
    bool gone = false;
    // The weak notification runs when the object is disposed, so the flag turns true once the last
    // reference goes.
    g_object_weak_ref(
        object.get(), [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; }, &gone);
    zx::GObjectRef<GObject> shared = zx::retainObject(object.get());
    object.reset();
    EXPECT_FALSE(gone);
    shared.reset();
    EXPECT_TRUE(gone);
}
