// SPDX-License-Identifier: GPL-3.0-or-later
/* The user database's hooks with the plain answers when there is no browser: nothing recorded
   or found, no name table entry, no collection, no cache to empty. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/files/hooks/userdb_hooks.h"

namespace {

void no_singleton(const char *) {}
int32_t no_singleton_record(const char *) { return 0; }
void userdb_no_name(t_symbol *, t_symbol *, t_symbol *, t_symbol *) {}
int32_t no_entry(t_symbol *, t_symbol **, t_symbol **, t_symbol **) { return -1; }
void no_matches(const char *, int32_t *count, t_symbol ***matches, int32_t)
{
    if (count) *count = 0;
    if (matches) *matches = nullptr;
}
t_object *no_collection(t_symbol *, t_symbol *) { return nullptr; }
int32_t no_item(t_object *, t_symbol *, t_symbol *) { return 0; }
void userdb_nothing() {}
t_object *no_provider_of() { return nullptr; }
void no_provider(t_object *) {}

}  // namespace

constinit t_userdb_hooks userdb_hooks = {
    .userdb_singleton_add = no_singleton,
    .userdb_singleton_exists = no_singleton_record,
    .userdb_singleton_remove = no_singleton,
    .userdb_purge = userdb_nothing,
    .nametab_add = userdb_no_name,
    .nametab_lookup = no_entry,
    .nametab_getmatches = no_matches,
    .objectcollection_get = no_collection,
    .objectcollection_additem = no_item,
    .classinfo_provider_get = no_provider_of,
    .classinfo_provider_clear = no_provider,
};
