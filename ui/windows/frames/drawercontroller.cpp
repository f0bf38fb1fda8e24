// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawer controller: its attributes, its tabs and the opening of panels. The controller is
   attached to its view and to the active panel, so a "free" from either clears the link before
   it could be used again. */
#include "ui/windows/frames/drawercontroller_internal.h"

#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_patcher.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Keeps the side panels of one patcher view: which panel views exist, which tab was opened last
// and how wide the drawer is. A tab click is offered to the patcher's associated object first; if
// that leaves it unhandled, an opener makes the panel view when its slot is empty, stores it here,
// records the tab name and hands the view to the patcher view for display. The maker table,
// default width, preference flags and tab names are shared by all controllers. The tab names are
// filled when the class is registered, so registration has to come before any tab is compared or
// returned.
struct DrawerController {
    t_object ob;
    t_object *view;           // owns the controller
    t_object *consoleView;    // the panels' views are the controller's: "close" at free
    t_object *inspector;
    t_object *referenceView;
    t_object *mappingsView;
    t_object *searchView;
    t_object *activeView;     // attached, not owned
    t_symbol *activeViewName;
};

t_class *drawer_class = nullptr;
t_drawercontroller_makers makers = {};
// Shared by every controller and written from two sides: the hidden preference and the controller
// attribute "drawerwidth".
t_atom_long defaultWidth = 400;
t_atom_long newPatcherShowsDrawer = 1, helpPatcherShowsDrawer = 1;

constexpr int tabCount = 7;
t_symbol *tabNames[tabCount];
// Indexes into tabNames. The order must match the name list in drawercontroller_initclass, where
// "Inspector" is 0 and "Search" is 6.
enum { inspectorTab, referenceTab, consoleTab, lessonsTab, snapshotsTab, mappingsTab, searchTab };

// Turns an outside pointer into a controller, giving null for a null pointer, for an object of
// another class and while the class is not yet registered. The class is read from the object
// itself, so a non-null argument must point to an existing object.
DrawerController *controller(t_object *x)
{
    return x && drawer_class && object_class(x) == drawer_class ? reinterpret_cast<DrawerController *>(x)
                                                                : nullptr;
}

namespace drawercontroller_local {
// Shared tail of the integer getters: takes the caller's array or has one allocated, then writes a
// single atom. Nothing is written when the allocation fails.
t_zol_err give_long(int32_t *ac, t_atom **av, t_atom_long value)
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, value);
    return ZOL_ERR_NONE;
}
}  // namespace drawercontroller_local

t_object *patcher_of(t_object *view)
{
    return view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
}

t_object *assoc_of(t_object *view)
{
    t_object *patcher = patcher_of(view);
    return patcher ? static_cast<t_object *>(object_method(patcher, gensym("getassoc"))) : nullptr;
}

namespace drawercontroller_local {
// The view of the tab now in front, or the controller's own view when there is no answer. Callers
// check x->view first, because it is used here without a test.
t_object *current_view(DrawerController *x)
{
    t_object *current = static_cast<t_object *>(object_method(x->view, gensym("currenttabpatcherview")));
    return current ? current : x->view;
}
}  // namespace drawercontroller_local

void show(DrawerController *x, t_object *panel)
{
    if (x->view && panel) object_method(x->view, gensym("opendrawerwithpatcherview"), panel);
}

// Takes the slot by reference so that it is emptied together with the "close"; an empty slot is
// what makes the next open build a new panel.
void close_panel(t_object *&panel)
{
    if (panel) object_method(panel, gensym("close"));
    panel = nullptr;
}

/* The class */

void *drawer_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Without an object as first argument the controller is still made, but with a null view, and
    // the openers then return before doing anything.
    auto *x = static_cast<DrawerController *>(object_alloc(drawer_class));
    if (!x) return nullptr;
    x->view = ac > 0 && atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av))
                                                      : nullptr;
    // The attachment is what delivers the view's "free" to drawer_notify.
    if (x->view) object_attach_byptr_register(x, x->view, gensym("nobox"));
    return x;
}

void drawer_free(DrawerController *x) noexcept
{
    // Both attachments go before the panels are closed, since activeView may itself be one of the
    // views closed below. A pointer already cleared by drawer_notify is skipped.
    if (x->activeView) object_detach_byptr(x, x->activeView);
    if (x->view) object_detach_byptr(x, x->view);
    close_panel(x->consoleView);
    close_panel(x->referenceView);
    close_panel(x->mappingsView);
    close_panel(x->searchView);
}

