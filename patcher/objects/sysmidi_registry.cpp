// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI system object in its least form: the class and the one registry object that MIDI
   clients attach to by its registered name and that "#SM" names. Its "init" answers 0 until
   the port lists and driver loading join it; incoming bytes already travel through the packet
   ring beside it. Freed by a quit task, which also unbinds "#SM" so no one reaches it after. */
#include "patcher/objects/sysmidi_registry_internal.h"

#include <initializer_list>

#include "kernel/object/method_cast.h"

namespace {

t_class *registry_class = nullptr;
t_object *registry = nullptr;

void *registry_new() noexcept
{
    return object_alloc(registry_class);
}

void registry_free(t_object *x) noexcept
{
    if (registry == x) {
        registry = nullptr;
        gensym("#SM")->s_thing = nullptr;
    }
}

t_atom_long registry_init(t_object *) noexcept
{
    return 0;
}

// Freeing unregisters the object as well.
void registry_quit(t_object *x) noexcept
{
    object_free(x);
}

}  // namespace

void sysmidi_initclass(void) noexcept
{
    if (registry_class) return;
    for (const char *name : {"#SM", "#MD", "#SM_DI", "mididriverinfo", "innum", "createinport"})
        gensym(name);
    t_class *c = class_new("sysmidi", as_method(registry_new), as_method(registry_free),
                           sizeof(t_object), nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_word<registry_init, t_object *>), "init");
    class_register(gensym("nobox"), c);
    registry_class = c;
}

void sysmidi_init(void) noexcept
{
    if (registry || !registry_class) return;
    t_object *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("sysmidi")));
    if (!x) return;
    object_register_unique(gensym("nobox"), symbol_unique(), x);
    object_method(x, gensym("init"));
    quittask_install(as_method(registry_quit), x);
    registry = x;
    gensym("#SM")->s_thing = x;
}

t_object *sysmidi_registry(void) noexcept
{
    return registry;
}
