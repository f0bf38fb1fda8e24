// SPDX-License-Identifier: GPL-3.0-or-later
/* The "keyshift" box loaded from its module (entry point "main"): roots by name or pitch class
   in the left inlet, modes by name or intervals in the right, the eight degrees out of outlets
   0 to 7 left to right and the list out of outlet 8, every bad input posted and ignored, the
   panel's two bands, and the line the module writes when it is attached. */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"

namespace keyshift_test {

using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

class KeyshiftBox : public interface_box_fixture::InterfaceBoxTest {
protected:
    t_object *scale(const std::string &messages = "")
    {
        t_object *b = uiBox("keyshift", 682, 68, messages);
        if (!b || object_classname(object(b)) != gensym("keyshift")) return nullptr;
        heard(b).take();
        return b;
    }
    static void mode(t_object *b, const std::string &text)
    {
        message_fixture::send_text(inlet_nth(object(b), 1), text.c_str());
    }
    // The degrees as the outlets send them, left to right, then the list.
    static lines degrees(std::vector<int> values)
    {
        lines out;
        std::string list = "8: list";
        for (size_t i = 0; i < values.size(); ++i) {
            out.push_back(std::to_string(i) + ": int " + std::to_string(values[i]));
            list += " " + std::to_string(values[i]);
        }
        out.push_back(list);
        return out;
    }
};

TEST_F(KeyshiftBox, RootAndModeGiveEightDegreesNotReducedModulo12)
{
    struct Case {
        const char *root, *mode;
        std::vector<int> out;
    };
    const Case cases[] = {
        {"d", "dorian", {2, 4, 5, 7, 9, 11, 12, 14}},
        {"C", "major", {0, 2, 4, 5, 7, 9, 11, 12}},
        {"b", "Locrian", {11, 12, 14, 16, 17, 19, 21, 23}},
        {"eb", "minor", {3, 5, 6, 8, 10, 11, 13, 15}},
        {"G#", "lydian_#2", {8, 11, 12, 14, 15, 17, 19, 20}},
        {"a#", "2 1 2 2 1 3 1", {10, 12, 13, 15, 17, 18, 21, 22}},  // harmonic minor
        {"f", "1 2 1 2 2 2 2 9 9", {5, 6, 8, 9, 11, 13, 15, 17}},  // beyond seven: not used
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.root) + " " + c.mode);
        t_object *b = scale();
        ASSERT_NE(nullptr, b);
        tell(b, c.root);
        mode(b, c.mode);
        EXPECT_EQ(degrees(c.out), heard(b).take());
        tell(b, "int 0");  // a new root sends again
        std::vector<int> from_c;
        for (int v : c.out) from_c.push_back(v - c.out[0]);
        EXPECT_EQ(degrees(from_c), heard(b).take());
    }
}

TEST_F(KeyshiftBox, NothingIsSentUntilRootAndModeAreSet)
{
    t_object *b = scale();
    ASSERT_NE(nullptr, b);
    mode(b, "dorian");
    EXPECT_EQ(lines{}, heard(b).take());
    tell(b, "int 2");
    EXPECT_EQ(degrees({2, 4, 5, 7, 9, 11, 12, 14}), heard(b).take());
    t_object *other = scale("e");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(lines{}, heard(other).take());
}

