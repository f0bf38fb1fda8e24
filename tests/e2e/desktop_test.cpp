// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt program on an X server of the test's own, driven with real X input and read
   back from screenshots, the way a person meets it: a patcher file opens in a window whose
   title names the file, every box is drawn where the file places it and a cord in the cord
   colour; in an unlocked patcher a double-click on the empty canvas makes an object box that
   takes typed text, drawn where the canvas was clicked. Each failed step names itself and keeps a
   screenshot in the test's output folder. */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/xsession.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_object.h"

namespace {

struct Box {
    std::string text;
    juce::Rectangle<int> rect;  // patcher units, which a view at zoom 1 shows as pixels
};

std::string text_of(const std::string &file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The boxes of a patcher file, read by the runtime's own JSON reader.
std::vector<Box> boxes_of(const std::string &file)
{
    std::vector<Box> boxes;
    t_dictionary *document = dictionary_fromjsontext(text_of(file).c_str());
    t_dictionary *patcher = nullptr;
    t_atomarray *list = nullptr;
    if (document && dictionary_getdictionary(document, gensym("patcher"),
                                             reinterpret_cast<t_object **>(&patcher)) == 0 &&
        dictionary_getatomarray(patcher, gensym("boxes"), reinterpret_cast<t_object **>(&list)) == 0) {
        t_atom_long count = 0;
        t_atom *entries = nullptr;
        atomarray_getatoms(list, &count, &entries);
        for (t_atom_long i = 0; i < count; ++i) {
            auto *entry = reinterpret_cast<t_dictionary *>(atom_getobj(entries + i));
            t_dictionary *box = nullptr;
            if (dictionary_getdictionary(entry, gensym("box"), reinterpret_cast<t_object **>(&box)))
                continue;
            const char *text = nullptr;
            dictionary_getstring(box, gensym("text"), &text);
            int32_t n = 0;
            t_atom *got = nullptr;
            dictionary_getatoms(box, gensym("patching_rect"), &n, &got);
            if (n != 4 || !got) continue;
            boxes.push_back({text ? text : "",
                             {int(atom_getfloat(got)), int(atom_getfloat(got + 1)),
                              int(atom_getfloat(got + 2)), int(atom_getfloat(got + 3))}});
        }
    }
    if (document) object_free(document);
    return boxes;
}

bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// One scenario: its output folder, its X server and the named steps that fail with a
// screenshot kept beside the run's output.
class Scenario {
public:
    explicit Scenario(const std::string &name)
        : folder(std::string(ZOL_E2E_OUTPUT) + "/" + name)
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    // Fails the step when ok is false, keeping the screen as <folder>/<step>.png.
    bool step(const std::string &name, bool ok, const std::string &detail = "")
    {
        if (ok) return true;
        std::string shot = folder + "/" + name + ".png";
        x.screenshot(shot);
        ADD_FAILURE() << "step \"" << name << "\" failed" << (detail.empty() ? "" : ": ")
                      << detail << " (screen kept in " << shot << ")";
        return false;
    }

    // The visible window titled title, and its place on the screen.
    bool window(const std::string &title, juce::Rectangle<int> &bounds)
    {
        std::string id, geometry;
        if (!x.xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, &id))
            return false;
        id = id.substr(0, id.find('\n'));
        if (!x.xdotool({"getwindowgeometry", "--shell", id}, &geometry)) return false;
        std::map<std::string, int> values;
        std::istringstream lines(geometry);
        for (std::string line; std::getline(lines, line);)
            if (size_t eq = line.find('='); eq != std::string::npos)
                values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        bounds = {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
        windowId = id;
        return !bounds.isEmpty();
    }

    juce::Image shot(const std::string &name) { return x.screenshot(folder + "/" + name + ".png"); }

    // The step holds once the screen shows what seen looks for: the program paints when its
    // message loop comes round to it, so screenshots are taken until one shows it, for at most
    // half a minute (a program that never paints it fails rather than hangs the suite).
    template <typename Seen>
    bool until(const std::string &name, Seen seen, juce::Image *last = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        juce::Image screen;
        do {
            screen = shot(name);
            if (screen.isValid() && seen(screen)) {
                if (last) *last = screen;
                return true;
            }
        } while (std::chrono::steady_clock::now() < end);
        return step(name, false, "not seen on the screen");
    }

    XSession x;
    std::string folder;
    std::string windowId;
};

// The canvas colour: the commonest colour of a patch near the window's bottom right corner,
// where no box lies (grid dots, where shown, are the rare ones).
juce::Colour canvas_colour(const juce::Image &screen, juce::Rectangle<int> window)
{
    std::map<juce::uint32, int> counts;
    for (int y = window.getBottom() - 24; y < window.getBottom() - 4; ++y)
        for (int x = window.getRight() - 24; x < window.getRight() - 4; ++x)
            ++counts[screen.getPixelAt(x, y).getARGB()];
    auto commonest = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > commonest->second) commonest = it;
    return juce::Colour(commonest->first);
}

// Whether the box's inside (kept clear of its edges, so a pixel or two of offset does not
// matter) is drawn over the canvas: most sampled points differ from the canvas colour.
bool drawn_over(const juce::Image &screen, juce::Rectangle<int> onScreen, juce::Colour background)
{
    juce::Rectangle<int> inside = onScreen.reduced(4, 4);
    int differing = 0, samples = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            int x = inside.getX() + inside.getWidth() * i / 4;
            int y = inside.getY() + inside.getHeight() * j / 2;
            ++samples;
            differing += !near(screen.getPixelAt(x, y), background, 12);
        }
    return differing * 2 > samples;
}

