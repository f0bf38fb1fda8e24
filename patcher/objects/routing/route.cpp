// SPDX-License-Identifier: GPL-3.0-or-later
/* "route" ("routepass"): the first element of a message against every match, first to last;
   each match that fits sends the rest (routepass: the whole message) out of its outlet, and
   only when none fits does the message leave by the reject outlet. Right inlet k replaces
   match k without output. Single numbers fit only matches of their own type; a list's first
   number also fits a match of the other type that is the same number. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

// Tests a number, a list's first atom or a selector against a table of matches, and sends to the
// outlet of each one that fits. The type's method first asks inlet_match whether the message came
// by a right inlet; if so it overwrites that match and sends nothing. Otherwise it walks the table
// from match 0 up and falls back to the reject outlet when nothing fitted. Matches are read in
// place during the walk, so one that a receiver replaces during an earlier send is tested with its
// new value. The pass flag, fixed at creation, decides between sending the rest and sending the
// whole message.
typedef struct route_match {
    t_atom value;
    t_outlet *out;
} t_route_match;

typedef struct route {
    t_object ob;
    t_outlet *reject;
    int16_t count;
    void **proxies;          /* count, sysmem; proxy k - 1 is inlet k */
    t_route_match *matches;  /* count, sysmem; match 0 feeds the leftmost outlet */
    int32_t inletnum;        /* the proxy's number during its deliveries, else 0 */
    char pass;
} t_route;

t_class *route_class = nullptr;
t_symbol *route_sym_int, *route_sym_float, *route_sym_list, *route_sym_bang, *sym_routepass;

void *route_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_route *>(object_alloc(route_class));
    if (!x) return nullptr;
    // Without arguments the object behaves as if given a single 0. The atom is local, which is
    // enough because its value is copied into the table below.
    t_atom zero;
    atom_setlong(&zero, 0);
    if (ac <= 0) {
        ac = 1;
        av = &zero;
    }
    // The count is kept in 16 bits, so further arguments are dropped.
    if (ac > INT16_MAX) ac = INT16_MAX;
    // Both names make the same class; the name the object was made by is what tells them apart.
    x->pass = s == sym_routepass;
    x->matches = reinterpret_cast<t_route_match *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_route_match)) * ac));
    x->proxies = reinterpret_cast<void **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(void *)) * ac));
    if (!x->matches || !x->proxies) {
        object_free(x);
        return nullptr;
    }
    // Set only once both blocks exist, because route_free walks the proxies by this count.
    x->count = static_cast<int16_t>(ac);
    for (int32_t k = 0; k < ac; ++k) {
        // Anything but a number is kept as a symbol, so a match is always one of the three.
        long type = atom_gettype(&av[k]);
        if (type == atomtype_long || type == atomtype_float || type == atomtype_sym)
            x->matches[k].value = av[k];
        else
            atom_setsym(&x->matches[k].value, gensym(""));
    }
    // Right to left again: reject first, then the matches down to 0, and the proxies from inlet ac
    // down to inlet 1.
    x->reject = outlet_new(x, nullptr);
    for (int32_t k = ac - 1; k >= 0; --k) x->matches[k].out = outlet_new(x, nullptr);
    for (int32_t k = ac; k >= 1; --k) x->proxies[k - 1] = proxy_new(x, k, &x->inletnum);
    return x;
}

void *route_free(t_route *x) noexcept
{
    // Either block may be null when creation failed halfway, so they are checked separately. The
    // proxies are deleted before the array that holds their pointers.
    if (x->proxies) {
        for (int32_t k = 0; k < x->count; ++k)
            if (x->proxies[k]) proxy_delete(x->proxies[k]);
        sysmem_freeptr(x->proxies);
    }
    if (x->matches) sysmem_freeptr(x->matches);
    x->proxies = nullptr;
    x->matches = nullptr;
    return nullptr;
}

// The match a right inlet changes, or null at the left inlet.
t_route_match *inlet_match(t_route *x)
{
    // Inlet numbers start at 1 for the first proxy, so inlet 1 changes match 0, while 0 means the
    // left inlet.
    int32_t k = x->inletnum;
    return k >= 1 && k <= x->count ? &x->matches[k - 1] : nullptr;
}

