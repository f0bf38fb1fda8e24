// SPDX-License-Identifier: GPL-3.0-or-later
/* The driver end's two threads: the audio thread connects to the device library, answers its
   messages, runs the engine once per requested vector and hands events back; the watchdog
   ends a link that has gone silent. And the host's transport as the runtime sees it: the
   record bound to "##hostsync_struct##" and the clock source "rewire" that reads it. */
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

#include "common/module_method.h"
#include "drv_rewire/drv_rewire.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace drv_rewire {

namespace {

// The symbol is looked up on the first call and kept. Its s_thing is the slot where the audio
// thread binds the module's transport record and which the clock source checks before reading.
t_symbol *sym_hostsync()
{
    static t_symbol *s = gensym("##hostsync_struct##");
    return s;
}

t_symbol *sym_hostdriver()
{
    static t_symbol *s = gensym("__hostsync_driver__");
    return s;
}

// Compares the binding with this module's own record, so another object bound under the same name
// counts as no host, and the clock functions then give their fallback values.
bool hostsync_bound()
{
    return sym_hostsync()->s_thing == reinterpret_cast<t_object *>(&module().sync);
}

// Falls back to 44100 when there is no current driver or its rate is not positive, so tempo_of and
// clock_rate get a rate above zero.
double driver_rate()
{
    t_drv_rewire *x = module().current;
    return x && x->h.d_samplerate > 0 ? x->h.d_samplerate : 44100.0;
}

// Waits up to ms for pred on the state's condition; true when it held.
template <class Pred>
bool wait_for(rewire_state *s, int32_t ms, Pred pred)
{
    // The predicate is tested under the lock before any sleep, so a condition that already holds
    // returns at once. On a timeout the result is the predicate's last value.
    std::unique_lock guard(s->lock);
    return s->changed.wait_for(guard, std::chrono::milliseconds(ms), pred);
}

// The requests are atomics stored without the lock. Taking and releasing it before the notify
// keeps the wake from falling between a waiter's test of its predicate and its sleep, where it
// would be lost until the timeout.
void wake(rewire_state *s)
{
    { std::lock_guard guard(s->lock); }
    s->changed.notify_all();
}

// ---------------------------------------------------------------- engine requests

void reset_task(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    // Queued by defer_reset, so the engine is reset from the low-priority queue and not inside the
    // audio thread's message loop.
    send_reset_now();
}

void stop_task(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    if (t_object *engine = gensym("dsp")->s_thing) typedmess(engine, gensym("stop"), 0, nullptr);
}

// ---------------------------------------------------------------- host synchronisation

double tempo_of(double spq)
{
    // Samples per quarter note to beats per minute: at 44100 Hz a value of 22050 gives 44100 /
    // 22050 * 60 = 120. Zero cannot be divided by and gives the last tempo instead.
    return spq != 0 ? driver_rate() / spq * 60.0 : module().last_tempo;
}

// The mask says which of the other arguments count: 1 tempo, 2 play state, 4 a jump in position, 8
// time signature. The record lives on this stack frame, so it is valid only while object_notify
// runs.
void notify(int32_t mask, double tempo, double old_ticks, double new_ticks, int32_t playing,
            t_itm_timesignature *signature)
{
    if (!module().clock) return;
    t_itm_notifymult r {mask, tempo, old_ticks, new_ticks, playing, signature};
    object_notify(module().clock, gensym("notifymult"), &r);
}

// Compares the host record with what was last announced and sends the differences as one
// notification. The first call has nothing to compare with, so it stores the whole state and
// announces tempo, play state and signature together.
void hostsync_notify(t_drv_rewire *x)
{
    const rewire::hostsync_record &r = module().sync;
    if (!x->announced) {
        x->last_spq = r.samples_per_quarter;
        x->last_playing = r.playing;
        x->last_position = r.position;
        x->last_signature = t_itm_timesignature {r.numerator, r.denominator, -1.0, -1};
        x->announced = 1;
        notify(1 | 2 | 8, tempo_of(r.samples_per_quarter), 0, 0, r.playing, &x->last_signature);
        return;
    }
    int32_t mask = 0;
    // Values whose mask bit stays clear go out as 0, so a receiver has to look at the mask before
    // it uses them.
    double tempo = 0, old_ticks = 0, new_ticks = 0;
    // A tempo of 0 samples a quarter note has no meaning: the last tempo stays announced.
    if (r.samples_per_quarter != x->last_spq && r.samples_per_quarter != 0) {
        mask |= 1;
        tempo = tempo_of(r.samples_per_quarter);
        x->last_spq = r.samples_per_quarter;
    }
    if (r.playing != x->last_playing) {
        mask |= 2;
        x->last_playing = r.playing;
    }
    if (r.numerator != x->last_signature.numerator ||
        r.denominator != x->last_signature.denominator) {
        mask |= 8;
        x->last_signature = t_itm_timesignature {r.numerator, r.denominator, -1.0, -1};
    }
    // Only a move backwards is reported as a jump; a forward skip looks like normal progress here.
    // Positions are in quarter notes at 480 ticks each, so going from 8 back to 2 reports 3840 and
    // 960.
    if (x->last_position > r.position) {
        mask |= 4;
        old_ticks = x->last_position * 480.0;
        new_ticks = r.position * 480.0;
    }
    if (mask) notify(mask, tempo, old_ticks, new_ticks, r.playing, &x->last_signature);
    // Stored on each call, changed or not, so the next comparison is with the previous vector and
    // not with the last announcement.
    x->last_position = r.position;
}

int32_t run_engine(t_drv_rewire *x)
{
    // Returning 0 while audio is off makes run_vector leave the host position alone and post no
    // finished vector.
    if (!sys_getdspstate()) return 0;
    sys_setprocessflag(1);
    // Comes before the vector callback, so listeners have heard of a transport change by the time
    // the vector that starts with it is computed.
    hostsync_notify(x);
    if (x->h.vector_callback) x->h.vector_callback(&x->h.d_ob, x->h.d_vectorsize);
    sys_setprocessflag(0);
    return 1;
}

void advance_host(int32_t vs)
{
    rewire::hostsync_record &r = module().sync;
    // The position is carried forward here only when the record has mask bits 8 and 16, the host
    // is playing and the tempo is known. The last test also guards the division below.
    if ((r.mask & 8) == 0 || (r.mask & 16) == 0 || !r.playing || r.samples_per_quarter == 0)
        return;
    r.samples += vs;
    // The position counts quarter notes: a vector of 441 samples at 22050 samples a quarter moves
    // it by 0.02.
    r.position += vs / r.samples_per_quarter;
    r.fraction = r.position - std::floor(r.position);
    if ((r.mask & 4) && r.numerator != 0 && r.denominator != 0) {
        // Bar length in quarter notes; 6/8 gives 6 * 4 / 8 = 3. At position 7.5 two whole bars
        // have passed, so the bar is 3 and the beat is floor(1.5 * 6 / 3 + 1) = 4. Both count from
        // 1.
        double bar_length = r.numerator * 4.0 / r.denominator;
        double whole = std::floor(r.position / bar_length);
        r.bar = static_cast<int32_t>(whole) + 1;
        r.beat = static_cast<int32_t>(
            std::floor((r.position - whole * bar_length) * r.numerator / bar_length + 1));
    }
}

void run_vector(t_drv_rewire *x)
{
    rewire_state *s = x->state;
    // Without buffers the engine would write nowhere: a peer that asks before they exist (it
    // kept its own from a link that dropped) gets no vector and fills silence.
    if (!s->engine || x->ch.stage != 3) return;
    clock_getftime(&s->now);
    // One vector later than now, in milliseconds. Host MIDI offsets are added to this base, which
    // leaves the scheduler up to a vector of time to deliver them: 512 samples at 48000 Hz is
    // about 10.7 ms.
    s->base_time = s->now + rewire::vector_size(&x->ch) * s->ms_per_sample;
    if (!s->engine(x)) return;
    // Moved on after the engine has run, so the engine saw the position at the start of its
    // vector.
    advance_host(rewire::vector_size(&x->ch));
    rewire::post(&x->ch, rewire::msg_vector_ready);
}

// ---------------------------------------------------------------- host MIDI

bool port_in_slots(rewire_state *s, t_sysmidi_port *port)
{
    // Compares pointers without following them, so it can be asked about a port that may already
    // be gone.
    for (int32_t i = 0; i < rewire::max_ports; ++i)
        if (s->inports[i] == port || s->outports[i] == port) return true;
    return false;
}

// On the scheduler: the bytes go to the port's queue, stamped with the scheduler's time.
void deliver_midi(t_drv_rewire *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 2 || atom_gettype(av) != atomtype_long || atom_gettype(av + 1) != atomtype_long ||
        !x->state)
        return;
    auto *port = reinterpret_cast<t_sysmidi_port *>(static_cast<t_ptr_int>(atom_getlong(av)));
    // A port let go of since the event was scheduled is not touched.
    if (!port || !port_in_slots(x->state, port)) return;
    // The top byte is the message length and the next three are the MIDI bytes: 0x03903C64 is a
    // three-byte message 90 3C 64.
    auto packed = static_cast<uint32_t>(atom_getlong(av + 1));
    unsigned char bytes[3] = {static_cast<unsigned char>(packed >> 16),
                              static_cast<unsigned char>(packed >> 8),
                              static_cast<unsigned char>(packed)};
    double now = 0;
    clock_getftime(&now);
    sysmidi_enqbigpacket(port, bytes, now, static_cast<int32_t>(packed >> 24), 0);
}

