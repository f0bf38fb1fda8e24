// SPDX-License-Identifier: GPL-3.0-or-later
/* The "universal" box: given a class name and a message, sends the message to every object of
   that class in its patcher, and with "descend" in its sub-patchers too; the class name
   "anything" matches every object. While it sends, a message that comes back to the same box
   reaches no object, so two of them cannot feed each other without end. */
#include <cstdio>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_translation.h"

namespace {

constexpr t_atom_long iterate_descend = 1;  // the patcher's "iterate" walks sub-patchers too

struct t_universal {
    t_object ob;
    t_object *patcher; /* the patcher it was made in; null outside one */
    char descend;      /* the attribute */
    char busy;         /* set while a message is being delivered */
};

t_class *universal_class = nullptr;

struct Delivery {
    t_universal *x;
    t_symbol *classname;
    t_symbol *selector;
    int32_t ac;
    t_atom *av;
};

t_atom_long deliver_to(void *data, t_object *target) noexcept
{
    auto *d = static_cast<Delivery *>(data);
    if (d->x->busy) return 0;
    if (d->classname != gensym("anything") && object_classname(target) != d->classname)
        return 0;
    d->x->busy = 1;
    object_method_typed(target, d->selector, d->ac, d->av, nullptr);
    d->x->busy = 0;
    return 0;
}

void universal_send_to_class(t_universal *x, t_symbol *classname, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !x->patcher) return;
    Delivery d{x, classname, nullptr, ac, av};
    switch (atom_gettype(av)) {
    case atomtype_long: d.selector = gensym(ac == 1 ? "int" : "list"); break;
    case atomtype_float: d.selector = gensym(ac == 1 ? "float" : "list"); break;
    case atomtype_sym:
        d.selector = atom_getsym(av);
        d.ac = ac - 1;
        d.av = av + 1;
        break;
    default: return;
    }
    t_atom_long stopped = 0;
    object_method(x->patcher, gensym("iterate"), module_method(deliver_to), &d,
                  reinterpret_cast<void *>(x->descend ? iterate_descend : 0), &stopped);
}

void *universal_anything(t_universal *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    universal_send_to_class(x, s, ac, av);
    return nullptr;
}

void *universal_send(t_universal *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || atom_gettype(av) != atomtype_sym) return nullptr;
    universal_send_to_class(x, atom_getsym(av), ac - 1, av + 1);
    return nullptr;
}

void *universal_ignore(t_universal *) noexcept
{
    return nullptr;
}

void *universal_assist(t_universal *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET) std::snprintf(text, ZOL_ASSIST_SIZE, "Class Name and Message");
    return nullptr;
}

void *universal_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_universal *>(object_alloc(universal_class));
    if (!x) return nullptr;
    int32_t plain = attr_args_offset(static_cast<int16_t>(ac), av);
    x->descend = plain > 0 && atom_gettype(av) == atomtype_long && atom_getlong(av) != 0;
    attr_args_process(x, static_cast<int16_t>(ac), av);
    x->patcher = gensym("#P")->s_thing;
    return x;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = class_new("universal", module_method(universal_new), nullptr,
                           sizeof(t_universal), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(universal_ignore), "bang", 0);
    class_addmethod(c, module_method(universal_ignore), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(universal_ignore), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(universal_ignore), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(universal_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(universal_send), "send", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(universal_assist), "assist", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("descend", gensym("char"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_universal, descend))));
    module_attr_setsymbol(c, "descend", "style", gensym("onoff"));
    module_attr_setsymbol(c, "descend", "label", gensym_tr("Descend into Subpatchers"));
    class_attr_addattr_parse(c, "descend", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "descend", "default", gensym("symbol"), 0, "0");
    class_register(gensym("box"), c);
    universal_class = c;
}
