// SPDX-License-Identifier: GPL-3.0-or-later
/* The recent files and recent projects as outside code sees them: the full names the recent
   menus list, newest first, and opening a document by its file type as choosing it from such a
   menu does. The lists are read from the preferences folder when a recent menu is first filled;
   until then they answer empty. Main thread. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The recent files (projects set: the recent projects) as symbol atoms of their full names,
   newest first, in *atoms, a new block the caller frees with sysmem_freeptr, and their number
   in *count. Count 0 and a null block when the list is empty or not read yet. 0, or -2 for a
   null pointer, -4 when the block cannot be had. */
ZOL_API t_zol_err recent_getlist_kind(int32_t *count, t_atom **atoms,
                                      int32_t projects) ZOL_NOEXCEPT;
ZOL_API t_zol_err recent_getlist(int32_t *count, t_atom **atoms) ZOL_NOEXCEPT;
ZOL_API t_zol_err recent_project_getlist(int32_t *count, t_atom **atoms) ZOL_NOEXCEPT;
/* Records nothing (opening a document records it): 0. */
ZOL_API int32_t recent_add(void) ZOL_NOEXCEPT;

/* Opens the file name of folder path by its four-character type: a project ('zPrj'), a project
   archive ('zZip'), a collective ('zolc', 'zx@c'), a lesson ('zLsn', or any other type when the
   name holds ".zollesson"; "lesson %s: can't open" when the file holds no dictionary);
   nothing for type 0; anything else is loaded as a document and shown. 0, or -1 when nothing
   was opened. */
ZOL_API t_atom_long recent_openitem(const char *name, int16_t path, uint32_t type) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
