// SPDX-License-Identifier: GPL-3.0-or-later
/* The open-file, save and folder dialogs: the file dialogs are our own panel (the toolkit's file
   browser with the kernel's type menu) in a modal dialog over the front window; the folder
   chooser is the toolkit's own, the chooser of several items the toolkit's browser in its
   dialog box (ChooseManyDialog.h). Run modally on the message thread of the windowed
   application; anywhere else they answer as cancelled. */
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/windows/dialogs/ChooseManyDialog.h"
#include "ui/windows/dialogs/FileDialogPanel.h"
#include "ui/windows/dialogs/modaldialogs_internal.h"
#include "zol_app.h"
#include "zol_sysmem.h"

namespace {

int32_t answer(const juce::File &chosen, char *fullname, size_t size)
{
    if (chosen == juce::File()) return 1;
    const char *utf8 = chosen.getFullPathName().toRawUTF8();
    if (std::snprintf(fullname, size, "%s", utf8) >= static_cast<int>(size)) return -1;
    return 0;
}

// The top-level component of the front window, or null.
juce::Component *front_window()
{
    void *frame = main_get_frame();
    if (!frame) return nullptr;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component *window = desktop.getComponent(i);
        if (window && window->getWindowHandle() == frame) return window;
    }
    return nullptr;
}

}  // namespace

int32_t filedialog_run(const t_filedialog_request *request, char *fullname, size_t size) noexcept
{
    if (!request || !fullname || size == 0 || !modaldialog_candraw()) return 1;
    try {
        FileDialogPanel panel(*request);
        juce::DialogWindow::LaunchOptions options;
        options.content.setNonOwned(&panel);
        options.dialogTitle = request->title ? juce::String::fromUTF8(request->title)
                                             : (request->save ? TRANS("Save As")
                                                              : TRANS("Open"));
        options.componentToCentreAround = front_window();
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = true;
        std::unique_ptr<juce::DialogWindow> window(options.create());
        window->setVisible(true);
        if (window->runModalLoop() != 1) return 1;
        if (request->chosen_row) *request->chosen_row = panel.typeMenu.getSelectedId();
        return answer(panel.chosenFile(), fullname, size);
    } catch (...) {
        return -1;
    }
}

int32_t filedialog_folder(char *fullname, size_t size) noexcept
{
    if (!fullname || size == 0 || !modaldialog_candraw()) return 1;
    try {
        juce::FileChooser chooser({});
        if (!chooser.browseForDirectory()) return 1;
        return answer(chooser.getResult(), fullname, size) == 0 ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

int32_t filedialog_choosemany(int32_t folder, int32_t several, char **names) noexcept
{
    if (!names) return -1;
    *names = nullptr;
    if (!modaldialog_candraw()) return 1;
    try {
        ChooseManyDialog dialog(folder != 0, several != 0);
        if (!dialog.box.show()) return 1;
        const juce::StringArray chosen = dialog.chosen();
        if (chosen.isEmpty()) return 1;
        std::string joined;
        for (const juce::String &name : chosen) {
            joined += name.toStdString();
            joined += '\0';
        }
        joined += '\0';
        char *block = sysmem_newptr(static_cast<t_ptr_size>(joined.size()));
        if (!block) return -1;
        std::memcpy(block, joined.data(), joined.size());
        *names = block;
        return 0;
    } catch (...) {
        return -1;
    }
}
