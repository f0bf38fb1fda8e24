// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot panel object: it owns the panel's patcher and view, follows the selection of the
   view its holder window shows, and keeps the reference object the list and the commands work
   on. It lives as long as its patcher: the patcher's "free" frees it. */
#include <cstdio>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/windows/toolwindows/snapshotwindow.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Stays null until registration succeeds; snapshotwindow_initclass uses it to tell whether its
// work is done.
t_class *window_class = nullptr;
// One setting shared by all panels. It is read when a panel next chooses its object, so changing
// it does not update a panel by itself.
bool showPatcherSnapshots = true;

// Registers x to hear o's notifications, which arrive in window_notify. A null object is ignored,
// here and in detach, so callers pass their fields without testing them.
void attach(snapshotwindow *x, t_object *o, const char *space = "nobox")
{
    if (o) object_attach_byptr_register(x, o, gensym(space));
}

void detach(snapshotwindow *x, t_object *o)
{
    if (o) object_detach_byptr(x, o);
}

// A missing argument and one that is not an object both give null.
t_object *objectArg(int32_t ac, t_atom *av, int32_t i)
{
    return i < ac && atom_gettype(&av[i]) == atomtype_obj ? static_cast<t_object *>(atom_getobj(&av[i]))
                                                         : nullptr;
}

// Names the title after the reference object: "patcher" for a patcher, the help name where the
// object offers one, otherwise its class name. The pattern is translated before the name goes in,
// so a patcher gives "patcher snapshots" in the user's language. Without a patcher there is
// nothing to title.
void setTitle(snapshotwindow *x)
{
    if (!x->patcher) return;
    char title[512];
    t_object *o = x->refObject;
    if (o) {
        char name[256] = "";
        if (object_classname(o) == gensym("jpatcher")) {
            std::snprintf(name, sizeof name, "%s", "patcher");
        } else if (zgetfn(o, gensym("helpname"))) {
            object_method(o, gensym("helpname"), name);
            name[sizeof name - 1] = '\0';
        } else {
            std::snprintf(name, sizeof name, "%s", object_classname(o)->s_name);
        }
        strnformat_tr(title, sizeof title, "%s snapshots", name);
    } else {
        std::snprintf(title, sizeof title, "%s", str_tr("snapshots"));
    }
    object_attr_setsym(x->patcher, gensym("title"), gensym(title));
}

// Builds the panel's patcher and puts the list box in it. x->patcher stays null on failure, and
// the callers test for that.
void buildPatcher(snapshotwindow *x, t_object *refObject)
{
    t_dictionary *inner = dictionary_new();
    t_atom rect[4];
    const double defrect[4] = {600, 100, 250, 600};
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], defrect[i]);
    dictionary_appendatoms(inner, gensym("defrect"), 4, rect);
    dictionary_appendsym(inner, gensym("title"), gensym("snapshots"));
    dictionary_appendlong(inner, gensym("presentation"), 0);
    dictionary_appendlong(inner, gensym("noedit"), 1);
    dictionary_appendsym(inner, gensym("toolbarid"), gensym("snapshots"));
    t_atom a;
    atom_setobj(&a, inner);
    x->patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    // The dictionary is only needed to create the patcher, so it is freed whether or not that
    // worked.
    object_free(inner);
    if (!x->patcher) return;
    object_attr_setvalueof(x->patcher, gensym("defrect"), 4, rect);
    jcolor_linkcolor(x->patcher, gensym("inspector_background"), gensym("locked_bgcolor"));
    object_attr_setlong(x->patcher, gensym("locked"), 1);
    // The patcher itself need not scroll: snapshotwindow_fit keeps the list box as large as the
    // view, and the list scrolls inside it.
    object_attr_setlong(x->patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(x->patcher, gensym("enablevscroll"), 0);
    attach(x, x->patcher);
    x->listBox = newobject_strformat(x->patcher,
                                     "@zolclass snapshotlistview @patching_rect %.2f %.2f %.2f %.2f",
                                     600.0, 100.0, 250.0, 600.0);
    if (x->listBox) object_attr_setobj(x->listBox, gensym("owner"), x);
    // Comes after listBox is stored, because snapshotwindow_setreference hands the object on to
    // the list box through that field.
    snapshotwindow_setreference(x, refObject);
    attach(x, x->listBox, "box");
}

