// SPDX-License-Identifier: GPL-3.0-or-later
/* The zoom menu control: the zoom factor of the window's current view as a percentage, set
   from a fixed list. It follows the current view: the one of its frame when it is made, and
   again whenever the application's active window changes. A choice goes to the object
   associated with the window of the view current at that moment. */
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/zoomsteps.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "zol_attr.h"

namespace {

// Keeps a zoom percentage in step with a view and sends the user's choice back to it. The object
// attaches to the view and to the application, and zoom_notify turns their messages into a new
// stored factor or a change of view. The factor is stored in the object because it is known before
// the component exists; zoom_createcomponent shows it once the component is made. A choice takes
// the other direction, from itemChosen to the zoomfactor attribute of the target.
// toolbarmenus_initclass has to register the class before zoom_new can allocate from it.
t_class *zoom_class = nullptr;

namespace toolbarcontrol_zoom_local {
t_object *application()
{
    return gensym("zol")->s_thing;
}

ToolbarViewZoomMenuComponent *componentOf(viewzoommenu *x)
{
    // Null while there is no component; callers then only store the factor.
    return dynamic_cast<ToolbarViewZoomMenuComponent *>(x->base.component);
}

void attachTo(t_object *client, t_object *x)
{
    if (x) object_attach_byptr_register(client, x, gensym("nobox"));
}

void detachFrom(t_object *client, t_object *x)
{
    if (x) object_detach_byptr(client, x);
}
}  // namespace toolbarcontrol_zoom_local

void *zoom_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<viewzoommenu>(zoom_class, item, control);
    if (!x) return nullptr;
    x->view = toolbarcontrol_currentview(item);
    toolbarcontrol_zoom_local::attachTo(&x->base.ob, x->view);
    // Without a view the factor is 0 and the menu reads "0%".
    x->zoom = x->view ? object_attr_getfloat(x->view, gensym("zoomfactor")) : 0;
    x->application = toolbarcontrol_zoom_local::application();
    toolbarcontrol_zoom_local::attachTo(&x->base.ob, x->application);  // to hear "activewindow"
    return x;
}

// Detaches from all it attached to, so no notification reaches a freed menu.
void zoom_free(viewzoommenu *x) noexcept
{
    toolbarcontrol_zoom_local::detachFrom(&x->base.ob, x->view);
    toolbarcontrol_zoom_local::detachFrom(&x->base.ob, x->application);
}

void *zoom_createcomponent(viewzoommenu *x, juce::Component **out) noexcept
{
    try {
        auto *made = new ToolbarViewZoomMenuComponent(x->base.item, &x->base.ob, x->base.control);
        toolbarcontrol_setcomponent(&x->base, made, out);
        // Replaces the 100% selected by the constructor with the factor read in zoom_new.
        made->showZoom(x->zoom);
    } catch (...) {
    }
    return nullptr;
}

void *zoom_notify(viewzoommenu *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (msg == gensym("free")) {
        // Forgetting a freed object keeps zoom_free, or a later change of view, from detaching
        // from a dead pointer.
        if (sender == x->view) x->view = nullptr;
        if (sender == x->application) x->application = nullptr;
        return nullptr;
    }
    if (msg != gensym("attr_modified") || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (name == gensym("zoomfactor")) {
        // Stored even without a component, so that one made later starts from the current factor.
        x->zoom = object_attr_getfloat(sender, gensym("zoomfactor"));
        if (ToolbarViewZoomMenuComponent *c = toolbarcontrol_zoom_local::componentOf(x))
            c->showZoom(x->zoom);
        return nullptr;
    }
    t_object *app = x->application;
    // When no window is active the menu goes on following its last view.
    if (name != gensym("activewindow") || !app || sender != app ||
        !object_attr_getobj(app, gensym("activewindow")))
        return nullptr;
    t_object *view2 = toolbarcontrol_currentview(x->base.item);
    if (view2 == x->view) return nullptr;
    // The old view is detached before x->view is overwritten, as that is the only pointer to it
    // kept here.
    toolbarcontrol_zoom_local::detachFrom(&x->base.ob, x->view);
    toolbarcontrol_zoom_local::attachTo(&x->base.ob, view2);
    x->view = view2;
    // Read at once: the new view reports its factor only when it changes, and the old percentage
    // would stay until then.
    x->zoom = view2 ? object_attr_getfloat(view2, gensym("zoomfactor")) : 0;
    if (ToolbarViewZoomMenuComponent *c = toolbarcontrol_zoom_local::componentOf(x))
        c->showZoom(x->zoom);
    return nullptr;
}

}  // namespace

ToolbarViewZoomMenuComponent::ToolbarViewZoomMenuComponent(PatcherToolbarItemComponent *i,
                                                           t_object *o, jcontrol *c)
    : ToolbarMenuComponent(i, o, c)
{
    // The label is rounded to a whole percent, but the item's value is the exact step, and that is
    // what itemChosen sends.
    for (double step : zoomsteps::steps)
        addItem(std::to_string(static_cast<int>(step * 100 + 0.5)) + "%", step);
    selectByValue(1.0);
}

void ToolbarViewZoomMenuComponent::showZoom(double x)
{
    // Adding 0.5 makes the cast round to the nearest percent: 0.29 * 100 falls just below 29 in a
    // double and would otherwise be cut to 28.
    const int percent = static_cast<int>(x * 100 + 0.5);
    setDisplayValue(x, juce::String(percent) + "%");
}

void ToolbarViewZoomMenuComponent::itemChosen()
{
    // The stored factor is not touched here; it changes in zoom_notify when the followed view
    // reports its zoomfactor.
    t_object *target = toolbarcontrol_assoc(toolbarcontrol_currentview(item));
    if (target) object_attr_setfloat(target, gensym("zoomfactor"), getSelectedValue());
}

void toolbarmenus_initclass(void) noexcept
{
    // The check covers this class alone, so that wexotargetmenu_initclass is called each time.
    if (!zoom_class) {
        t_class *c = class_new("viewzoommenu", as_method(zoom_new), as_method(zoom_free),
                               sizeof(viewzoommenu), nullptr, ZOL_ARG_CANT, 0);
        class_addcodemethod(c, as_method(zoom_createcomponent), "createcomponent");
        class_addcodemethod(c, as_method(zoom_notify), "notify");
        if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) zoom_class = c;
    }
    wexotargetmenu_initclass();
}
