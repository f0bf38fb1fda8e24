// SPDX-License-Identifier: GPL-3.0-or-later
/* The texts that tell how far boxes moved or grew and how big the initial window is, and the
   area a report about the initial window points at. Fixed formats: a box's description is
   only ever an argument. */
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

namespace layoutreport {

// One box: its description, the change and the position; more boxes: the change alone.
ZOL_INTERNAL std::string moveText(long count, const char *description, int dx, int dy, int x,
                                  int y);
// One box: with the height change when it grows both ways; more boxes: the change alone.
ZOL_INTERNAL std::string sizeText(long count, bool growboth, const char *description, int dw,
                                  int dh, int w, int h);
// The initial window by the edges dragged; a device patcher's width stands alone.
ZOL_INTERNAL std::string windowText(bool width, bool height, bool device, int dw, int dh, int w,
                                    int h);
// The bottom-right corner of a w x h window, at most 100 square, never left of or above 0.
ZOL_INTERNAL juce::Rectangle<double> windowCorner(double w, double h);
// A canvas rectangle as a screen area grown by 10 pixels on every side.
ZOL_INTERNAL juce::Rectangle<int> bubbleArea(juce::Point<int> topLeft, juce::Point<int> bottomRight);

}  // namespace layoutreport
