// SPDX-License-Identifier: GPL-3.0-or-later
/* The rules of the signal number box that need no object: limits, channel counts, the two
   modes and their permissions, the digit a click picks for dragging and the value a drag
   gives, the channel dots of the multichannel box, and which keys start or go into an edit.
   The box class applies them to its record; its tests check them without a display. */
#pragma once

#include <cmath>
#include <cstdint>

constexpr int32_t sigvalue_most_channels = 512;
constexpr int32_t sigvalue_flag_locked = 0x80;   /* no typing, no dragging */
constexpr int32_t sigvalue_flag_dragging = 0x08; /* a drag has moved */
constexpr int32_t sigvalue_mode_output = 1;
constexpr int32_t sigvalue_mode_monitor = 2;
constexpr double sigvalue_icon_right = 17;       /* clicks at or left of it hit the mode icon */
constexpr double sigvalue_dot_strip = 12;        /* height of the dot strip at the bottom */

struct sigvalue_limit {
    bool set;
    double value;
};

// The minimum first, then the maximum, so the maximum wins when the limits cross.
inline double sigvalue_bounded(double x, sigvalue_limit minimum, sigvalue_limit maximum)
{
    if (minimum.set && minimum.value > x) x = minimum.value;
    if (maximum.set && maximum.value < x) x = maximum.value;
    return x;
}

// chans: 0 follows the input, else 1 to 512.
inline int32_t sigvalue_chans_clamp(int64_t chans)
{
    if (chans < 1) return 0;
    if (chans > sigvalue_most_channels - 1) return sigvalue_most_channels;
    return static_cast<int32_t>(chans);
}

// displaychan: 1-based, within the channels there are.
inline int32_t sigvalue_displaychan_clamp(int64_t chan, int32_t count)
{
    if (chan < 2) return 1;
    if (chan > count) return count > 0 ? count : 1;
    return static_cast<int32_t>(chan);
}

// Channels the records follow: chans when set, else the input's.
inline int32_t sigvalue_wanted_channels(int32_t chans, int32_t input_channels)
{
    return chans != 0 ? chans : input_channels;
}

struct sigvalue_modes {
    char output_permitted;
    char monitor_permitted;
    int32_t mode;
};

/* "allow": 1 output only, 2 monitor only, 3 both; other values are refused (false). A mode no
   longer permitted gives way to the other one, and *icon_changed says the icon must redraw. */
inline bool sigvalue_allow(sigvalue_modes *m, int64_t allow, bool *icon_changed)
{
    *icon_changed = false;
    if (allow < 1 || allow > 3) return false;
    m->output_permitted = (allow & 1) != 0;
    m->monitor_permitted = (allow & 2) != 0;
    if (allow == 1 && m->mode == sigvalue_mode_monitor) {
        m->mode = sigvalue_mode_output;
        *icon_changed = true;
    } else if (allow == 2 && m->mode == sigvalue_mode_output) {
        m->mode = sigvalue_mode_monitor;
        *icon_changed = true;
    }
    return true;
}

// The permission attributes: at least one mode stays permitted, the one just turned off.
inline void sigvalue_permit_monitor(sigvalue_modes *m, int64_t on, bool *icon_changed)
{
    m->monitor_permitted = on != 0;
    int64_t allow = 2 * m->monitor_permitted + m->output_permitted;
    if (allow == 0) {
        m->monitor_permitted = 1;
        allow = 2;
    }
    sigvalue_allow(m, allow, icon_changed);
}

inline void sigvalue_permit_output(sigvalue_modes *m, int64_t on, bool *icon_changed)
{
    m->output_permitted = on != 0;
    int64_t allow = m->output_permitted + 2 * m->monitor_permitted;
    if (allow == 0) {
        m->output_permitted = 1;
        allow = 1;
    }
    sigvalue_allow(m, allow, icon_changed);
}

// "mode": only a permitted mode is chosen.
inline bool sigvalue_choose_mode(sigvalue_modes *m, int64_t mode)
{
    if ((mode == sigvalue_mode_output && m->output_permitted) ||
        (mode == sigvalue_mode_monitor && m->monitor_permitted)) {
        m->mode = static_cast<int32_t>(mode);
        return true;
    }
    return false;
}

