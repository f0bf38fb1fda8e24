// SPDX-License-Identifier: GPL-3.0-or-later
/* SVG drawings read back from image surfaces: fitting into rectangles (centred, proportions
   kept, untouched by the user transform, cut to the view box with flag 2), sizes, recoloured
   copies, refused text, the load failures with their console texts, and the cache by name
   that reads a file once, forgets a name without freeing what callers hold, and starts afresh
   once freed. Files sit in a folder of the test's own made the default path. */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "graphics/svg/jsvg_internal.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "tests/graphics/surfaces/surface_canvas.h"
#include "zol_fileformat.h"
#include "zol_jsvg.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace jsvg_test {

// A square drawing, 10 by 10, all red.
const char *const red_square =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";

// One blue rectangle in a 100 by 100 drawing that has no view box. The tests tell drawings apart
// by the size jsvg_get_size reports, which follows the rectangle and not the 100 by 100:
// rect_svg(10, 5, 20, 30) is reported as 30 by 35, rect_svg(0, 0, 7, 9) as 7 by 9.
std::string rect_svg(int x, int y, int w, int h)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
           "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"#0000ff\"/></svg>";
}

// Adds pixel reads to the shared canvas, so a drawing's place can be checked as a span of painted
// pixels instead of against a stored picture.
struct Canvas : surface_canvas::SurfaceCanvas {
    using SurfaceCanvas::SurfaceCanvas;
    // Gives red, green, blue and alpha as whole numbers, 0 to 255. Adding 0.5 before the cast
    // rounds to the nearest step, so 0.5 becomes 128.
    std::vector<int> pixel(int x, int y) const
    {
        // Starts outside the colour range: if the read wrote nothing, the result would be -254 in
        // each place, which no expected colour matches.
        double rgba[4] = {-1, -1, -1, -1};
        jgraphics_image_surface_get_pixel(surface, x, y, rgba);
        std::vector<int> bytes;
        for (double v : rgba) bytes.push_back(int(v * 255 + 0.5));
        return bytes;
    }
    // Looks at alpha alone, so the colour does not matter. A pixel at the edge of a shape counts
    // when clearly more than half covered; 128 itself does not count.
    bool painted(int x, int y) const { return pixel(x, y)[3] > 128; }
    // The painted span of a row or column: first and one past the last, or {-1, -1}.
    std::pair<int, int> span(bool row, int at) const
    {
        // A row is scanned across the surface's width and a column down its height; the fixed
        // coordinate is the other one.
        const int n = row ? jgraphics_image_surface_get_width(surface)
                          : jgraphics_image_surface_get_height(surface);
        int first = -1, last = -1;
        // The last painted pixel moves the end each time, so gaps are not noticed: with 2, 3 and 7
        // painted the answer is {2, 8}.
        for (int i = 0; i < n; ++i)
            if (row ? painted(i, at) : painted(at, i)) {
                if (first < 0) first = i;
                last = i + 1;
            }
        return {first, last};
    }
};

// Owns one drawing and destroys it at the end of the scope, also when an assertion leaves the test
// early. The pointer is null when the text or file was refused, and the destructor then hands null
// to jsvg_destroy. Copying is deleted because two owners would destroy the same drawing twice.
struct Svg {
    explicit Svg(const std::string &text) : svg(jsvg_create_from_xmlstring(text.c_str())) {}
    // Takes over a drawing made elsewhere, such as a remapped copy. What jsvg_load_cached hands
    // out stays a plain pointer in these tests, since the cache keeps using it.
    explicit Svg(t_jsvg *made) : svg(made) {}
    ~Svg() { jsvg_destroy(svg); }
    Svg(const Svg &) = delete;
    Svg &operator=(const Svg &) = delete;
    t_jsvg *svg;
};

// Gives each test a running JUCE and an empty folder in which the file names it writes are found.
class JsvgTest : public testing::Test {
protected:
    // The format must be known and the folder must be the default path before a test calls
    // jsvg_load_cached, which takes a bare name and no folder.
    void SetUp() override
    {
        // What the interface's format list says of SVG files.
        fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
        path_setdefault_plain(id_of(folder.path()));
    }
    // A name no earlier run of this process has cached.
    static std::string fresh_name()
    {
        // The count is static because the cache outlives a single test: a name used twice could
        // return the drawing of an earlier test instead of reading the new file.
        static int count = 0;
        return "icon-" + std::to_string(++count) + ".svg";
    }
    // Declared before the folder, so JUCE is up before the folder is made and is shut down after
    // it has gone.
    juce::ScopedJuceInitialiser_GUI toolkit;
    TempFolder folder;
};

