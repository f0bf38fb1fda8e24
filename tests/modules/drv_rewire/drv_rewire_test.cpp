// SPDX-License-Identifier: GPL-3.0-or-later
/* The ReWire driver and the device library together: the driver module and RewireBridge.so
   are copied into a folder of their own (the configuration file and the registration live
   beside them), the driver is made by the signal engine and the library driven by a fake host
   on its own thread. Registration once, the ReWire system missing, the driver's answers, MIDI
   port pairs through a MIDI registry double, transport requests reaching the host, the host's
   transport reaching the clock source, audio from the engine in the host's buffers, silence
   without a driver, a host that goes quiet and comes back, a start without a host, and the
   ReWire ports' MIDI driver in the real MIDI registry, both ways. */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <list>

#include "kernel/sched/queue_internal.h"
#include "kernel/sched/sysmidi_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "support/sure_tick.h"
#include "modules/drv_rewire/rewire_host.h"
#include "rewire_channel/rewire_channel.h"
#include "outside/zolaudio/audio_fixture.h"
#include "support/console_capture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_itm.h"
#include "zol_sysinfo.h"
#include "zol_sysmidi.h"

namespace drv_rewire_test {

using namespace audio_fixture;
using rewire_host::get_at;
using rewire_host::Host;
using rewire_host::HostEvent;
using rewire_host::put_at;

// The two binaries in a folder of their own, the driver's class registered from there. The
// device name is this process's own, as other test programs of the user may run beside it; a
// second copy of the library, alone in a folder without a configuration file, shows its
// defaults.
struct Installed {
    // Both stay empty until the two temporary folders exist, and the destructor tests for that
    // before it removes anything.
    std::string folder, lone;
    // The same string is written to the configuration file and looked for in the console message,
    // the registry path and the semaphore's name, so tests read it from here and do not spell it
    // out.
    std::string name = "ZolTest " + std::to_string(getpid());
    rewire_host::Exports bridge, lone_bridge;
    // Set as the last step. Every early return leaves it false, and the fixture's SetUp then fails
    // the test before it touches a half-loaded bridge.
    bool ready = false;

    // Works in order: folders, copies, configuration file, the lone library, the driver module,
    // its entry point, then the bridge. The entry point is called only once the bridge has loaded
    // too, so the driver's class is not registered with its partner absent.
    Installed()
    {
        // mkdtemp replaces the six X characters in place, so both patterns must be writable arrays
        // and not string literals.
        char pattern[] = "/tmp/zol_rewire_XXXXXX";
        char alone[] = "/tmp/zol_rewire_XXXXXX";
        if (!mkdtemp(pattern) || !mkdtemp(alone)) return;
        folder = pattern;
        lone = alone;
        namespace fs = std::filesystem;
        // With an error_code the copies do not throw. A failed copy of the module or the library
        // shows as a failed load further down; a failed copy of the MIDI driver leaves ready true
        // and shows only where RewireMidi looks the driver up by name.
        std::error_code e;
        fs::copy_file(ZOL_REWIRE_MODULE, folder + "/drv_rewire.zxt64", e);
        fs::copy_file(ZOL_REWIRE_BRIDGE, folder + "/RewireBridge.so", e);
        fs::copy_file(ZOL_REWIRE_BRIDGE, lone + "/RewireBridge.so", e);
        // copy_file does not make parent folders, so this one has to exist before the MIDI driver
        // is copied into it.
        fs::create_directory(midi_folder(), e);
        fs::copy_file(ZOL_REWIRE_MIDI_DRIVER, midi_folder() + "/midi_drvrewire.zxt64", e);
        // The registration test compares the file byte for byte with this text, line ends
        // included; change both together.
        write_file(config(), "name=\"" + name + "\"\r\nchannels=16\r\n");
        if (!lone_bridge.load(lone + "/RewireBridge.so")) return;
        // RTLD_NOW makes an unresolved symbol fail here, where ready stays false, and not in the
        // middle of a test. RTLD_LOCAL keeps the module's symbols from resolving those of
        // libraries loaded later.
        void *module = dlopen((folder + "/drv_rewire.zxt64").c_str(), RTLD_NOW | RTLD_LOCAL);
        // A module that did not load and one without an ext_main both end as a null entry, so a
        // single test below covers them.
        auto *entry = module ? reinterpret_cast<void (*)(void *)>(dlsym(module, "ext_main"))
                             : nullptr;
        if (!entry || !bridge.load(folder + "/RewireBridge.so")) return;
        entry(module);
        ready = true;
    }
    // The copies stay loaded until the process ends; their files may go with the program.
    ~Installed()
    {
        // The error_code forms are used because an exception leaving a destructor would end the
        // process.
        std::error_code e;
        if (!folder.empty()) std::filesystem::remove_all(folder, e);
        if (!lone.empty()) std::filesystem::remove_all(lone, e);
    }
    std::string config() const { return folder + "/vek_rewire.config"; }
    // The ReWire ports' MIDI driver, alone in a drivers folder of its own.
    std::string midi_folder() const { return folder + "/mididrivers"; }
};

// The static is built on the first call and shared by every test of the process, so the binaries
// are loaded and ext_main is run once, however many tests follow.
Installed &installed()
{
    static Installed i;
    return i;
}

// ---------------------------------------------------------------- a MIDI registry double

struct FakeRegistry {
    // Must stay the first member: the object system allocates and addresses the structure as a
    // t_object.
    t_object ob;
};

// The driver is handed the address of each port, so the ports live in a std::list, where adding or
// erasing one leaves the others in place. A vector could move them and leave the driver with stale
// pointers. The calls are kept as text so a test can compare a whole sequence at once.
struct Ports {
    std::vector<std::string> calls;
    std::list<t_sysmidi_port> made;
};

// Shared by the registry double, the counter's audio routine and the tests. SetUp clears the
// calls; TearDown clears the ports after the driver has been replaced.
Ports &ports()
{
    static Ports p;
    return p;
}

// The current driver is found through what is bound to this symbol, so the double needs no pointer
// to it and follows a change of driver. The result is null while nothing is bound.
t_object *current_driver()
{
    return gensym("__hostsync_driver__")->s_thing;
}

// One function serves four messages and tells them apart by the selector. "createinport" with
// "ReWire 1" and "midi_drvrewire" is noted as "createinport ReWire 1 midi_drvrewire", then a port
// with id 1 is made and given to the driver by attachmidiinput. The output form gives id 0 and
// attachmidioutput. Fewer than two arguments are ignored and not noted.
void *fake_port(FakeRegistry *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2) return nullptr;
    std::string name = atom_getsym(av)->s_name;
    ports().calls.push_back(std::string(s->s_name) + " " + name + " " + atom_getsym(av + 1)->s_name);
    bool input = std::strstr(s->s_name, "inport") != nullptr;
    bool create = std::strncmp(s->s_name, "create", 6) == 0;
    t_object *driver = current_driver();
    if (create) {
        // The port is put in the list before it is filled and attached, so the address the driver
        // receives is its lasting one.
        t_sysmidi_port &p = ports().made.emplace_back();
        p.name = gensym(name.c_str());
        p.enabled = 1;
        p.id = input ? 1 : 0;
        object_method(driver, gensym(input ? "attachmidiinput" : "attachmidioutput"), &p);
        return nullptr;
    }
    // An input and an output share the name "ReWire 1", so the direction is compared as well.
    // Detaching comes before erasing, while the pointer passed to the driver is still valid, and
    // the loop ends at once because the erase invalidates the iterator.
    for (auto it = ports().made.begin(); it != ports().made.end(); ++it) {
        if (it->name->s_name != name || it->id != (input ? 1 : 0)) continue;
        object_method(driver, gensym(input ? "detachmidiinput" : "detachmidioutput"), &*it);
        ports().made.erase(it);
        break;
    }
    return nullptr;
}

