// SPDX-License-Identifier: GPL-3.0-or-later
/* What the clue window remembers for the whole process: the last texts and kind, where the
   window was, its colours and whether it opens at start-up. Main thread. */
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

struct ClueState {
    int32_t kind = 0;  // 0 system clue, 1 user clue
    std::string headline;
    std::string text;
    double rect[4] = {200, 200, 140, 300};  // x, y, width, height
    double systemBackground[4] = {0.98039, 1.0, 0.80784, 1.0};
    double userBackground[4] = {1.0, 0.89020, 0.65490, 1.0};
    double textColour[4] = {0, 0, 0, 1};
    char startup = 0;

    static constexpr double smallest = 50;

    void setRect(const double r[4])
    {
        rect[0] = r[0];
        rect[1] = r[1];
        rect[2] = r[2] < smallest ? smallest : r[2];
        rect[3] = r[3] < smallest ? smallest : r[3];
    }
    void rememberRect(juce::Rectangle<int> r)
    {
        const double values[4] = {double(r.getX()), double(r.getY()), double(r.getWidth()),
                                  double(r.getHeight())};
        setRect(values);
    }
    juce::Rectangle<int> windowRect() const
    {
        return juce::Rectangle<double>(rect[0], rect[1], rect[2], rect[3]).toNearestInt();
    }
};

ZOL_INTERNAL ClueState &clue_state() noexcept;
/* Defines "cluewindow_rect" and "cluewindow_startup" in the category "Clue". */
ZOL_INTERNAL void jclue_defineprefs() noexcept;
