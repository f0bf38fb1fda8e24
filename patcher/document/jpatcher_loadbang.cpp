// SPDX-License-Identifier: GPL-3.0-or-later
/* Load-time and close-time messages of a patcher. "loadbang" tells the boxes in three groups,
   whatever their order in the box list: preset boxes, then ordinary boxes, then the boxes that
   exist to act at load time ("loadbang", "onloadsend", "patcherargs"); it runs once per
   main-thread service pass, so a patcher reached twice in one pass hears it once. The
   parameter step that precedes it tells every patcher "loadbang_parameter" and, for a patcher
   being loaded outside the device host, asks the parameter hub to set itself up. "closebang"
   reaches the patcher's own boxes only. A new patcher comes from the default template when
   there is one; otherwise new untitled patchers are numbered from Untitled1.
   Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "app/prefs/templates/templates_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_sched.h"

namespace {

int32_t untitled_counter = 1;  // the number of the next untitled patcher; main thread

enum class LoadGroup { Early, Middle, Late };

// Every box of every loaded patcher is sorted by these: the names are interned once.
struct GroupNames {
    t_symbol *preset = gensym("preset");
    t_symbol *loadbang = gensym("loadbang");
    t_symbol *onloadsend = gensym("onloadsend");
    t_symbol *patcherargs = gensym("patcherargs");
};

const GroupNames &group_names()
{
    static const GroupNames names;
    return names;
}

LoadGroup group_of(t_object *box, t_object *object)
{
    const GroupNames &k = group_names();
    t_symbol *name = object_classname(object ? object : box);
    if (name == k.preset) return LoadGroup::Early;
    if (name == k.loadbang || name == k.onloadsend || name == k.patcherargs)
        return LoadGroup::Late;
    return LoadGroup::Middle;
}

// The method itself, or null when x has none (the lookup's stand-in answers nothing).
method own_method(t_object *x, t_symbol *s)
{
    method m = x ? object_getmethod(x, s) : nullptr;
    return m && m != reinterpret_cast<method>(method_false) ? m : nullptr;
}

// The same from the kept look-ups, for a live x.
method kept_method(t_object *x, t_symbol *s)
{
    method m = object_getmethod_kept(x, s);
    return m && m != reinterpret_cast<method>(method_false) ? m : nullptr;
}

// The box's own method, else its object's; declared arguments are not looked at. A
// patcher's thousands of boxes hold a few classes, so the methods come from the kept look-ups.
// The objects asked about are live: the passes checked them.
void call_box_or_object(t_object *box, t_object *object, t_symbol *s)
{
    if (method m = kept_method(box, s)) {
        reinterpret_cast<void *(*)(t_object *)>(m)(box);
        return;
    }
    if (object && object != box)
        if (method m = kept_method(object, s)) reinterpret_cast<void *(*)(t_object *)>(m)(object);
}

/* The boxes of the patcher with their objects and groups, as listed when a pass starts. The
   passes of one "loadbang" share one reading of the list while it holds: a load method that
   makes or frees boxes changes its length or leaves a box no longer live, and the next pass
   reads the list again. A box freed meanwhile is passed over. While no object at all has been
   freed since the reading, every box read and its object are still what they were. */
class LoadPasses {
public:
    explicit LoadPasses(t_jpatcher *x) : x(x) {}

    // Calls s on each box of the group (all boxes: null); false when out of memory.
    bool run(const LoadGroup *group, t_symbol *s)
    {
        if (stale || linklist_getsize(x->boxlist) != static_cast<t_atom_long>(boxes.size())) {
            if (!read()) return false;
        }
        for (Entry &e : boxes) {
            if (liveobject_epoch() != epoch && !refresh(e)) continue;
            if (!group || e.group == *group) call_box_or_object(e.box, e.object, s);
        }
        return true;
    }

private:
    struct Entry {
        t_object *box;
        t_object *object;
        LoadGroup group;
    };

