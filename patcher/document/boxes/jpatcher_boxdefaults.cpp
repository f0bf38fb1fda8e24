// SPDX-License-Identifier: GPL-3.0-or-later
/* What a box reads of its patcher while it is made, laid out and drawn: the default font and
   justification, the file version, the let geometry and drawing defaults, the arguments the
   patcher was opened with, the count of visible views, the create-hidden mode, the freeing mark
   and the id-renaming dictionary. The patcher owns its arguments and frees them with itself.
   Main thread. */
#include <atomic>
#include <cstddef>

#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_atomarray.h"
#include "zol_object.h"

namespace {

constexpr double box_corner_size = 5.0;

}  // namespace

void jpatcher_getboxdefaults(t_object *patcher, t_jpatcher_boxdefaults *out) noexcept
{
    if (!out) return;
    *out = t_jpatcher_boxdefaults{};
    out->inletheight = 3.0;
    out->outletheight = 3.0;
    out->inletoffset = 1.0;
    out->outletoffset = 1.0;
    out->cornersize = box_corner_size;
    out->borderthickness = 1.0;
    for (double &v : out->bordercolor) v = 0.3;
    for (double &v : out->fillcolor) v = 1.0;
    out->bordercolor[3] = 1.0;
    out->inletscaleratio = 1.0;
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    out->fontname = x->fontname;
    out->fontsize = x->fontsize;
    out->fontface = x->fontface;
    out->fileversion = x->fileversion;
    out->inlettargetwidth = x->inlettargetwidth;
    out->inletinset = x->inletinset;
    out->inletscaleratio = x->inletscaleratio;
    out->createhidden = x->scriptinghidden ? 1 : 0;
    out->freeing = x->freeingboxes || x->freed ? 1 : 0;
}

t_jpatcher_letgeometry jpatcher_getletgeometry(t_object *patcher) noexcept
{
    const t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return {0.0, 0.0, 1.0, box_corner_size};
    return {x->inlettargetwidth, x->inletinset, x->inletscaleratio, box_corner_size};
}

void jpatcher_setletgeometry(t_object *patcher, double targetwidth, double inset,
                             double scaleratio) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher)) {
        x->inlettargetwidth = targetwidth;
        x->inletinset = inset;
        x->inletscaleratio = scaleratio;
    }
}

t_zol_err jpatcher_setarguments(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || ac < 0 || (ac > 0 && !av)) return ZOL_ERR_INVALID_PTR;
    jpatcher_freearguments(x);
    if (ac == 0) return ZOL_ERR_NONE;
    x->arguments = atomarray_new(ac, av);
    return x->arguments ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
}

void jpatcher_freearguments(t_jpatcher *x) noexcept
{
    if (x->arguments) object_free(x->arguments);
    x->arguments = nullptr;
}

int32_t jpatcher_getarguments(t_object *patcher, t_atom **av) noexcept
{
    if (av) *av = nullptr;
    t_jpatcher *x = av ? jpatcher_record(patcher) : nullptr;
    if (!x || !x->arguments) return 0;
    t_atom_long count = 0;
    if (atomarray_getatoms(x->arguments, &count, av) != ZOL_ERR_NONE) return 0;
    return static_cast<int32_t>(count);
}

// The count is a lone value read by redraw requests from any thread: relaxed is enough.
int32_t jpatcher_getvisviews(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x ? std::atomic_ref<int32_t>(x->visviews).load(std::memory_order_relaxed) : 0;
}

int32_t jpatcher_changevisviews(t_object *patcher, int32_t delta) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return 0;
    std::atomic_ref<int32_t> count(x->visviews);
    return count.fetch_add(delta, std::memory_order_relaxed) + delta;
}

void jpatcher_setvisviews(t_object *patcher, int32_t count) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    const int32_t before =
        std::atomic_ref<int32_t>(x->visviews).exchange(count, std::memory_order_relaxed);
    if (before > 0 || count <= 0) return;
    // Boxes made while nothing showed them waited with their layout; it is due now.
    jpatcher_flushboxtextinfo(patcher);
}

int32_t jpatcher_hasviewlist(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x && x->viewlist && linklist_getsize(x->viewlist) > 0 ? 1 : 0;
}

t_dictionary *jpatcher_getidrenaming(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x ? reinterpret_cast<t_dictionary *>(x->idremap) : nullptr;
}

void jpatcher_setidrenaming(t_object *patcher, t_dictionary *renaming) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher)) x->idremap = reinterpret_cast<t_object *>(renaming);
}

t_dictionary *jpatcher_getnamerenaming(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x ? reinterpret_cast<t_dictionary *>(x->nameremap) : nullptr;
}

void jpatcher_setnamerenaming(t_object *patcher, t_dictionary *renaming) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher))
        x->nameremap = reinterpret_cast<t_object *>(renaming);
}

void jpatcher_requestredraw(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (x && x->redrawqelem) object_method(x->redrawqelem, gensym("set"));
}
