// SPDX-License-Identifier: GPL-3.0-or-later
/* The single inspector, class "singleinspector" of "nobox": one object's attributes in a window
   of its own, shaped by the optional "inspector_*" answers of that object, for as long as the
   object and the window live; asking again for the same object shows the window it has. The
   window's last rectangle is kept per object for the next window. Main thread. */
#include <cstddef>

#include "graphics/fonts/fontpanel_attributes.h"
#include "graphics/fonts/jucefontpanel.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/inspectorstate.h"
#include "ui/inspector/windows/inspectorcontroller.h"
#include "ui/inspector/windows/inspectorwindow.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_jdataview.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_translation.h"
#include "zol_windows.h"

// Ties one inspected object to a window with an inspector box and a tab bar, and carries changes
// between them. single_new looks the object up in a shared table, and builds the window, restores
// the saved tab and filter and shows the view only when it finds no entry. From then on
// single_notify drives things: a tab change selects a category, an attribute change refreshes the
// font copy, a new view rectangle lays the parts out again. Freeing the window or the inspected
// object ends the inspector. Any part may be missing, so pointers are checked for null or liveness
// before use.
typedef struct singleinspector {
    t_object ob;
    struct hashtab *obex;
    // Not owned. Each side is attached to the other, so both links have to be undone when either
    // goes.
    t_object *inspectee;
    t_object *window;      /* owned */
    // Filled in by show_window, so it is still null while make_window and the state restore run.
    t_object *windowview;
    t_object *inspector;
    t_object *tabbar;
    // Used for layout alone: the inspector does not attach to it and gets no word when it goes.
    t_object *tabline;
    // The tab last selected. It is set even without an inspector box, and a search selects it
    // again.
    t_symbol *currenttab;
    double tabheight;
    // Nothing in this class writes it; it changes through the attribute of the same name. While it
    // is 0, showattrs is disabled and does nothing.
    char canshowattrs;
} t_singleinspector;

