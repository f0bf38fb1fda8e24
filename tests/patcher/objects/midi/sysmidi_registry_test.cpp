// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry with the loopback driver: numbering ports, letters, switches and the
   mapping count, the settings file written and read back, port requests and their errors,
   box arguments that name ports, marked and deleted ports, and driver loading. */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/sysmidi_internal.h"
#include "patcher/objects/midi/midi_fixture.h"
#include "patcher/objects/midi/midiport_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_post.h"
#include "zol_prefs.h"

namespace {
namespace sysmidi_registry_test {

namespace {

using namespace midi_fixture;

// The two values that autosetup gives a port. Letter 1 stands for a, 2 for b, and 0 means no
// letter; the offset is what sets the port's channels apart from those of the others, in steps of
// 16.
struct Numbering {
    int16_t letter;
    int16_t offset;
};

// Copies the values in list order, so index 0 is the first port of that direction. Pass 1 for
// inputs and 0 for outputs, as for the registry's own calls.
std::vector<Numbering> numbering(int32_t isinput)
{
    std::vector<Numbering> got;
    for (int32_t i = 0; i < sysmidi_portcount(isinput); ++i) {
        auto *port = static_cast<t_sysmidi_port *>(linklist_getindex(sysmidi_portlist(isinput), i));
        got.push_back({port->abbrev, port->offset});
    }
    return got;
}

// Looks the port up anew on each call and gives null when there is none. Tests use it again after
// a port is deleted or the registry is replaced, when an old pointer would no longer be good.
t_sysmidi_port *in(const char *name)
{
    return sysmidi_nametoport(gensym(name), 1);
}

t_sysmidi_port *out(const char *name)
{
    return sysmidi_nametoport(gensym(name), 0);
}

// Sends the registry text messages and checks its state, the console and the log that the loop
// driver keeps of what reached it. A test begins with that driver's two ports each way, "loop 1"
// and "loop 2". Some tests then call fresh_registry to start over with no driver, and load a
// folder of drivers themselves.
class SysmidiRegistry : public MidiTest {
protected:
    // A failed ASSERT leaves just this helper and the calling test goes on, so callers should
    // check the number of ports again before indexing.
    void three_each_way()
    {
        registry_says("createinport third loop");
        registry_says("createoutport third loop");
        ASSERT_EQ(3, sysmidi_portcount(1));
        ASSERT_EQ(3, sysmidi_portcount(0));
    }
};

TEST_F(SysmidiRegistry, AutosetupNumbersEachDirectionFromItsFirstPort)
{
    three_each_way();
    registry_says("autosetup");
    // Both directions must start over at letter 1 and offset 0. Numbering that ran on would give
    // the first output letter 4 and offset 48.
    for (int32_t isinput : {1, 0}) {
        SCOPED_TRACE(isinput ? "inputs" : "outputs");
        std::vector<Numbering> got = numbering(isinput);
        ASSERT_EQ(3u, got.size());
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<int16_t>(i + 1), got[i].letter);
            EXPECT_EQ(static_cast<int16_t>(16 * i), got[i].offset);
        }
    }
}

TEST_F(SysmidiRegistry, LettersAreGivenOnlyWhenFree)
{
    struct Case { const char *message; int16_t first; int16_t second; };
    // The rows run in order on one registry, so each expects what the earlier ones left: after the
    // third row the first port keeps letter 5. The abbrev messages count ports from 0, while
    // portabbrev goes by name.
    const Case cases[] = {
        {"abbrev innum 0 2", 1, 2},   // taken by the second port: no change
        {"abbrev innum 0 0", 0, 2},   // 0 always clears
        {"abbrev innum 0 5", 5, 2},
        {"portabbrev innum third 5", 5, 2},  // unknown name: ignored
        {"portabbrev innum \"loop 2\" 5", 5, 2},
        {"abbrev outnum 0 9", 5, 2},  // the other direction
        {"abbrev innum 7 3", 5, 2},   // no such index
    };
    // Gives the two inputs letters 1 and 2, the state that the first row starts from.
    registry_says("autosetup");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        registry_says(c.message);
        EXPECT_EQ(c.first, in("loop 1")->abbrev);
        EXPECT_EQ(c.second, in("loop 2")->abbrev);
    }
    // The output did take letter 9, so the row that left the inputs alone was carried out and not
    // ignored.
    EXPECT_EQ(9, out("loop 1")->abbrev);
}

