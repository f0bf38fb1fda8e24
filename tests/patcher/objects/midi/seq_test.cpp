// SPDX-License-Identifier: GPL-3.0-or-later
/* The sequencer: recording bytes with their logical arrival times, playing them back at a
   speed or from external ticks, the done outlet, the text and MIDI files, and print. Time is
   the test's own: it moves one millisecond per scheduler tick. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "patcher/objects/clocked_fixture.h"
#include "midifile_bytes.h"
#include "support/console_capture.h"
#include "support/editors_made.h"
#include "support/filedialog_standin.h"
#include "ui/widgets/jed_internal.h"

namespace {
namespace seq_test {

namespace {

using clocked_fixture::ClockedObjectTest;
using message_fixture::feed;
using message_fixture::Listener;
using message_fixture::object_from;
using message_fixture::send_text;

// Puts a seq through recording, playback, editing and file work on a clock that the test moves
// itself. The helpers cover the usual round: two_notes records a known sequence, run_collect plays
// it and stamps what comes out, and printed reads back what the object holds. Because time moves
// only when a test runs it, arrival times can be compared exactly.
class Seq : public ClockedObjectTest {
protected:
    // Output with the elapsed test time at which it came, as "ms 0: int 144".
    std::vector<std::string> run_collect(Listener &heard, double ms)
    {
        std::vector<std::string> got;
        double end = elapsed() + ms;
        // The clock moves one millisecond and the listener is emptied before the next step, so
        // each stamp is the millisecond in which the line came. A single long run would give every
        // line the same stamp. Lines already waiting in heard get the stamp of the first step.
        while (elapsed() < end) {
            run_for(1);
            for (const std::string &line : heard.take())
                got.push_back(std::to_string(static_cast<long>(elapsed())) + " " + line);
        }
        return got;
    }
    // A seq holding a note-on at 0 ms and its note-off at 1000 ms, recorded.
    t_object *two_notes(const char *text = "seq")
    {
        // The text may carry arguments, but the object must start out able to record. The bytes of
        // the first note arrive in the same instant as record, which puts it at 0 ms.
        t_object *x = object_from(p, text);
        feed(x, {"record", "144", "60", "64"});
        run_for(1000);
        feed(x, {"128", "60", "0", "stop"});
        return x;
    }
    std::vector<std::string> printed(t_object *x)
    {
        // Reads the sequence through the print message, since the tests have no other view of the
        // events. The first line is the "midiseq:" heading, or "no sequence" when there is
        // nothing, so callers that erase the first line are left with the events.
        ConsoleCapture console;
        send_text(x, "print");
        std::vector<std::string> lines;
        // Other objects may post during the capture, so just the lines whose source is x are kept.
        for (const CapturedLine &line : console.lines())
            if (line.source == x) lines.push_back(line.text);
        return lines;
    }
    static std::string dir()
    {
        // The folder is made on demand and shared by the tests here, and they leave their files in
        // it. A new test should therefore use names of its own, and must not create missing.mid,
        // nothing.mid or no_such_dump.mid, which others need to be absent.
        std::filesystem::path f = midifile_bytes::folder() / "seq";
        std::filesystem::create_directories(f);
        return f.string();
    }
};

TEST_F(Seq, PlaysAtTheSpeedStartAsks)
{
    // The argument of start is a speed where 1024 means as recorded. The gap is 1000 * 1024 /
    // speed: 2048 gives 500 ms and 512 gives 2000 ms. A bang acts as a plain start.
    struct Case {
        const char *start;
        long gap;  // ms between the two events
    } cases[] = {{"start", 1000}, {"bang", 1000}, {"start 1024", 1000}, {"start 2048", 500},
                 {"start 512", 2000}};
    // One recording serves all the cases, which also shows that playing a sequence to its end
    // leaves it ready to be played again.
    t_object *x = two_notes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        Listener heard;
        heard.listen(x);
        const long sent = static_cast<long>(elapsed());
        send_text(x, c.start);
        // 2500 ms leaves room for the slowest case, whose last event is due after 2000 ms.
        std::vector<std::string> got = run_collect(heard, 2500);
        // Three bytes for each of the two events, plus the bang that reports the end.
        ASSERT_EQ(7u, got.size());
        // stol stops at the space, so it reads the millisecond stamp at the front of the line.
        EXPECT_LE(std::stol(got[0]) - sent, 1);  // due at once: the next tick plays it
        long first = sent;
        std::vector<std::string> want = {"0: int 144", "0: int 60", "0: int 64", "0: int 128",
                                         "0: int 60", "0: int 0", "1: bang"};
        for (size_t i = 0; i < got.size(); ++i) {
            long at = std::stol(got[i]);
            if (i >= 3) {
                EXPECT_EQ(first + c.gap, at) << got[i];
            }
            EXPECT_EQ(want[i], got[i].substr(got[i].find(' ') + 1));
        }
    }
}

TEST_F(Seq, EqualTimesFollowWithoutDelay)
{
    // Two note-ons share time 0 and a third comes at 100 ms. The first two must play in one go
    // rather than a tick apart.
    t_object *x = object_from(p, "seq");
    feed(x, {"record", "144", "60", "64", "144", "64", "64"});
    run_for(100);
    feed(x, {"144", "67", "64", "stop"});
    Listener heard;
    // Limited to outlet 0, so the done bang is not counted and the total is 3 * 3 = 9 bytes.
    heard.listen(x, 0, 0);
    send_text(x, "start");
    const long sent = static_cast<long>(elapsed());
    std::vector<std::string> got = run_collect(heard, 200);
    ASSERT_EQ(9u, got.size());
    // Byte 0 opens the first event and byte 5 closes the second; equal stamps mean that no time
    // passed between them. Byte 6 opens the third.
    EXPECT_EQ(std::stol(got[0]), std::stol(got[5]));
    EXPECT_EQ(sent + 100, std::stol(got[6]));
}

TEST_F(Seq, ExternalTicksDriveThePlayback)
{
    t_object *x = two_notes();
    Listener heard;
    heard.listen(x);
    // The argument -1 hands the timing to tick messages, so the 3000 ms that follow must pass in
    // silence.
    send_text(x, "start -1");
    run_for(3000);
    EXPECT_TRUE(heard.take().empty());  // nothing until ticks come
    // Ticks 41.67 ms apart: twice as long as a tick stands for, so half speed.
    std::vector<std::pair<double, std::string>> got;
    double start = elapsed();
    // The recorded 1000 ms correspond to 48 ticks of about 20.83 ms. With the first tick used to
    // start and the second playing the first event, the last event falls near tick 50, so 60 ticks
    // are enough.
    for (int k = 1; k <= 60; ++k) {
        // Each deadline is counted from start and not from the previous tick, so rounding to whole
        // milliseconds cannot build up over the 60 ticks.
        run_to(base + start + k * 41.67);
        send_text(x, "tick");
        for (const std::string &line : heard.take()) got.emplace_back(elapsed(), line);
    }
    ASSERT_EQ(7u, got.size());
    EXPECT_NEAR(start + 2 * 41.67, got[0].first, 1.0);  // the first tick only starts
    // Playback can move on only when a tick comes, so the gap may be off by as much as one tick
    // interval, hence the tolerance of 42 ms.
    EXPECT_NEAR(2000.0, got[3].first - got[0].first, 42.0);
    EXPECT_EQ("1: bang", got[6].second);
}

TEST_F(Seq, RecordingSkipsActiveSensingAndAppendsAfterTheLastEvent)
{
    t_object *x = object_from(p, "seq");
    // Byte 254 comes once before the note and once in the middle of it. It must neither be stored
    // nor break up the message around it.
    feed(x, {"record", "254", "144", "60", "254", "64"});
    run_for(5000);
    feed(x, {"128", "60", "0", "stop"});
    // The pause must leave no trace: the appended note lands at 5000, the time of the last event,
    // and not at 5300.
    run_for(300);
    feed(x, {"append", "144", "62", "64", "stop"});
    EXPECT_EQ((std::vector<std::string>{"midiseq:", "(0) 144 60 64", "(5000) 128 60 0",
                                        "(5000) 144 62 64"}),
              printed(x));
}

TEST_F(Seq, OpenSysexIsClosedByStartStopAndAppend)
{
    for (const char *ender : {"start", "stop", "append"}) {
        SCOPED_TRACE(ender);
        t_object *x = object_from(p, "seq");
        Listener heard;
        heard.listen(x);
        // The sysex is left without its closing 247, so the next message has to end it.
        feed(x, {"record", "240", "1", "2"});
        ConsoleCapture console;
        send_text(x, ender);
        EXPECT_EQ(1u, console.count("incomplete sysex"));
        // The 247 here was never sent; the object added it when it closed the sysex. The space at
        // the end belongs to the printed line when all the bytes fit.
        EXPECT_EQ((std::vector<std::string>{"midiseq:", "(0) -> sysex start", " -> 240 1 2 247 "}),
                  printed(x));
        // Only start may play something. After stop or append the closing byte goes into the
        // sequence and must not reach the outlets.
        EXPECT_TRUE(std::string(ender) == "start" || heard.take().empty());
    }
}

TEST_F(Seq, TimeMessagesWarn)
{
    t_object *x = object_from(p, "seq");
    struct Case {
        const char *message;
        const char *warning;
    } empty_cases[] = {{"delay 10", "empty"}, {"addeventdelay 10", "empty"}};
    // Both messages go to the same new object, which shows that the refused one left it empty.
    for (const Case &c : empty_cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        send_text(x, c.message);
        EXPECT_EQ(1u, console.count(c.warning));
    }
    feed(x, {"record"});
    // The first event is placed at 200 ms, and not at 0, so that there is room to move it earlier
    // in some steps and too far in others.
    run_for(200);
    feed(x, {"144", "60", "64"});
    run_for(800);
    feed(x, {"128", "60", "0", "stop"});
    struct Step {
        const char *message;
        const char *warning;  // or null
        std::vector<std::string> after;
    } steps[] = {
        {"delay -1", "cannot set delay before time 0", {"(200) 144 60 64", "(1000) 128 60 0"}},
        {"addeventdelay -500", "first event delayed before time 0",
         {"(200) 144 60 64", "(1000) 128 60 0"}},
        {"addeventdelay -100", nullptr, {"(100) 144 60 64", "(900) 128 60 0"}},
        {"delay 0", nullptr, {"(0) 144 60 64", "(900) 128 60 0"}},
        {"hook 2", nullptr, {"(0) 144 60 64", "(1800) 128 60 0"}},
    };
    // The steps build on one another, so their order matters. A refused step leaves the times as
    // they were: 200 - 500 would be negative, so nothing moves. With -100 both events move, to 100
    // and 900. Then delay 0 sets the first event alone, and hook 2 doubles the times, 900 becoming
    // 1800.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message);
        ConsoleCapture console;
        send_text(x, s.message);
        if (s.warning) {
            EXPECT_EQ(1u, console.count(s.warning));
        }
        std::vector<std::string> lines = printed(x);
        // Drops the "midiseq:" heading, so the step tables list events alone.
        lines.erase(lines.begin());
        EXPECT_EQ(s.after, lines);
    }
}

TEST_F(Seq, HookStretchesPlayback)
{
    t_object *x = two_notes();
    // The factor multiplies the stored times, so the note-off moves from 1000 to 2000 ms, and
    // plain start plays it there.
    send_text(x, "hook 2");
    Listener heard;
    heard.listen(x, 0, 0);
    const long sent = static_cast<long>(elapsed());
    send_text(x, "start");
    std::vector<std::string> got = run_collect(heard, 2500);
    ASSERT_EQ(6u, got.size());
    EXPECT_EQ(sent + 2000, std::stol(got[3]));
}

TEST_F(Seq, PrintShowsSixteenEvents)
{
    t_object *x = object_from(p, "seq");
    // An object with nothing recorded answers with this line in place of the heading.
    EXPECT_EQ(std::vector<std::string>{"no sequence"}, printed(x));
    send_text(x, "record");
    // Twenty two-byte events, 10 ms apart, go past the limit by four.
    for (int i = 0; i < 20; ++i) {
        feed(x, {"192", std::to_string(i)});
        run_for(10);
    }
    std::vector<std::string> lines = printed(x);
    // The heading, sixteen events and the "..." line make 18. Event 15 is the last one shown, so
    // it stands at index 16 with time 15 * 10 = 150.
    ASSERT_EQ(18u, lines.size());
    EXPECT_EQ("(0) 192 0", lines[1]);
    EXPECT_EQ("(150) 192 15", lines[16]);
    EXPECT_EQ("...", lines[17]);

    // The sysex case holds 19 bytes. Its first sixteen are printed, 240 to 15, then dots stand for
    // 16 and 17, and the closing 247 still shows. A 247 with no sysex open is kept as an event and
    // also noted in the debug output.
    struct Case {
        std::vector<std::string> bytes;
        std::vector<std::string> lines;
        std::vector<std::string> said;  // the debugger output of the recording
    } cases[] = {
        {{"247"}, {"(0) -> erroneous sysex end marker"},
         {"jmidifile_addbytes: end sysex without start"}},
        {{"255"}, {"(0) -> meta event"}, {}},
        {{"240", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
          "16", "17", "247"},
         {"(0) -> sysex start",
          " -> 240 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ... 247"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines[0]);
        // A new record replaces what was there, so each case prints just its own event.
        send_text(x, "record");
        std::vector<std::string> said;
        {
            // The capture spans the recording alone, so text from the later print cannot get into
            // said.
            ConsoleCapture console;
            feed(x, c.bytes);
            said = console.debugTexts();
        }
        EXPECT_EQ(c.said, said);
        lines = printed(x);
        lines.erase(lines.begin());
        EXPECT_EQ(c.lines, lines);
    }
}

TEST_F(Seq, WriteChoosesTheFileKindByName)
{
    t_object *x = two_notes();
    // The suffix is compared with its case: .mid makes a MIDI file, .txt and .TEXT make text
    // files, and any other ending in the table gets .mid added. So song.MID becomes song.MID.mid,
    // and notes.Txt becomes notes.Txt.mid.
    struct Case {
        const char *name;
        const char *file;
        bool midi;
    } cases[] = {{"song", "song.mid", true},
                 {"song.MID", "song.MID.mid", true},
                 {"again.mid", "again.mid", true},
                 {"notes.txt", "notes.txt", false},
                 {"notes.TEXT", "notes.TEXT", false},
                 {"notes.Txt", "notes.Txt.mid", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = dir() + "/" + c.name;
        ConsoleCapture console;
        send_text(x, ("write " + name).c_str());
        std::string file = dir() + "/" + c.file;
        ASSERT_TRUE(std::filesystem::exists(file));
        midifile_bytes::Bytes bytes = midifile_bytes::load(file);
        // A standard MIDI file opens with the four letters MThd, which tells the two kinds apart
        // without parsing the rest.
        EXPECT_EQ(c.midi, std::string(bytes.begin(), bytes.begin() + 4) == "MThd");
        if (!c.midi) {
            EXPECT_EQ(1u, console.count("writing: " + name));
        }
        // What was written reads back.
        t_object *y = object_from(p, "seq");
        // A fresh object reads the file, so the events it prints can have come from nowhere else.
        // Both file kinds must bring the times back to the exact millisecond.
        send_text(y, ("read " + file).c_str());
        std::vector<std::string> lines = printed(y);
        EXPECT_EQ((std::vector<std::string>{"midiseq:", "(0) 144 60 64", "(1000) 128 60 0"}),
                  lines);
    }
}

TEST_F(Seq, ReadsTextFiles)
{
    // An event is its time followed by its bytes, closed by a semicolon. Where an event is cut
    // short or holds a word, the events before it are kept and one error is posted. In the last
    // case 400 & 255 = 144, a note-on.
    struct Case {
        const char *text;
        std::vector<std::string> lines;
        const char *error;
    } cases[] = {
        {"100 144 60 64;", {"(100) 144 60 64"}, nullptr},
        {"100 144 60 64; 200 192 5; end;", {"(100) 144 60 64", "(200) 192 5"}, nullptr},
        {"100 144 60 64; 200 128 60", {"(100) 144 60 64"}, "bad MIDI file (truncated)"},
        {"100 144 60 64; 200 128 x 0;", {"(100) 144 60 64"}, "bad MIDI file (truncated)"},
        {"0 400 60 64;", {"(0) 144 60 64"}, nullptr},  // the low eight bits of each number
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string name = dir() + "/in" + std::to_string(n++) + ".txt";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the object reads it.
        std::ofstream(name) << c.text;
        // The object begins with two notes of its own, so the comparison also shows that reading
        // replaces the old sequence, even when the file breaks off with an error.
        t_object *x = two_notes();
        ConsoleCapture console;
        send_text(x, ("read " + name).c_str());
        std::vector<std::string> lines = printed(x);
        lines.erase(lines.begin());
        EXPECT_EQ(c.lines, lines);
        if (c.error) {
            EXPECT_EQ(1u, console.count(c.error));
        }
    }
}

TEST_F(Seq, FileFailuresArePosted)
{
    midifile_bytes::Bytes broken = midifile_bytes::smf(0, 480, {{0x00, 0x90, 0x3C, 0x40}});
    // Cuts three bytes off the track. The header chunk takes 14 bytes and the track's name four
    // more, so its length stands at byte 18; it still claims 8 bytes where 5 are left.
    broken.resize(broken.size() - 3);
    std::string bad = dir() + "/broken.mid";
    std::ofstream(bad, std::ios::binary)
        .write(reinterpret_cast<const char *>(broken.data()),
               static_cast<std::streamsize>(broken.size()));
    // A file in a RIFF container whose data chunk claims more bytes than the file holds, under
    // a suffix that names no type: found, and told malformed where the size is.
    midifile_bytes::Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D',
                                  'd', 'a', 't', 'a', 0, 0x10, 0, 0};
    // The whole inner file is 14 + 8 + 8 = 30 bytes, the number the error gives as left. The
    // claimed size is stored low byte first, so 0, 0x10, 0, 0 reads as 4096, and it stands at byte
    // 16, after the 12 bytes of the RIFF header and the chunk's name.
    midifile_bytes::Bytes inner = midifile_bytes::smf(0, 480, {{0x00, 0x90, 0x3C, 0x40}});
    riff.insert(riff.end(), inner.begin(), inner.end());
    std::ofstream(dir() + "/lying.rmi", std::ios::binary)
        .write(reinterpret_cast<const char *>(riff.data()),
               static_cast<std::streamsize>(riff.size()));
    std::ofstream(dir() + "/noise.bin", std::ios::binary) << std::string("\x01\x02\x03\xff", 4);
    // One object goes through all the failures, and its two notes must still be there after each.
    // A read that fails this way must not clear the sequence first.
    t_object *x = two_notes();
    struct Case {
        std::string message;
        std::string error;
    } cases[] = {
        {"read " + dir() + "/missing.mid", "could not locate " + dir() + "/missing.mid"},
        {"read " + bad, "broken.mid: malformed at byte 18: a chunk of 8 bytes, with 5 left"},
        {"read " + dir() + "/lying.rmi",
         "lying.rmi: malformed at byte 16: a RIFF data chunk of 4096 bytes, with 30 left in the "
         "file"},
        {"read " + dir() + "/noise.bin", "noise.bin: neither a MIDI file nor a text file"},
        {"write " + dir() + "/no/such/song", dir() + "/no/such/song.mid: can't create"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        send_text(x, c.message.c_str());
        EXPECT_EQ(1u, console.count(c.error));
        EXPECT_EQ((std::vector<std::string>{"midiseq:", "(0) 144 60 64", "(1000) 128 60 0"}),
                  printed(x));
    }
    ConsoleCapture console;
    // A missing file named at creation costs an error message, not the object.
    EXPECT_NE(nullptr, object_from(p, "seq " + dir() + "/nothing.mid"));
    EXPECT_EQ(1u, console.count("could not locate " + dir() + "/nothing.mid"));
}

TEST_F(Seq, ReadsTheFileNamedAtCreation)
{
    std::string name = dir() + "/made.txt";
    // The file has to be complete before the object is made, because it is read during creation,
    // without a read message.
    std::ofstream(name) << "5 144 61 64;";
    t_object *x = object_from(p, "seq " + name);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ((std::vector<std::string>{"midiseq:", "(5) 144 61 64"}), printed(x));
}

TEST_F(Seq, ReadAndWriteWithoutANameAskTheDialogs)
{
    t_object *x = two_notes();
    const std::vector<std::string> notes = {"midiseq:", "(0) 144 60 64", "(1000) 128 60 0"};
    FileDialogStandIn dialogs;
    send_text(x, "write");  // cancelled
    send_text(x, "read");
    // Stops the test here if a dialog is missing, since the next lines index the first two
    // requests.
    ASSERT_EQ(2u, dialogs.asked.size());
    EXPECT_EQ("Untitled.mid", dialogs.asked[0].proposed);
    EXPECT_EQ((std::vector<std::string>{"Midi", "TEXT"}), dialogs.asked[0].types);
    EXPECT_EQ((std::vector<std::string>{"Midi", "TEXT"}), dialogs.asked[1].types);
    EXPECT_EQ(notes, printed(x));

    struct Case {
        const char *name;
        t_fourcc type;
        bool midi;
    } cases[] = {{"chosen.mid", 0, true}, {"chosen.txt", ZOL_FILETYPE_TEXT, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.chosen = dir() + "/" + c.name;
        dialogs.chosen_type = c.type;
        send_text(x, "write");
        midifile_bytes::Bytes bytes = midifile_bytes::load(dialogs.chosen);
        ASSERT_LE(4u, bytes.size());
        EXPECT_EQ(c.midi, std::string(bytes.begin(), bytes.begin() + 4) == "MThd");
        t_object *y = object_from(p, "seq");
        send_text(y, "read");
        EXPECT_EQ(notes, printed(y));
    }
    // Relies on the loop above having written chosen.mid. The object remembers the file it was
    // made from and proposes it in place of Untitled.mid.
    t_object *named = object_from(p, "seq " + dir() + "/chosen.mid");
    // An empty choice cancels the write, so the file stays as it is and just the proposed name is
    // checked.
    dialogs.chosen.clear();
    send_text(named, "write");
    EXPECT_EQ(dir() + "/chosen.mid", dialogs.asked.back().proposed);
}

TEST_F(Seq, DumpShowsTheChosenFilesBytesEightToALine)
{
    // A space follows each number, and a line break follows each eighth one. Eight bytes therefore
    // end in a break, while ten end in "0 1 " without one. An empty file still opens an editor,
    // with no text.
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *text;
    } cases[] = {
        {"empty", {}, ""},
        {"one", {0}, "0 "},
        {"eight", {1, 2, 3, 4, 5, 6, 7, 255}, "1 2 3 4 5 6 7 255 \n"},
        {"ten", {77, 84, 104, 100, 0, 0, 0, 6, 0, 1}, "77 84 104 100 0 0 0 6 \n0 1 "},
        {"seventeen", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         "0 1 2 3 4 5 6 7 \n8 9 10 11 12 13 14 15 \n16 "},
    };
    // The follow object answers dump in the same way, so both run through the same table.
    for (const char *text : {"seq", "follow"}) {
        t_object *x = object_from(p, text);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(text) + " " + c.name);
            std::string name = dir() + "/dump_" + c.name + ".mid";
            std::ofstream(name, std::ios::binary)
                .write(reinterpret_cast<const char *>(c.bytes.data()),
                       static_cast<std::streamsize>(c.bytes.size()));
            FileDialogStandIn dialogs;
            dialogs.chosen = name;
            EditorsMade editors;
            send_text(x, "dump");
            ASSERT_EQ(1u, dialogs.asked.size());
            EXPECT_EQ((std::vector<std::string>{"Midi"}), dialogs.asked[0].types);
            ASSERT_EQ(1u, editors.made.size());
            EXPECT_EQ(c.text, std::string(jed_gettext(editors.made[0])));
        }
    }
}

// A written sequence dumps as its file: the header's bytes first, one number per byte.
TEST_F(Seq, DumpOfAWrittenSequenceShowsEveryByte)
{
    t_object *x = two_notes();
    std::string name = dir() + "/dumped.mid";
    send_text(x, ("write " + name).c_str());
    midifile_bytes::Bytes bytes = midifile_bytes::load(name);
    // More than eight bytes are needed for the text to go past one line.
    ASSERT_LT(8u, bytes.size());
    FileDialogStandIn dialogs;
    dialogs.chosen = name;
    EditorsMade editors;
    send_text(x, "dump");
    ASSERT_EQ(1u, editors.made.size());
    std::istringstream text(jed_gettext(editors.made[0]));
    std::string line;
    size_t numbers = 0, lines = 0;
    while (std::getline(text, line)) {
        std::istringstream words(line);
        int value = 0;
        size_t on_line = 0;
        while (words >> value) {
            // Guards the index below: if the text held more numbers than the file has bytes, the
            // test would stop here and not read past the end.
            ASSERT_LT(numbers, bytes.size());
            EXPECT_EQ(bytes[numbers], value) << "byte " << numbers;
            ++numbers;
            ++on_line;
        }
        EXPECT_GE(8u, on_line);
        ++lines;
    }
    EXPECT_EQ(bytes.size(), numbers);
    // Rounds up to whole lines: 30 bytes would need (30 + 7) / 8 = 4. When the length is a
    // multiple of eight, the final line break adds no extra line, because getline finds nothing
    // after it.
    EXPECT_EQ((bytes.size() + 7) / 8, lines);
}

// Cancelling makes nothing; nor does a chosen file that is gone by the time it is read.
TEST_F(Seq, DumpWithoutAFileMakesNoEditor)
{
    t_object *x = two_notes();
    // The empty string stands for a cancelled dialog; the other path is chosen but does not exist.
    // The dialog must have been shown once either way.
    for (const std::string &chosen : {std::string(), dir() + "/no_such_dump.mid"}) {
        SCOPED_TRACE(chosen);
        FileDialogStandIn dialogs;
        dialogs.chosen = chosen;
        EditorsMade editors;
        send_text(x, "dump");
        EXPECT_EQ(1u, dialogs.asked.size());
        EXPECT_TRUE(editors.made.empty());
    }
}

TEST_F(Seq, Assist)
{
    t_object *x = object_from(p, "seq");
    // The second argument selects inlets with 1 and outlets with 2, and the third counts from 0.
    // The leading space is part of the text.
    EXPECT_EQ(" MIDI Data In, Many Other Messages", message_fixture::assist(x, 1, 0));
    EXPECT_EQ(" MIDI Data Out When Playing", message_fixture::assist(x, 2, 0));
    EXPECT_EQ(" bang When Sequence Done", message_fixture::assist(x, 2, 1));
}

}  // namespace

}  // namespace seq_test
}  // namespace
