// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's modified state: unsaved undo steps here or in any patcher inside it, or an
   edit a box announced (a dict that saves its contents with the document). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Declares the attribute "dirty" (char) on the patcher class; main thread, at class set-up. */
ZOL_INTERNAL void jpatcher_dirty_addattr(t_class *c) ZOL_NOEXCEPT;
/* 1 when the patcher or a patcher inside it has changes not yet saved; always 0 for a patcher
   that cannot be saved or came from a collective. */
ZOL_INTERNAL int32_t jpatcher_isdirty(t_object *patcher) ZOL_NOEXCEPT;
/* A box changed what the document saves without an undo step. */
ZOL_INTERNAL void jpatcher_markedited(t_object *patcher) ZOL_NOEXCEPT;
/* The patcher and every patcher inside it count as saved where their undo stacks stand now. */
ZOL_INTERNAL void jpatcher_markclean(t_object *patcher) ZOL_NOEXCEPT;
/* After a restore: the document is saved where its undo stack's saved state lies. */
ZOL_INTERNAL void jpatcher_dirty_restored(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
