// SPDX-License-Identifier: GPL-3.0-or-later
/* The least video engine. Its object, bound to "vyxel", has the twelve hooks the kernel looks
   for: the method call and method look-up pass straight to the matrix's own methods, the
   registered-object look-up searches "vyxel", and the others answer nothing. A "vyx.matrix"
   holds one block of cells, planes interleaved in each cell and rows packed at the row stride,
   and answers "class_vyx_matrix", "lock", "getinfo", "setinfo" and "getdata", and "clear" as a
   typed message. "setinfo" makes the block again for the new header (its cells 0). Main
   thread; "lock" only records a state, as nothing here runs elsewhere. */
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/vyx_hooks_internal.h"
#include "outside/vyx_matrix_internal.h"
#include "zol_sysmem.h"

namespace {

struct VyxMatrix {
    t_object ob;
    t_vyx_matrix_info info;
    char *data;   /* info.size bytes, made and freed here; null when empty */
    void *locked;
};

struct VyxEngine {
    t_object ob;
};

t_class *matrix_class = nullptr;
t_class *engine_class = nullptr;
t_object *engine = nullptr;
t_object *displaced = nullptr;  /* what "vyxel" held before (the loader's placeholder) */

int32_t element_bytes(t_symbol *type)
{
    if (type == gensym("char")) return 1;
    if (type == gensym("long") || type == gensym("float32")) return 4;
    if (type == gensym("float64")) return 8;
    return 0;
}

// Strides and size from the type, planes and dimensions; false when they are out of range.
bool laid_out(t_vyx_matrix_info &info)
{
    const int64_t bytes = element_bytes(info.type);
    if (!bytes || info.planecount < 1 || info.planecount > 32 || info.dimcount < 1 ||
        info.dimcount > 32)
        return false;
    int64_t stride = bytes * info.planecount;
    for (int32_t i = 0; i < info.dimcount; ++i) {
        if (info.dim[i] < 1) return false;
        info.dimstride[i] = static_cast<int32_t>(stride);
        stride *= info.dim[i];
        if (stride > (int64_t{1} << 30)) return false;
    }
    info.size = static_cast<int32_t>(stride);
    return true;
}

bool matrix_fill(VyxMatrix *x, const t_vyx_matrix_info &wanted)
{
    t_vyx_matrix_info info = wanted;
    if (!laid_out(info)) return false;
    char *data = sysmem_newptrclear(info.size);
    if (!data) return false;
    if (x->data) sysmem_freeptr(x->data);
    x->data = data;
    x->info = info;
    return true;
}

void *matrix_is(VyxMatrix *x) noexcept
{
    return x;
}

void *matrix_lock(VyxMatrix *x, void *state) noexcept
{
    void *before = x->locked;
    x->locked = state;
    return before;
}

void *matrix_getinfo(VyxMatrix *x, t_vyx_matrix_info *out) noexcept
{
    if (out) *out = x->info;
    return nullptr;
}

void *matrix_setinfo(VyxMatrix *x, const t_vyx_matrix_info *in) noexcept
{
    if (in) matrix_fill(x, *in);
    return nullptr;
}

void *matrix_getdata(VyxMatrix *x, void **out) noexcept
{
    if (out) *out = x->data;
    return nullptr;
}

void matrix_clear(VyxMatrix *x) noexcept
{
    if (x->data) std::memset(x->data, 0, static_cast<size_t>(x->info.size));
}

void matrix_free(VyxMatrix *x) noexcept
{
    if (x->data) sysmem_freeptr(x->data);
    x->data = nullptr;
}

void *engine_method(void *x, t_symbol *s, void *p1, void *p2, void *p3, void *p4, void *p5,
                    void *p6, void *p7, void *p8)
{
    using t_call = void *(*)(void *, void *, void *, void *, void *, void *, void *, void *,
                             void *);
    method m = x && s ? zgetfn(static_cast<t_object *>(x), s) : nullptr;
    return m ? reinterpret_cast<t_call>(m)(x, p1, p2, p3, p4, p5, p6, p7, p8) : nullptr;
}

method engine_getmethod(void *x, t_symbol *s)
{
    return x && s ? zgetfn(static_cast<t_object *>(x), s) : nullptr;
}

void *engine_findregistered(t_symbol *name)
{
    return object_findregistered(gensym("vyxel"), name);
}

void *engine_nothing(void *, void *)
{
    return nullptr;
}

void make_classes()
{
    if (matrix_class) return;
    t_class *c = class_new("vyx.matrix", nullptr, as_method(matrix_free), sizeof(VyxMatrix),
                           nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(matrix_is), "class_vyx_matrix", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(matrix_lock), "lock", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(matrix_getinfo), "getinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(matrix_setinfo), "setinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(matrix_getdata), "getdata", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(matrix_clear), "clear", 0);
    class_register(gensym("box"), c);
    matrix_class = c;
    c = class_new("vyxel_engine", nullptr, nullptr, sizeof(VyxEngine), nullptr, 0);
    if (!c) return;
    for (int32_t i = 0; i < ZOL_VYX_HOOK_COUNT; ++i) {
        method m = reinterpret_cast<method>(engine_nothing);
        if (i == 0) m = reinterpret_cast<method>(engine_method);
        if (i == 1) m = reinterpret_cast<method>(engine_getmethod);
        if (i == 2) m = reinterpret_cast<method>(engine_findregistered);
        class_addmethod(c, m, vyx_hooks_name(i), ZOL_ARG_CANT, 0);
    }
    class_register(gensym("nobox"), c);
    engine_class = c;
}

}  // namespace

