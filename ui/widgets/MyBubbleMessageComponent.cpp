// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MyBubbleMessageComponent.h"

#include "graphics/desktop/ui_clock.h"
#include "zol_patcher.h"

// The interface's default font name; "Arial" before the views' set-up chose one.
static juce::String interface_font_name()
{
    t_symbol *name = systemfontsym();
    return name && *name->s_name ? juce::String::fromUTF8(name->s_name) : juce::String("Arial");
}

MyBubbleMessageComponent::MyBubbleMessageComponent() : font(interface_font_name(), 12.0f, juce::Font::plain)
{
    hasArrow = true;
    margin = 2.0f;
    setInterceptsMouseClicks(false, false);
}

void MyBubbleMessageComponent::setText(const juce::String &t)
{
    text = t;
    repaint();
}

juce::Rectangle<int> MyBubbleMessageComponent::bodyFor(const juce::String &t) const
{
    juce::StringArray lines;
    lines.addLines(t);
    float widest = 0.0f;
    for (const auto &line : lines) widest = juce::jmax(widest, font.getStringWidthFloat(line));
    const int w = juce::jmax(minimumWidth, juce::roundToInt(widest) + 2 * horizontalMargin);
    const int h = juce::roundToInt(font.getHeight()) * juce::jmax(1, lines.size()) +
                  2 * verticalMargin + extraHeight;
    return {w, h};
}

void MyBubbleMessageComponent::showForRect(juce::Rectangle<int> r)
{
    target = r;
    resizeToText();
}

void MyBubbleMessageComponent::resizeToText()
{
    constexpr int gap = 8;
    juce::Rectangle<int> body = bodyFor(text).withPosition(target.getX(), target.getBottom() + gap);
    int tipY = target.getBottom();
    if (isOnDesktop()) {
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
        if (body.getBottom() > screen.getBottom()) {
            body.setY(target.getY() - gap - body.getHeight());
            tipY = target.getY();
        }
    }
    layoutBubble(this, target.getCentreX(), tipY, body);
}

void MyBubbleMessageComponent::appear()
{
    dismissed = false;
    stopTimer();
    setAlpha(1.0f);
    setVisible(true);
}

void MyBubbleMessageComponent::dismiss()
{
    if (dismissed) return;
    dismissed = true;
    if (fadeOutTime <= 0 || !isVisible()) {
        setVisible(false);
        return;
    }
    fadeStart = ui_clock::now();
    startTimer(20);
}

void MyBubbleMessageComponent::timerCallback()
{
    const float done = float(ui_clock::now() - fadeStart) / float(fadeOutTime);
    if (done >= 1.0f)
        endFade();
    else
        setAlpha(1.0f - done);
}

void MyBubbleMessageComponent::endFade()
{
    stopTimer();
    setVisible(false);
    setAlpha(1.0f);
}

void MyBubbleMessageComponent::paint(juce::Graphics &g)
{
    MyBubbleComponent::paint(g);
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    g.setFont(font);
    juce::StringArray lines;
    lines.addLines(text);
    auto area = bodyBounds.reduced(horizontalMargin, verticalMargin).withTrimmedBottom(extraHeight);
    const int lineHeight = lines.size() > 1 ? juce::roundToInt(font.getHeight()) : area.getHeight();
    for (const auto &line : lines)
        g.drawText(line, area.removeFromTop(lineHeight), juce::Justification::centredLeft, true);
}
