// SPDX-License-Identifier: GPL-3.0-or-later
/* The mapping store of a top patcher: its records by source type and parameter (owning) and by
   source name (not owning), its saved form, the undoable changes through the top patcher's edit
   controller, and how it follows the parameters it maps (renames, range changes, parameters
   that go). The lock guards the index: events read it on the MIDI thread while the main thread
   edits it. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/mapping/parameter_map_internal.h"
#include "params/mapping/parameter_map_store.h"
#include "params/param_api_internal.h"
#include "params/param_object_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

using parameter_map_store::Store;
using parameter_map_store::SourceEntry;
using parameter_map_store::TypeEntry;

namespace {
namespace parameter_map_local {

// Keeps one store of mappings per top patcher and keeps its two indexes, by parameter and by
// source, in step. Edits arrive as undoable requests, travel as dictionaries through the patcher's
// controller, and reach the index through the step functions, which end in add_locked or
// remove_locked. Readers hold the read lock for as long as they use a record or a source's list,
// because a removal frees records at once. The store also listens to the parameters it maps, and
// its queue element attaches those that appear late and refreshes the window. Saved dictionaries
// are read and written by the same pair of functions that the undo steps use.
t_class *map_class = nullptr;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

// Checks the class before the cast, so a null or foreign object gives null. Until store_class has
// run there is no class to compare with and the answer is null for any object; the entry points
// that take a store rely on this for their error return.
Store *as_store(t_object *o)
{
    return o && map_class && object_class(o) == map_class ? reinterpret_cast<Store *>(o)
                                                          : nullptr;
}

struct ReadGuard {
    Store *x;
    explicit ReadGuard(Store *s) : x(s) { systhread_rwlock_rdlock(x->lock); }
    ~ReadGuard() { systhread_rwlock_rdunlock(x->lock); }
};
// With take false the guard does nothing. That is for callers already inside a write hold, such as
// parameter_map_loaddictionary adding its records one after another, and for map_free when the
// lock was never made.
struct WriteGuard {
    Store *x;
    bool held;
    WriteGuard(Store *s, bool take) : x(s), held(take)
    {
        if (held) systhread_rwlock_wrlock(x->lock);
    }
    ~WriteGuard()
    {
        if (held) systhread_rwlock_wrunlock(x->lock);
    }
};

// Entries are held by unique_ptr, so a TypeEntry keeps its address when the vector grows or
// shifts; callers hold on to the raw pointer across such changes. The pointer ends when
// remove_locked drops the emptied type. With make true the caller must hold the write lock.
TypeEntry *type_entry(Store *x, t_symbol *type, bool make)
{
    for (auto &t : x->maps)
        if (t->type == type) return t.get();
    if (!make) return nullptr;
    x->maps.push_back(std::make_unique<TypeEntry>());
    x->maps.back()->type = type;
    return x->maps.back().get();
}

// The entry is owned by sources, while bysource and the store's cache hold plain pointers to it.
// Whoever erases it from sources has to clear those two first, as remove_locked does.
SourceEntry *source_entry(TypeEntry *t, t_symbol *name, bool make)
{
    auto found = t->bysource.find(name);
    if (found != t->bysource.end()) return found->second;
    if (!make) return nullptr;
    t->sources.push_back(std::make_unique<SourceEntry>());
    t->sources.back()->name = name;
    t->bysource[name] = t->sources.back().get();
    return t->sources.back().get();
}

t_parameter_mapping *record_in(TypeEntry *t, t_symbol *name)
{
    auto found = t->byname.find(name);
    return found != t->byname.end() ? found->second : nullptr;
}

void free_record(t_parameter_mapping *m)
{
    sysmem_freeptr(m);
}

t_object *param_named(Store *x, t_symbol *name)
{
    return name ? param_hub_findparameter(x->patcher, name) : nullptr;
}

bool registered(t_symbol *type)
{
    return type && parameter_map_isregistered(parameter_map_global(), type);
}

// Hears the parameter of that name, once; a parameter not made yet is attached later.
void attach_param(Store *x, t_symbol *name)
{
    t_object *p = param_named(x, name);
    if (!p) return;
    {
        // attachlock is taken inside the index lock in places, for instance when remove_locked
        // detaches a parameter. Code holding attachlock must therefore not ask for the index lock,
        // or two threads could wait for each other.
        std::scoped_lock g(x->attachlock);
        if (!x->attached.insert(p).second) return;
    }
    object_attach_byptr(x, p);
}

void detach_object(Store *x, t_object *p)
{
    {
        std::scoped_lock g(x->attachlock);
        // An object that is not in the set was not attached, or was detached by another path, and
        // gets no second detach.
        if (!x->attached.erase(p)) return;
    }
    object_detach_byptr(x, p);
}

// Detaches from the parameter of that name unless another record still maps it.
void detach_param(Store *x, t_symbol *name)
{
    for (auto &t : x->maps)
        if (record_in(t.get(), name)) return;
    if (t_object *p = param_named(x, name)) detach_object(x, p);
}

// Takes the record of one parameter and type out of both indexes and frees it, under the write
// lock. Emptied source and type entries go too, so x->maps is empty exactly when no mapping is
// left, provided the indexes agree. A caller that still needs the record's contents must copy them
// first. A missing record gives an error and changes nothing.
t_zol_err remove_locked(Store *x, t_symbol *type, t_symbol *name, t_symbol *cachedcheck)
{
    TypeEntry *t = type_entry(x, type, false);
    t_parameter_mapping *m = t ? record_in(t, name) : nullptr;
    if (!m) return ZOL_ERR_GENERIC;
    // Read before the record is freed: the source name is needed to find the other index and for
    // the message below.
    t_symbol *src = m->srcname;
    for (size_t i = 0; i < t->records.size(); ++i)
        if (t->records[i] == m) {
            t->records.erase(t->records.begin() + static_cast<long>(i));
            break;
        }
    t->byname.erase(name);
    free_record(m);
    SourceEntry *s = source_entry(t, src, false);
    bool found = false;
    if (s)
        for (size_t i = 0; i < s->records.size(); ++i)
            if (s->records[i] == m) {
                s->records.erase(s->records.begin() + static_cast<long>(i));
                found = true;
                break;
            }
    // The record was in the type's index but not under its source. It is gone from the first index
    // by now, so the function reports the mismatch and leaves the remaining clean-up undone.
    if (!found) {
        cpost("parameter_map: error deleting REF %s -> %s (%s)\n", src->s_name, name->s_name,
             type->s_name);
        return ZOL_ERR_GENERIC;
    }
    detach_param(x, name);
    if (s->records.empty()) {
        // The cache holds a plain pointer to this entry, so it is emptied before the entry is
        // destroyed. Otherwise the next event from that source would read freed memory.
        if (x->cache.entry == s) x->cache = {};
        for (size_t i = 0; i < t->sources.size(); ++i)
            if (t->sources[i].get() == s) {
                t->bysource.erase(s->name);
                t->sources.erase(t->sources.begin() + static_cast<long>(i));
                break;
            }
        // Example: a type with one source that has one record. Removing the record empties the
        // source, which empties the type, which leaves the type list shorter by one. Any TypeEntry
        // pointer a caller still holds may be dead after this.
        if (t->sources.empty()) {
            if (x->cache.entry && x->cache.type == type) x->cache = {};
            for (size_t i = 0; i < x->maps.size(); ++i)
                if (x->maps[i].get() == t) {
                    x->maps.erase(x->maps.begin() + static_cast<long>(i));
                    break;
                }
        }
    }
    // Drops the cache when it belongs to the source named by the caller, even if that source still
    // has other records. Callers that pass null leave a filled cache alone unless its entry went
    // above.
    if (cachedcheck == x->cache.name) x->cache = {};
    return ZOL_ERR_NONE;
}

// Puts m in place of the record of its parameter and type, if any, under the write lock.
void add_locked(Store *x, t_parameter_mapping *m)
{
    TypeEntry *t = type_entry(x, m->srctype, true);
    if (record_in(t, m->dstname)) remove_locked(x, m->srctype, m->dstname, nullptr);
    t = type_entry(x, m->srctype, true);  // the removal may have dropped it
    SourceEntry *s = source_entry(t, m->srcname, true);
    s->records.push_back(m);
    t->records.push_back(m);
    t->byname[m->dstname] = m;
    // The cache is pointed at the source just mapped. cachelock is not needed here, because the
    // write lock keeps out the readers that share the cache.
    x->cache = {m->srctype, m->srcname, s};
}

// Empties the index and stops listening, under the write lock. Records are freed by hand because
// the entries hold them as plain pointers; clearing maps destroys the entries alone.
void clear_locked(Store *x)
{
    for (auto &t : x->maps)
        for (t_parameter_mapping *m : t->records) free_record(m);
    x->maps.clear();
    x->cache = {};
    std::unordered_set<t_object *> heard;
    {
        std::scoped_lock g(x->attachlock);
        // Swapping the set out lets the detach calls below run without attachlock held, and leaves
        // the store's own set empty at once.
        heard.swap(x->attached);
    }
    for (t_object *p : heard) object_detach_byptr(x, p);
}

// Runs from the store's queue element, after parameter_map_setupdate. Names are gathered under the
// read lock and attached after it is released, so hub lookups and attaching do not hold up an
// edit. Names may repeat; attach_param ignores a parameter already heard.
void update_task(Store *x) noexcept
{
    // A document's mappings load before its boxes make their parameters: hear them now.
    std::vector<t_symbol *> names;
    {
        ReadGuard r(x);
        for (auto &t : x->maps)
            for (t_parameter_mapping *m : t->records) names.push_back(m->dstname);
    }
    for (t_symbol *name : names) attach_param(x, name);
    object_notify(x, sym("updatewindow"), nullptr);
    parameter_map_eachview(x->patcher, sym("repaintlearningfocusbox"), nullptr, nullptr, nullptr,
                           0);
}

t_object *controller_of(Store *x)
{
    return x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
}

// The parameter's range from the hub; false when it has none of that name.
bool param_range(t_object *patcher, t_symbol *name, double *lo, double *hi, int32_t *type)
{
    t_param_info info{};
    if (!name || param_api_getinfo(patcher, name, &info) != ZOL_ERR_NONE) return false;
    if (lo) *lo = info.min;
    if (hi) *hi = info.max;
    if (type) *type = info.type;
    return true;
}

// Accepts numbers and numeric text. A missing entry gives the fallback, but a bad one gives 0 with
// a warning: for scale, no entry means 1 while "abc" means 0. Text is read up to the first
// character that does not fit, so "0.5x" gives 0.5. The result is finite as long as the fallback
// is, which whole relies on.
double read_number(t_dictionary *d, t_symbol *key, double fallback, bool *present)
{
    t_atom a;
    if (dictionary_getatom(d, key, &a) != ZOL_ERR_NONE) {
        if (present) *present = false;
        return fallback;
    }
    if (present) *present = true;
    if (atom_gettype(&a) == atomtype_sym) {
        const char *text = atom_getsym(&a)->s_name;
        char *end = nullptr;
        const double v = std::strtod(text, &end);
        if (end == text || !std::isfinite(v)) {
            object_warn(nullptr, "%s: bad number", text);
            return 0;
        }
        return v;
    }
    const double v = atom_getfloat(&a);
    if (!std::isfinite(v)) {
        object_warn(nullptr, "%s: bad number", key->s_name);
        return 0;
    }
    return v;
}

// A saved whole number into range: a hostile file's huge or negative value can't overflow.
template <typename T> T whole(double v)
{
    // The fraction is dropped towards zero and the limits are applied while the value is still a
    // double, before the cast. For int32_t, -2.7 gives -2 and 3000000000 gives 2147483647.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(std::trunc(v), lo, hi));
}

// Writes parameter_map as a dictionary of source types, each a dictionary of parameters. Type and
// parameter are the keys, so the inner entries use the short form (full 0). The caller holds the
// read lock.
void append_all(Store *x, t_dictionary *into)
{
    t_dictionary *all = dictionary_new();
    for (auto &t : x->maps) {
        t_dictionary *bytype = dictionary_new();
        for (t_parameter_mapping *m : t->records)
            dictionary_appenddictionary(bytype, m->dstname,
                                        reinterpret_cast<t_object *>(
                                            parameter_map_mappingtodictionary(m, 0)));
        dictionary_appenddictionary(all, t->type, reinterpret_cast<t_object *>(bytype));
    }
    dictionary_appenddictionary(into, sym("parameter_map"), reinterpret_cast<t_object *>(all));
}

// On failure the count is 0 and the result null, so loops over the keys simply do not run. Keys
// that were returned go back through dictionary_freekeys with the same dictionary and count.
t_symbol **ordered_keys(t_dictionary *d, int32_t *count)
{
    t_symbol **keys = nullptr;
    *count = 0;
    if (dictionary_getkeys_ordered(d, count, &keys) != ZOL_ERR_NONE) {
        *count = 0;
        return nullptr;
    }
    return keys;
}

t_dictionary *dict_entry(t_dictionary *d, t_symbol *key)
{
    t_object *o = nullptr;
    if (dictionary_getdictionary(d, key, &o) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(o);
}

// Resets a mapping that no longer fits the parameter's new range; true when it changed.
bool fit_range(t_parameter_mapping *m, double pmin, double pmax)
{
    // The direction of the mapping is remembered and kept. With a new range of 0 to 100, a mapping
    // of 0 to 127 becomes 0 to 100, and an inverted one of 127 to 0 becomes 100 to 0.
    const bool ascending = m->min <= m->max;
    double lo = ascending ? m->min : m->max, hi = ascending ? m->max : m->min;
    // A mapping that lies inside the new range is left alone: 20 to 80 survives a change to 0 to
    // 100. If either end sticks out, both ends are reset, so 20 to 127 becomes 0 to 100 rather
    // than 20 to 100.
    if (!(pmin > lo) && !(pmax < hi)) return false;
    lo = pmin;
    hi = pmax;
    m->min = ascending ? lo : hi;
    m->max = ascending ? hi : lo;
    return true;
}

// Follows the parameters the store listens to. A rename moves their records to the new name, a
// range change refits them, and a parameter that goes takes its records with it. Each case looks
// at all registered source types, since a parameter may be mapped under several.
void *map_notify(Store *x, t_symbol *, t_symbol *message, t_object *sender, void *data) noexcept
{
    if (message == sym("getfreed")) {
        // Handled before the class check below: for an object being freed the store just drops its
        // attachment and leaves the mappings as they are.
        if (sender) detach_object(x, sender);
        return nullptr;
    }
    if (!sender || object_classname(sender) != sym("param_object")) return nullptr;
    auto *p = reinterpret_cast<t_param_object *>(sender);
    const int32_t count = parameter_map_sourcecount(parameter_map_global());
    auto each_type = [&](auto &&fn) {
        for (int32_t i = 0; i < count; ++i)
            fn(parameter_map_sourcetype(parameter_map_global(), i));
    };
    if (message == sym("rename")) {
        auto *old = static_cast<t_symbol *>(data);
        if (!old || old == sym("") || !p->parameter_longname) return nullptr;
        each_type([&](t_symbol *type) {
            WriteGuard w(x, true);
            TypeEntry *t = type_entry(x, type, false);
            t_parameter_mapping *m = t ? record_in(t, old) : nullptr;
            if (!m) return;
            t_parameter_mapping *copy = parameter_map_copy(m);
            // The copy is made first because the removal frees m. The source name is read as an
            // argument before the call begins, so passing it from m works.
            remove_locked(x, type, old, m->srcname);
            if (!copy) return;
            copy->dstname = p->parameter_longname;
            // Lock 0, since the guard in this lambda already holds the write lock. The add also
            // replaces a record that the new name may already have under this type.
            parameter_map_add(&x->ob, copy, 0);
        });
        return nullptr;
    }
    if (message == sym("attr_modified") && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, sym("getname")));
        if (name == sym("parameter_range")) {
            bool changed = false;
            {
                WriteGuard w(x, true);
                each_type([&](t_symbol *type) {
                    TypeEntry *t = type_entry(x, type, false);
                    if (t_parameter_mapping *m = t ? record_in(t, p->parameter_longname) : nullptr)
                        changed = fit_range(m, param_object_low(p), param_object_high(p)) ||
                                  changed;
                });
            }
            if (changed) parameter_map_setupdate(&x->ob);
            return nullptr;
        }
        // A change of parameter_bogus to a value other than 0 or 3 is treated as the parameter
        // going away: the message is turned into free and handled below.
        if (name != sym("parameter_bogus") || p->parameter_bogus == 0 || p->parameter_bogus == 3)
            return nullptr;
        message = sym("free");
    }
    if (message == sym("free")) {
        t_symbol *name = p->parameter_longname;
        // With parameter_bogus at 3, another parameter may answer to the same name. The store then
        // listens to that one instead and the mappings stay, as they refer to the name and not to
        // the object.
        if (p->parameter_bogus == 3 && name) {
            t_object *other = param_named(x, name);
            if (other && other != sender) {
                detach_object(x, sender);
                attach_param(x, name);
                return nullptr;
            }
        }
        detach_object(x, sender);
        if (!name) return nullptr;
        bool changed = false;
        {
            WriteGuard w(x, true);
            each_type([&](t_symbol *type) {
                // The removal stands before the or, so it is carried out for each type even once
                // changed is true.
                changed = remove_locked(x, type, name, nullptr) == ZOL_ERR_NONE || changed;
            });
        }
        if (changed) parameter_map_setupdate(&x->ob);
    }
    return nullptr;
}

// Holds the read lock until the window has taken its rows, so no record can be freed while the
// list points at it.
void *map_updatewindow(Store *x, t_object *window) noexcept
{
    if (!window) return nullptr;
    object_method(window, sym("clear"));
    ReadGuard r(x);
    t_linklist *all = linklist_new();
    if (!all) return nullptr;
    // The list refers to records the store owns. Without this flag, freeing the list would free
    // its items as well.
    linklist_flags(all, ZOL_OBJ_FLAG_REF);
    for (auto &t : x->maps)
        for (t_parameter_mapping *m : t->records) linklist_append(all, m);
    object_method(window, sym("addsomerows"), all);
    object_free(all);
    return nullptr;
}

// The memory comes from object_alloc, which runs no C++ constructors, so each C++ member is built
// in place here. A member added to Store with a constructor needs a line here and its counterpart
// in map_free.
void *map_new(t_object *patcher) noexcept
{
    parameter_map_initclasses();  // the global again if it went, and the notifier if new
    auto *x = static_cast<Store *>(object_alloc(map_class));
    if (!x) return nullptr;
    x->patcher = patcher;
    new (&x->maps) std::vector<std::unique_ptr<TypeEntry>>();
    new (&x->feedback) parameter_map_store::Feedback();
    new (&x->cachelock) std::mutex();
    new (&x->cache) parameter_map_store::Cache();
    new (&x->attachlock) std::mutex();
    new (&x->attached) std::unordered_set<t_object *>();
    systhread_rwlock_new(&x->lock, 1);
    x->update = qelem_new(x, as_method(update_task));
    // Listed last, once the lock, the maps and the queue element exist: from here on
    // parameter_map_eachstore can hand the store to other threads.
    parameter_map_store::list_add(&x->ob);
    return x;
}

// Undoes map_new in an order that matters: leave the store list first so new walks do not find it,
// then stop the queue element, whose task reads the maps, then give up feedback and records, and
// destroy the members and the lock last.
void map_free(Store *x) noexcept
{
    parameter_map_store::list_remove(&x->ob);
    if (x->update) qelem_free(x->update);
    x->update = nullptr;
    parameter_map_freefeedback(&x->ob);
    {
        // The guard sits in its own block so that the lock is released before it is freed further
        // down.
        WriteGuard w(x, x->lock != nullptr);
        clear_locked(x);
    }
    x->maps.~vector();
    x->feedback.~Feedback();
    x->cachelock.~mutex();
    {
        std::scoped_lock g(x->attachlock);
        // clear_locked emptied this set; whatever was attached after that is detached here, before
        // the set is destroyed.
        for (t_object *p : x->attached) object_detach_byptr(x, p);
        x->attached.clear();
    }
    using Attached = std::unordered_set<t_object *>;
    x->attached.~Attached();
    x->attachlock.~mutex();
    if (x->lock) systhread_rwlock_free(x->lock);
    x->lock = nullptr;
}

// Makes and registers the class on first use and returns the kept pointer afterwards. A failed
// class_new leaves map_class null, so a later call tries again.
t_class *store_class()
{
    if (map_class) return map_class;
    parameter_map_initclasses();
    t_class *c = class_new("_parameter_map", as_method(map_new), as_method(map_free),
                           sizeof(Store), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addmethod(c, as_method(map_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(map_updatewindow), "updatewindow", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    map_class = c;
    return c;
}

t_symbol *store_key()
{
    static t_symbol *const key = gensym("##parameter_maps##");
    return key;
}

// Accepts any patcher of the document, since parameter_map_get goes up to the top one. Lookups
// pass false, so that merely asking about a mapping does not create a store.
Store *store_of(t_object *patcher, bool create)
{
    return as_store(parameter_map_get(patcher, create ? 1 : 0));
}

void setlong_if(t_dictionary *d, const char *key, t_atom_long v, bool when)
{
    if (when) dictionary_appendlong(d, sym(key), v);
}

}  // namespace parameter_map_local
}  // namespace

using namespace parameter_map_local;

/* The store list: every live store, for events from any thread. */
namespace parameter_map_store {

namespace {
// The mutex and the list are function statics, built on first use, so they do not depend on the
// order in which files run their static initialisers.
std::mutex &list_lock()
{
    static std::mutex m;
    return m;
}
std::vector<t_object *> &list()
{
    static std::vector<t_object *> l;
    return l;
}
}  // namespace

void list_add(t_object *store)
{
    std::scoped_lock g(list_lock());
    list().push_back(store);
}

void list_remove(t_object *store)
{
    std::scoped_lock g(list_lock());
    auto &l = list();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == store) l.erase(l.begin() + static_cast<long>(i));
}

}  // namespace parameter_map_store

