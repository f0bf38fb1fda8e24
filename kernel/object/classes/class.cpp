// SPDX-License-Identifier: GPL-3.0-or-later
/* Class records: making a class, adding its methods and finding them again. A class's message
   list is one kernel block of entries: entry 0 holds the class itself (so an object finds its
   class one entry before the entry its header points at), entry 1 is "classname", then one entry
   per method, then a terminator with a null selector. The list grows only before instances
   exist: classes are built, then registered, then used. Each method also becomes a method object
   in the class's "methods" table, which long lists are searched through. */
#include "kernel/object/classes/class_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/data/containers/kept_answers_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_namespace_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/console/post_internal.h"
#include "zol_atom.h"
#include "zol_classflags.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

std::atomic<uint64_t> methods_edition{1};  // class_methods_edition; 0 is never an edition

constexpr int max_constructor_codes = 6;
constexpr int max_method_codes = 7;

// Codes after which no further argument is taken.
bool ends_codes(int code)
{
    return code == ZOL_ARG_GIMME || code == ZOL_ARG_CANT || code == ZOL_ARG_GIMMEBACK;
}

t_messlist *entry_after_class(t_class *c)
{
    return c->c_messlist + 1;
}

void copy_codes(char (&codes)[8], int first, va_list rest, int max, bool stop_after_whole)
{
    std::memset(codes, 0, sizeof codes);
    int code = first;
    for (int i = 0; code != 0; ++i) {
        if (i == max) break;
        codes[i] = static_cast<char>(code);
        if (stop_after_whole && ends_codes(code)) break;
        code = va_arg(rest, int);
    }
}

t_messlist *find_in_list(t_class *c, t_symbol *selector)
{
    for (t_messlist *entry = entry_after_class(c); entry->m_sym; ++entry) {
        if (entry->m_sym == selector) return entry;
    }
    return nullptr;
}

/* Grows the list by one entry before the terminator; the list may move. Its block grows by
   half again when full, so a class of hundreds of messages is not copied once per message.
   Objects made before point into the old block (their class sits in its first entry), so a
   moved list's old block is retired, never freed. */
t_messlist *append_entry(t_class *c)
{
    const auto count = static_cast<t_ptr_size>(c->c_messcount);
    t_messlist *list = c->c_messlist;
    if ((count + 1) * sizeof(t_messlist) > sysmem_ptrsize(list)) {
        const t_ptr_size bytes = sizeof(t_messlist) * (count + 1 + count / 2);
        auto *grown = reinterpret_cast<t_messlist *>(sysmem_newptrclear(bytes));
        if (!grown) return nullptr;
        std::memcpy(grown, list, count * sizeof(t_messlist));
        classbuilder_retirelist(list);
        c->c_messlist = list = grown;
    }
    t_messlist *entry = list + c->c_messcount - 1;  // the old terminator's place
    c->c_messcount += 1;
    std::memset(entry + 1, 0, sizeof(t_messlist));
    return entry;
}

// An attribute of a method object, holding one atom; dropped when it cannot be added.
void add_method_mark(t_object *method_object, const char *name, t_symbol *type, const t_atom &a)
{
    t_atom value = a;
    t_object *mark = attribute_new_atoms(name, type, 0, 1, &value);
    if (mark && object_addattr(method_object, mark) != ZOL_ERR_NONE) object_free(mark);
}

// The attributes a new method object starts with: those of the method object it replaces, so a
// method added again keeps its marks, then the class's sticky ones, which are the new method's
// own and so win over a stale copy; one that overrides an inherited method is marked
// "overridden" too.
void mark_method_object(t_class *c, t_symbol *selector, t_object *method_object)
{
    t_object *old = class_getmethod_object(c, selector);
    if (old) object_attrhash_apply(method_object, attr_object_table(old, 0));
    auto *sticky = static_cast<t_hashtab *>(class_extra_lookup(c, gensym("sticky_method")));
    if (sticky) object_attrhash_apply(method_object, sticky);
    if (!old || !c->c_superclass) return;
    t_atom one;
    atom_setlong(&one, 1);
    add_method_mark(method_object, "overridden", gensym("long"), one);
}