// Compares painted spans with the place worked out by hand, and probes one corner pixel for the
// exact colour.
TEST_F(JsvgTest, ASquareIsFittedCentredInsideTheRectangle)
{
    Svg square(red_square);
    ASSERT_NE(nullptr, square.svg);
    // The column to probe is given per case because the middle of the fitted square moves with the
    // rectangle.
    struct Case {
        const char *name;
        t_rect rect;
        double translate;
        std::pair<int, int> columns;  // of row 25
        int column;
        std::pair<int, int> rows;  // of that column
    };
    // The scale is the smaller of the two ratios. Wide: min(100/10, 50/10) = 5, a side of 50, left
    // edge (100 - 50) / 2 = 25, so columns 25 to 75. Tall: min(20/10, 50/10) = 2, a side of 20,
    // columns 10 to 30, top edge (50 - 20) / 2 = 15, so rows 15 to 35.
    const Case cases[] = {
        {"wide", {0, 0, 100, 50}, 0, {25, 75}, 50, {0, 50}},
        {"wide on a translated context", {0, 0, 100, 50}, 30, {25, 75}, 50, {0, 50}},
        {"tall", {10, 0, 20, 50}, 0, {10, 30}, 20, {15, 35}},
        {"width 0", {0, 0, 0, 50}, 0, {-1, -1}, 50, {-1, -1}},
        {"height 0", {0, 0, 100, 0}, 0, {-1, -1}, 50, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(100, 50);
        // If the drawing followed this transform, the second case would start at column 55 and not
        // at 25.
        jgraphics_translate(canvas.g, c.translate, c.translate);
        jgraphics_draw_jsvg(canvas.g, square.svg, c.rect, 0, 1.0);
        EXPECT_EQ(c.columns, canvas.span(true, 25));
        EXPECT_EQ(c.rows, canvas.span(false, c.column));
        // A rectangle without area paints nothing, and its first column of -1 is no pixel to read.
        if (c.columns.first >= 0) {
            EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), canvas.pixel(c.columns.first, 25));
        }
    }
}

// Checks the opacity argument of the fitted drawing, then jsvg_render, which takes no rectangle
// and paints at the drawing's own size.
TEST_F(JsvgTest, OpacityAndRenderFollowTheContext)
{
    Svg square(red_square);
    Canvas faint(100, 50);
    jgraphics_draw_jsvg(faint.g, square.svg, t_rect{0, 0, 100, 50}, 0, 0.5);
    // Half of an opaque 255 is 127.5; the tolerance leaves room for rounding on the way to the
    // surface.
    EXPECT_NEAR(128, faint.pixel(50, 25)[3], 2);

    Canvas rendered(100, 50);
    jgraphics_translate(rendered.g, 30, 5);  // render takes the user transform
    jsvg_render(square.svg, rendered.g);
    // The 10 by 10 square moved by (30, 5) covers columns 30 to 40 and rows 5 to 15, so row 10 and
    // column 35 both cross it.
    EXPECT_EQ((std::pair<int, int>{30, 40}), rendered.span(true, 10));
    EXPECT_EQ((std::pair<int, int>{5, 15}), rendered.span(false, 35));
    // A null drawing or a null context must simply return; there is nothing to compare, and a
    // crash would fail the test.
    jsvg_render(nullptr, rendered.g);
    jsvg_render(square.svg, nullptr);
}

