// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/viewsingletons_internal.h"

namespace {

t_dictionary *held = nullptr;  // main thread

}  // namespace

t_dictionary *patcherview_singletons_get(void) noexcept
{
    if (!held) held = dictionary_new();
    return held;
}

void patcherview_singletons_free(void) noexcept
{
    if (!held) return;
    object_free(held);
    held = nullptr;
}
