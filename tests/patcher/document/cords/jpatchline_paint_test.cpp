// SPDX-License-Identifier: GPL-3.0-or-later
/* Painting cords into a surface: the default painting with and without the outline, the free
   end of a pending cord, the highlight, and the routines chosen by the source outlet's type
   (signal dashes and their probe phase, matrix and texture dashes, multichannel width, an
   untyped outlet's defpaintmethod, a replaced routine). Pixels are read along a vertical cord,
   which is straight whatever the curvature. */
#include "cord_paint_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace jpatchline_paint_test {

using namespace cord_paint_fixture;

t_jrgba over_white(t_jrgba c)
{
    return {1 - c.alpha + c.alpha * c.red, 1 - c.alpha + c.alpha * c.green,
            1 - c.alpha + c.alpha * c.blue, 1};
}

class CordPaint : public CordPaintTest {
public:
    void own_colour(t_object *cord, t_jrgba c)
    {
        const double v[4] = {c.red, c.green, c.blue, c.alpha};
        object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, v);
    }
    t_jrgba sig_colour()
    {
        double v[4] = {};
        object_attr_getdouble_array(p, gensym("default_sigplcolor"), 4, v);
        return {v[0], v[1], v[2], v[3]};
    }
    // How many of the 16 pixels down the cord's column are near each of two colours.
    std::pair<int, int> count_along(t_jrgba a, t_jrgba b)
    {
        int na = 0, nb = 0;
        for (int y = top; y < top + 16; ++y) {
            na += near(a, pixel(column, y), 0.05);
            nb += near(b, pixel(column, y), 0.05);
        }
        return {na, nb};
    }
    int width_at(int y)
    {
        int n = 0;
        for (int x = column - 6; x <= column + 6; ++x) n += !near({1, 1, 1, 1}, pixel(x, y), 0.02);
        return n;
    }
};

TEST_F(CordPaint, DefaultPaintingFillsTheOutlineInTheCordsColour)
{
    const t_jrgba red = {1, 0, 0, 1};
    const struct {
        const char *name;
        char outline;
        t_jrgba centre;
    } cases[] = {{"outline on", 1, red}, {"outline off", 0, red}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        record()->cordoutline = c.outline;
        t_object *cord = vertical("zptest a");
        own_colour(cord, red);
        jpatchline_discardpath(jpatchline_record(cord));
        clear();
        paint(cord);
        EXPECT_TRUE(near(c.centre, pixel(column, top + 20), 0.02));
        // The outline's edge is stroked in the contrasting colour: white over red.
        if (c.outline) {
            const t_jrgba edge = jgraphics_jrgba_contrasting(&red, 0.3);
            EXPECT_FALSE(near(red, pixel(column + 1, top + 20), 0.02));
            EXPECT_GT(pixel(column + 1, top + 20).green, 0.1) << "the contrast lightens the edge";
            EXPECT_GT(edge.green, 0.2);
        } else {
            EXPECT_TRUE(near({1, 1, 1, 1}, pixel(column + 2, top + 20), 0.02));
        }
        object_free(cord);
    }
}

TEST_F(CordPaint, APendingCordsFreeEndGetsAGreyDisc)
{
    t_object *a = box("zptest a", 100, 40);
    t_object *cord = pending(a, {200, 200});
    clear();
    paint(cord);
    const t_jrgba grey = {0.7, 0.7, 0.7, 1};
    for (auto [dx, dy] : {std::pair{0, 0}, {-2, 0}, {1, 1}, {0, -2}})
        EXPECT_TRUE(near(grey, pixel(200 + dx, 200 + dy), 0.03)) << dx << "," << dy;
    EXPECT_TRUE(near({1, 1, 1, 1}, pixel(206, 200), 0.02));
}

TEST_F(CordPaint, AHighlightedCordIsWidenedInBlueUnlessEditActive)
{
    const t_jrgba blue = over_white({0, 0.2, 0.8, 0.35});
    const struct {
        char editactive;
        bool lit;
    } cases[] = {{0, true}, {1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.editactive));
        t_object *cord = vertical("zptest a");
        object_attr_setlong(cord, gensym("editactive"), c.editactive);
        clear();
        paint(cord, 1);
        const t_jrgba side = pixel(column + 2, top + 20);
        EXPECT_EQ(c.lit, near(blue, side, 0.03))
            << side.red << " " << side.green << " " << side.blue;
        object_free(cord);
    }
}