namespace {
namespace singleinspector_local {

t_class *single_class = nullptr;

// The value kept in the rectangle table, in the order x, y, width, height.
struct Rect {
    double r[4];
};

t_symbol *sym(const char *name)
{
    return gensym(name);
}

bool live(t_object *o)
{
    // Guards pointers to objects that others can free at any time; a null pointer counts as not
    // live.
    return o && liveobject_check(o);
}

t_hashtab *inspectees()
{
    return inspector_shared()->singleinspectors;
}

// Object -> four doubles; the blocks stay for the rest of the process.
t_hashtab *rects()
{
    // Made on the first call. The data flag tells the table that its values are plain memory, not
    // objects to be freed or messaged. If the table cannot be made the result stays null, which
    // the callers test.
    static t_hashtab *made = [] {
        t_hashtab *table = hashtab_new(0);
        if (table) hashtab_flags(table, ZOL_OBJ_FLAG_DATA);
        return table;
    }();
    return made;
}

bool has_method(t_object *o, const char *name)
{
    if (!live(o)) return false;
    // A lookup that fails can give method_false instead of null, so both count as not having the
    // method.
    method m = object_getmethod(o, sym(name));
    return m && m != as_method(method_false);
}

t_symbol *ask_symbol(t_object *o, const char *name)
{
    if (!has_method(o, name)) return nullptr;
    t_symbol *answer = nullptr;
    object_method(o, sym(name), &answer);
    // A symbol pointer that is not a symbol would be read as text: only names pass.
    return answer && answer == gensym(answer->s_name) ? answer : nullptr;
}

void remember_rect(t_singleinspector *x)
{
    // The rectangle is read from the patcher's first view, so this has to run while x->window and
    // x->inspectee are still set. Fewer than four values leave the earlier rectangle as it was.
    t_object *view = inspector_firstview(x->window);
    double r[4] = {0, 0, 0, 0};
    if (!x->inspectee || !view || object_attr_getdouble_array(view, sym("rect"), 4, r) < 4 ||
        !rects())
        return;
    t_object *found = nullptr;
    Rect *kept = nullptr;
    if (hashtab_lookup(rects(), reinterpret_cast<t_symbol *>(x->inspectee), &found) ==
            ZOL_ERR_NONE &&
        found) {
        // The block already stored for this object is overwritten in place, so repeated closings
        // do not add blocks.
        kept = reinterpret_cast<Rect *>(found);
    } else {
        kept = reinterpret_cast<Rect *>(sysmem_newptrclear(sizeof(Rect)));
        if (!kept) return;
        hashtab_store(rects(), reinterpret_cast<t_symbol *>(x->inspectee),
                      reinterpret_cast<t_object *>(kept));
    }
    for (int i = 0; i < 4; ++i) kept->r[i] = r[i];
}

void choose_rect(t_singleinspector *x, double *r)
{
    t_object *found = nullptr;
    // A remembered rectangle goes before the object's own inspector_rect answer, which is asked
    // for only when none is kept.
    if (rects() &&
        hashtab_lookup(rects(), reinterpret_cast<t_symbol *>(x->inspectee), &found) ==
            ZOL_ERR_NONE &&
        found) {
        for (int i = 0; i < 4; ++i) r[i] = reinterpret_cast<Rect *>(found)->r[i];
    } else {
        r[0] = r[1] = r[2] = r[3] = 0;
        if (has_method(x->inspectee, "inspector_rect"))
            object_method(x->inspectee, sym("inspector_rect"), &r[0], &r[1], &r[2], &r[3]);
    }
    const double fallback[4] = {100, 100, 300, 400};
    // Each number is replaced on its own, and 0 means not given. An answer of 0, 50, 500, -20
    // becomes 100, 50, 500, 400: the 0 is replaced here and the -20 by the check on height below.
    for (int i = 0; i < 4; ++i) {
        // Nothing off the screen's scale either: a value that is no number counts as none.
        if (r[i] == 0 || r[i] != r[i] || r[i] > 1e6 || r[i] < -1e6) r[i] = fallback[i];
    }
    // Only sizes are refused when negative. A negative x or y is kept, since a screen can lie left
    // of or above the main one.
    if (r[2] < 0) r[2] = fallback[2];
    if (r[3] < 0) r[3] = fallback[3];
}

t_inspector *box_of(t_singleinspector *x)
{
    return inspector_check(x->inspector);
}

void select_tab(t_singleinspector *x, t_symbol *name);

// Without a tab bar the warning is posted and the view is still shown.
void select_tab_name(t_singleinspector *x, t_symbol *name)
{
    t_atom a;
    atom_setsym(&a, name);
    inspector_tabsend(x->tabbar, "symbol", &a);
    // With a live tab bar nothing more is done here: its activetab change comes back through
    // single_notify, which calls select_tab. Without one that notice never comes, so the tab is
    // selected directly.
    if (!live(x->tabbar)) select_tab(x, name);
}

void set_search_text(t_singleinspector *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac >= 1) inspector_setsearchtext(x->windowview, atom_getsym(av));
}

void *single_performsearch(t_singleinspector *x, t_symbol *text) noexcept;

void singleinspector_restorestate(t_singleinspector *x)
{
    // Whatever is stored under this key is used only if it is a dictionary; anything else counts
    // as no saved state.
    t_object *found = nullptr;
    t_dictionary *state = nullptr;
    if (object_obex_lookup(x->inspectee, sym("inspectorstate"), &found) == ZOL_ERR_NONE && found &&
        object_classname(found) == sym("dictionary"))
        state = reinterpret_cast<t_dictionary *>(found);
    t_symbol *tab = nullptr, *filter = nullptr;
    if (state) {
        dictionary_getsym(state, sym("tabcategory"), &tab);
        dictionary_getsym(state, sym("filtertext"), &filter);
        if (tab && !tab->s_name[0]) tab = nullptr;
        if (filter && !filter->s_name[0]) filter = nullptr;
    }
    // With nothing to return to, view index 3 is selected, by the tab bar or, without one, by its
    // view name. A saved state may still hold sections and scroll position, so it is applied after
    // that.
    if (!tab && !filter) {
        t_atom a;
        atom_setlong(&a, 3);
        inspector_tabsend(x->tabbar, "int", &a);
        if (!live(x->tabbar)) select_tab(x, inspector_viewname(box_of(x), 3));
        if (state) inspector_applystate(box_of(x), state);
        return;
    }
    // Set before the search runs, because single_performsearch selects x->currenttab again and
    // does nothing more when it is null.
    if (tab) x->currenttab = tab;
    if (filter) {
        single_performsearch(x, filter);
        t_atom a;
        atom_setsym(&a, filter);
        // During single_new the view is not there yet, so the toolbar text cannot be set at once.
        // The deferred call runs later from the queue, when show_window has set x->windowview.
        defer_low(x, as_method(set_search_text), nullptr, 1, &a);
    } else {
        select_tab_name(x, tab);
    }
    // Applied last, so that the sections and scroll position meet the rows of the tab just
    // selected and are not undone by the selection.
    inspector_applystate(box_of(x), state);
}

void singleinspector_savestate(t_singleinspector *x)
{
    // The state is stored on the inspected object itself, under the key
    // singleinspector_restorestate reads, so it outlasts this window. If the box has no state to
    // give, an earlier one is left in place.
    if (!live(x->inspectee)) return;
    t_dictionary *state = inspector_getstate(box_of(x));
    if (!state) return;
    dictionary_appendsym(state, sym("tabcategory"), x->currenttab ? x->currenttab : sym(""));
    object_obex_store(x->inspectee, sym("inspectorstate"), reinterpret_cast<t_object *>(state));
}

void select_tab(t_singleinspector *x, t_symbol *name)
{
    t_inspector *box = box_of(x);
    if (!name) return;
    // The order matters: section states are saved while the old category is still shown, then the
    // category changes, then the sections are restored for the new one.
    if (box) inspector_savesections(box);
    x->currenttab = name;
    if (box) {
        inspector_selectcategory(box, name);
        inspector_restoresections(box);
    }
}

// The names of the inspected object's attributes that act as its font name, size and face. A null
// member means the object offers none for that part.
struct FontNames {
    t_symbol *name = nullptr, *size = nullptr, *face = nullptr;
};

FontNames font_names(t_singleinspector *x)
{
    FontNames n;
    if (has_method(x->inspectee, "inspector_fontattr"))
        object_method(x->inspectee, sym("inspector_fontattr"), &n.name, &n.size, &n.face);
    return n;
}

// 1 when the changed attribute is a plain font attribute the inspector's rows show.
int32_t singleinspector_fontfrominspectee(t_singleinspector *x, t_symbol *changed)
{
    // Copies the object's font into this inspector's own font attributes. If the object names
    // "labelfont" as its font name, a change of "labelfont" copies and gives 0, a change of
    // "fontname" copies and gives 1, and a change of "bgcolor" gives 0 without copying. A null
    // name, as single_new passes, copies and gives 0.
    const FontNames n = font_names(x);
    int32_t report = 0;
    if (changed) {
        if (changed == n.name || changed == n.size || changed == n.face) {
            report = 0;
        } else if (changed == sym("fontname") || changed == sym("fontsize") ||
                   changed == sym("fontface")) {
            report = 1;
        } else {
            return 0;
        }
    }
    if (n.name) object_attr_setsym(x, sym("fontname"), object_attr_getsym(x->inspectee, n.name));
    if (n.size)
        object_attr_setfloat(x, sym("fontsize"), object_attr_getfloat(x->inspectee, n.size));
    if (n.face) object_attr_setlong(x, sym("fontface"), object_attr_getlong(x->inspectee, n.face));
    // An open font panel is brought up to date as well, but only for an object that offers at
    // least one font attribute.
    if ((n.name || n.size || n.face) && fontpanel_isvisible()) {
        t_symbol *name = object_attr_getsym(x, sym("fontname"));
        fontpanel_setcurrentfont(name ? name->s_name : nullptr,
                                 object_attr_getfloat(x, sym("fontsize")), 0, 0);
    }
    return report;
}

void forget_all(t_singleinspector *x)
{
    // Detaches from the window and its parts but not from the inspected object, whose links
    // single_free undoes.
    for (t_object *o : {x->window, x->tabbar, x->inspector, x->windowview})
        if (live(o)) object_detach_byptr(x, o);
}

/* Messages */

void *single_notify(t_singleinspector *x, t_symbol *, t_symbol *msg, void *sender,
                    void *data) noexcept
{
    auto *from = static_cast<t_object *>(sender);
    if (msg == sym("free")) {
        // The window is already on its way out. Clearing x->window before object_free keeps
        // single_free from freeing it a second time, and the rectangle has to be read before that.
        // x->inspectee stays set so that single_free removes the table entry and both links.
        if (from == x->window) {
            forget_all(x);
            remember_rect(x);
            x->window = x->tabbar = x->inspector = x->windowview = x->tabline = nullptr;
            // x is gone after this call, so nothing may touch it on the way out; the same holds in
            // the next branch.
            object_free(x);
        } else if (from == x->inspectee) {
            object_detach_byptr(x, x->inspectee);
            object_detach_byptr(x->inspectee, x);
            // The object's address is the key for both tables, so the rectangle is kept and the
            // entry removed before the pointer is cleared. x->window stays set here, and
            // single_free closes it.
            remember_rect(x);
            if (inspectees()) hashtab_chuckkey(inspectees(), reinterpret_cast<t_symbol *>(x->inspectee));
            x->inspectee = nullptr;
            object_free(x);
        } else if (from == x->inspector) {
            x->inspector = nullptr;
        } else if (from == x->tabbar) {
            x->tabbar = nullptr;
        } else if (from == x->windowview) {
            x->windowview = nullptr;
        }
        return nullptr;
    }
    if (msg == sym("attr_modified")) {
        // For attr_modified the data is the attribute object, which is asked for its name once it
        // is known to be live.
        t_symbol *name = live(static_cast<t_object *>(data))
                             ? static_cast<t_symbol *>(object_method(data, sym("getname")))
                             : nullptr;
        if (from == x->tabbar && name == sym("activetab")) {
            select_tab(x, object_attr_getsym(x->tabbar, sym("activetabname")));
        } else if (from == x->inspectee && name) {
            // The font is copied for any change that concerns it, but the row is redrawn only when
            // the result is 1.
            if (singleinspector_fontfrominspectee(x, name)) inspector_redrawattr(box_of(x), name);
        } else if (from == x->windowview && name == sym("rect")) {
            inspector_layout(x->window, x->inspector, x->tabbar, x->tabline, x->tabheight);
        }
        return nullptr;
    }
    // Whether commands such as revert or copyattribute are enabled depends on the selected row, so
    // the view is told to ask again.
    if (from == x->inspector && msg == sym("selectedrow") && live(x->windowview))
        object_method(x->windowview, sym("commandupdate"));
    return nullptr;
}

void *single_updatecommand(t_singleinspector *x, t_symbol *command, int32_t *handled) noexcept
{
    // The command is reported as handled even when it is disabled. The result is the enabled
    // state, carried in a pointer-sized value.
    if (handled) *handled = 1;
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(command ? object_commandenabled(x, command) : 0));
}

