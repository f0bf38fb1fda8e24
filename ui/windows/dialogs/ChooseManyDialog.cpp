// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/dialogs/ChooseManyDialog.h"

namespace {

// Works from its arguments alone, since the constructor calls it while the members are still being
// initialised.
int browserFlags(bool folder, bool several)
{
    using Browser = juce::FileBrowserComponent;
    // The folder case returns before several is looked at, so folder and several both true still
    // gives a chooser for one folder.
    if (folder) return Browser::openMode | Browser::canSelectDirectories;
    return Browser::openMode | Browser::canSelectFiles |
           (several ? Browser::canSelectMultipleItems : 0);
}

}  // namespace

// The filter's description gets its patterns added: "All Documents (*.*)".
ChooseManyDialog::ChooseManyDialog(bool folder, bool several, const juce::File &start)
    : filter(folder ? juce::String() : juce::String("*.*"), folder ? "*" : juce::String(),
             folder ? juce::String() : juce::String("All Documents")),
      browser(browserFlags(folder, several), start, &filter, nullptr),
      box(folder ? TRANS("Choose Folder") : TRANS("Open"),
          folder ? juce::String() : filter.getDescription(), browser, false,
          browser.findColour(juce::AlertWindow::backgroundColourId))
{
}

// Reads the browser as it stands and knows nothing of how the box ended: after a cancel it can
// still return names, so check the modal result first.
juce::StringArray ChooseManyDialog::chosen() const
{
    juce::StringArray names;
    // With nothing picked in the list, the browser can still count one: a folder chooser then
    // gives the folder it is showing.
    for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
        names.add(browser.getSelectedFile(i).getFullPathName());
    return names;
}
