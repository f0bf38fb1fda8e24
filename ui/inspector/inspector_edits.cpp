// SPDX-License-Identifier: GPL-3.0-or-later
/* An inspector's edits and how it follows its inspectees. An edit of a value cell sets the
   row's attribute on every member of the row's list, as one named step of the inspectees'
   patcher when they are boxes; the row commands (revert, default, named default, frozen,
   adding and removing instance attributes) go through the same cycle. "notify" arrives on the
   thread that changed an inspectee: on the main thread it acts at once; from any other it
   records what it heard, merging repeats, under the hand-over's own lock and sets one queue
   element, which acts on the main thread. The lock is held only to copy the records. */
#include "ui/inspector/inspector.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "app/prefs/defaults/defaults_attr.h"
#include "graphics/fonts/jucefontpanel.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/uitext/uitext.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/inspectorstate.h"
#include "ui/inspector/windows/inspectorcontroller.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

// Records wait here between hand_over, which adds them from whatever thread a notification came
// on, and run_handover, which empties the list on the main thread. One run can serve many records,
// so they stay in the order they were first heard.
struct inspector_handover {
    struct Heard {
        t_symbol *message;
        t_object *sender;  /* compared only, until the main thread finds it live */
        t_symbol *name;    /* the attribute, read while the sender was sure to live */
        // Two records with the same three pointers tell the same news. Ten changes to one
        // attribute of one box before the main thread gets to run leave a single record.
        bool operator==(const Heard &o) const
        {
            return message == o.message && sender == o.sender && name == o.name;
        }
    };
    std::mutex lock;
    std::vector<Heard> heard;  /* guarded by lock */
    // Atomic because inspector_handover_runs reads it without taking the lock. No other data is
    // published through it, so relaxed order is enough.
    std::atomic<t_atom_long> runs{0};
};

namespace {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

bool live(t_object *o)
{
    return o && liveobject_check(o);
}

// Looks at the first member only: when that one is gone the result is null, even if later members
// are still live.
t_object *first_inspectee(t_inspector *x)
{
    t_object *first = objectlist_first(x->rowstate.inspectees);
    return live(first) ? first : nullptr;
}

bool is_patcher(t_object *o)
{
    return live(o) && object_classname(o) == sym("jpatcher");
}

// Null for anything that is not a live box, a patcher included. controller_of takes that null, so
// the two can be chained without a test between them.
t_object *patcher_of(t_object *o)
{
    return live(o) && jbox_is(o) ? jbox_get_patcher(o) : nullptr;
}

t_object *controller_of(t_object *patcher)
{
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

// The method's return value carries the serial number itself, not a pointer, hence the cast.
// Without a controller the answer is 0.
t_atom_long top_step(t_object *controller)
{
    return controller ? reinterpret_cast<t_atom_long>(
                            object_method(controller, sym("topserialnumber")))
                      : 0;
}

bool is_member(t_inspector *x, t_object *sender)
{
    return objectlist_contains(x->rowstate.inspectees, sender) ||
           (x->held && objectlist_contains(x->held, sender));
}

// Has to run on the notifying thread, while the attribute object in data is still there. The
// symbol it returns can then be kept and compared later.
t_symbol *attribute_name(void *data)
{
    if (!data || !live(static_cast<t_object *>(data))) return nullptr;
    return static_cast<t_symbol *>(object_method(data, sym("getname")));
}

}  // namespace

void inspector_updatefontpanel(t_inspector *x) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    objectlist_getatoms(x->rowstate.inspectees, &ac, &av);
    t_object *view = nullptr;
    // The addresses of the count and the atoms are passed, so the controller can change both; the
    // panel gets, and the end of the function frees, whatever they hold after this call.
    if (live(x->controller))
        view = static_cast<t_object *>(object_method(x->controller, sym("getfontview"), &ac, &av));
    // Only a panel already shown follows; none is made for it here.
    t_object *panel = jucefontpanel_ifmade();
    if (panel && ac > 0 && av && zgetfn(panel, sym("set")))
        object_method(panel, sym("set"), static_cast<t_ptr_int>(ac), av, view);
    sysmem_freeptr(av);
}

