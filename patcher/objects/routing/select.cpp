// SPDX-License-Identifier: GPL-3.0-or-later
/* "select" ("sel"): a bang out of the outlet of the first slot that equals the input, else the
   input out of the reject outlet. An integer slot takes a float truncated toward zero; once a
   number has come in at a right inlet (or when made without arguments) the object is loose
   and a float slot takes an integer equal to its truncation. With "exact" on, numbers compare
   as floats. Right inlet k sets slot k - 1 without output. */
#include <cstdio>
#include <cstring>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

// Compares an incoming value with a row of stored atoms and answers from one outlet. select_new
// copies the leading arguments into slots and gives each slot an outlet and a proxy. The handlers
// for numbers and symbols ask inlet_slot, which reads inletnum, whether a message is a store at a
// right inlet or a test at the left. Tests run through test_int, test_float or test_symbol, which
// share first_fit, so the lowest matching slot wins. The loose and exact flags decide how numbers
// compare.
typedef struct select_object {
    t_object ob;
    t_outlet *reject;
    int32_t count;
    t_atom *slots;      /* count, sysmem; slot 0 feeds the leftmost outlet */
    void **proxies;     /* count; proxy k - 1 is inlet k */
    t_outlet **outs;    /* count */
    int32_t inletnum;   /* the proxy's number during its deliveries, else 0 */
    char loose;
    char exact;
} t_select;

t_class *select_class = nullptr;
t_symbol *select_sym_bang, *sym_symbol;

// Needs a character after the '@', so a lone "@" is still an ordinary symbol to match.
bool is_attribute(const t_atom *a)
{
    if (atom_gettype(a) != atomtype_sym) return false;
    const char *text = atom_getsym(a)->s_name;
    return text[0] == '@' && text[1];
}

// Builds the class on demand, so it works even when select_setup has not run yet. Arguments up to
// the first attribute become slots: "1 2 @exact 1" gives two slots, holding 1 and 2.
void *select_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!select_class) select_setup();
    auto *x = select_class ? static_cast<t_select *>(object_alloc(select_class)) : nullptr;
    if (!x) return nullptr;
    int32_t given = 0;
    while (given < ac && !is_attribute(&av[given])) ++given;
    // There is at least one slot, so the handlers that write slots[0] have somewhere to write.
    x->count = given > 0 ? given : 1;
    x->loose = given == 0;
    auto size = static_cast<t_ptr_size>(x->count);
    x->slots = reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * size));
    x->proxies = reinterpret_cast<void **>(sysmem_newptrclear(sizeof(void *) * size));
    x->outs = reinterpret_cast<t_outlet **>(sysmem_newptrclear(sizeof(t_outlet *) * size));
    // count is already set and the blocks start zeroed, so select_free can clean up after any one
    // of the three allocations fails.
    if (!x->slots || !x->proxies || !x->outs) {
        object_free(x);
        return nullptr;
    }
    for (int32_t k = 0; k < x->count; ++k) {
        // A slot with no argument, or with one that is neither a number nor a symbol, starts as
        // integer 0. The position is kept, so later arguments still line up with their outlets.
        long type = k < given ? atom_gettype(&av[k]) : atomtype_nothing;
        if (type == atomtype_long || type == atomtype_float || type == atomtype_sym)
            x->slots[k] = av[k];
        else
            atom_setlong(&x->slots[k], 0);
    }
    // Outlets are made right to left: the reject outlet comes first and so ends up rightmost, and
    // slot 0's comes last. The proxies below follow the same order.
    x->reject = outlet_new(x, nullptr);
    for (int32_t k = x->count - 1; k >= 0; --k) x->outs[k] = outlet_new(x, "bang");
    for (int32_t k = x->count; k >= 1; --k) x->proxies[k - 1] = proxy_new(x, k, &x->inletnum);
    // Gets the whole argument list, slots included. It runs after loose is set, so "@exact 1" at
    // creation does not change loose.
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

// Tolerates a half-built object: null blocks and null proxies are skipped. The proxies go first
// because their array holds the only pointers to them here.
void *select_free(t_select *x) noexcept
{
    if (x->proxies) {
        for (int32_t k = 0; k < x->count; ++k)
            if (x->proxies[k]) proxy_delete(x->proxies[k]);
        sysmem_freeptr(x->proxies);
    }
    if (x->slots) sysmem_freeptr(x->slots);
    if (x->outs) sysmem_freeptr(x->outs);
    x->proxies = nullptr;
    x->slots = nullptr;
    x->outs = nullptr;
    return nullptr;
}