TEST_F(JsvgTest, FlagTwoCutsWhatLiesOutsideTheViewBox)
{
    // The view box is 10 by 10; the rectangle runs from -10 to 20 across it.
    Svg wide(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" )"
             R"(viewBox="0 0 10 10"><rect x="-10" y="0" width="30" height="10" )"
             R"(fill="#ff0000"/></svg>)");
    ASSERT_NE(nullptr, wide.svg);
    struct Case {
        int32_t flags;
        std::pair<int, int> row50, column50;
    };
    // Flag 0: the scale is min(50/30, 50/10) = 1.67, so the content is 50 wide and 16.67 high,
    // from 41.67 to 58.33. Rows 41 and 58 are only a third covered and do not count, which leaves
    // {42, 58}. Flag 2: the 10 by 10 view box scales by 5 and fills the rectangle; uncut, the red
    // would run from -25 to 125 and cover the whole row.
    const Case cases[] = {
        {0, {25, 75}, {42, 58}},   // the whole content, 30 by 10, fitted into 50 by 50
        {1, {25, 75}, {42, 58}},   // other bits mean nothing
        {2, {25, 75}, {25, 75}},   // the view box fitted; the rest cut away
        {3, {25, 75}, {25, 75}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        Canvas canvas(100, 100);
        jgraphics_draw_jsvg(canvas.g, wide.svg, t_rect{25, 25, 50, 50}, c.flags, 1.0);
        EXPECT_EQ(c.row50, canvas.span(true, 50));
        EXPECT_EQ(c.column50, canvas.span(false, 50));
    }
}

// The size runs from the origin to the right and bottom edges of what is drawn, so empty space
// before the content counts.
TEST_F(JsvgTest, SizeIsTheFarCornerOfTheBounds)
{
    struct Case {
        std::string text;
        double width, height;
    };
    // The first case tells the possible answers apart: 10 + 20 = 30 and 5 + 30 = 35, not the
    // rectangle's 20 by 30 and not the document's 100 by 100.
    const Case cases[] = {
        {rect_svg(10, 5, 20, 30), 30, 35},
        {rect_svg(0, 0, 7, 9), 7, 9},
        {red_square, 10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Svg svg(c.text);
        double w = -1, h = -1;
        jsvg_get_size(svg.svg, &w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
    // Set to -1 again so that the zeros below can only come from the call: a null drawing must
    // write both outputs, not leave them.
    double w = -1, h = -1;
    jsvg_get_size(nullptr, &w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
}

// Refusal shows as a null drawing, both from text in memory and from a file.
TEST_F(JsvgTest, TextThatIsNoDocumentOrNestsTooDeepGivesNothing)
{
    // Opens the svg element and depth - 1 groups, then closes them all. The comment, the CDATA
    // section and the quoted attribute in the middle contain "<g>" without opening anything; a
    // depth count that took them for tags would push the 255 case past 257.
    auto nested = [](int depth) {
        std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)";
        for (int i = 1; i < depth; ++i) text += "<g>";
        text += "<!-- <g> <g> --><![CDATA[<g>]]><g a='<g>'/>";
        for (int i = 1; i < depth; ++i) text += "</g>";
        return text + "</svg>";
    };
    struct Case {
        const char *name;
        std::string text;
        bool made;
    };
    // The last three cases stand on both sides of the depth limit: 255 must still load, 257 must
    // not, and 5000 must be refused without exhausting the stack.
    const Case cases[] = {
        {"plain words", "not xml at all", false},
        {"empty", "", false},
        {"cut short", "<svg><rect", false},
        {"a start tag cut short", "<svg", false},
        {"a start tag cut in its attributes", "<svg width=\"10\"  \n", false},
        {"a small drawing", red_square, true},
        {"nested 255 deep", nested(255), true},
        {"nested 257 deep", nested(257), false},
        {"nested 5000 deep", nested(5000), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Svg svg(c.text);
        EXPECT_EQ(c.made, svg.svg != nullptr);
    }
    EXPECT_EQ(nullptr, jsvg_create_from_xmlstring(nullptr));
    jsvg_destroy(nullptr);
    // The same cut tag in a file, to show that loading from disk refuses it too.
    write_file(folder.at("cut.svg"), "<svg");
    EXPECT_EQ(nullptr, jsvg_create_from_file("cut.svg", id_of(folder.path())));
}

// Maps red to blue and renders the original and the copy side by side, so a change that leaked
// into the original would show as well.
TEST_F(JsvgTest, RemappedCopiesChangePlainColoursOnly)
{
    // Four cells, each 10 wide: a red fill, a red outline, a gradient whose two stops are both
    // red, and a green fill. The gradient line uses its own raw string delimiter because its text
    // contains a closing parenthesis followed by a quote, which would end a plain raw string.
    const std::string art =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10">)"
        R"(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0">)"
        R"(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#ff0000"/>)"
        R"(</linearGradient></defs>)"
        R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)"
        R"(<g><rect x="11" y="1" width="8" height="8" fill="none" stroke="#ff0000" )"
        R"(stroke-width="2"/></g>)"
        R"svg(<rect x="20" y="0" width="10" height="10" fill="url(#g)"/>)svg"
        R"(<rect x="30" y="0" width="10" height="10" fill="#00ff00"/></svg>)";
    Svg original(art);
    ASSERT_NE(nullptr, original.svg);
    const t_jrgba red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    t_jsvg_remap *remap = jsvg_remap_create(original.svg);
    ASSERT_NE(nullptr, remap);
    jsvg_remap_addcolor(remap, &red, &blue);
    t_jsvg *made = nullptr;
    // The copy comes back through the pointer and is a drawing of its own; the Svg below takes
    // charge of destroying it.
    jsvg_remap_perform(remap, &made);
    Svg copy(made);
    ASSERT_NE(nullptr, copy.svg);
    const std::vector<int> R{255, 0, 0, 255}, B{0, 0, 255, 255}, G{0, 255, 0, 255};
    struct Case {
        const char *name;
        int x, y;
        std::vector<int> original, copy;
    };
    // The outline is 2 wide around a rectangle starting at 11, so it covers columns 10 to 12 and
    // the probe at 11 lies in it. The gradient looks plain red on screen but must stay red, as its
    // fill is a reference and not a colour.
    const Case cases[] = {
        {"a red fill", 5, 5, R, B},
        {"a red outline in a group", 11, 5, R, B},
        {"a gradient", 25, 5, R, R},
        {"a colour not in the table", 35, 5, G, G},
    };
    Canvas before(40, 10), after(40, 10);
    // Rendered after the remap was performed, so this also shows that the original kept its
    // colours.
    jsvg_render(original.svg, before.g);
    jsvg_render(copy.svg, after.g);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.original, before.pixel(c.x, c.y));
        EXPECT_EQ(c.copy, after.pixel(c.x, c.y));
    }
    // The remap is released apart from the drawings; the original and the copy live on until their
    // owners leave the scope.
    jsvg_remap_destroy(remap);
}

// One colour replaces whatever visible plain colour it meets, while fully transparent ones still
// go through the colour table.
TEST_F(JsvgTest, SingleColourModeTakesEveryVisiblePlainColour)
{
    // The third rectangle has a fill opacity of 0, so it leaves no mark until a remap gives it
    // another colour.
    Svg original(R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10">)"
                 R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)"
                 R"(<rect x="10" y="0" width="10" height="10" fill="#00ff00"/>)"
                 R"(<rect x="20" y="0" width="10" height="10" fill="#000000" )"
                 R"(fill-opacity="0"/></svg>)");
    ASSERT_NE(nullptr, original.svg);
    const t_jrgba yellow{1, 1, 0, 1}, clear{0, 0, 0, 0}, blue{0, 0, 1, 1};
    t_jsvg_remap *remap = jsvg_remap_create(original.svg);
    jsvg_remap_addsinglecolor(remap, &yellow);
    jsvg_remap_addcolor(remap, &clear, &blue);  // transparent colours are still looked up
    t_jsvg *made = nullptr;
    jsvg_remap_perform(remap, &made);
    Svg copy(made);
    ASSERT_NE(nullptr, copy.svg);
    Canvas canvas(30, 10);
    jsvg_render(copy.svg, canvas.g);
    EXPECT_EQ((std::vector<int>{255, 255, 0, 255}), canvas.pixel(5, 5));
    EXPECT_EQ((std::vector<int>{255, 255, 0, 255}), canvas.pixel(15, 5));
    // The transparent black was found in the table and became opaque blue: the new colour brings
    // its own alpha, and the old opacity of 0 no longer hides it.
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), canvas.pixel(25, 5));
    jsvg_remap_destroy(remap);
    EXPECT_EQ(nullptr, jsvg_remap_create(nullptr));
    jsvg_remap_destroy(nullptr);
    // The pointer still holds the copy's address here, so the null checked below must have been
    // written by this call.
    jsvg_remap_perform(nullptr, &made);
    EXPECT_EQ(nullptr, made);
}

