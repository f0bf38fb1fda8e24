// SPDX-License-Identifier: GPL-3.0-or-later
/* Relative coordinates of the scriptable drawing object on a 200 by 100 object: where points,
   vectors, lengths and translations land in pixels, what the queries answer back, how "size"
   changes the mapping and the cleared area but not the surface, and a height of 0. */
#include "tests/graphics/mgraphics/mgraphics_fixture.h"

namespace {
namespace mgraphics_relative_test {

using namespace mgraphics_fixture;

class MgraphicsRelative : public MgraphicsTest {
protected:
    // Gives a 200 by 100 object in relative mode. One unit is half the height, 50 pixels, and the
    // origin is the centre, so x runs from -2 to 2 and y from 1 at the top to -1 at the bottom: a
    // point lands on pixel ((2 + x) * 50, (1 - y) * 50).
    t_mgraphics *wide()
    {
        t_mgraphics *x = make(atom_list({200, 100}));
        object_attr_setlong(x, gensym("relative_coords"), 1);
        return x;
    }
};

struct Point {
    double x, y;
};

TEST_F(MgraphicsRelative, MoveToTakesAPoint)
{
    // The row {1, 0.5} gives ((2 + 1) * 50, (1 - 0.5) * 50) = (150, 25); the others are the centre
    // and two opposite corners.
    const std::pair<Point, Point> cases[] = {
        {{0, 0}, {100, 50}}, {{-2, 1}, {0, 0}}, {{2, -1}, {200, 100}}, {{1, 0.5}, {150, 25}}};
    for (auto [given, want] : cases) {
        SCOPED_TRACE(std::to_string(given.x) + " " + std::to_string(given.y));
        t_mgraphics *x = wide();
        send(x, "move_to", float_atoms({given.x, given.y}));
        double px = -1, py = -1;
        current_point(x, &px, &py);
        EXPECT_DOUBLE_EQ(want.x, px);
        EXPECT_DOUBLE_EQ(want.y, py);
        const std::vector<double> back = numbers(ask(x, "get_current_point"));
        ASSERT_EQ(2u, back.size());
        // The way back undoes the mapping in floating point, so it is compared with a tolerance.
        EXPECT_NEAR(given.x, back[0], 1e-9);
        EXPECT_NEAR(given.y, back[1], 1e-9);
    }
}

TEST_F(MgraphicsRelative, RelativeMovesAreVectorsUpTheScreen)
{
    // A vector has no origin to add, but its y is still flipped: (0, 1) is (0, -50) pixels, which
    // takes the centre (100, 50) to (100, 0).
    for (const char *selector : {"rel_line_to", "rel_move_to"}) {
        SCOPED_TRACE(selector);
        t_mgraphics *x = wide();
        send(x, "move_to", atom_list({0, 0}));
        send(x, selector, atom_list({0, 1}));
        double px = -1, py = -1;
        current_point(x, &px, &py);
        EXPECT_DOUBLE_EQ(100, px);
        EXPECT_DOUBLE_EQ(0, py);  // 50 pixels up
        // This step starts where the first one ended, so x goes from 100 to 150.
        send(x, selector, atom_list({1, 0}));
        current_point(x, &px, &py);
        EXPECT_DOUBLE_EQ(150, px);
    }
}

TEST_F(MgraphicsRelative, TranslateMovesTheDrawingDownAndGetMatrixAnswersItsOwnUnits)
{
    t_mgraphics *x = wide();
    // A translation is scaled by 50 in both directions and, unlike a vector, its y keeps its sign:
    // 1 moves the drawing down. The query divides by the same 50, so the script reads back the 1
    // it gave.
    send(x, "translate", atom_list({0, 1}));
    t_jmatrix m;
    jgraphics_get_matrix(x->jgraphics, &m);
    EXPECT_DOUBLE_EQ(0, m.x0);
    EXPECT_DOUBLE_EQ(50, m.y0);
    const std::vector<double> answer = numbers(ask(x, "get_matrix"));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1, 0, 1}), answer);
    // The top-left square now lands 50 pixels lower.
    send(x, "rectangle", float_atoms({-2, 1, 0.2, 0.2}));
    send(x, "fill");
    // The corner (-2, 1) is pixel (0, 0) and 0.2 is 10 pixels, so after the translation the square
    // covers x 0 to 10 and y 50 to 60.
    EXPECT_TRUE(opaque(x, 5, 55));
    EXPECT_TRUE(clear(x, 5, 5));
}

TEST_F(MgraphicsRelative, TransformAndSetMatrixMapOnlyTheirTranslation)
{
    for (const char *selector : {"transform", "set_matrix"}) {
        SCOPED_TRACE(selector);
        t_mgraphics *x = wide();
        // The factors 2 and 3 have no unit and pass as they are; the translation (1, -1) becomes
        // (50, -50), without a flip.
        send(x, selector, atom_list({2, 0, 0, 3, 1, -1}));
        t_jmatrix m;
        jgraphics_get_matrix(x->jgraphics, &m);
        EXPECT_DOUBLE_EQ(2, m.xx);
        EXPECT_DOUBLE_EQ(3, m.yy);
        EXPECT_DOUBLE_EQ(50, m.x0);
        EXPECT_DOUBLE_EQ(-50, m.y0);
    }
}

