// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace object, in the least form its callers need so far: one per process, made on
   first use and freed at quit, holding the dictionary in which open documents keep their
   records, the records of documents not open yet, and the count of restores in progress.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The workspace object, made when missing; null only when it cannot be made. */
ZOL_INTERNAL t_object *zolworkspace_get(void) ZOL_NOEXCEPT;
/* 1 once the workspace object exists (and until quit frees it). */
ZOL_INTERNAL int32_t zolworkspace_exists(void) ZOL_NOEXCEPT;
/* The workspace's dictionary of records; null without a workspace. */
ZOL_INTERNAL t_dictionary *zolworkspace_data(void) ZOL_NOEXCEPT;
/* Brackets one restore from workspace data; with notices the patchers restored meanwhile
   tell the user that their unsaved changes came back. */
ZOL_INTERNAL void zolworkspace_beginrestore(int32_t notices) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolworkspace_endrestore(void) ZOL_NOEXCEPT;
/* One restore more (entering non-zero) or one less in progress, the notice flag left as the
   running restore set it: a patcher taking a kept record while it is made. */
ZOL_INTERNAL void zolworkspace_nestrestore(int32_t entering) ZOL_NOEXCEPT;
/* The restores in progress; 0 without a workspace. */
ZOL_INTERNAL int32_t zolworkspace_restoredepth(void) ZOL_NOEXCEPT;
/* Keeps record (now the workspace's) under "zolworkspacedata-<name>", replacing one kept
   before; the lookup answers it (not owned) or null. */
ZOL_INTERNAL t_zol_err zolworkspace_remember(t_symbol *name, t_dictionary *record) ZOL_NOEXCEPT;
ZOL_INTERNAL t_dictionary *zolworkspace_lookup(t_symbol *name) ZOL_NOEXCEPT;
/* Deletes the record kept under name, once it has been used. */
ZOL_INTERNAL void zolworkspace_forget(t_symbol *name) ZOL_NOEXCEPT;
/* The same two under the names other layers call them by; the workspace argument is the one
   of zolworkspace_get (any other, or null, is refused with -2 and changes nothing). */
ZOL_INTERNAL t_zol_err zolworkspace_setdata(t_object *workspace, t_symbol *name,
                                            t_dictionary *record) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolworkspace_removedata(t_object *workspace, t_symbol *name) ZOL_NOEXCEPT;

/* A quit request begins: the workspace (made when missing) is marked quitting and keeps a
   copy of its records, replacing an older copy. It ends: the mark is cleared and the copy
   freed. The copy (not owned) while quitting, else null. */
ZOL_INTERNAL void zolworkspace_quitbegin(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolworkspace_quitend(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_dictionary *zolworkspace_quitcopy(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