void *single_invis(t_singleinspector *x) noexcept
{
    singleinspector_savestate(x);
    return nullptr;
}

void *single_performsearch(t_singleinspector *x, t_symbol *text) noexcept
{
    t_inspector *box = box_of(x);
    // The text is put in the box before the tab is selected again, so that the selection runs with
    // the new filter in place.
    if (box) box->filtertext = text ? text : sym("");
    if (x->currenttab) select_tab_name(x, x->currenttab);
    return nullptr;
}

void *single_getcommontabname(t_singleinspector *x, t_symbol **out) noexcept
{
    t_symbol *name = nullptr;
    if (has_method(x->inspectee, "inspector_getcommontabname")) {
        // The object's own name for the common tab is taken only if it is a real symbol; otherwise
        // the translated "Color" is used. The name goes out both as the result and through out,
        // which may be null.
        object_method(x->inspectee, sym("inspector_getcommontabname"), &name);
        if (name && name != gensym(name->s_name)) name = nullptr;
    }
    if (!name) name = symbol_tr(sym("Color"));
    if (out) *out = name;
    return name;
}

void *single_getcommontabfiltermethod(t_singleinspector *x, t_inspector_filter *out) noexcept
{
    t_inspector_filter f = nullptr;
    if (has_method(x->inspectee, "inspector_getcommontabfiltermethod"))
        object_method(x->inspectee, sym("inspector_getcommontabfiltermethod"), &f);
    // An object that gives no filter gets the colour filter, which matches the default tab name
    // "Color".
    if (!f) f = inspector_colorfilter;
    if (out) *out = f;
    return reinterpret_cast<void *>(f);
}

