// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry's packet ring as the scheduler tick, the system timer and the registry use
   it: drivers queue incoming packets from their own threads (zol_sysmidi.h), the tick takes them
   one at a time. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_sched.h"
#include "zol_sysmidi.h"

ZOL_EXTERN_C_BEGIN

/* Main thread: the registry object that sysmidi_getinstance answers (null: none). */
ZOL_INTERNAL void sysmidi_setinstance(t_object *registry) ZOL_NOEXCEPT;
/* Main thread: the element set whenever a packet is dropped (null: none). */
ZOL_INTERNAL void sysmidi_setdropnotice(t_qelem *notice) ZOL_NOEXCEPT;
/* The packets dropped since the last call, which starts the count again. */
ZOL_INTERNAL int32_t sysmidi_takedropped(void) ZOL_NOEXCEPT;
/* The ring's size in bytes (0 before the first packet). */
ZOL_INTERNAL int32_t sysmidi_ringsize(void) ZOL_NOEXCEPT;
/* The scheduler's side: takes one packet off the ring into the two records. 0 when a header was
   taken (its port is null when the packet named no live driver's port or a bad length, and then
   no bytes are handed out), -1 when the ring is empty or a record or the registry is missing.
   Runs inside the global region, which it takes. */
ZOL_INTERNAL int32_t sysmidi_readpacket(t_sysmidi_packetheader *header, t_sysmidi_packet *packet,
                                        void *registry) ZOL_NOEXCEPT;
/* Nonzero when the ring holds at least one byte; any thread, takes no lock. */
ZOL_INTERNAL int32_t sysmidi_hasinput(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
