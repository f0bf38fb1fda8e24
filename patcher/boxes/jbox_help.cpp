// SPDX-License-Identifier: GPL-3.0-or-later
/* The "help" and "reference" messages every box answers: both look up the documents of the
   class the box stands for (its object's class; a user-interface box's own). Help runs in an
   event context of its own that names the box, so what it opens knows who asked. Main
   thread. */
#include "patcher/boxes/jbox_internal.h"

#include "kernel/object/method_cast.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

constexpr int32_t help_event_kind = 12;
constexpr size_t refpage_room = 1024;

t_object *documented(t_object *box)
{
    t_object *object = jbox_get_object(box);
    return object ? object : box;
}

void *box_help(t_object *box) noexcept
{
    t_symbol *name = object_classname(documented(box));
    if (!name || !*name->s_name) return nullptr;
    const bool begun =
        eventcontext_begin(help_event_kind, ZOL_EVENT_VARIANT_NONE, 0, box) != nullptr;
    classname_openhelp(name->s_name);
    if (begun) eventcontext_end();
    return nullptr;
}

void *box_reference(t_object *box) noexcept
{
    t_object *target = documented(box);
    static t_symbol *const refpagename = gensym("refpagename");
    if (zgetfn(target, refpagename)) {
        char page[refpage_room] = {};
        object_method(target, refpagename, page);
    }
    t_symbol *name = object_classname(target);
    if (name && *name->s_name) classname_openrefpage(name->s_name);
    return nullptr;
}

}  // namespace

void jbox_help_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(box_help), "help", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_reference), "reference", ZOL_ARG_CANT, 0);
}
