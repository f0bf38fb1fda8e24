// SPDX-License-Identifier: GPL-3.0-or-later
/* What the plug-in module's tests share: the module loaded once, a clock for its scan thread
   that moves only when the test steps it, a recorder attached to the vstglobal instance, and a
   fixture with its own home, runtime folder and support folder, whose "support" folder holds
   the scanner the test chooses (the stand-in or the test double). */
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/files/folder_fixtures.h"
#include "kernel/sched/queue_internal.h"
#include "zol_attr.h"
#include "zol_sched.h"
#include "support/scoped_env.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "zol_systhread.h"

namespace pluginpaths_test {

struct Pace {
    int64_t (*now_ms)(void);
    void (*wait_ms)(int32_t milliseconds);
};

struct Module {
    void (*setpace)(const Pace *) = nullptr;
    void *(*quit)(void *) = nullptr;
    void (*restart)(void) = nullptr;
    t_object *(*vstglobal)(void) = nullptr;
    int32_t (*scanthread)(void) = nullptr;
};

inline const Module &module()
{
    static Module loaded = [] {
        Module m;
        void *handle = dlopen(ZOL_PLUGINPATHS_MODULE, RTLD_NOW);
        if (!handle) return m;
        auto entry = reinterpret_cast<void (*)(void *)>(dlsym(handle, "ext_main"));
        if (!entry) return m;
        entry(handle);
        m.setpace = reinterpret_cast<void (*)(const Pace *)>(dlsym(handle, "pluginpaths_setpace"));
        m.quit = reinterpret_cast<void *(*)(void *)>(dlsym(handle, "pluginpaths_quit"));
        m.restart = reinterpret_cast<void (*)(void)>(dlsym(handle, "pluginpaths_restart"));
        m.vstglobal = reinterpret_cast<t_object *(*)(void)>(dlsym(handle, "pluginpaths_vstglobal"));
        m.scanthread = reinterpret_cast<int32_t (*)(void)>(dlsym(handle, "pluginpaths_scanthread"));
        return m;
    }();
    return loaded;
}

/* One "scanstatus" or "scanstatus_complete" as a listener saw it. */
struct Event {
    std::string message;
    std::string status, format, current;
    double progress = 0.0;
    bool has_data = false;
    int64_t at = 0;  /* the test clock's time */
};

/* The scan thread's clock: each wait blocks until the test grants one step, which moves the
   time by the wait's length. */
struct Lockstep {
    std::mutex lock;
    std::condition_variable changed;
    int64_t now = 1000;
    int granted = 0;
    bool waiting = false;
    int completes = 0;
    std::vector<Event> events;
};
inline Lockstep lockstep;

inline int64_t lockstep_now()
{
    std::scoped_lock guard(lockstep.lock);
    return lockstep.now;
}

inline void lockstep_wait(int32_t milliseconds)
{
    std::unique_lock guard(lockstep.lock);
    lockstep.waiting = true;
    lockstep.changed.notify_all();
    lockstep.changed.wait(guard, [] { return lockstep.granted > 0; });
    --lockstep.granted;
    lockstep.now += milliseconds;
    lockstep.waiting = false;
}

inline const Pace lockstep_pace {lockstep_now, lockstep_wait};

struct Recorder {
    t_object ob;
};

inline void recorder_notify(Recorder *, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    Event event;
    event.message = message->s_name;
    if (auto *d = static_cast<t_dictionary *>(data)) {
        event.has_data = true;
        for (auto [key, field] : {std::pair {"status", &event.status},
                                  std::pair {"format", &event.format},
                                  std::pair {"current", &event.current}}) {
            t_symbol *value = nullptr;
            if (dictionary_getsym(d, gensym(key), &value) == ZOL_ERR_NONE) *field = value->s_name;
        }
        dictionary_getfloat(d, gensym("progress"), &event.progress);
    }
    std::scoped_lock guard(lockstep.lock);
    event.at = lockstep.now;
    lockstep.events.push_back(event);
    if (event.message == "scanstatus_complete") ++lockstep.completes;
    lockstep.changed.notify_all();
}

inline t_class *recorder_class()
{
    static t_class *c = [] {
        t_class *made = class_new("pluginpaths_recorder", nullptr, nullptr, sizeof(Recorder),
                                  nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(recorder_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Runs main-queue passes until one leaves nothing behind.
inline void drain_main_queue()
{
    int32_t saved = 0;
    sched_setqueuethrottle(1 << 20, &saved);
    for (int pass = 0; pass < 4; ++pass) sched_dequeue();
    sched_setqueuethrottle(saved, nullptr);
}

class PluginPathsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(module().setpace && module().vstglobal && module().restart && module().quit &&
                    module().scanthread);
        std::filesystem::create_directories(home.at("run"));
        chmod(home.at("run").c_str(), 0700);
        std::filesystem::create_directories(home.at("app/support"));
        std::filesystem::create_directories(home.at("user"));
        env.set("XDG_RUNTIME_DIR", home.at("run").c_str());
        env.set("HOME", home.at("user").c_str());
        env.set("ZOL_SCANNER_LOG", home.at("scanner.log").c_str());
        env.set("ZOL_SCANNER_ACT", nullptr);
        env.set("ZOL_SCANNER_LINES", nullptr);
        specialfolders_setexecutable(home.at("app/zolrt").c_str());
        {
            std::scoped_lock guard(lockstep.lock);
            lockstep.granted = 0;
            lockstep.completes = 0;
            lockstep.events.clear();
        }
        module().setpace(&lockstep_pace);
        module().restart();
        recorder = static_cast<Recorder *>(object_alloc(recorder_class()));
        object_attach_byptr_register(recorder, module().vstglobal(), gensym("nobox"));
        application = gensym("zol")->s_thing;
    }
    void TearDown() override
    {
        // A scan still running is quit and stepped to its end, so none outlives its test.
        if (!finished()) {
            module().quit(nullptr);
            step_until([this] { return finished(); });
        }
        drain_main_queue();
        object_detach_byptr(recorder, module().vstglobal());
        object_free(recorder);
        module().setpace(nullptr);
        module().restart();
        if (application) object_attr_setlong(application, gensym("vstscanmode"), 0);
        specialfolders_setexecutable(nullptr);
        TempHomeTest::TearDown();
    }

    bool running()
    {
        std::scoped_lock guard(lockstep.lock);
        return scans_started > lockstep.completes;
    }

    // The scanner the module will find: a link to program.
    void use_scanner(const char *program)
    {
        std::filesystem::create_symlink(program, home.at("app/support/ZolPlugInScanner"));
    }

    // Asks for a scan through the hidden entry, as the runtime does.
    void request(const t_atom *mode, bool starts = true)
    {
        auto entry = reinterpret_cast<intptr_t (*)(void *)>(
            gensym("##pluginpaths_fullscan##")->s_thing);
        ASSERT_NE(nullptr, entry);
        if (starts) ++scans_started;
        EXPECT_EQ(0, entry(const_cast<t_atom *>(mode)));
    }

    // One turn of the scan thread's loop; false when the hang guard ran out.
    bool step()
    {
        std::unique_lock guard(lockstep.lock);
        bool ready = lockstep.changed.wait_for(guard, std::chrono::seconds(20), [this] {
            return lockstep.waiting || scans_started <= lockstep.completes;
        });
        if (!ready || scans_started <= lockstep.completes) return ready;
        ++lockstep.granted;
        lockstep.changed.notify_all();
        return lockstep.changed.wait_for(guard, std::chrono::seconds(20), [this] {
            return (lockstep.granted == 0 && lockstep.waiting) ||
                   scans_started <= lockstep.completes;
        });
    }

    // Steps until done says so. The scanner runs in real time while the test's clock only
    // moves by steps, so any number of steps may pass first, and a loaded machine may take
    // minutes over a run of many scanners: the hang guard is a minute in which the state told
    // never changes (a status told again while the scanner is silent is no change).
    bool step_until(const std::function<bool()> &done)
    {
        size_t changes = state_changes();
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            if (done()) return true;
            if (!step()) return false;
            std::this_thread::yield();
            if (size_t now = state_changes(); now != changes) {
                changes = now;
                give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            }
        }
        return done();
    }

    // How many times the state told has changed so far.
    size_t state_changes()
    {
        std::vector<std::string> seen = statuses();
        size_t changes = 0;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (i == 0 || seen[i] != seen[i - 1]) ++changes;
        }
        return changes;
    }

    std::vector<Event> events()
    {
        std::scoped_lock guard(lockstep.lock);
        return lockstep.events;
    }

    // The statuses told so far, in order.
    std::vector<std::string> statuses()
    {
        std::vector<std::string> seen;
        for (const Event &e : events())
            seen.push_back(e.message == "scanstatus" ? e.status : e.message);
        return seen;
    }

    std::vector<std::string> scanner_runs()
    {
        std::ifstream in(home.at("scanner.log"));
        std::vector<std::string> runs;
        for (std::string line; std::getline(in, line);) runs.push_back(line);
        return runs;
    }

    // Told complete, and its thread gone: only then is the next request taken.
    bool finished() { return !running() && !module().scanthread(); }

    Recorder *recorder = nullptr;
    t_object *application = nullptr;
    int scans_started = 0;
};

}  // namespace pluginpaths_test
