// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window's components: a floating window whose content is a background with two text
   boxes, the headline (bold) at the top and the text under it, laid out whenever the content's
   size changes. Main thread. */
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

/* One box of text on a transparent background, wrapped to its width. */
class ZOL_INTERNAL ClueTextBox : public juce::Component {
public:
    explicit ClueTextBox(bool bold);
    void setText(const juce::String &t);
    const juce::String &getText() const { return text; }
    void setTextColour(juce::Colour c);
    void setFontName(const juce::String &name);
    juce::Font getFont() const;
    void paint(juce::Graphics &g) override;

private:
    juce::String text;
    juce::String fontName;
    juce::Colour textColour;
    bool bold;
};

class ZOL_INTERNAL ClueContent : public juce::Component {
public:
    ClueContent();
    void setBackground(juce::Colour c);
    juce::Colour getBackground() const { return background; }
    void paint(juce::Graphics &g) override;
    void resized() override;

    ClueTextBox headline{true};
    ClueTextBox text{false};
    static constexpr int headlineHeight = 18;
    static constexpr int gap = 2;

private:
    juce::Colour background;
};

class ZOL_INTERNAL ClueWindow : public juce::DocumentWindow {
public:
    /* bounds: of the content on the screen. */
    ClueWindow(const juce::String &title, juce::Rectangle<int> bounds, juce::Colour background);
    ClueContent &content() { return *clueContent; }
    /* The content's rectangle on the screen. */
    juce::Rectangle<int> contentRect() const;
    void closeButtonPressed() override;

    std::function<void()> onClose;

private:
    ClueContent *clueContent;
};

/* The clue window while it exists, else null. */
ZOL_INTERNAL ClueWindow *jclue_window() noexcept;
