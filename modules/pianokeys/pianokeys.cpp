// SPDX-License-Identifier: GPL-3.0-or-later
/* "pianokeys": an on-screen piano keyboard that plays notes. Every note goes out as velocity
   (right outlet) then note (left). Monophonic mode keeps one current note; polyphonic mode
   holds notes with their velocities (clicks toggle them, "chord" replaces them); touchscreen
   mode counts the touches holding each note. Held velocities and touch counts exist for notes
   0 to 127 only: other notes are sent and shown but never held. State is brought up to date
   before anything is sent, since what an outlet reaches may send back. Main thread only. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <limits>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "pianokeys/pianokeys.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jgraphics.h"
#include "zol_oldclass.h"
#include "zol_parameter.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_preset.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_translation.h"

namespace {

// Brings notes from messages, stored values and event states into one current note, a table of
// held velocities and the two outlets. pianokeys_play handles a single note, pianokeys_chord_notes
// a list of pairs and pianokeys_release the way out for held notes; each limits or clears first
// and sends through pianokeys_send. Changes made by messages tell the clients, while values that
// come from the clients are applied with notify off, so they do not echo back. Attribute setters
// keep the figures derived from offset and range, which the key widths and the parameter range
// build on.
t_class *pianokeys_class = nullptr;
constexpr int32_t pianokeys_preset_pairs = 125;

// Symbols and other atom kinds fail here, which is what lets callers go on to whole_atom without
// checking again.
bool is_number(const t_atom *a)
{
    const int32_t type = atom_gettype(a);
    return type == atomtype_long || type == atomtype_float;
}

// True for an empty list, so a caller that needs at least one atom has to test the count itself.
bool all_numbers(int32_t ac, const t_atom *av)
{
    for (int32_t i = 0; i < ac; ++i)
        if (!is_number(av + i)) return false;
    return true;
}

// Truncated toward zero, saturating (not-a-number gives 0).
int64_t whole(double v)
{
    // Tested before the clamp, which would let a not-a-number through to a cast with no defined
    // result.
    if (std::isnan(v)) return 0;
    // Both bounds lie just inside the 64-bit range, which ends near 9.22e18, so the cast fits:
    // -2.7 gives -2 and 1e30 gives 9.0e18.
    constexpr double low = -9.0e18, high = 9.0e18;
    return static_cast<int64_t>(std::clamp(std::trunc(v), low, high));
}

// Integers skip the trip through double, which would lose digits above 2^53.
int64_t whole_atom(const t_atom *a)
{
    return atom_gettype(a) == atomtype_float ? whole(atom_getfloat(a)) : atom_getlong(a);
}

// Plays note n as "int" does: held state first, then the output; notify tells the clients.
void pianokeys_play(t_pianokeys *x, int64_t n, bool notify)
{
    // The limit comes first, so the tables, the outlets and the stored note agree on the same
    // number.
    const int32_t note = pianokeys_limit(x, n);
    x->note = note;
    // Monophonic mode skips both branches and keeps only note and velocity. In polyphonic mode a
    // velocity of 0 stores 0, which is how a note stops being held.
    if (pianokeys_in_notes(note) && x->mode == pianokeys_poly) {
        x->held[note] = x->velocity;
    } else if (pianokeys_in_notes(note) && x->mode == pianokeys_touch) {
        // A velocity above 0 counts as a finger going down, any other as one going up.
        x->touches[note] += x->velocity > 0 ? 1 : -1;
        if (x->touches[note] > 0) {
            x->held[note] = x->velocity;
        } else {
            // A release without a matching press would leave -1 and make the next press count as
            // 0. Resetting to 0 keeps the count from going negative.
            x->touches[note] = 0;
            x->held[note] = 0;
        }
    }
    if (notify) object_notify(x, gensym("modified"), nullptr);
    pianokeys_send(x, x->velocity, note);
    jbox_redraw(&x->box);
}

// Every held note, ascending, sent off; the touch counts go too when touches is set.
void pianokeys_release(t_pianokeys *x, bool touches)
{
    for (int32_t n = 0; n < pianokeys_notes; ++n) {
        // Notes that are not held send nothing, so with an empty table the outlets stay quiet and
        // note and velocity are left as they were.
        if (x->held[n] == 0) continue;
        x->note = n;
        x->velocity = 0;
        x->held[n] = 0;
        if (touches) x->touches[n] = 0;
        pianokeys_send(x, 0, n);
    }
}

// Silences and empties everything held, touch counts included. The notification is left out when
// the request came from a client.
void pianokeys_flush_notes(t_pianokeys *x, bool notify)
{
    pianokeys_release(x, true);
    if (notify) object_notify(x, gensym("modified"), nullptr);
    jbox_redraw(&x->box);
}

// Releases what is held, then plays the pairs (note, velocity) of av.
void pianokeys_chord_notes(t_pianokeys *x, int32_t ac, t_atom *av, bool notify)
{
    // Passing false leaves the touch counts alone, as they stand for fingers still on the keys.
    pianokeys_release(x, false);
    // A last note without a velocity is ignored: 60 100 64 plays only note 60. An empty list just
    // releases what was held.
    for (int32_t i = 0; i + 1 < ac; i += 2) {
        x->velocity = pianokeys_limit(x, whole_atom(av + i + 1));
        x->note = pianokeys_limit(x, whole_atom(av + i));
        // Stored before sending. A pair with velocity 0 is sent but leaves the note unheld.
        if (pianokeys_in_notes(x->note)) x->held[x->note] = x->velocity;
        pianokeys_send(x, x->velocity, x->note);
    }
    // The clients are told once for the whole chord, not once for each note.
    if (notify) object_notify(x, gensym("modified"), nullptr);
    jbox_redraw(&x->box);
}

// Updates the display without sending anything. One atom changes the note and keeps the velocity;
// a second atom gives the velocity, so "set 60 0" in a mode with held notes also unlights key 60.
void pianokeys_set_notes(t_pianokeys *x, int32_t ac, const t_atom *av)
{
    // Taken before the held entry is written below, which must store the new velocity.
    if (ac >= 2) x->velocity = pianokeys_limit(x, whole_atom(av + 1));
    if (ac >= 1) x->note = pianokeys_limit(x, whole_atom(av));
    if (x->mode != pianokeys_mono && pianokeys_in_notes(x->note)) x->held[x->note] = x->velocity;
    pianokeys_changed(x);
}

// Repeats the current pair, without the limits or the held table being involved.
void pianokeys_bang(t_pianokeys *x) noexcept
{
    pianokeys_send(x, x->velocity, x->note);
}

void pianokeys_int(t_pianokeys *x, t_atom_long n) noexcept
{
    pianokeys_play(x, n, true);
}

// The fraction is cut, not rounded: 60.9 plays note 60.
void pianokeys_float(t_pianokeys *x, double f) noexcept
{
    pianokeys_play(x, whole(f), true);
}

// Only remembered: nothing is sent until a note or a bang uses it.
void pianokeys_in1(t_pianokeys *x, t_atom_long n) noexcept
{
    x->velocity = pianokeys_limit(x, n);
}

void pianokeys_ft1(t_pianokeys *x, double f) noexcept
{
    x->velocity = pianokeys_limit(x, whole(f));
}

void pianokeys_set(t_pianokeys *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    // The entire list has to be numeric although just the first two atoms are used, so "set 60 100
    // x" is refused with an error and changes nothing.
    if (!all_numbers(ac, av)) {
        object_error(&x->box.b_ob, "%s: numbers expected", s ? s->s_name : "set");
        return;
    }
    pianokeys_set_notes(x, ac, av);
}

void pianokeys_chord(t_pianokeys *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (x->mode == pianokeys_mono) return;
    // An empty "chord" is valid and only releases the held notes, so av is checked just when atoms
    // are expected.
    if (ac > 0 && (!av || !all_numbers(ac, av))) {
        object_error(&x->box.b_ob, "%s: numbers expected", s ? s->s_name : "chord");
        return;
    }
    pianokeys_chord_notes(x, ac, av, true);
}

// Forgets the held notes without sending note-offs, unlike pianokeys_flush, which sends one for
// each of them.
void pianokeys_clear(t_pianokeys *x) noexcept
{
    if (x->mode == pianokeys_mono) return;
    std::fill(std::begin(x->held), std::end(x->held), 0);
    pianokeys_changed(x);
}

void pianokeys_flush(t_pianokeys *x) noexcept
{
    if (x->mode == pianokeys_mono) return;
    pianokeys_flush_notes(x, true);
}

// The selected key's colour with white and black keys; components limited to 0..1.
void pianokeys_colours(t_pianokeys *x, double r, double g, double b)
{
    // Clamping alone would pass a not-a-number on, so it becomes 0 first. A component of 1.5
    // becomes 1.
    auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    double h[4] = {unit(r), unit(g), unit(b), 1.0};
    double white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    t_object *o = &x->box.b_ob;
    object_attr_setdouble_array(o, gensym("hkeycolor"), 4, h);
    object_attr_setdouble_array(o, gensym("whitekeycolor"), 4, white);
    object_attr_setdouble_array(o, gensym("blackkeycolor"), 4, black);
}

void pianokeys_color(t_pianokeys *x, t_atom_long n) noexcept
{
    t_jrgba c{0.5, 0.5, 0.5, 1.0};
    // As the number goes up by one and stops at 16, 3 asks for palette entry 4 and 20 for entry
    // 16. Numbers below 1 keep the grey.
    if (n >= 1) set_jrgba_from_boxcolor_index(static_cast<int32_t>(std::min<t_atom_long>(n + 1, 16)), &c);
    pianokeys_colours(x, c.red, c.green, c.blue);
    jbox_redraw(&x->box);
}

void pianokeys_anything(t_pianokeys *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // Other selectors and short or non-numeric lists are dropped without an error. The components
    // are fractions, not bytes: "rgb 255 0 0" is clamped to full red.
    if (s != gensym("rgb") || ac < 3 || !av || !all_numbers(3, av)) return;
    pianokeys_colours(x, atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2));
}

void pianokeys_size_message(t_pianokeys *x, t_atom_long n) noexcept
{
    pianokeys_size(x, n);
}

void pianokeys_info(t_pianokeys *x) noexcept
{
    inspector_open(x);
}

void pianokeys_preset(t_pianokeys *x) noexcept
{
    // The symbol "_preset" holds a buffer only while a preset is being stored; without one there
    // is nothing to write into.
    auto *buffer = reinterpret_cast<t_binbuf *>(gensym("_preset")->s_thing);
    if (!buffer) return;
    // Only the note is stored in monophonic mode; the velocity is not part of the preset.
    if (x->mode == pianokeys_mono) {
        preset_int(&x->box.b_ob, x->note);
        return;
    }
    t_atom atoms[3 + 2 * pianokeys_preset_pairs];
    // Builds a message that the preset can send back to this box: the box, its class name,
    // "chord", then the held pairs. Recalling it therefore goes through pianokeys_chord.
    atom_setobj(&atoms[0], x);
    atom_setsym(&atoms[1], object_classname(x));
    atom_setsym(&atoms[2], gensym("chord"));
    int32_t n = 3;
    // The array has 3 + 250 = 253 places. As n starts at 3 and grows by 2, it is at most 251 when
    // a pair is begun, so the second atom always fits.
    for (int32_t note = 0; note < pianokeys_notes && n < 3 + 2 * pianokeys_preset_pairs; ++note) {
        if (x->held[note] == 0) continue;
        atom_setlong(&atoms[n++], note);
        atom_setlong(&atoms[n++], x->held[note]);
    }
    binbuf_insert(buffer, nullptr, n, atoms);
}

void pianokeys_assist(t_pianokeys *, void *, t_atom_long io, t_atom_long index,
                      char *text) noexcept
{
    if (!text) return;
    const char *inlets[] = {"Displays Value Received", "Velocity Value Received"};
    const char *outlets[] = {"Outputs Key Value Changed or Received",
                             "'Velocity' from Mouse Height on Key"};
    const char **names = io == ZOL_ASSIST_INLET ? inlets : outlets;
    // Both tables have two entries, and another index gives an empty text instead of reading past
    // them.
    snprintf_zero(text, ZOL_ASSIST_SIZE, "%s", index == 0 ? names[0] : index == 1 ? names[1] : "");
}

// Produces the four forms that the setters take apart again: "mono" with note and velocity for an
// event, a single note in monophonic mode, -1 when nothing is held, and otherwise pairs. With 60
// held at 100 and 64 at 90 the result is 60 100 64 90. A change of form here needs the same change
// in pianokeys_setvalueof and pianokeys_seteventstate.
t_zol_err pianokeys_values(t_pianokeys *x, int32_t *ac, t_atom **av, bool mono_event)
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    int32_t held = 0;
    // Counted first, because the array's size must be known before it is filled.
    for (int32_t n = 0; n < pianokeys_notes; ++n) held += x->held[n] != 0;
    int32_t wanted = 1;
    if (mono_event) wanted = 3;
    else if (x->mode != pianokeys_mono && held > 0) wanted = 2 * held;
    char alloc = 0;
    // An array that turns out shorter than needed is treated like a failed allocation, so nothing
    // is written past its end.
    if (atom_alloc_array(wanted, ac, av, &alloc) != ZOL_ERR_NONE || *ac < wanted)
        return ZOL_ERR_OUT_OF_MEMORY;
    t_atom *out = *av;
    if (mono_event) {
        atom_setsym(out, gensym("mono"));
        atom_setlong(out + 1, x->note);
        atom_setlong(out + 2, x->velocity);
    } else if (x->mode == pianokeys_mono) {
        atom_setlong(out, x->note);
    } else if (held == 0) {
        // Tells "nothing held" apart from a note, as pianokeys_setvalueof reads a single negative
        // number as a release.
        atom_setlong(out, -1);
    } else {
        int32_t i = 0;
        for (int32_t n = 0; n < pianokeys_notes; ++n) {
            if (x->held[n] == 0) continue;
            atom_setlong(out + i++, n);
            atom_setlong(out + i++, x->held[n]);
        }
    }
    *ac = wanted;
    return ZOL_ERR_NONE;
}

t_zol_err pianokeys_getvalueof(t_pianokeys *x, int32_t *ac, t_atom **av) noexcept
{
    return pianokeys_values(x, ac, av, false);
}

/* The stored value comes from the clients, so it is applied without telling them. Leaving
   the held notes when a single note switches to monophonic mode would leave them sounding
   with no key lit to release them: they are sent off first. */