// Uses two files of different size under one name, so the reported size tells which reading a
// drawing came from.
TEST_F(JsvgTest, TheCacheReadsAFileOnceUntilItsNameIsForgotten)
{
    const std::string name = fresh_name();
    t_symbol *key = gensym(name.c_str());
    write_file(folder.at(name), rect_svg(10, 5, 20, 30));
    t_jsvg *first = nullptr, *again = nullptr;
    jsvg_load_cached(key, &first);
    ASSERT_NE(nullptr, first);
    std::filesystem::remove(folder.at(name));  // a second read would find nothing
    jsvg_load_cached(key, &again);
    EXPECT_EQ(first, again);

    // The new file is written before the name is forgotten; from here a width of 30 means the old
    // drawing and 7 the new one.
    write_file(folder.at(name), rect_svg(0, 0, 7, 9));
    jsvg_cache_purgename(key);
    double w = 0, h = 0;
    jsvg_get_size(first, &w, &h);  // still whole: callers keep what the cache gave them
    EXPECT_EQ(30, w);
    t_jsvg *reread = nullptr;
    jsvg_load_cached(key, &reread);
    ASSERT_NE(nullptr, reread);
    jsvg_get_size(reread, &w, &h);
    EXPECT_EQ(7, w);
    EXPECT_EQ(9, h);
    // Forgetting a name that was not loaded must do nothing.
    jsvg_cache_purgename(gensym("never-cached.svg"));
}

