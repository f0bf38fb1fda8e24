// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in module's entry: its symbols, the one "vstglobal" instance that holds the scan
   progress and tells attached objects (the application object, "vstscan" boxes) about it, the
   four hidden symbols whose values are the runtime's entry points, and the quit task. The
   scan thread writes the progress; the main thread reads it: lone values, relaxed. */
#include <cinttypes>
#include <cstdio>

#include "pluginpaths_internal.h"
#include "zol_attr.h"
#include "common/module_common.h"
#include "zol_commonsyms.h"
#include "zol_dictionary.h"
#include "zol_object.h"

PluginSymbols pluginpaths_symbols;
std::atomic<bool> pluginpaths_scanning {false};
std::atomic<bool> pluginpaths_pathsdone {false};
std::atomic<bool> pluginpaths_quitting {false};

namespace {

t_class *vstglobal_class = nullptr;
t_vstglobal *global = nullptr;

template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

void *vstglobal_new() noexcept
{
    auto *x = static_cast<t_vstglobal *>(object_alloc(vstglobal_class));
    if (!x) return nullptr;
    x->progress = -1.0;
    x->unused = pluginpaths_symbols.empty;
    x->current = pluginpaths_symbols.empty;
    x->format = pluginpaths_symbols.empty;
    return x;
}

void vstglobal_free(t_vstglobal *) noexcept {}

void make_symbols()
{
    PluginSymbols &s = pluginpaths_symbols;
    s.manu_name = gensym("manu_name");
    s.plug_name = gensym("plug_name");
    s.juce_id = gensym("juce_id");
    s.plug_id = gensym("plug_id");
    s.category = gensym("category");
    s.listvst = gensym("listvst");
    s.plug_vst = gensym("plug_vst");
    s.plug_vst_blacklisted = gensym("plug_vst_blacklisted");
    s.listvst3 = gensym("listvst3");
    s.plug_vst3 = gensym("plug_vst3");
    s.plug_vst3_blacklisted = gensym("plug_vst3_blacklisted");
    s.listau = gensym("listau");
    s.plug_au = gensym("plug_au");
    s.plug_au_blacklisted = gensym("plug_au_blacklisted");
    s.scanstatus = gensym("scanstatus");
    s.scanstatus_complete = gensym("scanstatus_complete");
    s.progress = gensym("progress");
    s.status = gensym("status");
    s.format = gensym("format");
    s.current = gensym("current");
    s.startup = gensym("startup");
    s.shutdown = gensym("shutdown");
    s.failed = gensym("failed");
    s.crashed = gensym("crashed");
    s.finished = gensym("finished");
    s.vstscanmode = gensym("vstscanmode");
    s.blacklist = gensym("blacklist");
    s.none = gensym("<none>");
    s.empty = gensym("");
}

// The hidden entries: each is called with one machine word and answers one.
intptr_t entry_prepare(void *) noexcept
{
    pluginpaths_prepare();
    return 0;
}

intptr_t entry_fullscan(void *mode) noexcept
{
    return static_cast<intptr_t>(pluginpaths_scan(static_cast<const t_atom *>(mode)));
}

t_atom_long percent()
{
    double progress = vstglobal_progress();
    if (progress == -1.0) return -1;
    return static_cast<t_atom_long>(progress * 100.0);
}

intptr_t entry_percent(void *) noexcept
{
    return static_cast<intptr_t>(percent());
}

intptr_t entry_progressmsg(void *) noexcept
{
    long long shown = percent();
    if (shown < 0) shown = 0;
    t_symbol *current = vstglobal_current();
    char text[1024];
    // The names are arguments, never the format.
    if (!current || current == pluginpaths_symbols.empty)
        std::snprintf(text, sizeof text, "Scanning %lld%% complete.", shown);
    else
        std::snprintf(text, sizeof text, "Scanning %s (%s). %lld%% complete.", current->s_name,
                      vstglobal_format()->s_name, shown);
    return reinterpret_cast<intptr_t>(gensym(text));
}

void bind(const char *name, intptr_t (*entry)(void *))
{
    gensym(name)->s_thing = reinterpret_cast<t_object *>(entry);
}

}  // namespace

