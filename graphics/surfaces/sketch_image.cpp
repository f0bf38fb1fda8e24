// SPDX-License-Identifier: GPL-3.0-or-later
/* The image class the scripting side draws images through: one ARGB image read from a file or
   made blank (opaque black) at a size, handed to code as its surface; none when the file
   cannot be read. Main thread. */
#include "graphics/surfaces/sketch_image_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"

namespace {

namespace sketch_image_local {
constexpr int32_t default_side = 32;
constexpr size_t name_bytes = 2048;
}  // namespace sketch_image_local

struct t_sketch_image {
    t_object ob;
    int32_t width;
    int32_t height;
    t_jsurface *surface; /* one reference, owned */
};

t_class *image_class = nullptr;  // main thread; never freed

namespace sketch_image_local {
void replace(t_sketch_image *x, t_jsurface *s)
{
    jgraphics_surface_destroy(x->surface);
    x->surface = s;
    x->width = s ? jgraphics_image_surface_get_width(s) : 0;
    x->height = s ? jgraphics_image_surface_get_height(s) : 0;
}
}  // namespace sketch_image_local

void blank(t_sketch_image *x, int32_t w, int32_t h)
{
    t_jsurface *s = jgraphics_image_surface_create(0, w, h);
    if (!s) {
        error("sketch_image: could not create image");
        sketch_image_local::replace(x, nullptr);
        return;
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t px = 0; px < w; ++px)
            jgraphics_image_surface_set_pixel(s, px, y, {0, 0, 0, 1});
    sketch_image_local::replace(x, s);
}

bool read_file(t_sketch_image *x, const char *given)
{
    char name[sketch_image_local::name_bytes];
    string_copywhole(name, sketch_image_local::name_bytes, given);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) {
        error("sketch_image: can't find file %s", name);
        return false;
    }
    t_jsurface *s = jgraphics_image_surface_create_from_file(name, path);
    if (!s) return false;
    sketch_image_local::replace(x, s);
    return true;
}

int32_t at_least_one(const t_atom *a)
{
    const t_atom_long n = atom_getlong(a);
    return n < 1 ? 1 : static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n);
}

void *image_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = image_class ? static_cast<t_sketch_image *>(object_alloc(image_class)) : nullptr;
    if (!x) return nullptr;
    int32_t at = 0;
    const bool file = ac > 0 && atom_gettype(&av[0]) == atomtype_sym;
    if (file) at = 1;
    int32_t w = sketch_image_local::default_side, h = sketch_image_local::default_side;
    if (at < ac) w = h = at_least_one(&av[at]);
    if (at + 1 < ac) h = at_least_one(&av[at + 1]);
    // A file that cannot be read leaves no image, so callers draw nothing from it.
    if (file) read_file(x, atom_getsym(&av[0])->s_name);
    else blank(x, w, h);
    return x;
}

void image_free(t_sketch_image *x) noexcept
{
    sketch_image_local::replace(x, nullptr);
}

void image_read(t_sketch_image *x, t_symbol *name) noexcept
{
    if (name) read_file(x, name->s_name);
}

void *image_surface(t_sketch_image *x) noexcept
{
    return x->surface;
}

}  // namespace

void sketch_image_initclass(void) noexcept
{
    if (image_class) return;
    t_class *c = class_new("sketch_image", as_method(image_new), as_method(image_free),
                           sizeof(t_sketch_image), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(image_read), "read", ZOL_ARG_SYM, 0);
    class_addcodemethod(c, as_method(image_surface), "getsurface");
    class_addcodemethod(c, as_method(image_surface), "get_image_surface");
    class_register(gensym("nobox"), c);
    image_class = c;
}
