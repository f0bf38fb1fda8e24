// SPDX-License-Identifier: GPL-3.0-or-later
/* The user transform of a context: each change acts on user coordinates before the transform
   already in force, the inverse keeps up with it, a singular matrix leaves the inverse equal
   to itself, a scale by 0 leaves non-finite values behind without a word, and saves and
   restores carry the transform. Points are read through jgraphics_user_to_device and
   jgraphics_device_to_user, and pixels drawn through the transform. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "support/console_capture.h"
#include "zol_jgraphics.h"

namespace {
namespace jgraphics_transform_test {

constexpr double pi = 3.14159265358979323846;

// Made without a surface, since these tests need only the transform. The struct owns g and
// releases it once, which is why copying is deleted.
struct Context {
    Context() : g(jgraphics_create(nullptr)) {}
    ~Context() { jgraphics_destroy(g); }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
    // The call overwrites the coordinates it is given, so x and y are taken by value and the
    // caller's numbers stay intact for comparison.
    std::pair<double, double> to_device(double x, double y) const
    {
        jgraphics_user_to_device(g, &x, &y);
        return {x, y};
    }
    std::pair<double, double> to_user(double x, double y) const
    {
        jgraphics_device_to_user(g, &x, &y);
        return {x, y};
    }
    t_jgraphics *g;
};

struct Change {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must do
    // all their work through the context passed in.
    void (*apply)(t_jgraphics *);
};

// Every entry must end in a matrix with a non-zero determinant, or there is nothing to undo. The
// shear's is 1 * 1 - 0.5 * -0.25 = 1.125.
const Change invertible[] = {
    {"translate", [](t_jgraphics *g) { jgraphics_translate(g, 10, -3.5); }},
    {"scale", [](t_jgraphics *g) { jgraphics_scale(g, 2, 0.25); }},
    {"rotate", [](t_jgraphics *g) { jgraphics_rotate(g, 0.7); }},
    {"scale, rotate, translate",
     [](t_jgraphics *g) {
         jgraphics_scale(g, 3, -2);
         jgraphics_rotate(g, -2.1);
         jgraphics_translate(g, 4, 7);
     }},
    {"transform by a shear",
     [](t_jgraphics *g) {
         t_jmatrix m{1, 0.5, -0.25, 1, 6, 2};
         jgraphics_transform(g, &m);
     }},
    {"set a matrix",
     [](t_jgraphics *g) {
         // The scale comes first so that an inverse not rebuilt by the set call would still carry
         // the 9 and fail the round trip. The translate before the identity call does the same
         // job.
         jgraphics_scale(g, 9, 9);
         t_jmatrix m{0.6, 0.8, -0.8, 0.6, 3, -2};
         jgraphics_set_matrix(g, &m);
     }},
    {"translate then identity",
     [](t_jgraphics *g) {
         jgraphics_translate(g, 5, 5);
         jgraphics_identity_matrix(g);
     }},
};

TEST(JgraphicsTransform, DeviceToUserUndoesUserToDevice)
{
    for (const Change &c : invertible) {
        SCOPED_TRACE(c.name);
        Context context;
        c.apply(context.g);
        for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{-12.5, 40.0}}) {
            auto [dx, dy] = context.to_device(x, y);
            auto [ux, uy] = context.to_user(dx, dy);
            // The allowed error grows with the coordinate because the transform is held in single
            // precision: 1e-4 at 0, but 0.0041 at 40.
            EXPECT_NEAR(x, ux, 1e-4 * (1 + std::abs(x)));
            EXPECT_NEAR(y, uy, 1e-4 * (1 + std::abs(y)));
        }
    }
}

TEST(JgraphicsTransform, EachChangeActsBeforeTheTransformInForce)
{
    struct Case {
        const char *name;
        void (*apply)(t_jgraphics *);
        double x, y, want_x, want_y;
    };
    // The newest change meets the point first. After scale then translate, (0, 0) moves to (10, 0)
    // and is then doubled to (20, 0). After translate then scale, (1, 1) becomes (2, 3) and then
    // (12, 3).
    const Case cases[] = {
        {"translate after a scale moves twice as far",
         [](t_jgraphics *g) {
             jgraphics_scale(g, 2, 2);
             jgraphics_translate(g, 10, 0);
         },
         0, 0, 20, 0},
        {"scale after a translate", [](t_jgraphics *g) {
             jgraphics_translate(g, 10, 0);
             jgraphics_scale(g, 2, 3);
         },
         1, 1, 12, 3},
        {"a matrix after a translate",
         [](t_jgraphics *g) {
             jgraphics_translate(g, 10, 0);
             t_jmatrix m;
             jgraphics_matrix_init_scale(&m, 2, 2);
             jgraphics_transform(g, &m);
         },
         1, 0, 12, 0},
        {"rotate a quarter turn", [](t_jgraphics *g) { jgraphics_rotate(g, pi / 2); }, 1, 0, 0,
         1},
        {"rotate after a translate",
         [](t_jgraphics *g) {
             jgraphics_translate(g, 5, 0);
             // The half turn takes (1, 0) to (-1, 0), and the earlier translation then moves it to
             // (4, 0). The other order would give (-6, 0).
             jgraphics_rotate(g, pi);
         },
         1, 0, 4, 0},
        {"set replaces", [](t_jgraphics *g) {
             // If set_matrix added to this translation instead of replacing it, the origin would
             // land on (101, 102).
             jgraphics_translate(g, 100, 100);
             t_jmatrix m;
             jgraphics_matrix_init_translate(&m, 1, 2);
             jgraphics_set_matrix(g, &m);
         },
         0, 0, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        c.apply(context.g);
        auto [x, y] = context.to_device(c.x, c.y);
        // Not an exact comparison, because the sine and cosine of a rounded pi leave tiny residues
        // where 0 is wanted.
        EXPECT_NEAR(c.want_x, x, 1e-5);
        EXPECT_NEAR(c.want_y, y, 1e-5);
    }
}

TEST(JgraphicsTransform, GetMatrixWidensTheUserTransform)
{
    Context context;
    // Translating before scaling keeps x0 at the bare 0.1; the other order would multiply it by 2.
    jgraphics_translate(context.g, 0.1, 0);
    jgraphics_scale(context.g, 2, 3);
    t_jmatrix m;
    jgraphics_get_matrix(context.g, &m);
    EXPECT_EQ(2.0, m.xx);
    EXPECT_EQ(0.0, m.yx);
    EXPECT_EQ(0.0, m.xy);
    EXPECT_EQ(3.0, m.yy);
    // The double 0.1 was narrowed to float on the way in, so what comes back is about
    // 0.10000000149 and not 0.1.
    EXPECT_EQ(static_cast<double>(0.1f), m.x0);
    EXPECT_EQ(0.0, m.y0);
}

TEST(JgraphicsTransform, ASingularMatrixIsItsOwnInverse)
{
    struct Case {
        const char *name;
        void (*apply)(t_jgraphics *, const t_jmatrix *);
    };
    const Case cases[] = {
        {"set", [](t_jgraphics *g, const t_jmatrix *m) { jgraphics_set_matrix(g, m); }},
        {"transform", [](t_jgraphics *g, const t_jmatrix *m) { jgraphics_transform(g, m); }},
    };
    // The determinant is 1 * 4 - 2 * 2 = 0. With the fields in the order xx, yx, xy, yy, x0, y0,
    // the point (1, 0) maps to (1 + 3, 2 + 5) = (4, 7).
    const t_jmatrix singular{1, 2, 2, 4, 3, 5};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        c.apply(context.g, &singular);
        for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{1.0, -2.0}}) {
            EXPECT_EQ(context.to_device(x, y), context.to_user(x, y));
        }
        // The loop above would also pass if the matrix had been ignored and both directions were
        // the identity; this shows it was really taken.
        auto [x, y] = context.to_device(1, 0);
        EXPECT_EQ(4.0, x);
        EXPECT_EQ(7.0, y);
    }
}

TEST(JgraphicsTransform, AScaleByZeroLeavesNonFiniteValuesAndSaysNothing)
{
    ConsoleCapture console;
    Context context;
    jgraphics_scale(context.g, 0, 1);
    auto [dx, dy] = context.to_device(3, 4);
    EXPECT_EQ(0.0, dx);
    EXPECT_EQ(4.0, dy);
    auto [ux, uy] = context.to_user(3, 4);
    // The inverse of a zero scale divides by 0, and the result may be infinite or not a number, so
    // either is accepted. Falling back to the matrix itself, as with the singular matrices above,
    // would give a finite 0 here.
    EXPECT_FALSE(std::isfinite(ux));
    EXPECT_EQ(4.0, uy);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST(JgraphicsTransform, RestoreBringsBackTheTransformAndItsInverse)
{
    Context context;
    jgraphics_translate(context.g, 1, 1);
    jgraphics_save(context.g);
    jgraphics_rotate(context.g, 1);
    jgraphics_scale(context.g, 5, 5);
    jgraphics_restore(context.g);
    EXPECT_EQ(std::make_pair(3.0, 1.0), context.to_device(2, 0));
    // The inverse has to come back along with the transform: undoing the translation by (1, 1)
    // takes (2, 0) to (1, -1). Small whole numbers make exact comparison possible.
    EXPECT_EQ(std::make_pair(1.0, -1.0), context.to_user(2, 0));
}

TEST(JgraphicsTransform, PathPointsFollowTheTransformWhenAdded)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 30, 30);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_translate(g, 10, 0);
    jgraphics_scale(g, 2, 2);
    jgraphics_rectangle(g, 0, 0, 5, 5);  // pixels 10 to 20
    jgraphics_identity_matrix(g);        // too late to move the square
    jgraphics_fill(g);
    double rgba[4];
    // The square covers pixels 10 to 19 each way in x and 0 to 9 in y. Column 19 is its last, and
    // columns 9 and 20 are the first ones outside on either side.
    jgraphics_image_surface_get_pixel(s, 19, 9, rgba);
    EXPECT_EQ(1.0, rgba[3]);
    jgraphics_image_surface_get_pixel(s, 9, 9, rgba);
    EXPECT_EQ(0.0, rgba[3]);
    jgraphics_image_surface_get_pixel(s, 20, 9, rgba);
    EXPECT_EQ(0.0, rgba[3]);
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);
}

TEST(JgraphicsTransform, NullIsIgnored)
{
    Context context;
    // A scale by 2 shows up if it leaks: m must keep its 2 after the null-context read, and (1, 1)
    // must still map to itself through the live context.
    t_jmatrix m{2, 0, 0, 2, 0, 0};
    jgraphics_translate(nullptr, 1, 1);
    jgraphics_scale(nullptr, 1, 1);
    jgraphics_rotate(nullptr, 1);
    jgraphics_transform(nullptr, &m);
    jgraphics_transform(context.g, nullptr);
    jgraphics_set_matrix(context.g, nullptr);
    jgraphics_identity_matrix(nullptr);
    jgraphics_get_matrix(nullptr, &m);
    jgraphics_get_matrix(context.g, nullptr);
    jgraphics_user_to_device(context.g, nullptr, nullptr);
    jgraphics_device_to_user(nullptr, nullptr, nullptr);
    EXPECT_EQ(2.0, m.xx);
    EXPECT_EQ(std::make_pair(1.0, 1.0), context.to_device(1, 1));
}

}  // namespace jgraphics_transform_test
}  // namespace
