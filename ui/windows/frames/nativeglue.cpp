// SPDX-License-Identifier: GPL-3.0-or-later
/* The glue of each window object's native window: the record of the windows that have it,
   installing and dropping it, and what a window's events do through it. A window has glue
   exactly while its current native window is the one it was installed on; a message for a
   window without glue does nothing (0). Main thread. */
#include "ui/windows/frames/nativeglue_internal.h"

#include <algorithm>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/WindowMenuBar.h"
#include "zol_windows.h"

namespace {

// The windows with glue, in the order they got it; main thread.
std::vector<ZolTopLevelWindow *> &glued()
{
    static auto *windows = new std::vector<ZolTopLevelWindow *>;  // outlives quit-time callers
    return *windows;
}

namespace nativeglue_local {
ZolTopLevelWindow *record_of(t_object *window)
{
    if (!window) return nullptr;
    for (ZolTopLevelWindow *w : glued())
        if (w->getWindowObject() == window && w->getGluedPeer() == w->getPeer()) return w;
    return nullptr;
}
}  // namespace nativeglue_local

// The application's "updatemenu", called directly, so the menu's states are current.
void update_menu(t_jmenu *menu)
{
    t_object *app = gensym("zol")->s_thing;
    t_symbol *update = gensym("updatemenu");
    if (menu && app && liveobject_check(app) && zgetfn(app, update))
        object_method(app, update, menu);
}

t_ptr_int accelerator(ZolTopLevelWindow *w, int32_t id)
{
    if (t_jmenuitem *item = jmenu_itembyid(id)) {
        update_menu(item->owner);
        if (!item->enabled) return 0;  // the key goes on to the focused component
    }
    jmenu_process(id, w->getWindowObject());
    return 1;
}

void menu_select(int32_t id)
{
    t_jmenuitem *item = jmenu_itembyid(id);
    t_jcommand *command = item ? item->command : nullptr;
    if (item && command) jclue_showcommand(command);
}

}  // namespace

void ZolTopLevelWindow::installWindowProc()
{
    juce::ComponentPeer *peer = getPeer();
    if (!peer || gluedPeer == peer) return;
    std::vector<ZolTopLevelWindow *> &all = glued();
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
        if (all.size() == 1) nativeglue_follow(true);
        nativeglue_windowkeys(this, true);
    }
    gluedPeer = peer;
}

void ZolTopLevelWindow::removeWindowProc(juce::ComponentPeer *peer)
{
    // Without a native window named, the glue goes from whichever it is on.
    if (peer && gluedPeer != peer) return;
    gluedPeer = nullptr;
    std::vector<ZolTopLevelWindow *> &all = glued();
    auto found = std::find(all.begin(), all.end(), this);
    if (found == all.end()) return;
    all.erase(found);
    nativeglue_windowkeys(this, false);
    if (all.empty()) nativeglue_follow(false);
}

bool nativeglue_installed(const ZolTopLevelWindow *window) noexcept
{
    return window && window->getGluedPeer() && window->getGluedPeer() == window->getPeer();
}

std::vector<ZolTopLevelWindow *> nativeglue_windows() noexcept
{
    try {
        return glued();
    } catch (...) {
        return {};
    }
}

t_ptr_int jwind_windowproc(t_object *window, t_jwnd_message message, t_ptr_int param) noexcept
{
    ZolTopLevelWindow *w = nativeglue_local::record_of(window);
    if (!w) return 0;
    switch (message) {
    case JWND_DESTROY:
        // The bar comes back by the rule when a new native window is made.
        if (w->getWindowMenu().isOpen()) juce::PopupMenu::dismissAllActiveMenus();
        w->removeWindowProc();
        return 0;
    case JWND_ACTIVATEAPP:
        return 0;  // process-wide: nativeglue_checkactivation
    case JWND_SIZECHANGING:
        window_fitmenubar(w, static_cast<int>(param), w->getHeight());
        return 0;
    case JWND_COMMAND:
        jmenu_process(static_cast<int32_t>(param), window);
        return 0;
    case JWND_ACCELERATOR:
        return accelerator(w, static_cast<int32_t>(param));
    case JWND_CLOSE:
        return w->hasCloseButton() ? 1 : 0;
    case JWND_INITMENUPOPUP:
        update_menu(reinterpret_cast<t_jmenu *>(param));
        return 0;
    case JWND_MENUSELECT:
        menu_select(static_cast<int32_t>(param));
        return 0;
    case JWND_EXITMENULOOP:
        jclue_settext(-1, "", "");
        return 0;
    }
    return 0;
}
