// SPDX-License-Identifier: GPL-3.0-or-later
/* The "sigvalue~" and "kx.sigvalue~" boxes loaded from their module: made only from a box
   dictionary; limits, channel counts, ramp times, modes and presets through their messages
   and attributes; the value sent at once on a "monitor" notice from outside; and the output
   ramp heard at the audio output. */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "outside/zolaudio/audio_fixture.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_patcheraccess.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_style.h"
#include "zol_textfield.h"

namespace sigvalue_test {

namespace {

using namespace audio_fixture;

// Fixture shared by the tests below. A test makes its boxes in the patcher p, drives them with
// text messages through send or by calling their methods, and reads the result back through
// attributes instead of private fields. Where sound matters it connects the boxes first and then
// runs a Capture, since the channel counts and values that depend on audio are checked after run()
// returns.
class SigvalueBox : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // Entered once the base fixture is up and before each test body, because several tests ask
        // box() for this second name.
        userdb_hooks.nametab_add(gensym("kx.sigvalue~"), gensym("sigvalue~"),
                                 gensym("kx.sigvalue~"), nullptr);
    }
    t_object *box(const char *name = "sigvalue~")
    {
        t_object *b = make_box(p, "", 0, 120, nullptr, name);
        return b && object_classname(b) == gensym(name) ? b : nullptr;
    }
    // The result has four entries even if the attribute fills fewer; the rest stay 0.
    static std::vector<double> colour_of(t_object *b, const char *name)
    {
        double c[4] = {};
        object_attr_getdouble_array(b, gensym(name), 4, c);
        return std::vector<double>(c, c + 4);
    }
    // The buffer is larger than the 512 channels a box can have, so the count returned is the real
    // one. The vector is cut to that count, which lets tests read the number of channel records
    // from its size.
    static std::vector<double> sig(t_object *b)
    {
        double values[600] = {};
        auto n = object_attr_getdouble_array(b, gensym("sig"), 600, values);
        return std::vector<double>(values, values + n);
    }
};

TEST_F(SigvalueBox, WithoutADictionaryNoBoxIsMade)
{
    // Shows that the class can make a box when a dictionary is given, so the null on the next line
    // comes from the dictionary being absent and not from an unknown class.
    ASSERT_NE(nullptr, box());
    EXPECT_EQ(nullptr, object_new(gensym("box"), gensym("sigvalue~")));
}

TEST_F(SigvalueBox, ValuesAreLimited)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    send(b, "5.5");
    EXPECT_EQ(std::vector<double>{5.5}, sig(b));
    send(b, "min 0");
    // The minimum is applied first and the maximum second: 5.5 stays 5.5 against 0, then becomes
    // -1. The 7 sent next ends at -1 the same way.
    send(b, "max -1");  // crossed limits: the maximum wins, the shown value is clipped now
    EXPECT_EQ(std::vector<double>{-1.0}, sig(b));
    send(b, "7");
    EXPECT_EQ(std::vector<double>{-1.0}, sig(b));
    send(b, "maximum <none>");
    send(b, "minimum bogus");  // any other symbol changes nothing
    // With the maximum removed, -3 rising to 0 shows two things: "min" and "minimum" set the same
    // limit, and the unknown symbol left that limit at 0.
    send(b, "-3");
    EXPECT_EQ(std::vector<double>{0.0}, sig(b));
    EXPECT_EQ(gensym("<none>"), object_attr_getsym(b, gensym("maximum")));
    send(b, "minimum");  // no atoms: removed
    send(b, "-3");
    EXPECT_EQ(std::vector<double>{-3.0}, sig(b));
}

TEST_F(SigvalueBox, ListsGiveTheValueAndTheRampTime)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    struct Case {
        const char *text;
        double value, ramp;
    };
    // The cases run in order on one box, so each starts from what the last one left. "list 6"
    // after a ramp of 300 shows that a list without a ramp time sets it back to 0, and a negative
    // time also reads 0. "list sym 9" expects 5 and 0, the state before it, so its 9 is taken
    // neither as value nor as ramp.
    const Case cases[] = {
        {"list 5 300", 5, 300}, {"list 6", 6, 0},     {"list 7 300", 7, 300},
        {"list 5 -2", 5, 0},    {"list sym 9", 5, 0}, {"list 2.5 10.5", 2.5, 10.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        send(b, c.text);
        EXPECT_EQ(std::vector<double>{c.value}, sig(b));
        EXPECT_EQ(c.ramp, object_attr_getfloat(b, gensym("ft1")));
    }
    // The last case left a ramp time of 10.5, so the 0 read here comes from this message: the
    // second inlet sets the ramp time, and a negative one becomes 0.
    send_text(inlet_nth(b, 1), "-4.");
    EXPECT_EQ(0.0, object_attr_getfloat(b, gensym("ft1")));
    EXPECT_EQ(100.0, object_attr_getfloat(b, gensym("interval")));  // the attribute's default
    send(b, "interval 5");
    EXPECT_EQ(20.0, object_attr_getfloat(b, gensym("interval")));
}

