// SPDX-License-Identifier: GPL-3.0-or-later
/* The views a box holds, one per patcher view that shows it: made on "internalnewpatcherview",
   released and freed on "freepatcherview", on the showing view's end, or with the box view.
   The box view follows each showing view's zoom and presentation, and a drag with Ctrl and
   Shift (runtime modifiers 1 and 2) scrolls the contents through the box's "offset". Every
   message returns at once for a box that cannot display a view. Main thread. */
#include "patcher/boxes/views/jboxview_internal.h"

#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_attr.h"
#include "zol_jdisplay.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

constexpr t_atom_long ctrl_and_shift = 1 | 2;
constexpr int32_t cursor_arrow = 1, cursor_draghand = 7;

// The number is widened to pointer size and sent back in the pointer return, so the caller must
// read the result as an integer and never follow it.
void *answer(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// The state is read afresh from the showing view and handed, with the held view, to the object
// that jboxview_asked names. An object without the method is skipped silently.
void tell_presentation(t_jboxview *x, t_object *view, t_object *contained)
{
    static t_symbol *const selector = gensym("notify_presentation");
    t_object *asked = jboxview_asked(&x->box->b_ob);
    if (!zgetfn(asked, selector)) return;
    const char presenting = object_attr_getlong(view, gensym("presentation")) != 0;
    object_method(asked, selector, reinterpret_cast<void *>(static_cast<t_ptr_int>(presenting)),
                  contained);
}

// Zoom is copied one way only, from the showing view to the held one.
void follow_zoom(t_object *view, t_object *contained)
{
    static t_symbol *const zoom = gensym("zoomfactor");
    object_attr_setfloat(contained, zoom, object_attr_getfloat(view, zoom));
}

// The reply is null on success and on failure alike; the result is the pair (showing view, held
// view) in x->views. A repeated message for the same view finds its pair and only refreshes the
// held view's settings.
void *box_internalnewpatcherview(t_jbox *b, t_object *view) noexcept
{
    t_object *box = &b->b_ob;
    t_jboxview *x = jboxview_attached(box);
    if (!x || x->viewvisibility != 1 || !view) return nullptr;
    t_object *contained = jboxview_findview(x, view);
    if (!contained) {
        static t_symbol *const getboxview = gensym("getboxview");
        t_object *asked = jboxview_asked(box);
        if (zgetfn(asked, getboxview))
            contained = static_cast<t_object *>(object_method(asked, getboxview));
        if (!contained) {
            static t_symbol *const fixwidth = gensym("bfixwidth");
            // With no view to hold, the box is told to fix its width if it can, and nothing is
            // attached or recorded.
            if (zgetfn(box, fixwidth)) object_method_typed(box, fixwidth, 0, nullptr, nullptr);
            return nullptr;
        }
        // Attaching to the showing view is what brings its zoom, presentation and willfree
        // messages to boxview_notify. It comes before the pair is stored, so a failed store has
        // just this one attachment to undo.
        object_attach_byptr_register(x, view, gensym("nobox"));
        try {
            x->views->emplace_back(view, contained);
        } catch (...) {
            // Growing the table can throw, and an exception leaving a noexcept function ends the
            // program. Without a table entry nothing would own the new view, so it is freed here.
            object_detach_byptr(x, view);
            object_free(contained);
            return nullptr;
        }
        // Its patcher may free the held view first (a held patcher going takes its views):
        // then the box view only forgets it.
        object_attach_byptr_register(x, contained, gensym("nobox"));
    }
    // From here on the steps run for a new view and for one already in the table.
    object_attr_setlong(contained, gensym("locked"), 1);
    object_attr_setlong(contained, gensym("enablehscroll"), x->enablehscroll);
    object_attr_setlong(contained, gensym("enablevscroll"), x->enablevscroll);
    follow_zoom(view, contained);
    static t_symbol *const component = gensym("patchercomponent");
    if (method m = zgetfn(contained, component)) {
        // The held view's component goes to the showing view together with the box it belongs to;
        // a view that gives none is still kept in the table.
        void *canvas = as_function<void *(*)(t_object *)>(m)(contained);
        if (canvas) object_method(view, gensym("setcontainedcomponentnotransform"), box, canvas);
    }
    jboxview_sendoffset(x, contained);
    tell_presentation(x, view, contained);
    object_method(contained, gensym("vis"));
    // Unlike the two settings above, this reaches every view the box holds, and only while the box
    // counts as shown.
    if (object_attr_getobj(contained, gensym("patcher"))) jboxview_applyscroll(box);
    return nullptr;
}

void *box_freepatcherview(t_jbox *b, t_object *view) noexcept
{
    t_jboxview *x = jboxview_attached(&b->b_ob);
    if (x && jboxview_findview(x, view)) jboxview_dropview(x, view);
    return nullptr;
}

// jboxview_boxchanged asks this before it redraws the held patcher; a box without a box view
// answers 0.
void *box_displaycontainingview(t_jbox *b) noexcept
{
    t_jboxview *x = jboxview_attached(&b->b_ob);
    return answer(x ? x->viewvisibility : 0);
}

// The pointer methods take what the box component gives every box: (view, point, modifiers),
// the point by value in box coordinates.
void *box_mousedown(t_jbox *b, t_object *view, t_pt point, long modifiers) noexcept
{
    t_jboxview *x = jboxview_attached(&b->b_ob);
    if (!x || !jboxview_findview(x, view)) return nullptr;
    // Both bits must be set: 1 & 3 gives 1 and is refused, while 7 & 3 gives 3 and passes, so
    // further modifiers do no harm.
    if ((modifiers & ctrl_and_shift) != ctrl_and_shift) return nullptr;
    // In a locked view the drag also needs lockeddragscroll; in an unlocked one the two keys are
    // enough.
    if (object_attr_getlong(view, gensym("locked")) && !x->lockeddragscroll) return nullptr;
    x->dragstart[0] = point.x;
    x->dragstart[1] = point.y;
    // box_mousedrag and box_mouseup go by this flag and ignore the modifiers, so a drag carries on
    // after the keys are let go.
    x->dragging = 1;
    jmouse_setcursor(view, &b->b_ob, cursor_draghand);
    return nullptr;
}

void *box_mousedrag(t_jbox *b, t_object *view, t_pt point, long) noexcept
{
    t_jboxview *x = jboxview_attached(&b->b_ob);
    if (!x || !x->dragging || !jboxview_findview(x, view)) return nullptr;
    // The movement since the last event is added to the present offset. With dragstart (100, 50),
    // offset (10, 0) and the pointer at (104, 47), the new offset is (14, -3).
    double offset[2] = {point.x - x->dragstart[0] + x->offset[0],
                        point.y - x->dragstart[1] + x->offset[1]};
    object_attr_setdouble_array(&b->b_ob, gensym("offset"), 2, offset);
    char text[128];
    // The text is built from the record after the attribute was set, not from the local array, and
    // the casts drop fractions: 14.7 shows as 14.
    strnformat_tr(text, sizeof text, "X Offset %ld, Y Offset %ld", static_cast<long>(x->offset[0]),
                  static_cast<long>(x->offset[1]));
    jclue_settext(0, str_tr("Move bpatcher Contents"), text);
    // The start moves along with the pointer, because the offset already contains this step; left
    // in place, the same movement would be added again on the next event.
    x->dragstart[0] = point.x;
    x->dragstart[1] = point.y;
    return nullptr;
}

void *box_mouseup(t_jbox *b, t_object *view, t_pt, long) noexcept
{
    t_jboxview *x = jboxview_attached(&b->b_ob);
    if (!x || !x->dragging || !jboxview_findview(x, view)) return nullptr;
    jmouse_setcursor(view, &b->b_ob, cursor_arrow);
    x->dragging = 0;
    return nullptr;
}

// Marks both size pairs of both modes as unset, so the next jboxview_applysize that shows the view
// can ask for default sizes again. A box whose b_firstin is null or the box itself keeps its
// sizes.
void *box_clearsizecache(t_jbox *b) noexcept
{
    if (!b->b_firstin || b->b_firstin == &b->b_ob) return nullptr;
    t_jboxview *x = jboxview_attached(&b->b_ob);
    if (!x) return nullptr;
    for (int i = 0; i < 4; ++i) x->viewsize[i] = x->hiddensize[i] = -1.0;
    return nullptr;
}

// A held view freed by another hand leaves the table unfreed; true when it was one.
bool forget_held(t_jboxview *x, t_object *held)
{
    if (!x->views) return false;
    for (auto it = x->views->begin(); it != x->views->end(); ++it) {
        if (it->second != held) continue;
        // The showing view is copied out before the erase, which makes the iterator invalid. With
        // its pair gone, the attachment to that view has no more use and is dropped too.
        t_object *view = it->first;
        x->views->erase(it);
        object_detach_byptr(x, view);
        return true;
    }
    return false;
}

// From the patcher views the box view is attached to: their zoom and presentation reach the
// view held for them, and a view going away takes its held view with it.
t_zol_err boxview_notify(t_jboxview *x, t_symbol *, t_symbol *msg, void *sender,
                         void *data) noexcept
{
    auto *view = static_cast<t_object *>(sender);
    // Held views and showing views both report here, and the table is looked up differently for
    // each. A dying held view must be tried first: it is already being freed, so it may only be
    // forgotten, whereas jboxview_dropview would free the partner of a showing view.
    if (msg == gensym("willfree") && forget_held(x, view)) return ZOL_ERR_NONE;
    t_object *contained = jboxview_findview(x, view);
    if (!contained) return ZOL_ERR_NONE;
    if (msg == gensym("willfree")) {
        jboxview_dropview(x, view);
        return ZOL_ERR_NONE;
    }
    if (msg != gensym("attr_modified") || !data) return ZOL_ERR_NONE;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (name == gensym("zoomfactor")) {
        follow_zoom(view, contained);
        // The zoom goes to the one held view concerned, but the offset is sent again to all of
        // them.
        for (const auto &entry : *x->views) jboxview_sendoffset(x, entry.second);
    } else if (name == gensym("presentation")) {
        tell_presentation(x, view, contained);
    }
    return ZOL_ERR_NONE;
}

// Adapts the caller's array of two doubles to the t_pt that jboxview_hittest takes. The point is
// copied back afterwards, so a change made to it there reaches the caller; with a null point,
// hitbox and part are left untouched.
void *boxview_hittest(t_jboxview *, t_object *box, t_object *view, double *point,
                      t_object **hitbox, t_atom_long *part) noexcept
{
    if (!point) return nullptr;
    t_pt at{point[0], point[1]};
    jboxview_hittest(box, view, &at, part, hitbox, nullptr);
    point[0] = at.x;
    point[1] = at.y;
    return nullptr;
}

}  // namespace

