// SPDX-License-Identifier: GPL-3.0-or-later
/* "seq": records MIDI bytes with their arrival times and plays them back at the recorded speed,
   at another speed, or driven by external clock ticks. The events live in a private jmidifile;
   this file holds the playback and recording state and the methods follow shares. Times are
   the object's scheduler time in ms. A step reads its state again after every byte it sends,
   since what it sends may come back as "start", "stop" or "record". */
#include "patcher/objects/midi/seq_internal.h"

#include <cstdio>
#include <cstring>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/midi/jmidifile_internal.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

// Recording starts in seq_record or seq_append, after which seq_int stamps incoming bytes and
// hands them to the jmidifile. Playback starts in seq_start: seq_step then sends one event per
// call and sets the clock for the next, while in tick mode seq_tick moves playtime forward and
// calls seq_step itself. start, stop, record and append increase playserial, which is how a step
// in progress notices that its playback has ended. An open sysex has to be closed before the
// recording flag is cleared, since its end byte is recorded through seq_int.
t_class *seq_class = nullptr;

// 60000 ms / 120 beats / 24 clocks per beat = 20.8333 ms.
constexpr double tick_ms = 20.83333333;  // one external tick: a MIDI clock at 120 bpm

void *seq_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_seq *>(object_alloc(seq_class));
    if (!x) return nullptr;
    // Outlets are created from right to left, so done is the right one and data, made second, is
    // outlet 0.
    x->done = outlet_new(x, nullptr);
    x->data = outlet_new(x, nullptr);
    if (!seq_init(x)) {
        // Freeing runs seq_release, which copes with a clock or midifile that was not made.
        object_free(x);
        return nullptr;
    }
    if (ac > 0 && atom_gettype(av) == atomtype_sym) {
        x->filename = atom_getsym(av);
        // A file that cannot be read is reported, but the object is still made, with its filename
        // kept.
        if (!seq_readnamed(x, x->filename))
            object_error(&x->ob, "could not locate %s", x->filename->s_name);
    }
    return x;
}

void seq_free(t_seq *x) noexcept
{
    seq_release(x);
}

void *seq_assist(t_seq *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    const char *said = " MIDI Data In, Many Other Messages";
    if (io == ZOL_ASSIST_OUTLET)
        said = index == 0 ? " MIDI Data Out When Playing" : " bang When Sequence Done";
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", said);
    return nullptr;
}

void *seq_float(t_seq *x, double f) noexcept
{
    return seq_int(x, truncate_to_long(f));
}

}  // namespace

bool seq_init(t_seq *x) noexcept
{
    x->clock = clock_new_withscheduler(x, as_method(seq_step), scheduler_fromobject(&x->ob));
    x->midifile = jmidifile_new();
    x->speed = 1.0;
    return x->clock && x->midifile;
}

void seq_release(t_seq *x) noexcept
{
    if (x->midifile) {
        jmidifile_clear(x->midifile);
        object_free(x->midifile);
        x->midifile = nullptr;
    }
    if (x->clock) {
        // Pointers are nulled after freeing, so a second release does nothing.
        object_free(x->clock);
        x->clock = nullptr;
    }
}

double seq_now(t_seq *x) noexcept
{
    double now = 0.0;
    scheduler_gettime(scheduler_fromobject(&x->ob), &now);
    return now;
}

void seq_closesysex(t_seq *x) noexcept
{
    if (!x->opensysex) return;
    object_post(&x->ob, "incomplete sysex");
    // While recording, the end byte is stored with a time stamp like any other; otherwise it goes
    // out of the data outlet to finish the message there.
    if (x->recording) seq_int(x, 0xF7);
    else if (x->data) outlet_int(static_cast<t_outlet *>(x->data), 0xF7);
    x->opensysex = 0;
}

