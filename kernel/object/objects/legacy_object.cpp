// SPDX-License-Identifier: GPL-3.0-or-later
/* Objects made without a box for modules written against the older interface: an instance of a
   class they set up themselves, or of any class by name through the constructors the object
   creator holds. Main thread. */
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "zol_atom.h"
#include "zol_oldclass.h"

namespace {

// The class newobject(null) makes: one empty definition, finished into a holder of our own the
// first time it is asked for, so repeated calls do not make a class each.
t_messlist *plain_holder = nullptr;

t_messlist *plain_class()
{
    if (plain_holder) return plain_holder;
    if (classbuilder_push(nullptr, gensym("##newobject##"), 0, nullptr) != ZOL_ERR_NONE)
        return nullptr;
    // The instance is at least the object header: the body of an empty definition is nothing.
    classbuilder_setup(gensym("##newobject##"), nullptr, sizeof(t_object), 0);
    classbuilder_finish(&plain_holder);
    return plain_holder;
}

}  // namespace

void *newobject(t_messlist *messlist) noexcept
{
    if (!messlist) messlist = plain_class();
    if (!messlist) return nullptr;
    auto *c = reinterpret_cast<t_class *>(messlist[0].m_sym);
    return c ? object_alloc(c) : nullptr;
}

void *newinstance(t_symbol *classname, int16_t ac, const t_atom *av) noexcept
{
    t_object *creator = creator_object();
    if (!creator || !classname) return nullptr;
    t_messlist *entry = typedmess_lookup(creator, classname, 0);
    if (!entry) return nullptr;
    return typedmess_call(creator, entry, classname, ac > 0 ? ac : 0,
                          ac > 0 ? const_cast<t_atom *>(av) : nullptr);
}
