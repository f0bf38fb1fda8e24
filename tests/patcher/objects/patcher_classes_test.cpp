// SPDX-License-Identifier: GPL-3.0-or-later
/* loadbang, savebang, freebang and the key objects: load order through sub-patchers, the
   held-back loadbang under Control and Shift, a queued sub-patcher served once, and key events
   reaching every key object right to left. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/keystate_internal.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/objects/message_fixture.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "zol_app.h"
#include "zol_loader.h"

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

class HeldKeys {
public:
    explicit HeldKeys(int32_t mask) { keystate_settestmask(mask); }
    ~HeldKeys() { keystate_settestmask(-1); }
    HeldKeys(const HeldKeys &) = delete;
    HeldKeys &operator=(const HeldKeys &) = delete;
};

class NoLoadbangDisable {
public:
    explicit NoLoadbangDisable(int32_t on) : saved(noloadbangdisable_get())
    {
        noloadbangdisable_set(on);
    }
    ~NoLoadbangDisable() { noloadbangdisable_set(saved); }
    NoLoadbangDisable(const NoLoadbangDisable &) = delete;
    NoLoadbangDisable &operator=(const NoLoadbangDisable &) = delete;

private:
    int32_t saved;
};

class PatcherClasses : public ObjectTableTest {};

TEST_F(PatcherClasses, ASubPatchersLoadbangFiresBeforeTheOuterOne)
{
    t_object *outer = object_from(p, "loadbang");
    t_object *sub = object_from(p, "zpsub");
    ASSERT_TRUE(outer && sub);
    t_object *inner = object_from(sub, "loadbang");
    ASSERT_NE(nullptr, inner);
    Listener heard;
    heard.listen(outer, 0, 0);
    heard.listen(inner, 0, 1);
    sched_dequeue();  // a patcher hears "loadbang" once per service pass
    patcher_loadbang(p);
    EXPECT_EQ((Lines{"1: bang", "0: bang"}), heard.take());

    // Queued on its own as well, the sub-patcher still hears it once, before its parent.
    sched_dequeue();
    loadbang_queueobject(sub);
    loadbang_queueobject(p);
    loadbang_dequeue();
    EXPECT_EQ((Lines{"1: bang", "0: bang"}), heard.take());
}

TEST_F(PatcherClasses, ControlAndShiftHoldLoadbangsBack)
{
    struct Case {
        int32_t keys;
        int32_t noloadbangdisable;
        const char *message;
        Lines out;
    };
    const int32_t both = KEYSTATE_CONTROL | KEYSTATE_SHIFT;
    const Case cases[] = {
        {0, 0, "loadbang", {"0: bang"}},
        {both, 0, "loadbang", {}},
        {both, 1, "loadbang", {"0: bang"}},
        {KEYSTATE_SHIFT, 0, "loadbang", {"0: bang"}},
        {KEYSTATE_CONTROL, 0, "loadbang", {"0: bang"}},
        {both, 0, "bang", {"0: bang"}},
        {both, 0, "dblclick", {"0: bang"}},
    };
    t_object *x = object_from(p, "loadbang");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " keys " + std::to_string(c.keys) + " option " +
                     std::to_string(c.noloadbangdisable));
        HeldKeys held(c.keys);
        NoLoadbangDisable option(c.noloadbangdisable);
        object_method(x, gensym(c.message));
        EXPECT_EQ(c.out, heard.take());
    }
    HeldKeys held(both);
    sched_dequeue();
    patcher_loadbang(p);
    EXPECT_EQ(Lines{}, heard.take());
}

TEST_F(PatcherClasses, SaveAndFreeBangsAnswerTheirMessages)
{
    struct Case {
        const char *text;
        const char *message;
        const char *help;
    };
    const Case cases[] = {
        {"savebang", "savebang", " Sends bang When Patcher Is Saved"},
        {"freebang", "freebang", " Sends bang When Patcher Is Freed"},
        {"loadbang", "bang", " Outputs bang When Patcher Window is Loaded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        Sink *sink = heard.make(0);
        outlet_add(outlet_nth(x, 0), sink);
        object_method(x, gensym(c.message));
        object_method(x, gensym("dblclick"));
        feed(x, {"bang"});
        outlet_rm(outlet_nth(x, 0), sink);  // freebang speaks again when the patcher goes
        EXPECT_EQ((Lines{"0: bang", "0: bang", "0: bang"}), heard.take());
        EXPECT_EQ(c.help, assist(x, 1, 0));
    }
}

TEST_F(PatcherClasses, KeyEventsReachEveryKeyObjectRightToLeft)
{
    t_object *first = object_from(p, "key");
    t_object *second = object_from(p, "key");
    t_object *up = object_from(p, "keyup");
    ASSERT_TRUE(first && second && up);
    EXPECT_EQ(4, outlet_count(first));
    Listener a, b, u;
    a.listen(first);
    b.listen(second);
    u.listen(up);
    struct Case {
        int32_t released;
        t_atom_long ascii, code, modifiers, keycode;
        Lines pressed, released_out;
    };
    const Case cases[] = {
        {0, 97, 38, 0, 65, {"3: int 65", "2: int 0", "1: int 38", "0: int 97"}, {}},
        {0, 0, 50, 2, 300, {"3: int 300", "2: int 2", "1: int 50"}, {}},
        {0, 13, -1, 0, 13, {"3: int 13", "2: int 0", "0: int 13"}, {}},
        {1, 98, 56, 1, 66, {}, {"3: int 66", "2: int 1", "1: int 56", "0: int 98"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ascii);
        keyobjects_dispatch(c.released, c.ascii, c.code, c.modifiers, c.keycode);
        EXPECT_EQ(c.pressed, a.take());
        EXPECT_EQ(c.pressed, b.take());
        EXPECT_EQ(c.released_out, u.take());
    }
    EXPECT_EQ("Modifier Keys of Key Pressed", assist(first, 2, 2));
    EXPECT_EQ("ASCII Code of Key Released", assist(up, 2, 0));
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(first, gensym("(keyboard)")));
}

TEST_F(PatcherClasses, AFreedKeyObjectHearsNoMore)
{
    t_object *box = make_box(p, "key");
    ASSERT_NE(nullptr, box);
    t_object *kept = object_from(p, "key");
    ASSERT_NE(nullptr, kept);
    Listener heard;
    heard.listen(kept, 0, 0);
    object_free(box);
    keyobjects_dispatch(0, 120, -1, 0, 88);
    EXPECT_EQ(Lines{"0: int 120"}, heard.take());
}

}  // namespace
