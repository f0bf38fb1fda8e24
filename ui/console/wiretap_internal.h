// SPDX-License-Identifier: GPL-3.0-or-later
/* Watchpoints of patch cords: what the cords, the tracer, the trace command and the watchpoint
   window reach them by. Main thread, but where a call says otherwise. */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: makes class "wiretap" of "nobox", made by a patch cord with (outlet, source
   object, destination object, connection receiver, patcher, cord, number asked for, flags);
   number 0 when all 1000 numbers are taken. */
ZOL_INTERNAL void wiretap_initclass(void) ZOL_NOEXCEPT;
/* The number of watchpoints, and the one at index in the list (ascending numbers). */
ZOL_INTERNAL int32_t wiretap_count(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *wiretap_nth(int32_t index) ZOL_NOEXCEPT;
/* Frees every watchpoint (through its cord) and refreshes the watchpoint viewer. */
ZOL_INTERNAL void wiretap_freeall(void) ZOL_NOEXCEPT;
/* Refreshes the watchpoint viewer's table when it exists. */
ZOL_INTERNAL void wiretap_refresh(void) ZOL_NOEXCEPT;
/* Every watched cord is drawn again in its views, and the viewer's table refreshed. */
ZOL_INTERNAL void wiretap_redrawall(void) ZOL_NOEXCEPT;

/* One watchpoint's records, for the window. Each answers 0 or null for an object that is not a
   watchpoint. The count and the history are read under the watchpoint's lock, so they may be
   read while another thread sends through the cord. */
ZOL_INTERNAL int32_t wiretap_getid(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t wiretap_getflags(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *wiretap_getsendername(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *wiretap_getpatcher(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *wiretap_getcord(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t wiretap_getcount(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void wiretap_resetcount(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t wiretap_gethistoryon(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void wiretap_sethistoryon(t_object *x, int32_t on) ZOL_NOEXCEPT;
/* Atoms in the history, emptying it, its whole text (a new block, sysmem_freeptr; null when
   empty) and its recent text (cut to size). */
ZOL_INTERNAL int32_t wiretap_historyused(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void wiretap_clearhistory(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err wiretap_historytext(t_object *x, char **text) ZOL_NOEXCEPT;
ZOL_INTERNAL void wiretap_recenthistory(t_object *x, char *text, size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
