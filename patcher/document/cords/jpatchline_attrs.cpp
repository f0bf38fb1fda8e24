// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord's attributes, in the order they are declared: computed end points, midpoints and
   all points, the two ends and their kernel lets, the cord's own appearance (hidden, colour,
   straight flags, paint method, edit highlight) and the enabled state. Read-only ones can be
   set neither by code nor by the user; the setters that change what the views show tell them.
   Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <cstddef>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_translation.h"

namespace {

// Both flags go together, one for each route of writing. Every attribute declared with this pair
// below also passes a null setter, so making one writable means changing the flags and supplying a
// setter.
constexpr int32_t readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
// Counts doubles, not points: 1024 is 512 x, y pairs. It must stay even, or the cut in
// allpoints_get could leave an x without its y. midpoints_get is not bound by it.
constexpr int32_t max_values = 1024;

// Last step of every getter here, reached directly or through the give_ helpers. The values live
// in a local vector that dies when the getter returns, so they have to be copied out to ac and av;
// the result of that copy is the getter's own result.
t_zol_err give(int32_t *ac, t_atom **av, const std::vector<t_atom> &values)
{
    return atom_copytooutarray(static_cast<int32_t>(values.size()), values.data(), ac, av);
}

// Turns n doubles into float atoms. With n at 0, values is never read and may be null, which
// midpoints_get relies on. A negative n is not allowed: the cast to size_t would make it a huge
// size.
t_zol_err give_doubles(int32_t *ac, t_atom **av, const double *values, int32_t n)
{
    std::vector<t_atom> atoms(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) atom_setfloat(&atoms[static_cast<size_t>(i)], values[i]);
    return give(ac, av, atoms);
}

// A null value still gives one object atom, holding null. A loose end or an absent wiretap
// therefore reads as one empty object, not as an empty list.
t_zol_err give_object(int32_t *ac, t_atom **av, void *value)
{
    t_atom a;
    atom_setobj(&a, value);
    return give(ac, av, {a});
}

t_zol_err give_long(int32_t *ac, t_atom **av, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return give(ac, av, {a});
}

t_zol_err startpoint_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Zeroed because the result of jpatchline_startpoint is not looked at: if it leaves p
    // untouched, the attribute reads 0 0. allpoints_get differs, as it leaves such an end out.
    double p[2] = {};
    jpatchline_startpoint(x, &p[0], &p[1]);
    return give_doubles(ac, av, p, 2);
}

t_zol_err endpoint_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double p[2] = {};
    jpatchline_endpoint(x, &p[0], &p[1]);
    return give_doubles(ac, av, p, 2);
}

t_zol_err nummidpoints_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, x->points ? x->points->count : 0);
}

t_zol_err midpoints_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // A cord without a points record counts as one with no midpoints. The attribute then gives
    // zero values, and xy is not touched.
    int32_t n = x->points ? x->points->count : 0;
    return give_doubles(ac, av, n ? x->points->xy : nullptr, 2 * n);
}

// Replaces the whole set of midpoints from a flat list x y x y. An empty list is valid and passes
// a count of 0; a null av is refused only when ac claims values.
t_zol_err midpoints_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 0 || (ac > 0 && !av)) return ZOL_ERR_GENERIC;
    // Rounds down to whole pairs, so an odd last value is dropped: 5 atoms give 5 / 2 * 2 = 4
    // doubles, passed on as 2 points.
    std::vector<double> xy(static_cast<size_t>(ac / 2 * 2));
    for (size_t i = 0; i < xy.size(); ++i) xy[i] = atom_getfloat(&av[i]);
    jpatchline_setpoints(x, ac / 2, xy.data());
    return ZOL_ERR_NONE;
}