t_zol_err pianokeys_setvalueof(t_pianokeys *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    if (!all_numbers(ac, av)) {
        object_error(&x->box.b_ob, "setvalueof: numbers expected");
        return ZOL_ERR_GENERIC;
    }
    // Undoes the -1 that pianokeys_values writes for an empty keyboard. A monophonic box moves to
    // polyphonic mode, since that value cannot come from a monophonic one; touchscreen mode is
    // kept.
    if (ac == 1 && whole_atom(av) < 0) {
        if (x->mode == pianokeys_mono) x->mode = pianokeys_poly;
        pianokeys_flush_notes(x, false);
    } else if (ac == 1) {
        // The note sounds with the velocity it would have had without the release.
        const int32_t velocity = x->velocity;
        // Has to run while velocity is saved above, because releasing a held note sets x->velocity
        // to 0.
        if (x->mode != pianokeys_mono) pianokeys_release(x, true);
        // Written straight to the field. Going through pianokeys_setmode could notify the clients,
        // which are the source of this value.
        x->mode = pianokeys_mono;
        x->velocity = velocity;
        pianokeys_play(x, whole_atom(av), false);
    } else {
        // A list means held notes, so monophonic mode cannot stay. A box already in touchscreen
        // mode keeps it.
        if (x->mode == pianokeys_mono) x->mode = pianokeys_poly;
        pianokeys_chord_notes(x, ac, av, false);
    }
    return ZOL_ERR_NONE;
}

