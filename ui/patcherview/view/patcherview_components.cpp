// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's messages that hand out its components and reach a box's component: the
   content, the frame with or without asking the window's root view, the mapping overlay, a
   box's component with its contained native component, progress bar and drawing layers, a
   child laid over the canvas, a popup menu for the window, and the frame's click screen. A
   box without a component in this view leaves an out pointer null and answers -1 where an
   answer is asked for. Main thread. */
#include <array>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"

namespace {

BoxComponent *component_of(PatcherView *x, t_object *box)
{
    return x->canvas && box ? x->canvas->findBoxComponent(box) : nullptr;
}

void *view_patchercontentcomponent(PatcherView *x, juce::Component **out) noexcept
{
    juce::Component *content = x->canvas ? x->canvas->getContent() : nullptr;
    if (out) *out = content;
    return content;
}

void *view_getframecomponent_nosearch(PatcherView *x, juce::Component **out) noexcept
{
    if (out) *out = x->patcherframe;
    return x->patcherframe;
}

void *view_mappingoverlaycomponent(PatcherView *x, juce::Component **out) noexcept
{
    juce::Component *overlay =
        x->canvas && x->canvas->getViewport() ? x->canvas->getViewport()->getOverlay() : nullptr;
    if (out) *out = overlay;
    return overlay;
}

void *view_boxcomponent(PatcherView *x, t_object *box, BoxComponent **out) noexcept
{
    BoxComponent *c = component_of(x, box);
    if (out) *out = c;
    return c;
}

void *view_getcontainedcomponent(PatcherView *x, t_object *box, juce::Component **out) noexcept
{
    BoxComponent *c = component_of(x, box);
    juce::Component *contained = c ? c->getContainedComponent() : nullptr;
    if (out) *out = contained;
    return contained;
}

void *view_setcontainedcomponent(PatcherView *x, t_object *box, juce::Component *c) noexcept
{
    BoxComponent *b = component_of(x, box);
    if (!b) return patcherview_answer(-1);
    b->setContainedComponent(c, true);
    return patcherview_answer(0);
}

void *view_setcontainedcomponentnotransform(PatcherView *x, t_object *box,
                                            juce::Component *c) noexcept
{
    BoxComponent *b = component_of(x, box);
    if (!b) return patcherview_answer(-1);
    b->setContainedComponent(c, false);
    return patcherview_answer(0);
}

void *view_forgetcontainedcomponent(PatcherView *x, t_object *box) noexcept
{
    BoxComponent *b = component_of(x, box);
    if (!b) return patcherview_answer(-1);
    b->releaseContainedComponent();
    return patcherview_answer(0);
}

void *view_setchildcomponent(PatcherView *x, juce::Component *c) noexcept
{
    if (!x->canvas || !c) return patcherview_answer(-1);
    x->canvas->addAndMakeVisible(c);
    c->toFront(false);
    return patcherview_answer(0);
}

void *view_startprogress(PatcherView *x, t_object *box, double *value) noexcept
{
    BoxComponent *b = component_of(x, box);
    if (!b) return patcherview_answer(-1);
    b->startProgress(value);
    return patcherview_answer(0);
}

void *view_stopprogress(PatcherView *x, t_object *box) noexcept
{
    BoxComponent *b = component_of(x, box);
    if (!b) return patcherview_answer(-1);
    b->stopProgress();
    return patcherview_answer(0);
}

void *view_getboxlayer(PatcherView *x, t_object *box, t_symbol *name) noexcept
{
    BoxComponent *b = component_of(x, box);
    return b ? b->getLayer(name, true) : nullptr;
}

void *view_invalidateboxlayer(PatcherView *x, t_object *box, t_symbol *name) noexcept
{
    BoxComponent *b = component_of(x, box);
    return patcherview_answer(b ? b->invalidateLayer(name) : -1);
}

void *view_removeboxlayer(PatcherView *x, t_object *box, t_symbol *name) noexcept
{
    BoxComponent *b = component_of(x, box);
    return patcherview_answer(b ? b->removeLayer(name) : -1);
}

void *view_invalidateallboxlayers(PatcherView *x, t_object *box) noexcept
{
    BoxComponent *b = component_of(x, box);
    if (!b) return patcherview_answer(-1);
    b->invalidateAllLayers();
    return patcherview_answer(0);
}

// The context of the paint under way, which a box's painting draws through.
void *view_getjgraphics(PatcherView *x) noexcept
{
    return x->jgraphics;
}

// The menu serves the window's "getwind" object, so its items run for the window.
void *view_popupmenu(PatcherView *x, t_jmenu *menu, t_ptr_int px, t_ptr_int py) noexcept
{
    if (!menu) return patcherview_answer(-1);
    t_object *target = &x->ob;
    if (x->window && zgetfn(x->window, gensym("getwind"))) {
        auto *wind = static_cast<t_object *>(object_method(x->window, gensym("getwind")));
        if (wind) target = wind;
    }
    return patcherview_answer(jmenu_popup(menu, target, int32_t(px), int32_t(py)));
}

void *view_addclickscreen(PatcherView *x, t_object *target, t_ptr_int top, t_ptr_int left,
                          t_ptr_int bottom, t_ptr_int right) noexcept
{
    if (!x->patcherframe) return patcherview_answer(-1);
    x->patcherframe->showClickScreen(
        target, {int32_t(top), int32_t(left), int32_t(bottom), int32_t(right)});
    return patcherview_answer(0);
}

void *view_removeclickscreen(PatcherView *x) noexcept
{
    if (!x->patcherframe) return patcherview_answer(-1);
    x->patcherframe->removeClickScreen();
    return patcherview_answer(0);
}

// The owner draws boxes of its own look: it hears the canvas's look change.
void *view_updatelookandfeel(PatcherView *x) noexcept
{
    if (x->owner && zgetfn(x->owner, gensym("updatelookandfeel")))
        object_method(x->owner, gensym("updatelookandfeel"));
    return nullptr;
}

// The viewport takes the view's scroll bar settings again; the broadcast's values carry no
// setting of their own.
void *view_refreshscrollbarmode(PatcherView *x, void *, void *, void *) noexcept
{
    if (x->canvas && x->canvas->getViewport())
        x->canvas->getViewport()->setScrollBarsShown(x->enablevscroll, x->enablehscroll);
    return nullptr;
}

}  // namespace

