// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages of "sketch_image" that work on its own pixels: single pixels, clearing, the
   chroma key into alpha, channel adjustment, flips, transposing and resampling. Each locks
   every pixel of the image for as long as it works and does nothing when there are none.
   Integer arithmetic on the bytes, as users of the image expect the same bytes every time.
   Main thread. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/surfaces/sketch_image_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_bitwrap.h"
#include "zol_jgraphics.h"
#include "zol_post.h"

namespace {

namespace sketch_pixels_local {

// Gives each optional argument its default; an argument that is present is used even when it is 0.
double number(int32_t ac, const t_atom *av, int32_t i, double otherwise)
{
    return i < ac ? atom_getfloat(&av[i]) : otherwise;
}

// Blue, green, red, alpha bytes of the colour given as r g b a from av[first].
void colour(int32_t ac, const t_atom *av, int32_t first, unsigned char (&out)[4])
{
    out[2] = sketch_image_byte(number(ac, av, first, 0));
    out[1] = sketch_image_byte(number(ac, av, first + 1, 0));
    out[0] = sketch_image_byte(number(ac, av, first + 2, 0));
    out[3] = sketch_image_byte(number(ac, av, first + 3, 1));
}

unsigned char clamp_byte(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace sketch_pixels_local

using namespace sketch_pixels_local;

void setpixel(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2) return;
    SketchPixels pixels(x->surface);
    const t_atom_long px = atom_getlong(&av[0]), py = atom_getlong(&av[1]);
    // Compared at full atom width, before the casts to int32_t below; narrowing first could turn a
    // huge coordinate into a valid one.
    if (px < 0 || py < 0 || px >= pixels.width || py >= pixels.height) return;
    unsigned char bytes[4];
    colour(ac, av, 2, bytes);
    std::memcpy(pixels.row(static_cast<int32_t>(py)) + px * 4, bytes, 4);
}

// Answers with an array of four floats, red, green, blue, alpha, placed in rv. Having no pixels or
// no rv is an error; a coordinate outside the image is not.
t_zol_err getpixel(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    SketchPixels pixels(x->surface);
    if (!pixels.data || !rv) return ZOL_ERR_GENERIC;
    // A missing coordinate becomes -1, which fails the range test and so gets the answer for a
    // point outside.
    const t_atom_long px = ac > 0 ? atom_getlong(&av[0]) : -1;
    const t_atom_long py = ac > 1 ? atom_getlong(&av[1]) : -1;
    // The answer for a point outside the image: opaque black.
    double rgba[4] = {0, 0, 0, 1};
    if (px >= 0 && py >= 0 && px < pixels.width && py < pixels.height) {
        const unsigned char *p = pixels.row(static_cast<int32_t>(py)) + px * 4;
        // Bytes are stored blue first, so red is read from index 2. Dividing by 255 maps the byte
        // range onto 0 to 1: a byte of 51 gives 0.2.
        rgba[0] = p[2] / 255.0;
        rgba[1] = p[1] / 255.0;
        rgba[2] = p[0] / 255.0;
        rgba[3] = p[3] / 255.0;
    }
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rgba[i]);
    t_atomarray *answer = atomarray_new(4, atoms);
    if (!answer) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setobj(rv, answer);
    return ZOL_ERR_NONE;
}

// Overwrites all four channels, alpha included.
void clear(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    SketchPixels pixels(x->surface);
    unsigned char bytes[4];
    colour(ac, av, 0, bytes);
    for (int32_t y = 0; y < pixels.height; ++y) {
        unsigned char *p = pixels.row(y);
        for (int32_t px = 0; px < pixels.width; ++px, p += 4) std::memcpy(p, bytes, 4);
    }
}

void clearchannel(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const int32_t channel = sketch_image_channel(sketch_image_symbolarg(ac, av, 0));
    if (channel < 0) {
        // A missing name gives channel 2, "red", so this branch is reached only when the argument
        // is a symbol, and there is a name to print.
        object_error(&x->ob, "clearchannel: unknown channel %s", sketch_image_symbolarg(ac, av, 0)->s_name);
        return;
    }
    // Without a value the channel is set to its maximum.
    const unsigned char value = sketch_image_byte(number(ac, av, 1, 1));
    SketchPixels pixels(x->surface);
    for (int32_t y = 0; y < pixels.height; ++y) {
        unsigned char *p = pixels.row(y) + channel;
        for (int32_t px = 0; px < pixels.width; ++px, p += 4) *p = value;
    }
}

void adjustchannel(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const int32_t channel = sketch_image_channel(sketch_image_symbolarg(ac, av, 0));
    if (channel < 0) {
        object_error(&x->ob, "adjustchannel: unknown channel %s", sketch_image_symbolarg(ac, av, 0)->s_name);
        return;
    }
    // The limits keep the arithmetic below within int: at 65536, s is 16777216 and o is 16711680,
    // and their combined result still fits.
    const double scale = std::clamp(number(ac, av, 1, 1), -65536.0, 65536.0);
    const double offset = std::clamp(number(ac, av, 2, 0), -65536.0, 65536.0);
    // The scale becomes a fixed-point factor in 256ths and the offset a number of byte steps, both
    // truncated toward zero.
    const int s = static_cast<int>(scale * 256), o = static_cast<int>(offset * 255);
    SketchPixels pixels(x->surface);
    for (int32_t y = 0; y < pixels.height; ++y) {
        // The product is taken in 64 bits because the largest s times 255 exceeds int32. With
        // scale 1.5 and offset 0.1, s is 384 and o is 25, so a byte of 100 becomes 150 + 25 = 175.
        // Results outside 0 to 255 are clamped, not wrapped.
        unsigned char *p = pixels.row(y) + channel;
        for (int32_t px = 0; px < pixels.width; ++px, p += 4)
            *p = clamp_byte(o + static_cast<int>((static_cast<int64_t>(s) * *p) >> 8));
    }
}

// Alpha from each pixel's distance to the key colour: lo inside the tolerance, hi past the
// fade, a straight ramp between.
void alphachroma(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const int kr = sketch_image_byte(number(ac, av, 0, 0));
    const int kg = sketch_image_byte(number(ac, av, 1, 0));
    const int kb = sketch_image_byte(number(ac, av, 2, 0));
    // The sign is dropped, and 1.0 stands for 256 steps of distance. The cap of 4 gives 1024,
    // already beyond the largest possible distance of 3 * 255 = 765.
    const int tolerance = static_cast<int>(std::min(std::fabs(number(ac, av, 3, 0)), 4.0) * 256);
    const int fade = static_cast<int>(std::min(std::fabs(number(ac, av, 4, 0)), 4.0) * 256);
    const int lo = sketch_image_byte(number(ac, av, 5, 0));
    const int hi = sketch_image_byte(number(ac, av, 6, 1));
    SketchPixels pixels(x->surface);
    for (int32_t y = 0; y < pixels.height; ++y) {
        unsigned char *p = pixels.row(y);
        for (int32_t px = 0; px < pixels.width; ++px, p += 4) {
            // The distance is the sum of the three channel differences, from 0 for the key colour
            // itself to 765.
            const int d = std::abs(p[2] - kr) + std::abs(p[1] - kg) + std::abs(p[0] - kb);
            if (d <= tolerance) p[3] = static_cast<unsigned char>(lo);
            else if (d >= tolerance + fade) p[3] = static_cast<unsigned char>(hi);
            else p[3] = static_cast<unsigned char>(lo + ((((d - tolerance) * 256) / fade) *
                                                         (hi - lo) >> 8));
        }
    }
}

void flip(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Both directions default to on, so "flip" without arguments turns the image by 180 degrees; a
    // direction is skipped only by an explicit 0.
    const bool horizontal = ac < 1 || atom_getlong(&av[0]) != 0;
    const bool vertical = ac < 2 || atom_getlong(&av[1]) != 0;
    SketchPixels pixels(x->surface);
    if (horizontal) {
        for (int32_t y = 0; y < pixels.height; ++y) {
            // Reversed as whole 4-byte units, so the channel order inside each pixel is kept.
            auto *row = reinterpret_cast<uint32_t *>(pixels.row(y));
            std::reverse(row, row + pixels.width);
        }
    }
    if (!vertical) return;
    const size_t bytes = static_cast<size_t>(pixels.width) * 4;
    std::vector<unsigned char> spare(bytes);
    // Swaps rows from the outside inwards. With 5 rows it exchanges 0 with 4 and 1 with 3, and the
    // middle row stays. Only the pixel bytes move, not padding at the end of a row.
    for (int32_t top = 0, bottom = pixels.height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(spare.data(), pixels.row(top), bytes);
        std::memcpy(pixels.row(top), pixels.row(bottom), bytes);
        std::memcpy(pixels.row(bottom), spare.data(), bytes);
    }
}

// Builds a new surface, since a transposed image has its width and height exchanged. If that can't
// be made, the old image stays.
void swapxy(t_sketch_image *x) noexcept
{
    t_jsurface *made = nullptr;
    {
        SketchPixels from(x->surface);
        if (!from.data) return;
        made = sketch_image_make_surface(from.height, from.width);
        if (!made) return;
        SketchPixels to(made);
        // Row y of the result is column y of the source: a 3 × 2 image becomes 2 × 3, and its
        // pixel at (2, 1) lands at (1, 2).
        for (int32_t y = 0; y < to.height; ++y) {
            auto *out = reinterpret_cast<uint32_t *>(to.row(y));
            for (int32_t px = 0; px < to.width; ++px)
                std::memcpy(&out[px], from.row(px) + static_cast<ptrdiff_t>(y) * 4, 4);
        }
    }
    // Comes after the inner block so that both locks have ended before the old surface is
    // released.
    sketch_image_replace(x, made);
}

void scale(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->surface || ac < 1) return;
    // Each side is raised to at least 4. There is no upper limit here, as
    // sketch_image_make_surface refuses sizes that are too large.
    const t_atom_long w = std::max<t_atom_long>(atom_getlong(&av[0]), 4);
    // A missing height keeps the current one, so the proportions change when only a width is
    // given.
    const t_atom_long h = std::max<t_atom_long>(ac > 1 ? atom_getlong(&av[1]) : x->height, 4);
    t_jsurface *made = nullptr;
    bool resampled = false;
    {
        // Source and target are separate surfaces, so both locks can be held together; the block
        // ends them before the image is replaced or the new surface destroyed.
        SketchPixels from(x->surface);
        if (!from.data) return;
        made = sketch_image_make_surface(w, h);
        if (!made) return;
        SketchPixels to(made);
        const t_bitwrap_image src = {from.data, from.width, from.height, from.stride, 4, 8,
                                     nullptr};
        const t_bitwrap_image dst = {to.data, to.width, to.height, to.stride, 4, 8, nullptr};
        resampled = to.data &&
                    bitwrap_interp(&src, &dst, bitwrap_mitchell_filter, 2.0) == ZOL_ERR_NONE;
    }
    if (resampled) {
        sketch_image_replace(x, made);
        return;
    }
    // A source under 2 pixels a side has nothing to resample; the image stays as it was.
    object_error(&x->ob, "scale: the image could not be resampled");
    // The new surface was never handed to the image, so its reference is still held here and has
    // to be given up.
    jgraphics_surface_destroy(made);
}

}  // namespace

// The argument kind given for each message must match its function's parameters: getpixel has the
// extra rv for its answer, and swapxy takes nothing but the object.
void sketch_image_addpixelmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(setpixel), "setpixel", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(getpixel), "getpixel", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(clear), "clear", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(clearchannel), "clearchannel", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(adjustchannel), "adjustchannel", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(alphachroma), "alphachroma", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(flip), "flip", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(swapxy), "swapxy", 0);
    class_addmethod(c, as_method(scale), "scale", ZOL_ARG_GIMME, 0);
}
