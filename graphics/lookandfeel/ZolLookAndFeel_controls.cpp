// SPDX-License-Identifier: GPL-3.0-or-later
/* Scroll bars, text buttons, slider value boxes, tooltips and window borders of the
   interface's look-and-feel, and the partly rounded rectangle the buttons are drawn as.
   Scroll bars take their style from the fade time their own look answers: thick, grey and only
   while there is something to scroll when they stay; thinner, in the theme's colours with a
   light outline when they fade. Main thread. */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

namespace {

// A component without a parent is judged by its own state alone.
bool enabled_with_parent(const juce::Component &c)
{
    const juce::Component *parent = c.getParentComponent();
    return c.isEnabled() && (!parent || parent->isEnabled());
}

// The parent search starts above c, so it cannot find c itself. The second step covers that case,
// since the top-level component of something without a parent is the component itself. When
// neither step finds a TopLevelWindow the answer is false, and drawButtonBackground then dims the
// button as in an inactive window.
bool in_active_window(juce::Component &c)
{
    juce::TopLevelWindow *window = c.findParentComponentOfClass<juce::TopLevelWindow>();
    if (!window) window = dynamic_cast<juce::TopLevelWindow *>(c.getTopLevelComponent());
    return window && window->isActiveWindow();
}

// The tooltip's text laid out in font, at most 400 pixels wide.
juce::TextLayout tooltip_layout(const juce::String &text, const juce::Font &font,
                                juce::Colour colour)
{
    // getTooltipBounds and drawTooltip both lay the text out here, so lines break at the same
    // places when measured and when painted. The colour has no effect on the size, which is why
    // the measuring call can pass plain black.
    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(text, font, colour);
    juce::TextLayout layout;
    // Balanced lengths let the layout come out narrower than 400 pixels, instead of leaving one
    // long line above a short one.
    layout.createLayoutWithBalancedLineLengths(s, 400.0f);
    return layout;
}

}  // namespace

void path_addpartlyroundedrect(juce::Path &path, float x, float y, float width, float height,
                               float radius, bool topLeft, bool topRight, bool bottomLeft,
                               bool bottomRight)
{
    // The radius never exceeds half the shorter side, so two arcs on one side cannot overlap, and
    // it never goes below zero. A 20 by 10 rectangle asked for radius 8 gets 5.
    const float r = std::max(0.0f, std::min(radius, std::min(width, height) / 2.0f));
    const float right = x + width, bottom = y + height;
    constexpr float quarter = juce::MathConstants<float>::halfPi;
    // Arcs are centred inside their corner; angles run clockwise from twelve o'clock.
    if (topLeft) path.addCentredArc(x + r, y + r, r, r, 0.0f, -quarter, 0.0f, true);
    else path.startNewSubPath(x, y);
    // This arc starts no new sub-path, so the path joins it to the previous point with a straight
    // line, which is the top edge. The corners must therefore be added in this clockwise order,
    // and only the first one opens the sub-path.
    if (topRight) path.addCentredArc(right - r, y + r, r, r, 0.0f, 0.0f, quarter);
    else path.lineTo(right, y);
    if (bottomRight) path.addCentredArc(right - r, bottom - r, r, r, 0.0f, quarter, 2 * quarter);
    else path.lineTo(right, bottom);
    if (bottomLeft) path.addCentredArc(x + r, bottom - r, r, r, 0.0f, 2 * quarter, 3 * quarter);
    else path.lineTo(x, bottom);
    // Closing draws the left edge back to where the top-left corner began.
    path.closeSubPath();
}

