// SPDX-License-Identifier: GPL-3.0-or-later
/* The listops module: the class, its construction from box text (a "listops.<mode>" name
   brings its mode), the routing of every message to the mode's left- or right-inlet handler,
   the "mode" message and the size-limit attribute. */
#include <cmath>
#include <cstring>

#include "common/module_common.h"
#include "listops.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

extern "C" {
// The C linkage gives this entry point an unmangled name, so the host can look it up by name after
// loading the library.
ZOL_API void ext_main(void *module) noexcept;
/* For tests: seeds the box's random numbers as a box made at that tick would be. */
ZOL_API void listops_reseed(t_object *x, int32_t ticks) noexcept;
}

namespace {

// Null until ext_main has registered the class. It doubles as the mark that setup is done.
t_class *listops_class = nullptr;

// The index of a name is its listops_mode number, so the order must follow the enum. Entry 0 is
// empty because LISTOPS_NONE has no name, and listops_mode_find starts at 1 to pass over it.
const char *const mode_names[LISTOPS_MODE_COUNT] = {
    "",       "group",  "join",   "iter",   "len",     "reg",     "rev",      "rot",
    "scramble", "sect", "slice",  "union",  "ecils",   "sub",     "nth",      "mth",
    "lookup", "queue",  "stack",  "sort",   "sum",     "median",  "stream",   "unique",
    "lace",   "delace", "change", "compare", "thin",   "filter",  "swap",     "indexmap",
};

// Interned once, so names are compared by pointer rather than by characters.
struct Symbols {
    t_symbol *modes[LISTOPS_MODE_COUNT];
    t_symbol *list;
    t_symbol *empty;
    t_symbol *listops;
    t_symbol *loading;
    t_symbol *frozen;
    t_symbol *maxsize;
    t_symbol *dictionary;
};

Symbols syms;

template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

// The result lies in 1 to 32767: 0 and -5 give 1, 40000 gives 32767. A limit of at least 1 lets
// len write the first atom of store A without a check and keeps the queue's modulo away from zero.
t_atom_long clamp_limit(t_atom_long v)
{
    if (v < 2) return 1;
    return v > listops_limit_max ? listops_limit_max : v;
}

// New empty stores of the limit's size; false (old ones kept) when there is no room.
bool make_stores(t_listops *x, t_atom_long limit)
{
    auto bytes = static_cast<t_ptr_size>(sizeof(t_atom) * static_cast<size_t>(limit));
    auto *a = reinterpret_cast<t_atom *>(sysmem_newptr(bytes));
    auto *b = reinterpret_cast<t_atom *>(sysmem_newptr(bytes));
    // Both new blocks must exist before the old ones are freed, so a failure leaves the stores,
    // limit and counts as they were.
    if (!a || !b) {
        sysmem_freeptr(a);
        sysmem_freeptr(b);
        return false;
    }
    sysmem_freeptr(x->a);
    sysmem_freeptr(x->b);
    x->a = a;
    x->b = b;
    x->limit = limit;
    // Stored atoms are not carried over to the new blocks.
    x->count_a = 0;
    x->count_b = 0;
    return true;
}

void set_limit(t_listops *x, t_atom_long requested)
{
    t_atom_long limit = clamp_limit(requested);
    // Setting the limit it already has keeps the stored contents.
    if (limit == x->limit || !make_stores(x, limit)) return;
    // The mode's argument was clamped to the old limit, so it is worked out again from the raw
    // value. With limit 256, slice given 300 holds 256; raising the limit to 512 makes it 300.
    // During construction no mode is set yet, and listops_new applies it later.
    if (x->constructed) listops_mode_apply(x, x->mode_sym, x->arg_given ? x->given_value : 0);
}

// The attribute's setter. A plain write to the field would change the limit without resizing the
// stores, and handlers would then write past their end.
t_zol_err maxsize_set(t_listops *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    set_limit(x, listops_atom_long(av));
    return ZOL_ERR_NONE;
}

// The limit a saved box dictionary froze, when the box is being made from one.
void apply_frozen_limit(t_listops *x)
{
    auto *d = reinterpret_cast<t_dictionary *>(syms.loading->s_thing);
    // The class name is checked before the pointer is used as a dictionary, since the symbol may
    // be bound to another kind of object.
    if (!d || object_classname(d) != syms.dictionary) return;
    t_object *frozen = nullptr;
    if (dictionary_getdictionary(d, syms.frozen, &frozen) != ZOL_ERR_NONE || !frozen) return;
    int32_t count = 0;
    t_atom *value = nullptr;
    auto *inner = reinterpret_cast<t_dictionary *>(frozen);
    if (dictionary_getatoms(inner, syms.maxsize, &count, &value) != ZOL_ERR_NONE || count < 1 ||
        !value || value->a_type != atomtype_long)
        return;
    set_limit(x, value->a_w.w_long);
}

bool starts_with_listops_dot(t_symbol *name)
{
    // The dot is part of the test, so "listopsgroup" does not pass.
    return std::strncmp(name->s_name, "listops.", 8) == 0;
}

// Box text comes in two forms. "listops 64 group 4" gives limit 64, mode group and 4 for the right
// inlet. "listops.group 4" takes the mode from the name and hands every plain argument to the
// right inlet.
void *listops_new(t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    t_atom_long requested = listops_limit_default;
    t_symbol *named_mode = nullptr;
    if (name == syms.listops || !name || !starts_with_listops_dot(name)) {
        // Only the plain name reads a leading non-symbol as the limit; after a dotted name it is
        // already a value for the mode.
        if (name == syms.listops && ac > 0 && av[0].a_type != atomtype_sym) {
            requested = listops_atom_long(av);
            --ac;
            ++av;
        }
    } else {
        named_mode = gensym(name->s_name + 8);
    }
    auto *x = static_cast<t_listops *>(object_alloc(listops_class));
    if (!x) return nullptr;
    if (!make_stores(x, clamp_limit(requested))) {
        object_free(x);
        return nullptr;
    }
    x->proxy = proxy_new(x, 1, &x->inletnum);
    x->right = outlet_new(x, nullptr);
    x->left = outlet_new(x, nullptr);
    // Each box draws its own ticks value, so boxes made together do not share a seed.
    listops_random_seed(&x->random, listops_random_ticks());

    // Attributes come before the mode and its values, because a new limit empties the stores. From
    // here k counts the plain arguments in front of the attributes.
    attr_args_process(x, static_cast<int16_t>(ac), av);
    int32_t k = attr_args_offset(static_cast<int16_t>(ac), av);
    // Applied last of the limit settings, so a saved limit wins over a typed one.
    apply_frozen_limit(x);

    // The stores and outlets must exist by now: applying the stream mode already sends a 0 from
    // the right outlet.
    if (named_mode) {
        listops_mode_apply(x, named_mode, 0);
        if (k > 0) listops_right(x, listops_input_make(x, nullptr, k, av));
    } else {
        // Without a leading symbol the mode is null, and listops_mode_apply reports that a symbol
        // is needed.
        t_symbol *mode = k > 0 && av[0].a_type == atomtype_sym ? av[0].a_w.w_sym : nullptr;
        listops_mode_apply(x, mode, 0);
        if (k > 1) listops_right(x, listops_input_make(x, nullptr, k - 1, av + 1));
    }
    // From here on a change of limit applies the mode again.
    x->constructed = 1;
    return x;
}

void listops_free(t_listops *x) noexcept
{
    if (x->proxy) object_free(x->proxy);
    sysmem_freeptr(x->a);
    sysmem_freeptr(x->b);
}

bool at_right(t_listops *x)
{
    return proxy_getinlet(&x->ob) == 1;
}

void route(t_listops *x, const listops_input &in)
{
    if (at_right(x)) {
        listops_right(x, in);
    } else {
        listops_left(x, in);
    }
}

void *listops_int(t_listops *x, t_atom_long n) noexcept
{
    // The input only points at this local atom, so handlers must copy what they keep before they
    // return.
    t_atom a;
    atom_setlong(&a, n);
    route(x, listops_input_make(x, nullptr, 1, &a));
    return nullptr;
}

void *listops_float(t_listops *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    route(x, listops_input_make(x, nullptr, 1, &a));
    return nullptr;
}

void *listops_list(t_listops *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    route(x, listops_input_make(x, nullptr, ac, av));
    return nullptr;
}

void *listops_anything(t_listops *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // The selector becomes the first atom: "foo 1 2" arrives as three atoms.
    route(x, listops_input_make(x, s, ac, av));
    return nullptr;
}

void *listops_bang_entry(t_listops *x) noexcept
{
    // A bang at the right inlet does nothing.
    if (!at_right(x)) listops_bang(x);
    return nullptr;
}

// A symbol and an optional integer; anything else says what was missing.
void *listops_mode_entry(t_listops *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 && av[0].a_type == atomtype_sym ? av[0].a_w.w_sym : nullptr;
    // A missing argument counts as 0, which group and stream read as the full limit.
    int32_t a = ac > 1 ? listops_atom_arg(av + 1) : 0;
    listops_mode_apply(x, name, a);
    return nullptr;
}

void *listops_clear_entry(t_listops *x) noexcept
{
    listops_clear(x);
    return nullptr;
}

void listops_assist(t_listops *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    listops_assist_text(x, io, index, text);
}

// The right inlet is always cold; so is the left one while a stream fills and the next atom
// will not fill it.
void listops_inletinfo(t_listops *x, void *, t_atom_long index, char *cold) noexcept
{
    if (!cold) return;
    // With a stream length of 4, the left inlet is cold at positions 0 to 2 and not at 3, where
    // the next atom completes the list. In the cases not handled here the caller's value stays
    // untouched.
    if (index == 1) {
        *cold = 1;
    } else if (index == 0 && x->mode == LISTOPS_STREAM &&
               !(x->stream_flags & listops_stream_full) && x->stream_pos < x->arg - 1) {
        *cold = 1;
    }
}

// Must run before a box can be made, since listops_new and listops_mode_find compare against these
// pointers.
void make_symbols()
{
    for (uint32_t i = 0; i < LISTOPS_MODE_COUNT; ++i) syms.modes[i] = gensym(mode_names[i]);
    syms.list = gensym("list");
    syms.empty = gensym("");
    syms.listops = gensym("listops");
    syms.loading = gensym("#D");
    syms.frozen = gensym("frozen_object_attributes");
    syms.maxsize = gensym("listopsmaxsize");
    syms.dictionary = gensym("dictionary");
}

}  // namespace