// Replaces any view made earlier. The old one is detached before it is freed, so its "free" does
// not come back through window_notify. own decides only whether the second argument is passed.
void *window_makepatcherview(snapshotwindow *x, t_ptr_int own) noexcept
{
    if (x->view) {
        detach(x, x->view);
        object_free(x->view);
        x->view = nullptr;
    }
    if (!x->patcher) return nullptr;
    t_atom av[2];
    atom_setobj(&av[0], x->patcher);
    atom_setsym(&av[1], gensym(""));
    x->view = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("patcherview"), own ? 2 : 1, av));
    if (!x->view) return nullptr;
    attach(x, x->view);
    object_attr_setobj(x->view, gensym("owner"), x);
    return x->view;
}

// Takes the reference object and the holder, both optional. With a holder the panel's view is
// placed inside it; without one the panel opens its own window.
void *window_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<snapshotwindow *>(object_alloc(window_class));
    if (!x) return nullptr;
    t_object *refObject = objectArg(ac, av, 0);
    x->holder = objectArg(ac, av, 1);
    t_object *zol = gensym("zol")->s_thing;
    // Read before the panel has any view, so it is the window that was active when the panel was
    // asked for.
    t_object *active = zol ? static_cast<t_object *>(object_attr_getobj(zol, gensym("activewindow")))
                           : nullptr;
    buildPatcher(x, refObject);
    if (x->holder) {
        window_makepatcherview(x, 0);
        // The holder writes its window into x->holderWindow, which snapshotwindow_follow compares
        // with the active window.
        if (zgetfn(x->holder, gensym("getholder")))
            object_method(x->holder, gensym("getholder"), &x->holderWindow);
        if (x->view) object_method(x->holder, gensym("setdocwindowview"), x->view);
    } else {
        window_makepatcherview(x, 1);
        if (x->patcher) object_method(x->patcher, gensym("vis"));
    }
    x->application = zol;
    attach(x, x->application);
    // Last, because following needs the view, the holder and holderWindow to be in place.
    snapshotwindow_follow(x, active);
    return x;
}

// The panel frees its view and patcher, but only detaches from the application, the tracked view
// and the reference object, which belong to others.
void window_free(snapshotwindow *x) noexcept
{
    // Tells window_notify that the panel is already being freed, so a "free" from the patcher does
    // not free it a second time.
    x->freeing = 1;
    detach(x, x->application);
    detach(x, x->trackedView);
    detach(x, x->refObject);
    detach(x, x->listBox);
    x->trackedView = x->refObject = x->application = nullptr;
    if (x->view) {
        detach(x, x->view);
        object_free(x->view);
        x->view = nullptr;
    }
    if (t_object *p = x->patcher) {
        // Cleared before the patcher is freed, so a notification during that call no longer
        // matches this field.
        x->patcher = nullptr;
        detach(x, p);
        object_free(p);
    }
}

// For attr_modified, data is the attribute that changed. Without data the answer is null, which
// matches none of the names compared.
t_symbol *nameOf(void *data)
{
    return data ? static_cast<t_symbol *>(object_method(data, gensym("getname"))) : nullptr;
}

// Routes what the attached objects send: "free" clears the pointers to the sender, attribute
// changes and drag messages lead to a new choice, a new fit or a new view to follow.
void *window_notify(snapshotwindow *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (!sender) return nullptr;
    if (msg == gensym("free")) {
        // patcher and view are both cleared before x is freed, so window_free finds neither and
        // does not free them again.
        if (sender == x->patcher) {
            detach(x, x->patcher);
            detach(x, x->view);
            x->patcher = nullptr;
            x->view = nullptr;  // the patcher takes its views along
            if (!x->freeing) object_free(x);
            return nullptr;
        }
        // Separate tests, not an else chain, so a sender held in more than one field is cleared
        // from each. The list box is told as well when the reference object goes, or it would keep
        // the pointer.
        if (sender == x->trackedView) x->trackedView = nullptr;
        if (sender == x->refObject) {
            x->refObject = nullptr;
            if (x->listBox) object_attr_setobj(x->listBox, gensym("refobject"), nullptr);
        }
        if (sender == x->listBox) x->listBox = nullptr;
        if (sender == x->view) x->view = nullptr;
        if (sender == x->application) x->application = nullptr;
        return nullptr;
    }
    if (msg == gensym("attr_modified")) {
        t_symbol *name = nameOf(data);
        // Another active window may mean another view to follow; a new size of the panel's view
        // refits the list. A change of snapshotvalid chooses again although the object is the
        // same, which passes it to the list box anew.
        if (sender == x->application && name == gensym("activewindow"))
            snapshotwindow_follow(x, static_cast<t_object *>(
                                         object_attr_getobj(x->application, gensym("activewindow"))));
        else if (sender == x->view && name == gensym("rect"))
            snapshotwindow_fit(x);
        else if (sender == x->trackedView && name == gensym("selectedboxes") && !x->dragging)
            snapshotwindow_choose(x);
        else if (sender == x->refObject && name == gensym("snapshotvalid"))
            snapshotwindow_choose(x);
        return nullptr;
    }
    // Selection changes are ignored during a drag in the tracked view; the single choice at
    // enddrag catches up with whatever is selected by then.
    if (sender == x->trackedView && msg == gensym("startdrag")) {
        x->dragging = 1;
    } else if (sender == x->trackedView && msg == gensym("enddrag")) {
        x->dragging = 0;
        snapshotwindow_choose(x);
    } else if (sender == x->refObject && msg == gensym("snapshotlistchanged")) {
        snapshotwindow_choose(x);
    }
    return nullptr;
}

