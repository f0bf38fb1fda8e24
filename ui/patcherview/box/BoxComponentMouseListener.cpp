// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/BoxComponentMouseListener.h"

#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_geometry.h"
#include "zol_jdisplay.h"
#include "zol_linklist.h"

// Relays the JUCE mouse events of one box component and its nested children to the patcher's box
// listeners as named messages. The handlers go through forward, or through forwardCrossing for
// enter and leave, and both end in the static tell, which converts the point and modifiers once
// and then calls each listener that has a method of that name. The component is held by a
// SafePointer, so once it is gone the handlers and the destructor do nothing.
BoxComponentMouseListener::BoxComponentMouseListener(BoxComponent *b) : box(b)
{
    if (b) b->addMouseListener(this, true);
}

BoxComponentMouseListener::~BoxComponentMouseListener()
{
    if (auto *b = box.getComponent()) b->removeMouseListener(this);
}

long BoxComponentMouseListener::modifierBits(const juce::ModifierKeys &m)
{
    return jkeyboard_convert_modifiers(m.getRawFlags(), 0);
}

juce::Point<double> BoxComponentMouseListener::boxPoint(BoxComponent *b, const juce::MouseEvent &e)
{
    if (!b) return {};
    // The component covers the box's rectangle of the view's mode at the view's zoom, with
    // the margin around it: the box's corner is at the margin.
    const double zoom = b->getCanvas() ? b->getCanvas()->transform()->getZoom() : 1.0;
    // The event may come from a nested child, so its position is first brought into the box
    // component's own coordinates.
    const juce::Point<float> local = b->getLocalPoint(e.eventComponent, e.position);
    const double m = b->marginPixels();
    // With a margin of 14 pixels at zoom 2, local x 34 gives (34 - 14) / 2 = 10 canvas units;
    // points in the margin come out negative.
    return {(local.x - m) / zoom, (local.y - m) / zoom};
}

void BoxComponentMouseListener::forward(const char *selector, const juce::MouseEvent &e)
{
    tell(box.getComponent(), selector, e);
}

void BoxComponentMouseListener::forwardCrossing(const char *selector, const juce::MouseEvent &e)
{
    BoxComponent *b = box.getComponent();
    // The walk stops at the box itself, so the canvas that contains the box never counts, only one
    // nested in it.
    for (juce::Component *c = e.eventComponent; c && c != b; c = c->getParentComponent())
        if (dynamic_cast<PatcherComponent *>(c)) return;
    forward(selector, e);
}

void BoxComponentMouseListener::tell(BoxComponent *b, const char *selector, const juce::MouseEvent &e)
{
    PatcherComponent *canvas = b ? b->getCanvas() : nullptr;
    if (!canvas) return;
    t_linklist *listeners = jpatcher_boxlisteners(canvas->getPatcher());
    if (!listeners || linklist_getsize(listeners) == 0) return;
    const juce::Point<double> p = boxPoint(b, e);
    const t_pt pt = {p.x, p.y};
    const long mods = modifierBits(e.mods);
    t_symbol *s = gensym(selector);
    // A copy, so that a listener may take itself off while it is told.
    std::vector<t_object *> told;
    const t_atom_long n = linklist_getsize(listeners);
    for (t_atom_long i = 0; i < n; ++i)
        if (auto *listener = static_cast<t_object *>(linklist_getindex(listeners, i))) told.push_back(listener);
    for (t_object *listener : told) {
        // A listener told earlier in this loop may have freed one that is still in the copy.
        if (!liveobject_check(listener)) continue;
        method m = zgetfn(listener, s);
        if (!m) continue;
        // The method must have exactly this signature, with the point passed by value; its answer
        // is dropped.
        as_function<void *(*)(t_object *, t_object *, t_object *, t_pt, long)>(m)(listener, b->getObject(),
                                                                                canvas->getView(), pt, mods);
    }
}