TEST_F(KeyshiftBox, BadInputIsPostedAndChangesNothing)
{
    const std::string long_name(1000, 'Q');
    const std::string cut(255, 'q');
    struct Case {
        const char *name;
        std::string left, right;
        std::string posted;
    };
    const Case cases[] = {
        {"int 12", "12", "", "keyshift: bad note ignored (12)"},
        {"int -1", "-1", "", "keyshift: bad note ignored (-1)"},
        {"a table name of mixed case", "C#/Db", "", "keyshift: bad note ignored (c#/db)"},
        {"an unknown name", "h", "", "keyshift: bad note ignored (h)"},
        {"a long name", long_name, "", "keyshift: bad note ignored (" + cut + ")"},
        {"an unknown mode", "", "Blues", "keyshift: bad mode ignored (blues)"},
        {"a long mode", "", long_name, "keyshift: bad mode ignored (" + cut + ")"},
        {"six intervals", "", "2 2 1 2 2 2", "keyshift: insufficient intervals"},
        {"one interval", "", "list 2", "keyshift: insufficient intervals"},
        {"no such row", "", "1 1 1 1 1 1 6", "keyshift: bad interval sequence ignored"},
        {"a float", "", "2 2 1 2 2 2 1.", "keyshift: bad interval sequence ignored"},
        {"a word", "", "list 2 2 1 two 2 2 1", "keyshift: bad interval sequence ignored"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = scale("d");
        ASSERT_NE(nullptr, b);
        mode(b, "dorian");
        heard(b).take();
        console.clear();
        if (!c.left.empty()) tell(b, c.left);
        if (!c.right.empty()) mode(b, c.right);
        EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        EXPECT_EQ(lines{}, heard(b).take());
        tell(b, "bang");  // no such message: the state is read back by sending a root
        console.clear();
        tell(b, "d");
        EXPECT_EQ(degrees({2, 4, 5, 7, 9, 11, 12, 14}), heard(b).take());
    }
}

TEST_F(KeyshiftBox, TheRightInletTakesNoRootNumbers)
{
    t_object *b = scale("c");
    ASSERT_NE(nullptr, b);
    mode(b, "major");
    heard(b).take();
    console.clear();
    mode(b, "5");
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
    tell(b, "int 1");  // the left inlet: the display name "C#/Db" becomes the root
    EXPECT_EQ(degrees({1, 3, 5, 6, 8, 10, 12, 13}), heard(b).take());
}

TEST_F(KeyshiftBox, AssistNamesEveryInletAndOutlet)
{
    t_object *b = scale();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("Root - note name (symbol) or pitch class value (int)",
              assist(b, ZOL_ASSIST_INLET, 0));
    EXPECT_EQ("Mode - mode name (symbol) or pitch intervals (list)",
              assist(b, ZOL_ASSIST_INLET, 1));
    EXPECT_EQ("Scale degree 1 (tonic)", assist(b, ZOL_ASSIST_OUTLET, 0));
    EXPECT_EQ("Scale degree 2", assist(b, ZOL_ASSIST_OUTLET, 1));
    EXPECT_EQ("Scale degree 8", assist(b, ZOL_ASSIST_OUTLET, 7));
    EXPECT_EQ("Interval list", assist(b, ZOL_ASSIST_OUTLET, 8));
    EXPECT_EQ(9, outlet_count(object(b)));
    EXPECT_EQ(2, inlet_count(object(b)));
}

TEST_F(KeyshiftBox, ColoursAndSizeDefaultAsSaved)
{
    t_object *b = scale();
    ASSERT_NE(nullptr, b);
    double rgba[4] = {};
    object_attr_getdouble_array(object(b), gensym("topcolor"), 4, rgba);
    EXPECT_EQ((std::vector<double>{0.76, 0.71, 0.81, 1}), std::vector<double>(rgba, rgba + 4));
    object_attr_getdouble_array(object(b), gensym("bottomcolor"), 4, rgba);
    EXPECT_EQ((std::vector<double>{0.608, 0.568, 0.648, 1}), std::vector<double>(rgba, rgba + 4));
    t_object *patcher = openPatcher(R"({"patcher":{"rect":[0,0,800,200],"boxes":[)"
                                    R"({"box":{"id":"obj-1","zolclass":"keyshift"}}]}})");
    ASSERT_NE(nullptr, patcher);
    const std::vector<t_object *> made = commands_fixture::boxes_of(patcher);
    ASSERT_EQ(1u, made.size());
    double rect[4] = {};
    object_attr_getdouble_array(made[0], gensym("patching_rect"), 4, rect);
    EXPECT_EQ(682, rect[2]);
    EXPECT_EQ(68, rect[3]);
}

// The top band runs from topcolor to bottomcolor over 46/67 of the height, the bottom band
// again over the rest; the texts are drawn in fontcolor over them, the description only for a
// mode that has one.
TEST_F(KeyshiftBox, ThePanelDrawsTwoGradientBandsAndTheTexts)
{
    t_object *b = scale("topcolor 1 0 0 1;bottomcolor 0 0 1 1;fontcolor 0 1 0 1");
    ASSERT_NE(nullptr, b);
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    struct Probe {
        double x, y;
        juce::Colour want;
    };
    const Probe probes[] = {
        {600, 1, juce::Colours::red},     // the top of the top band
        {600, 45.5, juce::Colours::blue},  // its bottom
        {600, 47.5, juce::Colours::red},  // the top of the bottom band
        {600, 67, juce::Colours::blue},
    };
    for (const Probe &p : probes) {
        const juce::Colour got = pixel(image, b, p.x, p.y);
        EXPECT_TRUE(near(p.want, got, 50)) << p.x << "," << p.y << " " << describe(got);
    }
    auto green_in = [&](const juce::Image &im, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx)
                n += near(juce::Colours::lime, pixel(im, b, xx, yy), 60);
        return n;
    };
    const int description_before = green_in(image, 260, 600, 48, 67);
    tell(b, "c");
    mode(b, "harmonic_minor");
    image = snapshot(b);
    EXPECT_EQ(0, description_before);
    EXPECT_GT(green_in(image, 260, 600, 48, 67), 20);  // "mode 1 of the harmonic minor scale"
    EXPECT_GT(green_in(image, 140, 600, 2, 44), 50);   // "Harmonic minor"
    EXPECT_GT(green_in(image, 4, 120, 2, 44), 20);     // "C"
}