// The class is made on the first call and kept. All four selectors lead to fake_port, which gets
// the selector and the untyped argument list.
t_class *fake_registry_class()
{
    static t_class *c = test_class_new("rwtest_sysmidi", sizeof(FakeRegistry), [](t_class *k) {
        for (const char *name : {"createinport", "createoutport", "deleteinport", "deleteoutport"})
            class_addmethod(k, reinterpret_cast<method>(fake_port), name, ZOL_ARG_GIMME, 0);
    });
    return c;
}

// ---------------------------------------------------------------- clock notifications

struct Heard {
    // A copy by value of one clock notification, so a test can look at it after the callback has
    // returned. In the masks checked below, 1 goes with a tempo change, 4 with a jump in position,
    // and 9 (8 + 1) with a time signature and a tempo changed together.
    int32_t mask;
    double tempo, from, to;
    int32_t playing, numerator, denominator;
};

struct Observer {
    t_object ob;
};

// Guards the list below. heard() hands out a reference, so a caller has to hold the lock for as
// long as it reads or clears the list, not just while calling it.
std::mutex heard_lock;
std::vector<Heard> &heard()
{
    static std::vector<Heard> h;
    return h;
}

// Keeps only "notifymult" messages that carry data; other notifications from the clock source are
// passed over, so the counts in the tests are not disturbed by them.
void *observer_notify(Observer *, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    if (message != gensym("notifymult") || !data) return nullptr;
    auto *m = static_cast<t_itm_notifymult *>(data);
    std::lock_guard guard(heard_lock);
    // A message may come without a time signature; it is then recorded as 0/0, which no match in
    // the tests takes for a real one.
    heard().push_back({m->flags, m->tempo, m->seekfrom, m->seekto, m->state,
                       m->timesignature ? m->timesignature->numerator : 0,
                       m->timesignature ? m->timesignature->denominator : 0});
    return nullptr;
}

