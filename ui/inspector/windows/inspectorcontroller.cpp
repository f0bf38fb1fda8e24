// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector controller's life, what it shows and how it follows the watched view, the
   active window and its tab bar. The inspector box and the tab bar are made again whenever the
   shown objects change; the window, its view and the kept column widths survive. Commands are
   in inspectorcontroller_commands.cpp. Main thread. */
#include "ui/inspector/windows/inspectorcontroller.h"

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/inspectorstate.h"
#include "ui/inspector/windows/inspectorwindow.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_jdataview.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace inspectorcontroller_local {

// Null until inspectorcontroller_initclass has registered the class. It doubles as the guard
// against a second registration and as the identity that inspectorcontroller_check compares
// against.
t_class *controller_class = nullptr;
// Copied into a controller when it is created, so a later change of the default leaves existing
// controllers as they are.
char inspectpatcher_default = 0;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// The controller keeps raw pointers to objects that others may free. This check comes before a
// message or attribute call on such a pointer, and it also covers null.
bool live(t_object *o)
{
    return o && liveobject_check(o);
}

// After this, changes in the object arrive in controller_notify. A null or dead object is skipped,
// so callers can pass a field without testing it first.
void attach(t_inspectorcontroller *x, t_object *o)
{
    if (live(o)) object_attach_byptr_register(x, o, sym("nobox"));
}

// Detaching before the controller frees an object keeps that object's "free" notice from coming
// back into controller_notify.
void detach(t_inspectorcontroller *x, t_object *o)
{
    if (live(o)) object_detach_byptr(x, o);
}

t_hashtab *holders()
{
    return inspector_shared()->holders;
}

// The map is keyed by the holder's address; a null holder is a key too.
t_symbol *holder_key(t_object *holder)
{
    return reinterpret_cast<t_symbol *>(holder);
}

// Drawer controllers are the ones kept in the map, so a window controller returns at once. The
// entry is removed only while it still points to this controller; if another controller has since
// been stored under the same holder, its entry stays.
void forget_holder(t_inspectorcontroller *x)
{
    if (!x->drawer || !holders()) return;
    t_object *found = nullptr;
    if (hashtab_lookup(holders(), holder_key(x->holder), &found) == ZOL_ERR_NONE && found == &x->ob)
        hashtab_chuckkey(holders(), holder_key(x->holder));
}

// The view is asked for its holder only if it answers "getholder". Other views, and null or dead
// ones, give null, which still serves as a key in the holders map.
t_object *holder_of(t_object *view)
{
    return live(view) && zgetfn(view, sym("getholder"))
               ? static_cast<t_object *>(object_method(view, sym("getholder")))
               : nullptr;
}

t_object *patcher_of(t_object *view)
{
    return live(view) ? static_cast<t_object *>(object_attr_getobj(view, sym("patcher"))) : nullptr;
}

bool is_patcher(t_object *o)
{
    return live(o) && object_classname(o) == sym("jpatcher");
}

// Each field is cleared before its object is freed, so code that runs during the free finds null
// and not a dying object. The window and its view are left alone, because the next show builds new
// boxes into the same window.
void free_boxes(t_inspectorcontroller *x)
{
    if (t_object *box = x->inspector) {
        x->inspector = nullptr;
        detach(x, box);
        if (live(box)) object_free(box);
    }
    if (t_object *tab = x->tabbar) {
        x->tabbar = nullptr;
        detach(x, tab);
        if (live(tab)) object_free(tab);
    }
    if (t_object *line = x->tabline) {
        x->tabline = nullptr;
        if (live(line)) object_free(line);
    }
}

// Takes ownership of the new list and frees the old one. Passing null leaves the controller with
// no list, as window_freed and controller_free do.
void replace_inspectees(t_inspectorcontroller *x, t_objectlist *list)
{
    if (x->inspectees) object_free(x->inspectees);
    x->inspectees = list;
}

// The getter hands back an atom array that belongs to the caller, so it is freed here once the
// value is read. An empty answer reads as 0, which callers can't tell from a stored 0.
t_atom_long pref_long(t_zol_err (*getter)(void *, t_object *, int32_t *, t_atom **))
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    getter(nullptr, nullptr, &ac, &av);
    const t_atom_long value = ac > 0 && av ? atom_getlong(av) : 0;
    sysmem_freeptr(av);
    return value;
}

void window_rect(double *r)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    inspector_pref_getrect(nullptr, nullptr, &ac, &av);
    for (int i = 0; i < 4; ++i) r[i] = ac >= 4 && av ? atom_getfloat(&av[i]) : 0;
    sysmem_freeptr(av);
    // A zero third value stands for "nothing usable stored" and replaces the whole rectangle. For
    // example, a stored 50 60 0 300 gives 200 200 500 400, and so does an answer with fewer than
    // four atoms, since those were read as zeros.
    if (r[2] == 0) {
        r[0] = 200;
        r[1] = 200;
        r[2] = 500;
        r[3] = 400;
    }
}

