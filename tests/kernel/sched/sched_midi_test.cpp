// SPDX-License-Identifier: GPL-3.0-or-later
/* MIDI input in the scheduler tick, with ports and a driver made here and hooks that record what
   reaches them: packets and clocks taking turns, stale packets restamped, running status and
   system exclusive carried across packets, the throttle, packets of ports without a live driver,
   long packets and a growing ring, delivery from an outside engine, packets with no port or no
   bytes, and the system timer waking the pump for waiting input. */
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/sched_midi_internal.h"
#include "kernel/sched/sysmidi_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "support/clock_fixture.h"
#include "support/test_class.h"
#include "tests/kernel/sched/thread_gates.h"
#include "zol_sysmem.h"

namespace {
namespace sched_midi_test {

namespace {

using clock_fixture::Clock;
using clock_fixture::ClockTest;
using clock_fixture::Scheduler;

// The header must stay the first member: count_received gets a pointer to the object inside it and
// casts that back to the whole struct.
struct t_testdriver {
    t_sysmidi_driverheader header;
    int32_t received;  /* packets taken for its ports */
};

// The class is made on the first call and then shared by all tests. Its size is that of
// t_testdriver, so each object has room for the counter.
t_class *driver_class()
{
    static t_class *c = test_class_new("miditest_driver", sizeof(t_testdriver));
    return c;
}

void count_received(t_object *driver, t_sysmidi_port *)
{
    ++reinterpret_cast<t_testdriver *>(driver)->received;
}

// One record type serves all four sources, so a single list keeps their relative order. Fields
// that a source cannot fill stay zero, null or empty.
struct Event {
    char what;        /* 'R' raw, 'P' parsed, 'N' notification, 'C' clock */
    int32_t kind;     /* raw: the hook's kind; parsed: the running status kind */
    int32_t channel;  /* parsed */
    int32_t sysex;    /* parsed: the port's flag during the call */
    double time;      /* the scheduler's logical time during the call */
    t_scheduler *s;
    std::vector<unsigned char> bytes;  /* raw: the bytes; parsed: data[0] only */
};
// Global because the hooks are plain functions with no argument of their own to carry a list. The
// fixture clears it before and after each test.
std::vector<Event> events;

// Copies the bytes, so the record does not depend on the packet's buffer after the call returns.
void raw_hook(int32_t kind, t_scheduler *s, t_sysmidi_current *, t_sysmidi_port *,
              unsigned char *bytes, int32_t length)
{
    std::vector<unsigned char> copy(bytes, bytes + length);
    events.push_back({'R', kind, 0, 0, s->time, s, copy});
}

// Runs during delivery, so the status, the sysex flag and the scheduler's time are those in force
// for this packet, not those left after the tick.
void parsed_hook(t_scheduler *s, t_sysmidi_current *status, t_sysmidi_port *,
                 unsigned char *data)
{
    events.push_back({'P', status->kind, status->channel, status->sysex, s->time, s, {data[0]}});
}

// This hook is given no scheduler, so its events carry time 0 and a null pointer and are useful
// only for counting.
void notify_hook(t_sysmidi_current *, t_sysmidi_port *, unsigned char *)
{
    events.push_back({'N', 0, 0, 0, 0.0, nullptr, {}});
}

void clock_event(void *)
{
    events.push_back({'C', 0, 0, 0, scheduler_global()->time, scheduler_global(), {}});
}

// Reads whatever an earlier test left on the ring, delivering nothing.
void empty_ring()
{
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    // A result of 0 means that a packet was read. The reader owns the block that comes with a long
    // packet and must free it.
    while (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0) {
        if (packet.block) sysmem_freeptr(packet.block);
    }
}

// Provides one enabled port with a live driver and installs the three recording hooks. The ring
// and the hooks outlive a test, so both are cleaned at each end.
class MidiTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        empty_ring();
        events.clear();
        driver = static_cast<t_testdriver *>(object_alloc(driver_class()));
        driver->header.received = count_received;
        // Links the port to the driver, whose received function then counts the packets.
        port.driver = &driver->header.ob;
        port.enabled = 1;
        // Added to the channel in the status byte: 0x93 is expected as 3 + 16 = 19.
        port.offset = 16;
        sched_setmidirawhook(raw_hook);
        sched_setmidiparsedhook(parsed_hook);
        sched_setmidinotifyhook(notify_hook);
    }
    void TearDown() override
    {
        // The hooks come off first so that nothing is recorded during the teardown. The ring is
        // emptied while port still exists, because queued packets point to it and it goes away
        // with the fixture.
        sched_setmidirawhook(nullptr);
        sched_setmidiparsedhook(nullptr);
        sched_setmidinotifyhook(nullptr);
        empty_ring();
        object_free(driver);
        events.clear();
        ClockTest::TearDown();
    }
    // A null port means the fixture's own. The vector dies when this returns, so the queue has to
    // keep its own copy of the bytes.
    void send(std::vector<unsigned char> bytes, double time, t_sysmidi_port *on = nullptr,
              uint32_t flags = 0)
    {
        sysmidi_enqbigpacket(on ? on : &port, bytes.data(), time,
                             static_cast<int32_t>(bytes.size()), flags);
    }
    // Returns copies in the order of arrival, so the result stays valid when events is cleared.
    std::vector<Event> only(char what)
    {
        std::vector<Event> picked;
        for (const Event &e : events) {
            if (e.what == what) picked.push_back(e);
        }
        return picked;
    }
    t_testdriver *driver = nullptr;
    t_sysmidi_port port = {};
};

// Packets at base, base + 1 and base + 2 alternate with clocks at base + 0.5, 1.5 and 2.5. One
// tick at base + 10 must take them all in turns, giving PCPCPC rather than all the packets first.
TEST_F(MidiTest, PacketsAndClocksTakeTurns)
{
    // Keeps the clocks alive until the tick has run them.
    std::vector<Clock> clocks;
    for (int i = 0; i < 3; ++i) {
        send({0x90, static_cast<unsigned char>(60 + i), 100}, base + i);
        clocks.emplace_back(clock_new_withscheduler(nullptr, reinterpret_cast<method>(clock_event),
                                                    scheduler_global()));
        clock_fset(clocks.back().get(), base + 0.5 + i);
    }
    tick(base + 10.0);
    std::string order;
    for (const Event &e : events) {
        // Raw and notification events are left out, since each packet causes those as well.
        if (e.what == 'P' || e.what == 'C') order += e.what;
    }
    EXPECT_EQ("PCPCPC", order);
    std::vector<Event> parsed = only('P');
    ASSERT_EQ(3u, parsed.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(base + i, parsed[static_cast<size_t>(i)].time);  // its own time
        EXPECT_EQ(60 + i, parsed[static_cast<size_t>(i)].bytes[0]);
    }
    EXPECT_EQ(3u, only('N').size());  // packets from the ring are announced
    EXPECT_EQ(3, driver->received);
    EXPECT_EQ(base + 10.0, scheduler_global()->time);  // the tick ends at its own time
}

// A packet more than 1000 ms old is delivered at the tick's time: 1000.5 is restamped, while
// exactly 1000 keeps its own stamp. A stamp 20 ms ahead of the tick is kept too. Flag 1 asks for
// the tick's time whatever the age.
TEST_F(MidiTest, StalePacketsTakeTheTicksTime)
{
    struct Case { const char *name; double age; uint32_t flags; bool own_time; };
    const Case cases[] = {
        {"1500 ms old", 1500.0, 0, false}, {"500 ms old", 500.0, 0, true},
        {"exactly 1000 ms old", 1000.0, 0, true}, {"1000.5 ms old", 1000.5, 0, false},
        {"stamped later than the tick", -20.0, 0, true},
        {"asks for the scheduler's time", 300.0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Each row jumps 5000 ms ahead, so the rows do not share times. The tick at now - 1 brings
        // the scheduler up to date before the packet is queued.
        double now = clock_fixture::fake_now += 5000.0;
        tick(now - 1.0);
        send({0xB0, 7, 64}, now - c.age, nullptr, c.flags);
        tick(now);
        std::vector<Event> parsed = only('P');
        ASSERT_EQ(1u, parsed.size());
        EXPECT_EQ(c.own_time ? now - c.age : now, parsed[0].time);
    }
}

// The rows form one stream on one port, so their order matters. The second row has no status byte
// and relies on the 0x93 before it. The fourth and fifth are read as system exclusive only because
// the third opened it.
TEST_F(MidiTest, RunningStatusAndSystemExclusiveCarryAcrossPackets)
{
    // The expected kind is the high half of the status byte less 8: 0x93 gives 1, 0xC2 gives 4 and
    // 0xF0 gives 7. System exclusive packets reach the raw hook twice, as kind 2 and then 3; the
    // others once, as kind 2.
    struct Step {
        std::vector<unsigned char> bytes;
        std::vector<int32_t> raw_kinds;
        int32_t kind;      /* running status during the parsed call */
        int32_t channel;
        int32_t sysex;     /* during the parsed call */
        int32_t sysex_after;
        unsigned char first_data;
    };
    const Step steps[] = {
        {{0x93, 0x40, 0x7F}, {2}, 1, 3 + 16, 0, 0, 0x40},        // note on, channel 4
        {{0x41, 0x00}, {2}, 1, 3 + 16, 0, 0, 0x41},              // running status
        {{0xF0, 0x01, 0x02}, {2, 3}, 7, 0 + 16, 1, 1, 0xF0},      // sysex begins
        {{0x03, 0x04}, {2, 3}, 7, 0 + 16, 1, 1, 0x03},            // still inside
        {{0x05, 0xF7}, {2, 3}, 7, 0 + 16, 1, 0, 0x05},            // the end byte closes it
        {{0xC2, 0x05}, {2}, 4, 2 + 16, 0, 0, 0x05},               // program change
    };
    double at = base;
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "first byte " << int{step.bytes[0]});
        events.clear();
        send(step.bytes, at);
        // The packet is stamped one before its tick, and the next one gets this tick's time, so
        // none is old enough to be restamped.
        tick(at += 1.0);
        std::vector<int32_t> kinds;
        for (const Event &e : only('R')) {
            kinds.push_back(e.kind);
            EXPECT_EQ(step.bytes, e.bytes);
        }
        EXPECT_EQ(step.raw_kinds, kinds);
        std::vector<Event> parsed = only('P');
        ASSERT_EQ(1u, parsed.size());
        EXPECT_EQ(step.kind, parsed[0].kind);
        EXPECT_EQ(step.channel, parsed[0].channel);
        EXPECT_EQ(step.sysex, parsed[0].sysex);
        // For a channel message the parsed data begins after the status byte, but for system
        // exclusive it includes the 0xF0 itself.
        EXPECT_EQ(step.first_data, parsed[0].bytes[0]);
        // Read after the tick, unlike the flag in the event: the packet ending in 0xF7 is parsed
        // with the flag at 1 and leaves it at 0.
        EXPECT_EQ(step.sysex_after, port.current.sysex);
        EXPECT_EQ(static_cast<int32_t>(step.bytes.size()), port.current.length);
    }
}

