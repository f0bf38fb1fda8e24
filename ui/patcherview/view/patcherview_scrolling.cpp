// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's scrolling messages ("scrollto", "scrollselectedobjectsintoview"), the notice that
   its rectangle changed ("resizenotify") and whether a drag over it is under way
   ("dragactive"). Main thread. */
#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_sysmem.h"

namespace {

void *view_scrollto(PatcherView *x, const t_pt *point, void *animate) noexcept
{
    // The flag arrives as a pointer-sized message argument, so any non-null value asks for
    // animation; a null point leaves the scroll position alone.
    if (x->canvas && point) x->canvas->scrollToPoint({point->x, point->y}, animate != nullptr);
    return nullptr;
}

// The span of the selected boxes in the view's mode.
bool selection_span(PatcherView *x, juce::Rectangle<double> &span)
{
    long count = 0;
    t_atom *boxes = nullptr;
    // A non-zero result ends here with span untouched, and the caller then does not scroll.
    if (x->canvas->getSelectedBoxes(&count, &boxes) != 0) return false;
    t_symbol *which = gensym(x->presentation ? "presentation_rect" : "patching_rect");
    bool any = false;
    for (long i = 0; i < count; ++i) {
        auto *box = static_cast<t_object *>(atom_getobj(boxes + i));
        double r[4] = {0, 0, 0, 0};
        // A box that yields fewer than four numbers is skipped; its zeros would otherwise count as
        // a rectangle at the origin.
        if (!box || object_attr_getdouble_array(box, which, 4, r) < 4) continue;
        const juce::Rectangle<double> one(r[0], r[1], r[2], r[3]);
        // The first usable box sets the span and later ones widen it: 10 10 50 20 joined with 100
        // 40 30 30 gives 10 10 120 60.
        span = any ? span.getUnion(one) : one;
        any = true;
    }
    // The array is released here, after the last read of its atoms; the boxes themselves are not
    // freed.
    if (boxes) sysmem_freeptr(boxes);
    return any;
}

void *view_scrollselected(PatcherView *x, void *animate) noexcept
{
    if (!x->canvas) return nullptr;
    juce::Rectangle<double> span;
    if (selection_span(x, span)) x->canvas->scrollRectToVisible(span, animate != nullptr);
    return nullptr;
}

void *view_resizenotify(PatcherView *x) noexcept
{
    // Sends only the notice: the view's stored rectangle is not written here.
    if (t_object *attr = object_attr_get(&x->ob, gensym("rect")))
        object_notify(&x->ob, gensym("attr_modified"), attr);
    return nullptr;
}

void *view_dragactive(PatcherView *x, void *flag) noexcept
{
    const char on = flag ? 1 : 0;
    // The flag is reduced to 0 or 1 first, so repeating the same state returns before any repaint.
    if (on == x->dragactive) return nullptr;
    x->dragactive = on;
    if (x->canvas) {
        if (juce::Component *content = x->canvas->getViewport()->getViewedComponent())
            content->repaint();
        else
            x->canvas->repaint();
    }
    return nullptr;
}

}  // namespace

void patcherview_addscrollingmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_scrollto), "scrollto");
    class_addcodemethod(c, as_method(view_scrollselected), "scrollselectedobjectsintoview");
    class_addcodemethod(c, as_method(view_resizenotify), "resizenotify");
    class_addcodemethod(c, as_method(view_dragactive), "dragactive");
}
