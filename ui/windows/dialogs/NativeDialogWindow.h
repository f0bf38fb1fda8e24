// SPDX-License-Identifier: GPL-3.0-or-later
/* A dialog window for a content component the caller keeps: titled, in the interface's dialog
   colour, with only a close button (which hides it, ending the run with 0), sized to the
   content, centred on the screen and not resizable. nativedialog_run shows one modally and
   destroys it afterwards. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL NativeDialogWindow : public juce::DialogWindow {
public:
    NativeDialogWindow(const juce::String &title, juce::Component *content);  /* not owned */
    ~NativeDialogWindow() override;
    void closeButtonPressed() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NativeDialogWindow)
};

/* Runs a NativeDialogWindow holding content (not owned; it must outlive the run) modally and
   destroys it: the modal result (0 when closed). */
ZOL_INTERNAL int nativedialog_run(const juce::String &title, juce::Component *content);
