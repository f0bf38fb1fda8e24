// SPDX-License-Identifier: GPL-3.0-or-later
/* The server's record of one object handed to a peer: the name it is reached through (a
   unique name bound to an object made for the peer, or the very name the peer looked up), the
   id the peer uses, and whether the record owns the object. The server's table owns the
   records, so deleting an id frees the record and, for owned ones, the object. Main thread. */
#include "hosting/remote/zolserver_internal.h"

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"

namespace {

struct ServerObject {
    t_object ob;
    t_symbol *name;   /* the object is name->s_thing at the time of each request */
    t_atom_long id;
    int32_t owned;    /* 1: made for the peer; freeing the record frees it */
};

t_class *serverobject_class = nullptr;

void *serverobject_make(void) noexcept
{
    return object_alloc(serverobject_class);
}

void serverobject_free(ServerObject *x) noexcept
{
    if (!x->owned || !x->name) return;
    t_object *bound = x->name->s_thing;
    x->name->s_thing = nullptr;  // the unique name was made for this object alone
    if (bound && liveobject_check(bound)) object_free(bound);
}

}  // namespace

void serverobject_initclass(void) noexcept
{
    if (serverobject_class) return;
    t_class *c = class_new("serverobject", as_method(serverobject_make),
                           as_method(serverobject_free), sizeof(ServerObject), nullptr, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    serverobject_class = c;
}

t_object *serverobject_new(t_symbol *name, t_atom_long id, int32_t owned) noexcept
{
    serverobject_initclass();
    auto *x = static_cast<ServerObject *>(object_new(gensym("nobox"), gensym("serverobject")));
    if (!x) return nullptr;
    x->name = name;
    x->id = id;
    x->owned = owned ? 1 : 0;
    return &x->ob;
}

t_symbol *serverobject_name(t_object *record) noexcept
{
    return record ? reinterpret_cast<ServerObject *>(record)->name : nullptr;
}

void serverobject_disown(t_object *record) noexcept
{
    if (record) reinterpret_cast<ServerObject *>(record)->owned = 0;
}
