// SPDX-License-Identifier: GPL-3.0-or-later
/* Many cords into one receiver, the object itself or one of its inlets: what each end keeps of
   them stays right through connecting, cutting in any order, connecting again, freeing the
   outlets and freeing the receiver. */
#include "inout_fixture.h"

#include <algorithm>
#include <random>
#include <utility>

#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "support/console_capture.h"

namespace {
namespace many_cords_test {

using namespace inout;

namespace {

class ManyCords : public InOutTest {};

constexpr int source_count = 300;

struct Source {
    Probe *owner;
    t_outlet *out;
    bool connected;
};

// How many times each outlet stands among the inlet's sources.
size_t times_among_sources(t_inlet *in, t_outlet *out)
{
    size_t n = 0;
    for (t_dll *entry = inlet_sources(in); entry; entry = entry->next) {
        if (entry->fun == reinterpret_cast<method>(out)) ++n;
    }
    return n;
}

size_t source_total(t_inlet *in)
{
    size_t n = 0;
    for (t_dll *entry = inlet_sources(in); entry; entry = entry->next) ++n;
    return n;
}

// The cords of many sources into one receiver, and which of them should stand.
class Fan {
public:
    Fan(Probe *target, t_object *receiver, t_inlet *in, std::vector<Source> sources)
        : target(target), receiver(receiver), in(in), sources(std::move(sources))
    {
    }
    // Every source's cord either stands or not, as recorded; a send reaches the target from
    // exactly the connected ones.
    void check() const
    {
        size_t connected = 0;
        for (const Source &s : sources) {
            const bool standing = outlet_connectionindex(s.out, receiver) >= 0;
            EXPECT_EQ(s.connected, standing);
            if (in) {
                EXPECT_EQ(s.connected ? 1u : 0u, times_among_sources(in, s.out));
            }
            connected += s.connected ? 1 : 0;
        }
        if (in) {
            EXPECT_EQ(connected, source_total(in));
        }
        probe_log.clear();
        for (const Source &s : sources) outlet_int(s.out, 1);
        EXPECT_EQ(connected, probe_log.size());
        for (const std::string &line : probe_log) EXPECT_EQ(0u, line.rfind(target->name, 0));
    }
    void connect(Source &s)
    {
        ASSERT_EQ(0, outlet_add(s.out, receiver));
        s.connected = true;
    }
    void cut(Source &s)
    {
        outlet_rm(s.out, receiver);
        s.connected = false;
    }
    Probe *target;
    t_object *receiver;
    t_inlet *in;
    std::vector<Source> sources;
};

struct ReceiverKind {
    const char *name;
    bool through_inlet;  // a second inlet, else the object's own first inlet
};

const ReceiverKind receiver_kinds[] = {{"the object", false}, {"an inlet", true}};

// Cut in a shuffled order, connected again, the outlets freed, then the receiver freed: at each
// step both ends agree, and nothing reports a cord missing from either.
TEST_F(ManyCords, BothEndsAgreeThroughCutsReconnectionsAndFrees)
{
    for (const ReceiverKind &kind : receiver_kinds) {
        SCOPED_TRACE(kind.name);
        ConsoleCapture console;
        auto *target = static_cast<Probe *>(object_alloc(probe_class("tst_probe", true, true)));
        ASSERT_NE(nullptr, target);
        target->name = "T";
        t_inlet *in = kind.through_inlet ? intin(target, 1) : nullptr;
        t_object *receiver = in ? reinterpret_cast<t_object *>(in) : &target->ob;
        std::vector<Source> sources;
        for (int i = 0; i < source_count; ++i) {
            Probe *owner = probe("S");
            sources.push_back({owner, intout(owner), false});
        }
        Fan fan(target, receiver, in, std::move(sources));
        for (Source &s : fan.sources) fan.connect(s);
        fan.check();
        std::vector<size_t> order(fan.sources.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::mt19937 random(7);
        std::shuffle(order.begin(), order.end(), random);
        for (size_t k = 0; k < order.size() / 2; ++k) fan.cut(fan.sources[order[k]]);
        fan.check();
        for (size_t k = 0; k < order.size() / 4; ++k) fan.connect(fan.sources[order[k]]);
        fan.check();
        // Freeing an outlet cuts its cord from the outlet's side.
        for (size_t k = 0; k < order.size(); k += 3) {
            Source &s = fan.sources[order[k]];
            outlet_delete(s.out);
            s.out = intout(s.owner);
            s.connected = false;
        }
        fan.check();
        object_free(target);
        for (const Source &s : fan.sources) {
            EXPECT_EQ(nullptr, outlet_firstreceiver(s.out));
        }
        EXPECT_EQ(0u, console.count("wasn't in table"));
        EXPECT_EQ(0u, console.count("not in inlet"));
        EXPECT_EQ(0u, console.count("already in table"));
    }
}

// The exported notice still searches when it is given no node: an outlet that was never
// connected is reported, one that was leaves the sources.
TEST_F(ManyCords, TheExportedDisconnectNoticeSearchesTheSources)
{
    Probe *target = probe("T");
    t_inlet *in = intin(target, 1);
    t_outlet *connected = intout(probe("a"));
    t_outlet *stranger = intout(probe("b"));
    ASSERT_EQ(0, outlet_add(connected, in));
    ConsoleCapture console;
    inlet_notify(in, stranger, nullptr);
    EXPECT_EQ(1u, console.count("disconnect: not in inlet"));
    EXPECT_EQ(1u, source_total(in));
    inlet_notify(in, connected, nullptr);
    EXPECT_EQ(0u, source_total(in));
    outlet_rm(connected, in);  // the outlet's own node goes; the inlet no longer lists it
    EXPECT_EQ(2u, console.count("disconnect: not in inlet"));
    EXPECT_EQ(-1, outlet_connectionindex(connected, in));
}

}  // namespace
}  // namespace many_cords_test
}  // namespace
