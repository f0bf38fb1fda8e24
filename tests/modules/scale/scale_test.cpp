// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scale" module: linear, power and classic exponential mapping, lists, "bang", the cold
   parameter inlets, the refused list at a cold inlet and the warning for patchers saved when
   the curves differed. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/message_fixture.h"

namespace scale_test {

namespace {

using namespace message_fixture;

class ScaleMap : public ObjectTableTest {};

TEST_F(ScaleMap, MapsNumbersListsAndBang)
{
    const Case cases[] = {
        {"scale", {"127", "63.5", "0"}, {"0: float 1.0", "0: float 0.5", "0: float 0.0"}},
        {"scale", {"64"}, {"0: float 0.503937"}},  // an int maps as a float without arguments
        {"scale 0 127 0 100", {"64", "127"}, {"0: int 50", "0: int 100"}},
        {"scale 0 127 0 100", {"-64"}, {"0: int -50"}},  // truncated toward zero
        {"scale 0 127 0 100.", {"64"}, {"0: float 50.3937"}},
        // An empty input range: the low input maps to the low output, the rest far outside.
        {"scale 5 5 0 1.", {"5", "6"}, {"0: float 0.0", "0: float 4.5036e+15"}},
        {"scale 5 5 0 1", {"6"}, {"0: int 4503599627370496"}},
        // Power curve.
        {"scale 0 127 0 1 2. @classic 0", {"63.5", "127"}, {"0: float 0.25", "0: float 1.0"}},
        {"scale 0 127 0 1 2. @classic 0", {"-63.5"}, {"0: float -0.25"}},  // mirrored
        {"scale 0 127 0 1 0.5 @classic 0", {"31.75"}, {"0: float 0.5"}},   // square root
        // Classic exponential: base^(x - 127) over the output range.
        {"scale 0 127 0 1 2.", {"127", "126", "0"},
         {"0: float 1.0", "0: float 0.5", "0: float 0.0"}},
        {"scale 0 127 0 1 0.5", {"31.75"}, {"0: float 0.25"}},  // a base below 1 is linear
        {"scale 127 0 0 1 2.", {"0", "1", "127"}, {"0: float 1.0", "0: float 0.5", "0: float 0.0"}},
        {"scale -10 10 0 1 2.", {"10", "9"}, {"0: float 1.0", "0: float 0.5"}},
        // A positive input minimum is added, not subtracted: 20 lands at 2^20, kept as saved
        // patches expect it.
        {"scale 10 20 0 1 2.", {"20"}, {"0: float 1.04858e+06"}},
        // Lists: element by element, with anything but a number as 0.
        {"scale", {"0 127"}, {"0: list 0.0 1.0"}},
        {"scale 0 127 0 100", {"0 64 127"}, {"0: list 0 50 100"}},
        {"scale", {"list 0 foo 127"}, {"0: list 0.0 0.0 1.0"}},
        {"scale", {"list"}, {}},
        // "bang" maps the last input again, one number or a list.
        {"scale", {"bang"}, {"0: float 0.0"}},
        {"scale", {"63.5", "bang"}, {"0: float 0.5", "0: float 0.5"}},
        {"scale", {"0 127", "bang"}, {"0: list 0.0 1.0", "0: list 0.0 1.0"}},
        {"scale", {"0 127", "63.5", "bang"},
         {"0: list 0.0 1.0", "0: float 0.5", "0: float 0.5"}},
        // The cold inlets set the parameters and send nothing.
        {"scale", {"1> 10", "2> 20", "3> 0", "4> 100", "15"}, {"0: float 50.0"}},
        {"scale", {"2> 254", "127", "1> bang"}, {"0: float 0.5"}},
        {"scale 0 127 0 1.", {"5> 2.", "126"}, {"0: float 0.5"}},
        {"scale 0 127 0 1. @classic 0", {"5> 0.5", "31.75"}, {"0: float 0.5"}},
        {"scale 0 127 0 1 2.", {"5> 1", "63.5"}, {"0: float 0.5"}},
        {"scale 0 127 0 1 2.", {"3> 1", "4> 0", "126"}, {"0: float 0.5"}},
        {"scale 0 127 0 1 2. @classic 0", {"5> -3", "127"}, {"0: float 1.0"}},
    };
    run(cases);
}

TEST_F(ScaleMap, ListAtAColdInletIsRefused)
{
    t_object *x = object_from(p, "scale");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    ConsoleCapture console;
    feed(x, {"3> 1 2", "0.0"});
    EXPECT_EQ(1u, console.count("accepts list only in the left inlet"));
    EXPECT_EQ((std::vector<std::string>{"0: float 0.0"}), heard.take());  // output low unchanged
}

TEST_F(ScaleMap, WarnsForCurvesSavedByVersionsThatDrewThemDifferently)
{
    const char *warning =
        "exponential behavior changed since patcher was saved, see help file for details";
    struct Row {
        int minor, revision;
        const char *text;
        size_t warnings;
    };
    const Row rows[] = {
        {0, 2, "scale 0 127 0 1 2. @classic 0", 1}, {0, 0, "scale 0 127 0 1 0.5 @classic 0", 1},
        {0, 4, "scale 0 127 0 1 2. @classic 0", 0}, {1, 0, "scale 0 127 0 1 2. @classic 0", 0},
        {0, 3, "scale 0 127 0 1 2.", 0},            {0, 3, "scale 0 127 0 1 1. @classic 0", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " 6." + std::to_string(row.minor) + "." +
                     std::to_string(row.revision));
        ConsoleCapture console;
        std::string json = "{\"patcher\":{\"appversion\":{\"major\":6,\"minor\":" +
                           std::to_string(row.minor) + ",\"revision\":" +
                           std::to_string(row.revision) +
                           "},\"boxes\":[{\"box\":{\"zolclass\":\"newobj\",\"text\":\"" +
                           row.text + "\"}}]}}";
        ASSERT_NE(nullptr, from_text(json));
        EXPECT_EQ(row.warnings, console.count(warning));
    }
    ConsoleCapture console;
    ASSERT_NE(nullptr, object_from(p, "scale 0 127 0 1 2. @classic 0"));  // no saved version
    EXPECT_EQ(0u, console.count(warning));
}

TEST_F(ScaleMap, AssistTexts)
{
    t_object *x = object_from(p, "scale");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Number to be scaled", assist(x, 1, 0));
    EXPECT_EQ("Exponential Base Value", assist(x, 1, 5));
    EXPECT_EQ("Scaled Output Value", assist(x, 2, 0));
}

}  // namespace

}  // namespace scale_test
