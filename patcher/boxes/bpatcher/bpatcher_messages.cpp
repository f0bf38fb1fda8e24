// SPDX-License-Identifier: GPL-3.0-or-later
/* What the bpatcher box answers: saving its embedded patcher, loading another file, its name,
   its context menu, window views of its patcher, the transform back
   to an object box, and the old-format records and embedding chain. Main thread. */
#include <cstdio>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/bpatcher/bpatcher_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

void *answer(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

void *bp_jsave(t_bpatcher *x, t_dictionary *d) noexcept
{
    if (d && x->embed && x->loaded && x->patcher) jpatcher_appendtodictionary(x->patcher, d);
    return nullptr;
}

void *bp_replace(t_bpatcher *x, t_symbol *name) noexcept
{
    bpatcher_loadfile(x, name, false);
    return nullptr;
}

void *bp_pupdate(t_bpatcher *x, t_object *patcher, t_object *box) noexcept
{
    bpatcher_pupdate(x, patcher, box);
    return nullptr;
}

void *bp_setpatcher(t_bpatcher *x, t_object *patcher) noexcept
{
    bpatcher_setpatcher(x, patcher);
    return nullptr;
}

void *bp_pname(t_bpatcher *x) noexcept
{
    return const_cast<char *>(bpatcher_noname(x->name) ? "bpatcher" : x->name->s_name);
}

// A window of its own showing the held object.
void *bp_editobject(t_bpatcher *x) noexcept
{
    t_object *held = x->box.b_firstin ? x->box.b_firstin : &x->box.b_ob;
    t_object *view = jpatcher_newview(held, nullptr);
    if (view) object_method(view, gensym("vis"));
    return view;
}

void *bp_yes(t_bpatcher *) noexcept
{
    return answer(1);
}

void *bp_getboxview(t_bpatcher *x) noexcept
{
    return x->loaded && x->patcher ? jpatcher_newview(x->patcher, nullptr, gensym("")) : nullptr;
}

void *bp_getmenuclassname(t_bpatcher *x, t_symbol **out) noexcept
{
    if (out) *out = object_classname(&x->box.b_ob);
    return nullptr;
}

void *bp_dragtarget(t_bpatcher *x, t_atom_long flag) noexcept
{
    if (flag) return x->box.b_firstin ? x->box.b_firstin : &x->box.b_ob;
    return &x->box.b_ob;
}

void *bp_hittest(t_bpatcher *x) noexcept
{
    if (x->loaded) return answer(1);
    return answer(object_attr_getlong(x, gensym("clickthrough")) ? 0 : 1);
}

// A point on an empty spot of the shown patcher opens it in a window. The point comes by
// value, in the box, as the view's mouse calls give it.
void *bp_mousedoubleclick(t_bpatcher *x, t_object *view, t_pt point, t_atom_long) noexcept
{
    if (!x->loaded || !x->patcher) return nullptr;
    double offset[2] = {0, 0};
    object_attr_getdouble_array(x, gensym("offset"), 2, offset);
    t_pt inside = {point.x - offset[0], point.y - offset[1]};
    int32_t part = 0, extra = 0;
    t_object *hit = nullptr;
    object_method(x->patcher, gensym("hittest"), view, &inside, &part, &hit, &extra);
    if (!hit) bp_editobject(x);
    return nullptr;
}

// Item 1: the original file, or a new patcher with the contents; item 2: a window view.
void *bp_contextmenu(t_bpatcher *x, t_atom_long *state, t_symbol **items) noexcept
{
    if (!state) return nullptr;
    if (*state == 0) {
        if (!x->loaded || !items) return nullptr;
        const char *name = bpatcher_noname(x->name) ? "" : x->name->s_name;
        const char *shown = x->embed ? bpatcher_text("Embedded Patcher") : name;
        items[0] = gensym(bpatcher_format(x->filebased && !x->embed
                                              ? "Open Original %s"
                                              : "New Patcher With Contents of %s",
                                          shown)
                              .c_str());
        items[1] = gensym(bpatcher_format("New View of %s", shown).c_str());
        *state = 2;
        return nullptr;
    }
    if (!x->loaded || !x->patcher) return nullptr;
    if (*state == 2) {
        bp_editobject(x);
    } else if (*state == 1 && x->filebased && !x->embed) {
        if (t_object *opened = fileload(x->name->s_name, x->path))
            object_method(opened, gensym("vis"));
    } else if (*state == 1) {
        t_object *fresh = jpatcher_newuntitled();
        t_dictionary *d = dictionary_new();
        t_jpatcher *p = jpatcher_record(fresh);
        if (d && p && p->controller) {
            jpatcher_appendtodictionary(x->patcher, d);
            jpatchercontroller_begintransaction_key(p->controller, "pastefromdictionary");
            jpatchercontroller_pastefromdictionary(p->controller, d, 0);
            jpatchercontroller_endtransaction(p->controller);
        }
        if (d) object_free(d);
    }
    return nullptr;
}

void *bp_getfilesquery(t_bpatcher *, t_linklist **out) noexcept
{
    if (!out) return nullptr;
    *out = linklist_new();
    t_dictionary *entry = *out ? dictionary_new() : nullptr;
    if (!entry) return nullptr;
    dictionary_appendsym(entry, gensym("kind"), gensym("bpatchers"));
    dictionary_appendsym(entry, gensym("message"), gensym("replace"));
    linklist_append(*out, entry);
    return nullptr;
}

void *bp_updatepath(t_bpatcher *x) noexcept
{
    if (!x->filebased || bpatcher_noname(x->name)) return nullptr;
    int16_t moved = updatepath_pathhaschanged(x->name->s_name, x->path);
    if (moved) x->path = moved;
    return nullptr;
}

// The first word and the arguments as box text, each quoted and escaped as the box will read
// it back: a file name with a blank stays one word.
std::string with_arguments(t_symbol *first, t_bpatcher *x)
{
    t_atom words[1 + bpatcher_maxargs];
    atom_setsym(&words[0], first);
    const int32_t n = x->argcount > 0 ? x->argcount : 0;
    for (int32_t i = 0; i < n; ++i) words[1 + i] = x->args[i];
    char *text = nullptr;
    t_atom_long size = 0;
    std::string out;
    if (atom_gettext(1 + n, words, &size, &text, 0) == ZOL_ERR_NONE && text) out = text;
    if (text) sysmem_freeptr(text);
    return out;
}

// The class comes from fixed text; the box text is stored as it is, never parsed again, so a
// name or arguments holding quotes, blanks or backslashes stay whole.
t_dictionary *object_box(const char *zolclass, const std::string *text)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    if (dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass)) != ZOL_ERR_NONE ||
        (text && dictionary_appendsym(d, gensym("text"), gensym(text->c_str())) != ZOL_ERR_NONE)) {
        object_free(d);
        return nullptr;
    }
    return d;
}

