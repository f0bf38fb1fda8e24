// SPDX-License-Identifier: GPL-3.0-or-later
/* Affine matrices without a context: the _init calls keep double precision, the others round
   to single precision as the toolkit computes; composition order, results that alias inputs,
   inversion of singular matrices, and mapping points. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "zol_jgraphics.h"

namespace {
namespace jmatrix_test {

constexpr double pi = 3.14159265358979323846;

// The nearest single-precision value, widened again.
double single(double v)
{
    // The cast drops the extra digits and the return widens the result without restoring them, so
    // 0.1 becomes about 0.10000000149.
    return static_cast<float>(v);
}

// Compares exactly, field by field, so it suits only results that involve no rounding beyond what
// the expected matrix already contains.
void expect_matrix(const t_jmatrix &want, const t_jmatrix &got)
{
    EXPECT_EQ(want.xx, got.xx);
    EXPECT_EQ(want.yx, got.yx);
    EXPECT_EQ(want.xy, got.xy);
    EXPECT_EQ(want.yy, got.yy);
    EXPECT_EQ(want.x0, got.x0);
    EXPECT_EQ(want.y0, got.y0);
}

TEST(Jmatrix, InitCallsStoreDoubles)
{
    t_jmatrix m;
    jgraphics_matrix_init_rotate(&m, pi / 2);
    // The double nearest to pi / 2 falls just short of a quarter turn, so its cosine is a tiny
    // positive number and not 0. Seeing it shows that no float was involved.
    EXPECT_NEAR(6.123233995736766e-17, m.xx, 1e-30);
    EXPECT_EQ(1.0, m.yx);
    EXPECT_EQ(-1.0, m.xy);
    EXPECT_NEAR(6.123233995736766e-17, m.yy, 1e-30);
    EXPECT_EQ(0.0, m.x0);

    struct Case {
        const char *name;
        void (*init)(t_jmatrix *);
        t_jmatrix want;
    };
    // Values such as 0.1 have no exact float form, so a call that passed them through single
    // precision would fail the exact comparison.
    const Case cases[] = {
        {"as given", [](t_jmatrix *m) { jgraphics_matrix_init(m, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6); },
         {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
        {"identity", [](t_jmatrix *m) { jgraphics_matrix_init_identity(m); }, {1, 0, 0, 1, 0, 0}},
        {"translate", [](t_jmatrix *m) { jgraphics_matrix_init_translate(m, 0.1, -7); },
         {1, 0, 0, 1, 0.1, -7}},
        {"scale", [](t_jmatrix *m) { jgraphics_matrix_init_scale(m, 0.1, 3); },
         {0.1, 0, 0, 3, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with 9s so that any field an init call forgot to write stands out.
        t_jmatrix got{9, 9, 9, 9, 9, 9};
        c.init(&got);
        expect_matrix(c.want, got);
    }
}

TEST(Jmatrix, OtherCallsRoundToSinglePrecision)
{
    t_jmatrix m;
    jgraphics_matrix_init_identity(&m);
    jgraphics_matrix_rotate(&m, pi / 2);
    // Rounded to float, pi / 2 lies slightly beyond a quarter turn, so the cosine turns negative
    // and far larger than the 6e-17 that the double version gives.
    EXPECT_NEAR(-4.371139e-8, m.xx, 1e-13);
    EXPECT_EQ(single(m.xx), m.xx);
    EXPECT_EQ(1.0, m.yx);

    jgraphics_matrix_init(&m, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1);
    // Moving by nothing still rewrites the matrix in single precision, so all six fields lose
    // digits, not just the offsets.
    jgraphics_matrix_translate(&m, 0, 0);
    for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) EXPECT_NEAR(0.100000001490116, v, 1e-15);

    struct Case {
        const char *name;
        void (*change)(t_jmatrix *);
        // These steps act after the matrix, unlike the context's own changes, which act before it.
        // Scaling by (2, 0.5) therefore scales the offsets too: x0 goes from 5 to 10 and y0 from 6
        // to 3.
        t_jmatrix want;
    };
    // Each starts from 1, 2, 3, 4, 5, 6 (xx, yx, xy, yy, x0, y0).
    const Case cases[] = {
        {"translate", [](t_jmatrix *m) { jgraphics_matrix_translate(m, 10, 0.1); },
         {1, 2, 3, 4, 15, single(6.1f)}},
        {"scale", [](t_jmatrix *m) { jgraphics_matrix_scale(m, 2, 0.5); }, {2, 1, 6, 2, 10, 3}},
        {"rotate a half turn", [](t_jmatrix *m) { jgraphics_matrix_rotate(m, pi); },
         {-1, -2, -3, -4, -5, -6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jmatrix got;
        jgraphics_matrix_init(&got, 1, 2, 3, 4, 5, 6);
        c.change(&got);
        // A value that survives the trip through float unchanged was already single precision; the
        // looser checks below then test its size.
        for (double *v : {&got.xx, &got.yx, &got.xy, &got.yy, &got.x0, &got.y0})
            EXPECT_EQ(single(*v), *v);
        EXPECT_NEAR(c.want.xx, got.xx, 1e-5);
        EXPECT_NEAR(c.want.yx, got.yx, 1e-5);
        EXPECT_NEAR(c.want.xy, got.xy, 1e-5);
        EXPECT_NEAR(c.want.yy, got.yy, 1e-5);
        EXPECT_NEAR(c.want.x0, got.x0, 1e-5);
        EXPECT_NEAR(c.want.y0, got.y0, 1e-5);
    }
}

TEST(Jmatrix, MultiplyAppliesTheFirstThenTheSecond)
{
    // The result may be written over either operand. Both operands are built again in each pass,
    // since the aliased one is overwritten.
    enum Alias { none, first, second };
    for (Alias alias : {none, first, second}) {
        SCOPED_TRACE(alias);
        t_jmatrix a, b, out;
        jgraphics_matrix_init_translate(&a, 5, 0);
        jgraphics_matrix_init_scale(&b, 2, 2);
        t_jmatrix *result = alias == first ? &a : alias == second ? &b : &out;
        jgraphics_matrix_multiply(result, &a, &b);
        double x = 1, y = 0;
        jgraphics_matrix_transform_point(result, &x, &y);
        // (1, 0) is moved to (6, 0) and then doubled to (12, 0). Multiplying in the other order
        // would give 7.
        EXPECT_EQ(12.0, x);
        EXPECT_EQ(0.0, y);
    }
    t_jmatrix a, b;
    jgraphics_matrix_init_translate(&a, 5, 0);
    jgraphics_matrix_init_scale(&b, 2, 2);
    jgraphics_matrix_multiply(&a, &b, &a);  // scale, then translate: (1, 0) to (7, 0)
    double x = 1, y = 0;
    jgraphics_matrix_transform_point(&a, &x, &y);
    EXPECT_EQ(7.0, x);
}

TEST(Jmatrix, InvertUndoesAnInvertibleMatrixAndKeepsASingularOne)
{
    struct Case {
        const char *name;
        t_jmatrix m;
        bool singular;
    };
    // The singular rows have determinant 0, such as 1 * 4 - 2 * 2. Their 0.1, 0.3 and 0.7 are
    // there to show the rounding.
    const Case cases[] = {
        {"scale", {2, 0, 0, 4, 0, 0}, false},
        {"rotate and move", {0.6, 0.8, -0.8, 0.6, 3, -2}, false},
        {"shear", {1, 0, 0.5, 1, 0.1, 0.3}, false},
        {"singular", {1, 2, 2, 4, 0.1, 0.3}, true},
        {"zero", {0, 0, 0, 0, 0.7, 0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jmatrix m = c.m;
        jgraphics_matrix_invert(&m);
        if (c.singular) {
            // A singular matrix is not inverted, but it is still rounded to single precision, so
            // it need not equal the input exactly.
            expect_matrix({single(c.m.xx), single(c.m.yx), single(c.m.xy), single(c.m.yy),
                           single(c.m.x0), single(c.m.y0)},
                          m);
            continue;
        }
        // The three points do not lie on one line, which is enough to pin down an affine map: if
        // all of them return, so does the rest of the plane.
        for (auto [px, py] : {std::pair{0.0, 0.0}, std::pair{3.0, -1.5}, std::pair{-7.0, 11.0}}) {
            double x = px, y = py;
            jgraphics_matrix_transform_point(&c.m, &x, &y);
            jgraphics_matrix_transform_point(&m, &x, &y);
            EXPECT_NEAR(px, x, 1e-5);
            EXPECT_NEAR(py, y, 1e-5);
        }
    }
}

TEST(Jmatrix, TransformPointMapsInSinglePrecision)
{
    t_jmatrix m;
    jgraphics_matrix_init(&m, 2, 0, 1, 3, 0.1, 0);
    double x = 1, y = 1;
    jgraphics_matrix_transform_point(&m, &x, &y);
    // x is 2 * 1 + 1 * 1 + 0.1, rounded to float before it is widened again.
    EXPECT_EQ(single(3.1), x);
    EXPECT_EQ(3.0, y);
}

TEST(Jmatrix, NullIsIgnored)
{
    t_jmatrix m;
    jgraphics_matrix_init_identity(&m);
    double x = 1, y = 2;
    jgraphics_matrix_init(nullptr, 1, 0, 0, 1, 0, 0);
    jgraphics_matrix_init_rotate(nullptr, 1);
    jgraphics_matrix_translate(nullptr, 1, 1);
    jgraphics_matrix_scale(nullptr, 1, 1);
    jgraphics_matrix_rotate(nullptr, 1);
    jgraphics_matrix_invert(nullptr);
    jgraphics_matrix_multiply(nullptr, &m, &m);
    jgraphics_matrix_multiply(&m, nullptr, &m);
    jgraphics_matrix_transform_point(nullptr, &x, &y);
    jgraphics_matrix_transform_point(&m, nullptr, &y);
    // One null coordinate is enough to stop the mapping, so the other must keep its value, and a
    // multiply with a null operand must leave m as the identity.
    EXPECT_EQ(1.0, x);
    EXPECT_EQ(2.0, y);
    EXPECT_EQ(1.0, m.xx);
}

}  // namespace jmatrix_test
}  // namespace
