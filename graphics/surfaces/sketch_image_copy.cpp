// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages of "sketch_image" that take pixels from another image: rectangles copied or
   blended, single channels copied or blended. A source is another "sketch_image" or a drawing
   surface of the outside class "sketch", read through its "getsurface" answer (at half its
   size when it draws antialiased at twice its resolution). A source that is the image itself
   is read from a copy, since one surface holds one lock. Main thread. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/surfaces/sketch_image_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_post.h"

namespace {

namespace sketch_copy_local {

/* The pixels of a source image, 4 bytes each, for as long as the value lives. */
class Source {
public:
    // Fills data, stride, width and height, or leaves data null when there is nothing to read, so
    // callers test data before use. The sketch flag is set before the surface is fetched and tells
    // pixels() to ignore the surface's own alpha bytes. into is the surface the caller will write
    // to; open() compares against it to decide whether the pixels must be copied out first.
    Source(t_object *object, t_jsurface *into, bool halve) noexcept
    {
        if (t_sketch_image *image = sketch_image_cast(object)) {
            open(image->surface, into, false);
        } else if (object && object_classname(object) == gensym("sketch")) {
            sketch = true;
            auto *s = static_cast<t_jsurface *>(object_method(object, gensym("getsurface")));
            open(s, into, halve && object_attr_getlong(object, gensym("fsaa")) != 0);
        }
    }
    ~Source()
    {
        // locked is set only when the surface is read in place. A copied source was already
        // unlocked in open(), so nothing is left to release here.
        if (locked) jgraphics_image_surface_unlockpixels_readonly(surface, locked);
    }
    // data may point into this object's own vector, and the destructor ends a lock, so a second
    // Source with the same members would dangle or unlock twice.
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    const unsigned char *row(int32_t y) const { return data + static_cast<ptrdiff_t>(y) * stride; }
    bool sketch = false;
    const unsigned char *data = nullptr;
    int32_t stride = 0, width = 0, height = 0;

private:
    // Three outcomes: the surface stays locked and is read in place, its pixels are copied and the
    // lock ends at once, or data stays null.
    void open(t_jsurface *s, t_jsurface *into, bool halved)
    {
        if (!s) return;
        const int32_t w = jgraphics_image_surface_get_width(s);
        const int32_t h = jgraphics_image_surface_get_height(s);
        int32_t line = 0, step = 0;
        const unsigned char *bytes =
            jgraphics_image_surface_lockpixels_readonly(s, 0, 0, w, h, &line, &step);
        if (!bytes) return;
        // Everything here steps through pixels 4 bytes at a time, so a surface with another pixel
        // step is refused, after giving back the lock just taken.
        if (step != 4) {
            jgraphics_image_surface_unlockpixels_readonly(s, bytes);
            return;
        }
        // Reading in place is possible only at full size and from a surface other than the target.
        // The lock then lasts as long as this value.
        if (!halved && s != into) {
            surface = s;
            locked = data = bytes;
            stride = line;
            width = w;
            height = h;
            return;
        }
        // The copy can fail to allocate, and the constructor is noexcept, so an exception leaving
        // here would end the program. A failed copy becomes an empty source instead, and the
        // unlock below still runs.
        try {
            if (halved) keep_halved(bytes, line, w, h);
            else keep_copy(bytes, line, w, h);
        } catch (...) {
            data = nullptr;
            width = height = 0;
        }
        jgraphics_image_surface_unlockpixels_readonly(s, bytes);
    }
    void keep_copy(const unsigned char *bytes, int32_t line, int32_t w, int32_t h)
    {
        copy.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // Copied row by row because the surface's stride may be larger than w * 4; the copy is
        // packed without gaps.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(&copy[static_cast<size_t>(y) * w * 4],
                        bytes + static_cast<ptrdiff_t>(y) * line, static_cast<size_t>(w) * 4);
        take_copy(w, h);
    }
    // Each 2 × 2 block of the surface is one pixel: the sum of four bytes >> 2.
    void keep_halved(const unsigned char *bytes, int32_t line, int32_t w, int32_t h)
    {
        // Integer division drops the last column or row of an odd-sized surface: 101 × 51 becomes
        // 50 × 25.
        const int32_t hw = w / 2, hh = h / 2;
        copy.resize(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4);
        for (int32_t y = 0; y < hh; ++y) {
            const unsigned char *top = bytes + static_cast<ptrdiff_t>(y) * 2 * line;
            const unsigned char *bottom = top + line;
            unsigned char *out = &copy[static_cast<size_t>(y) * hw * 4];
            for (int32_t i = 0; i < hw * 4; ++i) {
                // Maps an output byte to the same channel in the left pixel of its block; at + 4
                // is the right pixel. For i = 5, the green of output pixel 1, at is 8 + 1 = 9, the
                // green of source pixel 2, and 13 is that of pixel 3.
                const int at = (i / 4) * 8 + i % 4;
                out[i] = static_cast<unsigned char>(
                    (top[at] + top[at + 4] + bottom[at] + bottom[at + 4]) >> 2);
            }
        }
        take_copy(hw, hh);
    }
    void take_copy(int32_t w, int32_t h)
    {
        // Must run after the vector has its final size, since resizing could move the bytes data
        // points to.
        data = copy.data();
        stride = w * 4;
        width = w;
        height = h;
    }
    t_jsurface *surface = nullptr;
    const unsigned char *locked = nullptr;
    std::vector<unsigned char> copy;
};

// One rectangle in two places: dx, dy in the destination and sx, sy in the source, with w and h
// shared. After clip() returns true it lies inside both images.
struct Area {
    int32_t dx, dy, sx, sy, w, h;
};

// A missing argument counts as 0. The limit of half the int32 range lets clip() add two such
// values without overflow.
int32_t int_arg(int32_t ac, const t_atom *av, int32_t i)
{
    const t_atom_long v = i < ac ? atom_getlong(&av[i]) : 0;
    return static_cast<int32_t>(std::clamp<t_atom_long>(v, -INT32_MAX / 2, INT32_MAX / 2));
}

t_object *object_arg(int32_t ac, const t_atom *av)
{
    return ac > 0 && atom_gettype(&av[0]) == atomtype_obj
               ? static_cast<t_object *>(atom_getobj(&av[0]))
               : nullptr;
}

/* dx dy sx sy w h from av[first], clipped to both images; false when nothing is left. A
   negative offset on one side moves the other side's start and shortens the rectangle. */
bool clip(int32_t ac, const t_atom *av, int32_t first, const Source &from,
          const SketchPixels &to, Area &a)
{
    a = {int_arg(ac, av, first), int_arg(ac, av, first + 1), int_arg(ac, av, first + 2),
         int_arg(ac, av, first + 3), int_arg(ac, av, first + 4), int_arg(ac, av, first + 5)};
    // If either side is missing or below 1, both are replaced by the source's full size, so a lone
    // width is ignored.
    if (a.w < 1 || a.h < 1) a.w = from.width, a.h = from.height;
    // With dx = -10, sx = 0 and w = 50, the first call gives dx = 0, sx = 10 and w = 40: the ten
    // columns left of the destination are skipped in the source too.
    const auto shift = [](int32_t &mine, int32_t &other, int32_t &length) {
        if (mine >= 0) return;
        other -= mine;
        length += mine;
        mine = 0;
    };
    // Destination offsets go first and source offsets second. Each shift only raises the other
    // side's start, so the later pair can't make dx or dy negative again.
    shift(a.dx, a.sx, a.w);
    shift(a.dy, a.sy, a.h);
    shift(a.sx, a.dx, a.w);
    shift(a.sy, a.dy, a.h);
    // Runs after the shifts, as the room left on each side is measured from the final starts. A
    // start beyond an image's edge gives a length of zero or less, which the return value reports.
    a.w = std::min({a.w, to.width - a.dx, from.width - a.sx});
    a.h = std::min({a.h, to.height - a.dy, from.height - a.sy});
    return a.w > 0 && a.h > 0;
}

// weight runs from 0, which keeps the destination, to 256, which gives exactly the source. In that
// range the result stays within a byte: weight 128 with 200 over 100 gives 150.
unsigned char mix(int weight, int source, int destination)
{
    return static_cast<unsigned char>((weight * source + (256 - weight) * destination) >> 8);
}

double alpha_arg(int32_t ac, const t_atom *av)
{
    const double alpha = ac > 1 ? atom_getfloat(&av[1]) : 1;
    return alpha > 0 ? (alpha < 1 ? alpha : 1) : 0;  // NaN too
}

}  // namespace sketch_copy_local