// The slot a right inlet sets, or null at the left inlet (and past the slots).
t_atom *inlet_slot(t_select *x, bool *right)
{
    // Null alone is ambiguous, hence the flag: with right set, callers must drop the message
    // instead of testing it as left inlet input.
    int32_t k = x->inletnum;
    *right = k != 0;
    return k >= 1 && k <= x->count ? &x->slots[k - 1] : nullptr;
}

// Widens an integer slot so that under exact an integer 3 equals 3.0 but not 3.5.
double slot_float(const t_atom *a)
{
    if (a->a_type == atomtype_float) return a->a_w.w_float;
    if (a->a_type == atomtype_long) return static_cast<double>(a->a_w.w_long);
    return 0.0;
}

// The first slot that fits, or -1.
template <class Fits>
int32_t first_fit(const t_select *x, Fits fits)
{
    for (int32_t k = 0; k < x->count; ++k)
        if (fits(x->slots[k])) return k;
    return -1;
}

// Without exact, an integer slot must equal n; a float slot counts only when loose. Input 3
// against a slot of 3.7 is rejected at first, but bangs once the object is loose, as 3.7 truncates
// to 3. The rejected value goes out as an integer.
void test_int(t_select *x, t_atom_long n)
{
    int32_t k;
    if (x->exact) {
        auto f = static_cast<double>(n);
        k = first_fit(x, [f](const t_atom &a) { return slot_float(&a) == f; });
    } else {
        bool loose = x->loose;
        k = first_fit(x, [n, loose](const t_atom &a) {
            if (a.a_type == atomtype_long) return a.a_w.w_long == n;
            return loose && a.a_type == atomtype_float && truncate_to_long(a.a_w.w_float) == n;
        });
    }
    if (k >= 0) outlet_bang(x->outs[k]);
    else outlet_int(x->reject, n);
}

// Input 3.9 matches an integer slot of 3 without exact, since whole is 3. A slot of 3.7 matches it
// only when loose, while a slot of 3.9 matches either way. The reject outlet gets f itself, not
// the truncated value.
void test_float(t_select *x, double f)
{
    int32_t k;
    if (x->exact) {
        k = first_fit(x, [f](const t_atom &a) { return slot_float(&a) == f; });
    } else {
        bool loose = x->loose;
        t_atom_long whole = truncate_to_long(f);
        k = first_fit(x, [f, whole, loose](const t_atom &a) {
            if (a.a_type == atomtype_long) return a.a_w.w_long == whole;
            if (a.a_type != atomtype_float) return false;
            return a.a_w.w_float == f || (loose && truncate_to_long(a.a_w.w_float) == whole);
        });
    }
    if (k >= 0) outlet_bang(x->outs[k]);
    else outlet_float(x->reject, f);
}

// A symbol slot equal to s bangs; else reject() sends.
template <class Reject>
void test_symbol(t_select *x, t_symbol *s, Reject reject)
{
    // Symbols are interned by gensym, so comparing pointers compares names. Number slots are
    // passed over.
    int32_t k = first_fit(x, [s](const t_atom &a) {
        return a.a_type == atomtype_sym && a.a_w.w_sym == s;
    });
    if (k >= 0) outlet_bang(x->outs[k]);
    else reject();
}

void *select_int(t_select *x, t_atom_long n) noexcept
{
    bool right = false;
    if (t_atom *slot = inlet_slot(x, &right)) {
        atom_setlong(slot, n);
        // Storing a number while exact is on leaves loose as it was, so turning exact off later
        // does not by itself loosen the matching.
        if (!x->exact) x->loose = 1;
    } else if (!right) {
        test_int(x, n);
    }
    return nullptr;
}

void *select_float(t_select *x, double f) noexcept
{
    bool right = false;
    if (t_atom *slot = inlet_slot(x, &right)) {
        atom_setfloat(slot, f);
        if (!x->exact) x->loose = 1;
    } else if (!right) {
        test_float(x, f);
    }
    return nullptr;
}

// Sets slot 0 by message name, whatever inlet is recorded, and leaves loose alone, unlike an
// integer at a right inlet.
void *select_in1(t_select *x, t_atom_long n) noexcept
{
    if (x->count > 0) atom_setlong(&x->slots[0], n);
    return nullptr;
}

