// SPDX-License-Identifier: GPL-3.0-or-later
/* Object defaults: values the user gave classes' attributes in place of their factory ones,
   kept in defaults.zoldefaults under "defaults". Read at start-up, written at quit only when a
   default changed. */
#include "app/prefs/preferences_internal.h"

#include "app/prefs/prefsfile_internal.h"

namespace {

t_prefstore *store = nullptr;

}  // namespace

void defaults_read(void) noexcept
{
    if (!store) store = prefstore_new("defaults.zoldefaults", "defaults");
    if (store) prefstore_read(store, nullptr);
}

void defaults_write(void) noexcept
{
    prefstore_write(store, 0);
    prefstore_free(store);
    store = nullptr;
}

t_zol_err defaults_set(t_symbol *key, int32_t count, const t_atom *atoms) noexcept
{
    if (!store) store = prefstore_new("defaults.zoldefaults", "defaults");
    return prefstore_set(store, key, count, atoms);
}

t_zol_err defaults_get(t_symbol *key, t_atom *value) noexcept
{
    return prefstore_get(store, key, value);
}
