// SPDX-License-Identifier: GPL-3.0-or-later
/* The look and feel every patcher view shares, made on first use and deleted at shutdown:
   scroll bars 15 pixels wide that stay while the preference "setscrollbarmode" is on, else
   11 pixels wide that fade after 700 ms; the rest is the interface's look (ZolLookAndFeel).
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"

class ZOL_INTERNAL PatcherLookAndFeel : public ZolLookAndFeel, private juce::DeletedAtShutdown {
public:
    static PatcherLookAndFeel &get();
    ~PatcherLookAndFeel() override;
    int getDefaultScrollbarWidth() override;
    // 0: the scroll bars stay.
    int getScrollbarFadeTime() override;

private:
    PatcherLookAndFeel() = default;
};
