// SPDX-License-Identifier: GPL-3.0-or-later
/* "follow": compares played pitches with a recorded score and sends the numbers of the score
   notes the performer has reached. Built on the sequencer's record and methods: it records a
   score from played pitches, plays it back, and reads and writes it as seq does. Its playback
   bytes leave through a private outlet wired to a private inlet of its own ("in1"), which sends
   the pitch of every played note-on out of the right outlet.
   Matching searches the expected note and the next `lookahead` notes, then later notes while
   their score time stays within `window` ms of the last of those; notes skipped by a match are
   remembered, so a late one played after the match is absorbed instead of moving on. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/midi/jmidifile_internal.h"
#include "patcher/objects/midi/seq_internal.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

constexpr int memory_size = 16;

struct t_skipped {
    int64_t time;   /* ms, whole */
    int16_t pitch;  /* 0: empty */
};

typedef struct _follow {
    t_seq s;                           /* the sequencer part; its data outlet is private */
    void *left;                        /* note numbers in the score */
    int16_t lookahead;                 /* score notes searched beyond the expected one */
    int16_t window;                    /* ms */
    int64_t notecount;                 /* number of the expected score note */
    double notetime;                   /* ms, score time of the event at the event index */
    double lastmatched;                /* ms, score time of the last matched note */
    t_object *inlet;                   /* private inlet: "int" becomes "in1" (owned) */
    void *right;                       /* pitches of the score's note-ons as played back */
    t_skipped memory[memory_size];     /* skipped notes of the last match */
    int32_t in1pitch;
    int32_t in1state;                  /* 0 ignore, 1 after a note-on status, 2 after a pitch */
    char octave;                       /* a pitch also matches one octave above or below */
} t_follow;

t_class *follow_class = nullptr;
t_class *private_inlet_class = nullptr;

/* The receiver of the private outlet: it belongs to no box, so the follower keeps one inlet,
   and passes each integer on to its follower as "in1". */
typedef struct _follow_inlet {
    t_object ob;
    t_object *follower;
} t_follow_inlet;

bool is_score_note(const t_jmidifile_event &e)
{
    return e.size == 3 && (e.data[0] & 0xF0) == 0x90 && e.data[2] != 0;
}

bool same_pitch(const t_follow *x, t_atom_long played, t_atom_long score)
{
    return played == score || (x->octave && (played + 12 == score || played - 12 == score));
}

void forget(t_follow *x)
{
    for (t_skipped &entry : x->memory) entry = {0, 0};
}

// Moves to the next score note; the index ends past the last event at the end of the score.
void advance(t_follow *x)
{
    t_seq *s = &x->s;
    if (s->index >= jmidifile_getnumevents(s->midifile)) {
        object_post(&s->ob, "still end of score");
        return;
    }
    ++x->notecount;
    ++s->index;
    t_jmidifile_event e;
    while (jmidifile_getevent(s->midifile, s->index, &e) == 0) {
        x->notetime = e.time;
        if (is_score_note(e)) return;
        ++s->index;
    }
}

void send_notes(t_follow *x, int64_t from, int64_t to)
{
    for (int64_t n = from; n <= to; ++n) outlet_int(static_cast<t_outlet *>(x->left), n);
}

