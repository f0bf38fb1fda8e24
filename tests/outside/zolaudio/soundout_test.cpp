// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio output boxes: inlet descriptions with the channel of each inlet, the multichannel
   flavour's one text and reference page, and the record the engine keeps inside the box. */
#include "outside/zolaudio/audio_fixture.h"

namespace soundout_test {

using namespace audio_fixture;

class Soundout : public AudioTest {};

// The channel shown is the argument at the inlet's position, so inlet 1 of "soundout~ 3 4" reads
// Ch 4; without arguments the two inlets read 1 and 2. Start and stop belong to inlet 0 alone.
TEST_F(Soundout, InletsDescribeTheirChannels)
{
    struct Case {
        const char *text;
        int32_t inlet;
        const char *assist;
    };
    const Case cases[] = {
        {"soundout~ 3 4", 0, "(signal) Audio Out Ch 3, start (1) and stop (0)"},
        {"soundout~ 3 4", 1, "(signal) Audio Out Ch 4"},
        {"soundout~", 0, "(signal) Audio Out Ch 1, start (1) and stop (0)"},
        {"soundout~", 1, "(signal) Audio Out Ch 2"},
        {"kx.soundout~ 1 2", 0, "(multi-channel signal) Audio Out, start (1) and stop (0)"},
        {"kx.soundout~ 5 6 7", 0, "(multi-channel signal) Audio Out, start (1) and stop (0)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.inlet));
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.assist, assist(x, ZOL_ASSIST_INLET, c.inlet));
        // With no outlets on the box, a query about outlet 0 gives "unset" rather than a
        // description.
        EXPECT_EQ("unset", assist(x, ZOL_ASSIST_OUTLET, 0));
        EXPECT_EQ(0, outlet_count(x));
    }
}

TEST_F(Soundout, InletsFollowTheFlavour)
{
    struct Case {
        const char *text;
        int32_t inlets;
        int32_t channels;
        int8_t flavour;
    };
    // Inlets and channels are listed apart because the multichannel box has one inlet whatever its
    // channels: "kx.soundout~ 1 2 3" gives 1 inlet and 3 channels.
    const Case cases[] = {
        {"soundout~ 3 4", 2, 2, 0},
        {"soundout~ 1 2 3 4 5", 5, 5, 0},
        {"soundout~", 2, 2, 0},
        {"kx.soundout~ 1 2 3", 1, 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.inlets, inlet_count(x));
        auto *impl = static_cast<t_dacimpl *>(object_method(x, gensym("getdacimpl")));
        ASSERT_NE(nullptr, impl);
        EXPECT_EQ(c.channels, impl->d_count);
        EXPECT_EQ(c.flavour, impl->d_flavour);
        auto *px = reinterpret_cast<t_pxobject *>(x);
        // Comparing two truth values checks both directions: flavour 2 must have the flag bit set
        // and flavour 0 must have it clear.
        EXPECT_EQ(c.flavour == 2, (px->z_misc & ZOL_SIGNAL_FLAG_MULTICHANNEL_INLETS) != 0);
    }
}

TEST_F(Soundout, OnlyTheMultichannelClassHasAReferencePage)
{
    t_object *multi = object_from(p, "kx.soundout~");
    t_object *single = object_from(p, "soundout~");
    ASSERT_NE(nullptr, multi);
    ASSERT_NE(nullptr, single);
    char page[ZOL_ASSIST_SIZE] = "";
    method m = object_getmethod(multi, gensym("refpagename"));
    ASSERT_NE(nullptr, m);
    // The method returns null even when it succeeds; its answer is the text written to page, which
    // starts empty so that an untouched buffer fails the next comparison.
    EXPECT_EQ(nullptr, object_method(multi, gensym("refpagename"), page));
    EXPECT_STREQ("kx.soundout~", page);
    // The class is asked rather than the box, so the missing method is looked up without being
    // called.
    EXPECT_EQ(nullptr, class_findmess(object_class(single), gensym("refpagename")));
    EXPECT_NE(nullptr, class_findmess(object_class(multi), gensym("refpagename")));
}

}  // namespace soundout_test