// Gives the path in drawing order: start, midpoints, end. An attached cord with 2 midpoints gives
// 2 + 4 + 2 = 8 values. An end with no box, or whose position can't be had, is left out, so a
// reader can't assume that the first or last pair is an end.
t_zol_err allpoints_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    std::vector<double> all;
    double px = 0.0;
    double py = 0.0;
    if (x->box1 && jpatchline_startpoint(x, &px, &py) == ZOL_ERR_NONE) all.insert(all.end(), {px, py});
    int32_t n = x->points ? x->points->count : 0;
    // Without midpoints both pointers are null, an empty range that inserts nothing; x->points is
    // not dereferenced then.
    all.insert(all.end(), n ? x->points->xy : nullptr, n ? x->points->xy + 2 * n : nullptr);
    if (x->box2 && jpatchline_endpoint(x, &px, &py) == ZOL_ERR_NONE) all.insert(all.end(), {px, py});
    // The cut falls on the tail. With both ends present, 510 midpoints fill the limit exactly (2 +
    // 1020 + 2 = 1024); beyond that, the pairs at the end of the list are dropped.
    if (all.size() > static_cast<size_t>(max_values)) all.resize(max_values);
    return give_doubles(ac, av, all.data(), static_cast<int32_t>(all.size()));
}

t_zol_err box1_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->box1);
}

t_zol_err box2_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->box2);
}

// Derived from box2 at each read, not stored: 1 as long as the cord has no second box, 0 once it
// has one.
t_zol_err pending_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, x->box2 ? 0 : 1);
}

// Any nonzero number hides the cord. An empty list counts as 0 and shows it again.
t_zol_err hidden_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    jpatchline_sethidden(x, ac > 0 && av && atom_getlong(av) != 0);
    return ZOL_ERR_NONE;
}

t_zol_err color_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double color[4];
    // owncolor set implies that extras exists, which is why extras is read without a test here.
    // Code that sets the flag has to keep to that.
    if (x->owncolor) return give_doubles(ac, av, x->extras->color, 4);
    jpatchline_patchercolor(x, color);
    return give_doubles(ac, av, color, 4);
}

t_zol_err color_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return jpatchline_setcolor(x, ac, av);
}

t_zol_err nextline_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Views walk every cord this way at each box move: the list's last-found element makes
    // each step one hop, where a position read from the head made the walk quadratic.
    t_linklist *cords = x->patcher ? jpatcher_cordlist(x->patcher) : nullptr;
    // Stays null when the cord has no patcher or no cord follows it, and that null object ends a
    // walk along the cords.
    void *next = nullptr;
    if (cords) linklist_next(cords, x, &next);
    return give_object(ac, av, next);
}

t_zol_err wiretap_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->extras ? x->extras->wiretap : nullptr);
}

t_zol_err wiretapinfo_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Always two values, id then flags, in the order wiretapinfo_set takes them. A cord without
    // extras reads 0 0, and writing 0 0 back is the removal case, so the pair can be copied from
    // cord to cord.
    t_atom values[2];
    atom_setlong(&values[0], x->extras ? x->extras->watchid : 0);
    atom_setlong(&values[1], x->extras ? x->extras->watchflags : 0);
    return give(ac, av, {values[0], values[1]});
}

t_zol_err wiretapinfo_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return ZOL_ERR_GENERIC;
    const t_atom_long id = atom_getlong(&av[0]);
    const t_atom_long flags = atom_getlong(&av[1]);
    // Only both at zero mean removal. An id of 0 with flags of 1, or an id of 7 with flags of 0,
    // still goes to jpatchline_addwiretap.
    if (id == 0 && flags == 0) jpatchline_removewiretap(x);
    else jpatchline_addwiretap(x, id, flags);
    return ZOL_ERR_NONE;
}

t_zol_err inlet_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->inlet);
}

t_zol_err outlet_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->outlet);
}

t_zol_err colorattrname_get(t_jpatchline *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom a;
    // Must be the name under which the colour attribute is declared in jpatchline_addattributes;
    // rename them together.
    atom_setsym(&a, gensym("patchlinecolor"));
    return give(ac, av, {a});
}