void match(t_follow *x, t_atom_long p)
{
    t_seq *s = &x->s;
    for (t_skipped &entry : x->memory) {
        if (entry.pitch == 0) continue;
        if (x->lastmatched - static_cast<double>(entry.time) >= x->window) {
            entry = {0, 0};
            continue;
        }
        if (same_pitch(x, p, entry.pitch)) {
            entry = {0, 0};
            return;  // a skipped note played late: used up
        }
    }
    t_jmidifile_event e;
    if (jmidifile_getevent(s->midifile, s->index, &e) != 0) return;
    const int32_t index = s->index;
    const int64_t notecount = x->notecount;
    const double notetime = x->notetime;
    t_skipped skipped[memory_size] = {};
    int skips = 0;
    int compared = 0;
    bool limited = false;
    double limit = 0.0;
    for (;;) {
        if (limited && x->notetime > limit) break;
        if (!is_score_note(e)) object_bug(&s->ob, "follow_check");
        const int16_t pitch = e.size > 1 ? e.data[1] : 0;
        if (same_pitch(x, p, pitch)) {
            x->lastmatched = x->notetime;
            t_skipped kept[memory_size] = {};
            int n = 0;
            for (int i = 0; i < skips && i < memory_size; ++i) kept[n++] = skipped[i];
            for (const t_skipped &entry : x->memory)
                if (entry.pitch != 0 && n < memory_size) kept[n++] = entry;
            for (int i = 0; i < memory_size; ++i) x->memory[i] = kept[i];
            advance(x);
            send_notes(x, notecount + 1, x->notecount);
            return;
        }
        if (!limited && ++compared > x->lookahead) {
            limited = true;
            limit = static_cast<double>(static_cast<int64_t>(x->notetime + x->window));
        }
        skipped[skips % memory_size] = {static_cast<int64_t>(x->notetime), pitch};  // a ring
        ++skips;
        advance(x);
        if (jmidifile_getevent(s->midifile, s->index, &e) != 0) break;
    }
    s->index = index;
    x->notecount = notecount;
    x->notetime = notetime;
}

void *follow_int(t_follow *x, t_atom_long p) noexcept
{
    t_seq *s = &x->s;
    if (s->recording) {
        seq_int(s, 0x90);
        seq_int(s, p & 0x7F);
        seq_int(s, 60);
    } else if (s->following) {
        match(x, p);
    }
    return nullptr;
}

void *follow_float(t_follow *x, double f) noexcept
{
    return follow_int(x, truncate_to_long(f));
}

void *follow_follow(t_follow *x, t_atom_long n) noexcept
{
    t_seq *s = &x->s;
    seq_stop(s);
    forget(x);
    s->index = -1;
    s->following = 1;
    x->notecount = -1;
    x->lastmatched = 0.0;
    x->notetime = 0.0;
    advance(x);
    for (t_atom_long i = 0; i < n; ++i) advance(x);
    outlet_int(static_cast<t_outlet *>(x->left), x->notecount);
    return nullptr;
}

void *follow_next(t_follow *x) noexcept
{
    t_seq *s = &x->s;
    forget(x);
    if (!s->following) {
        object_error(&s->ob, "next: need to turn on follow");
        return nullptr;
    }
    t_jmidifile_event e;
    if (jmidifile_getevent(s->midifile, s->index, &e) != 0) {
        object_post(&s->ob, "end of score");
    } else {
        if (!is_score_note(e)) object_bug(&s->ob, "follow_next");
        unsigned char bytes[3];
        const int32_t count = e.size < 3 ? e.size : 3;
        for (int32_t i = 0; i < count; ++i) bytes[i] = e.data[i];  // the list may change
        for (int32_t i = 0; i < count; ++i)
            outlet_int(static_cast<t_outlet *>(s->data), bytes[i]);
        advance(x);
    }
    x->lastmatched = 0.0;
    outlet_int(static_cast<t_outlet *>(x->left), x->notecount);
    return nullptr;
}

void *follow_in1(t_follow *x, t_atom_long value) noexcept
{
    const t_atom_long byte = value & 0xFF;
    if (byte & 0x80) {
        x->in1state = (byte & 0xF0) == 0x90 ? 1 : 0;
    } else if (x->in1state == 1) {
        x->in1pitch = static_cast<int32_t>(byte);
        x->in1state = 2;
    } else if (x->in1state == 2) {
        x->in1state = 1;
        outlet_int(static_cast<t_outlet *>(x->right), x->in1pitch & 0x7F);
    }
    return nullptr;
}

void *private_inlet_int(t_follow_inlet *x, t_atom_long value) noexcept
{
    return x->follower ? follow_in1(reinterpret_cast<t_follow *>(x->follower), value) : nullptr;
}