void *drawer_notify(DrawerController *x, t_symbol *, t_symbol *message, void *sender, void *) noexcept
{
    if (message != gensym("free")) return nullptr;
    // Two separate tests rather than an else: one object may fill both slots, and then both have
    // to be cleared.
    if (sender == x->activeView) x->activeView = nullptr;
    if (sender == x->view) x->view = nullptr;
    return nullptr;
}

void *drawer_getview(DrawerController *x) noexcept
{
    return x->view;
}

// An empty or non-object value clears the active view. The old attachment is dropped before the
// new one is made, so setting the same view twice still leaves one attachment.
t_zol_err activeview_set(DrawerController *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_object *next = ac > 0 && atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av))
                                                             : nullptr;
    if (x->activeView) object_detach_byptr(x, x->activeView);
    x->activeView = next;
    if (next) object_attach_byptr_register(x, next, gensym("nobox"));
    return ZOL_ERR_NONE;
}

t_zol_err tabs_get(DrawerController *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (t_object *assoc = assoc_of(x->view)) {
        // The associated object can replace the whole tab list; the built-in seven are used only
        // when it has no "drawertabs" attribute or there is no such object.
        if (object_attr_get(assoc, gensym("drawertabs")))
            return object_attr_getvalueof(assoc, gensym("drawertabs"), ac, av);
    }
    char alloc = 0;
    if (!ac || !av || atom_alloc_array(tabCount, ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    for (int i = 0; i < tabCount; ++i) atom_setsym(*av + i, tabNames[i]);
    *ac = tabCount;
    return ZOL_ERR_NONE;
}

// Zero stands both for a missing view and for a view without a width of its own; the getter and
// the setter below rely on that.
t_atom_long view_width(DrawerController *x)
{
    return x->view ? object_attr_getlong(x->view, gensym("drawerwidth")) : 0;
}

// A view width of 320 is reported as 320; a view width of 0 reports the shared default, 400 at
// first.
t_zol_err width_get(DrawerController *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    const t_atom_long own = view_width(x);
    return drawercontroller_local::give_long(ac, av, own != 0 ? own : defaultWidth);
}

// With a view width of 0, writing 500 here makes 500 the default for all controllers. With a view
// width of 320 the same write changes nothing and still returns no error.
t_zol_err width_set(DrawerController *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // A view with a width of its own keeps the default as it is.
    if (ac > 0 && view_width(x) == 0) defaultWidth = atom_getlong(av);
    return ZOL_ERR_NONE;
}

/* The application's attribute and the two preferences */

t_zol_err default_get(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return drawercontroller_local::give_long(ac, av, defaultWidth);
}

t_zol_err default_set(t_object *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0) defaultWidth = atom_getlong(av);
    return ZOL_ERR_NONE;
}

// The flag's address is a template argument because the preference callbacks carry no pointer to
// the variable; each flag thus gets its own pair of plain functions.
template <t_atom_long *Flag>
t_zol_err flag_get(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return drawercontroller_local::give_long(ac, av, *Flag);
}

template <t_atom_long *Flag>
t_zol_err flag_set(t_object *, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Any non-zero number is stored as 1, so 5 reads back as 1. An empty value leaves the flag
    // alone.
    if (ac > 0) *Flag = atom_getlong(av) != 0;
    return ZOL_ERR_NONE;
}

// The preferences store nothing here themselves: they read and write the static variables through
// the callbacks, so the rest of the code can use those variables directly.
void define_application_attributes()
{
    preferences_define("drawerwidth", "long", "Patcher Drawer Width", nullptr, "Drawer", 0,
                       as_method(default_get), as_method(default_set), ZOL_PREFS_INVISIBLE);
    preferences_define("newpatchershowsdrawer", "long", "New Patcher Shows Sidebar", "onoff",
                       "Interface", 0, as_method(flag_get<&newPatcherShowsDrawer>),
                       as_method(flag_set<&newPatcherShowsDrawer>), 0);
    preferences_define("helppatchershowsdrawer", "long", "Help Patcher Shows Sidebar", "onoff",
                       "Interface", 0, as_method(flag_get<&helpPatcherShowsDrawer>),
                       as_method(flag_set<&helpPatcherShowsDrawer>), 0);
}

// The patcher's file name less a patcher-like document suffix; empty without one.
void page_of(t_object *patcher, char *page, size_t size)
{
    // Done before any early return so that callers can test page[0]. The buffer needs room for at
    // least one character; a longer name is cut to size - 1 characters.
    page[0] = '\0';
    t_symbol *name = patcher ? object_attr_getsym(patcher, gensym("filename")) : nullptr;
    if (!name || !*name->s_name) return;
    std::snprintf(page, size, "%s", name->s_name);
    static const char *const kinds[] = {"JSON", "zolb", "TEXT", "QubX", "zPrj", "zZip", "zLsn", "zPak"};
    t_fourcc types[8];
    // The suffix stripper takes type codes, so each kind is looked up first; the array length, the
    // loop bound and the count passed below must agree.
    for (int i = 0; i < 8; ++i) types[i] = fileformat_symboltotype(gensym(kinds[i]));
    fileformat_stripsuffix_fortypes(page, types, 8, 0);
}

// The object inside the first selected box, or the box when it holds none.
t_object *first_selected(t_object *current)
{
    // A zero count and a null pointer ask the getter to allocate the array itself.
    int32_t count = 0;
    t_atom *atoms = nullptr;
    t_object *subject = nullptr;
    if (current && object_attr_getvalueof(current, gensym("selectedboxes"), &count, &atoms) == ZOL_ERR_NONE &&
        count > 0 && atom_gettype(atoms) == atomtype_obj) {
        t_object *box = static_cast<t_object *>(atom_getobj(atoms));
        t_object *inside = box ? static_cast<t_object *>(object_method(box, gensym("getobject"))) : nullptr;
        subject = inside ? inside : box;
    }
    // Runs on every path, as the array belongs to this function. The chosen object was read out of
    // it before, so it outlives the array.
    sysmem_freeptr(atoms);
    return subject;
}

}  // namespace