t_zol_err pianokeys_geteventstate(t_pianokeys *x, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    // With no key pressed the state is empty, and av is left alone.
    if (x->pressed < 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    // The monophonic form includes the velocity here, which the plain value leaves out.
    return pianokeys_values(x, ac, av, x->mode == pianokeys_mono);
}

// A list that starts with a number is handled as a stored value. "mono 60 100" switches to
// monophonic mode and plays note 60 at velocity 100; another symbol or a shorter list is ignored.
t_zol_err pianokeys_seteventstate(t_pianokeys *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    if (atom_gettype(av) != atomtype_sym) return pianokeys_setvalueof(x, ac, av);
    if (atom_getsym(av) != gensym("mono") || ac < 3 || !all_numbers(2, av + 1))
        return ZOL_ERR_NONE;
    if (x->mode != pianokeys_mono) pianokeys_release(x, true);
    x->mode = pianokeys_mono;
    // Set after the release, which would otherwise have overwritten it with 0.
    x->velocity = pianokeys_limit(x, whole_atom(av + 2));
    pianokeys_play(x, whole_atom(av + 1), false);
    return ZOL_ERR_NONE;
}

// Attributes take their first atom as an integer; nothing without one.
bool setter_value(int32_t ac, const t_atom *av, int64_t *out)
{
    // On failure out is not written, so callers leave their attribute unchanged.
    if (ac < 1 || !av || !is_number(av)) return false;
    *out = whole_atom(av);
    return true;
}

t_zol_err pianokeys_setoffset(t_pianokeys *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    int64_t v = 0;
    if (!setter_value(ac, av, &v)) return ZOL_ERR_NONE;
    x->offset = static_cast<int32_t>(std::clamp<int64_t>(v, 0, pianokeys_max_offset));
    // Derived from offset and must be renewed with it, since pianokeys_setrange subtracts it to
    // count the white keys.
    x->lowest_white = pianokeys_white_index(x->offset, false);
    return ZOL_ERR_NONE;
}

t_zol_err pianokeys_setrange(t_pianokeys *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    int64_t v = 0;
    if (!setter_value(ac, av, &v)) return ZOL_ERR_NONE;
    // At least one note stays in the range, which also keeps the upper limit in pianokeys_limit
    // from falling below the lower one.
    x->range = static_cast<int32_t>(std::clamp<int64_t>(v, 1, pianokeys_max_range));
    // White keys up to the end of the range less those before its start. The result is right only
    // if lowest_white already fits the current offset.
    x->white_count =
        pianokeys_white_index(x->range + pianokeys_low(x), true) - x->lowest_white;
    pianokeys_fit(x);
    return ZOL_ERR_NONE;
}

t_zol_err pianokeys_setmode(t_pianokeys *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    int64_t m = 0;
    if (!setter_value(ac, av, &m)) return ZOL_ERR_NONE;
    // Saved now because the flush below leaves the last released note and a velocity of 0 in their
    // place.
    t_atom remembered[2];
    atom_setlong(&remembered[0], x->note);
    atom_setlong(&remembered[1], x->velocity);
    if (x->mode == pianokeys_poly) {
        // Sent while the old mode is still set, so that the notes get their note-offs before the
        // tables change their meaning.
        pianokeys_flush_notes(x, true);
    } else {
        std::fill(std::begin(x->held), std::end(x->held), 0);
        std::fill(std::begin(x->touches), std::end(x->touches), 0);
    }
    // Out-of-range modes go to the nearest one: 5 becomes touchscreen mode, -1 monophonic.
    x->mode = static_cast<int32_t>(std::clamp<int64_t>(m, 0, 2));
    // Shows the earlier note again without sending it. The mode must be stored first, because
    // pianokeys_set_notes would mark the note as held in the other modes.
    if (x->mode == pianokeys_mono) pianokeys_set_notes(x, 2, remembered);
    return ZOL_ERR_NONE;
}

// Takes effect from the next value on: the current note, velocity and held notes are not limited
// again.
t_zol_err pianokeys_setinputmode(t_pianokeys *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    int64_t v = 0;
    if (setter_value(ac, av, &v))
        x->inputmode = static_cast<int32_t>(std::clamp<int64_t>(v, 0, 2));
    return ZOL_ERR_NONE;
}

// Uses the same condition as pianokeys_range_get, so a range is announced exactly when one can be
// read. Change the two together.
t_atom_long pianokeys_hasminmax(t_object *o) noexcept
{
    auto *x = reinterpret_cast<t_pianokeys *>(o);
    return x->mode == pianokeys_mono && x->inputmode != 0;
}

// Returns -1 and writes nothing where the mode gives no range, and either pointer may be null.
// With offset 36 and range 48 the visible range is 36 to 83, both ends included.
int32_t pianokeys_range_get(t_object *o, double *low, double *high) noexcept
{
    auto *x = reinterpret_cast<t_pianokeys *>(o);
    if (x->mode != pianokeys_mono || x->inputmode == 0) return -1;
    const bool midi = x->inputmode == 1;
    if (low) *low = midi ? 0 : x->offset;
    if (high) *high = midi ? 127 : double(x->offset) + x->range - 1;
    return 0;
}

void pianokeys_range_set(t_object *o, double low, double high) noexcept
{
    auto *x = reinterpret_cast<t_pianokeys *>(o);
    // Only the visible-range input mode can be changed from outside; in mode 1 the range is fixed
    // at 0 to 127.
    if (x->mode != pianokeys_mono || x->inputmode != 2 || std::isnan(low) || std::isnan(high))
        return;
    const int64_t minimum = whole(low);
    // The offset goes first, since pianokeys_setrange counts white keys from the offset in force.
    object_attr_setlong(o, gensym("offset"), minimum);
    // Both ends count, so 36 to 83 gives 83 - 36 + 1 = 48. The subtraction is done in doubles
    // because two saturated ends, 9.0e18 and -9.0e18, would overflow 64-bit integers.
    object_attr_setlong(o, gensym("range"), whole(double(whole(high)) - double(minimum) + 1));
}

// The parameter's type and, where the mode gives one, its range, when parameter mode goes on.
void pianokeys_parameter_info(t_pianokeys *x)
{
    t_object *o = &x->box.b_ob;
    // Widened before adding, so a large offset and range cannot overflow 32 bits.
    const int64_t top = int64_t(x->offset) + x->range - 1;
    int32_t type = 3;
    if (x->inputmode == 1) type = 1;
    else if (x->inputmode == 2) type = x->offset >= 0 && top <= 255 ? 1 : 0;
    t_atom a[2];
    atom_setlong(&a[0], type);
    object_parameter_setinfo(o, 1, 1, a);
    // The same rule as in pianokeys_hasminmax: without a range only the type is set.
    if (x->mode != pianokeys_mono || x->inputmode == 0) return;
    atom_setfloat(&a[0], x->inputmode == 1 ? 0.0 : double(x->offset));
    atom_setfloat(&a[1], x->inputmode == 1 ? 127.0 : double(top));
    object_parameter_setinfo(o, 39, 2, a);
}

int32_t pianokeys_key_width_of(t_pianokeys *x, t_symbol *which)
{
    t_rect r{};
    if (jbox_get_rect_for_sym(&x->box.b_ob, which, &r) != ZOL_ERR_NONE) return 0;
    // Limited so that the cast to 32 bits fits, with a not-a-number width counted as 0.
    const double width = std::isnan(r.width) ? 0 : std::clamp(r.width, 0.0, 2.0e9);
    // Whole pixels for each white key: 336 over 28 keys gives 12. The divisor is at least 1, so a
    // count of 0 cannot divide by zero.
    return static_cast<int32_t>(width) / std::max(x->white_count, 1);
}

// Keeps a key width for each of the two rectangles, since a box can have different sizes in
// patching and presentation. The parameter's type and range are filled in only when
// parameter_enable is switched on, not when it goes off. Each notice is then passed on to
// jbox_notify.
t_zol_err pianokeys_notify(t_pianokeys *x, t_symbol *s, t_symbol *msg, void *sender,
                           void *data) noexcept
{
    if (msg == gensym("attr_modified") && sender == x && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name == gensym("patching_rect")) {
            x->patching_key_width = pianokeys_key_width_of(x, name);
        } else if (name == gensym("presentation_rect")) {
            x->presentation_key_width = pianokeys_key_width_of(x, name);
        } else if (name == gensym("parameter_enable") &&
                   object_attr_getlong(x, gensym("parameter_enable"))) {
            pianokeys_parameter_info(x);
        }
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

// Three colour bytes from atom first (counted from 0) under key; nothing unless all three are
// there, so a short list keeps the defaults of the colours it does not reach.
void stdargs_colour(t_dictionary *d, const char *key, t_atom_long ac, const t_atom *av,
                    t_atom_long first)
{
    // The last atom needed is first + 2, so 12 atoms are just enough for a colour starting at 9.
    if (first + 3 > ac) return;
    t_atom bytes[3];
    for (int32_t k = 0; k < 3; ++k)
        atom_setlong(&bytes[k], std::clamp<t_atom_long>(whole_atom(av + first + k), 0, 255));
    dictionary_appendatoms(d, gensym(key), 3, bytes);
}

/* The old argument list: x, y, an unused word, the size flag, offset, range, an unused word,
   the mode as a sign or a number, then colour bytes. */
t_atom_long pianokeys_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    // The position and the size flag take the first four atoms; a shorter list adds nothing to the
    // dictionary.
    if (!d || !av || ac < 4) return 0;
    auto long_at = [&](t_atom_long i, int64_t fallback) {
        return i < ac ? whole_atom(av + i) : fallback;
    };
    const int64_t small = long_at(3, 0), range = long_at(5, 48);
    // Its presence tells pianokeys_new to size the box from the flag instead of restoring a saved
    // rectangle.
    dictionary_appendlong(d, gensym("importing_old_size"), small);
    // The white key width: 7 for the small size or for less than an octave, otherwise 12.
    const int64_t k = small != 0 || range < 12 ? 7 : 12;
    const int64_t octaves = std::clamp<int64_t>(range / 12, 1, pianokeys_max_range);
    t_atom rect[4];
    atom_setlong(&rect[0], long_at(0, 0));
    atom_setlong(&rect[1], long_at(1, 0));
    // Seven white keys to the octave. The defaults give 4 * 12 * 7 = 336 wide and 14 * 19 / 5 = 53
    // high, the size of a new box; the small size gives 4 * 7 * 7 = 196 by 34. Limiting octaves
    // beforehand keeps the product bounded.
    atom_setlong(&rect[2], octaves * k * 7);
    atom_setlong(&rect[3], (k + 2) * 19 / 5);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    // Offset and range are written only if the list has them, so the attributes' own defaults
    // apply otherwise.
    if (ac > 4) dictionary_appendlong(d, gensym("offset"), long_at(4, 36));
    if (ac > 5) dictionary_appendlong(d, gensym("range"), range);
    // A negative atom 7 means mode 1. If it is not negative, atom 8 gives the mode, or 0 when the
    // list ends before it.
    dictionary_appendlong(d, gensym("mode"), long_at(7, 0) < 0 ? 1 : long_at(8, 0));
    // Longer lists carry up to four colours from atom 12 on. Lists of 10 to 12 atoms have room for
    // one at atom 9, and it is taken only when all 12 atoms are there.
    if (ac > 12) {
        stdargs_colour(d, "frgb", ac, av, 12);
        stdargs_colour(d, "brgb", ac, av, 15);
        stdargs_colour(d, "rgb2", ac, av, 18);
        stdargs_colour(d, "rgb3", ac, av, 21);  // kept for the file, no colour takes it
    } else if (ac > 9) {
        stdargs_colour(d, "frgb", ac, av, 9);
    }
    return 0;
}

// The rectangle which from the dictionary, its place from the key position when there. A
// rectangle of four zeros is the one a box never given one is saved with: as good as none.
void pianokeys_restore_rect(t_pianokeys *x, t_dictionary *d, const char *which,
                            const char *position, const char *fallback)
{
    t_rect r{};
    if (dictionary_gettrect(d, gensym(which), &r) != ZOL_ERR_NONE ||
        (r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0)) {
        // The presentation rectangle falls back to the patching one. For the patching rectangle
        // the fallback is the same key: a missing one ends here, while one of four zeros is read
        // again and gets the standard size below.
        if (dictionary_gettrect(d, gensym(fallback), &r) != ZOL_ERR_NONE) return;
    }
    t_atom *av = nullptr;
    int32_t ac = 0;
    // The position key replaces only x and y; the size still comes from the rectangle.
    if (dictionary_getatoms(d, gensym(position), &ac, &av) == ZOL_ERR_NONE && ac >= 2 && av) {
        r.x = atom_getfloat(av);
        r.y = atom_getfloat(av + 1);
    }
    // Written as "not greater than 0" so that a not-a-number size is replaced too. If either side
    // is unusable, both take the standard size.
    if (!(r.width > 0) || !(r.height > 0)) {
        r.width = 336;
        r.height = 53;
    }
    jbox_set_rect_for_sym(&x->box.b_ob, gensym(which), &r);
}

void *pianokeys_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_pianokeys *>(module_box_new(pianokeys_class, 0x47, ac, av, &d));
    if (!x) return nullptr;
    x->ready = 0;
    x->mode = pianokeys_mono;
    x->pressed = -1;
    // The figures from here on belong together and must hold before the attributes are read,
    // because a document may leave some out. Offset 36 is three octaves, so 3 * 7 = 21 white keys
    // come before it; 48 notes are four octaves with 28 white keys; and 336 / 28 gives the width
    // of 12.
    x->offset = 36;
    x->range = 48;
    x->lowest_white = 21;
    x->white_count = 28;
    x->patching_key_width = x->presentation_key_width = 12;
    x->note = 36;
    x->velocity = 64;
    intin(x, 1);
    x->box.b_firstin = &x->box.b_ob;
    // Outlets are created from right to left, so the velocity's outlet has to be made first to end
    // up on the right.
    x->velocity_outlet = intout(x);
    x->note_outlet = intout(x);
    x->inputmode = 0;
    gensym("#X")->s_thing = &x->box.b_ob;
    jbox_processlegacydefaults(&x->box, d, 0);
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    t_atom_long old_size = 0;
    // A box from the old argument list is sized by its flag. Others have both rectangles restored,
    // patching first and presentation second.
    if (dictionary_getlong(d, gensym("importing_old_size"), &old_size) == ZOL_ERR_NONE) {
        pianokeys_size(x, old_size);
    } else {
        pianokeys_restore_rect(x, d, "patching_rect", "patching_position", "patching_rect");
        pianokeys_restore_rect(x, d, "presentation_rect", "presentation_position",
                               "patching_rect");
    }
    x->ready = 1;
    return x;
}

