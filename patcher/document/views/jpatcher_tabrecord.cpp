// SPDX-License-Identifier: GPL-3.0-or-later
/* The tab record ("patchertabimpl") and the patcher's settings that make and move it. A
   record shows one patcher; it follows the box holding that patcher (as a client of the box's
   notifications) so that its list is sorted again when the box moves, and names the tab. Its
   patcher owns it (the "tabholder" field); the list that holds it does not. Main thread. */
#include "patcher/document/views/jpatcher_tabs.h"

#include <cstddef>
#include <cstdio>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_atom.h"
#include "zol_jbox.h"

namespace {

typedef struct _patchertabimpl {
    t_object ob;
    int32_t mode;          /* 0 none (never listed), 1 parent, 2 top-level */
    t_object *listowner;   /* the patcher whose list holds the record; not owned */
    t_object *tabpatcher;  /* the patcher the tab shows; its owner */
    t_object *box;         /* orders the tab; attached to while known */
    void *obex;            /* for the registry */
} t_patchertabimpl;

t_class *record_class = nullptr;  // main thread; made once

t_patchertabimpl *record_cast(t_object *o)
{
    return o && record_class && object_class(o) == record_class
               ? reinterpret_cast<t_patchertabimpl *>(o)
               : nullptr;
}

// The patcher's own box, else the box its owning object names; null when neither is known.
t_object *find_box(t_object *patcher)
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return nullptr;
    if (x->box) return x->box;
    static t_symbol *const parentbox = gensym("parentbox");
    if (x->assoc && liveobject_check(x->assoc) && zgetfn(x->assoc, parentbox))
        return static_cast<t_object *>(object_method(x->assoc, parentbox));
    return nullptr;
}

void let_go_of_box(t_patchertabimpl *x)
{
    if (!x->box) return;
    object_detach_byptr(x, x->box);
    x->box = nullptr;
}

void leave_list(t_patchertabimpl *x)
{
    t_object *owner = x->listowner;
    x->listowner = nullptr;
    if (jpatcher_record(owner)) jpatcher_tab_remove(owner, &x->ob);
}

void record_free(t_patchertabimpl *x) noexcept
{
    if (x->listowner && jpatcher_record(x->listowner)) {
        t_linklist *list = jpatcher_get_tablist(x->listowner);
        if (list && linklist_objptr2index(list, x) >= 0) leave_list(x);
    }
    let_go_of_box(x);
}

// Only a move of the box reorders the tabs; "free" means the box is going.
void *record_notify(t_patchertabimpl *x, t_symbol *, t_symbol *message, t_object *sender,
                    void *data) noexcept
{
    if (!sender || sender != x->box) return nullptr;
    static t_symbol *const attr_modified = gensym("attr_modified");
    static t_symbol *const patching_rect = gensym("patching_rect");
    static t_symbol *const free_message = gensym("free");
    if (message == free_message) {
        object_detach_byptr(x, x->box);
        x->box = nullptr;
        return nullptr;
    }
    if (message != attr_modified || !data || !x->listowner) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(static_cast<t_object *>(data), gensym("getname")));
    if (name == patching_rect) jpatcher_tab_resort(x->listowner);
    return nullptr;
}

t_zol_err tabname_get(t_patchertabimpl *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    const char *name = "unnamed";
    if (t_jpatcher *shown = jpatcher_record(x->tabpatcher)) {
        if (shown->title && *shown->title->s_name) name = shown->title->s_name;
        else if (shown->name && *shown->name->s_name) name = shown->name->s_name;
    }
    if (x->tabpatcher && x->tabpatcher == x->listowner) {
        char text[2048];
        std::snprintf(text, sizeof text, "%s (root)", name);
        atom_setsym(*av, gensym(text));
    } else {
        atom_setsym(*av, gensym(name));
    }
    return ZOL_ERR_NONE;
}

// The patcher's holder, made with mode when it has none.
t_object *holder_of(t_jpatcher *x, int32_t mode)
{
    if (!x->tabholder) x->tabholder = patchertabimpl_new(&x->ob, mode);
    else patchertabimpl_setmode(x->tabholder, mode);
    return x->tabholder;
}

}  // namespace

