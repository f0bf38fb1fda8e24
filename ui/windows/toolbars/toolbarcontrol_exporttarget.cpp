// SPDX-License-Identifier: GPL-3.0-or-later
/* The export-target menu control. In a window whose view is owned by the export package's
   patcher object ("wexopatcher"), it lists "no export target" and the targets that owner
   hands out, selects the one its "remotetarget" names, and tells the owner the user's pick.
   The targets are fetched once per menu object and kept, even when the owner changes. */
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_translation.h"

namespace {

// Keeps a drop-down in step with the object that owns the current view. The control object
// attaches to three things: the view, the view's owner if it is a "wexopatcher", and the
// application object, whose "activewindow" changes make it look for a new current view. The
// component fills its entries while painting, by asking the control object for the target list,
// which that object fetches from the owner and frees at its own end. A pick goes back through
// "setitem" to the owner, and a changed "remotetarget" moves the selection.
t_class *export_class = nullptr;

namespace toolbarcontrol_exporttarget_local {
t_object *application()
{
    // The application object is whatever is bound to this symbol. It may be null, which attachTo
    // and detachFrom both accept.
    return gensym("zol")->s_thing;
}

ToolbarWexoTargetMenuComponent *componentOf(wexotargetmenu *x)
{
    return dynamic_cast<ToolbarWexoTargetMenuComponent *>(x->base.component);
}
}  // namespace toolbarcontrol_exporttarget_local

t_object *ownerOf(t_object *view)
{
    return view ? static_cast<t_object *>(object_attr_getobj(view, gensym("owner"))) : nullptr;
}

void attachTo(t_object *client, t_object *x)
{
    if (x) object_attach_byptr_register(client, x, gensym("nobox"));
}

void detachFrom(t_object *client, t_object *x)
{
    if (x) object_detach_byptr(client, x);
}

namespace toolbarcontrol_exporttarget_local {
void bindOwner(wexotargetmenu *x, t_object *o)
{
    // Binding the same owner again must not attach twice, so it returns early.
    if (o == x->exportPatcher) return;
    detachFrom(&x->base.ob, x->exportPatcher);
    x->exportPatcher = nullptr;
    // Symbols are unique per text, so comparing pointers compares the class names. An owner of
    // another class leaves the control unbound; passing null is how export_free detaches.
    if (o && object_classname(o) == gensym("wexopatcher")) {
        attachTo(&x->base.ob, o);
        x->exportPatcher = o;
    }
}
}  // namespace toolbarcontrol_exporttarget_local

void updateSelection(wexotargetmenu *x)
{
    ToolbarWexoTargetMenuComponent *c = toolbarcontrol_exporttarget_local::componentOf(x);
    if (!c) return;
    // Entry 0 is "no export target", so targets sit one place further down. A result of -1,
    // meaning no match, therefore selects entry 0.
    c->setSelectedIndex(wexotargetmenu_targetindex(x) + 1);
}

void *export_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<wexotargetmenu>(export_class, item, control);
    if (!x) return nullptr;
    // This has to be null before bindOwner runs, which compares with it and detaches from it.
    x->exportPatcher = nullptr;
    x->targets = nullptr;
    x->view = toolbarcontrol_currentview(item);
    attachTo(&x->base.ob, x->view);
    toolbarcontrol_exporttarget_local::bindOwner(x, ownerOf(x->view));
    x->application = toolbarcontrol_exporttarget_local::application();
    attachTo(&x->base.ob, x->application);
    return x;
}

// Detaches from all it attached to, so no notification reaches a freed menu.
void export_free(wexotargetmenu *x) noexcept
{
    detachFrom(&x->base.ob, x->view);
    detachFrom(&x->base.ob, x->application);
    toolbarcontrol_exporttarget_local::bindOwner(x, nullptr);
    if (x->targets) object_free(x->targets);
    x->targets = nullptr;
}

void *export_createcomponent(wexotargetmenu *x, juce::Component **out) noexcept
{
    try {
        toolbarcontrol_setcomponent(
            &x->base,
            new ToolbarWexoTargetMenuComponent(x->base.item, &x->base.ob, x->base.control), out);
    } catch (...) {
    }
    return nullptr;
}

void *export_targetlist(wexotargetmenu *x, t_linklist **out) noexcept
{
    // The owner writes the list straight into the object's field. While the field is null, each
    // call asks again; once it is set, the owner isn't asked any more.
    if (!x->targets)
        if (t_object *owner = ownerOf(x->view))
            object_method(owner, gensym("gettargets"), &x->targets);
    if (out) *out = x->targets;
    return x->targets;
}

void *export_setitem(wexotargetmenu *x, const char *name) noexcept
{
    // The owner is read from the view at the moment of the pick, not taken from exportPatcher, and
    // a view without one gives a warning instead of a message.
    t_object *owner = ownerOf(x->view);
    if (!owner) {
        object_warn(nullptr, "method %s called on invalid object", "wexoremote");
        return nullptr;
    }
    t_atom a;
    atom_setsym(&a, gensym(name ? name : ""));
    object_method_typed(owner, gensym("wexoremote"), 1, &a, nullptr);
    return nullptr;
}

