// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal number box's rules without a display: the shown text and its shortening to what
   a layout holds, typed numbers, limits and channel counts, the modes and their permissions,
   the digit a click picks and the value a drag gives, the channel dots, and the keys. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modules/sigvalue/sigvalue_editing.h"
#include "modules/sigvalue/sigvalue_text.h"

namespace sigvalue_editing_test {

namespace {

std::string shown(double value, int32_t decimals)
{
    char text[sigvalue_text_size];
    sigvalue_tostring(value, decimals, text);
    return text;
}

// The text a layout holding fit characters ends up with.
std::string laid_out(double value, int32_t decimals, int32_t fit)
{
    char text[sigvalue_text_size], shorter[sigvalue_text_size];
    sigvalue_tostring(value, decimals, text);
    if (!sigvalue_shorten(text, value, fit, decimals, shorter)) return text;
    return shorter;
}

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(SigvalueText, ShownValues)
{
    struct Case {
        double value;
        int32_t decimals, fit;
        const char *want;
    };
    const Case cases[] = {
        {0.5, 0, 20, "0.5"},
        {3, 0, 20, "3."},
        {-12.25, 0, 20, "-12.25"},
        {3, 2, 20, "3.00"},
        {1.23456789, 9, 20, "1.234567890"},  // "%f" holds six; the layout shows nine
        {inf, 0, 20, "inf"},
        {-inf, 3, 20, "-inf"},
        {std::nan(""), 2, 1, "nan"},
        {1.123456, 0, 4, "1.12"},        // the point fits: the decimals that fit
        {123456.5, 0, 4, "123..."},      // it does not: cut, then "..."
        {123.25, 0, 4, "123."},           // exactly the whole number and its point
        {-0.25, 1, 20, "-0.2"},
        {42, 0, 0, "..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.decimals << " " << c.fit);
        EXPECT_EQ(c.want, laid_out(c.value, c.decimals, c.fit));
    }
    EXPECT_EQ("3.000000", shown(3, 2));  // the layout, not the text, holds the decimals
}

TEST(SigvalueText, FormatWithDecimals)
{
    char text[sigvalue_text_size];
    sigvalue_format(12, 0, text);
    EXPECT_STREQ("12.", text);
    sigvalue_format(12, -1, text);
    EXPECT_STREQ("12.000000", text);
    sigvalue_format(0.125, 2, text);
    EXPECT_STREQ("0.12", text);
    sigvalue_format(-inf, 4, text);
    EXPECT_STREQ("-inf", text);
    sigvalue_format(std::stod("1e300"), 9, text);  // cut at the buffer's end
    EXPECT_EQ(sigvalue_text_size - 1, std::string(text).size());
}

TEST(SigvalueText, TypedNumbers)
{
    EXPECT_EQ(0.0, sigvalue_parse_entry("abc"));
    EXPECT_EQ(0.0, sigvalue_parse_entry(""));
    EXPECT_EQ(0.0, sigvalue_parse_entry(nullptr));
    EXPECT_EQ(-2.5, sigvalue_parse_entry("-2.5"));
    EXPECT_EQ(7.0, sigvalue_parse_entry("7x"));
}

TEST(SigvalueRules, LimitsAndCounts)
{
    const sigvalue_limit none{false, 0};
    EXPECT_EQ(-1.0, sigvalue_bounded(5, {true, 0}, {true, -1}));  // crossed: the maximum wins
    EXPECT_EQ(-1.0, sigvalue_bounded(-7, {true, 0}, {true, -1}));
    EXPECT_EQ(0.0, sigvalue_bounded(-7, {true, 0}, none));
    EXPECT_EQ(-7.0, sigvalue_bounded(-7, none, none));
    EXPECT_EQ(2.0, sigvalue_bounded(9, none, {true, 2}));

    struct Count {
        int64_t given;
        int32_t chans;
    };
    for (Count c : {Count{600, 512}, Count{-3, 0}, Count{0, 0}, Count{1, 1}, Count{511, 511},
                    Count{512, 512}}) {
        EXPECT_EQ(c.chans, sigvalue_chans_clamp(c.given)) << c.given;
    }
    EXPECT_EQ(1, sigvalue_displaychan_clamp(0, 4));
    EXPECT_EQ(4, sigvalue_displaychan_clamp(99, 4));
    EXPECT_EQ(3, sigvalue_displaychan_clamp(3, 4));
    EXPECT_EQ(3, sigvalue_wanted_channels(0, 3));
    EXPECT_EQ(8, sigvalue_wanted_channels(8, 3));
}

TEST(SigvalueRules, ModesAndPermissions)
{
    bool icon = false;
    sigvalue_modes m{1, 1, sigvalue_mode_monitor};
    EXPECT_TRUE(sigvalue_allow(&m, 1, &icon));
    EXPECT_EQ(sigvalue_mode_output, m.mode);
    EXPECT_TRUE(icon);
    EXPECT_FALSE(m.monitor_permitted);
    for (int64_t refused : {0, 4, -1}) {
        sigvalue_modes before = m;
        EXPECT_FALSE(sigvalue_allow(&m, refused, &icon)) << refused;
        EXPECT_EQ(before.mode, m.mode);
        EXPECT_EQ(before.output_permitted, m.output_permitted);
        EXPECT_FALSE(icon);
    }
    EXPECT_FALSE(sigvalue_choose_mode(&m, sigvalue_mode_monitor));  // not permitted
    EXPECT_FALSE(sigvalue_choose_mode(&m, 7));

    // Monitor only, then monitor off: it comes back on.
    m = {1, 1, sigvalue_mode_output};
    sigvalue_permit_output(&m, 0, &icon);
    EXPECT_EQ(sigvalue_mode_monitor, m.mode);
    sigvalue_permit_monitor(&m, 0, &icon);
    EXPECT_EQ(1, m.monitor_permitted);
    EXPECT_EQ(0, m.output_permitted);
    sigvalue_permit_output(&m, 1, &icon);
    EXPECT_TRUE(sigvalue_choose_mode(&m, sigvalue_mode_output));
    EXPECT_EQ(sigvalue_mode_output, m.mode);
}

TEST(SigvalueRules, IconClickSwitchesOnlyWithBothModes)
{
    sigvalue_modes both{1, 1, sigvalue_mode_monitor};
    EXPECT_FALSE(sigvalue_click_switches_mode(&both, 17.5));
    EXPECT_TRUE(sigvalue_click_switches_mode(&both, 17));
    EXPECT_EQ(sigvalue_mode_output, both.mode);
    EXPECT_TRUE(sigvalue_click_switches_mode(&both, 2));
    EXPECT_EQ(sigvalue_mode_monitor, both.mode);
    sigvalue_modes one{1, 0, sigvalue_mode_output};
    EXPECT_FALSE(sigvalue_click_switches_mode(&one, 5));
    EXPECT_EQ(sigvalue_mode_output, one.mode);
}

TEST(SigvalueRules, DragsFromTheClickedDigit)
{
    // "1.25" laid out 7 pixels a character from x = 19.
    const char *text = "1.25";
    const double rights[] = {26, 33, 40, 47};
    struct Case {
        double click, step;
        int32_t decimals;
    };
    const Case cases[] = {
        {45, 0.01, 2}, {35, 0.1, 1}, {20, 1, 0}, {30, 1, 0}, {200, 0.01, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.click);
        sigvalue_drag_start start = sigvalue_drag_digit(text, rights, 4, c.click);
        EXPECT_NEAR(c.step, start.step, 1e-15);
        EXPECT_EQ(c.decimals, start.decimals);
    }
    sigvalue_drag_start second = sigvalue_drag_digit(text, rights, 4, 45);
    EXPECT_NEAR(1.28, sigvalue_drag_value(1.25, second.step, -3, false), 1e-12);
    EXPECT_EQ(40.0, sigvalue_drag_value(10, 1, -3, true));
    EXPECT_NEAR(-0.05, sigvalue_drag_value(0, 0.01, 5, false), 1e-15);
    // No layout (no font, a zero-size box): whole steps.
    EXPECT_EQ(1.0, sigvalue_drag_digit(text, nullptr, 0, 45).step);
    // Nine places still drag by the smallest step.
    const char *fine = "0.0000000001";
    std::vector<double> edges;
    for (int32_t i = 0; i < 12; ++i) edges.push_back(10.0 * (i + 1));
    EXPECT_EQ(0.000001, sigvalue_drag_digit(fine, edges.data(), 12, 115).step);
}

TEST(SigvalueRules, ChannelDots)
{
    sigvalue_dots four = sigvalue_dots_fit(56, 4);
    EXPECT_EQ(4, four.count);
    EXPECT_EQ(5, sigvalue_dots_fit(56, 9).count);  // 56 / 7 = 8: five fit
    EXPECT_EQ(0, sigvalue_dots_fit(10, 3).count);
    double third = sigvalue_dot_centre(56, four, 2);
    EXPECT_NEAR(28 + 0.5 * four.spacing, third, 1e-12);
    EXPECT_EQ(3, sigvalue_dot_hit(56, 33, 4, third, 27));
    EXPECT_EQ(1, sigvalue_dot_hit(56, 33, 4, sigvalue_dot_centre(56, four, 0) - 4, 32));
    EXPECT_EQ(0, sigvalue_dot_hit(56, 33, 4, third, 21));  // above the strip
    EXPECT_EQ(0, sigvalue_dot_hit(56, 33, 4, 2, 27));      // left of the first cell
}

TEST(SigvalueRules, Keys)
{
    EXPECT_FALSE(sigvalue_key_starts_edit(0, sigvalue_mode_output, 'a'));
    EXPECT_TRUE(sigvalue_key_starts_edit(0, sigvalue_mode_output, '-'));
    EXPECT_TRUE(sigvalue_key_starts_edit(0, sigvalue_mode_output, '7'));
    EXPECT_FALSE(sigvalue_key_starts_edit(0, sigvalue_mode_monitor, '7'));
    EXPECT_FALSE(sigvalue_key_starts_edit(128, sigvalue_mode_output, '7'));
    using A = sigvalue_key_action;
    EXPECT_EQ(A::restore, sigvalue_keyfilter(sigvalue_key_escape, 0));
    EXPECT_EQ(A::end_edit, sigvalue_keyfilter(sigvalue_key_tab, 0));
    EXPECT_EQ(A::let_through, sigvalue_keyfilter(sigvalue_key_backspace, 0));
    EXPECT_EQ(A::let_through, sigvalue_keyfilter(0, '5'));
    EXPECT_EQ(A::let_through, sigvalue_keyfilter(0, '.'));
    EXPECT_EQ(A::swallow, sigvalue_keyfilter(0, 'a'));
    EXPECT_EQ(A::swallow, sigvalue_keyfilter(0, ' '));
}

}  // namespace

}  // namespace sigvalue_editing_test
