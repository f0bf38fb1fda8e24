// SPDX-License-Identifier: GPL-3.0-or-later
/* The panel object: its record, its messages and notifications, the opener, the view table and
   freeing. Freeing detaches from the model first, so a run the model still has queued finds
   no client; then the owner gets "close" and the command's check goes, as when the patcher
   goes first; then it leaves the view (its click screen, its table entry and count) and frees
   its patcher, whose "free" notification it no longer hears. A panel frees itself on a click
   outside, a change of the active window to another window, or its view's end; a "freeing"
   flag keeps those from freeing it twice. Main thread. */
#include "browser/results/panel/patcherbrowser_internal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/results/results.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {
namespace patcherbrowser_local {

// Stays null until registration has succeeded, so a null here makes patcherbrowser_check refuse
// every object and patcherbrowser_open return null.
t_class *panel_class = nullptr;
t_hashtab *view_table = nullptr;   /* target view -> panel, not owned */
t_hashtab *view_counts = nullptr;  /* target view -> panels attached to it */
// Shared by the whole process and not released by panel_free, so what is stored here outlives the
// panel that stored it.
t_dictionary *tab_states = nullptr;

// The cast only satisfies the table's key type. The result points at a view, not a symbol, so its
// s_name must not be read.
t_symbol *key_of(t_object *view)
{
    return reinterpret_cast<t_symbol *>(view);  // the tables hash and compare the pointer
}

// Looked up anew on each call instead of being cached. It is null while nothing is bound to the
// symbol, which is why panel_new and panel_free test it before attaching or detaching.
t_object *application()
{
    return gensym("zol")->s_thing;
}

// Adds by to the view's count and drops the entry once it reaches zero or less. A view without an
// entry counts as 0: opening stores 0 + 1 = 1, and freeing that panel gives 1 - 1 = 0, which
// deletes the key, so no key stays behind for a view that may itself be gone.
void count_view(t_object *view, t_atom_long by)
{
    if (!view_counts || !view) return;
    t_atom_long n = 0;
    hashtab_lookuplong(view_counts, key_of(view), &n);
    n += by;
    if (n > 0) hashtab_storelong(view_counts, key_of(view), n);
    else hashtab_delete(view_counts, key_of(view));
}

// An empty category names no command, so nothing is sent for it. patcher_gone relies on this when
// it empties the category.
void uncheck_command(t_patcherbrowser *x)
{
    if (x->category && *x->category->s_name) jmenu_command_setstate(x->category, 0);
}

// What the end of the panel's patcher means, whether it went first or goes with the panel:
// the owner closes what it showed (a preview's player) and the command's check goes.
void patcher_gone(t_patcherbrowser *x)
{
    if (patcherbrowser_ownerhas(x, "close")) object_method(x->owner, gensym("close"));
    uncheck_command(x);
    // With the category emptied, a later uncheck_command does nothing, so this panel cannot clear
    // a check that another panel has set since.
    x->category = gensym("");
}

// Sets defaults that are valid symbols, not nulls, so code that reads s_name or builds a query
// works before the opener has filled the record in.
void *panel_new() noexcept
{
    auto *x = static_cast<t_patcherbrowser *>(object_alloc(panel_class));
    if (!x) return nullptr;
    x->searchtext = gensym("");
    x->category = gensym("");
    x->name_space = gensym("box");
    x->pending = -1;
    x->tab = -1;
    x->filter = dictionary_new();
    // Needed to hear the application's "activewindow" change, one of the events that close the
    // panel.
    if (t_object *app = application()) object_attach_byptr(x, app);
    return x;
}

void panel_free(t_patcherbrowser *x) noexcept
{
    // Raised before anything else, because the steps below call the owner, the view and the
    // patcher, and a notification or click that comes back from them must find the panel already
    // closing.
    x->freeing = 1;
    if (x->model) object_detach_byptr(x, x->model);
    // When the patcher went first, panel_notify has already run this and set the patcher to null,
    // so the owner does not get "close" twice.
    if (x->patcher) patcher_gone(x);
    // Sent after patcher_gone, so the command's check is already cleared when the view is told.
    if (x->view && !object_isnogood(x->view)) object_method(x->view, gensym("commandupdate"));
    if (t_object *app = application()) object_detach_byptr(x, app);
    if (x->changesource) object_detach_byptr(x, x->changesource);
    if (x->view) {
        object_detach_byptr(x, x->view);
        if (!object_isnogood(x->view)) {
            t_object *frame = nullptr;
            object_method(x->view, gensym("getframecomponent"), &frame);
            if (frame) object_method(x->view, gensym("removeclickscreen"));
        }
        // The entry is removed only if it still names this panel. A panel that failed to open was
        // not entered, and one opened later for the same view may have replaced the entry; neither
        // case may remove a panel that is still listed.
        t_object *listed = nullptr;
        if (view_table && hashtab_lookup(view_table, key_of(x->view), &listed) == ZOL_ERR_NONE &&
            listed == &x->ob) {
            hashtab_chuckkey(view_table, key_of(x->view));
            count_view(x->view, -1);
        }
    }
    if (x->resultbox) object_detach_byptr(x, x->resultbox);
    if (t_object *patcher = x->patcher) {
        // Detach, clear, then free: the field no longer points at the patcher while it is being
        // destroyed.
        object_detach_byptr(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
    // The results are shared with whoever sent them and are released, whereas the filter and tabs
    // belong to the panel and are freed.
    if (x->results) object_release(reinterpret_cast<t_object *>(x->results));
    if (x->filter) object_free(x->filter);
    if (x->tabs) object_free(x->tabs);
    if (x->saved) sysmem_freeptr(x->saved);
    x->results = x->filter = x->tabs = nullptr;
    x->saved = nullptr;
}

// The way out for clicks, notifications and the queue. After it returns x may be gone, so callers
// must not touch the panel again.
void free_panel(t_patcherbrowser *x)
{
    if (!x->freeing) object_free(x);
}

// Has the argument list defer_low calls with; the symbol and atoms are unused.
void free_later(t_patcherbrowser *x, t_symbol *, int16_t, t_atom *) noexcept
{
    free_panel(x);
}

// Starts the first query. With tabs, it restores the saved tab or selects tab 0 and returns
// without sending a query itself; without tabs, it takes the owner's filter dictionary, if there
// is one, and sends the query at once.
void *panel_initquery(t_patcherbrowser *x) noexcept
{
    if (x->tabbox) {
        if (!patcherbrowser_restoretabstate(x)) object_attr_setlong(x->tabbox, gensym("selected"), 0);
        return nullptr;
    }
    if (patcherbrowser_ownerhas(x, "ouc_dictionary")) {
        t_dictionary *d = nullptr;
        object_method(x->owner, gensym("ouc_dictionary"), nullptr, nullptr, &d);
        if (d) {
            if (x->filter) object_free(x->filter);
            x->filter = d;  // the owner's new dictionary is the panel's now
        }
    }
    patcherbrowser_sendquery(x);
    return nullptr;
}

void *panel_sendquery(t_patcherbrowser *x) noexcept
{
    patcherbrowser_sendquery(x);
    return nullptr;
}

// Replaces the tabs while keeping the user's choice where possible. The selection is read before
// the refresh and set again after it: index 2 stays 2 with four tabs, but falls back to 0 when
// only two are left.
void *panel_updatefiltertabs(t_patcherbrowser *x) noexcept
{
    if (!x->tabbox) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_atom_long first = 0;
    if (object_attr_getvalueof(x->tabbox, gensym("selected"), &ac, &av) == ZOL_ERR_NONE && ac > 0)
        first = atom_getlong(av);
    // The attribute call allocated these atoms for the caller, so they are freed here even when
    // the count is 0.
    if (av) sysmem_freeptr(av);
    if (patcherbrowser_ownerhas(x, "filtertab")) {
        t_dictionary *tabs = nullptr;
        object_method(x->owner, gensym("filtertab"), &tabs);
        // If the owner answers with the dictionary the panel already holds, freeing the old one
        // would destroy the new one too, hence the pointer comparison.
        if (tabs && tabs != x->tabs) {
            if (x->tabs) object_free(x->tabs);
            x->tabs = tabs;
        }
    }
    object_method(x->tabbox, gensym("refresh"));
    const t_atom_long count = patcherbrowser_arraycount(x->tabs, "tabs");
    object_attr_setlong(x->tabbox, gensym("selected"), first >= 0 && first < count ? first : 0);
    return nullptr;
}

// The first atom names the message and the rest are its arguments: three atoms send a message with
// two arguments to the owner.
void *panel_detailsaction(t_patcherbrowser *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !x->owner) return nullptr;
    t_symbol *message = patcherbrowser_atomtext(av);
    object_method_typed(x->owner, message, ac - 1, av + 1, nullptr);
    return nullptr;
}

void *panel_clickscreen_mousedown(t_patcherbrowser *x, t_object *box) noexcept
{
    // True asks for the list and false for the grid; a click from any box other than the list's
    // click area, or from none, counts as the grid.
    patcherbrowser_switchview(x, box && box == x->listclick);
    return nullptr;
}

void *panel_clickinscreen(t_patcherbrowser *x) noexcept
{
    // While a submenu is showing, a click must not close the panel beneath it.
    if (!x->submenushowing) free_panel(x);
    return nullptr;
}

// Narrows the window to a width of 1 instead of freeing the panel, which stays alive until
// "mouseup" frees it. The flag makes a second call harmless and tells panel_mouseup that the panel
// was shrunk.
void *panel_shrink(t_patcherbrowser *x) noexcept
{
    if (x->shrunk || !x->window) return nullptr;
    double r[4] = {};
    object_attr_getdouble_array(x->window, gensym("rect"), 4, r);
    r[2] = 1;
    object_attr_setdouble_array(x->window, gensym("rect"), 4, r);
    x->shrunk = 1;
    return nullptr;
}

void *panel_mouseup(t_patcherbrowser *x) noexcept
{
    if (x->shrunk) free_panel(x);
    return nullptr;
}

void *panel_enableclickscreen(t_patcherbrowser *x, t_ptr_int on) noexcept
{
    if (!x->view || object_isnogood(x->view)) return nullptr;
    t_object *frame = nullptr;
    object_method(x->view, gensym("getframecomponent"), &frame);
    if (!frame) return nullptr;
    // A request to turn the screen on for a shrunk panel matches neither branch and is ignored,
    // since that panel is only waiting for the mouse to be released.
    if (on && !x->shrunk)
        object_method(x->view, gensym("addclickscreen"), x, nullptr, nullptr, nullptr, nullptr);
    else if (!on)
        object_method(x->view, gensym("removeclickscreen"));
    return nullptr;
}

// Hands out a borrowed dictionary that belongs to the current results; the next "results"
// notification may release it.
void *panel_getnthresult(t_patcherbrowser *x, t_ptr_int n) noexcept
{
    return patcherbrowser_result(x, n);
}

// Runs from the queue, after the notification that asked for it. It joins the owner's
// "omnistring", a space and the search text, encodes them and passes them to a new "unibrowser"
// object.
void open_unibrowser(t_patcherbrowser *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (!class_findbyname(gensym("nobox"), gensym("unibrowser"))) return;
    try {
        std::string text = patcherbrowser_ownersym(x, "omnistring")->s_name;
        text += " ";
        text += x->searchtext->s_name;
        // URL encoding turns one byte into at most three characters, such as a space into %20, so
        // 10 bytes need up to 30 plus the closing null.
        std::vector<char> encoded(text.size() * 3 + 1);
        if (charset_urlencode(text.c_str(), encoded.data()) != ZOL_ERR_NONE) return;
        t_atom a[2];
        atom_setsym(&a[0], gensym(("#browse/" + std::string(encoded.data())).c_str()));
        atom_setsym(&a[1], gensym("file"));
        object_new_typed(gensym("nobox"), gensym("unibrowser"), 2, a);
    } catch (...) {
    }
}

// Notifications of "attr_modified" carry the attribute object as their data; without one the name
// is null and matches none of the names tested.
t_symbol *attribute_name(void *data)
{
    return data ? static_cast<t_symbol *>(object_method(data, gensym("getname"))) : nullptr;
}

// Dispatches on the message first and the sender second, because one panel listens to several
// objects. The branch for the view's end may free x, so nothing after the chain may use it.
void *panel_notify(t_patcherbrowser *x, t_symbol *, t_symbol *msg, void *sender,
                   void *data) noexcept
{
    if (x->freeing) return nullptr;
    if (msg == gensym("free")) {
        if (sender && sender == x->view) {
            free_panel(x);
        } else if (sender && sender == x->patcher) {
            // The patcher went first, for instance because its window was closed. Both pointers
            // are cleared so panel_free does not free the patcher again, while the panel itself
            // lives on.
            object_detach_byptr(x, x->patcher);
            x->patcher = nullptr;
            x->window = nullptr;
            patcher_gone(x);
        } else if (sender && sender == x->changesource) {
            object_detach_byptr(x, x->changesource);
            x->changesource = nullptr;
        }
    } else if (msg == gensym("attr_modified")) {
        t_symbol *name = attribute_name(data);
        if (sender == x->window && name == gensym("visible")) {
            // Hiding the window clears the check but keeps the category, so later queries still
            // carry it.
            if (!object_attr_getlong(x->window, gensym("visible"))) uncheck_command(x);
        } else if (sender == application() && name == gensym("activewindow") && !x->opening) {
            // The panel's own window coming to the front is no change away from it. The
            // change comes while the toolkit is still switching windows, so the panel and its
            // window go after it, from the queue (which drops the call if the panel went first).
            auto *active = static_cast<t_object *>(object_attr_getobj(application(), name));
            // A null active window also counts as a change away. The pending flag keeps several
            // changes in a row from queuing the free more than once.
            if ((!active || active != x->window) && !x->closepending) {
                x->closepending = 1;
                defer_low(x, reinterpret_cast<method>(free_later), nullptr, 0, nullptr);
            }
        }
    } else if (msg == gensym("searchtext")) {
        x->searchtext = data ? static_cast<t_symbol *>(data) : gensym("");
        // The tab state is saved with the new text already in place, before the query goes out.
        patcherbrowser_savetabstate(x);
        patcherbrowser_sendquery(x);
    } else if (msg == gensym("results")) {
        auto *d = static_cast<t_dictionary *>(data);
        // Retained before the old one is released: if the same dictionary arrives again, releasing
        // first could destroy it.
        if (d) object_retain(reinterpret_cast<t_object *>(d));
        if (x->results) object_release(reinterpret_cast<t_object *>(x->results));
        x->results = d;
        if (x->resultbox) object_method(x->resultbox, gensym("refresh"));
    } else if (msg == gensym("openquery")) {
        // Opened from the queue, so the field that sent the message is not still in its call when
        // the new window appears.
        defer_low(x, reinterpret_cast<method>(open_unibrowser), nullptr, 0, nullptr);
    } else if (msg == gensym("update") && sender && sender == x->changesource && !data) {
        patcherbrowser_sendquery(x);
    } else if (msg == gensym("results_refreshed") && sender == x->resultbox && x->saved) {
        // The saved selection is taken out of the record before it is applied, so a further
        // refresh set off by the change cannot apply or free it a second time.
        t_atom *saved = x->saved;
        const int32_t count = x->savedcount;
        x->saved = nullptr;
        x->savedcount = 0;
        object_attr_setvalueof(x->resultbox, gensym("selected"), count, saved);
        sysmem_freeptr(saved);
    }
    return nullptr;
}

}  // namespace patcherbrowser_local
}  // namespace

