// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MyBubbleMessageComponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"

namespace {

// The interface's default font, bold, in the family the toolkit draws it in.
juce::Font message_bubble_font()
{
    // The name stays null when the lookup sets nothing, and the font is then made with an empty
    // family name instead of reading through a null symbol.
    t_symbol *family = nullptr;
    jfont_resolvefamily(fontname_default(), &family, nullptr);
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), "Bold", 13.0f);
}

// getContentSize adds the same inset that paintContent takes off again, so the text keeps its
// measured width: 100 pixels of text ask for 108, or 119 with the dot. Change both uses together.
constexpr int message_text_left = 8;
constexpr int message_text_left_with_dot = 19;

}  // namespace

MyBubbleMessageComponent::MyBubbleMessageComponent()
    : textColour(jcolor_themecolour("zolwindow_posttext", juce::Colour())),
      font(message_bubble_font())
{
}

MyBubbleMessageComponent::~MyBubbleMessageComponent() = default;

void MyBubbleMessageComponent::startActivityIndicator(juce::Colour fill, juce::Colour outline,
                                                      uint8_t style)
{
    if (indicator) return;
    indicator = std::make_unique<ActivityIndicator>(this, fill.getARGB(), outline.getARGB(), style);
}

void MyBubbleMessageComponent::setText(const juce::String &t)
{
    text = t.replaceCharacter('\n', ' ');
    // Rounded up so a fraction of a pixel does not cut the text. The test below must agree with
    // isWrapped: a width of 250 stays on one line, 250.3 becomes 251 and wraps.
    textWidth = int(std::ceil(font.getStringWidthFloat(text)));
    if (textWidth > wrapWidth) {
        juce::AttributedString attributed;
        attributed.setJustification(juce::Justification::centredLeft);
        // The layout takes font and colour now, so a later change to either reaches wrapped text
        // only at the next setText.
        attributed.append(text, font, textColour);
        // The height is practically unlimited, so only the width breaks lines.
        wrappedLayout.createLayout(attributed, float(wrapWidth), 10000000.0f);
    } else {
        wrappedLayout = juce::TextLayout();
    }
    repaint();
}

void MyBubbleMessageComponent::flash()
{
    if (indicator) bubble_restartfade(indicator.get());
}

void MyBubbleMessageComponent::updateText(const juce::String &t)
{
    setText(t);
    toFront(false);
    repaint();
    flash();
}

void MyBubbleMessageComponent::showAt(const juce::String &t, juce::Point<int> p,
                                      juce::Rectangle<int> r)
{
    // The text is measured before the bubble is placed, so a size asked for through getContentSize
    // is that of the new text.
    setText(t);
    showAt(p, r);
    appear();
    flash();
}

void MyBubbleMessageComponent::showForRect(const juce::String &t, juce::Rectangle<int> r)
{
    setText(t);
    showForRect(r);
    appear();
    flash();
}

bool MyBubbleMessageComponent::setTarget(const juce::String &t, juce::Component *target)
{
    updateText(t);
    const bool shown = setTarget(target);
    if (shown) flash();
    return shown;
}

void MyBubbleMessageComponent::getContentSize(int &width, int &height) const
{
    if (!isWrapped()) {
        width = textWidth;
        height = int(std::ceil(font.getHeight()));
    } else {
        width = int(std::ceil(wrappedLayout.getWidth()));
        height = int(std::ceil(wrappedLayout.getHeight()));
    }
    width += indicator ? message_text_left_with_dot : message_text_left;
}

void MyBubbleMessageComponent::paintContent(juce::Graphics &g, int w, int h)
{
    int x = message_text_left;
    if (indicator) {
        // Style 0 is drawn here as a plain dot, while other styles paint themselves.
        if (indicator->style != 0) {
            indicator->paint(g, w, h);
        } else {
            g.setColour(juce::Colour(indicator->lit ? indicator->fill : indicator->outline));
            g.fillEllipse(ActivityIndicator::dotArea(0.0f, 0.0f, float(h)));
        }
        x = message_text_left_with_dot;
    }
    // A bubble narrower than the inset gets an empty text area, not a negative one: 15 wide with
    // the dot gives 0.
    const juce::Rectangle<int> area(x, 0, juce::jmax(0, w - x), h);
    if (!isWrapped()) {
        g.setFont(font);
        g.setColour(textColour);
        g.drawText(text, area, juce::Justification::centredLeft, true);
    } else {
        wrappedLayout.draw(g, area.toFloat());
    }
    paintContentExtras(g);
}