bool is_symbol(const t_atom *a, t_symbol *s)
{
    return a->a_type == atomtype_sym && a->a_w.w_sym == s;
}

void *route_int(t_route *x, t_atom_long n) noexcept
{
    if (t_route_match *m = inlet_match(x)) {
        // The match takes the type of what arrives: an int sent here turns a float or symbol match
        // into an int match.
        atom_setlong(&m->value, n);
        return nullptr;
    }
    bool fitted = false;
    for (int32_t k = 0; k < x->count; ++k) {
        const t_route_match &m = x->matches[k];
        // With the matches int, 5 and 5.0, the number 5 leaves outlet 0 as 5 and outlet 1 as a
        // bang, and 5.0 does not fit. The symbol int passes the number on even without pass, since
        // it names the type and not the value.
        if (is_symbol(&m.value, route_sym_int)) {
            outlet_int(m.out, n);
        } else if (m.value.a_type == atomtype_long && m.value.a_w.w_long == n) {
            if (x->pass) outlet_int(m.out, n);
            else outlet_bang(m.out);
        } else {
            continue;
        }
        fitted = true;
    }
    if (!fitted) outlet_int(x->reject, n);
    return nullptr;
}

void *route_float(t_route *x, double f) noexcept
{
    if (t_route_match *m = inlet_match(x)) {
        atom_setfloat(&m->value, f);
        return nullptr;
    }
    bool fitted = false;
    for (int32_t k = 0; k < x->count; ++k) {
        const t_route_match &m = x->matches[k];
        if (is_symbol(&m.value, route_sym_float)) {
            // Equality here is exact, so 0.1 fits only the very same double. NaN equals nothing,
            // itself included, and can leave only by a float match or the reject outlet.
            outlet_float(m.out, f);
        } else if (m.value.a_type == atomtype_float && m.value.a_w.w_float == f) {
            if (x->pass) outlet_float(m.out, f);
            else outlet_bang(m.out);
        } else {
            continue;
        }
        fitted = true;
    }
    if (!fitted) outlet_float(x->reject, f);
    return nullptr;
}

// An integer and a float are one number only when the float is whole and converts to the
// integer exactly: compared at single or even double precision, neighbouring values would fit.
bool same_number(t_atom_long n, double f)
{
    constexpr double past_greatest = 9223372036854775808.0;  // 2^63, exact
    // Checked before the cast, because converting a double outside the integer range is undefined.
    // The lower bound is itself an integer value, the upper one is one past the greatest, hence >=
    // and <.
    if (!(f >= -past_greatest && f < past_greatest)) return false;  // NaN too
    auto whole = static_cast<t_atom_long>(f);
    // The first test compares as integers: 9007199254740993 as a double would round to
    // 9007199254740992.0 and seem equal. The second rejects fractions: 2.5 truncates to 2, and 2.0
    // is not 2.5.
    return whole == n && static_cast<double>(whole) == f;
}

// Decides on the first atom alone. The match list fits any list led by a number, another symbol
// fits a list led by that same symbol, and a number fits an equal number of either type. The
// symbols int and float do not fit a list led by a number.
bool list_fits(const t_atom *match, const t_atom *first)
{
    switch (match->a_type) {
    case atomtype_sym:
        if (match->a_w.w_sym == route_sym_list)
            return first->a_type == atomtype_long || first->a_type == atomtype_float;
        return is_symbol(first, match->a_w.w_sym);
    case atomtype_long:
        if (first->a_type == atomtype_long) return first->a_w.w_long == match->a_w.w_long;
        return first->a_type == atomtype_float &&
               same_number(match->a_w.w_long, first->a_w.w_float);
    case atomtype_float:
        if (first->a_type == atomtype_float) return first->a_w.w_float == match->a_w.w_float;
        return first->a_type == atomtype_long &&
               same_number(first->a_w.w_long, match->a_w.w_float);
    default: return false;
    }
}