void pianokeys_free(t_pianokeys *x) noexcept
{
    // A newer pianokeys may have taken "#X" over; only a pointer to this box is cleared, so none
    // is left pointing at freed memory.
    if (gensym("#X")->s_thing == &x->box.b_ob) gensym("#X")->s_thing = nullptr;
    jbox_free(&x->box);
}

void set_symbols(t_class *c, const char *name, std::initializer_list<const char *> texts)
{
    // Room for four texts, with no check in the loop: a longer list needs a larger array.
    t_atom atoms[4];
    int32_t n = 0;
    for (const char *text : texts) atom_setsym(&atoms[n++], gensym_tr(text));
    class_attr_addattr_atoms(c, name, "enumvals", gensym("atom"), 0, n, atoms);
}

// Describes the integer attributes in one table and registers them in a loop. Their setters do the
// limiting, and only the entries marked paint ask for a redraw.
void add_value_attributes(t_class *c)
{
    struct Value {
        const char *name, *fallback, *label;
        method setter;
        size_t offset;
        bool paint;
    };
    const Value values[] = {
        {"offset", "36", "Low MIDI Key Offset", module_method(pianokeys_setoffset),
         offsetof(t_pianokeys, offset), true},
        {"range", "48", "Number of Notes in Keyboard", module_method(pianokeys_setrange),
         offsetof(t_pianokeys, range), true},
        {"inputmode", "0", "Input Mode", module_method(pianokeys_setinputmode),
         offsetof(t_pianokeys, inputmode), false},
        {"mode", "0", "Display Mode", module_method(pianokeys_setmode),
         offsetof(t_pianokeys, mode), true},
    };
    for (const Value &v : values) {
        class_addattr(c, attr_offset_new(v.name, gensym("long"), 0, nullptr, v.setter,
                                         static_cast<int32_t>(v.offset)));
        class_attr_addattr_parse(c, v.name, "default", gensym("atom"), 0, v.fallback);
        class_attr_addattr_parse(c, v.name, "save", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, v.name, "basic", gensym("long"), 0, "1");
        if (v.paint) class_attr_addattr_parse(c, v.name, "paint", gensym("long"), 0, "1");
        module_attr_setsymbol(c, v.name, "label", gensym_tr(v.label));
        module_attr_setsymbol(c, v.name, "category", gensym_tr("Value"));
    }
    for (const char *name : {"inputmode", "mode"})
        class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "enumindex");
    // The position in the list is the stored value: 1 and 2 are the numbers that pianokeys_limit
    // tests, so the order must not change.
    set_symbols(c, "inputmode", {"Off", "MIDI", "Visible"});
    // The order must follow the mode numbers 0 to 2 that pianokeys_setmode stores.
    set_symbols(c, "mode", {"Monophonic", "Polyphonic", "Touchscreen"});
}