t_class *observer_class()
{
    static t_class *c = test_class_new("rwtest_observer", sizeof(Observer), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(observer_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// ---------------------------------------------------------------- the fixture

class Rewire : public AudioTest {
protected:
    // The double is bound to "#SM" before any driver is made, because making the driver already
    // asks the registry for its first port pair. The calls are cleared and stored settings deleted
    // so that checks of defaults do not depend on the tests run before.
    void SetUp() override
    {
        AudioTest::SetUp();
        ASSERT_TRUE(installed().ready);
        registry_ = static_cast<FakeRegistry *>(object_alloc(fake_registry_class()));
        // Kept so TearDown can put the former binding back. RewireMidi replaces this value after
        // it has made a new registry.
        saved_sm_ = gensym("#SM")->s_thing;
        gensym("#SM")->s_thing = &registry_->ob;
        ports().calls.clear();
        forget_rewire_settings();
    }
    // The order matters. The host thread stops first, so no exchange runs during the teardown. The
    // driver is then replaced while the registry is still bound and can take its port deletions.
    // The bridge is closed before the Host built on it goes, and "#SM" is rebound before the
    // object it pointed to is freed. The ports are dropped last, once the driver that held their
    // addresses is gone.
    void TearDown() override
    {
        if (host_) host_->stop();
        send(&dsp()->d_ob, "stop");
        send(&dsp()->d_ob, "driver drv_null");
        // Set by host() once the bridge has answered the open with 1, so tests that never open the
        // device do not close it.
        if (open_) installed().bridge.close();
        host_.reset();
        gensym("#SM")->s_thing = saved_sm_;
        object_free(registry_);
        ports().made.clear();
        forget_rewire_settings();
        AudioTest::TearDown();
    }
    // Run at both ends of a test: at the start against leftovers of an aborted run, at the end so
    // nothing is left for other tests. If no preferences folder can be found, nothing is deleted.
    static void forget_rewire_settings()
    {
        int16_t folder = 0;
        if (preferences_path("", 0, &folder) == 0) {
            path_deletefile("audio@drv_rewire.txt", folder);
            path_deletefile("registry.json", folder);
        }
    }
    // Selecting a driver gives no result to test, so the class name of the driver now in place is
    // compared. When the ReWire driver could not be made, the answer is null.
    t_object *rewire_driver()
    {
        send(&dsp()->d_ob, "driver drv_rewire");
        t_object *d = driver();
        return d && object_classname(d) == gensym("drv_rewire") ? d : nullptr;
    }
    // The driver, with the box made from source playing into the first output at 512 frames a
    // vector; null when a box or the driver is not made.
    t_object *rewire_driver_playing(const char *source)
    {
        t_object *from = object_from(p, source);
        t_object *out = object_from(p, "soundout~ 1");
        if (!from || !out) return nullptr;
        connect(from, 0, out, 0);
        // The audio test relies on this size: it asserts a vector of 512 after the start and
        // expects the second vector of a 1024-frame call at frame 512.
        send(&dsp()->d_ob, "vs 512");
        return rewire_driver();
    }
    // The host opens the device at rate and calls it from its thread.
    void host(int32_t rate = 48000)
    {
        // The open record carries the sample rate at byte 8; the remaining bytes stay zero.
        unsigned char record[16] = {};
        put_at<int32_t>(record, 8, rate);
        ASSERT_EQ(installed().bridge.open(record), 1);
        open_ = true;
        host_ = std::make_unique<Host>(installed().bridge);
        host_->start();
    }
    // Waits until the fake host has seen the launch succeed. Needs host() first, since host_ is
    // null before it; false means the wait ran out.
    bool connected()
    {
        return host_->until([this] { return host_->launched == 1; });
    }
    // Index of the first host event of type after the call from, or -1 within the guard.
    const HostEvent *event_after(int16_t type, int64_t from)
    {
        // The result is a pointer into the host's event list, null when the wait runs out. An
        // event in the call numbered from does not count, so passing the call of an earlier event
        // finds only what came in a later exchange.
        const HostEvent *found = nullptr;
        host_->until([&] {
            // The list is searched from its start on each try, so the earliest matching event is
            // the one returned.
            for (const HostEvent &e : host_->events())
                if (e.type == type && e.call > from) return (found = &e), true;
            return false;
        });
        return found;
    }
    void typed(t_object *x, const char *text) { send(x, text); }

    // Owned by the fixture from SetUp to TearDown; "#SM" only points to it.
    FakeRegistry *registry_ = nullptr;
    t_object *saved_sm_ = nullptr;
    std::unique_ptr<Host> host_;
    bool open_ = false;
};

// Two drivers are made in one test with drv_null between them. The first has to post the
// registration and the second must not, as the registration is then already stored.
TEST_F(Rewire, TheFirstRegistrationIsPostedAndTheSecondSaysNothing)
{
    ConsoleCapture console;
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr) << console.joined();
    // The file there already decides the name; it is left as it was.
    std::string name = installed().name;
    EXPECT_EQ(console.count("Registered " + name + " ReWire Device"), 1u) << console.joined();
    EXPECT_EQ(console.count("Please restart your ReWire mixer application."), 1u);
    EXPECT_EQ(file_contents(installed().config()),
              "name=\"" + name + "\"\r\nchannels=16\r\n");
    // The registration is read back through the registry call, under a key that ends in the
    // device's name. Its value has to be the library copied beside the driver, which shows that
    // the driver finds the library from its own folder.
    t_symbol *path = sysinfo_registry_getstring(
        "HKEY_LOCAL_MACHINE", ("SOFTWARE\\Propellerhead Software\\ReWire\\" + name).c_str(),
        "Device Path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path->s_name), installed().folder + "/RewireBridge.so");
    send(&dsp()->d_ob, "driver drv_null");
    // Without this, the message of the first registration would still be in the capture and the
    // search below would find it.
    console.clear();
    d = rewire_driver();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(console.joined().find("Registered"), std::string::npos) << console.joined();
}

// Each case declares a different state of the ReWire system through the environment and expects
// its own message once, followed by the common advice once.
TEST_F(Rewire, AMissingReWireSystemIsSaidAndNoDriverMade)
{
    struct Case {
        const char *declared;
        const char *said;
    } cases[] = {{"missing", "Unable to load ReWire DLL."},
                 {"absent", "ReWire system not installed."},
                 {"old", "ReWire system version too old."}};
    for (const Case &c : cases) {
        // Lasts for one round of the loop, so the declared state does not reach the next case or a
        // later test.
        ScopedEnv env("ZOL_REWIRE_SYSTEM", c.declared);
        ConsoleCapture console;
        EXPECT_EQ(rewire_driver(), nullptr) << c.declared;
        EXPECT_EQ(console.count(c.said), 1u) << console.joined();
        EXPECT_EQ(console.count("drv_rewire:  please check ReWire installation and restart "
                                "Zol/Vek."),
                  1u)
            << console.joined();
        // Leaves the failed choice behind, so the next round selects the driver anew.
        send(&dsp()->d_ob, "driver drv_null");
    }
}

TEST_F(Rewire, TheDriverAnswersItsQueries)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    // The driver object begins with the common driver header, which is why the object pointer can
    // be read as one.
    auto *h = reinterpret_cast<t_drv_header *>(d);
    EXPECT_EQ(h->d_numinputs, 0);
    EXPECT_EQ(h->d_numoutputs, 16);
    EXPECT_EQ(h->d_maxvectorsize, 8192);
    t_drv_channel_desc c {};
    // Channels are asked for from 0 but named and numbered from 1: index 3 is "ReWire Out 4" with
    // number 4. The index travels in a pointer-sized argument.
    object_method(d, gensym("defchan"), reinterpret_cast<void *>(3), nullptr, &c);
    EXPECT_STREQ(c.c_name->s_name, "ReWire Out 4");
    EXPECT_EQ(c.c_number, 4);
    EXPECT_EQ(c.c_bytespersample, 4);
    EXPECT_EQ(c.c_input, 0);
    int32_t sizes[32] = {}, count = 0;
    // The sizes double from 32 up to the maximum of 8192, which makes nine of them.
    object_method(d, gensym("vschoices"), sizes, &count);
    EXPECT_EQ(std::vector<int32_t>(sizes, sizes + count),
              (std::vector<int32_t> {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192}));
    // The size is passed by address and corrected in place: 20000 comes back as the maximum, 8192.
    int32_t size = 20000;
    object_method(d, gensym("setvs"), &size);
    EXPECT_EQ(size, 8192);
    int32_t rates[32] = {};
    // One rate is offered, the driver's present one; count is overwritten here and does not carry
    // over from the vector sizes.
    object_method(d, gensym("srchoices"), rates, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(rates[0], static_cast<int32_t>(h->d_samplerate));
    t_symbol *name = nullptr;
    // Set to a value that cannot be right, so the 0 expected below proves that the driver wrote
    // it.
    count = -1;
    object_method(d, gensym("driverinfo"), &name, &count, nullptr);
    EXPECT_EQ(name, gensym("drv_rewire"));
    EXPECT_EQ(count, 0);
    // The caller supplies the room for the item names. The option has 17 items, 0 to 16, so the
    // last one, at index 16, reads "16".
    t_symbol *items[64] = {};
    t_drv_option_desc o {};
    o.o_items = items;
    object_method(d, gensym("defoption"), reinterpret_cast<void *>(0), &o);
    EXPECT_STREQ(o.o_label->s_name, "Midi Ports");
    EXPECT_EQ(o.o_message, gensym("nummidiports"));
    EXPECT_EQ(o.o_count, 17);
    EXPECT_EQ(items[16], gensym("16"));
    t_binbuf *b = binbuf_new();
    object_method(d, gensym("saveprefs"), b);
    // The handle starts empty and is filled by binbuf_totext, which reports the length apart; the
    // string is built from that length and does not count on a terminator.
    t_handle text = sysmem_newhandle(0);
    t_ptr_size length = 0;
    ASSERT_EQ(binbuf_totext(b, text, &length), 0);
    // A driver made afresh has version 0 until a "version" line and the low-priority restore.
    EXPECT_EQ(std::string(*text, length), "#AD version 0;\r\n#AD nummidiports 1;\r\n");
    sysmem_freehandle(text);
    object_free(b);
}

// Follows the number of pairs up, down and past both limits, and compares what the registry double
// was asked each time. Only the difference between the old and the new number is made or deleted.
TEST_F(Rewire, MidiPortPairsAreMadeAndDeletedThroughTheRegistry)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    // These two calls come from making the driver itself, whose default is one pair.
    EXPECT_EQ(ports().calls, (std::vector<std::string> {"createinport ReWire 1 midi_drvrewire",
                                                       "createoutport ReWire 1 midi_drvrewire"}));
    ports().calls.clear();
    // Going from 1 to 3 asks for pairs 2 and 3 only; the existing pair 1 is left alone.
    typed(d, "nummidiports 3");
    EXPECT_EQ(ports().calls, (std::vector<std::string> {"createinport ReWire 2 midi_drvrewire",
                                                       "createoutport ReWire 2 midi_drvrewire",
                                                       "createinport ReWire 3 midi_drvrewire",
                                                       "createoutport ReWire 3 midi_drvrewire"}));
    int32_t item = 0;
    object_method(d, gensym("getoption"), reinterpret_cast<void *>(0), &item);
    EXPECT_EQ(item, 3);
    ports().calls.clear();
    // Three pairs give six deletions, from the highest pair down and the input before the output,
    // so the first call names ReWire 3's input and the last ReWire 1's output.
    typed(d, "nummidiports 0");
    EXPECT_EQ(ports().calls.size(), 6u);
    EXPECT_EQ(ports().calls.front(), "deleteinport ReWire 3 midi_drvrewire");
    EXPECT_EQ(ports().calls.back(), "deleteoutport ReWire 1 midi_drvrewire");
    object_method(d, gensym("getoption"), reinterpret_cast<void *>(0), &item);
    EXPECT_EQ(item, 0);
    ports().calls.clear();
    // The number is limited to 256. Starting from 0, that makes 256 inputs and 256 outputs, 512
    // calls.
    typed(d, "nummidiports 300");
    EXPECT_EQ(ports().calls.size(), 512u);
    EXPECT_EQ(ports().calls.back(), "createoutport ReWire 256 midi_drvrewire");
    object_method(d, gensym("getoption"), reinterpret_cast<void *>(0), &item);
    EXPECT_EQ(item, 256);
    // A port beyond the slots is refused.
    t_sysmidi_port extra {};
    extra.name = gensym("extra");
    // All 256 input slots are taken by now. The driver answers -1 through the pointer-sized
    // result, so it is cast back to a number before the comparison.
    EXPECT_EQ(reinterpret_cast<t_atom_long>(
                  object_method(d, gensym("attachmidiinput"), &extra)), -1);
    // A negative number is taken as 0, so all the pairs go again.
    typed(d, "nummidiports -5");
    object_method(d, gensym("getoption"), reinterpret_cast<void *>(0), &item);
    EXPECT_EQ(item, 0);
    // Without the registry the request is refused with a message.
    gensym("#SM")->s_thing = nullptr;
    ConsoleCapture console;
    typed(d, "nummidiports 2");
    EXPECT_EQ(console.count("drv_rewire: can't get sysmidi object."), 1u) << console.joined();
    // Bound again so that the change of driver in TearDown still finds the double.
    gensym("#SM")->s_thing = &registry_->ob;
}

// The fixture's host() is not called here, so no one has opened the device when the start is asked
// for.
TEST_F(Rewire, StartWithoutAHostSaysSo)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    ConsoleCapture console;
    object_method(d, gensym("start"));
    EXPECT_EQ(console.count("drv_rewire: error starting audio.  Is ReWire mixer running?"), 1u)
        << console.joined();
}

// A connected host that makes no calls has to give the timeout message and not the one for an
// absent mixer. The start is sent straight to the driver and not through the engine.
TEST_F(Rewire, AStartTheAudioThreadNeverTakesUpTimesOut)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    host();
    ASSERT_TRUE(connected());
    host_->pause(true);  // no exchange: the request stays pending
    ConsoleCapture console;
    object_method(d, gensym("start"));
    EXPECT_EQ(console.count("drv_rewire: timeout waiting for audio to start"), 1u)
        << console.joined();
    EXPECT_EQ(console.joined().find("error starting audio"), std::string::npos);
    // Once the host calls again the buffers are made and the next start succeeds at once.
    host_->pause(false);
    // The mark is taken after the host resumes, and more than three further calls are awaited,
    // which leaves time for an exchange to take up the pending request before the second start.
    int64_t mark = host_->calls();
    ASSERT_TRUE(host_->until([&] { return host_->calls() > mark + 3; }));
    console.clear();
    object_method(d, gensym("start"));
    EXPECT_EQ(console.joined(), "");
}

