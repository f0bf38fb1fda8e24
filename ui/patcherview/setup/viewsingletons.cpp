// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/setup/viewsingletons_internal.h"

#include "kernel/data/dictionaries/held_dictionary.h"

namespace {

namespace viewsingletons_local {
// Hands the views one common dictionary out of a single static holder; a pointer taken from it
// must not be used after the free.
HeldDictionary store;  // main thread
}  // namespace viewsingletons_local

}  // namespace

t_dictionary *patcherview_singletons_get(void) noexcept
{
    return viewsingletons_local::store.get();
}

void patcherview_singletons_free(void) noexcept
{
    viewsingletons_local::store.free();
}
