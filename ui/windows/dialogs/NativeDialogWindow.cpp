// SPDX-License-Identifier: GPL-3.0-or-later
/* The dialog window for a content of the caller's. Hiding a modal window ends its run with 0,
   which is how the close button answers. */
#include "ui/windows/dialogs/NativeDialogWindow.h"

#include <memory>

#include "graphics/colors/themecolour.h"

NativeDialogWindow::NativeDialogWindow(const juce::String &title, juce::Component *content)
    : juce::DialogWindow(title,
                         jcolor_themecolour("projectwindow_background", juce::Colours::lightgrey),
                         true, true)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    setUsingNativeTitleBar(false);  // the content keeps its size on every display
    if (!isOnDesktop()) addToDesktop();
    toFront(true);
    setContentNonOwned(content, true);
    centreWithSize(getWidth(), getHeight());
    setResizable(false, false);
}

NativeDialogWindow::~NativeDialogWindow()
{
    clearContentComponent();  // the caller's: let go of it, never delete it
}

void NativeDialogWindow::closeButtonPressed()
{
    setVisible(false);
}

int nativedialog_run(const juce::String &title, juce::Component *content)
{
    auto window = std::make_unique<NativeDialogWindow>(title, content);
    window->setVisible(true);
    return window->runModalLoop();
}