void *window_getautosave(snapshotwindow *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        x->refObject ? object_attr_getlong(x->refObject, gensym("autosavesnapshot")) : 0));
}

// Null when no view is tracked or its view has no patcher; window_setautosave then writes the
// attribute itself.
t_object *trackedController(snapshotwindow *x)
{
    t_object *p = x->trackedView ? static_cast<t_object *>(
                                       object_attr_getobj(x->trackedView, gensym("patcher")))
                                 : nullptr;
    return p ? static_cast<t_object *>(object_attr_getobj(p, gensym("controller"))) : nullptr;
}

// Goes through the tracked patcher's controller where there is one, and otherwise sets the
// attribute directly.
void *window_setautosave(snapshotwindow *x, t_ptr_int v) noexcept
{
    if (!x->refObject) return nullptr;
    if (t_object *controller = trackedController(x)) {
        jpatchercontroller_setautosavesnapshot(controller, x->refObject, v);  // one undo step
    } else {
        object_attr_setlong(x->refObject, gensym("autosavesnapshot"), v);
    }
    return nullptr;
}

// Hides just one command, and only while the reference object is something other than a patcher.
// With no reference object it stays visible.
void *window_toolbarcommandvisible(snapshotwindow *x, t_symbol *command) noexcept
{
    const bool hide = command == gensym("sidebarpatchersnapshots") && x->refObject &&
                      object_classname(x->refObject) != gensym("jpatcher");
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(hide ? 0 : 1));
}

// The result says whether the command is enabled; *out is set to 1 in either case.
void *window_updatecommand(snapshotwindow *x, t_symbol *command, int32_t *out) noexcept
{
    if (out) *out = 1;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(object_commandenabled(x, command)));
}

// Called by the list's model after the selected row changes, so that the toolbar matches it. A
// patcher without a view has no commands to update.
void *window_refreshcommands(snapshotwindow *x) noexcept
{
    t_object *first = x->patcher ? static_cast<t_object *>(
                                       object_attr_getobj(x->patcher, gensym("firstview")))
                                 : nullptr;
    if (first) object_method(first, gensym("commandupdate"));
    return nullptr;
}

}  // namespace

// -1 also when the list box is gone, so callers have one value for no selection.
t_atom_long snapshotwindow_selection(snapshotwindow *x) noexcept
{
    return x->listBox ? object_attr_getlong(x->listBox, gensym("selectedsnapshot")) : -1;
}

// May be called with the object already set: the old one is detached before the new one is
// attached, and the other order would leave a repeated object detached. Null is allowed and
// empties the list. The title and the autosave state depend on the object, so both are updated
// after it.
void snapshotwindow_setreference(snapshotwindow *x, t_object *o) noexcept
{
    if (x->refObject) detach(x, x->refObject);
    x->refObject = o;
    attach(x, o);
    if (x->listBox) object_attr_setobj(x->listBox, gensym("refobject"), o);
    setTitle(x);
    object_notify(x, gensym("updateautosavesnapshotstate"), nullptr);
}

// Picks the object to work on from the tracked view's selection: one box that can take snapshots
// gives its object, no box gives the patcher if that is switched on, and several boxes or an
// unsuitable one give none. A hidden panel keeps what it has.
void snapshotwindow_choose(snapshotwindow *x) noexcept
{
    if (!x->view || !object_attr_getlong(x->view, gensym("visible"))) return;
    std::vector<t_object *> boxes;
    if (x->trackedView) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The call allocates the atom array and the caller frees it. If it fails, boxes stays
        // empty and is treated like an empty selection.
        if (object_attr_getvalueof(x->trackedView, gensym("selectedboxes"), &ac, &av) ==
                ZOL_ERR_NONE && av) {
            for (int32_t i = 0; i < ac; ++i)
                if (atom_gettype(&av[i]) == atomtype_obj)
                    boxes.push_back(static_cast<t_object *>(atom_getobj(&av[i])));
            sysmem_freeptr(av);
        }
    }
    t_object *candidate = nullptr;
    if (boxes.size() == 1) {
        t_object *o = jbox_get_object(boxes[0]);
        // A box's object must have the method and also answer non-zero; for the patcher below,
        // having the method is enough.
        if (o && zgetfn(o, gensym("cansnapshot")) && object_method(o, gensym("cansnapshot")))
            candidate = o;
    } else if (boxes.empty() && x->trackedView && showPatcherSnapshots) {
        auto *p = static_cast<t_object *>(object_attr_getobj(x->trackedView, gensym("patcher")));
        if (p && zgetfn(p, gensym("cansnapshot"))) candidate = p;
    }
    // Setting the same object again would refresh the list under the open editor. A different
    // object goes through even during an edit, since the edited name belongs to the old one.
    if (candidate == x->refObject && x->listBox &&
        object_attr_getlong(x->listBox, gensym("rowtoedit")) != -1)
        return;  // a name is being edited
    snapshotwindow_setreference(x, candidate);
    snapshotwindow_fit(x);
}

