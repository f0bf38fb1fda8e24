// SPDX-License-Identifier: GPL-3.0-or-later
/* The alert: one dialog of our own for every question and message box of the runtime and its
   modules. Captioned "Zol", it holds the application's mark, a message over an explanation and
   three buttons at fixed places of its template, measured in dialog units; an empty
   explanation lets the message take both text areas, an empty label hides its button. The
   first button answers 1, the second 2; the third and the close box answer 3 (Escape is the
   close command, Return the first button). It sits centred over its parent window. Main
   thread; needs a display. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "graphics/colors/themecolour.h"
#include "platform/internal_api.h"

class ZOL_INTERNAL AlertDialog : public juce::DocumentWindow {
public:
    // The template in dialog units, and one dialog unit in pixels (horizontal, vertical).
    static constexpr int templateWidth = 250;
    static constexpr int templateHeight = 90;
    static constexpr float unitWidth = 1.75f;
    static constexpr float unitHeight = 2.0f;
    static juce::Rectangle<int> toPixels(int x, int y, int width, int height);

    // labels: three texts, an empty one hiding its button; "&" marks are dropped as shown.
    AlertDialog(const char *message, const char *explanation, const char *const *labels);
    ~AlertDialog() override;

    // Centres the dialog over the window whose native handle is parent (null or unknown: the
    // screen's centre).
    void centreOverNative(void *parent);
    // Shows the dialog and runs it modally; its answer.
    int32_t run();

    juce::TextButton &getButton(int number) const;  // 1, 2 or 3
    juce::Label &getMessage() const;
    juce::Label &getExplanation() const;
    juce::Component &getIcon() const;

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress &key) override;

private:
    class Content;
    Content *content = nullptr;  // owned by the window as its content
    // The background follows the theme while the dialog is up.
    ThemeColourWatch themeWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlertDialog)
};