// A failed load must not write its output, not even null.
TEST_F(JsvgTest, NamesThatCannotBeLoadedLeaveTheOutputAlone)
{
    const std::string bad = fresh_name();
    write_file(folder.at(bad), "this is no svg");
    // A made-up address that is compared but not followed. Starting from null could not tell "left
    // alone" from "set to null".
    t_jsvg *sentinel = reinterpret_cast<t_jsvg *>(0x10);
    struct Case {
        const char *name;
        std::string key;
    };
    // The missing file must stay first, since its name is taken from cases[0] after the loop.
    const Case cases[] = {
        {"not found", fresh_name()},
        {"not XML", bad},
        {"2,048 bytes long", std::string(2048, 'a')},
        {"far too long", std::string(5000, 'b')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jsvg *out = sentinel;
        jsvg_load_cached(gensym(c.key.c_str()), &out);
        EXPECT_EQ(sentinel, out);
    }
    // Not found is not cached: once the file is there it loads.
    const std::string later = cases[0].key;
    write_file(folder.at(later), red_square);
    t_jsvg *out = nullptr;
    jsvg_load_cached(gensym(later.c_str()), &out);
    EXPECT_NE(nullptr, out);
}

// Each failure must print its own reason exactly once, and a successful load must print nothing.
TEST_F(JsvgTest, FileLoadFailuresSayWhy)
{
    ConsoleCapture console;
    struct Case {
        const char *name;
        std::string file;
        int16_t path;
        const char *said;
    };
    const int16_t here = id_of(folder.path());
    write_file(folder.at("square.svg"), red_square);
    // A null text marks the case that should load. The last case gets a different message from the
    // two before it because a positive path is treated as a collective, whose files are first
    // copied out.
    const Case cases[] = {
        {"a file of a folder", "square.svg", here, nullptr},
        {"a missing file", "missing.svg", here, "jsvg_create_from_file: can't get pathname"},
        {"an unknown folder", "square.svg", -30000,
         "jsvg_create_from_file: can't get pathname"},
        {"a file no collective holds", "missing.svg", 300,
         "jsvg_create_from_file: unable to write temp file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count below does not include what an earlier case printed.
        console.clear();
        Svg svg(jsvg_create_from_file(c.file.c_str(), c.path));
        EXPECT_EQ(c.said == nullptr, svg.svg != nullptr);
        if (c.said) {
            EXPECT_EQ(1u, console.count(c.said)) << console.joined();
        } else {
            EXPECT_EQ("", console.joined());
        }
    }
    EXPECT_EQ(nullptr, jsvg_create_from_file(nullptr, here));
}

// The SVG files in the temporary folder, where copies out of collectives go.
size_t copies_in_temporary_folder()
{
    // Finds the temporary folder by sending a small probe file there and asking where it landed.
    // The probe is deleted again, and its .txt ending keeps it out of the count in any case. The
    // answer is also 0 when the probe cannot be copied or the folder has no path name.
    TempFolder scratch;
    write_file(scratch.at("probe.txt"), "x");
    int16_t temporary = 0;
    char copy[ZOL_PATH_MAX] = {};
    if (path_copytotempfile(id_of(scratch.path()), "probe.txt", &temporary, copy) != 0) return 0;
    path_deletefile(copy, temporary);
    char folder[ZOL_PATH_MAX] = {};
    if (path_topathname(temporary, "", folder) != 0) return 0;
    size_t n = 0;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        n += item.path().extension() == ".svg";
    return n;
}

// Builds a collective with one drawing inside, opens it, loads the drawing through the
// collective's volume, and compares the number of SVG files in the temporary folder before and
// after.
TEST_F(JsvgTest, AFileInACollectiveIsReadFromATemporaryCopyThenDeleted)
{
    const int16_t here = id_of(folder.path());
    t_xpcoll *writer = xpcoll_create("icons.zxc", here);
    ASSERT_NE(nullptr, writer);
    const std::string text = rect_svg(10, 5, 20, 30);
    t_handle data = sysmem_newhandle(text.size());
    ASSERT_NE(nullptr, data);
    // Copies the characters without a closing zero byte, so the stored file is exactly as long as
    // the text.
    std::memcpy(*data, text.data(), text.size());
    EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, data, "inside.svg",
                                             ZOL_FOURCC('s', 'v', 'g', ' '), 0, 0, 0, 0));
    // The test's own handle goes before the collective is finished; the size read back further
    // down shows the bytes had been taken by then.
    sysmem_freehandle(data);
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    t_xpcoll *collective = xpcoll_open("icons.zxc", here, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0,
                                       nullptr);
    ASSERT_NE(nullptr, collective);
    // This number stands in for a folder's path id in jsvg_create_from_file.
    const int16_t volume = xpcoll_getvol(collective);
    ASSERT_GT(volume, 0);
    const size_t before = copies_in_temporary_folder();
    Svg svg(jsvg_create_from_file("inside.svg", volume));
    ASSERT_NE(nullptr, svg.svg);
    double w = 0, h = 0;
    jsvg_get_size(svg.svg, &w, &h);
    EXPECT_EQ(30, w);
    EXPECT_EQ(35, h);
    // An equal count means that the copy made for loading has been deleted, although the drawing
    // is still in use.
    EXPECT_EQ(before, copies_in_temporary_folder());
    xpcoll_closeall();
}