TEST_F(SigvalueBox, ModesFollowTheirPermissions)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    // Mode 1 is output and mode 2 is monitor. The number given to "allow" is a sum of the same
    // two: 1 permits output, 2 monitor and 3 both, while 0 and 4 are refused and change nothing.
    auto mode = [b] { return object_attr_getlong(b, gensym("mode")); };
    EXPECT_EQ(2, mode());
    send(b, "allow 0");
    send(b, "allow 4");
    EXPECT_EQ(2, mode());
    send(b, "allow 1");
    EXPECT_EQ(1, mode());
    EXPECT_EQ(0, object_attr_getlong(b, gensym("monitormode")));
    send(b, "mode 2");  // not permitted
    EXPECT_EQ(1, mode());
    send(b, "allow 3");
    // Taking away output leaves only monitor, so the mode has to move to 2. Taking away monitor as
    // well would leave the box with no mode at all, which is why the next message is refused.
    send(b, "sigoutmode 0");
    EXPECT_EQ(2, mode());
    send(b, "monitormode 0");  // the last permitted mode stays on
    EXPECT_EQ(1, object_attr_getlong(b, gensym("monitormode")));
    EXPECT_EQ(0, object_attr_getlong(b, gensym("sigoutmode")));
}

TEST_F(SigvalueBox, MultichannelCounts)
{
    t_object *b = box("kx.sigvalue~");
    ASSERT_NE(nullptr, b);
    struct Case {
        const char *text, *name;
        t_atom_long kept;
    };
    // Order matters here: "chans 4" comes before the display channel cases because those are
    // limited to 1 through the current count, so 99 becomes 4. The last case leaves channel 3
    // shown for the checks after the loop.
    const Case cases[] = {{"chans 600", "chans", 512}, {"chans -3", "chans", 0},
                          {"chans 4", "chans", 4},     {"displaychan 0", "displaychan", 1},
                          {"displaychan 99", "displaychan", 4},
                          {"displaychan 3", "displaychan", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        send(b, c.text);
        EXPECT_EQ(c.kept, object_attr_getlong(b, gensym(c.name)));
    }
    EXPECT_EQ(4u, sig(b).size());
    // Display channels count from 1, so channel 3 is the entry at index 2.
    send(b, "0.5");  // only the shown channel changes
    EXPECT_EQ((std::vector<double>{0, 0, 0.5, 0}), sig(b));
    EXPECT_EQ("Output Channel for Signal Value", assist(b, ZOL_ASSIST_OUTLET, 2));
    EXPECT_EQ("(multi-channel signal) Input to Display", assist(b, ZOL_ASSIST_INLET, 0));
}

TEST_F(SigvalueBox, PresetStoresAListOfValueAndRamp)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    send(b, "list 0.75 40");
    t_binbuf *stored = binbuf_new();
    // The box finds the buffer to store into through this symbol, so it is bound only while the
    // message runs. It is cleared before the buffer is freed, or the symbol would be left pointing
    // at freed memory.
    gensym("_preset")->s_thing = reinterpret_cast<t_object *>(stored);
    send(b, "preset");
    gensym("_preset")->s_thing = nullptr;
    std::vector<t_atom> atoms;
    // binbuf_getatom moves both of these forward as it reads, so they must start at 0 to begin at
    // the first atom. The loop ends at the first nonzero result.
    t_atom_long type = 0, value = 0;
    t_atom a;
    while (binbuf_getatom(stored, &type, &value, &a) == 0) atoms.push_back(a);
    object_free(stored);
    ASSERT_EQ(6u, atoms.size());  // one message: five atoms and its end
    EXPECT_EQ(atomtype_semi, atom_gettype(&atoms[5]));
    EXPECT_EQ(b, atom_getobj(&atoms[0]));
    EXPECT_EQ(gensym("sigvalue~"), atom_getsym(&atoms[1]));
    EXPECT_EQ(gensym("list"), atom_getsym(&atoms[2]));
    EXPECT_EQ(0.75, atom_getfloat(&atoms[3]));
    EXPECT_EQ(40.0, atom_getfloat(&atoms[4]));
}

