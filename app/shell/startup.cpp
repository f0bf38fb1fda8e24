// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up and quit of the runtime. Each stage is a table of named steps in the one order the
   kernel needs: later steps rely on the symbols, classes, folders and preferences of earlier
   ones. A step whose subsystem does not exist yet keeps its place in the table with no call
   (null), so the order stays visible and the subsystem slots in where it belongs; steps that
   only make sense on Windows (window animation) are kept the same way. Every step run is logged
   by name. Main thread. */
#include "app/shell/startup.h"

#include <atomic>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/application.h"
#include "app/shell/common_symbols_internal.h"
#include "app/shell/crypto_internal.h"
#include "app/shell/keystate_internal.h"
#include "app/shell/loader.h"
#include "app/shell/mainloop_internal.h"
#include "app/shell/mainpump.h"
#include "app/shell/post_internal.h"
#include "app/shell/receiver_internal.h"
#include "kernel/data/json_internal.h"
#include "kernel/data/regexp_internal.h"
#include "kernel/object/creator_internal.h"
#include "kernel/object/obex_init.h"
#include "kernel/object/proxy_internal.h"
#include "kernel/object/quittask_internal.h"
#include "kernel/object/symbol_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "platform/module_os.h"
#include "zol_eventcontext.h"
#include "zol_itm.h"
#include "zol_xmltree.h"

