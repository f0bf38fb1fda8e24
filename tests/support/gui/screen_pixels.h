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

/* With ZOL_SCREENSHOTS set to a folder, writes the picture there as a PNG file of that name,
   to be looked at. */
inline void save_screenshot(const juce::Image &picture, const char *name)
{
    const char *folder = std::getenv("ZOL_SCREENSHOTS");
    if (!folder || !folder[0]) return;
    juce::File file(juce::String(folder) + "/" + name);
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(picture, stream);
}

/* Whether two colours are the same but for a browser's rounding. */
inline bool colour_near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 8 && std::abs(a.getGreen() - b.getGreen()) <= 8 &&
           std::abs(a.getBlue() - b.getBlue()) <= 8;
}