uint32_t listops_mode_find(t_symbol *name)
{
    if (!name || name == syms.empty) return LISTOPS_NONE;
    for (uint32_t i = 1; i < LISTOPS_MODE_COUNT; ++i) {
        if (syms.modes[i] == name) return i;
    }
    return LISTOPS_NONE;
}

void listops_reseed(t_object *x, int32_t ticks) noexcept
{
    // Objects of another class are left alone, because the cast is valid only for this one.
    if (x && object_classname(x) == syms.listops)
        listops_random_seed(&reinterpret_cast<t_listops *>(x)->random, ticks);
}

void ext_main(void *) noexcept
{
    if (listops_class) return;
    module_common_init();
    make_symbols();
    t_class *c = class_new("listops", as_method(listops_new), as_method(listops_free),
                           sizeof(t_listops), nullptr, ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addmethod(c, as_method(listops_int), "int", ZOL_ARG_LONG, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(listops_float), "float", ZOL_ARG_FLOAT, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(listops_list), "list", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(listops_anything), "anything", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(listops_bang_entry), "bang", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(listops_mode_entry), "mode", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(listops_clear_entry), "listopsclear", ZOL_ARG_NOTHING);
    // This method and inletinfo take raw pointers instead of message atoms, hence ZOL_ARG_CANT.
    class_addmethod(c, as_method(listops_assist), "assist", ZOL_ARG_CANT, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(listops_inletinfo), "inletinfo", ZOL_ARG_CANT,
                    ZOL_ARG_NOTHING);
    // The offset ties the attribute to the limit field, while writes go through maxsize_set.
    class_addattr(c, attr_offset_new("listopsmaxsize", gensym("atom_long"), 0, nullptr,
                                     as_method(maxsize_set),
                                     static_cast<int32_t>(offsetof(t_listops, limit))));
    class_attr_addattr_format(c, "listopsmaxsize", "label", gensym("symbol"), 0, "s",
                              gensym_tr("Maximum List Length"));
    class_register(gensym("box"), c);
    listops_class = c;
}