TEST_F(SysmidiRegistry, PortenableOfAnOutputNameNeedsItsThirdArgument)
{
    registry_says("createoutport outonly loop");
    // Empties the log, so the creation of the port does not show up in the first case.
    take_log();
    struct Case { const char *message; char enabled; std::vector<std::string> log; };
    // Without a third argument the name is looked up among the inputs, where it does not exist, so
    // nothing changes and the driver hears nothing. With 1 the output is switched. In the logged
    // line the first number matches the state before and the second the state after.
    const Case cases[] = {
        {"portenable outonly 0", 1, {}},
        {"portenable outonly 0 1", 0, {"portenable outonly 1 0"}},
        {"portenable outonly 1 1", 1, {"portenable outonly 0 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        registry_says(c.message);
        EXPECT_EQ(c.enabled, out("outonly")->enabled);
        EXPECT_EQ(c.log, take_log());
    }
    EXPECT_EQ(nullptr, in("outonly"));
}

TEST_F(SysmidiRegistry, MappingOfAnOutputPortCountsOnce)
{
    struct Case { const char *message; int32_t count; char flag; };
    // The count rises when an output goes from off to on, and not when it is switched on again, so
    // repeating a message must not move it. The row without the last argument concerns the input
    // of the same name, which is not counted.
    const Case cases[] = {
        {"mappingenable \"loop 1\" 1 1", 1, 1}, {"mappingenable \"loop 1\" 1 1", 1, 1},
        {"mappingenable \"loop 1\" 1", 1, 1},  // the input port of that name
        {"mappingenable \"loop 1\" 0 1", 0, 0}, {"mappingenable \"loop 1\" 0 1", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        registry_says(c.message);
        EXPECT_EQ(c.count, sysmidi_mappingcount());
        EXPECT_EQ(c.flag, out("loop 1")->mapping);
    }
}

std::string settings_text()
{
    int16_t folder = 0;
    char name[ZOL_PATH_MAX] = "";
    preferences_path("", 0, &folder);
    path_toabsolutesystempath(folder, "midi@loop.txt", name);
    std::string lines = file_contents(name);
    // Line endings may hold a carriage return; taking them out lets one expected text serve on
    // every platform.
    lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
    return lines;
}

// The file outlives the registry that wrote it, and a loop driver added later would read it, so
// tests that leave one must delete it.
void remove_settings()
{
    int16_t folder = 0;
    preferences_path("", 0, &folder);
    path_deletefile("midi@loop.txt", folder);
}

TEST_F(SysmidiRegistry, SettingsAreWrittenInOrderAndReadBack)
{
    // A port made by request, unlike the driver's own two, needs a createport line in the file.
    // That line comes before its other settings, because the lines run in order and the port has
    // to exist by then.
    registry_says("createinport extra loop");
    registry_says("autosetup");
    registry_says("portenable \"loop 2\" 0");
    registry_says("mappingenable \"loop 1\" 1 1");
    // Drops what the setup messages logged, so that the log read further down starts from here.
    take_log();
    ASSERT_EQ(0, sysmidi_writesettings(driver()));
    // In the portenable and mappingenable lines the last number is the direction, 0 for input and
    // 1 for output. The values follow from the setup: the input "loop 2" is off, and extra has
    // letter 3 and offset 2 * 16 = 32. The #SM lines are for the registry and the #MD line is for
    // the driver.
    const char *want =
        "zol midi driverselect \"\";\n"
        "#SM portabbrev innum \"loop 1\" 1;\n#SM portoffset innum \"loop 1\" 0;\n"
        "#SM portenable \"loop 1\" 1 0;\n#SM mappingenable \"loop 1\" 1 0;\n"
        "#SM portabbrev innum \"loop 2\" 2;\n#SM portoffset innum \"loop 2\" 16;\n"
        "#SM portenable \"loop 2\" 0 0;\n#SM mappingenable \"loop 2\" 1 0;\n"
        "#SM createport innum extra;\n"
        "#SM portabbrev innum extra 3;\n#SM portoffset innum extra 32;\n"
        "#SM portenable extra 1 0;\n#SM mappingenable extra 1 0;\n"
        "#SM portabbrev outnum \"loop 1\" 1;\n#SM portoffset outnum \"loop 1\" 0;\n"
        "#SM portenable \"loop 1\" 1 1;\n#SM mappingenable \"loop 1\" 1 1;\n"
        "#SM portabbrev outnum \"loop 2\" 2;\n#SM portoffset outnum \"loop 2\" 16;\n"
        "#SM portenable \"loop 2\" 1 1;\n#SM mappingenable \"loop 2\" 0 1;\n"
        "#MD loopsetting 7;\n";
    EXPECT_EQ(want, settings_text());

    // A new registry reads the file when the driver is added again.
    fresh_registry();
    sysmidi_loadfolder(drivers_folder("loop", {"mididrv_loop"}));
    // The file has been read by now. It goes before the first ASSERT, so a failure below cannot
    // leave it behind for other tests.
    remove_settings();
    ASSERT_NE(nullptr, in("extra"));
    EXPECT_EQ(32, in("extra")->offset);
    EXPECT_EQ(2, in("loop 2")->abbrev);
    EXPECT_EQ(0, in("loop 2")->enabled);
    // Just one output had mapping switched on, and reading the file back has to restore the count
    // as well as the flag.
    EXPECT_EQ(1, sysmidi_mappingcount());
    std::vector<std::string> log = take_log();
    // Both lines of the file that concern the driver have to reach it: its own setting and the
    // request for the extra port.
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "loopsetting 7"));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "createinport extra"));
}

