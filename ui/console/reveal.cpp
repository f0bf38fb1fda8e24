// SPDX-License-Identifier: GPL-3.0-or-later
/* Taking the user from an object to the patcher that holds it: the view that shows the
   patcher, found or opened and brought forward, and the objects highlighted in a view (the
   view's "tinge"). A patcher shown only inside a "bpatcher" box gets a view in a window of
   its own. Main thread. */
#include "ui/console/reveal_internal.h"

#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_post.h"

namespace {

// The "#P" entry of x itself wins. Failing that, only a box goes further: the object it holds is
// asked, or the box itself when it holds none.
t_object *patcher_of(t_object *x)
{
    t_object *patcher = nullptr;
    if (object_obex_lookup(x, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher) return patcher;
    if (!jbox_is(x)) return nullptr;
    t_object *held = jbox_get_object(x);
    // Cleared again because the second lookup's error code is not checked: a failed lookup must
    // answer null.
    patcher = nullptr;
    object_obex_lookup(held ? held : x, gensym("#P"), &patcher);
    return patcher;
}

// Answers a message with a method of its own, not the kernel's stand-in that answers false.
bool answers(t_object *o, t_symbol *message)
{
    method m = o ? zgetfn(o, message) : nullptr;
    return m && m != reinterpret_cast<method>(method_false);
}

// Gives the patcher's associated object the chance to open it in its own way. Null tells the
// callers to carry on with an ordinary view.
t_object *associate_opened(t_object *patcher)
{
    auto *assoc = static_cast<t_object *>(object_method(patcher, gensym("getassoc")));
    if (!assoc || !liveobject_check(assoc) || !answers(assoc, gensym("openassoc"))) return nullptr;
    return static_cast<t_object *>(object_method(assoc, gensym("openassoc"), patcher));
}

// The index travels as a pointer-sized integer, since object_method passes its arguments untyped.
t_object *nth_view(t_object *patcher, t_atom_long i)
{
    return static_cast<t_object *>(
        object_method(patcher, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int(i))));
}

// A patcher inside a "bpatcher" box: a view in a window of its own, made when there is none.
t_object *own_window_view(t_object *patcher)
{
    // Kept only as the last resort. With two views, the first held by a "bpatcher_holder" and the
    // second by another holder, the second is answered; if both sit in bpatcher holders, a new
    // view is tried before falling back to the first.
    t_object *first = nullptr;
    const t_atom_long count = object_attr_getlong(patcher, gensym("numviews"));
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *view = nth_view(patcher, i);
        if (!view) continue;
        if (!first) first = view;
        t_object *holder = nullptr;
        object_method(view, gensym("getholder"), &holder);
        // A view that reports no holder is passed over as well.
        if (holder && object_classname(holder) != gensym("bpatcher_holder")) return view;
    }
    if (t_object *opened = associate_opened(patcher)) return opened;
    t_atom a;
    atom_setobj(&a, patcher);
    auto *made = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
    return made ? made : first;
}

bool in_bpatcher(t_object *patcher)
{
    auto *box = static_cast<t_object *>(object_attr_getobj(patcher, gensym("box")));
    return box && object_classname(box) == gensym("bpatcher");
}

}  // namespace

// With open 0 this only looks: nothing is made or brought forward, and a patcher in a bpatcher
// answers its first view, whichever holder that has. Null when x is not live or leads to no live
// patcher.
t_object *object_reveal(t_object *x, int32_t open) noexcept
{
    if (!x || !liveobject_check(x)) return nullptr;
    t_object *patcher = patcher_of(x);
    if (!patcher || !liveobject_check(patcher)) return nullptr;
    t_object *view = open && in_bpatcher(patcher) ? own_window_view(patcher)
                                                  : jpatcher_get_firstview(patcher);
    if (!open) return view;
    // A view from the associated object takes precedence over the one found above.
    if (t_object *opened = associate_opened(patcher)) return opened;
    if (view) {
        // The view is sent "vis" only when showing it as a tab fails.
        if (patcherview_showtab(view) != ZOL_ERR_NONE) object_method(view, gensym("vis"));
        return view;
    }
    object_method(patcher, gensym("vis"));
    // Looked up afresh, as there was no view before "vis"; it can still be null.
    return jpatcher_get_firstview(patcher);
}

// The first object alone decides which view is opened; the others are highlighted in that same
// view.
void object_show(t_atom_long count, t_object **objects, t_atom *extra) noexcept
{
    if (!objects || count <= 0) return;
    if (t_object *view = object_reveal(objects[0], 1)) object_show_tinge(view, count, objects, extra);
}

// Opens nothing: without an existing view the answer is null and no highlight is sent.
void *object_show_inview(t_atom_long count, t_object **objects) noexcept
{
    if (!objects || count <= 0) return nullptr;
    t_object *view = object_reveal(objects[0], 0);
    return view ? object_show_tinge(view, count, objects, nullptr) : nullptr;
}

void object_reveal_inwindow(t_object *x, int32_t open) noexcept
{
    object_reveal(x, open);
}

void *object_show_tinge(t_object *view, t_atom_long count, t_object **objects,
                        t_atom *value) noexcept
{
    static t_symbol *const selector = gensym("tinge");
    if (!view || !liveobject_check(view) || !zgetfn(view, selector) || count <= 0 || !objects)
        return nullptr;
    std::vector<t_atom> refs, data;
    // An exception leaving a noexcept function would end the program, so a failed allocation
    // becomes a null answer.
    try {
        refs.resize(static_cast<size_t>(count));
        // One copy per object: three objects give three equal atoms, matching refs index by index.
        if (value) data.assign(static_cast<size_t>(count), *value);
    } catch (...) {
        return nullptr;
    }
    for (t_atom_long i = 0; i < count; ++i) atom_setobj(&refs[size_t(i)], objects[i]);
    auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
    return object_method(view, selector, word(t_ptr_int(count)), refs.data(),
                         value ? data.data() : nullptr, word(1), word(1), word(0));
}

// Works on the objects' boxes ("#B") rather than the objects, and sends them all to the first
// object's view.
void object_inspect(t_atom_long count, t_object **objects) noexcept
{
    if (!objects || count <= 0) return;
    t_object *view = object_reveal(objects[0], 1);
    if (!view) return;
    std::vector<t_atom> boxes;
    try {
        for (t_atom_long i = 0; i < count; ++i) {
            t_object *box = nullptr;
            // Null, dead and boxless objects are skipped, so five objects with two skipped send
            // three atoms.
            if (!objects[i] || !liveobject_check(objects[i])) continue;
            if (object_obex_lookup(objects[i], gensym("#B"), &box) != ZOL_ERR_NONE || !box)
                continue;
            t_atom a;
            atom_setobj(&a, box);
            boxes.push_back(a);
        }
    } catch (...) {
        return;
    }
    if (!liveobject_check(view) || !zgetfn(view, gensym("inspector"))) {
        object_warn(nullptr, "method %s called on invalid object", "inspector");
        return;
    }
    // The count is that of the boxes gathered, not the caller's count, and may be 0.
    object_method_typed(view, gensym("inspector"), int32_t(boxes.size()), boxes.data(), nullptr);
}
