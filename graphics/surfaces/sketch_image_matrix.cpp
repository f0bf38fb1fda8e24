// SPDX-License-Identifier: GPL-3.0-or-later
/* "tonamedmatrix" and "fromnamedmatrix" of "sketch_image": the image exchanged with a matrix
   of the video engine, found by name among the objects registered in "vyxel" and reached
   through its messages "getinfo", "setinfo", "lock" and "getdata". Only a "char" matrix of
   four planes (alpha, red, green, blue) is read or written, and only when its dimensions and
   strides agree with each other and with a size this class may allocate: the engine's record
   is outside data. The matrix is locked while its data is used and its old lock state put
   back. Main thread. */

#include "graphics/surfaces/sketch_image_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"
#include "zol_vyx.h"

namespace {

namespace sketch_matrix_local {

t_object *find_matrix(t_sketch_image *x, const char *selector, t_symbol *name)
{
    if (!vyx_hooks_bind()) {
        object_error(&x->ob, "%s: no video engine", selector);
        return nullptr;
    }
    if (!name || !*name->s_name) {
        object_error(&x->ob, "%s: no matrix name", selector);
        return nullptr;
    }
    auto *matrix = static_cast<t_object *>(object_findregistered(gensym("vyxel"), name));
    if (!matrix) object_error(&x->ob, "%s: no matrix %s", selector, name->s_name);
    return matrix;
}

// Width and height of a four-plane "char" matrix whose rows hold its cells; false otherwise.
bool usable(const t_sketch_matrix_info &info, int32_t &width, int32_t &height)
{
    if (info.type != gensym("char") || info.planecount != 4 || info.dimcount < 2 ||
        info.dimcount > 32)
        return false;
    width = info.dim[0];
    height = info.dim[1];
    if (!sketch_image_size_ok(width, height)) return false;
    return info.dimstride[0] == 4 &&
           static_cast<int64_t>(info.dimstride[1]) >= static_cast<int64_t>(width) * 4;
}

/* Locks the matrix while the value lives, putting back the lock state it had. */
class MatrixLock {
public:
    explicit MatrixLock(t_object *m) noexcept
        : matrix(m), before(object_method(m, gensym("lock"), reinterpret_cast<void *>(1)))
    {
    }
    ~MatrixLock() { object_method(matrix, gensym("lock"), before); }
    MatrixLock(const MatrixLock &) = delete;
    MatrixLock &operator=(const MatrixLock &) = delete;

private:
    t_object *matrix;
    void *before;
};

unsigned char *matrix_data(t_object *m, t_sketch_matrix_info &info, int32_t &w, int32_t &h)
{
    info = {};
    object_method(m, gensym("getinfo"), &info);
    void *data = nullptr;
    object_method(m, gensym("getdata"), &data);
    return data && usable(info, w, h) ? static_cast<unsigned char *>(data) : nullptr;
}

}  // namespace sketch_matrix_local

using namespace sketch_matrix_local;

void tonamedmatrix(t_sketch_image *x, t_symbol *name) noexcept
{
    t_object *matrix = find_matrix(x, "tonamedmatrix", name);
    SketchPixels pixels(x->surface);
    if (!matrix || !pixels.data) return;
    t_sketch_matrix_info info = {};
    object_method(matrix, gensym("getinfo"), &info);
    info.type = gensym("char");
    info.dimcount = 2;
    info.dim[0] = pixels.width;
    info.dim[1] = pixels.height;
    object_method(matrix, gensym("setinfo"), &info);
    MatrixLock lock(matrix);
    int32_t w = 0, h = 0;
    unsigned char *data = matrix_data(matrix, info, w, h);
    if (!data || w != pixels.width || h != pixels.height) {
        object_error(&x->ob, "tonamedmatrix: %s is no 4-plane char matrix of the image's size",
                     name->s_name);
        return;
    }
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *from = pixels.row(y);
        unsigned char *cell = data + static_cast<ptrdiff_t>(y) * info.dimstride[1];
        for (int32_t px = 0; px < w; ++px, from += 4, cell += 4) {
            cell[0] = from[3];
            cell[1] = from[2];
            cell[2] = from[1];
            cell[3] = from[0];
        }
    }
}

void fromnamedmatrix(t_sketch_image *x, t_symbol *name) noexcept
{
    t_object *matrix = find_matrix(x, "fromnamedmatrix", name);
    if (!matrix) return;
    MatrixLock lock(matrix);
    t_sketch_matrix_info info = {};
    int32_t w = 0, h = 0;
    const unsigned char *data = matrix_data(matrix, info, w, h);
    if (!data) {
        object_error(&x->ob, "fromnamedmatrix: %s is no 4-plane char matrix", name->s_name);
        return;
    }
    t_jsurface *made = sketch_image_make_surface(w, h);
    if (!made) return;
    {
        SketchPixels pixels(made);
        for (int32_t y = 0; y < pixels.height; ++y) {
            const unsigned char *cell = data + static_cast<ptrdiff_t>(y) * info.dimstride[1];
            unsigned char *to = pixels.row(y);
            for (int32_t px = 0; px < pixels.width; ++px, to += 4, cell += 4) {
                to[3] = cell[0];
                to[2] = cell[1];
                to[1] = cell[2];
                to[0] = cell[3];
            }
        }
    }
    sketch_image_replace(x, made);
}

}  // namespace

void sketch_image_addmatrixmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(tonamedmatrix), "tonamedmatrix", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(fromnamedmatrix), "fromnamedmatrix", ZOL_ARG_SYM, 0);
}