t_zol_err add_method(t_class *c, method m, const char *name, int first_code, va_list rest)
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    if (!name) return ZOL_ERR_INVALID_PTR;
    t_messlist entry = {gensym(name), m, {}};
    std::memset(entry.m_type, 0, sizeof entry.m_type);
    int code = first_code;
    for (int i = 0; code != 0; ++i) {
        entry.m_type[i] = static_cast<char>(code);
        if (i + 1 == max_method_codes) {
            post_bug_formatted("class_addmethod: too many args!");
            break;
        }
        code = va_arg(rest, int);
    }

    if (!(c->c_flags & ZOL_CLASS_FLAG_METHODS_ONLY)) {
        t_messlist *existing = find_in_list(c, entry.m_sym);  // a second add replaces
        if (!existing) existing = append_entry(c);
        if (!existing) return ZOL_ERR_OUT_OF_MEMORY;
        *existing = entry;
    }
    if (t_object *method_object = method_object_new_messlist(&entry)) {
        mark_method_object(c, entry.m_sym, method_object);
        class_sticky(c, gensym("methods"), entry.m_sym, method_object);
    }
    class_methods_changed();
    return ZOL_ERR_NONE;
}

}  // namespace

t_class *class_new(const char *name, method constructor, method destructor, t_ptr_size size,
                   method menufun, int32_t type, ...) noexcept
{
    if (!name) return nullptr;
    auto *c = reinterpret_cast<t_class *>(sysmem_newptrclear(sizeof(t_class)));
    if (!c) return nullptr;
    class_methods_changed();  // a class freed before may have had this address
    c->c_sym = gensym(name);
    c->c_filename = c->c_sym;
    c->c_freefun = destructor;
    c->c_size = size;
    c->c_menufun = menufun;

    c->c_newmess = reinterpret_cast<t_messlist *>(sysmem_newptrclear(sizeof(t_messlist)));
    c->c_messlist = reinterpret_cast<t_messlist *>(sysmem_newptrclear(3 * sizeof(t_messlist)));
    if (!c->c_newmess || !c->c_messlist) {
        if (!c->c_messlist) post("class_new: could not allocate messlist handle");
        sysmem_freeptr(c->c_newmess);
        sysmem_freeptr(c->c_messlist);
        sysmem_freeptr(c);
        return nullptr;
    }
    c->c_newmess->m_sym = c->c_sym;
    c->c_newmess->m_fun = constructor;
    va_list rest;
    va_start(rest, type);
    copy_codes(c->c_newmess->m_type, type, rest, max_constructor_codes, true);
    va_end(rest);

    t_messlist *list = c->c_messlist;
    list[0].m_sym = reinterpret_cast<t_symbol *>(c);
    std::memcpy(list[0].m_type, "obex", 4);  // the class marker, big-endian "obex"
    list[1].m_sym = gensym("classname");
    list[1].m_fun = reinterpret_cast<method>(object_classname);
    list[1].m_type[0] = ZOL_ARG_CANT;
    c->c_messcount = 3;
    return c;
}

t_zol_err class_addmethod(t_class *c, method m, const char *name, ...) noexcept
{
    va_list rest;
    va_start(rest, name);
    int first = va_arg(rest, int);
    t_zol_err result = add_method(c, m, name, first, rest);
    va_end(rest);
    return result;
}

t_zol_err class_addmethod_messlist(t_class *c, method m, const char *name, ...) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    uint32_t saved = c->c_flags;
    c->c_flags &= ~ZOL_CLASS_FLAG_METHODS_ONLY;
    va_list rest;
    va_start(rest, name);
    int first = va_arg(rest, int);
    t_zol_err result = add_method(c, m, name, first, rest);
    va_end(rest);
    c->c_flags = saved;
    return result;
}