// The fixture module publishes "box.svg", a resource of no bytes ("empty") and text that is no
// XML ("text").
TEST_F(JsvgTest, DrawingsFromAModulesResources)
{
    // RTLD_NOW resolves all symbols here, so a broken module fails at this call, where dlerror can
    // say why, and not in the middle of a case.
    void *module = dlopen((std::string(ZOL_TEST_MODULE_DIR) + "/zol_svgres.zxt64").c_str(),
                          RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    struct Case {
        void *module;
        const char *name;
        bool made;
    };
    // Besides the three published resources, an unknown name, a null name and a null module must
    // each give null.
    const Case cases[] = {
        {module, "box.svg", true}, {module, "empty", false}, {module, "text", false},
        {module, "absent", false}, {module, nullptr, false}, {nullptr, "box.svg", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        Svg svg(jsvg_create_from_resource(c.module, c.name));
        EXPECT_EQ(c.made, svg.svg != nullptr);
        if (svg.svg) {
            double w = 0, h = 0;
            jsvg_get_size(svg.svg, &w, &h);
            EXPECT_EQ(30, w);
            EXPECT_EQ(35, h);
        }
    }
    // Closed after the loop: each drawing was destroyed at the end of its own turn, so none
    // outlives the module it came from.
    dlclose(module);
}

// Loads a name, frees the cache, changes the file and loads the name again; 11 by 13 instead of 7
// by 9 shows that the file was read a second time. The first drawing is not touched after the
// cache is freed, unlike after forgetting a single name.
TEST_F(JsvgTest, AFreedCacheStartsAfresh)
{
    const std::string name = fresh_name();
    t_symbol *key = gensym(name.c_str());
    write_file(folder.at(name), rect_svg(0, 0, 7, 9));
    t_jsvg *first = nullptr;
    jsvg_load_cached(key, &first);
    ASSERT_NE(nullptr, first);
    jsvg_cache_free();  // as the interface's quit step does
    write_file(folder.at(name), rect_svg(0, 0, 11, 13));
    t_jsvg *second = nullptr;
    jsvg_load_cached(key, &second);
    ASSERT_NE(nullptr, second);
    double w = 0, h = 0;
    jsvg_get_size(second, &w, &h);
    EXPECT_EQ(11, w);
    EXPECT_EQ(13, h);
}

}  // namespace jsvg_test
}  // namespace
