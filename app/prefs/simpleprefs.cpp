// SPDX-License-Identifier: GPL-3.0-or-later
/* Simple preferences: one free-form dictionary any code may keep its own keys in, saved as
   zolsimplepreferences.json. It is read once at start-up; a watcher attached to the
   dictionary's table hears every store (on the storing thread) and sets one queue element, so
   the file is written on the main thread and stores made before it runs share one write. A
   removal alone writes nothing; it is saved with the next store. Also here: the list of
   preference watcher functions, told when the preferences file was read or written. */
#include "app/prefs/preferences_internal.h"

#include "app/prefs/prefsfile_internal.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_sched.h"

namespace {

const char *const simple_file = "zolsimplepreferences.json";

struct SimpleprefsWatcher {
    t_object ob;
    t_qelem *write; /* writes the file on the main thread */
};

t_class *simpleprefs_watcher_class = nullptr;
SimpleprefsWatcher *simpleprefs_watcher = nullptr;
t_dictionary *simple = nullptr;  // owned
t_linklist *watchers = nullptr;  // plain function pointers, not owned

void simpleprefs_write_task(void *) noexcept
{
    if (simple) preferences_writedictionary(simple, simple_file);
}

void *simpleprefs_watcher_notify(SimpleprefsWatcher *x, t_symbol *, t_symbol *message, void *,
                     void *) noexcept
{
    if (message == gensym("hashtab_entry_new")) qelem_set(x->write);
    return nullptr;
}

void *simpleprefs_watcher_new() noexcept
{
    auto *x = static_cast<SimpleprefsWatcher *>(object_alloc(simpleprefs_watcher_class));
    if (x) x->write = qelem_new(x, as_method(simpleprefs_write_task));
    return x;
}

void simpleprefs_watcher_free(SimpleprefsWatcher *x) noexcept
{
    qelem_free(x->write);
}

void register_class()
{
    if (simpleprefs_watcher_class) return;
    t_class *c = class_new("simpleprefs_watcher", as_method(simpleprefs_watcher_new),
                           as_method(simpleprefs_watcher_free), sizeof(SimpleprefsWatcher), nullptr,
                           ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(simpleprefs_watcher_notify), "notify", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    simpleprefs_watcher_class = c;
}

t_dictionary *simpleprefs_read_file()
{
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return nullptr;
    t_dictionary *d = nullptr;
    if (dictionary_read(simple_file, folder, &d) != ZOL_ERR_NONE || !d) {
        prefsfile_keepunreadable(simple_file, folder);
        return nullptr;
    }
    return d;
}

struct Notice {
    int32_t kind;
    int16_t path;
};

void *call_watcher(void *function, void *argument) noexcept
{
    const auto *notice = static_cast<const Notice *>(argument);
    reinterpret_cast<t_prefwatcher>(function)(notice->kind, notice->path);
    return nullptr;
}

}  // namespace

void simpleprefs_init(void) noexcept
{
    register_class();
    if (simple) return;
    simple = simpleprefs_read_file();
    if (!simple) simple = dictionary_new();
    if (!simple || !simpleprefs_watcher_class) return;
    simpleprefs_watcher = static_cast<SimpleprefsWatcher *>(
        object_new(gensym("nobox"), gensym("simpleprefs_watcher")));
    t_hashtab *table = dictionary_gettable(simple);
    if (simpleprefs_watcher && table)
        object_attach_byptr_register(simpleprefs_watcher, table, gensym("nobox"));
}

void simpleprefs_free(void) noexcept
{
    if (simpleprefs_watcher && simple) {
        if (t_hashtab *table = dictionary_gettable(simple))
            object_detach_byptr(simpleprefs_watcher, table);
    }
    object_free(simpleprefs_watcher);
    simpleprefs_watcher = nullptr;
    object_free(simple);
    simple = nullptr;
}

t_dictionary *simpleprefs_dictionary(void) noexcept
{
    return simple;
}

void prefwatchers_add(t_prefwatcher function) noexcept
{
    if (!function) return;
    if (!watchers) watchers = linklist_new();
    if (!watchers) return;
    linklist_flags(watchers, ZOL_OBJ_FLAG_DATA);
    linklist_append(watchers, reinterpret_cast<void *>(function));
}

void preferences_addfilehook(t_prefs_filehook hook) noexcept
{
    prefwatchers_add(hook);
}

void prefwatchers_notify(int32_t kind, int16_t path) noexcept
{
    if (!watchers) return;
    Notice notice{kind, path};
    linklist_funall(watchers, as_method(call_watcher), &notice);
}