void ZolLookAndFeel::drawScrollbar(juce::Graphics &g, juce::ScrollBar &bar, int x, int y, int,
                                   int, bool vertical, int thumbStart,
                                   int thumbSize, bool mouseOver, bool mouseDown)
{
    // The look that paints need not be the one the bar itself holds. The bar's own look decides
    // the style if it is a ZolLookAndFeel, otherwise this one answers.
    auto *own = dynamic_cast<ZolLookAndFeel *>(&bar.getLookAndFeel());
    const bool fading = (own ? own->getScrollbarFadeTime() : getScrollbarFadeTime()) >= 1;
    if (thumbSize <= 0) return;
    // The thumb is also shortened by 4 pixels at each end: start 10 and size 40 give a thumb from
    // 14 to 46. A size of 8 or less leaves nothing and ends at the isEmpty test.
    const float thickness = fading ? 7.0f : 8.0f, inset = fading ? 2.0f : 4.0f;
    juce::Rectangle<float> thumb =
        vertical ? juce::Rectangle<float>((float)x + inset, (float)thumbStart + 4.0f, thickness,
                                          (float)thumbSize - 8.0f)
                 : juce::Rectangle<float>((float)thumbStart + 4.0f, (float)y + inset,
                                          (float)thumbSize - 8.0f, thickness);
    if (thumb.isEmpty()) return;
    juce::Path path;
    path.addRoundedRectangle(thumb, 4.0f);
    const bool hot = mouseOver || mouseDown;
    if (!fading) {
        const juce::Range<double> total = bar.getRangeLimit();
        // A bar that stays is left blank when the visible range covers the whole limit, for
        // example 100 shown out of 100.
        if (total.getLength() <= bar.getCurrentRangeSize()) return;
        g.setColour(juce::Colour(hot ? 0xFF7D7D7Du : 0xFFC1C1C1u));
        g.fillPath(path);
        return;
    }
    g.setColour(lookandfeel_themecolour(hot ? "scrollbar_fading_mouseover"
                                            : "scrollbar_fading_nonmouseover"));
    g.fillPath(path);
    g.setColour(juce::Colour(0xEBFFFFFFu));
    g.strokePath(path, juce::PathStrokeType(0.4f, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

void ZolLookAndFeel::drawButtonBackground(juce::Graphics &g, juce::Button &button,
                                          const juce::Colour &, bool mouseOver, bool)
{
    // On hover the path moves in by half a pixel while the stroke grows from 1 to 2, so the outer
    // edge stays put and the line thickens inwards. The left edge covers 0 to 1 at rest and 0 to 2
    // under the mouse.
    const float o = mouseOver ? 0.5f : 0.0f, t = o + 2.5f;
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    // A side joined to a neighbour keeps the full width. At rest, a 100 pixel button joined on its
    // right has that edge at 100.5, where a neighbour starting at 100 draws its own left edge, so
    // the two share one line.
    const float width = (float)button.getWidth() - 2.0f * o - (right ? 0.0f : 1.0f);
    const float height = (float)button.getHeight() - 2.0f * t;
    if (width <= 0.0f || height <= 0.0f) return;
    juce::Path path;
    path_addpartlyroundedrect(path, o + 0.5f, t, width, height, height * 0.43f, !left, !right,
                              !left, !right);
    juce::Colour colour = lookandfeel_themecolour("zolwindow_posttext");
    // The disabled state wins over the inactive window: alpha is 127 of 255 for a disabled button
    // and 217 for an enabled one in a window that is not active. withAlpha replaces the alpha the
    // theme colour had.
    if (!enabled_with_parent(button)) colour = colour.withAlpha((juce::uint8)0x7F);
    else if (!in_active_window(button)) colour = colour.withAlpha((juce::uint8)0xD9);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(mouseOver ? 2.0f : 1.0f,
                                            juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

void ZolLookAndFeel::drawButtonText(juce::Graphics &g, juce::TextButton &button, bool mouseOver,
                                    bool mouseDown)
{
    juce::Colour colour = lookandfeel_themecolour("zolwindow_posttext");
    if (mouseOver && enabled_with_parent(button)) colour = lookandfeel_lighten(colour, 0.9090909);
    // The base painter reads its colour from the button, so the colour is handed over through the
    // button's own entries. Both are set because the toggle state picks between them. This
    // replaces any text colour given to the button earlier.
    button.setColour(juce::TextButton::textColourOffId, colour);
    button.setColour(juce::TextButton::textColourOnId, colour);
    LookAndFeel_V2::drawButtonText(g, button, mouseOver, mouseDown);
}

juce::Label *ZolLookAndFeel::createSliderTextBox(juce::Slider &slider)
{
    auto *label = new juce::Label("n", {});  // the slider owns it
    label->setJustificationType(juce::Justification::centred);
    label->setFont(juce::Font("Arial", 14.0f, juce::Font::plain));
    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const juce::Colour text = slider.findColour(juce::Slider::textBoxTextColourId);
    const juce::Colour outline = slider.findColour(juce::Slider::textBoxOutlineColourId);
    const juce::Colour ground = slider.findColour(juce::Slider::textBoxBackgroundColourId);
    label->setColour(juce::Label::textColourId, text);
    // The label passes its explicitly set colours on to the editor it opens, so the TextEditor
    // entries set here take effect while a value is being typed.
    label->setColour(juce::TextEditor::textColourId, text);
    label->setColour(juce::Label::outlineColourId, outline);
    label->setColour(juce::TextEditor::outlineColourId, outline);
    // On a LinearBar the value lies over the bar, so the label's ground is clear and the bar shows
    // through. Its editor gets a ground at 0.7 alpha, while other styles get an opaque one
    // whatever alpha the slider's colour had.
    label->setColour(juce::Label::backgroundColourId, bar ? juce::Colour() : ground);
    label->setColour(juce::TextEditor::backgroundColourId, ground.withAlpha(bar ? 0.7f : 1.0f));
    return label;
}

void ZolLookAndFeel::drawResizableWindowBorder(juce::Graphics &g, int width, int height,
                                               const juce::BorderSize<int> &border,
                                               juce::ResizableWindow &)
{
    // The top thickness serves for all four sides. The rectangle is inset by half of it so the
    // stroke stays inside the window: with 4 and a width of 200, the centre line runs from 2 to
    // 198.
    const float t = (float)border.getTop();
    if (t <= 0.0f || width <= 0 || height <= 0) return;
    g.setColour(juce::Colour(0xFF555555u));
    g.drawRoundedRectangle(t / 2.0f, t / 2.0f, (float)width - t, (float)height - t, 15.0f, t);
}

juce::Rectangle<int> ZolLookAndFeel::getTooltipBounds(const juce::String &text,
                                                      juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    const juce::TextLayout layout = tooltip_layout(text, getTooltipFont(), juce::Colours::black);
    const int w = (int)(layout.getWidth() + 14.0f), h = (int)(layout.getHeight() + 6.0f);
    // The tip opens towards the middle of the area. With an area from 0 to 1920 and a tip 100
    // wide, a pointer at 300 puts it at 324 and one at 1500 puts it at 1388.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;
    return juce::Rectangle<int>(x, y, w, h).constrainedWithin(parentArea);
}

void ZolLookAndFeel::drawTooltip(juce::Graphics &g, const juce::String &text, int width,
                                 int height)
{
    g.fillAll(findColour(juce::TooltipWindow::backgroundColourId));
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    // The centred layout is placed in the full window, so the 14 by 6 pixels added in
    // getTooltipBounds become a margin around the text.
    tooltip_layout(text, getTooltipFont(), findColour(juce::TooltipWindow::textColourId))
        .draw(g, juce::Rectangle<float>((float)width, (float)height));
}
