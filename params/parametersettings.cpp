// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parametersettings_internal.h"

#include "kernel/data/dictionaries/held_dictionary.h"

namespace {

HeldDictionary store;  // main thread

}  // namespace

t_dictionary *parameter_settings_get(void) noexcept
{
    return store.get();
}

void parameter_settings_free(void) noexcept
{
    store.free();
}
