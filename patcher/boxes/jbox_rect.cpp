// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's two rectangles. Every change goes through jbox_applyrect, the one place where a
   rectangle is stored: it constrains the proposal (unless text layout waits for a view), stores
   it, refreshes the lets for the patching rectangle and tells the patcher. The constraints
   leave a pure move alone, so dragging a box never resizes it. The attribute setters here take
   what their atoms give and keep the rest. Main thread. */
#include <cstring>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// Interned on the first call and kept, so later calls cost no lookup. A symbol is unique to its
// name, which lets the rest of the code compare names by pointer.
t_symbol *patching()
{
    static t_symbol *const s = gensym("patching_rect");
    return s;
}

t_symbol *presentation()
{
    static t_symbol *const s = gensym("presentation_rect");
    return s;
}

// The result points into the box itself, so a write through it changes the stored rectangle. Any
// name but the two gives null, which callers use as the test for a valid name.
double *field_of(t_jbox *b, t_symbol *which)
{
    if (which == patching()) return b->b_patching_rect;
    if (which == presentation()) return b->b_presentation_rect;
    return nullptr;
}

// A number atom's value, read in place (every box loaded sets its rectangle from four).
bool number_of(const t_atom *a, double *value)
{
    if (a->a_type == atomtype_float) {
        *value = a->a_w.w_float;
        return true;
    }
    // An atom that is neither float nor long leaves *value alone; set_fromatoms relies on this to
    // keep the old number.
    if (a->a_type != atomtype_long) return false;
    *value = static_cast<double>(a->a_w.w_long);
    return true;
}

// Atoms from first on replace the values from index first of the rectangle.
void set_fromatoms(t_jbox *b, t_symbol *which, int32_t first, int32_t count, int32_t ac,
                   t_atom *av)
{
    // Starts from a copy of the stored values, so whatever the atoms don't give stays. With {10,
    // 20, 100, 22} stored, first 2, count 2 and the single atom 150, the proposal is {10, 20, 150,
    // 22}. The name must be one field_of knows, since its result is not tested here.
    double rect[4];
    std::memcpy(rect, field_of(b, which), sizeof rect);
    for (int32_t i = 0; av && i < count && i < ac; ++i) number_of(&av[i], &rect[first + i]);
    jbox_applyrect(b, which, rect[0], rect[1], rect[2], rect[3]);
}

// Tells the box's listeners that the named attribute changed. It does not compare values, so the
// notice goes out even when the rectangle stayed as it was.
void touch(t_jbox *b, t_symbol *which)
{
    if (t_object *attribute = object_attr_get(b, which))
        object_notify(b, gensym("attr_modified"), attribute);
}

// "rect", "position" and "size" only set: reading them is refused.
t_zol_err unreadable_get(t_jbox *, t_object *, int32_t *, t_atom **) noexcept
{
    return ZOL_ERR_GENERIC;
}

t_zol_err rect_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_fromatoms(b, presentation(), 0, 4, ac, av);
    touch(b, presentation());
    set_fromatoms(b, patching(), 0, 4, ac, av);
    touch(b, patching());
    return ZOL_ERR_NONE;
}

t_zol_err patching_rect_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    jbox_setrect_fromatoms(b, patching(), ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err presentation_rect_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    jbox_setrect_fromatoms(b, presentation(), ac, av);
    return ZOL_ERR_NONE;
}

// Answers a getter with n floats. values must hold at least n doubles: the size getters pass the
// rectangle plus 2 with n 2, which ends exactly at its fourth value. When the atoms can't be had,
// the error goes back and none are written.
t_zol_err give(int32_t *ac, t_atom **av, const double *values, int32_t n)
{
    char alloc = 0;
    t_zol_err err = atom_alloc_array(n, ac, av, &alloc);
    if (err != ZOL_ERR_NONE) return err;
    for (int32_t i = 0; i < n; ++i) atom_setfloat(*av + i, values[i]);
    return ZOL_ERR_NONE;
}

