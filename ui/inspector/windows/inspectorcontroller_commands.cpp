// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector controller's commands: one table of names, actions and enablers registered as
   the class's commands; and the copy and paste of an attribute through the clipboard's
   dictionary, which the single inspector shares. Without an inspector box every command that
   needs one is disabled. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/windows/inspectorcontroller.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jdataview.h"
#include "zol_patcherview.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {
namespace inspectorcontroller_commands_local {

// Type codes handed to the clipboard's "hasdatatype". Paste and its enabler both ask for the
// attribute type first and turn to text when that is absent.
constexpr t_ptr_int clipboard_text = 1;
constexpr t_ptr_int clipboard_attribute = 16;

// Interned symbols: equal names give the same pointer, which is what lets find and the class name
// tests compare with ==.
t_symbol *sym(const char *name)
{
    return gensym(name);
}

// The watched view, the application object and the revealed objects can be freed while the
// controller still points at them, so a pointer is tested here before it is sent a message.
bool live(t_object *o)
{
    return o && liveobject_check(o);
}

using Action = void (*)(t_inspectorcontroller *x, t_symbol *name, int32_t ac, t_atom *av,
                        t_atom *rv);
using Enabler = bool (*)(t_inspectorcontroller *x, t_symbol *name, bool *checked);

t_inspector *box_of(t_inspectorcontroller *x)
{
    return inspectorcontroller_inspector(x);
}

// inspector_selectedrow answers null for a null box, so a non-null row also proves that the box is
// there. The actions that test the row alone rely on this.
t_attreditor *row_of(t_inspectorcontroller *x)
{
    return inspector_selectedrow(box_of(x));
}

// A row stands for one attribute of every object in its list. The tests built on this helper judge
// by the first member alone, while the objectlist_ calls are given the whole list.
t_object *first_of_row(t_attreditor *row)
{
    return row ? attreditor_firstmember(row) : nullptr;
}

// A null row gives a null first member, so row->name is not reached without a row.
bool usercanset(t_attreditor *row)
{
    t_object *first = first_of_row(row);
    return first && object_attr_usercanset(first, row->name);
}

// The method's answer comes back as a pointer-sized value, so non-null means yes. Without a box
// the answer is no.
bool textselected(t_inspector *box)
{
    return box && object_method(box, sym("textselected"), static_cast<t_ptr_int>(1)) != nullptr;
}

// Makes a clipboard object for this one question and frees it again; when none can be made the
// clipboard counts as empty. Two questions therefore cost two objects.
t_ptr_int clipboard_has(t_ptr_int type)
{
    t_object *clip = static_cast<t_object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clip) return 0;
    const t_ptr_int has = reinterpret_cast<t_ptr_int>(object_method(clip, sym("hasdatatype"), type));
    object_free(clip);
    return has;
}

/* Actions */

void set_result(t_atom *rv)
{
    // A caller that wants no result passes a null rv.
    if (rv) atom_setlong(rv, 1);
}

// The result is set to 1 even when there is no box and nothing was added.
void addattr(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *rv)
{
    if (t_inspector *box = box_of(x)) inspector_addattr(box);
    set_result(rv);
}

// Looks at the "instanceattr" entry of the attribute as the first member holds it. A row without a
// member, or a member without the attribute, counts as no.
bool is_instanceattr(t_attreditor *row)
{
    t_object *first = first_of_row(row);
    t_object *attribute = first ? object_attr_get(first, row->name) : nullptr;
    return attribute && attr_entry_long(attribute, sym("instanceattr")) != 0;
}

// The enabler's test is repeated here, so a message that arrives while the menu item is disabled
// leaves an attribute without the "instanceattr" entry alone.
void removeattr(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *rv)
{
    t_attreditor *row = row_of(x);
    if (row && is_instanceattr(row)) inspector_removeattr(box_of(x), row);
    set_result(rv);
}

void reveal(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *rv)
{
    t_object *first = objectlist_first(x->inspectees);
    if (live(first)) {
        // The first object decides which view is brought up; the whole shown list is then sent to
        // that view with "tinge".
        t_object *view = object_reveal(first, 1);
        int32_t ac = 0;
        t_atom *av = nullptr;
        objectlist_getatoms(x->inspectees, &ac, &av);
        if (live(view)) object_method_typed(view, sym("tinge"), ac, av, nullptr);
        // The atoms were made for this call and belong to it, so they are freed whether or not a
        // view came back.
        sysmem_freeptr(av);
    }
    set_result(rv);
}

