// SPDX-License-Identifier: GPL-3.0-or-later
/* Scans: a request on the main thread starts one detached thread that runs the scanner
   program ZolPlugInScanner (in the support folder's "support" folder) and relays what it
   writes on the pipe "__ZolPlugInScanner__", one JSON object per line, as "scanstatus"
   notifications of the vstglobal instance. The scanner gets the preferences folder and its
   option as separate arguments, so no folder name is ever parsed as a command. The pipe takes
   only the scanner this thread started, and drops lines past 64 KiB. A scanner that fails is
   started again without option, after a pause that doubles from 100 ms to 10 s. Success hands
   the completion step to the main thread; quitting kills the scanner. */
#include <chrono>
#include <cstring>

#include "pluginpaths_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_sysprocess.h"
#include "zol_systhread.h"

namespace {

constexpr int32_t poll_ms = 100;
constexpr int64_t repeat_ms = 500;      // a silent scanner's last status is told again
constexpr int64_t first_pause_ms = 100; // before a failed scanner starts again; doubles
constexpr int64_t longest_pause_ms = 10000;
constexpr t_atom_long longest_line = 64 * 1024;

enum ScanMode { MODE_DEFAULT = 0, MODE_PARTIAL = 1, MODE_FULL = 2, MODE_RESET = 3 };
const char *const mode_options[] = {nullptr, "--partial", "--full", "--reset"};

int64_t steady_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void steady_wait(int32_t milliseconds)
{
    systhread_sleep(milliseconds);
}

const PluginPace steady_pace {steady_ms, steady_wait};

ScanMode mode_of(const t_atom *a)
{
    if (!a) return MODE_DEFAULT;
    if (a->a_type == atomtype_long) {
        t_atom_long n = atom_getlong(a);
        return n < 1 ? MODE_DEFAULT : n == 1 ? MODE_PARTIAL : n == 2 ? MODE_FULL : MODE_RESET;
    }
    if (a->a_type == atomtype_sym) {
        t_symbol *s = atom_getsym(a);
        if (s == gensym("partial")) return MODE_PARTIAL;
        if (s == gensym("full")) return MODE_FULL;
        if (s == gensym("reset")) return MODE_RESET;
    }
    return MODE_DEFAULT;
}

template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

// The completion step, on the main thread.
void complete_reset(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    pluginpaths_pathsdone.store(false, std::memory_order_release);
    pluginpaths_prepare();
}

void complete_convert(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    pluginpaths_convert();
}

struct ScanRun {
    ScanMode mode;
    char preferences[ZOL_PATH_MAX];
    char scanner[ZOL_PATH_MAX];
    t_object *pipe;
    t_object *reader;
    t_dictionary *last;  /* the last status line, told again while the scanner is silent */
    int64_t last_line_ms;
    int32_t pid;
};

const PluginPace &pace()
{
    const PluginPace *chosen = pluginpaths_pace.load(std::memory_order_acquire);
    return chosen ? *chosen : steady_pace;
}

bool find_folders(ScanRun &run)
{
    int16_t folder = 0;
    if (preferences_path("", 0, &folder) != 0) return false;
    char name[ZOL_PATH_MAX];
    if (path_topathname(folder, "", name) != 0) return false;
    if (path_nameconform(name, run.preferences, 1, 3) != 0) return false;
    char found[ZOL_PATH_MAX];
    if (path_nameconform("Q58:/support/ZolPlugInScanner", found, 1, 1) != 0 ||
        path_frompathname(found, &folder, nullptr) != 0) {
        cpost("could not locate ZolPlugInScanner. Aborting.\n");
        return false;
    }
    std::strcpy(run.scanner, found);
    return true;
}

void open_pipe(ScanRun &run)
{
    run.pipe = static_cast<t_object *>(object_new(gensym("nobox"), gensym("namedpipewrapper")));
    if (!run.pipe) return;
    if (object_method(run.pipe, gensym("createnewpipe"), gensym("__ZolPlugInScanner__"))) {
        object_free(run.pipe);
        run.pipe = nullptr;
        return;
    }
    object_method(run.pipe, gensym("setmaxline"), longest_line);
}

// Starts the scanner and lets only it talk on the pipe; false when it cannot start. The first
// start has the mode's option and flags 2, a start after a failure neither option nor flags 1.
bool launch(ScanRun &run, const char *option, int32_t flags)
{
    const char *argv[] = {run.scanner, run.preferences, option, nullptr};
    run.pid = sysprocess_launch_argv(run.scanner, argv, flags);
    if (run.pid == 0) {
        cpost("could not get Process from pid\n");
        return false;
    }
    if (run.pipe)
        object_method(run.pipe, gensym("setpeerprocess"), static_cast<t_atom_long>(run.pid));
    return true;
}

void forget_last(ScanRun &run)
{
    if (run.last) object_free(run.last);
    run.last = nullptr;
}

void take_line(ScanRun &run, const char *line)
{
    if (!run.reader) return;
    t_atom result {};
    if (object_method(run.reader, gensym("parse"), line, &result) != nullptr) return;
    if (!atomisdictionary(&result)) {
        if (t_object *other = static_cast<t_object *>(atom_getobj(&result))) object_free(other);
        return;
    }
    auto *d = static_cast<t_dictionary *>(atom_getobj(&result));
    const PluginSymbols &s = pluginpaths_symbols;
    t_symbol *format = s.empty, *current = s.empty;
    double progress = -1.0;
    dictionary_getsym(d, s.format, &format);
    dictionary_getsym(d, s.current, &current);
    dictionary_getfloat(d, s.progress, &progress);
    vstglobal_setcurrent(format ? format : s.empty, current ? current : s.empty);
    vstglobal_setprogress(progress);
    object_notify(vstglobal_instance(), s.scanstatus, d);
    forget_last(run);
    run.last = d;
}

void read_pipe(ScanRun &run, int64_t now)
{
    if (!run.pipe) return;
    bool took = false;
    for (;;) {
        char *line = nullptr;
        t_atom_long n = 0;
        intptr_t result = reinterpret_cast<intptr_t>(
            object_method(run.pipe, gensym("readline"), &line, &n, t_atom_long {1}));
        if (result != 0) {
            sysmem_freeptr(line);
            break;
        }
        took = true;
        if (n > 0) take_line(run, line);
        sysmem_freeptr(line);
    }
    if (took) run.last_line_ms = now;
}

// The scanner's life until it exits with 0 (true) or the application quits (false).
bool watch(ScanRun &run)
{
    int64_t pause = first_pause_ms;
    int64_t relaunch_at = 0;
    for (;;) {
        pace().wait_ms(poll_ms);
        int64_t now = pace().now_ms();
        if (pluginpaths_quitting.load(std::memory_order_acquire)) {
            if (run.pid) sysprocess_kill(run.pid);
            return false;
        }
        if (run.pid == 0) {
            if (now < relaunch_at) continue;
            if (!launch(run, nullptr, ZOL_SYSPROCESS_HIDDEN)) return false;
            vstglobal_notifystatus(pluginpaths_symbols.startup);
            continue;
        }
        // The end is looked at before the pipe is read, so the lines of a scanner that has
        // ended are all read before its end is acted on.
        int32_t code = 0;
        int32_t status = sysprocess_exitstatus(run.pid, &code);
        read_pipe(run, now);
        if (run.last && now - run.last_line_ms > repeat_ms) {
            object_notify(vstglobal_instance(), pluginpaths_symbols.scanstatus, run.last);
            run.last_line_ms = now;
        }
        if (status == 1) continue;
        if (status == 0 && code == 0) {
            defer_low(vstglobal_instance(),
                      as_method(run.mode == MODE_RESET ? complete_reset : complete_convert),
                      nullptr, 0, nullptr);
            return true;
        }
        forget_last(run);
        vstglobal_notifystatus(status == 0 ? pluginpaths_symbols.failed
                                           : pluginpaths_symbols.crashed);
        run.pid = 0;
        relaunch_at = now + pause;
        pause = pause * 2 > longest_pause_ms ? longest_pause_ms : pause * 2;
    }
}

void *scan_thread(ScanRun *run) noexcept
{
    bool success = false;
    if (find_folders(*run)) {
        open_pipe(*run);
        run->reader = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsonreader")));
        if (launch(*run, mode_options[run->mode], ZOL_SYSPROCESS_NOCONSOLE)) {
            vstglobal_setprogress(0.0);
            vstglobal_notifystatus(pluginpaths_symbols.startup);
            success = watch(*run);
        }
    }
    vstglobal_notifystatus(pluginpaths_symbols.shutdown);
    forget_last(*run);
    if (run->reader) object_free(run->reader);
    if (run->pipe) object_free(run->pipe);
    vstglobal_setprogress(-1.0);
    vstglobal_setcurrent(pluginpaths_symbols.empty, pluginpaths_symbols.empty);
    object_notify(vstglobal_instance(), pluginpaths_symbols.scanstatus_complete, nullptr);
    sysmem_freeptr(run);
    pluginpaths_scanning.store(false, std::memory_order_release);
    return reinterpret_cast<void *>(static_cast<intptr_t>(success ? 0 : -1));  // the exit code
}

}  // namespace

