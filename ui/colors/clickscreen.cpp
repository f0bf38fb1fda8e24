// SPDX-License-Identifier: GPL-3.0-or-later
/* The click catcher box. It keeps its listener only as a pointer: the listener (the colour
   popup) outlives its catchers, which live in its own patcher. Main thread. */
#include "ui/colors/clickscreen.h"

#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

namespace {
namespace clickscreen_local {

// Defines a box class whose instances draw nothing and forward mouse presses and releases through
// pass(). The listener arrives as an ordinary object attribute, either from the dictionary the box
// is created with or set later, and is read afresh on each click.
constexpr int32_t clickscreen_box_flags = ZOL_JBOX_NODRAWBOX | ZOL_JBOX_GROWBOTH;  // 66

typedef struct clickscreen {
    t_jbox box;
    t_object *listener;
} t_clickscreen;

t_class *clickscreen_class = nullptr;

// Looks the method up by name on each click and calls it through a cast to t_clickscreen_fn.
// Nothing checks the signature, so a listener's method must match that type exactly, with the
// point split into two doubles.
void pass(t_clickscreen *x, const char *selector, t_object *view, t_pt at, long modifiers)
{
    if (!x->listener) return;
    method m = zgetfn(x->listener, gensym(selector));
    if (!m) return;
    reinterpret_cast<t_clickscreen_fn>(m)(x->listener, &x->box.b_ob, view, at.x, at.y,
                                          modifiers);
}

void *clickscreen_mousedown(t_clickscreen *x, t_object *view, t_pt at, long modifiers) noexcept
{
    pass(x, "clickscreen_mousedown", view, at, modifiers);
    return nullptr;
}

void *clickscreen_mouseup(t_clickscreen *x, t_object *view, t_pt at, long modifiers) noexcept
{
    pass(x, "clickscreen_mouseup", view, at, modifiers);
    return nullptr;
}

void *clickscreen_paint(t_clickscreen *, t_object *) noexcept
{
    return nullptr;
}

// Creation needs exactly one argument, and it must hold a dictionary; anything else makes no box.
void *clickscreen_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac == 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_clickscreen *>(object_alloc(clickscreen_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, clickscreen_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // Cleared before the dictionary is processed, because that step may set `listener`; the other
    // order would wipe it.
    x->listener = nullptr;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// Frees the box part alone, since the listener is not owned.
void clickscreen_free(t_clickscreen *x) noexcept
{
    jbox_free(&x->box);
}

}  // namespace clickscreen_local
}  // namespace

using namespace clickscreen_local;

void clickscreen_initclass(void) noexcept
{
    if (clickscreen_class) return;
    t_class *c = class_new("clickscreen", as_method(clickscreen_new), as_method(clickscreen_free),
                           sizeof(t_clickscreen), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    class_addcodemethod(c, as_method(clickscreen_paint), "paint");
    class_addcodemethod(c, as_method(clickscreen_mousedown), "mousedown");
    class_addcodemethod(c, as_method(clickscreen_mouseup), "mouseup");
    class_addattr(c, attr_offset_new("listener", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(t_clickscreen, listener)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 20. 20.");
    class_register(gensym("box"), c);
    // Set last, so that a failed class_new leaves it null and a later call tries again.
    clickscreen_class = c;
}
