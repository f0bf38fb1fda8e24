// SPDX-License-Identifier: GPL-3.0-or-later
/* The exported accessors, defined from the tables of include/zol_patcheraccess.h: each family
   is one routine here, each member a one-line call of it with its interned name from the
   patcher symbol table. None checks the class of what it is given; the kernel's attribute call
   finds the attribute (on an object box, on the object it holds) or fails with -1, and the
   family's failure value follows. Before the symbol table is filled every name is null and
   every family fails the same way. Values travel in buffers of one, two or four atoms on the
   stack that the kernel fills in place: nothing is allocated. Main thread. */
#include "zol_patcheraccess.h"

#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/attributes/jpatcher_syms_internal.h"

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

// Up to room values of the attribute into buffer; the count that came back, or -1 when the
// call failed (its code in *err). A getter that would not use the caller's room has its block
// copied and freed.
int32_t read_values(t_object *x, t_symbol *name, t_atom *buffer, int32_t room,
                    t_zol_err *result = nullptr)
{
    if (result) *result = ZOL_ERR_GENERIC;
    if (!x || !name) return -1;
    t_atom *av = buffer;
    int32_t ac = room;
    t_zol_err err = object_attr_getvalueof(x, name, &ac, &av);
    if (result) *result = err;
    if (av != buffer) {
        for (int32_t i = 0; av && i < ac && i < room; ++i) buffer[i] = av[i];
        sysmem_freeptr(av);
        if (ac > room) ac = room;
    }
    return err == ZOL_ERR_NONE ? ac : -1;
}

bool accessors_read_one(t_object *x, t_symbol *name, t_atom *a)
{
    return read_values(x, name, a, 1) > 0;
}

t_zol_err set_one(t_object *x, t_symbol *name, t_atom *a)
{
    if (!x || !name) return ZOL_ERR_GENERIC;
    return object_attr_setvalueof(x, name, 1, a);
}

t_zol_err flag_set(t_object *x, t_symbol *name, int8_t flag)
{
    t_atom a;
    atom_setlong(&a, flag);  // sign-extended: -1 stays -1
    return set_one(x, name, &a);
}

int8_t flag_get(t_object *x, t_symbol *name)
{
    t_atom a;
    if (!accessors_read_one(x, name, &a)) return 0;
    return static_cast<int8_t>(static_cast<uint8_t>(atom_getlong(&a) & 0xff));
}

t_object *object_get(t_object *x, t_symbol *name)
{
    t_atom a;
    if (!accessors_read_one(x, name, &a) || atom_gettype(&a) != atomtype_obj) return nullptr;
    return static_cast<t_object *>(atom_getobj(&a));
}

t_symbol *symbol_get(t_object *x, t_symbol *name)
{
    t_atom a;
    return accessors_read_one(x, name, &a) ? atom_getsym(&a) : nullptr;
}

t_zol_err symbol_set(t_object *x, t_symbol *name, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return set_one(x, name, &a);
}

double number_get(t_object *x, t_symbol *name)
{
    t_atom a;
    return accessors_read_one(x, name, &a) ? atom_getfloat(&a) : 0.0;
}

t_zol_err number_set(t_object *x, t_symbol *name, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    return set_one(x, name, &a);
}

t_atom_long integer_get(t_object *x, t_symbol *name)
{
    return x && name ? object_attr_getlong(x, name) : 0;
}

t_zol_err pair_set(t_object *x, t_symbol *name, t_pt *pair)
{
    if (!x || !name || !pair) return ZOL_ERR_GENERIC;
    t_atom atoms[2];
    atom_setfloat(&atoms[0], pair->x);
    atom_setfloat(&atoms[1], pair->y);
    return object_attr_setvalueof(x, name, 2, atoms);
}

// The values that came back, at most two, are written even when there are not two.
t_zol_err pair_get(t_object *x, t_symbol *name, t_pt *pair)
{
    t_atom atoms[2];
    int32_t n = read_values(x, name, atoms, 2);
    if (n > 0 && pair) pair->x = atom_getfloat(&atoms[0]);
    if (n > 1 && pair) pair->y = atom_getfloat(&atoms[1]);
    return n == 2 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

// The presentation attribute, then the patching one only when that worked.
template <class T, class Set>
t_zol_err both_modes(t_object *box, t_symbol *presentation, t_symbol *patching, T *value, Set set)
{
    t_zol_err err = set(box, presentation, value);
    return err != ZOL_ERR_NONE ? err : set(box, patching, value);
}

t_symbol *rect_for_view(t_object *view)
{
    return view && patcherview_get_presentation(view) ? JSYM(presentation_rect)
                                                      : JSYM(patching_rect);
}

}  // namespace

