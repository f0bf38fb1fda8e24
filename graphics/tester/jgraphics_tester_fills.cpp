// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's routines of sources and fills: gradients (7, 30), an image file drawn
   turned and as a repeating pattern (8, 9), groups (18, 19), the even-odd rule (20), an image
   source through a rounded rectangle (21), pixel-aligned lines (22) and a wide rounded stroke
   (27). Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/context/jgraphics_toolkit.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

namespace jgraphics_tester_fills_local {
// Each routine draws one test picture on the context g, over an area w by h, and releases the
// patterns, surfaces and extra context it made before it returns. Routines 7, 8, 9, 18 and 19 call
// jgraphics_tester_unitspace first and then work in 0 to 1 coordinates; 20, 21, 22, 27 and 30 draw
// on g in the units of w and h. Routines 8 and 9 share an image lookup that reads the current box,
// while 18 and 19 send the same square to g in two ways.
constexpr double pi = 3.14159265358979323846;
}  // namespace jgraphics_tester_fills_local
constexpr const char *prototype_image = "prototypes1.png";

// The test image, found as "read" finds files; null, with a post, when it is not there.
t_jsurface *prototype_surface()
{
    // Locating takes a writable buffer of ZOL_PATH_MAX bytes, and the file is then opened with the
    // name as that call leaves it.
    char name[ZOL_PATH_MAX];
    std::snprintf(name, sizeof name, "%s", prototype_image);
    int16_t path = 0;
    t_jgraphics_tester *x = jgraphics_tester_current();
    if (jgraphics_tester_locate(name, &path) != 0) {
        object_post(x ? &x->box.b_ob : nullptr, "can't find %s", prototype_image);
        return nullptr;
    }
    return jgraphics_image_surface_create_from_file(name, path);
}

// The square of routines 18 and 19: filled green, outlined blue.
void green_square(t_jgraphics *g)
{
    jgraphics_rectangle(g, 0.2, 0.2, 0.6, 0.6);
    jgraphics_set_source_rgba(g, 0, 1, 0, 1);
    // The path has to survive the fill, because the stroke below outlines the same square.
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_stroke(g);
}

}  // namespace

void jgraphics_tester_routine7(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_tester_unitspace(g, w, h);
    t_jpattern *linear = jgraphics_pattern_create_linear(0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 1, 0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 0, 1, 1, 1, 1);
    jgraphics_rectangle(g, 0, 0, 1, 1);
    jgraphics_set_source(g, linear);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(linear);
    // White starts at a small circle whose centre is shifted from the outer one, which gives the
    // disc an off-centre highlight. The disc's farthest point lies about 0.44 from (0.4, 0.4),
    // inside the outer radius of 0.5, so the disc stays within the gradient.
    t_jpattern *radial = jgraphics_pattern_create_radial(0.45, 0.4, 0.1, 0.4, 0.4, 0.5);
    jgraphics_pattern_add_color_stop_rgba(radial, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(radial, 1, 0, 0, 0, 1);
    jgraphics_set_source(g, radial);
    jgraphics_arc(g, 0.5, 0.5, 0.3, 0, 2 * jgraphics_tester_fills_local::pi);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(radial);
}

void jgraphics_tester_routine8(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_tester_unitspace(g, w, h);
    t_jsurface *image = prototype_surface();
    if (!image) return;
    const double iw = jgraphics_image_surface_get_width(image);
    const double ih = jgraphics_image_surface_get_height(image);
    // These four calls act on a point in reverse order: centre the image on the origin, shrink it
    // to a unit square, turn it 45 degrees, move it to the middle. For a 200 by 100 image, the
    // corner (200, 100) becomes (100, 50), (0.5, 0.5), about (0, 0.71) and at last (0.5, 1.21), so
    // the corners reach past the box.
    jgraphics_translate(g, 0.5, 0.5);
    jgraphics_rotate(g, jgraphics_tester_fills_local::pi / 4);
    jgraphics_scale(g, 1 / iw, 1 / ih);
    jgraphics_translate(g, -0.5 * iw, -0.5 * ih);
    jgraphics_set_source_surface(g, image, 0, 0);
    jgraphics_paint(g);
    jgraphics_surface_destroy(image);
}

void jgraphics_tester_routine9(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_tester_unitspace(g, w, h);
    t_jsurface *image = prototype_surface();
    if (!image) return;
    const double iw = jgraphics_image_surface_get_width(image);
    const double ih = jgraphics_image_surface_get_height(image);
    t_jpattern *pattern = jgraphics_pattern_create_for_surface(image);
    jgraphics_pattern_set_extend(pattern, 1);
    t_jmatrix m;
    // The pattern matrix leads from drawing space to image pixels: x = 0.2 gives 5 * 0.2 * iw =
    // iw, one full image, so five copies fit across the unit square each way.
    jgraphics_matrix_init_scale(&m, 5 * iw, 5 * ih);
    jgraphics_pattern_set_matrix(pattern, &m);
    jgraphics_translate(g, 0.5, 0.5);
    jgraphics_rotate(g, jgraphics_tester_fills_local::pi / 4);
    // A unit square turned by 45 degrees reaches 0.707 from its centre; the factor of 0.707 brings
    // that to 0.5, so its corners just touch the box's edges.
    jgraphics_scale(g, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0));
    jgraphics_translate(g, -0.5, -0.5);
    jgraphics_set_source(g, pattern);
    jgraphics_rectangle(g, 0, 0, 1, 1);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(pattern);
    jgraphics_surface_destroy(image);
}

