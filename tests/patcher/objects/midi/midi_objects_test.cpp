// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI input and output objects over the loopback driver: the port and channel each box
   text chooses, what output objects hand the driver, and what input objects make of the bytes
   that come back, delivered as the scheduler delivers them. Both loopback ports are numbered
   first: letters a and b, channel offsets 0 and 16. */
#include <algorithm>

#include "kernel/files/hooks/dialog_hooks.h"
#include "patcher/objects/midi/midi_fixture.h"
#include "patcher/objects/midi/midiport_internal.h"
#include "support/attr_room.h"
#include "support/console_capture.h"

namespace {
namespace midi_objects_test {

namespace {

using namespace midi_fixture;

class MidiObjects : public MidiTest {
protected:
    void SetUp() override
    {
        MidiTest::SetUp();
        registry_says("autosetup");
    }
    std::string port_name(t_object *x)
    {
        t_symbol *name = object_attr_getsym(x, gensym("name"));
        return name ? name->s_name : "?";
    }
};

TEST_F(MidiObjects, BoxTextChoosesPortAndChannel)
{
    struct Case {
        const char *text;
        const char *port;    /* the "name" attribute */
        int alldevices;
        int channel;
        int outlets;
    };
    const Case cases[] = {
        {"notein", "all", 1, 0, 3},          // no port: a channel outlet
        {"notein b 3", "loop 2", -1, 19, 2},
        {"notein c", "all", 1, 0, 3},        // no port has letter 3 yet
        {"notein none", "none", 0, 0, 3},
        {"notein all", "all", 1, 0, 3},
        {"notein 5", "all", 1, 5, 2},
        {"midiin", "loop 1", 0, 0, 1},       // raw objects take the port at offset 0
        {"midiin 1", "loop 2", 0, 1, 1},
        {"ctlin a 7 2", "loop 1", -1, 2, 1},  // a fixed controller: no middle outlet
        {"ctlin 7", "all", 1, 0, 2},          // no channel: a channel outlet
        {"noteout", "loop 1", -1, 1, 0},
        {"noteout 17", "loop 2", -1, 17, 0},
        {"noteout b 3", "loop 2", -1, 19, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        t_midiport *mp = midiport_of(x);
        EXPECT_EQ(c.port, port_name(x));
        for (const char *name : {"name", "matchport"}) {  // one atom, counted
            SCOPED_TRACE(name);
            EXPECT_EQ(1, attr_count_in_room(x, name));
        }
        EXPECT_EQ(c.alldevices, mp->alldevices);
        EXPECT_EQ(c.channel, mp->channel);
        EXPECT_EQ(c.outlets, outlet_count(x));
    }
}

TEST_F(MidiObjects, ALetterGivenLaterAttachesTheObject)
{
    registry_says("createinport third loop");
    t_object *x = object_from(p, "notein c");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(nullptr, midiport_of(x)->port);
    registry_says("abbrev innum 2 3");
    EXPECT_EQ(sysmidi_nametoport(gensym("third"), 1), midiport_of(x)->port);
    EXPECT_EQ(3, midiport_of(x)->letter);
}

TEST_F(MidiObjects, PortMessagesAndTheNameAttribute)
{
    struct Case { const char *message; const char *port; };
    const Case cases[] = {
        {"name \"op 2\"", "loop 2"},   // a part of a port's name
        {"port nosuch", "loop 2"},   // unknown: no change
        {"port a", "loop 1"},
        {"b", "loop 2"},             // any other selector names a port
        {"port none", "none"},
        {"name all", "all"},
    };
    t_object *x = object_from(p, "notein");
    ASSERT_NE(nullptr, x);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        send_text(x, c.message);
        EXPECT_EQ(c.port, port_name(x));
    }
}

// The port menu of a double-click, answered by a stand-in that records the items it was shown.
std::vector<std::string> menu_shown;
int32_t menu_answer = 0;
int32_t answer_menu(const char *const *texts, int32_t count)
{
    menu_shown.assign(texts, texts + count);
    return menu_answer;
}

TEST_F(MidiObjects, DoubleClickChoosesFromThePortMenu)
{
    struct Case {
        const char *text;
        const char *send_first;  /* a message before the double-click, or null */
        int32_t answer;          /* the item chosen, from 1; 0 cancels */
        std::vector<std::string> items;
        const char *port;        /* the "name" attribute afterwards */
        int alldevices;
    };
    const std::vector<std::string> in_items = {"None", "All Devices by Channel",
                                               "loop 1", "loop 2"};
    const std::vector<std::string> raw_items = {"None", "loop 1", "loop 2"};
    const Case cases[] = {
        {"notein", nullptr, 4, in_items, "loop 2", 0},
        {"notein a", nullptr, 1, in_items, "none", 0},
        {"notein a", nullptr, 2, in_items, "all", 1},
        {"notein a", nullptr, 0, in_items, "loop 1", -1},  // cancelled: nothing changes
        {"midiin", nullptr, 3, raw_items, "loop 2", 0},      // raw: no "All Devices"
        {"noteout", nullptr, 2, raw_items, "loop 1", 0},     // outputs: no "All Devices"
        {"noteout", "portenable \"loop 2\" 0 1", 3, {"None", "loop 1", "loop 2 (disabled)"},
         "loop 2", 0},
    };
    int32_t (*saved)(const char *const *, int32_t) = dialog_hooks.popupmenu_choose;
    dialog_hooks.popupmenu_choose = answer_menu;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + std::string(" item ") + std::to_string(c.answer));
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        if (c.send_first) registry_says(c.send_first);
        menu_shown.clear();
        menu_answer = c.answer;
        object_method(x, gensym("dblclick"));
        EXPECT_EQ(c.items, menu_shown);
        EXPECT_EQ(c.port, port_name(x));
        EXPECT_EQ(c.alldevices, midiport_of(x)->alldevices);
        if (c.send_first) registry_says("portenable \"loop 2\" 1 1");
    }
    dialog_hooks.popupmenu_choose = saved;
}

TEST_F(MidiObjects, BadArgumentsMakeNoObject)
{
    for (const char *text : {"noteout 2.5", "notein a foo"}) {
        SCOPED_TRACE(text);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, object_from(p, text));
        std::string cls = std::string(text).substr(0, std::string(text).find(' '));
        EXPECT_EQ(1u, console.count(cls + ": bad argument"));
    }
}

