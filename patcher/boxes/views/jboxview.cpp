// SPDX-License-Identifier: GPL-3.0-or-later
/* The box view record: made for a box on the first "candisplayview" answer that is yes, kept
   in the box's obex under "jboxview" and freed with the box. It holds the eight view
   attributes the box carries as its own, one contained view per patcher view showing the box,
   the scroll offset of the contents and the box's sizes while the view is shown and hidden.
   The values a creation dictionary gave wait under "cached_jboxview_attributes" until the box
   is ready, since only then can the box answer whether it shows a view. Main thread. */
#include "patcher/boxes/views/jboxview_internal.h"

#include <new>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

t_class *boxview_class = nullptr;  // main thread: registered once

t_symbol *name_of(const char *text)
{
    return gensym(text);
}

bool asks_true(t_object *o, t_symbol *selector)
{
    return o && jbox_answers(o, selector) && object_method(o, selector) != nullptr;
}

// The initial visibility: the box's own "defaultvisibility" unless it is the stub that says
// no, else the held object's answer.
char initial_visibility(t_jbox *b)
{
    static t_symbol *const selector = gensym("defaultvisibility");
    if (method m = zgetfn(&b->b_ob, selector); m && m != as_method(method_false))
        return object_method(&b->b_ob, selector) ? 1 : 0;
    t_object *held = b->b_firstin;
    if (held && held != &b->b_ob && jbox_answers(held, selector))
        return object_method(held, selector) ? 1 : 0;
    return 0;
}

void *boxview_new(t_jbox *b) noexcept
{
    if (!b) return nullptr;
    auto *x = static_cast<t_jboxview *>(object_alloc(boxview_class));
    if (!x) return nullptr;
    x->box = b;
    x->saved_growboth = b->b_growboth;
    x->saved_drawinlast = b->b_drawinlast;
    x->viewvisibility = initial_visibility(b);
    if (asks_true(jboxview_asked(&b->b_ob), gensym("isazodtilde"))) x->bgmode = 1;
    x->views = new (std::nothrow) t_jboxview_views;
    if (!x->views) {
        object_free(x);
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) x->viewsize[i] = x->hiddensize[i] = -1.0;
    jboxview_addattrs(x);
    return x;
}

void boxview_free(t_jboxview *x) noexcept
{
    if (!x->views) return;
    while (!x->views->empty()) jboxview_dropview(x, x->views->back().first);
    delete x->views;
    x->views = nullptr;
}

// The box's notify reacts to "bgmode", the scroll switches, "border" and "viewvisibility";
// object boxes are not attached to themselves otherwise, so they would never hear them.
void hear_own_changes(t_object *box) noexcept
{
    t_symbol *name_space = nullptr, *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, box) != ZOL_ERR_NONE)
        object_register(gensym("box"), symbol_unique(), box);
    object_attach_byptr(box, box);
}

}  // namespace

t_symbol *const *jboxview_attrnames() noexcept
{
    static t_symbol *const made[jboxview_attrcount] = {
        name_of("viewvisibility"), name_of("offset"),        name_of("lockeddragscroll"),
        name_of("clickthrough"),   name_of("enablehscroll"), name_of("enablevscroll"),
        name_of("bgmode"),         name_of("border")};
    return made;
}

t_jboxview *jboxview_record(t_object *box) noexcept
{
    t_object *record = nullptr;
    if (!box || object_obex_lookup(box, gensym("jboxview"), &record) != ZOL_ERR_NONE || !record)
        return nullptr;
    return boxview_class && object_class(record) == boxview_class
               ? reinterpret_cast<t_jboxview *>(record)
               : nullptr;
}

t_object *jboxview_asked(t_object *box) noexcept
{
    t_jbox *b = jbox_record(box);
    return b && b->b_firstin ? b->b_firstin : box;
}

t_jboxview *jboxview_attached(t_object *box) noexcept
{
    return jbox_candisplayview(box) ? jboxview_record(box) : nullptr;
}

t_object *jboxview_findview(t_jboxview *x, t_object *view) noexcept
{
    if (!x || !x->views) return nullptr;
    for (const auto &[shower, contained] : *x->views)
        if (shower == view) return contained;
    return nullptr;
}

int32_t jbox_candisplayview(t_object *box) noexcept
{
    static t_symbol *const selector = gensym("candisplayview");
    if (!box || !jbox_is(box)) return 0;
    if (!asks_true(jboxview_asked(box), selector)) return 0;
    t_object *record = nullptr;
    if (object_obex_lookup(box, gensym("jboxview"), &record) != ZOL_ERR_NONE || !record) {
        jboxview_initclass();
        auto *made = static_cast<t_object *>(boxview_new(jbox_record(box)));
        if (made) object_obex_store(box, gensym("jboxview"), made);  // the box frees it
    }
    return 1;
}

t_object *jboxview_getview(t_object *box, t_object *patcherview) noexcept
{
    return jboxview_findview(jboxview_record(box), patcherview);
}

void jboxview_initclass(void) noexcept
{
    if (boxview_class) return;
    boxview_class = class_new("jboxview", as_method(boxview_new), as_method(boxview_free),
                              sizeof(t_jboxview), nullptr, ZOL_ARG_CANT, 0);
    if (!boxview_class) return;
    jboxview_addmethods(boxview_class);
    class_register(gensym("nobox"), boxview_class);
    for (const char *text : {"jboxview", "cached_jboxview_attributes", "notify_presentation"})
        gensym(text);
    jboxview_attrnames();
}

void jboxview_setattrsdisabled(t_object *box, int32_t visible) noexcept
{
    if (!box) return;
    t_symbol *const *names = jboxview_attrnames();
    for (int i = 0; i < jboxview_attrcount; ++i)
        if (object_attr_get(box, names[i])) object_attr_setdisabled(box, names[i], visible == 0);
    if (object_attr_get(box, names[0])) object_attr_setdisabled(box, names[0], 0);
}

void jboxview_ready(t_object *box) noexcept
{
    t_jboxview *x = jboxview_record(box);
    if (!x) return;
    hear_own_changes(box);
    static t_symbol *const key = gensym("cached_jboxview_attributes");
    t_object *cached = nullptr;
    if (object_obex_lookup(box, key, &cached) == ZOL_ERR_NONE && cached) {
        auto *d = reinterpret_cast<t_dictionary *>(cached);
        t_symbol *const *names = jboxview_attrnames();
        for (int i = 0; i < jboxview_attrcount; ++i) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            if (dictionary_getatoms_ext(d, names[i], 1, &ac, &av) != ZOL_ERR_NONE) continue;
            object_attr_setvalueof(box, names[i], ac, av);
        }
        hashtab_delete(jbox_record(box)->b_obex, key);  // frees the cache
    }
    jboxview_setattrsdisabled(box, x->viewvisibility);
}

void jboxview_appendviewattrs(t_object *box, t_dictionary *d) noexcept
{
    if (!d || !jboxview_record(box)) return;
    t_symbol *const *names = jboxview_attrnames();
    for (int i = 0; i < jboxview_attrcount; ++i) {
        if (!object_attr_get(box, names[i])) continue;
        if (dictionary_hasentry(d, names[i])) dictionary_deleteentry(d, names[i]);
        dictionary_appendattribute_imp(d, names[i], names[i], box, 1);
    }
}
