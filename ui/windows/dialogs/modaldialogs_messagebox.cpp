// SPDX-License-Identifier: GPL-3.0-or-later
/* The message box offered to the rest of the system and to modules: two or three buttons and
   an optional text field, in the theme's window colours, run in a modal loop. The confirmed
   text is kept process-wide so the caller's pointer stays valid until the next call. Main
   thread. */
#include "ui/windows/dialogs/modaldialogs_internal.h"

#include <string>

#include "graphics/colors/themecolour.h"
#include "kernel/files/dialogs/dialogsuppress.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

// Only a confirmed box with a field writes this string; a cancelled one leaves the earlier text in
// place.
std::string &answer_text()
{
    static auto *text = new std::string;  // outlives every quit-time caller
    return *text;
}

namespace modaldialogs_messagebox_local {
juce::String text_of(const char *utf8)
{
    return juce::String::fromUTF8(utf8 ? utf8 : "");
}
}  // namespace modaldialogs_messagebox_local

juce::String label(const char *text)
{
    return modaldialogs_messagebox_local::text_of(symbol_tr(gensym(text))->s_name);
}

namespace modaldialogs_messagebox_local {
// Unlike modaldialog_candraw, this does not ask for the standalone application, so a host with a
// running message thread and a display can show the box too.
bool can_draw()
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages && messages->isThisTheMessageThread() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}
}  // namespace modaldialogs_messagebox_local

}  // namespace

// With JDIALOG_FLAG_NOTEXT and both strings given, message becomes the title and text the body. If
// either is null, message stays the body under an empty title. Without that flag, text is the
// field's initial content.
std::unique_ptr<juce::AlertWindow> modaldialog_makemessagebox(const char *message,
                                                              const char *text, uint32_t flags)
{
    juce::String title;
    juce::String shown = modaldialogs_messagebox_local::text_of(message);
    if ((flags & JDIALOG_FLAG_NOTEXT) && message && text) {
        title = modaldialogs_messagebox_local::text_of(message);
        shown = modaldialogs_messagebox_local::text_of(text);
    }
    auto window = std::make_unique<juce::AlertWindow>(title, shown,
                                                      juce::MessageBoxIconType::NoIcon);
    window->setColour(juce::AlertWindow::backgroundColourId,
                      jcolor_themecolour("projectwindow_background", juce::Colour()));
    window->setColour(juce::AlertWindow::textColourId,
                      jcolor_themecolour("menu_text", juce::Colour()));
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const juce::KeyPress enter(juce::KeyPress::returnKey);
    // JDIALOG_FLAG_YESNO wins when JDIALOG_FLAG_OK is set too. The numbers given to the buttons
    // are the results modaldialog_messageanswer interprets, so both functions must change
    // together.
    if (flags & JDIALOG_FLAG_YESNO) {
        window->addButton(label("Cancel"), 0, escape);
        window->addButton(label("No"), 2);
        window->addButton(label("Yes"), 1, enter);
    } else if (flags & JDIALOG_FLAG_OK) {
        window->addButton(label("OK"), 1, enter);
    } else {
        window->addButton(label("Cancel"), 0, escape);
        window->addButton(label("OK"), 1, enter);
    }
    if (!(flags & JDIALOG_FLAG_NOTEXT)) {
        // Zero means the typed text is shown as it is; any other value replaces each character on
        // screen.
        const juce::juce_wchar mask = (flags & JDIALOG_FLAG_MASKED) ? 0x2022 : 0;
        window->addTextEditor(modaldialog_fieldname, modaldialogs_messagebox_local::text_of(text),
                              juce::String(), mask != 0);
        if (juce::TextEditor *field = window->getTextEditor(modaldialog_fieldname))
            field->setPasswordCharacter(mask);
    }
    return window;
}

// Needs the flags the box was made with. For "Yes" or "OK" it returns 1, and *out stays null if
// the box has no field; "No" returns 2 without reading the field.
int32_t modaldialog_messageanswer(juce::AlertWindow &window, int32_t result, uint32_t flags,
                                  const char **out)
{
    if (out) *out = nullptr;
    // Only the three-button box has a button answering 2, so elsewhere that result counts as
    // cancelled.
    if (result == 2) return (flags & JDIALOG_FLAG_YESNO) ? 2 : 0;
    if (result != 1) return 0;
    if (juce::TextEditor *field = window.getTextEditor(modaldialog_fieldname)) {
        // Copied out of the field because the window is destroyed before the caller reads the
        // text.
        answer_text() = field->getText().toStdString();
        if (out) *out = answer_text().c_str();
    }
    return 1;
}

int32_t jdialog_showtext(const char *message, const char *text, uint32_t flags,
                         const char **out) noexcept
{
    // Cleared before the early return, so a suppressed or undrawable box also leaves the caller
    // with null.
    if (out) *out = nullptr;
    if (dialog_getsuppressed() || !modaldialogs_messagebox_local::can_draw()) return 0;
    try {
        auto window = modaldialog_makemessagebox(message, text, flags);
        return modaldialog_messageanswer(*window, modaldialog_run(*window), flags, out);
    } catch (...) {
        // An exception must not leave this noexcept function; it is answered as a cancel, with no
        // text.
        if (out) *out = nullptr;
        return 0;
    }
}
