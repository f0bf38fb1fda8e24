// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver's window messages. Many take the id of the Window menu item that
   sent them as their first atom ("window" and its kin as their second) and end by telling the
   custom menu bar that item's place. Missing windows, items or bindings end a handler quietly;
   the item's place is told all the same. Windows are walked in the desktop's order, which is
   the stacking order with the front last. Main thread; "refresh" may come from any thread and
   then runs on the main thread. */
#include "ui/windows/frames/windowmessages_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/console/consoleopen_internal.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/menus/contentmenus_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/menustate_internal.h"
#include "ui/windows/frames/windowlist_internal.h"
#include "ui/windows/menus/windowmenu_internal.h"
#include "ui/windows/menus/windowmenuindex_internal.h"
#include "zol_attr.h"
#include "zol_keys.h"
#include "zol_patcher.h"
#include "zol_prefs.h"
#include "zol_sched.h"
#include "zol_windows.h"

namespace {

namespace windowmessages_local {
bool live(t_object *x)
{
    return x && liveobject_check(x);
}

void item_id(int32_t ac, t_atom *av)
{
    menubar_windowmenuindex_fromargs(ac, av);
}
}  // namespace windowmessages_local

// The runtime's top-level windows the desktop shows, from the front backwards.
std::vector<juce::Component *> shown_front_first()
{
    // Counting down turns the desktop's order, front last, into front first. The cast leaves out
    // desktop components that are no top-level windows, and hidden windows are dropped too.
    std::vector<juce::Component *> shown;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (dynamic_cast<juce::TopLevelWindow *>(c) && c->isVisible()) shown.push_back(c);
    }
    return shown;
}

bool has_menu_bar(juce::Component *c)
{
    auto *w = dynamic_cast<ZolTopLevelWindow *>(c);
    return w && w->getMenuBarComponent() != nullptr;
}

// The stack is rebuilt from the lowest upwards: the toolkit keeps its desktop order, which
// every other walk reads, only for windows brought to the front.
void *window_bringalltofront(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The handler is noexcept, so a failed allocation in the vector would end the program if it
    // were not caught here.
    try {
        std::vector<juce::Component *> shown = shown_front_first();
        if (!shown.empty()) {
            // The focus goes to the frontmost window with a menu bar, or to the front window if
            // none has one. For P (no bar), D1, D2 from the front, D2, D1 and P are raised in
            // turn, then D1 is raised again with focus and ends on top.
            juce::Component *activate = shown.front();
            for (juce::Component *c : shown) {
                if (!has_menu_bar(c)) continue;
                activate = c;
                break;
            }
            // Raised from the back so that the windows keep their order among themselves; without
            // focus, so that activation moves once, in the call after the loop.
            for (auto c = shown.rbegin(); c != shown.rend(); ++c) (*c)->toFront(false);
            activate->toFront(true);
        }
    } catch (const std::bad_alloc &) {
        return nullptr;  // as when the stack cannot take a window: nothing more
    }
    windowmessages_local::item_id(ac, av);
    return nullptr;
}

// The visible windows from one end of the stack to the other; bounded by the window count.
std::vector<t_object *> visible_walk(bool from_lowest)
{
    std::vector<t_object *> walked;
    const int32_t count = jwind_getcount();
    if (count == 0) return walked;
    walked.reserve(static_cast<size_t>(count));
    t_object *x = nullptr;
    // List entries without a window object give null, so the first entry that has one serves as
    // the starting point.
    for (int32_t i = 0; i < count && !x; ++i) x = jwind_getat(i);
    // Goes to the end where the result must begin: the lowest window when from_lowest is set,
    // otherwise the front one. The second loop then crosses the whole stack the other way.
    for (int32_t i = 0; x && i < count; ++i) {  // to the far end
        t_object *next = from_lowest ? jwind_getbelow(x) : jwind_getabove(x);
        if (!next) break;
        x = next;
    }
    for (int32_t i = 0; x && i < count; ++i) {
        if (object_attr_getlong(x, gensym("visible")) != 0) walked.push_back(x);
        x = from_lowest ? jwind_getabove(x) : jwind_getbelow(x);
    }
    return walked;
}

// The windows are collected before the first message goes out, because restoring or minimising may
// change the order being walked. Each is checked again just before its message, since handling an
// earlier one may have freed it.
void send_to_visible(bool from_lowest, const char *selector, int32_t ac, t_atom *av)
{
    if (jwind_getcount() == 0) return;
    try {
        t_symbol *s = gensym(selector);
        for (t_object *w : visible_walk(from_lowest))
            if (windowmessages_local::live(w)) object_method_typed(w, s, 0, nullptr, nullptr);
    } catch (const std::bad_alloc &) {
        return;
    }
    windowmessages_local::item_id(ac, av);
}

