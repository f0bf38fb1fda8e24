// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list box of the panel: the "snapshotlistview" box, its attributes and messages,
   and the component it shows in its patcher view (snapshotlistview.h). The list's actions come
   here as messages and go on to the box's owner, the panel. */
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/snapshotlistview.h"
#include "ui/windows/toolwindows/snapshotwindow.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_translation.h"

namespace {

// Given both to jbox_initclass and to jbox_new, so the class and each box made from it agree on
// their flags.
constexpr int32_t list_box_flags = 67;

// Null until registration succeeds; it is the class list_new allocates from and the guard against
// registering twice.
t_class *list_class = nullptr;

namespace snapshotlistview_local {
// The live component, or null: before the first patcher view there is no SafePointer, and once the
// view's component has been deleted the SafePointer reads null by itself. Each caller has to test
// the result.
snapshotlistviewComponent *componentOf(snapshotlistview *x)
{
    return x->component ? dynamic_cast<snapshotlistviewComponent *>(x->component->getComponent())
                        : nullptr;
}
}  // namespace snapshotlistview_local

// Does nothing while no component exists, so attribute setters can call it during construction.
void refresh(snapshotlistview *x)
{
    if (snapshotlistviewComponent *c = snapshotlistview_local::componentOf(x)) c->refresh();
}

// The list's actions: each goes to the owner, then the list repaints.
void forward(snapshotlistview *x, const char *message)
{
    // A registered command on the owner is preferred; failing that, a plain method of the same
    // name is called. An owner with neither gets nothing, and the list is still refreshed.
    if (x->owner) {
        method command = nullptr;
        if (object_getcommand(x->owner, gensym(message), &command) == ZOL_ERR_NONE)
            object_handlecommand(x->owner, gensym(message), nullptr, nullptr, nullptr);
        else if (zgetfn(x->owner, gensym(message)))
            object_method(x->owner, gensym(message));
    }
    refresh(x);
}

// Pairs the message this box receives with the one its owner is sent. For example, "addsnapshot"
// arriving here leaves as "snapshotwindowaddsnapshot", while the first two pass under the same
// name.
struct Action {
    const char *list;
    const char *owner;
};
constexpr Action actions[] = {{"doubleclicked", "doubleclicked"},
                              {"deleteselectedsnapshot", "deleteselectedsnapshot"},
                              {"snapshotselected", "snapshotwindowsnapshot"},
                              {"addsnapshot", "snapshotwindowaddsnapshot"},
                              {"renameselectedsnapshot", "snapshotwindoweditsnapshot"},
                              {"toggleembedsnapshot", "snapshotwindowtoggleembedsnapshot"}};

// These methods receive only the box, not the name of the message that called them, so the table
// index is fixed at compile time: one instance per entry.
template <size_t I>
void *action(snapshotlistview *x) noexcept
{
    forward(x, actions[I].owner);
    return nullptr;
}

void *list_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The dictionary is expected as an object in the second atom; with fewer than two atoms, or
    // another type there, d stays null.
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;  // only from its saved form
    auto *x = static_cast<snapshotlistview *>(object_alloc(list_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, list_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Defaults go in before attr_dictionary_process, so that values saved in the dictionary
    // replace them and not the reverse.
    x->fontname = gensym("");
    x->rowtoedit = -1;
    x->insertionindex = -1;
    x->lastselectedrow = -1;
    x->selectedRow = -1;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void list_free(snapshotlistview *x) noexcept
{
    // The component can outlive the box, so it is told to drop its pointer before the box's memory
    // goes.
    if (snapshotlistviewComponent *c = snapshotlistview_local::componentOf(x)) c->forgetOwner();
    // This frees only the SafePointer; the component it points to is not deleted here.
    delete x->component;
    x->component = nullptr;
    jbox_free(&x->box);
}

void *list_newpatcherview(snapshotlistview *x, t_object *view) noexcept
{
    // The component is made only for a view that can take it through "setcontainedcomponent".
    if (!view || !zgetfn(view, gensym("setcontainedcomponent"))) return nullptr;
    // The function is noexcept, so an exception escaping from the allocation or from JUCE would
    // end the program; it is swallowed here.
    try {
        auto *c = new snapshotlistviewComponent(&x->box.b_ob);
        c->setVisible(true);
        if (!x->component) x->component = new juce::Component::SafePointer<juce::Component>();
        *x->component = c;
        object_method(view, gensym("setcontainedcomponent"), x, c);
        // Applies a selection set before the component existed. Rows below 1 are the heading or no
        // selection.
        if (x->selectedRow >= 1) c->getList().selectRow((int)x->selectedRow);
    } catch (...) {
    }
    refresh(x);
    return nullptr;
}

// Accepts view messages that need no work here: the component is handed over in
// list_newpatcherview, and the SafePointer notices its deletion.
void *list_nothing(snapshotlistview *, t_object *) noexcept
{
    return nullptr;
}

void *list_focus(snapshotlistview *x, bool on)
{
    x->focused = on ? 1 : 0;
    jbox_redraw(&x->box);
    return nullptr;
}

void *list_focusgained(snapshotlistview *x) noexcept
{
    return list_focus(x, true);
}

void *list_focuslost(snapshotlistview *x) noexcept
{
    return list_focus(x, false);
}

void *list_notify(snapshotlistview *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

t_zol_err selected_get(snapshotlistview *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    // The list's own selection once it is shown: a click changes it without telling the box.
    const snapshotlistviewComponent *c = snapshotlistview_local::componentOf(x);
    const t_atom_long row = c ? c->getListSelectedRow() : x->selectedRow;
    // List rows count the heading and the attribute does not: row 1 reads as snapshot 0, while row
    // 0 and -1 both read as -1.
    atom_setlong(*av, row >= 1 ? row - 1 : -1);
    return ZOL_ERR_NONE;
}

t_zol_err selected_set(snapshotlistview *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return ZOL_ERR_GENERIC;
    // The inverse of the getter's shift: snapshot 0 is stored as row 1, and -1 becomes row 0,
    // which reads back as -1.
    x->selectedRow = atom_getlong(av) + 1;  // row 0 is the heading
    if (snapshotlistviewComponent *c = snapshotlistview_local::componentOf(x)) {
        c->getList().updateContent();  // the count may have changed with the selection
        c->getList().selectRow((int)x->selectedRow);
        c->getList().syncSelection();
        c->repaint();
    }
    return ZOL_ERR_NONE;
}

t_zol_err refreshing_object_set(snapshotlistview *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // An empty or non-object value clears the reference. The pointer is stored without taking
    // ownership.
    x->refobject = ac > 0 && atom_gettype(av) == atomtype_obj
                       ? static_cast<t_object *>(atom_getobj(av))
                       : nullptr;
    refresh(x);
    return ZOL_ERR_NONE;
}

t_zol_err rowtoedit_set(snapshotlistview *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Stored as given, without the one-row shift that selectedsnapshot applies; no argument means
    // -1, no row.
    x->rowtoedit = ac > 0 ? atom_getlong(av) : -1;
    refresh(x);
    return ZOL_ERR_NONE;
}

}  // namespace

void snapshotlistview_initclass(void) noexcept
{
    if (list_class) return;
    t_class *c = class_new("snapshotlistview", as_method(list_new), as_method(list_free),
                           sizeof(snapshotlistview), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, list_box_flags);
    class_addcodemethod(c, as_method(list_notify), "notify");
    class_addcodemethod(c, as_method(list_nothing), "patcherview_vis");
    class_addcodemethod(c, as_method(list_nothing), "patcherview_invis");
    class_addcodemethod(c, as_method(list_nothing), "freepatcherview");
    class_addcodemethod(c, as_method(list_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(list_focusgained), "focusgained");
    class_addcodemethod(c, as_method(list_focuslost), "focuslost");
    // A template index must be a constant, so the entries are written out; a new entry in actions
    // needs its own line here.
    class_addcodemethod(c, as_method(action<0>), actions[0].list);
    class_addcodemethod(c, as_method(action<1>), actions[1].list);
    class_addcodemethod(c, as_method(action<2>), actions[2].list);
    class_addcodemethod(c, as_method(action<3>), actions[3].list);
    class_addcodemethod(c, as_method(action<4>), actions[4].list);
    class_addcodemethod(c, as_method(action<5>), actions[5].list);
    using L = snapshotlistview;
    class_addattr(c, attr_offset_new("fontname", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(L, fontname)));
    class_addattr(c, attr_offset_new("scrollpos", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(L, scrollpos)));
    class_addattr(c, attr_offset_new("refobject", gensym("object"), 0, nullptr,
                                     as_method(refreshing_object_set), offsetof(L, refobject)));
    class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(L, owner)));
    class_addattr(c, attr_offset_new("focused", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(L, focused)));
    // Has accessors instead of a field offset, because its value is shifted by one and is read
    // from the live list when there is one.
    class_addattr(c, attribute_new("selectedsnapshot", gensym("long"), 0, as_method(selected_get),
                                   as_method(selected_set)));
    class_addattr(c, attr_offset_new("rowtoedit", gensym("long"), 0, nullptr,
                                     as_method(rowtoedit_set), offsetof(L, rowtoedit)));
    // This and the other offset attributes without a setter only store their value; writing them
    // does not refresh the list.
    class_addattr(c, attr_offset_new("draggedrow", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(L, draggedrow)));
    class_addattr(c, attr_offset_new("insertionindex", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(L, insertionindex)));
    class_addattr(c, attr_offset_new("lastselectedrow", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(L, lastselectedrow)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 100 100");
    // list_class is set only on success, so after a failed registration a later call tries again.
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) list_class = c;
}
