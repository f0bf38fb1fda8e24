// SPDX-License-Identifier: GPL-3.0-or-later
/* The one way a popup menu is shown: every menu of the interface, the graphics layer's own and
   those the views and windows build, opens through popupmenu_show, placed by the toolkit's
   options (a target component or a screen area), drawn by a look-and-feel of the interface's
   root when one is given, and answering later from the message loop. Callers that must answer
   at once (the exported calls that return the chosen item) wait with popupmenu_run, which runs
   the menu window's own modal loop, as the toolkit's modal showing does. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"

/* Shows menu where options place it, drawn by lookandfeel (null: the menu's own), and hands the
   chosen item id (0 when dismissed) to chosen later, from the message loop. The menu's window,
   modal while it is open; null when nothing was shown (no message loop, or no items), and
   chosen is then never called. */
ZOL_INTERNAL juce::Component *popupmenu_show(juce::PopupMenu menu,
                                             const juce::PopupMenu::Options &options,
                                             ZolLookAndFeel *lookandfeel,
                                             std::function<void(int)> chosen);
/* Shows as popupmenu_show and waits in the window's modal loop: the chosen item id, 0 when
   dismissed or not shown. */
ZOL_INTERNAL int popupmenu_run(juce::PopupMenu menu, const juce::PopupMenu::Options &options,
                               ZolLookAndFeel *lookandfeel);
