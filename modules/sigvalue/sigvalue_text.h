// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal number box's numbers as text: the shown value's text, the same value with a
   chosen count of decimals, shortening a text to the characters a box's layout holds, and
   reading a typed number back. No display is needed: the layout's character count comes in
   as a number, so the box and its tests share one rule. Buffers are 256 bytes. */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr size_t sigvalue_text_size = 256;

// The three values "%f" would print differently on other systems.
inline bool sigvalue_special_text(double value, char *text)
{
    const char *special = nullptr;
    if (std::isnan(value)) special = "nan";
    else if (std::isinf(value)) special = value < 0 ? "-inf" : "inf";
    if (special) std::snprintf(text, sigvalue_text_size, "%s", special);
    return special != nullptr;
}

/* The shown value's text: "%f", and with decimals 0 the zeros after the point go while the
   point stays ("3." for 3). With decimals the "%f" text stays; the layout shortens it. */
inline void sigvalue_tostring(double value, int32_t decimals, char *text)
{
    if (sigvalue_special_text(value, text)) return;
    std::snprintf(text, sigvalue_text_size, "%f", value);
    if (decimals != 0 || !std::strchr(text, '.')) return;
    size_t end = std::strlen(text);
    while (end > 0 && text[end - 1] == '0') text[--end] = '\0';
}

// d decimals (-1: as "%f" prints); 0 decimals keeps the point ("12.").
inline void sigvalue_format(double value, int32_t d, char *text)
{
    if (sigvalue_special_text(value, text)) return;
    if (d == -1) {
        std::snprintf(text, sigvalue_text_size, "%f", value);
        return;
    }
    std::snprintf(text, sigvalue_text_size, "%.*f", static_cast<int>(d), value);
    if (d == 0) std::strncat(text, ".", sigvalue_text_size - std::strlen(text) - 1);
}

/* The text to lay out again when the first layout held only fit characters of text, or when
   decimals is set: the decimals that fit (at most decimals, at most 9), or, when the whole
   number does not fit, its first fit - 1 characters and "...". False: the text stays. */
inline bool sigvalue_shorten(const char *text, double value, int32_t fit, int32_t decimals,
                             char *out)
{
    auto length = static_cast<int32_t>(std::strlen(text));
    if (fit >= length && decimals == 0) return false;
    const char *point = std::strchr(text, '.');
    if (!point) return false;
    auto p = static_cast<int32_t>(point - text);
    if (p > fit - 1) {
        int32_t keep = fit - 1 > 0 ? fit - 1 : 0;
        std::snprintf(out, sigvalue_text_size, "%.*s...", static_cast<int>(keep), text);
        return true;
    }
    int32_t d = (fit - 1) - p;
    if (decimals != 0 && decimals < d) d = decimals;
    if (d > 9) d = 9;
    sigvalue_format(value, d, out);
    return true;
}

// A typed number; 0 when the text holds none.
inline double sigvalue_parse_entry(const char *text)
{
    double value = 0;
    if (!text || std::sscanf(text, "%lf", &value) != 1) return 0;
    return value;
}