void *single_fontinfochanged(t_singleinspector *x) noexcept
{
    // The way back from singleinspector_fontfrominspectee: the inspector's font goes to the
    // attributes the object named. A null name or a size of 0 is not written, while a face of 0 is
    // written like any other value.
    const FontNames n = font_names(x);
    if (!n.name && !n.size && !n.face) return nullptr;
    t_symbol *name = object_attr_getsym(x, sym("fontname"));
    const double size = object_attr_getfloat(x, sym("fontsize"));
    if (n.name && name) object_attr_setsym(x->inspectee, n.name, name);
    if (n.size && size != 0) object_attr_setfloat(x->inspectee, n.size, size);
    if (n.face) object_attr_setlong(x->inspectee, n.face, object_attr_getlong(x, sym("fontface")));
    return nullptr;
}

// The font panel's view is the single inspector itself. The inspector box asks with its own
// atom list as the arguments, so nothing is written through them: the answer is the result.
void *single_getfontview(t_singleinspector *x) noexcept
{
    return x;
}

void *single_updatelookandfeel(t_singleinspector *x) noexcept
{
    inspector_updatelookandfeel(x->tabbar);
    return nullptr;
}

void *single_viewnameforindex(t_singleinspector *x, t_atom_long index, t_symbol **out) noexcept
{
    t_symbol *name = sym("");
    if (live(x->tabbar)) {
        // An index past the ordinary tabs stands for the common tab. With four tabs, index 4 finds
        // no name and gets the one from single_getcommontabname.
        name = inspector_tabname(x->tabbar, index);
        if (!name) name = static_cast<t_symbol *>(single_getcommontabname(x, nullptr));
    }
    if (out) *out = name;
    return name;
}

