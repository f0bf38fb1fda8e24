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

MyBubbleMessageComponent::~MyBubbleMessageComponent() = default;

void MyBubbleMessageComponent::startActivityIndicator(juce::Colour fill, juce::Colour outline,
                                                      uint8_t style)
{
    if (indicator) return;
    indicator = std::make_unique<ActivityIndicator>(this, fill.getARGB(), outline.getARGB(), style);
}

// The dot takes the room before the text.
int MyBubbleMessageComponent::textLeft() const
{
    return indicator ? 19 : horizontalMargin;
}

void MyBubbleMessageComponent::placeNextTo(juce::Rectangle<int> area)
{
    const int d = juce::roundToInt(arrowTipDistance);
    showForRect(area.expanded(0, d));
}

void MyBubbleMessageComponent::mouseEnter(const juce::MouseEvent &)
{
    dismissAt = 0;  // held while the mouse is on it
}

void MyBubbleMessageComponent::mouseExit(const juce::MouseEvent &)
{
    if (autoDismissDelay <= 0 || dismissed) return;
    dismissAt = juce::jmax(juce::uint32(1), ui_clock::now() + juce::uint32(autoDismissDelay));
    startTimer(50);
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
    const int w = juce::jmax(minimumWidth,
                             juce::roundToInt(widest) + textLeft() + horizontalMargin);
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
    dismissAt = 0;
    // The mouse is not on a bubble that has just appeared under it: the count starts now.
    if (autoDismissDelay > 0 && !isMouseOver(true)) {
        dismissAt = juce::jmax(juce::uint32(1), ui_clock::now() + juce::uint32(autoDismissDelay));
        startTimer(50);
    }
}

void MyBubbleMessageComponent::dismiss()
{
    if (dismissed) return;
    dismissed = true;
    dismissAt = 0;
    if (fadeOutTime <= 0 || !isVisible()) {
        stopTimer();
        setVisible(false);
        return;
    }
    fadeStart = ui_clock::now();
    startTimer(20);
}

void MyBubbleMessageComponent::timerCallback()
{
    if (!dismissed) {
        // Counting down to dismissal; the differences wrap as the clock does.
        if (dismissAt != 0 && int32_t(ui_clock::now() - dismissAt) >= 0) dismiss();
        else if (dismissAt == 0) stopTimer();
        return;
    }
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
    g.setFont(font);
    juce::StringArray lines;
    lines.addLines(text);
    if (indicator && indicator->style == 0) {
        const auto body = bodyBounds.toFloat();
        g.setColour(juce::Colour(indicator->lit ? indicator->fill : indicator->outline));
        g.fillEllipse(ActivityIndicator::dotArea(body.getX(), body.getY(), body.getHeight()));
    } else if (indicator) {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(bodyBounds.getPosition());
        indicator->paint(g, bodyBounds.getWidth(), bodyBounds.getHeight());
    }
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    auto area = bodyBounds.withTrimmedLeft(textLeft())
                    .withTrimmedRight(horizontalMargin)
                    .reduced(0, verticalMargin)
                    .withTrimmedBottom(extraHeight);
    const int lineHeight = lines.size() > 1 ? juce::roundToInt(font.getHeight()) : area.getHeight();
    for (const auto &line : lines)
        g.drawText(line, area.removeFromTop(lineHeight), juce::Justification::centredLeft, true);
}