void *route_list(t_route *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // An empty list has no first atom to read, so it is dropped, at a right inlet too.
    if (ac <= 0) return nullptr;
    if (t_route_match *m = inlet_match(x)) {
        // Only the first atom becomes the match. One that is neither number nor symbol is
        // replaced, keeping the rule from route_new that a match is one of three types.
        m->value = av[0];
        if (m->value.a_type != atomtype_long && m->value.a_type != atomtype_float &&
            m->value.a_type != atomtype_sym)
            atom_setsym(&m->value, gensym(""));
        return nullptr;
    }
    auto n = static_cast<int16_t>(ac);
    bool fitted = false;
    for (int32_t k = 0; k < x->count; ++k) {
        const t_route_match &m = x->matches[k];
        if (!list_fits(&m.value, av)) continue;
        fitted = true;
        // For the match 1, the list 1 2 3 leaves as 2 3, and a list of just 1 as a bang. The match
        // list sends the whole list, as its first number was not what was matched.
        if (x->pass || is_symbol(&m.value, route_sym_list))
            outlet_list(m.out, route_sym_list, n, av);
        else outlet_stripped(m.out, ac - 1, av + 1);
    }
    if (!fitted) outlet_list(x->reject, s, n, av);
    return nullptr;
}

void *route_anything(t_route *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (t_route_match *m = inlet_match(x)) {
        // At a right inlet the selector becomes the match and the arguments are ignored. A bang
        // there arrives through route_bang and makes the match the symbol bang.
        atom_setsym(&m->value, s);
        return nullptr;
    }
    auto n = static_cast<int16_t>(ac);
    bool fitted = false;
    for (int32_t k = 0; k < x->count; ++k) {
        const t_route_match &m = x->matches[k];
        if (!is_symbol(&m.value, s)) continue;
        fitted = true;
        // The selector is already apart from av, so stripping means sending av as it is: with the
        // match foo, "foo 1" leaves as 1, and with pass as foo 1.
        if (!x->pass) outlet_stripped(m.out, ac, av);
        else if (s == route_sym_bang && ac == 0) outlet_bang(m.out);
        else outlet_anything(m.out, s, n, av);
    }
    if (fitted) return nullptr;
    if (s == route_sym_bang && ac == 0) outlet_bang(x->reject);
    else outlet_anything(x->reject, s, n, av);
    return nullptr;
}

void *route_bang(t_route *x) noexcept
{
    return route_anything(x, route_sym_bang, 0, nullptr);
}

void *route_assist(t_route *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    if (io == ZOL_ASSIST_INLET) {
        // Inlet index k describes match k - 1, while outlet index k below describes match k,
        // because the left inlet has no match of its own.
        if (index == 0) std::snprintf(text, ZOL_ASSIST_SIZE, "Number or list to be Routed");
        else if (index <= x->count)
            std::snprintf(text, ZOL_ASSIST_SIZE, "Change Selector for Match %s",
                          atom_string(&x->matches[index - 1].value));
    } else if (io == ZOL_ASSIST_OUTLET) {
        if (index >= 0 && index < x->count)
            std::snprintf(text, ZOL_ASSIST_SIZE, "Outputs if Input Matches %s",
                          atom_string(&x->matches[index].value));
        else if (index == x->count)
            std::snprintf(text, ZOL_ASSIST_SIZE, "Input if Input Doesn't Match");
    }
    return nullptr;
}

void *route_helpname(t_route *x, char *text) noexcept
{
    // At most 16 bytes are written, terminator included; the longer name needs 10.
    if (text) std::snprintf(text, 16, "%s", x->pass ? "routepass" : "route");
    return nullptr;
}

}  // namespace

// Also used by messfilt for messages sent without their selector. With ac at 0 av is not read, so
// it may be null or point just past the last atom, as when route_list strips a list of one.
void outlet_stripped(t_outlet *out, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0) outlet_bang(out);
    else outlet_atoms(out, static_cast<int16_t>(ac), av);
}

void route_setup(void) noexcept
{
    if (route_class) return;
    // The methods compare against these symbols by pointer, so they are fetched before the class
    // is registered and objects can be made.
    route_sym_int = gensym("int");
    route_sym_float = gensym("float");
    route_sym_list = gensym("list");
    route_sym_bang = gensym("bang");
    sym_routepass = gensym("routepass");
    t_class *c = class_new("route", as_method(route_new), as_method(route_free), sizeof(t_route),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(route_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(route_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(route_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(route_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(route_bang), "bang", 0);
    class_addmethod(c, as_method(route_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(route_helpname), "helpname", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    // The alias leads routepass to route_new as well, where the name sets the pass flag.
    class_alias(c, sym_routepass);
    route_class = c;
    messfilt_setup();
}