/* Commands */

t_attreditor *row_of(t_singleinspector *x)
{
    return inspector_selectedrow(box_of(x));
}

bool is_patcher(t_object *o)
{
    return live(o) && object_classname(o) == sym("jpatcher");
}

t_atom_long ask_enable(t_singleinspector *x, const char *message, t_symbol *a, t_symbol *b)
{
    if (!has_method(x->inspectee, message)) return 0;
    // The answer comes back as a pointer and is read as a number. An object without the method
    // counts as saying no.
    return reinterpret_cast<t_atom_long>(object_method(x->inspectee, sym(message), a, b));
}

bool usercanset(t_attreditor *row)
{
    // Asks only the first of the row's objects, unlike objectlist_usercanset, which is given the
    // whole list.
    t_object *first = row ? attreditor_firstmember(row) : nullptr;
    return first && object_attr_usercanset(first, row->name);
}

t_zol_err single_command(t_singleinspector *x, t_symbol *name, int32_t ac, t_atom *av,
                         t_atom *rv) noexcept
{
    t_inspector *box = box_of(x);
    // Null when no row is selected, so each branch that needs a row tests it first.
    t_attreditor *row = row_of(x);
    if (name == sym("addattr_single")) {
        if (!live(x->inspectee)) return ZOL_ERR_NONE;
        t_atom answer;
        // Starts as the number 0, so an object that leaves the answer alone adds no row. Only a
        // symbol, the name of the new attribute, does.
        atom_setlong(&answer, 0);
        object_method_typed(x->inspectee, sym("addattr"), ac, av, &answer);
        if (box && atom_gettype(&answer) == atomtype_sym && atom_getsym(&answer)->s_name[0])
            attreditor_addrow(&box->rowstate, box->rowstate.inspectees, atom_getsym(&answer), 0);
    } else if (name == sym("removeattr_single")) {
        if (!row || !live(x->inspectee)) return ZOL_ERR_NONE;
        t_atom a, answer;
        atom_setsym(&a, row->name);
        atom_setlong(&answer, 0);
        object_method_typed(x->inspectee, sym("removeattr"), 1, &a, &answer);
        // The row goes only after the object confirms the removal with a nonzero number.
        if (atom_gettype(&answer) == atomtype_long && atom_getlong(&answer) != 0 && box)
            object_method(box, sym("attr_deleted"), row->name);
    } else if (name == sym("copyattribute")) {
        inspector_copyattribute(box);
    } else if (name == sym("revert")) {
        if (row) inspector_revert(box, row);
    } else if (name == sym("setdefault")) {
        if (row) inspector_setdefault(box, sym("value"), row);
    } else if (name == sym("setnameddefault")) {
        if (row) inspector_setnameddefault(box, sym("value"), row);
    } else if (name == sym("undo") || name == sym("redo")) {
        // Undo and redo belong to a patcher's view. For any other object, or a patcher without a
        // view, the result is -1.
        t_object *view = is_patcher(x->inspectee) ? inspector_firstview(x->inspectee) : nullptr;
        if (view) object_method_typed(view, name, ac, av, rv);
        else if (rv) atom_setlong(rv, -1);
    } else if (name == sym("showattrs")) {
        if (x->canshowattrs && box)
            inspector_setattrnamesvisible(box, inspector_getattrnamesvisible(box) ? 0 : 1);
    } else if (name == sym("sidebarsearchbarenabler")) {
    } else if (live(x->inspectee)) {
        // The inspectee's own commands, told the selected row's attribute.
        t_atom answer;
        // The one atom carries the attribute name in and the answer out. If the object does not
        // change it, the caller gets the name back in rv.
        atom_setsym(&answer, row ? row->name : sym(""));
        object_method_typed(x->inspectee, name, ac, av, &answer);
        if (rv) *rv = answer;
    }
    return ZOL_ERR_NONE;
}

