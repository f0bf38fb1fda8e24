// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up and quit of the runtime. Each stage is a table of named steps in the one order the
   kernel needs: later steps rely on the symbols, classes, folders and preferences of earlier
   ones. Each step calls its service in the place where that service lives, in the least form
   start-up needs until its subsystem grows it. A step whose service holds nothing yet keeps
   its place in the table with no call (null), so the order stays visible; steps that only make
   sense on Windows (window animation, the native menu bar) are kept the same way. Every step
   run is logged by name. Main thread. */
#include "app/shell/startup.h"

#include <atomic>
#include <iterator>
#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/packages/packageinstall_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/preferences_internal.h"
#include "app/prefs/packages/prototypes_internal.h"
#include "app/prefs/textprefs_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/prefs/userhistory_internal.h"
#include "app/shell/application.h"
#include "app/shell/common_symbols_internal.h"
#include "app/shell/quit_hooks.h"
#include "app/shell/startup_hooks.h"
#include "app/shell/system/crypto_internal.h"
#include "app/shell/globalsymbol_internal.h"
#include "app/shell/loading/initfolder_internal.h"
#include "app/shell/system/keystate_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/mainloop_internal.h"
#include "app/shell/mainpump.h"
#include "app/shell/system/onecopy_internal.h"
#include "app/shell/system/sysinfo_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/suspend_internal.h"
#include "app/shell/version_internal.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/data/text/regexp_internal.h"
#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/sound/jsoundfile_internal.h"
#include "kernel/files/io/obfile_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/search/pathinit_internal.h"
#include "kernel/files/search/remotepathsync_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/messages/eventcontext_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/obex_init.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/messages/proxy_internal.h"
#include "kernel/object/objects/quittask_internal.h"
#include "kernel/object/symbols/symbol_internal.h"
#include "kernel/sched/async_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "outside/audiodevice/jaudiowrapper.h"
#include "outside/pattr_internal.h"
#include "outside/stageowner_internal.h"
#include "outside/workspace_internal.h"
#include "outside/yaml_internal.h"
#include "outside/zolzlib_internal.h"
#include "outside/zolurl_internal.h"
#include "patcher/document/jpatcher_initclasses_internal.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/dict_box_internal.h"
#include "patcher/objects/eventreporter_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "platform/heap_os.h"
#include "platform/linktables_os.h"
#include "platform/module_os.h"
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_eventcontext.h"
#include "zol_itm.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sched.h"
#include "zol_trace.h"
#include "zol_xmltree.h"
#include "zol_windows.h"