bool clean_run(const std::string &errors, std::string &found)
{
    for (const char *mark : {"AddressSanitizer", "runtime error:", "LeakSanitizer",
                             "JUCE Assertion failure"}) {
        if (errors.find(mark) != std::string::npos) {
            found = mark;
            return false;
        }
    }
    return true;
}

TEST(Desktop, ExampleOpensInAWindowDrawnWhereItsFileSays)
{
    Scenario s("example_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/route_select.zolpat";
    std::filesystem::copy_file(std::string(ZOL_EXAMPLES_DIR) + "/route_select.zolpat", file);
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));

    juce::Rectangle<int> window;
    ASSERT_TRUE(s.step("window titled by the file", s.window("route_select", window)));
    std::vector<Box> boxes = boxes_of(file);
    ASSERT_TRUE(s.step("read the file's boxes", boxes.size() >= 2u));

    // The canvas fills the window from its top left corner, at zoom 1.
    juce::Colour canvas;
    const juce::Point<int> origin = window.getTopLeft();
    juce::Image screen;
    ASSERT_TRUE(s.until("patcher drawn", [&](const juce::Image &shown) {
        canvas = canvas_colour(shown, window);
        return drawn_over(shown, boxes.front().rect + origin, canvas);
    }, &screen));
    for (const Box &b : boxes) {
        juce::Rectangle<int> at = b.rect + origin;
        s.step("box \"" + b.text + "\" drawn at its patching_rect", drawn_over(screen, at, canvas),
               "at " + at.toString().toStdString());
    }

    // loadbang's outlet runs straight down into "t b b": the cord's middle lies between the
    // two boxes, at the outlet's x, in the cord colour.
    const Box &loadbang = boxes[0], &trigger = boxes[1];
    const int middleY = origin.y + (loadbang.rect.getBottom() + trigger.rect.getY()) / 2;
    bool cordColour = false;
    for (int x = origin.x + loadbang.rect.getX(); x < origin.x + loadbang.rect.getX() + 12; ++x) {
        juce::Colour c = screen.getPixelAt(x, middleY);
        // The cord colour: a light grey, well apart from the canvas.
        cordColour = cordColour || (!near(c, canvas, 60) && near(c, juce::Colours::grey, 80) &&
                                    std::abs(c.getRed() - c.getBlue()) < 24);
    }
    s.step("cord's middle pixel in the cord colour", cordColour);

    std::string found;
    s.step("no sanitizer report or assertion", clean_run(run.errors(), found), found);
}

TEST(Desktop, DoubleClickAndTypingMakeObjectBoxes)
{
    Scenario s("build_patch");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/blank.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "locked": 0, "rect": [40.0, 40.0, 640.0, 480.0],)"
                        << R"( "boxes": [{"box": {"id": "obj-1", "zolclass": "newobj",)"
                        << R"( "text": "loadbang", "patching_rect": [20.0, 20.0, 60.0, 22.0]}}],)"
                        << R"( "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    juce::Rectangle<int> window;
    ASSERT_TRUE(s.step("window titled by the file", s.window("blank", window)));
    // The canvas fills the window from its top left corner, at zoom 1.
    juce::Colour canvas;
    const juce::Point<int> origin = window.getTopLeft();
    ASSERT_TRUE(s.until("patcher drawn", [&](const juce::Image &shown) {
        canvas = canvas_colour(shown, window);
        return drawn_over(shown, juce::Rectangle<int>(20, 20, 60, 22) + origin, canvas);
    }));

    auto click = [&](juce::Point<int> at, int repeat) {
        juce::Point<int> p = at + origin;
        return s.x.xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y),
                            "click", "--repeat", std::to_string(repeat), "1"});
    };
    auto make_box = [&](juce::Point<int> at, const std::string &text) {
        // Return ends the box's text, as leaving it for the canvas does, and takes away the
        // completion list that typing may have opened.
        return click(at, 2) && s.x.xdotool({"type", "--delay", "20", text}) &&
               s.x.xdotool({"key", "Return"}) && click({400, 380}, 1);
    };
    // Each new box is drawn where the canvas was double-clicked.
    auto box_at = [&](juce::Point<int> at) {
        return [&, at](const juce::Image &shown) {
            return drawn_over(shown, juce::Rectangle<int>(at.x, at.y, 40, 20) + origin, canvas);
        };
    };
    ASSERT_TRUE(s.step("make the metro box", make_box({100, 120}, "metro 100")));
    ASSERT_TRUE(s.until("metro box drawn where clicked", box_at({100, 120})));
    ASSERT_TRUE(s.step("make the print box", make_box({100, 240}, "print")));
    ASSERT_TRUE(s.until("print box drawn where clicked", box_at({100, 240})));

    std::string found;
    s.step("no sanitizer report or assertion", clean_run(run.errors(), found), found);
}

}  // namespace