TEST_F(SigvalueBox, MonitorNoticeSendsAtOnce)
{
    t_object *b = box("kx.sigvalue~");
    ASSERT_NE(nullptr, b);
    send(b, "chans 2");
    Listener heard;
    heard.listen(b);
    t_atom v;
    atom_setfloat(&v, 0.75);
    // The atom count is passed as a pointer-sized argument, as an untyped method call needs. For
    // each channel the channel number leaves outlet 2 before the value leaves outlet 1, so a
    // receiver knows the channel when the value arrives. The single atom given is reported for
    // both channels.
    object_method(b, gensym("handlewexomessage"), gensym("monitor"),
                  reinterpret_cast<void *>(static_cast<t_atom_long>(1)), &v);
    EXPECT_EQ((std::vector<std::string>{"2: int 0", "1: float 0.75", "2: int 1", "1: float 0.75"}),
              heard.take());
    object_method(b, gensym("handlewexomessage"), gensym("other"),
                  reinterpret_cast<void *>(static_cast<t_atom_long>(1)), &v);
    EXPECT_TRUE(heard.take().empty());
}

TEST_F(SigvalueBox, OutputModeSendsItsNumberAsASignal)
{
    t_object *b = box();
    t_object *out = object_from(p, "soundout~ 1 2");
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, out);
    // Only the first input of the audio output is connected, which is why the second channel is
    // expected to stay silent.
    send_typed(p, "connect", {obj_atom(b), long_atom(0), obj_atom(box_of(out)), long_atom(0)});
    send(b, "mode 1");
    send(b, "list 0.5 1000");  // audio starting takes the shown number at once, unramped
    // Three vectors are 192 samples, a tiny part of a 1000 ms ramp (about 44100 samples at 44.1
    // kHz). Had the ramp run, the output would still be close to 0 here, so 0.5 at the very first
    // sample can only mean it was skipped.
    Capture heard(3, 64);
    ASSERT_TRUE(run(heard));
    EXPECT_EQ(0.5, heard.at(0, 0, 0));
    EXPECT_EQ(0.5, heard.at(2, 0, 63));
    EXPECT_EQ(0.0, heard.at(2, 1, 63));
}

TEST_F(SigvalueBox, RecordsFollowTheInputChannels)
{
    t_object *source = box("kx.sigvalue~");
    t_object *shown = box("kx.sigvalue~");
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, shown);
    send(source, "chans 3");
    send(source, "mode 1");
    // Eight channels are needed first, since a display channel of 5 would otherwise be cut to the
    // smaller count.
    send(shown, "chans 8");
    send(shown, "displaychan 5");
    send(shown, "chans 0");  // follows the input from now on
    EXPECT_EQ(5, object_attr_getlong(shown, gensym("displaychan")));
    send_typed(p, "connect", {obj_atom(source), long_atom(0), obj_atom(shown), long_atom(0)});
    Capture some(2, 64);
    ASSERT_TRUE(run(some));
    EXPECT_EQ(3u, sig(shown).size());
    // Channel 5 no longer exists among three records, and the box goes back to the first channel.
    // This differs from a "displaychan" message that is too high, which is cut to the last
    // channel.
    EXPECT_EQ(1, object_attr_getlong(shown, gensym("displaychan")));
}

TEST_F(SigvalueBox, ChannelCountsToggledBetweenRunsNeverReadFreedRecords)
{
    t_object *source = box("kx.sigvalue~");
    t_object *shown = box("kx.sigvalue~");
    t_object *meter = make_box(p, "", 0, 200, nullptr, "levelbar~");
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, shown);
    ASSERT_NE(nullptr, meter);
    send(source, "mode 1");
    send(source, "0.5");
    send_typed(p, "connect", {obj_atom(source), long_atom(0), obj_atom(shown), long_atom(0)});
    send_typed(p, "connect", {obj_atom(shown), long_atom(0), obj_atom(meter), long_atom(0)});
    // Large and small counts alternate so that the records both grow and shrink between runs. The
    // list ends at 1 and starts at 512, so each new round begins with another growth.
    const t_atom_long counts[] = {512, 1, 3, 64, 2, 512, 1};
    for (int32_t round = 0; round < 3; ++round)
        for (t_atom_long n : counts) {
            object_attr_setlong(source, gensym("chans"), n);
            Capture some(4, 64);
            ASSERT_TRUE(run(some));  // the clocks set by this run may still be due
            EXPECT_EQ(static_cast<size_t>(n), sig(shown).size());
        }
}