// The rectangle is read from the window's first view, so this must run while the window pointer is
// still set. If the view is missing or gives fewer than four numbers, the function returns before
// writing and the earlier preference stays.
void store_rect(t_object *window)
{
    t_object *view = inspector_firstview(window);
    double r[4] = {0, 0, 0, 0};
    if (!view || object_attr_getdouble_array(view, sym("rect"), 4, r) < 4) return;
    t_atom a[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&a[i], r[i]);
    inspector_pref_setrect(nullptr, nullptr, 4, a);
}

// Without a tab bar (its module missing) the warning is posted and the inspector still shows
// the view, so the window is never left without rows.
void select_tab_index(t_inspectorcontroller *x, t_atom_long index)
{
    t_atom a;
    atom_setlong(&a, index);
    // With a live tab bar the view isn't selected here: controller_notify does that when the bar
    // reports a change of "activetab". The direct call below is for the case without a bar.
    inspector_tabsend(x->tabbar, "int", &a);
    if (!live(x->tabbar)) inspectorcontroller_selectview(x, static_cast<int32_t>(index));
}

void select_tab_name(t_inspectorcontroller *x, t_symbol *name)
{
    t_atom a;
    atom_setsym(&a, name);
    inspector_tabsend(x->tabbar, "symbol", &a);
    if (live(x->tabbar)) return;
    // Without a tab bar the name is first compared with the four fixed views, indexes 0 to 3. A
    // name that matches none of them is taken as a category.
    for (int32_t i = 0; i < 4; ++i) {
        t_inspector *box = inspectorcontroller_inspector(x);
        if (inspector_viewname(box, i) == name) return inspectorcontroller_selectview(x, i);
    }
    if (t_inspector *box = inspectorcontroller_inspector(x)) inspector_selectcategory(box, name);
}

// Gives an answer only when the whole list shares one class; a mixed selection has no single class
// to look up, so the result is null.
t_symbol *lastview_of_class(t_objectlist *list)
{
    if (!objectlist_sameclass(list)) return nullptr;
    t_symbol *classname = objectlist_classname(list);
    t_object *found = nullptr;
    if (!classname || !inspector_shared()->lastview_byclass ||
        hashtab_lookup(inspector_shared()->lastview_byclass, classname, &found) != ZOL_ERR_NONE)
        return nullptr;
    // The table's object slot holds a symbol pointer, not an object, so the found value is cast
    // back and must not be treated as an object.
    return reinterpret_cast<t_symbol *>(found);
}

// Works for exactly one inspected object. The tab name is kept on that object itself under
// "inspector_tab", wrapped in a symbol object, and the symbol is unwrapped here.
t_symbol *lastview_of_object(t_objectlist *list)
{
    if (objectlist_getcount(list) != 1) return nullptr;
    t_object *found = nullptr;
    if (object_obex_lookup(objectlist_first(list), sym("inspector_tab"), &found) != ZOL_ERR_NONE ||
        !found)
        return nullptr;
    return reinterpret_cast<t_symobj *>(found)->sym;
}

// Goes from the most specific memory to the least: the object's own last tab, then its class's,
// then the preference. A preference of -1 means no stored tab. For example, two objects of
// different classes with a preference of 2 skip both lookups and open tab 2. If nothing is
// remembered, a held box opens tab 1 and others tab 0.
void select_first_tab(t_inspectorcontroller *x, t_inspector *box)
{
    if (box->savelasttab) {
        if (t_symbol *name = lastview_of_object(x->inspectees)) return select_tab_name(x, name);
        if (t_symbol *name = lastview_of_class(x->inspectees)) return select_tab_name(x, name);
        const t_atom_long tab = pref_long(inspector_pref_gettab);
        if (tab != -1) return select_tab_index(x, tab);
    }
    select_tab_index(x, box->held ? 1 : 0);
}

// Runs later from the queue, by which time the view may be gone, hence the live test here and not
// at the place that schedules it.
void refresh_toolbars(t_inspectorcontroller *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (live(x->windowview)) object_method(x->windowview, sym("refreshtoolbars"));
}

void set_search_text(t_inspectorcontroller *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac >= 1) inspector_setsearchtext(x->windowview, atom_getsym(av));
}

// Tells whether a show would change nothing. With objects given, it compares them with the
// inspected list. With none given, it skips while the patcher itself is on display, so that an
// empty selection doesn't wipe it. inspectorcontroller_checkselection clears shownpatcher before
// its own empty show, which keeps that show from being skipped here.
bool skip_show(t_inspectorcontroller *c, int32_t count, t_atom *objects, int32_t drawer)
{
    if (count > 0) return objectlist_equalsatoms(c->inspectees, count, objects) != 0;
    return (c->inspectpatcher || !drawer) && c->shownpatcher &&
           c->shownpatcher == objectlist_first(c->inspectees);
}