// Turns an object into a panel record after comparing its class. Null and other classes give null,
// but x must still be a live object, since its class is read.
t_patcherbrowser *patcherbrowser_check(t_object *x) noexcept
{
    using namespace patcherbrowser_local;
    return x && panel_class && object_class(x) == panel_class
               ? reinterpret_cast<t_patcherbrowser *>(x)
               : nullptr;
}

// Tests that the owner is alive and answers the message, so every owner message that is guarded by
// it stays optional for a category.
bool patcherbrowser_ownerhas(t_patcherbrowser *x, const char *message) noexcept
{
    return x->owner && !object_isnogood(x->owner) && zgetfn(x->owner, gensym(message));
}

// Answers the empty symbol instead of null, so callers such as open_unibrowser can read s_name
// without a test.
t_symbol *patcherbrowser_ownersym(t_patcherbrowser *x, const char *name) noexcept
{
    if (!x->owner || object_isnogood(x->owner)) return gensym("");
    t_symbol *s = object_attr_getsym(x->owner, gensym(name));
    return s ? s : gensym("");
}

// Returns the array's own atoms, which callers must not free and which last no longer than the
// dictionary. On any failure the count is 0 and the answer null, so a loop over them does nothing.
t_atom *patcherbrowser_arrayatoms(t_dictionary *d, const char *key, t_atom_long *count) noexcept
{
    *count = 0;
    t_object *array = nullptr;
    if (!d || dictionary_getatomarray(d, gensym(key), &array) != ZOL_ERR_NONE || !array)
        return nullptr;
    t_atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), count, &av);
    return av;
}