// Hands out the table itself, not a copy. The openers read an entry each time they need it, so a
// maker set later takes effect at the next open.
t_drawercontroller_makers *drawercontroller_makers(void) noexcept
{
    return &makers;
}

t_atom_long drawercontroller_defaultwidth(void) noexcept
{
    return defaultWidth;
}

t_object *drawercontroller_new(t_object *view) noexcept
{
    // Needed before object_new_typed, which finds the class by name; repeated calls return at
    // once.
    drawercontroller_initclass();
    t_atom a;
    atom_setobj(&a, view);
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("drawercontroller"), 1, &a));
}

// The tab must be one of the translated symbols from tabNames or a name the associated object
// knows, because the comparison is by symbol pointer. A tab with no branch below opens no panel
// here.
void drawercontroller_tabclicked(t_object *c, t_symbol *tab) noexcept
{
    DrawerController *x = controller(c);
    if (!x || !x->view || !tab) return;
    if (t_object *assoc = assoc_of(x->view)) {
        // Set before the message goes out, so a handler that reads "activeviewname" already sees
        // the clicked tab.
        x->activeViewName = tab;
        // Starts at 0 so that an associated object that writes no answer counts as not having
        // handled the click.
        t_atom_long handled = 0;
        object_method(assoc, gensym("drawertabclicked"), x->view, tab, &handled);
        if (handled) return;
    }
    if (tab == tabNames[inspectorTab]) {
        x->activeViewName = tab;
        // The inspector follows the front tab's view, which can differ from the view that owns the
        // controller.
        t_object *current = drawercontroller_local::current_view(x);
        if (makers.followinspector) x->inspector = makers.followinspector(current, 0);
    } else if (tab == tabNames[referenceTab]) {
        drawercontroller_openreference(c);
    } else if (tab == tabNames[consoleTab]) {
        drawercontroller_openconsole(c);
    }
}

t_symbol *drawercontroller_defaulttab(t_object *c) noexcept
{
    // tabNames holds null symbols until registration, and this may be asked before any controller
    // exists.
    if (!drawer_class) drawercontroller_initclass();
    DrawerController *x = controller(c);
    if (x && x->view && object_commandenabled(x->view, gensym("dialog"))) return tabNames[inspectorTab];
    return tabNames[consoleTab];
}

// There are three cases. With a selected object and a reference view at hand, that view is shown
// again. With no selection and a named patcher, the view is closed and rebuilt for the patcher's
// page. With no reference view, one is built whatever the selection.
void drawercontroller_openreference(t_object *c) noexcept
{
    DrawerController *x = controller(c);
    if (!x || !x->view) return;
    t_object *current = drawercontroller_local::current_view(x);
    t_object *subject = first_selected(current);
    char page[512] = "";
    if (!subject) page_of(patcher_of(x->view), page, sizeof page);
    if (page[0] || !x->referenceView) {
        close_panel(x->referenceView);
        char refpage[512] = "";
        // The method is looked up first because not every object offers a page name. The buffer
        // starts zeroed, so an object without the method leaves refpage empty.
        if (subject && zgetfn(subject, gensym("refpagename")))
            object_method(subject, gensym("refpagename"), refpage);
        // The callee gets no size, so the last byte is set to zero to end the string inside the
        // 512 bytes before it is read.
        refpage[sizeof refpage - 1] = '\0';
        t_atom args[4];
        // The argument order is fixed: page, reference page or a null object, a number, and the
        // controller's view. With a selected object the page is the empty symbol.
        atom_setsym(args, gensym(page));
        if (refpage[0]) atom_setsym(args + 1, gensym(refpage));
        else atom_setobj(args + 1, nullptr);
        atom_setlong(args + 2, 0);
        atom_setobj(args + 3, x->view);
        if (auto *window = static_cast<t_object *>(
                object_new_typed(gensym("nobox"), gensym("refbarwindow"), 4, args))) {
            x->referenceView = static_cast<t_object *>(object_method(window, gensym("makepatcherview"), reinterpret_cast<void *>(1)));
        }
    }
    x->activeViewName = tabNames[referenceTab];
    // If no reference view could be made, the drawer's view is deactivated, so no earlier panel
    // stays up under the reference tab's name.
    if (x->referenceView) show(x, x->referenceView);
    else object_method(x->view, gensym("deactivatedrawerview"), x->view);
}