TEST_F(SysmidiRegistry, BadSettingsLinesAreSkipped)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    char name[ZOL_PATH_MAX] = "";
    path_toabsolutesystempath(folder, "midi@loop.txt", name);
    {
        // The block closes the stream, so the whole file is on disk before the driver is loaded.
        // Its bad lines lack a number, name an unknown port and use an unknown message.
        std::ofstream file(name);
        file << "#SM portoffset innum \"loop 2\";\n#SM portabbrev innum nosuch 4;\n"
                "#SM nosuchmessage 1;\n#SM portoffset innum \"loop 2\" 48;\n";
    }
    fresh_registry();
    ConsoleCapture console;
    sysmidi_loadfolder(drivers_folder("loop", {"mididrv_loop"}));
    remove_settings();
    ASSERT_NE(nullptr, in("loop 2"));
    EXPECT_EQ(48, in("loop 2")->offset);  // the lines after the bad ones still ran
    // The portabbrev line named a port that does not exist, and its letter 4 must not end up on
    // another port.
    EXPECT_EQ(0, in("loop 2")->abbrev);
}

TEST_F(SysmidiRegistry, OnlyTheDefaultDriverFallsBackToTheOldSettingsFile)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    char name[ZOL_PATH_MAX] = "";
    path_toabsolutesystempath(folder, "zolmidiprefs.txt", name);
    {
        std::ofstream file(name);
        file << "#SM portoffset innum \"loop 1\" 48;\n";
    }
    // The driver object begins with this header, so the cast reaches its name. Changing the name
    // lets the loop driver pass for another one without loading it.
    auto *header = reinterpret_cast<t_sysmidi_driverheader *>(driver());
    t_symbol *own = header->name;
    struct Case { const char *driver; int16_t offset; };
    for (const Case &c : {Case{"MME", 0}, Case{"mididrv_mme", 48}}) {
        SCOPED_TRACE(c.driver);
        // Sets the offset back before each case, so that 48 can only come from the file read in
        // that case.
        in("loop 1")->offset = 0;
        header->name = gensym(c.driver);
        sysmidi_readsettings(driver());
        EXPECT_EQ(c.offset, in("loop 1")->offset);
    }
    // The driver gets its own name back before the test ends, and the old settings file goes, so
    // that no later test falls back to it.
    header->name = own;
    path_deletefile("zolmidiprefs.txt", folder);
}