    // False when the box is gone; else its object and group as they are now.
    bool refresh(Entry &e)
    {
        if (!liveobject_check(e.box)) {
            stale = true;
            return false;
        }
        t_object *object = jbox_get_object(e.box);
        if (object != e.object) {  // the box was given another object
            e.object = object;
            e.group = group_of(e.box, object);
        }
        return true;
    }

    bool read()
    {
        boxes.clear();
        stale = false;
        epoch = liveobject_epoch();  // before the list is read: what it holds is live then
        try {
            boxes.reserve(static_cast<size_t>(linklist_getsize(x->boxlist)));
            jpatcher_list_each(x->boxlist, [&](t_object *box) {
                t_object *object = jbox_get_object(box);
                boxes.push_back({box, object, group_of(box, object)});
                return false;
            });
        } catch (const std::exception &) {
            stale = true;  // a part read is no reading
            return false;
        }
        return true;
    }

    t_jpatcher *x;
    std::vector<Entry> boxes;
    uint64_t epoch = 0;
    bool stale = true;
};

// The same pass walking the list itself, for when the boxes cannot be held.
void walk_pass(t_jpatcher *x, const LoadGroup *group, t_symbol *s)
{
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        // A box freed by an earlier step leaves the list only when the walk is over.
        if (!liveobject_check(box)) return false;
        t_object *object = jbox_get_object(box);
        if (object && !liveobject_check(object)) object = nullptr;
        if (!group || group_of(box, object) == *group) call_box_or_object(box, object, s);
        return false;
    });
}

void run_pass(LoadPasses &passes, t_jpatcher *x, const LoadGroup *group, t_symbol *s)
{
    if (!passes.run(group, s)) walk_pass(x, group, s);
}

void *patcher_loadbang(t_jpatcher *x) noexcept
{
    int32_t serial = serialno();
    if (x->loadgeneration == serial) return nullptr;
    x->loadgeneration = serial;
    x->loadbangmark = 1;
    LoadPasses passes(x);
    const LoadGroup early = LoadGroup::Early, middle = LoadGroup::Middle,
                    late = LoadGroup::Late;
    t_symbol *loadbang = group_names().loadbang;
    object_notify(x, gensym("loadbang_start"), nullptr);
    object_notify(x, gensym("loadbang_pattr"), nullptr);
    run_pass(passes, x, &early, loadbang);
    object_notify(x, gensym("loadbang_internal"), nullptr);
    run_pass(passes, x, &middle, loadbang);
    object_notify(x, gensym("loadbang_loadbang"), nullptr);
    run_pass(passes, x, &late, loadbang);
    object_notify(x, gensym("loadbang_end"), nullptr);
    // The current snapshot of a loaded list is brought back; restoring tells everyone it is over.
    t_object *list = nullptr;
    if (object_obex_lookup(x, gensym("jpatcher_snaphotlist"), &list) == ZOL_ERR_NONE && list &&
        liveobject_check(list) && zgetfn(list, gensym("initialrestore")) &&
        object_method(list, gensym("initialrestore")))
        return nullptr;
    t_symbol *after = gensym("aftersnapshotrestore");
    object_notify(x, after, nullptr);
    run_pass(passes, x, nullptr, after);
    return nullptr;
}

void *patcher_closebang(t_jpatcher *x) noexcept
{
    t_symbol *closebang = gensym("closebang");
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        // A sub-patcher hears it from its own view when that closes.
        t_object *object = reinterpret_cast<t_jbox *>(box)->b_firstin;
        if (object && !jpatcher_is(object))
            if (method m = own_method(object, closebang))
                reinterpret_cast<void *(*)(t_object *, t_symbol *)>(m)(object, closebang);
        return false;
    });
    return nullptr;
}

// Sub-patchers told so far; the walk's own data goes to the boxes' objects, so it counts here.
uint32_t parameter_told = 0;  // main thread