namespace {

// The parameter attributes come or go with "parameter_enable": the controller reads its
// selection again, keeping the section states and the scroll.
void recheck_selection(t_inspector *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (t_inspectorcontroller *c = inspectorcontroller_check(x->controller))
        inspectorcontroller_checkselection(c, 1);
}

// Acts only when the table and the attribute disagree: a row whose attribute is no longer
// displayable is dropped, and a displayable attribute without a row gets one. In the two other
// cases nothing changes, so a repeated notification does no harm.
void row_visibility_changed(t_inspector *x, t_object *sender, t_symbol *name)
{
    t_attreditor *row = inspector_findrow(x, name);
    const bool displayable = object_attr_isdisplayable(sender, name) != 0;
    if (row && !displayable) {
        attreditor_droprow(&x->rowstate, row);
    } else if (!row && displayable) {
        // The new row must work on the list its sender belongs to, or edits would go to the wrong
        // objects. The held list is asked first, so it wins if the sender is in both.
        const bool held = x->held && objectlist_contains(x->held, sender);
        t_objectlist *list = held ? x->held : x->rowstate.inspectees;
        attreditor_addrow(&x->rowstate, list, name, held ? 1 : 0);
    }
}

// What a notification does, on the main thread.
void act(t_inspector *x, t_symbol *message, t_object *sender, t_symbol *name)
{
    if (!x->rowstate.dataview) return;
    // Handled ahead of the liveness test below, because a sender handed over from another thread
    // may be gone by now. Its address is still good for finding it in the lists.
    if (message == sym("free")) {
        if (!is_member(x, sender)) return;
        // The view is emptied before the lists lose the member, so it is not left showing rows for
        // an object that is on its way out.
        jdataview_clear(x->rowstate.dataview);
        // Only a sender that still exists can be detached from; for one already gone, taking it
        // off the lists is enough.
        if (live(sender)) object_detach_byptr(x, sender);
        objectlist_remove(x->rowstate.inspectees, sender);
        if (x->held) objectlist_remove(x->held, sender);
        return;
    }
    // Time may have passed since the news was recorded: the sender may have been freed or may no
    // longer be inspected. The attribute calls below need a live object and a name.
    if (!live(sender) || !is_member(x, sender) || !name) return;
    if (message == sym("attr_modified")) {
        if (name == sym("")) return;
        inspector_redrawattr(x, name);
        if (name == sym("fontsize") || name == sym("fontname")) inspector_updatefontpanel(x);
        // Reading the selection again can change the rows, so it is deferred until this
        // notification, and any run of records it is part of, has finished.
        if (name == sym("parameter_enable") && x->controller)
            defer_low(x, as_method(recheck_selection), nullptr, 0, nullptr);
        if (x->controller)
            inspector_addrecent(nullptr, sender, name, object_attr_isjboxattr(sender, name));
    } else if (message == sym("attr_setdisabled")) {
        t_attreditor *row = inspector_findrow(x, name);
        if (row && row->shown)
            jdataview_enablerow(x->rowstate.dataview, row,
                                object_attr_getdisabled(sender, name) ? 0 : 1);
    } else if (message == sym("attr_setinvisible")) {
        row_visibility_changed(x, sender, name);
    }
}

void own_notification(t_inspector *x, t_symbol *message, t_symbol *name)
{
    // Only the font attributes of the inspector itself matter to the table. The present value is
    // read from the box and not from the notification, so merged repeats lose nothing.
    if (message != sym("attr_modified") || !x->rowstate.dataview) return;
    if (name == sym("fontname"))
        jdataview_setfontname(x->rowstate.dataview, x->box.b_fontname);
    else if (name == sym("fontsize"))
        jdataview_setfontsize(x->rowstate.dataview, x->box.b_fontsize);
}

void run_handover(t_inspector *x) noexcept
{
    inspector_handover *h = x->handover;
    if (!h) return;
    std::vector<inspector_handover::Heard> taken;
    {
        std::scoped_lock hold(h->lock);
        // Swapping empties the shared list in one short step. The lock must be free before the
        // records are acted on, since acting can cause more notifications and other threads may be
        // waiting to add theirs. What arrives meanwhile sets the queue element again and gets its
        // own run.
        taken.swap(h->heard);
    }
    h->runs.fetch_add(1, std::memory_order_relaxed);  // a counter for the tests and benchmarks
    // The function is noexcept, so an exception that got out would end the program. If one is
    // caught, the records not yet acted on are dropped.
    try {
        for (const auto &heard : taken) {
            if (heard.sender == &x->box.b_ob) own_notification(x, heard.message, heard.name);
            else act(x, heard.message, heard.sender, heard.name);
        }
    } catch (...) {
    }
}

void hand_over(t_inspector *x, t_symbol *message, t_object *sender, t_symbol *name)
{
    inspector_handover *h = x->handover;
    if (!h || !x->handoverqelem) return;
    try {
        std::scoped_lock hold(h->lock);
        const inspector_handover::Heard heard{message, sender, name};
        // A repeat is not added again. The search is linear over the records still waiting.
        if (std::find(h->heard.begin(), h->heard.end(), heard) == h->heard.end())
            h->heard.push_back(heard);
    } catch (...) {
        return;
    }
    // Set after the record is in the list and the lock is released, so the run it causes will find
    // the record. Setting an element that is already set does not add a second run.
    qelem_set(x->handoverqelem);
}

void set_on_members(t_inspector *x, t_attreditor *row, int32_t ac, t_atom *av)
{
    if (!row || !row->list) return;
    // Boxes are set through their patcher's controller so that the change can be undone; without a
    // controller nothing is set. Other objects are set directly, and the listener is told instead.
    if (x->boxtarget) {
        t_object *patcher = patcher_of(first_inspectee(x));
        t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
        t_object *controller = controller_of(patcher);
        if (!controller) return;
        // Marks the change as coming from the user interface while the members are set. The
        // context is ended only if it was made, which keeps the set and the end paired.
        t_eventcontext *context = eventcontext_new(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_NONE, 0,
                                                   top ? top : patcher);
        if (context) eventcontext_set(context);
        objectlist_setattr_undoable(row->list, row->name, controller, ac, av);
        if (context) eventcontext_end();
        return;
    }
    t_symbol *name = row->name;  // read first: setting may remove the row
    objectlist_setattr(row->list, name, ac, av);
    // The listener hears it as a notification from the inspector.
    if (live(&x->box.b_ob) && live(x->listener) && zgetfn(x->listener, sym("notify")))
        object_method(x->listener, sym("notify"), sym("nobox"), sym("inspectorchange"),
                      &x->box.b_ob, name);
}

bool row_is_shown(t_inspector *x, t_attreditor *row)
{
    // A row counts as shown when the view gives it an id of 0 or more and also names its section.
    t_jdataview_section *section = nullptr;
    return row && x->rowstate.dataview &&
           jdataview_row2id(x->rowstate.dataview, row, &section) >= 0 && section;
}

void schedule_refresh(t_inspector *x, t_attreditor *row)
{
    if (row_is_shown(x, row)) jdataview_redraw(x->rowstate.dataview);
}

void set_atoms(t_inspector *x, t_attreditor *row, int32_t ac, t_atom *av)
{
    inspector_setattrvalue(x, sym("value"), row, ac, av);
}

}  // namespace

