// SPDX-License-Identifier: GPL-3.0-or-later
/* What the holder component reads of the guide, as attributes: the current stop's holes
   ("highlightrects", four numbers each, in the holder) and the masks that made them
   ("targets"), the stop view ("guideview"), "overlaycolor", the direction of the last change
   ("slidedirection") and whether the guide is closing ("hideimmediately"). Setting the holes or
   the masks replaces them whole. Main thread. */
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

t_tourguide *guide(void *x)
{
    return static_cast<t_tourguide *>(x);
}

// The holes come out as one flat row of numbers, hole i at atoms 4i to 4i + 3. Two holes give 8
// atoms, and the third number of the second hole is atom 6. A missing list reads as no holes.
t_zol_err holes_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_linklist *holes = guide(x)->holes;
    const int32_t n = holes ? static_cast<int32_t>(linklist_getsize(holes)) : 0;
    char alloc = 0;
    if (atom_alloc_array(4 * n, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < n; ++i) {
        const auto *r = static_cast<const double *>(linklist_getindex(holes, i));
        for (int k = 0; k < 4; ++k) atom_setfloat(*av + 4 * i + k, r ? r[k] : 0.0);
    }
    *ac = 4 * n;
    return ZOL_ERR_NONE;
}

// Clearing the holes also empties the masks, so "highlightrects" has to be set before "targets";
// the other way round the masks are lost.
t_zol_err holes_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_tourguide *g = guide(x);
    tourguide_clearholes(g);
    // Only whole groups of four count: 10 numbers make two holes and the last two are dropped. No
    // atoms leave both lists empty.
    for (int32_t i = 0; av && i + 4 <= ac; i += 4) {
        const double r[4] = {atom_getfloat(av + i), atom_getfloat(av + i + 1),
                             atom_getfloat(av + i + 2), atom_getfloat(av + i + 3)};
        // The null mask holds the hole's place in the second list until "targets" is set.
        tourguide_addhole(g, r, nullptr);
    }
    return ZOL_ERR_NONE;
}

// Answers in list order, so mask i goes with hole i. A hole without a mask gives a null object,
// which readers must expect.
t_zol_err masks_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_linklist *masks = guide(x)->masks;
    const int32_t n = masks ? static_cast<int32_t>(linklist_getsize(masks)) : 0;
    char alloc = 0;
    if (atom_alloc_array(n, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < n; ++i)
        atom_setobj(*av + i, static_cast<t_object *>(linklist_getindex(masks, i)));
    *ac = n;
    return ZOL_ERR_NONE;
}

// The masks given in order, one for each hole already there; holes past them get none.
t_zol_err masks_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_tourguide *g = guide(x);
    if (!g->masks) return ZOL_ERR_NONE;
    linklist_clear(g->masks);
    // An atom that is no object still takes a place, as null, so that the masks after it stay in
    // line with their holes.
    for (int32_t i = 0; av && i < ac; ++i)
        linklist_append(g->masks, atom_gettype(av + i) == atomtype_obj ? atom_getobj(av + i)
                                                                        : nullptr);
    return ZOL_ERR_NONE;
}

t_linklist *list_of(long flags)
{
    t_linklist *list = linklist_new();
    if (list) linklist_flags(list, flags);
    return list;
}

}  // namespace

// Also makes the lists when they are missing, which is why tourguide_make calls it on a new guide.
// The holes' list owns its memory and frees each rectangle when cleared; the masks' list only
// refers to objects owned elsewhere.
void tourguide_clearholes(t_tourguide *x) noexcept
{
    if (!x) return;
    if (!x->holes) x->holes = list_of(ZOL_OBJ_FLAG_MEMORY);
    if (!x->masks) x->masks = list_of(ZOL_OBJ_FLAG_REF);
    if (x->holes) linklist_clear(x->holes);
    if (x->masks) linklist_clear(x->masks);
}

// Both lists grow together or not at all, which keeps their indexes paired. The rectangle is
// copied because callers may pass a local array, and the copy then belongs to the list.
void tourguide_addhole(t_tourguide *x, const double *rect, t_object *mask) noexcept
{
    if (!x || !rect || !x->holes || !x->masks) return;
    auto *copy = reinterpret_cast<double *>(sysmem_newptr(4 * sizeof(double)));
    if (!copy) return;
    for (int k = 0; k < 4; ++k) copy[k] = rect[k];
    linklist_append(x->holes, copy);
    linklist_append(x->masks, mask);
}

// With the pointers null, a later read gives no holes and a second call does nothing.
void tourguide_freeholes(t_tourguide *x) noexcept
{
    if (!x) return;
    if (x->holes) object_free(x->holes);
    if (x->masks) object_free(x->masks);
    x->holes = nullptr;
    x->masks = nullptr;
}

// Has to run before the class is registered. The first two attributes go through the functions
// above, since lists need converting to atoms; the rest are read straight from the struct by
// offset, so the type named here must agree with the field's own.
void tourguide_addholderattributes(t_class *c) noexcept
{
    class_addattr(c, attribute_new("highlightrects", gensym("atom"), 0, as_method(holes_get),
                                   as_method(holes_set)));
    class_addattr(c, attribute_new("targets", gensym("atom"), 0, as_method(masks_get),
                                   as_method(masks_set)));
    class_addattr(c, attr_offset_new("guideview", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(t_tourguide, stopview)));
    class_addattr(c, attr_offset_array_new("overlaycolor", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(t_tourguide, overlaycolor)));
    class_addattr(c, attr_offset_new("slidedirection", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_tourguide, direction)));
    class_addattr(c, attr_offset_new("hideimmediately", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_tourguide, closing)));
}
