// SPDX-License-Identifier: GPL-3.0-or-later
/* A record of the older drawing calls on a context that draws into a transparent image
   surface, with the pixels read back; each test gets a fresh one. */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/qd/qd_internal.h"
#include "zol_jgraphics.h"
#include "zol_qd.h"
#include "zol_sysmem.h"

namespace qd_canvas {

struct Pixel {
    int red, green, blue, alpha;  // 0..255, not premultiplied
};

inline bool operator==(const Pixel &a, const Pixel &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

inline std::ostream &operator<<(std::ostream &out, const Pixel &p)
{
    return out << p.red << " " << p.green << " " << p.blue << " " << p.alpha;
}

class QdCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        qd_initclass();
        surface = jgraphics_image_surface_create(0, 48, 48);
        ASSERT_NE(nullptr, surface);
        g = jgraphics_create(surface);
        ASSERT_NE(nullptr, g);
        x = qd_new(g);
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override
    {
        if (x) freeobject(reinterpret_cast<t_object *>(x));
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
    }
    Pixel pixel(int px, int py) const
    {
        double rgba[4] = {-1, -1, -1, -1};
        jgraphics_image_surface_get_pixel(surface, px, py, rgba);
        auto byte = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
        return {byte(rgba[0]), byte(rgba[1]), byte(rgba[2]), byte(rgba[3])};
    }
    double alpha(int px, int py) const { return pixel(px, py).alpha / 255.0; }
    bool painted(int px, int py) const { return alpha(px, py) > 0.5; }
    // Every pixel still transparent.
    bool blank() const
    {
        for (int py = 0; py < 48; ++py)
            for (int px = 0; px < 48; ++px)
                if (pixel(px, py).alpha != 0) return false;
        return true;
    }
    // One row as '#' (painted) and '.', for failure messages.
    std::string row(int py) const
    {
        std::string text;
        for (int px = 0; px < 48; ++px) text += painted(px, py) ? '#' : '.';
        return text;
    }
    // The number of elements in the context's current path.
    t_atom_long path_elements() const
    {
        t_jpath *copy = jgraphics_copy_path(g);
        void *elements = nullptr;
        t_atom_long n = jgraphics_path_getpathelems(copy, &elements);
        sysmem_freeptr(elements);
        jgraphics_path_destroy(copy);
        return n;
    }
    t_jsurface *surface = nullptr;
    t_jgraphics *g = nullptr;
    t_qd *x = nullptr;
};

inline Rect edges(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    Rect r;
    qd_SetRect(&r, left, top, right, bottom);
    return r;
}

}  // namespace qd_canvas
