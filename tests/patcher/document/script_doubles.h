// SPDX-License-Identifier: GPL-3.0-or-later
/* Test doubles of the box-path and scripting tests: a "poly~" object (text "poly~ n name ...")
   holding n instance patchers, each with one "zptest" box per name, named by it, that answers
   its instances to "subpatcher" and its own patcher to "parentpatcher"; a "toggle" box that
   holds itself, taking ints, with one outlet; and "zpgain", an object with the attribute "gain". */
#pragma once

#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/class_standin.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace script_doubles {

using namespace patcher_fixture;

// Size of the instance array in Poly. poly_new stops at this limit, so a text asking for 20
// instances gets 8.
constexpr int32_t max_instances = 8;

// Only the first count entries of instances are filled, and the object owns exactly those;
// poly_free releases them and leaves patcher alone.
struct Poly {
    t_object ob;
    t_object *patcher;  /* the patcher holding the box; not owned */
    t_object *instances[max_instances];
    int32_t count;
};

// Declared ahead because poly_new allocates from the class while the class is built with poly_new.
inline t_class *poly_class();

inline void *poly_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Poly *>(object_alloc(poly_class()));
    if (!x) return nullptr;
    // Reads whatever patcher is bound to "#P" at this moment, so the object has to be created
    // while its patcher is bound there.
    x->patcher = gensym("#P")->s_thing;
    intin(x, 1);
    outlet_new(x, nullptr);
    // A first argument that is missing or no integer gives 0 instances, and a negative number
    // gives none either.
    t_atom_long n = ac > 0 && atom_gettype(av) == atomtype_long ? atom_getlong(av) : 0;
    for (int32_t i = 0; i < n && i < max_instances; ++i) {
        t_object *instance = patcher_new_empty();
        // Stopping early is harmless to poly_free, because count covers just the instances stored
        // so far.
        if (!instance) break;
        object_method(instance, gensym("setassoc"), x);
        // Starts after the number and skips anything that is no symbol: "poly~ 2 a 5 b" makes two
        // instances, each with the boxes a and b.
        for (int32_t k = 1; k < ac; ++k) {
            if (atom_gettype(&av[k]) != atomtype_sym) continue;
            t_symbol *name = atom_getsym(&av[k]);
            t_object *box = make_box(instance, std::string("zptest ") + name->s_name);
            if (box) object_attr_setsym(box, gensym("varname"), name);
        }
        // count is not set before this loop, so it relies on object_alloc returning zeroed memory.
        x->instances[x->count++] = instance;
    }
    return x;
}

inline void poly_free(Poly *x) noexcept
{
    for (int32_t i = 0; i < x->count; ++i) object_free(x->instances[i]);
}

// The index counts from 0. With two instances, 0 and 1 answer a patcher and -1 or 2 answer null,
// so a caller can count upwards until null.
inline void *poly_subpatcher(Poly *x, t_ptr_int index, void *) noexcept
{
    return index >= 0 && index < x->count ? x->instances[index] : nullptr;
}

// The answer travels through out; the return value is null in every case and says nothing.
inline void *poly_parentpatcher(Poly *x, t_object **out) noexcept
{
    if (out) *out = x->patcher;
    return nullptr;
}

inline t_class *poly_class()
{
    static t_class *c = [] {
        // GIMME matches the symbol, count and atoms parameters of poly_new, which needs the whole
        // argument list to read the names.
        t_class *made = class_new("poly~", as_method(poly_new), as_method(poly_free), sizeof(Poly),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(poly_subpatcher), "subpatcher");
        class_addcodemethod(made, as_method(poly_parentpatcher), "parentpatcher");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

struct Toggle {
    // First member, so the toggle's address is also that of its t_jbox and of the object header
    // inside.
    t_jbox box;
};

inline t_class *toggle_class();

inline void *toggle_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<Toggle *>(object_alloc(toggle_class()));
    if (!x) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    // The box part is set up from the dictionary before anything else uses it; on failure the
    // object is freed and the caller gets null.
    if (jbox_new(&x->box, ZOL_JBOX_DRAWFIRSTIN, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Points the box's first inlet target at the toggle itself, so what arrives there reaches its
    // own "int" method.
    x->box.b_firstin = &x->box.b_ob;
    outlet_new(x, nullptr);
    // Attributes saved in the dictionary are applied before jbox_ready, which closes the
    // construction and has to stay last.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

inline void toggle_free(Toggle *x) noexcept
{
    jbox_free(&x->box);
}

// Ignores the number; it exists so that the class has an "int" method to be found and called.
inline void *toggle_int(Toggle *, t_atom_long) noexcept
{
    return nullptr;
}

inline t_class *toggle_class()
{
    static t_class *c = [] {
        t_class *made = class_new("toggle", as_method(toggle_new), as_method(toggle_free),
                                  sizeof(Toggle), nullptr, ZOL_ARG_OBJ, 0);
        // toggle_new takes a dictionary rather than an argument list, and this flag has to go with
        // that signature.
        made->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(made, 0);
        class_addmethod(made, as_method(toggle_int), "int", ZOL_ARG_LONG, 0);
        class_register_over("box", made);
        return made;
    }();
    return c;
}

struct Gain {
    t_object ob;
    double gain;
};

inline t_class *gain_class();

// Ignores its arguments, so a number typed after "zpgain" does not set the gain; the attribute
// does.
inline void *gain_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(gain_class());
}

inline t_class *gain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpgain", as_method(gain_new), nullptr, sizeof(Gain), nullptr,
                                  ZOL_ARG_GIMME, 0);
        class_addattr(made, attr_offset_new("gain", gensym("float64"), 0, nullptr, nullptr,
                                            static_cast<int32_t>(offsetof(Gain, gain))));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Registers the classes by calling each getter once, so it must run before a test makes boxes of
// these names. Further calls find the statics built and change nothing.
inline void install()
{
    poly_class();
    toggle_class();
    gain_class();
}

// A box made from text and given a scripting name.
inline t_object *named_box(t_object *patcher, const std::string &text, const char *name,
                           double x = 0.0, double y = 0.0, const char *id = nullptr)
{
    t_object *box = make_box(patcher, text, x, y, id);
    // A null box is passed on to the caller, and a null name leaves the box without a scripting
    // name.
    if (box && name) object_attr_setsym(box, gensym("varname"), gensym(name));
    return box;
}

// A toggle box at (x, y), named when name is given.
inline t_object *toggle_box(t_object *patcher, const char *name, double x = 0.0, double y = 0.0)
{
    // The class name is what makes this a toggle; it takes no text, and install has to have
    // registered the class first.
    t_object *box = make_box(patcher, "", x, y, nullptr, "toggle");
    if (box && name) object_attr_setsym(box, gensym("varname"), gensym(name));
    return box;
}

}  // namespace script_doubles