TEST_F(SigvalueBox, ShownTextFollowsTheMode)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    auto text = [b] {
        // The preset text makes a call that writes nothing show up as "unset" in the failure
        // message.
        char buffer[256] = "unset";
        object_method(b, gensym("tostring"), buffer);
        return std::string(buffer);
    };
    send(b, "0.5");
    EXPECT_EQ("0.", text());  // monitor mode shows the input, still 0
    send(b, "mode 1");
    EXPECT_EQ("0.5", text());
    // Any number of places above 0 gives the full six-decimal text, while 0 gives the short form
    // seen above. Settings over nine are kept as nine.
    send(b, "numdecimalplaces 2");
    EXPECT_EQ("0.500000", text());  // the layout cuts it to two places
    send(b, "numdecimalplaces 12");
    EXPECT_EQ(9, object_attr_getlong(b, gensym("numdecimalplaces")));
}

TEST_F(SigvalueBox, TypedTextSetsTheValue)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    t_object *field = jbox_get_textfield(b);
    ASSERT_NE(nullptr, field);
    // Starting from a value other than 0 makes the 0 expected for "abc" a visible change. The
    // empty text follows -7 for the same reason.
    send(b, "3");
    struct Case {
        const char *typed;
        double value;
    };
    for (Case c : {Case{"abc", 0}, Case{"2.5", 2.5}, Case{"-7x", -7}, Case{"", 0}}) {
        SCOPED_TRACE(c.typed);
        textfield_settext(field, c.typed);
        object_method(b, gensym("enter"));
        EXPECT_EQ(std::vector<double>{c.value}, sig(b));
    }
}

TEST_F(SigvalueBox, OldColourMessagesAndNames)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    auto colour = [b](const char *name) {
        double c[4] = {};
        object_attr_getdouble_array(b, gensym(name), 4, c);
        return std::vector<double>(c, c + 4);
    };
    t_jrgba third{};
    // The expected colour is read from the palette itself, so the test does not depend on its
    // contents; 19 wraps to 19 - 16 = 3.
    set_jrgba_from_boxcolor_index(3, &third);
    send(b, "color 3");
    EXPECT_EQ((std::vector<double>{third.red, third.green, third.blue, third.alpha}),
              colour("bgcolor"));
    send(b, "color 19");  // the palette has 16: the number wraps
    EXPECT_EQ((std::vector<double>{third.red, third.green, third.blue, third.alpha}),
              colour("bgcolor"));
    send(b, "color 0");
    EXPECT_EQ((std::vector<double>{0.878, 0.878, 0.878, 1}), colour("bgcolor"));
    // Components run from 0 to 255 and are scaled to 0 to 1, so 51 becomes 51 / 255 = 0.2. Alpha
    // is filled in as 1.
    send(b, "brgb 255 0 51");
    EXPECT_EQ((std::vector<double>{1, 0, 0.2, 1}), colour("bgcolor"));
    send(b, "rgb4 0 255 0");
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), colour("textcolor"));
    EXPECT_EQ(gensym("textcolor_inverse"), object_attr_stylemapname(b, gensym("textcolor")));
    EXPECT_EQ(1, object_attr_attr_getlong(b, gensym("brgb"), gensym("invisible")));
    t_object *multi = box("kx.sigvalue~");
    ASSERT_NE(nullptr, multi);
    send(multi, "color 1. 0. 0. 1.");  // the multichannel box's channel colour, not the old message
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), colour_of(multi, "color"));
}