TEST_F(MgraphicsRelative, RectanglesHangDownFromTheirCornerAndLengthsScale)
{
    t_mgraphics *x = wide();
    send(x, "rectangle", float_atoms({0, 0, 0.4, 0.4}));  // 20 by 20 below and right of centre
    send(x, "fill");
    // The square spans x 100 to 120 and y 50 to 70, so the next two probes lie above it and to the
    // right of it.
    EXPECT_TRUE(opaque(x, 110, 60));
    EXPECT_TRUE(clear(x, 110, 40));
    EXPECT_TRUE(clear(x, 125, 60));
    // 0.5 * 50 = 25 pixels. The query answers pixels, so a script that sends the answer back as a
    // width has it scaled a second time.
    send(x, "set_line_width", atom_list({0.5}));
    EXPECT_DOUBLE_EQ(25, jgraphics_get_line_width(x->jgraphics));
    EXPECT_DOUBLE_EQ(25, real(ask(x, "get_line_width")));  // not mapped back
    send(x, "new_path");
    // 6.3 is just over two pi, so this is a full circle of radius 10 pixels around (100, 50). The
    // tolerance of 0.02 below is one pixel.
    send(x, "arc", float_atoms({0, 0, 0.2, 0, 6.3}));
    const std::vector<double> extents = numbers(ask(x, "fill_extents"));
    ASSERT_EQ(4u, extents.size());
    EXPECT_NEAR(-0.2, extents[0], 0.02);
    EXPECT_NEAR(0.2, extents[1], 0.02);  // the top corner, mapped back
    EXPECT_NEAR(0.2, extents[2], 0.02);
    EXPECT_NEAR(-0.2, extents[3], 0.02);
}

TEST_F(MgraphicsRelative, PointQueriesMapTheirInputAndTheirAnswer)
{
    t_mgraphics *x = wide();
    const std::vector<double> same = numbers(ask(x, "user_to_device", atom_list({0.5, -0.5})));
    EXPECT_EQ((std::vector<double>{0.5, -0.5}), same);
    send(x, "translate", atom_list({0, 1}));  // 50 pixels down
    // The centre is pixel (100, 50), the matrix adds 50 to y, and the answer is mapped back as 1 -
    // 100 / 50 = -1.
    const std::vector<double> device = numbers(ask(x, "user_to_device", atom_list({0, 0})));
    ASSERT_EQ(2u, device.size());
    EXPECT_NEAR(0, device[0], 1e-9);
    EXPECT_NEAR(-1, device[1], 1e-9);  // pixel (100, 100): the bottom edge
    const std::vector<double> user = numbers(ask(x, "device_to_user", atom_list({0, -1})));
    ASSERT_EQ(2u, user.size());
    EXPECT_NEAR(0, user[1], 1e-9);
    // In user space this covers x 75 to 125 and y 25 to 75. The probes are user points too, (100,
    // 50) and (100, 5), so the translation above does not shift the answer.
    send(x, "rectangle", float_atoms({-0.5, 0.5, 1, 1}));
    EXPECT_EQ(1, integer(ask(x, "in_fill", atom_list({0, 0}))));
    EXPECT_EQ(0, integer(ask(x, "in_fill", atom_list({0, 0.9}))));
}

TEST_F(MgraphicsRelative, SizeChangesTheMappingAndTheClearedAreaNotTheSurface)
{
    t_mgraphics *x = wide();
    const std::vector<t_atom> square = atom_list({100, 100});
    // The unit stays at 50 pixels because the height is unchanged, but half the width is now one
    // unit instead of two, so the origin moves from x 100 to x 50.
    object_attr_setvalueof(x, gensym("size"), 2, const_cast<t_atom *>(square.data()));
    EXPECT_EQ(200, jgraphics_image_surface_get_width(x->surface));
    EXPECT_EQ(100, jgraphics_image_surface_get_height(x->surface));
    send(x, "move_to", atom_list({0, 0}));
    double px = -1, py = -1;
    current_point(x, &px, &py);
    EXPECT_DOUBLE_EQ(50, px);
    EXPECT_DOUBLE_EQ(50, py);
    // The whole surface is painted first; clearing then reaches only the 100 by 100 area, and the
    // pixel at x 150 keeps its paint.
    send(x, "paint");
    send(x, "clear_surface");
    EXPECT_TRUE(clear(x, 10, 10));
    EXPECT_TRUE(clear(x, 99, 99));
    EXPECT_TRUE(opaque(x, 150, 50));
}

TEST_F(MgraphicsRelative, WithAHeightOfZeroValuesPassUnmapped)
{
    t_mgraphics *x = wide();
    // Half of this height is 0, a unit that could not be divided by on the way back. Values then
    // count as pixels with y downward: (3, 4) plus (1, 1) is (4, 5).
    const std::vector<t_atom> flat = atom_list({10, 0});
    object_attr_setvalueof(x, gensym("size"), 2, const_cast<t_atom *>(flat.data()));
    send(x, "move_to", atom_list({3, 4}));
    send(x, "rel_line_to", atom_list({1, 1}));
    double px = -1, py = -1;
    current_point(x, &px, &py);
    EXPECT_DOUBLE_EQ(4, px);
    EXPECT_DOUBLE_EQ(5, py);
    EXPECT_EQ((std::vector<double>{4, 5}), numbers(ask(x, "get_current_point")));
}

TEST_F(MgraphicsRelative, OffMeansPixels)
{
    // Relative mode is not switched on here, so this also pins that it starts off. The matrix
    // answer has the same digits as in relative mode, but its 1 is one pixel.
    t_mgraphics *x = make(atom_list({200, 100}));
    send(x, "move_to", atom_list({-2, 1}));
    double px = 0, py = 0;
    current_point(x, &px, &py);
    EXPECT_DOUBLE_EQ(-2, px);
    EXPECT_DOUBLE_EQ(1, py);
    send(x, "translate", atom_list({0, 1}));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1, 0, 1}), numbers(ask(x, "get_matrix")));
}

}  // namespace mgraphics_relative_test
}  // namespace
