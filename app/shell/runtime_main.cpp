// SPDX-License-Identifier: GPL-3.0-or-later
/* The process entry and the toolkit application object. The toolkit drives start-up: stage 1
   runs inside its single-instance question, stage 2 and the main-loop object in initialise,
   the quit sequence in shutdown after the message loop has stopped. Headless runs take the
   same road with no windows: the toolkit's message loop needs no display, the desktop is never
   touched, and the single-instance lock is not taken, so scripted runs never stand in each
   other's way; with nothing left to do (no pending queue work, no clock) the run quits through
   the quitting check as a user would, and fails when it could open none of the documents it
   was given. A windowed run hands its documents to a running one of the same program, user,
   display and home folder (the instance link) and ends; any other runs on its own. The
   toolkit's own lock is not used: it covers every launch of the program file on the machine,
   whatever its display or home. Without a display such a run says so and fails at once. Main
   thread. */
#include "app/shell/application.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/commandline_internal.h"
#include "app/shell/headless_idle_internal.h"
#include "app/shell/remote_hooks.h"
#include "app/shell/system/instancelink_internal.h"
#include "app/shell/system/sysinfo_internal.h"
#include "app/shell/version_internal.h"
#include "app/shell/mainloop_internal.h"
#include "app/shell/mainpump.h"
#include "app/shell/processactive.h"
#include "app/shell/receiver/commandstate.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "app/shell/startup_hooks.h"
#include "kernel/data/text/unicode_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "platform/linktables_os.h"
#include "platform/locale_os.h"
#include "platform/module_os.h"
#include "platform/window_os.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {


bool headless = false;
std::vector<std::string> arguments;  // the process's arguments after the program name
std::string remote_commandline;      // kept for the remote-object server ("/szs")

std::string app_filename;
std::string app_folder;
std::string dll_folder;
std::string commandline;
std::once_flag app_filename_once;
std::once_flag commandline_once;
bool names_done = false;

std::string join_arguments()
{
    std::string joined;
    for (const std::string &argument : arguments) {
        if (!joined.empty()) joined += ' ';
        if (argument.find(' ') != std::string::npos) joined += '"' + argument + '"';
        else joined += argument;
    }
    return joined;
}

// Headless: once start-up's own work has run and no clock is waiting, nothing can happen any
// more, so the run quits the way a user's quit would. The first check is a message posted behind
// start-up's own; later ones follow each pump pass that leaves nothing pending, so an idle run
// is not woken to look (the system timer wakes the pump once when the last clock goes, from
// whatever thread it was stopped on).
class HeadlessIdleQuit : private juce::AsyncUpdater {
public:
    ~HeadlessIdleQuit() override
    {
        if (watched && MainThreadEventHandler::current() == watched)
            watched->setAfterIdlePass(nullptr, nullptr);
    }

    void start()
    {
        watched = MainThreadEventHandler::current();
        if (watched) watched->setAfterIdlePass(afterIdlePass, this);
        triggerAsyncUpdate();
    }

private:
    static void afterIdlePass(void *self)
    {
        static_cast<HeadlessIdleQuit *>(self)->triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override { quitIfIdle(); }

    // Main thread.
    static void quitIfIdle()
    {
        if (headless_nothingleft(MainThreadEventHandler::current())) zol_tryquit();
    }

    MainThreadEventHandler *watched = nullptr;
};

class ZolApplication : public juce::JUCEApplication, public juce::FocusChangeListener {
public:
    ZolApplication() = default;

    // The toolkit names the windows' class after it, which desktops group windows by: the
    // program's file name, not where it was started from.
    const juce::String getApplicationName() override
    {
        const juce::String name =
            juce::String::fromUTF8(main_get_appfilename()).fromLastOccurrenceOf("/", false, false);
        return name.isEmpty() ? juce::String("zolrt") : name;
    }

    const juce::String getApplicationVersion() override { return zol_releaseversion(); }

    // Stage 1 runs here, the first call the toolkit makes. Whether this launch runs is the
    // instance link's answer alone: a launch that handed its command line over ends in
    // initialise; the toolkit's machine-wide lock is never taken.
    bool moreThanOneInstanceAllowed() override
    {
        application_setdlldirectory();
        zol_startup_early();
        if (headless) return true;
        os_window_makemanagernames();  // before the toolkit connects and looks them up
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) {
            noDisplay = true;  // initialise says so and ends the run
            return true;
        }
        char name[ZOL_PATH_MAX];
        try {
            handedOver = instancelink_name(name, sizeof name) == 0 &&
                         instancelink_send(name, instancelink_commandline(arguments).c_str()) == 0;
        } catch (...) {
            handedOver = false;
        }
        return true;
    }