// A click on the icon switches the mode only when both modes are permitted.
inline bool sigvalue_click_switches_mode(sigvalue_modes *m, double x)
{
    if (!(m->output_permitted && m->monitor_permitted) || x > sigvalue_icon_right) return false;
    m->mode = m->mode == sigvalue_mode_monitor ? sigvalue_mode_output : sigvalue_mode_monitor;
    return true;
}

struct sigvalue_drag_start {
    double step;      /* value change per pixel */
    int32_t decimals; /* decimals shown while dragging */
};

/* The digit under a click at x: rights holds the right edge of each laid-out character of
   text. A decimal digit right of the point drags in its own place (0.1 per place); anything
   else, or no layout, drags whole numbers. */
inline sigvalue_drag_start sigvalue_drag_digit(const char *text, const double *rights,
                                               int32_t count, double x)
{
    sigvalue_drag_start start{1.0, 0};
    if (!text || !rights || count <= 0) return start;
    int32_t point = -1, c = count - 1;
    for (int32_t i = 0; i < count; ++i) {
        if (rights[i] >= x) {
            c = i;
            break;
        }
        if (text[i] == '.') point = i;
    }
    if (point > 0 && c > point) {
        for (int32_t k = 0; k < c - point; ++k) start.step *= 0.1;
        start.decimals = c - point;
    }
    if (start.step < 0.000001) start.step = 0.000001;
    return start;
}

/* The value after a drag of dy pixels (down positive) from v: one step per pixel, landing on
   a multiple of the step; Shift moves ten steps per pixel. */
inline double sigvalue_drag_value(double v, double step, double dy, bool shift)
{
    if (shift) step *= 10;
    if (v == 0) return v - step * dy;
    return std::round(v * (1.0 / step) - dy) * step;
}

struct sigvalue_dots {
    int32_t count;  /* dots drawn */
    double spacing;
};

// As many dots as keep them 8 pixels apart, with room for one at each end.
inline sigvalue_dots sigvalue_dots_fit(double width, int32_t channels)
{
    int32_t n = channels;
    while (n > 0 && width / (n + 2) < 8) --n;
    return {n, width / (n + 2)};
}

inline double sigvalue_dot_centre(double width, sigvalue_dots dots, int32_t i)
{
    return width / 2 - (dots.count - 1) * dots.spacing / 2 + i * dots.spacing;
}

// The 1-based channel whose dot cell holds (x, y), or 0 for none.
inline int32_t sigvalue_dot_hit(double width, double height, int32_t channels, double x, double y)
{
    sigvalue_dots dots = sigvalue_dots_fit(width, channels);
    double top = height - sigvalue_dot_strip;
    if (!(y > top)) return 0;
    for (int32_t i = 0; i < dots.count; ++i) {
        double left = sigvalue_dot_centre(width, dots, i) - dots.spacing / 2;
        if (left <= x && x < left + dots.spacing && top <= y && y < top + sigvalue_dot_strip)
            return i + 1;
    }
    return 0;
}

// Key codes of the runtime that the number editor lets through or acts on.
constexpr int64_t sigvalue_key_escape = -3, sigvalue_key_return = -4, sigvalue_key_tab = -5,
                  sigvalue_key_delete = -6, sigvalue_key_backspace = -7,
                  sigvalue_key_left = -11, sigvalue_key_right = -12, sigvalue_key_home = -15,
                  sigvalue_key_end = -16;

// A typed character that opens the text in output mode.
inline bool sigvalue_key_starts_edit(int32_t flags, int32_t mode, int32_t ch)
{
    if ((flags & sigvalue_flag_locked) || mode == sigvalue_mode_monitor) return false;
    return ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
}

enum class sigvalue_key_action { let_through, swallow, end_edit, restore };

// While the text is edited: what a key does to it.
inline sigvalue_key_action sigvalue_keyfilter(int64_t key, int32_t ch)
{
    if (key == sigvalue_key_tab) return sigvalue_key_action::end_edit;
    if (ch == '-' || ch == '.' || key == sigvalue_key_end || key == sigvalue_key_home ||
        key == sigvalue_key_right || key == sigvalue_key_left || key == sigvalue_key_backspace ||
        key == sigvalue_key_delete || key == sigvalue_key_return)
        return sigvalue_key_action::let_through;
    if (key == sigvalue_key_escape) return sigvalue_key_action::restore;
    if (ch >= '0' && ch <= '9') return sigvalue_key_action::let_through;
    return sigvalue_key_action::swallow;
}
