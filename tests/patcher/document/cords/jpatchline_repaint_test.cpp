// SPDX-License-Identifier: GPL-3.0-or-later
/* A cord painted again unchanged is copied from the picture it keeps of its pixels: every
   pixel of a later paint, in place or moved by whole pixels, matches the cord's first paint,
   for short and long diagonal cords, a cord with midpoints and a cord left pending. */
#include "cord_paint_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
namespace jpatchline_repaint_test {

using namespace cord_paint_fixture;

class CordRepaint : public CordPaintTest {
public:
    // The pixels of the surface's rectangle around the cord's bounds, moved by (dx, dy).
    std::vector<t_jrgba> grab(t_object *cord, int dx, int dy)
    {
        const std::vector<double> r = bounds(cord);
        std::vector<t_jrgba> out;
        for (int y = int(r[1]) - 2; y <= int(r[1] + r[3]) + 2; ++y)
            for (int x = int(r[0]) - 2; x <= int(r[0] + r[2]) + 2; ++x) {
                const int px = x + dx, py = y + dy;
                out.push_back(px >= 0 && px < 400 && py >= 0 && py < 300 ? pixel(px, py)
                                                                         : t_jrgba{});
            }
        return out;
    }
    void paint_moved(t_object *cord, int dx, int dy)
    {
        jgraphics_save(target->g);
        jgraphics_translate(target->g, dx, dy);
        paint(cord);
        jgraphics_restore(target->g);
    }
};

TEST_F(CordRepaint, ALaterPaintCopiesWhatTheFirstPainted)
{
    const struct {
        const char *name;
        std::function<t_object *(CordRepaint &)> make;
        int dx, dy;
    } cases[] = {
        {"short diagonal", [](CordRepaint &t) { return t.connect(t.box("zptest a", 40, 30), 0,
                                                                 t.box("zptest b", 90, 80)); },
         0, 0},
        {"long diagonal, moved", [](CordRepaint &t) {
             return t.connect(t.box("zptest a", 20, 20), 0, t.box("zptest b", 300, 230));
         }, 7, -5},
        {"with midpoints", [](CordRepaint &t) {
             t_object *cord =
                 t.connect(t.box("zptest a", 30, 30), 0, t.box("zptest b", 250, 220));
             t.set_mids(cord, {60, 150, 200, 160});
             return cord;
         }, 0, 0},
        {"pending, moved", [](CordRepaint &t) {
             return t.pending(t.box("zptest a", 40, 40), {220, 180});
         }, -3, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *cord = c.make(*this);
        ASSERT_NE(nullptr, cord);
        clear();
        paint(cord);
        const std::vector<t_jrgba> first = grab(cord, 0, 0);
        // The second paint keeps the picture, later ones copy it.
        for (int i = 0; i < 2; ++i) {
            clear();
            paint_moved(cord, c.dx, c.dy);
        }
        const std::vector<t_jrgba> later = grab(cord, c.dx, c.dy);
        ASSERT_EQ(first.size(), later.size());
        int inked = 0, differ = 0;
        for (size_t i = 0; i < first.size(); ++i) {
            inked += !near(first[i], {1, 1, 1, 1}, 0.05);
            differ += !near(first[i], later[i], 0.01);
        }
        EXPECT_GT(inked, 100);
        EXPECT_EQ(0, differ);
        object_free(cord);
    }
}

}  // namespace jpatchline_repaint_test
}  // namespace
