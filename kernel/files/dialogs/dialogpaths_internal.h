// SPDX-License-Identifier: GPL-3.0-or-later
/* Remembered dialog folders: a folder per four-character key, so the next file dialog with the
   same key opens where the last one ended. They survive restarts in "zoldialogpaths.txt" of
   the preferences folder. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: reads "zoldialogpaths.txt", whose lines reach the application receiver as
   "setdialogpath" messages. */
ZOL_INTERNAL void dialog_initpaths(void) ZOL_NOEXCEPT;
/* Quit: writes every remembered folder that still has a name to "zoldialogpaths.txt". 0, or
   -1 when the preferences folder or the file cannot be had. */
ZOL_INTERNAL int32_t dialog_savepaths(void) ZOL_NOEXCEPT;
/* Remembers the folder named fullname for the key made of the first four characters of type,
   padded with blanks. Nothing when either is null or fullname names no folder. */
ZOL_INTERNAL void dialog_setfolderfortype(t_symbol *type, t_symbol *fullname) ZOL_NOEXCEPT;
/* Remembers path (nothing when 0) for key, replacing what the key held. */
ZOL_INTERNAL void dialog_rememberfolder(t_fourcc key, int16_t path) ZOL_NOEXCEPT;
/* The folder remembered for key, or 0. */
ZOL_INTERNAL int16_t dialog_getfolderfortype(t_fourcc key) ZOL_NOEXCEPT;
/* Forgets every folder (tests). */
ZOL_INTERNAL void dialog_forgetpaths(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