// Walks a copy of the list and calls fn without the list lock. fn may therefore create or free
// stores, which would block on this mutex otherwise. A store made during the walk is not visited.
void parameter_map_eachstore(void (*fn)(t_object *store, void *data), void *data) noexcept
{
    std::vector<t_object *> now;
    {
        std::scoped_lock g(parameter_map_store::list_lock());
        now = parameter_map_store::list();
    }
    for (t_object *store : now) {
        {
            std::scoped_lock g(parameter_map_store::list_lock());
            bool live = false;
            // Looked up again before each call: an earlier fn may have freed this store, and the
            // copied pointer would then be stale.
            for (t_object *s : parameter_map_store::list()) live = live || s == store;
            if (!live) continue;
        }
        fn(store, data);
    }
}

int32_t parameter_map_equal(double a, double b) noexcept
{
    // The tolerance is absolute, 2 to the power -52. 0.1 + 0.2 and 0.3 differ by about 5.6e-17 and
    // count as equal; around 1000 neighbouring doubles are about 1.1e-13 apart, so there just
    // identical values match. NaN equals nothing.
    return std::fabs(a - b) <= 2.220446049250313e-16 ? 1 : 0;
}

// The copy belongs to the caller, who frees it or hands it to the index. Symbols and the patcher
// pointer are shared with the original.
t_parameter_mapping *parameter_map_copy(const t_parameter_mapping *m) noexcept
{
    if (!m) return nullptr;
    auto *copy = reinterpret_cast<t_parameter_mapping *>(sysmem_newptr(sizeof(t_parameter_mapping)));
    if (copy) *copy = *m;
    return copy;
}