TEST_F(Rewire, BeforeTheHostSpeaksTheClockSourceReportsFourFour)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    t_itm_clocksource *source = itm_clocksource_getnamed(gensym("rewire"), 0);
    ASSERT_NE(source, nullptr);
    int32_t numerator = 0, denominator = 0;
    source->gettimesignature(source, nullptr, &numerator, &denominator);
    EXPECT_EQ(numerator, 4);
    EXPECT_EQ(denominator, 4);
    double rate = reinterpret_cast<t_drv_header *>(d)->d_samplerate;
    double bpm = 0, sr = 0;
    source->gettempo(source, nullptr, &bpm);
    source->getsr(source, nullptr, &sr);
    // The driver may not have a rate yet, as no host has opened the device; the clock source then
    // reports 44100.
    EXPECT_DOUBLE_EQ(sr, rate > 0 ? rate : 44100.0);
    EXPECT_DOUBLE_EQ(bpm, sr / 120.0 * 60.0);
    EXPECT_EQ(source->getstate(source, nullptr), 0);
}

// The device is opened with no ReWire driver selected, so the library alone has to answer the
// host's calls.
TEST_F(Rewire, WithoutADriverTheHostGetsSilenceOnEveryWantedChannel)
{
    host();
    host_->change([](rewire_host::Transport &t) { t.channels = 5; });
    // A changed setting applies from a later call on, so three more calls are awaited before the
    // buffers are judged.
    int64_t seen = host_->calls();
    ASSERT_TRUE(host_->until([&] { return host_->calls() > seen + 2; }));
    host_->main_thread([&] {
        for (int32_t c = 0; c < 5; ++c) {
            EXPECT_TRUE(host_->served(c)) << c;
            // The first and last of the 512 frames are checked, so a buffer cleared only in part
            // would show.
            EXPECT_EQ(host_->sample(c, 0), 0.0f);
            EXPECT_EQ(host_->sample(c, 511), 0.0f);
        }
        EXPECT_FALSE(host_->served(5));
        EXPECT_EQ(host_->sample(5, 0), 7.0f) << "a channel the host did not want is left alone";
        return 0;
    });
    // With no driver there, the launch is refused with 106; the port table test gets 1 from the
    // same call while a driver is connected.
    EXPECT_EQ(installed().bridge.launch(), 106);
    EXPECT_EQ(installed().bridge.launched(), 0);
    unsigned char bus[64] = {};
    EXPECT_EQ(installed().bridge.bus_info(0, bus), 0) << "not connected: nothing answered";
}

// Uses the second copy of the library, whose folder holds nothing else, so the name and channel
// count seen here come from the library and not from the file written for the other copy.
TEST_F(Rewire, WithoutAConfigurationFileTheDeviceIsZolWithSixteenChannels)
{
    rewire_host::Exports &lone = installed().lone_bridge;
    unsigned char info[rwdef_info_size] = {};
    ASSERT_EQ(lone.device_info(info), 1);
    std::string name(reinterpret_cast<char *>(info) + rwdef_info_name);
    EXPECT_EQ(name, "Zol");
    EXPECT_EQ(get_at<int32_t>(info, rwdef_info_channels), 16);
    // The names lie in fixed fields of 32 bytes: the first at the start of the table, the
    // sixteenth, "Zol 16", 480 bytes further on.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(std::string(reinterpret_cast<char *>(info) + rwdef_info_channel_names + 32 * i),
                  "Zol " + std::to_string(i + 1));
    EXPECT_EQ(get_at<int32_t>(info, rwdef_info_version), 1000000);
    EXPECT_EQ(get_at<int32_t>(info, rwdef_info_max_events), 512);
    EXPECT_EQ(info[rwdef_info_default_set], 3);
    EXPECT_EQ(info[rwdef_info_stereo_set], 1);
    int32_t version = 0;
    char own[32] = {};
    // The version and the name are also available through this shorter call, which has to agree
    // with the full record.
    lone.name_and_version(&version, own);
    EXPECT_EQ(version, 1000000);
    EXPECT_EQ(std::string(own), name);
}

// ---------------------------------------------------------------- with a host

