// SPDX-License-Identifier: GPL-3.0-or-later
/* The image class the scripting side draws images through: one ARGB image read from a file,
   copied from another image or made blank (opaque black) at a size, handed to code as its
   surface; none when the file cannot be read. Sizes from users and matrices are checked
   before anything is allocated. Its pixel, copy and matrix messages live in the files beside
   this one. Main thread. */
#include "graphics/surfaces/sketch_image_internal.h"

#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"

namespace {

namespace sketch_image_local {
constexpr int32_t default_side = 32;
constexpr size_t name_bytes = 2048;
}  // namespace sketch_image_local

// Set at the very end of sketch_image_initclass. While it is null, image_new makes nothing and
// sketch_image_cast answers null.
t_class *image_class = nullptr;  // main thread; never freed

// Loads a file into x. The old image is replaced only once the new surface exists, so a failed
// read keeps what x had. Only a file that is not found is reported here.
bool read_file(t_sketch_image *x, const char *given)
{
    char name[sketch_image_local::name_bytes];
    // The search works on a local copy, so the text given, often a symbol's shared name, is not
    // written to.
    string_copywhole(name, sketch_image_local::name_bytes, given);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) {
        error("sketch_image: can't find file %s", name);
        return false;
    }
    t_jsurface *s = jgraphics_image_surface_create_from_file(name, path);
    if (!s) return false;
    sketch_image_replace(x, s);
    return true;
}

// Clamps before narrowing: 0 and -5 become 1, and 4294967296 becomes INT32_MAX, where a bare cast
// would wrap it to 0. The result must still pass sketch_image_size_ok.
int32_t at_least_one(const t_atom *a)
{
    const t_atom_long n = atom_getlong(a);
    return n < 1 ? 1 : static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n);
}

// Colour bytes of a premultiplied pixel back to straight colour; 0 and 255 alpha stay.
void unpremultiply(unsigned char *p)
{
    const int a = p[3];
    if (a < 1 || a > 254) return;
    // Fixed-point division with 8 bits of fraction left after the multiply: alpha 128 gives factor
    // 512, and a colour byte of 64 becomes 512 * 64 >> 8 = 128. A colour byte above its alpha
    // would pass 255, hence the clamp.
    const int factor = 65536 / a;
    for (int i = 0; i < 3; ++i) {
        const int v = (factor * p[i]) >> 8;
        p[i] = static_cast<unsigned char>(v > 255 ? 255 : v);
    }
}

/* Copies source's pixels into a new surface of x: unchanged, unpremultiplied, or each 2 × 2
   block averaged into one pixel (half the size). Only a source of 4 bytes a pixel is taken. */
enum class CopyKind { plain, unpremultiplied, halved };

// Works on a new surface and swaps it into x only at the end, so a source that cannot be locked or
// has another pixel size leaves x as it was. The source is only read and stays with its owner.
bool copy_surface(t_sketch_image *x, t_jsurface *source, CopyKind kind)
{
    int32_t stride = 0, step = 0;
    const int32_t sw = jgraphics_image_surface_get_width(source);
    const int32_t sh = jgraphics_image_surface_get_height(source);
    const unsigned char *from =
        jgraphics_image_surface_lockpixels_readonly(source, 0, 0, sw, sh, &stride, &step);
    if (!from) return false;
    // Odd sizes round down but never to 0: a 5 × 1 source gives 2 × 1, and its fifth column is not
    // read.
    const int32_t w = kind == CopyKind::halved ? (sw / 2 > 0 ? sw / 2 : 1) : sw;
    const int32_t h = kind == CopyKind::halved ? (sh / 2 > 0 ? sh / 2 : 1) : sh;
    t_jsurface *made = step == 4 ? sketch_image_make_surface(w, h) : nullptr;
    if (made) {
        SketchPixels to(made);
        for (int32_t y = 0; to.data && y < h; ++y) {
            unsigned char *out = to.row(y);
            if (kind != CopyKind::halved) {
                // Copied row by row, because the two surfaces may pad their rows differently.
                std::memcpy(out, from + static_cast<ptrdiff_t>(y) * stride,
                            static_cast<size_t>(w) * 4);
                if (kind == CopyKind::unpremultiplied)
                    for (int32_t px = 0; px < w; ++px) unpremultiply(out + px * 4);
                continue;
            }
            // The second row or column falls back to the first when the source has only one, so
            // the average never reads past the edge. With sh = 1, y0 and y1 are both 0 and that
            // row counts twice.
            const int32_t y0 = y * 2, y1 = y0 + 1 < sh ? y0 + 1 : y0;
            for (int32_t px = 0; px < w; ++px) {
                const int32_t x0 = px * 2, x1 = x0 + 1 < sw ? x0 + 1 : x0;
                for (int i = 0; i < 4; ++i) {
                    const int sum = from[y0 * stride + x0 * 4 + i] + from[y0 * stride + x1 * 4 + i] +
                                    from[y1 * stride + x0 * 4 + i] + from[y1 * stride + x1 * 4 + i];
                    // The mean of the four bytes, rounded down: 10 + 20 + 30 + 41 = 101 gives 25.
                    // Alpha is averaged like the colours.
                    out[px * 4 + i] = static_cast<unsigned char>(sum >> 2);
                }
            }
        }
    }
    // Runs whether or not a surface was made, so the lock is released on both paths.
    jgraphics_image_surface_unlockpixels_readonly(source, from);
    if (!made) return false;
    sketch_image_replace(x, made);
    return true;
}

