// SPDX-License-Identifier: GPL-3.0-or-later
/* Simple preferences: one free-form dictionary any code may keep its own keys in, saved as
   zolsimplepreferences.json. Read once at start-up; every store saves the file at once, so
   nothing is lost when the program does not quit cleanly. */
#include "app/prefs/preferences_internal.h"

#include "app/prefs/prefsfile_internal.h"

namespace {

t_prefstore *store = nullptr;

t_prefstore *simple_store()
{
    if (!store) store = prefstore_new("zolsimplepreferences.json", nullptr);
    return store;
}

}  // namespace

void simpleprefs_init(void) noexcept
{
    if (t_prefstore *simple = simple_store()) prefstore_read(simple, nullptr);
}

t_zol_err simpleprefs_store(t_symbol *key, int32_t count, const t_atom *atoms) noexcept
{
    t_prefstore *simple = simple_store();
    if (!simple) return ZOL_ERR_OUT_OF_MEMORY;
    t_zol_err result = prefstore_set(simple, key, count, atoms);
    if (result != ZOL_ERR_NONE) return result;
    return prefstore_write(simple, 0);
}

t_zol_err simpleprefs_get(t_symbol *key, t_atom *value) noexcept
{
    return prefstore_get(store, key, value);
}

void simpleprefs_free(void) noexcept
{
    prefstore_free(store);
    store = nullptr;
}
