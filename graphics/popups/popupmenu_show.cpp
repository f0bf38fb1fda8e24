// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing a popup menu (see popupmenu_show.h). The toolkit enters the menu window into its
   modal stack while it shows it, so a window that was shown is the newest modal component
   once the showing returns; a menu the toolkit refuses adds none. */
#include "graphics/popups/popupmenu_show.h"

#include <utility>

juce::Component *popupmenu_show(juce::PopupMenu menu, const juce::PopupMenu::Options &options,
                                 ZolLookAndFeel *lookandfeel, std::function<void(int)> chosen)
{
    if (!juce::MessageManager::getInstanceWithoutCreating()) return nullptr;
    if (lookandfeel) menu.setLookAndFeel(lookandfeel);
    if (!chosen) chosen = [](int) {};
    juce::ModalComponentManager &modal = *juce::ModalComponentManager::getInstance();
    const int before = modal.getNumModalComponents();
    menu.showMenuAsync(options, std::move(chosen));
    if (modal.getNumModalComponents() <= before) return nullptr;
    return modal.getModalComponent(0);
}

int popupmenu_run(juce::PopupMenu menu, const juce::PopupMenu::Options &options,
                  ZolLookAndFeel *lookandfeel)
{
    juce::Component *window = popupmenu_show(std::move(menu), options, lookandfeel, nullptr);
    return window ? window->runModalLoop() : 0;
}