#define DEFINE_FLAG_SET(fn, attr) \
    t_zol_err fn(t_object *x, int8_t flag) noexcept { return flag_set(x, JSYM(attr), flag); }
#define DEFINE_FLAG_GET(fn, attr) \
    int8_t fn(t_object *x) noexcept { return flag_get(x, JSYM(attr)); }
#define DEFINE_OBJECT_GET(fn, attr) \
    t_object *fn(t_object *x) noexcept { return object_get(x, JSYM(attr)); }
#define DEFINE_SYMBOL_GET(fn, attr) \
    t_symbol *fn(t_object *x) noexcept { return symbol_get(x, JSYM(attr)); }
#define DEFINE_SYMBOL_SET(fn, attr) \
    t_zol_err fn(t_object *x, t_symbol *v) noexcept { return symbol_set(x, JSYM(attr), v); }
#define DEFINE_NUMBER_GET(fn, attr) \
    double fn(t_object *x) noexcept { return number_get(x, JSYM(attr)); }
#define DEFINE_NUMBER_SET(fn, attr) \
    t_zol_err fn(t_object *x, double v) noexcept { return number_set(x, JSYM(attr), v); }
#define DEFINE_INTEGER_GET(fn, attr) \
    t_atom_long fn(t_object *x) noexcept { return integer_get(x, JSYM(attr)); }
#define DEFINE_COLOR_GET(fn, attr)                \
    t_zol_err fn(t_object *x, t_jrgba *c) noexcept \
    {                                              \
        return object_attr_getcolor(x, JSYM(attr), c); \
    }
#define DEFINE_COLOR_SET(fn, attr)                \
    t_zol_err fn(t_object *x, t_jrgba *c) noexcept \
    {                                              \
        return object_attr_setcolor(x, JSYM(attr), c); \
    }
#define DEFINE_RECT_GET(fn, attr) \
    t_zol_err fn(t_object *x, t_rect *r) noexcept { return object_attr_get_rect(x, JSYM(attr), r); }
#define DEFINE_RECT_SET(fn, attr) \
    t_zol_err fn(t_object *x, t_rect *r) noexcept { return object_attr_set_rect(x, JSYM(attr), r); }
#define DEFINE_PAIR_SET(fn, attr) \
    t_zol_err fn(t_object *x, t_pt *p) noexcept { return pair_set(x, JSYM(attr), p); }
#define DEFINE_PAIR_GET(fn, attr) \
    t_zol_err fn(t_object *x, t_pt *p) noexcept { return pair_get(x, JSYM(attr), p); }

ZOL_ACCESS_FLAG_SETTERS(DEFINE_FLAG_SET)
ZOL_ACCESS_FLAG_GETTERS(DEFINE_FLAG_GET)
ZOL_ACCESS_OBJECT_GETTERS(DEFINE_OBJECT_GET)
ZOL_ACCESS_SYMBOL_GETTERS(DEFINE_SYMBOL_GET)
ZOL_ACCESS_SYMBOL_SETTERS(DEFINE_SYMBOL_SET)
ZOL_ACCESS_NUMBER_GETTERS(DEFINE_NUMBER_GET)
ZOL_ACCESS_NUMBER_SETTERS(DEFINE_NUMBER_SET)
ZOL_ACCESS_INTEGER_GETTERS(DEFINE_INTEGER_GET)
ZOL_ACCESS_COLOR_GETTERS(DEFINE_COLOR_GET)
ZOL_ACCESS_COLOR_SETTERS(DEFINE_COLOR_SET)
ZOL_ACCESS_RECT_GETTERS(DEFINE_RECT_GET)
ZOL_ACCESS_RECT_SETTERS(DEFINE_RECT_SET)
ZOL_ACCESS_PAIR_SETTERS(DEFINE_PAIR_SET)
ZOL_ACCESS_PAIR_GETTERS(DEFINE_PAIR_GET)

/* The modified state is computed, so writing "dirty" 1 alone would change nothing: a mark
   records the edit first, and the write then tells the patcher's clients. */