TEST_F(SysmidiRegistry, PortRequestsPostTheirErrors)
{
    // This port exists so that a deletion can be refused; it must still be there at the end.
    registry_says("createinport keepme loop");
    struct Case { const char *message; const char *error; };
    // Without a driver name the request goes to mididrv_mme, which is not loaded here. So
    // "createinport fresh" fails, though the loop driver could have made the port.
    const Case cases[] = {
        {"createinport", "sysmidi: createinport: missing arguments"},
        {"createinport 5", "sysmidi: createinport: bad arguments"},
        {"createinport \"loop 1\" loop", "sysmidi: createinport: port loop 1 already exists"},
        {"createinport fresh", "sysmidi: createinport: no driver mididrv_mme"},
        {"createoutport fresh nosuch", "sysmidi: createoutport: no driver nosuch"},
        {"deleteinport nosuch", "sysmidi: deleteinport: no port nosuch"},
        {"deleteinport keepme", "sysmidi: deleteinport: port keepme cannot be deleted"},
        {"driver 5", "sysmidi_driver: bad message"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        registry_says(c.message);
        EXPECT_EQ(1u, console.count(c.error));
    }
    EXPECT_NE(nullptr, in("keepme"));
    EXPECT_EQ(nullptr, in("fresh"));
}

TEST_F(SysmidiRegistry, ADriverNamedMmeIsNotTheDefaultDriver)
{
    auto *header = reinterpret_cast<t_sysmidi_driverheader *>(driver());
    t_symbol *own = header->name;
    // MME has to come first. The second pass does make the port, and a check for its absence after
    // that would fail.
    for (const char *name : {"MME", "mididrv_mme"}) {
        SCOPED_TRACE(name);
        header->name = gensym(name);
        ConsoleCapture console;
        registry_says("createinport fresh");
        bool made = in("fresh") != nullptr;
        EXPECT_EQ(std::string(name) == "mididrv_mme", made);
        EXPECT_EQ(made ? 0u : 1u, console.count("sysmidi: createinport: no driver mididrv_mme"));
    }
    header->name = own;
}

TEST_F(SysmidiRegistry, ParseportTable)
{
    registry_says("autosetup");
    t_sysmidi_port *first = in("loop 1"), *second = in("loop 2");
    struct Case { const char *name; int32_t id; int32_t letter; int32_t found; };
    // A name may be a letter or the port's full name, and both give the same id. When nothing
    // matches, the answer is the first port's id with letter 0 and found 0, so a caller has to
    // look at found to tell a fallback from a hit. The words all and none give id 0.
    const Case cases[] = {
        {"all", 0, 0, 0}, {"none", 0, 0, 0},
        {"b", second->id, 2, 1}, {"a", first->id, 1, 1},
        {"loop 2", second->id, 2, 1},
        {"c", first->id, 0, 0},  // no port has letter 3
        {"nosuch", first->id, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1, a value no case expects, shows that both results are written even when
        // nothing is found.
        int32_t letter = -1, found = -1;
        EXPECT_EQ(c.id, sysmidi_parseport(gensym(c.name), 1, &letter, &found));
        EXPECT_EQ(c.letter, letter);
        EXPECT_EQ(c.found, found);
    }
    fresh_registry();
    int32_t letter = 0, found = 0;
    // With no ports there is no first one to fall back to, so the answer is -1.
    EXPECT_EQ(-1, sysmidi_parseport(gensym("b"), 1, &letter, &found));
}

TEST_F(SysmidiRegistry, MarkedPortsAreFoundButNotListed)
{
    registry_says("autosetup");
    t_sysmidi_port *marked = in("loop 1"), *other = in("loop 2");
    // Set by hand on the port itself. Lookups by name, id, letter and offset must still find it,
    // and sysmidi_numinports still counts it; the calls by visible index skip it, so index 0 is
    // now the second port.
    marked->marked = 1;
    EXPECT_EQ(marked, sysmidi_nametoport(gensym("loop 1"), 1));
    EXPECT_EQ(marked, sysmidi_idtoport(marked->id, 1));
    EXPECT_EQ(marked, sysmidi_portbyletter(1, 1));
    EXPECT_EQ(marked, sysmidi_portbyoffset(0, 1));
    EXPECT_EQ(2, sysmidi_numinports());
    EXPECT_EQ(other, sysmidi_portbyindex(0, 1));
    EXPECT_EQ(nullptr, sysmidi_portbyindex(1, 1));
    EXPECT_EQ(-1, sysmidi_visibleindex(marked, 1));
    // Null matches no port, and the answer here equals the number of unmarked ports.
    EXPECT_EQ(1, sysmidi_visibleindex(nullptr, 1));
    t_object *x = object_from(p, "notein");
    ASSERT_NE(nullptr, x);
    int32_t count = 0;
    t_symbol **items = nullptr;
    // The method hands over an array that the caller must free. Its menu leaves the marked port
    // out, so the last item is "loop 2".
    object_method(x, gensym("objectspecific_enumerate"), &count, &items);
    ASSERT_EQ(4, count);  // separator, all devices, separator, one port
    EXPECT_STREQ("loop 2", items[3]->s_name);
    sysmem_freeptr(items);
    marked->marked = 0;
}

TEST_F(SysmidiRegistry, NoObjectHoldsADeletedPort)
{
    registry_says("autosetup");
    // Both kinds of object are tied to the second port, which the checks below confirm before it
    // is deleted.
    t_object *byname = object_from(p, "notein b");
    t_object *byletter = object_from(p, "midiin b");
    ASSERT_NE(nullptr, byname);
    ASSERT_NE(nullptr, byletter);
    // Good only until the deletion below; after that the test does not touch it again.
    t_sysmidi_port *doomed = in("loop 2");
    ASSERT_EQ(doomed, midiport_of(byname)->port);
    ASSERT_EQ(doomed, midiport_of(byletter)->port);
    registry_says("deleteinport \"loop 2\"");
    EXPECT_EQ(nullptr, in("loop 2"));
    EXPECT_EQ(1, sysmidi_portcount(1));
    for (t_object *x : {byname, byletter}) {
        // Both objects must have been moved off the port when it was deleted, or they would keep a
        // pointer to something that is gone.
        EXPECT_EQ(in("loop 1"), midiport_of(x)->port);  // letter 2 is gone: the first port
    }
}

TEST_F(SysmidiRegistry, WithoutDriversCountsAnswerOneAndSixteen)
{
    fresh_registry();
    // With no ports at all the counts still answer 1, and the channels answer 16, as for one port.
    EXPECT_EQ(1, sysmidi_numinports());
    EXPECT_EQ(1, sysmidi_numoutports());
    EXPECT_EQ(16, sysmidi_maxinchannel());
    if (std::filesystem::exists("/dev/snd/seq")) return;  // the ALSA driver would be found
    ConsoleCapture console;
    sysmidi_loaddrivers();
    // The driver is there but finds no sequencer: one plain notice says MIDI is off, and no
    // error claims the driver is missing.
    EXPECT_EQ(0u, console.count("No midi driver folder or default driver"));
    const std::vector<CapturedLine> lines = console.lines();
    ASSERT_EQ(1u, lines.size()) << console.joined();
    EXPECT_EQ("MIDI is off: no ALSA sequencer was found", lines[0].text);
    EXPECT_EQ(POST_KIND_POST, lines[0].kind);
    // Only the ReWire ports' driver stays, and it makes no port until a ReWire driver asks.
    ASSERT_NE(nullptr, driver());
    EXPECT_EQ(gensym("midi_drvrewire"), object_classname(driver()));
    EXPECT_EQ(nullptr, driver(1));
    EXPECT_EQ(0, sysmidi_portcount(1));
    EXPECT_EQ(0, sysmidi_portcount(0));
}

TEST_F(SysmidiRegistry, UnfitDriversAreFreedAndLoadingGoesOn)
{
    fresh_registry();
    sysmidi_loadfolder(
        drivers_folder("mixed", {"mididrv_noinfo", "mididrv_unusable", "mididrv_loop"}));
    ASSERT_NE(nullptr, driver(0));
    EXPECT_EQ(nullptr, driver(1));
    EXPECT_EQ(gensym("mididrv_loop"), object_classname(driver(0)));
    EXPECT_EQ(2, sysmidi_portcount(1));
}

TEST_F(SysmidiRegistry, OpenportsGoesToDriversOnce)
{
    // Two objects that use ports exist when the message is sent, yet the driver must be told to
    // open once and not once per object. The log has not been emptied, so it also covers their
    // creation.
    object_from(p, "notein");
    object_from(p, "noteout");
    registry_says("driver anything 1");
    std::vector<std::string> log = take_log();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "openports"));
}

}  // namespace

