// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MyBubbleMessageComponent.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int padding = 6;
constexpr float textHeight = 13.0f;

}  // namespace

MyBubbleMessageComponent::MyBubbleMessageComponent()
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

void MyBubbleMessageComponent::showForRect(juce::Rectangle<int> area)
{
    target = area;
    const juce::Font font(textHeight);
    juce::StringArray lines;
    lines.addLines(text);
    int width = 0;
    for (const auto &line : lines) width = std::max(width, font.getStringWidth(line));
    const int w = width + 2 * padding;
    const int h = int(std::ceil(font.getHeight())) * std::max(1, lines.size()) + 2 * padding;
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    const int gap = 8;
    const bool below = area.getBottom() + gap + h <= screen.getBottom();
    const int tipY = below ? area.getBottom() : area.getY();
    const int tipX = area.getCentreX();
    const int left = juce::jlimit(screen.getX(), std::max(screen.getX(), screen.getRight() - w),
                                  tipX - w / 2);
    const juce::Rectangle<int> body(left, below ? tipY + gap : tipY - gap - h, w, h);
    layoutBubble(this, tipX, tipY, body);
}

void MyBubbleMessageComponent::appear()
{
    if (fadeInTime > 0) {
        setAlpha(0.0f);
        setVisible(true);
        juce::Desktop::getInstance().getAnimator().fadeIn(this, fadeInTime);
    } else {
        setAlpha(1.0f);
        setVisible(true);
    }
}

void MyBubbleMessageComponent::dismiss()
{
    if (fadeOutTime > 0 && isVisible())
        juce::Desktop::getInstance().getAnimator().fadeOut(this, fadeOutTime);
    delete this;
}

void MyBubbleMessageComponent::paint(juce::Graphics &g)
{
    MyBubbleComponent::paint(g);
    g.setColour(findColour(juce::BubbleComponent::backgroundColourId).contrasting(1.0f));
    g.setFont(juce::Font(textHeight));
    g.drawMultiLineText(text, bodyBounds.getX() + padding,
                        bodyBounds.getY() + padding + int(textHeight), bodyBounds.getWidth());
}
