// SPDX-License-Identifier: GPL-3.0-or-later
/* The displays as the toolkit lists them, read anew on every call so that a screen added or
   taken away is seen at once. Rectangles are the toolkit's whole pixels, handed out as
   doubles. Main thread. */
#include <cmath>

#include "graphics/desktop/jdisplay_toolkit.h"
#include "zol_jdisplay.h"

namespace {

t_rect to_rect(juce::Rectangle<int> r)
{
    return t_rect{double(r.getX()), double(r.getY()), double(r.getWidth()),
                  double(r.getHeight())};
}

// Any nonzero workarea picks the part left free by task bars and docks; 0 picks the whole screen.
juce::Rectangle<int> area_of(const juce::Displays::Display &display, int32_t workarea)
{
    return workarea ? display.userArea : display.totalArea;
}

// Points into the toolkit's own list, so use the result within the call and don't keep it: a
// change of screens rebuilds that list. Null when index is out of range or the desktop can't be
// asked.
const juce::Displays::Display *display_at(int32_t index)
{
    if (!jdisplay_available()) return nullptr;
    const auto &displays = juce::Desktop::getInstance().getDisplays().displays;
    if (index < 0 || index >= displays.size()) return nullptr;
    return &displays.getReference(index);
}

// Truncated toward zero, as the point arrives as doubles and the screen counts whole pixels.
const juce::Displays::Display *display_for(t_pt pt)
{
    if (!jdisplay_available()) return nullptr;
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) return nullptr;
    // Limiting to a billion either way keeps the cast to int defined for huge values. -3.7 becomes
    // -3, where jmonitor_local::rounded would give -4.
    auto clamp = [](double v) { return int(std::fmax(-1e9, std::fmin(1e9, std::trunc(v)))); };
    return juce::Desktop::getInstance().getDisplays().getDisplayForPoint(
        {clamp(pt.x), clamp(pt.y)});
}

bool high_dpi_in_force()
{
    return jgraphics_get_highdpi() != 0;
}

// Halves go up, as everywhere a point becomes whole pixels.
namespace jmonitor_local {
// Each coordinate stands alone: one that is infinite or not a number becomes 0 and the other is
// kept, while display_for refuses the whole point. 2.5 gives 3 and -2.5 gives -2.
juce::Point<int> rounded(t_pt pt)
{
    auto round = [](double v) {
        if (!std::isfinite(v)) return 0;
        return int(std::fmax(-1e9, std::fmin(1e9, std::floor(v + 0.5 + 1.5e-8))));
    };
    return {round(pt.x), round(pt.y)};
}
}  // namespace jmonitor_local

}  // namespace

int32_t jmonitor_getnumdisplays(void) noexcept
{
    // The function is noexcept, so an exception from the toolkit that got past the catch would end
    // the program.
    try {
        if (!jdisplay_available()) return 0;
        return juce::Desktop::getInstance().getDisplays().displays.size();
    } catch (...) {
        return 0;
    }
}

void jmonitor_getdisplayrect(int32_t workarea, int32_t index, t_rect *rect) noexcept
{
    if (!rect) return;
    *rect = t_rect{0, 0, 0, 0};
    try {
        if (const auto *display = display_at(index)) *rect = to_rect(area_of(*display, workarea));
    } catch (...) {
    }
}

void jmonitor_getdisplayrect_foralldisplays(int32_t workarea, t_rect *rect) noexcept
{
    if (!rect) return;
    *rect = t_rect{0, 0, 0, 0};
    try {
        if (!jdisplay_available()) return;
        juce::Rectangle<int> all;
        bool first = true;
        for (const auto &display : juce::Desktop::getInstance().getDisplays().displays) {
            // The result is the bounding box of the displays, which may hold places no screen
            // shows: 1920x1080 at 0,0 beside 1280x1024 at 1920,0 gives 3200x1080.
            all = first ? area_of(display, workarea) : all.getUnion(area_of(display, workarea));
            first = false;
        }
        *rect = to_rect(all);
    } catch (...) {
    }
}

void jmonitor_getdisplayrect_forpoint(int32_t workarea, t_pt pt, t_rect *rect) noexcept
{
    if (!rect) return;
    *rect = t_rect{0, 0, 0, 0};
    try {
        if (const auto *display = display_for(pt)) *rect = to_rect(area_of(*display, workarea));
    } catch (...) {
    }
}

// 1.0 is also the answer when there is no such display, so callers can multiply or divide by it
// unchecked.
double jmonitor_getdisplayscalefactor(int32_t index) noexcept
{
    try {
        const auto *display = display_at(index);
        return display ? display->scale : 1.0;
    } catch (...) {
        return 1.0;
    }
}

double jmonitor_getdisplayscalefactor_forpoint(t_pt pt) noexcept
{
    try {
        const auto *display = display_for(pt);
        return display ? display->scale : 1.0;
    } catch (...) {
        return 1.0;
    }
}

// Rounds first, then converts to physical pixels when high DPI is on, then divides by the global
// scale, so the result may be fractional: with high DPI off and a global scale of 2, 101 gives
// 50.5. Without a desktop the rounded point is returned.
t_pt jmonitor_scale_pt(t_pt pt) noexcept
{
    juce::Point<int> at = jmonitor_local::rounded(pt);
    t_pt out{double(at.x), double(at.y)};
    try {
        if (!jdisplay_available()) return out;
        juce::Point<double> p = at.toDouble();
        if (high_dpi_in_force())
            p = juce::Desktop::getInstance().getDisplays().logicalToPhysical(at).toDouble();
        double global = juce::Desktop::getInstance().getGlobalScaleFactor();
        if (global != 1.0) p /= global;
        out = t_pt{p.x, p.y};
    } catch (...) {
    }
    return out;
}

// Takes jmonitor_scale_pt's steps in reverse order, but rounds before and after multiplying, so a
// round trip can be a pixel or more off: at a global scale of 2 with high DPI off, 50.5 becomes 51
// and then 102, not 101.
t_pt jmonitor_unscale_pt(t_pt pt) noexcept
{
    juce::Point<int> at = jmonitor_local::rounded(pt);
    t_pt out{double(at.x), double(at.y)};
    try {
        if (!jdisplay_available()) return out;
        double global = juce::Desktop::getInstance().getGlobalScaleFactor();
        if (global != 1.0) at = (at.toDouble() * global).roundToInt();
        juce::Point<int> p = at;
        if (high_dpi_in_force())
            p = juce::Desktop::getInstance().getDisplays().physicalToLogical(at);
        out = t_pt{double(p.x), double(p.y)};
    } catch (...) {
    }
    return out;
}
