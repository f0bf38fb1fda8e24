// SPDX-License-Identifier: GPL-3.0-or-later
/* The ranges the toolkit can draw. Documents, pastes and messages may hold any number (1e308,
   2^63, not a number); the toolkit keeps pixels in int and paths in float and asserts or
   overflows far below that. Every number read from outside passes through here on its way to
   the toolkit: window rectangles, box rectangles, the canvas size, zoom, font sizes, the size
   of a box's buffered picture and the length of a text laid out. Stored values stay as read;
   only what is drawn is brought in. Any thread: plain functions of their arguments. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"

namespace drawable_range {

/* Patcher coordinates either side of the origin; far past any real patcher, and at the
   largest zoom still well inside an int of pixels and exact to a tenth in a float. */
inline constexpr double coordinateLimit = 1.0e6;
inline constexpr double zoomLeast = 0.01, zoomMost = 64.0;
inline constexpr double fontSizeLeast = 0.1, fontSizeMost = 1000.0;  // points
/* Window places and sizes: what an X window can take (16-bit places and sizes). */
inline constexpr int windowPlaceLimit = 16384, windowSizeMost = 16384;
/* A box's buffered picture: past this many pixels the box draws straight onto the canvas. */
inline constexpr int64_t picturePixelsMost = int64_t(4096) * 4096;

/* Characters of one text laid out for drawing; the rest of a longer text is not drawn. */
inline constexpr int laidOutCharactersMost = 1 << 16;

/* v within +-coordinateLimit; not a number is 0. */
ZOL_INTERNAL double coordinate(double v) noexcept;
/* A width or height: within 0 and 2 * coordinateLimit; not a number or negative is 0. */
ZOL_INTERNAL double extent(double v) noexcept;
/* A rectangle whose place and size are both drawable. */
ZOL_INTERNAL juce::Rectangle<double> rectangle(double x, double y, double w, double h) noexcept;
/* A zoom factor within its range; not a number is 1. */
ZOL_INTERNAL double zoom(double v) noexcept;
/* A font size in points within its range; not a number or below the least is the least. */
ZOL_INTERNAL double font_size(double v) noexcept;
/* v rounded to a whole pixel of a toolkit int, without overflow. */
ZOL_INTERNAL int pixel(double v) noexcept;

/* A window's place and size from a document's four numbers: a size of zero, below zero, not a
   number or past what a window can be gives fallback's size, and *usable is false so the
   caller can warn once; a place out of range is the origin, where the window picks its own. */
ZOL_INTERNAL juce::Rectangle<int> window_rect(const double r[4], juce::Point<int> fallbackSize,
                                              bool *usable) noexcept;

/* A window's place and size from a message's four numbers, each brought within what a window
   can take (not a number is 0); the window's own size limits do the rest. */
ZOL_INTERNAL juce::Rectangle<int> window_bounds(const double r[4]) noexcept;

/* A window's frame moved into area, the usable part of the screen it opens on: shrunk to the
   area where it is larger, then moved left and up until its far edges are inside, and right and
   down until its near ones are. A frame already inside is kept as it is. */
ZOL_INTERNAL juce::Rectangle<int> inside_area(juce::Rectangle<int> frame,
                                              juce::Rectangle<int> area) noexcept;

/* Whether a picture of this many pixels may be made. */
ZOL_INTERNAL bool picture_fits(int64_t width, int64_t height) noexcept;

}  // namespace drawable_range
