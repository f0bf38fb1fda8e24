// SPDX-License-Identifier: GPL-3.0-or-later
/* Patch cords ("jpatchline" of "nobox"), in the least form the patcher needs until the cord
   object is complete. A cord joins an outlet of its first box's object to an inlet of its
   second box's object through the kernel's outlet connection, and joins its patcher's cord
   list and key index; freeing it undoes both. It is made from five atoms (patcher, first box,
   outlet, second box, inlet) or from the patcher and a saved cord dictionary ("source" and
   "destination" as box id and number), and writes itself back into one. Main thread. */
#include "patcher/document/jpatchline_internal.h"

#include <cstddef>

#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"

namespace {

constexpr int32_t max_midpoints = 64;  // numbers: 32 points

struct Cord {
    t_object ob;
    t_object *patcher;   /* not owned */
    t_object *box1;      /* source box; not owned */
    t_atom_long outletnum;
    t_object *box2;      /* destination box; not owned */
    t_atom_long inletnum;
    t_outlet *outlet;    /* the kernel outlet the connection leaves from, or null */
    void *receiver;      /* what the outlet is connected to: an object or an inlet */
    char connected;
    char hidden;
    int32_t include;     /* include mark of reference marking */
    double color[4];
    int32_t midpointcount;              /* numbers in midpoints: x, y pairs */
    double midpoints[max_midpoints];
};

t_class *cord_class = nullptr;

Cord *as_cord(void *x)
{
    return jpatchline_is(static_cast<t_object *>(x)) ? static_cast<Cord *>(x) : nullptr;
}

// Connects the kernel outlet and inlet the cord names; false when either is missing.
bool attach(Cord *x)
{
    t_object *source = jbox_get_object(x->box1);
    t_object *destination = jbox_get_object(x->box2);
    if (!source || !destination || x->outletnum < 0 || x->inletnum < 0) return false;
    t_outlet *outlet = outlet_nth(source, static_cast<int32_t>(x->outletnum));
    void *receiver = inlet_nth(destination, static_cast<int32_t>(x->inletnum));
    if (!outlet || !receiver) return false;
    if (outlet_add(outlet, receiver) != 0) return false;
    x->outlet = outlet;
    x->receiver = receiver;
    x->connected = 1;
    return true;
}

Cord *make(t_object *patcher, t_object *box1, t_atom_long outletnum, t_object *box2,
           t_atom_long inletnum)
{
    if (!jpatcher_is(patcher) || !box1 || !box2) return nullptr;
    auto *x = static_cast<Cord *>(object_alloc(cord_class));
    if (!x) return nullptr;
    x->patcher = patcher;
    x->box1 = box1;
    x->outletnum = outletnum;
    x->box2 = box2;
    x->inletnum = inletnum;
    if (!attach(x) || jpatcher_addcord(patcher, &x->ob) != ZOL_ERR_NONE) {
        x->patcher = nullptr;
        object_free(x);
        return nullptr;
    }
    return x;
}

// A box named by id in a saved cord's "source" or "destination", with its number.
bool read_end(t_object *patcher, t_dictionary *d, const char *key, t_object **box,
              t_atom_long *number)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE || count < 2)
        return false;
    if (atom_gettype(&atoms[0]) != atomtype_sym) return false;
    *box = jpatcher_getboxfromid(patcher, jpatcher_remapid(patcher, atom_getsym(&atoms[0])));
    *number = atom_getlong(&atoms[1]);
    return *box != nullptr;
}

void read_saved(Cord *x, t_dictionary *d)
{
    t_atom_long hidden = 0;
    if (dictionary_getlong(d, gensym("hidden"), &hidden) == ZOL_ERR_NONE)
        x->hidden = hidden ? 1 : 0;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym("color"), &count, &atoms) == ZOL_ERR_NONE && count >= 4)
        for (int32_t i = 0; i < 4; ++i) x->color[i] = atom_getfloat(&atoms[i]);
    if (dictionary_getatoms(d, gensym("midpoints"), &count, &atoms) == ZOL_ERR_NONE) {
        count &= ~1;
        if (count > max_midpoints) count = max_midpoints;
        for (int32_t i = 0; i < count; ++i) x->midpoints[i] = atom_getfloat(&atoms[i]);
        x->midpointcount = count;
    }
}

// (patcher, first box, outlet, second box, inlet), or (patcher, saved cord dictionary).
void *cord_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av || atom_gettype(&av[0]) != atomtype_obj) return nullptr;
    auto *patcher = static_cast<t_object *>(atom_getobj(&av[0]));
    if (ac >= 5) {
        return make(patcher, static_cast<t_object *>(atom_getobj(&av[1])), atom_getlong(&av[2]),
                    static_cast<t_object *>(atom_getobj(&av[3])), atom_getlong(&av[4]));
    }
    auto *d = static_cast<t_dictionary *>(atom_getobj(&av[1]));
    if (!d || !object_classname_compare(d, gensym("dictionary")) || !jpatcher_is(patcher))
        return nullptr;
    t_object *box1 = nullptr;
    t_object *box2 = nullptr;
    t_atom_long outletnum = 0;
    t_atom_long inletnum = 0;
    if (!read_end(patcher, d, "source", &box1, &outletnum) ||
        !read_end(patcher, d, "destination", &box2, &inletnum))
        return nullptr;
    if (jpatcher_findcord(patcher, box1, outletnum, box2, inletnum)) return nullptr;
    Cord *x = make(patcher, box1, outletnum, box2, inletnum);
    if (x) read_saved(x, d);
    return x;
}

