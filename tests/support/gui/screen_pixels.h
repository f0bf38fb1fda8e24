// SPDX-License-Identifier: GPL-3.0-or-later
/* The screen as the display shows it, for what a component's snapshot does not hold: a web
   view's page is drawn by its browser in a window of its own. Main thread, with the toolkit
   running on an X display. */
#pragma once

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/* The screen at area (screen coordinates); black where the display gives nothing. */
inline juce::Image screen_at(juce::Rectangle<int> area)
{
    juce::Image picture(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::X11Symbols *x = juce::X11Symbols::getInstance();
    ::Display *display = juce::XWindowSystem::getInstance()->getDisplay();
    if (!display) return picture;
    XImage *shot = x->xGetImage(display, x->xDefaultRootWindow(display), area.getX(),
                                area.getY(), static_cast<unsigned>(area.getWidth()),
                                static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (!shot) return picture;
    for (int py = 0; py < area.getHeight(); ++py)
        for (int px = 0; px < area.getWidth(); ++px) {
            const unsigned long pixel = shot->f.get_pixel(shot, px, py);
            picture.setPixelAt(px, py, juce::Colour(static_cast<juce::uint8>(pixel >> 16),
                                                    static_cast<juce::uint8>(pixel >> 8),
                                                    static_cast<juce::uint8>(pixel)));
        }
    x->xDestroyImage(shot);
    return picture;
}

/* Whether two colours are the same but for a browser's rounding. */
inline bool colour_near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 8 && std::abs(a.getGreen() - b.getGreen()) <= 8 &&
           std::abs(a.getBlue() - b.getBlue()) <= 8;
}