t_atom_long bp_transform_topatcher(t_bpatcher *x, t_symbol *, t_dictionary **out) noexcept
{
    if (!out) return 0;
    *out = nullptr;
    try {
        t_dictionary *d = nullptr;
        bool whole = true;
        if (!x->loaded) {
            d = object_box("patcher", nullptr);
        } else if (x->embed) {
            const std::string text = with_arguments(gensym("patcher"), x);
            d = object_box("newobj", &text);
            // A box made from part of the contents would lose boxes or cords.
            whole = d && x->patcher && jpatcher_appendtodictionary(x->patcher, d) == ZOL_ERR_NONE;
        } else {
            const std::string text =
                with_arguments(bpatcher_noname(x->name) ? gensym("") : x->name, x);
            d = object_box("newobj", &text);
        }
        if (d && whole) {
            *out = d;
            return 1;
        }
        if (d) object_free(d);
        return 0;
    } catch (...) {
        return 0;
    }
}

// The old-format embedding: the newest object is the patcher, the chain moves on.
void *bp_pop(t_bpatcher *x, t_atom_long) noexcept
{
    t_object **slot = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    bpatcher_setpatcher(x, slot ? *slot : nullptr);
    gensym("#BP")->s_thing = x->chainlink;
    x->chainlink = nullptr;
    return nullptr;
}

// x y w h, the offset, then the name, a flags integer and the arguments.
t_atom_long bp_stdargs(t_bpatcher *, t_dictionary *d, t_ptr_int ac, t_atom *av) noexcept
{
    if (!d || !av || ac < 6) return -1;
    t_atom rect[4], offset[2];
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], atom_getfloat(&av[i]));
    for (int i = 0; i < 2; ++i) atom_setfloat(&offset[i], atom_getfloat(&av[4 + i]));
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    dictionary_appendatoms(d, gensym("offset"), 2, offset);
    t_ptr_int i = 6;
    if (i < ac && atom_gettype(&av[i]) == atomtype_sym)
        dictionary_appendsym(d, gensym("name"), atom_getsym(&av[i++]));
    if (i < ac && atom_gettype(&av[i]) == atomtype_long) {
        const t_atom_long flags = atom_getlong(&av[i++]);
        dictionary_appendlong(d, gensym("border"), flags & 1 ? 1 : 0);
        dictionary_appendlong(d, gensym("embed"), flags & 2 ? 1 : 0);
        dictionary_appendlong(d, gensym("noscroll"), flags & 4 ? 1 : 0);
    }
    if (i < ac) dictionary_appendatoms(d, gensym("args"), static_cast<t_atom_long>(ac - i), av + i);
    return 0;
}

}  // namespace

void bpatcher_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(bp_jsave), "jsave");
    class_addmethod(c, as_method(bp_replace), "replace", ZOL_ARG_SYM, 0);
    class_addcodemethod(c, as_method(bp_pupdate), "pupdate");
    class_addcodemethod(c, as_method(bp_setpatcher), "setpatcher");
    class_addcodemethod(c, as_method(bp_pname), "pname");
    class_addcodemethod(c, as_method(bp_contextmenu), "contextmenu");
    class_addcodemethod(c, as_method(bp_dragtarget), "dragtarget");
    class_addcodemethod(c, as_method(bp_updatepath), "updatepath");
    bpatcher_drop_addmethods(c);
    class_addcodemethod(c, as_method(bp_getfilesquery), "getfilesquery");
    class_addcodemethod(c, as_method(bp_editobject), "editobject");
    for (const char *yes : {"candisplayview", "defaultvisibility", "hideobjecttransforms"})
        class_addcodemethod(c, as_method(bp_yes), yes);
    class_addcodemethod(c, as_method(bp_getboxview), "getboxview");
    class_addcodemethod(c, as_method(bp_getmenuclassname), "getmenuclassname");
    class_addcodemethod(c, as_method(bp_mousedoubleclick), "mousedoubleclick");
    class_addcodemethod(c, as_method(bp_hittest), "hittest");
    class_addtransform(c, as_method(bp_transform_topatcher), "transform_topatcher", nullptr,
                       "Bpatcher to Patcher", nullptr);
    class_addmethod(c, as_method(bp_pop), "pop", ZOL_ARG_LONG, 0);
    class_addcodemethod(c, as_method(bp_stdargs), "stdargs");
}
