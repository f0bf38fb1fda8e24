// SPDX-License-Identifier: GPL-3.0-or-later
/* A native menu shown as a popup that hands back the chosen command identifier. An Alt
   key-down closes an open popup, as a native menu does; when Alt was already down as the popup
   opened, its repeats are swallowed until it is released, so a held Alt does not close it.
   Main thread; one popup's key watch at a time. */
#include "ui/windows/menus/sysmenu_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

#include "graphics/popups/popupmenu_show.h"
#include "ui/windows/menus/menupopup_internal.h"

namespace {

// The key watch on the popup's windows while it is open.
class AltWatch : public juce::KeyListener {
public:
    explicit AltWatch(bool held) : released(!held) {}

    bool keyPressed(const juce::KeyPress &, juce::Component *) override { return false; }

    bool keyStateChanged(bool isKeyDown, juce::Component *) override
    {
        bool alt = juce::ModifierKeys::currentModifiers.isAltDown();
        if (!isKeyDown) {
            if (!alt) released = true;
            return false;
        }
        if (!alt) return false;
        if (!released) return true;  // the held key repeating
        juce::PopupMenu::dismissAllActiveMenus();
        return true;
    }

    // Puts the watch on the desktop windows that were not there before the popup showed.
    void watchNewWindows(const std::vector<juce::Component *> &before)
    {
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i) {
            juce::Component *c = desktop.getComponent(i);
            if (std::find(before.begin(), before.end(), c) != before.end()) continue;
            c->addKeyListener(this);
            watched.push_back(c);
        }
    }

    void unwatch()
    {
        for (auto &c : watched)
            if (c) c->removeKeyListener(this);
        watched.clear();
    }

private:
    bool released;
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
};

}  // namespace

int32_t sysmenu_cmdid_popup(t_jmenu *menu, int16_t v, int16_t h) noexcept
{
    if (!menu || !juce::MessageManager::getInstanceWithoutCreating()) return 0;
    int chosen = 0;
    try {
        bool held = juce::ModifierKeys::currentModifiers.isAltDown();
        AltWatch watch(held);
        std::vector<juce::Component *> before;
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i) before.push_back(desktop.getComponent(i));
        juce::Component *shown = popupmenu_show(
            jmenu_toolkitmenu(menu),
            juce::PopupMenu::Options().withTargetScreenArea(juce::Rectangle<int>(h, v, 1, 1)),
            nullptr, nullptr);
        // The popup's window is there and modal now: watched for the time of its loop.
        if (!shown) return 0;
        watch.watchNewWindows(before);
        chosen = shown->runModalLoop();
        watch.unwatch();
    } catch (...) {
        chosen = 0;
    }
    return chosen > 0 ? chosen : 0;
}