void patchertabimpl_initclass(void) noexcept
{
    if (record_class) return;
    t_class *c = class_new("patchertabimpl", nullptr, as_method(record_free),
                           sizeof(t_patchertabimpl), nullptr, 0);
    if (!c) return;
    class_obexoffset_set(c, offsetof(t_patchertabimpl, obex));
    class_addmethod(c, as_method(record_notify), "notify", ZOL_ARG_CANT, 0);
    class_addattr(c, attribute_new("tabname", gensym("symbol"), ZOL_ATTR_NOT_WRITABLE,
                                   as_method(tabname_get), nullptr));
    class_addattr(c, attr_offset_new("tabpatcher", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(t_patchertabimpl, tabpatcher)));
    class_register(gensym("nobox"), c);
    record_class = c;
}

t_object *patchertabimpl_new(t_object *patcher, int32_t mode) noexcept
{
    if (!record_class) return nullptr;
    auto *x = static_cast<t_patchertabimpl *>(object_alloc(record_class));
    if (!x) return nullptr;
    x->mode = mode;
    x->tabpatcher = patcher;
    return &x->ob;
}

void patchertabimpl_attach(t_object *record, t_object *patcher) noexcept
{
    t_patchertabimpl *x = record_cast(record);
    if (!x) return;
    leave_list(x);
    if (x->mode == 0 || !jpatcher_record(patcher)) return;
    if (!x->box) {
        x->box = find_box(x->tabpatcher);
        if (x->box && object_attach_byptr_register(x, x->box, gensym("box")) != ZOL_ERR_NONE)
            x->box = nullptr;
    }
    x->listowner = patcher;
    jpatcher_tab_add(patcher, record);
}

void patchertabimpl_setmode(t_object *record, int32_t mode) noexcept
{
    t_patchertabimpl *x = record_cast(record);
    if (!x || x->mode == mode) return;
    t_object *owner = x->listowner;
    leave_list(x);
    x->mode = mode;
    patchertabimpl_attach(record, owner);
}

t_object *patchertabimpl_box(t_object *record) noexcept
{
    t_patchertabimpl *x = record_cast(record);
    return x ? x->box : nullptr;
}

t_object *patchertabimpl_listowner(t_object *record) noexcept
{
    t_patchertabimpl *x = record_cast(record);
    return x ? x->listowner : nullptr;
}

void patchertabimpl_forgetowner(t_object *record, t_object *owner) noexcept
{
    t_patchertabimpl *x = record_cast(record);
    if (x && x->listowner == owner) x->listowner = nullptr;
}

void jpatcher_tab_showontab(t_object *patcher, int32_t mode) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    x->showontab = mode;
    // Only a patcher inside a box, or owned by an object, has somewhere to show its tab.
    t_object *target = nullptr;
    if (x->box || x->assoc)
        target = mode == 2 ? jpatcher_toppatcher_of(patcher) : jpatcher_get_parentpatcher(patcher);
    if (target == patcher) target = nullptr;
    t_object *holder = holder_of(x, mode);
    if (holder && target) patchertabimpl_attach(holder, target);
}

void jpatcher_tab_showroot(t_object *patcher, char value) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    x->showrootpatcherontab = value;
    if (!x->tablist) return;
    if (t_object *holder = holder_of(x, value)) patchertabimpl_attach(holder, patcher);
}

void jpatcher_tab_titlechanged(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    t_object *owner = x ? patchertabimpl_listowner(x->tabholder) : nullptr;
    if (!jpatcher_record(owner)) return;
    t_atom a;
    atom_setsym(&a, gensym("tabschanged"));
    jpatcher_patchernotify(owner, 1, &a);
}

void jpatcher_tab_imbedded(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->tabholder || !x->box) return;
    t_object *holder_patcher = jbox_get_patcher(x->box);
    if (holder_patcher) patchertabimpl_attach(x->tabholder, holder_patcher);
}
