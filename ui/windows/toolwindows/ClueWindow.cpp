// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window's components. The text boxes draw on a transparent background so that the
   content's background (system or user clue) shows through. Main thread. */
#include "ui/windows/toolwindows/ClueWindow.h"

namespace {

constexpr float font_size = 12.76f;

}  // namespace

ClueTextBox::ClueTextBox(bool b) : textColour(juce::Colours::black), bold(b)
{
    setInterceptsMouseClicks(false, false);
}

void ClueTextBox::setText(const juce::String &t)
{
    if (t == text) return;
    text = t;
    repaint();
}

void ClueTextBox::setTextColour(juce::Colour c)
{
    textColour = c;
    repaint();
}

void ClueTextBox::setFontName(const juce::String &name)
{
    fontName = name;
    repaint();
}

juce::Font ClueTextBox::getFont() const
{
    // A named font that is not installed falls back to the toolkit's own, which has a bold face.
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    const bool known = fontName.isNotEmpty() && installed.contains(fontName);
    juce::Font font = known ? juce::Font(fontName, font_size, juce::Font::plain)
                            : juce::Font(font_size);
    return bold ? font.boldened() : font;
}

void ClueTextBox::paint(juce::Graphics &g)
{
    if (text.isEmpty()) return;
    g.setColour(textColour);
    g.setFont(getFont());
    juce::AttributedString s;
    s.append(text, getFont(), textColour);
    s.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(s, static_cast<float>(juce::jmax(1, getWidth() - 4)));
    layout.draw(g, getLocalBounds().toFloat().reduced(2.0f, 1.0f));
}

ClueContent::ClueContent()
{
    addAndMakeVisible(headline);
    addAndMakeVisible(text);
}

void ClueContent::setBackground(juce::Colour c)
{
    background = c;
    repaint();
}

void ClueContent::paint(juce::Graphics &g)
{
    g.fillAll(background);
}

void ClueContent::resized()
{
    headline.setBounds(0, 0, getWidth(), headlineHeight);
    text.setBounds(headline.getX(), headline.getBottom() + gap, headline.getWidth(), getHeight());
}

ClueWindow::ClueWindow(const juce::String &title, juce::Rectangle<int> bounds,
                       juce::Colour background)
    : juce::DocumentWindow(title, background, juce::DocumentWindow::closeButton, false)
{
    clueContent = new ClueContent();
    clueContent->setBackground(background);
    setUsingNativeTitleBar(true);
    setContentOwned(clueContent, false);
    setResizable(true, false);
    setAlwaysOnTop(true);  // floats over the document windows
    setBounds(bounds);
}

juce::Rectangle<int> ClueWindow::contentRect() const
{
    return clueContent->getScreenBounds();
}

void ClueWindow::closeButtonPressed()
{
    if (onClose) onClose();
}