t_atom_long single_enabler(t_singleinspector *x, t_symbol *name) noexcept
{
    t_attreditor *row = row_of(x);
    // Without an inspector box every command is off except sidebarsearchbarenabler, which does not
    // need one.
    if (!box_of(x) && name != sym("sidebarsearchbarenabler")) return 0;
    if (name == sym("addattr_single")) return ask_enable(x, "addattr_enable", nullptr, nullptr) ? 1 : 0;
    if (name == sym("removeattr_single"))
        return row && ask_enable(x, "removeattr_enable", row->name, nullptr) ? 1 : 0;
    if (name == sym("savecolors") || name == sym("sidebarsearchbarenabler")) return 1;
    if (name == sym("copyattribute")) return row && row->revert && row->revertcount > 0 ? 1 : 0;
    // Needs a stored earlier value, a present value that differs from it, and objects that let the
    // user set the attribute. A row with one stored value equal to the present one gives 0.
    if (name == sym("revert"))
        return row && row->revert && row->revertcount > 0 && attreditor_differsfromrevert(row) &&
                       objectlist_usercanset(row->list, row->name)
                   ? 1
                   : 0;
    if (name == sym("setdefault")) return row && usercanset(row) && row->hasprototypevalue ? 1 : 0;
    if (name == sym("setnameddefault"))
        return row && usercanset(row) && objectlist_anydiffersfromdefault(row->list, row->name)
                   ? 1
                   : 0;
    if (name == sym("undo") || name == sym("redo")) {
        t_object *view = is_patcher(x->inspectee) ? inspector_firstview(x->inspectee) : nullptr;
        return view && object_commandenabled(view, name) ? 1 : 0;
    }
    if (name == sym("showattrs")) {
        // Also sets the menu item's mark, which is on only while attribute names can be shown and
        // are visible.
        jmenu_command_setstate(name, x->canshowattrs && inspector_getattrnamesvisible(box_of(x)));
        return x->canshowattrs ? 1 : 0;
    }
    // Commands with no rule above, such as loadskin, are left to the object, which gets the
    // command and the selected attribute's name, or null without a row.
    return ask_enable(x, "command_enable", name, row ? row->name : nullptr) ? 1 : 0;
}

// single_command and single_enabler serve all of these names. One added here without a branch of
// its own is passed on to the inspected object by both.
const char *const single_commands[] = {
    "addattr_single", "removeattr_single", "loadskin",        "saveskin",   "loadcolorfile",
    "savecolors",     "listpaths",         "defaultdefaults", "showprefsfolder", "copyattribute",
    "revert",         "setdefault",        "setnameddefault", "undo",       "redo",
    "showattrs",      "sidebarsearchbarenabler"};

/* Life */