// Exactly two events in all, so neither the parsed hook nor the notify hook was called. The stray
// 0x12 after 0xFE is dropped from the recorded bytes.
TEST_F(MidiTest, RealTimeBytesGoToTheRawHookAlone)
{
    send({0xF8}, base);
    send({0xFE, 0x12}, base);  // only the first byte counts
    tick(base + 1.0);
    ASSERT_EQ(2u, events.size());
    for (const Event &e : events) {
        EXPECT_EQ('R', e.what);
        EXPECT_EQ(SCHED_MIDI_REALTIME, e.kind);
        EXPECT_EQ(1u, e.bytes.size());
    }
    EXPECT_EQ(0xFE, events[1].bytes[0]);
}

// Calls the delivery function directly, without the ring. A null port leaves the scheduler at 10,
// whereas a valid port with a null buffer or a length of 0 or -2 still moves it to 77.
TEST_F(MidiTest, NoPortOrNoBytesReachesNoHook)
{
    struct Case { const char *name; bool has_port; bool has_bytes; int32_t length; bool timed; };
    const Case cases[] = {
        {"no port", false, true, 3, false},
        {"no bytes", true, false, 3, true},
        {"zero length", true, true, 0, true},
        {"negative length", true, true, -2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // A new scheduler for each row, so the time set by one row cannot hide a failure in the
        // next.
        Scheduler s(scheduler_new());
        scheduler_settime(s.get(), 10.0);
        unsigned char bytes[3] = {0x90, 60, 100};
        sched_midipacket(c.has_port ? &port : nullptr, c.has_bytes ? bytes : nullptr, 77.0,
                         c.length, s.get(), 1);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(c.timed ? 77.0 : 10.0, s->time);  // a port's packet still sets the time
    }
}

// With a limit of 2, five packets arrive as 2, 4 and 5 over three ticks. The fourth tick must add
// nothing, so no packet is delivered twice.
TEST_F(MidiTest, ThrottleBoundsPacketsPerTick)
{
    sched_setpollthrottle(2, nullptr);
    for (unsigned char i = 0; i < 5; ++i) send({0x80, i, 0}, base);
    const size_t after_tick[] = {2, 4, 5, 5};
    for (size_t want : after_tick) {
        tick(base + 1.0);
        EXPECT_EQ(want, only('P').size());
    }
    std::vector<Event> parsed = only('P');
    // The first data byte is the sending index, so this shows that the order survives the split
    // over ticks.
    for (size_t i = 0; i < parsed.size(); ++i) EXPECT_EQ(i, parsed[i].bytes[0]);
}

// The clock runs inside the first tick and queues a packet then. That packet must stay on the ring
// until the second tick, even though its time has already come.
TEST_F(MidiTest, ATickThatBeganWithNoInputTakesNone)
{
    // A clock queues a packet during a tick that found the ring empty.
    static t_sysmidi_port *sending_port = nullptr;
    // Static, like the port above, because the lambda may capture nothing if it is to become a
    // plain function pointer.
    static double sending_time = 0.0;
    sending_port = &port;
    sending_time = base;
    auto queue_packet = [](void *) {
        unsigned char bytes[3] = {0x90, 1, 2};
        sysmidi_enqbigpacket(sending_port, bytes, sending_time, 3, 0);
    };
    // Performs the conversion from lambda to function pointer, which the reinterpret_cast below
    // cannot do itself.
    void (*function)(void *) = queue_packet;
    Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function),
                                    scheduler_global()));
    clock_fset(c.get(), base);
    tick(base + 1.0);
    EXPECT_TRUE(only('P').empty());
    EXPECT_EQ(1, sysmidi_hasinput());
    tick(base + 2.0);
    EXPECT_EQ(1u, only('P').size());
    EXPECT_EQ(0, sysmidi_hasinput());
}

