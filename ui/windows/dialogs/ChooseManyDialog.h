// SPDX-License-Identifier: GPL-3.0-or-later
/* The dialog for several files or one folder: the toolkit's file browser in its own dialog
   box. Files are listed under the one type "All Documents (*.*)", which the box shows above
   the list; a folder chooser lists folders only and shows no type. OK, or Return on a file in
   the list, ends the box's modal state with 1. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ChooseManyDialog {
public:
    /* The type a file chooser lists. */
    static constexpr const char *allDocuments = "All Documents (*.*)";

    /* start: the folder it opens in; none: the toolkit's choice. */
    ChooseManyDialog(bool folder, bool several, const juce::File &start = {});

    /* The chosen full names, in the browser's order. */
    juce::StringArray chosen() const;

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChooseManyDialog)
};