// The single place where stores are found and made. The store hangs on the top patcher under a
// private key, so all subpatchers of a document share it. Without create, a document that has no
// mappings yet gives null.
t_object *parameter_map_get(t_object *patcher, int32_t create) noexcept
{
    t_object *top = patcher && jpatcher_is(patcher) ? jpatcher_get_toppatcher(patcher) : nullptr;
    if (!top) return nullptr;
    t_object *store = nullptr;
    if (object_obex_lookup(top, store_key(), &store) == ZOL_ERR_NONE && store) return store;
    if (!create || !store_class()) return nullptr;
    store = static_cast<t_object *>(map_new(top));
    if (!store) return nullptr;
    if (object_obex_store(top, store_key(), store) != ZOL_ERR_NONE) {  // the table owns it
        object_free(store);
        return nullptr;
    }
    return store;
}

void parameter_map_ensure(t_object *patcher) noexcept
{
    parameter_map_get(patcher, 1);
}

t_object *parameter_map_patcher(t_object *store) noexcept
{
    Store *x = as_store(store);
    return x ? x->patcher : nullptr;
}

void parameter_map_setupdate(t_object *store) noexcept
{
    if (Store *x = as_store(store))
        if (x->update) qelem_set(x->update);
}

void parameter_map_setlearnstate(t_object *store, int32_t learning, t_symbol *type,
                                 int32_t settype) noexcept
{
    if (Store *x = as_store(store)) {
        x->learning = learning ? 1 : 0;
        // With settype 0 the remembered source type stays, so learning can be switched off and on
        // without naming it again.
        if (settype) x->learntype = type;
    }
}

