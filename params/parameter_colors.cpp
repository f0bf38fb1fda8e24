// SPDX-License-Identifier: GPL-3.0-or-later
/* The built-in named colours: names and default colours by index. */
#include "params/param_global_internal.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Serves a fixed table of named colours, stored as components of 255, in three forms: interned
// name, text and doubles from 0 to 1. The row number is the key that links them: a name is
// searched once for its index, and the other lookups take that index. Each lookup checks the index
// against the table's own size, so an added row needs no count changed elsewhere, but inserting or
// moving a row renumbers the ones after it.
struct NamedColour {
    const char *name;
    int rgba[4];  // of 255
};

// In the order of their indices: a colour's place in this table is its number.
constexpr NamedColour builtin[] = {
    {"surface_bg", {135, 135, 135, 255}},
    {"control_bg", {165, 165, 165, 255}},
    {"control_text_bg", {195, 195, 195, 255}},
    {"control_fg", {0, 0, 0, 255}},
    {"control_fg_on", {0, 0, 0, 255}},
    {"control_fg_off", {0, 0, 0, 255}},
    {"control_selection", {255, 181, 50, 255}},
    {"control_zombie", {195, 195, 195, 255}},
    {"value_arc", {109, 215, 255, 255}},
    {"value_bar", {109, 215, 255, 255}},
    {"active_automation", {255, 88, 76, 255}},
    {"inactive_automation", {200, 200, 200, 255}},
    {"macro_assigned", {0, 218, 72, 255}},
    {"contrast_frame", {80, 80, 80, 255}},
    {"key_assignment", {255, 100, 0, 255}},
    {"midi_assignment", {64, 52, 239, 255}},
    {"macro_assignment", {0, 218, 72, 255}},
    {"assignment_text_bg", {165, 165, 165, 255}},
    {"control_fg_zombie", {105, 105, 105, 255}},
    {"value_arc_zombie", {195, 195, 195, 255}},
    {"numbox_triangle", {109, 215, 255, 255}},
    {"macro_title", {165, 165, 165, 255}},
    {"selection", {199, 237, 255, 255}},
    {"led_bg", {90, 90, 90, 255}},
    {"meter_bg", {40, 40, 40, 255}},
    {"surface_frame", {90, 90, 90, 255}},
    {"control_fg_off_zombie", {90, 90, 90, 255}},
    {"control_fg_on_zombie", {90, 90, 90, 255}},
    {"focus_frame", {80, 80, 80, 255}},
    {"dial_triangle", {40, 40, 40, 255}},
    {"dial_fg", {40, 40, 40, 255}},
    {"dial_needle", {40, 40, 40, 255}},
    {"dial_fg_zombie", {105, 105, 105, 255}},
    {"dial_needle_zombie", {105, 105, 105, 255}},
    {"control_text_zombie", {90, 90, 90, 255}},
    {"control_text_selection", {0, 0, 0, 255}},
    {"control_fill_handle", {165, 165, 165, 255}},
    {"lcd_bg", {40, 40, 40, 255}},
    {"lcd_frame", {80, 80, 80, 255}},
    {"lcd_control_fg", {255, 181, 50, 255}},
    {"lcd_control_fg_alt", {109, 215, 255, 255}},
    {"lcd_control_fg_zombie", {140, 140, 140, 255}},
    {"freeze_color", {79, 163, 252, 255}},
    {"threshold_line_color", {109, 215, 255, 255}},
    {"gain_reduction_line_color", {255, 181, 50, 255}},
    {"input_curve_color", {255, 255, 255, 38}},
    {"input_curve_outline_color", {0, 0, 0, 0}},
    {"output_curve_color", {215, 221, 228, 38}},
    {"output_curve_outline_color", {237, 240, 244, 255}},
    {"spectrum_default_color", {100, 100, 100, 255}},
    {"spectrum_alternative_color", {74, 161, 255, 255}},
    {"spectrum_grid_lines", {159, 159, 159, 85}},
    {"display_scale_text", {255, 255, 255, 102}},
};

}  // namespace

int32_t param_builtin_color_count(void) noexcept
{
    return static_cast<int32_t>(std::size(builtin));
}

// Null marks an index outside the table, so a caller can also walk upward from 0 until null.
t_symbol *param_builtin_color_name(int32_t index) noexcept
{
    if (index < 0 || index >= param_builtin_color_count()) return nullptr;
    return gensym(builtin[index].name);
}

// Compares the characters one row after another, case included, and gives -1 for a null or unknown
// name. "surface_bg" gives 0 and "control_bg" gives 1.
int32_t param_builtin_color_index(t_symbol *name) noexcept
{
    if (!name || !name->s_name) return -1;
    for (int32_t i = 0; i < param_builtin_color_count(); ++i)
        if (std::strcmp(builtin[i].name, name->s_name) == 0) return i;
    return -1;
}

// The returned text lives in static storage for the whole run, so callers may keep the pointer but
// must not free it.
const char *param_builtin_color_text(int32_t index) noexcept
{
    static char texts[std::size(builtin)][64];
    static bool filled = false;
    // Checked before the fill, so an index out of range neither builds the texts nor reaches the
    // array.
    if (index < 0 || index >= param_builtin_color_count()) return nullptr;
    // The first valid request builds the texts of all rows, and later ones only read them.
    if (!filled) {
        for (size_t i = 0; i < std::size(builtin); ++i) {
            const int *c = builtin[i].rgba;
            // 135 of 255 becomes "0.529412" and 255 becomes "1.000000". Four such numbers with
            // three spaces and the terminator take 36 bytes, which fits the 64 of a row.
            std::snprintf(texts[i], sizeof texts[i], "%0.6f %0.6f %0.6f %0.6f", c[0] / 255.0,
                          c[1] / 255.0, c[2] / 255.0, c[3] / 255.0);
        }
        filled = true;
    }
    return texts[index];
}

// rgba must have room for four doubles. For an index outside the table nothing is written, so the
// caller's previous values remain.
void param_builtin_color_rgba(int32_t index, double *rgba) noexcept
{
    if (!rgba || index < 0 || index >= param_builtin_color_count()) return;
    for (int i = 0; i < 4; ++i) rgba[i] = builtin[index].rgba[i] / 255.0;
}