// A box that is not in the presentation answers with its patching rectangle. jbox_rect_fields
// makes the same choice and has to stay in step with this one.
t_zol_err presentation_rect_get(t_jbox *b, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, b->b_presentation ? b->b_presentation_rect : b->b_patching_rect, 4);
}

t_zol_err patching_rect_get(t_jbox *b, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, b->b_patching_rect, 4);
}

t_zol_err position_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_fromatoms(b, presentation(), 0, 2, ac, av);
    set_fromatoms(b, patching(), 0, 2, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err patching_position_get(t_jbox *b, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, b->b_patching_rect, 2);
}

t_zol_err patching_position_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_fromatoms(b, patching(), 0, 2, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err presentation_position_get(t_jbox *b, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, b->b_presentation_rect, 2);
}

t_zol_err presentation_position_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_fromatoms(b, presentation(), 0, 2, ac, av);
    return ZOL_ERR_NONE;
}

// Exactly two atoms, both numbers. One atom, three atoms or a symbol among them makes the size
// setters refuse, whereas the position setters take whatever numbers they are given.
bool two_numbers(int32_t ac, t_atom *av)
{
    double unused = 0.0;
    return ac == 2 && av && number_of(&av[0], &unused) && number_of(&av[1], &unused);
}

t_zol_err size_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Tested before either rectangle is touched, so a refused size changes neither.
    if (!two_numbers(ac, av)) return ZOL_ERR_GENERIC;
    set_fromatoms(b, presentation(), 2, 2, ac, av);
    set_fromatoms(b, patching(), 2, 2, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err patching_size_get(t_jbox *b, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, b->b_patching_rect + 2, 2);
}

t_zol_err patching_size_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!two_numbers(ac, av)) return ZOL_ERR_GENERIC;
    set_fromatoms(b, patching(), 2, 2, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err presentation_size_get(t_jbox *b, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, b->b_presentation_rect + 2, 2);
}

t_zol_err presentation_size_set(t_jbox *b, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!two_numbers(ac, av)) return ZOL_ERR_GENERIC;
    set_fromatoms(b, presentation(), 2, 2, ac, av);
    return ZOL_ERR_NONE;
}

// The two values of an attribute-of-attribute of "patching_size", when it has them.
bool size_limit(t_jbox *b, const char *which, double *out)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_attr_getvalueof(b, gensym("patching_size"), gensym(which), &ac, &av) !=
            ZOL_ERR_NONE ||
        !av)
        return false;
    // Fewer than two values count as no limit, and out is then left unwritten.
    bool found = ac >= 2;
    if (found) {
        out[0] = atom_getfloat(&av[0]);
        out[1] = atom_getfloat(&av[1]);
    }
    // The atoms are freed on both outcomes, after the values were copied out.
    sysmem_freeptr(av);
    return found;
}

// The class's own "oksize", unless it is the kernel's stock false method.
method own_oksize(t_jbox *b)
{
    t_class *c = object_class(b);
    method m = c ? class_method(c, gensym("oksize")) : nullptr;
    // The stock method would answer 0, which jbox_constrainrect takes as an order to stop, so the
    // size limits and text fitting would be skipped. Null lets them run.
    return m == reinterpret_cast<method>(method_false) ? nullptr : m;
}

}  // namespace

// Fills all four values whenever rect is given: zeros for something that is no box or for an
// unknown name. The presentation rectangle comes as stored, even for a box not in the
// presentation.
void jbox_getstoredrect(t_object *box, t_symbol *which, double *rect) noexcept
{
    if (!rect) return;
    t_jbox *b = jbox_record(box);
    const double *stored = b ? field_of(b, which) : nullptr;
    for (int i = 0; i < 4; ++i) rect[i] = stored ? stored[i] : 0.0;
}

void jbox_setrect_fromatoms(t_jbox *b, t_symbol *which, int32_t ac, t_atom *av) noexcept
{
    if (b && field_of(b, which)) set_fromatoms(b, which, 0, 4, ac, av);
}

