// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier object. It owns its window component and is attached to both views while it
   holds them; every view change reaches "notify", which ends the magnification when the
   magnified view hides or either view goes, and otherwise lets the component mirror the
   change. "toggle" shows or hides the window. */
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"

#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_windows.h"

namespace {

// The object header stays the first member: "magnifier_of" turns a t_object pointer into this
// record with a plain cast. Each view pointer that is not null stands for one attachment made in
// "magnifier_setview", so whoever replaces a view there must detach the old one.
struct t_magnifier {
    t_object ob;
    PatcherMagnifierComponent *component;
    t_object *patcherview;          // the view magnified
    t_object *floatingpatcherview;  // the view in the lens, the magnifier's to free
};

// Null until "magnifier_initclass" has finished; "magnifier_of" answers null for every object
// until then.
t_class *magnifier_class = nullptr;
t_object *magnifier_one = nullptr;

// Runs as the quit task. "magnifier_free" compares the object with "magnifier_one", so the pointer
// is cleared only after the object is freed.
void magnifier_quit(void *) noexcept
{
    if (magnifier_one) object_free(magnifier_one);
    magnifier_one = nullptr;
}

void *magnifier_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_magnifier *>(object_alloc(magnifier_class));
    if (!x) return nullptr;
    // The method is noexcept, so a throwing constructor must be caught here or the program would
    // end. The half-made object is freed and the caller gets null.
    try {
        x->component = new PatcherMagnifierComponent(&x->ob);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void magnifier_free(t_magnifier *x) noexcept
{
    // The window goes first: hiding lets go of both views and frees the lens view.
    if (x->component) {
        if (x->component->isOnDesktop()) x->component->hide();
        x->component->release();
    }
    // A view still held at this point is detached, so that it does not go on notifying a freed
    // object.
    if (x->patcherview) object_detach_byptr(x, x->patcherview);
    if (x->floatingpatcherview) object_detach_byptr(x, x->floatingpatcherview);
    delete x->component;
    x->component = nullptr;
    if (magnifier_one == &x->ob) magnifier_one = nullptr;
}

// One setter serves both attributes; the attribute's own name picks the slot. No atom, or an atom
// that is not an object, clears the slot. The same view again returns early, which avoids a
// needless detach and attach.
t_zol_err magnifier_setview(t_magnifier *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    auto *name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    t_object *&slot = name == gensym("patcherview") ? x->patcherview : x->floatingpatcherview;
    t_object *view = ac > 0 && av && atom_gettype(av) == atomtype_obj
                         ? static_cast<t_object *>(atom_getobj(av))
                         : nullptr;
    if (view == slot) return ZOL_ERR_NONE;
    // The old view is detached while the slot still names it; after the next line its pointer
    // would be lost.
    if (slot) object_detach_byptr(x, slot);
    slot = view;
    if (view) object_attach_byptr(x, view);
    return ZOL_ERR_NONE;
}

t_zol_err magnifier_notify(t_magnifier *x, t_symbol *, t_symbol *msg, void *sender,
                           void *data) noexcept
{
    if (!x->component || !sender) return ZOL_ERR_NONE;
    // A message from an object in neither slot is ignored, such as a late one from a view already
    // replaced.
    if (sender != x->patcherview && sender != x->floatingpatcherview) return ZOL_ERR_NONE;
    if (msg == gensym("free")) {
        // The view is on its way out: neither detached from nor freed again.
        if (sender == x->patcherview) x->patcherview = nullptr;
        // Both slots are tested, and cleared before "release", so the component finds no pointer
        // to the dying view when it lets go.
        if (sender == x->floatingpatcherview) x->floatingpatcherview = nullptr;
        x->component->release();
    } else if (msg == gensym("attr_modified") && data) {
        // "visible" ends the magnification only when it comes from the magnified view; the same
        // change in the lens view is mirrored like any other attribute. The new value is not read
        // here.
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name == gensym("visible") && sender == x->patcherview)
            x->component->release();
        else if (name)
            x->component->mirror(static_cast<t_object *>(sender), name);
    }
    return ZOL_ERR_NONE;
}

void *magnifier_togglewindow(t_magnifier *x) noexcept
{
    // Nothing may leave a noexcept method, so a failure while the window opens or closes ends here
    // and the caller still gets null.
    try {
        if (x->component) x->component->toggle();
    } catch (...) {
    }
    return nullptr;
}

// The class test is what makes the cast valid: null and objects of other classes give null.
t_magnifier *magnifier_of(t_object *x)
{
    return x && magnifier_class && object_class(x) == magnifier_class
               ? reinterpret_cast<t_magnifier *>(x)
               : nullptr;
}

}  // namespace

void magnifier_initclass(void) noexcept
{
    // Later calls return at once, so the class is registered and the quit task installed a single
    // time.
    if (magnifier_class) return;
    t_class *c = class_new("magnifier", as_method(magnifier_new), as_method(magnifier_free),
                           sizeof(t_magnifier), nullptr, ZOL_ARG_GIMME, 0);
    class_addattr(c, attr_offset_new("patcherview", gensym("object"), 0, nullptr,
                                     as_method(magnifier_setview),
                                     offsetof(t_magnifier, patcherview)));
    class_addattr(c, attr_offset_new("floatingpatcherview", gensym("object"), 0, nullptr,
                                     as_method(magnifier_setview),
                                     offsetof(t_magnifier, floatingpatcherview)));
    class_addmethod(c, as_method(magnifier_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(magnifier_togglewindow), "toggle", ZOL_ARG_NOTHING, 0);
    class_register(gensym("nobox"), c);
    magnifier_class = c;
    quittask_install(as_method(magnifier_quit), nullptr);
}

// Makes the one magnifier at the first call and hands out the same object afterwards. Since
// "magnifier_free" clears the pointer, a call after the object is freed makes a new one. Null
// means that making it failed, and the next call tries again.
t_object *magnifier_shared(void) noexcept
{
    magnifier_initclass();
    if (!magnifier_one)
        magnifier_one =
            static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("magnifier"), 0,
                                                     nullptr));
    return magnifier_one;
}

// The component still belongs to the object, so the caller must not delete it or keep it beyond
// the object's life.
PatcherMagnifierComponent *magnifier_component(t_object *x) noexcept
{
    t_magnifier *m = magnifier_of(x);
    return m ? m->component : nullptr;
}

void magnifier_toggle(void) noexcept
{
    if (t_object *one = magnifier_shared()) object_method(one, gensym("toggle"));
}