t_zol_err jpatcher_set_dirty(t_object *patcher, int8_t dirty) noexcept
{
    if (!patcher) return ZOL_ERR_GENERIC;
    if (dirty && JSYM(dirty) && jpatcher_record(patcher)) jpatcher_markedited(patcher);
    return flag_set(patcher, JSYM(dirty), dirty);
}

t_zol_err jbox_set_position(t_object *box, t_pt *position) noexcept
{
    return both_modes(box, JSYM(presentation_position), JSYM(patching_position), position,
                      pair_set);
}

t_zol_err jbox_set_size(t_object *box, t_size *size) noexcept
{
    return both_modes(box, JSYM(presentation_size), JSYM(patching_size), size, pair_set);
}

t_zol_err jbox_set_rect(t_object *box, t_rect *rect) noexcept
{
    return both_modes(box, JSYM(presentation_rect), JSYM(patching_rect), rect,
                      object_attr_set_rect);
}

t_zol_err jbox_get_rect_for_view(t_object *box, t_object *view, t_rect *rect) noexcept
{
    return object_attr_get_rect(box, rect_for_view(view), rect);
}

t_zol_err jbox_set_rect_for_view(t_object *box, t_object *view, t_rect *rect) noexcept
{
    return object_attr_set_rect(box, rect_for_view(view), rect);
}

t_zol_err jbox_get_rect_for_sym(t_object *box, t_symbol *name, t_rect *rect) noexcept
{
    return object_attr_get_rect(box, name, rect);
}

t_zol_err jbox_set_rect_for_sym(t_object *box, t_symbol *name, t_rect *rect) noexcept
{
    return object_attr_set_rect(box, name, rect);
}

t_zol_err jpatcher_get_gridsize(t_object *patcher, double *x, double *y) noexcept
{
    if (!patcher) return ZOL_ERR_GENERIC;
    t_atom atoms[2];
    t_zol_err err = ZOL_ERR_NONE;
    int32_t n = read_values(patcher, JSYM(gridsize), atoms, 2, &err);
    if (err != ZOL_ERR_NONE) return err;
    if (n != 2) return ZOL_ERR_GENERIC;
    if (x) *x = atom_getfloat(&atoms[0]);
    if (y) *y = atom_getfloat(&atoms[1]);
    return ZOL_ERR_NONE;
}

t_zol_err jpatcher_set_gridsize(t_object *patcher, double x, double y) noexcept
{
    t_pt size = {x, y};
    return pair_set(patcher, JSYM(gridsize), &size);
}

namespace {

t_zol_err line_point(t_object *line, t_symbol *name, double *x, double *y)
{
    if (!line || !x || !y) return ZOL_ERR_GENERIC;
    t_atom atoms[2];
    t_zol_err err = ZOL_ERR_NONE;
    int32_t n = read_values(line, name, atoms, 2, &err);
    if (err != ZOL_ERR_NONE) return err;
    if (n != 2) return ZOL_ERR_GENERIC;
    *x = atom_getfloat(&atoms[0]);
    *y = atom_getfloat(&atoms[1]);
    return ZOL_ERR_NONE;
}

}  // namespace

t_zol_err jpatchline_get_startpoint(t_object *line, double *x, double *y) noexcept
{
    return line_point(line, JSYM(startpoint), x, y);
}

t_zol_err jpatchline_get_endpoint(t_object *line, double *x, double *y) noexcept
{
    return line_point(line, JSYM(endpoint), x, y);
}

// The field is not tested for null: the kernel call refuses it.
t_zol_err textfield_get_textmargins(t_object *field, double *left, double *top, double *right,
                                    double *bottom) noexcept
{
    t_atom atoms[4];
    if (!JSYM(textmargins)) return ZOL_ERR_GENERIC;
    t_zol_err err = ZOL_ERR_NONE;
    int32_t n = read_values(field, JSYM(textmargins), atoms, 4, &err);
    if (err != ZOL_ERR_NONE) return err;
    if (n != 4) return ZOL_ERR_GENERIC;
    double *const out[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = atom_getfloat(&atoms[i]);
    return ZOL_ERR_NONE;
}

t_zol_err textfield_set_textmargins(t_object *field, double left, double top, double right,
                                    double bottom) noexcept
{
    t_rect margins = {left, top, right, bottom};
    if (!field) return ZOL_ERR_GENERIC;
    return object_attr_set_rect(field, JSYM(textmargins), &margins);
}
