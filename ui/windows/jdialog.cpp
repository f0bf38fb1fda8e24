// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal message box with a text field, in its least form: the toolkit's alert window with
   one text field, OK and Cancel. It runs a modal loop, so it is never shown without a display
   or in a headless run, where it answers Cancel at once. */
#include "ui/windows/jdialog_internal.h"

#include <cstdlib>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/application.h"

namespace {

bool can_show()
{
    if (application_isheadless() || !std::getenv("DISPLAY")) return false;
    if (!juce::MessageManager::getInstanceWithoutCreating()) return false;
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

}  // namespace

int32_t jdialog_showtext(const char *message, const char *text, int32_t,
                         t_symbol **out_text) noexcept
{
    if (out_text) *out_text = nullptr;
    try {
        if (!can_show()) return 0;
        juce::AlertWindow window("", juce::String::fromUTF8(message ? message : ""),
                                 juce::MessageBoxIconType::NoIcon);
        window.addTextEditor("text", juce::String::fromUTF8(text ? text : ""));
        window.addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
        window.addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
        const int answer = window.runModalLoop();
        if (answer != 1) return 0;
        if (out_text) *out_text = gensym(window.getTextEditorContents("text").toRawUTF8());
        return 1;
    } catch (...) {
        return 0;
    }
}
