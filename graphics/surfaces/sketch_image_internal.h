// SPDX-License-Identifier: GPL-3.0-or-later
/* The image class "sketch_image" of the nobox classes: one image of 8-bit blue, green, red and
   alpha bytes that its messages read and write directly, never premultiplied; made blank, from
   a file or from another image, and handed to code as its surface. Its files share what is
   here: the object, a lock over all its pixels, blank images of a checked size, channel names.
   Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_jsurface.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers "sketch_image" in "nobox"; a second call does nothing. */
ZOL_INTERNAL void sketch_image_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

typedef struct sketch_image {
    t_object ob;
    void *obex;
    int32_t width;        /* pixels, with height the "size" attribute */
    int32_t height;
    t_jsurface *surface;  /* one reference, owned; null when none could be made */
} t_sketch_image;

/* The video engine's matrix description; only type, dimcount, dim, dimstride and planecount
   are read or written here. */
typedef struct sketch_matrix_info {
    int64_t flags;
    t_symbol *type;
    int32_t size;
    int32_t dimcount;
    int32_t dim[32];
    int32_t dimstride[32];  /* bytes; [1] is the row stride */
    int32_t planecount;
} t_sketch_matrix_info;

namespace sketch_image_limits {
constexpr int32_t largest_side = 16384;
}

/* Every pixel of a surface locked for reading and writing while the value lives; data is null
   when the surface has no pixels. A second lock of one surface would end the first, so a copy
   within one image uses one lock. */
struct SketchPixels {
    explicit SketchPixels(t_jsurface *s) noexcept;
    ~SketchPixels();
    SketchPixels(const SketchPixels &) = delete;
    SketchPixels &operator=(const SketchPixels &) = delete;
    unsigned char *row(int32_t y) const noexcept { return data + static_cast<ptrdiff_t>(y) * stride; }
    t_jsurface *surface;
    unsigned char *data = nullptr;
    int32_t stride = 0;  /* bytes between rows */
    int32_t width = 0;
    int32_t height = 0;
};

/* Whether a width and height make an image this class may allocate: each side 1 to
   largest_side, and width × height × 4 bytes fits. */
bool sketch_image_size_ok(int64_t width, int64_t height) noexcept;
/* Releases the old surface and takes s (its reference) with its size. */
void sketch_image_replace(t_sketch_image *x, t_jsurface *s) noexcept;
/* A new opaque-black surface of that size, or null with "could not create image" posted when
   the size is refused or the surface can't be had. */
t_jsurface *sketch_image_make_surface(int64_t width, int64_t height) noexcept;
/* Replaces the image with a blank one; false, the image unchanged, when none can be made. */
bool sketch_image_blank(t_sketch_image *x, int64_t width, int64_t height) noexcept;
/* The byte offset of a channel name in a pixel: "blue" 0, "green" 1, "red" 2, "alpha" 3;
   null means "red"; -1 for any other name. */
int32_t sketch_image_channel(t_symbol *name) noexcept;
/* A float colour value clamped to 0..1, as a byte (truncated). */
unsigned char sketch_image_byte(double value) noexcept;
/* The class test of a sketch_image object. */
t_sketch_image *sketch_image_cast(t_object *x) noexcept;

/* The symbol at av[i], or null when there is none there. */
inline t_symbol *sketch_image_symbolarg(int32_t ac, const t_atom *av, int32_t i) noexcept
{
    return i < ac && atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i]) : nullptr;
}

/* The message groups of the class, added by its setup. */
void sketch_image_addpixelmethods(t_class *c) noexcept;
void sketch_image_addcopymethods(t_class *c) noexcept;
void sketch_image_addmatrixmethods(t_class *c) noexcept;