// Runs on the audio thread and only schedules: each usable event becomes a port pointer and a
// packed message for deliver_midi, which checks the port again when its time comes.
void deliver_host_midi(t_drv_rewire *x)
{
    rewire_state *s = x->state;
    const rewire::rewire_ring *r = rewire::ring(&x->ch, rewire::obj_mc5);
    int32_t n = rewire::ring_rewritten(r);
    for (int32_t i = 0; i < n; ++i) {
        const rewire::rewire_event &e = r->entries[i];
        if (e.type != rewire::ev_midi) continue;
        // Sixteen slots to each step of the first number, so 2 and 3 select slot 35. A result
        // outside the slot table is dropped, as is a slot with no port.
        int32_t slot = rewire::event_short(e, 12) * 16 + rewire::event_short(e, 14);
        if (slot < 0 || slot >= rewire::max_ports) continue;
        t_sysmidi_port *port = s->inports[slot] ? s->inports[slot] : s->outports[slot];
        if (!port) continue;
        auto status = static_cast<uint32_t>(rewire::event_short(e, 16)) & 0xFF;
        auto first = static_cast<uint32_t>(rewire::event_short(e, 18)) & 0xFF;
        auto second = static_cast<uint32_t>(rewire::event_short(e, 20)) & 0xFF;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte; other messages
        // are sent as three bytes.
        uint32_t length = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
        // The event's offset is in samples and becomes milliseconds after the base time. The range
        // test that follows is needed because converting an infinite, NaN or too large double to
        // int32_t is undefined.
        double at = rewire::event_int(e, 4) * s->ms_per_sample + s->base_time;
        if (!std::isfinite(at) || at < 0 || at > 2147483647.0) continue;
        t_atom av[2];
        atom_setlong(av, static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(port)));
        atom_setlong(av + 1, static_cast<t_atom_long>(length << 24 | status << 16 | first << 8 |
                                                      second));
        schedule(x, module_method(deliver_midi), static_cast<int32_t>(at), nullptr, 2, av);
    }
}