// Adjusts the proposal in place and stores nothing. The steps run in order: the class's own
// "oksize", the minimum, the maximum, then the room the text needs.
void jbox_constrainrect(t_jbox *b, t_symbol *which, double *rect) noexcept
{
    double *stored = b && rect ? field_of(b, which) : nullptr;
    if (!stored) return;
    // A move keeps the size exactly: {10, 20, 100, 22} stored and {40, 20, 100, 22} proposed
    // returns here. A stored size of zero, a box not yet ready, or a run from jbox_validaterects
    // goes on through the constraints.
    if ((b->b_state & ZOL_JBOX_STATE_READY) && !(b->b_state & ZOL_JBOX_STATE_VALIDATING) &&
        stored[2] > 0.0 && stored[3] > 0.0 && rect[2] == stored[2] && rect[3] == stored[3])
        return;
    // An empty presentation size stays empty while the box is not in the presentation; a minimum
    // would otherwise give it a size.
    if (which == presentation() && !b->b_presentation && rect[2] == 0.0 && rect[3] == 0.0) return;
    if (method oksize = own_oksize(b)) {
        using OkSize = t_atom_long (*)(void *, double *, t_symbol *);
        // The class may change rect itself. An answer of 0 makes its result final, with no limits
        // or text fitting after it.
        if (reinterpret_cast<OkSize>(oksize)(b, rect, which) == 0) return;
    }
    double limit[2];
    if (size_limit(b, "min", limit)) {
        if (rect[2] < limit[0]) rect[2] = limit[0];
        if (rect[3] < limit[1]) rect[3] = limit[1];
    }
    // Applied after the minimum, so the maximum wins where the two cross: with minimum 50 and
    // maximum 40, a width of 30 becomes 50, then 40.
    if (size_limit(b, "max", limit)) {
        if (rect[2] > limit[0]) rect[2] = limit[0];
        if (rect[3] > limit[1]) rect[3] = limit[1];
    }
    // Boxes with b_growboth set, and those without a text field, skip the fitting to text.
    t_object *field = b->b_growboth ? nullptr : jbox_textfield(b);
    if (field) {
        t_atom_long lines = 0;
        double width = 0.0, height = 0.0, minwidth = 0.0;
        object_method(field, gensym("getlayoutinfo"), &rect[2], &rect[3], &lines, &width,
                      &height, &minwidth);
        // The height depends on the width, so a widened box is measured again. A width of 30 with
        // minwidth 48 becomes 48, and the height used below is the one for 48.
        if (minwidth > rect[2]) {
            rect[2] = minwidth;
            object_method(field, gensym("getlayoutinfo"), &rect[2], &rect[3], &lines,
                          &width, &height, &minwidth);
        }
        // Text only makes the box taller, never shorter, and as this follows the maximum it can
        // take the box past it.
        if (height > rect[3]) rect[3] = height;
    }
}

void jbox_applyrect(t_jbox *b, t_symbol *which, double x, double y, double width,
                    double height) noexcept
{
    double *stored = b ? field_of(b, which) : nullptr;
    if (!stored) return;
    double rect[4] = {x, y, width, height};
    if (!(b->b_state & ZOL_JBOX_STATE_DEFERLAYOUT)) jbox_constrainrect(b, which, rect);
    // Compared after constraining, so a proposal brought back to the stored rectangle ends here
    // with no notice and no redraw. This also keeps jbox_validaterects quiet for boxes that
    // already fit.
    if (std::memcmp(rect, stored, sizeof rect) == 0) return;
    // Stored before the calls below, so whatever they read from the box is the new rectangle.
    std::memcpy(stored, rect, sizeof rect);
    if (b->b_patcher) jpatcher_boxrectstored(b->b_patcher, &b->b_ob);
    if (which == patching()) outlet_positions_changed();
    if (which == patching()) jbox_refreshlets(b);
    // An inlet or outlet box that moved puts its let in its new place.
    if (which == patching() && b->b_patcher && (b->b_state & ZOL_JBOX_STATE_READY) &&
        jbox_answers(&b->b_ob, gensym("imbed"))) {
        if (t_object *holder = static_cast<t_object *>(
                object_attr_getobj(b->b_patcher, gensym("box"))))
            object_method(&b->b_ob, gensym("imbed"), holder);
    }
    if (b->b_patcher) jpatcher_boxnotify(b->b_patcher, &b->b_ob, which);
    if (which == patching() && (b->b_state & ZOL_JBOX_STATE_READY)) jbox_redraw(b);
}

