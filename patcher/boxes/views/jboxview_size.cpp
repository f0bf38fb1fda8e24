// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's sizes as its view is shown and hidden, its scroll switches passed on to the views it
   holds, and the redraw of the held patcher when the box's background settings change. Each
   switch between shown and hidden keeps the box's current size in the pair of the mode left and
   restores the other pair; an unset pair (-1) leaves the width and, when hiding, folds the
   height to 0 for the box's size rules to settle. Main thread. */
#include "patcher/boxes/views/jboxview_internal.h"

#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {

bool set(double v)
{
    return v != -1.0;
}

void set_rect(t_object *box, t_symbol *which, double x, double y, double w, double h)
{
    double r[4] = {x, y, w, h};
    object_attr_setdouble_array(box, which, 4, r);
}

bool shown(t_object *box, t_jboxview *x)
{
    return jbox_candisplayview(box) && x->viewvisibility == 1;
}

}  // namespace

void jboxview_applysize(t_object *box) noexcept
{
    t_jboxview *x = jboxview_record(box);
    if (!x) return;
    t_jbox *b = x->box;
    static t_symbol *const patching = gensym("patching_rect");
    static t_symbol *const presentation = gensym("presentation_rect");
    double *view = x->viewsize, *hidden = x->hiddensize;
    const double *p = b->b_patching_rect, *q = b->b_presentation_rect;
    const bool visible = shown(box, x);
    if (visible) {
        static t_symbol *const defaults = gensym("boxview_getdefaultsize");
        t_object *asked = jboxview_asked(box);
        if (!set(view[0]) && !set(view[1]) && !set(view[2]) && !set(view[3]) &&
            zgetfn(asked, defaults))
            object_method(asked, defaults, &view[0], &view[2]);
        hidden[0] = p[2];
        hidden[1] = p[3];
        if (set(view[0]) && set(view[1])) set_rect(box, patching, p[0], p[1], view[0], view[1]);
        hidden[2] = q[2];
        hidden[3] = q[3];
        if (set(view[2]) && set(view[3]))
            set_rect(box, presentation, q[0], q[1], view[2], view[3]);
    } else {
        b->b_growboth = x->saved_growboth;
        b->b_drawinlast = x->saved_drawinlast;
        view[0] = p[2];
        view[1] = p[3];
        if (set(hidden[0]) && set(hidden[1]))
            set_rect(box, patching, p[0], p[1], hidden[0], hidden[1]);
        else
            set_rect(box, patching, p[0], p[1], p[2], 0.0);
        view[2] = q[2];
        view[3] = q[3];
        if (set(hidden[2]) && set(hidden[3]))
            set_rect(box, presentation, q[0], q[1], hidden[2], hidden[3]);
        else
            set_rect(box, presentation, q[0], q[1], q[2], 0.0);
    }
    jboxview_setattrsdisabled(box, visible);
}

void jboxview_setgrowboth(t_object *box) noexcept
{
    if (t_jbox *b = box && jbox_is(box) ? jbox_record(box) : nullptr) b->b_growboth = 1;
}

void jboxview_applyscroll(t_object *box) noexcept
{
    t_jboxview *x = jboxview_record(box);
    if (!x || !shown(box, x)) return;
    for (const auto &entry : *x->views) {
        object_attr_setlong(entry.second, gensym("enablehscroll"), x->enablehscroll);
        object_attr_setlong(entry.second, gensym("enablevscroll"), x->enablevscroll);
    }
}

void jboxview_boxchanged(t_object *box) noexcept
{
    t_jboxview *x = jboxview_record(box);
    if (!x) return;
    t_object *held = x->box->b_firstin;
    static t_symbol *const showing = gensym("displaycontainingview");
    if (!held || held == box || !zgetfn(box, showing) || !object_method(box, showing)) return;
    t_object *patcher = held;
    if (object_classname(held) != gensym("jpatcher")) {
        int32_t index = 0;
        patcher = zgetfn(held, gensym("subpatcher")) ? object_subpatcher(held, &index, nullptr)
                                                     : nullptr;
    }
    if (patcher && jpatcher_is(patcher)) {
        t_atom redraw;
        atom_setsym(&redraw, gensym("redraw"));
        jpatcher_patchernotify(patcher, 1, &redraw);
    }
    object_attr_setdisabled(box, gensym("bgcolor"), x->bgmode != 2);
}
