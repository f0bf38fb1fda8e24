// SPDX-License-Identifier: GPL-3.0-or-later
/* pattr_obex: a helper through which an object links itself to the state system under a name
   once its box is known. The box may not be known yet when the helper is made, so it retries
   from the queue a bounded number of times. */
#include "autostate_internal.h"
#include "common/module_method.h"
#include "zol_attr.h"
#include "zol_post.h"

namespace {

constexpr int PATTR_OBEX_RETRIES = 10;

struct t_pattr_obex {
    t_object ob;
    t_object *owner;
    t_symbol *name;
    t_object *patcher;
    t_object *box;
    t_qelem *qelem;
    t_symbol *pending;
    uint8_t retries;
};

t_class *pattr_obex_class = nullptr;

void pattr_obex_qfn(t_pattr_obex *x)
{
    if (!x->box && x->owner) object_obex_lookup(x->owner, gensym("#B"), &x->box);
    if (!x->box) {
        if (++x->retries > PATTR_OBEX_RETRIES) {
            object_error(x->owner, "error resolving object to box. unable to link object to "
                                   "pattr system");
            return;
        }
        qelem_set(x->qelem);
        return;
    }
    x->retries = 0;
    object_attr_setsym(x->owner, autostate_syms().name, x->pending);
    x->pending = autostate_syms().empty;
}

void *pattr_obex_new(t_object *owner, t_object *patcher, t_object *box, t_symbol *name)
{
    auto *x = static_cast<t_pattr_obex *>(object_alloc(pattr_obex_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->patcher = patcher;
    x->box = box;
    x->name = name;
    x->pending = autostate_syms().empty;
    x->retries = 0;
    x->qelem = qelem_new(x, module_method(pattr_obex_qfn));
    return x;
}

void pattr_obex_free(t_pattr_obex *x)
{
    if (x->box && x->owner) object_detach_byptr(x->owner, x->box);
    if (x->qelem) {
        qelem_unset(x->qelem);
        qelem_free(x->qelem);
    }
}

// Asks the helper to give its owner this name once the box is known.
void *pattr_obex_setname(t_pattr_obex *x, t_symbol *name)
{
    x->pending = name ? name : autostate_syms().empty;
    qelem_set(x->qelem);
    return nullptr;
}

}  // namespace

void pattr_obex_initclass()
{
    t_class *c = class_new("pattr_obex", module_method(pattr_obex_new),
                           module_method(pattr_obex_free), sizeof(t_pattr_obex), nullptr,
                           ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, module_method(pattr_obex_setname), "setname", ZOL_ARG_CANT, 0);
    class_register(autostate_syms().nobox, c);
    pattr_obex_class = c;
}