TEST_F(Rewire, TransportRequestsReachTheHost)
{
    // The driver is made before the host opens the device, so the launch awaited by connected()
    // finds it there.
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    host();
    ASSERT_TRUE(connected());
    // Taken before the requests are sent, so the search finds only events that arrive after this
    // point.
    int64_t mark = host_->calls();
    typed(d, "tempo 0");  // no length: nothing is sent
    typed(d, "bpm 120.5");
    const HostEvent *e = event_after(rwdef_ev_tempo, mark);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a, 120500);
    // Tempo travels as thousandths of a beat per minute: 120.5 becomes 120500. The search moves on
    // from this event's call.
    mark = e->call;
    // Since "tempo 0" was sent before "bpm 120.5" and the latter has arrived, a total of one tempo
    // event shows that the former produced none.
    host_->main_thread([&] {
        int32_t tempi = 0;
        for (const HostEvent &h : host_->events()) tempi += h.type == rwdef_ev_tempo;
        EXPECT_EQ(tempi, 1);
        return 0;
    });
    // The signature is packed in one number, the numerator in the low byte and the denominator in
    // the next: 3 and 8 give 3 + 8 * 256 = 2051. The mask drops whatever the upper half holds.
    typed(d, "signature 3 8");
    typed(d, "loop 1. 2.5 1");
    e = event_after(rwdef_ev_signature, mark);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a & 0xFFFF, 3 | 8 << 8);
    // Searched from the same mark as the signature, so the two events may arrive in one call or in
    // either order. Positions count 15360 to the quarter note: 1 is 15360 and 2.5 is 38400.
    e = event_after(rwdef_ev_loop, mark);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a, 15360);
    EXPECT_EQ(e->b, 38400);
    mark = e->call;
    // The host not playing, a reposition goes out as it is.
    typed(d, "reposition 2.5");
    e = event_after(rwdef_ev_reposition, mark);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a, 38400);
    mark = e->call;
    // While the host plays: stop, the reposition once stopped, then play at least 5 calls on.
    host_->change([](rewire_host::Transport &t) { t.playing = 1; });
    typed(d, "reposition 1.");
    e = event_after(rwdef_ev_stop, mark);
    ASSERT_NE(e, nullptr);
    int64_t stopped = e->call;
    // The fake host still reports that it plays, so a reposition in the list by now would have
    // gone out too early.
    host_->main_thread([&] {
        for (const HostEvent &h : host_->events())
            EXPECT_FALSE(h.type == rwdef_ev_reposition && h.call > mark) << "not before the stop";
        return 0;
    });
    host_->change([](rewire_host::Transport &t) { t.playing = 0; });
    // The fake host has now reported that it stopped, which is what the held-back reposition waits
    // for. It has to come in a call after the stop's, as event_after leaves out the call it is
    // given.
    e = event_after(rwdef_ev_reposition, stopped);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a, 15360);
    int64_t repositioned = e->call;
    e = event_after(rwdef_ev_play, repositioned);
    ASSERT_NE(e, nullptr);
    EXPECT_GE(e->call - repositioned, 5);
}

// The requests pile up while the host is paused, so they all meet one exchange with room for eight
// events.
TEST_F(Rewire, EventsBeyondTheHostsRoomAreDropped)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    host();
    host_->change([](rewire_host::Transport &t) { t.capacity = 8; });
    ASSERT_TRUE(connected());
    int64_t seen = host_->calls();
    // Lets the smaller capacity take effect before the host is paused.
    ASSERT_TRUE(host_->until([&] { return host_->calls() > seen + 2; }));
    host_->pause(true);
    for (int i = 1; i <= 100; ++i) typed(d, ("bpm " + std::to_string(i)).c_str());
    // The count of calls stands still during the pause, so every call after the resumption lies
    // beyond this mark.
    int64_t mark = host_->calls();
    host_->pause(false);
    // Several calls are let pass, so events that were put off and not dropped would turn up in the
    // count.
    ASSERT_TRUE(host_->until([&] { return host_->calls() > mark + 5; }));
    host_->main_thread([&] {
        std::vector<int32_t> tempi;
        for (const HostEvent &e : host_->events())
            if (e.type == rwdef_ev_tempo && e.call > mark) tempi.push_back(e.a);
        EXPECT_EQ(tempi.size(), 8u) << "the rest of the vector's events are dropped";
        if (!tempi.empty()) {
            // The earliest requests are the ones kept: "bpm 1" comes first, as 1000. The test for
            // an empty list is needed because the EXPECT above does not end the function.
            EXPECT_EQ(tempi.front(), 1000);
        }
        return 0;
    });
}

// 256 ports fill 16 buses of 16 channels. Bus 15, channel 15 is slot 15 * 16 + 15 = 255, which
// holds "ReWire 256"; its name serves as the sign that the whole table has arrived.
TEST_F(Rewire, TheHostSeesThePortTableOfEverySixteenBuses)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    host();
    ASSERT_TRUE(connected());
    typed(d, "nummidiports 256");
    rewire_host::Exports &x = installed().bridge;
    // The table reaches the host with a later exchange; until then the host sees the old one.
    auto table_shows = [&](uint32_t buses, const char *last) {
        // The bus mask and the last name are checked together, so the wait ends only when both the
        // summary and the port's own record show the new table.
        return host_->until([&] {
            unsigned char info[64] = {}, c[80] = {};
            uint16_t id[2] = {15, 15};
            x.channel_info(id, c);
            return x.event_info(info) == 1 && get_at<uint32_t>(info, 4) == buses &&
                   std::string(reinterpret_cast<char *>(c) + 36) == last;
        });
    };
    ASSERT_TRUE(table_shows(0xFFFF, "ReWire 256"));
    host_->main_thread([&] {
        unsigned char info[64] = {};
        EXPECT_EQ(x.event_info(info), 1);
        EXPECT_EQ(get_at<uint32_t>(info, 4), 0xFFFFu);
        for (uint16_t bus : {0, 7, 15}) {
            unsigned char b[64] = {};
            // Filled with a letter first, so the 0 expected below proves that the library wrote an
            // empty name there.
            b[8] = 'x';
            EXPECT_EQ(x.bus_info(bus, b), 1);
            EXPECT_EQ(get_at<uint32_t>(b, 4), 0xFFFFu) << bus;
            EXPECT_EQ(b[8], 0) << bus;
        }
        uint16_t id[2] = {15, 15};
        unsigned char c[80] = {};
        EXPECT_EQ(x.channel_info(id, c), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(c) + 36), "ReWire 256");
        // Notes take the 16 bytes from 4 to 19, one bit each. The last byte is 0x7F, so its top
        // bit, note 127, is clear. Controllers follow in bytes 20 to 35, with the last byte full,
        // and the name begins at 36.
        EXPECT_EQ(c[4], 0xFF);
        EXPECT_EQ(c[19], 0x7F) << "notes 0 to 126";
        EXPECT_EQ(c[35], 0xFF) << "controllers 0 to 127";
        unsigned char k[48] = {};
        EXPECT_EQ(x.controller_info(id, 7, k), 1);
        EXPECT_EQ(k[4], 1);
        EXPECT_EQ(get_at<int16_t>(k, 8), 127);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(k) + 10), "Ctrl 7");
        return 0;
    });
    // Taken before the table shrinks, so that only the announcement of this change can satisfy the
    // wait.
    int64_t mark = host_->calls();
    typed(d, "nummidiports 1");
    ASSERT_NE(event_after(rwdef_ev_info_changed, mark), nullptr) << "the host hears of it";
    ASSERT_TRUE(table_shows(1, ""));
    host_->main_thread([&] {
        unsigned char info[64] = {};
        EXPECT_EQ(x.event_info(info), 1);
        EXPECT_EQ(get_at<uint32_t>(info, 4), 1u);
        unsigned char c[80] = {};
        // Bus 3, channel 4 is slot 52, which was "ReWire 53" in the full table and is gone now.
        // The record starts as zeros, so a name byte of 0 means nothing was written.
        uint16_t gone[2] = {3, 4};
        EXPECT_EQ(x.channel_info(gone, c), 1);
        EXPECT_EQ(c[36], 0) << "an inactive record is not filled";
        EXPECT_EQ(x.launch(), 1);
        return 0;
    });
}

// A signal whose every sample is the number of vectors run before, and that sends one MIDI
// note on the driver's first output port per vector, from the audio thread.
struct Counter {
    // First member, as the signal system treats the object as a t_pxobject.
    t_pxobject ob;
};
// Raised on the audio thread and not set back between runs, so tests compare neighbouring vectors
// with each other and do not expect fixed values.
std::atomic<int32_t> vectors_run {0};