// Puts the stored rectangles through the constraints again, the presentation one only if the box
// is in the presentation. Does nothing while layout is deferred, when jbox_applyrect would not
// constrain them anyway.
void jbox_validaterects(t_jbox *b) noexcept
{
    if (!b || (b->b_state & ZOL_JBOX_STATE_DEFERLAYOUT)) return;
    // The proposal here has the stored size, so without this flag a ready box would be taken for a
    // pure move and left unconstrained.
    b->b_state |= ZOL_JBOX_STATE_VALIDATING;
    const double *p = b->b_patching_rect;
    jbox_applyrect(b, patching(), p[0], p[1], p[2], p[3]);
    if (b->b_presentation) {
        const double *q = b->b_presentation_rect;
        jbox_applyrect(b, presentation(), q[0], q[1], q[2], q[3]);
    }
    b->b_state &= ~ZOL_JBOX_STATE_VALIDATING;
}

// Returns 0 and leaves x and y unwritten for something that is no box. For a box both pointers
// must be valid.
int32_t jbox_patching_origin(t_object *box, double *x, double *y) noexcept
{
    t_jbox *b = jbox_record(box);
    if (!b) return 0;
    *x = b->b_patching_rect[0];
    *y = b->b_patching_rect[1];
    return 1;
}

void jbox_rect_addattributes(t_class *c) noexcept
{
    t_symbol *f64 = gensym("float64");
    // Goes with unreadable_get on the three attributes that set both rectangles at once and so
    // have no single value to give.
    const int32_t unreadable = ZOL_ATTR_NOT_READABLE | ZOL_ATTR_USER_NOT_READABLE;
    class_addattr(c, attribute_new("rect", f64, unreadable, as_method(unreadable_get),
                                   as_method(rect_set)));
    class_addattr(c, attribute_new("presentation_rect", f64, 0, as_method(presentation_rect_get),
                                   as_method(presentation_rect_set)));
    class_addattr(c, attribute_new("patching_rect", f64, 0, as_method(patching_rect_get),
                                   as_method(patching_rect_set)));
    class_addattr(c, attribute_new("position", f64, unreadable, as_method(unreadable_get),
                                   as_method(position_set)));
    class_addattr(c, attribute_new("presentation_position", f64, 0,
                                   as_method(presentation_position_get),
                                   as_method(presentation_position_set)));
    class_addattr(c, attribute_new("patching_position", f64, 0, as_method(patching_position_get),
                                   as_method(patching_position_set)));
    class_addattr(c, attribute_new("size", f64, unreadable, as_method(unreadable_get),
                                   as_method(size_set)));
    class_addattr(c, attribute_new("presentation_size", f64, 0, as_method(presentation_size_get),
                                   as_method(presentation_size_set)));
    class_addattr(c, attribute_new("patching_size", f64, 0, as_method(patching_size_get),
                                   as_method(patching_size_set)));
}

// Gives direct access to the four doubles a getter would answer with, recognised by the getter's
// address. Position and size getters, like unknown ones, give null. The pointer leads into the
// box, so it sees later changes and must not outlive it.
const double *jbox_rect_fields(t_jbox *b, method getter) noexcept
{
    if (!b || !getter) return nullptr;
    if (getter == as_method(patching_rect_get)) return b->b_patching_rect;
    if (getter == as_method(presentation_rect_get))
        return b->b_presentation ? b->b_presentation_rect : b->b_patching_rect;
    return nullptr;
}