    void initialise(const juce::String &) override
    {
        if (handedOver) {
            quit();  // the running instance opens the documents
            return;
        }
        if (noDisplay) {
            std::fputs("zolrt: no display could be opened; --headless runs without one\n",
                       stderr);
            std::fflush(stderr);
            setApplicationReturnValue(EXIT_FAILURE);
            quit();
            return;
        }
        if (!headless) {
            juce::Desktop::getInstance().addFocusChangeListener(this);
            listening = true;
            char name[ZOL_PATH_MAX];
            if (instancelink_name(name, sizeof name) == 0)
                link = instancelink_listen(name, &ZolApplication::handOverReceived, nullptr, 0);
        }
        remote_commandline = join_arguments();
        remote_hooks.zolserver_setcommandline(remote_commandline.c_str());
        initialised = true;
        zol_startup_main();
        // The drivers and modules start-up opened are linked: the libraries' symbol tables go
        // until a module opened later reads back the pages its look-ups need.
        os_linktables_giveback();
        zolapplication_create();
        int32_t opened = 0;
        // A scripted run whose documents all failed has nothing to do: it says so by its code.
        if (commandline_openfiles(arguments, &opened) > 0 && opened == 0 && headless)
            setApplicationReturnValue(EXIT_FAILURE);
        defer_low(nullptr, reinterpret_cast<method>(showconsoleifnomenu), nullptr, 0, nullptr);
    }

    void shutdown() override
    {
        instancelink_close(link);
        link = nullptr;
        if (listening) juce::Desktop::getInstance().removeFocusChangeListener(this);
        listening = false;
        idleQuit.reset();
        zolapplication_free();
        if (initialised) zol_shutdown();
    }

    void anotherInstanceStarted(const juce::String &line) override
    {
        std::vector<std::string> tokens = commandline_tokenize(line.toStdString());
        if (!tokens.empty()) commandline_openfiles(tokens);
    }

    void systemRequestedQuit() override
    {
        t_object *receiver = gensym("zol")->s_thing;
        if (receiver) object_method(receiver, gensym("quit"));
        else quit();
    }

    // The runtime's windows learn whether the process is in front ("processactive").
    void globalFocusChanged(juce::Component *) override
    {
        processactive_foregroundchanged(juce::Process::isForegroundProcess() ? 1 : 0);
    }

    // The link's thread: the documents open on the main thread.
    static void handOverReceived(void *, const char *text)
    {
        std::string line = text;
        juce::MessageManager::callAsync([line] {
            if (auto *app = juce::JUCEApplicationBase::getInstance())
                app->anotherInstanceStarted(juce::String::fromUTF8(line.c_str()));
        });
    }

    static void showconsoleifnomenu(void *, t_symbol *, int16_t, t_atom *) noexcept
    {
        // With windows, one with a menu bar must exist: the console window when no document
        // opened one. Headless there is nothing to show: the run ends once nothing is left to
        // do.
        auto *self = dynamic_cast<ZolApplication *>(juce::JUCEApplicationBase::getInstance());
        if (!self) return;
        if (!headless) {
            startup_showconsoleifnomenu();
            return;
        }
        self->idleQuit = std::make_unique<HeadlessIdleQuit>();
        self->idleQuit->start();
    }

private:
    bool initialised = false;
    bool listening = false;
    bool handedOver = false;
    bool noDisplay = false;  // windowed, but no display could be opened
    t_instancelink *link = nullptr;
    std::unique_ptr<HeadlessIdleQuit> idleQuit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolApplication)
};

juce::JUCEApplicationBase *create_application()
{
    return new ZolApplication();
}

}  // namespace

// Defined by the toolkit's browser unit, which declares it only to itself.
namespace juce {
int juce_gtkWebkitMain(int argc, const char *argv[]);
}