namespace {

TEST_F(SysmidiRegistry, DroppedPacketsAreCountedOnTheMainThread)
{
    // Taking the count also clears it, so drops left over from earlier cannot add to the 2
    // expected below.
    sysmidi_takedropped();
    ConsoleCapture console;
    // 1 << 24 is 16,777,216 bytes, more than the input queue can take, so both packets are
    // dropped.
    std::vector<unsigned char> huge(1 << 24, 0xF0);
    for (int i = 0; i < 2; ++i)
        sysmidi_enqbigpacket(in("loop 1"), huge.data(), 0.0, 1 << 24, 0);
    EXPECT_EQ(0u, console.lines().size());  // not from the thread that queues
    // Runs the queued work, which posts one line for both drops together.
    sched_dequeue();
    EXPECT_EQ(1u, console.count("sysmidi: 2 incoming MIDI packets dropped: input queue full"));
    // Posting the message has used up the count, so the same drops are not reported again.
    EXPECT_EQ(0, sysmidi_takedropped());
}

TEST_F(SysmidiRegistry, TheReaderTellsWhatItTakesWhileDebugging)
{
    // Zeroed memory in place of a driver object. The orphan port points at it, so the reader meets
    // a packet whose driver fails its check.
    int not_a_driver[16] = {};
    t_sysmidi_port orphan = {};
    orphan.enabled = 1;
    orphan.driver = reinterpret_cast<t_object *>(not_a_driver);
    const unsigned char note[] = {0x90, 60, 64};
    char got[128];
    // The text carries the port's address as a number, so it cannot be a fixed string.
    std::snprintf(got, sizeof got, "got data 3 bytes port %ld",
                  static_cast<long>(reinterpret_cast<t_ptr_int>(in("loop 1"))));
    for (int32_t debugging : {1, 0}) {
        SCOPED_TRACE(debugging ? "debugging" : "not debugging");
        registry_setdebug(debugging);
        ConsoleCapture console;
        sysmidi_enqbigpacket(in("loop 1"), note, 0.0, 3, 0);
        sysmidi_enqbigpacket(&orphan, note, 0.0, 3, 0);
        deliver();
        // Switched off before the checks, so the setting does not carry over into later tests.
        registry_setdebug(0);
        EXPECT_EQ(debugging ? 1u : 0u, console.count(got));
        EXPECT_EQ(debugging ? 1u : 0u, console.count("MIDI packet header invalid"));
    }
}

// An object that keeps the last "infolist" it was sent.
struct t_inforeply {
    // Has to stay the first member, since the object system handles the whole struct through a
    // pointer to it.
    t_object ob;
    // The number of values sent, which may be larger than the number kept in atoms.
    int32_t count;
    t_atom atoms[8];
};

void *keep_infolist(t_inforeply *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Stores the full count but copies no more than eight values, so a longer list cannot overrun
    // the array and still shows up as a wrong count. The values are copied because the array
    // belongs to the sender.
    x->count = ac;
    for (int32_t i = 0; i < ac && i < 8; ++i) x->atoms[i] = av[i];
    return nullptr;
}

t_class *inforeply_class()
{
    // A static local, so the class is registered on the first call and shared afterwards.
    static t_class *c = test_class_new("sysmidi_test_inforeply", sizeof(t_inforeply),
                                       [](t_class *k) {
                                           class_addmethod(k, as_method(keep_infolist),
                                                           "infolist", ZOL_ARG_GIMME, 0);
                                       });
    return c;
}

TEST_F(SysmidiRegistry, PortInfoAnswersEightValuesAndListsNameEachPort)
{
    registry_says("autosetup");
    registry_says("portoffset outnum \"loop 2\" 40");
    registry_says("mappingenable \"loop 2\" 1 1");
    auto *reply = static_cast<t_inforeply *>(object_alloc(inforeply_class()));
    ASSERT_NE(nullptr, reply);
    // Ties the symbol to the object, which is how the registry finds the receiver from the name in
    // the message.
    gensym("sysmidi_test_reply")->s_thing = &reply->ob;
    struct Case {
        const char *message;
        t_sysmidi_port *port;
    };
    const Case cases[] = {
        {"inportinfo \"loop 1\" sysmidi_test_reply", in("loop 1")},
        {"outportinfo \"loop 2\" sysmidi_test_reply", out("loop 2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_NE(nullptr, c.port);
        // Clears the last answer's count; otherwise a message that got no reply could pass on the
        // old 8.
        reply->count = 0;
        registry_says(c.message);
        ASSERT_EQ(8, reply->count);
        EXPECT_EQ(c.port->name, atom_getsym(reply->atoms));
        EXPECT_EQ(gensym("loop"), atom_getsym(reply->atoms + 1));
        // The reply holds the name, the driver, then these six numbers, so number i stands at
        // index 2 + i. The offset is at index 4 and the mapping at 7.
        const t_atom_long numbers[] = {c.port->id,      c.port->abbrev,   c.port->offset,
                                       c.port->enabled, c.port->recreate, c.port->mapping};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(numbers[i], atom_getlong(reply->atoms + 2 + i));
    }
    // The atoms still hold the last case, the output "loop 2", whose offset and mapping were set
    // above. Checking against fixed values shows that the messages took effect, which a comparison
    // with the port alone would not.
    EXPECT_EQ(40, atom_getlong(reply->atoms + 4));
    EXPECT_EQ(1, atom_getlong(reply->atoms + 7));
    // The symbol must let go before the object is freed, or it would point at freed memory.
    gensym("sysmidi_test_reply")->s_thing = nullptr;
    object_free(reply);

    ConsoleCapture console;
    registry_says("inportinfo nosuch sysmidi_test_reply");
    EXPECT_EQ(1u, console.count("sysmidi: inportinfo: no port nosuch"));
    sysmidi_listports();
    std::vector<std::string> expected = {"input ports"};
    for (int32_t isinput : {1, 0}) {
        if (!isinput) expected.push_back("output ports");
        for (int32_t i = 0; i < sysmidi_portcount(isinput); ++i) {
            auto *port =
                static_cast<t_sysmidi_port *>(linklist_getindex(sysmidi_portlist(isinput), i));
            char line[256];
            // Ports are listed from 1. The letter can be worked out as 'a' + i because autosetup
            // has lettered the ports in list order.
            std::snprintf(line, sizeof line, " %d -- %s (loop) %c %d %d %d", i + 1,
                          port->name->s_name, 'a' + i, port->drivervalue, port->id,
                          port->offset);
            expected.push_back(line);
        }
    }
    std::vector<std::string> posted;
    for (const auto &line : console.lines()) posted.push_back(line.text);
    posted.erase(posted.begin());  // the "no port" error
    EXPECT_EQ(expected, posted);
}

// A global, because the hook is a plain function pointer and cannot carry data of its own.
int setup_windows_opened = 0;
void count_setup_window()
{
    ++setup_windows_opened;
}

TEST_F(SysmidiRegistry, OpenShowsTheSetupWindowFromTheQueue)
{
    // The hook is shared by the whole program, so its old value is kept and put back at the end.
    void (*saved)(void) = view_hooks.midisetup_open;
    view_hooks.midisetup_open = count_setup_window;
    setup_windows_opened = 0;
    registry_says("open");
    EXPECT_EQ(0, setup_windows_opened);  // not from the thread that asks
    sched_dequeue();
    EXPECT_EQ(1, setup_windows_opened);
    view_hooks.midisetup_open = saved;
}

}  // namespace

}  // namespace sysmidi_registry_test
}  // namespace
