// SPDX-License-Identifier: GPL-3.0-or-later
/* The "pianokeys" box loaded from its module: notes played in the three modes with input
   limiting, "set", "chord", "clear" and "flush", the mode setter, the stored value and the event
   state, colours, presets, the parameter range, old-format arguments and bad input. Outlet 0 is
   the note (left), outlet 1 the velocity, which always goes first. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_parameter.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace pianokeys_test {

using interface_box_fixture::attribute_colour;
using interface_box_fixture::lines;

// Makes pianokeys boxes and drives them by text messages, direct method calls and the right inlet.
// What a box sends gathers in a log that heard() gives access to and take() empties, so each check
// sees just the lines since the last take.
class PianokeysBox : public interface_box_fixture::InterfaceBoxTest {
protected:
    // Returns null when no box was made or when the box is of another class, so callers assert on
    // the result before using it. Output caused by the setup messages is dropped: after keys("int
    // 50") the log starts empty although the note was sent.
    t_object *keys(const std::string &messages = "")
    {
        t_object *b = uiBox("pianokeys", 336, 53, messages);
        if (!b || object_classname(object(b)) != gensym("pianokeys")) return nullptr;
        heard(b).take();
        return b;
    }
    // The method hands back an array that the caller must free. Words are turned into -1000, so a
    // symbol among the atoms shows up in a comparison of numbers. In the held modes a lone -1
    // stands for "no note held".
    static std::vector<t_atom_long> values(t_object *b, const char *selector = "getvalueof")
    {
        t_atom *av = nullptr;
        int32_t ac = 0;
        object_method(object(b), gensym(selector), &ac, &av);
        std::vector<t_atom_long> out;
        for (int32_t i = 0; i < ac; ++i)
            out.push_back(atom_gettype(av + i) == atomtype_sym ? -1000 : atom_getlong(av + i));
        sysmem_freeptr(av);
        return out;
    }
    // Passes the atoms straight to the method, without going through message text, so a test can
    // send an empty list or a bare word. The vector is taken by value because the method gets a
    // pointer to atoms that are not const.
    static void call(t_object *b, const char *selector, std::vector<t_atom> atoms)
    {
        object_method(object(b), gensym(selector), int32_t(atoms.size()), atoms.data());
    }
    static std::vector<t_atom> longs(std::initializer_list<t_atom_long> ns)
    {
        std::vector<t_atom> out(ns.size());
        size_t i = 0;
        for (t_atom_long n : ns) atom_setlong(&out[i++], n);
        return out;
    }
    static t_atom_long attr(t_object *b, const char *name)
    {
        return object_attr_getlong(object(b), gensym(name));
    }
    // Sends text to the right inlet.
    static void right(t_object *b, const char *text)
    {
        // This goes through the inlet object itself, while "in1" in a message text is sent to the
        // box. Both must end in the same stored velocity.
        message_fixture::send_text(inlet_nth(object(b), 1), text);
    }
};

TEST_F(PianokeysBox, NotesAreLimitedThenSentVelocityFirst)
{
    struct Case {
        const char *setup, *input;
        lines out;
    };
    // The default offset of 36 and range of 48 show the notes 36 to 83 (36 + 48 - 1), so input
    // mode 2 turns 20 into 36 and 100 into 83. Floats are cut towards zero: 61.9 gives 61 and -2.5
    // gives -2. The velocity is 64 until one is set.
    const Case cases[] = {
        {"", "int 60", {"1: int 64", "0: int 60"}},
        {"", "int 200", {"1: int 64", "0: int 200"}},  // input mode off: as it is
        {"inputmode 1", "int 200", {"1: int 64", "0: int 127"}},
        {"inputmode 1", "int -5", {"1: int 64", "0: int 0"}},
        {"inputmode 2", "int 20", {"1: int 64", "0: int 36"}},
        {"inputmode 2", "int 100", {"1: int 64", "0: int 83"}},
        {"", "float 61.9", {"1: int 64", "0: int 61"}},
        {"", "float -2.5", {"1: int 64", "0: int -2"}},
        {"", "in1 100;int 50", {"1: int 100", "0: int 50"}},
        {"", "ft1 99.7;int 50", {"1: int 99", "0: int 50"}},
        {"", "in1 7", {}},  // the right inlet never sends
        {"", "set 70 20", {}},
        {"set 70 20", "bang", {"1: int 20", "0: int 70"}},
        {"inputmode 1", "set 300 300;bang", {"1: int 127", "0: int 127"}},
    };
    // Each case gets a box of its own, so a stored velocity or mode cannot carry over to the next
    // one.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " <- " + c.input);
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        tell(b, c.input);
        EXPECT_EQ(c.out, heard(b).take());
    }
}

// Velocities are limited as notes are, so under input mode 2 no velocity below the offset can
// be set: a note-off velocity of 0 becomes 36. Kept: documents may rely on it.
TEST_F(PianokeysBox, VisibleInputModeLimitsVelocitiesLikeNotes)
{
    t_object *b = keys("inputmode 2");
    ASSERT_NE(nullptr, b);
    tell(b, "in1 0;int 40");
    EXPECT_EQ((lines{"1: int 36", "0: int 40"}), heard(b).take());
    // The same limit must hold through the inlet object: its 0 is stored as 36 too, and "bang"
    // repeats note 40, which is still the current note.
    right(b, "0");
    tell(b, "bang");
    EXPECT_EQ((lines{"1: int 36", "0: int 40"}), heard(b).take());
}

TEST_F(PianokeysBox, TheRightInletIsColdAndSaysSo)
{
    t_object *b = keys();
    ASSERT_NE(nullptr, b);
    right(b, "90");
    EXPECT_EQ(lines{}, heard(b).take());
    char cold = 0;
    object_method(object(b), gensym("inletinfo"), nullptr, 1, &cold);
    EXPECT_EQ(1, cold);
    // The flag is set back to 0 before the second call. Otherwise the 1 left from the right inlet
    // would be read if the method wrote nothing for the left one.
    cold = 0;
    object_method(object(b), gensym("inletinfo"), nullptr, 0, &cold);
    EXPECT_EQ(0, cold);
    EXPECT_EQ("Displays Value Received", assist(b, ZOL_ASSIST_INLET, 0));
    EXPECT_EQ("Velocity Value Received", assist(b, ZOL_ASSIST_INLET, 1));
    EXPECT_EQ("Outputs Key Value Changed or Received", assist(b, ZOL_ASSIST_OUTLET, 0));
    EXPECT_EQ("'Velocity' from Mouse Height on Key", assist(b, ZOL_ASSIST_OUTLET, 1));
}

TEST_F(PianokeysBox, ChordReleasesHeldNotesAscendingThenPlaysItsPairs)
{
    t_object *b = keys("mode 1");
    ASSERT_NE(nullptr, b);
    // The atoms are pairs of note and velocity. 64 is given before 50 here, so the releases below
    // show that held notes go off in the order of their pitch, not in the order they came; the new
    // pairs then sound in the order given.
    tell(b, "chord 64 10 50 20");
    heard(b).take();
    tell(b, "chord 60 100 64 90");
    EXPECT_EQ((lines{"1: int 0", "0: int 50", "1: int 0", "0: int 64", "1: int 100",
                     "0: int 60", "1: int 90", "0: int 64"}),
              heard(b).take());
    EXPECT_EQ((std::vector<t_atom_long>{60, 100, 64, 90}), values(b));
    // The trailing 3 has no velocity to go with it, so just note 1 at velocity 2 is played after
    // the releases.
    tell(b, "chord 1 2 3");  // the odd atom is left out
    EXPECT_EQ((lines{"1: int 0", "0: int 60", "1: int 0", "0: int 64", "1: int 2",
                     "0: int 1"}),
              heard(b).take());
}

TEST_F(PianokeysBox, PolyphonicNotesToggleAndFlushReleasesThem)
{
    t_object *b = keys("mode 1");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(std::vector<t_atom_long>{-1}, values(b));
    // Each note takes the velocity stored at the time it comes: 62 gets 80 and 60 gets 70. The
    // value lists the pairs by rising note, so 60 comes first although it was played second.
    tell(b, "in1 80;int 62;in1 70;int 60");
    EXPECT_EQ((std::vector<t_atom_long>{60, 70, 62, 80}), values(b));
    heard(b).take();
    tell(b, "flush");
    EXPECT_EQ((lines{"1: int 0", "0: int 60", "1: int 0", "0: int 62"}), heard(b).take());
    EXPECT_EQ(std::vector<t_atom_long>{-1}, values(b));
    // "clear" forgets note 70 without sending anything, so the "flush" that follows finds nothing
    // to release.
    tell(b, "chord 70 5;clear");
    heard(b).take();
    EXPECT_EQ(std::vector<t_atom_long>{-1}, values(b));  // cleared without a note-off
    tell(b, "flush");
    EXPECT_EQ(lines{}, heard(b).take());
}

TEST_F(PianokeysBox, MonophonicModeIgnoresChordClearAndFlush)
{
    t_object *b = keys("int 50");
    ASSERT_NE(nullptr, b);
    heard(b).take();
    // The chord must not replace the single note either: the value stays 50 and does not become
    // 60.
    tell(b, "chord 60 100;clear;flush");
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(std::vector<t_atom_long>{50}, values(b));
}

TEST_F(PianokeysBox, TouchscreenCountsTouchesPerNote)
{
    t_object *b = keys("mode 2");
    ASSERT_NE(nullptr, b);
    // A velocity other than 0 adds a touch and a velocity of 0 takes one away. The value leaves
    // out a note whose stored velocity is 0, even while a touch remains, which is why one lift
    // after two touches already reads -1.
    tell(b, "in1 90;int 60;int 60");  // two touches
    EXPECT_EQ((std::vector<t_atom_long>{60, 90}), values(b));
    tell(b, "in1 0;int 60");  // one lifted: held with the velocity it came with, 0
    EXPECT_EQ(std::vector<t_atom_long>{-1}, values(b));
    tell(b, "in1 30;int 60");  // a touch again: two
    tell(b, "in1 0;int 60");
    tell(b, "in1 30;int 60");  // still one left, now two again
    EXPECT_EQ((std::vector<t_atom_long>{60, 30}), values(b));
    // Four lifts against two touches stop at a count of 0, so the next touch brings it to 1 and
    // the note is held again. A count that ran on to -2 would only come back to -1.
    tell(b, "in1 0;int 60;int 60;int 60;int 60");  // never below zero
    tell(b, "in1 30;int 60");
    EXPECT_EQ((std::vector<t_atom_long>{60, 30}), values(b));
}

TEST_F(PianokeysBox, LeavingPolyphonicModeSendsNoteOffsAndRestoresTheNote)
{
    // The single note 48 is played first and the chord after it, so the checks can tell which of
    // them is the current note on return to monophonic mode: it is 64, the last note of the chord.
    t_object *b = keys("in1 77;int 48;mode 1;chord 60 100 64 90");
    ASSERT_NE(nullptr, b);
    // From here on notices go into the same log as the outputs, which lets the test check that the
    // note-offs come before the notices.
    hearNotices(b);
    heard(b).take();
    tell(b, "mode 0");
    EXPECT_EQ((lines{"1: int 0", "0: int 60", "1: int 0", "0: int 64", "notify modified",
                     "notify modified"}),
              heard(b).take());
    EXPECT_EQ(0, attr(b, "mode"));
    EXPECT_EQ(std::vector<t_atom_long>{64}, values(b));  // the note before the switch
    // The note-offs went out with velocity 0 but did not replace the stored velocity, so "bang"
    // repeats 64 with the 90 it had in the chord.
    tell(b, "bang");
    EXPECT_EQ((lines{"1: int 90", "0: int 64"}), heard(b).take());
    // Touchscreen to monophonic: the touches go silently.
    tell(b, "mode 2;in1 50;int 70");
    heard(b).take();
    tell(b, "mode 0");
    EXPECT_EQ(lines{"notify modified"}, heard(b).take());
    EXPECT_EQ(std::vector<t_atom_long>{70}, values(b));
    // The current note 70 does not become a held one when a held mode is entered: the box starts
    // with no touches.
    tell(b, "mode 2");
    EXPECT_EQ(std::vector<t_atom_long>{-1}, values(b));
}

TEST_F(PianokeysBox, ValueofSwitchesModesWithoutNotifying)
{
    struct Case {
        const char *setup;
        std::vector<t_atom_long> value;
        lines out;
        t_atom_long mode;
        std::vector<t_atom_long> after;
    };
    // The length and content of the list choose the mode. One note gives mode 0 and sounds with
    // the current velocity, for example 90 after a chord ending in 64 90. A lone -1 or a list of
    // pairs moves a monophonic box to mode 1, while a box in mode 2 given pairs stays there. An
    // empty list changes nothing. Note 60, touched twice, is released just once.
    const Case cases[] = {
        {"mode 1", {-1}, {}, 1, {-1}},
        {"", {-1}, {}, 1, {-1}},
        {"", {62}, {"1: int 64", "0: int 62"}, 0, {62}},
        // A single note in polyphonic mode releases what is held before it sounds.
        {"mode 1;chord 60 100 64 90", {62},
         {"1: int 0", "0: int 60", "1: int 0", "0: int 64", "1: int 90", "0: int 62"}, 0, {62}},
        {"mode 1;chord 60 100", {-1}, {"1: int 0", "0: int 60"}, 1, {-1}},
        {"", {60, 100, 64, 90}, {"1: int 100", "0: int 60", "1: int 90", "0: int 64"}, 1,
         {60, 100, 64, 90}},
        {"mode 2", {61, 10}, {"1: int 10", "0: int 61"}, 2, {61, 10}},
        // Touched notes are released as held ones are: none is left sounding.
        {"mode 2;in1 50;int 60;int 60;in1 40;int 65", {62},
         {"1: int 0", "0: int 60", "1: int 0", "0: int 65", "1: int 40", "0: int 62"}, 0, {62}},
        {"int 40", {}, {}, 0, {40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        notices(b);
        // The numbers become atoms sent by a direct call, so the empty list in the last case
        // reaches the method as a count of 0.
        std::vector<t_atom> atoms;
        for (t_atom_long n : c.value) atoms.push_back(longs({n})[0]);
        call(b, "setvalueof", atoms);
        EXPECT_EQ(c.out, heard(b).take());
        EXPECT_EQ(lines{}, notices(b));
        EXPECT_EQ(c.mode, attr(b, "mode"));
        EXPECT_EQ(c.after, values(b));
    }
}

TEST_F(PianokeysBox, EventStateIsEmptyUnlessAKeyIsHeldByTheMouse)
{
    t_object *b = keys("int 50");
    ASSERT_NE(nullptr, b);
    // A note played by message does not count as a key held by the mouse, so the state has no
    // atoms at all, not even a -1.
    EXPECT_EQ(std::vector<t_atom_long>{}, values(b, "geteventstate"));
    t_atom mono[3];
    atom_setsym(&mono[0], gensym("mono"));
    atom_setlong(&mono[1], 66);
    atom_setlong(&mono[2], 33);
    tell(b, "mode 1");
    heard(b).take();
    // The word "mono" is followed by note and velocity. The box leaves mode 1 for mode 0, and as
    // nothing is held no note-offs come before the note.
    call(b, "seteventstate", {mono[0], mono[1], mono[2]});
    EXPECT_EQ((lines{"1: int 33", "0: int 66"}), heard(b).take());
    EXPECT_EQ(0, attr(b, "mode"));
    atom_setsym(&mono[0], gensym("poly"));
    call(b, "seteventstate", {mono[0], mono[1], mono[2]});  // another word: nothing
    EXPECT_EQ(lines{}, heard(b).take());
    // The pairs take the box from mode 0 to mode 1, the same switch that "setvalueof" makes for a
    // list of pairs.
    call(b, "seteventstate", longs({60, 100}));  // a list: as setvalueof
    EXPECT_EQ((lines{"1: int 100", "0: int 60"}), heard(b).take());
    EXPECT_EQ(1, attr(b, "mode"));
}

TEST_F(PianokeysBox, ColourMessagesSetTheSelectedKeyAndPlainKeys)
{
    struct Case {
        const char *input;
        juce::Colour hkey;
        bool taken;  // white and black keys set too
    };
    t_jrgba sixteen{}, two{};
    set_jrgba_from_boxcolor_index(16, &sixteen);
    set_jrgba_from_boxcolor_index(2, &two);
    const juce::Colour grey = juce::Colour::fromFloatRGBA(0.5f, 0.5f, 0.5f, 1.f);
    // The number given is one below the palette index and is limited at the top: 1 gives index 2,
    // while 15 and 20 both give 16. For 0 and -4 the selected key still reads the half grey it
    // started with, yet the plain keys turn white and black. A refused message leaves all three
    // colours as they were.
    const Case cases[] = {
        {"color 20", interface_box_fixture::colour_of(sixteen), true},
        {"color 15", interface_box_fixture::colour_of(sixteen), true},
        {"color 1", interface_box_fixture::colour_of(two), true},
        {"color 0", grey, true},
        {"color -4", grey, true},
        {"rgb 1 0 0", juce::Colours::red, true},
        {"rgb 2. -1 0.", juce::Colours::red, true},  // limited to 0..1
        {"rgb 0 0", grey, false},                    // too few: nothing
        {"rgb a b c", grey, false},
        {"hsv 1 0 0", grey, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        // The starting colours differ from the ones a colour message sets: lime and blue mean the
        // plain keys were left alone, white and black that they were reset.
        t_object *b = keys("hkeycolor 0.5 0.5 0.5 1;whitekeycolor 0 1 0 1;blackkeycolor 0 0 1 1");
        ASSERT_NE(nullptr, b);
        tell(b, c.input);
        EXPECT_EQ(c.hkey.toString(), attribute_colour(b, "hkeycolor").toString());
        EXPECT_EQ(c.taken ? juce::Colours::white : juce::Colours::lime,
                  attribute_colour(b, "whitekeycolor"));
        EXPECT_EQ(c.taken ? juce::Colours::black : juce::Colours::blue,
                  attribute_colour(b, "blackkeycolor"));
    }
}

TEST_F(PianokeysBox, PresetsStoreTheNoteOrTheHeldChord)
{
    t_object *b = keys("int 55");
    ASSERT_NE(nullptr, b);
    auto slot = presetStore(b);
    ASSERT_EQ(1u, slot.size());
    // Two atoms come before the stored message, so its selector is at index 2 and its numbers
    // start at index 3. A note takes 4 atoms, and a chord of two pairs takes 2 + 1 + 4 = 7.
    ASSERT_EQ(4u, slot[0].size());
    EXPECT_EQ(gensym("int"), atom_getsym(&slot[0][2]));
    EXPECT_EQ(55, atom_getlong(&slot[0][3]));
    tell(b, "mode 1;chord 60 100 64 90");
    slot = presetStore(b);
    ASSERT_EQ(1u, slot.size());
    ASSERT_EQ(7u, slot[0].size());
    EXPECT_EQ(gensym("chord"), atom_getsym(&slot[0][2]));
    // The held notes are released and that output dropped before the recall. With notes still
    // held, the recalled chord would send their note-offs ahead of its own notes.
    tell(b, "flush");
    heard(b).take();
    presetRecall(slot);
    EXPECT_EQ((lines{"1: int 100", "0: int 60", "1: int 90", "0: int 64"}), heard(b).take());
    // Every note held: at most 125 pairs are stored.
    for (int n = 0; n < 128; ++n) tell(b, "in1 1;int " + std::to_string(n));
    slot = presetStore(b);
    ASSERT_EQ(1u, slot.size());
    // Three atoms for the two leading ones and the selector, then 125 pairs of two: 253 in all,
    // however many more notes are held.
    EXPECT_EQ(3u + 250u, slot[0].size());
}

TEST_F(PianokeysBox, OffsetAndRangeSetTheKeysShown)
{
    struct Case {
        const char *input;
        t_atom_long offset, range;
        double width;
    };
    // The width is 12 pixels for each white key shown. 48 notes from 36 are four octaves of 7
    // white keys, 28 x 12 = 336. The 10 notes from 40 run from E to C sharp and hold 6 white keys,
    // so 72. At the limit, 1024 notes are 85 octaves and 4 notes: 595 + 2 = 597 white keys.
    const Case cases[] = {
        {"", 36, 48, 336},
        {"range 0", 36, 1, 12},     // at least one note: one white key
        {"range -40", 36, 1, 12},
        {"range 12", 36, 12, 84},
        {"range 1000000000", 36, 1024, 12 * 597},  // limited: the width stays a sum of keys
        {"offset -20", 0, 48, 336},  // not below 0
        {"offset 40;range 10", 40, 10, 72},
        {"range foo", 36, 48, 336},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        t_object *b = keys(c.input);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.offset, attr(b, "offset"));
        EXPECT_EQ(c.range, attr(b, "range"));
        // The width follows at once; the height once the rectangle passes through "oksize" in a
        // shown patcher.
        double rect[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
        EXPECT_EQ(c.width, rect[2]);
    }
}

TEST_F(PianokeysBox, WrongTypedMessagesChangeNothingAndSaySo)
{
    t_object *b = keys("int 50");
    ASSERT_NE(nullptr, b);
    // The console is emptied first so that the counts below cover just the messages of this test.
    console.clear();
    tell(b, "set foo 3");
    EXPECT_EQ(1u, console.count("set: numbers expected")) << console.joined();
    EXPECT_EQ(std::vector<t_atom_long>{50}, values(b));
    // The second chord is refused as a whole, before the notes of the first are released: 60 stays
    // held at 100 and 61 is not played.
    tell(b, "mode 1;chord 60 100;chord 61 bar");
    EXPECT_EQ(1u, console.count("chord: numbers expected")) << console.joined();
    EXPECT_EQ((std::vector<t_atom_long>{60, 100}), values(b));
    heard(b).take();
    t_atom word;
    atom_setsym(&word, gensym("x"));
    call(b, "setvalueof", {word});
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(1, attr(b, "mode"));
    EXPECT_EQ((std::vector<t_atom_long>{60, 100}), values(b));
    // Going back to mode 0 sends the note-off for 60, and the next line drops it, so the log holds
    // just the three floats that follow.
    tell(b, "mode 0");
    heard(b).take();
    // Converting a NaN or a number too large for the type to an integer is undefined in C++, so
    // the box has to settle these itself: NaN becomes 0, and 1e300 and -1e300 become the largest
    // and smallest 32-bit integers. The velocity 100 is left from the chord.
    for (double f : {std::nan(""), 1e300, -1e300}) {
        t_atom a;
        atom_setfloat(&a, f);
        object_method_typed(object(b), gensym("float"), 1, &a, nullptr);
    }
    EXPECT_EQ((lines{"1: int 100", "0: int 0", "1: int 100", "0: int 2147483647", "1: int 100",
                     "0: int -2147483648"}),
              heard(b).take());
}

TEST_F(PianokeysBox, ParameterRangeComesFromTheModes)
{
    struct Case {
        const char *setup;
        t_atom_long hasminmax;
        std::vector<double> range;
    };
    // A range exists only in monophonic mode with input limiting. Input mode 1 gives 0 to 127, and
    // input mode 2 gives the keys shown: offset 48 and range 24 end at 48 + 24 - 1 = 71. Mode 1
    // takes the range away again even with limiting on.
    const Case cases[] = {
        {"", 0, {}},
        {"inputmode 1", 1, {0, 127}},
        {"inputmode 2;offset 48;range 24", 1, {48, 71}},
        {"inputmode 2;mode 1", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.hasminmax, object_attr_getlong(object(b), gensym("##parameter_hasminmax##")));
        t_atom *av = nullptr;
        int32_t ac = 0;
        const t_zol_err err =
            object_attr_getvalueof(object(b), gensym("##parameter_minmax##"), &ac, &av);
        std::vector<double> got;
        // The atoms are read only if the call succeeded. Where no range is expected, just the flag
        // above is checked and whatever was read is ignored.
        for (int32_t i = 0; err == ZOL_ERR_NONE && i < ac; ++i) got.push_back(atom_getfloat(av + i));
        sysmem_freeptr(av);
        if (!c.range.empty()) {
            EXPECT_EQ(c.range, got);
        }
    }
    // Setting a range in visible input mode sets offset and range.
    t_object *b = keys("inputmode 2");
    ASSERT_NE(nullptr, b);
    t_atom ends[2];
    // Both ends are cut to whole notes, 24 and 60, and both belong to the range, so it holds 60 -
    // 24 + 1 = 37 notes.
    atom_setfloat(&ends[0], 24.7);
    atom_setfloat(&ends[1], 60.2);
    object_attr_setvalueof(object(b), gensym("##parameter_minmax##"), 2, ends);
    EXPECT_EQ(24, attr(b, "offset"));
    EXPECT_EQ(37, attr(b, "range"));
    // Elsewhere it changes nothing.
    t_object *midi = keys("inputmode 1");
    ASSERT_NE(nullptr, midi);
    // In input mode 1 the range is the fixed 0 to 127, so the keys shown keep their defaults of 36
    // and 48.
    object_attr_setvalueof(object(midi), gensym("##parameter_minmax##"), 2, ends);
    EXPECT_EQ(36, attr(midi, "offset"));
    EXPECT_EQ(48, attr(midi, "range"));
}

// A new rectangle sets the key width the next range change lays the keys out with.
TEST_F(PianokeysBox, TheKeyWidthFollowsTheRectangle)
{
    // The default 48 notes hold 28 white keys, so a width of 560 gives 20 pixels a key. The range
    // change then lays out 14 keys of that width: 280, not 560.
    t_object *b = keys("patching_rect 20 20 560 83;range 24");
    ASSERT_NE(nullptr, b);
    double rect[4] = {};
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(20 * 14, rect[2]);  // 14 white keys of 20 pixels
    // The box now shows 14 white keys, and 130 / 14 is cut to 9 whole pixels. Twelve notes hold 7
    // white keys, so the rectangle shrinks to 63.
    tell(b, "patching_rect 20 20 130 40;range 12");
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(9 * 7, rect[2]);  // 130 over 14 keys: 9 pixels each
    // The presentation rectangle keeps a key width of its own.
    tell(b, "presentation 1;presentation_rect 0 0 175 60;range 24");
    object_attr_getdouble_array(b, gensym("presentation_rect"), 4, rect);
    EXPECT_EQ(25 * 14, rect[2]);  // 175 over 7 keys
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(9 * 14, rect[2]);
}

TEST_F(PianokeysBox, ParameterModeTakesTheTypeAndRangeOfTheModes)
{
    struct Case {
        const char *setup;
        t_atom_long type;
        std::vector<double> range;  // empty: none sent
    };
    // The type follows the range that the modes give. With offset 250 and range 12 the last note
    // is 261, and the box reports type 0, where the ranges 0 to 127 and 24 to 35 report 1.
    const Case cases[] = {
        {"", 3, {}},
        {"inputmode 1", 1, {0, 127}},
        {"inputmode 2;offset 24;range 12", 1, {24, 35}},
        {"inputmode 2;offset 250;range 12", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        // Parameter mode is switched on after the setup messages, so the type and range have to be
        // worked out from modes that are already set.
        object_attr_setlong(object(b), gensym("parameter_enable"), 1);
        t_atom *av = nullptr;
        int32_t ac = 0;
        ASSERT_EQ(ZOL_ERR_NONE, object_parameter_getinfo(object(b), 1, &ac, &av));
        ASSERT_GE(ac, 1);
        EXPECT_EQ(c.type, atom_getlong(av));
        sysmem_freeptr(av);
        if (c.range.empty()) continue;
        // The first array has been freed, so the pointer and count start afresh for the second
        // query.
        av = nullptr;
        ac = 0;
        ASSERT_EQ(ZOL_ERR_NONE, object_parameter_getinfo(object(b), 39, &ac, &av));
        std::vector<double> got;
        for (int32_t i = 0; i < ac; ++i) got.push_back(atom_getfloat(av + i));
        sysmem_freeptr(av);
        EXPECT_EQ(c.range, got);
    }
}

// The old argument list: x, y, unused, size flag, offset, range, unused, mode sign, mode,
// then colour bytes: frgb from atom 13 with more than 12 atoms, else from atom 10.
TEST_F(PianokeysBox, OldFormatArgumentsFillTheDictionary)
{
    t_object *b = keys();
    ASSERT_NE(nullptr, b);
    // The function is fetched through a box and then called directly on fresh dictionaries, so the
    // test sees the entries it writes before a box reads them.
    Stdargs stdargs = stdargsOf(b);
    ASSERT_NE(nullptr, stdargs);
    struct Case {
        std::vector<t_atom_long> atoms;
        std::vector<double> rect;
        t_atom_long mode;
        std::vector<std::string> keys;  // the colour keys written
    };
    // A 48-note range holds 28 white keys, 12 pixels wide with the size flag at 0 and 7 pixels
    // with 1: 336 or 196. Five notes give 49 by 34 even with the flag at 0, the width of 7 small
    // keys. A -1 as mode sign gives mode 1 though the list ends before the mode itself. A list of
    // four atoms gets the default size.
    const Case cases[] = {
        {{10, 20, 0, 0, 36, 48, 0, 0, 1}, {10, 20, 336, 53}, 1, {}},
        {{10, 20, 0, 1, 36, 48, 0, -1}, {10, 20, 196, 34}, 1, {}},  // small keys
        {{0, 0, 0, 0, 36, 5}, {0, 0, 49, 34}, 0, {}},              // under an octave
        {{0, 0, 0, 0, 36, 48, 0, 0, 2, 255, 0, 0}, {0, 0, 336, 53}, 2, {"frgb"}},
        // Thirteen atoms: frgb is there, brgb and rgb2 are not.
        {{0, 0, 0, 0, 36, 48, 0, 0, 0, 1, 1, 1, 10, 20, 30}, {0, 0, 336, 53}, 0, {"frgb"}},
        {{0, 0, 0, 0, 36, 48, 0, 0, 0, 1, 1, 1, 10, 20, 30, 1, 2, 3, 4, 5, 6},
         {0, 0, 336, 53}, 0, {"frgb", "brgb", "rgb2"}},
        // One byte short of the fourth colour: it is left out.
        {{0, 0, 0, 0, 36, 48, 0, 0, 0, 1, 1, 1, 10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8},
         {0, 0, 336, 53}, 0, {"frgb", "brgb", "rgb2"}},
        {{0, 0, 0, 0, 36, 48, 0, 0, 0, 1, 1, 1, 10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 0, 336, 53}, 0, {"frgb", "brgb", "rgb2", "rgb3"}},
        {{0, 0, 0, 0}, {0, 0, 336, 53}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.atoms.size());
        t_dictionary *d = dictionary_new();
        std::vector<t_atom> atoms;
        for (t_atom_long n : c.atoms) atoms.push_back(longs({n})[0]);
        stdargs(d, gensym("pianokeys"), t_atom_long(atoms.size()), atoms.data());
        t_rect r{};
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_gettrect(d, gensym("patching_rect"), &r));
        EXPECT_EQ(c.rect, (std::vector<double>{r.x, r.y, r.width, r.height}));
        // The mode starts at -1, which no case expects, so a mode entry that was not written would
        // fail the check. Even the list of four atoms must write one, with 0.
        t_atom_long mode = -1;
        dictionary_getlong(d, gensym("mode"), &mode);
        EXPECT_EQ(c.mode, mode);
        std::vector<std::string> written;
        for (const char *key : {"frgb", "brgb", "rgb2", "rgb3"})
            if (dictionary_hasentry(d, gensym(key))) written.push_back(key);
        EXPECT_EQ(c.keys, written);
        // Each colour takes its own three bytes: frgb from atom 13 (or 10), rgb3 from 22.
        auto bytes = [&](const char *key) {
            t_atom *av = nullptr;
            int32_t ac = 0;
            std::vector<t_atom_long> out;
            if (dictionary_getatoms(d, gensym(key), &ac, &av) == ZOL_ERR_NONE)
                for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getlong(av + i));
            return out;
        };
        // Indexes count from 0, so atom 13 is index 12 and atom 10 is index 9. With 12 atoms frgb
        // takes the last three, 255 0 0. With 15 it takes 10 20 30, and the three 1s before them
        // are passed over. Four colours from index 12 need 12 + 4 x 3 = 24 atoms, which is why 23
        // leave rgb3 out.
        const size_t frgb = c.atoms.size() > 12 ? 12 : 9;
        if (!c.keys.empty()) {
            EXPECT_EQ(std::vector<t_atom_long>(c.atoms.begin() + long(frgb),
                                               c.atoms.begin() + long(frgb) + 3),
                      bytes("frgb"));
        }
        if (c.keys.size() == 4) {
            EXPECT_EQ((std::vector<t_atom_long>{7, 8, 9}), bytes("rgb3"));
        }
        object_free(d);
    }
    // Without a dictionary to fill, the call must return 0 and not write through the null pointer.
    EXPECT_EQ(0, stdargs(nullptr, gensym("pianokeys"), 0, nullptr));
}

// A box of an old file: the size flag sets the rectangle and the colour bytes the colours.
TEST_F(PianokeysBox, AnOldFormatBoxTakesItsSizeAndColours)
{
    // The saved size is 0 by 0, so the box has to work it out from the size flag and the range,
    // keeping the saved position. The height comes to 54 on this path, not the 53 of a new box.
    // The colour is given in bytes, so 255 0 0 has to read back as full red.
    t_object *patcher = openPatcher(
        R"({"patcher":{"rect":[0,0,400,200],"boxes":[{"box":{"id":"obj-1",)"
        R"("zolclass":"pianokeys","patching_rect":[10,10,0,0],"importing_old_size":0,)"
        R"("range":48,"frgb":[255,0,0]}}]}})");
    ASSERT_NE(nullptr, patcher);
    const std::vector<t_object *> made = commands_fixture::boxes_of(patcher);
    ASSERT_EQ(1u, made.size());
    double rect[4] = {};
    object_attr_getdouble_array(made[0], gensym("patching_rect"), 4, rect);
    EXPECT_EQ(10, rect[0]);
    EXPECT_EQ(336, rect[2]);  // 84 x 4 octaves
    EXPECT_EQ(54, rect[3]);
    EXPECT_EQ(juce::Colours::red, attribute_colour(made[0], "hkeycolor"));
}

TEST_F(PianokeysBox, ASavedBoxKeepsItsRectanglesAndAttributes)
{
    t_object *patcher = openPatcher(
        R"({"patcher":{"rect":[0,0,600,300],"boxes":[{"box":{"id":"obj-1",)"
        R"("zolclass":"pianokeys","patching_rect":[30,40,196,34],"offset":48,"range":24,)"
        R"("mode":1}},{"box":{"id":"obj-2","zolclass":"pianokeys",)"
        R"("patching_rect":[30,100,0,0]}}]}})");
    ASSERT_NE(nullptr, patcher);
    std::vector<t_object *> made = commands_fixture::boxes_of(patcher);
    ASSERT_EQ(2u, made.size());
    // The test does not rely on the order in which the boxes are listed: the id decides which of
    // the two is the one with saved attributes.
    if (jbox_get_id(made[0]) != gensym("obj-1")) std::swap(made[0], made[1]);
    double rect[4] = {};
    object_attr_getdouble_array(made[0], gensym("patching_rect"), 4, rect);
    // The 24 notes hold 14 white keys, so a width of 196 means 14 pixels a key. The saved range
    // must not lay the box out again at the default 12 pixels, which would make it 168 wide.
    EXPECT_EQ((std::vector<double>{30, 40, 196, 34}), std::vector<double>(rect, rect + 4));
    EXPECT_EQ(48, object_attr_getlong(object(made[0]), gensym("offset")));
    EXPECT_EQ(1, object_attr_getlong(object(made[0]), gensym("mode")));
    object_attr_getdouble_array(made[1], gensym("patching_rect"), 4, rect);
    EXPECT_EQ(336, rect[2]);  // no size: the default
    EXPECT_EQ(53, rect[3]);
}

TEST_F(PianokeysBox, TheOldAddressReachesTheNewestBoxUntilItGoes)
{
    t_object *b = keys();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(object(b), gensym("#X")->s_thing);
    // The symbol keeps a plain pointer to the box, so it must be cleared when the box is freed.
    // Otherwise a later use of the name would reach freed memory.
    object_free(b);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
}

// "set" in the held modes holds its note with the velocity it gives or the current one.
TEST_F(PianokeysBox, SetInTheHeldModesHoldsTheNote)
{
    struct Case {
        const char *input;
        std::vector<t_atom_long> value;
    };
    // A second number is the velocity. Without one the stored velocity is used, so "in1 33;set 61"
    // holds 61 at 33. In mode 2, "set 64 0" adds nothing and also leaves 63 held at 70.
    const Case cases[] = {
        {"mode 1;set 60 90", {60, 90}},
        {"mode 1;in1 33;set 61", {61, 33}},
        {"mode 2;set 62 20", {62, 20}},
        {"mode 2;in1 70;set 63;set 64 0", {63, 70}},  // velocity 0: not held
        {"mode 1;set 200 90", {-1}},                  // outside 0..127: shown, never held
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        t_object *b = keys(c.input);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(lines{}, heard(b).take());
        EXPECT_EQ(c.value, values(b));
    }
}

// Notes outside 0..127 are sent and become the current note, but no key holds them.
TEST_F(PianokeysBox, NotesOutsideTheMidiRangeAreSentButNotHeld)
{
    struct Case {
        const char *setup, *input;
        lines out;
    };
    // The limit to 0..127 applies to holding, not to sending. "chord 300 5 -7 6" sends both pairs
    // in the order given, but neither joins the held notes, so the value stays -1 and a later
    // "flush" is silent.
    const Case cases[] = {
        {"mode 1", "int 200", {"1: int 64", "0: int 200"}},
        {"mode 1", "int -3", {"1: int 64", "0: int -3"}},
        {"mode 2", "int 128", {"1: int 64", "0: int 128"}},
        {"mode 2", "in1 0;int -1", {"1: int 0", "0: int -1"}},
        {"mode 1", "chord 300 5 -7 6", {"1: int 5", "0: int 300", "1: int 6", "0: int -7"}},
        {"mode 2", "chord 128 5", {"1: int 5", "0: int 128"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " <- " + c.input);
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        tell(b, c.input);
        EXPECT_EQ(c.out, heard(b).take());
        EXPECT_EQ(std::vector<t_atom_long>{-1}, values(b));
        tell(b, "flush");  // nothing held: nothing to release
        EXPECT_EQ(lines{}, heard(b).take());
    }
}

// "seteventstate mono" from a held mode sends the held notes off before its note, as a
// single stored note does: no note is left sounding without a lit key.
TEST_F(PianokeysBox, MonoEventStateReleasesHeldNotesFirst)
{
    // Both held modes are run because they differ elsewhere: "mode 0" sends note-offs when it
    // leaves mode 1 but drops the touches of mode 2 silently. Here the two must give the same
    // output, 60 and 64 released in rising order and then 66 at 33.
    for (const char *setup : {"mode 1;chord 60 100 64 90", "mode 2;chord 60 100 64 90"}) {
        SCOPED_TRACE(setup);
        t_object *b = keys(setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        t_atom mono[3];
        atom_setsym(&mono[0], gensym("mono"));
        atom_setlong(&mono[1], 66);
        atom_setlong(&mono[2], 33);
        call(b, "seteventstate", {mono[0], mono[1], mono[2]});
        EXPECT_EQ((lines{"1: int 0", "0: int 60", "1: int 0", "0: int 64", "1: int 33",
                         "0: int 66"}),
                  heard(b).take());
        EXPECT_EQ(0, attr(b, "mode"));
    }
}

TEST_F(PianokeysBox, TheModeIsLimitedToItsThreeValues)
{
    struct Case {
        const char *input;
        t_atom_long mode;
    };
    // Numbers are cut to whole ones and limited to 0..2: 7 gives 2, -3 gives 0 and 2.9 gives 2. A
    // word leaves the default mode 0.
    const Case cases[] = {{"mode 7", 2}, {"mode -3", 0}, {"mode 1", 1}, {"mode 2.9", 2},
                          {"mode foo", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        t_object *b = keys(c.input);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.mode, attr(b, "mode"));
    }
}

// Clients hear "modified" before the outputs of a played note, and after a "clear".
TEST_F(PianokeysBox, PlayingAndClearingTellTheClients)
{
    struct Case {
        const char *setup, *input;
        lines out;
    };
    // Outputs and notices share one log, so the place of the "notify modified" line shows that it
    // comes before the velocity and the note. A "clear" in a held mode gives the notice alone,
    // with no note-offs.
    const Case cases[] = {
        {"", "int 60", {"notify modified", "1: int 64", "0: int 60"}},
        {"mode 1", "int 61", {"notify modified", "1: int 64", "0: int 61"}},
        {"mode 1;chord 60 10", "clear", {"notify modified"}},
        {"mode 2;int 60", "clear", {"notify modified"}},
        {"", "clear", {}},  // monophonic: nothing to clear
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " <- " + c.input);
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        // Notices are heard only once the setup is done, and the log is emptied after that, so the
        // lines compared below come from the input alone.
        hearNotices(b);
        heard(b).take();
        tell(b, c.input);
        EXPECT_EQ(c.out, heard(b).take());
    }
}

/* A saved box in presentation takes its rectangles as saved, each at its saved position when
   one is given; without a presentation rectangle it takes the patching one, and an empty size
   the default. The key widths follow the rectangles, so a later range change keeps them. */