TEST_F(SigvalueBox, OldArgumentListsBecomeEntries)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    using Stdargs = t_atom_long (*)(t_dictionary *, t_symbol *, t_atom_long, t_atom *);
    // The method is fetched and called directly, so the entries it writes can be checked in a
    // plain dictionary without making a box from them.
    auto stdargs = reinterpret_cast<Stdargs>(object_getmethod(b, gensym("stdargs")));
    ASSERT_NE(nullptr, stdargs);
    // Corners, font size and number, allow, mode, minimum, maximum, flags (both limits), sig,
    // interval, ramp, text colour, background colour.
    const double values[] = {10, 20, 66, 35, 9, 0, 3, 1, -2.5, 8, 3, 1.5, 30, 12,
                             255, 0, 0, 0, 0, 255};
    std::vector<t_atom> args;
    for (double v : values) {
        t_atom a;
        // Whole numbers become integer atoms and only -2.5 and 1.5 become floats, so the
        // conversion is tried with both kinds, as in a saved argument list.
        if (v == static_cast<t_atom_long>(v)) atom_setlong(&a, static_cast<t_atom_long>(v));
        else atom_setfloat(&a, v);
        args.push_back(a);
    }
    struct Case {
        t_atom_long count;
        std::vector<std::string> keys;
    };
    // Each count passes a longer beginning of the same argument list. Three arguments give nothing
    // because the rectangle needs all four corners.
    const Case cases[] = {
        {3, {}},
        {4, {"patching_rect"}},
        {5, {"patching_rect", "fontsize"}},
        {8, {"patching_rect", "fontsize", "allow", "mode"}},
        {10, {"patching_rect", "fontsize", "allow", "mode", "minimum", "maximum"}},
        {20, {"patching_rect", "fontsize", "allow", "mode", "flags", "minimum", "maximum", "sig",
              "interval", "ft1", "textcolor", "bgcolor"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        t_dictionary *d = dictionary_new();
        stdargs(d, gensym("sigvalue~"), c.count, args.data());
        for (const std::string &key : c.keys)
            EXPECT_TRUE(dictionary_hasentry(d, gensym(key.c_str()))) << key;
        // The keys were each found above, so an equal count proves that no further entry was
        // written. This relies on a new dictionary for every case.
        EXPECT_EQ(static_cast<int32_t>(c.keys.size()), dictionary_getentrycount(d));
        if (c.count == 10) {  // no flags: no limits
            t_symbol *none = nullptr;
            dictionary_getsym(d, gensym("minimum"), &none);
            EXPECT_EQ(gensym(""), none);
        }
        if (c.count == 20) {
            double minimum = 0, ramp = 0;
            dictionary_getfloat(d, gensym("minimum"), &minimum);
            dictionary_getfloat(d, gensym("ft1"), &ramp);
            EXPECT_EQ(-2.5, minimum);
            EXPECT_EQ(12.0, ramp);
            int32_t n = 0;
            t_atom *rgba = nullptr;
            ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("bgcolor"), &n, &rgba));
            ASSERT_EQ(4, n);
            EXPECT_EQ(1.0, atom_getfloat(&rgba[2]));
            ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("patching_rect"), &n, &rgba));
            // The corners become a position and a size: 66 - 10 = 56 wide and 35 - 20 = 15 high.
            EXPECT_EQ(56.0, atom_getfloat(&rgba[2]));
            EXPECT_EQ(15.0, atom_getfloat(&rgba[3]));
        }
        object_free(d);
    }
}

TEST_F(SigvalueBox, WithoutALayoutDragsMoveWholeNumbers)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    send(b, "allow 1");
    send(b, "2.5");
    using Mouse = void *(*)(t_object *, t_object *, t_pt, long);
    // An ASSERT inside the lambda ends only that call, not the whole test, and it requires the
    // lambda to return nothing.
    auto call = [b](const char *name, t_pt pt) {
        auto m = reinterpret_cast<Mouse>(object_getmethod(b, gensym(name)));
        ASSERT_NE(nullptr, m) << name;
        m(b, nullptr, pt, 0);
    };
    // No view, so no text is laid out: the press picks no digit and drags in steps of 1.
    call("mousedown", {40, 8});
    EXPECT_EQ(1, reinterpret_cast<t_jbox *>(b)->b_mousedragdelta);
    // Moving up is negative y and raises the value, so -3 adds 3 steps of 1. The sum 5.5 is then
    // rounded to a whole number, giving 6.
    call("mousedragdelta", {0, -3});
    call("mouseup", {40, 8});
    EXPECT_EQ(std::vector<double>{6.0}, sig(b));  // 2.5 + 3, halves away from zero
    object_method(b, gensym("paint"), nullptr);     // nothing to paint into
    send(b, "allow 2");
    call("mousedown", {40, 8});  // monitor mode: no drag
    EXPECT_EQ(0, reinterpret_cast<t_jbox *>(b)->b_mousedragdelta);
}

}  // namespace

}  // namespace sigvalue_test
