// SPDX-License-Identifier: GPL-3.0-or-later
/* How the receiver answers a query: the value goes as "int" or "float" to whatever object the
   query's symbol is bound to, looked up as any typed message is (its method, else its
   "anything", else the console's "doesn't understand"). A symbol bound to nothing, or to an
   object freed meanwhile, gets no answer: the registry of live objects decides, so a stale
   binding is never dereferenced. Main thread. */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include "kernel/object/objects/liveobject.h"
#include "zol_atom.h"

namespace {

void reply(t_symbol *target, t_symbol *selector, int32_t ac, t_atom *av)
{
    t_object *to = target ? target->s_thing : nullptr;
    if (!to || !liveobject_check(to)) return;
    typedmess(to, selector, ac, av);
}

}  // namespace

void receiver_reply_long(t_symbol *target, t_atom_long value) noexcept
{
    t_atom a;
    atom_setlong(&a, value);
    reply(target, gensym("int"), 1, &a);
}

void receiver_reply_float(t_symbol *target, double value) noexcept
{
    t_atom a;
    atom_setfloat(&a, value);
    reply(target, gensym("float"), 1, &a);
}

void receiver_reply_message(t_symbol *target, t_symbol *selector, int32_t ac,
                            t_atom *av) noexcept
{
    if (selector) reply(target, selector, ac, av);
}