int32_t parameter_map_learning(t_object *store, t_symbol **type) noexcept
{
    Store *x = as_store(store);
    if (type) *type = x ? x->learntype : nullptr;
    return x && x->learning ? 1 : 0;
}

// Lets callers outside keep the index still while they use records from parameter_map_find or
// parameter_map_sourcerecords. A call with lock set needs a matching one with 0; until then edits
// wait.
void parameter_map_readlock(t_object *store, int32_t lock) noexcept
{
    if (Store *x = as_store(store)) {
        if (lock) systhread_rwlock_rdlock(x->lock);
        else systhread_rwlock_rdunlock(x->lock);
    }
}

// Takes no lock itself, because it is also called inside write holds. The caller must hold the
// lock, and the record it gets is good until that lock is released or the record is removed.
t_parameter_mapping *parameter_map_find(t_object *store, t_symbol *type, t_symbol *name) noexcept
{
    Store *x = as_store(store);
    TypeEntry *t = x && type ? type_entry(x, type, false) : nullptr;
    return t && name ? record_in(t, name) : nullptr;
}

// Gives the records of one source as a pointer into the store's own vector, with their count. The
// caller holds the read lock for the lookup and for as long as it reads the array, since an add or
// a removal may move it.
int32_t parameter_map_sourcerecords(t_object *store, t_symbol *type, t_symbol *srcname,
                                    t_parameter_mapping *const **out) noexcept
{
    Store *x = as_store(store);
    if (out) *out = nullptr;
    if (!x) return 0;
    // Several threads may hold the read lock at once and each may refill the cache: its three
    // words are read and written together under their own lock, or one thread could take
    // another source's entry beside its own type and name.
    SourceEntry *s = nullptr;
    bool hit = false;
    {
        std::scoped_lock g(x->cachelock);
        if (x->cache.entry && x->cache.type == type && x->cache.name == srcname) {
            s = x->cache.entry;
            hit = true;
        }
    }
    // A source without records stores a null entry, which does not count as a hit, so asking again
    // searches again. A mapping added later is thus not hidden by an earlier miss.
    if (!hit) {
        TypeEntry *t = type_entry(x, type, false);
        s = t ? source_entry(t, srcname, false) : nullptr;
        std::scoped_lock g(x->cachelock);
        x->cache = {type, srcname, s};
    }
    if (!s) return 0;
    if (out) *out = s->records.data();
    return static_cast<int32_t>(s->records.size());
}