// Makes the list box fill the view from its top left corner: a view of 250 by 600 gives 0 0 250
// 600. The view's mode decides which of the box's two rectangles is set, because only that one is
// in use.
void snapshotwindow_fit(snapshotwindow *x) noexcept
{
    if (!x->view || !x->listBox) return;
    t_rect r = {};
    if (object_attr_get_rect(x->view, gensym("rect"), &r) != ZOL_ERR_NONE) return;
    t_atom av[4];
    atom_setfloat(&av[0], 0);
    atom_setfloat(&av[1], 0);
    atom_setfloat(&av[2], r.width);
    atom_setfloat(&av[3], r.height);
    const bool presentation = object_attr_getlong(x->view, gensym("presentation")) != 0;
    object_attr_setvalueof(x->listBox, gensym(presentation ? "presentation_rect" : "patching_rect"),
                           4, av);
}

// Acts only when the active window is the holder's. Activating the panel's own view, another
// window or the view already tracked changes nothing, so working in the panel does not lose the
// object it shows.
void snapshotwindow_follow(snapshotwindow *x, t_object *w) noexcept
{
    t_object *assoc = w && zgetfn(w, gensym("getassoc"))
                          ? static_cast<t_object *>(object_method(w, gensym("getassoc")))
                          : nullptr;
    if ((assoc && assoc == x->view) || !x->holder) return;
    if ((assoc && assoc == x->trackedView) || w != x->holderWindow) return;
    detach(x, x->trackedView);
    // Cleared first, so a holder without the method leaves no view tracked and the old, detached
    // one is not used again.
    x->trackedView = nullptr;
    // The view answers its current tab's view.
    if (zgetfn(x->holder, gensym("currenttabpatcherview")))
        x->trackedView = static_cast<t_object *>(object_method(x->holder, gensym("currenttabpatcherview")));
    attach(x, x->trackedView);
    snapshotwindow_choose(x);
}

bool snapshotwindow_showpatchersnapshots(void) noexcept
{
    return showPatcherSnapshots;
}

void snapshotwindow_toggleshowpatcher(void) noexcept
{
    showPatcherSnapshots = !showPatcherSnapshots;
}

// Either argument may be null; window_new reads them in this order, reference object first.
t_object *snapshotwindow_new(t_object *refObject, t_object *holder) noexcept
{
    t_atom av[2];
    atom_setobj(&av[0], refObject);
    atom_setobj(&av[1], holder);
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("snapshotwindow"), 2, av));
}

// Can be called repeatedly; once the class is registered it returns at once.
void snapshotwindow_initclass(void) noexcept
{
    if (window_class) return;
    // buildPatcher creates a snapshotlistview box, so that class has to exist before the first
    // panel is made.
    snapshotlistview_initclass();
    t_class *c = class_new("snapshotwindow", as_method(window_new), as_method(window_free),
                           sizeof(snapshotwindow), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(window_makepatcherview), "makepatcherview");
    class_addcodemethod(c, as_method(window_notify), "notify");
    class_addcodemethod(c, as_method(window_getautosave), "getautosavesnapshotstate");
    class_addcodemethod(c, as_method(window_setautosave), "setautosavesnapshotstate");
    class_addcodemethod(c, as_method(window_toolbarcommandvisible), "toolbarcommandvisible");
    class_addcodemethod(c, as_method(window_updatecommand), "updatecommand");
    class_addcodemethod(c, as_method(window_refreshcommands), "refreshcommands");
    class_addattr(c, attr_offset_new("patcherview", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(snapshotwindow, view)));
    snapshotwindow_addcommands(c);
    // Stored only after registration succeeds, so after a failure the next call tries again.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) window_class = c;
}
