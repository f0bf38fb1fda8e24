// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "params/parametersettings_internal.h"
#include "support/held_store.h"

namespace {

// Runs the shared one-store check on the parameter settings' get and free functions.
TEST(Parametersettings, OneStoreUntilFreed)
{
    expect_one_store_until_freed(parameter_settings_get, parameter_settings_free);
}

}  // namespace