// A rejected symbol goes out as a "symbol" message with s as its argument, whereas select_anything
// sends its selector on as it came.
void *select_symbol(t_select *x, t_symbol *s) noexcept
{
    bool right = false;
    if (t_atom *slot = inlet_slot(x, &right)) {
        atom_setsym(slot, s);
    } else if (!right) {
        test_symbol(x, s, [x, s] {
            t_atom a;
            atom_setsym(&a, s);
            outlet_anything(x->reject, sym_symbol, 1, &a);
        });
    }
    return nullptr;
}

// A bang is treated as the symbol "bang": it can match a slot of that name, and at a right inlet
// it is stored as that symbol.
void *select_bang(t_select *x) noexcept
{
    return select_symbol(x, select_sym_bang);
}

// Matches on the selector alone. For "foo 1 2" a slot of foo gives a bang and the 1 and 2 are
// dropped; without a match the whole message passes out of the reject outlet. A right inlet keeps
// just the selector.
void *select_anything(t_select *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    bool right = false;
    if (t_atom *slot = inlet_slot(x, &right)) {
        atom_setsym(slot, s);
    } else if (!right) {
        test_symbol(x, s, [x, s, ac, av] {
            outlet_anything(x->reject, s, static_cast<int16_t>(ac), av);
        });
    }
    return nullptr;
}

void *select_list(t_select *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Lists at right inlets store nothing, and an empty list has no first element to test.
    if (ac <= 0 || x->inletnum != 0) return nullptr;
    // On a loose object the second element replaces slot 0 before the first is tested, so "7 7"
    // bangs the leftmost outlet whatever slot 0 held.
    if (x->loose && ac >= 2) {
        long type = atom_gettype(&av[1]);
        if (type == atomtype_long || type == atomtype_float || type == atomtype_sym)
            x->slots[0] = av[1];
    }
    switch (atom_gettype(av)) {
    case atomtype_long: test_int(x, atom_getlong(av)); break;
    case atomtype_float: test_float(x, atom_getfloat(av)); break;
    case atomtype_sym: {
        t_symbol *s = atom_getsym(av);
        test_symbol(x, s, [x, s] { outlet_anything(x->reject, s, 0, nullptr); });
        break;
    }
    default: break;
    }
    return nullptr;
}

// Inlet k describes slot k - 1, but outlet k describes slot k; outlet number count is the reject
// outlet. An index out of range leaves the text empty.
void *select_assist(t_select *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    if (io == ZOL_ASSIST_INLET) {
        if (index == 0) std::snprintf(text, ZOL_ASSIST_SIZE, "Value to be Tested");
        else if (index <= x->count)
            std::snprintf(text, ZOL_ASSIST_SIZE, "Set Value (%s) to Match",
                          atom_string(&x->slots[index - 1]));
    } else if (io == ZOL_ASSIST_OUTLET) {
        if (index >= 0 && index < x->count)
            std::snprintf(text, ZOL_ASSIST_SIZE, "bang if Input Matches %s",
                          atom_string(&x->slots[index]));
        else if (index == x->count)
            std::snprintf(text, ZOL_ASSIST_SIZE, "Input if Input Doesn't Match");
    }
    return nullptr;
}

}  // namespace

void *select_make(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return select_new(s, ac, av);
}

void select_setup(void) noexcept
{
    if (select_class) return;
    // The symbols must exist before any object does, because select_bang and the reject path of
    // select_symbol use them unchecked.
    select_sym_bang = gensym("bang");
    sym_symbol = gensym("symbol");
    t_class *c = class_new("select", as_method(select_new), as_method(select_free),
                           sizeof(t_select), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(select_bang), "bang", 0);
    class_addmethod(c, as_method(select_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(select_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(select_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(select_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(select_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(select_symbol), "symbol", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(select_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    // The attribute is tied to the struct by the offset and type of the exact field, so that field
    // must stay a char.
    class_addattr(c, attr_offset_new("exact", gensym("char"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_select, exact))));
    class_attr_addattr_parse(c, "exact", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "exact", "label", gensym("symbol"), 0, "\"Match Float Values\"");
    class_attr_addattr_parse(c, "exact", "introduced", gensym("symbol"), 0, "8.1.2");
    class_register(gensym("box"), c);
    // Set last, so a non-null select_class means the methods and the attribute are in place;
    // repeated calls then return at the top.
    select_class = c;
}
