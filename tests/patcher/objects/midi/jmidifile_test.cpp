// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI event list: bytes assembled into messages, the time operations, and Standard MIDI
   Files read into milliseconds and written back in ticks. Written files are read back with the
   toolkit's own reader, so a test sees the ticks and tracks that any reader would. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "midifile_bytes.h"
#include "patcher/objects/midi/jmidifile_internal.h"
#include "support/console_capture.h"

namespace {
namespace jmidifile_test {

namespace {

using namespace midifile_bytes;

// Gives an event as text such as "10: 90 3C 40". The time is rounded to whole milliseconds, so
// small floating-point errors do not fail a comparison. An event without bytes ends at the colon.
std::string hex_event(const t_jmidifile_event &e)
{
    std::string text = std::to_string(static_cast<long long>(std::llround(e.time))) + ":";
    for (int32_t i = 0; i < e.size; ++i) {
        // Room for a space, two hex digits and the terminator.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", e.data[i]);
        text += hex;
    }
    return text;
}

// Holds one fresh event list per test. A test may free x and put another in its place, as the
// assembly test does, since TearDown frees whatever x then points to.
class Jmidifile : public testing::Test {
protected:
    void SetUp() override { x = jmidifile_new(); ASSERT_NE(nullptr, x); }
    void TearDown() override { object_free(x); }
    // Every event as "ms: hex bytes".
    std::vector<std::string> events() const
    {
        // Reads upward from index 0 until getevent reports an error, then checks that the count
        // function agrees with the number of events found.
        std::vector<std::string> all;
        t_jmidifile_event e;
        for (int32_t i = 0; jmidifile_getevent(x, i, &e) == 0; ++i) all.push_back(hex_event(e));
        EXPECT_EQ(static_cast<int32_t>(all.size()), jmidifile_getnumevents(x));
        return all;
    }
    // The results of addbyte for each byte, all at time ms.
    std::vector<int32_t> add(double ms, const Bytes &bytes)
    {
        // addbyte returns 0 while a message is still being gathered, and the number of bytes used
        // once one is complete, so a note-on gives 0, 0, 3.
        std::vector<int32_t> used;
        for (uint8_t b : bytes) {
            t_jmidifile_byte record = {ms, b};
            used.push_back(jmidifile_addbyte(x, &record));
        }
        return used;
    }
    t_object *x = nullptr;
};

// The class is found under "nobox" and not under "box", so it serves other code and cannot be
// typed into a box.
TEST(JmidifileClass, IsMadeThroughItsRegisteredClass)
{
    EXPECT_NE(nullptr, class_findbyname(gensym("nobox"), gensym("jmidifile")));
    EXPECT_EQ(nullptr, class_findbyname(gensym("box"), gensym("jmidifile")));
}

TEST_F(Jmidifile, AssemblesMessagesFromBytes)
{
    const std::string corrupt =
        "jmidifile_addbytes: only used 2 bytes from 3. MIDI stream probably corrupt.\n";
    // used holds one result per byte; debug holds the exact console texts, newline included where
    // there is one.
    struct Case {
        const char *name;
        Bytes bytes;
        std::vector<int32_t> used;
        std::vector<std::string> events;
        // With running status, three data bytes are gathered before the message closes: 3E 40 30
        // uses two, returns 2 and drops the 30 with the "corrupt" text. In the row with a status
        // inside a message, B0 is taken as the third byte of the note-on; 07 and 10 then wait for
        // more under running status, so they return 0 and make no event.
        std::vector<std::string> debug;
    } cases[] = {
        {"note-on", {0x90, 0x3C, 0x40}, {0, 0, 3}, {"10: 90 3C 40"}, {}},
        {"running status keeps what it needs",
         {0x90, 0x3C, 0x40, 0x3E, 0x40, 0x30},
         {0, 0, 3, 0, 0, 2},
         {"10: 90 3C 40", "10: 90 3E 40"},
         {corrupt}},
        {"program change", {0xC1, 0x05}, {0, 2}, {"10: C1 05"}, {}},
        {"sysex", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, {0, 0, 0, 0, 0, 6},
         {"10: F0 7E 7F 06 01 F7"}, {}},
        {"lone end of sysex", {0xF7}, {1}, {"10: F7"},
         {"jmidifile_addbytes: end sysex without start"}},
        {"status inside a message ends it", {0x90, 0x3C, 0xB0, 0x07, 0x10}, {0, 0, 3, 0, 0},
         {"10: 90 3C B0"}, {"jmidifile_addbytes: status byte should be first"}},
        {"data before any status is dropped", {0x3C, 0x40, 0x90, 0x3C, 0x40}, {0, 0, 0, 0, 3},
         {"10: 90 3C 40"}, {"unknown status byte 0\n", "unknown status byte 0\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The running status lives in the object, so clearing the events would not be a clear
        // enough start for the next row.
        object_free(x);
        x = jmidifile_new();  // no running status from the case before
        ConsoleCapture console;
        // The toolkit is handed only what it takes for a message: what it refuses, its debug
        // build says on standard error.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.used, add(10, c.bytes));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.events, events());
        EXPECT_EQ(c.debug, console.debugTexts());
    }
}

TEST_F(Jmidifile, ClearAlsoDropsAHalfGatheredMessage)
{
    // Two bytes of a three-byte note-on. If clear kept them, the 0x91 below would be taken as the
    // third byte, giving a false event and a debug text.
    add(0, {0x90, 0x3C});
    jmidifile_clear(x);
    ConsoleCapture console;
    add(5, {0x91, 0x3E, 0x40});
    EXPECT_EQ(std::vector<std::string>{"5: 91 3E 40"}, events());
    EXPECT_TRUE(console.debugTexts().empty());
}

// The delay moves every event, while the initial delay moves just the first. A refused call
// changes nothing: -500 would put the event at 200 before time 0, so neither event moves, whereas
// -200 lands exactly on 0 and is accepted.
TEST_F(Jmidifile, TimeOperations)
{
    t_jmidifile_event e;
    EXPECT_EQ(-1, jmidifile_getevent(x, 0, &e));  // no list yet
    EXPECT_EQ(-1, jmidifile_delayevents(x, 100));
    EXPECT_EQ(-1, jmidifile_setinitialdelay(x, 100));

    add(200, {0x90, 0x3C, 0x40});
    add(300, {0x80, 0x3C, 0x00});
    const std::vector<std::string> start = {"200: 90 3C 40", "300: 80 3C 00"};
    struct Case {
        const char *name;
        // Both operations have the same signature, so one table can drive them.
        int32_t (*call)(t_object *, double);
        double value;
        int32_t result;
        std::vector<std::string> after;
    } cases[] = {
        {"delay before time 0", jmidifile_delayevents, -500, -1, start},
        {"delay 0", jmidifile_delayevents, 0, -1, start},
        {"delay to time 0", jmidifile_delayevents, -200, 0, {"0: 90 3C 40", "100: 80 3C 00"}},
        {"delay later", jmidifile_delayevents, 50, 0, {"250: 90 3C 40", "350: 80 3C 00"}},
        {"initial delay", jmidifile_setinitialdelay, 20, 0, {"20: 90 3C 40", "300: 80 3C 00"}},
        {"negative initial delay", jmidifile_setinitialdelay, -1, -1, start},
        {"initial delay nan", jmidifile_setinitialdelay, std::nan(""), -1, start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the first event back to 200 after an initial-delay row. It cannot repair the second
        // event, which is why delays are undone at the end of the loop.
        jmidifile_setinitialdelay(x, 200);
        jmidifile_delayevents(x, 0);
        ASSERT_EQ(start, events());
        EXPECT_EQ(c.result, c.call(x, c.value));
        EXPECT_EQ(c.after, events());
        // Takes a successful delay back: after -200 the times 0 and 100 return to 200 and 300.
        if (c.result == 0 && c.call == jmidifile_delayevents) jmidifile_delayevents(x, -c.value);
    }
    // Multiplies the times, 200 to 400 and 300 to 600.
    jmidifile_scaleevents(x, 2);
    EXPECT_EQ((std::vector<std::string>{"400: 90 3C 40", "600: 80 3C 00"}), events());

    EXPECT_EQ(-1, jmidifile_getevent(x, -1, &e));
    EXPECT_EQ(-1, jmidifile_getevent(x, 2, &e));
    // The index is valid here; the missing destination alone makes the call fail.
    EXPECT_EQ(-1, jmidifile_getevent(x, 0, nullptr));
    jmidifile_clear(x);
    // Clear leaves a list that is empty, so the delay succeeds, unlike the call at the top of the
    // test when there was no list yet.
    EXPECT_EQ(0, jmidifile_delayevents(x, 100));  // an empty list
    EXPECT_EQ(0, jmidifile_getnumevents(x));
}

TEST_F(Jmidifile, ReadsTempoChangesAsRealMilliseconds)
{
    // 480 ticks per quarter: a quarter at 500000 us, then a quarter at 250000 us.
    const Bytes notes = {0x83, 0x60, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x00};
    // The tempo bytes 07 A1 20 are 500000 and 03 D0 90 are 250000 microseconds per quarter. The
    // second takes effect after 480 ticks.
    const Bytes tempos = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                          0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};
    Bytes single = tempos;
    // Keeps the first tempo event: one delta byte, three bytes of type and length, three of data.
    // The notes and the second tempo change then follow in the same track.
    single.resize(7);
    single.insert(single.end(), {0x83, 0x60, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x51, 0x03, 0x03,
                                 0xD0, 0x90, 0x83, 0x60, 0x80, 0x3C, 0x00});
    struct Case {
        const char *name;
        Bytes file;
    } cases[] = {
        {"one track", smf(0, 480, {single})},
        {"tempo track and note track", smf(1, 480, {tempos, notes})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = std::string(c.name) + ".mid";
        save(name, c.file);
        // A read replaces the list, so the second row needs no clear before it.
        ASSERT_EQ(0, jmidifile_read(x, (folder() / name).c_str(), 0));
        // The first quarter lasts 500 ms and the second 250, giving 750. Tempo events are not
        // listed among the events.
        EXPECT_EQ((std::vector<std::string>{"500: 90 3C 40", "750: 80 3C 00"}), events());
    }
}

TEST_F(Jmidifile, ReadLinksNotesAndEndsARepeatedNoteBeforeItStartsAgain)
{
    // Two tracks on one channel: 60 twice with no note-off between, then its note-off; a
    // timecode division of 25 frames of 40 ticks (1000 ticks a second).
    save("repeat.mid", smf(1, 0xE728,
                           {{0x00, 0x90, 0x3C, 0x40, 0x64, 0x90, 0x3C, 0x50},
                            {0x81, 0x48, 0x80, 0x3C, 0x00, 0x00, 0x91, 0x3C, 0x40}}));
    // The deltas are 0x64 = 100 and 81 48 = 200 ticks, here equal to milliseconds.
    ASSERT_EQ(0, jmidifile_read(x, (folder() / "repeat.mid").c_str(), 0));
    // The second 60 starts at 100 while the first still sounds, so a note-off is put in just
    // before it. The file's own note-off at 200 then ends the second note. The note on the other
    // channel has no note-off in the file and none is added.
    EXPECT_EQ((std::vector<std::string>{"0: 90 3C 40", "100: 80 3C 00", "100: 90 3C 50",
                                        "200: 80 3C 00", "200: 91 3C 40"}),
              events());
}

TEST_F(Jmidifile, ReadMergesFiveTracksInTimeOrderAndTiesInTrackOrder)
{
    // Five tracks of program changes (never paired), 1000 ticks a second: every track has an
    // event at 0 and at 100, and each a time of its own, so an odd track is left over in the
    // first round of merging and each round must keep the earlier tracks first.
    std::vector<std::vector<uint8_t>> tracks;
    for (uint8_t t = 0; t < 5; ++t) {
        const auto own = static_cast<uint8_t>(10 + 20 * (4 - t));  // 90, 70, 50, 30, 10
        // The deltas 0, own and 100 - own add up to 100. The tied events carry the track in status
        // and program number; the middle one uses status C0 throughout, so its program number
        // tells the track.
        tracks.push_back({0x00, static_cast<uint8_t>(0xC0 | t), t, own, 0xC0, t,
                          static_cast<uint8_t>(100 - own), static_cast<uint8_t>(0xC0 | t), t});
    }
    save("five.mid", smf(1, 0xE728, tracks));
    ASSERT_EQ(0, jmidifile_read(x, (folder() / "five.mid").c_str(), 0));
    // At 0 and at 100 the tracks appear in file order. The times between run the other way,
    // because the last track has the earliest one.
    EXPECT_EQ((std::vector<std::string>{"0: C0 00", "0: C1 01", "0: C2 02", "0: C3 03",
                                        "0: C4 04", "10: C0 04", "30: C0 03", "50: C0 02",
                                        "70: C0 01", "90: C0 00", "100: C0 00", "100: C1 01",
                                        "100: C2 02", "100: C3 03", "100: C4 04"}),
              events());
}

// The file has 960 ticks per quarter, and without tempo events a quarter lasts 500 ms, so 1000 ms
// is two quarters or 1920 ticks. The end-of-track event falls on the tick of the last event.
TEST_F(Jmidifile, WritesOneSecondAs1920TicksWithoutTempoEvents)
{
    add(0, {0x90, 0x3C, 0x40});
    add(1000, {0x80, 0x3C, 0x00});
    std::string name = (folder() / "second.mid").string();
    ASSERT_EQ(0, jmidifile_write(x, name.c_str(), 0, 0));
    Written w = read_back(name);
    // Format 1 is written even when there is a single track.
    EXPECT_EQ(1, w.format);
    EXPECT_EQ(960, w.division);
    ASSERT_EQ(1u, w.tracks.size());
    EXPECT_EQ((std::vector<std::string>{"0: 90 3C 40", "1920: 80 3C 00", "1920: FF 2F 00"}),
              w.tracks[0]);
}

TEST_F(Jmidifile, WriteConvertsEachIntervalWithTheTempoOfItsLaterEvent)
{
    // 960 per quarter: 500000 us from 0, 1000000 us from tick 1440 (0.75 s); notes at 0.5 s
    // and 1.5 s. The whole interval between the notes is taken at the later tempo.
    save("tempo2.mid", smf(1, 960,
                           {{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  //
                             0x8B, 0x20, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},
                            {0x87, 0x40, 0x90, 0x3C, 0x40, 0x89, 0x30, 0x80, 0x3C, 0x00}}));
    // The deltas are 8B 20 = 1440, 87 40 = 960 and 89 30 = 1200 ticks. The note-off at tick 2160
    // lies 720 ticks after the tempo change, which is 750 ms at the slower tempo, so it reads as
    // 1500 ms.
    ASSERT_EQ(0, jmidifile_read(x, (folder() / "tempo2.mid").c_str(), 0));
    ASSERT_EQ((std::vector<std::string>{"500: 90 3C 40", "1500: 80 3C 00"}), events());
    std::string name = (folder() / "tempo2-out.mid").string();
    ASSERT_EQ(0, jmidifile_write(x, name.c_str(), 0, 1));
    Written w = read_back(name);
    ASSERT_EQ(2u, w.tracks.size());
    // The tempo events keep the ticks they had in the file that was read.
    EXPECT_EQ((std::vector<std::string>{"0: FF 51 03 07 A1 20", "1440: FF 51 03 0F 42 40",
                                        "1440: FF 2F 00"}),
              w.tracks[0]);
    // One second at 1000000 microseconds per quarter is 960 ticks, so 960 becomes 1920. Splitting
    // the interval at the tempo change would have given 2160.
    EXPECT_EQ((std::vector<std::string>{"960: 90 3C 40", "1920: 80 3C 00", "1920: FF 2F 00"}),
              w.tracks[1]);
}

// Bytes added after a read form a recorded stream of mixed channels, which the multi-track write
// sorts into tracks by channel.
TEST_F(Jmidifile, MultiTrackWriteSplitsTheRecordedStreamByChannel)
{
    const Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    const Bytes channel1 = {0x00, 0x90, 0x30, 0x40, 0x87, 0x40, 0x80, 0x30, 0x00};
    const Bytes channel3 = {0x00, 0x92, 0x34, 0x40, 0x87, 0x40, 0x82, 0x34, 0x00};
    const std::vector<std::string> end = {"0: FF 2F 00"};
    struct Case {
        const char *name;
        Bytes file;
        // The tracks expected in the written file, in order, each ending with its end-of-track
        // event.
        std::vector<std::vector<std::string>> tracks;
    } cases[] = {
        {"format 0: only the recorded stream",
         smf(0, 960, {channel1}),
         {{"192: 90 3C 40", "192: FF 2F 00"}, {"192: 91 3D 40", "192: FF 2F 00"},
          {"192: 92 3E 40", "192: FF 2F 00"}}},
        {"format 1: into the first track holding the channel, else a new last track",
         smf(1, 960, {tempo, channel1, channel3}),
         {{"0: FF 51 03 07 A1 20", "0: FF 2F 00"},
          {"0: 90 30 40", "192: 90 3C 40", "960: 80 30 00", "960: FF 2F 00"},
          {"0: 92 34 40", "192: 92 3E 40", "960: 82 34 00", "960: FF 2F 00"},
          {"192: 91 3D 40", "192: FF 2F 00"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the events recorded for the row before, so they cannot appear in this one.
        jmidifile_clear(x);
        save("split.mid", c.file);
        ASSERT_EQ(0, jmidifile_read(x, (folder() / "split.mid").c_str(), 0));
        // One note-on for each of three channels, at 100 ms, which is 192 ticks at the default
        // tempo. The format 1 file already holds the first and third channels, so the note for the
        // second goes into a track of its own.
        add(100, {0x90, 0x3C, 0x40, 0x91, 0x3D, 0x40, 0x92, 0x3E, 0x40});
        std::string name = (folder() / "split-out.mid").string();
        ASSERT_EQ(0, jmidifile_write(x, name.c_str(), 0, 1));
        Written w = read_back(name);
        EXPECT_EQ(1, w.format);
        // In the shared tracks the recorded note has to be merged by time, at 192 between the
        // file's events at 0 and 960, and not appended after them.
        EXPECT_EQ(c.tracks, w.tracks);
    }
}

TEST_F(Jmidifile, BrokenStreamsStillWriteAReadableFile)
{
    // A data byte after a lone 0xFF makes an empty message, and a status among data bytes a
    // channel message holding it: neither can be stored, and the rest must survive.
    ConsoleCapture console;
    add(0, {0xFF, 0x3C, 0x90, 0xF8});
    add(100, {0x90, 0x3C, 0x40});
    // The list itself keeps the odd messages, the empty one included; dropping them is left to the
    // write.
    ASSERT_EQ((std::vector<std::string>{"0: FF", "0:", "0: 90 F8 00", "100: 90 3C 40"}),
              events());
    EXPECT_EQ((std::vector<std::string>{"jmidifile_addbytes: only used -1 bytes from 1. MIDI "
                                        "stream probably corrupt.\n",
                                        "jmidifile_addbytes: status byte should be first"}),
              console.debugTexts());
    std::string name = (folder() / "broken.mid").string();
    ASSERT_EQ(0, jmidifile_write(x, name.c_str(), 0, 0));
    Written w = read_back(name);
    ASSERT_EQ(1u, w.tracks.size());
    // Nothing from time 0 is written. The good note still lands on its own tick, 192, so the
    // events left out do not shift it.
    EXPECT_EQ((std::vector<std::string>{"192: 90 3C 40", "192: FF 2F 00"}),
              w.tracks[0]);
}

// An escape (0xF7) is stored with its length, as a sysex is: empty, short, and long enough
// for a two-byte length; the file written reads back with the same events.
TEST_F(Jmidifile, EscapesAreWrittenWithTheirLengthAndReadBack)
{
    // The length 81 00 stands for 1 * 128 + 0 = 128, the smallest that needs two bytes.
    Bytes long_escape = {0x00, 0xF7, 0x81, 0x00};
    for (int i = 0; i < 128; ++i) long_escape.push_back(static_cast<uint8_t>(i));
    std::string long_hex = "0: F7";
    for (int i = 0; i < 128; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", i);
        long_hex += hex;
    }
    struct Case {
        const char *name;
        Bytes track;
        // The event as held in the list: F7 and the payload, without the length. The write has to
        // put the length back, so 43 12 is stored in the file as F7 02 43 12.
        std::string event;
    } cases[] = {
        {"empty escape", {0x00, 0xF7, 0x00}, "0: F7"},
        {"escape of two bytes", {0x00, 0xF7, 0x02, 0x43, 0x12}, "0: F7 43 12"},
        {"escape of 128 bytes", long_escape, long_hex},
    };
    const Bytes note = {0x00, 0x90, 0x3C, 0x40};
    const std::string end = "0: FF 2F 00";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        jmidifile_clear(x);
        const std::string source = save("escape.mid", smf(1, 480, {c.track, note}));
        ASSERT_EQ(0, jmidifile_read(x, source.c_str(), 0));
        const std::vector<std::string> read = events();
        ASSERT_EQ((std::vector<std::string>{c.event, "0: 90 3C 40"}), read);
        // Indexed by the multitrack argument: first one track with both events, then one track for
        // each track of the source.
        const std::vector<std::vector<std::string>> written[] = {
            {{c.event, "0: 90 3C 40", end}}, {{c.event, end}, {"0: 90 3C 40", end}}};
        for (int32_t multitrack = 0; multitrack <= 1; ++multitrack) {
            SCOPED_TRACE(multitrack ? "multitrack" : "one track");
            const std::string name = (folder() / "escape-out.mid").string();
            ASSERT_EQ(0, jmidifile_write(x, name.c_str(), 0, multitrack));
            EXPECT_EQ(written[multitrack], read_back(name).tracks);
            // A second object reads the file back, so nothing left in x can hide an error in the
            // write.
            t_object *y = jmidifile_new();
            ASSERT_NE(nullptr, y);
            EXPECT_EQ(0, jmidifile_read(y, name.c_str(), 0));
            EXPECT_EQ(2, jmidifile_getnumevents(y));
            t_jmidifile_event e;
            // The two events share time 0, and track order keeps the escape first.
            ASSERT_EQ(0, jmidifile_getevent(y, 0, &e));
            EXPECT_EQ(c.event, hex_event(e));
            object_free(y);
        }
    }
}

// At 1920 ticks a second, ten days are 1658880000 ticks, more than the 268435455 that a four-byte
// delta can hold. Ten hours are 69120000 and fit.
TEST_F(Jmidifile, WriteRefusesTimesTooFarOutToCountInTicks)
{
    const std::string name = (folder() / "far.mid").string();
    struct Case {
        const char *name;
        double scale;
        int32_t result;
    } cases[] = {{"ten days", 864000.0, -1}, {"not a number", std::nan(""), -1},
                 {"ten hours", 36000.0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        jmidifile_clear(x);
        add(0, {0x90, 0x3C, 0x40});
        add(1000, {0x80, 0x3C, 0x00});
        // The second event is at 1000 ms, so the factor is also its time in seconds. Scaling by
        // NaN makes the times NaN.
        jmidifile_scaleevents(x, c.scale);
        // Removes the file of the row before, so that the check below tells whether this write
        // made one. A refused write must leave no file behind.
        std::filesystem::remove(name);
        EXPECT_EQ(c.result, jmidifile_write(x, name.c_str(), 0, 0));
        EXPECT_EQ(c.result == 0, std::filesystem::exists(name));
    }
}

// A read has to succeed as a whole before it replaces the list. The one event added before the
// loop shows that a failed read left the old list in place.
TEST_F(Jmidifile, BadFilesFailAndChangeNothing)
{
    Bytes good = smf(1, 480, {{0x00, 0x90, 0x3C, 0x40}, {0x00, 0x91, 0x3C, 0x40}});
    Bytes long_chunk = good;
    // The header takes 14 bytes and the track tag four more, so the length fills bytes 18 to 21
    // and this is its lowest byte.
    long_chunk[21] = 0x7F;  // first track's length past the end
    // Twenty bytes end in the middle of the first track's length.
    Bytes short_file(good.begin(), good.begin() + 20);
    Bytes header_only(good.begin(), good.begin() + 14);
    // Byte 11 is the low byte of the track count: the header promises one track and none follows.
    header_only[11] = 1;
    // The container is recognised, but it has no data chunk with a MIDI file in it.
    Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'R', 'M', 'I', 'D'};
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes no_division = good;  // a tick of no length
    // Bytes 12 and 13 hold the division.
    no_division[12] = no_division[13] = 0;
    Bytes no_frame = good;  // timecode with no ticks per frame
    no_frame[12] = 0xE7;
    no_frame[13] = 0;
    struct Case {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},           {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated", short_file}, {"chunk past the end", long_chunk},
        {"missing track", header_only}, {"riff without header", riff},
        {"bytes after the tracks", trailing},
        {"division 0", no_division},    {"0 ticks per frame", no_frame},
    };
    add(7, {0x90, 0x3C, 0x40});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = save("bad.mid", c.bytes);
        EXPECT_EQ(-1, jmidifile_read(x, name.c_str(), 0));
        EXPECT_EQ(std::vector<std::string>{"7: 90 3C 40"}, events());
    }
    // Paths that cannot be opened, and a null path, return the same -1 as malformed content.
    EXPECT_EQ(-1, jmidifile_read(x, (folder() / "missing.mid").c_str(), 0));
    EXPECT_EQ(-1, jmidifile_read(x, nullptr, 0));
    EXPECT_EQ(-1, jmidifile_write(x, (folder() / "no/such/folder.mid").c_str(), 0, 0));
    EXPECT_EQ(-1, jmidifile_write(x, "", 0, 0));
    t_object *fresh = jmidifile_new();
    EXPECT_EQ(-1, jmidifile_write(fresh, (folder() / "none.mid").c_str(), 0, 0));  // no list
    object_free(fresh);
}

// A file that is not read says why: where it is malformed, counted in bytes from the start of
// the file, with the length that runs past the end; a sound file in a RIFF container reads.
TEST_F(Jmidifile, ReadSaysWhereAFileIsMalformed)
{
    const Bytes good = smf(0, 480, {{0x00, 0x90, 0x3C, 0x40}});
    // Wraps a MIDI file in a RIFF container with a chosen data size. The outer size is set to
    // 0x7FFFFFFF, far beyond the real length, and the first row shows that the file reads all the
    // same.
    const auto riff = [](const Bytes &inner, uint32_t data_size) {
        Bytes b = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F,
                   'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
        // RIFF sizes are little-endian, unlike those in a MIDI file, so the lowest byte goes
        // first: 4096 becomes 00 10 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            b.push_back(static_cast<uint8_t>(data_size >> shift));
        b.insert(b.end(), inner.begin(), inner.end());
        return b;
    };
    // 8F FF FF 7F is 33554431. The 5 bytes left are the 'a' and the four-byte end of track that
    // smf adds.
    Bytes huge_meta = smf(0, 480, {{0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'a'}});
    Bytes huge_sysex = smf(0, 480, {{0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 0x01, 0xF7}});
    Bytes no_status = smf(0, 480, {{0x00, 0x3C, 0x40}});
    // The continuation bit is set in the first four bytes, so the number would run into a fifth.
    Bytes long_number = smf(0, 480, {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40}});
    struct Case {
        const char *name;
        Bytes bytes;
        const char *why;  // empty: the file reads
    } cases[] = {
        {"riff", riff(good, static_cast<uint32_t>(good.size())), ""},
        {"riff with a lying data size", riff(good, 4096),
         "malformed at byte 16: a RIFF data chunk of 4096 bytes, with 30 left in the file"},
        {"meta of a huge length", huge_meta,
         "malformed at byte 23: a meta event of 33554431 bytes, with 5 left in its track"},
        {"sysex of a huge length", huge_sysex,
         "malformed at byte 23: a system exclusive message of 33554431 bytes, with 6 left in "
         "its track"},
        {"data with no status", no_status,
         "malformed at byte 23: a data byte with no status before it"},
        {"delta of five bytes", long_number,
         "malformed at byte 22: a number longer than four bytes"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "malformed at byte 0: no MIDI file header (\"MThd\")"},
        {"track past the end", Bytes(good.begin(), good.end() - 3),
         "malformed at byte 18: a chunk of 8 bytes, with 5 left"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = save("explained.mid", c.bytes);
        // Starts with a text that no row expects, so a successful read has to empty the buffer and
        // a failed one has to fill it.
        char why[256] = "untouched";
        const int32_t result = jmidifile_readexplained(x, name.c_str(), 0, why, sizeof why);
        EXPECT_EQ(*c.why ? -1 : 0, result);
        EXPECT_STREQ(c.why, why);
        // The contents are compared only when the read succeeded, since a failed read leaves the
        // events from before.
        if (!*c.why) {
            EXPECT_EQ(std::vector<std::string>{"0: 90 3C 40"}, events());
        }
    }
    char why[64] = "";
    EXPECT_EQ(-1, jmidifile_readexplained(x, (folder() / "missing.mid").c_str(), 0, why,
                                          sizeof why));
    // A missing file gets a reason without a byte position.
    EXPECT_STREQ("not found", why);
}

}  // namespace

}  // namespace jmidifile_test
}  // namespace