std::atomic<const PluginPace *> pluginpaths_pace {nullptr};

t_atom_long pluginpaths_scan(const t_atom *mode_atom)
{
    bool idle = false;
    if (!pluginpaths_scanning.compare_exchange_strong(idle, true, std::memory_order_acq_rel))
        return 0;
    ScanMode mode = mode_of(mode_atom);
    if (t_object *application = gensym("zol")->s_thing)
        object_attr_setlong(application, pluginpaths_symbols.vstscanmode,
                            mode == MODE_RESET ? 0 : 1);
    auto *run = reinterpret_cast<ScanRun *>(sysmem_newptrclear(sizeof(ScanRun)));
    if (run) run->mode = mode;
    t_systhread thread {};
    if (!run || systhread_create(reinterpret_cast<t_systhread_func>(scan_thread), run, 0, 0, 0,
                                 &thread) != ZOL_ERR_NONE) {
        sysmem_freeptr(run);
        pluginpaths_scanning.store(false, std::memory_order_release);
        return 0;
    }
    systhread_detach(thread);
    return 0;
}

extern "C" {
/* Tests drive the scan thread's clock: null gives the steady clock back. */
ZOL_API void pluginpaths_setpace(const PluginPace *chosen) noexcept;
}

void pluginpaths_setpace(const PluginPace *chosen) noexcept
{
    pluginpaths_pace.store(chosen, std::memory_order_release);
}
