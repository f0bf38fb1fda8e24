// SPDX-License-Identifier: GPL-3.0-or-later
/* Files of the preferences folder: finding the folder, reading a JSON file of it into a
   dictionary and saving a dictionary as one, and the small keyed stores (preferences, object
   defaults, simple preferences) that live in such files. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_prefs.h"

ZOL_EXTERN_C_BEGIN

/* Reads the JSON file name of the preferences folder into a new dictionary the caller frees.
   ZOL_ERR_GENERIC when the folder or file cannot be had or the text is no JSON object. */
ZOL_INTERNAL t_zol_err preferences_readdictionary(const char *name,
                                                  t_dictionary **out) ZOL_NOEXCEPT;
/* Saves the dictionary as the JSON file name of the preferences folder: a temporary file is
   written and renamed over the old one, so a failed save leaves it whole. ZOL_ERR_GENERIC (and
   "error %d writing %s" posted) on failure. */
ZOL_INTERNAL t_zol_err preferences_writedictionary(t_dictionary *d,
                                                   const char *name) ZOL_NOEXCEPT;

/* A store of keyed values kept in one file of the preferences folder under one top key. Its
   values are written back only when something changed them since the read. */
typedef struct prefstore t_prefstore;

/* A new, empty store for the file name and top key (null key: the file's top object itself). */
ZOL_INTERNAL t_prefstore *prefstore_new(const char *file, const char *key) ZOL_NOEXCEPT;
ZOL_INTERNAL void prefstore_free(t_prefstore *store) ZOL_NOEXCEPT;
/* Reads the file: every value it holds replaces the store's, except the keys of the
   null-terminated list skip. Reading does not count as a change. 0, or ZOL_ERR_GENERIC when
   the file is missing, unreadable or has nothing under the key (the store stays as it was). */
ZOL_INTERNAL t_zol_err prefstore_read(t_prefstore *store, const char *const *skip) ZOL_NOEXCEPT;
/* Sets a value without counting it as a change (defaults). */
ZOL_INTERNAL t_zol_err prefstore_setdefault(t_prefstore *store, t_symbol *key,
                                            int32_t count, const t_atom *atoms) ZOL_NOEXCEPT;
/* Sets a value; an equal value changes nothing. */
ZOL_INTERNAL t_zol_err prefstore_set(t_prefstore *store, t_symbol *key, int32_t count,
                                     const t_atom *atoms) ZOL_NOEXCEPT;
/* A copy of the first atom of the value; ZOL_ERR_GENERIC when the key is absent. */
ZOL_INTERNAL t_zol_err prefstore_get(t_prefstore *store, t_symbol *key,
                                     t_atom *value) ZOL_NOEXCEPT;
/* Nonzero when a value changed since the last read or write. */
ZOL_INTERNAL int32_t prefstore_changed(t_prefstore *store) ZOL_NOEXCEPT;
/* Writes the file when the store changed (force: in any case). 0 when written or nothing was
   to be written, else ZOL_ERR_GENERIC (the change stays marked). */
ZOL_INTERNAL t_zol_err prefstore_write(t_prefstore *store, int32_t force) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