void counter_perform(t_object *, t_object *, double **, int32_t, double **outs, int32_t,
                     int32_t n, int32_t, void *) noexcept
{
    // fetch_add gives the number before the increase, and the whole vector gets it. A sample thus
    // tells which vector it belongs to, and a border between vectors shows as a step of 1.
    int32_t v = vectors_run.fetch_add(1);
    for (int32_t i = 0; i < n; ++i) outs[0][i] = v;
    // The port list is filled when the driver is made, before the engine starts, and TearDown
    // stops the engine before the driver deletes its ports. The note has the vector number as its
    // velocity, kept to seven bits: vector 130 sends 2.
    for (t_sysmidi_port &p : ports().made)
        if (p.id == 0 && p.name == gensym("ReWire 1"))
            object_method(current_driver(), gensym("sendbytes"), &p, nullptr,
                          reinterpret_cast<void *>(0x93), reinterpret_cast<void *>(60),
                          reinterpret_cast<void *>(v & 0x7F));
}

void *counter_dsp64(Counter *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    dsp_add64(chain, &x->ob.z_ob, counter_perform, 0, nullptr);
    return nullptr;
}

// Declared ahead because the class needs the constructor's address while the constructor needs the
// class.
void *counter_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *counter_class()
{
    static t_class *c = signal_class("rwtest_count", reinterpret_cast<method>(counter_dsp64),
                                     reinterpret_cast<method>(counter_new));
    return c;
}

void *counter_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Counter *>(object_alloc(counter_class()));
    if (!x) return nullptr;
    // No signal inputs; the single signal outlet is made on the next line.
    z_dsp_setup(&x->ob, 0);
    outlet_new(x, "signal");
    return x;
}

// One long run with the engine on: first audio, then MIDI offsets, then the host's transport as
// the clock source reports it. Each transport step starts from the state the one before it left.
TEST_F(Rewire, EngineAudioAndMidiReachTheHostVectorByVector)
{
    // The class has to exist before the box "rwtest_count" is made from its name.
    counter_class();
    t_object *d = rewire_driver_playing("rwtest_count");
    ASSERT_NE(d, nullptr);
    host();
    host_->change([](rewire_host::Transport &t) {
        t.frames = 1024;
        t.channels = 3;
    });
    ASSERT_TRUE(connected());
    // Attached before the engine starts, so the first announcement is not missed.
    t_object *observer = static_cast<t_object *>(object_alloc(observer_class()));
    t_itm_clocksource *source = itm_clocksource_getnamed(gensym("rewire"), 0);
    ASSERT_EQ(object_attach_byptr_register(observer, source, gensym("nobox")), ZOL_ERR_NONE);
    {
        std::lock_guard guard(heard_lock);
        heard().clear();
    }
    send(&dsp()->d_ob, "start");
    ASSERT_EQ(reinterpret_cast<t_drv_header *>(d)->d_vectorsize, 512);
    // Two vectors a call: the second fills the second half.
    int64_t mark = host_->calls();
    // The wait ends when the second half of the buffer holds the number following that of the
    // first half. Asking for a value above 0 rules out a buffer of silence and the very first
    // vector.
    ASSERT_TRUE(host_->until([&] {
        return host_->calls() > mark + 3 && host_->served(0) &&
               host_->sample(0, 512) == host_->sample(0, 0) + 1 && host_->sample(0, 0) > 0;
    })) << host_->sample(0, 0) << " " << host_->sample(0, 512);
    // Within each half the first and last sample agree, so each vector fills exactly its own 512
    // frames.
    host_->main_thread([&] {
        EXPECT_EQ(host_->sample(0, 511), host_->sample(0, 0));
        EXPECT_EQ(host_->sample(0, 1023), host_->sample(0, 512));
        // Channels the engine does not use are not served: the host leaves them silent.
        EXPECT_FALSE(host_->served(1));
        EXPECT_FALSE(host_->served(2));
        return 0;
    });
    // The MIDI note of the second vector of a call comes at offset 512.
    ASSERT_TRUE(host_->until([&] {
        bool first = false, second = false;
        // Events from before the mark are left out. The field a is the frame offset within the
        // host's call, so the two vectors of a call give 0 and 512.
        for (const HostEvent &e : host_->events()) {
            if (e.type != rwdef_ev_midi || e.call <= mark) continue;
            first |= e.a == 0;
            second |= e.a == 512;
        }
        return first && second;
    }));
    // The host's transport reaches the clock source, each change announced once.
    auto wait_heard = [&](const std::function<bool(const Heard &)> &match) {
        // Looks once for each host call, at most 3000 times. The lock is taken only after the
        // wait, so the thread that delivers notifications is not held up while this one sleeps.
        for (int tries = 0; tries < 3000; ++tries) {
            int64_t seen = host_->calls();
            if (!host_->until([&] { return host_->calls() > seen; })) return false;
            std::lock_guard guard(heard_lock);
            for (const Heard &h : heard())
                if (match(h)) return true;
        }
        return false;
    };
    EXPECT_TRUE(wait_heard([](const Heard &h) { return h.mask == 11; }));
    {
        std::lock_guard guard(heard_lock);
        // Emptied before the tempo changes, so what is counted next belongs to that change alone.
        heard().clear();
    }
    host_->change([](rewire_host::Transport &t) { t.tempo = 90000; });
    EXPECT_TRUE(wait_heard([](const Heard &h) { return h.mask == 1; }));

    mark = host_->calls();
    // Ten more calls at two vectors each give at least twenty vectors in which an announcement
    // could wrongly be repeated.
    ASSERT_TRUE(host_->until([&] { return host_->calls() > mark + 10; }));
    {
        std::lock_guard guard(heard_lock);
        int32_t tempi = 0;
        for (const Heard &h : heard()) tempi += (h.mask & 1) != 0;
        EXPECT_EQ(tempi, 1) << "announced once, not on every vector";
        for (const Heard &h : heard())
            if (tempi != 1) ADD_FAILURE() << "heard " << h.mask << " " << h.tempo;
        EXPECT_NEAR(heard()[0].tempo, 90.0, 1e-9);
        heard().clear();
    }
    // Both values change in one step, and one notification has to carry both: 8 for the signature
    // and 1 for the tempo make 9.
    host_->change([](rewire_host::Transport &t) {
        t.tempo = 100000;
        t.numerator = 3;
    });
    EXPECT_TRUE(wait_heard([](const Heard &h) {
        return h.mask == 9 && h.numerator == 3 && h.denominator == 4;
    }));
    // 16 quarter notes forward, which is 7680 ticks at 480 to the quarter. The calls awaited next
    // let the clock source take up that position, so the return to 0 is heard as a jump from 7680.
    host_->change([](rewire_host::Transport &t) { t.position = 16 * 15360; });
    mark = host_->calls();
    ASSERT_TRUE(host_->until([&] { return host_->calls() > mark + 3; }));
    host_->change([](rewire_host::Transport &t) { t.position = 0; });
    EXPECT_TRUE(wait_heard([](const Heard &h) {
        return h.mask == 4 && h.from == 7680.0 && h.to == 0.0;
    }));
    // A host tempo of 0 has no quarter-note length: the last tempo stays.
    host_->change([](rewire_host::Transport &t) { t.tempo = 0; });
    mark = host_->calls();
    ASSERT_TRUE(host_->until([&] { return host_->calls() > mark + 3; }));
    double bpm = 0;
    source->gettempo(source, nullptr, &bpm);
    EXPECT_DOUBLE_EQ(bpm, 100.0);
    // Starts at -1, so the 0 expected below must have been written by the clock source.
    double ticks = -1;
    source->getticks(source, nullptr, &ticks);
    EXPECT_EQ(ticks, 0.0);
    int32_t numerator = 0, denominator = 0;
    source->gettimesignature(source, nullptr, &numerator, &denominator);
    EXPECT_EQ(numerator, 3);
    // The observer is detached while both objects exist, before it is freed.
    object_detach_byptr(observer, source);
    object_free(observer);
    send(&dsp()->d_ob, "stop");
}

