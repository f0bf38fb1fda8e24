// SPDX-License-Identifier: GPL-3.0-or-later
/* "browserdragger" of "nobox": one dragged or inserted row of a file browser panel. Its
   "dragrole" is the result's kind, which the drop handlers match; its name is the file name,
   or what the panel's owner makes of the row when it answers "getname". It holds no memory of
   its own, so the kernel's plain free suffices. Main thread. */
#include <cstddef>

#include "browser/results/panel/patcherbrowser_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"

namespace {
namespace browserdragger_local {

typedef struct browserdragger {
    t_object ob;
    t_object *panel;
    t_atom_long row;
    t_symbol *filename; /* may be null: the result had none */
    t_symbol *dragrole; /* the result's kind */
} t_browserdragger;

t_class *dragger_class = nullptr;

void *dragger_new(t_object *panel, t_ptr_int row, t_symbol *filename, t_symbol *kind) noexcept
{
    auto *x = static_cast<t_browserdragger *>(object_alloc(dragger_class));
    if (!x) return nullptr;
    x->panel = panel;
    x->row = row;
    x->filename = filename;
    x->dragrole = kind ? kind : gensym("");
    return x;
}

void *dragger_getname(t_browserdragger *x, t_symbol **out) noexcept
{
    if (!out) return nullptr;
    t_patcherbrowser *p = x->panel && !object_isnogood(x->panel)
                              ? patcherbrowser_check(x->panel)
                              : nullptr;
    if (p && patcherbrowser_ownerhas(p, "getname")) {
        object_method(p->owner, gensym("getname"), x->panel, x->row, x->filename, out);
        return nullptr;
    }
    *out = x->filename;
    return nullptr;
}

}  // namespace browserdragger_local
}  // namespace

void browserdragger_initclass(void) noexcept
{
    using namespace browserdragger_local;
    if (dragger_class) return;
    t_class *c = class_new("browserdragger", as_method(dragger_new), nullptr,
                           sizeof(t_browserdragger), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(dragger_getname), "getname");
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_browserdragger, dragrole)));
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return;
    dragger_class = c;
}

t_object *browserdragger_new(t_object *panel, t_atom_long row, t_symbol *filename,
                             t_symbol *kind) noexcept
{
    using namespace browserdragger_local;
    browserdragger_initclass();
    if (!dragger_class) return nullptr;
    return static_cast<t_object *>(
        dragger_new(panel, t_ptr_int(row), filename, kind));
}
