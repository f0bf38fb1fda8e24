// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord's entry in the patcher file: "source" and "destination" as box id and number,
   then only what a new cord would not have ("hidden", "color", "midpoints", the watchpoint,
   "disabled") and, for information, "order" when the outlet has two or more connections.
   Loading reads the ends before the connection and the rest after it, through the setters;
   "order" is never read, since an outlet's order follows where its destinations sit. Main
   thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {

t_symbol *box_id(t_object *box)
{
    t_symbol *id = jbox_get_id(box);
    return id ? id : gensym("");
}

// An end left out is no fault; one naming no box of the patcher is, and so is one that is
// no list of a box and a number (else the cord would be made with that end loose).
bool read_end(t_jpatcher *patcher, t_dictionary *d, t_symbol *key, t_object **box,
              t_atom_long *number)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, key, &count, &atoms) != ZOL_ERR_NONE || count < 2 ||
        !atoms)
        return !dictionary_hasentry(d, key);
    *box = jpatchline_resolvebox(patcher, &atoms[0]);
    if (*box) {
        const t_atom &n = atoms[1];
        *number = n.a_type == atomtype_long ? n.a_w.w_long : atom_getlong(&n);
    }
    return *box != nullptr;
}

// Position of the cord among its outlet's connections when the outlet has two or more.
bool order_of(t_jpatchline *x, t_atom_long *order)
{
    if (!x->outlet || !x->inlet || !outlet_hasmultiple(x->outlet)) return false;
    int32_t index = outlet_connectionindex(x->outlet, x->inlet);
    if (index < 0) return false;
    *order = index;
    return true;
}

void *cord_appendtodictionary(t_jpatchline *x, t_dictionary *d) noexcept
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
    if (x->owncolor || (x->patcher && object_attr_getlong(x->patcher, gensym("imprint")))) {
        double color[4];
        if (x->owncolor)
            for (int i = 0; i < 4; ++i) color[i] = x->extras->color[i];
        else
            jpatchline_patchercolor(x, color);
        t_atom atoms[4];
        for (int32_t i = 0; i < 4; ++i) atom_setfloat(&atoms[i], color[i]);
        dictionary_appendatoms(d, gensym("color"), 4, atoms);
    }
    int32_t n = x->points ? x->points->count : 0;
    if (n > 0) {
        std::vector<t_atom> points(static_cast<size_t>(2 * n));
        for (int32_t i = 0; i < 2 * n; ++i) atom_setfloat(&points[static_cast<size_t>(i)], x->points->xy[i]);
        dictionary_appendatoms(d, gensym("midpoints"), 2 * n, points.data());
    }
    t_object *wiretap = x->extras ? x->extras->wiretap : nullptr;
    if (wiretap && liveobject_check(wiretap)) {
        dictionary_appendlong(d, gensym("watchpoint_id"),
                              object_attr_getlong(wiretap, gensym("id")));
        dictionary_appendlong(d, gensym("watchpoint_flags"),
                              object_attr_getlong(wiretap, gensym("flags")));
    }
    if (x->disabled) dictionary_appendlong(d, gensym("disabled"), 1);
    t_atom_long order = 0;
    if (order_of(x, &order)) dictionary_appendlong(d, gensym("order"), order);
    return nullptr;
}

}  // namespace

t_object *jpatchline_resolvebox(t_jpatcher *p, t_atom *a) noexcept
{
    if (!a) return nullptr;
    // Both ends of every cord restored come here: the atom is read in place.
    if (a->a_type == atomtype_obj) {
        t_object *box = a->a_w.w_obj;
        return box && jbox_is(box) ? box : nullptr;
    }
    if (a->a_type != atomtype_sym) return nullptr;
    t_symbol *id = a->a_w.w_sym ? a->a_w.w_sym : atom_getsym(a);
    // Only a patcher renaming ids (while pasting or restoring) holds a remap table.
    t_symbol *key = p->idremap ? jpatcher_remapid_of(p, id) : id;
    if (t_object *box = jpatcher_index_findbox(p, key)) return box;
    t_object *named = nullptr;
    if (p->varnames && hashtab_lookup(p->varnames, id, &named) == ZOL_ERR_NONE) return named;
    return nullptr;
}

bool jpatchline_readends(t_jpatcher *patcher, t_dictionary *d, t_object **box1,
                         t_atom_long *outletnum, t_object **box2, t_atom_long *inletnum) noexcept
{
    // Every saved cord is read here: the keys are interned once.
    static t_symbol *const source_key = gensym("source");
    static t_symbol *const destination_key = gensym("destination");
    bool source = read_end(patcher, d, source_key, box1, outletnum);
    bool destination = read_end(patcher, d, destination_key, box2, inletnum);
    return source && destination;
}

void jpatchline_readsettings(t_jpatchline *x, t_dictionary *d) noexcept
{
    static t_symbol *const hidden = gensym("hidden");
    static t_symbol *const color = gensym("color");
    static t_symbol *const midpoints = gensym("midpoints");
    static t_symbol *const disabled = gensym("disabled");
    t_atom_long value = 0;
    if (dictionary_getlong(d, hidden, &value) == ZOL_ERR_NONE)
        jpatchline_sethidden(x, value != 0);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, color, &count, &atoms) == ZOL_ERR_NONE)
        jpatchline_setcolor(x, count, atoms);
    if (dictionary_getatoms(d, midpoints, &count, &atoms) == ZOL_ERR_NONE && atoms) {
        std::vector<double> xy(static_cast<size_t>(count / 2 * 2));
        for (size_t i = 0; i < xy.size(); ++i) xy[i] = atom_getfloat(&atoms[i]);
        jpatchline_setpoints(x, count / 2, xy.data());
    }
    if (dictionary_getlong(d, disabled, &value) == ZOL_ERR_NONE)
        jpatchline_setdisabled(x, value != 0);
}

void jpatchline_readwatchpoint(t_jpatchline *x, t_dictionary *d) noexcept
{
    static t_symbol *const watchpoint_id = gensym("watchpoint_id");
    static t_symbol *const watchpoint_flags = gensym("watchpoint_flags");
    t_atom_long id = 0;
    t_atom_long flags = 0;
    if (dictionary_getlong(d, watchpoint_id, &id) == ZOL_ERR_NONE &&
        dictionary_getlong(d, watchpoint_flags, &flags) == ZOL_ERR_NONE)
        jpatchline_addwiretap(x, id, flags);
}

void jpatchline_addfilemethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_appendtodictionary), "appendtodictionary", ZOL_ARG_CANT,
                    0);
}
