// SPDX-License-Identifier: GPL-3.0-or-later
/* The mixer's owner, global mixer, gain control and output meter in their least form. */
#include "outside/mixer_internal.h"

#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// Namespace under which the classes below are registered and looked up. gensym gives the same
// symbol for the same text, so asking again on each call finds the same entry.
t_symbol *nobox()
{
    return gensym("nobox");
}

// Asks the class registry, not a static pointer, so a class of this name that is already there,
// whoever registered it, is left in place and not made twice.
bool registered(const char *name)
{
    return class_findbyname(nobox(), gensym(name)) != nullptr;
}

// Made as a patcher asks the engine for one (the engine, the top patcher): it keeps itself in
// the top patcher's obex, which frees it with the patcher.
void *owner_new(t_object *, t_object *top) noexcept
{
    t_class *c = class_findbyname(nobox(), gensym("mixerpatcherowner"));
    auto *x = c && top ? static_cast<mixerowner *>(object_alloc(c)) : nullptr;
    // One test covers a class not yet registered, a null top patcher and a failed allocation. Null
    // tells the caller that no owner was made.
    if (!x) return nullptr;
    x->uniquename = gensym("");
    x->started = 0;
    x->exclusivepatcher = 0;
    // An owner that can't be stored in the obex would have nobody to find or free it, so it is
    // freed here and the caller gets null.
    if (object_obex_store(top, gensym("##mixerpatcherowner##"), &x->ob) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// The engine would start or stop its driver here; this form only keeps the state, which
// notifies its clients as any attribute change does.
void *owner_audiopower(mixerowner *x, t_ptr_int on) noexcept
{
    // Goes through the attribute, since a plain write to the field would notify nobody. A nonzero
    // argument is stored as 1, so 3 gives 1 and 0 gives 0.
    object_attr_setlong(x, gensym("started"), on ? 1 : 0);
    return nullptr;
}

// The name is taken only from a first argument that is a symbol; a number there, or no argument,
// leaves the default name. The gain starts at 1.0 whatever the arguments are.
void *gain_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_class *c = class_findbyname(nobox(), gensym("mixer_gaincontrol"));
    auto *x = c ? static_cast<mixergaincontrol *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->name = ac > 0 && atom_gettype(av) == ZOL_ARG_SYM ? atom_getsym(av) : gensym("");
    x->gain = 1.0;
    return x;
}

// One constructor serves both classes of this struct. The constructor's arguments don't say which
// class is being made, so the name comes in as a template argument.
template <const char *Name>
void *patchers_new(t_symbol *, int32_t, t_atom *) noexcept
{
    t_class *c = class_findbyname(nobox(), gensym(Name));
    auto *x = c ? static_cast<mixerpatchers *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->patchercount = 0;
    x->peakcount = 0;
    return x;
}

// Each message replaces the whole list. The bound of 5 is the size of the patcher array: seven
// arguments keep the first five and patchercount ends at 5, while no arguments leave it at 0.
// Entries past patchercount may be stale.
void *patchers_patcher(mixerpatchers *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    x->patchercount = 0;
    for (int32_t i = 0; i < ac && i < 5; ++i)
        x->patcher[x->patchercount++] = atom_getsym(av + i);
    return nullptr;
}

// Named arrays because a string literal can't be a template argument; an object with static
// storage can.
constexpr char global_name[] = "mixer_global";
constexpr char meter_name[] = "mixer_audiometer";

void owner_class()
{
    if (registered("mixerpatcherowner")) return;
    // ZOL_ARG_CANT makes the constructor take raw pointers, not atoms: the engine, then the top
    // patcher. mixerowner_serve passes exactly these two to object_new, so both places must change
    // together.
    t_class *c = class_new("mixerpatcherowner", as_method(owner_new), nullptr, sizeof(mixerowner),
                           nullptr, ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("uniquename", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(mixerowner, uniquename)));
    class_addattr(c, attr_offset_new("started", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(mixerowner, started)));
    class_addattr(c, attr_offset_new("exclusivepatcher", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(mixerowner, exclusivepatcher)));
    class_addcommand(c, as_method(owner_audiopower), nullptr, nullptr, "audiopower");
    class_register(nobox(), c);
}

void gain_class()
{
    if (registered("mixer_gaincontrol")) return;
    t_class *c = class_new("mixer_gaincontrol", as_method(gain_new), nullptr,
                           sizeof(mixergaincontrol), nullptr, ZOL_ARG_GIMME, 0);
    class_addattr(c, attr_offset_new("gain", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(mixergaincontrol, gain)));
    class_register(nobox(), c);
}

template <const char *Name>
void patchers_class(bool meter)
{
    if (registered(Name)) return;
    t_class *c = class_new(Name, as_method(patchers_new<Name>), nullptr, sizeof(mixerpatchers),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patchers_patcher), "patcher", ZOL_ARG_GIMME, 0);
    // Only the meter shows its peaks as an attribute. The 8 must match the size of peakvalue;
    // peakcount, which starts at 0, holds how many of them are in use.
    if (meter)
        class_addattr(c, attr_offset_array_new("peakvalue", gensym("float64"), 8, 0, nullptr,
                                               nullptr, offsetof(mixerpatchers, peakcount),
                                               offsetof(mixerpatchers, peakvalue)));
    class_register(nobox(), c);
}

}  // namespace

void mixer_initclasses(void) noexcept
{
    owner_class();
    gain_class();
    patchers_class<global_name>(false);
    patchers_class<meter_name>(true);
}

// An owner already in the obex is returned as it is, its name unchanged: serving a patcher with
// "a" and later with "b" gives the same owner, still named "a".
mixerowner *mixerowner_serve(t_object *toppatcher, t_symbol *uniquename) noexcept
{
    if (!toppatcher) return nullptr;
    t_symbol *key = gensym("##mixerpatcherowner##");
    t_object *found = nullptr;
    if (object_obex_lookup(toppatcher, key, &found) == ZOL_ERR_NONE && found)
        return reinterpret_cast<mixerowner *>(found);
    // owner_new stores the new object in the patcher's obex itself, so nothing is stored here and
    // the next call finds it there. The null stands for the engine, which owner_new doesn't use.
    auto *x = static_cast<mixerowner *>(
        object_new(nobox(), gensym("mixerpatcherowner"), nullptr, toppatcher));
    if (!x) return nullptr;
    x->uniquename = uniquename ? uniquename : gensym("");
    return x;
}