namespace {

// The entries this thread found lately: every message sent and every object made looks its
// selector up, mostly the same few. An answer holds while no class changed its methods.
__attribute__((tls_model("initial-exec"))) thread_local constinit KeptAnswer<t_class, t_messlist *>
    kept_entries[64] = {};

}  // namespace

t_messlist *class_findmess(t_class *c, t_symbol *selector) noexcept
{
    if (!c || !c->c_messlist || !selector) return nullptr;
    // Read before the look-up, so a change in between is caught next time.
    const uint64_t edition = class_methods_edition();
    if (const auto *kept = kept_answer_find(kept_entries, c, selector, edition)) {
        return kept->answer;
    }
    t_messlist *entry = nullptr;
    if (c->c_methods && c->c_messcount > CLASS_LINEAR_SEARCH_MAX) {
        t_object *method_object = nullptr;
        hashtab_lookup(c->c_methods, selector, &method_object);
        entry = method_object ? method_object_getmesslist(method_object) : nullptr;
    } else {
        entry = find_in_list(c, selector);
    }
    kept_answer_keep(kept_entries, c, selector, edition, entry);
    return entry;
}

uint64_t class_methods_edition(void) noexcept
{
    return methods_edition.load(std::memory_order_acquire);
}

void class_methods_changed(void) noexcept
{
    methods_edition.fetch_add(1, std::memory_order_release);  // pairs with the acquire above
    delivery_edition_bump();
}

method class_decorator(t_class *c) noexcept
{
    // Every method call that finds nothing asks for it, and almost no class has one. Any
    // thread may fill the cache; every filler writes what the unchanged methods answer.
    static t_symbol *const decorator = gensym("decorator");
    if (!c) return nullptr;
    const uint64_t now = class_methods_edition();
    std::atomic_ref<method> cached(c->c_decorator);
    std::atomic_ref<uint64_t> cached_at(c->c_decorator_at);
    if (cached_at.load(std::memory_order_acquire) != now) {
        t_messlist *entry = class_mess(c, decorator);
        method found = entry && entry->m_fun &&
                               entry->m_fun != reinterpret_cast<method>(method_false)
                           ? entry->m_fun
                           : reinterpret_cast<method>(-1);
        cached.store(found, std::memory_order_relaxed);
        cached_at.store(now, std::memory_order_release);
        return found == reinterpret_cast<method>(-1) ? nullptr : found;
    }
    method found = cached.load(std::memory_order_relaxed);
    return found == reinterpret_cast<method>(-1) ? nullptr : found;
}

t_messlist *class_mess(t_class *c, t_symbol *selector) noexcept
{
    if (!c || !c->c_messlist) return class_nonmethod_entry();
    static t_symbol *const free_selector = gensym("free");
    if (selector == free_selector) return class_free_entry();
    return class_findmess(c, selector);
}

method class_method(t_class *c, t_symbol *selector) noexcept
{
    static t_symbol *const free_selector = gensym("free");
    if (selector == free_selector) return reinterpret_cast<method>(object_free);
    t_messlist *entry = class_findmess(c, selector);
    return entry && entry->m_fun ? entry->m_fun : reinterpret_cast<method>(method_false);
}