// Ties each colour to its field, its style entry and its old name. The aliases frgb, brgb and rgb2
// are the keys under which pianokeys_stdargs stores the old colour bytes, so the spellings must
// agree.
void add_colours(t_class *c)
{
    struct Colour {
        const char *name, *label, *key, *alias, *legacy;
        size_t offset;
    };
    const Colour colours[] = {
        {"blackkeycolor", "Black Key Color", "darkcolor", "rgb2", "0. 0. 0. 1.",
         offsetof(t_pianokeys, blackkeycolor)},
        {"whitekeycolor", "White Key Color", "lightcolor", "brgb", "1. 1. 1. 1.",
         offsetof(t_pianokeys, whitekeycolor)},
        {"hkeycolor", "Selected Key Color", "elementcolor", "frgb", "0.5 0.5 0.5 1.",
         offsetof(t_pianokeys, hkeycolor)},
        {"selectioncolor", "Active Key Color", nullptr, nullptr, nullptr,
         offsetof(t_pianokeys, selectioncolor)},
    };
    for (const Colour &k : colours) {
        module_attr_addcolour(c, k.name, k.offset, k.label,
                              module_method(jgraphics_attr_setrgba));
        class_attr_addattr_parse(c, k.name, "preview", gensym("symbol"), 0, "rect_fill");
        // A colour without a style key takes part in styles under its own name, as selectioncolor
        // does.
        if (k.key) class_attr_stylemap(c, k.name, k.key);
        else class_attr_setstyle(c, k.name);
        if (k.alias) module_attr_addrgbalias(c, k.alias, k.name);
        if (k.legacy) module_attr_legacydefault(c, k.name, k.legacy);
    }
    class_attr_addattr_parse(c, "blackkeycolor", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "selectioncolor", "introduced", gensym("symbol"), 0, "7.0.0");
}