// The lowest window goes first, so if restoring brings a window forward, the front one is still
// handled last and stays above the others.
void *window_restoreall(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    send_to_visible(true, "restore", ac, av);
    return nullptr;
}

void *window_minimizeall(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    send_to_visible(false, "minimize", ac, av);
    return nullptr;
}

// "closeall" is a function of the class, not of one window: it is fetched from the class and
// called without arguments, so the cast must match its signature exactly. Without the class or the
// method only the item's place is told.
void *window_closeall(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_class *windows = class_findbyname(gensym("nobox"), gensym("jwind"));
    method closeall = windows ? class_method(windows, gensym("closeall")) : nullptr;
    if (closeall) as_function<int32_t (*)(void)>(closeall)();
    windowmessages_local::item_id(ac, av);
    return nullptr;
}

void *window_showclue(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    jclue_show();
    windowmessages_local::item_id(ac, av);
    return nullptr;
}

void *window_hidesubs(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    windowmessages_local::item_id(ac, av);
    return nullptr;
}

// The preference is set directly: its change handler would open the console again.
void *window_zolwindow(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    console_open(nullptr, nullptr);
    preferences_setchar("zolatstartup", 1);
    windowmessages_local::item_id(ac, av);
    return nullptr;
}

// "window", "subwindow", "subwindow2": anything, then the item id.
t_zol_err window_select(t_object *, t_symbol *, int32_t ac, t_atom *av, t_atom *) noexcept
{
    // The id is the second atom, so a shorter message carries none and nothing is told to the menu
    // bar.
    if (ac < 2 || !av) return ZOL_ERR_NONE;
    const t_atom_long id = atom_getlong(av + 1);
    t_jmenuitem *item = jmenu_itembyid(static_cast<int32_t>(id));
    // The menu item carries an object that can give its window. That object may have been freed
    // since the menu was filled, so it is checked before it is asked, and so is the window it
    // returns.
    auto *carried = item ? reinterpret_cast<t_object *>(item->data) : nullptr;
    t_object *window = windowmessages_local::live(carried) && zgetfn(carried, gensym("getwind"))
                           ? static_cast<t_object *>(object_method(carried, gensym("getwind")))
                           : nullptr;
    if (windowmessages_local::live(window)) {
        // With the option key down the window moves to the main screen first, then comes to the
        // front there.
        if (OptionKeyDown()) object_method(window, gensym("movetomainscreen"));
        object_method(window, gensym("bringtofront"));
    }
    menubar_set_windowmenuindex(id);
    return ZOL_ERR_NONE;
}

int32_t notify_snap(t_object *patcher, void *) noexcept
{
    object_method(patcher, gensym("snaptogrid_notify"));
    return 0;
}

void *window_snaptogrid(t_object *, t_atom_long state) noexcept
{
    // The symbol is bound to a plain 32-bit integer here, not to an object, so it must not go
    // through the live check. When the state is unchanged the handler leaves early, and neither
    // the menu nor the patchers are told.
    auto *flag = reinterpret_cast<int32_t *>(gensym("g_zol_snaptogrid")->s_thing);
    if (!flag || *flag == state) return nullptr;
    *flag = static_cast<int32_t>(state);
    jmenu_command_setstate(gensym("snaptogrid"), *flag);
    patcher_eachdo(notify_snap, nullptr);
    return nullptr;
}

// Walks down from the last entry, so an owner that closes its window while refreshing shifts only
// entries already done. Owners are asked for through "getowner" and skipped when dead.
void refresh_now(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    t_symbol *refresh = gensym("refresh");
    for (int32_t i = jwind_getcount(); --i >= 0;) {
        t_object *w = jwind_getat(i);
        t_object *owner = w ? static_cast<t_object *>(object_method(w, gensym("getowner")))
                            : nullptr;
        if (windowmessages_local::live(owner))
            object_method_typed(owner, refresh, 0, nullptr, nullptr);
    }
}

void *window_refresh(t_object *x) noexcept
{
    defer(x, as_method(refresh_now), nullptr, 0, nullptr);  // at once on the main thread
    return nullptr;
}

void *window_listwindows(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    windowmenu_fill(menu, command);
    return nullptr;
}

void *window_refreshmenu(t_object *, t_symbol *name) noexcept
{
    command_reenumerate(name);
    return nullptr;
}