// ---------------------------------------------------------------- the audio thread

void write_port_table(t_drv_rewire *x)
{
    rewire::driver_description *d = rewire::driver_desc(&x->ch);
    if (!d) return;
    rewire_state *s = x->state;
    for (int32_t i = 0; i < rewire::max_ports; ++i) {
        t_sysmidi_port *port = s->inports[i] ? s->inports[i] : s->outports[i];
        rewire::port_record &p = d->ports[i];
        // Clearing the whole field first removes the rest of a longer old name and, with the copy
        // limited to one byte less than the field, leaves the name terminated.
        std::memset(p.name, 0, sizeof p.name);
        p.active = port ? 1 : 0;
        if (port && port->name) std::strncpy(p.name, port->name->s_name, sizeof p.name - 1);
    }
    rewire::rewire_event e {};
    e.type = rewire::ev_ports_changed;
    append_event(x, e);
}

// One attempt to join the device library. If the mappings cannot be made the channel is closed
// again, so the next attempt starts from the beginning.
bool connect(t_drv_rewire *x)
{
    if (!rewire::open(&x->ch, module().config.name, rewire::driver_side)) return false;
    if (!rewire::create_driver_mappings(&x->ch)) {
        rewire::close(&x->ch);
        return false;
    }
    x->ch.stage = 2;
    // New mappings have an empty port table, so this makes the audio thread fill it on its next
    // pass.
    x->state->ports_changed.store(1);
    rewire::post(&x->ch, rewire::msg_driver_mappings);
    return true;
}