void cord_free(Cord *x) noexcept
{
    if (x->connected && x->outlet && liveobject_check(x->outlet)) outlet_rm(x->outlet, x->receiver);
    x->connected = 0;
    if (x->patcher && jpatcher_is(x->patcher)) jpatcher_forgetcord(x->patcher, &x->ob);
}

void *cord_straighten(Cord *) noexcept
{
    return nullptr;
}

void *cord_offsetmidpoints(Cord *x, double dx, double dy) noexcept
{
    for (int32_t i = 0; i + 1 < x->midpointcount; i += 2) {
        x->midpoints[i] += dx;
        x->midpoints[i + 1] += dy;
    }
    return nullptr;
}

t_symbol *box_id(t_object *box)
{
    t_symbol *id = box ? object_attr_getsym(box, gensym("id")) : nullptr;
    return id ? id : gensym("");
}

// Writes the saved form into d: the two ends by box id, then what differs from a new cord.
void *cord_appendtodictionary(Cord *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    t_atom end[2];
    atom_setsym(&end[0], box_id(x->box1));
    atom_setlong(&end[1], x->outletnum);
    dictionary_appendatoms(d, gensym("source"), 2, end);
    atom_setsym(&end[0], box_id(x->box2));
    atom_setlong(&end[1], x->inletnum);
    dictionary_appendatoms(d, gensym("destination"), 2, end);
    if (x->hidden) dictionary_appendlong(d, gensym("hidden"), 1);
    if (x->color[3] != 0.0) {
        t_atom color[4];
        for (int32_t i = 0; i < 4; ++i) atom_setfloat(&color[i], x->color[i]);
        dictionary_appendatoms(d, gensym("color"), 4, color);
    }
    if (x->midpointcount > 0) {
        t_atom points[max_midpoints];
        for (int32_t i = 0; i < x->midpointcount; ++i) atom_setfloat(&points[i], x->midpoints[i]);
        dictionary_appendatoms(d, gensym("midpoints"), x->midpointcount, points);
    }
    return nullptr;
}

t_zol_err give_object(int32_t *ac, t_atom **av, t_object *value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setobj(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err box1_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->box1);
}

t_zol_err box2_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->box2);
}

t_zol_err patcher_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->patcher);
}

}  // namespace

void jpatchline_initclass(void) noexcept
{
    if (cord_class) return;
    t_class *c = class_new("jpatchline", as_method(cord_new), as_method(cord_free), sizeof(Cord),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    const int32_t readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    class_addattr(c, attr_offset_new("outletnum", gensym("atom_long"), readonly, nullptr, nullptr,
                                     offsetof(Cord, outletnum)));
    class_addattr(c, attr_offset_new("inletnum", gensym("atom_long"), readonly, nullptr, nullptr,
                                     offsetof(Cord, inletnum)));
    class_addattr(c, attribute_new("box1", gensym("object"), readonly, as_method(box1_get),
                                   nullptr));
    class_addattr(c, attribute_new("box2", gensym("object"), readonly, as_method(box2_get),
                                   nullptr));
    class_addattr(c, attribute_new("patcher", gensym("object"), readonly, as_method(patcher_get),
                                   nullptr));
    class_addattr(c, attr_offset_new("hidden", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(Cord, hidden)));
    class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(Cord, color)));
    class_addattr(c, attr_offset_array_new("midpoints", gensym("float64"), max_midpoints, 0,
                                           nullptr, nullptr, offsetof(Cord, midpointcount),
                                           offsetof(Cord, midpoints)));
    class_addmethod(c, as_method(cord_straighten), "straighten", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(cord_offsetmidpoints), "offsetmidpoints", ZOL_ARG_FLOAT,
                    ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(cord_appendtodictionary), "appendtodictionary", ZOL_ARG_CANT,
                    0);
    class_register(gensym("nobox"), c);
    cord_class = c;
}

int32_t jpatchline_is(t_object *x) noexcept
{
    return cord_class && x && liveobject_check(x) && object_class(x) == cord_class ? 1 : 0;
}

t_object *jpatchline_get_box1(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x ? x->box1 : nullptr;
}

t_object *jpatchline_get_box2(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x ? x->box2 : nullptr;
}

t_atom_long jpatchline_get_outletnum(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x ? x->outletnum : -1;
}

t_atom_long jpatchline_get_inletnum(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x ? x->inletnum : -1;
}

t_outlet *jpatchline_get_outlet(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x && x->connected ? x->outlet : nullptr;
}

void *jpatchline_get_receiver(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x && x->connected ? x->receiver : nullptr;
}

void jpatchline_set_outletnum(t_object *cord, t_atom_long n) noexcept
{
    if (Cord *x = as_cord(cord)) x->outletnum = n;
}

int32_t jpatchline_get_include(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x ? x->include : 0;
}

void jpatchline_set_include(t_object *cord, int32_t on) noexcept
{
    if (Cord *x = as_cord(cord)) x->include = on;
}

int32_t jpatchline_midpointcount(t_object *cord) noexcept
{
    Cord *x = as_cord(cord);
    return x ? x->midpointcount / 2 : 0;
}