void *window_updatemenu(t_object *x, void *nativemenu) noexcept
{
    clippings_menu_refresh(static_cast<t_jmenu *>(nativemenu));
    // While a window is being renamed the commands keep their state; only the clippings menu has
    // been refreshed by then.
    if (ZolTopLevelWindow::isRenaming()) return nullptr;
    auto *window = static_cast<t_object *>(object_attr_getobj(x, gensym("activewindow")));
    windowmenu_updatecommands(windowmessages_local::live(window) ? window : nullptr, nativemenu);
    return nullptr;
}

namespace windowmessages_local {
// The functions have different signatures behind the common method type, so whoever calls an entry
// must pass the arguments its handler declares. The three selecting names share one handler.
const struct {
    const char *name;
    method function;
} handlers[] = {
    {"bringalltofront", as_method(window_bringalltofront)},
    {"restoreall", as_method(window_restoreall)},
    {"minimizeall", as_method(window_minimizeall)},
    {"closeall", as_method(window_closeall)},
    {"showclue", as_method(window_showclue)},
    {"hidesubs", as_method(window_hidesubs)},
    {"zolwindow", as_method(window_zolwindow)},
    {"window", as_method(window_select)},
    {"subwindow", as_method(window_select)},
    {"subwindow2", as_method(window_select)},
    {"snaptogrid", as_method(window_snaptogrid)},
    {"refresh", as_method(window_refresh)},
    {"listwindows", as_method(window_listwindows)},
    {"refreshmenu", as_method(window_refreshmenu)},
    {"updatemenu", as_method(window_updatemenu)},
};
}  // namespace windowmessages_local

}  // namespace

// Names are compared exactly, case included. A name not in the table is passed on to the content
// menus, whose answer is returned as it is.
method receiver_window_handler(const char *name) noexcept
{
    if (!name) return nullptr;
    for (const auto &entry : windowmessages_local::handlers)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    return contentmenus_handler(name);
}

// An enumeration message with an empty name counts as none, so such a command is left alone.
void command_reenumerate(t_symbol *name) noexcept
{
    if (menustate_baractive() || !name) return;
    t_jcommand *command = jcommand_lookup(name);
    if (!command || !command->enummsg || !command->enummsg->s_name[0]) return;
    jmenu_command_invalidate_in(name, nullptr, nullptr);
}

void windowmenu_updatecommands(t_object *window, void *nativemenu) noexcept
{
    auto *menu = static_cast<t_jmenu *>(nativemenu);
    if (!menu) return;
    // A live context window takes the place of the window passed in, even when that one is not
    // null.
    if (t_object *context = menustate_contextwindow(); windowmessages_local::live(context))
        window = context;
    t_symbol *owner = gensym("owner");
    t_symbol *windowtarget = gensym("window");
    t_object *assoc = nullptr;
    if (window) {
        // For a "jwind" only the window commands are switched on and the owner commands keep their
        // state; for an object of another class both groups are switched off.
        if (object_classname(window) == gensym("jwind")) {
            jmenu_command_enableall_fortarget(windowtarget, 1);
        } else {
            jmenu_command_enableall_fortarget(owner, 0);
            jmenu_command_enableall_fortarget(windowtarget, 0);
        }
        if (zgetfn(window, gensym("getassoc")))
            assoc = static_cast<t_object *>(object_method(window, gensym("getassoc")));
        // Both messages are sent only if the window has a method for them. A null answer to
        // "canclose" disables "close".
        bool canclose = zgetfn(window, gensym("canclose")) &&
                        object_method(window, gensym("canclose")) != nullptr;
        // These two are set after the group calls above, which could otherwise overwrite their
        // state. "selectwindow" needs a window above this one, so it is disabled for the front
        // window.
        jmenu_command_enable(gensym("close"), canclose ? 1 : 0);
        jmenu_command_enable(gensym("selectwindow"), jwind_getabove(window) != nullptr ? 1 : 0);
    } else {
        jmenu_command_enableall_fortarget(owner, 0);
        jmenu_command_enableall_fortarget(windowtarget, 0);
    }
    // The associated object may be dead by now; the menu is then updated with null, as for a
    // window without one.
    jmenu_update(menu, windowmessages_local::live(assoc) ? assoc : nullptr);
    if ((menu->name == gensym("windowmenu") || menu->name == gensym("windowsubmenu")) &&
        !menustate_baractive())
        command_reenumerate(windowtarget);
    jmenu_command_setstate(gensym("showmatrixprobe"),
                           gensym("__vyx_matrix_probe_receive")->s_thing ? 1 : 0);
}