void patcherview_addcomponentmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_patchercontentcomponent), "patchercontentcomponent");
    class_addcodemethod(c, as_method(view_getframecomponent_nosearch), "getframecomponent_nosearch");
    class_addcodemethod(c, as_method(view_mappingoverlaycomponent), "mappingoverlaycomponent");
    class_addcodemethod(c, as_method(view_boxcomponent), "boxcomponent");
    class_addcodemethod(c, as_method(view_getcontainedcomponent), "getcontainedcomponent");
    class_addcodemethod(c, as_method(view_setcontainedcomponent), "setcontainedcomponent");
    class_addcodemethod(c, as_method(view_setcontainedcomponentnotransform),
                        "setcontainedcomponentnotransform");
    class_addcodemethod(c, as_method(view_forgetcontainedcomponent), "forgetcontainedcomponent");
    class_addcodemethod(c, as_method(view_setchildcomponent), "setchildcomponent");
    class_addcodemethod(c, as_method(view_startprogress), "startprogress");
    class_addcodemethod(c, as_method(view_stopprogress), "stopprogress");
    class_addcodemethod(c, as_method(view_getboxlayer), "getboxlayer");
    class_addcodemethod(c, as_method(view_invalidateboxlayer), "invalidateboxlayer");
    class_addcodemethod(c, as_method(view_removeboxlayer), "removeboxlayer");
    class_addcodemethod(c, as_method(view_invalidateallboxlayers), "invalidateallboxlayers");
    class_addcodemethod(c, as_method(view_getjgraphics), "getjgraphics");
    class_addcodemethod(c, as_method(view_popupmenu), "popupmenu");
    class_addcodemethod(c, as_method(view_addclickscreen), "addclickscreen");
    class_addcodemethod(c, as_method(view_removeclickscreen), "removeclickscreen");
    class_addcodemethod(c, as_method(view_updatelookandfeel), "updatelookandfeel");
    class_addcodemethod(c, as_method(view_refreshscrollbarmode), "refreshscrollbarmode");
}
