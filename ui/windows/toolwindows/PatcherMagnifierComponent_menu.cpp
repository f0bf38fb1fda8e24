// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier's settings button and its mode menu: a triangle that, pressed, shows the three
   modes below itself with the current one ticked; a new choice becomes the mode and the lens
   retargets at once. Main thread. */
#include "graphics/colors/themecolour.h"
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"
#include "zol_jpopupmenu.h"
#include "zol_translation.h"

SettingsButtonComponent::SettingsButtonComponent(SettingsButtonComponentListener &l) : listener(l)
{
}

void SettingsButtonComponent::paint(juce::Graphics &g)
{
    const float w = float(getWidth()), h = float(getHeight());
    juce::Path triangle;
    // Points downwards: in a 14 by 14 button the corners are (2.8, 4.2), (11.2, 4.2) and (7, 9.8).
    triangle.addTriangle(0.2f * w, 0.3f * h, 0.8f * w, 0.3f * h, 0.5f * w, 0.7f * h);
    g.setColour(jcolor_themecolour("toolbar_enabled_off", juce::Colour()));
    g.fillPath(triangle);
}

void SettingsButtonComponent::mouseDown(const juce::MouseEvent &)
{
    listener.settingsButtonPressed();
}

t_jpopupmenu *magnifier_modemenu(int mode) noexcept
{
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return nullptr;
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    // The item ids equal the Mode values, so the id chosen can go straight to setMode().
    // Renumbering one side means renumbering the other.
    jpopupmenu_additem(menu, 1, str_tr("Magnify Under Cursor"), nullptr, mode == 1 ? 1 : 0, 0,
                       nullptr);
    jpopupmenu_additem(menu, 2, str_tr("Magnify Under Cursor (Alt Down)"), nullptr,
                       mode == 2 ? 1 : 0, 0, nullptr);
    jpopupmenu_additemwithshortcut(menu, 3, str_tr("Magnify Under Magnifier"), nullptr,
                                   mode == 3 ? 1 : 0, 0, nullptr, nullptr, nullptr);
    return menu;
}

void PatcherMagnifierComponent::settingsButtonPressed()
{
    if (menuOpen) return;
    t_jpopupmenu *menu = magnifier_modemenu(mode);
    if (!menu) return;
    // Set for as long as the popup call runs: it blocks a second menu and keeps
    // GlobalMouse::mouseDrag() from moving or retargeting the lens.
    menuOpen = true;
    const juce::Rectangle<int> below = settingsButton.getScreenBounds();
    const int32_t chosen = jpopupmenu_popup_belowrect(
        menu, {double(below.getX()), double(below.getY()), double(below.getWidth()),
               double(below.getHeight())},
        0);
    jpopupmenu_destroy(menu);
    menuOpen = false;
    // A result outside 1 to 3 leaves the mode alone. The menu is already destroyed and the flag
    // cleared before the retarget begins.
    if (chosen >= underCursor && chosen <= underMagnifier) setMode(chosen);
}

void PatcherMagnifierComponent::setMode(int newMode)
{
    if (newMode == mode || newMode < underCursor || newMode > underMagnifier) return;
    mode = newMode;
    // modePoint() reads mode, so the assignment must come first. Changing to 3 magnifies what lies
    // under the lens centre; changing to 2 without Alt gives no point, and the old target stays.
    if (const std::optional<juce::Point<int>> at = modePoint()) retarget(*at);
}
