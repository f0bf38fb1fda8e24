// SPDX-License-Identifier: GPL-3.0-or-later
/* Documents and pastes holding numbers no window can show (1e9, 1e308, -1e308, 2^63, infinity,
   negative, zero, the wrong type) open in real windows on the display: the window, the canvas
   and every box get bounds the toolkit can draw, a whole picture of the window is painted, the
   numbers stored in the document read back as they were read, and a window size that cannot
   be shown opens at the default size with one warning. The toolkit's own assertions fail the
   test (toolkit_faults.h). The documents are the files beside this test. */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/desktop/drawable_range.h"
#include "support/console_capture.h"
#include "support/gui/wait_for.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_patcher.h"

namespace hostile_geometry_test {

// The documents beside this file.
std::string fixtures_folder()
{
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/hostile_geometry";
}

std::string read_file(const std::string &name)
{
    std::ifstream in(fixtures_folder() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<double> doubles_of(t_object *o, const char *attribute, int n)
{
    std::vector<double> out(size_t(n), 0.0);
    object_attr_getdouble_array(o, gensym(attribute), n, out.data());
    return out;
}

// Equal as stored: the same bits, so a stored not-a-number or infinity also compares.
bool same(const std::vector<double> &a, const std::vector<double> &b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]) && !(std::isnan(a[i]) && std::isnan(b[i]))) return false;
    return true;
}

// Bounds a toolkit int holds with room for the sums it makes of them.
bool sane(juce::Rectangle<int> r)
{
    const auto fits = [](int v) { return v > -(1 << 28) && v < (1 << 28); };
    return fits(r.getX()) && fits(r.getY()) && fits(r.getRight()) && fits(r.getBottom()) &&
           r.getWidth() >= 0 && r.getHeight() >= 0;
}

size_t warnings_of_size(const ConsoleCapture &capture)
{
    size_t n = 0;
    for (const CapturedLine &line : capture.lines())
        if (line.text.find("can't be shown: opened at 640 x 480") != std::string::npos) ++n;
    return n;
}

class HostileGeometry : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();  // as a windowed run's start-up makes it
    }
    void TearDown() override
    {
        if (patcher) object_free(patcher);
        patcher = nullptr;
    }

    t_object *load(const std::string &file)
    {
        const std::string text = read_file(file);
        EXPECT_FALSE(text.empty()) << file;
        patcher = jpatcher_load_frombuffer(file.c_str(), 0, text.data(), text.size(), 0, nullptr);
        return patcher;
    }
    PatcherComponent *canvas() const
    {
        auto *view = static_cast<t_object *>(
            object_method(patcher, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})));
        if (!view) return nullptr;
        return dynamic_cast<PatcherComponent *>(
            static_cast<juce::Component *>(object_method(view, gensym("patchercomponent"))));
    }
    // Shows the patcher in its window, waits until it is on the screen and paints all of it.
    PatcherComponent *show()
    {
        object_method(patcher, gensym("vis"));
        PatcherComponent *c = canvas();
        if (!c || !gui_wait::waitFor([c] { return c->isShowing(); })) return nullptr;
        juce::Component *window = c->getTopLevelComponent();
        const juce::Image whole = window->createComponentSnapshot(window->getLocalBounds());
        return whole.isValid() ? c : nullptr;
    }
    void expectBoxesSane(PatcherComponent *c)
    {
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
            BoxComponent *box = c->findBoxComponent(b);
            ASSERT_NE(nullptr, box);
            EXPECT_TRUE(sane(box->getBounds())) << box->getBounds().toString();
        }
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *patcher = nullptr;
};

