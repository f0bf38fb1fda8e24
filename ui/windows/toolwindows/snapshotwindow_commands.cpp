// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot panel's commands and their enablers: each acts on the reference object and the
   list's selected snapshot, and does nothing without them. Edits of the list run inside a user
   event context naming the reference object, as a click in the list does. */
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/snapshotwindow.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_windows.h"

namespace {

using W = snapshotwindow;

namespace snapshotwindow_commands_local {
// Menu commands and their enablers are paired here, and snapshotwindow_addcommands hangs the pairs
// on a window class. An enabler answers nonzero when its command may run, judging by the reference
// object, the list's selection or the undo controller of the tracked view's patcher. Questions go
// through ask, which looks the method up first and passes integers as pointer-sized words; orders
// that carry an index mostly go through sendLong as a typed atom. Nothing is remembered between
// calls: the selection and the reference object are read afresh from the panel each time.
void *word(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

// Gives 0 for a null object and for one that has no such method, so an object that lacks
// "cansnapshot" looks the same to the enablers as one that answers no.
t_atom_long ask(t_object *o, const char *message, void *arg = nullptr)
{
    if (!o || !zgetfn(o, gensym(message))) return 0;
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(object_method(o, gensym(message), arg)));
}
}  // namespace snapshotwindow_commands_local

// The number travels as one typed atom, unlike in ask, where it is an untyped word, and the result
// is dropped. No check for the method is made first.
void sendLong(t_object *o, const char *message, t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    object_method_typed(o, gensym(message), 1, &a, nullptr);
}

// Runs send inside a user event context whose data is the reference object.
template <class F>
void inContext(t_object *o, F send)
{
    // The context only surrounds the edit: if it can't be made, the edit still runs, and
    // eventcontext_end is skipped so that it never ends a context that was not set here.
    t_eventcontext *context = eventcontext_new(ZOL_EVENT_UI, 772, 0, o);
    if (context) eventcontext_set(context);
    send();
    if (context) eventcontext_end();
}

// Commands that work on a snapshot need both the object to act on and the list that tells which
// snapshot is meant.
bool ready(W *x)
{
    return x->refObject && x->listBox;
}

t_atom_long sel(W *x)
{
    return snapshotwindow_selection(x);
}

namespace snapshotwindow_commands_local {
// Undo belongs to the patcher of the tracked view, not to the reference object. Null comes back
// when there is no tracked view or its patcher is null, and callers must test for it.
t_object *controller(W *x)
{
    t_object *p = x->trackedView ? static_cast<t_object *>(
                                       object_attr_getobj(x->trackedView, gensym("patcher")))
                                 : nullptr;
    return p ? static_cast<t_object *>(object_attr_getobj(p, gensym("controller"))) : nullptr;
}
}  // namespace snapshotwindow_commands_local

/* Commands */

void *closesidebar(W *x, t_symbol *) noexcept
{
    if (x->trackedView) object_method(x->trackedView, gensym("closesidebar"));
    return nullptr;
}

// Stands in the command slot of entries of which only the enabler matters, as it sets a check mark
// or greys the item.
void *nothing(W *, t_symbol *) noexcept
{
    return nullptr;
}

// The setting is shared by all panels, so it is flipped first and this panel then chooses its
// reference object again under the new value.
void *patchersnapshots(W *x, t_symbol *) noexcept
{
    snapshotwindow_toggleshowpatcher();
    snapshotwindow_choose(x);
    return nullptr;
}

void *restore(W *x, t_symbol *) noexcept
{
    if (ready(x)) sendLong(x->refObject, "restore", sel(x));
    return nullptr;
}

void *update(W *x, t_symbol *) noexcept
{
    if (!ready(x)) return nullptr;
    // With snapshot 2 selected, s and v are both 2, so slot 2 is written again and then made
    // current.
    const t_atom_long s = sel(x);
    const t_atom_long v =
        s < -1 ? snapshotwindow_commands_local::ask(x->refObject, "getcurrentsnapshot") : s;
    // Both messages go to this one object, even if the first of them makes the panel take another
    // reference object.
    t_object *o = x->refObject;
    inContext(o, [&] {
        sendLong(o, "snapshot", v);
        if (zgetfn(o, gensym("setcurrentsnapshot")))
            object_method(o, gensym("setcurrentsnapshot"), snapshotwindow_commands_local::word(s));
    });
    return nullptr;
}

namespace snapshotwindow_commands_local {
// The new snapshot's name and index are settled before the event context opens; only the edit
// itself runs inside it. Afterwards the list's selection is moved to whatever snapshot the object
// then reports as current.
void *add(W *x, t_symbol *) noexcept
{
    if (!ready(x)) return nullptr;
    t_object *o = x->refObject;
    const t_atom_long last = object_attr_getlong(x->listBox, gensym("lastselectedrow"));
    // The object may propose a name based on the row selected last. Without "proposename", or when
    // it answers null, an empty symbol is sent, so the second atom is a valid symbol either way.
    auto *name = zgetfn(o, gensym("proposename"))
                     ? reinterpret_cast<t_symbol *>(object_method(o, gensym("proposename"), word(last)))
                     : nullptr;
    // The count before the addition serves as the new index: with three snapshots, the message
    // carries 3 and the name.
    const t_atom_long n = ask(o, "getnumsnapshots");
    t_atom av[2];
    atom_setlong(&av[0], n);
    atom_setsym(&av[1], name ? name : gensym(""));
    inContext(o, [&] { object_method_typed(o, gensym("addsnapshot"), 2, av, nullptr); });
    // Both pointers are read again from the panel, because adding a snapshot sends messages that
    // may have changed its list or reference object.
    if (x->listBox && x->refObject)
        object_attr_setlong(x->listBox, gensym("selectedsnapshot"),
                            ask(x->refObject, "getcurrentsnapshot"));
    return nullptr;
}
}  // namespace snapshotwindow_commands_local

void *doubleclicked(W *x) noexcept
{
    // This arrives as a plain message with no enabler in front of it, so the test for a real
    // selection is made here; a negative selection restores nothing.
    if (ready(x) && sel(x) >= 0) sendLong(x->refObject, "restore", sel(x));
    return nullptr;
}

void *edit(W *x, t_symbol *) noexcept
{
    if (ready(x)) object_attr_setlong(x->listBox, gensym("rowtoedit"), sel(x));
    return nullptr;
}

void *toggleembed(W *x, t_symbol *) noexcept
{
    if (!ready(x)) return nullptr;
    const t_atom_long s = sel(x);
    // A state of 0 is turned into 1 and any other state into 0. An object without
    // "getembedsnapshot" counts as 0, so it is asked to embed.
    const t_atom_long e = snapshotwindow_commands_local::ask(
        x->refObject, "getembedsnapshot", snapshotwindow_commands_local::word(s));
    if (zgetfn(x->refObject, gensym("setembedsnapshot")))
        object_method(x->refObject, gensym("setembedsnapshot"),
                      snapshotwindow_commands_local::word(s),
                      snapshotwindow_commands_local::word(e == 0 ? 1 : 0));
    return nullptr;
}

void *deleteSelected(W *x, t_symbol *) noexcept
{
    if (!ready(x)) return nullptr;
    t_object *o = x->refObject;
    // The selection is read before the deletion, which may itself change what the list has
    // selected.
    const t_atom_long s = sel(x);
    inContext(o, [&] { sendLong(o, "deletesnapshot", s); });
    return nullptr;
}

void *exportall(W *x, t_symbol *) noexcept
{
    if (ready(x)) object_method_typed(x->refObject, gensym("exportallsnapshots"), 0, nullptr, nullptr);
    return nullptr;
}

void *exportone(W *x, t_symbol *) noexcept
{
    if (ready(x)) sendLong(x->refObject, "exportsnapshot", sel(x));
    return nullptr;
}

void *importall(W *x, t_symbol *) noexcept
{
    if (ready(x)) object_method_typed(x->refObject, gensym("importsnapshots"), 0, nullptr, nullptr);
    return nullptr;
}

namespace snapshotwindow_commands_local {
void *undo(W *x, t_symbol *) noexcept
{
    if (t_object *c = controller(x)) object_method(c, gensym("undo"));
    return nullptr;
}

void *redo(W *x, t_symbol *) noexcept
{
    if (t_object *c = controller(x)) object_method(c, gensym("redo"));
    return nullptr;
}
}  // namespace snapshotwindow_commands_local

/* Enablers */

void *always(W *, t_symbol *) noexcept
{
    return snapshotwindow_commands_local::word(1);
}

// The answer is always 1, so the item stays enabled; the call is made for its side effect, a check
// mark that shows whether the panel's view has the focus.
void *title(W *x, t_symbol *name) noexcept
{
    const bool focused = x->view && zgetfn(x->view, gensym("hasfocus")) &&
                         object_method(x->view, gensym("hasfocus"));
    jmenu_command_setstate(name, focused ? 1 : 0);
    return snapshotwindow_commands_local::word(1);
}

void *patcherchecked(W *, t_symbol *name) noexcept
{
    jmenu_command_setstate(name, snapshotwindow_showpatchersnapshots() ? 1 : 0);
    return snapshotwindow_commands_local::word(1);
}

// Index 0 is a valid snapshot, hence >= 0. The pointers are tested first, so the selection is not
// asked for without a list.
void *selected(W *x, t_symbol *) noexcept
{
    return snapshotwindow_commands_local::word(x->refObject && x->listBox && sel(x) >= 0);
}

void *cansnapshot(W *x, t_symbol *) noexcept
{
    return snapshotwindow_commands_local::word(
        x->refObject && snapshotwindow_commands_local::ask(x->refObject, "cansnapshot") != 0);
}

// Needs no list box, since exporting everything does not depend on a selection.
void *hassnapshots(W *x, t_symbol *) noexcept
{
    return snapshotwindow_commands_local::word(
        x->refObject && snapshotwindow_commands_local::ask(x->refObject, "getnumsnapshots") > 0);
}

void *hasreference(W *x, t_symbol *) noexcept
{
    return snapshotwindow_commands_local::word(x->refObject != nullptr);
}

// Undo and redo are offered in the panel only when the step on top of the controller's stack is an
// edit of the snapshot list. If the latest step was some other patcher edit, the item is greyed
// rather than undoing work unrelated to the panel.
bool topIsSnapshotEdit(W *x, const char *can, const char *category)
{
    t_object *c = snapshotwindow_commands_local::controller(x);
    if (!c || !snapshotwindow_commands_local::ask(c, can)) return false;
    auto *top = zgetfn(c, gensym(category)) ? static_cast<t_symbol *>(object_method(c, gensym(category)))
                                            : nullptr;
    // Symbols are unique per string, so comparing pointers compares the names. A controller
    // without the category method gives null, which never matches.
    return top == gensym("snapshotlist");
}

void *canundo(W *x, t_symbol *) noexcept
{
    return snapshotwindow_commands_local::word(topIsSnapshotEdit(x, "canundo", "topundocategory"));
}

void *canredo(W *x, t_symbol *) noexcept
{
    return snapshotwindow_commands_local::word(topIsSnapshotEdit(x, "canredo", "topredocategory"));
}

// One row of the table below: the command name, what runs and what enables it. Both functions are
// stored as the generic method type, so the compiler no longer checks their signatures.
struct Command {
    const char *name;
    method command;
    method enabler;
};

}  // namespace

