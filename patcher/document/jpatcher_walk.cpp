// SPDX-License-Identifier: GPL-3.0-or-later
/* Walks over a patcher's boxes and the patchers nested in them: the box walk (each box or its
   object, optionally descending into sub-patchers), the sub-patcher walk (pre- or post-order,
   with a visited table), and what is built on them: "traverseunique", "traverseclear", the
   no-edit flags, the abstraction flag, the "freebang" pass and the signal chain messages. A
   walk reads the box list by index afresh at each step, so a callback may free boxes of the
   list it walks. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <cstddef>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_post.h"

namespace {

struct BoxWalk {
    t_jpatcher_boxwalk_fn fn;
    void *data;
    int32_t flags;
};

struct SubWalk {
    t_jpatcher_subwalk_fn fn;
    void *data;
    int32_t flags;
    t_hashtab *visited;
};

// A listed box is live, as a box freed leaves its patcher's list, so only its class is asked;
// not while the patcher frees its boxes, when one freed by another's destructor stays listed.
t_object *inside(const t_jpatcher *x, t_object *box)
{
    const int32_t is_box = x->freeingboxes ? jbox_is(box) : jbox_is_held(box);
    return is_box ? reinterpret_cast<t_jbox *>(box)->b_firstin : nullptr;
}

t_object *walk_boxes(t_jpatcher *x, const BoxWalk &w);

// The sub-patchers of one box's object, each walked with the same context.
bool descend(t_object *object, const BoxWalk &w)
{
    int32_t index = 0;
    while (t_object *sub = object_subpatcher(object, &index, w.data)) {
        t_jpatcher *s = jpatcher_record(sub);
        if (!s) continue;
        if ((w.flags & JPATCHER_WALK_BOXSPACE) && s->classnamespace != gensym("box")) continue;
        if ((w.flags & JPATCHER_WALK_ASKFIRST) && w.fn(w.data, sub) != 0) continue;
        if (walk_boxes(s, w)) return true;
    }
    return false;
}

t_object *walk_boxes(t_jpatcher *x, const BoxWalk &w)
{
    t_object *stopped_at = nullptr;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        t_object *object = inside(x, box);
        t_object *target = box;
        if (!(w.flags & JPATCHER_WALK_BOXES)) {
            if (object) target = object;
            else if (w.flags & JPATCHER_WALK_SKIPEMPTY) return false;
        }
        bool stop = w.fn(w.data, target) != 0;
        if (!stop && (w.flags & JPATCHER_WALK_DESCEND) && object &&
            zgetfn(object, gensym("subpatcher")))
            stop = descend(object, w);
        if (stop) stopped_at = box;
        return stop;
    });
    return stopped_at;
}

// The sub-patchers of one box's object; true when the walk was stopped.
bool walk_object(t_object *object, const SubWalk &w);

int32_t walk_subpatchers(t_jpatcher *x, const SubWalk &w)
{
    return jpatcher_list_each(x->boxlist, [&](t_object *box) {
        t_object *object = inside(x, box);
        return object && walk_object(object, w);
    }) ? 1 : 0;
}

bool walk_object(t_object *object, const SubWalk &w)
{
    {
        int32_t index = 0;
        while (t_object *sub = object_subpatcher(object, &index, w.data)) {
            t_jpatcher *s = jpatcher_record(sub);
            if (!s) continue;
            if ((w.flags & JPATCHER_SUBWALK_SKIPFILES) && s->pathid != 0) continue;
            auto *key = reinterpret_cast<t_symbol *>(sub);  // pointers are keys of their own
            if (w.visited) {
                t_object *seen = nullptr;
                if (hashtab_lookup(w.visited, key, &seen) == ZOL_ERR_NONE) continue;
                hashtab_storeflags(w.visited, key, sub, ZOL_OBJ_FLAG_REF);
            }
            if (w.flags & JPATCHER_SUBWALK_POSTORDER) {
                if (walk_subpatchers(s, w)) return true;
                if (w.fn(sub, w.data) != 0) return true;
                continue;
            }
            if (w.fn(sub, w.data) == 0) {
                if (walk_subpatchers(s, w)) return true;
            } else if (!(w.flags & JPATCHER_SUBWALK_PRUNE)) {
                return true;
            }
        }
    }
    return false;
}

t_atom_long clear_traversemark(t_object *sub, void *) noexcept
{
    if (t_jpatcher *s = jpatcher_record(sub)) s->traversemark = 0;
    return 0;
}

t_atom_long set_noedit(t_object *sub, void *on) noexcept
{
    if (t_jpatcher *s = jpatcher_record(sub)) s->noedit = on ? 1 : 0;
    return 0;
}

t_atom_long set_abstraction(t_object *sub, void *on) noexcept
{
    if (t_jpatcher *s = jpatcher_record(sub)) s->abstraction = on ? 1 : 0;
    return 0;
}

void set_everywhere(t_jpatcher *x, t_jpatcher_subwalk_fn fn, bool on)
{
    void *value = on ? reinterpret_cast<void *>(1) : nullptr;
    fn(&x->ob, value);
    jpatcher_subpatcherwalk(&x->ob, fn, value, 0, nullptr);
}

// A named method of a target: only a readable object with the object magic is asked.
t_atom_long call_freebang(void *, t_object *target) noexcept
{
    static t_symbol *const freebang = gensym("freebang");  // asked of every box freed
    if (!target || !liveobject_check(target) || target->o_magic != ZOL_OBJECT_MAGIC) {
        error("zgetfn (%s): corrupt object", freebang->s_name);
        return 0;
    }
    // The look-up's stand-in for a missing method is not called as if it took the target.
    method m = object_getmethod_kept(target, freebang);
    if (m && m != reinterpret_cast<method>(method_false)) {
        typedef void *(*t_plain)(t_object *);
        as_function<t_plain>(m)(target);
    }
    return 0;
}

t_atom_long freebang_subpatcher(t_object *sub, void *) noexcept
{
    jpatcher_boxwalk(sub, call_freebang, nullptr, 0);
    return 0;
}

void *patcher_traverseclear(t_jpatcher *x) noexcept
{
    set_everywhere(x, clear_traversemark, false);
    return nullptr;
}

void *patcher_noedit(t_jpatcher *x) noexcept
{
    set_everywhere(x, set_noedit, true);
    return nullptr;
}

void *patcher_allowedit(t_jpatcher *x, t_symbol *word) noexcept
{
    if (word == gensym("please")) set_everywhere(x, set_noedit, false);
    return nullptr;
}

t_zol_err noedit_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    bool locked = x->noedit || (x->abstraction && !x->editedabstraction);
    atom_setlong(*av, locked ? 1 : 0);
    return ZOL_ERR_NONE;
}

// Only setting is allowed: no value or 0 fails and changes nothing.
t_zol_err noedit_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_getlong(av) == 0) return ZOL_ERR_GENERIC;
    set_everywhere(x, set_noedit, true);
    return ZOL_ERR_NONE;
}

void *patcher_setdspchain(t_jpatcher *x, t_object *chain) noexcept
{
    if (chain == x->dspchain) return nullptr;
    if (x->dspchain && liveobject_check(x->dspchain))
        object_method(x->dspchain, gensym("derefpatcher"), x);
    x->dspchain = chain;
    if (chain) object_method(chain, gensym("refpatcher"), x);
    return nullptr;
}

void *patcher_getdspchain(t_jpatcher *x) noexcept
{
    for (t_jpatcher *p = x; p;) {
        if (p->dspchain) return p->dspchain;
        if (p->box) {
            p = jpatcher_record(jbox_get_patcher(p->box));
            continue;
        }
        if (gensym("__poly~__")->s_thing || gensym("__pfft~__")->s_thing) return nullptr;
        if (p->assoc && liveobject_check(p->assoc) &&
            object_attr_getlong(p->assoc, gensym("ownsdspchain")) != 0)
            return nullptr;
        t_object *up = jpatcher_get_parentpatcher(&p->ob);
        p = up && up != &p->ob ? jpatcher_record(up) : nullptr;
    }
    return nullptr;
}

}  // namespace

t_object *jpatcher_boxwalk(t_object *patcher, t_jpatcher_boxwalk_fn fn, void *data,
                           int32_t flags) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !fn) return nullptr;
    return walk_boxes(x, BoxWalk{fn, data, flags});
}

int32_t jpatcher_subpatcherwalk(t_object *patcher, t_jpatcher_subwalk_fn fn, void *data,
                                int32_t flags, t_hashtab *visited) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !fn) return 0;
    return walk_subpatchers(x, SubWalk{fn, data, flags, visited});
}

namespace {

struct Unique {
    t_patcher_eachdo_fn fn;
    void *arg;
};

t_atom_long unique_step(t_object *sub, void *data) noexcept
{
    auto *u = static_cast<Unique *>(data);
    return u->fn(sub, u->arg);
}

}  // namespace

void *jpatcher_traverseunique(t_object *patcher, t_patcher_eachdo_fn fn, void *arg,
                              t_hashtab *visited, t_atom_long *result) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !fn || !visited || !result) return nullptr;
    auto *key = reinterpret_cast<t_symbol *>(patcher);  // pointers are keys of their own
    t_object *seen = nullptr;
    if (hashtab_lookup(visited, key, &seen) == ZOL_ERR_NONE) return nullptr;
    *result = fn(patcher, arg);
    // Stored as a reference: the walk's table never frees what it met.
    hashtab_storeflags(visited, key, patcher, ZOL_OBJ_FLAG_REF);
    if (*result == 0) {
        Unique u{fn, arg};
        *result = jpatcher_subpatcherwalk(patcher, unique_step, &u, 0, visited);
    }
    return nullptr;
}

namespace {

struct Traversal {
    t_patcher_eachdo_fn fn;
    void *arg;
    t_atom_long answer;
};

t_atom_long traversal_step(t_object *sub, void *data) noexcept
{
    auto *t = static_cast<Traversal *>(data);
    t->answer = t->fn(sub, t->arg);
    return t->answer;
}

struct FileSearch {
    t_symbol *filename;
    t_object *found;
};

t_atom_long has_filename(void *data, t_object *object) noexcept
{
    static t_symbol *const patcher_class = gensym("jpatcher");
    auto *search = static_cast<FileSearch *>(data);
    if (object_classname(object) != patcher_class ||
        object_attr_getsym(object, gensym("filename")) != search->filename)
        return 0;
    search->found = object;
    return 1;
}

}  // namespace

void *jpatcher_traverse_ex(t_object *patcher, t_patcher_eachdo_fn fn, void *arg,
                           t_atom_long *result, int32_t flags) noexcept
{
    if (result) *result = 0;
    if (!jpatcher_record(patcher) || !fn) return nullptr;
    Traversal t{fn, arg, 0};
    if (flags & JPATCHER_SUBWALK_POSTORDER) {
        jpatcher_subpatcherwalk(patcher, traversal_step, &t, JPATCHER_SUBWALK_POSTORDER, nullptr);
        if (!t.answer) t.answer = fn(patcher, arg);
    } else {
        t.answer = fn(patcher, arg);
        if (!t.answer) jpatcher_subpatcherwalk(patcher, traversal_step, &t, 0, nullptr);
    }
    if (result) *result = t.answer;
    return nullptr;
}

void jpatcher_cordsdo(t_object *patcher, t_jpatcher_cord_fn fn, void *arg) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !fn || !x->cordlist) return;
    // Read by index afresh, as the box walks do, so fn may take its cord out.
    for (t_atom_long i = 0; i < linklist_getsize(x->cordlist); ++i) {
        auto *cord = static_cast<t_object *>(linklist_getindex(x->cordlist, i));
        if (!cord) continue;
        fn(cord, arg);
        if (linklist_getindex(x->cordlist, i) != cord) --i;
    }
}

t_object *jpatcher_findsubpatcher_byfilename(t_object *patcher, t_symbol *filename) noexcept
{
    if (!filename) return nullptr;
    FileSearch search{filename, nullptr};
    jpatcher_boxwalk(patcher, has_filename, &search,
                     JPATCHER_WALK_DESCEND | JPATCHER_WALK_SKIPEMPTY);
    return search.found;
}

void jpatcher_setabstraction(t_object *patcher, int32_t on) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher)) set_everywhere(x, set_abstraction, on != 0);
}

void jpatcher_freebang(t_object *patcher) noexcept
{
    jpatcher_subpatcherwalk(patcher, freebang_subpatcher, nullptr, JPATCHER_SUBWALK_POSTORDER,
                            nullptr);
    jpatcher_boxwalk(patcher, call_freebang, nullptr, 0);
}

void jpatcher_walk_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_traverseclear), "traverseclear");
    class_addcodemethod(c, as_method(patcher_noedit), "noedit");
    class_addmethod(c, as_method(patcher_noedit), "lockdown", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(patcher_allowedit), "allowedit");
    class_addcodemethod(c, as_method(patcher_setdspchain), "setdspchain");
    class_addcodemethod(c, as_method(patcher_getdspchain), "getdspchain");
    class_addattr(c, attribute_new("noedit", gensym("char"), 0, as_method(noedit_get),
                                   as_method(noedit_set)));
}