// By the source's class name; any other class leaves the blank image and fails.
bool copy_object(t_sketch_image *x, t_object *source)
{
    t_symbol *kind = object_classname(source);
    // The cast cannot give null here: the class name has just matched, and x itself exists only
    // once image_class is set.
    if (kind == gensym("sketch_image"))
        return copy_surface(x, sketch_image_cast(source)->surface, CopyKind::plain);
    if (kind == gensym("mgraphics") || kind == gensym("mgraphics_pattern")) {
        auto *s = static_cast<t_jsurface *>(object_method(source, gensym("get_surface_private")));
        return s && copy_surface(x, s, CopyKind::unpremultiplied);
    }
    if (kind == gensym("sketch")) {
        auto *s = static_cast<t_jsurface *>(object_method(source, gensym("getsurface")));
        // With fsaa on, the sketch's surface is averaged down to half its width and height.
        const bool fsaa = object_attr_getlong(source, gensym("fsaa")) != 0;
        return s && copy_surface(x, s, fsaa ? CopyKind::halved : CopyKind::plain);
    }
    return false;
}

// Takes an optional file name or source object, then an optional width and height. No arguments
// give 32 × 32, a single 64 gives 64 × 64, and 64 48 gives 64 × 48. After a file name the sizes
// are not used. The object is returned even when it ends up without an image.
void *image_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = image_class ? static_cast<t_sketch_image *>(object_alloc(image_class)) : nullptr;
    if (!x) return nullptr;
    int32_t at = 0;
    const bool file = ac > 0 && atom_gettype(&av[0]) == atomtype_sym;
    const bool copy = ac > 0 && atom_gettype(&av[0]) == atomtype_obj && atom_getobj(&av[0]);
    if (file || copy) at = 1;
    int32_t w = sketch_image_local::default_side, h = sketch_image_local::default_side;
    if (at < ac) w = h = at_least_one(&av[at]);
    if (at + 1 < ac) h = at_least_one(&av[at + 1]);
    // A file that cannot be read leaves no image, so callers draw nothing from it.
    if (file) {
        read_file(x, atom_getsym(&av[0])->s_name);
    } else if (!sketch_image_blank(x, w, h)) {
        return x;
    } else if (copy && !copy_object(x, static_cast<t_object *>(atom_getobj(&av[0])))) {
        object_error(&x->ob, "sketch_image: can't copy from %s",
                     object_classname(atom_getobj(&av[0]))->s_name);
    }
    return x;
}

void image_free(t_sketch_image *x) noexcept
{
    sketch_image_replace(x, nullptr);
}

void image_read(t_sketch_image *x, t_symbol *name) noexcept
{
    if (name) read_file(x, name->s_name);
}

// The surface stays x's own. The pointer is good only until the next read, size change or free,
// each of which may destroy it, and it is null when x has no image.
void *image_surface(t_sketch_image *x) noexcept
{
    return x->surface;
}

// One value sets both sides. A size that can't be had keeps the image as it was.
t_zol_err size_set(t_sketch_image *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_INVALID_PTR;
    const t_atom_long w = atom_getlong(&av[0]);
    const t_atom_long h = ac > 1 ? atom_getlong(&av[1]) : w;
    // Unlike the creation arguments, sizes are not clamped: 0 or a negative value is refused.
    // sketch_image_replace then writes the width and height that the attribute reads.
    t_jsurface *s = sketch_image_make_surface(w, h);
    if (!s) return ZOL_ERR_GENERIC;
    sketch_image_replace(x, s);
    return ZOL_ERR_NONE;
}

}  // namespace

