// SPDX-License-Identifier: GPL-3.0-or-later
/* The content of the open-file and save dialogs: the toolkit's file browser, and under it a
   type menu whose rows the kernel made. Choosing a row shows only the files it matches and, in
   a save dialog, gives the typed name the row's extension. OK and Cancel end the modal loop
   the panel runs in with 1 and 0. Main thread. */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/files/hooks/dialog_hooks.h"
#include "platform/internal_api.h"

class ZOL_INTERNAL FileDialogPanel : public juce::Component, private juce::FileBrowserListener {
public:
    /* request and its filter must outlive the panel. */
    explicit FileDialogPanel(const t_filedialog_request &request);
    ~FileDialogPanel() override;

    /* The full name chosen so far: the browser's selection or typed name, with a save
       dialog's default extension added to a name typed without any. */
    juce::File chosenFile() const;
    /* The text of the file-name field. */
    juce::String fileName() const;

    /* Forgets the folder the last dialog ended in, so the next starts in the documents
       folder (tests). */
    static void forgetLastFolder();

    juce::FileBrowserComponent browser;
    juce::Label typeLabel;
    juce::ComboBox typeMenu;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    /* Asked before a save dialog ends on a file that exists; true overwrites it. By default
       a modal question with Overwrite and Cancel. */
    std::function<bool(const juce::File &)> confirmOverwrite;

    void resized() override;

private:
    void showRow(int row);
    void showName(const juce::String &name);
    // OK: an open dialog's existing file, or a save dialog's name once an existing file may
    // be written over, ends the dialog with 1.
    void accept();
    void finish(int result);
    juce::TextEditor *nameField() const;
    void selectionChanged() override {}
    void fileClicked(const juce::File &, const juce::MouseEvent &) override {}
    void fileDoubleClicked(const juce::File &) override;
    void browserRootChanged(const juce::File &) override {}

    const t_filedialog_request &request;
    std::unique_ptr<juce::WildcardFileFilter> shown;  // the files the current row matches

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileDialogPanel)
};
