// SPDX-License-Identifier: GPL-3.0-or-later
/* The "dial" box loaded from its module: numbers through the clamp rule and the output rule,
   "setminmax", "resize" and "oksize", the value as "getvalueof"/"setvalueof" and as a
   parameter range, preset slots, old-format arguments and bad input of every kind. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace dial_test {

using interface_box_fixture::lines;

// Exercises the dial from outside: a box is made with setup messages, given messages, atoms or a
// saved document, and judged by its outlet, its stored position, its attributes and its notices.
// The position is stored before "mult" and "min" are applied, so several tests compare the stored
// number and the sent one separately. heard(b).take() and notices(b) empty what has gathered, so a
// dropped result sets the starting point for the next check. Resizing is deferred, so a test runs
// the queue before it reads the new rectangle. Other tests write documents as text, to check what
// a dial and a stepper make of old or incomplete entries.
class DialBox : public interface_box_fixture::InterfaceBoxTest {
protected:
    // Gives null when the box made is not really a dial, so a module that failed to load stops a
    // test at its ASSERT_NE.
    t_object *dial(const std::string &messages = "", double size = 40)
    {
        t_object *b = uiBox("dial", size, size, messages);
        // Symbols are interned, so comparing the pointers compares the names.
        return b && object_classname(object(b)) == gensym("dial") ? b : nullptr;
    }
    static double number(t_object *b, const char *name)
    {
        return object_attr_getfloat(object(b), gensym(name));
    }
    // The atoms are passed by value, so a caller may change its own atom and call again. An empty
    // vector gives a call with a count of 0.
    static void setvalueof(t_object *b, std::vector<t_atom> atoms)
    {
        object_method(object(b), gensym("setvalueof"), int32_t(atoms.size()), atoms.data());
    }
    // Reads the range a parameter would show, lowest then highest. The null pointer makes the
    // getter allocate, so the array is freed once it is copied.
    static std::vector<double> range(t_object *b)
    {
        t_atom *av = nullptr;
        int32_t ac = 0;
        object_attr_getvalueof(object(b), gensym("##parameter_minmax##"), &ac, &av);
        std::vector<double> out;
        for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(av + i));
        sysmem_freeptr(av);
        return out;
    }
};

TEST_F(DialBox, NumbersAreClampedThenSentThroughTheOutputRule)
{
    // out is what leaves the outlet after "mult" and "min"; stored is the clamped position before
    // them.
    struct Case {
        const char *setup;
        const char *input;
        lines out;
        double stored;
    };
    // Whole-number dials stop at size - 1, so 200 becomes 127, while float dials reach the size
    // itself, so 12.5 becomes 10. In the fourth row "floatoutput 1" must come first, because a
    // size of 1 given before it would be raised to 2. The result there is 0.25 x 2 + 10 = 10.5.
    const Case cases[] = {
        {"", "int 200", {"0: int 127"}, 127},
        {"mult 2;min 3", "int 200", {"0: int 257"}, 127},  // 127 x 2 + 3
        {"", "float 5.7", {"0: int 5"}, 5},
        {"floatoutput 1;size 1;min 10;mult 2", "float 0.25", {"0: float 10.5"}, 0.25},
        {"floatoutput 1;size 10", "float 12.5", {"0: float 10.0"}, 10},
        {"", "int -4", {"0: int 0"}, 0},
        {"min -1.5;mult 0.5", "int 3", {"0: int 0"}, 3},  // 3 x 0.5 - 1.5, truncated
        {"", "set 9", {}, 9},
        {"set 9", "bang", {"0: int 9"}, 9},
        {"size 1.7", "int 5", {"0: int 1"}, 1},  // integer sizes are at least 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " <- " + c.input);
        t_object *b = dial(c.setup);
        ASSERT_NE(nullptr, b);
        // Setup messages may send too; only the answer to the tested input is compared.
        heard(b).take();
        tell(b, c.input);
        EXPECT_EQ(c.out, heard(b).take());
        // Checked apart from the output: in the second row 257 is sent but 127 is stored.
        EXPECT_DOUBLE_EQ(c.stored, valueOf(b));
    }
}

TEST_F(DialBox, SetminmaxGivesAFloatRangeFromEitherOrder)
{
    struct Case {
        const char *input;
        double min, size;
        t_atom_long floatoutput;
    };
    // The smaller end becomes "min" and the distance "size": 10 and 2 give 2 and 8. Equal ends
    // would leave a size of zero, so the range becomes 0 to 1 instead. With two ends float output
    // is switched on; with fewer the defaults stay.
    const Case cases[] = {
        {"setminmax 10 2", 2, 8, 1},
        {"setminmax -3 5.5", -3, 8.5, 1},
        {"setminmax 4 4", 0, 1, 1},
        {"setminmax foo 6", 0, 6, 1},   // a word counts as 0
        {"setminmax 3", 0, 128, 0},     // fewer than two: nothing
        {"setminmax", 0, 128, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        t_object *b = dial();
        ASSERT_NE(nullptr, b);
        tell(b, c.input);
        EXPECT_DOUBLE_EQ(c.min, number(b, "min"));
        EXPECT_DOUBLE_EQ(c.size, number(b, "size"));
        EXPECT_EQ(c.floatoutput, object_attr_getlong(object(b), gensym("floatoutput")));
        // Changing the range sends nothing by itself.
        EXPECT_EQ(lines{}, heard(b).take());
    }
}

TEST_F(DialBox, ResizeAsksForASquareWithinItsLimits)
{
    struct Case {
        const char *input;
        double asked;
    };
    // The message has its own limits, 1 and 16384, wider than the 16 to 1024 that oksize allows.
    const Case cases[] = {{"resize 0", 1}, {"resize 20000", 16384}, {"resize 64", 64},
                          {"resize -5", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        t_object *b = dial();
        ASSERT_NE(nullptr, b);
        tell(b, c.input);
        // The message just queues the new size; the rectangle changes when the queue runs.
        sched_dequeue();
        // The order is x, y, width, height, so the checks read entries 2 and 3.
        double rect[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
        EXPECT_EQ(c.asked, rect[2]);
        EXPECT_EQ(c.asked, rect[3]);
    }
}

// From another thread the size waits for the main thread.
TEST_F(DialBox, ResizeFromAnotherThreadWaitsForTheMainThread)
{
    t_object *b = dial();
    ASSERT_NE(nullptr, b);
    std::thread other([b] { tell(b, "resize 64"); });
    // Joining first means the message has been fully handled before the rectangle is read, so 40
    // shows a size that is waiting and not one still on its way.
    other.join();
    double rect[4] = {};
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(40, rect[2]);
    // Running the queue on this thread applies the size that the other thread left there.
    sched_dequeue();
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(64, rect[2]);
    EXPECT_EQ(64, rect[3]);
}

TEST_F(DialBox, OksizeKeepsWidthAndHeightWithin16And1024)
{
    t_object *b = dial();
    ASSERT_NE(nullptr, b);
    struct Case {
        double w, h, want_w, want_h;
    };
    // Each side is limited by itself and the box is not made square: 5 x 2000 becomes 16 x 1024. A
    // width that is not a number ends at the lower limit, so it never reaches the layout.
    const Case cases[] = {{5, 2000, 16, 1024}, {40, 40, 40, 40}, {-3, 16, 16, 16},
                          {std::nan(""), 1e9, 16, 1024}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        t_rect r{0, 0, c.w, c.h};
        // The method answers with a pointer value of 1 and writes the corrected size into the
        // rectangle it was given.
        EXPECT_EQ(reinterpret_cast<void *>(1), object_method(object(b), gensym("oksize"), &r));
        EXPECT_EQ(c.want_w, r.width);
        EXPECT_EQ(c.want_h, r.height);
    }
}

TEST_F(DialBox, ValueofSendsWithoutChangingWhatItCannotRead)
{
    t_object *b = dial("floatoutput 1;size 10");
    ASSERT_NE(nullptr, b);
    t_atom a[1];
    atom_setfloat(a, 4.5);
    // The braces copy the atom, so the same one can be refilled for the next call.
    setvalueof(b, {a[0]});
    EXPECT_EQ(lines{"0: float 4.5"}, heard(b).take());
    EXPECT_DOUBLE_EQ(4.5, valueOf(b));
    atom_setsym(a, gensym("x"));
    setvalueof(b, {a[0]});  // not a number: kept, sent again
    EXPECT_EQ(lines{"0: float 4.5"}, heard(b).take());
    setvalueof(b, {});  // no atoms: nothing
    EXPECT_EQ(lines{}, heard(b).take());
    // Not-a-number is treated like the word above: the position stays at 4.5 and is sent again.
    atom_setfloat(a, std::nan(""));
    setvalueof(b, {a[0]});
    EXPECT_EQ(lines{"0: float 4.5"}, heard(b).take());
    // Switching to whole numbers changes how the position reads: 4.5 becomes 4.
    tell(b, "floatoutput 0");
    EXPECT_EQ(4, valueOf(b));  // an integer of the position
}

// Numbers and "set" tell the dial's clients it changed; "setvalueof" came from one of them.
TEST_F(DialBox, OnlyValueofChangesWithoutNotifying)
{
    struct Case {
        const char *input;
        lines notices;
    };
    // "bang" leaves the position alone and "setminmax" changes just the range, so neither tells
    // the clients.
    const Case cases[] = {{"int 3", {"modified"}},
                          {"float 2.5", {"modified"}},
                          {"set 4", {"modified"}},
                          {"bang", {}},
                          {"setminmax 0 10", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        t_object *b = dial();
        ASSERT_NE(nullptr, b);
        // Drops the notices from making the box, which would otherwise be counted with the
        // message's own.
        notices(b);
        tell(b, c.input);
        EXPECT_EQ(c.notices, notices(b));
    }
    t_object *b = dial();
    ASSERT_NE(nullptr, b);
    notices(b);
    t_atom a;
    atom_setlong(&a, 7);
    setvalueof(b, {a});
    // The outlet still gets the number; it is only the notice that is left out.
    EXPECT_EQ(lines{"0: int 7"}, heard(b).take());
    EXPECT_EQ(lines{}, notices(b));
}

TEST_F(DialBox, ParameterRangeFollowsSizeAndSetsIt)
{
    t_object *b = dial();
    ASSERT_NE(nullptr, b);
    // The default size of 128 gives whole positions 0 to 127, so the top of the range is size - 1.
    EXPECT_EQ((std::vector<double>{0, 127}), range(b));
    t_atom ends[2];
    atom_setfloat(&ends[0], 0);
    atom_setfloat(&ends[1], 9);
    object_attr_setvalueof(object(b), gensym("##parameter_minmax##"), 2, ends);
    // The reverse of the rule above: a whole-number range of 0 to 9 has ten positions.
    EXPECT_DOUBLE_EQ(10, number(b, "size"));
    tell(b, "floatoutput 1;size 5");
    // With float output the top of the range is the size itself, so nothing is added or taken away
    // in either direction: 5 gives 0 to 5, and a top of 3 gives a size of 3.
    EXPECT_EQ((std::vector<double>{0, 5}), range(b));
    atom_setfloat(&ends[1], 3);
    object_attr_setvalueof(object(b), gensym("##parameter_minmax##"), 2, ends);
    EXPECT_DOUBLE_EQ(3, number(b, "size"));
}

TEST_F(DialBox, PresetStoresFloatAndItsRecallSetsAndSends)
{
    t_object *b = dial("int 33");
    ASSERT_NE(nullptr, b);
    const auto slot = presetStore(b);
    // One stored message of four atoms: the box, its class name, the message "float" and the
    // position. The two counts are asserted first because the lines below index into them.
    ASSERT_EQ(1u, slot.size());
    ASSERT_EQ(4u, slot[0].size());
    EXPECT_EQ(object(b), atom_getobj(&slot[0][0]));
    EXPECT_EQ(gensym("dial"), atom_getsym(&slot[0][1]));
    EXPECT_EQ(gensym("float"), atom_getsym(&slot[0][2]));
    EXPECT_EQ(33.0, atom_getfloat(&slot[0][3]));
    // Moves the dial off the stored 33, so the recall has a visible effect.
    tell(b, "int 2");
    heard(b).take();
    presetRecall(slot);
    // The slot holds a float, but the recall passes through the dial's output rule and so leaves
    // as an int.
    EXPECT_EQ(lines{"0: int 33"}, heard(b).take());
    // Outside a store nothing is written anywhere.
    object_method(object(b), gensym("preset"));
}

TEST_F(DialBox, AttributeFiltersAndNotANumberKeepValuesInRange)
{
    struct Case {
        const char *name;
        double given, kept;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Numbers outside a range go to its nearest end, so a mult of 5000 becomes 1024 and a mode of
    // 9 becomes 6. Not-a-number has no nearest end, so the value from before is kept, here the
    // default of a new dial.
    const Case cases[] = {
        {"mult", 5000, 1024},   {"mult", -5000, -1024}, {"mult", nan, 1},
        {"degrees", 1, 2},      {"degrees", 400, 360},  {"thickness", 0, 1},
        {"thickness", 500, 200}, {"thickness", nan, 50}, {"size", nan, 128},
        {"min", nan, 0},        {"size", 1, 2},          {"mode", 9, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.given));
        t_object *b = dial();
        ASSERT_NE(nullptr, b);
        object_attr_setfloat(object(b), gensym(c.name), c.given);
        EXPECT_DOUBLE_EQ(c.kept, number(b, c.name));
    }
    t_object *b = dial();
    ASSERT_NE(nullptr, b);
    t_atom a;
    atom_setfloat(&a, nan);
    // The same bad number as a message: there is nothing to clamp, so nothing is sent and the
    // position stays at 0.
    typedmess(object(b), gensym("float"), 1, &a);
    EXPECT_EQ(lines{}, heard(b).take());  // no position: nothing
    EXPECT_EQ(0, valueOf(b));
    // A call with no atoms comes with a null pointer, so the setter must look at the count before
    // it reads a value.
    object_attr_setvalueof(object(b), gensym("size"), 0, nullptr);
    EXPECT_DOUBLE_EQ(128, number(b, "size"));
    EXPECT_TRUE(console.lines().empty()) << console.joined();  // quietly kept
}

// The old colour names take bytes and set the colours they stand for.
TEST_F(DialBox, OldColourNamesTakeBytes)
{
    struct Case {
        const char *input, *colour;
        juce::Colour want;
    };
    // Each byte is a share of 255, and since three bytes carry no alpha the colour comes out
    // opaque.
    const Case cases[] = {{"brgb 255 0 0", "bgcolor", juce::Colours::red},
                          {"rgb3 0 255 0", "outlinecolor", juce::Colour(0, 255, 0)},
                          {"rgb4 0 0 255", "needlecolor", juce::Colours::blue}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        t_object *b = dial();
        ASSERT_NE(nullptr, b);
        tell(b, c.input);
        EXPECT_EQ(c.want, interface_box_fixture::attribute_colour(b, c.colour));
    }
}

TEST_F(DialBox, ModePieDisablesThickness)
{
    t_object *b = dial("mode 2");
    ASSERT_NE(nullptr, b);
    // The disabled mark follows the mode in both directions: set by mode 2 and cleared again by
    // mode 4.
    EXPECT_EQ(1, object_attr_getdisabled(object(b), gensym("thickness")));
    tell(b, "mode 4");
    EXPECT_EQ(0, object_attr_getdisabled(object(b), gensym("thickness")));
}

TEST_F(DialBox, WithoutADictionaryNoBoxIsMadeAndAssistNamesBothEnds)
{
    t_object *b = dial();
    ASSERT_NE(nullptr, b);  // the class is loaded
    // Making the object directly passes no dictionary, and the constructor then has to give null.
    EXPECT_EQ(nullptr, object_new(gensym("box"), gensym("dial")));
    EXPECT_EQ("Dial Displays Value Received", assist(b, ZOL_ASSIST_INLET));
    EXPECT_EQ("Outputs Value Received or Entered", assist(b, ZOL_ASSIST_OUTLET));
}

// "stdargs" with lists of every length; each list is exactly as long as said, so a read past
// its end fails the sanitizer build.
TEST_F(DialBox, OldArgumentsFillTheDictionaryFromWhatIsThere)
{
    // This box serves to reach the class's stdargs function; the lists below do not change it.
    t_object *b = dial();
    ASSERT_NE(nullptr, b);
    const Stdargs stdargs = stdargsOf(b);
    ASSERT_NE(nullptr, stdargs);
    struct Case {
        int count;
        std::vector<const char *> keys;
        std::vector<const char *> absent;
    };
    // The counts sit at the edges of what is read: 4 atoms complete the rectangle, 18 the
    // background (indexes 15 to 17), 24 the outline (21 to 23) and 27 the needle (24 to 26). With
    // 23 the outline lacks one byte and must be left out whole.
    const Case cases[] = {
        {3, {}, {"patching_rect", "size"}},
        {4, {"patching_rect", "size", "mult", "min", "vtracking", "clip", "degrees"}, {"bgcolor"}},
        {18, {"bgcolor"}, {"outlinecolor", "needlecolor"}},
        {23, {"bgcolor"}, {"outlinecolor", "needlecolor"}},
        {24, {"bgcolor", "outlinecolor"}, {"needlecolor"}},
        {27, {"bgcolor", "outlinecolor", "needlecolor"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        // Holds exactly count atoms, with nothing spare behind them.
        std::vector<t_atom> atoms(size_t(c.count));
        for (int i = 0; i < c.count; ++i) atom_setlong(&atoms[size_t(i)], 0);
        if (c.count > 3) {
            atom_setlong(&atoms[2], 50);  // corners (0, 0) and (50, 60)
            atom_setlong(&atoms[3], 60);
        }
        // 32 | 64 sets bits 5 and 6 and leaves bit 7 clear, which is why clip is expected to be 0
        // for the longer lists.
        if (c.count > 8) atom_setlong(&atoms[8], 32 | 64);  // transparent, vertical, no clip
        if (c.count > 17)
            for (int k = 15; k < 18; ++k) atom_setlong(&atoms[size_t(k)], 255);
        t_dictionary *d = dictionary_new();
        stdargs(d, gensym("dial"), c.count, atoms.data());
        for (const char *key : c.keys) EXPECT_TRUE(dictionary_hasentry(d, gensym(key))) << key;
        for (const char *key : c.absent) EXPECT_FALSE(dictionary_hasentry(d, gensym(key))) << key;
        // Starts at -1, a number none of the checks below expects, so an entry that is absent
        // cannot pass at the first read.
        t_atom_long n = -1;
        if (c.count == 4) {
            dictionary_getlong(d, gensym("size"), &n);
            EXPECT_EQ(128, n);
            // Four atoms hold no flags, so the default of 159 applies (128 + 31): bit 7 gives
            // clip, and bit 6 is clear, so no vertical tracking.
            dictionary_getlong(d, gensym("vtracking"), &n);
            EXPECT_EQ(0, n);  // 159: bit 6 clear
            dictionary_getlong(d, gensym("clip"), &n);
            EXPECT_EQ(1, n);
            dictionary_getlong(d, gensym("degrees"), &n);
            EXPECT_EQ(270, n);  // 0 means the default
            int32_t ac = 4;
            t_atom *av = nullptr;
            dictionary_getatoms(d, gensym("patching_rect"), &ac, &av);
            ASSERT_EQ(4, ac);
            // The third and fourth atoms are a corner, but the dictionary holds a width and
            // height: 50 - 0 and 60 - 0.
            EXPECT_EQ(50, atom_getfloat(av + 2));
            EXPECT_EQ(60, atom_getfloat(av + 3));
        }
        if (c.count >= 18) {
            dictionary_getlong(d, gensym("vtracking"), &n);
            EXPECT_EQ(1, n);
            dictionary_getlong(d, gensym("clip"), &n);
            EXPECT_EQ(0, n);
            int32_t ac = 0;
            t_atom *av = nullptr;
            dictionary_getatoms(d, gensym("bgcolor"), &ac, &av);
            ASSERT_EQ(4, ac);
            // The byte 255 becomes 1.0, while the alpha comes from the flags and not from the
            // colour's own atoms.
            EXPECT_EQ(1.0, atom_getfloat(av));
            EXPECT_EQ(0.0, atom_getfloat(av + 3));  // bit 5: transparent
        }
        object_free(d);
    }
    stdargs(nullptr, gensym("dial"), 4, nullptr);  // no dictionary: nothing
}

// The old list's values, each where it is read from: the corners, atoms 5 to 7 as size, mult
// and min, the flag byte, atom 10 as degrees and three colours of bytes.
TEST_F(DialBox, OldArgumentsHoldTheValuesOfTheirAtoms)
{
    t_object *b = dial();
    ASSERT_NE(nullptr, b);
    const Stdargs stdargs = stdargsOf(b);
    ASSERT_NE(nullptr, stdargs);
    // The 27 atoms differ where it matters, so a value read one place off would show. In the
    // flags, 256 lies above the low byte and must be dropped: 384 leaves 128, which is bit 7
    // alone.
    const std::vector<t_atom_long> given = {
        5, 6, 45, 76,      // corners (5, 6) and (45, 76)
        64, 3, -7, 99,     // size, mult, min, unused
        128 | 256, 180,    // flags (low byte: clip, opaque, circular), degrees
        1, 2, 3, 4, 5,     // unused
        51, 102, 153,      // background
        9, 9, 9,           // unused
        255, 0, 51,        // outline
        0, 204, 255,       // needle
    };
    std::vector<t_atom> atoms(given.size());
    for (size_t i = 0; i < given.size(); ++i) atom_setlong(&atoms[i], given[i]);
    t_dictionary *d = dictionary_new();
    stdargs(d, gensym("dial"), t_atom_long(atoms.size()), atoms.data());
    // Gives an empty vector for a key that is absent, which the size check below then reports.
    auto numbers = [d](const char *key) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::vector<double> out;
        if (dictionary_getatoms(d, gensym(key), &ac, &av) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(av + i));
        return out;
    };
    struct Case {
        const char *key;
        std::vector<double> want;
    };
    // Corners become position and size: 45 - 5 = 40 and 76 - 6 = 70. Colour bytes are divided by
    // 255, so 51, 102 and 153 give 0.2, 0.4 and 0.6, with an alpha of 1 because bit 5 is clear.
    const Case cases[] = {
        {"patching_rect", {5, 6, 40, 70}},
        {"size", {64}},
        {"mult", {3}},
        {"min", {-7}},
        {"vtracking", {0}},
        {"clip", {1}},
        {"degrees", {180}},
        {"bgcolor", {0.2, 0.4, 0.6, 1}},
        {"outlinecolor", {1, 0, 0.2, 1}},
        {"needlecolor", {0, 0.8, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<double> got = numbers(c.key);
        ASSERT_EQ(c.want.size(), got.size());
        // The tolerance is smaller than the error of a single-precision 0.2 (about 3e-9), so the
        // colours have to be worked out and stored as doubles.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(c.want[i], got[i], 1e-9) << i;
    }
    object_free(d);
}

/* The creation dictionary's "floatoutput" is read before its other attributes, whatever their
   order, so the size setter applies the float rule (at least 1, fractions kept) to the size
   given with it; without float output sizes are whole and at least 2. */
