// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot menu box. It draws nothing: its component lies over the box in the view it was
   made for and pops up the snapshot object's snapshots, ticking the current one. The view owns
   that component; the box only looks at it through a safe pointer. */
#include "ui/windows/toolbars/snapshotmenu.h"

#include <algorithm>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_translation.h"

namespace {

// Implements a box whose popup menu lists the snapshots of an attached object and restores the
// chosen one or adds a new one. A view gets the menu component through newpatcherview, and rebuild
// fills it from the snapshot object whenever that object is set or reports a changed list. A
// choice travels back from the component through itemChosen to menu_itemselected. The box keeps
// attachments to the snapshot object and to one visible view, and drops its pointers when they
// report being freed.
constexpr int32_t menu_box_flags = 67;

// Stays null until registration succeeds; menu_new allocates from it.
t_class *menu_class = nullptr;

namespace snapshotmenu_local {
// Null before a view has made the component, and again once that component is deleted, since the
// safe pointer clears itself. Callers must test the result.
ToolbarSnapshotMenuComponent *componentOf(toolbarsnapshotmenu *x)
{
    return x->menu ? dynamic_cast<ToolbarSnapshotMenuComponent *>(x->menu->getComponent())
                   : nullptr;
}
}  // namespace snapshotmenu_local

t_atom_long answerOf(void *answer)
{
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(answer));
}

namespace snapshotmenu_local {
t_atom_long ask(t_object *o, const char *message)
{
    // An object without the method counts as answering 0, so a missing getnumsnapshots gives a
    // menu holding just the New... entry.
    return zgetfn(o, gensym(message)) ? answerOf(object_method(o, gensym(message))) : 0;
}

void rebuild(toolbarsnapshotmenu *x)
{
    t_object *o = x->snapshotObject;
    if (!o) return;
    // Comes before the count is read, so that the object can bring its list up to date first.
    if (zgetfn(o, gensym("updatefilesnapshots"))) object_method(o, gensym("updatefilesnapshots"));
    ToolbarSnapshotMenuComponent *c = componentOf(x);
    if (!c) return;
    const t_atom_long n = ask(o, "getnumsnapshots");
    const t_atom_long current = ask(o, "getcurrentsnapshot");
    c->clear();
    const bool named = zgetfn(o, gensym("getsnapshotname")) != nullptr;
    // Each entry's value is its zero-based index, which menu_itemselected later passes to restore.
    // Three snapshots get the values 0, 1 and 2, and New... follows with its own value.
    for (t_atom_long i = 0; i < std::min<t_atom_long>(n, snapshotmenu_maxentries); ++i) {
        auto *name = named ? reinterpret_cast<t_symbol *>(object_method(
                                 o, gensym("getsnapshotname"), reinterpret_cast<void *>(i)))
                           : nullptr;
        c->addItem(name ? name->s_name : "", static_cast<double>(i));
    }
    // Selected before New... is added, so the current index can match only a snapshot entry.
    c->selectByValue(static_cast<double>(current));
    c->addItem(str_tr("New..."), snapshotmenu_newvalue);
    c->repaint();
}
}  // namespace snapshotmenu_local

void showVisibility(toolbarsnapshotmenu *x)
{
    // Without a visible view nothing changes here; the visible field keeps the setting, and
    // menu_vis applies it later.
    if (ToolbarSnapshotMenuComponent *c = snapshotmenu_local::componentOf(x); c && x->visibleView)
        c->setVisible(x->visible != 0);
}

// Made by a patcher: the patcher, then the box's saved form, which it needs.
void *menu_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<toolbarsnapshotmenu *>(object_alloc(menu_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, menu_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Set before the attributes are read, so that a value in the dictionary can replace it.
    x->visible = 1;
    attr_dictionary_process(x, d);
    if (!dictionary_hasentry(d, gensym("patching_rect"))) {
        t_atom rect[4];
        // Gives 0, 0, 200, 200: origin first, then size.
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], i < 2 ? 0.0 : 200.0);
        object_attr_setvalueof(x, gensym("patching_rect"), 4, rect);
    }
    jbox_ready(&x->box);
    return x;
}