void handle_messages(t_drv_rewire *x)
{
    int32_t m = 0;
    for (int32_t i = 0; rewire::read(&x->ch, i, &m); ++i) {
        switch (m) {
        case rewire::msg_device_mappings:
            // Opened once per link: a repeated message finds the object mapped and causes no
            // second engine reset.
            if (!rewire::mapped(&x->ch, rewire::obj_mc2) && rewire::open_device_mappings(&x->ch))
                defer_reset(x);
            break;
        case rewire::msg_run_vector: run_vector(x); break;
        case rewire::msg_host_events: deliver_host_midi(x); break;
        case rewire::msg_host_description:
            // The host's record replaces the local one whole, including whatever advance_host had
            // worked out since the last description.
            if (rewire::host_description *h = rewire::host_desc(&x->ch)) module().sync = h->sync;
            break;
        case rewire::msg_rate_changed: defer_reset(x); break;
        default: break;
        }
    }
    rewire::clear_received(&x->ch);
}

// The audio thread's half of start_handshake and stop_handshake. One request is served in a pass,
// start first; clearing its flag and waking the state is what releases the caller.
void handle_requests(t_drv_rewire *x)
{
    rewire_state *s = x->state;
    if (s->start_request.load()) {
        if (rewire::driver_description *d = rewire::driver_desc(&x->ch)) {
            d->vectorsize = x->h.d_vectorsize;
            d->numinputs = x->h.d_numinputs;
            d->numoutputs = x->h.d_numoutputs;
            std::memcpy(d->inputused, s->inputused, sizeof d->inputused);
            std::memcpy(d->outputused, s->outputused, sizeof d->outputused);
        }
        // Milliseconds per sample, used for the MIDI times; a rate that is not positive gives 0
        // instead of a division by zero.
        s->ms_per_sample = x->h.d_samplerate > 0 ? 1000.0 / x->h.d_samplerate : 0;
        // The device is told only when the buffers exist, but the request is cleared either way.
        // run_vector checks the stage for itself.
        if (rewire::create_sample_buffers(&x->ch)) rewire::post(&x->ch, rewire::msg_buffers_ready);
        s->start_request.store(0);
        wake(s);
    } else if (s->stop_request.load()) {
        rewire::release_sample_buffers(&x->ch);
        rewire::post(&x->ch, rewire::msg_buffers_gone);
        s->stop_request.store(0);
        wake(s);
    }
}

