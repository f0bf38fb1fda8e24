// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's list of nested patchers with matches: the menu that offers them, with a look of
   its own, and the opening of the one chosen, showing its matches (patcherview_findresults.cpp).
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"

// The look of the results menu, shared, made on first use and deleted at shutdown: the
// interface's default font at 11.5, dark text on a pale green ground.
class ZOL_INTERNAL FindResultsLookAndFeel : public ZolLookAndFeel,
                                            private juce::DeletedAtShutdown {
public:
    static FindResultsLookAndFeel &get();
    ~FindResultsLookAndFeel() override;
    juce::Font getPopupMenuFont() override;

private:
    FindResultsLookAndFeel();
};

/* The menu of x's nested patchers with matches, item n (from 1) for result n: the patcher's
   name, then " (<count> match)" or " (<count> matches)", without "&". */
ZOL_INTERNAL juce::PopupMenu patcherview_findresultsmenu(PatcherView *x);
/* Shows the patcher registered under key searching x's find text: the tab of x's window that
   shows it, else its own first view; that view is unlocked and runs "executefind". Nothing
   when the patcher is gone or x has no frame. */
ZOL_INTERNAL void patcherview_openfindresult(PatcherView *x, t_symbol *key) ZOL_NOEXCEPT;