// The orphan's packet has five bytes and the others three, so skipping by a fixed or wrong length
// would leave the reader in the middle of a packet. The driver counts 1, for the live port's
// packet alone.
TEST_F(MidiTest, PacketsOfPortsWithoutALiveDriverAreSkippedWhole)
{
    int not_a_driver[16] = {};
    t_sysmidi_port orphan = {};
    orphan.enabled = 1;
    // Points to zeroed memory that is not an object, so the port is enabled but has no live
    // driver.
    orphan.driver = reinterpret_cast<t_object *>(not_a_driver);
    t_sysmidi_port disabled = port;
    disabled.enabled = 0;
    send({0x90, 1, 1, 1, 1}, base, &orphan);
    send({0x90, 2, 2}, base, &disabled);  // never queued
    send({0x90, 3, 3}, base);
    tick(base + 1.0);
    std::vector<Event> parsed = only('P');
    ASSERT_EQ(1u, parsed.size());  // the next packet was read as a packet, not as leftovers
    EXPECT_EQ(3, parsed[0].bytes[0]);
    EXPECT_EQ(1, driver->received);
    EXPECT_EQ(0, sysmidi_hasinput());
}

// 300 packets of 124 bytes take 37200 bytes against the first ring's 8192, so the ring must grow
// while it holds packets and keep them whole and in order.
TEST_F(MidiTest, LongPacketsAndAGrowingRingLoseNothing)
{
    // Above the packet count, so that a single tick takes them all.
    sched_setpollthrottle(1000, nullptr);
    constexpr int count = 300;  // 300 x (24 + 100) bytes: more than the first ring holds
    for (int i = 0; i < count; ++i) {
        // The mask keeps the filler below 0x80, so it reads as data and not as a status byte. The
        // value also identifies the packet later.
        std::vector<unsigned char> bytes(100, static_cast<unsigned char>(i & 0x7F));
        bytes[0] = 0xF0;
        bytes[99] = 0xF7;
        send(bytes, base + i * 0.001);
    }
    tick(base + 1.0);
    std::vector<Event> raw = only('R');
    ASSERT_EQ(2u * count, raw.size());  // kinds 2 and 3 for each
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Each packet left two raw events in a row, so packet i is found at index 2i.
        const Event &e = raw[2 * static_cast<size_t>(i)];
        ASSERT_EQ(100u, e.bytes.size());
        EXPECT_EQ(i & 0x7F, e.bytes[50]);
    }
    EXPECT_EQ(0, port.current.sysex);
}