TEST_F(Rewire, AHostSilentForFourSecondsStopsTheEngineAndReconnectsLater)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    host();
    ASSERT_TRUE(connected());
    send(&dsp()->d_ob, "start");
    // The library's wake semaphore: a driver that closes its end releases it once, which is
    // what this test waits for while the host stays quiet.
    char wake_name[256];
    // The semaphore's name is derived from the device name, so the test opens the very one that
    // the library and the driver of this process use.
    ASSERT_TRUE(rewire::object_name(installed().name.c_str(), rewire::obj_c3, wake_name,
                                    sizeof wake_name));
    t_os_sem wake {};
    ASSERT_EQ(os_sem_open(wake_name, &wake), 0);
    host_->pause(true);
    // Past 4 s without an exchange the driver's watchdog ends the link and the driver closes.
    EXPECT_EQ(os_sem_timedwait(&wake, 30000), 0) << "the driver never let go";
    os_sem_close(wake_name, &wake);
    int64_t mark = host_->calls();
    host_->pause(false);
    // The mark was taken during the pause, so this event has to come from a call after the host's
    // return. A new launch is then awaited as proof of the reconnection.
    ASSERT_NE(event_after(rwdef_ev_info_changed, mark), nullptr);
    ASSERT_TRUE(host_->until([&] { return host_->launched == 1; }));
    // The engine was asked to stop, at low priority.
    sched_dequeue();
    EXPECT_EQ(sys_getdspstate(), 0);
}

TEST_F(Rewire, AStartWithoutAHostStopsTheEngineLater)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    ConsoleCapture console;
    // Sent to the engine and not to the driver, unlike the plain start test, because the state of
    // the engine is what is checked here.
    send(&dsp()->d_ob, "start");
    EXPECT_EQ(console.count("drv_rewire: error starting audio.  Is ReWire mixer running?"), 1u)
        << console.joined();
    // The stop waits at low priority: the engine still runs until the queue is served.
    EXPECT_EQ(sys_getdspstate(), 1);
    // Serving the queue by hand runs the pending stop at a known moment, so both states can be
    // checked without a wait.
    sched_dequeue();
    EXPECT_EQ(sys_getdspstate(), 0);
}

// ---------------------------------------------------------------- the ReWire ports' MIDI driver

// The real MIDI registry, made afresh with only the ReWire ports' driver loaded.
class RewireMidi : public Rewire {
protected:
    // The base class binds its double first; here the real registry takes over. The value kept for
    // TearDown has to change as well, or the base class would bind "#SM" to an object that may
    // have just been freed. The driver folder holds one file, so no other MIDI driver gets loaded.
    void SetUp() override
    {
        Rewire::SetUp();
        if (t_object *old = sysmidi_registry()) object_free(old);
        sysmidi_init();
        ASSERT_NE(sysmidi_registry(), nullptr);
        saved_sm_ = sysmidi_registry();
        int16_t folder = 0;
        ASSERT_EQ(path_frompathname(installed().midi_folder().c_str(), &folder, nullptr), 0);
        sysmidi_loadfolder(folder);
        drop_packets();
    }
    // The base class goes first, so the ReWire driver gives up its ports while the registry still
    // exists. The registry is then freed and made afresh for whatever test comes next.
    void TearDown() override
    {
        Rewire::TearDown();
        drop_packets();
        if (t_object *r = sysmidi_registry()) object_free(r);
        sysmidi_init();
    }
    // Empties the input queue. A packet with a separate block leaves it to the reader to free; a
    // failed read ends the loop, so it cannot spin on a queue that still claims to hold something.
    static void drop_packets()
    {
        t_sysmidi_packetheader header;
        t_sysmidi_packet packet;
        while (sysmidi_hasinput() &&
               sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0)
            if (packet.block) sysmem_freeptr(packet.block);
    }
    static t_sysmidi_port *port(const char *name, bool input)
    {
        return sysmidi_nametoport(gensym(name), input ? 1 : 0);
    }
    // Sends the same message with the same two arguments that the driver sends, which lets a test
    // ask for a port the driver did not want.
    static void ask_registry(const char *selector, const char *name)
    {
        t_atom av[2];
        atom_setsym(av, gensym(name));
        atom_setsym(av + 1, gensym("midi_drvrewire"));
        typedmess(sysmidi_registry(), gensym(selector), 2, av);
    }
    static int32_t slots(t_object *d)
    {
        // Stays -1 if the driver does not answer, which no expected number matches.
        int32_t item = -1;
        object_method(d, gensym("getoption"), reinterpret_cast<void *>(0), &item);
        return item;
    }
};

TEST_F(RewireMidi, PortsExistOnlyWhileTheReWireDriverAsksForThem)
{
    t_object *midi = sysmidi_driverbyname(gensym("midi_drvrewire"));
    ASSERT_NE(midi, nullptr) << "loaded from the drivers folder and usable";
    // Without a ReWire driver the MIDI driver makes nothing, and says why when asked.
    EXPECT_EQ(port("ReWire 1", true), nullptr);
    EXPECT_EQ(port("ReWire 1", false), nullptr);
    {
        ConsoleCapture console;
        // Asked directly, with no ReWire driver in place, to bring out the refusal message.
        ask_registry("createinport", "ReWire 9");
        EXPECT_EQ(console.count("midi_drvrewire: no ReWire driver running, port ReWire 9 not made"),
                  1u)
            << console.joined();
        EXPECT_EQ(port("ReWire 9", true), nullptr);
    }
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    for (bool input : {true, false}) {
        t_sysmidi_port *p = port("ReWire 1", input);
        ASSERT_NE(p, nullptr) << input;
        EXPECT_EQ(p->driver, midi);
        EXPECT_EQ(p->drivervalue, 0) << "the slot the ReWire driver gave it";
        EXPECT_TRUE(p->enabled);
    }
    EXPECT_EQ(slots(d), 1);
    struct Step {
        int32_t wanted;
        int32_t slots;
        const char *last_present;
        const char *first_absent;
    } steps[] = {{3, 3, "ReWire 3", "ReWire 4"},
                 {1, 1, "ReWire 1", "ReWire 2"},
                 {300, 256, "ReWire 256", "ReWire 257"},
                 {0, 0, nullptr, "ReWire 1"}};
    // Each step starts from the number the last one left: up to 3, down to 1, up to the limit and
    // down to none. The last port present and the first one absent pin the border on both sides,
    // for inputs and outputs alike.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.wanted);
        typed(d, ("nummidiports " + std::to_string(step.wanted)).c_str());
        EXPECT_EQ(slots(d), step.slots);
        for (bool input : {true, false}) {
            if (step.last_present) {
                EXPECT_NE(port(step.last_present, input), nullptr) << input;
            }
            EXPECT_EQ(port(step.first_absent, input), nullptr) << input;
        }
    }
    // Every slot taken: a port more is refused and not kept.
    typed(d, "nummidiports 256");
    {
        ConsoleCapture console;
        // All 256 output slots are in use, so the MIDI driver refuses the port and the registry
        // does not keep it.
        ask_registry("createoutport", "extra");
        EXPECT_EQ(console.count("midi_drvrewire: no ReWire slot for port extra"), 1u)
            << console.joined();
        EXPECT_EQ(port("extra", false), nullptr);
    }
    // The ReWire driver going takes its ports with it.
    send(&dsp()->d_ob, "driver drv_null");
    EXPECT_EQ(port("ReWire 1", true), nullptr);
    EXPECT_EQ(port("ReWire 256", false), nullptr);
    // Only the ports went; the MIDI driver itself is still loaded and the same object as before.
    EXPECT_EQ(sysmidi_driverbyname(gensym("midi_drvrewire")), midi);
}