// Hands back the result of jpatchline_setdisabled, so a refusal there reaches the caller, unlike
// hidden_set, which reports success in every case.
t_zol_err disabled_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return jpatchline_setdisabled(x, ac > 0 && av && atom_getlong(av) != 0);
}

t_zol_err defpaintmethod_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *routine = x->extras ? x->extras->defpaintmethod : nullptr;
    t_atom a;
    atom_setsym(&a, routine ? routine : gensym(""));
    return give(ac, av, {a});
}

t_zol_err defpaintmethod_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *routine = ac > 0 && av ? atom_getsym(av) : nullptr;
    // Symbols are interned, so comparing pointers is enough. The symbol that the getter gives for
    // no routine is turned back into null, and a value read from one cord can be written to
    // another unchanged.
    if (routine == gensym("")) routine = nullptr;
    // Clearing the routine on a cord that has no extras asks for none, as there is nothing to
    // clear. Otherwise the routine is stored before the paint choice is made again, and the views
    // hear of it last.
    if (routine || x->extras) {
        t_jpatchline_extras *extras = jpatchline_extras(x);
        if (!extras) return ZOL_ERR_OUT_OF_MEMORY;
        extras->defpaintmethod = routine;
    }
    jpatchline_choosepaint(x);
    jpatchline_changed(x);
    return ZOL_ERR_NONE;
}

t_zol_err straightthresh_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    const double threshold = jpatchline_straightthresh(x);
    return give_doubles(ac, av, &threshold, 1);
}

t_zol_err straightthresh_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // An empty list is accepted and changes nothing, unlike in the flag setters, where it means 0.
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const double threshold = atom_getfloat(av);
    // Compares with the threshold in effect, whether or not it is the cord's own. If 5 is in
    // effect without being its own, setting 5 leaves ownthresh alone, while setting 8 stores 8 and
    // marks it as the cord's own.
    if (threshold == jpatchline_straightthresh(x)) return ZOL_ERR_NONE;
    t_jpatchline_extras *extras = jpatchline_extras(x);
    if (!extras) return ZOL_ERR_OUT_OF_MEMORY;
    extras->straightthresh = threshold;
    extras->ownthresh = 1;
    return ZOL_ERR_NONE;
}

t_zol_err editactive_set(t_jpatchline *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Reduced to 0 or 1 before the comparison, so that writing 2 over 1 is no change and sends no
    // notice.
    char value = ac > 0 && av && atom_getlong(av) != 0 ? 1 : 0;
    if (value != x->editactive) {
        x->editactive = value;
        jpatchline_notify(x, "color");
    }
    return ZOL_ERR_NONE;
}

// Own colour first; else the default of the signal kind the paint routine shows; else the
// patcher's cord colour.
t_zol_err paintcolor_get(t_jpatchline *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *routine = jpatchline_painttype(x);
    const char *kind = routine == gensym("multichannelsignal") ? "default_multichannelplcolor"
                       : routine == gensym("signal")           ? "default_sigplcolor"
                                                               : nullptr;
    double color[4] = {0.0, 0.0, 0.0, 0.0};
    // The order of the tests matters: kind is known not to be null before gensym reads it. Any
    // count but 4 from the patcher falls back to color_get, which fills its own array, so a partly
    // read colour is never given out.
    if (x->owncolor || !kind || object_attr_getdouble_array(x->patcher, gensym(kind), 4, color) != 4)
        return color_get(x, attribute, ac, av);
    return give_doubles(ac, av, color, 4);
}

t_zol_err channels_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, jpatchline_channels(x));
}

t_zol_err patcher_get(t_jpatchline *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->patcher);
}

// For attributes whose value is computed or kept behind a pointer. Those that mirror a plain field
// of the cord use attr_offset_new instead.
void add(t_class *c, const char *name, const char *type, int32_t flags, method getter,
         method setter)
{
    class_addattr(c, attribute_new(name, gensym(type), flags, getter, setter));
}

}  // namespace