void add_attributes(t_class *c)
{
    add_value_attributes(c);
    add_colours(c);
    // The same 336 by 53 that pianokeys_restore_rect uses when a saved size is unusable.
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 336. 53.");
    class_attr_addattr_parse(c, "style", "introduced", gensym("symbol"), 0, "7.0.0");
    module_attr_addobsolete(c, "bordercolor");
}

void add_methods(t_class *c)
{
    class_addmethod(c, module_method(pianokeys_bang), "bang", 0);
    class_addmethod(c, module_method(pianokeys_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(pianokeys_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(pianokeys_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(pianokeys_ft1), "ft1", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(pianokeys_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(pianokeys_chord), "chord", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(pianokeys_clear), "clear", 0);
    class_addmethod(c, module_method(pianokeys_flush), "flush", 0);
    class_addmethod(c, module_method(pianokeys_color), "color", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(pianokeys_size_message), "size", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(pianokeys_info), "info", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_preset), "preset", 0);
    class_addmethod(c, module_method(pianokeys_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(pianokeys_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_geteventstate), "geteventstate", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_seteventstate), "seteventstate", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    pianokeys_view_initclass(c);
}

}  // namespace

int32_t pianokeys_limit(const t_pianokeys *x, int64_t v) noexcept
{
    // Even without an input mode the value is held to 32 bits, so the cast at the end keeps its
    // sign and size.
    int64_t low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    if (x->inputmode == 1) {
        low = 0;
        high = 127;
    } else if (x->inputmode == 2) {
        low = x->offset;
        // Inclusive top, computed in 64 bits: offset 36 and range 48 let 36 to 83 through, so 100
        // becomes 83 and 10 becomes 36.
        high = int64_t(x->offset) + x->range - 1;
    }
    return static_cast<int32_t>(std::clamp(v, low, high));
}

// The velocity leaves first, so a receiver that acts on the note already has the velocity that
// goes with it.
void pianokeys_send(t_pianokeys *x, int32_t velocity, int32_t note) noexcept
{
    outlet_int(x->velocity_outlet, velocity);
    outlet_int(x->note_outlet, note);
}

// For changes that send no notes: the clients hear of them and the keys are redrawn.
void pianokeys_changed(t_pianokeys *x) noexcept
{
    object_notify(x, gensym("modified"), nullptr);
    jbox_redraw(&x->box);
}

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("pianokeys", module_method(pianokeys_new),
                                      module_method(pianokeys_free), sizeof(t_pianokeys), 0);
    add_methods(c);
    add_attributes(c);
    class_register(gensym("box"), c);
    // Registration made the class a parameter class (it answers getvalueof and setvalueof).
    t_param_mappable range{};
    range.flags = 6;
    range.override_kind = 3;
    range.a = reinterpret_cast<void *>(pianokeys_range_get);
    range.b = reinterpret_cast<void *>(pianokeys_range_set);
    range.c = gensym("range");
    // The callbacks share the rule that a range exists only in monophonic mode with an input mode
    // set.
    range.hasminmax_get = pianokeys_hasminmax;
    class_parameter_mappable(c, &range);
    // pianokeys_new creates its boxes from this pointer.
    pianokeys_class = c;
}
