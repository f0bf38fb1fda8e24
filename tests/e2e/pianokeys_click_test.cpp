// SPDX-License-Identifier: GPL-3.0-or-later
/* A person plays a key of a keyboard slider in the real zolrt: a small patcher holds a
   "pianokeys" box whose note and velocity outlets feed a "pack" box and on to "print"; the file
   opens locked, and a click low on the third white key (D, 38) prints that note with the
   velocity of the click's height: 19 for 45 pixels down a 53-pixel key. The key is drawn lit
   afterwards. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace pianokeys_click_test {

namespace {

using e2e::count_of;

TEST(Desktop, AClickOnAKeyboardKeyPrintsItsNoteAndVelocity)
{
    e2e::Scenario s("pianokeys_click");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/keys.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 460.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "pianokeys",)"
        << R"( "patching_rect": [40.0, 40.0, 336.0, 53.0]}},)"
        << R"({"box": {"id": "obj-2", "zolclass": "newobj", "text": "pack 0 0",)"
        << R"( "patching_rect": [40.0, 140.0, 60.0, 22.0]}},)"
        << R"({"box": {"id": "obj-3", "zolclass": "newobj", "text": "print",)"
        << R"( "patching_rect": [40.0, 200.0, 40.0, 22.0]}}],)"
        << R"( "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},)"
        << R"({"patchline": {"source": ["obj-1", 1], "destination": ["obj-2", 1]}},)"
        << R"({"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("keys")));
    const juce::Rectangle<int> keysRect(40, 40, 336, 53);
    juce::Image drawn;
    ASSERT_TRUE(s.until("keyboard drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, keysRect + s.canvasOrigin, s.canvas);
    }, &drawn));
    ASSERT_TRUE(s.step("focus the window", s.click({400, 260})));
    s.step("nothing printed before the click", count_of(run.output(), "print:") == 0u,
           run.output());
    const juce::Point<int> key{40 + 18, 40 + 45};
    ASSERT_TRUE(s.step("click the D key", s.click(key)));
    ASSERT_TRUE(s.step("its note and velocity are printed", e2e::folder_until(s.folder, [&] {
        return count_of(run.output(), "print: 38 19\n") == 1u;
    }), run.output()));
    const juce::Rectangle<int> keyArea(40 + 13, 40 + 35, 10, 10);
    ASSERT_TRUE(s.until("the key is lit", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, drawn, keyArea + s.canvasOrigin) > 20;
    }));
    s.shot("after the click");
    s.quit(run);
    s.step("printed once in all", count_of(run.output(), "print: 38 19\n") == 1u, run.output());
}

}  // namespace

}  // namespace pianokeys_click_test