t_zol_err class_subclass(t_class *superclass, t_class *subclass) noexcept
{
    if (!superclass || !subclass) return ZOL_ERR_INVALID_PTR;
    subclass->c_superclass = superclass;
    subclass->c_tiny = superclass->c_tiny;
    subclass->c_noinlet = superclass->c_noinlet;
    subclass->c_flags = superclass->c_flags;
    subclass->c_obexoffset = superclass->c_obexoffset;
    if (!subclass->c_newmess->m_fun) subclass->c_newmess->m_fun = superclass->c_newmess->m_fun;
    if (!subclass->c_freefun) subclass->c_freefun = superclass->c_freefun;
    t_symbol *original = gensym("originalfreefun");
    if (void *value = class_extra_lookup(superclass, original)) {
        class_extra_storeflags(subclass, original, static_cast<t_object *>(value),
                               ZOL_OBJ_FLAG_DATA);
    }
    // Copy the entries first: adding them may move the superclass's list only if it is the
    // subclass's, which it never is. The inherited method objects carry the superclass's marks
    // and name it as "derived".
    t_atom derived;
    atom_setsym(&derived, superclass->c_sym);
    for (t_messlist *entry = entry_after_class(superclass) + 1; entry->m_sym; ++entry) {
        const char *codes = entry->m_type;
        class_addmethod(subclass, entry->m_fun, entry->m_sym->s_name, codes[0], codes[1],
                        codes[2], codes[3], codes[4], codes[5], codes[6], 0);
        t_object *inherited = class_getmethod_object(subclass, entry->m_sym);
        if (!inherited) continue;
        t_object *original = class_getmethod_object(superclass, entry->m_sym);
        if (original) object_attrhash_apply(inherited, attr_object_table(original, 0));
        add_method_mark(inherited, "derived", gensym("symbol"), derived);
    }
    if (!superclass->c_attributes) return ZOL_ERR_NONE;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(superclass->c_attributes, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *attribute = class_attr_get(superclass, keys[i]);
        auto *clone = attribute ? static_cast<t_object *>(object_clone(attribute)) : nullptr;
        if (clone && class_addattr(subclass, clone) != ZOL_ERR_NONE) object_free(clone);
    }
    sysmem_freeptr(keys);
    return ZOL_ERR_NONE;
}

t_zol_err class_free(t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    class_namespace_forget(c);  // no look-up finds it once freed
    class_methods_changed();  // its entries go
    if (!(c->c_flags & ZOL_CLASS_FLAG_ALIAS)) {  // aliases share these with their original
        sysmem_freeptr(c->c_messlist);
        sysmem_freeptr(c->c_newmess);
        if (c->c_attributes) {
            attr_edition_bump();  // before the table goes: no list is read from it again
            object_free(c->c_attributes);
        }
        if (c->c_extra) object_free(c->c_extra);
    }
    sysmem_freeptr(c);
    return ZOL_ERR_NONE;
}

t_symbol *class_nameget(t_class *c) noexcept
{
    return c ? c->c_sym : nullptr;
}

int32_t class_is_box(t_class *c) noexcept
{
    return c && (c->c_flags & ZOL_CLASS_FLAG_BOX) ? 1 : 0;
}

int32_t class_is_ui(t_class *c) noexcept
{
    return c && (c->c_flags & ZOL_CLASS_FLAG_UI) ? 1 : 0;
}

void class_obexoffset_set(t_class *c, int32_t offset) noexcept
{
    if (c) c->c_obexoffset = offset;
}

int32_t class_obexoffset_get(t_class *c) noexcept
{
    return c ? c->c_obexoffset : 0;
}

uint32_t class_getflags(t_class *c) noexcept
{
    return c ? static_cast<uint32_t>(c->c_flags) : 0;
}

void class_addflags(t_class *c, uint32_t flags) noexcept
{
    if (c) c->c_flags |= flags;
}

t_zol_err class_dumpout_wrap(t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    if (!c->c_attributes) return ZOL_ERR_GENERIC;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(c->c_attributes, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *attribute = class_attr_get(c, keys[i]);
        t_symbol *name = attribute ? attr_name(attribute) : nullptr;
        if (!name || !object_method(attribute, gensym("usercanget"))) continue;
        char selector[1024];
        std::snprintf(selector, sizeof selector, "get%s", name->s_name);
        class_addmethod(c, attr_dumpout_method(), selector, ZOL_ARG_GIMME, 0);
    }
    sysmem_freeptr(keys);
    return ZOL_ERR_NONE;
}

void *method_true(void *) noexcept
{
    return reinterpret_cast<void *>(1);
}

void *method_false(void *) noexcept
{
    return nullptr;
}