void make_window(t_singleinspector *x)
{
    double r[4];
    choose_rect(x, r);
    t_symbol *toolbar = sym("\"\"");
    if (has_method(x->inspectee, "inspector_toolbarid")) {
        // Starts as the default, so an object that gives no answer leaves the toolbar unchanged.
        t_symbol *asked = toolbar;
        object_method(x->inspectee, sym("inspector_toolbarid"), &asked);
        if (asked && asked == gensym(asked->s_name)) toolbar = asked;
    }
    x->window = inspector_makewindow(&x->ob, r, toolbar);
    t_atom a;
    atom_setobj(&a, x->inspectee);
    x->inspector =
        x->window ? inspector_makethemedbox(&x->ob, x->window, 1, &a, x->tabheight, 0, 0) : nullptr;
    if (t_inspector *box = box_of(x)) {
        if (box->rowstate.dataview) jdataview_setautosizebottom(box->rowstate.dataview, 1);
        object_attr_setlong(x->inspector, sym("objtype"), 0);
        object_attr_setlong(x->inspector, sym("top_inset"), 0);
        object_attr_setlong(x->inspector, sym("bottom_inset"), 0);
        // The object is handed the box after the plain settings above, so what it changes there is
        // not overwritten by them.
        object_method(x->inspectee, sym("inspector_editor"), x->inspector);
        if (t_symbol *clue = ask_symbol(x->inspectee, "inspector_clueclass")) {
            object_attr_setsym(x->inspector, sym("clueclass"), clue);
            object_attr_setlong(x->inspector, sym("cluelookupattr"), 1);
        }
    }
    x->tabbar = inspector_maketabbar(&x->ob, x->window, x->inspector, &x->tabline, x->tabheight,
                                     nullptr);
    // The box calls back through this plain pointer, which single_free has to clear.
    if (t_inspector *box = box_of(x)) box->listener = &x->ob;
    // Has to come before the state is restored: the first tab selection reaches select_tab only
    // through this attachment.
    if (live(x->tabbar)) object_attach_byptr_register(x, x->tabbar, sym("nobox"));
    if (t_symbol *title = ask_symbol(x->inspectee, "inspector_title"))
        if (x->window) object_attr_setsym(x->window, sym("title"), title);
}

void show_window(t_singleinspector *x)
{
    if (!x->window) return;
    object_method(x->window, sym("vis"));
    t_object *view = inspector_firstview(x->window);
    // Showing the window again may bring a different view; the old one is let go so that its
    // changes no longer cause a layout here.
    if (view != x->windowview && live(x->windowview)) object_detach_byptr(x, x->windowview);
    x->windowview = view;
    if (view) {
        object_attr_setobj(view, sym("owner"), x);
        object_attach_byptr_register(x, view, sym("nobox"));
    }
}

// Made from code with the inspectee as its one argument.
void *single_new(t_object *inspectee) noexcept
{
    // The inspector box's class has to exist before make_window can make a box, so the classes are
    // set up on first use.
    if (!inspector_shared()->inspector_class) inspector_initclasses();
    if (!live(inspectee)) return nullptr;
    t_object *found = nullptr;
    if (inspectees() &&
        hashtab_lookup(inspectees(), reinterpret_cast<t_symbol *>(inspectee), &found) ==
            ZOL_ERR_NONE &&
        found) {
        // Asking again gives back the same inspector, so several callers can hold one pointer and
        // none of them owns a copy.
        auto *existing = reinterpret_cast<t_singleinspector *>(found);
        show_window(existing);
        return existing;
    }
    auto *x = static_cast<t_singleinspector *>(object_alloc(single_class));
    if (!x) return nullptr;
    // Set before make_window, which passes it to the box and the tab bar; inspector_layout gets
    // the same value, so the three agree.
    x->tabheight = 30.0;
    x->inspectee = inspectee;
    // The links go both ways. The inspector has to be registered itself before the object can
    // attach to it.
    object_attach_byptr_register(x, inspectee, sym("nobox"));
    object_register(sym("nobox"), symbol_unique(), x);
    object_attach_byptr(inspectee, x);
    make_window(x);
    singleinspector_restorestate(x);
    show_window(x);
    inspector_layout(x->window, x->inspector, x->tabbar, x->tabline, x->tabheight);
    // Takes over the object's font at the start; with no changed attribute named, the result has
    // no use here.
    singleinspector_fontfrominspectee(x, nullptr);
    if (inspectees())
        hashtab_store(inspectees(), reinterpret_cast<t_symbol *>(inspectee), &x->ob);
    return x;
}

