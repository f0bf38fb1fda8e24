// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes, in the least form the attribute calls need until the box layer exists: an object box
   is known by its class name, and a box's object is the first field after its header. */
#include "kernel/object/liveobject.h"
#include "zol_attr.h"
#include "zol_jbox.h"

int32_t isnewex(t_object *x) noexcept
{
    static t_symbol *const newobj = gensym("newobj");
    return x && liveobject_check(x) && object_classname(x) == newobj ? 1 : 0;
}

t_object *jbox_get_object(t_object *box) noexcept
{
    if (!box || !liveobject_check(box)) return box;
    t_object *inside = reinterpret_cast<t_jbox *>(box)->b_firstin;
    return inside ? inside : box;
}

t_symbol *jbox_get_varname(t_object *box) noexcept
{
    if (!box || !liveobject_check(box)) return nullptr;
    return object_attr_getsym(box, gensym("varname"));
}