// Takes over m in all cases: a refused record is freed here and the caller must not touch it
// again. Pass lock 0 only inside a write hold on the same store.
t_zol_err parameter_map_add(t_object *store, t_parameter_mapping *m, int32_t lock) noexcept
{
    Store *x = as_store(store);
    if (!x || !m || !registered(m->srctype) || !m->srcname || !m->dstname) {
        if (m) free_record(m);
        return ZOL_ERR_GENERIC;
    }
    {
        WriteGuard w(x, lock != 0);
        add_locked(x, m);
    }
    parameter_map_setupdate(store);
    attach_param(x, m->dstname);
    return ZOL_ERR_NONE;
}

t_zol_err parameter_map_remove(t_object *store, t_parameter_mapping *m, int32_t lock) noexcept
{
    Store *x = as_store(store);
    if (!x || !m) return ZOL_ERR_GENERIC;
    // Read out before the call because remove_locked frees m; the source name also tells it which
    // cached entry to drop.
    t_symbol *type = m->srctype, *name = m->dstname, *src = m->srcname;
    t_zol_err err;
    {
        WriteGuard w(x, lock != 0);
        err = remove_locked(x, type, name, src);
    }
    return err;
}

t_parameter_mapping *parameter_map_mappingfromdictionary(t_object *patcher, t_symbol *type,
                                                         t_symbol *name,
                                                         t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    // Undo steps carry the type and parameter as entries, while the saved document has them as
    // keys and the caller passes them in. If either argument is missing, both entries must be
    // present, though a given argument still wins.
    if (!type || !name) {
        t_symbol *t = nullptr, *n = nullptr;
        if (dictionary_getsym(d, sym("srctype"), &t) != ZOL_ERR_NONE ||
            dictionary_getsym(d, sym("dstname"), &n) != ZOL_ERR_NONE || !t || !n)
            return nullptr;
        type = type ? type : t;
        name = name ? name : n;
    }
    t_symbol *src = nullptr;
    if (dictionary_getsym(d, sym("srcname"), &src) != ZOL_ERR_NONE || !src) return nullptr;
    auto *m = reinterpret_cast<t_parameter_mapping *>(sysmem_newptrclear(sizeof(t_parameter_mapping)));
    if (!m) return nullptr;
    *m = {patcher, type, src, name, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
    // These fallbacks must match what parameter_map_mappingtodictionary leaves out: it skips scale
    // 1, active, and the fields that are 0. Changing a default on one side alone would alter
    // mappings on the next load.
    m->min = read_number(d, sym("min"), 0, nullptr);
    m->max = read_number(d, sym("max"), 1, nullptr);
    m->scale = read_number(d, sym("scale"), 1, nullptr);
    // Steps beyond what an input can tell apart mean nothing more; kept to 2^31.
    m->steps = whole<int32_t>(read_number(d, sym("steps"), 0, nullptr));
    m->flags = whole<int32_t>(read_number(d, sym("flags"), 0, nullptr));
    // Just the low byte is kept: 1 is active, 0 is not, and 256 would also come out as 0.
    m->active = static_cast<char>(whole<t_atom_long>(read_number(d, sym("active"), 1, nullptr)) & 0xff);
    m->relative = whole<int32_t>(read_number(d, sym("relative"), 0, nullptr));
    bool has = false;
    m->trigger = whole<int32_t>(read_number(d, sym("trigger"), 0, &has));
    // toggle is read only when trigger has no entry. A trigger of 0 that is present wins over a
    // toggle of 1.
    if (!has) m->trigger = whole<int32_t>(read_number(d, sym("toggle"), 0, nullptr));
    m->pickup = whole<int32_t>(read_number(d, sym("pickup"), 0, nullptr));
    return m;
}

// With full set the result names its type and parameter and can stand alone as an undo step.
// Without it those must come from the surrounding keys. A plain active mapping in short form holds
// just srcname, min and max.
t_dictionary *parameter_map_mappingtodictionary(t_parameter_mapping *m, int32_t full) noexcept
{
    if (!m) return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    if (full) {
        dictionary_appendsym(d, sym("srctype"), m->srctype);
        dictionary_appendsym(d, sym("dstname"), m->dstname);
    }
    dictionary_appendsym(d, sym("srcname"), m->srcname);
    dictionary_appendfloat(d, sym("min"), m->min);
    dictionary_appendfloat(d, sym("max"), m->max);
    if (!parameter_map_equal(m->scale, 1)) dictionary_appendfloat(d, sym("scale"), m->scale);
    if (m->steps != 0) dictionary_appendfloat(d, sym("steps"), static_cast<double>(m->steps));
    setlong_if(d, "flags", m->flags, m->flags != 0);
    setlong_if(d, "active", 0, !m->active);
    setlong_if(d, "relative", m->relative, m->relative != 0);
    setlong_if(d, "trigger", m->trigger, m->trigger != 0);
    setlong_if(d, "pickup", m->pickup, m->pickup != 0);
    return d;
}

t_atom_long parameter_map_countmappings(t_object *patcher, t_symbol *type) noexcept
{
    Store *x = store_of(patcher, false);
    if (!x) return 0;
    ReadGuard r(x);
    TypeEntry *t = type_entry(x, type, false);
    return t ? static_cast<t_atom_long>(t->records.size()) : 0;
}

int32_t parameter_map_hasmapping(t_object *patcher, t_symbol *type, t_symbol *name) noexcept
{
    Store *x = store_of(patcher, false);
    if (!x) return 0;
    ReadGuard r(x);
    return parameter_map_find(&x->ob, type, name) ? 1 : 0;
}

int32_t parameter_map_getlearn(t_object *patcher, t_symbol **type) noexcept
{
    Store *x = store_of(patcher, false);
    if (type) *type = x && x->learntype ? x->learntype : sym("");
    return x && x->learning ? 1 : 0;
}

// Gives a new list for the caller to free, holding references to records the store still owns. The
// type "all" matches any source type. With nothing to list the result is null rather than an empty
// list.
t_linklist *parameter_map_getmappings(t_object *store, t_symbol *type) noexcept
{
    Store *x = as_store(store);
    if (!x) return nullptr;
    ReadGuard r(x);
    t_linklist *list = nullptr;
    for (auto &t : x->maps) {
        if (type != sym("all") && t->type != type) continue;
        for (t_parameter_mapping *m : t->records) {
            if (!list) {
                list = linklist_new();
                if (!list) return nullptr;
                linklist_flags(list, ZOL_OBJ_FLAG_REF);
            }
            linklist_append(list, m);
        }
    }
    return list;
}

/* Undoable changes. */

namespace {
namespace parameter_map_local {

// Uses up d whether or not the step succeeds, so callers must not free it. A null d, from a
// dictionary that could not be made, ends in the same error as a missing controller.
t_zol_err file_step(Store *x, bool create, t_dictionary *d, bool perform)
{
    t_object *controller = controller_of(x);
    if (!controller || !d) {
        if (d) object_free(d);
        return ZOL_ERR_GENERIC;
    }
    const t_zol_err err = create
                              ? jpatchercontroller_mapping_create(controller, reinterpret_cast<t_object *>(d), perform)
                              : jpatchercontroller_mapping_delete(controller, reinterpret_cast<t_object *>(d), perform);
    object_free(d);
    return err;
}

struct Deferred {
    t_dictionary *steps;
};

// Files the undo steps for a change parameter_map_add_undoable has already made off the main
// thread. Hence the 0 for perform in both calls. The dictionary arrives through the atom and is
// released here, with or without a controller.
void file_deferred(Store *x, t_symbol *, int16_t, t_atom *av) noexcept
{
    auto *d = reinterpret_cast<t_dictionary *>(av ? atom_getobj(av) : nullptr);
    if (!d) return;
    t_object *controller = controller_of(x);
    if (controller) {
        t_dictionary *deleted = dict_entry(d, sym("delete"));
        t_dictionary *created = dict_entry(d, sym("create"));
        const int32_t wrapped =
            deleted ? jpatchercontroller_mapping_begin(controller, "mapping_create_wrapper") : 0;
        t_zol_err err = ZOL_ERR_NONE;
        // The deletion is filed before the creation, the order of the change itself. Undo runs
        // backwards: it takes the new mapping away first and then brings the old one back.
        if (deleted) err = jpatchercontroller_mapping_delete(controller, reinterpret_cast<t_object *>(deleted), 0);
        if (created && err == ZOL_ERR_NONE)
            err = jpatchercontroller_mapping_create(controller, reinterpret_cast<t_object *>(created), 0);
        if (wrapped) jpatchercontroller_mapping_end(controller, err != ZOL_ERR_NONE);
    }
    object_free(d);
}

}  // namespace parameter_map_local
}  // namespace

// Leaves m with the caller: the main-thread path describes it in a dictionary and the other path
// stores a copy. This differs from parameter_map_add, which takes its record over.
t_zol_err parameter_map_add_undoable(t_object *store, t_parameter_mapping *m) noexcept
{
    Store *x = as_store(store);
    if (!x || !m || !registered(m->srctype)) return ZOL_ERR_GENERIC;
    if (systhread_ismainthread()) {
        t_object *controller = controller_of(x);
        if (!controller) return ZOL_ERR_GENERIC;
        t_dictionary *old = nullptr;
        {
            // The guard ends before the steps are filed, because performing them changes the store
            // under the write lock, which this thread could not get while reading.
            ReadGuard r(x);
            if (t_parameter_mapping *o = parameter_map_find(store, m->srctype, m->dstname))
                old = parameter_map_mappingtodictionary(o, 1);
        }
        // Replacing a mapping takes two steps, a delete and a create. The wrapper joins them so
        // that one undo reverts both; a first mapping is a single step and needs none.
        const int32_t wrapped =
            old ? jpatchercontroller_mapping_begin(controller, "mapping_create_wrapper") : 0;
        t_zol_err err = ZOL_ERR_NONE;
        if (old) err = file_step(x, false, old, true);
        if (err == ZOL_ERR_NONE)
            err = file_step(x, true, parameter_map_mappingtodictionary(m, 1), true);
        if (wrapped) jpatchercontroller_mapping_end(controller, err != ZOL_ERR_NONE);
        parameter_map_setupdate(store);
        return err;
    }
    // Off the main thread the store changes now and the undo steps are filed later.
    if (!m->srcname || !m->dstname) return ZOL_ERR_GENERIC;
    t_parameter_mapping *copy = parameter_map_copy(m);
    t_dictionary *steps = dictionary_new();
    if (!copy || !steps) {
        if (copy) free_record(copy);
        if (steps) object_free(steps);
        return ZOL_ERR_GENERIC;
    }
    dictionary_appenddictionary(steps, sym("create"),
                                reinterpret_cast<t_object *>(parameter_map_mappingtodictionary(m, 1)));
    // The old record is noted and replaced in one hold of the write lock: an event between
    // the two would find the parameter without a mapping.
    {
        WriteGuard w(x, true);
        if (t_parameter_mapping *o = parameter_map_find(store, m->srctype, m->dstname))
            dictionary_appenddictionary(steps, sym("delete"),
                                        reinterpret_cast<t_object *>(
                                            parameter_map_mappingtodictionary(o, 1)));
        // add_locked removes the old record itself, so its dictionary has to be made before this
        // line.
        add_locked(x, copy);
    }
    parameter_map_setupdate(store);
    attach_param(x, m->dstname);  // the copy may be gone already, replaced by another thread
    t_atom a;
    atom_setobj(&a, steps);
    // The atom carries the dictionary to file_deferred, which now owns it.
    defer_low(x, as_method(file_deferred), nullptr, 1, &a);
    return ZOL_ERR_NONE;
}

t_zol_err parameter_map_delete_undoable(t_object *store, t_parameter_mapping *m) noexcept
{
    Store *x = as_store(store);
    if (!x || !m) return ZOL_ERR_GENERIC;
    t_dictionary *d;
    {
        // The read lock covers just the description of m. The controller is called after it is
        // released, as the delete step needs the write lock.
        ReadGuard r(x);
        d = parameter_map_mappingtodictionary(m, 1);
    }
    return file_step(x, false, d, true);
}

t_zol_err parameter_map_removemapping(t_object *patcher, t_symbol *type, t_symbol *name) noexcept
{
    Store *x = store_of(patcher, false);
    if (!x || !registered(type)) return ZOL_ERR_GENERIC;
    t_parameter_mapping *m;
    {
        ReadGuard r(x);
        m = parameter_map_find(&x->ob, type, name);
    }
    // A status of its own tells "nothing mapped here" apart from the general error for a missing
    // store or an unknown type.
    if (!m) return static_cast<t_zol_err>(255);
    const t_zol_err err = parameter_map_delete_undoable(&x->ob, m);
    parameter_map_setupdate(&x->ob);
    return err;
}

// Deletes the listed mappings, or all of them when records is null, as one undoable action. For a
// list, one successful deletion is enough to report success.
t_zol_err parameter_map_removemappings(t_object *patcher, t_linklist *records) noexcept
{
    Store *x = store_of(patcher, false);
    t_object *controller = x ? controller_of(x) : nullptr;
    if (!controller) return ZOL_ERR_GENERIC;
    const int32_t wrapped = jpatchercontroller_mapping_begin(controller, "mapping_delete_wrapper");
    bool done = false;
    if (records) {
        // The pointers are taken out before the first delete, so the loop no longer depends on the
        // caller's list while records are being freed.
        std::vector<t_parameter_mapping *> listed;
        for (t_atom_long i = 0; i < linklist_getsize(records); ++i)
            listed.push_back(static_cast<t_parameter_mapping *>(linklist_getindex(records, i)));
        for (t_parameter_mapping *m : listed)
            if (m && registered(m->srctype))
                done = parameter_map_delete_undoable(&x->ob, m) == ZOL_ERR_NONE || done;
    } else {
        t_dictionary *empty = dictionary_new();
        // The inner dictionary is empty but has to be there: parameter_map_loaddictionary refuses
        // a state without a parameter_map entry.
        dictionary_appenddictionary(empty, sym("parameter_map"),
                                    reinterpret_cast<t_object *>(dictionary_new()));
        done = jpatchercontroller_mapping_state(controller, empty) == ZOL_ERR_NONE;
        object_free(empty);
        WriteGuard w(x, true);
        clear_locked(x);
    }
    if (wrapped) jpatchercontroller_mapping_end(controller, done ? 0 : 1);
    parameter_map_setupdate(&x->ob);
    return done ? t_zol_err(ZOL_ERR_NONE) : t_zol_err(ZOL_ERR_GENERIC);
}

// Changes the record in place and files no undo step. A mapping whose parameter name cannot be
// verified is refused.
t_zol_err parameter_map_setactive(t_object *patcher, t_parameter_mapping *m, int32_t flag) noexcept
{
    Store *x = store_of(patcher, false);
    if (!x || !m || !param_api_verify_paramname(x->patcher, m->dstname)) return ZOL_ERR_GENERIC;
    {
        WriteGuard w(x, true);
        m->active = flag ? 1 : 0;
    }
    parameter_map_setupdate(&x->ob);
    return ZOL_ERR_NONE;
}

t_zol_err parameter_map_update_undoable(t_object *store, t_parameter_mapping *m,
                                        t_parameter_mapping *edited) noexcept
{
    Store *x = as_store(store);
    // An update may not change what identifies a mapping. Another source or parameter goes through
    // parameter_map_replacemapping, which deletes and adds.
    if (!x || !m || !edited || m->patcher != edited->patcher || m->srctype != edited->srctype ||
        m->srcname != edited->srcname || m->dstname != edited->dstname)
        return ZOL_ERR_GENERIC;
    t_dictionary *old, *fresh;
    {
        ReadGuard r(x);
        // Differences in active or flags are not counted, so an edit of those alone returns the
        // error below and files nothing; parameter_map_setactive is the way to switch a mapping.
        const bool differs = !parameter_map_equal(m->min, edited->min) ||
                             !parameter_map_equal(m->max, edited->max) ||
                             !parameter_map_equal(m->scale, edited->scale) ||
                             m->steps != edited->steps || m->relative != edited->relative ||
                             m->trigger != edited->trigger || m->pickup != edited->pickup;
        if (!differs) return ZOL_ERR_GENERIC;
        old = parameter_map_mappingtodictionary(m, 1);
        fresh = parameter_map_mappingtodictionary(edited, 1);
    }
    t_object *controller = controller_of(x);
    // Called with no lock held, since parameter_map_updatefromdictionary takes the write lock when
    // the step is carried out.
    const t_zol_err err = controller ? jpatchercontroller_mapping_update(controller, reinterpret_cast<t_object *>(fresh),
                                                                         reinterpret_cast<t_object *>(old))
                                     : t_zol_err(ZOL_ERR_GENERIC);
    object_free(old);
    object_free(fresh);
    return err;
}

t_zol_err parameter_map_updatemapping(t_object *patcher, t_parameter_mapping *m,
                                      t_parameter_mapping *edited) noexcept
{
    Store *x = store_of(patcher, false);
    return x ? parameter_map_update_undoable(&x->ob, m, edited) : t_zol_err(ZOL_ERR_GENERIC);
}

// Moves a mapping to another parameter (parameter nonzero) or to another source given by its
// readable name. Range and other settings are kept. After success m is gone, and the record that
// took its place is given through out.
t_zol_err parameter_map_replacemapping(t_object *patcher, t_parameter_mapping *m, t_symbol *name,
                                       int32_t parameter, t_parameter_mapping **out) noexcept
{
    if (out) *out = nullptr;
    Store *x = store_of(patcher, false);
    t_object *controller = x ? controller_of(x) : nullptr;
    if (!controller || !m || !name) return ZOL_ERR_GENERIC;
    // Copied by value because the deletion below frees m before the new mapping is added.
    t_parameter_mapping copy = *m;
    if (parameter) {
        if (!param_api_verify_paramname(x->patcher, name)) return ZOL_ERR_GENERIC;
        copy.dstname = name;
    } else {
        t_symbol *src = parameter_map_setreadablename(
            parameter_map_getsource(parameter_map_global(), m->srctype), name);
        if (!src) return ZOL_ERR_GENERIC;
        copy.srcname = src;
    }
    const int32_t wrapped = jpatchercontroller_mapping_begin(controller, "mapping_update_wrapper");
    t_zol_err err = parameter_map_delete_undoable(&x->ob, m);
    if (err == ZOL_ERR_NONE) err = parameter_map_add_undoable(&x->ob, &copy);
    if (out && err == ZOL_ERR_NONE) {
        ReadGuard r(x);
        *out = parameter_map_find(&x->ob, copy.srctype, copy.dstname);
    }
    if (wrapped) jpatchercontroller_mapping_end(controller, err != ZOL_ERR_NONE);
    return err;
}

/* Do steps. */

t_zol_err parameter_map_addfromdictionary(t_object *patcher, t_dictionary *d) noexcept
{
    Store *x = store_of(patcher, true);
    if (!x) return ZOL_ERR_GENERIC;
    t_parameter_mapping *m = parameter_map_mappingfromdictionary(x->patcher, nullptr, nullptr, d);
    return m ? parameter_map_add(&x->ob, m, 1) : t_zol_err(ZOL_ERR_GENERIC);
}

// Type and parameter are enough to find the record, as a type has at most one per parameter. The
// step must be in full form for both entries to be present.
t_zol_err parameter_map_deletefromdictionary(t_object *patcher, t_dictionary *d) noexcept
{
    Store *x = store_of(patcher, false);
    t_symbol *type = nullptr, *name = nullptr;
    if (!x || !d || dictionary_getsym(d, sym("srctype"), &type) != ZOL_ERR_NONE ||
        dictionary_getsym(d, sym("dstname"), &name) != ZOL_ERR_NONE)
        return ZOL_ERR_GENERIC;
    t_zol_err err;
    {
        WriteGuard w(x, true);
        err = remove_locked(x, type, name, nullptr);
    }
    parameter_map_setupdate(&x->ob);
    return err;
}

t_zol_err parameter_map_updatefromdictionary(t_object *patcher, t_dictionary *old,
                                             t_dictionary *fresh) noexcept
{
    Store *x = store_of(patcher, false);
    t_symbol *type = nullptr, *name = nullptr;
    if (!x || !old || !fresh || dictionary_getsym(old, sym("srctype"), &type) != ZOL_ERR_NONE ||
        dictionary_getsym(old, sym("dstname"), &name) != ZOL_ERR_NONE)
        return ZOL_ERR_GENERIC;
    t_parameter_mapping *made = parameter_map_mappingfromdictionary(x->patcher, nullptr, nullptr,
                                                                    fresh);
    if (!made) return ZOL_ERR_GENERIC;
    double lo = 0, hi = 0;
    const bool ranged = param_range(x->patcher, made->dstname, &lo, &hi, nullptr);
    t_zol_err err = ZOL_ERR_GENERIC;
    {
        WriteGuard w(x, true);
        t_parameter_mapping *m = parameter_map_find(&x->ob, type, name);
        if (m && m->srcname == made->srcname && m->dstname == made->dstname &&
            m->srctype == made->srctype) {
            // The ends are limited to the parameter's range only when the edit moved one of them:
            // with a range of 0 to 100, a new maximum of 127 becomes 100. A change of scale alone
            // leaves ends that already lie outside as they were.
            const bool moved = !parameter_map_equal(m->min, made->min) ||
                               !parameter_map_equal(m->max, made->max);
            *m = *made;
            // std::clamp requires lo <= hi, so an inverted parameter range skips the limiting.
            if (moved && ranged && lo <= hi) {
                m->min = std::clamp(m->min, lo, hi);
                m->max = std::clamp(m->max, lo, hi);
            }
            err = ZOL_ERR_NONE;
        }
    }
    free_record(made);
    parameter_map_setupdate(&x->ob);
    return err;
}

// The entry point the patcher document gets through its hooks. Steps 0 and 1 add and delete the
// mapping in a, 2 changes a into b, and 3 replaces the whole map with a, skipping parameters that
// have no box.
t_zol_err parameter_map_dostep(t_object *patcher, int32_t op, t_dictionary *a,
                               t_dictionary *b) noexcept
{
    switch (op) {
    case 0:
        return parameter_map_addfromdictionary(patcher, a);
    case 1:
        return parameter_map_deletefromdictionary(patcher, a);
    case 2:
        return parameter_map_updatefromdictionary(patcher, a, b);
    case 3: {
        Store *x = store_of(patcher, true);
        return x ? parameter_map_loaddictionary(&x->ob, a, 1) : t_zol_err(ZOL_ERR_GENERIC);
    }
    default:
        return ZOL_ERR_GENERIC;
    }
}

/* Saved form. */

t_zol_err parameter_map_loaddictionary(t_object *store, t_dictionary *d,
                                       int32_t existingonly) noexcept
{
    Store *x = as_store(store);
    t_dictionary *all = x && d ? dict_entry(d, sym("parameter_map")) : nullptr;
    // Checked before anything is cleared, so a dictionary without the entry leaves the present
    // mappings in place.
    if (!all) return ZOL_ERR_GENERIC;
    {
        WriteGuard w(x, true);
        // Loading replaces the map rather than merging into it. The clear and all the adds share
        // one hold of the write lock, so an event does not meet a half-filled index.
        clear_locked(x);
        int32_t ntypes = 0;
        t_symbol **types = ordered_keys(all, &ntypes);
        for (int32_t i = 0; i < ntypes; ++i) {
            t_dictionary *bytype = dict_entry(all, types[i]);
            // A type that no registered source claims is passed over with all its mappings, and
            // loading still succeeds.
            if (!bytype || !registered(types[i])) continue;
            int32_t nnames = 0;
            t_symbol **names = ordered_keys(bytype, &nnames);
            for (int32_t j = 0; j < nnames; ++j) {
                // An undo state skips names without a box. A document load passes 0 and keeps
                // them, because its boxes come later and update_task attaches their parameters
                // then.
                if (existingonly && !param_api_box_fromparamname(x->patcher, names[j])) continue;
                t_parameter_mapping *m = parameter_map_mappingfromdictionary(
                    x->patcher, types[i], names[j], dict_entry(bytype, names[j]));
                if (m) parameter_map_add(store, m, 0);
            }
            if (names) dictionary_freekeys(bytype, nnames, names);
        }
        if (types) dictionary_freekeys(all, ntypes, types);
    }
    parameter_map_setupdate(store);
    return ZOL_ERR_NONE;
}

t_zol_err parameter_map_setstate(t_object *store, t_dictionary *d) noexcept
{
    Store *x = as_store(store);
    t_dictionary *given = x && d ? dict_entry(d, sym("parameter_map")) : nullptr;
    t_object *controller = given ? controller_of(x) : nullptr;
    if (!controller) return ZOL_ERR_GENERIC;
    t_dictionary *state = dictionary_new();
    // The entry still belongs to d, so the state gets a clone that can be released with it.
    dictionary_appenddictionary(state, sym("parameter_map"),
                                reinterpret_cast<t_object *>(dictionary_clone(given)));
    const t_zol_err err = jpatchercontroller_mapping_state(controller, state);
    object_free(state);
    return err;
}

t_zol_err parameter_map_fromdictionary(t_object *top, t_dictionary *d,
                                       int32_t existingonly) noexcept
{
    Store *x = store_of(top, true);
    return x ? parameter_map_loaddictionary(&x->ob, d, existingonly) : t_zol_err(ZOL_ERR_GENERIC);
}

t_zol_err parameter_map_loaddocument(t_object *top, t_dictionary *d) noexcept
{
    // A document without mappings is no error, and returning here avoids creating a store for it.
    if (!d || !dictionary_hasentry(d, sym("parameter_map"))) return ZOL_ERR_NONE;
    return parameter_map_fromdictionary(top, d, 0);
}

t_zol_err parameter_map_appendtodictionary(t_object *top, t_dictionary *d) noexcept
{
    // Only the top patcher writes the map; a subpatcher being saved gets an error and adds
    // nothing, so the map is not repeated in it.
    Store *x = top && d && jpatcher_is(top) && jpatcher_get_toppatcher(top) == top
                   ? store_of(top, false)
                   : nullptr;
    if (!x) return ZOL_ERR_GENERIC;
    ReadGuard r(x);
    // The error here just says that nothing was written, so the document gets no parameter_map
    // entry.
    if (x->maps.empty()) return ZOL_ERR_GENERIC;
    append_all(x, d);
    return ZOL_ERR_NONE;
}

/* Views. */

namespace {
namespace parameter_map_local {

struct ViewsAsked {
    t_symbol *message;
    void *a, *b, *c;
    bool firstonly;
    void *answer;
};

// One patcher of the walk: each view, or only its first for a question; nonzero stops.
int32_t ask_views(t_object *patcher, void *arg) noexcept
{
    auto *asked = static_cast<ViewsAsked *>(arg);
    for (t_object *view = jpatcher_get_firstview(patcher); view;
         view = patcherview_get_nextview(view)) {
        void *answer = object_method(view, asked->message, asked->a, asked->b, asked->c);
        // For a question, the first view of this patcher settles the matter. A null answer returns
        // 0, so the walk goes on to the next patcher and its answer overwrites this one.
        if (asked->firstonly) {
            asked->answer = answer;
            return answer ? 1 : 0;
        }
    }
    return 0;
}

}  // namespace parameter_map_local
}  // namespace

// Sends a message to the views of the patchers that the traverse reaches. With firstonly the
// result is the first answer that is not null; without it the answers are dropped and the result
// is null.
void *parameter_map_eachview(t_object *patcher, t_symbol *message, void *a, void *b, void *c,
                             int32_t firstonly) noexcept
{
    if (!patcher || !message) return nullptr;
    ViewsAsked asked{message, a, b, c, firstonly != 0, nullptr};
    t_atom_long stopped = 0;
    object_method(patcher, gensym("traverse"), reinterpret_cast<void *>(ask_views), &asked,
                  &stopped);
    return asked.answer;
}