// Expects the old boxes to be freed and the window to exist already. The inspected list is
// replaced first because choosing the first tab and setting the title both read it.
void show_objects(t_inspectorcontroller *c, int32_t count, t_atom *objects)
{
    replace_inspectees(c, objectlist_new_fromatoms(count, objects, 0));
    c->inspector = inspector_makethemedbox(&c->ob, c->window, count, objects, c->tabheight,
                                           c->shownpatcher ? 0 : 1,
                                           pref_long(inspector_pref_getshowattrs));
    t_inspector *box = inspectorcontroller_inspector(c);
    if (box) {
        object_attr_setlong(c->inspector, sym("objtype"), 1);
        object_attr_setlong(c->inspector, sym("showsaveable"), 1);
        object_attr_setlong(c->inspector, sym("top_inset"), 0);
        object_attr_setlong(c->inspector, sym("bottom_inset"), 0);
        // Must be set before select_first_tab runs, since that function looks at savelasttab to
        // decide whether remembered tabs count. controller_notify looks at it too before storing
        // the chosen tab.
        object_attr_setlong(c->inspector, sym("savelasttab"), 1);
    }
    c->tabbar = inspector_maketabbar(&c->ob, c->window, c->inspector, &c->tabline, c->tabheight,
                                     nullptr);
    // Attached before the first tab is chosen, so that the bar's "activetab" change reaches
    // controller_notify and selects the view.
    attach(c, c->tabbar);
    if (box) select_first_tab(c, box);
    inspectorcontroller_settitle(c);
    // The widths were kept by controller_invis from an earlier box. They are put back last, once a
    // tab has been chosen for the new data view.
    if (box && c->savedwidths && box->rowstate.dataview)
        jdataview_restorecolumnwidths(box->rowstate.dataview, c->savedwidths);
}

t_atom_long view_visible(t_object *view)
{
    return live(view) ? object_attr_getlong(view, sym("visible")) : 0;
}

// Decides whether the newly active window should become the one being watched. It returns early
// for several kinds of window, and in those cases the inspector keeps showing what it had.
void follow_window(t_inspectorcontroller *x)
{
    t_object *window = live(x->application)
                           ? static_cast<t_object *>(object_attr_getobj(x->application, sym("activewindow")))
                           : nullptr;
    t_object *assoc = live(window) && zgetfn(window, sym("getassoc"))
                          ? static_cast<t_object *>(object_method(window, sym("getassoc")))
                          : nullptr;
    // A drawer reacts only to windows whose view has the same holder as its own, so switching to
    // another holder's window leaves it untouched.
    if (x->drawer && holder_of(assoc) != x->holder) return;
    if (!live(window)) return;
    t_inspector *box = inspectorcontroller_inspector(x);
    // An open edit is closed first and nothing else happens on this call, so the watched view
    // stays the same until the next change of active window.
    if (box && box->editing > 0) {
        inspector_endchange(box, sym("value"));
        return;
    }
    // The inspector's own view must not be watched, or clicking into the inspector would make it
    // inspect itself. A view already being watched needs no work.
    if (!x->window || !live(assoc) || assoc == inspector_firstview(x->window) ||
        assoc == x->watchedview)
        return;
    const bool modal = box && box->modal;
    if (object_classname(assoc) == sym("patcherview")) {
        t_object *owner = static_cast<t_object *>(object_attr_getobj(assoc, sym("owner")));
        // A locked view with a live owner is ignored, except when that owner is a "stageowner". An
        // unlocked view passes whatever its owner is.
        if (object_attr_getlong(assoc, sym("locked")) && live(owner) &&
            object_classname(owner) != sym("stageowner"))
            return;
        if (modal) return;
        t_object *patcher = patcher_of(assoc);
        t_object *colorpanel = nullptr;
        // A patcher that carries a "colorpanel" entry is passed over, so activating it leaves the
        // current selection on display.
        if (patcher && object_obex_lookup(patcher, sym("colorpanel"), &colorpanel) == ZOL_ERR_NONE &&
            colorpanel)
            return;
        // The old view is detached before the field changes, because the field is the only record
        // of which view to detach. The selection check then reads the new view.
        detach(x, x->watchedview);
        x->watchedview = assoc;
        attach(x, assoc);
        inspectorcontroller_checkselection(x, 0);
        return;
    }
    if (modal) return;
    // The active view is not a patcher view, so nothing is watched any more. With no watched view
    // the check below finds neither selection nor patcher and shows an empty inspector.
    detach(x, x->watchedview);
    x->watchedview = nullptr;
    inspectorcontroller_checkselection(x, 0);
    // The window's controller was emptied just now by the check; a drawer's was not.
    if (x->drawer) inspectorcontroller_show(nullptr, 0, nullptr, 0);
}

// For "attr_modified" the notice's data is the attribute object, so its name has to be asked for.
// Missing data gives null, which matches none of the names compared in controller_notify.
t_symbol *attribute_name(void *data)
{
    return live(static_cast<t_object *>(data))
               ? static_cast<t_symbol *>(object_method(data, sym("getname")))
               : nullptr;
}

// The rectangle is stored first, while x->window is still set. The other fields are only cleared,
// not freed. When a view was being watched, a drawer also leaves the holders map, so the next
// drawer show for that holder makes a new controller.
void window_freed(t_inspectorcontroller *x)
{
    store_rect(x->window);
    detach(x, x->window);
    x->window = nullptr;
    x->windowview = nullptr;
    x->tabbar = nullptr;
    x->shownpatcher = nullptr;
    x->tabline = nullptr;
    x->inspector = nullptr;
    if (x->watchedview) {
        detach(x, x->watchedview);
        x->watchedview = nullptr;
        forget_holder(x);
        replace_inspectees(x, nullptr);
    }
}