void drawercontroller_openconsole(t_object *c) noexcept
{
    DrawerController *x = controller(c);
    if (!x || !x->view) return;
    // Made once and then reused until drawer_free. Without a maker the slot stays null, show does
    // nothing, and the tab name still changes.
    if (!x->consoleView && makers.consoleview) x->consoleView = makers.consoleview();
    x->activeViewName = tabNames[consoleTab];
    show(x, x->consoleView);
}

t_object *drawercontroller_consoleview(t_object *c) noexcept
{
    DrawerController *x = controller(c);
    return x ? x->consoleView : nullptr;
}

void drawercontroller_opensearch(t_object *c) noexcept
{
    DrawerController *x = controller(c);
    if (!x || !x->view) return;
    x->activeViewName = tabNames[searchTab];
    if (!x->searchView && makers.searchview) x->searchView = makers.searchview();
    show(x, x->searchView);
}

// Unlike the console and search openers, this one leaves the recorded tab name alone when no view
// can be made.
void drawercontroller_openmappings(t_object *c) noexcept
{
    DrawerController *x = controller(c);
    if (!x || !x->view) return;
    t_object *current = drawercontroller_local::current_view(x);
    if (!x->mappingsView && makers.mappingseditor) {
        t_object *patcher = patcher_of(current);
        // The editor is made for the top patcher, so opening from a nested patcher reaches the
        // mappings of the whole document.
        t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
        if (t_object *editor = top ? makers.mappingseditor(top) : nullptr) {
            x->mappingsView = static_cast<t_object *>(object_method(editor, gensym("makepatcherview"), reinterpret_cast<void *>(1)));
            // Stores the editor under a fixed key on the view, so that it can be found again from
            // the view alone.
            if (x->mappingsView) object_obex_store(x->mappingsView, gensym("##mappingswindow##"), editor);
        }
    }
    if (!x->mappingsView) return;
    x->activeViewName = tabNames[mappingsTab];
    show(x, x->mappingsView);
}

void drawercontroller_initclass(void) noexcept
{
    if (drawer_class) return;
    t_class *c = class_new("drawercontroller", as_method(drawer_new), as_method(drawer_free),
                           sizeof(DrawerController), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    static const char *const names[tabCount] = {"Inspector", "Reference", "Zol", "Lessons",
                                                "Snapshots", "Mappings", "Search"};
    // Translated once, at registration. Later clicks are compared with these same pointers, so
    // replacing them while tabs are on display would break the match.
    for (int i = 0; i < tabCount; ++i) tabNames[i] = symbol_tr(gensym(names[i]));
    class_addmethod(c, as_method(drawer_getview), "getview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(drawer_notify), "notify", ZOL_ARG_CANT, 0);
    // Reads go straight to the field, but writes must pass through activeview_set, which keeps the
    // attachment in step with the pointer.
    class_addattr(c, attr_offset_new("activeview", gensym("object"), 0, nullptr,
                                     as_method(activeview_set),
                                     offsetof(DrawerController, activeView)));
    class_addattr(c, attr_offset_new("activeviewname", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(DrawerController, activeViewName)));
    class_addattr(c, attribute_new("tabs", gensym("symbol"), ZOL_ATTR_NOT_WRITABLE,
                                   as_method(tabs_get), nullptr));
    class_addattr(c, attribute_new("drawerwidth", gensym("long"), 0, as_method(width_get),
                                   as_method(width_set)));
    class_register(gensym("nobox"), c);
    // Assigned only after registration succeeds in getting a class, so a failed class_new leaves
    // it null and the next call tries again. It also guards the preferences below from being
    // defined twice.
    drawer_class = c;
    define_application_attributes();
}