TEST_F(RewireMidi, ANoteSentOnAReWirePortReachesTheHost)
{
    t_object *d = rewire_driver();
    ASSERT_NE(d, nullptr);
    typed(d, "nummidiports 2");
    host();
    ASSERT_TRUE(connected());
    // The second port is slot 1: bus 1 / 16 = 0, channel 1 % 16 = 1. The event's bus and channel
    // fields are expected to match.
    t_sysmidi_port *out = port("ReWire 2", false);
    ASSERT_NE(out, nullptr);
    int64_t mark = host_->calls();
    sysmidi_sendbytes(out, 1, 0xF8, 0, 0);   // a clock byte: no ReWire event carries it
    sysmidi_sendbytes(out, 1, 0xF0, 0, 0);   // nor a system-exclusive byte
    // Sent after the two system bytes, so if either of them had become an event, the search below
    // would meet it first. The status reaches the host as 0x90: the channel is carried in a field
    // of its own.
    sysmidi_sendbytes(out, 3, 0x91, 60, 100);
    const HostEvent *e = event_after(rwdef_ev_midi, mark);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a, 0) << "frame offset";
    EXPECT_EQ(get_at<int16_t>(e->bytes.data(), 12), 0) << "bus of slot 1";
    EXPECT_EQ(get_at<int16_t>(e->bytes.data(), 14), 1) << "channel of slot 1";
    EXPECT_EQ(get_at<int16_t>(e->bytes.data(), 16), 0x90);
    EXPECT_EQ(get_at<int16_t>(e->bytes.data(), 18), 60);
    EXPECT_EQ(get_at<int16_t>(e->bytes.data(), 20), 100);
    int64_t seen = host_->calls();
    // Further calls are awaited so that a late event for a system byte would be in the list before
    // the count.
    ASSERT_TRUE(host_->until([&] { return host_->calls() > seen + 3; }));
    host_->main_thread([&] {
        int32_t midi = 0;
        for (const HostEvent &h : host_->events()) midi += h.type == rwdef_ev_midi && h.call > mark;
        EXPECT_EQ(midi, 1) << "the system bytes were dropped";
        return 0;
    });
}

// Builds one MIDI event as the host passes it in: type at byte 0, frame offset at 4, then bus,
// channel, status and two data values as 16-bit fields from byte 12. The bus is fixed at 0, so
// channel n means port n + 1.
std::array<unsigned char, 24> host_note(int32_t offset, int16_t channel, int16_t status,
                                        int16_t first, int16_t second)
{
    std::array<unsigned char, 24> e {};
    put_at<int16_t>(e.data(), 0, rwdef_ev_midi);
    put_at<int32_t>(e.data(), 4, offset);
    put_at<int16_t>(e.data(), 12, 0);
    put_at<int16_t>(e.data(), 14, channel);
    put_at<int16_t>(e.data(), 16, status);
    put_at<int16_t>(e.data(), 18, first);
    put_at<int16_t>(e.data(), 20, second);
    return e;
}

TEST_F(RewireMidi, HostMidiIsQueuedByTheSchedulerAtItsFrameOffset)
{
    t_object *d = rewire_driver_playing("zaconst 0.5 a");
    // The engine needs something to play, and the first served channel then shows that it is
    // running before any MIDI is sent.
    ASSERT_NE(d, nullptr);
    typed(d, "nummidiports 2");
    host();
    ASSERT_TRUE(connected());
    send(&dsp()->d_ob, "start");
    int64_t mark = host_->calls();
    ASSERT_TRUE(host_->until([&] { return host_->calls() > mark + 3 && host_->served(0); }));
    double rate = reinterpret_cast<t_drv_header *>(d)->d_samplerate;
    ASSERT_GT(rate, 0);
    // Two notes 2400 frames apart on the second port, a program change 2400 frames later, and
    // an event for a port that does not exist. The first lies far enough ahead (200 ms at
    // 48 kHz) that the vector's base time is not yet past when the three are scheduled.
    host_->change([](rewire_host::Transport &t) {
        // Channel 1 is "ReWire 2". At 48 kHz the three offsets are 200, 250 and 300 ms. The last
        // event names channel 9, which would be "ReWire 10" when only two ports exist.
        t.events.push_back(host_note(9600, 1, 0x90, 61, 11));
        t.events.push_back(host_note(12000, 1, 0x90, 62, 12));
        t.events.push_back(host_note(14400, 1, 0xC0, 5, 0));
        t.events.push_back(host_note(0, 9, 0x90, 63, 13));
    });
    // Holds its own copy of the bytes, as a packet's block is freed right after it is read.
    struct Got {
        t_sysmidi_port *port;
        double time;
        std::vector<unsigned char> bytes;
    };
    std::vector<Got> got;
    t_sysmidi_port *in = port("ReWire 2", true);
    ASSERT_NE(in, nullptr);
    // The deliveries wait on the scheduler: it is ticked here between host calls, which also
    // pace the wait, until the three packets are queued. Its time may be ahead of the timer's
    // (another test of the program moved it on by hand): the ticks go on from it at the timer's
    // pace, as the driver's times are the scheduler's.
    double scheduled = 0.0;
    clock_getftime(&scheduled);
    const double ahead = std::max(0.0, scheduled - systimer_gettime());
    ASSERT_TRUE(host_->until([&] {
        // The scheduler is moved on only while nothing is waiting, so queued packets are read
        // before time advances further.
        if (!sysmidi_hasinput()) sure_tick(systimer_gettime() + ahead);
        t_sysmidi_packetheader header;
        t_sysmidi_packet packet;
        while (sysmidi_hasinput() &&
               sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0) {
            // The bytes are either in a separate block or inside the packet itself; the header's
            // length holds for both. They are copied before the block is freed.
            const unsigned char *b = packet.block ? packet.block : packet.inplace;
            got.push_back({header.port, header.time,
                           std::vector<unsigned char>(b, b + header.length)});
            if (packet.block) sysmem_freeptr(packet.block);
        }
        return got.size() >= 3;
    }));
    // Three and not four: the event for the port that does not exist must not have been queued.
    ASSERT_EQ(got.size(), 3u);
    for (const Got &g : got) {
        EXPECT_EQ(g.port, in);
        EXPECT_EQ(g.time, std::floor(g.time)) << "at whole milliseconds";
    }
    EXPECT_EQ(got[0].bytes, (std::vector<unsigned char> {0x90, 61, 11}));
    EXPECT_EQ(got[1].bytes, (std::vector<unsigned char> {0x90, 62, 12}));
    // A program change has one data byte, so the packet is two bytes long and the event's second
    // value is left out.
    EXPECT_EQ(got[2].bytes, (std::vector<unsigned char> {0xC0, 5}));
    // Stamped with the time each was scheduled for: the frame offsets apart, in milliseconds.
    double apart = 2400 * 1000.0 / rate;
    // At 48 kHz, 2400 frames are 50 ms. The stamps are whole milliseconds, so the distance between
    // two of them may differ from the exact value by up to 1.
    EXPECT_NEAR(got[1].time - got[0].time, apart, 1.0);
    EXPECT_NEAR(got[2].time - got[1].time, apart, 1.0);
    send(&dsp()->d_ob, "stop");
}

}  // namespace drv_rewire_test