TEST_F(PianokeysBox, ASavedBoxTakesItsPositionsAndPresentationRectangle)
{
    t_object *patcher = openPatcher(
        R"({"patcher":{"rect":[0,0,600,300],"boxes":[)"
        R"({"box":{"id":"obj-1","zolclass":"pianokeys","patching_rect":[30,40,196,34],)"
        R"("patching_position":[50,60],"presentation_rect":[1,2,280,83],)"
        R"("presentation_position":[5,6],"range":24,"presentation":1}},)"
        R"({"box":{"id":"obj-2","zolclass":"pianokeys","patching_rect":[30,100,196,34],)"
        R"("range":24,"presentation":1}},)"
        R"({"box":{"id":"obj-3","zolclass":"pianokeys","patching_rect":[10,150,0,0],)"
        R"("presentation_rect":[3,4,100,0],"presentation":1}}]}})");
    ASSERT_NE(nullptr, patcher);
    std::vector<t_object *> made(3, nullptr);
    // The boxes are put in place by the digit at the end of their id, as the order of the list is
    // not relied on: "obj-3" goes to index 2. This works for ids of one digit from 1 to 3. A slot
    // that stays null is caught on the line after.
    for (t_object *b : commands_fixture::boxes_of(patcher))
        made[size_t(jbox_get_id(b)->s_name[4] - '1')] = b;
    for (t_object *b : made) ASSERT_NE(nullptr, b);
    auto rect_of = [](t_object *b, const char *which) {
        double r[4] = {};
        object_attr_getdouble_array(b, gensym(which), 4, r);
        return std::vector<double>{r[0], r[1], r[2]};
    };
    struct Want {
        std::vector<double> patching, presentation;
    };
    // The first box takes x and y from its saved positions, 50 60 and 5 6, but its widths from the
    // rectangles. The second has no presentation rectangle and repeats the patching one. In the
    // third, 100 by 0 counts as an empty size because the height is 0, so its width becomes the
    // default 336 as well.
    const Want wants[] = {
        {{50, 60, 196}, {5, 6, 280}},
        {{30, 100, 196}, {30, 100, 196}},
        {{10, 150, 336}, {3, 4, 336}},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(wants[i].patching, rect_of(made[i], "patching_rect"));
        EXPECT_EQ(wants[i].presentation, rect_of(made[i], "presentation_rect"));
    }
    // 14-pixel keys in the patching view, 20-pixel ones in presentation: 7 keys each.
    tell(made[0], "range 12");
    EXPECT_EQ((std::vector<double>{50, 60, 98}), rect_of(made[0], "patching_rect"));
    EXPECT_EQ((std::vector<double>{5, 6, 140}), rect_of(made[0], "presentation_rect"));
}

}  // namespace pianokeys_test