int32_t vyx_engine_bind(void) noexcept
{
    make_classes();
    if (!engine_class) return 0;
    t_symbol *vyxel = gensym("vyxel");
    t_object *bound = vyxel->s_thing;
    // A real engine keeps its place; the loader's placeholder makes way and comes back after.
    if (!engine && (!bound || !zgetfn(bound, gensym(vyx_hooks_name(0))))) {
        engine = static_cast<t_object *>(object_alloc(engine_class));
        if (engine) {
            displaced = bound;
            vyxel->s_thing = engine;
        }
        vyx_hooks_forget();
    }
    return engine && vyxel->s_thing == engine ? 1 : 0;
}

void vyx_engine_unbind(void) noexcept
{
    if (!engine) return;
    t_symbol *vyxel = gensym("vyxel");
    if (vyxel->s_thing == engine) vyxel->s_thing = displaced;
    displaced = nullptr;
    vyx_hooks_forget();
    object_free(engine);
    engine = nullptr;
}

t_object *vyx_matrix_make(t_symbol *name, t_symbol *type, int32_t planes, int32_t dimcount,
                          const int32_t *dims) noexcept
{
    make_classes();
    if (!matrix_class || !name || !dims || dimcount < 1 || dimcount > 32) return nullptr;
    auto *x = static_cast<VyxMatrix *>(object_alloc(matrix_class));
    if (!x) return nullptr;
    t_vyx_matrix_info info = {};
    info.type = type;
    info.planecount = planes;
    info.dimcount = dimcount;
    for (int32_t i = 0; i < dimcount; ++i) info.dim[i] = dims[i];
    if (!matrix_fill(x, info)) {
        object_free(x);
        return nullptr;
    }
    object_register(gensym("vyxel"), name, x);
    return &x->ob;
}

t_zol_err vyx_matrix_dropdata(t_object *matrix) noexcept
{
    if (!matrix || object_class(matrix) != matrix_class) return ZOL_ERR_INVALID_PTR;
    auto *x = reinterpret_cast<VyxMatrix *>(matrix);
    if (x->data) sysmem_freeptr(x->data);
    x->data = nullptr;
    return ZOL_ERR_NONE;
}

t_zol_err vyx_matrix_forceinfo(t_object *matrix, const t_vyx_matrix_info *info) noexcept
{
    if (!matrix || !info || object_class(matrix) != matrix_class) return ZOL_ERR_INVALID_PTR;
    auto *x = reinterpret_cast<VyxMatrix *>(matrix);
    const int32_t size = x->info.size;  // what the data block really holds
    x->info = *info;
    x->info.size = size;
    return ZOL_ERR_NONE;
}
