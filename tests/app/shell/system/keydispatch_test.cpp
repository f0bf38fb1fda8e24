// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys handed to the application's listeners: the event notifier's clients hear "key" and
   "keyup" with the four values, the "key" and "keyup" objects send them unless only a notice
   is asked for, and the answer says whether any such object exists. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/keydispatch.h"
#include "kernel/object/method_cast.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "support/message_fixture.h"
#include "zol_atom.h"

namespace {
namespace keydispatch_test {

using message_fixture::Listener;
using message_fixture::object_from;

std::vector<std::string> &heard()
{
    static std::vector<std::string> lines;
    return lines;
}

t_zol_err client_notify(t_object *, t_symbol *, t_symbol *message, void *, void *data)
{
    std::string line = message->s_name;
    auto *values = static_cast<t_atom *>(data);
    for (int i = 0; i < 4 && values; ++i) line += " " + std::to_string(atom_getlong(values + i));
    heard().push_back(line);
    return ZOL_ERR_NONE;
}

t_class *client_class()
{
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
        object_attach_byptr(client, notifier);
    }
    void TearDown() override
    {
        object_detach_byptr(client, notifier);
        object_free(client);
        PatcherTest::TearDown();
    }
    t_object *notifier = nullptr;
    t_object *client = nullptr;
};

TEST_F(KeyDispatch, WithoutKeyObjectsOnlyTheNotifierHears)
{
    ASSERT_EQ(0, keyobjects_count(0));
    EXPECT_EQ(0, keydown_dispatch(97, 38, 2, 97, 0));
    EXPECT_EQ(1, keydown_dispatch(98, 56, 0, 98, 1));
    EXPECT_EQ(0, keyup_dispatch(97, 38, 2, 97));
    EXPECT_EQ((std::vector<std::string>{"key 97 38 2 97", "key 98 56 0 98", "keyup 97 38 2 97"}),
              heard());
}

TEST_F(KeyDispatch, KeyObjectsSendUnlessOnlyANoticeIsAsked)
{
    t_object *p = patcher();
    t_object *down = object_from(p, "key");
    t_object *up = object_from(p, "keyup");
    ASSERT_TRUE(down && up);
    Listener d, u;
    d.listen(down);
    u.listen(up);
    EXPECT_EQ(1, keydown_dispatch(97, 38, 2, 97, 0));
    EXPECT_EQ((std::vector<std::string>{"3: int 97", "2: int 2", "1: int 38", "0: int 97"}), d.take());
    EXPECT_TRUE(u.take().empty());
    // Notice only: the notifier hears it, the objects do not.
    EXPECT_EQ(1, keydown_dispatch(-3, 27, 0, -3, 1));
    EXPECT_TRUE(d.take().empty());
    EXPECT_EQ(1, keyup_dispatch(97, 38, 0, 97));
    EXPECT_EQ((std::vector<std::string>{"3: int 97", "2: int 0", "1: int 38", "0: int 97"}), u.take());
    EXPECT_TRUE(d.take().empty());
    EXPECT_EQ((std::vector<std::string>{"key 97 38 2 97", "key -3 27 0 -3", "keyup 97 38 0 97"}),
              heard());
}

TEST_F(KeyDispatch, TheAnswerFollowsTheObjectsThatExist)
{
    t_object *p = patcher();
    const int32_t before = keyobjects_count(0);
    t_object *box = patcher_fixture::make_box(p, "key");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(before + 1, keyobjects_count(0));
    object_free(box);
    EXPECT_EQ(before, keyobjects_count(0));
    EXPECT_EQ(before > 0 ? 1 : 0, keydown_dispatch(1, 2, 3, 4, 0));
}

}  // namespace keydispatch_test
}  // namespace