// A toggle for the whole list, decided by whether any object is frozen. With three objects of
// which one is frozen, frozen is nonzero and 0 is passed for all three; running it again finds
// none frozen and passes 1 for all three.
void freeze(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    t_attreditor *row = row_of(x);
    if (!row) return;
    const int32_t frozen = objectlist_anyfrozen(row->list, row->name);
    objectlist_freezeattr(row->list, row->name, frozen ? 0 : 1);
    // The frozen state is changed on the objects, not through the inspector, so the box is told to
    // redraw that attribute.
    inspector_redrawattr(box_of(x), row->name);
}

// Unlike freeze this is no toggle: it passes 0 whatever the present state, so running it twice
// does no more than once.
void unfreeze(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    t_attreditor *row = row_of(x);
    if (!row) return;
    objectlist_freezeattr(row->list, row->name, 0);
    inspector_redrawattr(box_of(x), row->name);
}

void showattrs(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    if (t_inspector *box = box_of(x))
        inspector_setattrnamesvisible(box, inspector_getattrnamesvisible(box) ? 0 : 1);
}

// No flag is kept for the header. A column header height of 0 means hidden, the same reading
// inspector_getstate uses for "headervisible".
bool header_shown(t_inspector *box)
{
    return box && box->rowstate.dataview &&
           jdataview_getcolumnheaderheight(box->rowstate.dataview) != 0;
}

void showheader(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    if (t_inspector *box = box_of(x)) inspector_setheadervisible(box, header_shown(box) ? 0 : 1);
}

// The action of table entries that matter for their enabler's answer; running such a command
// changes nothing.
void nothing(t_inspectorcontroller *, t_symbol *, int32_t, t_atom *, t_atom *) {}

// Shared by both commands: the name is passed on unchanged, so the watched view runs its own
// command of that name. With no live view, rv gets -1 in place of a result.
void undo_redo(t_inspectorcontroller *x, t_symbol *name, int32_t ac, t_atom *av, t_atom *rv)
{
    if (live(x->watchedview)) {
        object_method_typed(x->watchedview, name, ac, av, rv);
    } else if (rv) {
        atom_setlong(rv, -1);
    }
}

// Works on text selected inside the box. With a row selected but no text, nothing is cut and the
// attribute keeps its value.
void cut(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    t_inspector *box = box_of(x);
    if (row_of(x) && textselected(box)) object_method(box, sym("cut"));
}

void copy(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    inspector_copyattribute(box_of(x));
}

void paste(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    inspector_pasteattribute(box_of(x));
}

void attr_ref(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    t_attreditor *row = row_of(x);
    if (!row || !live(x->application)) return;
    // When the patcher itself is shown because nothing was selected, its page is asked for by the
    // fixed name "patcher"; otherwise the first inspected object names the page. A null or empty
    // name ends the command.
    t_symbol *name = x->shownpatcher ? sym("patcher")
                                     : object_gethelpname_box(objectlist_first(x->inspectees), 1);
    if (!name || !name->s_name[0]) return;
    // For the name "button" this makes "button.zolref.xml". The third atom is the row's attribute
    // name, so the request names the attribute as well as the page.
    char page[512];
    snprintf_zero(page, sizeof page, "%s.zolref.xml", name->s_name);
    t_atom a[3];
    atom_setsym(&a[0], sym(page));
    atom_setsym(&a[1], sym("reference"));
    atom_setsym(&a[2], row->name);
    object_method_typed(x->application, sym("showdoc"), 3, a, nullptr);
}

void makeselectedattr(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    t_attreditor *row = row_of(x);
    // The new box goes into the patcher of the watched view, not into the inspector's own window
    // patcher.
    t_object *patcher = live(x->watchedview)
                            ? static_cast<t_object *>(object_attr_getobj(x->watchedview, sym("patcher")))
                            : nullptr;
    if (!row || !live(patcher)) return;
    // The new box is found by what it adds: a patcher's last box is not always the newest.
    t_object *made = nullptr;
    if (attreditor_makemessagebox(row, patcher, objectlist_first(x->inspectees), &made) !=
        ZOL_ERR_NONE)
        return;
    // Makes the new box the view's selection. The early return above keeps the old selection when
    // making the box fails.
    if (live(made)) object_attr_setobj(x->watchedview, sym("selectedboxes"), made);
}

void sidebarpatcher(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    // The flag is flipped first, because the selection check below uses it to decide what to show
    // when nothing is selected. The new value also becomes the default that controllers made later
    // start with.
    x->inspectpatcher = x->inspectpatcher ? 0 : 1;
    inspectorcontroller_setinspectpatcherdefault(x->inspectpatcher);
    inspectorcontroller_checkselection(x, 0);
}