// Ties the accessors above to their public names. Where an offset is given, the type named beside
// it must match the field in t_jpatchline, since an offset carries no type: changing a field's
// type means changing its entry here.
void jpatchline_addattributes(t_class *c) noexcept
{
    add(c, "startpoint", "float64", readonly, as_method(startpoint_get), nullptr);
    add(c, "endpoint", "float64", readonly, as_method(endpoint_get), nullptr);
    add(c, "nummidpoints", "long", readonly, as_method(nummidpoints_get), nullptr);
    add(c, "midpoints", "float64", 0, as_method(midpoints_get), as_method(midpoints_set));
    add(c, "allpoints", "float64", readonly, as_method(allpoints_get), nullptr);
    add(c, "box1", "object", readonly, as_method(box1_get), nullptr);
    class_addattr(c, attr_offset_new("outletnum", gensym("atom_long"), readonly, nullptr,
                                     nullptr, offsetof(t_jpatchline, outletnum)));
    add(c, "box2", "object", readonly, as_method(box2_get), nullptr);
    class_addattr(c, attr_offset_new("inletnum", gensym("atom_long"), readonly, nullptr, nullptr,
                                     offsetof(t_jpatchline, inletnum)));
    add(c, "pending", "char", readonly, as_method(pending_get), nullptr);
    // Reads come straight from the field, but writes go through hidden_set, so that
    // jpatchline_sethidden does the change. disabled and editactive are split in the same way.
    class_addattr(c, attr_offset_new("hidden", gensym("char"), 0, nullptr, as_method(hidden_set),
                                     offsetof(t_jpatchline, hidden)));
    add(c, "patchlinecolor", "float64", 0, as_method(color_get), as_method(color_set));
    // These calls find the attribute by name, so they must come after patchlinecolor has been
    // added.
    class_attr_addattr_parse(c, "patchlinecolor", "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_format(c, "patchlinecolor", "label", gensym("symbol"), 0, "s",
                              gensym_tr("Color"));
    class_attr_addattr_parse(c, "patchlinecolor", "defaultattr", gensym("long"), 0, "1");
    add(c, "straightthresh", "float64", 0, as_method(straightthresh_get),
        as_method(straightthresh_set));
    class_addattr(c, attr_offset_new("straightstart", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jpatchline, straightstart)));
    class_addattr(c, attr_offset_new("straightend", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jpatchline, straightend)));
    add(c, "nextline", "object", readonly, as_method(nextline_get), nullptr);
    add(c, "wiretap", "object", readonly, as_method(wiretap_get), nullptr);
    add(c, "wiretap_info", "long", 0, as_method(wiretapinfo_get), as_method(wiretapinfo_set));
    add(c, "inlet", "object", readonly, as_method(inlet_get), nullptr);
    add(c, "outlet", "object", readonly, as_method(outlet_get), nullptr);
    add(c, "colorattrname", "symbol", readonly, as_method(colorattrname_get), nullptr);
    class_addattr(c, attr_offset_new("disabled", gensym("char"), 0, nullptr,
                                     as_method(disabled_set), offsetof(t_jpatchline, disabled)));
    add(c, "defpaintmethod", "symbol", 0, as_method(defpaintmethod_get),
        as_method(defpaintmethod_set));
    class_addattr(c, attr_offset_new("editactive", gensym("char"), 0, nullptr,
                                     as_method(editactive_set),
                                     offsetof(t_jpatchline, editactive)));
    add(c, "paintcolor", "atom", readonly, as_method(paintcolor_get), nullptr);
    add(c, "channels", "atom", readonly, as_method(channels_get), nullptr);
    // The patcher the cord belongs to, for the code that walks cords.
    add(c, "patcher", "object", readonly, as_method(patcher_get), nullptr);
    // What "pulsate" set last, read by the views when they hear "pulsate".
    class_addattr(c, attr_offset_new("pulsate", gensym("char"), readonly, nullptr, nullptr,
                                     offsetof(t_jpatchline, pulsate)));
}
