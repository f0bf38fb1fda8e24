// SPDX-License-Identifier: GPL-3.0-or-later
/* The object maker's entries. A message to the object bound to "#N" whose selector names a
   class makes an object of that class; whatever an entry answers is also the newest object,
   the slot box text is read back from. The general entry and "vtable" forget the folder the
   loader was told to take the next unknown class from, so one text's path never leaks into
   the next. "comlet" makes nothing: it keeps its atoms in one shared buffer, reached through
   "g_inout_binlet", for the inlet or outlet box that an older file names next. Main thread. */
#include "app/shell/loading/objectmaker_internal.h"

#include "app/shell/loading/loader.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/expressions/number_classes_internal.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "patcher/objects/opened_internal.h"
#include "patcher/objects/setclock_internal.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_loader.h"

namespace {

t_atombuf *comlet = nullptr;  // the waiting comment; its slot is bound to "g_inout_binlet"

void *answer(void *made)
{
    creator_setnewest(static_cast<t_object *>(made));
    return made;
}

void *maker_anything(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_object *made = loader_newobject(s, static_cast<int16_t>(ac), av);
    loader_setpath(0, 0);
    return answer(made);
}

// The older name of a table box: made as "table" is.
void *maker_vtable(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return maker_anything(x, gensym("table"), ac, av);
}

void *maker_comlet(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_atombuf *kept = atombuf_new(ac, av);
    if (kept) {
        if (comlet) atombuf_free(comlet);
        comlet = kept;
        gensym("g_inout_binlet")->s_thing = reinterpret_cast<t_object *>(&comlet);
    }
    return answer(nullptr);
}

// Made by the outside class when there is one; nothing, and no error, while there is none.
void *maker_picture(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    return answer(builtin_picture_new());
}

// Older names made by their classes' own constructors.
void *maker_select(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return answer(select_make(s, ac, av));
}

void *maker_swap(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return answer(swap_make(s, ac, av));
}

void *maker_fswap(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return answer(fswap_make(s, ac, av));
}

void *maker_setclock(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return answer(setclock_make(s, ac, av));
}

void *maker_opened(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return answer(opened_make(s, ac, av));
}

void *maker_stripnote(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    return answer(stripnote_make());
}

void *maker_float(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return answer(float_make(s, ac, av));
}

// Built-in classes made by their own constructors, taking the atoms as they come: no module
// or patcher of that name is looked for, and the loader's next folder stays as it was.
void *maker_builtin(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_class *c = class_getifloaded(gensym("box"), s);
    if (!c || !c->c_newmess || !c->c_newmess->m_fun) return answer(nullptr);
    using t_list_constructor = void *(*)(t_symbol *, int32_t, t_atom *);
    return answer(as_function<t_list_constructor>(c->c_newmess->m_fun)(s, ac, av));
}

// The older preset object, which gathers an old patcher's slots for the preset box that
// follows it; nothing, quietly, when no such class can be had.
void *maker_vpreset(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *vpreset = gensym("vpreset");
    if (!class_getifloaded(gensym("box"), vpreset) && class_loadbyname(vpreset) != ZOL_ERR_NONE)
        return answer(nullptr);
    if (!class_getifloaded(gensym("box"), vpreset)) return answer(nullptr);
    return answer(object_new_typed(gensym("box"), vpreset, ac, av));
}

void add(t_class *c, method function, const char *name)
{
    if (!class_findmess(c, gensym(name))) class_addmethod(c, function, name, ZOL_ARG_GIMME, 0);
}

}  // namespace

void objectmaker_addentries(t_class *c) noexcept
{
    if (!c) return;
    add(c, as_method(maker_comlet), "comlet");
    add(c, as_method(maker_vtable), "vtable");
    add(c, as_method(maker_picture), "picture");
    add(c, as_method(maker_select), "select");
    add(c, as_method(maker_select), "sel");
    add(c, as_method(maker_swap), "swap");
    add(c, as_method(maker_fswap), "fswap");
    add(c, as_method(maker_stripnote), "stripnote");
    add(c, as_method(maker_float), "float");
    add(c, as_method(maker_float), "f");
    add(c, as_method(maker_builtin), "unpack");
    add(c, as_method(maker_builtin), "seq");
    add(c, as_method(maker_vpreset), "vpreset");
    add(c, as_method(maker_setclock), "setclock");
    add(c, as_method(maker_opened), "opened");
    add(c, as_method(maker_anything), "anything");
}

t_atombuf *objectmaker_takecomlet(void) noexcept
{
    t_atombuf *taken = comlet;
    comlet = nullptr;
    return taken;
}
