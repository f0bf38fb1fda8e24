// SPDX-License-Identifier: GPL-3.0-or-later
/* The file dialogs' content. The browser is made over an initial folder (the request's, else
   the one the last dialog ended in, else the user's documents folder) and the starting row's
   filter; the filter object it looks at is replaced only after the browser is told of the new
   one, so it never reads a freed filter. Main thread. */
#include "ui/windows/dialogs/FileDialogPanel.h"

#include "ui/windows/dialogs/modaldialogs_internal.h"

namespace {

int browser_flags(const t_filedialog_request &request)
{
    int flags = juce::FileBrowserComponent::canSelectFiles;
    if (request.save) {
        flags |= juce::FileBrowserComponent::saveMode |
                 juce::FileBrowserComponent::warnAboutOverwriting;
    } else {
        flags |= juce::FileBrowserComponent::openMode;
    }
    return flags;
}

// Where the last dialog ended with a choice; empty before any (main thread).
juce::File &last_folder()
{
    static juce::File folder;
    return folder;
}

// The request's folder, else where the last dialog ended, else the user's documents folder
// (the desktop's own, from its folder file); never the folder the program was started from.
juce::File start_of(const t_filedialog_request &request)
{
    if (request.folder && *request.folder && juce::File::isAbsolutePath(request.folder))
        return juce::File(juce::String::fromUTF8(request.folder));
    if (last_folder().isDirectory()) return last_folder();
    const juce::File documents =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // A home without a Documents folder keeps the user's documents in itself.
    return documents.isDirectory()
               ? documents
               : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::String pattern_of(const t_dialogfilter *filter, int row)
{
    const char *pattern = nullptr;
    if (dialogfilter_row(filter, row, nullptr, &pattern) != 0 || !*pattern) return "*";
    return juce::String::fromUTF8(pattern);
}

}  // namespace

FileDialogPanel::FileDialogPanel(const t_filedialog_request &r)
    : browser(browser_flags(r), start_of(r), nullptr, nullptr), request(r)
{
    addAndMakeVisible(browser);
    browser.addListener(this);
    typeLabel.setText(TRANS("Files of type:"), juce::dontSendNotification);
    addAndMakeVisible(typeLabel);
    for (int row = 1; request.filter && row <= request.filter->rows; ++row) {
        const char *description = nullptr;
        dialogfilter_row(request.filter, row, &description, nullptr);
        typeMenu.addItem(juce::String::fromUTF8(description), row);
    }
    addAndMakeVisible(typeMenu);
    okButton.setButtonText(request.save ? TRANS("Save") : TRANS("Open"));
    cancelButton.setButtonText(TRANS("Cancel"));
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    confirmOverwrite = [this](const juce::File &chosen) {
        return juce::AlertWindow::showOkCancelBox(
            juce::MessageBoxIconType::WarningIcon, TRANS("File already exists"),
            TRANS("There's already a file called: FLNM").replace("FLNM", chosen.getFileName()) +
                "\n\n" + TRANS("Are you sure you want to overwrite it?"),
            TRANS("Overwrite"), TRANS("Cancel"), this, nullptr);
    };
    okButton.onClick = [this] { accept(); };
    // A full name typed into the field: the browser's own Return only moves to its folder and
    // leaves the name for a second Return; one Return opens or saves it, as OK does. A folder
    // typed so is still only moved to.
    if (juce::TextEditor *field = nameField()) {
        field->onReturnKey = [this, own = field->onReturnKey] {
            const bool fullName = fileName().containsChar(juce::File::getSeparatorChar());
            if (own) own();
            if (fullName && chosenFile() != juce::File()) accept();
        };
    }
    cancelButton.onClick = [this] { finish(0); };
    const int first = request.filter && request.filter->rows > 0 ? request.filter->selected : 0;
    shown = std::make_unique<juce::WildcardFileFilter>(pattern_of(request.filter, first), "*",
                                                       "type");
    browser.setFileFilter(shown.get());
    typeMenu.setSelectedId(first, juce::dontSendNotification);
    typeMenu.onChange = [this] { showRow(typeMenu.getSelectedId()); };
    if (request.save && request.name && *request.name)
        showName(juce::String::fromUTF8(request.name));
    setSize(640, 460);
}

FileDialogPanel::~FileDialogPanel()
{
    browser.removeListener(this);
    browser.setFileFilter(nullptr);
}

void FileDialogPanel::resized()
{
    auto area = getLocalBounds().reduced(8);
    auto buttons = area.removeFromBottom(28);
    cancelButton.setBounds(buttons.removeFromRight(90));
    buttons.removeFromRight(8);
    okButton.setBounds(buttons.removeFromRight(90));
    area.removeFromBottom(8);
    auto types = area.removeFromBottom(24);
    typeLabel.setBounds(types.removeFromLeft(100));
    typeMenu.setBounds(types);
    area.removeFromBottom(8);
    browser.setBounds(area);
}

juce::TextEditor *FileDialogPanel::nameField() const
{
    // The browser's own file-name field: its only text editor.
    for (juce::Component *child : browser.getChildren()) {
        if (auto *field = dynamic_cast<juce::TextEditor *>(child)) return field;
    }
    return nullptr;
}

juce::String FileDialogPanel::fileName() const
{
    juce::TextEditor *field = nameField();
    return field ? field->getText() : juce::String();
}

void FileDialogPanel::showRow(int row)
{
    if (row < 1) return;
    // Read first: a new filter makes the browser show its selected file's name again.
    const juce::String typed = fileName();
    auto next = std::make_unique<juce::WildcardFileFilter>(pattern_of(request.filter, row), "*",
                                                           "type");
    browser.setFileFilter(next.get());
    shown = std::move(next);
    if (!request.save) return;
    char renamed[1024];
    const bool changed = dialogfilter_rename(request.filter, row, typed.toRawUTF8(),
                                             request.extension, renamed, sizeof renamed) != 0;
    showName(changed ? juce::String::fromUTF8(renamed) : typed);
}

void FileDialogPanel::showName(const juce::String &name)
{
    // Into the field only, telling no one: the browser's own setter also selects a file of
    // that name in the list, and a change told later, once the folder is read or the message
    // comes round, would put this text back over what a person typed meanwhile.
    if (juce::TextEditor *field = nameField()) field->setText(name, false);
}

juce::File FileDialogPanel::chosenFile() const
{
    juce::File chosen = browser.getSelectedFile(0);
    if (chosen == juce::File() || chosen.isDirectory()) return {};
    if (!request.save || chosen.getFileName().containsChar('.')) return chosen;
    // Typed without an extension: the shown type's, else the dialog's default one.
    char renamed[1024];
    if (dialogfilter_rename(request.filter, typeMenu.getSelectedId(),
                            chosen.getFileName().toRawUTF8(), request.extension, renamed,
                            sizeof renamed))
        return chosen.getSiblingFile(juce::String::fromUTF8(renamed));
    if (request.extension && *request.extension)
        return chosen.withFileExtension(juce::String::fromUTF8(request.extension));
    return chosen;
}

void FileDialogPanel::accept()
{
    juce::File chosen = chosenFile();
    if (chosen == juce::File()) return;
    if (!request.save) {
        if (chosen.existsAsFile()) finish(1);
        return;
    }
    if (!chosen.exists() || (confirmOverwrite && confirmOverwrite(chosen))) finish(1);
}

void FileDialogPanel::fileDoubleClicked(const juce::File &file)
{
    // Through OK's checks: a save over an existing file is asked about first.
    if (!file.isDirectory()) accept();
}

void FileDialogPanel::forgetLastFolder()
{
    last_folder() = juce::File();
}

void FileDialogPanel::finish(int result)
{
    if (result == 1) last_folder() = chosenFile().getParentDirectory();
    if (auto *window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
    else if (isCurrentlyModal())
        exitModalState(result);
}