// Another engine finds the entry through the symbol's s_thing. The cast is unchecked, so the
// signature written here must match the real function exactly.
TEST_F(MidiTest, AnOutsideEngineDeliversOnItsOwnScheduler)
{
    auto deliver = reinterpret_cast<void (*)(t_sysmidi_port *, unsigned char *, double, int32_t,
                                             t_scheduler *)>(
        gensym("sched_midipacket_scheduler")->s_thing);
    ASSERT_NE(nullptr, deliver);
    Scheduler s(scheduler_new());
    unsigned char bytes[3] = {0xE1, 0x00, 0x40};
    deliver(&port, bytes, 77.0, 3, s.get());
    std::vector<Event> parsed = only('P');
    ASSERT_EQ(1u, parsed.size());
    // The event must carry the scheduler that was passed in, not the global one.
    EXPECT_EQ(s.get(), parsed[0].s);
    EXPECT_EQ(77.0, parsed[0].time);
    EXPECT_EQ(6, parsed[0].kind);  // pitch bend
    EXPECT_TRUE(only('N').empty());  // no notification for these
    deliver(nullptr, bytes, 78.0, 3, s.get());  // no port: nothing
    deliver(&port, bytes, 79.0, 0, s.get());    // no bytes: nothing reaches the hooks
    EXPECT_EQ(1u, only('P').size());
}

