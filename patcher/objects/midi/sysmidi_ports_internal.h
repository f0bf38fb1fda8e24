// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry's two port lists and the lookups the MIDI objects, the registry's messages
   and the settings files use besides the exported ones of zol_sysmidi.h. "Visible" ports are
   the unmarked ones: index-based lookups, menus and counts of visible ports skip marked ports,
   lookups by name, id, letter and offset find them too. */
#pragma once

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_sysmidi.h"

ZOL_EXTERN_C_BEGIN

/* Main thread: makes both lists empty (freeing any earlier ones with their records), or frees
   them for good when make is 0. */
ZOL_INTERNAL void sysmidi_ports_reset(int32_t make) ZOL_NOEXCEPT;
/* The list itself (null without a registry); for "getinports" and "getoutports". */
ZOL_INTERNAL t_linklist *sysmidi_portlist(int32_t isinput) ZOL_NOEXCEPT;
/* Ports in the list, marked ones included (0 without a registry). */
ZOL_INTERNAL int32_t sysmidi_portcount(int32_t isinput) ZOL_NOEXCEPT;

ZOL_INTERNAL t_sysmidi_port *sysmidi_portbyindex(int32_t index, int32_t isinput) ZOL_NOEXCEPT;
ZOL_INTERNAL t_sysmidi_port *sysmidi_portbyletter(int32_t letter, int32_t isinput) ZOL_NOEXCEPT;
ZOL_INTERNAL t_sysmidi_port *sysmidi_portbyoffset(int32_t offset, int32_t isinput) ZOL_NOEXCEPT;
/* The channel offset of the port with that id; 0 when there is none. */
ZOL_INTERNAL int32_t sysmidi_idtooffset(int32_t id, int32_t isinput) ZOL_NOEXCEPT;
/* By exact name; with bysubstring the first visible port whose name contains name's text. */
ZOL_INTERNAL t_sysmidi_port *sysmidi_findport(t_symbol *name, int32_t isinput,
                                              int32_t bysubstring) ZOL_NOEXCEPT;
/* 16 times the number of input ports; 16 when there are none. */
ZOL_INTERNAL int32_t sysmidi_maxinchannel(void) ZOL_NOEXCEPT;
/* 16 times the number of output ports; 16 when there are none. */
ZOL_INTERNAL int32_t sysmidi_maxoutchannel(void) ZOL_NOEXCEPT;
/* The port's place among the visible ports from 0, or -1; for null, how many are visible. */
ZOL_INTERNAL int32_t sysmidi_visibleindex(t_sysmidi_port *port, int32_t isinput) ZOL_NOEXCEPT;
/* A new zeroed block of (output ports + 1) pointers in *out holding the visible output ports;
   their number. 0 and no block without a registry. The caller frees it with sysmem_freeptr. */
ZOL_INTERNAL int32_t sysmidi_visibleoutports(t_sysmidi_port ***out, t_object *registry)
    ZOL_NOEXCEPT;
/* The port id a box argument names: 0 for "none" and "all" (found 0); the id (and letter) of
   the port of that name (found 1); for one character, the id of the port with that letter and
   the letter's number (found 1); else -1 for an empty list or the first port's id (found 0). */
ZOL_INTERNAL int32_t sysmidi_parseport(t_symbol *name, int32_t isinput, int32_t *letter,
                                       int32_t *found) ZOL_NOEXCEPT;
/* Any thread: the port's driver sends the bytes. */
ZOL_INTERNAL void sysmidi_sendbytes(t_sysmidi_port *port, int32_t count, int32_t status,
                                    int32_t data1, int32_t data2) ZOL_NOEXCEPT;
/* Posts both port lists, one line per port. */
ZOL_INTERNAL void sysmidi_listports(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
