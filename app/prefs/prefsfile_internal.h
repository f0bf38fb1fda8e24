// SPDX-License-Identifier: GPL-3.0-or-later
/* Files of the preferences folder: an object's attributes read from and written to a JSON file,
   unreadable files kept aside before they are replaced, and the small keyed store the object
   defaults live in. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"
#include "zol_prefs.h"

ZOL_EXTERN_C_BEGIN

/* 1 when name is a plain file name of one folder: not empty, no "/", not starting with "."
   (so neither ".." nor a hidden file). Names from messages, dialogs and documents are checked
   with it before they name a file. */
ZOL_INTERNAL int32_t prefs_isplainname(const char *name) ZOL_NOEXCEPT;
/* The largest settings file that is read, in bytes; a bigger one is refused unread. */
#define PREFS_FILE_MAX (1 << 20)

/* Moves the unreadable file name of the folder path aside, beside it, as
   "<name>.<date>-<time>.bad" (a new name for each, so an earlier kept file is never replaced),
   with one console warning naming both, so the next save starts a fresh file. 1 when it was
   kept; 0 when the file does not exist or could not be moved. */
ZOL_INTERNAL int32_t prefsfile_keepunreadable(const char *name, int16_t path) ZOL_NOEXCEPT;
/* 1, with one warning naming it, when the file name of path exists and is not a regular file
   (a FIFO, socket or device, whose reading would wait for ever): it is not read. Else 0. */
ZOL_INTERNAL int32_t prefsfile_refusespecial(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Reads the JSON file name of path into a new dictionary without a word in the console: 0,
   or ZOL_ERR_GENERIC when it is missing, bigger than PREFS_FILE_MAX or no JSON object. */
ZOL_INTERNAL t_zol_err prefsfile_readquietly(const char *name, int16_t path,
                                             t_dictionary **out) ZOL_NOEXCEPT;

/* Reads the JSON file name of path into x's attributes from the dictionary under key: a key x
   has no attribute for becomes an attribute holding the file's atoms (a class attribute of the
   application class, else one of x), saved and invisible; four keys are never applied. A value
   of the wrong kind for its attribute (prefs_valueproblem), or one its setter refuses, is left
   out with one warning naming the key, so the attribute keeps its value. 0 with *file (the
   caller frees it) and *values (the file's member under key), or -1 when the file cannot be
   read, is bigger than PREFS_FILE_MAX (with a warning) or has no dictionary under key; an
   existing file that cannot be used is then kept aside (prefsfile_keepunreadable). */
ZOL_INTERNAL t_zol_err prefs_readattributes(t_object *x, const char *name, t_symbol *key,
                                            int16_t path, t_dictionary **file,
                                            t_dictionary **values) ZOL_NOEXCEPT;
/* x's attributes as JSON text under key, in name order, in a new handle the caller frees.
   Flags: bit 0 takes every attribute, not only the saved ones; bit 1 leaves out values equal
   to the class prototype's. */
ZOL_INTERNAL t_zol_err prefs_buildattributes(t_object *x, t_symbol *key, t_handle *text,
                                             int32_t flags) ZOL_NOEXCEPT;
/* Builds as above and saves the text as the file name of path (atomically), unless the file
   holds that text already; "error %d writing %s" and ZOL_ERR_GENERIC when that fails, the old
   file whole. */
ZOL_INTERNAL t_zol_err prefs_writeattributes(t_object *x, t_symbol *key, const char *name,
                                             int16_t path, int32_t flags) ZOL_NOEXCEPT;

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