void revert(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    if (t_attreditor *row = row_of(x)) inspector_revert(box_of(x), row);
}

void setdefault(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    if (t_attreditor *row = row_of(x)) inspector_setdefault(box_of(x), sym("value"), row);
}

void setnameddefault(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    if (t_attreditor *row = row_of(x)) inspector_setnameddefault(box_of(x), sym("value"), row);
}

void setfrozen(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    if (t_attreditor *row = row_of(x)) inspector_setfrozen(box_of(x), sym("value"), row);
}

void closesidebar(t_inspectorcontroller *x, t_symbol *, int32_t, t_atom *, t_atom *)
{
    // The window controller has drawer 0 and ignores the command.
    if (x->drawer && live(x->watchedview)) object_method(x->watchedview, sym("closesidebar"));
}

// The Window menu's command, answered by the window controller alone.
void showwindow(t_inspectorcontroller *, t_symbol *, int32_t, t_atom *, t_atom *)
{
    inspectorcontroller_openwindow();
}

/* Enablers */

bool has_box(t_inspectorcontroller *x, t_symbol *, bool *)
{
    return box_of(x) != nullptr;
}

bool removable(t_inspectorcontroller *x, t_symbol *, bool *)
{
    t_attreditor *row = row_of(x);
    return box_of(x) && row && is_instanceattr(row);
}

bool freezable(t_inspectorcontroller *x, t_symbol *, bool *checked)
{
    t_attreditor *row = row_of(x);
    t_object *first = first_of_row(row);
    t_object *attribute = first ? object_attr_get(first, row->name) : nullptr;
    // Leaves *checked as command_enabler set it, false, so the item loses its mark when no
    // attribute can be found.
    if (!attribute) return false;
    *checked = objectlist_anyfrozen(row->list, row->name) != 0;
    // The check mark is already set at this point and does not depend on the answer: a frozen
    // attribute with a "nofreeze" entry is shown checked but disabled.
    return attr_entry_long(attribute, sym("nofreeze")) == 0 && usercanset(row);
}

// Asks neither for "nofreeze" nor for the user's right to set the attribute, so a frozen value can
// be released even where freezing is disabled.
bool unfreezable(t_inspectorcontroller *x, t_symbol *, bool *)
{
    t_attreditor *row = row_of(x);
    return row && objectlist_anyfrozen(row->list, row->name) != 0;
}

bool attrs_check(t_inspectorcontroller *x, t_symbol *, bool *checked)
{
    t_inspector *box = box_of(x);
    *checked = box && inspector_getattrnamesvisible(box);
    return box != nullptr;
}

bool header_check(t_inspectorcontroller *x, t_symbol *, bool *checked)
{
    t_inspector *box = box_of(x);
    *checked = header_shown(box);
    return box != nullptr;
}

// The watched view decides for its own command of the same name, matching undo_redo, which sends
// the command there.
bool undo_enabled(t_inspectorcontroller *x, t_symbol *name, bool *)
{
    return live(x->watchedview) && object_commandenabled(x->watchedview, name) != 0;
}

bool cut_enabled(t_inspectorcontroller *x, t_symbol *, bool *)
{
    return row_of(x) && textselected(box_of(x));
}

bool has_row(t_inspectorcontroller *x, t_symbol *, bool *)
{
    return row_of(x) != nullptr;
}

// Follows the order of inspector_pasteattribute. Attribute data needs just a selected row; plain
// text also needs a text selection in the box to go into.
bool paste_enabled(t_inspectorcontroller *x, t_symbol *, bool *)
{
    if (!row_of(x)) return false;
    if (clipboard_has(clipboard_attribute)) return true;
    return clipboard_has(clipboard_text) && textselected(box_of(x));
}

// Disabled while the patcher itself is shown, as there is then no selected object for the message
// box to address.
bool makeselected_enabled(t_inspectorcontroller *x, t_symbol *, bool *)
{
    return row_of(x) && !x->shownpatcher;
}

bool always(t_inspectorcontroller *, t_symbol *, bool *)
{
    return true;
}

bool sidebarpatcher_check(t_inspectorcontroller *x, t_symbol *, bool *checked)
{
    *checked = x->inspectpatcher != 0;
    return true;
}

