// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/projects/openprojects_internal.h"

#include "kernel/data/held_dictionary.h"

namespace {

HeldDictionary store;  // main thread

}  // namespace

t_dictionary *open_projects_get(void) noexcept
{
    return store.get();
}

void open_projects_free(void) noexcept
{
    store.free();
}
