// SPDX-License-Identifier: GPL-3.0-or-later
/* The scheduler's MIDI dispatch. The tick takes packets off the MIDI registry's ring one per
   pass and hands each here, on the thread that runs the tick; an outside engine may hand its own
   packets here for its own scheduler. A real-time byte goes to the raw hook alone; any other
   packet first updates the port's running status from a leading status byte, then reaches the
   hooks, and a port stays in system exclusive from an F0 or F7 status byte until a packet holds
   an F7, however many packets that takes. */
#include <atomic>

#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/sched_midi_internal.h"

namespace {

constexpr unsigned char first_realtime = 0xF8;
constexpr unsigned char first_status = 0x80;
constexpr unsigned char sysex_start = 0xF0;
constexpr unsigned char sysex_end = 0xF7;

// Installed once by the MIDI objects; acquire so that their own set-up is seen first.
std::atomic<t_sched_midirawhook> raw_hook{nullptr};
std::atomic<t_sched_midiparsedhook> parsed_hook{nullptr};
std::atomic<t_sched_midinotifyhook> notify_hook{nullptr};

void raw(int32_t kind, t_scheduler *s, t_sysmidi_port *port, unsigned char *bytes,
         int32_t length)
{
    if (t_sched_midirawhook hook = raw_hook.load(std::memory_order_acquire)) {
        hook(kind, s, &port->current, port, bytes, length);
    }
}

bool holds_sysex_end(const unsigned char *bytes, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) {
        if (bytes[i] == sysex_end) return true;
    }
    return false;
}

}  // namespace

void sched_setmidirawhook(t_sched_midirawhook hook) noexcept
{
    raw_hook.store(hook, std::memory_order_release);
}

void sched_setmidiparsedhook(t_sched_midiparsedhook hook) noexcept
{
    parsed_hook.store(hook, std::memory_order_release);
}

void sched_setmidinotifyhook(t_sched_midinotifyhook hook) noexcept
{
    notify_hook.store(hook, std::memory_order_release);
}

void sched_midipacket(t_sysmidi_port *port, unsigned char *bytes, double time, int32_t length,
                      t_scheduler *s, int32_t notify) noexcept
{
    if (!port) return;
    t_sysmidi_current *status = &port->current;
    status->data = bytes;
    status->length = length;
    if (!s) s = scheduler_global();
    if (s) sched_time_store(s->time, time);
    if (!bytes || length <= 0) return;  // nothing to read a first byte from
    unsigned char first = bytes[0];
    if (first >= first_realtime) {
        raw(SCHED_MIDI_REALTIME, s, port, bytes, 1);
        return;
    }
    raw(SCHED_MIDI_PACKET, s, port, bytes, length);
    unsigned char *data = bytes;
    if (first >= first_status) {
        status->kind = (first >> 4) & 7;
        status->channel = (first & 15) + port->offset;
        if (first == sysex_start || first == sysex_end) status->sysex = 1;
        else ++data;
    }
    if (notify) {
        if (t_sched_midinotifyhook hook = notify_hook.load(std::memory_order_acquire)) {
            hook(status, port, data);
        }
    }
    if (t_sched_midiparsedhook hook = parsed_hook.load(std::memory_order_acquire)) {
        hook(s, status, port, data);
    }
    if (status->sysex) {
        raw(SCHED_MIDI_SYSEX, s, port, bytes, length);
        if (holds_sysex_end(bytes, length)) status->sysex = 0;
    }
}

void sched_midipacket_scheduler(t_sysmidi_port *port, unsigned char *bytes, double time,
                                int32_t length, t_scheduler *s) noexcept
{
    sched_midipacket(port, bytes, time, length, s, 0);
}
