// SPDX-License-Identifier: GPL-3.0-or-later
/* The console controller's commands: one table of names, actions and enablers, registered
   as the class's commands, so menus and toolbars reach them through the console's view; and
   "saveto", the console's text as a file. Without a list box or a view a command does
   nothing. A line's object is used only while the console still knows it. Main thread. */
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/system/clipboard_hooks.h"
#include "kernel/files/io/path_savefile.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/console/reveal_internal.h"
#include "ui/console/zolviewerbox_internal.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "ui/console/zolwindowcontroller_record.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {
namespace zolwindowcontroller_commands_local {

using Action = void (*)(t_zolwindowcontroller *x);
using Enabler = bool (*)(t_zolwindowcontroller *x, bool *checked);

// Gives 0 when there is no list box, so a caller that sees a count above zero also knows that
// x->viewer is set.
int32_t selected(t_zolwindowcontroller *x)
{
    return x->viewer ? zolviewerbox_selectedcount(x->viewer) : 0;
}

// Gives an object only when exactly one line is selected; with none or several there is no single
// object to act on and the result is null. The pointer stored in the line is never handed out
// directly: zolwindow_knownobject decides whether it still counts. reveal's enabler and the
// "dialog" command both rest on this.
t_object *selected_object(t_zolwindowcontroller *x)
{
    if (selected(x) != 1) return nullptr;
    // x->viewer needs no test here, because a count of 1 can't come from a missing list box.
    const t_zolwindow_line *line = zolviewerbox_firstselectedline(x->viewer);
    return line ? zolwindow_knownobject(line->object, 0) : nullptr;
}

void copy(t_zolwindowcontroller *x)
{
    if (!x->viewer) return;
    const std::string text = zolviewerbox_selectedtext(x->viewer);
    // With no text the clipboard is left alone, so copying an empty selection doesn't wipe what it
    // held. The hook is a pointer that may be unset. The length is in bytes, without the
    // terminating zero.
    if (!text.empty() && clipboard_hooks.sysclipboard_setsystemtext)
        clipboard_hooks.sysclipboard_setsystemtext(text.c_str(), t_ptr_size(text.size()));
}

void clear_selected(t_zolwindowcontroller *x)
{
    if (x->viewer) zolviewerbox_deleteselected(x->viewer);
}

void cut(t_zolwindowcontroller *x)
{
    // Copying comes first: clearing the selection deletes the lines the text is read from.
    copy(x);
    clear_selected(x);
}

void select_all(t_zolwindowcontroller *x)
{
    if (x->viewer) zolviewerbox_selectall(x->viewer);
}

// Reaches the window through the patcher's first view, and does nothing when the patcher, its view
// or a live window is missing.
void send_window(t_zolwindowcontroller *x, const char *message)
{
    t_object *view = x->patcher ? jpatcher_get_firstview(x->patcher) : nullptr;
    // "getwind" answers through this pointer rather than by its return value, so it starts as null
    // for a view that sets nothing.
    t_object *window = nullptr;
    if (view) object_method(view, gensym("getwind"), &window);
    if (window && liveobject_check(window)) object_method(window, gensym(message));
}

void windsave(t_zolwindowcontroller *x)
{
    send_window(x, "save");
}

void windsaveas(t_zolwindowcontroller *x)
{
    send_window(x, "saveas");
}

void only_errors(t_zolwindowcontroller *x)
{
    // Kept as exactly 0 or 1, since the same value goes to the list box and into the preference.
    x->onlyerrors = x->onlyerrors ? 0 : 1;
    if (x->viewer) {
        // Arguments of an untyped message are passed at pointer width, so the flag is widened
        // before the cast.
        object_method(x->viewer, gensym("showonlyerrors"),
                      reinterpret_cast<void *>(t_ptr_int(x->onlyerrors)));
        zolviewerbox_refresh(x->viewer);
    }
    // Only the console window's controller writes the preference; a toggle in another controller
    // changes that controller alone.
    if (zolwindowcontroller_global() == &x->ob)
        preferences_setchar("zolwindow_showonlyerrors", x->onlyerrors);
}

void reveal(t_zolwindowcontroller *x)
{
    if (x->viewer) zolviewerbox_showfirstselected(x->viewer);
}

void clear_all(t_zolwindowcontroller *)
{
    zolwindow_clear();
}

void follow_now(t_zolwindowcontroller *x)
{
    x->now = x->now ? 0 : 1;
    // Switching on jumps to the end at once; switching off leaves the scroll position where it is.
    if (x->now && x->viewer) object_method(x->viewer, gensym("scrolltoend"));
}

void time_stamps(t_zolwindowcontroller *x)
{
    x->showtimestamps = x->showtimestamps ? 0 : 1;
    if (x->viewer) {
        zolviewerbox_setshowtime(x->viewer, x->showtimestamps != 0);
        zolviewerbox_refresh(x->viewer);
        zolviewerbox_repaint(x->viewer);
    }
    if (zolwindowcontroller_global() == &x->ob)
        preferences_setchar("zolwindow_showtime", x->showtimestamps);
}

// Asks the root view for its current tab at each call, so the answer follows a tab change. Both
// the root view and the tab view are checked for being alive before they are used; a failed check
// gives null.
t_object *current_tab_patcher(t_zolwindowcontroller *x)
{
    if (!x->rootpatcherview || !liveobject_check(x->rootpatcherview)) return nullptr;
    auto *tab = static_cast<t_object *>(
        object_method(x->rootpatcherview, gensym("currenttabpatcherview")));
    return tab && liveobject_check(tab)
               ? static_cast<t_object *>(object_attr_getobj(tab, gensym("patcher")))
               : nullptr;
}

void this_patcher(t_zolwindowcontroller *x)
{
    x->thispatcher = x->thispatcher ? 0 : 1;
    ZolWindowEventViewerModel *model = x->viewer ? zolviewerbox_rowmodel(x->viewer) : nullptr;
    if (!model) return;
    t_object *patcher = current_tab_patcher(x);
    if (!patcher) return;
    // One message both sets and lifts the filter: the patcher goes along either way, and
    // thispatcher as 1 or 0 tells which is meant.
    object_method(x->viewer, gensym("patcherfilter"), patcher,
                  reinterpret_cast<void *>(t_ptr_int(x->thispatcher)),
                  reinterpret_cast<void *>(t_ptr_int(1)), nullptr);
    zolviewerbox_rebuild(x->viewer);
    zolviewerbox_refresh(x->viewer);
}

void add_row(t_zolwindowcontroller *x)
{
    object_method(&x->ob, gensym("insertsearchrow"), nullptr);
}

// For table rows that exist for their enabler: running them changes nothing, but their state can
// still be asked for.
void nothing(t_zolwindowcontroller *) {}

// Leaves the check value untouched, so the false that zolwindowcontroller_enabled starts with
// stands.
bool always(t_zolwindowcontroller *, bool *)
{
    return true;
}

bool some_selected(t_zolwindowcontroller *x, bool *)
{
    return selected(x) > 0;
}

bool one_known(t_zolwindowcontroller *x, bool *)
{
    return selected_object(x) != nullptr;
}

// Writes through checked without a null test, as the other check enablers do. That holds because
// zolwindowcontroller_enabled passes its own local and deals with a null from its caller itself.
bool onlyerrors_check(t_zolwindowcontroller *x, bool *checked)
{
    *checked = x->onlyerrors != 0;
    return true;
}

bool now_check(t_zolwindowcontroller *x, bool *checked)
{
    *checked = x->now != 0;
    return true;
}

bool timestamps_check(t_zolwindowcontroller *x, bool *checked)
{
    *checked = x->showtimestamps != 0;
    return true;
}

bool thispatcher_check(t_zolwindowcontroller *x, bool *checked)
{
    *checked = x->thispatcher != 0;
    return true;
}

// The item is enabled in every case and only its mark varies: set while the patcher view is alive
// and answers "hasfocus" with a nonzero value, which arrives here as a pointer.
bool title_check(t_zolwindowcontroller *x, bool *checked)
{
    *checked = x->patcherview && liveobject_check(x->patcherview) &&
               object_method(x->patcherview, gensym("hasfocus")) != nullptr;
    return true;
}

// The command target of the active window and whether it is its own root view.
t_object *command_target(bool *own_root, t_object **root)
{
    *own_root = false;
    *root = nullptr;
    // The application object is found through the symbol's binding, which is null when nothing is
    // bound.
    auto *zol = static_cast<t_object *>(gensym("zol")->s_thing);
    if (!zol || !liveobject_check(zol)) return nullptr;
    auto *window = static_cast<t_object *>(object_attr_getobj(zol, gensym("activewindow")));
    if (!window || !liveobject_check(window)) return nullptr;
    auto *target = static_cast<t_object *>(object_attr_getobj(window, gensym("commandtarget")));
    if (!target || !liveobject_check(target)) return nullptr;
    *root = static_cast<t_object *>(object_attr_getobj(target, gensym("rootpatcherview")));
    *own_root = *root == target;
    // A target can come back with a null or dead root, so callers check the root before sending to
    // it. A null root also leaves own_root false, as the target itself isn't null.
    return target;
}

// When the target is its own root view, the command needs one selected line with a known object.
// For any other target it is enabled even with nothing selected, since dialog can then send
// "inspector" without arguments.
bool dialog_enabled(t_zolwindowcontroller *x, bool *)
{
    bool own = false;
    t_object *root = nullptr;
    if (!command_target(&own, &root)) return false;
    return !own || selected_object(x) != nullptr;
}

void dialog(t_zolwindowcontroller *x)
{
    bool own = false;
    t_object *root = nullptr;
    if (!command_target(&own, &root)) return;
    t_object *object = selected_object(x);
    if (object && own) {
        // The call takes a count and an array, so the address of the single pointer serves as an
        // array of one.
        object_inspect(1, &object);
        return;
    }
    if (!root || !liveobject_check(root)) return;
    t_object *box = nullptr;
    // An object that gets this far means own is false, because the own-root case with an object
    // returned above. With a box under "#B", the inspector gets that box; with no object or no box
    // it is sent without arguments. An own root with no object selected does nothing.
    if (object && object_obex_lookup(object, gensym("#B"), &box) == ZOL_ERR_NONE && box) {
        t_atom a;
        atom_setobj(&a, box);
        object_method_typed(root, gensym("inspector"), 1, &a, nullptr);
    } else if (!own) {
        object_method_typed(root, gensym("inspector"), 0, nullptr, nullptr);
    }
}

void close_sidebar(t_zolwindowcontroller *)
{
    bool own = false;
    t_object *root = nullptr;
    if (command_target(&own, &root) && root && liveobject_check(root))
        object_method(root, gensym("closesidebar"));
}

// One row per command. The same row serves registration, running and enabling, so a new command
// needs only a new entry in the table below.
struct Command {
    const char *name;
    Action action;
    Enabler enabler;
    bool marked;  // its enabler sets the item's check mark
};

const Command commands[] = {
    {"cut", cut, some_selected, false},
    {"copy", copy, some_selected, false},
    {"clr", clear_selected, some_selected, false},
    {"selectall", select_all, always, false},
    {"windsave", windsave, always, false},
    {"windsaveas", windsaveas, always, false},
    {"showonlyerrors", only_errors, onlyerrors_check, true},
    {"reveal", reveal, one_known, false},
    {"dialog", dialog, dialog_enabled, false},
    {"zolclearall", clear_all, always, false},
    {"closesidebar", close_sidebar, always, false},
    {"sidebarpatcherzolwindow", this_patcher, thispatcher_check, true},
    {"sidebarsearchbarenabler", nothing, always, false},
    {"titleenabler", nothing, title_check, true},
    {"addsearchrow", add_row, always, false},
    {"now", follow_now, now_check, true},
    {"showtimestamps", time_stamps, timestamps_check, true},
};

const Command *find(t_symbol *name)
{
    // Symbols are unique per text, so comparing pointers compares names. A null name matches no
    // row.
    for (const Command &c : commands)
        if (name && gensym(c.name) == name) return &c;
    return nullptr;
}

// A command as menus, toolbars and the console's view send it; the result tells the view
// that the command was taken, so the view's own handler of the same name stays out.
t_zol_err command_message(t_zolwindowcontroller *x, t_symbol *name, int32_t, t_atom *,
                          t_atom *rv) noexcept
{
    // The return value is dropped: the view is told the command was taken whether or not a row was
    // found.
    zolwindowcontroller_runcommand(x, name);
    if (rv) atom_setlong(rv, 1);
    return ZOL_ERR_NONE;
}

// The class's enabler: the answer, and the command's check mark in the menus for those
// that carry one.
t_atom_long command_enabler(t_zolwindowcontroller *x, t_symbol *name) noexcept
{
    bool checked = false;
    const bool enabled = zolwindowcontroller_enabled(x, name, &checked);
    // The mark is set even when the command is disabled. Rows with marked false are skipped, so
    // the state of their menu items isn't touched.
    if (const Command *c = find(name); c && c->marked)
        jmenu_command_setstate(name, checked ? 1 : 0);
    return enabled ? 1 : 0;
}

}  // namespace zolwindowcontroller_commands_local
}  // namespace