using namespace sketch_copy_local;

/* Shared by copy and blend: blend is false for a copy, which takes no alpha argument. */
void pixels(t_sketch_image *x, int32_t ac, t_atom *av, bool blend)
{
    // The source must be opened before the target is locked: when both are one surface, open()
    // locks it, copies it and unlocks it, and only then may the writing lock begin.
    Source from(object_arg(ac, av), x->surface, true);
    SketchPixels to(x->surface);
    Area a{};
    // The rectangle starts at av[1] for a copy and at av[2] for a blend, where av[1] is the alpha.
    if (!from.data || !to.data || !clip(ac, av, blend ? 2 : 1, from, to, a)) return;
    const double alpha = blend ? alpha_arg(ac, av) : 1;
    // For a copied sketch, j is stored as the alpha byte, so full strength has to be 255; 256
    // would wrap to 0.
    const int j = static_cast<int>(alpha * (from.sketch ? 255 : 256));
    for (int32_t row = 0; row < a.h; ++row) {
        const unsigned char *s = from.row(a.sy + row) + static_cast<ptrdiff_t>(a.sx) * 4;
        unsigned char *d = to.row(a.dy + row) + static_cast<ptrdiff_t>(a.dx) * 4;
        if (!blend && !from.sketch) {
            std::memmove(d, s, static_cast<size_t>(a.w) * 4);
            continue;
        }
        for (int32_t i = 0; i < a.w; ++i, s += 4, d += 4) {
            if (!blend) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = static_cast<unsigned char>(j);
                continue;
            }
            // An image's own alpha scales the weight per pixel: alpha 0.5 gives j = 128, and a
            // pixel alpha of 128 makes it 128 * 128 >> 8 = 64, about a quarter.
            int weight = from.sketch ? j : (j * s[3]) >> 8;
            // Full strength arrives as 255 from both kinds of source. Without the step to 256,
            // white over black would give 255 * 255 >> 8 = 254. The destination's alpha is left as
            // it was.
            if (weight == 255) weight = 256;
            d[0] = mix(weight, s[0], d[0]);
            d[1] = mix(weight, s[1], d[1]);
            d[2] = mix(weight, s[2], d[2]);
        }
    }
}