/* The panel's four texts, drawn the way the box draws them (Arial: the names at 36/67 of the
   height on the top band, the intervals and the description at 14/67 on the bottom one) in
   black on white, beside the box painted with white bands and black text. Pixels inside the
   rounded corners are skipped; elsewhere the two differ only where a text differs (one other
   digit changes a few dozen pixels). */
struct PanelTexts {
    std::string root, mode, intervals, description;
};

class KeyshiftTexts : public KeyshiftBox {
protected:
    static constexpr int W = 682, H = 68;
    static void draw(t_jgraphics *g, const std::string &text, double x, double above)
    {
        double width = 0, height = 0;
        jgraphics_text_measure(g, text.c_str(), &width, &height);
        jgraphics_move_to(g, x, above + height);
        jgraphics_show_text(g, text.c_str());
    }
    // Pixels of the box (painted in white and black) that differ from the texts drawn there.
    int mismatches(t_object *b, const PanelTexts &want)
    {
        t_jsurface *surface = jgraphics_image_surface_create(0, W, H);
        t_jgraphics *g = surface ? jgraphics_create(surface) : nullptr;
        if (!g) {
            jgraphics_surface_destroy(surface);
            return -1;
        }
        jgraphics_set_source_rgba(g, 1, 1, 1, 1);
        jgraphics_rectangle(g, 0, 0, W, H);
        jgraphics_fill(g);
        jgraphics_set_source_rgba(g, 0, 0, 0, 1);
        jgraphics_select_font_face(g, "Arial", 0, 0);
        const double band = 46.0 / 67 * H, margin = 6.0 / 681 * W;
        jgraphics_set_font_size(g, 36.0 * H / 67);
        draw(g, want.root, margin, -4.0 * H / 67);
        draw(g, want.mode, 134.0 / 681 * W + margin, -4.0 * H / 67);
        jgraphics_set_font_size(g, 14.0 * H / 67);
        draw(g, want.intervals, margin, band);
        draw(g, want.description, 254.0 / 681 * W + margin, band);
        jgraphics_destroy(g);
        // The corners of the four rounded rectangles.
        const double radius = 8.0 * H / 67 + 1;
        const double lefts[] = {0, 134.0 / 681 * W, 0, 254.0 / 681 * W};
        const double rights[] = {134.0 / 681 * W, W, 254.0 / 681 * W, W};
        const double tops[] = {0, 0, band, band}, bottoms[] = {band, band, H, H};
        auto in_corner = [&](int px, int py) {
            for (int r = 0; r < 4; ++r) {
                const bool near_x = px < lefts[r] + radius || px >= rights[r] - radius;
                const bool near_y = py < tops[r] + radius || py >= bottoms[r] - radius;
                const bool inside = px >= lefts[r] - 1 && px < rights[r] + 1 &&
                                    py >= tops[r] - 1 && py < bottoms[r] + 1;
                if (inside && near_x && near_y) return true;
            }
            return false;
        };
        const juce::Image image = snapshot(b);
        int differ = 0;
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) {
                if (in_corner(px, py)) continue;
                double rgba[4] = {};
                jgraphics_image_surface_get_pixel(surface, px, py, rgba);
                const juce::Colour drawn = juce::Colour::fromFloatRGBA(
                    float(rgba[0]), float(rgba[1]), float(rgba[2]), 1.f);
                differ += !near(drawn, pixel(image, b, px, py), 60);
            }
        }
        jgraphics_surface_destroy(surface);
        return differ;
    }
    t_object *plain(const std::string &messages = "")
    {
        return scale("topcolor 1 1 1 1;bottomcolor 1 1 1 1;fontcolor 0 0 0 1" +
                     (messages.empty() ? "" : ";" + messages));
    }
};

