// SPDX-License-Identifier: GPL-3.0-or-later
/* The paint routines read at the pixel: the matrix routine's contrasting body under dashes of
   4 on 2 in its colour, the outline each routine strokes, the width of a multichannel cord,
   the patcher's cord colour for a cord without its own, and a cord without a source outlet
   painted by its inlet's type. Pixels are read across and along a vertical cord, whose centre
   is the middle of pixel column "column". */
#include "cord_paint_fixture.h"

#include <cmath>

namespace {
namespace jpatchline_routines_test {

using namespace cord_paint_fixture;

/* A box whose second inlet is typed "signal", for cords that have only a destination. */
struct SignalSink {
    t_object ob;
};

void *sink_anything(SignalSink *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

void *sink_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *sink_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpsignalsink", as_method(sink_new), nullptr,
                                  sizeof(SignalSink), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(sink_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *sink_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<SignalSink *>(object_alloc(sink_class()));
    if (x) inlet_new(x, "signal");
    return x;
}

class CordRoutines : public CordPaintTest {
public:
    void SetUp() override
    {
        CordPaintTest::SetUp();
        sink_class();
    }
    t_jrgba colour_of(const char *name)
    {
        double v[4] = {};
        object_attr_getdouble_array(p, gensym(name), 4, v);
        return {v[0], v[1], v[2], v[3]};
    }
    // How many of the n pixels down the centre, from top, are near the colour.
    int count_along(t_jrgba colour, int n = 30)
    {
        int found = 0;
        for (int y = top; y < top + n; ++y) found += near(colour, pixel(column, y), 0.05);
        return found;
    }
    // How much of pixel (x, y) a stroke of colour c covers, over white, by its most telling
    // channel.
    double cover(t_jrgba c, int x, int y)
    {
        const t_jrgba seen = pixel(x, y);
        const double channels[3][2] = {
            {c.red, seen.red}, {c.green, seen.green}, {c.blue, seen.blue}};
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (1 - channels[i][0] > 1 - channels[best][0]) best = i;
        return (1 - channels[best][1]) / (1 - channels[best][0]);
    }
};

TEST_F(CordRoutines, MatrixCordsDashFourOnTwoInTheirColourOverItsContrast)
{
    record()->cordoutline = 0;
    const t_jrgba matrix = colour_of("default_matrixplcolor");
    const t_jrgba contrast = jgraphics_jrgba_contrasting(&matrix, 0.75);
    t_object *cord = vertical("zpcordsrc vyx_matrix");
    ASSERT_NE(nullptr, cord);
    clear();
    paint(cord);
    // Dashes of 4 on gaps of 2 show twice as much colour as contrast.
    const int coloured = count_along(matrix, 36), contrasting = count_along(contrast, 36);
    EXPECT_GE(coloured, 18);
    EXPECT_GE(contrasting, 6);
    EXPECT_LE(contrasting, 12);
    EXPECT_GE(coloured, 2 * contrasting);
    // The period is 6: the pattern 6 pixels on is the same.
    int same = 0;
    for (int y = top; y < top + 24; ++y)
        same += near(pixel(column, y), pixel(column, y + 6), 0.05);
    EXPECT_GE(same, 22);
}

TEST_F(CordRoutines, EachRoutineStrokesItsOutline)
{
    // A wide outline stroke covers the pixel beside the body whole: its colour shows there.
    record()->cordoutline = 1;
    record()->cordoutlinewidth = 3;
    const t_jrgba grey = {180 / 255.0, 180 / 255.0, 180 / 255.0, 1};
    const t_jrgba matrix = colour_of("default_matrixplcolor");
    const t_jrgba texture = {142 / 255.0, 198 / 255.0, 243 / 255.0, 1};
    const struct {
        const char *source;
        t_jrgba outline;
    } cases[] = {{"zpcordsrc signal", grey},
                 {"zpcordsrc multichannelsignal", grey},
                 {"zpcordsrc vyx_matrix", jgraphics_jrgba_contrasting(&matrix, 0.75)},
                 {"zpcordsrc vyx_gl_texture", jgraphics_jrgba_contrasting(&texture, 0.75)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        t_object *cord = vertical(c.source);
        ASSERT_NE(nullptr, cord);
        clear();
        paint(cord);
        for (int y = top + 4; y < top + 40; y += 7) {
            const t_jrgba seen = pixel(column + 2, y);
            EXPECT_TRUE(near(c.outline, seen, 0.02))
                << "y " << y << ": " << seen.red << " " << seen.green << " " << seen.blue;
        }
        object_free(cord);
    }
}

TEST_F(CordRoutines, AMultichannelCordIsHalfAPixelWiderThanTwoMore)
{
    // Line width 3: the body is (3 - 1) + 1.5 = 3.5 wide around the middle of the column, so
    // the pixels two beside it are covered a quarter; a signal cord (2 wide) leaves them white.
    record()->cordoutline = 0;
    const struct {
        const char *source;
        const char *colour;
        double edge;  // coverage of the pixels two left and two right of the centre
        double next;  // of those one beside it
    } cases[] = {{"zpcordsrc multichannelsignal", "default_multichannelplcolor", 0.25, 1.0},
                 {"zpcordsrc signal", "default_sigplcolor", 0.0, 0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        t_object *cord = vertical(c.source);
        ASSERT_NE(nullptr, cord);
        clear();
        paint(cord);
        const t_jrgba body = colour_of(c.colour);
        // A row in a gap between the dashes shows the body alone.
        int row = -1;
        for (int y = top; y < top + 16 && row < 0; ++y)
            if (near(body, pixel(column, y), 0.01)) row = y;
        ASSERT_GE(row, 0);
        EXPECT_NEAR(c.edge, cover(body, column - 2, row), 0.05);
        EXPECT_NEAR(c.edge, cover(body, column + 2, row), 0.05);
        EXPECT_NEAR(c.next, cover(body, column - 1, row), 0.05);
        EXPECT_NEAR(c.next, cover(body, column + 1, row), 0.05);
        EXPECT_NEAR(0.0, cover(body, column + 3, row), 0.02);
        object_free(cord);
    }
}

TEST_F(CordRoutines, ACordWithoutAColourTakesThePatchersCordColour)
{
    const struct {
        const char *name;
        char outline;
        t_jrgba patcher;
    } cases[] = {{"outline off", 0, {0, 0, 1, 1}},
                 {"outline on", 1, {0, 0.5, 0, 1}},
                 {"outline on, another colour", 1, {0.6, 0.1, 0.3, 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        record()->cordoutline = c.outline;
        const double v[4] = {c.patcher.red, c.patcher.green, c.patcher.blue, c.patcher.alpha};
        object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, v);
        t_object *cord = vertical("zpcordsrc -");
        ASSERT_NE(nullptr, cord);
        clear();
        paint(cord);
        EXPECT_EQ(30, count_along(c.patcher));
        object_free(cord);
    }
}

TEST_F(CordRoutines, ACordWithoutASourceIsPaintedByItsInletsType)
{
    record()->cordoutline = 0;
    const t_jrgba sig = colour_of("default_sigplcolor");
    const t_jrgba dash = jgraphics_jrgba_contrasting(&sig, 0.75);
    const struct {
        const char *destination;
        bool dashed;
    } cases[] = {{"zpsignalsink", true}, {"zpcordsrc -", false}};
    double x = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.destination);
        t_object *to = box(c.destination, x += 100, 240);
        // Inlet 1: the typed one (inlet 0 is the box's object itself).
        t_atom into[5] = {obj_atom(p), obj_atom(nullptr), long_atom(-1), obj_atom(to),
                          long_atom(1)};
        auto *cord = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, into));
        ASSERT_NE(nullptr, cord);
        double end[2] = {};
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, end);
        set_mids(cord, {end[0], end[1] - 120});  // the free end straight above the inlet
        column = int(std::trunc(end[0]));
        top = int(end[1]) - 100;
        clear();
        paint(cord);
        if (c.dashed) {
            EXPECT_GE(count_along(sig), 8);
            EXPECT_GE(count_along(dash), 8);
        } else {
            EXPECT_EQ(0, count_along(sig));
            EXPECT_EQ(0, count_along(dash));
            EXPECT_EQ(0, count_along({1, 1, 1, 1})) << "the default painting";
        }
        object_free(cord);
    }
}

}  // namespace jpatchline_routines_test
}  // namespace
