// SPDX-License-Identifier: GPL-3.0-or-later
/* A frame of a swinging cord, painted in one pass, against the same cord at rest: the first
   frame after switching curved cords on has the geometry of the curved cord at rest, so its
   pixels must match, through a plain, a sub-pixel, a scaled, a stretched (painted the long way)
   and a colour-changing context, and with a see-through colour; the frame keeps to the
   context's clip. */
#include "cord_paint_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
namespace jpatchline_frame_test {

using namespace cord_paint_fixture;

class CordFrame : public CordPaintTest {
public:
    t_object *diagonal()
    {
        t_object *a = box("zptest a", 40, 30);
        t_object *b = box("zptest b", 130, 110);
        return connect(a, 0, b);
    }
    // The pixels of the device rectangle around the cord: its bounds under x' = ox + sx x,
    // y' = oy + sy y.
    std::vector<t_jrgba> grab(t_object *cord, double sx, double sy, double ox, double oy)
    {
        const std::vector<double> r = bounds(cord);
        const double xa = ox + sx * r[0], xb = ox + sx * (r[0] + r[2]);
        const double ya = oy + sy * r[1], yb = oy + sy * (r[1] + r[3]);
        x0 = std::max(0, int(std::floor(std::min(xa, xb))) - 3);
        y0 = std::max(0, int(std::floor(std::min(ya, yb))) - 3);
        x1 = std::min(399, int(std::ceil(std::max(xa, xb))) + 3);
        y1 = std::min(299, int(std::ceil(std::max(ya, yb))) + 3);
        std::vector<t_jrgba> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.push_back(pixel(x, y));
        return out;
    }
    // Paints the cord once through the context set up by prepare (inside a save).
    void paint_through(t_object *cord, const std::function<void(t_jgraphics *)> &prepare)
    {
        jgraphics_save(target->g);
        prepare(target->g);
        paint(cord);
        jgraphics_restore(target->g);
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether the cord's drawn path was built as a frame of an animation; -1 when it has none.
int drawn_as_frame(t_object *cord)
{
    const t_jpatchline_drawn *drawn = jpatchline_record(cord)->drawn;
    return drawn ? drawn->animated : -1;
}

double difference(const t_jrgba &a, const t_jrgba &b)
{
    return std::max({std::fabs(a.red - b.red), std::fabs(a.green - b.green),
                     std::fabs(a.blue - b.blue), std::fabs(a.alpha - b.alpha)});
}

TEST_F(CordFrame, TheFirstFrameOfASwingLooksLikeTheCordAtRest)
{
    const struct {
        const char *name;
        double sx, sy, ox, oy;
        t_jrgba colour;
        bool recolour;
    } cases[] = {
        {"plain", 1, 1, 0, 0, {0.8, 0.1, 0.1, 1.0}, false},
        {"half a pixel across", 1, 1, 0.5, 0.5, {0.8, 0.1, 0.1, 1.0}, false},
        {"zoomed", 2, 2, 0, 0, {0.2, 0.3, 0.9, 1.0}, false},
        {"stretched", 2, 1, 0, 0, {0.2, 0.3, 0.9, 1.0}, false},
        {"see-through", 1, 1, 0, 0, {0.0, 0.0, 1.0, 0.5}, false},
        {"colour transform", 1, 1, 0, 0, {0.8, 0.8, 0.1, 1.0}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        set_curved(1);
        t_object *cord = diagonal();
        const double v[4] = {c.colour.red, c.colour.green, c.colour.blue, c.colour.alpha};
        object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, v);
        auto prepare = [&](t_jgraphics *g) {
            jgraphics_translate(g, c.ox, c.oy);
            jgraphics_scale(g, c.sx, c.sy);
            if (c.recolour) jgraphics_scale_source_rgba(g, 0.5, 1.0, 1.0, 1.0);
        };
        clear();
        paint_through(cord, prepare);
        ASSERT_EQ(0, drawn_as_frame(cord));
        const std::vector<t_jrgba> rest = grab(cord, c.sx, c.sy, c.ox, c.oy);

        // Switched off without a swing, then on: the swing's first frame has no wiggle yet.
        set_curved(0);
        preferences_setlong("patchline_curved", 1);
        clear();
        paint_through(cord, prepare);
        ASSERT_EQ(1, drawn_as_frame(cord)) << "painted as a frame";
        const std::vector<t_jrgba> frame = grab(cord, c.sx, c.sy, c.ox, c.oy);
        cord_animation_clock::finish();

        ASSERT_EQ(rest.size(), frame.size());
        int inked = 0, apart = 0;
        double total = 0.0, worst = 0.0;
        for (size_t i = 0; i < rest.size(); ++i) {
            const double d = difference(rest[i], frame[i]);
            inked += difference(rest[i], {1, 1, 1, 1}) > 0.1;
            apart += d > 0.1;
            total += d;
            worst = std::max(worst, d);
        }
        EXPECT_GT(inked, 100) << "the cord is on the surface";
        // Edge pixels are shared out a little differently; no pixel is far off, few are off.
        EXPECT_LT(worst, 0.2);
        EXPECT_LT(apart, inked / 50 + 1) << "worst " << worst;
        EXPECT_LT(total / double(rest.size()), 0.005);
        object_free(cord);
    }
}

TEST_F(CordFrame, AFrameKeepsToTheClip)
{
    set_curved(0);
    t_object *cord = diagonal();
    preferences_setlong("patchline_curved", 1);
    const std::vector<double> r = bounds(cord);
    const double split = std::round(r[0] + r[2] / 2.0);
    clear();
    paint_through(cord, [&](t_jgraphics *g) { jgraphics_clip(g, 0, 0, split, 300); });
    ASSERT_EQ(1, drawn_as_frame(cord));
    int left = 0, right = 0;
    for (int y = int(r[1]); y < int(r[1] + r[3]); ++y)
        for (int x = int(r[0]); x < int(r[0] + r[2]); ++x)
            (x < split ? left : right) += !near({1, 1, 1, 1}, pixel(x, y), 0.01);
    EXPECT_GT(left, 50);
    EXPECT_EQ(0, right);
    cord_animation_clock::finish();
    object_free(cord);
}

}  // namespace jpatchline_frame_test
}  // namespace
