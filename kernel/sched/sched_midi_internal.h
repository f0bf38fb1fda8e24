// SPDX-License-Identifier: GPL-3.0-or-later
/* The scheduler's MIDI dispatch: how one incoming packet reaches the MIDI objects, through three
   process-wide hooks that they install. The dispatch keeps each port's running status and
   system-exclusive state in the port record, across packets. */
#pragma once

#include "kernel/sched/sysmidi_internal.h"
#include "platform/internal_api.h"
#include "zol_clock.h"

/* Kinds of the raw hook's call. */
enum {
    SCHED_MIDI_REALTIME = 1,  /* a real-time byte (F8 and above), alone */
    SCHED_MIDI_PACKET = 2,    /* every other packet, all its bytes */
    SCHED_MIDI_SYSEX = 3      /* a packet that arrives while its port is in system exclusive */
};

typedef void (*t_sched_midirawhook)(int32_t kind, t_scheduler *s, t_sysmidi_current *status,
                                    t_sysmidi_port *port, unsigned char *bytes, int32_t length);
/* data: the packet's bytes past a leading status byte other than F0 and F7. */
typedef void (*t_sched_midiparsedhook)(t_scheduler *s, t_sysmidi_current *status,
                                       t_sysmidi_port *port, unsigned char *data);
typedef void (*t_sched_midinotifyhook)(t_sysmidi_current *status, t_sysmidi_port *port,
                                       unsigned char *data);

ZOL_EXTERN_C_BEGIN

/* Installed by the MIDI objects; null removes one. Each is called only while installed. */
ZOL_INTERNAL void sched_setmidirawhook(t_sched_midirawhook hook) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_setmidiparsedhook(t_sched_midiparsedhook hook) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_setmidinotifyhook(t_sched_midinotifyhook hook) ZOL_NOEXCEPT;

/* Delivers one packet of length bytes on a port at time (ms), which becomes the logical time of
   s (the global scheduler when null); notify also calls the event-notification hook. The caller
   owns the bytes. Nothing for a null port; an empty packet only becomes the port's last. */
ZOL_INTERNAL void sched_midipacket(t_sysmidi_port *port, unsigned char *bytes, double time,
                                   int32_t length, t_scheduler *s, int32_t notify) ZOL_NOEXCEPT;
/* sched_midipacket without the notification, for packets an outside engine delivers on its own
   scheduler; bound to "sched_midipacket_scheduler". */
ZOL_INTERNAL void sched_midipacket_scheduler(t_sysmidi_port *port, unsigned char *bytes,
                                             double time, int32_t length,
                                             t_scheduler *s) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
