// SPDX-License-Identifier: GPL-3.0-or-later
/* Global symbols. Entries live in one table keyed by the pair of interned symbols (name, class)
   under one re-entrant lock, so no two pairs can meet under one key however their texts join,
   and names of any length fit. Each entry is a registered object so referencing objects can
   attach to it. Binding, unbinding and notifying reach the attached objects while the lock is
   held, so an entry cannot be freed by another thread in the middle of its notice; the lock is
   re-entrant, so a client may call back in from its notify method. Attaching and detaching
   happen outside the lock. */
#include "app/shell/globalsymbol_internal.h"

#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"

namespace {

struct GlobalSymbol {
    t_object ob;
    t_symbol *name;
    t_symbol *classname;
    int32_t refcount;
    t_object *bound; /* or null */
};

t_class *globalsymbol_entry_class = nullptr;
t_class *symobject_class = nullptr;

using Key = std::pair<t_symbol *, t_symbol *>;  // (name, class name)

struct KeyHash {
    size_t operator()(const Key &key) const noexcept
    {
        size_t name = std::hash<t_symbol *>()(key.first);
        return name ^ (std::hash<t_symbol *>()(key.second) + 0x9e3779b97f4a7c15ull + (name << 6));
    }
};

struct Registry {
    std::recursive_mutex lock;
    std::unordered_map<Key, GlobalSymbol *, KeyHash> entries;
};

Registry &registry()
{
    static Registry kept;
    return kept;
}

t_symbol *class_of(t_object *x)
{
    t_symbol *name = x ? object_classname(x) : nullptr;
    return name ? name : gensym("");
}

void *getname(GlobalSymbol *x) noexcept
{
    return x->name;
}

void entry_free(GlobalSymbol *x) noexcept
{
    Registry &kept = registry();
    std::scoped_lock guard(kept.lock);
    auto found = kept.entries.find(Key(x->name, x->classname));
    if (found != kept.entries.end() && found->second == x) kept.entries.erase(found);
}

// Under the lock.
GlobalSymbol *make_entry(t_symbol *name, t_symbol *classname)
{
    globalsymbol_initclass();
    auto *entry = static_cast<GlobalSymbol *>(object_alloc(globalsymbol_entry_class));
    if (!entry) return nullptr;
    entry->name = name;
    entry->classname = classname;
    try {
        registry().entries[Key(name, classname)] = entry;
    } catch (...) {
        object_free(entry);
        return nullptr;
    }
    object_register(gensym("nobox"), symbol_unique(), entry);
    return entry;
}

// Under the lock.
GlobalSymbol *find(t_symbol *name, t_symbol *classname)
{
    auto found = registry().entries.find(Key(name, classname));
    return found == registry().entries.end() ? nullptr : found->second;
}

void *symobject_make(t_symbol *sym) noexcept
{
    auto *x = static_cast<t_symobject *>(object_alloc(symobject_class));
    if (x) x->sym = sym ? sym : gensym("");
    return x;
}

}  // namespace

void globalsymbol_initclass(void) noexcept
{
    if (globalsymbol_entry_class) return;
    t_class *c = class_new("globalsymbol", nullptr, as_method(entry_free), sizeof(GlobalSymbol),
                           nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addmethod(c, as_method(getname), "getname", ZOL_ARG_CANT, ZOL_ARG_NOTHING);
    globalsymbol_entry_class = c;  // made, not registered in a namespace
    t_class *s = class_new("symobject", as_method(symobject_make), nullptr, sizeof(t_symobject),
                           nullptr, ZOL_ARG_SYM, ZOL_ARG_NOTHING);
    if (s) class_register(gensym("nobox"), s);
    symobject_class = s;
    gensym("globalsymbol_binding");
    gensym("globalsymbol_unbinding");
}

void *globalsymbol_reference(t_object *x, const char *name, const char *classname) noexcept
{
    if (!name || !*name || !classname) return nullptr;
    GlobalSymbol *entry = nullptr;
    t_object *bound = nullptr;
    {
        Registry &kept = registry();
        std::scoped_lock guard(kept.lock);
        t_symbol *name_sym = gensym(name);
        t_symbol *class_sym = gensym(classname);
        entry = find(name_sym, class_sym);
        if (!entry) entry = make_entry(name_sym, class_sym);
        if (!entry) return nullptr;
        ++entry->refcount;
        bound = entry->bound;
    }
    if (x) object_attach_byptr(x, entry);
    return bound;
}

void globalsymbol_dereference(t_object *x, const char *name, const char *classname) noexcept
{
    if (!name || !*name || !classname) return;
    GlobalSymbol *kept_entry = nullptr;
    {
        Registry &kept = registry();
        std::scoped_lock guard(kept.lock);
        GlobalSymbol *entry = find(gensym(name), gensym(classname));
        if (!entry) return;
        // A dereference beyond the references keeps the count at 0, so a later unbind still
        // frees the entry.
        if (entry->refcount > 0) --entry->refcount;
        if (entry->refcount == 0 && !entry->bound) {
            object_free(entry);
            return;
        }
        kept_entry = entry;
    }
    if (x) object_detach_byptr(x, kept_entry);
}

t_zol_err globalsymbol_bind(t_object *x, const char *name, int32_t) noexcept
{
    // -1, not -2, for a null x: the documented answer, as for an empty name.
    if (!name || !*name || !x) return ZOL_ERR_GENERIC;
    Registry &kept = registry();
    std::scoped_lock guard(kept.lock);
    GlobalSymbol *entry = find(gensym(name), class_of(x));
    if (!entry) {
        entry = make_entry(gensym(name), class_of(x));
        if (!entry) return ZOL_ERR_OUT_OF_MEMORY;
        entry->bound = x;
        return ZOL_ERR_NONE;
    }
    entry->bound = x;
    object_notify(entry, gensym("globalsymbol_binding"), x);
    return ZOL_ERR_NONE;
}

void globalsymbol_unbind(t_object *x, const char *name, int32_t) noexcept
{
    if (!name || !*name || !x) return;
    Registry &kept = registry();
    std::scoped_lock guard(kept.lock);
    GlobalSymbol *entry = find(gensym(name), class_of(x));
    if (!entry) return;
    object_notify(entry, gensym("globalsymbol_unbinding"), x);
    entry->bound = nullptr;
    if (entry->refcount == 0) object_free(entry);
}

void globalsymbol_notify(t_object *x, const char *name, t_symbol *message, void *data) noexcept
{
    if (!name || !*name || !x) return;
    Registry &kept = registry();
    std::scoped_lock guard(kept.lock);  // held through the notice, so no free races it
    if (GlobalSymbol *entry = find(gensym(name), class_of(x))) object_notify(entry, message, data);
}

t_symobject *symobject_new(t_symbol *sym) noexcept
{
    globalsymbol_initclass();
    if (!symobject_class) return nullptr;
    return static_cast<t_symobject *>(symobject_make(sym));
}

int32_t symobject_linklist_match(void *x, void *sym) noexcept
{
    return x && static_cast<t_symobject *>(x)->sym == static_cast<t_symbol *>(sym) ? 1 : 0;
}