TEST_F(KeyshiftTexts, ThePanelShowsRootModeIntervalsAndDescription)
{
    struct Case {
        const char *root, *mode;
        PanelTexts want;
    };
    const Case cases[] = {
        {"", "", {"=====", "=====", "Degree_distances: =====", ""}},
        {"int 1", "", {"C#/Db", "=====", "Degree_distances: =====", ""}},
        {"", "dorian",
         {"=====", "Dorian", "Degree_distances: 2 1 2 2 2 1 2 ", "mode 2 of the major scale"}},
        {"c", "2 1 2 2 1 3 1",
         {"C", "Harmonic minor", "Degree_distances: 2 1 2 2 1 3 1 ",
          "mode 1 of the harmonic minor scale"}},
        {"int 10", "major",
         {"A#/Bb", "Major", "Degree_distances: 2 2 1 2 2 2 1 ", "mode 1 of the major scale"}},
        {"g", "minor",
         {"G", "Minor", "Degree_distances: 2 1 2 2 1 2 2 ", "mode 6 of the major scale"}},
        {"f#", "Mixolydian_b2",
         {"F#", "Mixolydian b2", "Degree_distances: 1 3 1 2 2 1 2 ",
          "mode 5 of the harmonic major scale"}},
        {"e", "locrian_b4",
         {"E", "Locrian b4", "Degree_distances: 1 2 1 2 2 2 2 ",
          "mode 7 of the melodic minor scale"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.root) + " / " + c.mode);
        t_object *b = plain();
        ASSERT_NE(nullptr, b);
        if (*c.root) tell(b, c.root);
        if (*c.mode) mode(b, c.mode);
        EXPECT_LE(mismatches(b, c.want), 2);
    }
}

// The comparison sees a text that differs by one character.
TEST_F(KeyshiftTexts, AnotherTextDoesNotPass)
{
    t_object *b = plain();
    ASSERT_NE(nullptr, b);
    tell(b, "c");
    mode(b, "2 1 2 2 1 3 1");
    const PanelTexts right{"C", "Harmonic minor", "Degree_distances: 2 1 2 2 1 3 1 ",
                           "mode 1 of the harmonic minor scale"};
    ASSERT_LE(mismatches(b, right), 2);
    PanelTexts wrong = right;
    wrong.description = "mode 2 of the harmonic minor scale";
    EXPECT_GT(mismatches(b, wrong), 10);
    wrong = right;
    wrong.root = "C#/Db";
    EXPECT_GT(mismatches(b, wrong), 10);
    wrong = right;
    wrong.intervals = "Degree_distances: 2 1 2 2 1 2 2 ";
    EXPECT_GT(mismatches(b, wrong), 10);
    wrong = right;
    wrong.mode = "Harmonic_minor";
    EXPECT_GT(mismatches(b, wrong), 10);
}

TEST_F(KeyshiftBox, NoBoxWithoutACreationDictionary)
{
    scale();  // the class is loaded
    t_object *made = static_cast<t_object *>(object_new(gensym("box"), gensym("keyshift")));
    EXPECT_EQ(nullptr, made);
    if (made) object_free(made);
}

// A fresh copy of the module, attached under another name, says so on the debugger output.
TEST_F(KeyshiftBox, AttachingTheModuleWritesItsFileName)
{
    t_object *b = scale();
    ASSERT_NE(nullptr, b);
    Dl_info info{};
    // A method of the class lies in the module's file.
    void *entry = reinterpret_cast<void *>(object_getmethod(object(b), gensym("assist")));
    ASSERT_NE(nullptr, entry);
    ASSERT_NE(0, dladdr(entry, &info));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zol_keyshift_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "keyshift_copy.zxt64";
    std::filesystem::copy_file(info.dli_fname, copy,
                               std::filesystem::copy_options::overwrite_existing);
    console.clear();
    void *handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, handle) << dlerror();
    EXPECT_NE(nullptr, dlsym(handle, "main"));
    EXPECT_EQ(1u, console.debugCount("DLL_PROCESS_ATTACH: " + copy.string() + "\n"));
    dlclose(handle);
    std::filesystem::remove_all(folder);
}

}  // namespace keyshift_test