t_object *private_inlet_new(t_follow *follower)
{
    auto *x = static_cast<t_follow_inlet *>(object_alloc(private_inlet_class));
    if (!x) return nullptr;
    x->follower = &follower->s.ob;
    return &x->ob;
}

void read_arguments(t_follow *x, int32_t ac, t_atom *av)
{
    t_object *ob = &x->s.ob;
    if (ac > 0 && atom_gettype(av) == atomtype_sym && atom_getsym(av) == gensym("-o")) {
        x->octave = 1;
        ++av;
        --ac;
    }
    if (ac > 0) {
        if (atom_gettype(av) == atomtype_sym) {
            x->s.filename = atom_getsym(av);
            if (!seq_readnamed(&x->s, x->s.filename))
                object_error(ob, "couldn't read %s", x->s.filename->s_name);
        } else {
            object_error(ob, "bad filename");
        }
    }
    if (ac > 1) {
        if (atom_gettype(av + 1) == atomtype_long) {
            t_atom_long n = atom_getlong(av + 1);
            x->lookahead = static_cast<int16_t>(n < 0 ? 0 : (n > 32767 ? 32767 : n));
        } else {
            object_error(ob, "third arg needs an integer");
        }
    }
    if (ac > 2) {
        if (atom_gettype(av + 2) == atomtype_long)
            x->window = static_cast<int16_t>(atom_getlong(av + 2));
        else
            object_error(ob, "fourth arg needs an integer");
    }
}

void *follow_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_follow *>(object_alloc(follow_class));
    if (!x) return nullptr;
    t_seq *s = &x->s;
    s->data = outlet_new_imp(nullptr, gensym("int"));
    x->inlet = private_inlet_class ? private_inlet_new(x) : nullptr;
    if (!s->data || !x->inlet || !seq_init(s)) {
        object_free(x);
        return nullptr;
    }
    outlet_add(static_cast<t_outlet *>(s->data), x->inlet);
    x->lookahead = 2;
    x->window = 150;
    read_arguments(x, ac, av);
    x->right = outlet_new(x, nullptr);
    x->left = outlet_new(x, nullptr);
    forget(x);
    return x;
}

void follow_free(t_follow *x) noexcept
{
    auto *data = static_cast<t_outlet *>(x->s.data);
    if (data && x->inlet) outlet_rm(data, x->inlet);
    if (x->inlet) object_free(x->inlet);
    seq_release(&x->s);
    if (data) outlet_delete(data);
}

void *follow_assist(t_follow *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    const char *said = " MIDI Pitch Input, Many Other Messages";
    if (io == ZOL_ASSIST_OUTLET)
        said = index == 0 ? " Number of Note In Score" : " MIDI Pitch Output";
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", said);
    return nullptr;
}

}  // namespace

void follow_setup(void) noexcept
{
    if (follow_class) return;
    t_class *relay = class_new("__follow_inlet__", nullptr, nullptr, sizeof(t_follow_inlet),
                               nullptr, 0);
    if (!relay) return;
    class_addmethod(relay, as_method(private_inlet_int), "int", ZOL_ARG_LONG, 0);
    class_register(gensym("nobox"), relay);
    private_inlet_class = relay;
    t_class *c = class_new("follow", as_method(follow_new), as_method(follow_free),
                           sizeof(t_follow), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(follow_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(follow_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(follow_follow), "follow", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(follow_next), "next", 0);
    class_addmethod(c, as_method(follow_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(seq_start), "start", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(seq_bang), "bang", 0);
    class_addmethod(c, as_method(seq_stop), "stop", 0);
    class_addmethod(c, as_method(seq_delay), "delay", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(seq_record), "record", 0);
    class_addmethod(c, as_method(seq_append), "append", 0);
    class_addmethod(c, as_method(seq_read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(seq_write), "write", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(seq_print), "print", 0);
    class_addmethod(c, as_method(seq_dump), "dump", 0);
    class_addmethod(c, as_method(follow_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    follow_class = c;
}
