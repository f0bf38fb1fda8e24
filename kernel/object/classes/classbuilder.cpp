// SPDX-License-Identifier: GPL-3.0-or-later
/* The older class-building interface. A class is described in steps into a pending definition,
   and made only when the definition is finished: for a module, after its entry point returns.
   Definitions sit on one process-wide stack (a module may load another while it loads), each a
   kernel block holding the class image being filled, a handle of the messages added in order,
   the module's file and folder and the alias names. The finished message list has the class in
   entry 0, then the messages as added; unlike lists made by class_new it carries no "obex"
   marker and no "classname" entry, so dispatch treats its objects as objects of the older kind.
   A definition pushed with a constructor entry is one whose class is made from box text: once
   setup fills the entry, finishing stores the constructor in the object creator under the class
   name. Main thread only, so the stack has no lock. */
#include "kernel/object/classes/classbuilder_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/files/types/fileformat_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/console/post_internal.h"
#include "zol_atom.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_oldclass.h"
#include "zol_sysmem.h"

namespace {

constexpr int builder_max_constructor_codes = 6;
constexpr int max_message_codes = 7;
constexpr t_ptr_size entries_per_growth = 10;
constexpr int max_inlet_message = 9;  // "in1" to "in9", "ft1" to "ft9"

struct AliasName {
    AliasName *next;
    t_symbol *name;
};

struct Definition {
    t_handle messages;       // t_messlist entries in the order added
    int32_t count;           // entries in messages
    t_class image;           // the record being filled; copied into the class at finish
    t_messlist constructor;  // filled by setup; valid only with has_constructor
    bool has_constructor;
    t_messlist **holder;     // from setup; where the finished list goes
    int16_t path;            // folder of the module's file, 0 when none
    t_symbol *filename;      // the module's file name with its suffix, or null
    AliasName *aliases;      // newest first
    bool refused;            // setup refused the class: finishing makes nothing
    Definition *next;        // the definition below
};

struct RetiredList {
    RetiredList *next;
    t_messlist *list;
};

Definition *stack_top = nullptr;
int32_t stack_depth = 0;
int16_t allocfailed = 0;
// Message lists replaced while objects may still point into them: kept reachable, never freed.
// A plain chain, not a library container, so nothing releases it while the process ends.
RetiredList *retired_lists = nullptr;

void out_of_memory()
{
    allocfailed = 1;
    cpost("out of memory while creating a class\n");
}

// Reads up to max codes ending with 0; never reads past the terminator or the maximum, so a
// caller that gives more codes than are kept is not read beyond what it passed.
void read_codes(char (&codes)[8], int32_t first, va_list rest, int max)
{
    std::memset(codes, 0, sizeof codes);
    int32_t code = first;
    for (int i = 0; i < max && code != 0; ++i) {
        codes[i] = static_cast<char>(code);
        if (i + 1 < max) code = va_arg(rest, int32_t);
    }
}

void add_entry(Definition *d, t_symbol *selector, method m, const char (&codes)[8])
{
    t_ptr_size capacity = sysmem_handlesize(d->messages) / sizeof(t_messlist);
    if (static_cast<t_ptr_size>(d->count) == capacity) {
        t_ptr_size bytes = (capacity + entries_per_growth) * sizeof(t_messlist);
        if (sysmem_resizehandle(d->messages, bytes) != ZOL_ERR_NONE) {
            out_of_memory();
            return;
        }
    }
    auto *entries = reinterpret_cast<t_messlist *>(*d->messages);
    t_messlist &entry = entries[d->count++];
    entry.m_sym = selector;
    entry.m_fun = m;
    std::memcpy(entry.m_type, codes, sizeof entry.m_type);
}

void add_message(t_symbol *selector, method m, int32_t first, va_list rest)
{
    if (!stack_top || !selector) return;
    char codes[8];
    read_codes(codes, first, rest, max_message_codes);
    add_entry(stack_top, selector, m, codes);
}

void add_simple(method m, const char *selector, char code)
{
    if (!stack_top) return;
    char codes[8] = {code};
    add_entry(stack_top, gensym(selector), m, codes);
}

void add_inlet_message(method m, const char *prefix, int32_t n, char code)
{
    if (n < 1 || n > max_inlet_message) {
        error("inlet method out of range");
        n = 1;
    }
    char selector[8];
    std::snprintf(selector, sizeof selector, "%s%d", prefix, static_cast<int>(n));
    add_simple(m, selector, code);
}

void pop()
{
    Definition *d = stack_top;
    if (!d) return;
    stack_top = d->next;
    --stack_depth;
    while (AliasName *alias = d->aliases) {
        d->aliases = alias->next;
        sysmem_freeptr(alias);
    }
    sysmem_freehandle(d->messages);
    sysmem_freeptr(d);
}

t_class *new_record()
{
    auto *record = reinterpret_cast<t_class *>(sysmem_newptrclear(sizeof(t_class)));
    if (!record) record = reinterpret_cast<t_class *>(sysmem_newptrclear(sizeof(t_class)));
    if (!record) out_of_memory();
    return record;
}

// Entry 0 for the class, the messages as added, then the terminator.
t_messlist *new_list(Definition *d, t_class *owner)
{
    t_ptr_size entries = static_cast<t_ptr_size>(d->count) + 2;
    auto *list = reinterpret_cast<t_messlist *>(sysmem_newptrclear(entries * sizeof(t_messlist)));
    if (!list) return nullptr;
    list[0].m_sym = reinterpret_cast<t_symbol *>(owner);
    if (d->count) std::memcpy(list + 1, *d->messages, d->count * sizeof(t_messlist));
    return list;
}

// The class's own constructor entry: a copy, under the class's final name.
t_messlist *new_constructor(t_symbol *name, const t_messlist *from)
{
    auto *entry = reinterpret_cast<t_messlist *>(sysmem_newptrclear(sizeof(t_messlist)));
    if (!entry) return nullptr;
    if (from) *entry = *from;
    entry->m_sym = name;
    return entry;
}

void take_constructor(t_class *c, const t_messlist *from)
{
    if (t_messlist *entry = new_constructor(c->c_sym, from)) {
        sysmem_freeptr(c->c_newmess);
        c->c_newmess = entry;
    }
}

// The message list goes to an existing class: its instances may still point into the old list.
t_class *renew_existing(t_class *existing, t_messlist *list, int32_t entries)
{
    list[0].m_sym = reinterpret_cast<t_symbol *>(existing);
    classbuilder_retirelist(existing->c_messlist);
    existing->c_messlist = list;
    existing->c_messcount = entries;
    class_methods_changed();
    return existing;
}

t_class *make_class(Definition *d, t_messlist **holder)
{
    if (!d->image.c_sym) return nullptr;  // never named: nothing to file it under
    t_class *record = new_record();
    if (!record) return nullptr;
    *record = d->image;
    record->c_newmess = nullptr;
    record->c_messlist = nullptr;
    bool from_path = d->path != 0;
    if ((record->c_flags & ZOL_CLASS_FLAG_BOX) || from_path) {
        const char codes[8] = {ZOL_ARG_GIMME};
        add_entry(d, gensym("sendbox"), reinterpret_cast<method>(object_sendbox), codes);
    }
    t_messlist *list = new_list(d, record);
    if (!list) {
        out_of_memory();
        sysmem_freeptr(record);
        return nullptr;
    }
    *holder = list;
    int32_t entries = d->count + 2;
    t_messlist *named = d->image.c_messlist;
    if (named && named[0].m_sym) {
        sysmem_freeptr(record);
        return renew_existing(reinterpret_cast<t_class *>(named[0].m_sym), list, entries);
    }
    t_class *c = record;
    c->c_messlist = list;
    c->c_messcount = entries;
    class_methods_changed();
    c->c_newmess = new_constructor(c->c_sym, d->has_constructor ? &d->constructor : nullptr);
    class_setpath(c, d->path);
    if (from_path) {
        c->c_flags |= ZOL_CLASS_FLAG_BOX;
        if (d->filename) classbuilder_filealias(d->filename->s_name, c->c_sym->s_name);
    } else if (t_messlist *made_by_creator = creator_findentry(c->c_sym)) {
        c->c_flags |= ZOL_CLASS_FLAG_BOX;
        take_constructor(c, made_by_creator);
    }
    if (d->has_constructor && d->constructor.m_fun) {
        t_messlist entry = d->constructor;
        entry.m_sym = c->c_sym;
        creator_addentry(&entry);
    }
    class_namespace_store(gensym(c->c_flags & ZOL_CLASS_FLAG_BOX ? "box" : "nobox"), c);
    return c;
}

t_class *find_by_filename(Definition *d)
{
    if (!d->filename) return nullptr;
    t_symbol *name = fileformat_modulename(d->filename->s_name);
    t_object *found = nullptr;
    if (t_hashtab *box = class_namespace_fromsym(gensym("box"))) hashtab_lookup(box, name, &found);
    return reinterpret_cast<t_class *>(found);
}

void register_aliases(Definition *d, t_class *c)
{
    for (AliasName *alias = d->aliases; alias; alias = alias->next) {
        if (alias->name != c->c_sym) class_alias(c, alias->name);  // a taken name keeps its class
    }
}

bool has_alias(Definition *d, t_symbol *name)
{
    for (AliasName *alias = d->aliases; alias; alias = alias->next) {
        if (alias->name == name) return true;
    }
    return false;
}

// Adds a name to the current definition; returns the previous head.
void *push_alias(t_symbol *name)
{
    Definition *d = stack_top;
    if (!d) return nullptr;
    AliasName *previous = d->aliases;
    auto *alias = reinterpret_cast<AliasName *>(sysmem_newptr(sizeof(AliasName)));
    if (!alias) return previous;
    alias->next = previous;
    alias->name = name;
    d->aliases = alias;
    return previous;
}

}  // namespace

