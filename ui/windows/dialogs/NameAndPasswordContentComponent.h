// SPDX-License-Identifier: GPL-3.0-or-later
/* The name-and-password prompt: its content (a title, a name field, a masked password field,
   an optional "Remember Me" box and the buttons "Cancel" and "Connect") and the two prompts
   bound to the symbols "name+password" and "name+password+remember". Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL NameAndPasswordContentComponent : public juce::Component {
public:
    /* remember: the box's initial state; null: no box. */
    NameAndPasswordContentComponent(const juce::String &title, const juce::String &name,
                                    const juce::String &password, const bool *remember);
    void resized() override;
    void paint(juce::Graphics &g) override;

    juce::Label title;
    juce::Label nameLabel;
    juce::Label passwordLabel;
    juce::TextEditor name;
    juce::TextEditor password;
    juce::ToggleButton remember;
    juce::TextButton cancel;
    juce::TextButton connect;

    static constexpr int width = 430;
    static constexpr int height = 220;

private:
    void finish(int result);
};

/* The room the callers' name and password buffers give, terminating zero included. */
inline constexpr size_t nameandpassword_size = 256;

/* Copies text into out (nameandpassword_size bytes): at most 255 bytes and a zero, cut at a
   UTF-8 character boundary. */
ZOL_INTERNAL void nameandpassword_copy(char *out, const char *text) noexcept;
/* The prompt, shown modally: 1 when "Connect" was pressed, with the entered name and password
   in the buffers and the box's state in *remember (when given); 0 otherwise (buffers kept). */
ZOL_INTERNAL int32_t nameandpassword_prompt(char *name, char *password) noexcept;
ZOL_INTERNAL int32_t nameandpassword_prompt_remember(char *name, char *password,
                                                     char *remember) noexcept;
/* Binds the two prompts to "name+password" and "name+password+remember". */
ZOL_INTERNAL void nameandpassword_bind() noexcept;