TEST_F(MidiObjects, OutputObjectsHandTheDriverTheirBytes)
{
    struct Case {
        const char *text;
        std::vector<std::string> inputs;
        std::vector<std::string> sent;  /* port, count, status, data 1, data 2 */
    };
    const Case cases[] = {
        {"pgmout", {"6", "6.0"}, {"send loop 1 2 192 5 0", "send loop 1 2 192 6 0"}},
        {"ctlout", {"64"}, {"send loop 1 3 176 1 64"}},
        {"ctlout 7 2", {"1> 9", "200"}, {"send loop 1 3 177 9 127"}},
        {"noteout 17", {"60"}, {"send loop 2 3 144 60 0"}},
        {"noteout", {"1> 90", "200", "-5"}, {"send loop 1 3 144 127 90",
                                              "send loop 1 3 144 0 90"}},
        {"noteout", {"2> 18", "60"}, {"send loop 2 3 145 60 0"}},  // the channel picks the port
        {"bendout 3", {"64"}, {"send loop 1 3 226 0 64"}},
        {"touchout", {"enable 0", "5", "enable 1", "6"}, {"send loop 1 2 208 6 0"}},
        {"midiout", {"144 60 100"}, {"send loop 1 1 144 0 0", "send loop 1 1 60 0 0",
                                     "send loop 1 1 100 0 0"}},
        {"midiout none", {"144"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        take_log();  // the first object opens the ports
        feed(x, c.inputs);
        object_method(driver(), gensym("flush"));
        EXPECT_EQ(c.sent, take_log());
        deliver();  // what came back is not looked at here
    }
}

TEST_F(MidiObjects, InputObjectsHearWhatComesBack)
{
    struct Case {
        std::vector<const char *> listeners;  /* box texts; their outlets are tagged by box */
        const char *sender;
        std::vector<std::string> inputs;
        std::vector<std::string> heard;
    };
    Listener heard;  // outlives every case's objects, which stay in the patcher
    const Case cases[] = {
        {{"notein"}, "midiout", {"128 60 64"}, {"0.2: 1", "0.1: 0", "0.0: 60"}},
        {{"notein"}, "midiout b", {"144 60 100"}, {"0.2: 17", "0.1: 100", "0.0: 60"}},
        {{"notein b 1"}, "midiout b", {"144 60 100", "145 61 100"}, {"0.1: 100", "0.0: 60"}},
        {{"notein a 1"}, "midiout b", {"144 60 100"}, {}},  // another port
        {{"notein 17"}, "midiout b", {"144 60 100", "145 62 1"}, {"0.1: 100", "0.0: 60"}},
        {{"notein none"}, "midiout", {"144 60 100"}, {}},
        {{"bendin"}, "midiout", {"224 0 64"}, {"0.1: 1", "0.0: 64"}},
        {{"pgmin"}, "midiout", {"192 5"}, {"0.1: 1", "0.0: 6"}},
        {{"ctlin 128", "ctlin 0", "ctlin"}, "midiout",
         {"176 0 10", "176 1 11"},
          {"0.1: 1", "0.0: 10", "1.1: 1", "1.0: 10", "2.2: 1", "2.1: 0", "2.0: 10", "2.2: 1",
          "2.1: 1", "2.0: 11"}},
        {{"rtin", "midiin", "notein"}, "midiout", {"248"}, {"0.0: 248"}},
        {{"sysexin", "midiin", "rtin"}, "midiout", {"240 1 2 247"},
         {"0.0: 240", "0.0: 1", "0.0: 2", "0.0: 247", "1.0: 240", "1.0: 1", "1.0: 2",
          "1.0: 247"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sender + std::string(" -> ") + c.listeners[0]);
        std::vector<t_object *> made;
        for (size_t i = 0; i < c.listeners.size(); ++i) {
            t_object *x = object_from(p, c.listeners[i]);
            ASSERT_NE(nullptr, x);
            made.push_back(x);
            for (int32_t o = 0; o < outlet_count(x); ++o)
                heard.listen(x, o, static_cast<int32_t>(10 * i + o));
        }
        t_object *sender = object_from(p, c.sender);
        ASSERT_NE(nullptr, sender);
        feed(sender, c.inputs);
        loop_back();
        std::vector<std::string> got;
        for (const std::string &line : heard.take()) {
            int tag = std::stoi(line.substr(0, line.find(':')));
            got.push_back(std::to_string(tag / 10) + "." + std::to_string(tag % 10) +
                          line.substr(line.find(':')));
        }
        // The sink writes "int n": keep the number only.
        for (std::string &line : got) {
            size_t at = line.find("int ");
            if (at != std::string::npos) line.erase(at, 4);
        }
        // Each object's own order counts; the hub chooses the order between objects.
        std::stable_sort(got.begin(), got.end(), [](const std::string &a, const std::string &b) {
            return a[0] < b[0];
        });
        EXPECT_EQ(c.heard, got);
        for (t_object *x : made) send_text(x, "enable 0");  // deaf to the later cases
        take_log();
    }
}

}  // namespace

namespace {

using namespace midi_fixture;

class MidiInputMessage : public MidiTest {};

// "input" may come from a patcher too: without a port atom it counts as from no port.
TEST_F(MidiInputMessage, ShortInputIsIgnored)
{
    const Case cases[] = {
        {"notein", {"input 60 100"}, {}},
        {"notein", {"input", "input 1"}, {}},
        {"notein", {"input 0 60 100 3"}, {"2: int 3", "1: int 100", "0: int 60"}},
        {"bendin", {"input 0 64 2"}, {"1: int 2", "0: int 64"}},
        {"notein none", {"input 0 60 100 3"}, {}},
        {"midiin", {"input 0 1 2"}, {}},  // raw: no bytes, and no port
    };
    run(cases);
}

}  // namespace

}  // namespace midi_objects_test
}  // namespace