TEST_F(CordPaint, OutletTypesChooseTheirRoutines)
{
    const t_jrgba sig = sig_colour();
    const t_jrgba sigdash = jgraphics_jrgba_contrasting(&sig, 0.75);
    const t_jrgba texture = {142 / 255.0, 198 / 255.0, 243 / 255.0, 1};
    const t_jrgba texturebody = jgraphics_jrgba_contrasting(&texture, 0.75);
    const struct {
        const char *source;
        const char *defpaint;
        t_jrgba body, dash;
        int bodyrun, dashrun;  // pixels of each in 16 down the centre, at least
    } cases[] = {
        {"zpcordsrc signal", nullptr, sig, sigdash, 6, 6},
        {"zpcordsrc vyx_gl_texture", nullptr, texturebody, texture, 3, 8},
        {"zpcordsrc - ", "signal", sig, sigdash, 6, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        t_object *cord = vertical(c.source);
        ASSERT_NE(nullptr, cord);
        if (c.defpaint) object_attr_setsym(cord, gensym("defpaintmethod"), gensym(c.defpaint));
        clear();
        paint(cord);
        auto [body, dash] = count_along(c.body, c.dash);
        EXPECT_GE(body, c.bodyrun);
        EXPECT_GE(dash, c.dashrun);
        object_free(cord);
    }
}

TEST_F(CordPaint, AnUntypedOutletWithoutDefpaintmethodPaintsPlainly)
{
    t_object *cord = vertical("zpcordsrc -");
    const t_jrgba red = {1, 0, 0, 1};
    own_colour(cord, red);
    clear();
    paint(cord);
    auto [plain, other] = count_along(red, {1, 1, 1, 1});
    EXPECT_EQ(16, plain);
    EXPECT_EQ(0, other);
}

TEST_F(CordPaint, ProbePhaseSixteenShiftsTheSignalDashes)
{
    t_object *cord = vertical("zpcordsrc signal");
    const t_jrgba sig = sig_colour();
    const t_jrgba dash = jgraphics_jrgba_contrasting(&sig, 0.75);
    std::vector<bool> dashed[2];
    const char phases[2] = {0, 16};
    for (int i = 0; i < 2; ++i) {
        jpatchline_record(cord)->probephase = phases[i];
        clear();
        paint(cord);
        for (int y = top; y < top + 16; ++y) dashed[i].push_back(near(dash, pixel(column, y), 0.05));
    }
    // With h = 0.01 the pattern starts with a gap where phase 0 starts with a dash: every
    // clearly dashed pixel of one is not dashed in the other.
    int opposite = 0;
    for (size_t y = 0; y < dashed[0].size(); ++y) opposite += dashed[0][y] != dashed[1][y];
    EXPECT_GE(opposite, 10);
}

TEST_F(CordPaint, MultichannelCordsAreWiderThanSignalCords)
{
    t_object *sig = vertical("zpcordsrc signal");
    clear();
    paint(sig);
    const int narrow = width_at(top + 20);
    object_free(sig);
    t_object *multi = vertical("zpcordsrc multichannelsignal");
    clear();
    paint(multi);
    EXPECT_GT(width_at(top + 20), narrow);
}

int first_calls = 0, second_calls = 0;
void first_routine(t_object *, t_object *, t_atom_long, void *) noexcept { ++first_calls; }
void second_routine(t_object *, t_object *, t_atom_long, void *) noexcept { ++second_calls; }

TEST_F(CordPaint, AddingAPaintMethodReplacesTheEntryOfItsType)
{
    first_calls = second_calls = 0;
    EXPECT_EQ(ZOL_ERR_NONE, jpatchline_addpaintmethod(gensym("zpcustom"), first_routine, 1, 2));
    t_object *cord = vertical("zpcordsrc zpcustom");
    paint(cord);
    EXPECT_EQ(1, first_calls);
    EXPECT_EQ(ZOL_ERR_NONE, jpatchline_addpaintmethod(gensym("zpcustom"), second_routine, 0, 0));
    paint(cord);
    EXPECT_EQ(1, first_calls);
    EXPECT_EQ(1, second_calls);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jpatchline_addpaintmethod(nullptr, second_routine, 0, 0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jpatchline_addpaintmethod(gensym("zpcustom"), nullptr, 0, 0));
}

// The drawn path is kept beside the cord from its first paint until a change lets it go.
TEST_F(CordPaint, OnlyADrawnCordKeepsItsPath)
{
    t_object *cord = vertical("zpcordsrc -");
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(nullptr, jpatchline_record(cord)->drawn);
    clear();
    paint(cord);
    const t_jpatchline_drawn *drawn = jpatchline_record(cord)->drawn;
    ASSERT_NE(nullptr, drawn);
    EXPECT_NE(nullptr, drawn->path);
    EXPECT_GT(drawn->bounds[3], 0.0);
    object_attr_setsym(cord, gensym("defpaintmethod"), gensym(""));
    EXPECT_EQ(nullptr, jpatchline_record(cord)->drawn) << "a change lets the path go";
    clear();
    paint(cord);
    EXPECT_NE(nullptr, jpatchline_record(cord)->drawn);
    object_free(cord);
}

// A type without a routine is not kept with the cord; a routine added for it later still
// paints the cords of that type.
TEST_F(CordPaint, ARoutineAddedAfterTheCordWasMadePaintsIt)
{
    static int run = 0;
    const std::string type = "zplate" + std::to_string(++run);  // new to every run
    first_calls = 0;
    t_object *cord = vertical(("zpcordsrc " + type).c_str());
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(nullptr, jpatchline_record(cord)->extras) << "nothing kept for a plain type";
    paint(cord);
    EXPECT_EQ(0, first_calls);
    ASSERT_EQ(ZOL_ERR_NONE, jpatchline_addpaintmethod(gensym(type.c_str()), first_routine, 1, 2));
    paint(cord);
    EXPECT_EQ(1, first_calls);
    object_free(cord);
}

TEST_F(CordPaint, ACordOutsideTheClipDrawsNothingAndTheClipIsKept)
{
    t_object *cord = vertical("zptest a");
    const t_jrgba red = {1, 0, 0, 1};
    own_colour(cord, red);
    const struct {
        const char *name;
        double clip[4];  // the target's clip while the cord paints
        bool drawn;
    } cases[] = {{"clip over the cord", {0, 0, 400, 300}, true},
                 {"clip beside the cord", {column + 40.0, 0, 60, 300}, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        jgraphics_save(target->g);
        jgraphics_clip(target->g, k.clip[0], k.clip[1], k.clip[2], k.clip[3]);
        paint(cord, 1);
        // What the cord leaves of the clip: all of it, as a fill over it shows.
        jgraphics_set_source_rgba(target->g, 0, 0, 1, 1);
        jgraphics_rectangle(target->g, k.clip[0], k.clip[1], k.clip[2], k.clip[3]);
        jgraphics_fill(target->g);
        jgraphics_restore(target->g);
        EXPECT_TRUE(near({0, 0, 1, 1}, pixel(int(k.clip[0]) + 1, 290), 0.02));
        EXPECT_TRUE(near({0, 0, 1, 1}, pixel(int(k.clip[0] + k.clip[2]) - 2, 2), 0.02));
        if (!k.drawn) {
            EXPECT_TRUE(near({1, 1, 1, 1}, pixel(column, top + 20), 0.02));
        }
    }
    // The highlight reaches past the cord's bounds and is drawn whole.
    clear();
    paint(cord, 1);
    const t_jpatchline_drawn *drawn = jpatchline_record(cord)->drawn;
    ASSERT_NE(nullptr, drawn) << "painting built the path";
    const double *b = drawn->bounds;
    const t_jrgba blue = over_white({0, 0.2, 0.8, 0.35});
    EXPECT_TRUE(near(blue, pixel(column + 2, top + 20), 0.03));
    EXPECT_TRUE(near({1, 1, 1, 1}, pixel(int(b[0] + b[2]) + 3, top + 20), 0.02));
}

// A cord painted again without change is copied from the pixels kept of it: what shows must be
// what its drawing shows, and a change of colour, place or sub-pixel offset must show at once.
TEST_F(CordPaint, APaintAgainShowsWhatTheDrawingShows)
{
    const t_jrgba red = {1, 0, 0, 1};
    const struct {
        const char *name;
        std::function<void(CordPaint &f, t_object *cord, t_object *below)> change;
        double shift[2];  // the target's translation while painting after the change
    } cases[] = {
        {"nothing changed", [](CordPaint &, t_object *, t_object *) {}, {0, 0}},
        {"the colour changed",
         [](CordPaint &f, t_object *cord, t_object *) { f.own_colour(cord, {0, 0.6, 0, 1}); },
         {0, 0}},
        {"the lower box moved",
         [](CordPaint &, t_object *, t_object *below) {
             double rect[4] = {};
             object_attr_getdouble_array(below, gensym("patching_rect"), 4, rect);
             rect[0] += 30;
             object_attr_setdouble_array(below, gensym("patching_rect"), 4, rect);
         },
         {0, 0}},
        {"the target moved by whole pixels", [](CordPaint &, t_object *, t_object *) {}, {7, 3}},
        {"the target moved by half a pixel", [](CordPaint &, t_object *, t_object *) {},
         {0.5, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *cord = vertical("zptest a");
        t_object *below = jpatchline_record(cord)->box2;
        own_colour(cord, red);
        for (int i = 0; i < 3; ++i) {  // the picture is kept at the second paint
            clear();
            paint(cord);
        }
        c.change(*this, cord, below);
        const auto painted = [&] {
            clear();
            jgraphics_save(target->g);
            jgraphics_translate(target->g, c.shift[0], c.shift[1]);
            paint(cord);
            jgraphics_restore(target->g);
            std::vector<t_jrgba> seen;
            for (int y = 0; y < 300; y += 2)
                for (int x = 60; x < 200; ++x) seen.push_back(pixel(x, y));
            return seen;
        };
        const std::vector<t_jrgba> again = painted();
        jpatchline_discardpath(jpatchline_record(cord));  // drawn afresh
        const std::vector<t_jrgba> drawn = painted();
        int differing = 0, inked = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            differing += !near(drawn[i], again[i], 0.02);
            inked += !near({1, 1, 1, 1}, drawn[i], 0.02);
        }
        EXPECT_GT(inked, 100) << "the cord shows";
        EXPECT_EQ(0, differing);
        object_free(cord);
    }
}

}  // namespace jpatchline_paint_test
}  // namespace
