// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "browser/projects/openprojects_internal.h"
#include "support/held_store.h"

namespace {

TEST(Openprojects, OneStoreUntilFreed)
{
    expect_one_store_until_freed(open_projects_get, open_projects_free);
}

}  // namespace
