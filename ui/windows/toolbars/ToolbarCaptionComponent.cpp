// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/toolbars/ToolbarCaptionComponent.h"

#include <cmath>

// Places, times and draws the small caption window, and gives it a container that owns it. The
// constructor fixes the place in screen coordinates, then startShowing starts a timer that first
// serves as the delay and afterwards polls the mouse. Once the pointer is off the owner, the
// caption has its container delete it.
ToolbarCaptionContainer::~ToolbarCaptionContainer() = default;

void ToolbarCaptionContainer::setCaption(std::unique_ptr<ToolbarCaptionComponent> c)
{
    // Assigning destroys an earlier caption, whose window goes with it.
    caption = std::move(c);
}

void ToolbarCaptionContainer::clearCaption()
{
    caption.reset();
}

juce::Font ToolbarCaptionComponent::captionFont()
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::bold);
}

juce::Rectangle<int> ToolbarCaptionComponent::place(juce::Rectangle<int> o, int edge, int width,
                                                    juce::Rectangle<int> f)
{
    // Starts centred on the owner; the switch then replaces one coordinate to put the caption
    // beside it. An owner at x 100, y 0, sized 40 by 30, with edge 1 and width 80 gives x = 100 +
    // 20 - 40 = 80 and y = 30.
    int x = o.getX() + o.getWidth() / 2 - width / 2;
    int y = o.getY() + (o.getHeight() - height) / 2;
    switch (edge) {
    case 2: x = o.getRight(); break;
    case 3: x = o.getX() - width; break;
    case 1: y = o.getBottom(); break;
    default: y = o.getY() - height; break;
    }
    juce::Rectangle<int> r(x, y, width, height);
    if (f.contains(r)) return r;
    if (r.getX() < f.getX()) r.setX(f.getX());
    else if (r.getRight() > f.getRight()) r.setX(f.getRight() - width);
    if (r.getY() < f.getY()) r.setY(f.getY());
    else if (r.getBottom() > f.getBottom()) r.setY(f.getBottom() - height);
    return r;
}

static int captionWidth(const juce::String &text)
{
    // The 14 is a margin of 7 on either side, matching the text start in paint. A text 53.2 wide
    // gives 54 + 14 = 68.
    return static_cast<int>(std::ceil(ToolbarCaptionComponent::captionFont().getStringWidthFloat(text))) + 14;
}

ToolbarCaptionComponent::ToolbarCaptionComponent(ToolbarCaptionContainer *c, const juce::String &t,
                                                 juce::Rectangle<int> owner, int e,
                                                 juce::Rectangle<int> frame, uint32_t tc,
                                                 uint32_t bc, bool border)
    : container(c), text(t), ownerBounds(owner), edge(e), textColour(tc), backgroundColour(bc),
      drawBorder(border)
{
    setAlwaysOnTop(true);
    // A hint only: the pointer belongs to what the caption describes, never to the caption.
    setInterceptsMouseClicks(false, false);
    setBounds(place(owner, edge, captionWidth(text), frame));
}

ToolbarCaptionComponent::~ToolbarCaptionComponent()
{
    stopTimer();
}

void ToolbarCaptionComponent::setText(const juce::String &newText)
{
    if (newText == text) return;
    text = newText;
    const int width = captionWidth(text);
    juce::Rectangle<int> r = getBounds();
    // The side facing the owner stays put while the width changes. With edge 3, a caption from 100
    // to 160 that becomes 80 wide moves to x 80, so its right side stays at 160.
    switch (edge) {
    case 2: r = {r.getX(), r.getY(), width, height}; break;
    case 3: r = {r.getRight() - width, r.getY(), width, height}; break;
    default: r = {r.getCentreX() - width / 2, r.getY(), width, height}; break;
    }
    setBounds(r);
    repaint();
}

void ToolbarCaptionComponent::showOnDesktop()
{
    addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                 juce::ComponentPeer::windowIgnoresKeyPresses);
    setVisible(true);
}

void ToolbarCaptionComponent::startShowing(bool now)
{
    if (now) {
        showOnDesktop();
        startTimer(250);
    } else {
        startTimer(500);
    }
}

void ToolbarCaptionComponent::timerCallback()
{
    // Not yet on the desktop means that the delay has just run out; from here the same timer
    // checks the pointer every 250 milliseconds.
    if (!isOnDesktop()) {
        showOnDesktop();
        startTimer(250);
        return;
    }
    // ownerBounds was taken at construction and does not follow an owner that moves.
    if (ownerBounds.contains(juce::Desktop::getMousePosition())) return;
    stopTimer();
    // No member may be touched after this.
    if (container) container->clearCaption();  // deletes this
    else delete this;
}

void ToolbarCaptionComponent::paint(juce::Graphics &g)
{
    g.fillAll(juce::Colour(backgroundColour));
    g.setColour(juce::Colour(textColour));
    g.setFont(captionFont());
    g.drawText(text, juce::Rectangle<int>(7, 0, getWidth() - 7, getHeight()),
               juce::Justification::centredLeft, false);
    if (drawBorder) {
        g.setColour(juce::Colours::white);
        g.drawLine(0.0f, 0.0f, 0.0f, static_cast<float>(getHeight()), 1.0f);
        g.drawLine(static_cast<float>(getWidth()), 0.0f, static_cast<float>(getWidth()),
                   static_cast<float>(getHeight()), 1.0f);
    }
}