t_vstglobal *vstglobal_instance()
{
    return global;
}

double vstglobal_progress()
{
    return global ? std::atomic_ref<double>(global->progress).load(std::memory_order_relaxed)
                  : -1.0;
}

t_symbol *vstglobal_current()
{
    return global ? std::atomic_ref<t_symbol *>(global->current).load(std::memory_order_relaxed)
                  : pluginpaths_symbols.empty;
}

t_symbol *vstglobal_format()
{
    return global ? std::atomic_ref<t_symbol *>(global->format).load(std::memory_order_relaxed)
                  : pluginpaths_symbols.empty;
}

void vstglobal_setprogress(double progress)
{
    if (!global) return;
    std::atomic_ref<double>(global->progress).store(progress, std::memory_order_relaxed);
}

void vstglobal_setcurrent(t_symbol *format, t_symbol *current)
{
    if (!global) return;
    std::atomic_ref<t_symbol *>(global->format).store(format, std::memory_order_relaxed);
    std::atomic_ref<t_symbol *>(global->current).store(current, std::memory_order_relaxed);
}

void vstglobal_notifystatus(t_symbol *status)
{
    t_dictionary *d = dictionary_new();
    if (!d) return;
    dictionary_appendfloat(d, pluginpaths_symbols.progress, vstglobal_progress());
    dictionary_appendsym(d, pluginpaths_symbols.status, status);
    object_notify(global, pluginpaths_symbols.scanstatus, d);
    object_free(d);
}

extern "C" {
ZOL_API void ext_main(void *module) noexcept;
/* The quit task; also what tests call to quit without ending the process. */
ZOL_API void *pluginpaths_quit(void *argument) noexcept;
/* For tests: forgets a quit and the preparation, as a new run of the application would; the
   vstglobal instance, to attach to. */
ZOL_API void pluginpaths_restart(void) noexcept;
ZOL_API t_object *pluginpaths_vstglobal(void) noexcept;
/* For tests: 1 while a scan thread exists. It tells "scanstatus_complete" before it ends, so
   a test that asks for the next scan on that notice alone may find this one still there. */
ZOL_API int32_t pluginpaths_scanthread(void) noexcept;
}

void *pluginpaths_quit(void *) noexcept
{
    pluginpaths_quitting.store(true, std::memory_order_release);
    return nullptr;
}

void pluginpaths_restart(void) noexcept
{
    pluginpaths_quitting.store(false, std::memory_order_release);
    pluginpaths_pathsdone.store(false, std::memory_order_release);
}

int32_t pluginpaths_scanthread(void) noexcept
{
    return pluginpaths_scanning.load(std::memory_order_acquire) ? 1 : 0;
}

t_object *pluginpaths_vstglobal(void) noexcept
{
    return global ? &global->ob : nullptr;
}

void ext_main(void *) noexcept
{
    if (global) return;  // loaded once per process; a second entry finds its state made
    module_common_init();
    make_symbols();
    bind("##pluginpaths##", entry_prepare);
    bind("##pluginpaths_fullscan##", entry_fullscan);
    bind("##pluginpaths_vstscan_percent##", entry_percent);
    bind("##pluginpaths_vstscan_progressmsg##", entry_progressmsg);

    vstglobal_class = class_new("vstglobal", as_method(vstglobal_new), as_method(vstglobal_free),
                                sizeof(t_vstglobal), nullptr, ZOL_ARG_NOTHING);
    if (!vstglobal_class) return;
    class_register(gensym("nobox"), vstglobal_class);
    global = static_cast<t_vstglobal *>(object_new(gensym("nobox"), gensym("vstglobal")));
    if (t_object *application = gensym("zol")->s_thing; application && global)
        object_attach_byptr_register(application, global, gensym("nobox"));

    vstscan_initclass();
    quittask_install(as_method(pluginpaths_quit), nullptr);
}
