// SPDX-License-Identifier: GPL-3.0-or-later
/* Tabs, tab strips and toolbars of the interface's look-and-feel: square tabs filled in the
   theme's active or inactive tab colour with their lines, text in the tab text colours, and the
   strip behind them, which toolbars and the find bar share. Main thread. */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

#include <cmath>

namespace {

// A line one pixel high over the whole row y, so the theme colour lands exactly.
void draw_row(juce::Graphics &g, const char *colour, int x, int width, int y)
{
    g.setColour(lookandfeel_themecolour(colour));
    g.fillRect(x, y, width, 1);
}

}  // namespace

void paint_tabstrip_background(juce::Graphics &g, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    g.setColour(lookandfeel_themecolour("patcher_inactive_tab"));
    g.fillRect(0, 0, width, height);
    draw_row(g, "patcher_tab_top_line", 0, width, 1);
    draw_row(g, "patcher_tab_bottom_line", 0, width, height - 1);
}

void ZolLookAndFeel::paintToolbarBackground(juce::Graphics &g, int width, int height,
                                            juce::Toolbar &)
{
    paint_tabstrip_background(g, width, height);
}

int ZolLookAndFeel::getTabButtonBestWidth(juce::TabBarButton &button, int)
{
    const juce::String text = button.getButtonText();
    const juce::Font font("Lucida Sans", 13.6f, juce::Font::bold);
    const int width = (int)std::ceil(font.getStringWidthFloat(text)) +
                      2 * getTabButtonOverlap(0) + 30;
    return text.length() >= 2 ? std::max(60, width) : width;
}

void ZolLookAndFeel::drawTabButton(juce::TabBarButton &button, juce::Graphics &g, bool mouseOver,
                                   bool mouseDown)
{
    juce::Path shape;
    createTabButtonShape(button, shape, mouseOver, mouseDown);
    fillTabButtonShape(button, g, shape, mouseOver, mouseDown);
    drawTabButtonText(button, g, mouseOver, mouseDown);
}

void ZolLookAndFeel::createTabButtonShape(juce::TabBarButton &button, juce::Path &path, bool,
                                          bool)
{
    path.addRectangle(0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight());
}

void ZolLookAndFeel::fillTabButtonShape(juce::TabBarButton &button, juce::Graphics &g,
                                        const juce::Path &path, bool, bool)
{
    const juce::Rectangle<int> r = path.getBounds().getSmallestIntegerContainer();
    if (r.isEmpty()) return;
    const bool front = button.getToggleState();
    g.setColour(lookandfeel_themecolour(front ? "patcher_active_tab" : "patcher_inactive_tab"));
    g.fillPath(path);
    const int x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    draw_row(g, "patcher_tab_top_line", x, w, y + 1);
    // The separator on the tab's last column, where the next tab begins.
    if (!front && h > 6) g.fillRect(x + w - 1, y + 3, 1, h - 6);
    draw_row(g, "patcher_tab_bottom_line", x, w, y + h - 1);
}

void ZolLookAndFeel::drawTabButtonText(juce::TabBarButton &button, juce::Graphics &g,
                                       bool mouseOver, bool mouseDown)
{
    int width = button.getWidth(), height = button.getHeight();
    if (button.getTabbedButtonBar().isVertical()) std::swap(width, height);
    if (width <= 0 || height <= 0) return;
    juce::Font font(lookandfeel_defaultfamily(), 12.6f,
                    juce::Font::bold);
    font.setUnderline(button.hasKeyboardFocus(false));
    juce::Colour colour;
    if (button.getToggleState()) {
        colour = lookandfeel_themecolour("patcher_tab_text_active");
    } else {
        colour = lookandfeel_themecolour("patcher_tab_text_inactive");
        if (mouseOver || mouseDown) colour = lookandfeel_lighten(colour, 0.729927);
    }
    g.setColour(colour);
    g.setFont(font);
    g.drawFittedText(button.getButtonText(), 0, 0, width, height, juce::Justification::centred,
                     std::max(1, height / 12));
}
