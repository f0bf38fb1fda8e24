// SPDX-License-Identifier: GPL-3.0-or-later
/* The service of the global scheduler: one tick delivers waiting MIDI packets and runs the due
   clocks of the global list at a given time, one packet and one clock per pass in time order, at
   most the poll throttle of passes, so a burst cannot hold the thread; what is left waits for
   the next tick. A tick only tries the global tick lock (the global critical region), so code
   holding the region keeps ticks out and a busy tick is skipped, never waited for. This file
   also holds the settings, the user's suspension of the scheduler, the takeover record the audio
   engine drives the tick through, and the scheduler layer's start and quit. */
#include <atomic>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/sched_midi_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "zol_atom.h"
#include "zol_itm.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systimer.h"

namespace {

constexpr int32_t default_throttle = 40;
constexpr double default_slop_ms = 25.0;
constexpr double samples_per_ms = 44.1;
constexpr double stale_packet_ms = 1000.0;  // older packets are stamped with the tick's time
constexpr double takeover_realign_ms = 100.0;  // the timer may drift this far from the engine

/* Shared with the audio engine through "__takeover": every field is 8 bytes, in this order. */
struct takeover_record {
    void (*tick)(void);
    void (*set_takeover)(int32_t on);
    double time;                 /* ms: when the next takeover tick runs */
    double samples_per_ms;
    double ms_per_sample;
    double samples_per_ms_copy;
    double ms_per_sample_copy;
    int32_t *engine_word;        /* the engine's; never read here */
    void *unused;
    char *overdrive;
};

std::atomic<int32_t> poll_throttle{default_throttle};  // lone values: relaxed
std::atomic<int32_t> suspension{0};
std::atomic<int32_t> quitting{0};
std::atomic<char> takeover{0};
int32_t engine_word = 0;

takeover_record record = {
    sched_takeovertick, sched_set_takeover, 0.0, samples_per_ms, 1.0 / samples_per_ms,
    samples_per_ms, 1.0 / samples_per_ms, &engine_word, nullptr, &sched_overdriveflag,
};

bool overdrive_on()
{
    return sched_overdrive();
}

// Sets the global logical time, and the audio time on an audio-marked thread.
void set_time(t_scheduler *global, double time)
{
    sched_time_store(global->time, time);
    if (systhread_onaudio()) sched_time_store(global->audio_time, time);
}

// Takes one packet off the MIDI ring and delivers it at its own time (or the tick's, when it
// is stale); false when none was waiting.
bool deliver_midi(t_scheduler *global, double now)
{
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    if (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) != 0) return false;
    double time = header.time < now - stale_packet_ms ? now : header.time;
    unsigned char *bytes = packet.block ? packet.block : packet.inplace;
    sched_midipacket(header.port, bytes, time, header.length, nullptr, 1);
    if (packet.block) sysmem_freeptr(packet.block);
    set_time(global, now);
    return true;
}

// Time values and the transport listen to the global keeper: a halt forgets the clocks they
// wait for, so they are told of it and of the resumption through that keeper's clients. Before
// the keepers exist there is no one to tell.
void notify_global_keeper(const char *message)
{
    if (t_itm *keeper = itm_getglobal()) object_notify(keeper, gensym(message), nullptr);
}

}  // namespace

char sched_overdriveflag = 0;
std::atomic<double> sched_slopms{default_slop_ms};
std::atomic<int32_t> sched_intick{0};

int32_t sched_setpollthrottle(int32_t new_value, int32_t *old_value) noexcept
{
    int32_t previous = new_value == -1 ? poll_throttle.load(std::memory_order_relaxed)
                                       : poll_throttle.exchange(new_value,
                                                                std::memory_order_relaxed);
    if (old_value) *old_value = previous;
    return new_value == -1 ? previous : new_value;
}

int32_t sched_getpollthrottle(void) noexcept
{
    return poll_throttle.load(std::memory_order_relaxed);
}

double sched_getslop(void) noexcept
{
    return sched_slopms.load(std::memory_order_relaxed);
}

void sched_setslop(double value) noexcept
{
    sched_slopms.store(value, std::memory_order_relaxed);
}

int32_t sched_isinpoll(void) noexcept
{
    return sched_inpoll() ? 1 : 0;
}

int32_t sched_isseparatethread(void) noexcept
{
    return sched_separatethread() ? 1 : 0;
}

void sched_setoverdrive(int32_t on) noexcept
{
    std::atomic_ref<char>(sched_overdriveflag).store(on ? 1 : 0, std::memory_order_relaxed);
    clock_forgetpoll();
}