/* The hand-over */

void inspector_handover_new(t_inspector *x) noexcept
{
    if (!x) return;
    try {
        // If this fails the pointer stays null and hand_over drops what it gets; notifications on
        // the main thread still work, as they don't pass through here.
        x->handover = new inspector_handover();
    } catch (...) {
        x->handover = nullptr;
    }
    x->handoverqelem = qelem_new(x, as_method(run_handover));
}

void inspector_handover_free(t_inspector *x) noexcept
{
    if (!x) return;
    // The queue element goes first, so that run_handover can't start on records that have been
    // deleted. Records still waiting are dropped with the structure.
    if (x->handoverqelem) qelem_free(x->handoverqelem);
    x->handoverqelem = nullptr;
    delete x->handover;
    x->handover = nullptr;
}

t_atom_long inspector_handover_runs(t_inspector *x) noexcept
{
    return x && x->handover ? x->handover->runs.load(std::memory_order_relaxed) : 0;
}

void *inspector_notify(t_inspector *x, t_symbol *s, t_symbol *message, void *sender,
                       void *data) noexcept
{
    if (!x || !message) return nullptr;
    auto *from = static_cast<t_object *>(sender);
    const bool main = systhread_ismainthread() != 0;
    // The inspector also hears about itself. Font changes go to the table, on the main thread,
    // while jbox_notify is called at once on whichever thread this is, and only when the
    // inspectees are boxes.
    if (from == &x->box.b_ob) {
        t_symbol *name = message == sym("attr_modified") ? attribute_name(data) : nullptr;
        if (main) own_notification(x, message, name);
        else if (name) hand_over(x, message, from, name);
        if (x->boxtarget)
            return reinterpret_cast<void *>(
                static_cast<t_ptr_int>(jbox_notify(&x->box, s, message, sender, data)));
        return nullptr;
    }
    // Other messages are turned away here, before the attribute's name is read or the lock is
    // taken.
    const bool followed = message == sym("free") || message == sym("attr_modified") ||
                          message == sym("attr_setdisabled") ||
                          message == sym("attr_setinvisible");
    if (!followed) return nullptr;
    // Read now, on the notifying thread, because data may not outlive this call. A freed sender
    // has no attribute to name, so "free" travels with null.
    t_symbol *name = message == sym("free") ? nullptr : attribute_name(data);
    if (main) act(x, message, from, name);
    else hand_over(x, message, from, name);
    return nullptr;
}

