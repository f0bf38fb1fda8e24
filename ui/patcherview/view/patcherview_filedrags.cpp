// SPDX-License-Identifier: GPL-3.0-or-later
/* Files dragged over a patcher view: the view decides nothing itself and hands each step to its
   owner's method of the same name, with the view, the point, the drag's kind and its data. A
   view without an owner is interested in no file drag. The point travels as two doubles, so
   these methods are called through their function, not by message words. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/view/patcherview_object.h"

namespace {

using OwnerDrag = void *(*)(t_object *owner, t_object *view, double x, double y, void *kind,
                            void *data);

method owner_method(PatcherView *x, const char *name)
{
    return x->owner ? zgetfn(x->owner, gensym(name)) : nullptr;
}

void *pass(PatcherView *x, const char *name, double px, double py, void *kind, void *data)
{
    method m = owner_method(x, name);
    return m ? reinterpret_cast<OwnerDrag>(m)(x->owner, &x->ob, px, py, kind, data) : nullptr;
}

void *view_isinterestedinfiledrag(PatcherView *x, double px, double py, void *kind,
                                  void *data) noexcept
{
    if (!x->owner) return patcherview_answer(0);
    if (owner_method(x, "isinterestedinfiledrag"))
        return pass(x, "isinterestedinfiledrag", px, py, kind, data);
    return patcherview_answer(owner_method(x, "dropfiles") ? 1 : 0);
}

template <int Which>
void *view_filedrag(PatcherView *x, double px, double py, void *kind, void *data) noexcept
{
    static const char *const names[] = {"dragenter", "dragmove", "dragexit", "dropfiles"};
    pass(x, names[Which], px, py, kind, data);
    return nullptr;
}

}  // namespace

void patcherview_addfiledragmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_isinterestedinfiledrag), "isinterestedinfiledrag");
    class_addcodemethod(c, as_method(view_filedrag<0>), "dragenter");
    class_addcodemethod(c, as_method(view_filedrag<1>), "dragmove");
    class_addcodemethod(c, as_method(view_filedrag<2>), "dragexit");
    class_addcodemethod(c, as_method(view_filedrag<3>), "dropfiles");
}
