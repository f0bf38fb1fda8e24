// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-ins for the badge, animation, watchpoint and probe tests: a cord that answers what
   the cord component and the probes ask of it (points, bounds, "disabled", "hidden",
   "wiretap", "channels", "paintcolor", "pulsate", the probe messages, "hassource") and records every probe
   message it hears; a watchpoint with "id", "flags" and "lastmessage". */
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"
#include "zol_sysmem.h"
#include "cord_points_bounds.h"

namespace cordbadge_double {

// Registers two small object classes whose attributes and methods answer from plain C++ fields, so
// a test sets a field and the code under test reads it through the object system. Objects come
// from object_alloc, which runs no constructors; that is why the containers are pointers, made in
// the make_ functions and deleted in the class's free function. Writing a field notifies nobody,
// so a test has to send the change or call the update itself. Probe messages go the other way: the
// cord appends their names to heard for the test to read.
struct Wiretap {
    t_object ob;
    t_atom_long id, flags;
    std::vector<t_atom> *last;  // "lastmessage"
};

inline t_zol_err last_get(Wiretap *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return atom_copytooutarray(static_cast<int32_t>(x->last->size()), x->last->data(), ac, av);
}

inline void wiretap_free(Wiretap *x) noexcept
{
    delete x->last;
}

inline t_class *wiretap_class()
{
    // Built on the first call and kept. As the function is inline with external linkage, the files
    // that include this header share one static, so the name is registered once in a program.
    static t_class *c = [] {
        t_class *made = class_new("zolbadgewiretap", nullptr, as_method(wiretap_free),
                                  sizeof(Wiretap), nullptr, 0, 0);
        t_symbol *al = gensym("atom_long");
        // The attribute reads the field straight from its offset, so the type symbol has to match
        // the field's C type.
        class_addattr(made, attr_offset_new("id", al, 0, nullptr, nullptr, long(offsetof(Wiretap, id))));
        class_addattr(made, attr_offset_new("flags", al, 0, nullptr, nullptr, long(offsetof(Wiretap, flags))));
        // The value lives in a vector behind a pointer, which no offset can describe, so a getter
        // supplies it.
        class_addattr(made, attribute_new("lastmessage", gensym("atom"), 0, as_method(last_get), nullptr));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Wiretap *make_wiretap(t_atom_long id, t_atom_long flags)
{
    auto *x = static_cast<Wiretap *>(object_alloc(wiretap_class()));
    x->id = id;
    x->flags = flags;
    x->last = new std::vector<t_atom>();
    return x;
}

// The t_object must stay first, because the object system's pointer is cast to Cord and tests pass
// &c->ob back. The vectors belong to the cord, while wiretap and box1 are borrowed. A new
// container needs a new in make_cord and a delete in cord_free.
struct Cord {
    t_object ob;
    double bounds[4];
    std::vector<double> *points;
    std::vector<std::string> *heard;  // probe messages, in order
    std::vector<t_atom> *channels;    // "channels": empty for no value
    std::vector<t_atom> *paintcolor;
    std::vector<t_atom> *message;     // the last message: selector first
    char disabled, hidden, pulsate, truncated, signal;
    t_object *wiretap;
    t_object *box1;
    t_atom_long probeCount;           // what "startprobe" answers
};

inline t_zol_err give(std::vector<t_atom> *v, int32_t *ac, t_atom **av)
{
    return atom_copytooutarray(static_cast<int32_t>(v->size()), v->data(), ac, av);
}

inline t_zol_err allpoints_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // These atoms die when the function returns, so the caller must get a copy and never a pointer
    // into this vector.
    std::vector<t_atom> atoms(x->points->size());
    for (size_t i = 0; i < atoms.size(); ++i) atom_setfloat(&atoms[i], (*x->points)[i]);
    return give(&atoms, ac, av);
}

inline t_zol_err channels_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(x->channels, ac, av);
}

inline t_zol_err paintcolor_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(x->paintcolor, ac, av);
}

inline void *cord_getbounds(Cord *x, double *r) noexcept
{
    // Answers the box stored when the cord was made, even if the points have changed since.
    for (int i = 0; i < 4; ++i) r[i] = x->bounds[i];
    return nullptr;
}

// In a real view, the line through the points in dark grey.
inline void *cord_paint(Cord *x, t_object *view, long, long) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    // Two points, four numbers, are the least that make a line; without a view or a graphics
    // context nothing is drawn either.
    if (!g || x->points->size() < 4) return nullptr;
    jgraphics_set_source_rgba(g, 0.2, 0.2, 0.2, 1.0);
    jgraphics_set_line_width(g, 2.0);
    jgraphics_move_to(g, (*x->points)[0], (*x->points)[1]);
    // The first pair was the move, so lines start at index 2. The i + 1 test leaves out a last x
    // that has no y.
    for (size_t i = 2; i + 1 < x->points->size(); i += 2)
        jgraphics_line_to(g, (*x->points)[i], (*x->points)[i + 1]);
    jgraphics_stroke(g);
    return nullptr;
}