void single_free(t_singleinspector *x) noexcept
{
    // The entry is removed only if it still points to this inspector, so another one stored for
    // the same object is left alone.
    if (x->inspectee && inspectees()) {
        t_object *found = nullptr;
        if (hashtab_lookup(inspectees(), reinterpret_cast<t_symbol *>(x->inspectee), &found) ==
                ZOL_ERR_NONE &&
            found == &x->ob)
            hashtab_chuckkey(inspectees(), reinterpret_cast<t_symbol *>(x->inspectee));
    }
    if (live(x->tabbar)) object_detach_byptr(x, x->tabbar);
    if (live(x->inspectee)) {
        object_detach_byptr(x, x->inspectee);
        object_detach_byptr(x->inspectee, x);
    }
    if (t_inspector *box = box_of(x)) {
        // Cleared because the box may live a little longer than this object and would otherwise
        // call into freed memory.
        box->listener = nullptr;
        object_detach_byptr(x, x->inspector);
    }
    if (t_object *window = x->window) {
        // Cleared and detached before the window is freed. Otherwise its "free" notice would reach
        // single_notify, which would free this inspector again while it is being freed.
        x->window = nullptr;
        object_detach_byptr(x, window);
        if (live(x->windowview)) object_detach_byptr(x, x->windowview);
        if (live(window)) object_free(window);
    }
    x->tabline = x->tabbar = x->inspector = x->windowview = nullptr;
}

}  // namespace singleinspector_local
}  // namespace

void singleinspector_initclass(void) noexcept
{
    using namespace singleinspector_local;
    // Calling this more than once is harmless. The class pointer is set only at the end, so a
    // class that could not be made is tried again on the next call.
    if (single_class) return;
    t_class *c = class_new("singleinspector", as_method(single_new), as_method(single_free),
                           sizeof(t_singleinspector), nullptr, 0);
    if (!c) return;
    // Tells the class where the obex field lies, which attributes and attachments need.
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(t_singleinspector, obex)));
    const struct {
        const char *name;
        method m;
    } messages[] = {
        {"notify", as_method(single_notify)},
        {"updatecommand", as_method(single_updatecommand)},
        {"patcherview_invis", as_method(single_invis)},
        {"performsearch", as_method(single_performsearch)},
        {"getcommontabname", as_method(single_getcommontabname)},
        {"getcommontabfiltermethod", as_method(single_getcommontabfiltermethod)},
        {"fontinfochanged", as_method(single_fontinfochanged)},
        {"getfontview", as_method(single_getfontview)},
        {"updatelookandfeel", as_method(single_updatelookandfeel)},
        {"viewnameforindex", as_method(single_viewnameforindex)},
    };
    for (const auto &m : messages) class_addcodemethod(c, m.m, m.name);
    for (const char *name : single_commands)
        class_addcommand(c, as_method(single_command), as_method(single_enabler), nullptr, name);
    class_addattr(c, attr_offset_new("inspectee", sym("object"), 512, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_singleinspector, inspectee))));
    class_addattr(c, attr_offset_new("inspector_patcher", sym("object"), 514, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_singleinspector, window))));
    class_addattr(c, attr_offset_new("canshowattrs", sym("char"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_singleinspector, canshowattrs))));
    // Adds the fontname, fontsize and fontface attributes that the font methods above read and set
    // on the inspector itself.
    fontpanel_class_addattributes(c);
    class_register(sym("nobox"), c);
    single_class = c;
    inspector_shared()->singleinspector_class = c;
}

t_object *singleinspector_inspector(t_object *x) noexcept
{
    using namespace singleinspector_local;
    // The class is compared before the cast, so any object can be passed; one that is not a single
    // inspector gives null. The result is also null while the inspector has no box.
    if (!single_class || !live(x) || object_class(x) != single_class) return nullptr;
    return reinterpret_cast<t_singleinspector *>(x)->inspector;
}
