// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parametersettings_internal.h"

namespace {

t_dictionary *held = nullptr;  // main thread

}  // namespace

t_dictionary *parameter_settings_get(void) noexcept
{
    if (!held) held = dictionary_new();
    return held;
}

void parameter_settings_free(void) noexcept
{
    if (!held) return;
    object_free(held);
    held = nullptr;
}
