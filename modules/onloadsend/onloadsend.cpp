// SPDX-License-Identifier: GPL-3.0-or-later
/* The onloadsend module: one class, "onloadsend", that holds one message (the box's arguments)
   and sends it when its patcher has loaded, on "bang" and on a double-click; "set" replaces it
   silently. Holding Ctrl and Shift while the patcher loads skips the load-time send only. With
   the "defer" attribute on, every send goes through the main thread's low-priority queue. */
#include <cinttypes>
#include <cstddef>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_keys.h"
#include "zol_object.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

constexpr int32_t MAX_ATOMS = 256;

typedef struct _onloadsend {
    t_object ob;
    t_symbol *selector;     /* "bang", "int", "float", "list" or any other selector */
    int32_t integer;        /* the value when the selector is "int" */
    double real;            /* the value when the selector is "float" */
    int32_t count;          /* 0 to MAX_ATOMS */
    t_atom atoms[MAX_ATOMS]; /* arguments of "list" or another selector */
    int32_t defer;          /* 0 or 1, the attribute ("long": 32 bits) */
    t_outlet *outlet;
} t_onloadsend;

t_class *onloadsend_class = nullptr;
t_symbol *sym_bang, *sym_int, *sym_float, *sym_list;

void *onloadsend_output(t_onloadsend *x, t_symbol *, int32_t, t_atom *) noexcept
{
    if (x->selector == sym_bang) outlet_bang(x->outlet);
    else if (x->selector == sym_int) outlet_int(x->outlet, x->integer);
    else if (x->selector == sym_float) outlet_float(x->outlet, x->real);
    else if (x->selector == sym_list) outlet_list(x->outlet, nullptr, x->count, x->atoms);
    else outlet_anything(x->outlet, x->selector, x->count, x->atoms);
    return nullptr;
}

void send(t_onloadsend *x)
{
    if (x->defer) defer_low(x, module_method(onloadsend_output), nullptr, 0, nullptr);
    else onloadsend_output(x, nullptr, 0, nullptr);
}

// The integer an "int" message takes from its first atom; an atom of the wrong kind (or none)
// is an error that shows the value taken.
void store_int(t_onloadsend *x, int32_t ac, const t_atom *av)
{
    if (ac > 0 && atom_gettype(av) == atomtype_long) {
        x->integer = static_cast<int32_t>(atom_getlong(av));
    } else {
        x->integer = ac > 0 && atom_gettype(av) == atomtype_float
                         ? static_cast<int32_t>(atom_getfloat(av))
                         : 0;
        object_error(&x->ob, "int message needs integer argument. setting to %" PRId32,
                     x->integer);
    }
    if (ac > 1) object_warn(&x->ob, "ignoring extra arguments to int message");
}

void store_float(t_onloadsend *x, int32_t ac, const t_atom *av)
{
    if (ac > 0 && atom_gettype(av) == atomtype_float) {
        x->real = atom_getfloat(av);
    } else {
        x->real = ac > 0 && atom_gettype(av) == atomtype_long
                      ? static_cast<double>(static_cast<float>(atom_getlong(av)))
                      : 0.0;
        object_error(&x->ob, "float message needs floating-point argument. setting to %f",
                     x->real);
    }
    if (ac > 1) object_warn(&x->ob, "ignoring extra arguments to float message");
}

void store(t_onloadsend *x, int32_t ac, const t_atom *av)
{
    t_symbol *selector = sym_list;
    if (ac == 0) {
        selector = sym_bang;
    } else if (ac == 1) {
        switch (atom_gettype(av)) {
        case atomtype_long: selector = sym_int; break;
        case atomtype_float: selector = sym_float; break;
        case atomtype_sym:
            selector = atom_getsym(av);
            ++av;
            --ac;
            break;
        default: break;
        }
    } else if (atom_gettype(av) == atomtype_sym) {
        selector = atom_getsym(av);
        ++av;
        --ac;
    }
    x->selector = selector;
    int32_t kept = 0;
    if (selector == sym_bang) {
        if (ac > 0) object_warn(&x->ob, "ignoring extra arguments to bang message");
    } else if (selector == sym_int) {
        store_int(x, ac, av);
    } else if (selector == sym_float) {
        store_float(x, ac, av);
    } else {
        kept = ac < MAX_ATOMS ? ac : MAX_ATOMS;
        for (int32_t i = 0; i < kept; ++i) x->atoms[i] = av[i];
    }
    x->count = kept;
}

void *onloadsend_bang(t_onloadsend *x) noexcept
{
    send(x);
    return nullptr;
}

void *onloadsend_loadbang(t_onloadsend *x) noexcept
{
    if (!(CmdKeyDown() && ShiftKeyDown())) send(x);
    return nullptr;
}

void *onloadsend_set(t_onloadsend *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    store(x, ac, av);
    return nullptr;
}

void *onloadsend_assist(t_onloadsend *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    strncpy_zero(text,
                 io == ZOL_ASSIST_INLET ? "Double-Click or bang to Re-Trigger Message"
                                        : "Message Output When Patcher Is Loaded",
                 ZOL_ASSIST_SIZE);
    return nullptr;
}

void *onloadsend_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t plain = attr_args_offset(static_cast<int16_t>(ac), av);
    auto *x = static_cast<t_onloadsend *>(object_alloc(onloadsend_class));
    if (!x) return nullptr;
    x->outlet = outlet_new(x, nullptr);
    store(x, plain, av);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

}  // namespace

void ext_main(void *) noexcept
{
    if (onloadsend_class) return;
    module_common_init();
    sym_bang = gensym("bang");
    sym_int = gensym("int");
    sym_float = gensym("float");
    sym_list = gensym("list");
    t_class *c = class_new("onloadsend", module_method(onloadsend_new), nullptr,
                           sizeof(t_onloadsend), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(onloadsend_bang), "bang", 0);
    class_addmethod(c, module_method(onloadsend_bang), "dblclick", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(onloadsend_loadbang), "loadbang", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(onloadsend_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(onloadsend_assist), "assist", ZOL_ARG_CANT, 0);
    t_object *defer = attr_offset_new("defer", gensym("long"), 0, nullptr, nullptr,
                                      static_cast<int32_t>(offsetof(t_onloadsend, defer)));
    attr_addfilter_clip(defer, 0, 1, 1, 1);
    class_addattr(c, defer);
    class_attr_addattr_parse(c, "defer", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "defer", "default", gensym("symbol"), 0, "0");
    module_attr_setsymbol(c, "defer", "label", gensym_tr("Defer"));
    class_attr_addattr_parse(c, "defer", "basic", gensym("long"), 0, "1");
    class_register(gensym("box"), c);
    onloadsend_class = c;
}