t_atom_long patcherbrowser_arraycount(t_dictionary *d, const char *key) noexcept
{
    t_atom_long n = 0;
    patcherbrowser_arrayatoms(d, key, &n);
    return n;
}

// Checks the row and its type before the cast: with 5 results, rows 0 to 4 pass and -1 or 5 give
// null, as does an entry that is not a live dictionary.
t_dictionary *patcherbrowser_result(t_patcherbrowser *x, t_atom_long row) noexcept
{
    t_atom_long n = 0;
    t_atom *av = patcherbrowser_arrayatoms(x->results, "results", &n);
    if (!av || row < 0 || row >= n || atom_gettype(av + row) != atomtype_obj) return nullptr;
    auto *d = static_cast<t_object *>(atom_getobj(av + row));
    return d && !object_isnogood(d) && object_classname(d) == gensym("dictionary")
               ? reinterpret_cast<t_dictionary *>(d)
               : nullptr;
}

// Text may arrive as a symbol or as a string object; both become a symbol. Numbers and other
// objects give the empty symbol, so the result is not null.
t_symbol *patcherbrowser_atomtext(const t_atom *a) noexcept
{
    if (!a) return gensym("");
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    auto *o = atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    if (o && !object_isnogood(o) && object_classname(o) == gensym("string")) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(o));
        return gensym(text ? text : "");
    }
    return gensym("");
}

