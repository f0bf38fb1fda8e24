// SPDX-License-Identifier: GPL-3.0-or-later
/* The score follower: played pitches matched against a score read from a text file, the
   numbers of the score notes reached, the memory of skipped notes, recording a score and
   playing it back through the private outlet and inlet. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "patcher/objects/clocked_fixture.h"
#include "midifile_bytes.h"
#include "support/console_capture.h"

namespace {
namespace follow_test {

namespace {

using clocked_fixture::ClockedObjectTest;
using message_fixture::feed;
using message_fixture::Listener;
using message_fixture::object_from;
using message_fixture::send_text;

// A score as the sequencer's text file: note-ons "pitch@ms", each followed by its note-off
// 50 ms later, so the follower has other events to step over.
std::string score(const std::string &name, const std::vector<std::pair<int, int>> &notes)
{
    // Writes the score and returns its path. The pair {62, 100} becomes "100 144 62 64;" and "150
    // 128 62 0;": time, status, pitch, velocity.
    std::filesystem::path folder = midifile_bytes::folder() / "follow";
    std::filesystem::create_directories(folder);
    std::string text;
    for (auto [pitch, ms] : notes) {
        text += std::to_string(ms) + " 144 " + std::to_string(pitch) + " 64;\n";
        text += std::to_string(ms + 50) + " 128 " + std::to_string(pitch) + " 0;\n";
    }
    std::filesystem::path file = folder / (name + ".txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // follower reads it.
    std::ofstream(file) << text;
    return file.string();
}

// Provides three scores that differ in what follows the skipped 62. "late" repeats 62 at the end;
// "later" does too, but puts 200 ms instead of 100 between the first 62 and the 64.
class Follow : public ClockedObjectTest {
protected:
    void SetUp() override
    {
        // The base sets up the patcher and clock that the tests use, so it is not to be left out
        // of this override.
        ClockedObjectTest::SetUp();
        plain = score("plain", {{60, 0}, {62, 100}, {64, 200}, {65, 300}});
        late = score("late", {{60, 0}, {62, 100}, {64, 200}, {65, 300}, {62, 400}});
        later = score("later", {{60, 0}, {62, 100}, {64, 300}, {65, 400}, {62, 500}});
    }
    std::string plain, late, later;
};

// The number sent counts the score notes passed, and skipped notes are reported too. In the first
// row "follow 0" sends 0 and 60 sends 1; 64 passes over 62 and sends 2 and 3; the late 62 is
// absorbed; 65 sends 4; 66 matches nothing.
TEST_F(Follow, SendsTheScoreNotesReached)
{
    struct Case {
        // A reference to a string of the fixture, which outlives the table.
        const std::string &file;
        const char *flag;  // before the file name
        const char *args;  // after it
        std::vector<std::string> inputs;
        // The two numbers after the file name set the lookahead in notes and the window in
        // milliseconds. With " 0 0" only the next note can match, so 62 and 64 are ignored until
        // 60 arrives, and -4 behaves as 0. A negative start counts as 0. Pitches before "follow"
        // and after "stop" send nothing. With -o a pitch matches in any octave: 72 is taken for 60
        // and 50 for 62.
        std::vector<std::string> out;
    } cases[] = {
        {plain, "", "", {"follow 0", "60", "64", "62", "65", "66"},
         {"0: int 0", "0: int 1", "0: int 2", "0: int 3", "0: int 4"}},
        // the 62 that 64 skipped lies within the window before it: absorbed
        {late, "", "", {"follow 0", "60", "64", "62", "65"},
         {"0: int 0", "0: int 1", "0: int 2", "0: int 3", "0: int 4"}},
        // 200 ms before it: forgotten, so the late 62 matches the next 62 of the score
        {later, "", "", {"follow 0", "60", "64", "62"},
         {"0: int 0", "0: int 1", "0: int 2", "0: int 3", "0: int 4", "0: int 5"}},
        // past the lookahead, notes within the window after the last one compared
        {plain, "", "", {"follow 0", "65"},
         {"0: int 0", "0: int 1", "0: int 2", "0: int 3", "0: int 4"}},
        {plain, "", " 2 50", {"follow 0", "65", "60"}, {"0: int 0", "0: int 1"}},
        {plain, "", " 0 0", {"follow 0", "62", "64", "60"}, {"0: int 0", "0: int 1"}},
        {plain, "", " 0 0", {"follow 0", "60", "62"}, {"0: int 0", "0: int 1", "0: int 2"}},
        {plain, "", " -4 0", {"follow 0", "62", "60"}, {"0: int 0", "0: int 1"}},
        {plain, "", "", {"follow 2", "64"}, {"0: int 2", "0: int 3"}},
        {plain, "", "", {"follow -3", "60"}, {"0: int 0", "0: int 1"}},
        {plain, "", "", {"60", "follow 1", "stop", "62"}, {"0: int 1"}},
        {plain, "", "", {"follow 0", "72", "48"}, {"0: int 0"}},
        {plain, "-o ", "", {"follow 0", "72", "50", "64"},
         {"0: int 0", "0: int 1", "0: int 2", "0: int 3"}},
    };
    for (const Case &c : cases) {
        // The flag and the arguments bring their own spaces, so an empty one leaves no gap.
        std::string text = std::string("follow ") + c.flag + c.file + c.args;
        SCOPED_TRACE(text + " <- " + testing::PrintToString(c.inputs));
        t_object *x = object_from(p, text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(Follow, NextPlaysTheExpectedNote)
{
    t_object *x = object_from(p, "follow " + plain);
    Listener heard;
    heard.listen(x);
    // Stays open to the end of the test, so the later counts cover the whole sequence.
    ConsoleCapture console;
    send_text(x, "next");
    EXPECT_EQ(1u, console.count("next: need to turn on follow"));
    EXPECT_TRUE(heard.take().empty());
    // "follow 2" sends its position at once. Each "next" then sends the pitch from the right
    // outlet before the new number from the left.
    feed(x, {"follow 2", "next", "next"});
    EXPECT_EQ((std::vector<std::string>{"0: int 2", "1: int 64", "0: int 3", "1: int 65",
                                        "0: int 4"}),
              heard.take());
    send_text(x, "next");
    EXPECT_EQ(1u, console.count("end of score"));
    // At the end "next" plays no pitch and repeats the last number, 4.
    EXPECT_EQ(std::vector<std::string>{"0: int 4"}, heard.take());
    // A start past the end is held to the length of the score, here 4.
    send_text(x, "follow 9");
    EXPECT_EQ(std::vector<std::string>{"0: int 4"}, heard.take());
    EXPECT_LE(1u, console.count("still end of score"));
}

// A played pitch is stored as a note-on with the fixed velocity 60, at the time passed since
// "record". Pitches are cut to seven bits.
TEST_F(Follow, RecordsPlayedPitchesAsNoteOns)
{
    t_object *x = object_from(p, "follow");
    feed(x, {"record", "60"});
    // Moves the test clock, so the second note is stamped 250.
    run_for(250);
    feed(x, {"190", "stop"});
    ConsoleCapture console;
    send_text(x, "print");
    EXPECT_EQ(1u, console.count("(0) 144 60 60"));
    EXPECT_EQ(1u, console.count("(250) 144 62 60"));  // 190 & 127
    EXPECT_EQ(3u, console.lines().size());
}

TEST_F(Follow, PlaybackSendsEachNoteOnPitchOnTheRight)
{
    // The "follow" folder already exists, because SetUp has written its scores there.
    std::string file = midifile_bytes::folder() / "follow" / "zero.txt";
    // The second event is a note-on with velocity 0: its pitch is still sent, which is why 60 is
    // heard twice. The controller event (176) and the note-off (128) send nothing.
    std::ofstream(file) << "0 144 60 64; 10 144 60 0; 20 176 7 100; 30 144 67 90; 40 128 67 0;";
    t_object *x = object_from(p, "follow " + file);
    Listener heard;
    heard.listen(x);
    send_text(x, "start");
    // Runs well past the last event, at 40 ms.
    run_for(100);
    EXPECT_EQ((std::vector<std::string>{"1: int 60", "1: int 60", "1: int 67"}), heard.take());
}

// A bad argument is reported once, yet an object still comes back. The row with -o shows that the
// flag is taken off before the file name is used.
TEST_F(Follow, CreationErrors)
{
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"follow 5", "bad filename"},
        {"follow " + plain + " x", "third arg needs an integer"},
        {"follow " + plain + " 2 1.5", "fourth arg needs an integer"},
        {"follow nosuch.txt", "couldn't read nosuch.txt"},
        {"follow -o nosuch.txt", "couldn't read nosuch.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        EXPECT_NE(nullptr, object_from(p, c.text));
        EXPECT_EQ(1u, console.count(c.error));
    }
}

// The left outlet carries the note number and the right one the pitch, matching the prefixes 0 and
// 1 in the tests above.
TEST_F(Follow, Assist)
{
    t_object *x = object_from(p, "follow");
    EXPECT_EQ(" MIDI Pitch Input, Many Other Messages", message_fixture::assist(x, 1, 0));
    EXPECT_EQ(" Number of Note In Score", message_fixture::assist(x, 2, 0));
    EXPECT_EQ(" MIDI Pitch Output", message_fixture::assist(x, 2, 1));
    EXPECT_EQ(2, outlet_count(x));
}

}  // namespace

}  // namespace follow_test
}  // namespace
