// SPDX-License-Identifier: GPL-3.0-or-later
/* The name-and-password prompt. Callers reach it through the values of two symbols and give
   buffers of nameandpassword_size bytes; what is typed is cut to fit them and copied only when
   the person connects. The copy of the typed password read out of the field is zeroed once
   copied, and the field emptied before the content goes. Main thread. */
#include "ui/windows/dialogs/NameAndPasswordContentComponent.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <string>

#include "graphics/colors/themecolour.h"
#include "kernel/files/dialogs/dialogsuppress.h"
#include "ui/windows/dialogs/NativeDialogWindow.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

juce::String tr(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

juce::String bounded(const char *buffer)
{
    if (!buffer) return {};
    return juce::String::fromUTF8(buffer, static_cast<int>(strnlen(buffer, nameandpassword_size - 1)));
}

namespace NameAndPasswordContentComponent_local {
bool can_draw()
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages && messages->isThisTheMessageThread() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}
}  // namespace NameAndPasswordContentComponent_local

// Copies the typed password out, then zeroes the copy the editor gave, which no one else
// shares, so the text is not left in freed memory.
void copy_and_wipe(char *out, juce::String typed)
{
    nameandpassword_copy(out, typed.toRawUTF8());
    std::memset(const_cast<char *>(typed.toRawUTF8()), 0, typed.getNumBytesAsUTF8());
}

int32_t prompt(char *name, char *password, char *remember) noexcept
{
    if (!name || !password || dialog_getsuppressed()
        || !NameAndPasswordContentComponent_local::can_draw())
        return 0;
    try {
        bool flag = remember && *remember;
        auto content = std::make_unique<NameAndPasswordContentComponent>(
            tr("enter name and password"), bounded(name), bounded(password),
            remember ? &flag : nullptr);
        const int result = nativedialog_run(tr("enter name and password"), content.get());
        if (result == 1) {
            nameandpassword_copy(name, content->name.getText().toRawUTF8());
            copy_and_wipe(password, content->password.getText());
            if (remember) *remember = content->remember.getToggleState() ? 1 : 0;
        }
        content->password.clear();  // the typed password goes with the window
        return result == 1 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

NameAndPasswordContentComponent::NameAndPasswordContentComponent(const juce::String &t,
                                                                 const juce::String &n,
                                                                 const juce::String &p,
                                                                 const bool *r)
{
    title.setText(t, juce::dontSendNotification);
    nameLabel.setText(tr("Name:"), juce::dontSendNotification);
    passwordLabel.setText(tr("Password:"), juce::dontSendNotification);
    name.setText(n, false);
    password.setName("password");
    password.setPasswordCharacter(0x2022);
    password.setText(p, false);
    for (juce::TextEditor *editor : {&name, &password}) {
        editor->onReturnKey = [this] { finish(1); };
        editor->onEscapeKey = [this] { finish(0); };
    }
    remember.setButtonText(tr("Remember Me"));
    remember.setToggleState(r && *r, juce::dontSendNotification);
    cancel.setButtonText(tr("Cancel"));
    connect.setButtonText(tr("Connect"));
    cancel.onClick = [this] { finish(0); };
    connect.onClick = [this] { finish(1); };
    for (juce::Component *c : std::initializer_list<juce::Component *>{
             &title, &nameLabel, &passwordLabel, &name, &password, &cancel, &connect})
        addAndMakeVisible(c);
    if (r) addAndMakeVisible(remember);  // no box without a flag to keep its state in
    setSize(width, height);
}

void NameAndPasswordContentComponent::finish(int result)
{
    if (auto *window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
    else
        exitModalState(result);
}

void NameAndPasswordContentComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour("projectwindow_background", juce::Colours::lightgrey));
}

void NameAndPasswordContentComponent::resized()
{
    title.setBounds(50, 24, getWidth() - 100, 46);
    // The labels end at x = 175, each as wide as its text.
    for (auto [label, y] : {std::pair<juce::Label *, int>{&nameLabel, 75}, {&passwordLabel, 105}}) {
        const int w = int(std::ceil(label->getFont().getStringWidthFloat(label->getText())));
        label->setBounds(170 - w, y, w + 5, 25);
        label->setJustificationType(juce::Justification::centredRight);
    }
    name.setBounds(180, 75, 230, 25);
    password.setBounds(180, 105, 230, 25);
    remember.setBounds(108, 140, 300, 18);
    cancel.setBounds(237, 180, 79, 23);
    connect.setBounds(330, 180, 79, 23);
}

void nameandpassword_copy(char *out, const char *text) noexcept
{
    string_copywhole(out, nameandpassword_size, text);
}

int32_t nameandpassword_prompt(char *name, char *password) noexcept
{
    return prompt(name, password, nullptr);
}

int32_t nameandpassword_prompt_remember(char *name, char *password, char *remember) noexcept
{
    return prompt(name, password, remember);
}

void nameandpassword_bind() noexcept
{
    gensym("name+password")->s_thing = reinterpret_cast<t_object *>(&nameandpassword_prompt);
    gensym("name+password+remember")->s_thing =
        reinterpret_cast<t_object *>(&nameandpassword_prompt_remember);
}
