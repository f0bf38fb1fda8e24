// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub's host side: queries by automation index, automation values and their ramps over
   scheduler time, the host's automation output and gestures, the device state, the collapsed
   value-changed notification, refused input, and a host thread setting and ticking while the
   main thread gathers and swaps. */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "params/host_doubles.h"
#include "params/hub_fixture.h"
#include "tests/params/value_owner.h"
#include "support/console_capture.h"
#include "support/queue_fixture.h"

namespace {
namespace param_hub_host_test {

using hub_fixture::as_int;
using hub_fixture::Holder;
using hub_fixture::Param;
using hub_fixture::word;
using owned_object::Owned;

// Both go in as refused input below. Comparisons with nan are false, so a check such as `ramp < 0`
// alone would let it through; inf needs its own test as well.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Reads what actually reached the owner, not what the record stores. The cast is unchecked, so it
// holds only for records whose owner is a fake_owner::Owner; a record on an EchoBox must be
// checked through its own fields.
double owner_value(t_param_object *p)
{
    return reinterpret_cast<fake_owner::Owner *>(p->owner)->value;
}

// Starts from -1 so that a query the hub leaves unanswered does not pass for a value of zero.
float automation_value(t_object *hub, t_atom_long index)
{
    float v = -1;
    object_method(hub, gensym("getparamvalue"), word(index), &v);
    return v;
}

// One scheduler step of the hub. The hub takes the time from the scheduler, so the callers that
// care about time wrap this in Holder::at.
void tick(t_object *hub)
{
    object_method(hub, gensym("tick"));
}

// The time 990 already lies behind the scheduler's 1000 and the ramp is 0, so the owner has 64
// before any tick. The check stands inside the `at` block to prove that nothing later delivered
// it.
TEST(ParamHubHost, AnUnrampedValueInThePastAppliesAtOnce)
{
    Holder h;
    t_param_object *p = h.add({"a"});
    h.gatherSwap();
    h.at(1000, [&] {
        ASSERT_EQ(0, param_hub_setautomationvalue(h.hub(), 0, 64, 990, 0, nullptr));
        EXPECT_EQ(64.0, owner_value(p));
    });
    EXPECT_EQ(64.0f, automation_value(h.hub(), 0));
}

// The due time is inclusive: for a value due at 1050, the ticks at 1000 and 1049 deliver nothing
// and the one at 1050 does. Accepting the value (result 0) therefore does not mean it has been
// applied.
TEST(ParamHubHost, AnUnrampedValueInTheFutureWaitsForItsTimeAndATick)
{
    Holder h;
    t_param_object *p = h.add({"a"});
    h.gatherSwap();
    h.at(1000, [&] {
        ASSERT_EQ(0, param_hub_setautomationvalue(h.hub(), 0, 30, 1050, 0, nullptr));
        EXPECT_EQ(0.0, owner_value(p));
        tick(h.hub());
        EXPECT_EQ(0.0, owner_value(p));
    });
    h.at(1049, [&] { tick(h.hub()); });
    EXPECT_EQ(0.0, owner_value(p));
    h.at(1050, [&] { tick(h.hub()); });
    EXPECT_EQ(30.0, owner_value(p));
}

// The ramp runs from the initial 0 to 100 over 100 ms from 1000, so at time t the value is t -
// 1000 until the end is reached.
TEST(ParamHubHost, ARampAdvancesOnceAtEveryTick)
{
    Holder h;
    t_param_object *p = h.add({"a"});
    h.gatherSwap();
    h.at(1000,
         [&] { ASSERT_EQ(0, param_hub_setautomationvalue(h.hub(), 0, 100, 1000, 100, nullptr)); });
    // Starting a ramp pushes nothing by itself; the first value comes with the first tick.
    EXPECT_EQ(0.0, owner_value(p));
    // The repeated 1010 shows that the position comes from the scheduler time and not from a count
    // of ticks: both give 100 * 10 / 100 = 10. The last step lies 150 ms past the end and must
    // stop at 100 instead of running on to 250.
    const struct {
        double at, want;
    } steps[] = {{1010, 10}, {1010, 10}, {1035, 35}, {1090, 90}, {1250, 100}};
    for (const auto &step : steps) {
        h.at(step.at, [&] { tick(h.hub()); });
        EXPECT_NEAR(step.want, owner_value(p), 1e-9) << step.at;
    }
    // Comparing the value alone would miss a finished ramp that keeps pushing the same 100, so the
    // pushes themselves are counted.
    const size_t delivered = fake_owner::pushed().size();
    h.at(1400, [&] { tick(h.hub()); });
    EXPECT_EQ(delivered, fake_owner::pushed().size());  // the ramp ended: nothing more
}

// Flags left by note_context, one for each push, in order. The list is static because the push
// hook is a plain function without a place for test state; it outlives the test, so whoever uses
// it clears it first.
std::vector<int32_t> &by_hub()
{
    static std::vector<int32_t> flags;
    return flags;
}

// Notes whether the hub's own context of the owner's record is open as a value reaches it.
void note_context(fake_owner::Owner *owner)
{
    // Stays null if the owner has no record, and the flag is then 0, the same as for a push
    // outside the hub's context.
    t_object *record = nullptr;
    object_obex_lookup(&owner->ob, gensym("_parameter"), &record);
    by_hub().push_back(record &&
                       param_object_inhubcontext(reinterpret_cast<t_param_object *>(record)));
}

// The values the host gives (at once, at a tick, as modulation) and those a restore leaves reach
// the owner inside the hub's own context, so that the owner's echo is no gesture of the user's;
// a value the record pushes by itself does not.
TEST(ParamHubHost, TheHostsValuesReachTheOwnerInTheHubsOwnContext)
{
    Holder h;
    t_param_object *p = h.add({"a"});
    ASSERT_NE(nullptr, p);
    h.gatherSwap();
    // Cleared after the gather and before the hook is set, so that pushes made during setup are
    // not counted.
    by_hub().clear();
    fake_owner::on_push() = note_context;
    h.at(1000, [&] { param_hub_setautomationvalue(h.hub(), 0, 64, 990, 0, nullptr); });
    h.at(1001, [&] { param_hub_setautomationvalue(h.hub(), 0, 100, 1001, 10, nullptr); });
    h.at(1005, [&] { tick(h.hub()); });
    h.at(1006, [&] { param_hub_setmodulationvalue(h.hub(), 0, 0.5, 1006, 0, nullptr); });
    // The 20 set between these two messages is held back and reaches the owner from endrestore,
    // which makes that push one of the hub's own too.
    object_method(h.hub(), gensym("beginrestore"));
    h.at(1007, [&] { param_hub_setautomationvalue(h.hub(), 0, 20, 1007, 0, nullptr); });
    object_method(h.hub(), gensym("endrestore"));
    // Marks the border between the hub's pushes and the record's own push on the next line, whose
    // flag must be 0.
    const size_t from_hub = by_hub().size();
    param_object_pushvalue(p, 3);
    // The hook is global: left in place, it would go on recording the pushes of later tests.
    fake_owner::on_push() = nullptr;
    // The four are 64 at once, the ramp's value at 1005, the modulation at 1006 and the 20
    // released by endrestore.
    ASSERT_EQ(4u, from_hub);  // the ramp starts without a value: its tick gives one
    for (size_t i = 0; i < from_hub; ++i) EXPECT_EQ(1, by_hub()[i]) << i;
    ASSERT_EQ(from_hub + 1, by_hub().size());
    EXPECT_EQ(0, by_hub().back());
    EXPECT_EQ(3.0, owner_value(p));
}

// Out-of-range values are accepted and clamped, not refused: with the maximum lowered to 10, 99
// arrives as 10 and -5 as 0. The time 0 is not in the future, so no tick is needed.
TEST(ParamHubHost, ValuesAreConstrainedToTheRange)
{
    Holder h;
    t_param_object *p = h.add({"a", 0, PARAM_TYPE_INT});
    p->parameter_mmax = 10;
    p->parameter_steps = 0;
    h.gatherSwap();
    param_hub_setautomationvalue(h.hub(), 0, 99, 0, 0, nullptr);
    EXPECT_EQ(10.0, owner_value(p));
    param_hub_setautomationvalue(h.hub(), 0, -5, 0, 0, nullptr);
    EXPECT_EQ(0.0, owner_value(p));
}

// The 20 set first is the value every refused call must leave alone, in the owner and in the
// record.
TEST(ParamHubHost, NumbersThatAreNoNumbersAreRefusedAndTheValueKept)
{
    Holder h;
    t_param_object *p = h.add({"a"});
    h.gatherSwap();
    param_hub_setautomationvalue(h.hub(), 0, 20, 0, 0, nullptr);
    // Each row spoils just one of value, time and ramp, so that a missing check on one of them
    // cannot hide behind another.
    const struct {
        double value, time, ramp;
    } bad[] = {{nan, 0, 0}, {inf, 0, 0}, {5, nan, 0}, {5, 0, nan}, {5, 0, inf}, {5, 0, -1}};
    for (const auto &b : bad) {
        EXPECT_EQ(-1, param_hub_setautomationvalue(h.hub(), 0, b.value, b.time, b.ramp, nullptr));
        EXPECT_EQ(-1, param_hub_setmodulationvalue(h.hub(), 0, b.value, b.time, b.ramp, nullptr));
        // A refused call must not leave anything queued either; the tick would bring it out.
        tick(h.hub());
        EXPECT_EQ(20.0, owner_value(p));
        EXPECT_EQ(20.0, p->parameter_automation_value);
    }
    // With one parameter only index 0 is valid. The last index, 2^40, has 32 low bits of zero: cut
    // to 32 bits it would become 0 and hit the real parameter.
    for (t_atom_long index : {t_atom_long(-1), t_atom_long(1), t_atom_long(1) << 40})
        EXPECT_EQ(-1, param_hub_setautomationvalue(h.hub(), index, 5, 0, 0, nullptr));
    EXPECT_EQ(-1, param_hub_setautomationvalue(nullptr, 0, 5, 0, 0, nullptr));

    // A good rate is set first so that the refused ones have something to overwrite. The query
    // returns the rate and writes the length of one sample in ms: 1000 / 48000 = 1/48.
    ASSERT_EQ(0, param_hub_setsr(h.hub(), 48000));
    for (double rate : {0.0, -44100.0, nan, inf}) EXPECT_EQ(-1, param_hub_setsr(h.hub(), rate));
    double ms = 0;
    EXPECT_EQ(48000.0, param_hub_samplerate(h.hub(), &ms));
    EXPECT_DOUBLE_EQ(1.0 / 48.0, ms);
}

// Indices follow the order of the adds: 0 is the enum, 1 the int, 2 the float. The records are set
// up before gatherSwap and queried through the hub after it.
TEST(ParamHubHost, IndexQueriesAnswerByType)
{
    Holder h;
    t_param_object *choice = h.add({"a", 0, PARAM_TYPE_ENUM});
    // The items are the one-letter names p, q and r. Three items make the range 0 to 2, so the
    // highest value is the last item's position and not the count.
    t_atom items[3];
    for (int i = 0; i < 3; ++i)
        atom_setsym(&items[i], gensym(std::string(1, char('p' + i)).c_str()));
    object_attr_setvalueof(choice, gensym("parameter_enum"), 3, items);
    t_param_object *count = h.add({"b", 0, PARAM_TYPE_INT});
    count->parameter_modmode = 2;
    t_param_object *level = h.add({"c", 0, PARAM_TYPE_FLOAT});
    level->parameter_modmode = 2;
    h.gatherSwap();
    float low = -1, high = -1;
    object_method(h.hub(), gensym("getparamvaluerange"), word(0), &low, &high);
    EXPECT_EQ(0.0f, low);
    EXPECT_EQ(2.0f, high);
    // Both numeric records ask for mode 2, but only the float reports it; the int answers 0
    // whatever its field holds.
    const struct {
        t_atom_long index, want;
    } modes[] = {{1, 0}, {2, 2}, {0, 0}};
    for (const auto &m : modes) {
        t_atom_long mode = -1;
        object_method(h.hub(), gensym("getparammodmode"), word(m.index), &mode);
        EXPECT_EQ(m.want, mode) << m.index;
    }
    char **names = nullptr;
    t_atom_long n = 0;
    ASSERT_EQ(0, as_int(object_method(h.hub(), gensym("getparamenumnames"), word(0), &names, &n)));
    ASSERT_EQ(3, n);
    EXPECT_STREQ("r", names[2]);
    // A parameter that is no enum fails and also nulls the names pointer, so a caller cannot go on
    // using the list from the query before.
    EXPECT_EQ(-1, as_int(object_method(h.hub(), gensym("getparamenumnames"), word(1), &names, &n)));
    EXPECT_EQ(nullptr, names);

    // Kind 4 matches none of the three texts and must leave them all empty; kind 2 below reaches
    // the key text.
    object_method(h.hub(), gensym("assignment_changed"), word(0), word(4), "x");
    EXPECT_EQ(gensym(""), choice->parameter_assignment_text_midi);
    EXPECT_EQ(gensym(""), choice->parameter_assignment_text_key);
    EXPECT_EQ(gensym(""), choice->parameter_assignment_text_macro);
    object_method(h.hub(), gensym("assignment_changed"), word(0), word(2), "k");
    EXPECT_EQ(gensym("k"), choice->parameter_assignment_text_key);
    // The first number is a mask, the second says whether to set or clear it: setting 6 (binary
    // 110) and then clearing 2 (binary 010) leaves 4.
    object_method(h.hub(), gensym("paramautomationstate"), word(1), word(6), word(1));
    object_method(h.hub(), gensym("paramautomationstate"), word(1), word(2), word(0));
    EXPECT_EQ(4, count->parameter_automation_state);
    // Index 3 is one past the end. The 9 must be overwritten with -1, so the caller sees the
    // failure in the result and in the type.
    t_atom_long type = 9;
    EXPECT_EQ(-1, as_int(object_method(h.hub(), gensym("getparamtype"), word(3), &type)));
    EXPECT_EQ(-1, type);
}

// Both calls report success although nothing is delivered yet; even a tick must not let the value
// through. At the end the owner gets 50, with the modulation of 3 leaving that result as it is.
TEST(ParamHubHost, DuringARestoreHostValuesWaitForItsEnd)
{
    Holder h;
    t_param_object *p = h.add({"a"});
    h.gatherSwap();
    object_method(h.hub(), gensym("beginrestore"));
    ASSERT_EQ(0, param_hub_setautomationvalue(h.hub(), 0, 50, 0, 0, nullptr));
    ASSERT_EQ(0, param_hub_setmodulationvalue(h.hub(), 0, 3, 0, 0, nullptr));
    tick(h.hub());
    EXPECT_EQ(0.0, owner_value(p));
    object_method(h.hub(), gensym("endrestore"));
    EXPECT_EQ(50.0, owner_value(p));
}

// Failures clear the outputs and do not leave the last answer standing: the text becomes empty for
// nan, and the number falls from 64 to 0 for a null text. For this int parameter both values of
// the last argument give the same text.
TEST(ParamHubHost, ValueTextsGoBothWays)
{
    Holder h;
    h.add({"a", 0, PARAM_TYPE_INT});
    h.gatherSwap();
    const char *text = nullptr;
    ASSERT_EQ(0, param_hub_getparamvaluestring(h.hub(), 0, 42, &text, 0));
    EXPECT_STREQ("42", text);
    ASSERT_EQ(0, param_hub_getparamvaluestring(h.hub(), 0, 17, &text, 1));
    EXPECT_STREQ("17", text);
    EXPECT_EQ(-1, param_hub_getparamvaluestring(h.hub(), 0, nan, &text, 0));
    EXPECT_STREQ("", text);
    EXPECT_EQ(-1, param_hub_getparamvaluestring(h.hub(), 3, 1, &text, 0));
    float v = -1;
    ASSERT_EQ(0, as_int(object_method(h.hub(), gensym("getstringparamvalue"), word(0), &v, "64")));
    EXPECT_EQ(64.0f, v);
    EXPECT_EQ(-1,
              as_int(object_method(h.hub(), gensym("getstringparamvalue"), word(0), &v, nullptr)));
    EXPECT_EQ(0.0f, v);
}

// These messages find the parameter by its name, not by an index. The three strings after it in
// openfileref are the display name, the display path and the full path, in that order.
TEST(ParamHubHost, FileReferencesTakeTheirPaths)
{
    Holder h;
    t_param_object *file = h.add({"sample", 0, PARAM_TYPE_FILE});
    h.gatherSwap();
    t_atom_long count = 0;
    object_method(h.hub(), gensym("getfilerefcount"), &count);
    EXPECT_EQ(1, count);
    const char *name = nullptr;
    object_method(h.hub(), gensym("getfilerefname"), word(0), &name);
    EXPECT_STREQ("sample", name);
    object_method(h.hub(), gensym("openfileref"), "sample", "kick.wav", "drums", "/s/kick.wav");
    EXPECT_EQ(gensym("/s/kick.wav"), file->parameter_fileref_path);
    EXPECT_EQ(gensym("kick.wav"), file->parameter_fileref_displayname);
    EXPECT_EQ(gensym("drums"), file->parameter_fileref_displaypath);
    object_method(h.hub(), gensym("openfileref"), "nothing", "x", "y", "z");  // unknown: no-op
    object_method(h.hub(), gensym("clearfileref"), "sample");
    EXPECT_EQ(gensym(""), file->parameter_fileref_path);
    object_method(h.hub(), gensym("filerefdecode_begin"), "sample");
    // The mark is the bare number 1 stored in a pointer, a flag and not an object, so it must
    // never be dereferenced.
    t_object *mark = nullptr;
    object_obex_lookup(file, gensym("fileref_indecode"), &mark);
    EXPECT_EQ(reinterpret_cast<t_object *>(1), mark);
    object_method(h.hub(), gensym("filerefdecode_end"), "sample");
    // Reset so that a lookup that finds nothing and writes nothing does not show the old mark.
    mark = nullptr;
    object_obex_lookup(file, gensym("fileref_indecode"), &mark);
    EXPECT_EQ(nullptr, mark);
}

// Poses as the host around a hub: it hangs a plug-in interface and, if asked, a device on the
// holder and records what they are told. Declare it after the Holder, so that it goes first and
// its destructor still finds the holder. The member order matters too: `events` and `heard` stand
// before the doubles that point to them and are therefore destroyed after them.
struct Host {
    std::vector<t_param_automation_event> events;
    Owned<host_doubles::Output> output{
        static_cast<host_doubles::Output *>(object_alloc(host_doubles::output_class()))};
    Owned<host_doubles::Buffer> buffer{
        static_cast<host_doubles::Buffer *>(object_alloc(host_doubles::buffer_class()))};
    Owned<host_doubles::Interface> plug{
        static_cast<host_doubles::Interface *>(object_alloc(host_doubles::interface_class()))};
    std::vector<std::string> heard;
    Owned<host_doubles::Device> device{
        static_cast<host_doubles::Device *>(object_alloc(host_doubles::device_class()))};
    // Borrowed from the test's Holder.
    t_object *holder;

