// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's preferences, kept in zolpreferences.zolpref under "preferences", the
   object defaults in defaults.zoldefaults under "defaults", and the simple preferences in
   zolsimplepreferences.json. Each lives in memory from start-up to quit; the first two are
   written at quit only when something changed them, the simple preferences whenever a key is
   stored. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_prefs.h"

ZOL_EXTERN_C_BEGIN

/* Makes the in-memory preferences with the start-up defaults (export_dpi 96, wiggletime 350,
   ...); a second call sets the defaults again. */
ZOL_INTERNAL void preferences_setdefaults(void) ZOL_NOEXCEPT;
/* Before any window: reads the file and applies only the high-resolution rendering switch. */
ZOL_INTERNAL void preferences_readearly(void) ZOL_NOEXCEPT;
/* Nonzero when the file asked for high-resolution rendering (highdpirendering). */
ZOL_INTERNAL int32_t preferences_highdpi(void) ZOL_NOEXCEPT;
/* Reads the file into the preferences; four keys are never applied (fallback_fontname,
   objectpalette_bgcolor, setmixerasyncmode, politeautocompletion). */
ZOL_INTERNAL void preferences_read(void) ZOL_NOEXCEPT;
/* Writes the file when a preference changed since the read. */
ZOL_INTERNAL void preferences_write(void) ZOL_NOEXCEPT;
/* Frees the in-memory preferences (quit, after the write). */
ZOL_INTERNAL void preferences_free(void) ZOL_NOEXCEPT;

/* Object defaults: read at start-up, written at quit when changed, then freed. */
ZOL_INTERNAL void defaults_read(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void defaults_write(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err defaults_set(t_symbol *key, int32_t count,
                                    const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err defaults_get(t_symbol *key, t_atom *value) ZOL_NOEXCEPT;

/* Simple preferences: read once at start-up; storing a key saves the file at once. */
ZOL_INTERNAL void simpleprefs_init(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err simpleprefs_store(t_symbol *key, int32_t count,
                                         const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err simpleprefs_get(t_symbol *key, t_atom *value) ZOL_NOEXCEPT;
/* Forgets the in-memory simple preferences (quit; tests start over with it). */
ZOL_INTERNAL void simpleprefs_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
