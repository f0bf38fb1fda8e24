// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/projects/openprojects_internal.h"

namespace {

t_dictionary *held = nullptr;  // main thread

}  // namespace

t_dictionary *open_projects_get(void) noexcept
{
    if (!held) held = dictionary_new();
    return held;
}

void open_projects_free(void) noexcept
{
    if (!held) return;
    object_free(held);
    held = nullptr;
}
