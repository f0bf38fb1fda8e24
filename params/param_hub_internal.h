// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub of a patcher hierarchy, kept in its holder patcher's table under
   "_parameter_hub" and freed with that patcher, with the holder's name table (long name to
   record, registered under "__parameter_%p" in the "\"parameter\"" namespace) and reverse
   table (record to long name, bound to that symbol). Main thread unless said. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* What "api_getinfo" fills. */
typedef struct param_info {
    t_object *object;
    t_symbol *longname;
    t_symbol *shortname;
    int32_t type;
    double min;
    double max;
} t_param_info;

/* Registers the hub class "param_hub" in "nobox" once. */
ZOL_INTERNAL void param_hub_initclass(void) ZOL_NOEXCEPT;
/* The hub of object's holder (a patcher's hub holder; any other object holds its own); made
   with its two tables when absent and create is set; else null. */
ZOL_INTERNAL t_object *param_hub_get(t_object *object, int32_t create) ZOL_NOEXCEPT;
/* The hub of a patcher, or of an object's patcher ("#P"); never made; null when none. */
ZOL_INTERNAL t_object *param_hub_find(t_object *object) ZOL_NOEXCEPT;
/* The hub's name table, and a holder's reverse table; null when none. */
ZOL_INTERNAL t_hashtab *param_hub_nametable(t_object *hub) ZOL_NOEXCEPT;
ZOL_INTERNAL t_hashtab *param_hub_reversetable(t_object *holder) ZOL_NOEXCEPT;
/* The name and reverse tables registered under a holder's key ("__parameter_%p"), found
   without the holder; null when gone. */
ZOL_INTERNAL void param_hub_keytables(t_symbol *key, t_hashtab **names,
                                      t_hashtab **reverse) ZOL_NOEXCEPT;
/* A record that keeps a pointer to the hub (keep 1), or no longer does (0): the hub clears
   that pointer when it goes first. */
ZOL_INTERNAL void param_hub_keeprecord(t_object *hub, t_object *record, int32_t keep) ZOL_NOEXCEPT;
/* Frees a stale record taken over: a placeholder the hub owns, or one whose owner went (no one
   else holds it). 1, else 0 and nothing changes. */
ZOL_INTERNAL int32_t param_hub_freestale(t_object *hub, t_object *record) ZOL_NOEXCEPT;
/* The first record of the current list of object's hub with that long name, or null. */
ZOL_INTERNAL t_object *param_hub_findparameter(t_object *object, t_symbol *name) ZOL_NOEXCEPT;
/* A new sysmem array of the current list's records (the caller frees it) and their count;
   nothing without a current list. */
ZOL_INTERNAL void param_hub_getparameters(t_object *hub, t_atom_long *count,
                                          t_object ***records) ZOL_NOEXCEPT;
/* A record's value changed: reported to the host, to the hub's clients
   ("parameter_valuemodified") and, collapsed into one per queue pass, as
   "param_valuechanged". Any thread. */
ZOL_INTERNAL void param_hub_valuemodified(t_object *hub, t_object *record) ZOL_NOEXCEPT;

/* Stored values by long name (atoms each) into the restore under way, or set at once outside
   one; File paths by long name (a symbol each) into the restore under way (-1 without one).
   0, or -1 without a hub or dictionary. */
ZOL_INTERNAL int32_t param_hub_restoreblobs(t_object *hub, t_dictionary *blobs) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t param_hub_restorefilerefs(t_object *hub, t_dictionary *refs) ZOL_NOEXCEPT;
/* A new dictionary of every stored parameter's value by long name, or null when none. */
ZOL_INTERNAL t_dictionary *param_hub_collectblobs(t_object *hub) ZOL_NOEXCEPT;
/* Whether the current automation array holds a placeholder. */
ZOL_INTERNAL int32_t param_hub_hasbogus(t_object *hub) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
