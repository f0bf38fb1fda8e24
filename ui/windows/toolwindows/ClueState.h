// SPDX-License-Identifier: GPL-3.0-or-later
/* What the clue window remembers for the whole process: the last texts and kind, where the
   window was, its colours and whether it opens at start-up. Main thread. */
#pragma once

#include <string>

#include "platform/internal_api.h"
#include "zol_geometry.h"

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
    // Where the hidden window was, as its view gave it: no smallest size here.
    void rememberRect(const t_rect &r)
    {
        rect[0] = r.x;
        rect[1] = r.y;
        rect[2] = r.width;
        rect[3] = r.height;
    }
};

ZOL_INTERNAL ClueState &clue_state() noexcept;
/* Defines "cluewindow_rect" and "cluewindow_startup" in the category "Clue". */
ZOL_INTERNAL void jclue_defineprefs() noexcept;
/* The clue patcher's first view while the window exists, else null. */
ZOL_INTERNAL t_object *jclue_view() noexcept;