// Sends the record's offset as two floats, x then y. It changes nothing in the record, so it can
// be repeated freely; a view without the method is passed over.
void jboxview_sendoffset(t_jboxview *x, t_object *contained) noexcept
{
    static t_symbol *const updateoffset = gensym("updateoffset");
    if (!contained || !zgetfn(contained, updateoffset)) return;
    t_atom offset[2];
    atom_setfloat(&offset[0], x->offset[0]);
    atom_setfloat(&offset[1], x->offset[1]);
    object_method_typed(contained, updateoffset, 2, offset, nullptr);
}

// Takes the pair out of the table, lets the holder release the view, ends both attachments and
// frees the held view. A view that is not in the table is ignored, which also covers a second call
// during the release.
void jboxview_dropview(t_jboxview *x, t_object *view) noexcept
{
    for (auto it = x->views->begin(); it != x->views->end(); ++it) {
        if (it->first != view) continue;
        t_object *contained = it->second;
        x->views->erase(it);  // first: releasing may come back here
        static t_symbol *const getholder = gensym("getholder");
        t_object *holder = nullptr;
        if (zgetfn(contained, getholder)) object_method(contained, getholder, &holder);
        if (holder && zgetfn(holder, gensym("release"))) object_method(holder, gensym("release"));
        // Both attachments end before the free, so the held view's own willfree does not come back
        // to this box view. The return must follow, since the erase left the iterator invalid.
        object_detach_byptr(x, view);
        object_detach_byptr(x, contained);
        object_free(contained);
        return;
    }
}

void jboxview_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(boxview_notify), "notify", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(boxview_hittest), "hittest");
}

// The handlers take their object as a t_jbox, so the class given must be one whose objects begin
// with that record. The box view class is initialised before they are added.
void jboxview_addboxmethods(t_class *c) noexcept
{
    jboxview_initclass();
    class_addcodemethod(c, as_method(box_internalnewpatcherview), "internalnewpatcherview");
    class_addcodemethod(c, as_method(box_freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(box_displaycontainingview), "displaycontainingview");
    class_addcodemethod(c, as_method(box_mousedown), "mousedown");
    class_addcodemethod(c, as_method(box_mousedrag), "mousedrag");
    class_addcodemethod(c, as_method(box_mouseup), "mouseup");
    class_addcodemethod(c, as_method(box_clearsizecache), "clearsizecache");
}
