// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box passes on to the object it holds: double clicks and the object's own
   items of the box's context menu; and the reload an abstraction's changed file asks for,
   which makes the box anew from the text as written. Main thread. */
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "zol_attr.h"
#include "zol_string.h"

namespace {

t_object *held_object(t_jbox *x)
{
    return x->b_firstin && x->b_firstin != &x->b_ob ? x->b_firstin : nullptr;
}

// The source changed: the text as written ("#N" items and all) is made again.
void *newobj_pupdate(t_jbox *x) noexcept
{
    static t_symbol *const frozen_text = gensym("frozen_text");
    t_object *written = attr_object_table(&x->b_ob, 0) && object_attr_get(x, frozen_text)
                            ? static_cast<t_object *>(object_attr_getobj(x, frozen_text))
                            : nullptr;
    t_object *field = written ? jbox_textfield(x) : nullptr;
    if (field && object_classname(written) == gensym("string"))
        object_method(field, gensym("settext"),
                      string_getptr(reinterpret_cast<t_string *>(written)));
    return newobj_enter(x);
}

void *newobj_mousedoubleclick(t_jbox *x, t_object *, double px, double py,
                              t_atom_long modifiers) noexcept
{
    t_object *object = held_object(x);
    if (!object) return nullptr;
    if (jbox_answers(object, gensym("dblclick"))) {
        object_method(object, gensym("dblclick"));
    } else if (method m = jbox_answers(object, gensym("mousedoubleclick"))
                              ? object_getmethod(object, gensym("mousedoubleclick"))
                              : nullptr) {
        typedef void *(*t_doubleclick)(t_object *, double, double, t_atom_long);
        as_function<t_doubleclick>(m)(object, px, py, modifiers);
    }
    return nullptr;
}

void *newobj_objectspecific_enumerate(t_jbox *x, void *first, void *second) noexcept
{
    t_object *object = held_object(x);
    if (object && jbox_answers(object, gensym("objectspecific_enumerate")))
        object_method(object, gensym("objectspecific_enumerate"), first, second);
    return nullptr;
}

void *newobj_objectspecific_itemchosen(t_jbox *x, t_atom_long item) noexcept
{
    t_object *object = held_object(x);
    if (object && jbox_answers(object, gensym("objectspecific_itemchosen")))
        object_method(object, gensym("objectspecific_itemchosen"),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(item)));
    return nullptr;
}

// Under "autolockunselected" an object box takes no clicks unless it shows a view of its own.
void *newobj_noautolockunselected(t_jbox *x) noexcept
{
    t_object *view = nullptr;
    const bool shows_view =
        object_obex_lookup(x, gensym("jboxview"), &view) == ZOL_ERR_NONE && view;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(shows_view ? 0 : 1));
}

}  // namespace

void newobj_addrelays(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(newobj_pupdate), "pupdate");
    class_addcodemethod(c, as_method(newobj_mousedoubleclick), "mousedoubleclick");
    class_addcodemethod(c, as_method(newobj_objectspecific_enumerate),
                        "objectspecific_enumerate");
    class_addcodemethod(c, as_method(newobj_objectspecific_itemchosen),
                        "objectspecific_itemchosen");
    class_addcodemethod(c, as_method(newobj_noautolockunselected), "noautolockunselected");
}
