// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes that follow a colour. An object's bindings live in one "jcolorlistener", kept in
   the object's own storage, which owns it: the listener goes when its object goes and detaches
   from the colour table then, so no change of colour reaches a freed object. The listener maps
   each colour name to the set of attribute names bound to it; both tables are changed and read
   on the main thread only, so they take no locks. Main thread. */
#include "graphics/colors/colorregistry_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jcolor.h"
#include "zol_sysmem.h"

namespace {

typedef struct jcolorlistener {
    t_object ob;
    t_object *owner;     /* the object whose attributes follow; it owns this listener */
    t_hashtab *colours;  /* colour name -> hashtab of attribute names (symbols as data) */
} t_jcolorlistener;

t_class *listener_class = nullptr;

t_symbol *storage_key()
{
    return gensym("##jcolorlistener##");
}

// Sets every attribute of set to the colour's first colour.
void apply(t_object *owner, t_hashtab *set, const t_jcolor *colour)
{
    t_atom rgba[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(rgba + i, colour->oncolor[i]);
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (hashtab_getkeys(set, &count, &names) != ZOL_ERR_NONE) return;
    // The names are a copy: an attribute's setter may bind further attributes.
    for (t_atom_long i = 0; i < count; ++i) object_attr_setvalueof(owner, names[i], 4, rgba);
    if (names) sysmem_freeptr(names);
}

void *listener_notify(t_jcolorlistener *x, t_symbol *, t_symbol *message, void *,
                      void *data) noexcept
{
    if (message != gensym("color_modified") || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(data);
    t_object *set = nullptr;
    const t_jcolor *colour = jcolor_lookup(name);
    if (colour && hashtab_lookup(x->colours, name, &set) == ZOL_ERR_NONE && set)
        apply(x->owner, reinterpret_cast<t_hashtab *>(set), colour);
    return nullptr;
}

void *listener_free(t_jcolorlistener *x) noexcept
{
    if (t_object *r = jcolor_registry()) object_detach_byptr(x, r);
    if (x->colours) object_free(x->colours);
    x->colours = nullptr;
    return nullptr;
}

void listener_initclass()
{
    if (listener_class) return;
    t_class *c = class_new("jcolorlistener", nullptr, as_method(listener_free),
                           sizeof(t_jcolorlistener), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    listener_class = c;
}

t_jcolorlistener *listener_new(t_object *owner)
{
    listener_initclass();
    t_object *r = jcolor_registry();
    if (!listener_class || !r) return nullptr;
    auto *x = static_cast<t_jcolorlistener *>(object_alloc(listener_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->colours = hashtab_new(3);
    if (!x->colours || object_attach_byptr(x, r) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    hashtab_readonly(x->colours, 1);
    return x;
}

// The object's listener, made and stored on first use.
t_jcolorlistener *listener_of(t_object *owner)
{
    t_object *kept = nullptr;
    if (object_obex_lookup(owner, storage_key(), &kept) == ZOL_ERR_NONE && kept)
        return reinterpret_cast<t_jcolorlistener *>(kept);
    t_jcolorlistener *made = listener_new(owner);
    if (!made) return nullptr;
    if (object_obex_store(owner, storage_key(), &made->ob) != ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

// The attribute set of the colour name, made when the colour has none yet.
t_hashtab *set_of(t_jcolorlistener *x, t_symbol *colour)
{
    t_object *set = nullptr;
    if (hashtab_lookup(x->colours, colour, &set) == ZOL_ERR_NONE && set)
        return reinterpret_cast<t_hashtab *>(set);
    t_hashtab *made = hashtab_new(1);
    if (!made) return nullptr;
    hashtab_readonly(made, 1);
    if (hashtab_store(x->colours, colour, reinterpret_cast<t_object *>(made)) != ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

}  // namespace

t_zol_err jcolor_linkcolor(t_object *x, t_symbol *colour, t_symbol *attribute) noexcept
{
    if (!x || !colour || !attribute) return ZOL_ERR_INVALID_PTR;
    t_jcolorlistener *listener = listener_of(x);
    if (!listener) return ZOL_ERR_OUT_OF_MEMORY;
    t_hashtab *set = set_of(listener, colour);
    if (!set || hashtab_storesym(set, attribute, attribute) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    // A colour not defined yet sets the attribute when it first is, through the notification.
    if (const t_jcolor *c = jcolor_lookup(colour)) {
        t_atom rgba[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(rgba + i, c->oncolor[i]);
        object_attr_setvalueof(x, attribute, 4, rgba);
    }
    return ZOL_ERR_NONE;
}