// Needs saved values that differ from the present ones. The right to set is asked of the row's
// whole list here, not of its first member as in the enablers below.
bool revert_enabled(t_inspectorcontroller *x, t_symbol *, bool *)
{
    t_attreditor *row = row_of(x);
    return row && row->revert && row->revertcount > 0 && attreditor_differsfromrevert(row) &&
           objectlist_usercanset(row->list, row->name);
}

// Besides a settable row, one of two sources is enough: an entry on any object of the list, or a
// prototype value held by the row.
bool setdefault_enabled(t_inspectorcontroller *x, t_symbol *, bool *)
{
    t_attreditor *row = row_of(x);
    return row && usercanset(row) &&
           (objectlist_anyhasentry(row->list) || row->hasprototypevalue);
}

bool setnameddefault_enabled(t_inspectorcontroller *x, t_symbol *, bool *)
{
    t_attreditor *row = row_of(x);
    return row && usercanset(row) && objectlist_anydiffersfromdefault(row->list, row->name);
}

bool setfrozen_enabled(t_inspectorcontroller *x, t_symbol *, bool *)
{
    t_attreditor *row = row_of(x);
    return row && usercanset(row) && objectlist_anyfrozenchanged(row->list, row->name);
}

bool drawer_only(t_inspectorcontroller *x, t_symbol *, bool *)
{
    return x->drawer != 0;
}

// The method is looked up before it is called, so a view whose class has no "hasfocus" simply
// gives no mark. With a live view the item is enabled whatever the focus.
bool title_check(t_inspectorcontroller *x, t_symbol *, bool *checked)
{
    if (!live(x->windowview)) return false;
    *checked = zgetfn(x->windowview, sym("hasfocus")) &&
               object_method(x->windowview, sym("hasfocus")) != nullptr;
    return true;
}

// One table row serves registration, running and enabling. When marked is false, what the enabler
// wrote to its checked argument is dropped and the menu state is left alone.
struct Command {
    const char *name;
    Action action;
    Enabler enabler;
    bool marked;  // its enabler sets the item's check mark
};

// Names must be unique, since find stops at the first match. Two names may share an action, as
// "copy" and "copyattribute" do. A new command needs just a new row here, because registration and
// dispatch both walk this table.
const Command commands[] = {
    {"addattr", addattr, has_box, false},
    {"removeattr", removeattr, removable, false},
    {"attr_reveal", reveal, has_box, false},
    {"freeze", freeze, freezable, true},
    {"unfreeze", unfreeze, unfreezable, false},
    {"showattrs", showattrs, attrs_check, true},
    {"showheader", showheader, header_check, true},
    {"showattrdetails", nothing, has_box, true},
    {"undo", undo_redo, undo_enabled, false},
    {"redo", undo_redo, undo_enabled, false},
    {"cut", cut, cut_enabled, false},
    {"copy", copy, has_row, false},
    {"paste", paste, paste_enabled, false},
    {"attr_ref", attr_ref, has_row, false},
    {"makeselectedattr", makeselectedattr, makeselected_enabled, false},
    {"sidebarpatcherinspector", sidebarpatcher, sidebarpatcher_check, true},
    {"copyattribute", copy, has_row, false},
    {"revert", revert, revert_enabled, false},
    {"setdefault", setdefault, setdefault_enabled, false},
    {"setnameddefault", setnameddefault, setnameddefault_enabled, false},
    {"setfrozen", setfrozen, setfrozen_enabled, false},
    {"closesidebar", closesidebar, drawer_only, false},
    {"sidebarsearchbarenabler", nothing, always, false},
    {"titleenabler", nothing, title_check, true},
    {"showinspectorwindow", showwindow, always, false},
};

// Answers null for a null or unknown name; both callers test for that.
const Command *find(t_symbol *name)
{
    for (const Command &c : commands)
        if (name && sym(c.name) == name) return &c;
    return nullptr;
}

// Receives every command of the table and picks the action by name. The error code stays
// ZOL_ERR_NONE even for an unknown name; whatever an action has to report goes through rv.
t_zol_err command_message(t_inspectorcontroller *x, t_symbol *name, int32_t ac, t_atom *av,
                          t_atom *rv) noexcept
{
    if (const Command *c = find(name)) c->action(x, name, ac, av, rv);
    return ZOL_ERR_NONE;
}

t_atom_long command_enabler(t_inspectorcontroller *x, t_symbol *name) noexcept
{
    const Command *c = find(name);
    if (!c) return 0;
    bool checked = false;
    // The enabler has to run before the menu state is set, because it also fills in checked. For
    // "showheader" with the header visible this gives checked true, state 1 and the answer 1.
    const bool enabled = c->enabler(x, name, &checked);
    if (c->marked) jmenu_command_setstate(name, checked ? 1 : 0);
    return enabled ? 1 : 0;
}

}  // namespace inspectorcontroller_commands_local
}  // namespace

