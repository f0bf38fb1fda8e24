// SPDX-License-Identifier: GPL-3.0-or-later
/* A hyperlink button that opens only web addresses (a scheme beginning "http", in any case)
   and the system's settings addresses (a domain beginning "x-apple."); anything else, a
   "file:" or "javascript:" address or one with no scheme, does nothing when clicked. Made
   with an empty URL, it takes its text as the URL. Opening goes through hyperlink_launch, the
   one place a browser is started, which tests replace. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ZolHyperlinkButton : public juce::HyperlinkButton {
public:
    ZolHyperlinkButton(const juce::String &text, const juce::URL &url);

    /* Whether a click opens url. */
    static bool opens(const juce::URL &url);

protected:
    void clicked() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolHyperlinkButton)
};

/* Opens a URL in the system's default browser (a mail address in the mail program); tests put
   a recorder here. Main thread. */
ZOL_INTERNAL extern bool (*hyperlink_launch)(const juce::URL &url);
