// SPDX-License-Identifier: GPL-3.0-or-later
/* A parameter's value through its exponent curve and as text by unit style, both ways, with
   hostile texts. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "params/fake_owner.h"
#include "params/param_object_internal.h"
#include "support/owned_object.h"
#include "zol_sysmem.h"

namespace {
namespace param_valuetext_test {

using owned_object::Owned;

// Checks how a parameter's number becomes display or edit text and how text becomes a number
// again. Record pairs an owner with a parameter object and sets the type, unit style and range
// fields directly, so that a case can go straight to the conversion under test. The first tests
// call the curve, text and parsing functions themselves. The later ones go through the
// param_object_ calls that consult the owner: first an owner with its own conversion methods, then
// one without, then a record whose owner is gone.
struct Record {
    Owned<fake_owner::Owner> owner{fake_owner::owner_new()};
    // Must stay declared after owner: members are initialised in declaration order, and this one
    // reads owner.
    Owned<t_param_object> p{owner ? param_object_new(&owner->ob) : nullptr};
    Record(int32_t type, int32_t style, double low, double high)
    {
        p->parameter_type = type;
        p->parameter_unitstyle = style;
        p->parameter_mmin = low;
        p->parameter_mmax = high;
    }
    // Frees the parameter while its owner still exists.
    ~Record() { p.reset(); }
};

TEST(ParamValueText, TheCurveClampsAndShapes)
{
    Record r(PARAM_TYPE_FLOAT, PARAM_UNIT_NATIVE, 0, 100);
    EXPECT_EQ(100.0, param_object_curve(r.p.get(), 300));
    // NaN must come out as a number; here that is 0, which is also the low end of the range.
    EXPECT_EQ(0.0, param_object_curve(r.p.get(), std::nan("")));
    EXPECT_EQ(50.0, param_object_curve(r.p.get(), 50));
    r.p->parameter_exponent = 2;
    // With exponent 2 the value's share of the range is squared: 50 of 100 is 0.5, squared 0.25,
    // giving 25. Uncurving takes the root and leads from 25 back to 50.
    EXPECT_DOUBLE_EQ(25.0, param_object_curve(r.p.get(), 50));
    EXPECT_DOUBLE_EQ(50.0, param_object_uncurve(r.p.get(), 25));
    // Plain normalizing ignores the exponent, so 25 of 100 is 0.25. The uncurved form takes the
    // root as well and gives 0.5, and that is the number denormalize turns back into 25.
    EXPECT_DOUBLE_EQ(0.25, param_object_normalize(r.p.get(), 25));
    EXPECT_DOUBLE_EQ(0.5, normalize_uncurved(r.p.get(), 25));
    EXPECT_DOUBLE_EQ(25.0, param_object_denormalize(r.p.get(), 0.5));
    // A share above 1 is held at 1, so 7 gives the top of the range.
    EXPECT_DOUBLE_EQ(100.0, param_object_denormalize(r.p.get(), 7));
    r.p->parameter_type = PARAM_TYPE_INT;
    r.p->parameter_exponent = 1;
    // 0.325 of 100 is 32.5, which an integer parameter rounds to 33; truncating would give 32.
    EXPECT_EQ(33.0, param_object_denormalize(r.p.get(), 0.325));
}

TEST(ParamValueText, DisplayAndEditTextsByStyle)
{
    struct Case {
        int32_t type, style;
        double value;
        const char *display, *edit;
    };
    // Display text may change unit, while edit text keeps the stored one and drops the suffix:
    // 1500 ms shows as "1.50 s" but is edited as "1500". Decimals shrink as the number grows, as
    // 0.50, 45.0 and 1500 show. The decibel case at -80 displays as -inf and is edited as -140.
    // Integers are not all treated alike: percent cuts 42.7 to 42, whereas the native style rounds
    // 2.5 to 3.
    const Case cases[] = {
        {PARAM_TYPE_FLOAT, PARAM_UNIT_TIME, 0.5, "0.50 ms", "0.50"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_TIME, 1500, "1.50 s", "1500"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_TIME, 45, "45.0 ms", "45.0"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_TIME, 15000, "15.0 s", "15000"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_HERTZ, 2500, "2.50 kHz", "2500"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_DECIBEL, -80, "-inf dB", "-140"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_DECIBEL, -3.25, "-3.2 dB", "-3.2"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_DECIBEL, -20, "-20 dB", "-20"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_PAN, -3, "3L", "-3"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_PAN, 0.3, "C", "0"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_PAN, 12, "12R", "12"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_PERCENT, 5.5, "5.50 %", "5.50"},
        {PARAM_TYPE_INT, PARAM_UNIT_PERCENT, 42.7, "42 %", "42"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_SEMITONE, 3, "+3 st", "3"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_SEMITONE, -2, "-2 st", "-2"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_SEMITONE, 0, "0 st", "0"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_MIDI, 60, "C3", "60"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_NATIVE, 2.345, "2.35", "2.35"},
        {PARAM_TYPE_INT, PARAM_UNIT_NATIVE, 2.5, "3", "3"},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_INT, -2.5, "-3", "-3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.value));
        // The range is wider than any value in the table, the largest being 15000, so clamping
        // cannot change a result.
        Record r(c.type, c.style, -20000, 20000);
        char text[PARAM_TEXT_SIZE];
        display_text(r.p.get(), c.value, text);
        EXPECT_STREQ(c.display, text);
        edit_text(r.p.get(), c.value, text);
        EXPECT_STREQ(c.edit, text);
    }
}

TEST(ParamValueText, EnumItemsAsTextAndBack)
{
    Record r(PARAM_TYPE_FLOAT, PARAM_UNIT_NATIVE, 0, 1);
    t_atom items[2];
    atom_setsym(&items[0], gensym("off"));
    atom_setsym(&items[1], gensym("on"));
    object_attr_setvalueof(r.p.get(), gensym("parameter_enum"), 2, items);
    // With type 2 the value is an index into the two items set above, so 1 reads as "on".
    object_attr_setlong(r.p.get(), gensym("parameter_type"), 2);
    char text[PARAM_TEXT_SIZE];
    display_text(r.p.get(), 1, text);
    EXPECT_STREQ("on", text);
    r.p->parameter_mmin = -5;  // an index outside the items: the clamp reads 0 .. count - 1
    // With two items, 7 is held at index 1, the last one.
    display_text(r.p.get(), 7, text);
    EXPECT_STREQ("on", text);
    struct Case {
        const char *text;
        double value;
    };
    // Items match whatever the case of the letters, and a text that matches none, the empty one
    // included, gives -1 instead of a valid index.
    for (const Case &c : {Case{"on", 1}, Case{"OFF", 0}, Case{"On", 1}, Case{"maybe", -1},
                          Case{"", -1}}) {
        SCOPED_TRACE(c.text);
        std::string caller = c.text;
        // No case expects 99, so a call that failed to write its result would show.
        double x = 99;
        param_object_parse_text(r.p.get(), &x, caller.c_str());
        EXPECT_EQ(c.value, x);
        EXPECT_EQ(c.text, caller) << "the caller's text is never changed";
    }
}

TEST(ParamValueText, ParsingTextsWithUnits)
{
    struct Case {
        int32_t type, style;
        const char *text;
        double value;
    };
    // A unit in the text scales the number to the stored unit, with or without a space: "1.5s" is
    // 1500 ms. For pan the letter sets the side whatever the sign, so "-7R" is 7, and the fraction
    // is dropped, so "3.4L" is -3. Integers are cut toward zero here: "-2.9" gives -2. MIDI takes
    // a note name in either case or a plain number.
    const Case cases[] = {
        {PARAM_TYPE_FLOAT, PARAM_UNIT_HERTZ, "2.5 khz", 2500},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_HERTZ, "440", 440},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_TIME, "1.5s", 1500},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_TIME, "20 ms", 20},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_PAN, "3.4L", -3},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_PAN, "-7R", 7},
        {PARAM_TYPE_INT, PARAM_UNIT_NATIVE, "-2.9", -2},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_DECIBEL, "-inf dB", -HUGE_VAL},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_MIDI, "C#3", 61},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_MIDI, "c3", 60},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_MIDI, "60", 60},
        // Garbage gives a defined value.
        {PARAM_TYPE_FLOAT, PARAM_UNIT_NATIVE, "nan", 0},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_HERTZ, "", 0},
        {PARAM_TYPE_FLOAT, PARAM_UNIT_HERTZ, "%n%s%s", 0},
        // Past the integer range the number is held at its edge.
        {PARAM_TYPE_FLOAT, PARAM_UNIT_HERTZ, "99999999999999999999999",
         static_cast<double>(INT64_MAX)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The range is only 0 to 1, yet 2500 is expected back: parsing does not clamp to the
        // parameter's range.
        Record r(c.type, c.style, 0, 1);
        double x = 1234;
        param_object_parse_text(r.p.get(), &x, c.text);
        EXPECT_DOUBLE_EQ(c.value, x);
    }
    Record r(PARAM_TYPE_FLOAT, PARAM_UNIT_HERTZ, 0, 1);
    double x = 5;
    // A very long run of digits must be parsed to the end without trouble. The value itself is
    // left open; only NaN is ruled out.
    param_object_parse_text(r.p.get(), &x, std::string(200000, '9').c_str());
    EXPECT_TRUE(std::isfinite(x) || std::isinf(x));
    // A null text still writes a result, 0, and does not leave the caller's variable as it was.
    param_object_parse_text(r.p.get(), &x, nullptr);
    EXPECT_EQ(0.0, x);
}

TEST(ParamValueText, NoteNames)
{
    struct Case {
        t_atom_long number;
        const char *name;
    };
    // Octaves start at -2, so the octave is number / 12 - 2: 60 gives 3, and 127 is 10 * 12 + 7, a
    // G in octave 8. Numbers below 0 and above 127 have no name and give "-" and "+".
    for (const Case &c : {Case{60, "C3"}, Case{0, "C-2"}, Case{127, "G8"}, Case{61, "C#3"},
                          Case{-1, "-"}, Case{128, "+"}}) {
        SCOPED_TRACE(c.name);
        char text[8];
        param_note_name(c.number, text, sizeof text);
        EXPECT_STREQ(c.name, text);
    }
    // The way back from name to number. Null gives -1, which cannot be mistaken for a note since
    // the lowest one is 0.
    EXPECT_EQ(61, note_number("C#3"));
    EXPECT_EQ(0, note_number("C-2"));
    EXPECT_EQ(-1, note_number(nullptr));
}

TEST(ParamValueText, CustomUnitsAreAFormatOfTheirOwn)
{
    struct Case {
        const char *units, *display;
    };
    // The conversion in the format decides what the value 2.5 is passed as: %.1f takes it as a
    // float, %ld as an integer rounded to 3, and %s as the text "2.50".
    const Case cases[] = {
        {"%.1f Hz", "2.5 Hz"},
        {"%ld steps", "3 steps"},
        {"[%s]", "[2.50]"},
        {"apples", "2.50 apples"},  // no conversion: the text follows the value
        {"%n%n%n", "%n%n%n"},       // refused conversions stay text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.units);
        Record r(PARAM_TYPE_FLOAT, PARAM_UNIT_CUSTOM, 0, 10);
        r.p->parameter_units = gensym(c.units);
        char text[PARAM_TEXT_SIZE];
        display_text(r.p.get(), 2.5, text);
        EXPECT_STREQ(c.display, text);
        display_text(r.p.get(), 2.5, text);  // the formatter is kept
        EXPECT_STREQ(c.display, text);
    }
}

// An owner with conversions of its own: its texts say who wrote them.
struct TextOwner {
    // The object header stands first, so that the pointer from object_alloc can be used as a
    // TextOwner.
    t_object ob;
};

void owner_valuetostring(TextOwner *, double value, char *text, t_atom_long size) noexcept
{
    std::snprintf(text, static_cast<size_t>(size), "own %g", value);
}

void owner_valuetoeditstring(TextOwner *, double value, char *text, t_atom_long size) noexcept
{
    std::memset(text, 'x', static_cast<size_t>(size));  // no NUL: the record ends the text
    text[0] = value > 0 ? '+' : '-';
}

// The result tells what text arrived: 100 plus its length, so "abc" gives 103. Since strlen cannot
// take null, the record has to replace a null text before calling this.
void owner_stringtovalue(TextOwner *, double *value, const char *text) noexcept
{
    *value = 100.0 + static_cast<double>(std::strlen(text));
}

void owner_editstringtovalue(TextOwner *, double *value, const char *) noexcept
{
    *value = std::nan("");  // no number reaches the caller
}

t_class *text_owner_class()
{
    // The static local makes and registers the class on the first call only; later calls return
    // the same pointer.
    static t_class *c = [] {
        t_class *made =
            class_new("zptextowner", nullptr, nullptr, sizeof(TextOwner), nullptr, 0);
        class_addmethod(made, as_method(owner_valuetostring), "valuetostring", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(owner_valuetoeditstring), "valuetoeditstring",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(owner_stringtovalue), "stringtovalue", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(owner_editstringtovalue), "editstringtovalue",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST(ParamValueText, AnOwnersOwnConversionsComeFirst)
{
    param_object_initclass();
    Owned<TextOwner> owner{static_cast<TextOwner *>(object_alloc(text_owner_class()))};
    ASSERT_NE(nullptr, owner);
    Owned<t_param_object> p{param_object_new(&owner->ob)};
    ASSERT_NE(nullptr, p);
    // With 0 as the last argument the caller gets no block to free; with 1, as below, the text is
    // in a new block that the caller must release with sysmem_freeptr.
    EXPECT_STREQ("own 3.5", param_object_valuetostring(p.get(), 3.5, 0));
    {
        // Asked for a block of its own: the owner writes there, the record's buffer untouched.
        std::strcpy(p->text_buffer, "kept");
        char *mine = const_cast<char *>(param_object_valuetostring(p.get(), 2.5, 1));
        ASSERT_NE(nullptr, mine);
        EXPECT_NE(p->text_buffer, mine);
        EXPECT_STREQ("own 2.5", mine);
        EXPECT_STREQ("kept", p->text_buffer);
        sysmem_freeptr(mine);
    }
    const std::string edit = param_object_valuetoeditstring(p.get(), 1);
    // The owner filled every byte it was given, so the length shows that the record put its own
    // NUL in the last one.
    EXPECT_EQ(PARAM_TEXT_SIZE - 1, edit.size());
    EXPECT_EQ('+', edit[0]);
    EXPECT_EQ(103.0, param_object_stringtovalue(p.get(), "abc"));
    // The owner's method sees a null text as an empty one: 100 + 0.
    EXPECT_EQ(100.0, param_object_stringtovalue(p.get(), nullptr));
    // The owner answered NaN, and the record turns that into 0.
    EXPECT_EQ(0.0, param_object_editstringtovalue(p.get(), "12"));
    p.reset();
}

TEST(ParamValueText, WithoutOwnMethodsTheRecordConverts)
{
    struct Case {
        int32_t type;
        double exponent;
        const char *text;
        double edit_value;
    };
    // Edit text is read as the uncurved value: with exponent 2 on 0 to 100, "25" is a share of
    // 0.25, whose root 0.5 gives 50. An integer is rounded here, "12.6" to 13, unlike in
    // param_object_parse_text, which cuts. Texts without a usable number, and null, give 0.
    const Case cases[] = {
        {PARAM_TYPE_INT, 1, "12.6", 13},  {PARAM_TYPE_FLOAT, 1, "12.6", 12.6},
        {PARAM_TYPE_FLOAT, 2, "25", 50},  {PARAM_TYPE_INT, 1, "abc", 0},
        {PARAM_TYPE_FLOAT, 1, "nan", 0},  {PARAM_TYPE_FLOAT, 1, "", 0},
        {PARAM_TYPE_INT, 1, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        Record r(c.type, PARAM_UNIT_NATIVE, 0, 100);
        r.p->parameter_exponent = c.exponent;
        EXPECT_DOUBLE_EQ(c.edit_value, param_object_editstringtovalue(r.p.get(), c.text));
    }
    Record r(PARAM_TYPE_INT, PARAM_UNIT_INT, 0, 100);
    char display[PARAM_TEXT_SIZE];
    display_text(r.p.get(), 42, display);
    // Without an owner's method the result is the same text that display_text writes.
    EXPECT_STREQ(display, param_object_valuetostring(r.p.get(), 42, 0));
    char *mine = const_cast<char *>(param_object_valuetostring(r.p.get(), 42, 1));
    ASSERT_NE(nullptr, mine);
    EXPECT_NE(r.p->text_buffer, mine);
    EXPECT_STREQ(display, mine);
    sysmem_freeptr(mine);
    double parsed = -1;
    param_object_parse_text(r.p.get(), &parsed, "64");
    // Reading falls back in the same way, on param_object_parse_text.
    EXPECT_EQ(parsed, param_object_stringtovalue(r.p.get(), "64"));
}

TEST(ParamValueText, WithoutAnOwnerTextsAreEmptyAndValuesZero)
{
    Record r(PARAM_TYPE_FLOAT, PARAM_UNIT_FLOAT, 0, 100);
    r.p->registered = 1;  // as in a hub's tables, where a record outlives its owner
    r.owner.reset();      // the record hears its owner go
    // The record must still be alive at this point with only its owner pointer cleared, or the
    // calls below would not test the ownerless case.
    ASSERT_EQ(nullptr, r.p->owner);
    // Callers get an empty string, not null, so they can use the result unchecked.
    EXPECT_STREQ("", param_object_valuetostring(r.p.get(), 5, 0));
    EXPECT_STREQ("", param_object_valuetoeditstring(r.p.get(), 5));
    EXPECT_EQ(0.0, param_object_stringtovalue(r.p.get(), "5"));
    EXPECT_EQ(0.0, param_object_editstringtovalue(r.p.get(), "5"));
    EXPECT_STREQ("", param_object_valuetostring(nullptr, 5, 0));
    for (t_param_object *record : {r.p.get(), static_cast<t_param_object *>(nullptr)}) {
        char *mine = const_cast<char *>(param_object_valuetostring(record, 5, 1));
        ASSERT_NE(nullptr, mine);  // a new block even then, the caller's to free
        EXPECT_STREQ("", mine);
        sysmem_freeptr(mine);
    }
}

}  // namespace param_valuetext_test
}  // namespace