void copypixels(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    pixels(x, ac, av, false);
}

void blendpixels(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    pixels(x, ac, av, true);
}

/* Channel names and the invert flag start at av[first]; blend is false for a copy. */
void channel(t_sketch_image *x, const char *selector, int32_t ac, t_atom *av, bool blend)
{
    const int32_t first = blend ? 2 : 1;
    const int32_t from_channel = sketch_image_channel(sketch_image_symbolarg(ac, av, first));
    const int32_t to_channel = sketch_image_channel(sketch_image_symbolarg(ac, av, first + 1));
    // Checked before any surface is locked. A missing name reads as "red", so only a name that is
    // given but unknown ends here.
    if (from_channel < 0 || to_channel < 0) {
        object_error(&x->ob, "%s: unknown channel", selector);
        return;
    }
    // Unlike pixels(), this reads an antialiased sketch at its full surface size. As there, it
    // comes before the lock on the target.
    Source from(object_arg(ac, av), x->surface, false);
    if (!from.data) {
        object_error(&x->ob, "%s: the source is no image", selector);
        return;
    }
    SketchPixels to(x->surface);
    const bool invert = first + 2 < ac && atom_getlong(&av[first + 2]) != 0;
    const int m = static_cast<int>((blend ? alpha_arg(ac, av) : 1) * 256);
    // There are no offsets: both images are aligned at their top left corners and only the part
    // they share is changed.
    const int32_t w = std::min(from.width, to.width), h = std::min(from.height, to.height);
    for (int32_t row = 0; row < h; ++row) {
        const unsigned char *s = from.row(row) + from_channel;
        unsigned char *d = to.row(row) + to_channel;
        for (int32_t i = 0; i < w; ++i, s += 4, d += 4) {
            // Inversion comes before blending: a source byte of 30 enters mix() as 225. With alpha
            // 1, m is 256 and the blend equals a copy.
            const int value = invert ? 255 - *s : *s;
            *d = blend ? mix(m, value, *d) : static_cast<unsigned char>(value);
        }
    }
}

void copychannel(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    channel(x, "copychannel", ac, av, false);
}

void blendchannel(t_sketch_image *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    channel(x, "blendchannel", ac, av, true);
}

}  // namespace

// The handlers get the raw argument list, so the defaults for missing arguments come from the
// helpers above.
void sketch_image_addcopymethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(copypixels), "copypixels", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(blendpixels), "blendpixels", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(copychannel), "copychannel", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(blendchannel), "blendchannel", ZOL_ARG_GIMME, 0);
}
