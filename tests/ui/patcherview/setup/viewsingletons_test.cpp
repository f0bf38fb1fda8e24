// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/patcherview/setup/viewsingletons_internal.h"
#include "support/held_store.h"

namespace {

TEST(Viewsingletons, OneStoreUntilFreed)
{
    // Both functions are passed uncalled, so the shared helper alone decides when the store is
    // fetched and freed.
    expect_one_store_until_freed(patcherview_singletons_get, patcherview_singletons_free);
}

}  // namespace
