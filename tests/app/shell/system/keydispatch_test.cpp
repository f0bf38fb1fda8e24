// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys handed to the application's listeners: the event notifier's clients hear "key" and
   "keyup" with the four values, the "key" and "keyup" objects send them (modifiers as key
   masks) unless only a notice is asked for or the press is a repeat, and the answer says
   whether any such object exists. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/keydispatch.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "support/message_fixture.h"
#include "zol_atom.h"
#include "zol_keys.h"

namespace {
namespace keydispatch_test {

using message_fixture::Listener;
using message_fixture::object_from;

// Sends key presses and releases through the dispatcher and checks what a client of the event
// notifier receives, what the patcher's key objects put out, and which answer returns. The client,
// attached to the notifier in SetUp, adds one text line per notification to a shared list that
// tests compare with expected lines. Listeners on the key objects collect outlet messages
// separately, so each path can be checked without the other. The list outlives a test, so it has
// to be emptied before a new case is counted.
std::vector<std::string> &heard()
{
    static std::vector<std::string> lines;
    return lines;
}

// Builds one line from the message name and four 32-bit values read from data, so "key" with 97,
// 38, 2, 97 becomes "key 97 38 2 97". No length is passed: data has to be null, which leaves the
// bare name, or point to at least four values.
t_zol_err client_notify(t_object *, t_symbol *, t_symbol *message, void *, void *data)
{
    std::string line = message->s_name;
    auto *values = static_cast<const int32_t *>(data);
    for (int i = 0; i < 4 && values; ++i) line += " " + std::to_string(values[i]);
    heard().push_back(line);
    return ZOL_ERR_NONE;
}

t_class *client_class()
{
    // The class is made and registered on the first call and then reused, so a second test does
    // not register the name again.
    static t_class *c = [] {
        t_class *made = class_new("zolkeydispatchclient", nullptr, nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(client_notify), "notify", ZOL_ARG_CANT, ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class KeyDispatch : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        heard().clear();
        notifier = gensym("##eventnotifier##")->s_thing;
        ASSERT_NE(nullptr, notifier);
        client = static_cast<t_object *>(object_alloc(client_class()));
        // From here on the client hears the notifier; attaching after the list was cleared keeps
        // lines of an earlier test out.
        object_attach_byptr(client, notifier);
    }
    void TearDown() override
    {
        // Detach while both objects are still alive, then free the client; the base fixture is
        // torn down last.
        object_detach_byptr(client, notifier);
        object_free(client);
        PatcherTest::TearDown();
    }
    t_object *notifier = nullptr;
    t_object *client = nullptr;
};

TEST_F(KeyDispatch, WithoutKeyObjectsOnlyTheNotifierHears)
{
    // Both counts have to be 0 first, otherwise the 0 answers below would not show that key
    // objects are absent.
    ASSERT_EQ(0, keyobjects_count(0));
    ASSERT_EQ(0, keyobjects_count(1));
    EXPECT_EQ(0, zol_unicodekeydown(97, 38, 2, 97));
    // The last argument asks for a notice only. That form answers 1 even with no key object, while
    // the full press and release around it answer 0.
    EXPECT_EQ(1, keydown_dispatch(98, 56, 0, 98, 1));
    EXPECT_EQ(0, zol_unicodekeyup(97, 38, 2, 97));
    EXPECT_EQ((std::vector<std::string>{"key 97 38 2 97", "key 98 56 0 98", "keyup 97 38 2 97"}),
              heard());
}

TEST_F(KeyDispatch, KeyObjectsSendRightToLeftUnlessOnlyANoticeOrARepeat)
{
    t_object *p = patcher();
    t_object *down = object_from(p, "key");
    t_object *up = object_from(p, "keyup");
    ASSERT_TRUE(down && up);
    Listener d, u;
    d.listen(down);
    u.listen(up);
    // Outlets fire from 3 down to 0: character, modifiers, key code, key. The first press sends
    // -65, then 2 turned into 512, then 38, then 97. A key code of -1 silences outlet 1 and a key
    // of 0 silences outlet 0. Modifier bit 512 marks a repeat, which silences the object but still
    // answers 1.
    struct Case {
        const char *what;
        int32_t released, key, keycode, modifiers, character, answer;
        std::vector<std::string> down, up;
    } cases[] = {
        {"press", 0, 97, 38, 2, -65, 1, {"3: int -65", "2: int 512", "1: int 38", "0: int 97"}, {}},
        {"release", 1, 97, 38, 0, 97, 1, {}, {"3: int 97", "2: int 0", "1: int 38", "0: int 97"}},
        {"no code", 0, 27, -1, 0, -3, 1, {"3: int -3", "2: int 0", "0: int 27"}, {}},
        {"no key", 0, 0, 112, 0, -17, 1, {"3: int -17", "2: int 0", "1: int 112"}, {}},
        {"repeat", 0, 97, 38, 512 | 2, 97, 1, {}, {}},
        {"repeat release", 1, 97, 38, 512, 97, 1, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        heard().clear();
        const int32_t answer = c.released
                                   ? zol_unicodekeyup(c.key, c.keycode, c.modifiers, c.character)
                                   : zol_unicodekeydown(c.key, c.keycode, c.modifiers, c.character);
        EXPECT_EQ(c.answer, answer);
        // Both listeners are compared in every case, so a press that also reached the "keyup"
        // object would fail here.
        EXPECT_EQ(c.down, d.take());
        EXPECT_EQ(c.up, u.take());
        // The notifier hears every key, repeats too, with the modifiers as given.
        ASSERT_EQ(1u, heard().size());
        EXPECT_EQ(std::string(c.released ? "keyup " : "key ") + std::to_string(c.key) + " " +
                      std::to_string(c.keycode) + " " + std::to_string(c.modifiers) + " " +
                      std::to_string(c.character),
                  heard()[0]);
    }
    // Notice only: the notifier hears it, the objects do not.
    heard().clear();
    EXPECT_EQ(1, keydown_dispatch(-3, 27, 0, -3, 1));
    EXPECT_TRUE(d.take().empty());
    EXPECT_EQ((std::vector<std::string>{"key -3 27 0 -3"}), heard());
}

TEST_F(KeyDispatch, ModifiersAreSentAsKeyMasks)
{
    t_object *down = object_from(patcher(), "key");
    ASSERT_NE(nullptr, down);
    Listener d;
    d.listen(down);
    // The mapping is not one common shift: 1 and 2 become 256 and 512, but 256 becomes 1024, 8
    // becomes 2048 and 4 becomes 4096. Bits 16 to 128 and 1024 are dropped, so 1024 | 2 sends just
    // 512.
    const struct {
        int32_t given;
        t_atom_long sent;
    } cases[] = {
        {0, 0},        {1, 256},  {2, 512},           {256, 1024},
        {8, 2048},     {4, 4096}, {1 | 2 | 4 | 8 | 256, 256 | 512 | 1024 | 2048 | 4096},
        {16 | 32 | 64 | 128, 0},  {1024 | 2, 512},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        // Key 0 and key code -1 keep outlets 0 and 1 quiet, leaving the character and the mask to
        // compare.
        EXPECT_EQ(1, zol_unicodekeydown(0, -1, c.given, 65));
        EXPECT_EQ((std::vector<std::string>{"3: int 65", "2: int " + std::to_string(c.sent)}),
                  d.take());
    }
}

TEST_F(KeyDispatch, TheAnswerFollowsTheObjectsThatExist)
{
    t_object *p = patcher();
    // Counted relative to the start, so key objects that already exist do not break the test. With
    // none before, the answer goes from 1 back to 0 once the box is freed.
    const int32_t before = keyobjects_count(0);
    t_object *box = patcher_fixture::make_box(p, "key");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(before + 1, keyobjects_count(0));
    EXPECT_EQ(1, zol_unicodekeydown(1, 2, 0, 4));
    object_free(box);
    EXPECT_EQ(before, keyobjects_count(0));
    EXPECT_EQ(before > 0 ? 1 : 0, zol_unicodekeydown(1, 2, 0, 4));
}

}  // namespace keydispatch_test
}  // namespace