void patcherbrowser_sendquery(t_patcherbrowser *x) noexcept
{
    if (!x->model || object_isnogood(x->model)) return;
    t_dictionary *query = dictionary_new();
    if (!query) return;
    dictionary_appendsym(query, gensym("text"), x->searchtext);
    dictionary_appendsym(query, gensym("category"), x->category);
    dictionary_appendsym(query, gensym("classnamespace"), x->name_space);
    // The query dictionary takes ownership of what is appended and frees it with itself, so it
    // gets a clone; handing over x->filter would leave the panel with a freed pointer after the
    // first query.
    t_dictionary *extra = x->filter ? dictionary_clone(x->filter) : dictionary_new();
    if (extra) dictionary_appenddictionary(query, gensym("extra"), reinterpret_cast<t_object *>(extra));
    object_method(x->model, gensym("query"), query);
    // The panel gives up the query as soon as the call returns and keeps no pointer to it; the
    // answer comes back separately as a "results" notification.
    object_free(query);
}

// The class pointer is set last, so after a failed registration a later call tries again instead
// of working with a half-made class.
void patcherbrowser_initclass(void) noexcept
{
    using namespace patcherbrowser_local;
    if (panel_class) return;
    results_initclass();
    browserdragger_initclass();
    patcherbrowserfield_initclass();
    t_class *c = class_new("patcherbrowser", as_method(panel_new), as_method(panel_free),
                           sizeof(t_patcherbrowser), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(panel_initquery), "initquery");
    class_addcodemethod(c, as_method(panel_sendquery), "sendquery");
    class_addcodemethod(c, as_method(panel_updatefiltertabs), "updatefiltertabs");
    class_addmethod(c, as_method(panel_detailsaction), "detailsaction", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(panel_clickscreen_mousedown), "clickscreen_mousedown");
    class_addcodemethod(c, as_method(panel_clickinscreen), "clickinscreen");
    class_addcodemethod(c, as_method(panel_shrink), "shrink");
    class_addcodemethod(c, as_method(panel_mouseup), "mouseup");
    class_addcodemethod(c, as_method(panel_enableclickscreen), "enableclickscreen");
    class_addcodemethod(c, as_method(panel_notify), "notify");
    class_addcodemethod(c, as_method(panel_getnthresult), "getnthresult");
    patcherbrowser_addanswers(c);
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    view_table = hashtab_new(0);
    // Marks the entries as references, so the table does not free the panels it lists.
    if (view_table) hashtab_flags(view_table, ZOL_OBJ_FLAG_REF);
    view_counts = hashtab_new(0);
    tab_states = dictionary_new();
    gensym("__patcherbrowser__");
    panel_class = c;
}

