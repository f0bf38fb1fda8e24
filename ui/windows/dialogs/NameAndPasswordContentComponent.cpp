// SPDX-License-Identifier: GPL-3.0-or-later
/* The name-and-password prompt. Callers reach it through the values of two symbols and give
   buffers of nameandpassword_size bytes; what is typed is cut to fit them. Main thread. */
#include "ui/windows/dialogs/NameAndPasswordContentComponent.h"

#include <cstring>
#include <string>

#include "graphics/colors/themecolour.h"
#include "kernel/files/dialogs/dialogsuppress.h"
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

int32_t prompt(char *name, char *password, char *remember) noexcept
{
    if (!name || !password || dialog_getsuppressed()
        || !NameAndPasswordContentComponent_local::can_draw())
        return 0;
    try {
        bool flag = remember && *remember;
        auto *content = new NameAndPasswordContentComponent(
            tr("enter name and password"), bounded(name), bounded(password),
            remember ? &flag : nullptr);
        juce::Component::SafePointer<NameAndPasswordContentComponent> alive(content);
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned(content);
        options.dialogTitle = tr("enter name and password");
        options.dialogBackgroundColour =
            jcolor_themecolour("projectwindow_background", juce::Colours::lightgrey);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;  // the content keeps its size on every display
        options.resizable = false;
        std::unique_ptr<juce::DialogWindow> window(options.create());
        window->setVisible(true);
        int result = window->runModalLoop();
        if (result != 1 || !alive) return 0;
        nameandpassword_copy(name, alive->name.getText().toRawUTF8());
        nameandpassword_copy(password, alive->password.getText().toRawUTF8());
        if (remember) *remember = alive->remember.getToggleState() ? 1 : 0;
        return 1;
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
    password.setPasswordCharacter(0x2022);
    password.setText(p, false);
    remember.setButtonText(tr("Remember Me"));
    remember.setToggleState(r && *r, juce::dontSendNotification);
    cancel.setButtonText(tr("Cancel"));
    connect.setButtonText(tr("Connect"));
    cancel.onClick = [this] { finish(0); };
    connect.onClick = [this] { finish(1); };
    for (juce::Component *c : std::initializer_list<juce::Component *>{
             &title, &nameLabel, &passwordLabel, &name, &password, &cancel, &connect})
        addAndMakeVisible(c);
    addChildComponent(remember);
    remember.setVisible(r != nullptr);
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
    title.setBounds(20, 14, getWidth() - 40, 24);
    nameLabel.setBounds(20, 52, 90, 24);
    name.setBounds(115, 52, getWidth() - 135, 24);
    passwordLabel.setBounds(20, 88, 90, 24);
    password.setBounds(115, 88, getWidth() - 135, 24);
    remember.setBounds(115, 122, getWidth() - 135, 24);
    connect.setBounds(getWidth() - 110, getHeight() - 44, 90, 26);
    cancel.setBounds(getWidth() - 210, getHeight() - 44, 90, 26);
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
