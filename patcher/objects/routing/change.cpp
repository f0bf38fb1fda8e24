// SPDX-License-Identifier: GPL-3.0-or-later
/* "change": a number passes only when it differs from the one before; outlet 1 tells a change
   from zero to non-zero, outlet 2 the way back, each before outlet 0. In up mode outlet 0
   sends 1 for a rise only, in down mode -1 for a fall only. NaN never counts as a change. */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"

namespace {

// Filters a stream of numbers by comparing each one with the stored value. change_int and
// change_float wrap their argument in an atom and hand it to take, which compares, stores and then
// sends; change_set stores by the same comparison but sends nothing. The nonzero flag is kept in
// step with the stored value wherever that is written, since take needs the old flag to spot a
// crossing of zero. The mode affects only what leaves outlet 0.
enum Mode : char { MODE_NORMAL = 0, MODE_DOWN = 1, MODE_UP = 2 };
enum Move { SAME, UP, DOWN };

typedef struct change {
    t_object ob;
    t_outlet *out, *rose, *fell;  // outlets 0, 1 and 2
    t_atom stored;                // an integer or a float
    char mode;
    char nonzero;
    // Non-zero when the first argument was a float. It decides whether incoming floats keep their
    // fraction; later "set" messages don't alter it.
    char real;
} t_change;

t_class *change_class = nullptr;

// Any symbol other than "+" or "-" gives normal mode, so an unknown one also switches an earlier
// mode off.
char mode_of(t_symbol *s)
{
    if (s && std::strcmp(s->s_name, "+") == 0) return MODE_UP;
    if (s && std::strcmp(s->s_name, "-") == 0) return MODE_DOWN;
    return MODE_NORMAL;
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == atomtype_long || atom_gettype(a) == atomtype_float;
}

bool is_nonzero(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_long) return atom_getlong(a) != 0;
    return !(atom_getfloat(a) == 0.0);  // NaN counts as non-zero
}

// Tells which way v moved from the stored value. Two integers are compared as integers, because
// large neighbours such as 9007199254740992 and 9007199254740993 would become equal as doubles. A
// mixed pair is compared as doubles, so 3 and 3.0 are the same.
Move compare(const t_atom *v, const t_atom *stored)
{
    if (atom_gettype(v) == atomtype_long && atom_gettype(stored) == atomtype_long) {
        t_atom_long a = atom_getlong(v), b = atom_getlong(stored);
        return a > b ? UP : a < b ? DOWN : SAME;
    }
    double a = atom_getfloat(v), b = atom_getfloat(stored);
    return a > b ? UP : a < b ? DOWN : SAME;  // NaN on either side: same
}

void *change_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_change *>(object_alloc(change_class));
    if (!x) return nullptr;
    atom_setlong(&x->stored, 0);
    int32_t i = 0;
    if (ac > 0 && is_number(av)) {
        x->stored = av[0];
        x->real = atom_gettype(av) == atomtype_float;
        i = 1;
    }
    // The mode symbol may follow the number or stand first, as i moves on only when a number was
    // read.
    if (i < ac && atom_gettype(&av[i]) == atomtype_sym) x->mode = mode_of(atom_getsym(&av[i]));
    // Starting from 5, the flag is already set, so a first 0 is reported at outlet 2.
    x->nonzero = is_nonzero(&x->stored);
    // Outlets are made from right to left, so the one for outlet 0 has to come last.
    x->fell = outlet_new(x, "int");
    x->rose = outlet_new(x, "int");
    x->out = outlet_new(x, nullptr);
    return x;
}

void take(t_change *x, const t_atom *v)
{
    Move move = compare(v, &x->stored);
    if (move == SAME) return;
    char was = x->nonzero;
    // The state is updated before any output, so a number fed back from an outlet is compared with
    // the new value. Going from 5 to 0 in normal mode sends 1 from outlet 2, then 0 from outlet 0.
    x->stored = *v;
    x->nonzero = is_nonzero(v);
    if (was && !x->nonzero) outlet_int(x->fell, 1);
    if (!was && x->nonzero) outlet_int(x->rose, 1);
    switch (x->mode) {
    // A fall is stored without output here, so later rises count from it: 3, 5, 4, 5 after a
    // stored 0 sends 1 for the 3 and for both 5s, and nothing for the 4.
    case MODE_UP:
        if (move == UP) outlet_int(x->out, 1);
        break;
    case MODE_DOWN:
        if (move == DOWN) outlet_int(x->out, -1);
        break;
    default:
        if (atom_gettype(v) == atomtype_float) outlet_float(x->out, atom_getfloat(v));
        else outlet_int(x->out, atom_getlong(v));
        break;
    }
}

void *change_int(t_change *x, t_atom_long n) noexcept
{
    t_atom v;
    atom_setlong(&v, n);
    take(x, &v);
    return nullptr;
}

void *change_float(t_change *x, double f) noexcept
{
    t_atom v;
    // Without a float argument the fraction is dropped before comparing, so 3.7 after a stored 3
    // is no change.
    if (x->real) atom_setfloat(&v, f);
    else atom_setlong(&v, truncate_to_long(f));
    take(x, &v);
    return nullptr;
}

// Replaces the value silently: after "set 0", a 5 is reported as a move to non-zero at outlet 1. A
// missing or non-numeric argument leaves the state alone.
void *change_set(t_change *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !is_number(av) || compare(av, &x->stored) == SAME) return nullptr;
    x->stored = av[0];
    x->nonzero = is_nonzero(av);
    return nullptr;
}

void *change_mode(t_change *x, t_symbol *s) noexcept
{
    x->mode = mode_of(s);
    return nullptr;
}

void *change_assist(t_change *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    const char *outlets[] = {" Number if it Changes", " 1 for Logical Transition from 0 to Non-Zero",
                             " 1 for Logical Transition from Non-Zero to 0"};
    // The table is indexed only after the range check; an outlet number outside 0 to 2 gives an
    // empty text.
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, " Repeated to Output if Number Changes");
    else std::snprintf(text, ZOL_ASSIST_SIZE, "%s", index >= 0 && index < 3 ? outlets[index] : "");
    return nullptr;
}

}  // namespace

void change_setup(void) noexcept
{
    if (change_class) return;
    t_class *c = class_new("change", as_method(change_new), nullptr, sizeof(t_change), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(change_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(change_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(change_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(change_mode), "mode", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(change_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    change_class = c;
}