namespace {

constexpr uint32_t runtime_option_bits = 6;  // bits 2 and 4; no step sets any other
constexpr uint16_t packaged_bit = 0x4000;
const char *const audio_engine_name = "libZolAudio.so";

std::atomic<uint32_t> runtime_options{0};
std::atomic<uint16_t> version{zol_releaseword()};  // lone value: relaxed
std::atomic<int32_t> safemode{0};
bool packaged = false;      // set by the version step when the own collective is there
bool stage_stopped = false;  // a step ended its stage early
void *audio_engine = nullptr;
bool stage_done[3] = {false, false, false};
std::vector<const char *> step_log;  // main thread

// Stage 1 ------------------------------------------------------------------------------------

void early_banner()
{
    char text[1024] = {};
    zol_versionstring(text);
    cpost("Zol is starting: %s\n", text);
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

// Of the kernel classes only the class-information provider, the XML tree, JSON, obfile and
// jsoundfile classes exist so far; the rest slot in here.
void early_kernel_classes()
{
    dict_initclass();
    yaml_initclass();
    zolzlib_initclass();
    zolurl_initclass();
    jaw_initclasses();
    pattr_initclass();
    pattrstorage_initclass();
    startup_hooks.classinfo_provider_init();
    xmltree_init();
    msg_stack_classinit();
    outlet_eventprobe_init();
    json_initclasses();
    obfile_initclass();
    jsoundfile_initclass();
    workspace_initclass();
    stageowner_initclass();
}

void early_appname_symbol()
{
    gensym("__#appname#__")->s_thing =
        reinterpret_cast<t_object *>(const_cast<char *>(sysinfo_appdisplayname()));
}

void early_file_formats()
{
    fileformat_init();
    charset_initclass();
}

// With it the connection classes, which modules make by name as well as the remote objects.
void early_remote_path_sync()
{
    remotezolpathsync_initclass();
    startup_hooks.connections_initclasses();
}

void early_translations()
{
    translations_init();
}

void early_content_folders()
{
    contentfolders_init();
}

// The application folder, the default path and the search list, before anything looks for
// files; it runs before the start-up context, which would keep the default path unset.
void early_path_layer()
{
    path_init();
}

void early_version()
{
    packaged = zol_isstandalone() != 0;
    zolversion_set(static_cast<uint16_t>(zol_releaseword() | (packaged ? packaged_bit : 0)));
}

// The receiver carries the preferences, so their start-up defaults come with it.
void early_receiver()
{
    zol_setup();
    preferences_setdefaults();
}

void early_event_notifier()
{
    eventnotifier_init();
}

void early_preferences()
{
    preferences_readearly();
}

void early_simple_preferences()
{
    simpleprefs_init();
}

void early_event_context_pool()
{
    eventcontext_clearpool();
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
    {"file formats", early_file_formats},
    {"remote path sync class", early_remote_path_sync},
    {"path layer", early_path_layer},
    {"version word", early_version},
    {"translations", early_translations},
    {"application receiver", early_receiver},
    {"event notifier", early_event_notifier},
    {"early preferences", early_preferences},
    {"event context pool", early_event_context_pool},
    {"start-up event context", early_startup_context},
    {"search path", packages_scan},           // the packages' folders join it
    {"content folders", early_content_folders},
    {"simple preferences", early_simple_preferences},
};

// Stage 2 ------------------------------------------------------------------------------------

void main_temporary_folder()
{
    path_tempfolder();
}

void main_collectives()
{
    xpcoll_init();
}

void main_font_tables()
{
    startup_hooks.fontmap_init();
}

// The application's own folder first, then every package's.
void main_init_folders()
{
    initfolder_runapplication("init");
    initfolder_runpackages("init");
}

void main_application_extensions()
{
    initfolder_runapplication("extensions");
}

void main_package_extensions()
{
    initfolder_runpackages("extensions");
}

void main_suspend_notices()
{
    suspend_init();
}

void main_globalsymbol()
{
    globalsymbol_initclass();
}

void main_dialog_paths()
{
    dialog_initpaths();
}

void main_onecopy()
{
    onecopy_initclass();
}

// Driver modules are looked for once the registry knows ports.
void main_midi()
{
    sysmidi_initclass();
    sysmidi_addmethods();
    sysmidi_init();
    // Binding a driver module brings in the libraries' symbol tables and its own library: the
    // code start-up ran so far goes first, so that they do not come on top of it, and the
    // tables after, as the rest of start-up hardly reads them again.
    os_librarycode_giveback();
    sysmidi_loaddrivers();
    os_linktables_giveback();
}

void main_pending_installs()
{
    packages_install_pending();
}

void main_image_resampler()
{
    startup_hooks.bitwrap_init();
}

void main_eventreporter()
{
    eventreporter_classinit();
}

void main_box_colours()
{
    textpreferences_read("zolboxcolors.txt", 0, 0);
}

void main_preferences()
{
    preferences_read();
}

void main_styles()
{
    startup_hooks.style_loadall();
    startup_hooks.colortools_init();
}

void main_object_defaults()
{
    defaults_read();
}

void main_regexp()
{
    zolpcre_initclass();
}

void main_scheduler()
{
    sched_init();
}

// The symbol table, then the patcher, box, cord, view, text field and other interface classes
// in their one order.
void main_patcher_classes()
{
    jpatcher_initclasses();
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
        post("unable to load %s!", audio_engine_name);  // the library's name on this system
        return;
    }
    if (void *init = os_module_symbol(audio_engine, "z_sysinit"))
        reinterpret_cast<void *(*)()>(init)();
}

void main_path_cache()
{
    pathcache_create();
}

void main_file_database()
{
    startup_hooks.db_initmethods();
    startup_hooks.databases_open();
    startup_hooks.project_initclass();
}

void main_prototypes()
{
    prototypes_register();
    startup_hooks.proto_init();
}

void main_clue_window()
{
    if (preferences_getchar("cluewindow_startup") == 0) return;
    if (t_object *receiver = zol_receiver()) object_method(receiver, gensym("showclue"));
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
    systimer_start();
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

// After the start-up context has ended, so path_setdefault takes it.
void main_default_path()
{
    path_setdefault(path_getapppath(), 0);
}

void open_own_collective(void *, t_symbol *, int16_t, t_atom *) noexcept
{
    xpcoll_openapplication();
}

// A packaged application keeps its own default path and skips the steps after this one; its
// own collective is opened by the main thread's first queue pass, once start-up is over.
void main_packaged_application()
{
    if (!packaged) return;
    main_end_startup_context();
    stage_stopped = true;
    defer_low(nullptr, as_method(open_own_collective), nullptr, 0, nullptr);
}

const t_startup_step main_steps[] = {
    {"temporary folder", main_temporary_folder},
    {"collectives", main_collectives},
    {"font tables", main_font_tables},
    {"regular-expression class", main_regexp},
    {"scheduler symbols", main_scheduler},
    {"suspend notice and halt test", main_suspend_notices},
    {"dialog paths", main_dialog_paths},
    {"box colours", main_box_colours},
    {"patcher classes", main_patcher_classes},
    {"preferences", main_preferences},
    {"random seed and crypto", main_random_and_crypto},
    {"onecopy class", main_onecopy},
    {"key and itm classes", main_itm},
    {"init folders", main_init_folders},
    {"midi", main_midi},
    {"audio engine", main_audio_engine},
    {"path cache", main_path_cache},
    {"proxy class", main_proxy},
    {"pending package installs", main_pending_installs},
    {"application extensions", main_application_extensions},
    {"file database", main_file_database},
    {"native menu bar", nullptr},             // Linux: each window carries its own menu bar
    {"interface definitions", main_interfaces},
    {"package extensions", main_package_extensions},
    {"styles", main_styles},
    {"object defaults", main_object_defaults},
    {"window animation", nullptr},            // Windows only
    {"system timer", main_systimer},
    {"prototypes", main_prototypes},
    {"image resampler", main_image_resampler},
    {"built-in classes", main_builtin_classes},
    {"globalsymbol class", main_globalsymbol},
    {"packaged application", main_packaged_application},
    {"clue window", main_clue_window},
    {"language report", main_language_report},
    {"eventreporter class", main_eventreporter},
    {"end of start-up context", main_end_startup_context},
    {"default path", main_default_path},
};

// Quit ---------------------------------------------------------------------------------------

// Every saved preference, whole; the simple preferences saved themselves after each store.
void quit_preferences()
{
    preferences_write();
    preferences_free();
    simpleprefs_free();
}

void quit_object_defaults()
{
    defaults_write();
}

// Written, then let go: the entries are objects of their own, freed with their histories.
void quit_user_history()
{
    userhistory_write();
    userhistory_forget();
}

void quit_temporary_files()
{
    path_deletetempfiles();
}

void quit_collective_folder()
{
    xpcoll_quit();
}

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
    jaw_quit();
    if (!audio_engine) return;
    os_module_close(audio_engine);
    audio_engine = nullptr;
}

void quit_dialog_paths()
{
    dialog_savepaths();
}

void quit_image_resampler()
{
    quit_hooks.bitwrap_free();
}

void quit_file_formats()
{
    fileformat_free();
}

void quit_swatches()
{
    quit_hooks.swatches_write();
}

void quit_font_lists()
{
    quit_hooks.fontlists_write();
}

void quit_banner()
{
    cpost("Zol is quitting\n");
}

// The quit steps of the layers above run through the quit hooks, read when they run.
void quit_parameter_settings() { quit_hooks.parameter_settings_free(); }
void quit_class_information() { quit_hooks.classinfo_provider_shutdown(); }
void quit_projects()
{
    quit_hooks.open_projects_free();
    quit_hooks.projects_quit();
}
void quit_console_model() { quit_hooks.console_model_free(); }
void quit_patcherview_singletons() { quit_hooks.patcherview_singletons_free(); }
void quit_svg_cache() { quit_hooks.jsvg_cache_free(); }

const t_startup_step quit_steps[] = {
    {"background tasks", backgroundtask_quit},
    {"parameter settings", quit_parameter_settings},
    {"class information", quit_class_information},
    {"projects", quit_projects},
    {"write preferences", quit_preferences},
    {"write object defaults", quit_object_defaults},
    {"write swatches", quit_swatches},
    {"write font lists", quit_font_lists},
    {"write dialog paths", quit_dialog_paths},
    {"write user history", quit_user_history},
    {"scheduler", quit_scheduler},
    {"temporary files", quit_temporary_files},
    {"quit tasks", quit_tasks},
    {"console model", quit_console_model},
    {"patcher view singletons", quit_patcherview_singletons},
    {"SVG cache", quit_svg_cache},
    {"module libraries", quit_modules},
    {"window animation", nullptr},          // Windows only
    {"collective temporary folder", quit_collective_folder},
    {"image resampler", quit_image_resampler},
    {"file formats", quit_file_formats},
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
        if (stage_stopped) break;
    }
    stage_stopped = false;
}

}  // namespace

// The built-in object classes, then what must follow them (the file-reading class among it).
void builtin_classes_register(void) noexcept
{
    builtin_classes_init();
    builtin_classes_addlate();
    builtin_classes_addnames();
}

int32_t zol_startup_early(void) noexcept
{
    if (stage_done[STARTUP_STAGE_EARLY]) return 0;
    stage_done[STARTUP_STAGE_EARLY] = true;
    os_heap_keepfreed();  // the process's heap policy, before any step allocates in bulk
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
    console_flushqueued();  // the last lines other threads posted, before the process ends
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

void startup_showconsoleifnomenu(void) noexcept
{
    const int32_t count = jwind_getcount();
    for (int32_t i = 0; i < count; ++i) {
        t_object *window = jwind_getat(i);
        if (window && object_attr_getlong(window, gensym("reallyhasmenu"))) return;
    }
    startup_hooks.openconsoleformenu();
}

const char *zol_versiontext(void) noexcept
{
    static char text[VERSION_STRING_MIN];
    if (!text[0]) zol_versionstring(text);
    return text;
}