    Host(t_object *h, bool withdevice) : holder(h)
    {
        output->events = &events;
        // An odd time that nothing else would produce, so that an event carrying it must have
        // taken it from the buffer.
        buffer->time = 1234.5;
        plug->plugcontext = 1;
        plug->output = output.get();
        plug->buffer = buffer.get();
        device->heard = &heard;
        atom_setlong(&device->state, 0);
        // Stored as a reference: the doubles belong to the Owned members, and the holder must not
        // free them.
        object_obex_storeflags(holder, gensym("##pluginterface##"), &plug->ob, ZOL_OBJ_FLAG_REF);
        if (withdevice)
            object_obex_storeflags(holder, gensym("##plugdevice##"), &device->ob, ZOL_OBJ_FLAG_REF);
    }
    ~Host()
    {
        // Runs before the members are destroyed, so the holder never points to a freed double.
        // Clearing the device entry when none was stored is harmless.
        object_obex_storeflags(holder, gensym("##pluginterface##"), nullptr, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(holder, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    }
};

// A file path set on a File parameter is told to the host device with the parameter's name; a
// path that is no symbol changes nothing and tells nothing.
TEST(ParamHubHost, ANewFilePathIsToldToTheDevice)
{
    Holder h;
    Host host(h.holderObject(), true);
    t_param_object *file = h.add({"sample", 0, PARAM_TYPE_FILE});
    ASSERT_NE(nullptr, file);
    h.gatherSwap();
    // Anything told during the gather is dropped, so that the count below covers only the path set
    // here.
    host.heard.clear();
    object_attr_setsym(file, gensym("parameter_fileref_path"), gensym("/s/kick.wav"));
    EXPECT_EQ(gensym("/s/kick.wav"), file->parameter_fileref_path);
    ASSERT_EQ(1u, host.heard.size());
    EXPECT_EQ("fileref_changed sample /s/kick.wav", host.heard[0]);
    // A number where a symbol is due: the old path stays and the device hears no second message.
    object_attr_setlong(file, gensym("parameter_fileref_path"), 5);
    EXPECT_EQ(gensym("/s/kick.wav"), file->parameter_fileref_path);
    EXPECT_EQ(1u, host.heard.size());
}

// Without a host interface the gestures are harmless no-ops and an automation event fails with -1.
// With the interface, even without a device, they arrive as events.
TEST(ParamHubHost, GesturesGoToTheHostOnlyInTheHostDevice)
{
    {
        Holder h;
        h.add({"a"});
        h.gatherSwap();
        std::vector<t_param_automation_event> none;
        object_method(h.hub(), gensym("begingesture"));
        object_method(h.hub(), gensym("endgesture"));
        EXPECT_EQ(-1, create_param_automation(h.hub(), 0, 1.0f));
    }
    Holder h;
    Host host(h.holderObject(), false);
    h.add({"a"});
    h.gatherSwap();
    object_method(h.hub(), gensym("begingesture"));
    object_method(h.hub(), gensym("endgesture"));
    ASSERT_EQ(2u, host.events.size());
    // Begin and end are told apart by the value, 1 and then 0.
    EXPECT_EQ(999999, host.events[0].index);
    EXPECT_EQ(1.0f, host.events[0].value);
    EXPECT_EQ(1234.5, host.events[0].time);
    EXPECT_EQ(0.0f, host.events[1].value);
    // The filler bytes go out to the host with the event, so they must be cleared and not hold
    // leftovers.
    for (char z : host.events[1].zero) EXPECT_EQ(0, z);
}

// A refused event is reported once and dropped, not kept for later: after the buffer has room
// again, only the second event arrives.
TEST(ParamHubHost, AFullHostBufferIsToldOnTheDebugOutput)
{
    Holder h;
    Host host(h.holderObject(), false);
    h.add({"a"});
    h.gatherSwap();
    host.output->full = 1;
    ConsoleCapture console;
    EXPECT_EQ(-1, create_param_automation(h.hub(), 0, 0.5f));
    EXPECT_EQ(1u, console.debugCount("create_param_automation: parambuffer is full!\n"));
    EXPECT_TRUE(host.events.empty());
    host.output->full = 0;
    EXPECT_EQ(0, create_param_automation(h.hub(), 0, 0.5f));
    ASSERT_EQ(1u, host.events.size());
    EXPECT_EQ(0, host.events[0].index);
}

TEST(ParamHubHost, AValueSetInsideTheSystemIsReportedToTheHost)
{
    Holder h;
    Host host(h.holderObject(), false);
    t_param_object *automated = h.add({"a"});
    // The fourth field makes this one stored only: it takes values like the other but has no
    // automation index, so the host gets no event for it.
    t_param_object *stored = h.add({"b", 0, PARAM_TYPE_FLOAT, 1});
    h.gatherSwap();
    param_object_setautomationvalue(automated, 33);
    EXPECT_EQ(33.0, owner_value(automated));
    param_object_setautomationvalue(stored, 200);  // clamped to the range
    EXPECT_EQ(127.0, owner_value(stored));
    ASSERT_EQ(1u, host.events.size());  // only the one with an index
    EXPECT_EQ(0, host.events[0].index);
    EXPECT_EQ(33.0f, host.events[0].value);
    // Unlike a value the host sets through the hub, one set through the record during a restore
    // does not wait: it is ignored, and endrestore brings no event for it.
    object_method(h.hub(), gensym("beginrestore"));
    param_object_setautomationvalue(automated, 1);
    EXPECT_EQ(33.0, owner_value(automated));
    object_method(h.hub(), gensym("endrestore"));
    EXPECT_EQ(1u, host.events.size());
}

TEST(ParamHubHost, AStoredValueTheUserChangedIsToldToTheDevice)
{
    Holder h;
    Host host(h.holderObject(), true);
    t_param_object *blob = h.add({"data", 0, PARAM_TYPE_BLOB});
    t_param_object *number = h.add({"n"});
    h.gatherSwap();
    t_object *liveval = object_attr_get(blob, gensym("parameter_liveval"));
    ASSERT_NE(nullptr, liveval);
    // Empties what setup left in the queue, so that the messages checked below come only from the
    // notifications sent here.
    queue_fixture::drain();
    object_notify(blob, gensym("attr_modified"), liveval);  // not set by the user
    queue_fixture::drain();
    EXPECT_TRUE(host.heard.empty());
    // The number gets the flag as well, so that only its not being a stored type can explain its
    // silence.
    blob->set_by_user = 1;
    number->set_by_user = 1;
    object_notify(number, gensym("attr_modified"), liveval);  // not stored
    object_notify(blob, gensym("attr_modified"), liveval);
    // The second notification before the drain folds into the first: the device hears a single
    // message.
    object_notify(blob, gensym("attr_modified"), liveval);
    queue_fixture::drain();
    EXPECT_EQ((std::vector<std::string>{"blob_changed 0"}), host.heard);
}

// Text that is no number gives 0 and one warning, the empty text included, while a float is cut
// and not rounded: 7.9 gives 7.
TEST(ParamHubHost, TheDeviceStateComesFromTheDeviceAsANumber)
{
    Holder h;
    Host host(h.holderObject(), true);
    t_object *hub = h.hub();
    const struct {
        const char *symbol;
        t_ptr_int want;
        size_t warnings;
    } cases[] = {{"12", 12, 0}, {"abc", 0, 1}, {"-3", -3, 0}, {"", 0, 1}};
    for (const auto &c : cases) {
        // A fresh capture for each case, so that warnings do not add up across the rows.
        ConsoleCapture console;
        atom_setsym(&host.device->state, gensym(c.symbol));
        EXPECT_EQ(c.want, as_int(object_method(hub, gensym("getdevicestate")))) << c.symbol;
        EXPECT_EQ(c.warnings, console.count(std::string(c.symbol) + ": bad number"));
    }
    atom_setfloat(&host.device->state, 7.9);
    EXPECT_EQ(7, as_int(object_method(hub, gensym("getdevicestate"))));
    atom_setlong(&host.device->state, 5);
    EXPECT_EQ(5, as_int(object_method(hub, gensym("getdevicestate"))));
}

// Through a box in parameter mode: its hub's device state (a number) and its wish for the focus,
// which the hub gives it and tells the device; without the mode or a hub neither.
TEST(ParamHubHost, ABoxAsksItsHubForTheDeviceStateAndTheFocus)
{
    Holder h;
    Host host(h.holderObject(), true);
    t_param_object *p = h.add({"focused"});
    t_param_object *other = h.add({"other"});
    h.gatherSwap();
    atom_setlong(&host.device->state, 9);
    struct Case {
        const char *label;
        char mode;
        bool hub;
        t_zol_err focus, state;
    };
    // With the mode off only the focus is refused; the device state is still answered. The success
    // row must stay last: nothing here takes the focus back from `p`, and the rows before it
    // expect parameter_focus to be 0.
    const Case cases[] = {{"mode off", 0, true, ZOL_ERR_GENERIC, ZOL_ERR_NONE},
                          {"no hub", 1, false, ZOL_ERR_GENERIC, ZOL_ERR_GENERIC},
                          {"in parameter mode", 1, true, ZOL_ERR_NONE, ZOL_ERR_NONE}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        host.heard.clear();
        p->mode_enabled = c.mode;
        t_object *owner = p->owner;
        t_object *kept_patcher = nullptr;
        object_obex_lookup(owner, gensym("#P"), &kept_patcher);
        t_object *kept_hub = p->hub;
        t_object *kept_holder = p->hub_holder;
        // To lose its hub the record needs both the owner's patcher link and its own cached fields
        // cleared; with either left, the hub could still be reached.
        if (!c.hub) {
            object_obex_storeflags(owner, gensym("#P"), nullptr, ZOL_OBJ_FLAG_REF);
            p->hub = nullptr;
            p->hub_cached = 0;
            p->hub_holder = nullptr;
        }
        EXPECT_EQ(c.focus, object_parameter_wants_focus(owner));
        EXPECT_EQ(c.focus == ZOL_ERR_NONE ? 1 : 0, p->parameter_focus);
        EXPECT_EQ(0, other->parameter_focus);
        int32_t ac = 0;
        t_atom *av = nullptr;
        EXPECT_EQ(c.state, object_parameter_getinfo(owner, 35, &ac, &av));
        if (c.state == ZOL_ERR_NONE) {
            ASSERT_EQ(1, ac);
            EXPECT_EQ(9, atom_getlong(av));
        }
        // The answer is allocated for the caller, who frees it. A failed query leaves the pointer
        // null.
        if (av) sysmem_freeptr(av);
        if (c.focus == ZOL_ERR_NONE) {
            EXPECT_EQ((std::vector<std::string>{"focus " + std::to_string(p->parameter_index)}),
                      host.heard);
        } else {
            EXPECT_TRUE(host.heard.empty());
        }
        // Puts the links back for the next row, then has the record look its hub up again rather
        // than copying the old pointer in.
        object_obex_storeflags(owner, gensym("#P"), kept_patcher, ZOL_OBJ_FLAG_REF);
        p->hub_holder = kept_holder;
        if (kept_hub) param_object_gethub(p, 0);
    }
}

// The state is a set of bits: setting 6 gives 6, setting 2 again changes nothing, and clearing 4
// leaves 2. Two real changes heard from two records make the four messages expected.
TEST(ParamHubHost, WithoutADeviceTheStateIsTheOneLastSetAndEveryRecordHearsItsChanges)
{
    Holder h;
    t_param_object *a = h.add({"a"});
    t_param_object *b = h.add({"b"});
    h.gatherSwap();
    std::vector<std::pair<std::string, t_ptr_int>> heard;
    Owned<host_doubles::Client> client{
        static_cast<host_doubles::Client *>(object_alloc(host_doubles::client_class()))};
    client->heard = &heard;
    object_attach_byptr(client.get(), a);
    object_attach_byptr(client.get(), b);
    object_method(h.hub(), gensym("devicestate"), word(6), word(1));
    EXPECT_EQ(6, as_int(object_method(h.hub(), gensym("getdevicestate"))));
    object_method(h.hub(), gensym("devicestate"), word(2), word(1));  // no change: no news
    object_method(h.hub(), gensym("devicestate"), word(4), word(0));
    EXPECT_EQ(2, as_int(object_method(h.hub(), gensym("getdevicestate"))));
    const std::vector<std::pair<std::string, t_ptr_int>> want = {
        {"devicestatechanged", 6}, {"devicestatechanged", 6},
        {"devicestatechanged", 2}, {"devicestatechanged", 2}};
    EXPECT_EQ(want, heard);
    object_detach_byptr(client.get(), a);
    object_detach_byptr(client.get(), b);
}

// The two messages behave differently: parameter_valuemodified goes out for each of the three
// calls, while param_valuechanged waits for the queue and comes once.
TEST(ParamHubHost, ValueChangesCollapseIntoOneNotificationAPass)
{
    Holder h;
    t_param_object *a = h.add({"a"});
    t_param_object *hidden = h.add({"h", 0, PARAM_TYPE_FLOAT, 2});
    h.gatherSwap();
    std::vector<std::pair<std::string, t_ptr_int>> heard;
    Owned<host_doubles::Client> client{
        static_cast<host_doubles::Client *>(object_alloc(host_doubles::client_class()))};
    client->heard = &heard;
    object_attach_byptr_register(client.get(), h.hub(), gensym("nobox"));
    // Gathering and attaching may have queued notifications of their own; they are flushed and
    // forgotten before counting.
    queue_fixture::drain();
    heard.clear();
    for (int i = 0; i < 3; ++i) param_hub_valuemodified(h.hub(), &a->ob);
    queue_fixture::drain();
    size_t changed = 0, modified = 0;
    for (const auto &m : heard) {
        if (m.first == "param_valuechanged") {
            ++changed;
            EXPECT_EQ(1, m.second);
        }
        modified += m.first == "parameter_valuemodified";
    }
    EXPECT_EQ(1u, changed);
    EXPECT_EQ(3u, modified);
    heard.clear();
    param_hub_valuemodified(h.hub(), &hidden->ob);
    queue_fixture::drain();
    ASSERT_FALSE(heard.empty());
    // The collapsed message comes last because it is sent when the queue drains, after the direct
    // ones.
    EXPECT_EQ("param_valuechanged", heard.back().first);
    EXPECT_EQ(0, heard.back().second);  // a hidden parameter changes nothing a host shows
    object_detach_byptr(client.get(), h.hub());
}

// `ob` must stay first: the object system hands out pointers to it that are cast to the box and
// back.
struct EchoBox {
    t_object ob;
    double value;
};

// The echo of a value pushed into a box of an automatic parameter class sets nothing, but the
// hub still hears that the value changed; a change of the box's own is both.
TEST(ParamHubHost, AnIgnoredEchoStillUpdatesTheHub)
{
    // Static, so that the class is registered once in the process.
    static t_class *const c = value_owner::automatic_class<EchoBox>("zphostechobox");
    Holder h;
    auto *box = static_cast<EchoBox *>(object_alloc(c));
    ASSERT_NE(nullptr, box);
    // The record finds its hub through its owner's patcher link, so the box is tied to the holder
    // by hand, as it was not made by Holder::add.
    object_obex_storeflags(&box->ob, gensym("#P"), h.holderObject(), ZOL_OBJ_FLAG_REF);
    t_param_object *p = param_object_new(&box->ob);
    ASSERT_NE(nullptr, p);
    p->parameter_longname = gensym("echoed");
    object_obex_storeflags(&box->ob, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
    param_object_loadfn(p);
    h.gatherSwap();
    std::vector<std::pair<std::string, t_ptr_int>> heard;
    Owned<host_doubles::Client> client{
        static_cast<host_doubles::Client *>(object_alloc(host_doubles::client_class()))};
    client->heard = &heard;
    object_attach_byptr_register(client.get(), h.hub(), gensym("nobox"));
    struct Case {
        const char *label;
        int32_t source;
        double want_value;
    };
    // The echo row must come first: it expects the record still at its initial 0 although the box
    // says 40, and the second row then moves the record to 40. A source of -1 means that no
    // context is opened.
    const Case cases[] = {{"the push's echo", 3, 0}, {"the box's own change", -1, 40}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        queue_fixture::drain();
        heard.clear();
        box->value = 40;
        // Each begin is matched by the end below, before the queue is drained, so only the
        // notification itself runs inside the context.
        if (k.source >= 0) param_object_begincontext(p, k.source, 1);
        object_notify(&box->ob, gensym("modified"), nullptr);
        if (k.source >= 0) eventcontext_end();
        queue_fixture::drain();
        EXPECT_EQ(k.want_value, p->parameter_automation_value);
        size_t modified = 0;
        for (const auto &m : heard) modified += m.first == "parameter_valuemodified";
        // At least one message, as the count is not fixed; what matters is that the ignored echo
        // is not silent.
        EXPECT_LE(1u, modified);
    }
    object_detach_byptr(client.get(), h.hub());
    // The record points to the box as its owner, so it goes first. Neither is owned by the Holder.
    object_free(p);
    object_free(box);
}

// A host thread sets values and ticks while the main thread gathers and swaps: every swap
// frees an automation array the host reads, so both hold the hub's lock.
TEST(ParamHubHost, AHostThreadSetsAndTicksWhileTheMainThreadGathersAndSwaps)
{
    Holder h;
    for (int i = 0; i < 16; ++i) h.add({("p" + std::to_string(i)).c_str()});
    h.gatherSwap();
    // Taken once on the main thread, so that the host thread uses only the hub and never the
    // Holder.
    t_object *hub = h.hub();
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread host([&] {
        for (int i = 0; !stop.load(); ++i) {
            // With 16 parameters, indices 16 to 19 are refused, so the failing path races too.
            // Ramps are 0, 5 or 10: round 17 sends index 17, value 17 and ramp 10.
            param_hub_setautomationvalue(hub, i % 20, i % 128, 0, (i % 3) * 5.0, nullptr);
            param_hub_setmodulationvalue(hub, i % 20, i % 7, 0, 0, nullptr);
            object_method(hub, gensym("tick"));
            rounds.fetch_add(1);
        }
    });
    // Goes on until both sides have done 300 rounds; a fixed number of swaps could be over before
    // the host thread had even started.
    for (int swaps = 0; swaps < 300 || rounds.load() < 300; ++swaps) h.gatherSwap();
    // The thread must be joined before the Holder goes, as it still uses the hub until it sees the
    // flag.
    stop = true;
    host.join();
    t_atom_long count = 0;
    object_method(hub, gensym("getparamcount"), &count);
    EXPECT_EQ(16, count);
}

}  // namespace param_hub_host_test
}  // namespace
