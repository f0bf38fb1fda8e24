// SPDX-License-Identifier: GPL-3.0-or-later
/* "value" ("v"): one value shared by every value object of a name, kept in the name's hub.
   Messages store it, "bang" sends it out. A value made with further arguments stores them; one
   made with the name alone shows what the others already hold. The hub's lock guards the
   storage only: "bang" copies the value out under it and sends the copy after. */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/through_internal.h"
#include "patcher/objects/named_internal.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

// Turns each storing message into an array of atoms and passes it to the name's hub through store,
// which sends nothing out. "bang" goes the other way: value_bang copies the atoms from the hub and
// value_output picks the outlet call from their count and the type of the first. Each object takes
// its hub from through_new when made and hands it back in value_free. value_setup has to run
// first, as it fills the symbols the methods use.
t_class *value_class = nullptr;
// Set in value_setup before the class is registered, so they are ready when the first object is
// made.
t_symbol *sym_symbol, *sym_list;

constexpr int32_t on_stack = 32;  // atoms copied without the heap

void store(t_value *x, int32_t ac, const t_atom *av)
{
    if (through_value_store(x->hub, ac, av) != 0) object_error(&x->ob, "out of memory");
}

// One atom goes out as an int, a float or a bare message. With more, a leading symbol becomes the
// selector and the rest its arguments: foo 1 2 leaves as message foo with two arguments, while 1 2
// 3 leaves as a list.
void value_output(t_value *x, int32_t n, t_atom *av)
{
    // A name that holds nothing yet gives no output.
    if (n <= 0) return;
    if (n == 1) {
        if (atom_gettype(av) == atomtype_long) outlet_int(x->out, atom_getlong(av));
        else if (atom_gettype(av) == atomtype_float) outlet_float(x->out, atom_getfloat(av));
        else if (atom_gettype(av) == atomtype_sym)
            outlet_anything(x->out, atom_getsym(av), 0, nullptr);
        return;
    }
    if (atom_gettype(av) == atomtype_sym)
        outlet_anything(x->out, atom_getsym(av), static_cast<int16_t>(n - 1), av + 1);
    else
        outlet_list(x->out, sym_list, static_cast<int16_t>(n), av);
}

void *value_bang(t_value *x) noexcept
{
    t_atom local[on_stack];
    // The count returned is that of the whole value, even when it exceeds the room given. With 40
    // atoms stored, n is 40 although local holds 32, and the branch below copies again.
    int32_t n = through_value_copy(x->hub, local, on_stack);
    if (n <= on_stack) {
        value_output(x, n, local);
        return nullptr;
    }
    // The method is noexcept, so a failed allocation has to be caught here or it would end the
    // program.
    try {
        std::vector<t_atom> copy(static_cast<size_t>(n));
        // The value may change between the two copies; send whichever whole value was read.
        n = std::min(through_value_copy(x->hub, copy.data(), n), n);
        value_output(x, n, copy.data());
    } catch (...) {
        object_error(&x->ob, "out of memory");
    }
    return nullptr;
}

void *value_int(t_value *x, t_atom_long n) noexcept
{
    const t_atom a = atom_fromlong(n);
    store(x, 1, &a);
    return nullptr;
}

void *value_float(t_value *x, double f) noexcept
{
    const t_atom a = atom_fromfloat(f);
    store(x, 1, &a);
    return nullptr;
}

// Stores two atoms, the word symbol and then s, so a later bang sends "symbol foo". Storing foo
// alone would send it as a bare message named foo.
void *value_symbol(t_value *x, t_symbol *s) noexcept
{
    const t_atom a[2] = {atom_fromsym(sym_symbol), atom_fromsym(s)};
    store(x, 2, a);
    return nullptr;
}

void *value_list(t_value *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    store(x, ac, av);
    return nullptr;
}

// The selector is part of the value, so it goes in front of the arguments: foo 1 2 is stored as
// three atoms, and value_output turns the first back into the selector.
void *value_anything(t_value *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    try {
        std::vector<t_atom> line(static_cast<size_t>(ac) + 1);
        atom_setsym(&line[0], s);
        for (int32_t i = 0; i < ac; ++i) line[static_cast<size_t>(i) + 1] = av[i];
        store(x, ac + 1, line.data());
    } catch (...) {
        object_error(&x->ob, "out of memory");
    }
    return nullptr;
}

void *value_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The first argument must be a symbol because it names the hub. No object exists yet at this
    // point, so the error is posted on whatever "#B" is bound to.
    if (ac < 1 || atom_gettype(av) != atomtype_sym) {
        object_error(gensym("#B")->s_thing, "value: new: missing or bad arguments");
        return nullptr;
    }
    auto *x = static_cast<t_value *>(object_alloc(value_class));
    if (!x) return nullptr;
    x->name = atom_getsym(av);
    x->hub = through_new(x->name);
    // Freeing the half-made object runs value_free, which is why that method tests for a null hub.
    if (!x->hub) {
        object_free(x);
        return nullptr;
    }
    x->out = outlet_new(x, nullptr);
    // The name is skipped: "v foo 1 2" stores the two atoms 1 2. With the name alone store is not
    // called, as it would overwrite what the other objects share.
    if (ac > 1) store(x, ac - 1, av + 1);
    return x;
}

// Gives back the one hold that value_new took with through_new.
void *value_free(t_value *x) noexcept
{
    if (x->hub) through_release(x->hub);
    x->hub = nullptr;
    return nullptr;
}

void *value_assist(t_value *x, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "int or float Sets Value, bang Causes Output");
    else
        std::snprintf(text, ZOL_ASSIST_SIZE, "Value Shared by All value %s Objects",
                      x->name->s_name);
    return nullptr;
}

}  // namespace

void value_setup(void) noexcept
{
    if (value_class) return;
    sym_symbol = gensym("symbol");
    sym_list = gensym("list");
    t_class *c = class_new("value", as_method(value_new), as_method(value_free),
                           sizeof(t_value), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(value_bang), "bang", 0);
    class_addmethod(c, as_method(value_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(value_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(value_symbol), "symbol", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(value_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(value_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(method_false), "dblclick", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(value_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    // Lets the box be typed as "v" as well; both names make objects of the same class.
    class_alias(c, gensym("v"));
    // Set last, so the test at the top skips the work once registration has been done.
    value_class = c;
}