/* Edits */

void inspector_beginchange(t_inspector *x, t_symbol *, t_attreditor *row) noexcept
{
    if (!x) return;
    // Kept once per row, and only when a single object is edited. Going from 10 to 20 and then to
    // 30 leaves 10 as the value to revert to, since the second begin finds row->revert already
    // set.
    if (row && !row->revert && objectlist_getcount(row->list) == 1) attreditor_keeprevert(row);
    // A begin inside an open edit (a row command while a cell is edited) nests in it: the
    // outer edit's step stays open until the outer end, so both are one undo step.
    if (x->editing++ > 0) return;
    x->steppatcher = nullptr;
    t_object *first = first_inspectee(x);
    if (x->boxtarget) {
        t_object *patcher = patcher_of(first);
        t_object *controller = controller_of(patcher);
        if (!controller) return;
        const char *name = nullptr;
        // A missing text gives the step an empty name; the edit goes on.
        if (uitext_lookup(sym("transactions"), sym("attrchange"), &name) != ZOL_ERR_NONE)
            name = "";
        // Taken before the transaction opens, so that inspector_endchange can tell whether the
        // edit recorded a step.
        x->stepserial = top_step(controller);
        object_method(controller, sym("begintransaction"), name ? name : "");
        // Set only once a transaction is open. It tells inspector_endchange that there is one to
        // end, and on which patcher.
        x->steppatcher = patcher;
    } else if (is_patcher(first)) {
        t_object *controller = controller_of(first);
        if (controller &&
            jpatchercontroller_begintransaction_key_ifnotreplaying(controller, "patcherattrchange"))
            x->steppatcher = first;
    }
}

void inspector_setattrvalue(t_inspector *x, t_symbol *, t_attreditor *row, int32_t ac,
                            t_atom *av) noexcept
{
    // The row's name must still be in the rows table; an edit for an attribute that has left it is
    // ignored.
    if (!x || !row || !inspector_findrow(x, row->name)) return;
    set_on_members(x, row, ac, av);
}

void inspector_endchange(t_inspector *x, t_symbol *) noexcept
{
    // An end without a begin is ignored, so the count can't fall below 0. With a row command
    // inside a cell edit the count goes 1, 2, 1, 0, and only the last end closes the step.
    if (!x || x->editing <= 0) return;
    if (--x->editing > 0) return;
    t_object *patcher = x->steppatcher;
    x->steppatcher = nullptr;
    // The patcher may have been closed during the edit, so it is checked again before its
    // controller is asked for.
    t_object *controller = live(patcher) ? controller_of(patcher) : nullptr;
    if (!controller) return;
    object_method(controller, sym("endtransaction"));
    if (!x->boxtarget) return;
    // An unchanged serial number means that the edit recorded nothing, and the refresh is skipped.
    // It is also skipped when the owner now shows another inspector.
    const bool recorded = top_step(controller) != x->stepserial;
    t_object *current = inspector_ownerinspector(x->controller);
    if (recorded && current == &x->box.b_ob) objectlist_refresh(x->rowstate.inspectees);
}

void inspector_revert(t_inspector *x, t_attreditor *row) noexcept
{
    // Reverting is itself an edit with its own begin and end. The kept value is not cleared here,
    // so the command can be given again.
    if (!x || !row || !row->revert || row->revertcount <= 0) return;
    inspector_beginchange(x, sym("value"), row);
    set_atoms(x, row, row->revertcount, row->revert);
    inspector_endchange(x, sym("value"));
    inspector_redrawattr(x, row->name);
}

void inspector_setdefault(t_inspector *x, t_symbol *column, t_attreditor *row) noexcept
{
    if (!x || !row) return;
    // Decides between two routes: when objectlist_allhaveentry holds, the change is left to
    // objectlist_recordattrundo; otherwise a value is looked up and set like a typed one. All
    // early returns come before the begin, so none leaves an edit open.
    const bool styled = objectlist_allhaveentry(x->rowstate.inspectees) != 0;
    if (!row->hasprototypevalue && !styled) return;
    t_object *first = first_inspectee(x);
    if (!first) return;
    inspector_beginchange(x, column, row);
    if (styled) {
        t_object *controller = is_patcher(first) ? controller_of(first)
                                                 : controller_of(patcher_of(first));
        if (controller) objectlist_recordattrundo(row->list, row->name, controller, 1);
    } else {
        int32_t ac = 0;
        t_atom *av = nullptr;
        char allocated = 0;
        // The attribute's own default is tried first, and the class prototype only when that gives
        // no atoms.
        if (defaults_attr_getdefault(first, row->name, &ac, &av, &allocated) == ZOL_ERR_NONE &&
            ac > 0 && av) {
            set_atoms(x, row, ac, av);
        } else if (t_dictionary *proto = dictionary_prototypefromclass(object_class(first))) {
            int32_t pc = 0;
            t_atom *pv = nullptr;
            if (dictionary_getatoms(proto, row->name, &pc, &pv) == ZOL_ERR_NONE && pc > 0)
                set_atoms(x, row, pc, pv);
        }
        // Freed only when the lookup reports that it allocated the atoms, and only after they have
        // been used.
        if (allocated) sysmem_freeptr(av);
    }
    inspector_endchange(x, column);
    inspector_redrawattr(x, row->name);
}

