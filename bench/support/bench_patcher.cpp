// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_patcher.h"

#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_patcher.h"

namespace {

// Instance layout of the boxed object. Its size is passed to class_new, and ob has to stay the
// first member because the object is handled through a t_object pointer.
struct BenchObject {
    t_object ob;
    t_outlet *out;
};

t_class *bench_class = nullptr;

// The three unused parameters are the symbol, count and atoms that ZOL_ARG_GIMME asks for. The
// outlet made here is the outlet 0 that benchpatcher_connectring starts its cords from.
void *bench_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<BenchObject *>(object_alloc(bench_class));
    if (x) x->out = outlet_new(x, nullptr);
    return x;
}

void register_class()
{
    // The initialiser of a function-local static runs once, so repeated calls from
    // benchpatcher_addbox register the class a single time.
    static bool done = [] {
        bench_class = class_new("zpbench", as_method(bench_new), nullptr, sizeof(BenchObject),
                                nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), bench_class);
        return true;
    }();
    (void)done;
}

}  // namespace

t_object *benchpatcher_new()
{
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
}

t_dictionary *benchpatcher_boxdictionary(const char *zolclass, const char *text, double x,
                                         double y)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
    if (text) dictionary_appendstring(d, gensym("text"), text);
    t_atom rect[4];
    atom_setfloat(&rect[0], x);
    atom_setfloat(&rect[1], y);
    atom_setfloat(&rect[2], 40.0);
    atom_setfloat(&rect[3], 20.0);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    return d;
}

t_object *benchpatcher_addbox(t_object *patcher, double x)
{
    register_class();
    // The dictionary's class is "newobj" and "zpbench" is only its text, so the class has to be
    // registered before the box is made.
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "zpbench", x, 0.0);
    t_object *box = newobject_fromdictionary(patcher, d);
    // The dictionary is still owned here after the box is made, so it is freed whatever came back.
    object_free(d);
    return box;
}

std::vector<t_object *> benchpatcher_addrows(t_object *patcher, int count, int perRow)
{
    std::vector<t_object *> boxes;
    for (int i = 0; i < count; ++i) {
        t_object *b = benchpatcher_addbox(patcher, 0.0);
        // Column is the remainder and row the quotient, so perRow must not be 0. With perRow 40,
        // box 45 is in column 5 of row 1, at (300, 40). This replaces the 40 by 20 rectangle at
        // the origin that the box was made with.
        double r[4] = {(i % perRow) * 60.0, (i / perRow) * 40.0, 50, 20};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        boxes.push_back(b);
    }
    return boxes;
}

void benchpatcher_connectring(t_object *patcher, t_object **boxes, int n)
{
    for (int i = 0; i < n; ++i) {
        t_atom cord[4];
        atom_setobj(&cord[0], boxes[i]);
        atom_setlong(&cord[1], 0);
        // The remainder closes the ring: with n 3 the cords run 0 to 1, 1 to 2 and 2 to 0. boxes
        // must hold at least n entries.
        atom_setobj(&cord[2], boxes[(i + 1) % n]);
        atom_setlong(&cord[3], 0);
        t_atom result;
        object_method_typed(patcher, gensym("connect"), 4, cord, &result);
    }
}

t_object *benchpatcher_plainview()
{
    // Built on the first call and shared by later views. Each attribute reads its field by offset
    // as a char, so a field's type in t_benchview and the type named here must change together.
    static t_class *c = [] {
        t_class *made = class_new("zpbenchplainview", nullptr, nullptr, sizeof(t_benchview), nullptr, 0, 0);
        class_addattr(made, attr_offset_new("locked", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(t_benchview, locked)));
        class_addattr(made, attr_offset_new("presentation", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(t_benchview, presentation)));
        class_addattr(made, attr_offset_new("gridsnap", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(t_benchview, gridsnap)));
        class_addattr(made, attr_offset_new("snaptoobjects", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(t_benchview, snaptoobjects)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}