// Binds the transport record and the driver, then loops: join the link or retry, wait for the
// peer, handle messages and requests, publish queued events, signal back. It leaves the loop only
// on a quit request and unbinds on the way out.
void *audio_thread(void *argument) noexcept
{
    auto *x = static_cast<t_drv_rewire *>(argument);
    rewire_state *s = x->state;
    hostsync_initial(&module().sync);
    sym_hostsync()->s_thing = reinterpret_cast<t_object *>(&module().sync);
    sym_hostdriver()->s_thing = &x->h.d_ob;
    wake(s);
    bool was_connected = false;
    for (;;) {
        // Read once per pass, so closing the link, deferring a stop and leaving the loop all act
        // on the same answer.
        bool quit = s->quit_request.load() != 0;
        if (quit || !rewire::connected(&x->ch)) {
            if (was_connected) {
                rewire::close_all(&x->ch);
                // A link lost during use must also stop the engine. On a quit the owner is already
                // taking the driver down, so no stop is queued for it.
                if (!quit) defer_stop(x);
                was_connected = false;
            }
            if (quit) break;
            if (!connect(x)) {
                // Pauses 100 ms between attempts, but a quit request ends the pause early.
                wait_for(s, 100, [s] { return s->quit_request.load() != 0; });
                continue;
            }
            was_connected = true;
        }
        // A wait that brings nothing goes back to the top, where a dropped link or a quit request
        // is noticed.
        if (!rewire::wait(&x->ch)) continue;
        handle_messages(x);
        handle_requests(x);
        if (s->ports_changed.exchange(0)) write_port_table(x);
        // append_event takes the same region, so an event is not added while the ring is being
        // published.
        critical_enter(s->region);
        rewire::ring_publish(rewire::ring(&x->ch, rewire::obj_mc6));
        critical_exit(s->region);
        rewire::signal(&x->ch);
    }
    // Cleared only if they still point here, so a binding made by someone else in the meantime
    // survives.
    if (sym_hostdriver()->s_thing == &x->h.d_ob) sym_hostdriver()->s_thing = nullptr;
    if (hostsync_bound()) sym_hostsync()->s_thing = nullptr;
    return nullptr;
}

void *watchdog_thread(void *argument) noexcept
{
    auto *x = static_cast<t_drv_rewire *>(argument);
    rewire_state *s = x->state;
    // The ending side drops the link itself, so a quit ends this thread at once.
    while (!wait_for(s, 100, [s] { return s->quit_request.load() != 0; }))
        rewire::watchdog(&x->ch, rewire::tick_count());
    return nullptr;
}

// ---------------------------------------------------------------- the clock source

void clock_ticks(t_itm_clocksource *, t_itm *, double *ticks)
{
    if (ticks) *ticks = hostsync_bound() ? module().sync.position * 480.0 : 0;
}

int32_t clock_state(t_itm_clocksource *, t_itm *)
{
    return hostsync_bound() ? module().sync.playing : 0;
}

void clock_tempo(t_itm_clocksource *, t_itm *, double *bpm)
{
    if (!bpm) return;
    if (!hostsync_bound()) {
        *bpm = 0;
        return;
    }
    // Read into a local so that the test for zero and the division use the same value.
    double spq = module().sync.samples_per_quarter;
    if (spq != 0) module().last_tempo = tempo_of(spq);
    *bpm = module().last_tempo;
}

void clock_signature(t_itm_clocksource *, t_itm *, int32_t *numerator, int32_t *denominator)
{
    bool bound = hostsync_bound();
    if (numerator) *numerator = bound ? module().sync.numerator : 4;
    if (denominator) *denominator = bound ? module().sync.denominator : 4;
}

void clock_rate(t_itm_clocksource *, t_itm *, double *sr)
{
    if (sr) *sr = driver_rate();
}

}  // namespace

void hostsync_initial(rewire::hostsync_record *r)
{
    std::memset(r, 0, sizeof *r);
    r->numerator = 4;
    r->denominator = 4;
    r->samples_per_quarter = 120.0;
    // Without bits 8 and 16 advance_host does nothing, so the position stands still until a host
    // description replaces this record.
    r->mask = 1;
}

void init_clock_source()
{
    t_itm_clocksource *source = itm_clocksource_getnamed(gensym("rewire"), 1);
    module().clock = source;
    if (!source) return;
    source->getticks = clock_ticks;
    source->getstate = clock_state;
    source->gettempo = clock_tempo;
    source->gettimesignature = clock_signature;
    source->getsr = clock_rate;
}

void send_reset_now()
{
    t_object *engine = gensym("dsp")->s_thing;
    if (!engine) return;
    if (method m = getfn(engine, gensym("reset"))) m(engine);
}

// Callable from the audio thread: the reset itself waits in the low-priority queue.
void defer_reset(t_drv_rewire *x)
{
    defer_low(x, module_method(reset_task), nullptr, 0, nullptr);
}

void defer_stop(t_drv_rewire *x)
{
    defer_low(x, module_method(stop_task), nullptr, 0, nullptr);
}