// A drawer controller ends with the view it watches and frees itself here, so the caller must not
// touch x afterwards. The window's controller lives on without a view. The field is cleared first,
// which keeps controller_free from detaching from a view that is being freed.
void watched_freed(t_inspectorcontroller *x)
{
    if (x->drawer) {
        x->watchedview = nullptr;
        object_free(x);
        return;
    }
    x->watchedview = nullptr;
    x->holder = nullptr;
    inspectorcontroller_show(nullptr, 0, nullptr, 0);
}

/* Messages */

void *controller_notify(t_inspectorcontroller *x, t_symbol *, t_symbol *msg, void *sender,
                        void *data) noexcept
{
    auto *from = static_cast<t_object *>(sender);
    if (msg == sym("free")) {
        if (from == x->inspector) x->inspector = nullptr;
        else if (from == x->window) window_freed(x);
        else if (from == x->windowview) x->windowview = nullptr;
        else if (from == x->tabbar) x->tabbar = nullptr;
        else if (from == x->tabline) x->tabline = nullptr;
        else if (from == x->watchedview) watched_freed(x);
        // Returns without reading x again, since watched_freed may just have freed it.
        return nullptr;
    }
    if (msg == sym("attr_modified")) {
        t_symbol *name = attribute_name(data);
        if (from == x->application && name == sym("activewindow")) {
            follow_window(x);
        } else if (from == x->watchedview && name == sym("selectedboxes")) {
            // Selection changes during a drag are dropped, because "enddrag" runs a check of its
            // own. Inside a transaction they are reduced to one flag: five changes between begin
            // and end lead to a single check at "endtransaction".
            if (x->dragging) return nullptr;
            if (x->intransaction) x->selectionpending = 1;
            else inspectorcontroller_checkselection(x, 0);
        } else if (from == x->tabbar && name == sym("activetab")) {
            const t_atom_long index = object_attr_getlong(x->tabbar, sym("activetab"));
            inspectorcontroller_selectview(x, static_cast<int32_t>(index));
            t_inspector *box = inspectorcontroller_inspector(x);
            // Stores the index as the general tab preference, the last memory select_first_tab
            // turns to when neither the object nor its class has a remembered tab.
            if (box && box->savelasttab) {
                t_atom a;
                atom_setlong(&a, index);
                inspector_pref_settab(nullptr, nullptr, 1, &a);
            }
        } else if (from == x->windowview && name == sym("visible")) {
            // A hidden drawer ignores selection changes, so it has to catch up here when it
            // becomes visible, and the boxes are then laid out again.
            if (view_visible(x->windowview)) {
                inspectorcontroller_checkselection(x, 0);
                inspector_layout(x->window, x->inspector, x->tabbar, x->tabline, x->tabheight);
            }
        } else if (from == x->windowview && name == sym("rect")) {
            inspector_layout(x->window, x->inspector, x->tabbar, x->tabline, x->tabheight);
        }
        return nullptr;
    }
    if (from == x->watchedview) {
        if (msg == sym("startdrag")) {
            x->dragging = 1;
        } else if (msg == sym("enddrag")) {
            x->dragging = 0;
            inspectorcontroller_checkselection(x, 0);
        } else if (msg == sym("begintransaction")) {
            x->intransaction = 1;
            // Cleared at the start, so a flag left from before can't trigger a check for a
            // transaction that changed nothing.
            x->selectionpending = 0;
        } else if (msg == sym("endtransaction")) {
            x->intransaction = 0;
            if (x->selectionpending) {
                x->selectionpending = 0;
                inspectorcontroller_checkselection(x, 0);
            }
        }
        return nullptr;
    }
    if (from == x->inspector && msg == sym("redraw")) {
        // The inspector asks for a redraw, and selecting the current view again rebuilds its rows.
        // The message goes straight to the box, without saving and restoring sections as
        // inspectorcontroller_selectview does.
        object_method(x->inspector, sym("selectview"), static_cast<t_ptr_int>(x->currentview));
    } else if ((from == x->inspector && msg == sym("selectedrow")) || msg == sym("unselected")) {
        if (live(x->windowview)) object_method(x->windowview, sym("commandupdate"));
    }
    return nullptr;
}

// Reports the command as handled in every case and carries the enabled state in the pointer-sized
// result, where zero means disabled. A null command counts as disabled.
void *controller_updatecommand(t_inspectorcontroller *x, t_symbol *command,
                               int32_t *handled) noexcept
{
    if (handled) *handled = 1;
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(command ? object_commandenabled(x, command) : 0));
}

// Keeps the column widths when the view is hidden, so show_objects can give them to a later box.
// The old copy is freed only after a data view has been found; without one, the widths kept
// earlier survive.
void *controller_invis(t_inspectorcontroller *x) noexcept
{
    t_inspector *box = inspectorcontroller_inspector(x);
    if (!box || !box->rowstate.dataview) return nullptr;
    if (x->savedwidths) object_free(x->savedwidths);
    x->savedwidths = nullptr;
    jdataview_savecolumnwidths(box->rowstate.dataview, &x->savedwidths);
    if (live(x->windowview)) jdataview_obscuring(box->rowstate.dataview, x->windowview);
    return nullptr;
}

