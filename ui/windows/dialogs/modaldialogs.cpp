// SPDX-License-Identifier: GPL-3.0-or-later
/* The text entry and the popup menu, drawn with the toolkit's alert window and popup menu (the
   alert is AlertDialog.cpp). The window is made, run in a modal loop and read here; whether a dialog may be asked at all is the shell's decision (sysdialog),
   whether one can be drawn is ours: only the windowed application, on its message thread,
   has somewhere to show it. */
#include "ui/windows/dialogs/modaldialogs_internal.h"

#include <string>

#include "zol_jpopupmenu.h"
#include "zol_strutil.h"
#include "zol_translation.h"

bool modaldialog_candraw()
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return juce::JUCEApplicationBase::isStandaloneApp() && messages &&
           messages->isThisTheMessageThread() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

namespace {

namespace modaldialogs_local {
juce::String text_of(const char *utf8)
{
    return juce::String::fromUTF8(utf8 ? utf8 : "");
}
}  // namespace modaldialogs_local

}  // namespace

std::string modaldialog_buttonlabel(const char *utf8)
{
    std::string label;
    for (const char *c = utf8 ? utf8 : ""; *c; ++c) {
        if (*c != '&') {
            label += *c;
        } else if (c[1] == '&') {
            label += '&';
            ++c;
        }
    }
    return label;
}

std::unique_ptr<juce::AlertWindow> modaldialog_maketextentry(const char *title, const char *text)
{
    auto window = std::make_unique<juce::AlertWindow>(
        modaldialogs_local::text_of(title), juce::String(), juce::MessageBoxIconType::NoIcon);
    window->addTextEditor(modaldialog_editorname, modaldialogs_local::text_of(text));
    window->addButton(modaldialogs_local::text_of(str_tr("OK")), 1,
                      juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(modaldialogs_local::text_of(str_tr("Cancel")), 0,
                      juce::KeyPress(juce::KeyPress::escapeKey));
    return window;
}

int32_t modaldialog_run(juce::AlertWindow &window)
{
    return window.runModalLoop();
}

int32_t modaldialog_textanswer(juce::AlertWindow &window, int32_t result, char *out, size_t size)
{
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (result != 1) return 0;
    juce::String text = window.getTextEditorContents(modaldialog_editorname);
    string_copywhole(out, size, text.toRawUTF8());
    return 1;
}

int32_t jdialog_show(const char *title, const char *text, char *out, size_t size) noexcept
{
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!modaldialog_candraw()) return 0;
    try {
        auto window = modaldialog_maketextentry(title, text);
        return modaldialog_textanswer(*window, modaldialog_run(*window), out, size);
    } catch (...) {
        out[0] = '\0';
        return 0;
    }
}

juce::PopupMenu modaldialog_makepopupmenu(const char *const *texts, int32_t count)
{
    juce::PopupMenu menu;
    for (int32_t i = 0; i < count; ++i) menu.addItem(i + 1, modaldialogs_local::text_of(texts[i]));
    return menu;
}

int32_t modaldialog_popupmenu(const char *const *texts, int32_t count) noexcept
{
    if (!texts || count < 1 || !modaldialog_candraw()) return 0;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return 0;
    int32_t chosen = 0;
    try {
        for (int32_t i = 0; i < count; ++i)
            jpopupmenu_additem(menu, i + 1, modaldialogs_local::text_of(texts[i]).toRawUTF8(),
                               nullptr, 0, 0, nullptr);
        juce::Point<int> mouse = juce::Desktop::getMousePosition();
        chosen = jpopupmenu_popup(menu, {static_cast<double>(mouse.x),
                                         static_cast<double>(mouse.y)}, 0);
    } catch (...) {
        chosen = 0;
    }
    jpopupmenu_destroy(menu);
    return chosen;
}