void *export_notify(wexotargetmenu *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (msg == gensym("free")) {
        // Whichever pointers name the freed object are cleared, so later detach calls skip it.
        if (sender == x->view) x->view = nullptr;
        if (sender == x->application) x->application = nullptr;
        if (sender == x->exportPatcher) x->exportPatcher = nullptr;
        return nullptr;
    }
    if (msg != gensym("attr_modified") || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (name == gensym("remotetarget")) {
        updateSelection(x);
    } else if (name == gensym("owner") && sender && sender == x->view) {
        toolbarcontrol_exporttarget_local::bindOwner(x, ownerOf(x->view));
    } else if (name == gensym("activewindow") && x->application && sender == x->application &&
               object_attr_getobj(x->application, gensym("activewindow"))) {
        t_object *view2 = toolbarcontrol_currentview(x->base.item);
        if (view2 == x->view) return nullptr;
        // The old view is detached while x->view still names it. The owner is bound last, since it
        // depends on the new view.
        detachFrom(&x->base.ob, x->view);
        attachTo(&x->base.ob, view2);
        x->view = view2;
        toolbarcontrol_exporttarget_local::bindOwner(x, ownerOf(view2));
    }
    return nullptr;
}

// A target's name: its answer to "getname" when it has one; else the text the export package
// keeps first after the object header. A pointer that is no live object gives no name.
const char *targetName(void *item)
{
    auto *o = static_cast<t_object *>(item);
    if (!o || !liveobject_check(o)) return nullptr;
    // The symbol is looked up once and kept, as this function runs for each target in a list.
    static t_symbol *const getname = gensym("getname");
    if (zgetfn(o, getname)) {
        auto *name = static_cast<t_symbol *>(object_method(o, getname));
        return name ? name->s_name : nullptr;
    }
    return reinterpret_cast<wexotarget *>(o)->name;
}

}  // namespace

// Finds the zero-based place of the owner's "remotetarget" in the list by comparing names. With
// targets A and B and "remotetarget" B the result is 1, which updateSelection turns into entry 2.
// No owner, no list fetched yet or no match gives -1; targets without a name are passed over.
int wexotargetmenu_targetindex(wexotargetmenu *x) noexcept
{
    t_object *owner = ownerOf(x->view);
    t_symbol *remote = owner ? object_attr_getsym(owner, gensym("remotetarget")) : nullptr;
    if (!remote || !x->targets) return -1;
    const t_atom_long count = linklist_getsize(x->targets);
    for (t_atom_long i = 0; i < count; ++i) {
        const char *name = targetName(linklist_getindex(x->targets, i));
        if (name && std::strcmp(name, remote->s_name) == 0) return static_cast<int>(i);
    }
    return -1;
}

void ToolbarWexoTargetMenuComponent::fillEntries()
{
    // Once there are entries they are kept, so repeated paints don't add them again.
    if (!items.empty() || !getItemObject()) return;
    t_linklist *targets = nullptr;
    object_method(getItemObject(), gensym("targetlist"), &targets);
    // Nothing to list yet: the next paint asks again.
    if (!targets || linklist_getsize(targets) == 0) return;
    t_symbol *none = symbol_tr(gensym("no export target"));
    addItem(none ? none->s_name : "no export target", 1);
    const t_atom_long count = linklist_getsize(targets);
    for (t_atom_long i = 0; i < count; ++i) {
        const char *name = targetName(linklist_getindex(targets, i));
        // Values start at 2 because 1 belongs to "no export target": the first target has index 1
        // and value 2. A nameless target still gets an entry, so that entry positions keep
        // matching list positions.
        addItem(name ? name : "", static_cast<double>(i + 2));
    }
    selectByValue(1);
}

void ToolbarWexoTargetMenuComponent::paint(juce::Graphics &g)
{
    // The entries are filled before the base class paints, so the first paint that finds targets
    // can already show the selected one.
    fillEntries();
    ToolbarMenuComponent::paint(g);
}

void ToolbarWexoTargetMenuComponent::itemChosen()
{
    // The index is checked before use, since the menu may have no selection or no entries.
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(items.size())) return;
    object_method(getItemObject(), gensym("setitem"),
                  items[static_cast<size_t>(selectedIndex)].text.c_str());
}

void wexotargetmenu_initclass(void) noexcept
{
    if (export_class) return;
    t_class *c = class_new("wexotargetmenu", as_method(export_new), as_method(export_free),
                           sizeof(wexotargetmenu), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(export_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(export_targetlist), "targetlist");
    class_addcodemethod(c, as_method(export_setitem), "setitem");
    class_addcodemethod(c, as_method(export_notify), "notify");
    // If registration fails the pointer stays null, and a later call goes through the whole setup
    // again.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) export_class = c;
}