void *controller_performsearch(t_inspectorcontroller *x, t_symbol *text) noexcept
{
    t_inspector *box = inspectorcontroller_inspector(x);
    if (!box) return nullptr;
    // Selecting the view again rebuilds the rows for the new filter, so the open and closed
    // sections are saved before it and restored after it. Changing this order would lose their
    // state.
    inspector_savesections(box);
    box->filtertext = text ? text : sym("");
    inspector_selectview(box, x->currentview);
    inspector_restoresections(box);
    return nullptr;
}

void *controller_checkselection_message(t_inspectorcontroller *x) noexcept
{
    inspectorcontroller_checkselection(x, 0);
    return nullptr;
}

// The name is both written through the pointer, which may be null, and returned, so callers can
// use either way.
void *controller_getcommontabname(t_inspectorcontroller *, t_symbol **out) noexcept
{
    t_symbol *name = symbol_tr(sym("Layout"));
    if (out) *out = name;
    return name;
}

void *controller_getcommontabfiltermethod(t_inspectorcontroller *, t_inspector_filter *out) noexcept
{
    if (out) *out = inspector_layoutfilter;
    return reinterpret_cast<void *>(inspector_layoutfilter);
}

t_atom_long controller_matchinspectees(t_inspectorcontroller *x, t_atom_long count,
                                       t_object **objects) noexcept
{
    return objectlist_equalsset(x->inspectees, static_cast<int32_t>(count), objects) ? 1 : 0;
}

void *controller_getfontview(t_inspectorcontroller *x) noexcept
{
    return x->watchedview;
}

void *controller_updatelookandfeel(t_inspectorcontroller *x) noexcept
{
    inspector_updatelookandfeel(x->tabbar);
    return nullptr;
}

// One command depends on the contents: "sidebarpatcherinspector" is shown when nothing is
// inspected or when the first inspected object is a patcher. With an ordinary box selected it is
// hidden.
t_atom_long controller_toolbarcommandvisible(t_inspectorcontroller *x, t_symbol *command) noexcept
{
    if (command != sym("sidebarpatcherinspector")) return 1;
    return objectlist_getcount(x->inspectees) == 0 || is_patcher(objectlist_first(x->inspectees))
               ? 1
               : 0;
}

void *controller_viewnameforindex(t_inspectorcontroller *x, t_atom_long index,
                                  t_symbol **out) noexcept
{
    t_symbol *name = sym("");
    if (live(x->tabbar)) {
        // An index for which the bar has no name gets the translated "Layout" name, the same one
        // controller_getcommontabname gives.
        name = inspector_tabname(x->tabbar, index);
        if (!name) name = symbol_tr(sym("Layout"));
    }
    if (out) *out = name;
    return name;
}

/* Life */

void *controller_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_inspectorcontroller *>(object_alloc(controller_class));
    if (!x) return nullptr;
    x->tabheight = 30.0;
    x->inspectpatcher = inspectpatcher_default;
    // The application object is reached through the symbol it is bound to. Attaching to it is what
    // makes changes of "activewindow" arrive, which follow_window depends on.
    x->application = static_cast<t_object *>(sym("zol")->s_thing);
    attach(x, x->application);
    return x;
}

// The map entry goes first, so no lookup can return a controller that is being torn down. All
// detaching comes before the window is freed.
void controller_free(t_inspectorcontroller *x) noexcept
{
    forget_holder(x);
    detach(x, x->watchedview);
    detach(x, x->windowview);
    detach(x, x->application);
    detach(x, x->tabbar);
    detach(x, x->inspector);
    x->watchedview = nullptr;
    if (t_object *window = x->window) {
        x->window = nullptr;
        // Detached before the free, so window_freed does not run for a window closed this way and
        // its rectangle is not stored from here.
        detach(x, window);
        if (live(window)) object_free(window);
    }
    x->inspector = x->tabbar = x->tabline = x->windowview = nullptr;
    replace_inspectees(x, nullptr);
    if (x->savedwidths) object_free(x->savedwidths);
    x->savedwidths = nullptr;
}

}  // namespace inspectorcontroller_local
}  // namespace

using namespace inspectorcontroller_local;