int32_t sched_getoverdrive(void) noexcept
{
    return overdrive_on() ? 1 : 0;
}

void sched_tick(int32_t from_main, double *time) noexcept
{
    t_scheduler *global = scheduler_global();
    if (!global || !time) return;
    if (suspension.load(std::memory_order_relaxed)) {
        scheduler_emptylist(global);  // pending clocks are forgotten
        return;
    }
    if (!from_main) systhread_markastimerthread();
    CriticalTryScope tick_lock;  // the global region
    if (!tick_lock.held()) return;  // skipped, not queued
    SchedRunningHere running(global);
    double now = *time;
    set_time(global, now);
    sched_time_store(global->tick_start, systimer_gettime());
    sched_intick.store(1, std::memory_order_relaxed);
    clock_forgetpoll();  // a tick run from a clock's function changes the poll of the run outside
    bool midi = sysmidi_hasinput() != 0;  // a tick that began with none takes none
    int32_t passes = poll_throttle.load(std::memory_order_relaxed);
    if (midi) {
        for (int32_t i = 0; i < passes; ++i) {
            set_time(global, now);
            bool delivered = deliver_midi(global, now);
            if (!scheduler_firedue(global, now, 1, true) && !delivered) break;
        }
    } else {
        scheduler_firedue(global, now, passes, true);  // each clock fired sets the time
    }
    scheduler_endrun(global);
    set_time(global, now);
    sched_intick.store(0, std::memory_order_relaxed);
    clock_forgetpoll();
}

int32_t sched_suspended(void) noexcept
{
    return suspension.load(std::memory_order_relaxed);
}

void sched_halt(void) noexcept
{
    if (suspension.fetch_add(1, std::memory_order_acq_rel) != 0) return;
    suspension.store(1, std::memory_order_relaxed);
    scheduler_emptylist(scheduler_global());
    error("Choose Resume to restart the scheduler.");
    notify_global_keeper("schedsuspended");
}

void sched_continue(void) noexcept
{
    suspension.store(0, std::memory_order_relaxed);
    notify_global_keeper("schedresumed");
}

void sched_settakeovertime(double time) noexcept
{
    std::atomic_ref<double>(record.time).store(time, std::memory_order_relaxed);
}

double sched_gettakeovertime(void) noexcept
{
    return std::atomic_ref<double>(record.time).load(std::memory_order_relaxed);
}

int32_t sched_gettakeover(void) noexcept
{
    return takeover.load(std::memory_order_relaxed);
}

// The engine's thread runs the ticks while it has taken over with overdrive on, so the system
// timer rests meanwhile and picks up again at the engine's time.
void sched_set_takeover(int32_t on) noexcept
{
    if (on) {
        if (takeover.load(std::memory_order_relaxed)) return;
        if (overdrive_on()) systimer_stop();
        sched_settakeovertime(systimer_gettime());
        takeover.store(1, std::memory_order_relaxed);
        return;
    }
    if (!takeover.load(std::memory_order_relaxed)) return;
    if (overdrive_on()) {
        systimer_settime(sched_gettakeovertime());
        if (!quitting.load(std::memory_order_relaxed)) systimer_start();
    }
    takeover.store(0, std::memory_order_relaxed);
}

void sched_takeovertick(void) noexcept
{
    if (!overdrive_on()) return;
    // The timer takes over again at the end from its own time, so it must not drift far.
    systimer_realign(takeover_realign_ms);
    double time = sched_gettakeovertime();
    sched_tick(0, &time);
}

void sched_init(void) noexcept
{
    // The symbols' values are the records and operations the audio engine looks up by name.
    gensym("##_initialenable_##")->s_thing = reinterpret_cast<t_object *>(intptr_t{1});
    gensym("sched_start")->s_thing = reinterpret_cast<t_object *>(as_method(systimer_start));
    gensym("__takeover")->s_thing = reinterpret_cast<t_object *>(&record);
    gensym("sched_midipacket_scheduler")->s_thing = reinterpret_cast<t_object *>(
        as_method(sched_midipacket_scheduler));
    gensym("sched_disablequeue")->s_thing = reinterpret_cast<t_object *>(
        as_method(sched_queue_disable));
    sysqelem_initclass();
}

void sched_shutdown(void) noexcept
{
    quitting.store(1, std::memory_order_relaxed);
    if (t_object *dsp = gensym("dsp")->s_thing; dsp && !object_isnogood(dsp)) {
        t_atom off;
        atom_setlong(&off, 0);
        object_method_typed(dsp, gensym("attr_dspstate"), 1, &off, nullptr);
    }
    systimer_stop();  // no tick runs on the timer thread from here on
}
