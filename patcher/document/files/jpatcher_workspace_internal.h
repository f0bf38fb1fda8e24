// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's part in the workspace: the record of an open document, its restore after a
   crash, and the state a sub-patcher takes while its document is restored. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* "getzolworkspacedata", "restorefromzolworkspace", "restorefromzolworkspace_initsubpatcher"
   and "notifyzolworkspacechange", added to the patcher class at set-up. */
ZOL_INTERNAL void jpatcher_workspace_addmethods(t_class *c) ZOL_NOEXCEPT;
/* With flag nonzero: reopens the document of record (the record is read, not kept) with its
   windows and replayed undo log, and answers it; null when it cannot be reopened (said on the
   console). With flag 0: deletes the undo logs the record names and answers null. */
ZOL_INTERNAL t_object *jpatcher_restorefromworkspace(t_dictionary *record,
                                                     int32_t flag) ZOL_NOEXCEPT;
/* Applies a document record or patcher state to patcher: marks it restored, takes "name",
   then its log, saved position, views, replay, dirty mark and "restorefromworkspace". */
ZOL_INTERNAL void jpatcher_applyworkspacestate(t_object *patcher,
                                               t_dictionary *state) ZOL_NOEXCEPT;
/* 1 once the patcher has been restored from a workspace record. */
ZOL_INTERNAL int32_t jpatcher_wasrestored(t_object *patcher) ZOL_NOEXCEPT;
/* While a record is restored: patcher takes the state stored under its key in the record's
   "subpatchers", when there is one. */
ZOL_INTERNAL void jpatcher_workspace_initsubpatcher(t_object *patcher) ZOL_NOEXCEPT;
/* The last step of making a patcher: when source, the table of keyed values it was made with,
   names a "zolworkspace_restore_key" the workspace keeps a record under, the patcher takes that
   record as its state, with one more restore in progress meanwhile, and the workspace forgets
   it. Nothing otherwise. */
ZOL_INTERNAL void jpatcher_workspace_restorekey(t_object *patcher,
                                                t_hashtab *source) ZOL_NOEXCEPT;
/* While a record is restored: every sub-patcher of the new box's object does the above. */
ZOL_INTERNAL void jpatcher_workspace_boxmade(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