// Can be called repeatedly, and inspectorcontroller_new does so each time. If class_new fails,
// controller_class stays null and the next call tries again.
void inspectorcontroller_initclass(void) noexcept
{
    if (controller_class) return;
    t_class *c = class_new("inspectorcontroller", as_method(controller_new),
                           as_method(controller_free), sizeof(t_inspectorcontroller), nullptr,
                           ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Pairs each message name with its handler. The "notify" entry is the way in for notices from
    // all attached objects, so the following of views, tabs and windows depends on it.
    const struct {
        const char *name;
        method m;
    } messages[] = {
        {"notify", as_method(controller_notify)},
        {"updatecommand", as_method(controller_updatecommand)},
        {"patcherview_invis", as_method(controller_invis)},
        {"performsearch", as_method(controller_performsearch)},
        {"checkselection", as_method(controller_checkselection_message)},
        {"getcommontabname", as_method(controller_getcommontabname)},
        {"getcommontabfiltermethod", as_method(controller_getcommontabfiltermethod)},
        {"matchinspectees", as_method(controller_matchinspectees)},
        {"getfontview", as_method(controller_getfontview)},
        {"updatelookandfeel", as_method(controller_updatelookandfeel)},
        {"toolbarcommandvisible", as_method(controller_toolbarcommandvisible)},
        {"viewnameforindex", as_method(controller_viewnameforindex)},
    };
    for (const auto &m : messages) class_addcodemethod(c, m.m, m.name);
    inspectorcontroller_addcommands(c);
    class_register(sym("nobox"), c);
    controller_class = c;
    inspector_shared()->controller_class = c;
}

t_inspectorcontroller *inspectorcontroller_new(void) noexcept
{
    inspectorcontroller_initclass();
    return static_cast<t_inspectorcontroller *>(
        object_new_typed(sym("nobox"), sym("inspectorcontroller"), 0, nullptr));
}

// Makes sure the inspector classes are set up before reading the shared controller. The result can
// still be null, which inspectorcontroller_show and inspectorcontroller_openwindow test for.
t_inspectorcontroller *inspectorcontroller_window(void) noexcept
{
    if (!inspector_shared()->inspector_class) inspector_initclasses();
    return reinterpret_cast<t_inspectorcontroller *>(inspector_shared()->windowcontroller);
}

// Gives the box as an inspector, or null when there is no controller, no box, or the box fails the
// check. Code that touches the box's fields goes through here and not through x->inspector.
t_inspector *inspectorcontroller_inspector(t_inspectorcontroller *x) noexcept
{
    return x ? inspector_check(x->inspector) : nullptr;
}

// With drawer zero the one shared window controller is used; otherwise there is one controller per
// holder, found in the map or made and stored there. The rest replaces the contents: save state,
// free boxes, switch the watched view, build new boxes, restore state.
t_inspectorcontroller *inspectorcontroller_show(t_object *view, int32_t count, t_atom *objects,
                                                int32_t drawer) noexcept
{
    t_object *holder = holder_of(view);
    t_inspectorcontroller *c = nullptr;
    if (!drawer) {
        c = inspectorcontroller_window();
    } else {
        if (!inspector_shared()->inspector_class) inspector_initclasses();
        t_object *found = nullptr;
        if (holders() && hashtab_lookup(holders(), holder_key(holder), &found) == ZOL_ERR_NONE && found) {
            c = reinterpret_cast<t_inspectorcontroller *>(found);
        } else if ((c = inspectorcontroller_new())) {
            c->drawer = 1;
            c->holder = holder;
            if (holders()) hashtab_store(holders(), holder_key(holder), &c->ob);
        }
    }
    if (!c) return nullptr;
    // A skipped show returns the controller as it is: window, watched view and boxes are not
    // touched, and no state is saved or restored.
    if (skip_show(c, count, objects, drawer)) return c;
    // Has to come before free_boxes and before the list is replaced, because it reads the old box
    // and stores its state on the old object.
    inspectorcontroller_savestate(c);
    free_boxes(c);
    c->holder = holder;
    if (view != c->watchedview) {
        detach(c, c->watchedview);
        c->watchedview = view;
        attach(c, view);
    }
    // Made on the first show and then reused, so its place and size hold while the contents
    // change.
    if (!c->window) {
        double r[4];
        window_rect(r);
        c->window = inspector_makewindow(&c->ob, r,
                                         sym(drawer ? "inspector" : "inspectorwindow_standalone"));
    }
    if (count > 0) {
        show_objects(c, count, objects);
    } else {
        if (live(c->window)) object_attr_setsym(c->window, sym("title"), sym("inspector"));
        // An empty list is stored, not null, and no box or tab bar is made. The window stays open
        // with the plain title.
        replace_inspectees(c, objectlist_new(0, nullptr));
    }
    defer_low(c, as_method(refresh_toolbars), nullptr, 0, nullptr);
    // Comes last because it needs the new list and the new box. It may override the tab that
    // select_first_tab chose with the one remembered for this object.
    inspectorcontroller_restorestate(c);
    return c;
}

// Shows the view's selection in its drawer and opens it. The atoms are passed to the show and
// freed only after it returns.
t_object *inspectorcontroller_follow(t_object *view, long editname) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (live(view)) object_attr_getvalueof(view, sym("selectedboxes"), &ac, &av);
    t_inspectorcontroller *c = inspectorcontroller_show(view, ac, av, 1);
    sysmem_freeptr(av);
    if (!c) return nullptr;
    t_object *shown = inspectorcontroller_open(c, editname);
    // With nothing selected the patcher may have to be shown instead. The check runs after the
    // open because it returns at once for a drawer whose view isn't visible yet.
    if (ac == 0) object_method(c, sym("checkselection"));
    return shown;
}