inline void *cord_startprobe(Cord *x, t_atom_long *result) noexcept
{
    x->heard->push_back("startprobe");
    if (result) *result = x->probeCount;
    return nullptr;
}

// One instance for each message, since the method gets only the cord and could not tell which name
// called it. Which indexes names, so it must be 0 to 3 and agree with the registrations in
// cord_class.
template <int Which>
inline void *cord_heard(Cord *x) noexcept
{
    static const char *const names[] = {"endprobe", "exitprobe", "eventprobe_start", "eventprobe_stop"};
    x->heard->push_back(names[Which]);
    return nullptr;
}

// The last message: selector, up to max atoms, and whether more were cut off; 0 for none.
inline t_symbol *cord_eventprobe_getdata(Cord *x, int32_t *ac, t_atom *av, int32_t max,
                                         char *truncated) noexcept
{
    // With no message, ac and truncated are left untouched, so a caller has to test the returned
    // symbol first.
    if (x->message->empty()) return nullptr;
    // The selector is not counted. For "set a b" with max 1, n is 1 and truncated becomes 1
    // because 2 > 1; with max 2 both atoms fit, and only the cord's own truncated flag can still
    // set it.
    const int32_t n = std::min<int32_t>(max, static_cast<int32_t>(x->message->size()) - 1);
    for (int32_t i = 0; i < n; ++i) av[i] = (*x->message)[static_cast<size_t>(i) + 1];
    *ac = n;
    *truncated = static_cast<char>(x->truncated || static_cast<int32_t>(x->message->size()) - 1 > max);
    return atom_getsym(x->message->data());
}

// signal: 0 a message cord, 1 "signal", 2 "multichannelsignal", 3 "vyx_matrix".
inline void *cord_hassource(Cord *x, t_symbol *type) noexcept
{
    static const char *const kinds[] = {"", "signal", "multichannelsignal", "vyx_matrix"};
    // The range test comes first and keeps signal from indexing outside kinds; 0 answers no to
    // whatever type is asked. Types are compared as symbol pointers, which relies on gensym giving
    // the same symbol for the same text.
    const bool yes = x->signal > 0 && x->signal < 4 && type == gensym(kinds[int(x->signal)]);
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(yes ? 1 : 0));
}

// Leaves wiretap and box1 alone, as whoever made them frees them.
inline void cord_free(Cord *x) noexcept
{
    delete x->points;
    delete x->heard;
    delete x->channels;
    delete x->paintcolor;
    delete x->message;
}

inline t_class *cord_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolbadgecord", nullptr, as_method(cord_free), sizeof(Cord),
                                  nullptr, 0, 0);
        class_addmethod(made, as_method(cord_getbounds), "getbounds", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_paint), "paint", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_startprobe), "startprobe", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_heard<0>), "endprobe", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_heard<1>), "exitprobe", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_heard<2>), "eventprobe_start", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_heard<3>), "eventprobe_stop", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_eventprobe_getdata), "eventprobe_getdata", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_hassource), "hassource", ZOL_ARG_CANT, 0);
        class_addattr(made, attribute_new("allpoints", gensym("float64"), 0, as_method(allpoints_get), nullptr));
        class_addattr(made, attribute_new("channels", gensym("atom"), 0, as_method(channels_get), nullptr));
        class_addattr(made, attribute_new("paintcolor", gensym("atom"), 0, as_method(paintcolor_get), nullptr));
        t_symbol *chr = gensym("char");
        // The flags are single chars in the struct, so "char" is the type that reads just that one
        // byte.
        class_addattr(made, attr_offset_new("disabled", chr, 0, nullptr, nullptr, long(offsetof(Cord, disabled))));
        class_addattr(made, attr_offset_new("hidden", chr, 0, nullptr, nullptr, long(offsetof(Cord, hidden))));
        class_addattr(made, attr_offset_new("pulsate", chr, 0, nullptr, nullptr, long(offsetof(Cord, pulsate))));
        t_symbol *obj = gensym("object");
        class_addattr(made, attr_offset_new("wiretap", obj, 0, nullptr, nullptr, long(offsetof(Cord, wiretap))));
        class_addattr(made, attr_offset_new("box1", obj, 0, nullptr, nullptr, long(offsetof(Cord, box1))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A cord through points (x, y pairs) whose bounds are the points' box, grown by 4.
inline Cord *make_cord(const std::vector<double> &points)
{
    auto *x = static_cast<Cord *>(object_alloc(cord_class()));
    x->points = new std::vector<double>(points);
    x->heard = new std::vector<std::string>();
    x->channels = new std::vector<t_atom>();
    x->paintcolor = new std::vector<t_atom>();
    x->message = new std::vector<t_atom>();
    // Fields not set here, such as the flags and object pointers, keep what object_alloc gave, and
    // tests count on that being zero.
    x->probeCount = -1;
    cord_points_bounds(points, x->bounds);
    return x;
}

// Replaces the points only: bounds keep the first box, and the cord component has to be told with
// a change message.
inline void set_points(Cord *x, const std::vector<double> &points)
{
    *x->points = points;
}

}  // namespace cordbadge_double