// Builds the panel in a fixed order: attachments, patcher and boxes, window, table entry, layout,
// tabs, and last the query, so its answer finds the boxes in place.
t_object *patcherbrowser_open(const t_patcherbrowser_setup *setup) noexcept
{
    using namespace patcherbrowser_local;
    patcherbrowser_initclass();
    if (!setup || !setup->view || !setup->owner || !setup->model || !panel_class) return nullptr;
    auto *x = reinterpret_cast<t_patcherbrowser *>(
        object_new_typed(gensym("box"), gensym("patcherbrowser"), 0, nullptr));
    if (!x) return nullptr;
    x->view = setup->view;
    x->category = setup->category ? setup->category : gensym("");
    x->name_space = setup->name_space ? setup->name_space : gensym("box");
    x->owner = setup->owner;
    x->model = setup->model;
    x->changesource = setup->changesource;
    // Registered first where they are not yet, so their notifications reach the panel.
    object_attach_byptr_register(x, x->view, gensym("nobox"));
    object_attach_byptr_register(x, x->model, gensym("nobox"));
    if (x->changesource) object_attach_byptr_register(x, x->changesource, gensym("nobox"));
    const double *r = setup->rect;
    // These greys remain if the colour table has no "browser_background".
    double bg[4] = {0.9, 0.9, 0.9, 1.0};
    jcolor_getcolor(gensym("browser_background"), bg, nullptr);
    // A width or height of zero or less takes the default: a rect of 100, 50, 0, 0 opens at 100,
    // 50 with a size of 480 by 360.
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @presentation 0 @noedit 1 @toolbarvisible 0 "
                  "@toolbarid \"\"",
                  r[0], r[1], r[2] > 0 ? r[2] : 480.0, r[3] > 0 ? r[3] : 360.0);
    x->patcher = windowpatcher_new(text, patcherbrowser_ownersym(x, "label"));
    if (!x->patcher) {
        // Runs panel_free on a partly built panel: the attachments are undone, but with no patcher
        // the owner gets no "close", and the view's count is untouched because it was not yet
        // raised.
        object_free(x);
        return nullptr;
    }
    object_attr_setdouble_array(x->patcher, gensym("locked_bgcolor"), 4, bg);
    object_attr_setdouble_array(x->patcher, gensym("editing_bgcolor"), 4, bg);
    object_attach_byptr(x, x->patcher);
    patcherbrowser_makefixedboxes(x);
    patcherbrowser_makeboxes(x);
    // Showing the window makes it active while x->window is still null, so the notification would
    // look like a change to another window and close the panel at once.
    x->opening = 1;
    object_method(x->patcher, gensym("vis"));
    x->opening = 0;
    if (auto *view = static_cast<t_object *>(object_attr_getobj(x->patcher, gensym("firstview")))) {
        object_method(view, gensym("getwind"), &x->window);
        // A view that names itself has no separate window, so the panel goes without one;
        // panel_shrink then does nothing.
        if (x->window == view) x->window = nullptr;
    }
    if (x->window) object_attach_byptr_register(x, x->window, gensym("nobox"));
    hashtab_store(view_table, key_of(x->view), &x->ob);
    count_view(x->view, 1);
    if (x->category && *x->category->s_name) jmenu_command_setstate(x->category, 1);
    patcherbrowser_relayout(x);
    if (x->gridindicator)
        patcherbrowser_paintswitcher(x, patcherbrowser_ownersym(x, "results_classname") ==
                                            gensym("results"));
    // The tabs first, unselected, so a saved tab state is restored before any tab is chosen.
    if (patcherbrowser_ownerhas(x, "filtertab")) {
        t_dictionary *tabs = nullptr;
        object_method(x->owner, gensym("filtertab"), &tabs);
        // The panel owns this dictionary from here on and frees it in panel_free or when new tabs
        // replace it.
        if (tabs) x->tabs = tabs;
    }
    if (x->tabbox) object_method(x->tabbox, gensym("refresh"));
    panel_initquery(x);
    return &x->ob;
}