// Returns false when the driver end is not open or the ring does not take the event; the caller
// decides whether the loss matters.
bool append_event(t_drv_rewire *x, const rewire::rewire_event &e)
{
    rewire_state *s = x->state;
    if (!s) return false;
    critical_enter(s->region);
    bool ok = rewire::ring_append(rewire::ring(&x->ch, rewire::obj_mc6), e);
    critical_exit(s->region);
    return ok;
}

bool open_driver_end(t_drv_rewire *x)
{
    rewire::clear(&x->ch);
    auto *s = new (std::nothrow) rewire_state();
    if (!s) return false;
    x->state = s;
    // The driver header points straight into the channel and the state, so end_driver_end must
    // clear these pointers before the state is deleted.
    x->h.d_inputs = x->ch.inputs.channels;
    x->h.d_outputs = x->ch.outputs.channels;
    x->h.d_inputused = s->inputused;
    x->h.d_outputused = s->outputused;
    s->driver = x;
    s->engine = run_engine;
    rewire::prefix_of(module().config.name, x->ch.name, sizeof x->ch.name);
    x->ch.side = rewire::driver_side;
    x->ch.stage = 1;
    // Must exist before the audio thread starts, since that thread enters it in its loop.
    critical_new(&s->region);
    if (systhread_create(audio_thread, x, 0, 0, 0, &s->audio) != ZOL_ERR_NONE) {
        critical_free(s->region);
        delete s;
        x->state = nullptr;
        return false;
    }
    // The link can run without the watchdog: a zero handle only means there is nothing to join
    // later.
    if (systhread_create(watchdog_thread, x, 0, 0, 0, &s->watch) != ZOL_ERR_NONE) s->watch = 0;
    // The thread binds the driver at once; the wait ends when it has, however loaded the
    // machine is, and only a thread that never runs holds it longer.
    wait_for(s, 2000, [x] { return sym_hostdriver()->s_thing == &x->h.d_ob; });
    return true;
}

void end_driver_end(t_drv_rewire *x)
{
    rewire_state *s = x->state;
    if (!s) return;
    s->quit_request.store(1);
    wake(s);
    // The audio thread may be blocked in its wait: the link goes down so that it wakes.
    rewire::drop(&x->ch);
    // Both threads use the state, so they are joined before the ports, the region or the state
    // itself are released.
    if (s->audio) systhread_join(s->audio, nullptr);
    if (s->watch) systhread_join(s->watch, nullptr);
    s->quit_request.store(0);
    bool marked[2] = {false, false};
    for (int32_t i = 0; i < rewire::max_ports; ++i) {
        // Ports are marked first and removed afterwards with one call per direction, and only for
        // a direction that had some.
        if (s->inports[i]) s->inports[i]->marked = 1, marked[1] = true;
        if (s->outports[i]) s->outports[i]->marked = 1, marked[0] = true;
    }
    if (marked[1]) sysmidi_deletemarked(1);
    if (marked[0]) sysmidi_deletemarked(0);
    critical_free(s->region);
    x->h.d_inputs = x->h.d_outputs = nullptr;
    x->h.d_inputused = x->h.d_outputused = nullptr;
    delete s;
    x->state = nullptr;
}

// False means there is no link, and a stop is queued for the engine. Stage 3 means the buffers are
// already there, so a repeated start returns at once.
bool start_handshake(t_drv_rewire *x)
{
    rewire_state *s = x->state;
    if (!s || x->ch.side != rewire::driver_side || !rewire::connected(&x->ch)) {
        defer_stop(x);
        return false;
    }
    if (x->ch.stage == 3) return true;
    s->start_request.store(1);
    // A timeout is reported but is not a failure: the request stays set, and the audio thread can
    // still serve it later.
    if (!wait_for(s, 1201, [s] { return s->start_request.load() == 0; }))
        object_error(&x->h.d_ob, "drv_rewire: timeout waiting for audio to start");
    return true;
}

void stop_handshake(t_drv_rewire *x)
{
    rewire_state *s = x->state;
    if (!s || x->ch.side != rewire::driver_side || x->ch.stage != 3) return;
    s->stop_request.store(1);
    wait_for(s, 1201, [s] { return s->stop_request.load() == 0; });
}

}  // namespace drv_rewire
