// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's pixel routines: an image set pixel by pixel and drawn scaled (23), and
   one image shared by every test box that scrolls one pixel right per paint, marking the paint
   count down its left edge (25). Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include <cmath>
#include <cstring>

#include "zol_jsurface.h"

namespace {

t_jsurface *shared_image = nullptr;  // routine 25's; made at its first paint
int32_t shared_count = 0;

t_rect whole(double w, double h)
{
    return {0, 0, w, h};
}

void set_grey(t_jsurface *s, int32_t x, int32_t y, double level)
{
    jgraphics_image_surface_set_pixel(s, x, y, {level, level, level, 1});
}

}  // namespace

void jgraphics_tester_routine23(t_jgraphics *g, double w, double h) noexcept
{
    constexpr int32_t side = 256;
    t_jsurface *image = jgraphics_image_surface_create(0, side, side);
    if (!image) return;
    // The first pixel is packed by the surface; its bytes are copied to every other.
    jgraphics_image_surface_set_pixel(image, 0, 0, {0.1, 0.1, 1, 1});
    int32_t line = 0, step = 0;
    if (unsigned char *bytes =
            jgraphics_image_surface_lockpixels(image, 0, 0, side, side, &line, &step)) {
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                std::memcpy(bytes + y * line + x * step, bytes, static_cast<size_t>(step));
        jgraphics_image_surface_unlockpixels(image, bytes);
    }
    jgraphics_image_surface_draw(g, image, whole(side, side), whole(w, h));
    jgraphics_surface_destroy(image);
}

void jgraphics_tester_routine25(t_jgraphics *g, double w, double h) noexcept
{
    if (!shared_image) {
        const auto iw = static_cast<int32_t>(std::lround(w)), ih = static_cast<int32_t>(std::lround(h));
        shared_image = jgraphics_image_surface_create(0, iw, ih);
        if (!shared_image) return;
        for (int32_t y = 0; y < ih; ++y)
            for (int32_t x = 0; x < iw; ++x) set_grey(shared_image, x, y, 0.7);
    }
    const int32_t iw = jgraphics_image_surface_get_width(shared_image);
    const int32_t ih = jgraphics_image_surface_get_height(shared_image);
    jgraphics_image_surface_scroll(shared_image, 0, 0, iw, ih, 1, 0, nullptr);
    for (int32_t y = 0; y < ih; ++y) set_grey(shared_image, 0, y, 0.9);
    set_grey(shared_image, 0, shared_count, 0.3);
    ++shared_count;
    jgraphics_image_surface_draw(g, shared_image, whole(iw, ih), whole(w, h));
}

void jgraphics_tester_shared_reset(void) noexcept
{
    jgraphics_surface_destroy(shared_image);
    shared_image = nullptr;
    shared_count = 0;
}

int32_t jgraphics_tester_shared_count(void) noexcept
{
    return shared_count;
}
