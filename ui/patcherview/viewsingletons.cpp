// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/viewsingletons_internal.h"

#include "kernel/data/held_dictionary.h"

namespace {

// Holds one process-wide dictionary, handed out by the getter and let go by patcherview_ui_quit,
// even without set-up.
HeldDictionary store;  // main thread

}  // namespace

t_dictionary *patcherview_singletons_get(void) noexcept
{
    return store.get();
}

void patcherview_singletons_free(void) noexcept
{
    store.free();
}