void snapshotwindow_addcommands(t_class *c) noexcept
{
    // A command and its enabler have to agree on what they need: those acting on one snapshot are
    // paired with selected, while adding asks the object itself through cansnapshot, because it
    // must work with an empty list.
    const Command commands[] = {
        {"closesidebar", as_method(closesidebar), as_method(always)},
        {"titleenabler", as_method(nothing), as_method(title)},
        {"sidebarpatchersnapshots", as_method(patchersnapshots), as_method(patcherchecked)},
        {"snapshotwindowrestore", as_method(restore), as_method(selected)},
        {"snapshotwindowsnapshot", as_method(update), as_method(selected)},
        {"snapshotwindowaddsnapshot", as_method(snapshotwindow_commands_local::add),
         as_method(cansnapshot)},
        {"snapshotwindoweditsnapshot", as_method(edit), as_method(selected)},
        {"snapshotwindowtoggleembedsnapshot", as_method(toggleembed), as_method(selected)},
        {"snapshotwindowdeletesnapshot", as_method(deleteSelected), as_method(selected)},
        {"exportallsnapshots", as_method(exportall), as_method(hassnapshots)},
        {"exportsnapshot", as_method(exportone), as_method(selected)},
        {"importsnapshots", as_method(importall), as_method(hasreference)},
        {"autosavesnapshotenabler", as_method(nothing), as_method(hasreference)},
        {"undo", as_method(snapshotwindow_commands_local::undo), as_method(canundo)},
        {"redo", as_method(snapshotwindow_commands_local::redo), as_method(canredo)},
    };
    for (const Command &k : commands) class_addcommand(c, k.command, k.enabler, nullptr, k.name);
    // The list's own two actions, as plain messages.
    class_addcodemethod(c, as_method(doubleclicked), "doubleclicked");
    // The same handler serves the menu command and the list's message, so a deletion from either
    // one runs in the same kind of event context.
    class_addcodemethod(c, as_method(deleteSelected), "deleteselectedsnapshot");
}