namespace {

constexpr uint32_t runtime_option_bits = 6;  // bits 2 and 4; no step sets any other
constexpr uint16_t version_word = 0x81A;
constexpr uint16_t packaged_bit = 0x4000;
const char *const audio_engine_name = "libZolAudio.so";

std::atomic<uint32_t> runtime_options{0};
std::atomic<uint16_t> version{version_word};  // lone value: relaxed
std::atomic<int32_t> safemode{0};
bool packaged = false;      // a packaged application is not built yet: never set
void *audio_engine = nullptr;
bool stage_done[3] = {false, false, false};
std::vector<const char *> step_log;  // main thread

// Stage 1 ------------------------------------------------------------------------------------

void early_banner()
{
    cpost("Zol is starting: %s\n", zol_versiontext());
}

// The wake-ups reach the main-loop object's event handler, and do nothing while none exists.
void early_options_and_hooks()
{
    runtime_options.fetch_or(runtime_option_bits, std::memory_order_relaxed);
    mainpump_installhooks();
}

void early_safemode()
{
    if (OptionKeyDown() && CmdKeyDown() && ShiftKeyDown()) {
        safemode.store(1, std::memory_order_relaxed);
        cpost("Zol: safemode enabled\n");
    }
}

void early_executable()
{
    main_get_appfilename();
}

// Once per process; there is no string table on Linux, so the name is "Zol".
void early_appnames()
{
    application_names_init();
}

void early_threads()
{
    systhread_init();
}

void early_symbols()
{
    symtab_init();
    common_symbols_init();
}

void early_willfree()
{
    gensym("willfree");
}

void early_idlepriority()
{
    gensym("idlepriority");
}

void early_kernel()
{
    obex_init();
    creator_init();
}

// Of the kernel classes only the XML tree and JSON classes exist so far; the rest slot in here.
void early_kernel_classes()
{
    xmltree_init();
    json_initclasses();
}

void early_appname_symbol()
{
    gensym("__#appname#__")->s_thing =
        reinterpret_cast<t_object *>(const_cast<char *>(application_name()));
}

void early_version()
{
    zolversion_set(static_cast<uint16_t>(version_word | (packaged ? packaged_bit : 0)));
}

void early_receiver()
{
    zol_setup();
}

void early_startup_context()
{
    eventcontext_begin(ZOL_EVENT_STARTUP, ZOL_EVENT_VARIANT_NONE, 0, nullptr);
}

const t_startup_step early_steps[] = {
    {"version banner", early_banner},
    {"run-time options and wake-up hooks", early_options_and_hooks},
    {"safe mode", early_safemode},
    {"executable file information", early_executable},
    {"application names", early_appnames},
    {"threads", early_threads},
    {"symbol table", early_symbols},
    {"memory pools", early_willfree},
    {"idle priority", early_idlepriority},
    {"object kernel", early_kernel},
    {"kernel classes", early_kernel_classes},
    {"application name symbol", early_appname_symbol},
    {"file formats", nullptr},            // the built-in table is static
    {"remote path sync class", nullptr},  // later subsystem
    {"path layer", nullptr},              // the path table starts on first use
    {"version word", early_version},
    {"translations", nullptr},            // later subsystem
    {"application receiver", early_receiver},
    {"event notifier", nullptr},          // later subsystem
    {"early preferences", nullptr},       // later subsystem
    {"event context pool", nullptr},      // static storage: zero when the library loads
    {"start-up event context", early_startup_context},
    {"search path", nullptr},             // later subsystem
    {"content folders", nullptr},         // later subsystem
    {"simple preferences", nullptr},      // later subsystem
};

// Stage 2 ------------------------------------------------------------------------------------

void main_regexp()
{
    zolpcre_initclass();
}

void main_scheduler()
{
    sched_init();
}

void main_patcher_classes()
{
    jpatcher_initclass();
}

// Seeds the C library's random generator as well.
void main_random_and_crypto()
{
    crypto_init();
}

// The key classes come with the keyboard objects.
void main_itm()
{
    itm_initclass();
}

// The folder of resources/support beside the executable is tried first: dlopen reads
// LD_LIBRARY_PATH only when the process starts, so it cannot be put in front of the search.
void main_audio_engine()
{
    if (audio_engine) return;
    std::string beside = std::string(application_getdlldirectory()) + "/" + audio_engine_name;
    audio_engine = os_module_open(beside.c_str(), nullptr, nullptr, 0);
    if (!audio_engine) audio_engine = os_module_open(audio_engine_name, nullptr, nullptr, 0);
    if (!audio_engine) {
        post("unable to load ZolAudio.dll!");
        return;
    }
    if (void *init = os_module_symbol(audio_engine, "z_sysinit"))
        reinterpret_cast<void *(*)()>(init)();
}

void main_proxy()
{
    proxy_initclass();
}

void main_interfaces()
{
    interface_load();
}

void main_systimer()
{
    systimer_arm();
}

void main_builtin_classes()
{
    builtin_classes_register();
}

void main_language_report()
{
    application_reportlanguage();
}

void main_end_startup_context()
{
    t_eventcontext *context = eventcontext_get();
    if (context && context->kind == ZOL_EVENT_STARTUP) eventcontext_end();
}

void main_default_path()
{
    // The path layer keeps the default path itself until its folder calls exist.
}

const t_startup_step main_steps[] = {
    {"temporary folder", nullptr},            // later subsystem
    {"collectives", nullptr},                 // later subsystem
    {"font tables", nullptr},                 // later subsystem
    {"regular-expression class", main_regexp},
    {"scheduler symbols", main_scheduler},
    {"suspend notice and halt test", nullptr},  // later subsystem
    {"dialog paths", nullptr},                // later subsystem
    {"box colours", nullptr},                 // later subsystem
    {"patcher classes", main_patcher_classes},
    {"preferences", nullptr},                 // later subsystem
    {"random seed and crypto", main_random_and_crypto},
    {"onecopy class", nullptr},               // later subsystem
    {"key and itm classes", main_itm},
    {"init folders", nullptr},                // later subsystem
    {"midi", nullptr},                        // later subsystem
    {"audio engine", main_audio_engine},
    {"path cache", nullptr},                  // later subsystem
    {"proxy class", main_proxy},
    {"pending package installs", nullptr},    // later subsystem
    {"application extensions", nullptr},      // later subsystem
    {"file database", nullptr},               // later subsystem
    {"native menu bar", nullptr},             // Linux: each window carries its own menu bar
    {"interface definitions", main_interfaces},
    {"package extensions", nullptr},          // later subsystem
    {"object defaults", nullptr},             // later subsystem
    {"window animation", nullptr},            // Windows only
    {"system timer", main_systimer},
    {"prototypes", nullptr},                  // later subsystem
    {"image resampler", nullptr},             // later subsystem
    {"built-in classes", main_builtin_classes},
    {"globalsymbol class", nullptr},          // later subsystem
    {"clue window", nullptr},                 // later subsystem
    {"language report", main_language_report},
    {"eventreporter class", nullptr},         // later subsystem
    {"end of start-up context", main_end_startup_context},
    {"default path", main_default_path},
};

// Quit ---------------------------------------------------------------------------------------

void quit_scheduler()
{
    sched_shutdown();
}

void quit_tasks()
{
    quittask_runall();
}

void quit_modules()
{
    loader_freeexternals();
}

void quit_audio_engine()
{
    if (!audio_engine) return;
    os_module_close(audio_engine);
    audio_engine = nullptr;
}

void quit_banner()
{
    cpost("Zol is quitting\n");
}

const t_startup_step quit_steps[] = {
    {"background tasks", nullptr},          // later subsystem
    {"parameter settings", nullptr},        // later subsystem
    {"class information", nullptr},         // later subsystem
    {"projects", nullptr},                  // later subsystem
    {"write preferences", nullptr},         // later subsystem
    {"write object defaults", nullptr},     // later subsystem
    {"write swatches", nullptr},            // later subsystem
    {"write font lists", nullptr},          // later subsystem
    {"write dialog paths", nullptr},        // later subsystem
    {"write user history", nullptr},        // later subsystem
    {"scheduler", quit_scheduler},
    {"temporary files", nullptr},           // later subsystem
    {"quit tasks", quit_tasks},
    {"console model", nullptr},             // later subsystem
    {"patcher view singletons", nullptr},   // later subsystem
    {"module libraries", quit_modules},
    {"window animation", nullptr},          // Windows only
    {"collective temporary folder", nullptr},  // later subsystem
    {"image resampler", nullptr},           // later subsystem
    {"file formats", nullptr},              // the built-in table is static
    {"audio engine", quit_audio_engine},
    {"quitting banner", quit_banner},
};

template <size_t N>
void run_steps(const t_startup_step (&steps)[N])
{
    for (const t_startup_step &step : steps) {
        try {
            step_log.push_back(step.name);
        } catch (...) {
            // Out of memory: the log misses a line, start-up goes on.
        }
        if (step.run) step.run();
    }
}

}  // namespace

