// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parametersettings_internal.h"

#include "kernel/data/dictionaries/held_dictionary.h"
#include "params/param_global_internal.h"

namespace {

HeldDictionary store;  // main thread

}  // namespace

t_dictionary *parameter_settings_get(void) noexcept
{
    return store.get();
}

// The settings object and its colours go with the settings dictionary.
void parameter_settings_free(void) noexcept
{
    store.free();
    param_global_free();
}