// Each name is registered with the same pair of functions, which find their table row again from
// the name they receive.
void inspectorcontroller_addcommands(t_class *c) noexcept
{
    using namespace inspectorcontroller_commands_local;
    for (const Command &k : commands)
        class_addcommand(c, as_method(command_message), as_method(command_enabler), nullptr,
                         k.name);
}

t_attreditor *inspector_selectedrow(t_inspector *inspector) noexcept
{
    if (!inspector) return nullptr;
    t_attreditor *row = nullptr;
    // A nonzero answer is an error code, and then row is not used.
    if (reinterpret_cast<t_ptr_int>(object_method(inspector, gensym("getselected"), &row)) != 0)
        return nullptr;
    // The row counts only if the inspector finds this very pointer under the row's name. If
    // another row now stands for that attribute the answer is null, so callers do not act on a
    // replaced row.
    return row && inspector_findrow(inspector, row->name) == row ? row : nullptr;
}

void inspector_copyattribute(t_inspector *inspector) noexcept
{
    using namespace inspectorcontroller_commands_local;
    t_attreditor *row = inspector_selectedrow(inspector);
    if (!row) return;
    // Selected text wins over the attribute: the box copies that text itself and no attribute data
    // is written.
    if (textselected(inspector)) {
        object_method(inspector, sym("copy"));
        return;
    }
    t_object *first = attreditor_firstmember(row);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The attribute call allocates the atoms and this function owns them, so each way out from
    // here frees av.
    if (first) object_attr_getvalueof(first, row->name, &ac, &av);
    if (ac <= 0 || !av) {
        sysmem_freeptr(av);
        return;
    }
    // The clipboard content is nested two deep. A "fontsize" of 12 becomes "attributes" holding
    // "fontsize" holding 12, and the paste below looks for that same outer key.
    t_dictionary *values = dictionary_new();
    t_dictionary *outer = dictionary_new();
    if (values && outer) {
        t_object *o = ac == 1 && atom_gettype(av) == atomtype_obj
                          ? static_cast<t_object *>(atom_getobj(av))
                          : nullptr;
        // A dictionary value goes in as a clone, so the copied data does not share the inspected
        // object's own dictionary. Other values, lists included, are stored as atoms.
        if (live(o) && object_classname(o) == sym("dictionary")) {
            if (t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(o)))
                dictionary_appenddictionary(values, row->name, reinterpret_cast<t_object *>(copy));
        } else {
            dictionary_appendatoms(values, row->name, ac, av);
        }
        dictionary_appenddictionary(outer, sym("attributes"), reinterpret_cast<t_object *>(values));
        // The outer dictionary owns values from here on. Clearing the pointer keeps the cleanup
        // below from freeing it a second time.
        values = nullptr;
        if (t_object *clip = static_cast<t_object *>(object_new(sym("nobox"), sym("clipboard")))) {
            object_method(clip, sym("fromdictionary"), outer);
            object_free(clip);
        }
    }
    // Still set here just when the outer dictionary could not be made.
    if (values) object_free(values);
    if (outer) object_free(outer);
    sysmem_freeptr(av);
}

void inspector_pasteattribute(t_inspector *inspector) noexcept
{
    using namespace inspectorcontroller_commands_local;
    t_attreditor *row = inspector_selectedrow(inspector);
    if (!row) return;
    t_object *clip = static_cast<t_object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clip) return;
    // A count rather than a flag, so it can nest. It must stay balanced: no path between here and
    // the decrement may return.
    ++inspector->editing;
    if (object_method(clip, sym("hasdatatype"), clipboard_attribute)) {
        t_dictionary *d = nullptr;
        object_method(clip, sym("todictionary"), &d);
        t_object *copied = nullptr;
        // The dictionary found here lives inside d, so d is freed only after the values have been
        // pasted. Without an "attributes" entry nothing is changed.
        if (d && dictionary_getdictionary(d, sym("attributes"), &copied) == ZOL_ERR_NONE && copied)
            objectlist_pasteattr(row->list, row->name, reinterpret_cast<t_dictionary *>(copied));
        if (d) object_free(d);
    } else if (object_method(clip, sym("hasdatatype"), clipboard_text) && textselected(inspector)) {
        object_method(inspector, sym("paste"));
    }
    --inspector->editing;
    object_free(clip);
}
