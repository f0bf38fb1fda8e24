// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/console/consolemodel_internal.h"
#include "support/held_store.h"

namespace {

TEST(Consolemodel, OneStoreUntilFreed)
{
    expect_one_store_until_freed(console_model_get, console_model_free);
}

}  // namespace
