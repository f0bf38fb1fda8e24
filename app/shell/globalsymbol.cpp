// SPDX-License-Identifier: GPL-3.0-or-later
/* Global symbols. Entries live in one table keyed by "<name>_<class>" under one re-entrant
   lock; each entry is a registered object so referencing objects can attach to it. Binding
   and unbinding notify the attached objects while the lock is held, so an entry cannot be
   freed by another thread in the middle of its notification; the lock is re-entrant, so a
   client may call back in from its notify method. Attaching and detaching happen outside. */
#include "app/shell/globalsymbol_internal.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "kernel/object/method_cast.h"
#include "zol_post.h"

namespace {

struct GlobalSymbol {
    t_object ob;
    t_symbol *name;
    t_symbol *classname;
    int32_t refcount;
    t_object *bound; /* or null */
};

t_class *entry_class = nullptr;
t_class *symobject_class = nullptr;

struct Registry {
    std::recursive_mutex lock;
    std::unordered_map<t_symbol *, GlobalSymbol *> entries;
};

Registry &registry()
{
    static Registry kept;
    return kept;
}

t_symbol *key_of(const char *name, const char *classname)
{
    char key[1024];
    std::snprintf(key, sizeof key, "%s_%s", name, classname);  // cut to fit: see the header
    return gensym(key);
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
    for (auto it = kept.entries.begin(); it != kept.entries.end(); ++it) {
        if (it->second == x) {
            kept.entries.erase(it);
            break;
        }
    }
}

// Under the lock.
GlobalSymbol *make_entry(t_symbol *key, t_symbol *name, t_symbol *classname)
{
    globalsymbol_initclass();
    auto *entry = static_cast<GlobalSymbol *>(object_alloc(entry_class));
    if (!entry) return nullptr;
    entry->name = name;
    entry->classname = classname;
    try {
        registry().entries[key] = entry;
    } catch (...) {
        object_free(entry);
        return nullptr;
    }
    object_register(gensym("nobox"), symbol_unique(), entry);
    return entry;
}

GlobalSymbol *find(t_symbol *key)
{
    auto found = registry().entries.find(key);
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
    if (entry_class) return;
    t_class *c = class_new("globalsymbol", nullptr, as_method(entry_free), sizeof(GlobalSymbol),
                           nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addmethod(c, as_method(getname), "getname", ZOL_ARG_CANT, ZOL_ARG_NOTHING);
    entry_class = c;  // made, not registered in a namespace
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
        t_symbol *key = key_of(name, classname);
        entry = find(key);
        if (!entry) entry = make_entry(key, gensym(name), gensym(classname));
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
        GlobalSymbol *entry = find(key_of(name, classname));
        if (!entry || entry->classname != gensym(classname)) return;
        if (--entry->refcount == 0 && !entry->bound) {
            object_free(entry);
            return;
        }
        kept_entry = entry;
    }
    if (x) object_detach_byptr(x, kept_entry);
}

t_zol_err globalsymbol_bind(t_object *x, const char *name, int32_t) noexcept
{
    if (!name || !*name || !x) return ZOL_ERR_GENERIC;
    Registry &kept = registry();
    std::scoped_lock guard(kept.lock);
    t_symbol *classname = class_of(x);
    t_symbol *key = key_of(name, classname->s_name);
    GlobalSymbol *entry = find(key);
    if (!entry) {
        entry = make_entry(key, gensym(name), classname);
        if (!entry) return ZOL_ERR_OUT_OF_MEMORY;
        entry->bound = x;
        return ZOL_ERR_NONE;
    }
    if (entry->classname != classname) {
        object_error(x, "%s: already bound to a %s", name, entry->classname->s_name);
        return ZOL_ERR_GENERIC;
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
    t_symbol *classname = class_of(x);
    GlobalSymbol *entry = find(key_of(name, classname->s_name));
    if (!entry || entry->classname != classname) return;
    object_notify(entry, gensym("globalsymbol_unbinding"), x);
    entry->bound = nullptr;
    if (entry->refcount == 0) object_free(entry);
}

void globalsymbol_notify(t_object *x, const char *name, t_symbol *message, void *data) noexcept
{
    if (!name || !*name || !x) return;
    GlobalSymbol *entry = nullptr;
    {
        Registry &kept = registry();
        std::scoped_lock guard(kept.lock);
        entry = find(key_of(name, class_of(x)->s_name));
    }
    if (entry) object_notify(entry, message, data);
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