t_atom_long notify_parameter(t_object *subpatcher, void *)
{
    ++parameter_told;
    object_notify(subpatcher, gensym("loadbang_parameter"), nullptr);
    return 0;
}

t_atom_long send_loadbang(t_object *subpatcher, void *)
{
    object_method(subpatcher, gensym("loadbang"));
    return 0;
}

// Inside the device host or a host application the host sets parameters up itself.
bool hosted(t_object *patcher)
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == ZOL_EVENT_LOADING && c->variant == ZOL_EVENT_VARIANT_ZOLTILDE) return true;
    t_symbol *isinstage = gensym("isinstage");
    return zgetfn(patcher, isinstage) && object_method(patcher, isinstage);
}

// The parameter step of a live patcher; answers whether it told any sub-patcher (or a nested
// step told one meanwhile).
bool parameter_step(t_object *patcher)
{
    const uint32_t before = parameter_told;
    jpatcher_subpatcherwalk(patcher, notify_parameter, nullptr, JPATCHER_SUBWALK_POSTORDER,
                            nullptr);
    const bool found = parameter_told != before;
    object_notify(patcher, gensym("loadbang_parameter"), nullptr);
    if (hosted(patcher) || !jpatcher_isbeingloaded(patcher)) return found;
    t_object *hub = nullptr;
    if (object_obex_lookup(jpatcher_get_toppatcher(patcher), gensym("_parameter_hub"), &hub) !=
            ZOL_ERR_NONE ||
        !hub || !liveobject_check(hub))
        return found;
    t_symbol *gathered = gensym("has_gathered");
    if (zgetfn(hub, gathered) && object_method(hub, gathered)) return found;
    object_method(hub, gensym("quicksetup"));
    return found;
}

}  // namespace

void jpatcher_parameter_loadbang(t_object *patcher) noexcept
{
    if (jpatcher_is(patcher)) parameter_step(patcher);
}

void jpatcher_loadbang_all(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    // The parameter step walks the same sub-patchers first. When it met none, and since then no
    // box was made here and no object freed, there is none to send "loadbang" either.
    const uint64_t epoch = liveobject_epoch();
    const t_atom_long boxes = linklist_getsize(x->boxlist);
    if (parameter_step(patcher) || liveobject_epoch() != epoch ||
        linklist_getsize(x->boxlist) != boxes)
        jpatcher_subpatcherwalk(patcher, send_loadbang, nullptr, JPATCHER_SUBWALK_POSTORDER,
                                nullptr);
    object_method(patcher, gensym("loadbang"));
}

int32_t jpatcher_isbeingloaded(t_object *patcher) noexcept
{
    t_object *top = jpatcher_get_toppatcher(patcher);
    if (!top) return 0;
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == ZOL_EVENT_LOADING && c->data == top) return 1;
    return 0;
}

int32_t jpatcher_anyloading(void) noexcept
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == ZOL_EVENT_LOADING) return 1;
    return 0;
}

t_symbol *jpatcher_nextuntitledname(void) noexcept
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", "Untitled", untitled_counter++);
    return gensym(name);
}

int32_t jpatcher_getuntitledcounter(void) noexcept
{
    return untitled_counter;
}

void jpatcher_setuntitledcounter(int32_t next) noexcept
{
    if (next > 0) untitled_counter = next;
}

t_object *jpatcher_newuntitled(void) noexcept
{
    // A default template makes the new patcher as its document says.
    if (t_object *from_template = templates_locate(gensym("box"))) return from_template;
    auto *patcher =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (!patcher) return nullptr;
    object_attr_setsym(patcher, gensym("name"), jpatcher_nextuntitledname());
    object_attr_setlong(patcher, gensym("locked"), 0);
    if (zgetfn(patcher, gensym("vis"))) object_method(patcher, gensym("vis"));
    object_method(patcher, gensym("loadbang"));
    return patcher;
}

void jpatcher_loadbang_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(patcher_loadbang), "loadbang", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_closebang), "closebang", ZOL_ARG_NOTHING);
}