// Holds the surface's pixels locked for the life of the object. If the lock fails or a pixel is
// not 4 bytes, data is null and both sides are 0, so loops over the rows do nothing.
SketchPixels::SketchPixels(t_jsurface *s) noexcept : surface(s)
{
    if (!s) return;
    width = jgraphics_image_surface_get_width(s);
    height = jgraphics_image_surface_get_height(s);
    int32_t step = 0;
    data = jgraphics_image_surface_lockpixels(s, 0, 0, width, height, &stride, &step);
    if (data && step != 4) {
        jgraphics_image_surface_unlockpixels(s, data);
        data = nullptr;
    }
    if (!data) width = height = 0;
}

SketchPixels::~SketchPixels()
{
    // The test matters in sketch_image_make_surface, which destroys the surface after a failed
    // lock while this object is still alive.
    if (data) jgraphics_image_surface_unlockpixels(surface, data);
}

bool sketch_image_size_ok(int64_t width, int64_t height) noexcept
{
    using sketch_image_limits::largest_side;
    if (width < 1 || height < 1 || width > largest_side || height > largest_side) return false;
    // Multiplied in 64 bits, and compared with SIZE_MAX / 4 so that the byte count at 4 bytes a
    // pixel fits a size_t.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= SIZE_MAX / 4;
}

// Takes ownership of s and destroys the previous surface. Every change of surface goes through
// here, which keeps width and height in step with it; null leaves x empty at 0 × 0.
void sketch_image_replace(t_sketch_image *x, t_jsurface *s) noexcept
{
    jgraphics_surface_destroy(x->surface);
    x->surface = s;
    x->width = s ? jgraphics_image_surface_get_width(s) : 0;
    x->height = s ? jgraphics_image_surface_get_height(s) : 0;
}

// Returns an opaque black surface owned by the caller, or null after posting an error. The sides
// come in as 64-bit values so that they are checked before the casts to int32_t.
t_jsurface *sketch_image_make_surface(int64_t width, int64_t height) noexcept
{
    t_jsurface *s = sketch_image_size_ok(width, height)
                        ? jgraphics_image_surface_create(0, static_cast<int32_t>(width),
                                                         static_cast<int32_t>(height))
                        : nullptr;
    if (s) {
        SketchPixels pixels(s);
        if (!pixels.data) {
            jgraphics_surface_destroy(s);
            s = nullptr;
        }
        for (int32_t y = 0; s && y < pixels.height; ++y) {
            unsigned char *p = pixels.row(y);
            for (int32_t px = 0; px < pixels.width; ++px, p += 4) {
                p[0] = p[1] = p[2] = 0;
                p[3] = 255;
            }
        }
    }
    if (!s) error("sketch_image: could not create image");
    return s;
}

bool sketch_image_blank(t_sketch_image *x, int64_t width, int64_t height) noexcept
{
    t_jsurface *s = sketch_image_make_surface(width, height);
    if (s) sketch_image_replace(x, s);
    return s != nullptr;
}

// Gives the byte offset of a channel within a pixel, stored blue, green, red, alpha. A null name
// means red; an unknown one gives -1, which callers must test before indexing.
int32_t sketch_image_channel(t_symbol *name) noexcept
{
    if (!name || name == gensym("red")) return 2;
    if (name == gensym("green")) return 1;
    if (name == gensym("blue")) return 0;
    if (name == gensym("alpha")) return 3;
    return -1;
}

unsigned char sketch_image_byte(double value) noexcept
{
    if (!(value > 0)) return 0;  // NaN too
    if (value >= 1) return 255;
    // Truncates rather than rounds: 0.5 gives 127.
    return static_cast<unsigned char>(static_cast<int>(value * 255));
}

t_sketch_image *sketch_image_cast(t_object *x) noexcept
{
    return x && image_class && object_classname(x) == gensym("sketch_image")
               ? reinterpret_cast<t_sketch_image *>(x)
               : nullptr;
}

void sketch_image_initclass(void) noexcept
{
    // A second call does nothing, so the class is registered once.
    if (image_class) return;
    t_class *c = class_new("sketch_image", as_method(image_new), as_method(image_free),
                           sizeof(t_sketch_image), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(t_sketch_image, obex)));
    class_addmethod(c, as_method(image_read), "read", ZOL_ARG_SYM, 0);
    class_addcodemethod(c, as_method(image_surface), "getsurface");
    class_addcodemethod(c, as_method(image_surface), "get_image_surface");
    // The attribute spans two values starting at width, so height must stay directly behind it in
    // t_sketch_image.
    class_addattr(c, attr_offset_array_new("size", gensym("long"), 2, 0, nullptr,
                                           as_method(size_set), 0,
                                           static_cast<int32_t>(offsetof(t_sketch_image, width))));
    sketch_image_addpixelmethods(c);
    sketch_image_addcopymethods(c);
    sketch_image_addmatrixmethods(c);
    class_register(gensym("nobox"), c);
    image_class = c;
}