std::atomic<int32_t> scheduler_wakes{0};

// Without a clock or input the callback wakes nobody. One queued packet makes the next callback
// wake the pump once. After a tick has emptied the ring, a further callback leaves the count at 1.
TEST_F(MidiTest, WaitingInputWakesThePump)
{
    sched_setoverdrive(0);
    scheduler_wakes.store(0, std::memory_order_relaxed);  // counts this run's wakes only
    sched_setwakehook(SCHED_WAKE_SCHEDULER, [] {
        scheduler_wakes.fetch_add(1, std::memory_order_relaxed);
    });
    systimer_callback(systimer_generation());
    EXPECT_EQ(0, scheduler_wakes.load(std::memory_order_relaxed));  // no clock, no input
    send({0x90, 1, 1}, base);
    systimer_callback(systimer_generation());
    EXPECT_EQ(1, scheduler_wakes.load(std::memory_order_relaxed));
    tick(base + 1.0);
    systimer_callback(systimer_generation());
    EXPECT_EQ(1, scheduler_wakes.load(std::memory_order_relaxed));
    // Removes the hook so that later tests do not go on counting here.
    sched_setwakehook(SCHED_WAKE_SCHEDULER, nullptr);
}

// Lets the hook, which may capture nothing, reach the gate on the test's stack. It may be cleared
// only after the timer has stopped, since a tick could still use it.
thread_gates::Gate *input_taken = nullptr;

// The real timer, with overdrive on, sleeps toward a clock a minute away; a packet queued from
// another thread wakes it before its deadline, and its tick delivers the packet.
TEST_F(MidiTest, InputQueuedFromAnotherThreadWakesTheSleepingTimer)
{
    systimer_settimesource(nullptr);
    sched_setoverdrive(1);
    thread_gates::Gate taken;
    input_taken = &taken;
    sched_setmidiparsedhook([](t_scheduler *, t_sysmidi_current *, t_sysmidi_port *,
                               unsigned char *) { input_taken->open(); });
    Clock far(clock_new(nullptr, reinterpret_cast<method>(clock_event)));
    systimer_arm();
    clock_fset(far.get(), systimer_getticktime() + 60000.0);
    bool asleep = false;
    {
        thread_gates::HangGuard guard("the timer thread stopped");
        const uint64_t start = systimer_wakes();
        // Polls until the timer is in a long sleep. The bound of 1000 wakes ends the loop with a
        // failure if it keeps waking and never settles.
        while (!asleep && systimer_wakes() - start < 1000) {
            double left = systimer_sleepahead();
            // More than 100 ms left rules out a short nap, and the upper limit rules out a sleep
            // with no real deadline. Sleeping toward the far clock leaves roughly 60000, which
            // passes.
            asleep = left < 1.0e300 && left > 100.0;
            std::this_thread::yield();
        }
    }
    if (!asleep) {
        // FAIL returns from the test at once, so the timer must be stopped and the settings undone
        // before it.
        systimer_stop();
        sched_setoverdrive(0);
        input_taken = nullptr;
        FAIL() << "the timer never slept past the next 100 ms";
    }
    // Read before the packet is queued, so that the difference below includes the wake it causes.
    uint64_t early_before = systimer_earlywakes();
    std::thread([&] { send({0x90, 60, 100}, systimer_getticktime()); }).join();
    // Returns once the hook has seen the packet, which shows that it was delivered long before the
    // far clock was due.
    taken.wait();
    systimer_stop();
    sched_setoverdrive(0);
    input_taken = nullptr;
    EXPECT_GE(systimer_earlywakes() - early_before, 1u);
}

}  // namespace