void menu_free(toolbarsnapshotmenu *x) noexcept
{
    if (x->visibleView) object_detach_byptr(x, x->visibleView);
    if (x->snapshotObject) object_detach_byptr(x, x->snapshotObject);
    // The view owns the component, which may outlive the box, so its pointer back must be cleared
    // before the box goes.
    if (ToolbarSnapshotMenuComponent *c = snapshotmenu_local::componentOf(x)) c->forgetBox();
    // Frees only the safe pointer, not the component it refers to.
    delete x->menu;
    x->menu = nullptr;
    jbox_free(&x->box);
}

t_zol_err snapshotobject_set(toolbarsnapshotmenu *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    auto *o = ac > 0 && atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av))
                                                          : nullptr;
    // The old object is detached before the pointer is overwritten, or its notifications would
    // keep coming. An argument that is not an object leaves the box with none.
    if (x->snapshotObject) object_detach_byptr(x, x->snapshotObject);
    x->snapshotObject = o;
    if (o) object_attach_byptr_register(x, o, gensym("nobox"));
    snapshotmenu_local::rebuild(x);
    return ZOL_ERR_NONE;
}

t_zol_err visible_set(toolbarsnapshotmenu *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Any nonzero number is stored as 1, so 5 becomes 1; no argument at all means 0.
    x->visible = ac > 0 && atom_getlong(av) != 0 ? 1 : 0;
    showVisibility(x);
    return ZOL_ERR_NONE;
}

void *menu_newpatcherview(toolbarsnapshotmenu *x, t_object *view) noexcept
{
    if (!view) return nullptr;
    try {
        // Made only for a view that can host it; that view owns it.
        if (!zgetfn(view, gensym("setcontainedcomponent"))) return nullptr;
        juce::Component *parent = nullptr;
        if (zgetfn(view, gensym("getcomponent"))) object_method(view, gensym("getcomponent"), &parent);
        auto *c = new ToolbarSnapshotMenuComponent(&x->box.b_ob, view);
        c->setAlwaysOnTop(true);
        c->setVisible(true);
        // The holder is made once and reused, so after a second call the box refers to the newest
        // component.
        if (!x->menu) x->menu = new juce::Component::SafePointer<juce::Component>();
        *x->menu = c;
        object_method(view, gensym("setcontainedcomponent"), x, c);
    } catch (...) {
        // The function is noexcept, so an exception getting out would end the program.
        return nullptr;
    }
    // Has to follow the assignment to x->menu, through which rebuild finds the component to fill.
    snapshotmenu_local::rebuild(x);
    showVisibility(x);
    return nullptr;
}

void *menu_nothing(toolbarsnapshotmenu *, t_object *) noexcept
{
    // Registered for freepatcherview: the component belongs to the view, so the box has nothing to
    // release.
    return nullptr;
}

void *menu_vis(toolbarsnapshotmenu *x, t_object *view) noexcept
{
    if (!view) return nullptr;
    // Just one view is tracked at a time; a different earlier one is detached before it is
    // replaced.
    if (x->visibleView && x->visibleView != view) object_detach_byptr(x, x->visibleView);
    object_attach_byptr_register(x, view, gensym("nobox"));
    x->visibleView = view;
    showVisibility(x);
    return nullptr;
}

void *menu_invis(toolbarsnapshotmenu *x, t_object *view) noexcept
{
    // A view other than the tracked one can go invisible without affecting the box.
    if (view && view == x->visibleView) {
        object_detach_byptr(x, view);
        x->visibleView = nullptr;
    }
    return nullptr;
}

