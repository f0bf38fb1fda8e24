// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "zol_parametercolors.h"

namespace {

// Looks built-in colours up by name and checks both the return code and the four numbers written.
// Names are matched exactly, so a capital letter makes a known name unknown. A refused name still
// sets alpha to 1 and leaves the other three as the caller had them.
TEST(ParameterColors, BuiltInColoursByNameAndUnknownNamesRefused)
{
    struct Case {
        const char *name;
        int32_t result;
        double want[4];
    };
    constexpr double left = 0.5;  // what an unknown name leaves in red, green and blue
    const Case cases[] = {
        {"freeze_color", 0, {79 / 255.0, 163 / 255.0, 252 / 255.0, 1.0}},
        {"value_arc", 0, {109 / 255.0, 215 / 255.0, 1.0, 1.0}},
        {"surface_bg", 0, {135 / 255.0, 135 / 255.0, 135 / 255.0, 1.0}},
        {"input_curve_outline_color", 0, {0, 0, 0, 0}},
        {"display_scale_text", 0, {1.0, 1.0, 1.0, 102 / 255.0}},
        {"no_such_color", -1, {left, left, left, 1.0}},
        {"", -1, {left, left, left, 1.0}},
        {"Freeze_color", -1, {left, left, left, 1.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double got[4] = {left, left, left, left};
        EXPECT_EQ(c.result, object_parameter_color_get(nullptr, gensym(c.name), got));
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(c.want[i], got[i]) << i;
    }
    double got[4] = {left, left, left, left};
    // A null name is treated like an unknown one, alpha included.
    EXPECT_EQ(-1, object_parameter_color_get(nullptr, nullptr, got));
    EXPECT_DOUBLE_EQ(1.0, got[3]);
    // Without an array to write to, even a known name is refused.
    EXPECT_EQ(-1, object_parameter_color_get(nullptr, gensym("freeze_color"), nullptr));
}

}  // namespace
