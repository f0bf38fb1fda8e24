// SPDX-License-Identifier: GPL-3.0-or-later
/* Preferences: the user's preferences folder and the preferences kept in it. */
#pragma once

#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

/* The path id of the preferences folder, or of its subfolder name when name is not empty;
   with create the folder is made when missing (private to the user). 0 with *path set, or -1
   (*path untouched). Main thread. */
ZOL_API int32_t preferences_path(const char *name, int32_t create, int16_t *path) ZOL_NOEXCEPT;
/* A copy of the first atom of the preference key; ZOL_ERR_GENERIC when there is none. */
ZOL_API t_zol_err preferences_getatomforkey(t_symbol *key, t_atom *value) ZOL_NOEXCEPT;
/* Sets the preference key to the atoms; the preferences file is written at quit when any
   preference changed. Main thread. */
ZOL_API t_zol_err preferences_setatoms(t_symbol *key, int32_t count,
                                       const t_atom *atoms) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