void runtime_webchild(int argc, char **argv) noexcept
{
    if (argc < 2 || !argv[1] || std::strcmp(argv[1], "--juce-gtkwebkitfork-child") != 0) return;
    // The toolkit of the child would end the process itself, through the runtime's exit
    // handlers and leak counters, when it finds no display: look first.
    if (!os_window_displayopens()) std::_Exit(1);
    const int status = juce::juce_gtkWebkitMain(argc, const_cast<const char **>(argv));
    // The child shares the runtime's program but none of its life: no exit handlers, no
    // destructors of what it never started.
    std::_Exit(status);
}

int runtime_entry(int argc, char **argv) noexcept
{
    application_setarguments(argc, argv);
    try {
        juce::JUCEApplicationBase::createInstance = &create_application;
        return juce::JUCEApplicationBase::main(argc, const_cast<const char **>(argv));
    } catch (...) {
        return EXIT_FAILURE;
    }
}

void application_setarguments(int argc, char **argv) noexcept
{
    try {
        arguments.clear();
        headless = false;
        for (int i = 1; i < argc; ++i) {
            if (!argv[i]) continue;
            if (std::strcmp(argv[i], "--headless") == 0) headless = true;
            arguments.emplace_back(argv[i]);
        }
    } catch (...) {
        arguments.clear();  // out of memory: no documents are opened
    }
}

int32_t application_isheadless(void) noexcept
{
    return headless ? 1 : 0;
}

const char *main_get_appfilename(void) noexcept
{
    std::call_once(app_filename_once, [] {
        char path[ZOL_PATH_MAX];
        if (os_module_executablepath(path, sizeof path) != 0) path[0] = '\0';
        try {
            app_filename = path;
            size_t slash = app_filename.rfind('/');
            app_folder = slash == std::string::npos ? std::string() : app_filename.substr(0, slash);
        } catch (...) {
            app_filename.clear();
        }
    });
    return app_filename.c_str();
}

const char *application_getfolder(void) noexcept
{
    main_get_appfilename();
    return app_folder.c_str();
}

void application_setdlldirectory(void) noexcept
{
    if (!dll_folder.empty()) return;
    try {
        dll_folder = std::string(application_getfolder()) + "/resources/support";
    } catch (...) {
        dll_folder.clear();
    }
}

const char *application_getdlldirectory(void) noexcept
{
    application_setdlldirectory();
    return dll_folder.c_str();
}

void application_names_init(void) noexcept
{
    if (names_done) return;
    names_done = true;
    main_get_appfilename();
    sysinfo_appnames_init();
}

const char *application_name(void) noexcept
{
    return "Zol";
}

// The language of the user's locale, from the variables the C library reads; the C locale is
// English. Its name is the one the first installed locale of that language gives itself.
void application_reportlanguage(void) noexcept
{
    const char *setting = nullptr;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        setting = std::getenv(variable);
        if (setting && *setting) break;
    }
    char code[512] = "en";
    if (setting && *setting && std::strcmp(setting, "C") != 0 &&
        std::strncmp(setting, "C.", 2) != 0 && std::strcmp(setting, "POSIX") != 0) {
        size_t length = std::strcspn(setting, "_.@");
        if (length >= sizeof code) length = sizeof code - 1;
        std::memcpy(code, setting, length);
        code[length] = '\0';
    }
    std::string name;
    try {
        name = os_locale_languagename(code, os_locale_installed(nullptr), os_locale_language);
    } catch (...) {
        name.clear();
    }
    cpost("code: %s, name %s\n", code, name.c_str());
}

const char *main_get_commandline(void) noexcept
{
    std::call_once(commandline_once, [] {
        try {
            commandline = join_arguments();
            char *normal = nullptr;
            int32_t length = 0;
            if (utf8_normalize_nfc(commandline.c_str(), static_cast<int32_t>(commandline.size()),
                                   &normal, &length) && normal) {
                commandline = normal;
                sysmem_freeptr(normal);
            }
        } catch (...) {
            commandline.clear();
        }
    });
    return commandline.c_str();
}

void *main_get_frame(void) noexcept
{
    // The receiver's active window follows the toolkit's activation of the runtime's windows.
    t_object *window = zol_getactivewindow();
    t_symbol *ask = gensym("getsyswind");
    if (!window || object_isnogood(window) || !zgetfn(window, ask)) return nullptr;
    return object_method(window, ask);
}

void *main_get_client(void) noexcept
{
    return main_get_frame();
}

void *main_get_instance(void) noexcept
{
    return os_module_main();
}

int32_t qdr_idle(void) noexcept
{
    sched_dequeue();
    return 0;
}

void qdr_init(void) noexcept
{
}