// Walks the entries and compares each panel's own view field, so the answer is a checked panel and
// not just whatever the key holds. The key array is the caller's to free; the panel returned is
// borrowed.
t_object *patcherbrowser_findbyview(t_object *view) noexcept
{
    using namespace patcherbrowser_local;
    if (!view || !view_table) return nullptr;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    t_object *found = nullptr;
    if (hashtab_getkeys(view_table, &count, &keys) != ZOL_ERR_NONE) return nullptr;
    for (t_atom_long i = 0; i < count && !found; ++i) {
        t_object *panel = nullptr;
        if (hashtab_lookup(view_table, keys[i], &panel) == ZOL_ERR_NONE && panel) {
            t_patcherbrowser *x = patcherbrowser_check(panel);
            if (x && x->view == view) found = panel;
        }
    }
    if (keys) sysmem_freeptr(keys);
    return found;
}

// A view without an entry, a null view and a call before the class exists all give 0.
t_atom_long patcherbrowser_viewcount(t_object *view) noexcept
{
    using namespace patcherbrowser_local;
    t_atom_long n = 0;
    if (view && view_counts) hashtab_lookuplong(view_counts, key_of(view), &n);
    return n;
}

t_dictionary *patcherbrowser_tabstates(void) noexcept
{
    return patcherbrowser_local::tab_states;
}