// The built-in object classes register here as they arrive; none exists yet.
void builtin_classes_register(void) noexcept
{
}

int32_t zol_startup_early(void) noexcept
{
    if (stage_done[STARTUP_STAGE_EARLY]) return 0;
    stage_done[STARTUP_STAGE_EARLY] = true;
    run_steps(early_steps);
    return 0;
}

int32_t zol_startup_main(void) noexcept
{
    if (stage_done[STARTUP_STAGE_MAIN]) return 0;
    stage_done[STARTUP_STAGE_MAIN] = true;
    run_steps(main_steps);
    return 0;
}

void zol_shutdown(void) noexcept
{
    if (stage_done[STARTUP_STAGE_QUIT]) return;
    stage_done[STARTUP_STAGE_QUIT] = true;
    run_steps(quit_steps);
}

const t_startup_step *startup_steps(int32_t stage, int32_t *count) noexcept
{
    int32_t ignored = 0;
    if (!count) count = &ignored;
    switch (stage) {
    case STARTUP_STAGE_EARLY:
        *count = static_cast<int32_t>(std::size(early_steps));
        return early_steps;
    case STARTUP_STAGE_MAIN:
        *count = static_cast<int32_t>(std::size(main_steps));
        return main_steps;
    case STARTUP_STAGE_QUIT:
        *count = static_cast<int32_t>(std::size(quit_steps));
        return quit_steps;
    default:
        *count = 0;
        return nullptr;
    }
}

const char *const *startup_steplog(int32_t *count) noexcept
{
    if (count) *count = static_cast<int32_t>(step_log.size());
    return step_log.data();
}

uint32_t startup_runtimeoptions(void) noexcept
{
    return runtime_options.load(std::memory_order_relaxed);
}

int32_t startup_getsafemode(void) noexcept
{
    return safemode.load(std::memory_order_relaxed);
}

void startup_setsafemode(int32_t on) noexcept
{
    safemode.store(on ? 1 : 0, std::memory_order_relaxed);
}

void *startup_audioengine(void) noexcept
{
    return audio_engine;
}

uint16_t zolversion(void) noexcept
{
    return version.load(std::memory_order_relaxed);
}

void zolversion_set(uint16_t value) noexcept
{
    version.store(value, std::memory_order_relaxed);
}

const char *zol_versiontext(void) noexcept
{
#if defined(__aarch64__)
    return ZOL_VERSION_STRING " (64-bit linux, arm64)";
#else
    return ZOL_VERSION_STRING " (64-bit linux)";
#endif
}