using namespace zolwindowcontroller_commands_local;

void zolwindowcontroller_addcommands(t_class *c) noexcept
{
    // Every row gets the same two handlers; the name they are called with leads back to the row
    // through find.
    for (const Command &k : commands)
        class_addcommand(c, as_method(command_message), as_method(command_enabler), nullptr,
                         k.name);
}

// False means only that the name is unknown. The enabler isn't asked, so each action must cope
// with a state in which it would be disabled, such as "cut" with nothing selected.
bool zolwindowcontroller_runcommand(t_zolwindowcontroller *x, t_symbol *command) noexcept
{
    const Command *c = find(command);
    if (!c) return false;
    c->action(x);
    return true;
}

bool zolwindowcontroller_enabled(t_zolwindowcontroller *x, t_symbol *command,
                                 bool *checked) noexcept
{
    // Collected in a local, so an enabler always has somewhere to write, and an unknown or
    // unmarked command reports false.
    bool check = false;
    const Command *c = find(command);
    const bool enabled = c && c->enabler(x, &check);
    if (checked) *checked = check;
    return enabled;
}

// Returns 0 both after a good save and when there is nothing to write: a null name, no lines or
// empty text. In those cases no file is touched. Otherwise the result is an out-of-memory error or
// the code from path_savefile.
int32_t zolwindowcontroller_saveto(t_zolwindowcontroller *x, const char *name,
                                   int16_t path) noexcept
{
    // A controller without a list box falls back on the console that zolwindow_peek gives.
    t_zolwindow *console = x->viewer ? zolviewerbox_console(x->viewer) : zolwindow_peek();
    const int32_t count = zolwindow_linecount(console);
    if (!name || count == 0) return 0;
    std::vector<t_zolwindow_line *> lines;
    // The function is noexcept, so a failed allocation must be caught here; leaving it would end
    // the program. After the reserve, the push_back calls need no further memory.
    try {
        lines.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) lines.push_back(zolwindow_getline(console, i));
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // The returned text belongs to this function and is freed below, whether the save worked or
    // failed.
    char *text = zolwindow_linestext(lines.data(), count);
    if (!text) return ZOL_ERR_OUT_OF_MEMORY;
    const size_t length = std::strlen(text);
    int32_t result = 0;
    if (length > 0) {
        int32_t step = 0;
        // The safe save (temporary file, then rename) carries no file type: this system
        // keeps none, so the 'TEXT' the controller answers is for the save dialog alone.
        result = path_savefile(name, path, text, length, 0, &step);
        // The failure is posted to the console under the controller and also returned to the
        // caller.
        if (result) object_error(&x->ob, "%s: error %d writing file", name, int(result));
    }
    sysmem_freeptr(text);
    return result;
}
