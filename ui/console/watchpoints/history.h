// SPDX-License-Identifier: GPL-3.0-or-later
/* The ring of atoms a watchpoint keeps of what crossed its cord ("history" of "nobox"): the
   newest atoms up to its capacity, the oldest at its start. It does not lock: its watchpoint
   calls it under the lock it keeps its other records with. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct wiretap_history t_wiretap_history;

/* Start-up: class "history" of "nobox". Main thread, once. */
ZOL_INTERNAL void history_initclass(void) ZOL_NOEXCEPT;
/* A new ring of capacity atoms (2048 when capacity is not positive); free with object_free.
   Null when it cannot be made. */
ZOL_INTERNAL t_wiretap_history *history_new(int32_t capacity) ZOL_NOEXCEPT;
/* Appends n atoms one by one; once full, each overwrites the oldest. Takes no memory. */
ZOL_INTERNAL void history_append(t_wiretap_history *x, int32_t n, const t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void history_clear(t_wiretap_history *x) ZOL_NOEXCEPT;
/* The number of atoms held. */
ZOL_INTERNAL int32_t history_used(const t_wiretap_history *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t history_capacity(const t_wiretap_history *x) ZOL_NOEXCEPT;
/* Every atom held, oldest first, as message text (symbols with blanks quoted): *text a new
   block the caller frees with sysmem_freeptr, null when the ring is empty. */
ZOL_INTERNAL t_zol_err history_alltext(const t_wiretap_history *x, char **text) ZOL_NOEXCEPT;
/* Up to 3 atoms before the newest, newest first, as message text cut to size (at most 256
   bytes with the end); empty when fewer than 2 atoms are held. */
ZOL_INTERNAL void history_recenttext(const t_wiretap_history *x, char *text,
                                     size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