TEST_F(HostileGeometry, AWindowSizeNoWindowCanHaveOpensAtTheDefaultSizeWithOneWarning)
{
    struct Case {
        const char *file;
        bool shown;  // the document's size is what the window gets
    };
    const Case cases[] = {
        {"rect_1e9.zolpat", false},      {"rect_1e308.zolpat", false},
        {"rect_minus_1e308.zolpat", false}, {"rect_2p63.zolpat", false},
        {"rect_infinite.zolpat", false}, {"rect_negative.zolpat", false},
        {"rect_zero.zolpat", false},     {"rect_wrong_type.zolpat", false},
        {"openrect_1e9.zolpat", false},  {"box_at_1e308.zolpat", true},
    };
    // The canvas of documents asking for 640 x 480 and 400 x 300, whatever bars the frame
    // shows beside it.
    const auto canvas_size = [this](const char *file) {
        load(file);
        PatcherComponent *c = show();
        const juce::Point<int> size = c ? juce::Point<int>(c->getWidth(), c->getHeight())
                                        : juce::Point<int>();
        object_free(patcher);
        patcher = nullptr;
        return size;
    };
    const juce::Point<int> defaultSize = canvas_size("rect_default.zolpat");
    const juce::Point<int> plainSize = canvas_size("plain.zolpat");
    ASSERT_EQ(640, defaultSize.x);
    ASSERT_EQ(400, plainSize.x);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        ConsoleCapture capture;
        ASSERT_NE(nullptr, load(k.file));
        const std::vector<double> stored = doubles_of(patcher, "defrect", 4);
        PatcherComponent *c = show();
        ASSERT_NE(nullptr, c);
        juce::Component *window = c->getTopLevelComponent();
        EXPECT_TRUE(sane(window->getBounds())) << window->getBounds().toString();
        EXPECT_GT(window->getWidth(), 50);
        EXPECT_GT(window->getHeight(), 50);
        // On the screen: its top left corner is on a display.
        const juce::Rectangle<int> screen =
            juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
        EXPECT_TRUE(screen.contains(window->getScreenPosition()))
            << window->getScreenBounds().toString() << " on " << screen.toString();
        if (k.shown) {
            EXPECT_EQ(plainSize, juce::Point<int>(c->getWidth(), c->getHeight()));
            EXPECT_EQ(0u, warnings_of_size(capture)) << capture.joined();
        } else {
            EXPECT_EQ(defaultSize, juce::Point<int>(c->getWidth(), c->getHeight()));
            EXPECT_EQ(1u, warnings_of_size(capture)) << capture.joined();
        }
        EXPECT_TRUE(same(stored, doubles_of(patcher, "defrect", 4)));
        object_free(patcher);
        patcher = nullptr;
    }
}

TEST_F(HostileGeometry, BoxesAnywhereAndAtAnyFontSizeGetDrawableBoundsAndKeepTheirNumbers)
{
    // A box's height follows its text's lines, so of its rectangle the place is compared.
    struct Case {
        const char *file;
        const char *attribute;
        int count;
    };
    const Case cases[] = {
        {"box_at_1e308.zolpat", "patching_rect", 2},
        {"box_at_minus_1e308.zolpat", "patching_rect", 2},
        {"box_at_2p63.zolpat", "patching_rect", 2},
        {"box_infinite.zolpat", "patching_rect", 2},
        {"fontsize_1e9.zolpat", "fontsize", 1},
        {"fontsize_1e308.zolpat", "fontsize", 1},
        {"fontsize_2p63.zolpat", "fontsize", 1},
        {"fontsize_negative.zolpat", "fontsize", 1},
        {"fontsize_wrong_type.zolpat", "fontsize", 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        ASSERT_NE(nullptr, load(k.file));
        const auto stored = [&] {
            std::vector<std::vector<double>> all;
            for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
                all.push_back(doubles_of(b, k.attribute, k.count));
            return all;
        };
        const std::vector<std::vector<double>> before = stored();
        ASSERT_FALSE(before.empty());
        PatcherComponent *c = show();
        ASSERT_NE(nullptr, c);
        expectBoxesSane(c);
        EXPECT_TRUE(sane(c->getContent()->getBounds()));
        const std::vector<std::vector<double>> after = stored();
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(same(before[i], after[i])) << testing::PrintToString(before[i])
                                                   << " became " << testing::PrintToString(after[i]);
        object_free(patcher);
        patcher = nullptr;
    }
}

// Pasted through the system clipboard and the canvas's own paste command, as Ctrl+V does.
TEST_F(HostileGeometry, PastedBoxesWithHostileNumbersAreDrawnAndKeepTheirNumbers)
{
    struct Case {
        const char *name;
        const char *text;
        const char *attribute;
        int count;
    };
    const Case cases[] = {
        {"patching_rect 1e308",
         "{ \"boxes\" : [ { \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"print\", "
         "\"id\" : \"obj-9\", \"patching_rect\" : [ 1e308, 1e308, 1e308, 1e308 ] } } ] }",
         "patching_rect", 4},
        {"patching_rect -1e308",
         "{ \"boxes\" : [ { \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"print\", "
         "\"id\" : \"obj-9\", \"patching_rect\" : [ -1e308, -1e308, 60, 22 ] } } ] }",
         "patching_rect", 4},
        {"fontsize 1e9",
         "{ \"boxes\" : [ { \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"print\", "
         "\"id\" : \"obj-9\", \"patching_rect\" : [ 40, 40, 60, 22 ], \"fontsize\" : 1e9 } } ] }",
         "fontsize", 1},
        {"older text, size 1e308", "#P newex 1e308 1e308 1e308 1e308 print;", "patching_rect", 4},
        {"older text, font 2^63", "#P newex 40 40 60 9223372036854775808 print;", "patching_rect", 4},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(nullptr, load("plain.zolpat"));
        PatcherComponent *c = show();
        ASSERT_NE(nullptr, c);
        juce::SystemClipboard::copyTextToClipboard(k.text);
        c->pasteCommand(false);
        t_object *last = nullptr;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            last = b;
        ASSERT_NE(jpatcher_get_firstobject(patcher), last);
        const std::vector<double> pasted = doubles_of(last, k.attribute, k.count);
        juce::Component *window = c->getTopLevelComponent();
        EXPECT_TRUE(window->createComponentSnapshot(window->getLocalBounds()).isValid());
        expectBoxesSane(c);
        EXPECT_TRUE(sane(c->getContent()->getBounds()));
        EXPECT_TRUE(same(pasted, doubles_of(last, k.attribute, k.count)));
        object_free(patcher);
        patcher = nullptr;
    }
}

// A box of one 5 MB word is far wider than any picture may be: it keeps none and is drawn
// straight onto the canvas, only the part of its text that shows.
TEST_F(HostileGeometry, AOneWordBoxOfFiveMegabytesIsDrawnWithoutAPictureOfItsWholeSize)
{
    const std::string word(5 << 20, 'w');
    const std::string text = "{ \"patcher\" : { \"rect\" : [ 100, 100, 400, 300 ], \"boxes\" : [ "
                             "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"" +
                             word + "\", \"id\" : \"obj-1\", \"patching_rect\" : [ 20, 20, 60, 22 ] } } ] } }";
    patcher = jpatcher_load_frombuffer("longword.zolpat", 0, text.data(), text.size(), 0, nullptr);
    ASSERT_NE(nullptr, patcher);
    PatcherComponent *c = show();
    ASSERT_NE(nullptr, c);
    expectBoxesSane(c);
    t_object *b = jpatcher_get_firstobject(patcher);
    ASSERT_NE(nullptr, b);
    BoxComponent *box = c->findBoxComponent(b);
    ASSERT_NE(nullptr, box);
    ASSERT_FALSE(drawable_range::picture_fits(box->getWidth(), box->getHeight()))
        << box->getBounds().toString();
    EXPECT_EQ(nullptr, box->getCachedComponentImage());
}

// Messages may carry what no document can (not a number): the view's "rect" and "windowrect"
// still leave a window the toolkit can place.
TEST_F(HostileGeometry, HostileRectMessagesLeaveAWindowTheToolkitCanPlace)
{
    const double nan = std::nan(""), huge = 1e308, twoTo63 = 9223372036854775808.0;
    const double values[] = {nan, huge, -huge, twoTo63, 0.0, -400.0, 1e9};
    ASSERT_NE(nullptr, load("plain.zolpat"));
    PatcherComponent *c = show();
    ASSERT_NE(nullptr, c);
    auto *view = static_cast<t_object *>(
        object_method(patcher, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})));
    ASSERT_NE(nullptr, view);
    juce::Component *window = c->getTopLevelComponent();
    for (const char *attribute : {"rect", "windowrect"})
        for (double v : values) {
            SCOPED_TRACE(std::string(attribute) + " " + std::to_string(v));
            t_atom av[4];
            for (t_atom &a : av) atom_setfloat(&a, v);
            object_attr_setvalueof(view, gensym(attribute), 4, av);
            EXPECT_TRUE(sane(window->getBounds())) << window->getBounds().toString();
            EXPECT_TRUE(window->createComponentSnapshot(window->getLocalBounds()).isValid());
        }
}

}  // namespace hostile_geometry_test