void jgraphics_tester_routine18(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_paint(g);
    jgraphics_push_group(g);
    green_square(g);
    t_jpattern *group = jgraphics_pop_group(g);
    jgraphics_set_source(g, group);
    // The group is blended as one finished picture, so no green shows through the inner half of
    // the blue outline. Over the red, the green area becomes (0.5, 0.5, 0).
    jgraphics_paint_with_alpha(g, 0.5);
    jgraphics_pattern_destroy(group);
}

void jgraphics_tester_routine19(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_paint(g);
    t_jsurface *image = jgraphics_image_surface_create(0, static_cast<int32_t>(std::lround(w)),
                                                       static_cast<int32_t>(std::lround(h)));
    t_jgraphics *own = image ? jgraphics_create(image) : nullptr;
    if (!own) {
        // The image can exist although its context could not be made, so it is released on this
        // way out too.
        jgraphics_surface_destroy(image);
        return;
    }
    jgraphics_tester_unitspace(own, w, h);
    green_square(own);
    jgraphics_destroy(own);
    t_jpattern *pattern = jgraphics_pattern_create_for_surface(image);
    t_jmatrix m;
    // Using g's own matrix for the pattern cancels the unit scale, so image pixels land one for
    // one. With only that scale and w = 200, x = 0.5 reads image column 100.
    jgraphics_get_matrix(g, &m);
    jgraphics_pattern_set_matrix(pattern, &m);
    jgraphics_set_source(g, pattern);
    jgraphics_paint_with_alpha(g, 0.5);
    jgraphics_pattern_destroy(pattern);
    jgraphics_surface_destroy(image);
}

void jgraphics_tester_routine20(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_set_fill_rule(g, 1);
    jgraphics_set_source_rgba(g, 0.2, 0.8, 0, 1);
    jgraphics_rectangle(g, 0, 0, 100, 100);
    // Both squares must be in one path for the even-odd rule to see their overlap. In a 150 by 150
    // box they share the area from 50 to 100 each way, which is counted twice and left unpainted;
    // from 200 in either direction they do not overlap.
    jgraphics_rectangle(g, w - 100, h - 100, 100, 100);
    jgraphics_fill(g);
}

void jgraphics_tester_routine21(t_jgraphics *g, double w, double h) noexcept
{
    t_jsurface *image = jgraphics_image_surface_create(0, static_cast<int32_t>(std::lround(w)),
                                                       static_cast<int32_t>(std::lround(h)));
    t_jgraphics *own = image ? jgraphics_create(image) : nullptr;
    if (!own) {
        jgraphics_surface_destroy(image);
        return;
    }
    jgraphics_scale(own, w, w);
    jgraphics_set_line_width(own, 5 / w);
    jgraphics_set_source_rgba(own, 0, 0, 0, 1);
    // Each stripe runs down and left by h / w, so covering the bottom right corner takes starts up
    // to 1 + h / w, which this bound always reaches. For 200 by 100 the need is 1.5 and the bound
    // is 4, giving 64 stripes 0.0625 apart.
    const double end = 2 * std::max(w / h, h / w);
    for (double s = 0; s < end; s += 12.5 / w) {
        jgraphics_move_to(own, s, 0);
        jgraphics_rel_line_to(own, -h / w, h / w);
    }
    jgraphics_stroke(own);
    jgraphics_destroy(own);
    jgraphics_set_source_surface(g, image, 0, 0);
    jgraphics_rectangle_rounded(g, 0, 0, w, h, w, h);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 2);
    jgraphics_stroke(g);
    jgraphics_surface_destroy(image);
}

void jgraphics_tester_routine22(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 1);
    const double mid = w / 2;
    // A stroke one unit wide reaches half a unit to each side. With w = 200, the line at 100.5
    // fills exactly the column from 100 to 101, while the one at 110 covers halves of two columns;
    // an odd w swaps the two cases.
    jgraphics_move_to(g, mid + 0.5, 0);
    jgraphics_line_to(g, mid + 0.5, h);
    jgraphics_move_to(g, mid + 10, 0);
    jgraphics_line_to(g, mid + 10, h);
    jgraphics_move_to(g, mid + 10, 0);
    jgraphics_line_to(g, mid + 100, h);
    jgraphics_move_to(g, mid - 10.5, 0);
    jgraphics_line_to(g, mid - 100.5, h);
    jgraphics_stroke(g);
}

void jgraphics_tester_routine27(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_rectangle_rounded(g, 50, 50, w - 100, h - 100, 10, 10);
    // The stroke spreads 25 to each side of a path set in by 50, so its ink lies between 25 and 75
    // from each edge of the box.
    jgraphics_set_line_width(g, 50);
    jgraphics_stroke(g);
}

void jgraphics_tester_routine30(t_jgraphics *g, double w, double h) noexcept
{
    t_jpattern *linear = jgraphics_pattern_create_linear(0, 0, 0, h);
    jgraphics_pattern_add_color_stop_rgba(linear, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 1, 0, 0, 0, 1);
    jgraphics_set_source(g, linear);
    jgraphics_rectangle(g, 0, 0, w, h);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(linear);
}