// Gives null for an object that is not a panel, for a box this panel did not make, and for a value
// outside the enum, which falls through to the last return.
t_object *patcherbrowser_part(t_object *panel, enum patcherbrowser_part part) noexcept
{
    t_patcherbrowser *x = patcherbrowser_check(panel);
    if (!x) return nullptr;
    switch (part) {
    case PATCHERBROWSER_PATCHER: return x->patcher;
    case PATCHERBROWSER_WINDOW: return x->window;
    case PATCHERBROWSER_TITLE: return x->title;
    case PATCHERBROWSER_FIELD: return x->field;
    case PATCHERBROWSER_DETAILS: return x->details;
    case PATCHERBROWSER_SEPARATOR: return x->separator;
    case PATCHERBROWSER_RESULTS: return x->resultbox;
    case PATCHERBROWSER_TABS: return x->tabbox;
    case PATCHERBROWSER_GRIDLABEL: return x->gridlabel;
    case PATCHERBROWSER_GRIDINDICATOR: return x->gridindicator;
    case PATCHERBROWSER_GRIDCLICK: return x->gridclick;
    case PATCHERBROWSER_LISTLABEL: return x->listlabel;
    case PATCHERBROWSER_LISTINDICATOR: return x->listindicator;
    case PATCHERBROWSER_LISTCLICK: return x->listclick;
    }
    return nullptr;
}