// Expects inspectorcontroller_show to have made the window. The window's controller takes the
// window's own first view, while a drawer makes a patcher view on the window and has the watched
// view's root view open it. Returns the view used, or null.
t_object *inspectorcontroller_open(t_inspectorcontroller *x, long editname) noexcept
{
    if (!x) return nullptr;
    if (x->window) {
        if (!x->drawer) {
            object_method(x->window, sym("ownervis"), x);
            t_object *view = inspector_firstview(x->window);
            // The window may have a different first view than at the last open, so the old one is
            // detached before the field is replaced.
            if (view != x->windowview) {
                detach(x, x->windowview);
                x->windowview = view;
            }
            object_method_parse(x->window, sym("window"), "constraincontent 310 280 3000 3000",
                                nullptr);
            attach(x, x->windowview);
        } else {
            // The drawer's view is kept between opens and made again only when it has gone.
            if (!live(x->windowview)) {
                t_atom a[2];
                atom_setobj(&a[0], x->window);
                atom_setsym(&a[1], sym(""));
                x->windowview = static_cast<t_object *>(
                    object_new_typed(sym("nobox"), sym("patcherview"), 2, a));
                if (x->windowview) {
                    object_attr_setobj(x->windowview, sym("owner"), x);
                    attach(x, x->windowview);
                }
            }
            t_object *root = live(x->watchedview) && zgetfn(x->watchedview, sym("rootpatcherview"))
                                 ? static_cast<t_object *>(
                                       object_method(x->watchedview, sym("rootpatcherview")))
                                 : nullptr;
            if (live(root) && x->windowview)
                object_method(root, sym("opendrawerwithpatcherview"), x->windowview);
        }
        inspector_layout(x->window, x->inspector, x->tabbar, x->tabline, x->tabheight);
    }
    if (inspectorcontroller_inspector(x) && editname) {
        // The tab comes first, since the edit of "varname" starts in the rows of the view that is
        // selected at that moment. This needs a box, so nothing is edited in an empty inspector.
        select_tab_index(x, 3);
        object_method(x->inspector, sym("editattr"), sym("varname"), static_cast<t_ptr_int>(0));
    }
    return x->windowview;
}

// Brings the contents in line with the watched view: the selected boxes if there are any,
// otherwise the patcher, otherwise nothing. An unchanged selection costs only the comparison,
// unless refresh asks for a rebuild.
void inspectorcontroller_checkselection(t_inspectorcontroller *x, long refresh) noexcept
{
    if (!x) return;
    // A hidden drawer does no work. controller_notify calls again when its view becomes visible.
    if (x->drawer && !view_visible(x->windowview)) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (live(x->watchedview)) object_attr_getvalueof(x->watchedview, sym("selectedboxes"), &ac, &av);
    if (ac > 0 && av) {
        // Cleared before any show below, because skip_show, show_objects and
        // inspectorcontroller_settitle all read it to tell a shown patcher from shown boxes.
        x->shownpatcher = nullptr;
        if (refresh || !objectlist_equalsatoms(x->inspectees, ac, av)) {
            int32_t scroll = 0;
            t_object *view = x->watchedview;
            // A refresh empties the window first so the same objects are shown anew; a new
            // selection replaces the old boxes in the one show below.
            if (refresh && objectlist_getcount(x->inspectees) > 0) {
                if (t_inspector *box = inspectorcontroller_inspector(x)) {
                    inspector_savesections(box);
                    // Read now because the empty show that follows frees this box. The position is
                    // put into the new box at the end, after its sections are restored.
                    scroll = inspector_getscroll(box);
                }
                inspectorcontroller_show(view, 0, nullptr, x->drawer);
            }
            t_dictionary *kept = nullptr;
            if (refresh) {
                if (t_inspector *box = inspectorcontroller_inspector(x))
                    if (box->sectionstates) kept = dictionary_clone(box->sectionstates);
            }
            inspectorcontroller_show(view, ac, av, x->drawer);
            inspector_layout(x->window, x->inspector, x->tabbar, x->tabline, x->tabheight);
            if (refresh) {
                if (t_inspector *box = inspectorcontroller_inspector(x)) {
                    if (kept) {
                        if (box->sectionstates) object_free(box->sectionstates);
                        box->sectionstates = kept;
                        kept = nullptr;
                    }
                    inspector_restoresections(box);
                    inspector_setscroll(box, scroll);
                }
            }
            if (kept) object_free(kept);
        }
        sysmem_freeptr(av);
        return;
    }
    sysmem_freeptr(av);
    t_object *patcher = patcher_of(x->watchedview);
    // The window's controller shows the patcher when nothing is selected; a drawer does so only
    // with inspectpatcher on.
    const bool showspatcher = x->inspectpatcher || !x->drawer;
    if (showspatcher && x->shownpatcher && patcher == objectlist_first(x->inspectees)) return;
    if (showspatcher && patcher) {
        // Set before the show, since the new box and the title are made according to it.
        x->shownpatcher = patcher;
        t_atom a;
        atom_setobj(&a, patcher);
        inspectorcontroller_show(x->watchedview, 1, &a, x->drawer);
    } else {
        x->shownpatcher = nullptr;
        inspectorcontroller_show(x->watchedview, 0, nullptr, x->drawer);
    }
}