void menu_itemselected(toolbarsnapshotmenu *x, t_atom_long v) noexcept
{
    t_object *o = x->snapshotObject;
    if (!o) return;
    if (v == static_cast<t_atom_long>(snapshotmenu_newvalue)) {
        const t_atom_long current = snapshotmenu_local::ask(o, "getcurrentsnapshot");
        auto *name = zgetfn(o, gensym("proposename"))
                         ? static_cast<t_symbol *>(object_method(o, gensym("proposename"),
                                                                 reinterpret_cast<void *>(current)))
                         : nullptr;
        // The count is one past the last index in use: with snapshots 0, 1 and 2, addsnapshot
        // receives 3 and the proposed name.
        const t_atom_long n = snapshotmenu_local::ask(o, "getnumsnapshots");
        t_atom av[2];
        atom_setlong(&av[0], n);
        atom_setsym(&av[1], name ? name : gensym(""));
        t_eventcontext *context = eventcontext_new(ZOL_EVENT_UI, 772, 0, o);
        // The context surrounds just the addsnapshot call and is ended only if it was created,
        // which keeps set and end paired.
        if (context) eventcontext_set(context);
        object_method_typed(o, gensym("addsnapshot"), 2, av, nullptr);
        if (context) eventcontext_end();
        return;
    }
    // Tested after the New... value, so this limit cannot swallow that entry.
    if (v > 9999) return;
    t_atom a;
    atom_setlong(&a, v);
    object_method_typed(o, gensym("restore"), 1, &a, nullptr);
}

void *menu_notify(toolbarsnapshotmenu *x, t_symbol *s, t_symbol *msg, void *sender,
                  void *data) noexcept
{
    if (sender && sender == x->snapshotObject) {
        if (msg == gensym("free")) {
            // A changed list is ignored while no component or visible view exists; newpatcherview
            // fills the menu when it makes a component.
            x->snapshotObject = nullptr;  // gone: nothing left to detach from
        } else if (msg == gensym("snapshotlistchanged") && snapshotmenu_local::componentOf(x) &&
                   x->visibleView) {
            snapshotmenu_local::rebuild(x);
        }
    } else if (sender && sender == x->visibleView && msg == gensym("free")) {
        object_detach_byptr(x, x->visibleView);
        x->visibleView = nullptr;
    }
    // The box's own handling gets every notification, including those dealt with above.
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

}  // namespace

// The box is held as a plain pointer, which is why menu_free calls forgetBox.
ToolbarSnapshotMenuComponent::ToolbarSnapshotMenuComponent(t_object *b, t_object *v) : box(b)
{
    owner = this;
    itemObject = nullptr;
    view = v;
    arrowStyle = 2;
    textLeft = 1;
    useEllipsis = true;
    fontHeight = 13.0f;
}

void ToolbarSnapshotMenuComponent::mouseDown(const juce::MouseEvent &e)
{
    showPopup(e);
}

void ToolbarSnapshotMenuComponent::itemChosen()
{
    // The cast back works only while the box header is the first member of toolbarsnapshotmenu,
    // since the constructor was given the address of that header.
    if (box)
        menu_itemselected(reinterpret_cast<toolbarsnapshotmenu *>(box),
                          static_cast<t_atom_long>(getSelectedValue()));
}

void toolbarsnapshotmenu_initclass(void) noexcept
{
    // Makes repeated calls harmless. After a failed registration menu_class is still null, so a
    // later call tries again.
    if (menu_class) return;
    t_class *c = class_new("toolbarsnapshotmenu", as_method(menu_new), as_method(menu_free),
                           sizeof(toolbarsnapshotmenu), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, menu_box_flags);
    class_addcodemethod(c, as_method(menu_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(menu_nothing), "freepatcherview");
    class_addcodemethod(c, as_method(menu_vis), "patcherview_vis");
    class_addcodemethod(c, as_method(menu_invis), "patcherview_invis");
    class_addmethod(c, as_method(menu_itemselected), "itemselected", ZOL_ARG_LONG, 0);
    class_addcodemethod(c, as_method(menu_notify), "notify");
    class_addattr(c, attr_offset_new("visible", gensym("char"), 0, nullptr,
                                     as_method(visible_set),
                                     offsetof(toolbarsnapshotmenu, visible)));
    class_addattr(c, attr_offset_new("snapshotobject", gensym("object"), 0, nullptr,
                                     as_method(snapshotobject_set),
                                     offsetof(toolbarsnapshotmenu, snapshotObject)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) menu_class = c;
}