void seq_step(t_seq *x) noexcept
{
    if (!x->playing || !x->midifile) return;
    const int32_t index = x->index;
    const uint32_t serial = x->playserial;
    t_jmidifile_event event;
    // In tick mode this also returns when the event is not due yet, and a later tick tries again.
    if (jmidifile_getevent(x->midifile, index, &event) != 0 || x->playtime < event.time) return;
    // Saved now because the loop below overwrites event.
    const double time = event.time;
    // An event starting with 0xFF is not sent, but its time still counts towards the spacing of
    // the events around it.
    if (event.size > 0 && event.data[0] != 0xFF) {
        // The event is read again before each byte: the list may change under an outlet.
        for (int32_t i = 0; i < event.size; ++i) {
            outlet_int(static_cast<t_outlet *>(x->data), event.data[i]);
            // A changed serial means the byte just sent led to a start, stop, record or append, so
            // this step must leave the new state alone.
            if (x->playserial != serial || !x->playing ||
                jmidifile_getevent(x->midifile, index, &event) != 0)
                return;
        }
    }
    t_jmidifile_event next;
    if (jmidifile_getevent(x->midifile, index + 1, &next) != 0) {
        // Cleared before the bang, so a "start" sent back from the done outlet is not undone
        // afterwards.
        x->playing = 0;
        if (x->done) outlet_bang(static_cast<t_outlet *>(x->done));
        return;
    }
    x->index = index + 1;
    // On the clock, playtime jumps to the next event. In tick mode only seq_tick advances it, so
    // an event beyond the present tick waits.
    if (x->sync == 0.0) x->playtime = next.time;
    else if (x->playtime < next.time) return;
    // speed multiplies time, so smaller is faster: events at 1000 and 1500 ms with speed 0.5 are
    // sent 250 ms apart.
    clock_fdelay(x->clock, (next.time - time) * x->speed);
}

void *seq_int(t_seq *x, t_atom_long value) noexcept
{
    // Only the low 8 bits count, so 400 is taken as 144 (0x90). Active sensing, 0xFE, is not
    // recorded.
    const auto byte = static_cast<uint8_t>(value);
    if (!x->recording || byte == 0xFE) return nullptr;
    if (byte == 0xF0) x->opensysex = 1;
    else if (byte == 0xF7) x->opensysex = 0;
    // After an append to a sequence ending at 4000 ms, a byte arriving 250 ms later is stamped
    // 4250.
    t_jmidifile_byte record = {seq_now(x) - x->recordstart + x->appendoffset, byte};
    jmidifile_addbyte(x->midifile, &record);
    return nullptr;
}

void *seq_start(t_seq *x, t_atom_long n) noexcept
{
    const int32_t count = jmidifile_getnumevents(x->midifile);
    // A negative n selects tick mode and 0 plays at the recorded speed. 2048 gives a factor of
    // 0.5, twice as fast; 512 gives 2.0, half as fast.
    x->sync = n < 0 ? -1.0 : 0.0;
    x->speed = n > 0 ? 1024.0 / static_cast<double>(n) : 1.0;
    seq_closesysex(x);
    x->recording = x->following = x->playing = 0;
    ++x->playserial;
    clock_unset(x->clock);  // a step of the last playback must not run in this one
    t_jmidifile_event first;
    if (count > 0 && jmidifile_getevent(x->midifile, 0, &first) == 0) {
        x->playing = 1;
        x->index = 0;
        x->tickcount = 0;
        x->playtime = first.time;
        // Silence before the first event is kept, scaled by speed. In tick mode nothing is
        // scheduled until ticks arrive.
        if (x->sync == 0.0) clock_fdelay(x->clock, first.time * x->speed);
    }
    x->opensysex = 0;
    return nullptr;
}

void *seq_bang(t_seq *x) noexcept
{
    return seq_start(x, 1024);
}

void *seq_stop(t_seq *x) noexcept
{
    seq_closesysex(x);
    x->recording = x->following = x->playing = 0;
    // The clock may still fire after this, but seq_step returns at once because playing is 0.
    ++x->playserial;
    return nullptr;
}