void inspector_setnameddefault(t_inspector *x, t_symbol *column, t_attreditor *row) noexcept
{
    if (!x || !row) return;
    inspector_beginchange(x, column, row);
    // The first live member with a default supplies the value for the whole list. If the first of
    // three has none and the second has one, all three get the second's, and the third is not
    // asked.
    for (int32_t i = 0; row->list && i < row->list->count; ++i) {
        t_object *member = row->list->members[i];
        if (!live(member)) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        char allocated = 0;
        const bool found = defaults_attr_getdefault(member, row->name, &ac, &av, &allocated) ==
                               ZOL_ERR_NONE &&
                           ac > 0 && av;
        if (found) set_atoms(x, row, ac, av);
        if (allocated) sysmem_freeptr(av);
        if (found) break;
    }
    inspector_endchange(x, column);
    schedule_refresh(x, row);
}

void inspector_setfrozen(t_inspector *x, t_symbol *column, t_attreditor *row) noexcept
{
    if (!x || !row) return;
    inspector_beginchange(x, column, row);
    for (int32_t i = 0; row->list && i < row->list->count; ++i) {
        t_object *member = row->list->members[i];
        t_object *attribute = live(member) ? object_attr_get(member, row->name) : nullptr;
        // Members whose attribute isn't frozen are passed over. The first frozen one supplies the
        // value for the whole list, and the search stops there.
        if (!attribute || !attr_entry_long(attribute, sym("frozen"))) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (object_attr_getvalueof(attribute, sym("freezevalue"), &ac, &av) == ZOL_ERR_NONE &&
            ac > 0 && av)
            set_atoms(x, row, ac, av);
        sysmem_freeptr(av);
        break;
    }
    inspector_endchange(x, column);
    schedule_refresh(x, row);
}

void inspector_addattr(t_inspector *x) noexcept
{
    if (!x || !x->rowstate.inspectees) return;
    char text[64];
    // The first added attribute is "untitled_attr_1", the next "untitled_attr_2". The number only
    // goes up, so removing one does not free its name for the next.
    std::snprintf(text, sizeof text, "untitled_attr_%ld", static_cast<long>(x->untitled));
    ++x->untitled;
    t_symbol *name = sym(text);
    objectlist_addinstanceattr(x->rowstate.inspectees, name, sym("atom"), 0, nullptr);
    attreditor_addrow(&x->rowstate, x->rowstate.inspectees, name, 0);
}

void inspector_removeattr(t_inspector *x, t_attreditor *row) noexcept
{
    if (!x || !row || !inspector_findrow(x, row->name)) return;
    t_object *first = first_inspectee(x);
    t_object *attribute = first ? object_attr_get(first, row->name) : nullptr;
    // Only attributes added to the object itself can be removed; one that comes from its class is
    // left alone. The first inspectee decides for all.
    if (!attribute || !attr_entry_long(attribute, sym("instanceattr"))) return;
    // Kept apart from the row, which may be freed before the name is last used.
    t_symbol *name = row->name;
    // Out of its section first: the row is freed with its entry.
    attreditor_leaveview(x->rowstate.dataview, row);
    objectlist_deleteattr(x->rowstate.inspectees, name);
    // Deleting the attribute can notify this inspector, which may already have dropped the row.
    // The entry is deleted only if it still holds the same row.
    if (inspector_findrow(x, name) == row) hashtab_delete(x->rowstate.rows, name);
}

void inspector_redrawattr(t_inspector *x, t_symbol *name) noexcept
{
    t_attreditor *row = x ? inspector_findrow(x, name) : nullptr;
    // A row outside the view has no cell to redraw. Only the value column is redrawn, as the name
    // does not change with the value.
    if (row && row->shown && x->rowstate.dataview)
        jdataview_redrawcell(x->rowstate.dataview, sym("value"), row);
}
