// SPDX-License-Identifier: GPL-3.0-or-later
/* The placeholder object "jbogus": what an object box holds when its text made nothing. It is
   the bare object header, starts without inlets or outlets (a box grows them on demand for
   the cords it was saved with) and quietly takes every ordinary message, so a patcher loads
   without "doesn't understand" noise. Its help name is that of its box's first word. Main
   thread. */
#include <cstdio>
#include <cstring>

#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"

namespace {

constexpr size_t helpname_size = 256;  // the caller's buffer, terminator included

void *bogus_new() noexcept
{
    return object_alloc(class_getifloaded(gensym("box"), gensym("jbogus")));
}

void *bogus_ignore(t_object *) noexcept
{
    return nullptr;
}

void *bogus_ignore_message(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

void *bogus_ignore_long(t_object *, t_atom_long) noexcept
{
    return nullptr;
}

void *bogus_ignore_float(t_object *, double) noexcept
{
    return nullptr;
}

// The first word of the box's text into name; false (name untouched) when there is none.
bool first_word(t_object *x, char *name)
{
    t_object *box = nullptr;
    if (object_obex_lookup(x, gensym("#B"), &box) != ZOL_ERR_NONE || !box) return false;
    t_jbox *b = jbox_record(box);
    t_object *field = b ? jbox_textfield(b) : nullptr;
    if (!field) return false;
    char *text = nullptr;
    t_ptr_size size = 0;
    object_method(field, gensym("gettextptr"), &text, &size);
    if (!text) return false;
    size_t length = std::strcspn(text, " \t\r\n");
    if (length == 0) return false;
    if (length > helpname_size - 1) length = helpname_size - 1;
    std::memcpy(name, text, length);
    name[length] = '\0';
    return true;
}

void *bogus_helpname(t_object *x, char *name) noexcept
{
    if (!name) return nullptr;
    if (!first_word(x, name)) {
        std::snprintf(name, helpname_size, "%s", "jbogus");
        return nullptr;
    }
    t_symbol *help = nullptr;
    if (userdb_hooks.nametab_lookup &&
        userdb_hooks.nametab_lookup(gensym(name), nullptr, &help, nullptr) == 0 && help &&
        *help->s_name)
        std::snprintf(name, helpname_size, "%s", help->s_name);
    return nullptr;
}

}  // namespace

void jbogus_addignoremethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(bogus_ignore_long), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(bogus_ignore_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(bogus_ignore), "bang", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(bogus_ignore_message), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(bogus_ignore_message), "anything", ZOL_ARG_GIMME, 0);
}

void jbogus_initclass(void) noexcept
{
    if (class_getifloaded(gensym("box"), gensym("jbogus"))) return;
    t_class *c = class_new("jbogus", as_method(bogus_new), nullptr, sizeof(t_object), nullptr,
                           ZOL_ARG_NOTHING);
    if (!c) return;
    c->c_noinlet = 1;
    jbogus_addignoremethods(c);
    class_addcodemethod(c, as_method(bogus_helpname), "helpname");
    class_register(gensym("box"), c);
}