void *seq_tick(t_seq *x) noexcept
{
    const int32_t previous = x->lasttick;
    // Updated even when idle, so the next interval is measured from the latest tick.
    x->lasttick = static_cast<int32_t>(seq_now(x));
    if (!x->playing || x->sync == 0.0) return nullptr;
    // The first tick after a start only gives a reference time; events begin with the second.
    if (++x->tickcount == 1) return nullptr;
    double elapsed = static_cast<double>(x->lasttick) - previous;
    // The limits keep speed between about 0.096 (2 / 20.83) and 60 (1250 / 20.83).
    if (elapsed < 2.0) elapsed = 2.0;
    if (elapsed > 1249.9999998) elapsed = 1249.9999998;
    x->speed = elapsed / tick_ms;
    // The position moves by one nominal tick however long the real one took. speed then spreads
    // events inside the tick: with ticks 41 ms apart it is about 1.97, so a 10 ms gap lasts nearly
    // 20 ms.
    x->playtime += tick_ms;
    seq_step(x);
    return nullptr;
}

void *seq_record(t_seq *x) noexcept
{
    jmidifile_clear(x->midifile);
    x->playing = 0;
    ++x->playserial;
    x->recording = 1;
    x->recordstart = seq_now(x);
    x->opensysex = 0;
    x->appendoffset = 0.0;
    return nullptr;
}

void *seq_append(t_seq *x) noexcept
{
    seq_closesysex(x);
    x->recording = x->following = x->playing = 0;
    ++x->playserial;
    x->appendoffset = 0.0;
    t_jmidifile_event last;
    // Counted after seq_closesysex, which may have recorded a closing byte that belongs before the
    // appended part.
    const int32_t count = jmidifile_getnumevents(x->midifile);
    if (count > 0 && jmidifile_getevent(x->midifile, count - 1, &last) == 0)
        x->appendoffset = last.time;
    x->recording = 1;
    x->recordstart = seq_now(x);
    x->opensysex = 0;
    return nullptr;
}

void *seq_clear(t_seq *x) noexcept
{
    // Playing and recording flags stay as they are. A pending step that finds no event returns
    // without a bang from the done outlet.
    jmidifile_clear(x->midifile);
    return nullptr;
}

void *seq_delay(t_seq *x, t_atom_long ms) noexcept
{
    if (jmidifile_getnumevents(x->midifile) == 0) object_warn(&x->ob, "empty");
    else if (jmidifile_setinitialdelay(x->midifile, static_cast<double>(ms)) != 0)
        object_warn(&x->ob, "cannot set delay before time 0");
    return nullptr;
}

void *seq_addeventdelay(t_seq *x, double ms) noexcept
{
    if (jmidifile_getnumevents(x->midifile) == 0) object_warn(&x->ob, "empty");
    else if (ms != 0.0 && jmidifile_delayevents(x->midifile, ms) != 0)
        object_warn(&x->ob, "first event delayed before time 0");
    return nullptr;
}

void *seq_hook(t_seq *x, double factor) noexcept
{
    jmidifile_scaleevents(x->midifile, factor);
    // The position is scaled with the events. If a factor of 2 moved an event from 500 to 1000 ms
    // and playtime stayed at 500, seq_step would take it as not yet due and stop.
    x->playtime *= factor;
    return nullptr;
}

void seq_setup(void) noexcept
{
    if (seq_class) return;
    t_class *c = class_new("seq", as_method(seq_new), as_method(seq_free), sizeof(t_seq),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(seq_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(seq_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(seq_bang), "bang", 0);
    // "start" without a number arrives as 0, which plays at the recorded speed.
    class_addmethod(c, as_method(seq_start), "start", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(seq_stop), "stop", 0);
    class_addmethod(c, as_method(seq_tick), "tick", 0);
    class_addmethod(c, as_method(seq_record), "record", 0);
    class_addmethod(c, as_method(seq_append), "append", 0);
    class_addmethod(c, as_method(seq_clear), "clear", 0);
    class_addmethod(c, as_method(seq_delay), "delay", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(seq_addeventdelay), "addeventdelay", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(seq_hook), "hook", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(seq_read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(seq_write), "write", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(seq_print), "print", 0);
    class_addmethod(c, as_method(seq_dump), "dump", 0);
    class_addmethod(c, as_method(seq_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    seq_class = c;
}