t_zol_err classbuilder_push(const t_messlist *constructor, t_symbol *classname, int16_t path,
                            t_symbol *filename) noexcept
{
    auto *d = reinterpret_cast<Definition *>(sysmem_newptrclear(sizeof(Definition)));
    t_handle messages = d ? sysmem_newhandle(entries_per_growth * sizeof(t_messlist)) : nullptr;
    if (!messages) {
        sysmem_freeptr(d);
        out_of_memory();
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    d->messages = messages;
    d->image.c_sym = classname;
    d->image.c_filename = classname;
    if (constructor) {
        d->constructor = *constructor;
        d->has_constructor = true;
    }
    d->path = path;
    d->filename = filename;
    d->next = stack_top;
    stack_top = d;
    ++stack_depth;
    return ZOL_ERR_NONE;
}

void classbuilder_setup(t_symbol *classname, method destructor, t_ptr_size size,
                        int32_t tiny) noexcept
{
    Definition *d = stack_top;
    if (!d) return;
    t_class &image = d->image;
    image.c_sym = classname;
    image.c_filename = classname;
    image.c_freefun = destructor;
    image.c_size = size;
    image.c_tiny = tiny ? 1 : 0;
    image.c_noinlet = 0;
    image.c_flags = 0;
}

void classbuilder_addmess(method m, t_symbol *selector, int32_t type, ...) noexcept
{
    va_list rest;
    va_start(rest, type);
    add_message(selector, m, type, rest);
    va_end(rest);
}

void classbuilder_addflags(uint32_t flags) noexcept
{
    if (stack_top) stack_top->image.c_flags |= flags;
}

void classbuilder_filealias(const char *filename, const char *classname) noexcept
{
    if (!stack_top || !filename || !classname) return;
    if (std::strcmp(filename, classname) == 0) return;
    t_symbol *name = fileformat_modulename(filename);
    if (std::strcmp(name->s_name, classname) == 0 || has_alias(stack_top, name)) return;
    push_alias(name);
}

void *classbuilder_finish(t_messlist **holder) noexcept
{
    Definition *d = stack_top;
    if (!d) return nullptr;
    if (!d->refused) {
        if (!holder) holder = d->holder;
        t_class *c = holder ? make_class(d, holder) : find_by_filename(d);
        if (c) register_aliases(d, c);
    }
    pop();
    return nullptr;
}

void classbuilder_retirelist(t_messlist *list) noexcept
{
    if (!list) return;
    auto *node = reinterpret_cast<RetiredList *>(sysmem_newptr(sizeof(RetiredList)));
    if (!node) return;  // unrecorded, the list only leaks: nothing frees it either way
    node->list = list;
    // Methods may be added from any thread: pushed without a lock (nothing ever pops).
    std::atomic_ref<RetiredList *> head(retired_lists);
    node->next = head.load(std::memory_order_relaxed);
    while (!head.compare_exchange_weak(node->next, node, std::memory_order_release,
                                       std::memory_order_relaxed)) {
    }
}

int32_t classbuilder_depth(void) noexcept
{
    return stack_depth;
}

int16_t classbuilder_allocfailed(void) noexcept
{
    return allocfailed;
}

void classbuilder_clearallocfailed(void) noexcept
{
    allocfailed = 0;
}

void *object_sendbox(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    void *refused = reinterpret_cast<void *>(static_cast<intptr_t>(-1));
    t_object *box = nullptr;
    if (x) object_obex_lookup(x, gensym("#B"), &box);
    if (!box || ac < 1 || !av || atom_gettype(av) != atomtype_sym) return refused;
    t_symbol *selector = atom_getsym(av);
    if (!selector || !*selector->s_name) return refused;
    t_zol_err result = object_method_typed(box, selector, ac - 1, av + 1, nullptr);
    return reinterpret_cast<void *>(static_cast<intptr_t>(result));
}

t_messlist *setup(t_messlist **holder, method constructor, method destructor, t_ptr_size size,
                  method menufun, int32_t type, ...) noexcept
{
    Definition *d = stack_top;
    if (d && menufun) {
        error("%s: old user interface objects not supported",
              d->image.c_sym ? d->image.c_sym->s_name : "");
        d->refused = true;
        return nullptr;
    }
    if (!d || !d->has_constructor) {
        post_bug_formatted("extern class install: no newmess defined");
        return nullptr;
    }
    d->constructor.m_fun = constructor;
    va_list rest;
    va_start(rest, type);
    read_codes(d->constructor.m_type, type, rest, builder_max_constructor_codes);
    va_end(rest);
    classbuilder_setup(d->image.c_sym, destructor, size, 0);

    d->holder = holder;
    // A holder that already holds a list names the class it belongs to: that class is kept.
    d->image.c_messlist = holder ? *holder : nullptr;
    d->image.c_flags = ZOL_CLASS_FLAG_BOX | ZOL_CLASS_FLAG_NOATTRIBUTES;
    d->image.c_menufun = nullptr;
    d->image.c_attributes = nullptr;
    d->image.c_extra = nullptr;
    d->image.c_methods = nullptr;
    return &d->constructor;
}

void addmess(method m, const char *selector, int32_t type, ...) noexcept
{
    if (!selector) return;
    va_list rest;
    va_start(rest, type);
    add_message(gensym(selector), m, type, rest);
    va_end(rest);
}

void addbang(method m) noexcept
{
    add_simple(m, "bang", 0);
}

void addint(method m) noexcept
{
    add_simple(m, "int", ZOL_ARG_LONG);
}

void addfloat(method m) noexcept
{
    add_simple(m, "float", ZOL_ARG_FLOAT);
}

void addinx(method m, int32_t n) noexcept
{
    add_inlet_message(m, "in", n, ZOL_ARG_LONG);
}

void addftx(method m, int32_t n) noexcept
{
    add_inlet_message(m, "ft", n, ZOL_ARG_FLOAT);
}

void class_setname(const char *classname, const char *filename) noexcept
{
    if (!stack_top) return;
    if (classname) stack_top->image.c_sym = gensym(classname);
    if (filename) stack_top->image.c_filename = gensym(filename);
}

t_class *class_noinlet(t_messlist *messlist) noexcept
{
    if (!messlist) {
        if (stack_top) stack_top->image.c_noinlet = 1;
        return nullptr;
    }
    auto *c = reinterpret_cast<t_class *>(messlist[0].m_sym);
    if (c) c->c_noinlet = 1;
    return c;
}

void *alias(const char *name) noexcept
{
    if (!name || !stack_top) return stack_top ? stack_top->aliases : nullptr;
    return push_alias(gensym(name));
}