TEST_F(DialBox, TheCreationDictionarysFloatOutputRulesItsSize)
{
    struct Case {
        const char *keys;  // written before "patching_rect"
        double size;
        std::vector<double> range;
    };
    // In the first two rows "size" is written ahead of "floatoutput". Were they applied in that
    // order, 1.5 would be raised to 2 by the whole-number rule before float output came on.
    const Case cases[] = {
        {R"("size":1.5,"floatoutput":1,)", 1.5, {0, 1.5}},
        {R"("size":0.25,"floatoutput":1,)", 1, {0, 1}},
        {R"("size":1.5,)", 2, {0, 1}},
        {R"("size":10,"floatoutput":1,)", 10, {0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // The keys are spliced in ahead of "patching_rect", so each string in the table ends with
        // a comma to keep the document valid.
        t_object *patcher = openPatcher(
            std::string(R"({"patcher":{"rect":[0,0,200,200],"boxes":[{"box":{"id":"obj-1",)"
                        R"("zolclass":"dial",)") +
            c.keys + R"("patching_rect":[10,10,40,40]}}]}})");
        ASSERT_NE(nullptr, patcher);
        t_object *b = jpatcher_getboxfromid(patcher, gensym("obj-1"));
        ASSERT_NE(nullptr, b);
        EXPECT_DOUBLE_EQ(c.size, number(b, "size"));
        EXPECT_EQ(c.range, range(b));
    }
}

// A smaller size re-clamps the position, quietly: nothing is sent or told.
TEST_F(DialBox, ASmallerSizeReclampsThePositionQuietly)
{
    struct Case {
        const char *setup, *resize;
        double size, stored;
    };
    // Whole numbers re-clamp to size - 1: 100 in a size of 10 becomes 9. Float positions re-clamp
    // to the size: 50.5 becomes 20 in 20 but stays in 60. A size of 0.25 is first raised to 1, so
    // 0.5 still fits and 50.5 becomes 1.
    const Case cases[] = {
        {"set 100", "size 10", 10, 9},
        {"set 100", "size 0", 2, 1},
        {"floatoutput 1;size 100;set 50.5", "size 20", 20, 20},
        {"floatoutput 1;size 100;set 50.5", "size 60", 60, 50.5},
        {"floatoutput 1;size 100;set 0.5", "size 0.25", 1, 0.5},
        {"floatoutput 1;size 100;set 50.5", "size 0.25", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " <- " + c.resize);
        t_object *b = dial(c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        notices(b);
        tell(b, c.resize);
        EXPECT_DOUBLE_EQ(c.size, number(b, "size"));
        EXPECT_DOUBLE_EQ(c.stored, valueOf(b));
        EXPECT_EQ(lines{}, heard(b).take());
        const lines told = notices(b);
        // Other notices may come with the attribute change; what must not appear is the one that
        // reports a new value.
        EXPECT_EQ(0, std::count(told.begin(), told.end(), "modified"));
    }
}

/* The class as an older document meets it: a box entry of a file without the modern mark
   that holds one of the legacy colours gets the old defaults of the others; a modern file's,
   or an entry holding none of them, keeps the style's. A box entry without a rectangle is the
   class's default size. */
TEST_F(DialBox, OlderDocumentsGetTheLegacyDefaults)
{
    // These two are not read from a document, so they show the style's colours, which the
    // non-legacy rows are compared with.
    t_object *fresh = dial();
    t_object *fresh_stepper = uiBox("stepper", 20, 24);
    ASSERT_NE(nullptr, fresh);
    ASSERT_NE(nullptr, fresh_stepper);
    struct Colour {
        const char *name;
        juce::Colour legacy;
    };
    auto grey = [](float v) { return juce::Colour::fromFloatRGBA(v, v, v, 1.0f); };
    const Colour dial_colours[] = {{"needlecolor", grey(0.662f)}, {"outlinecolor", grey(0.78f)}};
    const Colour stepper_colours[] = {{"fgcolor", grey(0.133333f)}};
    struct Case {
        const char *name, *header, *entry;
        bool legacy;
    };
    // The header goes ahead of the patcher's "rect" and the entry into both boxes. The first and
    // third rows differ just in the "modernui" mark, and the first two just in the legacy colour,
    // so each condition is tested alone.
    const Case cases[] = {
        {"older, with a legacy colour", "", R"("bgcolor":[1,1,1,1],)", true},
        {"older, without one", "", "", false},
        {"modern", R"("appversion":{"modernui":1},)", R"("bgcolor":[1,1,1,1],)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *patcher = openPatcher(
            std::string(R"({"patcher":{)") + c.header +
            R"("rect":[0,0,200,200],"boxes":[{"box":{"id":"obj-1","zolclass":"dial",)" +
            c.entry + R"("patching_rect":[10,10,40,40]}},{"box":{"id":"obj-2",)" +
            R"("zolclass":"stepper",)" + c.entry + R"("patching_rect":[60,10,20,24]}}]}})");
        ASSERT_NE(nullptr, patcher);
        // The order matches the ids in the document: the dial first, then the stepper.
        t_object *made[] = {jpatcher_getboxfromid(patcher, gensym("obj-1")),
                            jpatcher_getboxfromid(patcher, gensym("obj-2"))};
        ASSERT_NE(nullptr, made[0]);
        ASSERT_NE(nullptr, made[1]);
        for (const Colour &k : dial_colours) {
            SCOPED_TRACE(k.name);
            const juce::Colour got = interface_box_fixture::attribute_colour(made[0], k.name);
            EXPECT_EQ(c.legacy ? k.legacy
                               : interface_box_fixture::attribute_colour(fresh, k.name),
                      got);
        }
        for (const Colour &k : stepper_colours) {
            SCOPED_TRACE(k.name);
            const juce::Colour got = interface_box_fixture::attribute_colour(made[1], k.name);
            EXPECT_EQ(c.legacy ? k.legacy
                               : interface_box_fixture::attribute_colour(fresh_stepper, k.name),
                      got);
        }
        // Not in the stepper's table: the style's, always.
        EXPECT_EQ(interface_box_fixture::attribute_colour(fresh_stepper, "elementcolor"),
                  interface_box_fixture::attribute_colour(made[1], "elementcolor"));
    }
    // The style's colours are not the old ones, or the cases above would tell nothing.
    EXPECT_NE(grey(0.662f), interface_box_fixture::attribute_colour(fresh, "needlecolor"));
    EXPECT_NE(grey(0.133333f), interface_box_fixture::attribute_colour(fresh_stepper, "fgcolor"));
}

// The class's set-up as a table: default rectangles, the obsolete colour names older boxes
// wrote (read and written as nothing, without a word), the old colour names as style aliases.
TEST_F(DialBox, ClassSetUpGivesDefaultsObsoleteNamesAndAliases)
{
    // Neither entry has a "patching_rect", so the sizes found below can only be the defaults of
    // the classes.
    t_object *patcher = openPatcher(
        R"({"patcher":{"rect":[0,0,200,200],"boxes":[)"
        R"({"box":{"id":"obj-1","zolclass":"dial"}},)"
        R"({"box":{"id":"obj-2","zolclass":"stepper"}}]}})");
    ASSERT_NE(nullptr, patcher);
    struct Case {
        const char *id, *obsolete;
        double width, height;
    };
    // Obsolete names belong to a class: "fgcolor" is dead for the dial, though the stepper still
    // uses it as a colour.
    const Case cases[] = {{"obj-1", "fgcolor", 40, 40}, {"obj-2", "bordercolor", 20, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        t_object *b = jpatcher_getboxfromid(patcher, gensym(c.id));
        ASSERT_NE(nullptr, b);
        double rect[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
        EXPECT_EQ(c.width, rect[2]);
        EXPECT_EQ(c.height, rect[3]);
        t_symbol *name = gensym(c.obsolete);
        EXPECT_EQ(1, object_attr_attr_getlong(object(b), name, gensym("obsolete")));
        EXPECT_EQ(1, object_attr_attr_getlong(object(b), name, gensym("invisible")));
        const juce::Colour bg = interface_box_fixture::attribute_colour(b, "bgcolor");
        // Writing the obsolete name has to be accepted without effect; the background is read
        // before and after to show it did not take the colour.
        tell(b, std::string(c.obsolete) + " 1 0 0 1");
        EXPECT_EQ(bg, interface_box_fixture::attribute_colour(b, "bgcolor"));
        EXPECT_EQ(gensym("7.0.0"),
                  object_attr_attr_getsym(object(b), gensym("style"), gensym("introduced")));
    }
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    // The old names hold nothing of their own: they read their colour, styled or set.
    t_object *b = jpatcher_getboxfromid(patcher, gensym("obj-1"));
    ASSERT_NE(nullptr, b);
    struct Alias {
        const char *alias, *colour;
    };
    const Alias aliases[] = {{"brgb", "bgcolor"}, {"rgb3", "outlinecolor"}, {"rgb4", "needlecolor"}};
    for (const Alias &a : aliases) {
        SCOPED_TRACE(a.alias);
        // The "stylealias" attribute names the colour that the old name stands for.
        EXPECT_EQ(gensym(a.colour),
                  object_attr_attr_getsym(object(b), gensym(a.alias), gensym("stylealias")));
        EXPECT_EQ(1, object_attr_attr_getlong(object(b), gensym(a.alias), gensym("invisible")));
        // Compared before anything is written, so the alias has to read the styled colour; after
        // the write below both names have to give the new one.
        EXPECT_EQ(interface_box_fixture::attribute_colour(b, a.colour),
                  interface_box_fixture::attribute_colour(b, a.alias));
        tell(b, std::string(a.alias) + " 0 51 255");
        // The byte 51 is 51 / 255 = 0.2, so this is the colour of the message above, opaque.
        const juce::Colour set = juce::Colour::fromFloatRGBA(0.0f, 0.2f, 1.0f, 1.0f);
        EXPECT_EQ(set, interface_box_fixture::attribute_colour(b, a.colour));
        EXPECT_EQ(set, interface_box_fixture::attribute_colour(b, a.alias));
    }
}

}  // namespace dial_test