// A stored or default window place made for another screen opens inside the one it falls on:
// the console's default place on a screen 1280 wide, a window larger than the screen, one
// above and left of it; one already inside keeps its place.
TEST(WindowPlace, AFrameIsBroughtInsideTheScreenArea)
{
    const juce::Rectangle<int> screen(0, 0, 1280, 1024);
    const juce::Rectangle<int> second(1280, 0, 640, 1024);  // a second screen to the right
    struct Case {
        const char *what;
        juce::Rectangle<int> area, frame, want;
    };
    const Case cases[] = {
        {"inside", screen, {100, 100, 640, 480}, {100, 100, 640, 480}},
        {"past the right edge", screen, {730, 100, 575, 480}, {705, 100, 575, 480}},
        {"past the bottom", screen, {100, 900, 400, 300}, {100, 724, 400, 300}},
        {"left of and above", screen, {-300, -50, 400, 300}, {0, 0, 400, 300}},
        {"larger than the screen", screen, {50, 50, 3000, 2000}, {0, 0, 1280, 1024}},
        {"a screen not at the origin", second, {1900, 100, 575, 480}, {1345, 100, 575, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const juce::Rectangle<int> got = drawable_range::inside_area(c.frame, c.area);
        EXPECT_EQ(c.want, got) << got.toString();
        EXPECT_TRUE(c.area.contains(got)) << got.toString();
    }
    EXPECT_EQ(juce::Rectangle<int>(5, 6, 7, 8),
              drawable_range::inside_area({5, 6, 7, 8}, {}));  // no screen known: as it was
}