void inspectorcontroller_selectview(t_inspectorcontroller *x, int32_t index) noexcept
{
    t_inspector *box = inspectorcontroller_inspector(x);
    // Recorded even when there is no box, so a later redraw, search or saved state uses the chosen
    // index.
    x->currentview = index;
    if (!box) return;
    inspector_savesections(box);
    object_method(x->inspector, sym("selectview"), static_cast<t_ptr_int>(index));
    inspector_restoresections(box);
}

// Builds the title from the help name of the inspected objects. For example, a name of "dial" goes
// into the pattern as "dial inspector", while a missing or blank name gives the translated
// "inspector" alone.
void inspectorcontroller_settitle(t_inspectorcontroller *x) noexcept
{
    if (!live(x->window)) return;
    t_symbol *name = objectlist_gethelpname(x->inspectees, x->shownpatcher ? 0 : 1, x->drawer);
    t_symbol *title = nullptr;
    if (!name || !name->s_name[0]) {
        title = symbol_tr(sym("inspector"));
    } else {
        char text[512];
        strnformat_tr(text, sizeof text, "%s inspector", name->s_name);
        title = sym(text);
    }
    object_attr_setsym(x->window, sym("title"), title);
}

// Keeps the box's state on the inspected object itself, so it is found again when that object is
// next inspected, even by another controller. It applies to exactly one live object; a multiple
// selection has no single place to keep it.
void inspectorcontroller_savestate(t_inspectorcontroller *x) noexcept
{
    if (objectlist_getcount(x->inspectees) != 1) return;
    t_object *object = objectlist_first(x->inspectees);
    t_dictionary *state = live(object) ? inspector_getstate(inspectorcontroller_inspector(x)) : nullptr;
    if (!state) return;
    dictionary_appendlong(state, sym("tabview"), x->currentview);
    object_obex_store(object, sym("inspectorstate"), reinterpret_cast<t_object *>(state));
}

void inspectorcontroller_restorestate(t_inspectorcontroller *x) noexcept
{
    if (objectlist_getcount(x->inspectees) != 1) return;
    t_object *object = objectlist_first(x->inspectees);
    t_object *found = nullptr;
    // The stored entry must be a dictionary before it is cast to one, and an object without an
    // entry leaves the view as show_objects set it.
    if (!live(object) || object_obex_lookup(object, sym("inspectorstate"), &found) != ZOL_ERR_NONE ||
        !found || object_classname(found) != sym("dictionary"))
        return;
    auto *state = reinterpret_cast<t_dictionary *>(found);
    t_atom_long tabview = 0;
    const bool hastab = dictionary_getlong(state, sym("tabview"), &tabview) == ZOL_ERR_NONE;
    // Accepts only the four known views. A stored 2 becomes the current view, while a stored 7 is
    // ignored and the current one stays.
    if (hastab && tabview >= 0 && tabview <= 3) x->currentview = static_cast<int32_t>(tabview);
    t_symbol *filter = nullptr;
    t_inspector *box = inspectorcontroller_inspector(x);
    if (dictionary_getsym(state, sym("filtertext"), &filter) == ZOL_ERR_NONE && filter &&
        filter->s_name[0]) {
        if (box) {
            // The filter is set before the view is selected, so the rows are built filtered the
            // first time. The visible search text is set later from the queue.
            box->filtertext = filter;
            inspector_selectview(box, x->currentview);
        }
        t_atom a;
        atom_setsym(&a, filter);
        defer_low(x, as_method(set_search_text), nullptr, 1, &a);
    } else if (hastab) {
        inspectorcontroller_selectview(x, x->currentview);
    }
    inspector_applystate(box, state);
}

// The three steps depend on each other: follow_window returns early while there is no window, so
// an empty show makes one first. The active window's view is then taken up, and only then is the
// inspector opened.
void inspectorcontroller_openwindow(void) noexcept
{
    t_inspectorcontroller *c = inspectorcontroller_window();
    if (!c) return;
    if (!c->window) inspectorcontroller_show(nullptr, 0, nullptr, 0);
    follow_window(c);
    inspectorcontroller_open(c, 0);
}

void inspectorcontroller_setinspectpatcherdefault(char on) noexcept
{
    inspectpatcher_default = on;
}

char inspectorcontroller_inspectpatcherdefault(void) noexcept
{
    return inspectpatcher_default;
}

// Turns an arbitrary object into a controller, or null. The live test comes before the class is
// read, so a stale pointer isn't followed, and before registration nothing passes.
t_inspectorcontroller *inspectorcontroller_check(t_object *x) noexcept
{
    if (!controller_class || !live(x) || object_class(x) != controller_class) return nullptr;
    return reinterpret_cast<t_inspectorcontroller *>(x);
}

// An owner that is a controller gives its current box, which is null while nothing is shown. Other
// owners are passed on to the single inspector's lookup.
t_object *inspector_ownerinspector(t_object *owner) noexcept
{
    if (t_inspectorcontroller *c = inspectorcontroller_check(owner)) return c->inspector;
    return singleinspector_inspector(owner);
}