namespace {

// A fresh ring of the first size, as a new registry gets.
void fresh_ring()
{
    // Setting the registry again, even the same one, is what starts the ring over at its first
    // size.
    sysmidi_setinstance(sysmidi_getinstance());
}

// Up to 16 bytes travel inside the packet itself, and from 17 on the reader gets a separate block.
// A length of 8000 still fits the 8192-byte ring, while 10000 doubles it to 16384. The packets are
// read straight from the ring, so their bytes need not form MIDI messages.
TEST_F(MidiTest, ShortPacketsStayInPlaceLongOnesGetABlock)
{
    struct Case { int32_t length; bool block; int32_t ring; };
    const Case cases[] = {
        {1, false, 8192}, {16, false, 8192}, {17, true, 8192}, {8000, true, 8192},
        {10000, true, 16384},  // more than the first ring holds: it doubles once
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        fresh_ring();
        std::vector<unsigned char> bytes(static_cast<size_t>(c.length));
        // Neighbouring bytes differ, so a copy that is shifted or cut short would not compare
        // equal.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
        send(bytes, base);
        t_sysmidi_packetheader header;
        t_sysmidi_packet packet;
        ASSERT_EQ(0, sysmidi_readpacket(&header, &packet, sysmidi_getinstance()));
        EXPECT_EQ(&port, header.port);
        ASSERT_EQ(c.length, header.length);
        EXPECT_EQ(c.block, packet.block != nullptr);
        const unsigned char *got = packet.block ? packet.block : packet.inplace;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got));
        if (packet.block) sysmem_freeptr(packet.block);
        EXPECT_EQ(c.ring, sysmidi_ringsize());
        // A result of -1 means that the ring is empty, so the one packet was consumed whole.
        EXPECT_EQ(-1, sysmidi_readpacket(&header, &packet, sysmidi_getinstance()));
    }
}

// The ring doubles up to 16 MB and no further. The first 10 MB packet fits, a second would exceed
// the limit, and one of 16 MB can never fit beside its header. The 3-byte packet still gets in, so
// a drop does not block later packets.
TEST_F(MidiTest, TheRingStopsGrowingAndCountsWhatItDrops)
{
    // Taking the count also resets it, so this clears earlier drops and each row then sees only
    // its own.
    sysmidi_takedropped();
    struct Case { int32_t length; int32_t dropped; };
    const Case cases[] = {
        {10 << 20, 0},  // grows the ring to 16 MB
        {10 << 20, 1},  // would need 32 MB: dropped, the first stays whole
        {1 << 24, 1},   // larger than the largest ring
        {3, 0},
    };
    fresh_ring();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<unsigned char> bytes(static_cast<size_t>(c.length), 0x11);
        send(bytes, base);
        EXPECT_EQ(c.dropped, sysmidi_takedropped());
    }
    EXPECT_EQ(1 << 24, sysmidi_ringsize());
    std::vector<int32_t> lengths;
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    while (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0) {
        lengths.push_back(header.length);
        if (packet.block) sysmem_freeptr(packet.block);
    }
    // Only the two accepted packets come out, in order and at full length.
    EXPECT_EQ((std::vector<int32_t>{10 << 20, 3}), lengths);
    // Gives up the 16 MB ring, so later tests start from the small one.
    fresh_ring();
}

// Checks both refusals and then queues once more, so that an empty ring is shown to come from the
// missing port or registry and not from a broken queue.
TEST_F(MidiTest, NothingIsQueuedForADisabledPortOrWithoutARegistry)
{
    port.enabled = 0;
    send({0x90, 1, 2}, base);
    EXPECT_EQ(0, sysmidi_hasinput());
    port.enabled = 1;
    // Kept so that it can be put back; the fixture's teardown reads from the current registry.
    t_object *registry = sysmidi_getinstance();
    sysmidi_setinstance(nullptr);
    send({0x90, 1, 2}, base);
    EXPECT_EQ(0, sysmidi_hasinput());
    sysmidi_setinstance(registry);
    send({0x90, 1, 2}, base);
    EXPECT_EQ(1, sysmidi_hasinput());
}

}  // namespace

}  // namespace sched_midi_test
}  // namespace
