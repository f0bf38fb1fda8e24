// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-ins the image class's tests need from outside: a drawing surface of the outside class
   "sketch" (its "getsurface" and "fsaa"), and a matrix of the video engine, registered by name
   in "vyxel", that keeps its info record and its cells and records its locks. */
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/surfaces/sketch_image_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "tests/support/test_class.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"

namespace sketch_image_doubles {

struct SketchDouble {
    t_object ob;
    t_jsurface *surface;  /* owned by the test */
    int32_t fsaa;
};

inline void *sketch_surface(SketchDouble *x) noexcept
{
    return x->surface;
}

inline t_class *sketch_class()
{
    static t_class *c = test_class_new("sketch", sizeof(SketchDouble), [](t_class *k) {
        class_addmethod(k, as_method(sketch_surface), "getsurface", ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_new("fsaa", gensym("long"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(SketchDouble, fsaa))));
    });
    return c;
}

struct MatrixCells {
    std::vector<unsigned char> bytes;
    bool fixed = false;           /* setinfo leaves the record as it is */
    std::vector<long> locks;      /* every value "lock" was given, in order */
};

struct MatrixDouble {
    t_object ob;
    t_sketch_matrix_info info;
    int32_t locked;
    MatrixCells *cells;  /* owned by the test */
};

inline void *matrix_getinfo(MatrixDouble *x, t_sketch_matrix_info *out) noexcept
{
    *out = x->info;
    return nullptr;
}

// Rows packed at the row stride; the cells are made again for the new size.
inline void *matrix_setinfo(MatrixDouble *x, const t_sketch_matrix_info *in) noexcept
{
    if (x->cells->fixed) return nullptr;
    x->info = *in;
    x->info.dimstride[0] = x->info.planecount;
    x->info.dimstride[1] = x->info.dim[0] * x->info.planecount;
    x->cells->bytes.assign(static_cast<size_t>(x->info.dimstride[1]) * x->info.dim[1], 0);
    return nullptr;
}

inline void *matrix_lock(MatrixDouble *x, void *state) noexcept
{
    const auto before = static_cast<intptr_t>(x->locked);
    x->locked = static_cast<int32_t>(reinterpret_cast<intptr_t>(state));
    x->cells->locks.push_back(x->locked);
    return reinterpret_cast<void *>(before);
}

inline void *matrix_getdata(MatrixDouble *x, void **out) noexcept
{
    *out = x->cells->bytes.empty() ? nullptr : x->cells->bytes.data();
    return nullptr;
}

inline t_class *matrix_class()
{
    static t_class *c = test_class_new("sketch_test_matrix", sizeof(MatrixDouble), [](t_class *k) {
        class_addmethod(k, as_method(matrix_getinfo), "getinfo", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(matrix_setinfo), "setinfo", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(matrix_lock), "lock", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(matrix_getdata), "getdata", ZOL_ARG_CANT, 0);
    });
    return c;
}

/* A matrix registered as name, of type, planes and size, its cells set to 0; freed with the
   value. The video engine counts as present while one lives. */
class Matrix {
public:
    Matrix(const char *name, const char *type, int32_t planes, int32_t w, int32_t h)
    {
        x = static_cast<MatrixDouble *>(object_alloc(matrix_class()));
        x->cells = &cells;
        x->info.type = gensym(type);
        x->info.planecount = planes;
        x->info.dimcount = 2;
        x->info.dim[0] = w;
        x->info.dim[1] = h;
        x->info.dimstride[0] = planes;
        x->info.dimstride[1] = w * planes;
        cells.bytes.assign(static_cast<size_t>(w) * h * planes, 0);
        object_register(gensym("vyxel"), gensym(name), x);
        engine_before = gensym("vyxel")->s_thing;
        if (!engine_before) gensym("vyxel")->s_thing = &x->ob;
    }
    ~Matrix()
    {
        if (gensym("vyxel")->s_thing == &x->ob) gensym("vyxel")->s_thing = engine_before;
        object_unregister(x);
        object_free(x);
    }
    Matrix(const Matrix &) = delete;
    Matrix &operator=(const Matrix &) = delete;
    MatrixDouble *x = nullptr;
    MatrixCells cells;

private:
    t_object *engine_before = nullptr;
};

}  // namespace sketch_image_doubles
