// SPDX-License-Identifier: GPL-3.0-or-later
/* "unpack" sending a list inside a send, where its numbers go straight to where its outlets'
   cords lead: a receiver that changes the cords or frees an object while the list is going
   out is followed by the rest of the list as by outlet calls. */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/message_fixture.h"

namespace {
namespace unpack_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

Lines heard;

/* Logs each number with its name; the first one it gets also runs its action. */
struct Hook {
    t_object ob;
    const char *name;
    std::function<void()> *action;
};

void *hook_int(Hook *x, t_atom_long n) noexcept
{
    heard.push_back(std::string(x->name) + " int " + std::to_string(n));
    if (auto *action = x->action) {
        x->action = nullptr;
        (*action)();
    }
    return nullptr;
}

void *hook_float(Hook *x, double f) noexcept
{
    heard.push_back(std::string(x->name) + " float " + std::to_string(static_cast<int>(f)));
    return nullptr;
}

t_class *hook_class()
{
    static t_class *c = test_class_new("zol_test_unpack_hook", sizeof(Hook), [](t_class *made) {
        class_addmethod(made, as_method(hook_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(hook_float), "float", ZOL_ARG_FLOAT, 0);
    });
    return c;
}

class UnpackTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        heard.clear();
    }
    void TearDown() override
    {
        for (Hook *h : hooks) object_free(h);
        hooks.clear();
        PatcherTest::TearDown();
    }
    Hook *hook(const char *name)
    {
        auto *h = static_cast<Hook *>(object_alloc(hook_class()));
        h->name = name;
        hooks.push_back(h);
        return h;
    }
    void forget(Hook *h) { hooks.erase(std::find(hooks.begin(), hooks.end(), h)); }
    t_object *p = nullptr;
    std::vector<Hook *> hooks;
};

// The list is sent by a pack in front, so unpack gets it inside that send.
TEST_F(UnpackTest, ReceiversChangedByAnEarlierElementAreFollowed)
{
    struct Case {
        const char *what;
        const char *unpack;
        Lines out;
    };
    const Case cases[] = {
        {"moved", "unpack 0 0 0", {"trigger int 3", "b int 2", "b int 1"}},
        {"added", "unpack 0 0 0", {"trigger int 3", "b int 2", "a int 2", "b int 1", "a int 1"}},
        {"freed", "unpack 0 0 0", {"trigger int 3"}},
        {"moved", "unpack 0.5 0.5 0", {"trigger int 3", "b float 2", "b float 1"}},
        {"freed", "unpack 0.5 0.5 0", {"trigger int 3"}},
    };
    for (const Case &c : cases) {
        for (bool again : {false, true}) {  // a second list: the kept targets were taken before
            SCOPED_TRACE(std::string(c.what) + " " + c.unpack + (again ? ", again" : ""));
            heard.clear();
            t_object *front = object_from(p, "pack 0 0 0");
            t_object *u = object_from(p, c.unpack);
            ASSERT_TRUE(front && u);
            ASSERT_EQ(0, outlet_add(outlet_nth(front, 0), u));
            Hook *trigger = hook("trigger");
            Hook *a = hook("a");
            Hook *b = hook("b");
            ASSERT_EQ(0, outlet_add(outlet_nth(u, 2), trigger));
            ASSERT_EQ(0, outlet_add(outlet_nth(u, 1), a));
            ASSERT_EQ(0, outlet_add(outlet_nth(u, 0), a));
            std::string what = c.what;
            std::function<void()> action = [&] {
                for (int32_t k : {1, 0}) {
                    t_outlet *out = outlet_nth(u, k);
                    if (what == "moved") outlet_rm(out, a);
                    if (what != "freed") outlet_add(out, b);
                }
                if (what == "freed") {
                    forget(a);
                    object_free(a);
                }
            };
            if (again) send_text(front, "list 9 9 9");
            heard.clear();
            trigger->action = &action;
            send_text(front, "list 1 2 3");
            EXPECT_EQ(c.out, heard);
        }
    }
}

/* Logs what it hears before a monitored cord's receiver. */
struct Monitor {
    t_object ob;
};

void *monitor_hear(Monitor *, t_symbol *s, t_atom_long ac, t_atom *av) noexcept
{
    std::string line = std::string("monitor hears ") + s->s_name;
    for (t_atom_long i = 0; i < ac; ++i) line += " " + atom_text(&av[i]);
    heard.push_back(line);
    return nullptr;
}

t_class *monitor_class()
{
    static t_class *c = test_class_new("zol_test_unpack_monitor", sizeof(Monitor), [](t_class *m) {
        class_addmethod(m, as_method(monitor_hear), "monitor", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Monitors put on the cords after a first list (which the lists went straight past) hear the
// second: a pack's list out inside a send, and unpack's numbers.
TEST_F(UnpackTest, AMonitorPutOnLaterHearsEveryMessage)
{
    t_object *first = object_from(p, "pack 0 0");
    t_object *front = object_from(p, "pack 0 0");
    t_object *u = object_from(p, "unpack 0 0");
    ASSERT_TRUE(first && front && u);
    ASSERT_EQ(0, outlet_add(outlet_nth(first, 0), front));
    ASSERT_EQ(0, outlet_add(outlet_nth(front, 0), u));
    Hook *a = hook("a");
    Hook *b = hook("b");
    ASSERT_EQ(0, outlet_add(outlet_nth(u, 1), a));
    ASSERT_EQ(0, outlet_add(outlet_nth(u, 0), b));
    send_text(first, "list 1 2");
    EXPECT_EQ((Lines{"a int 2", "b int 1"}), heard);
    auto *m = static_cast<Monitor *>(object_alloc(monitor_class()));
    t_symbol *key = gensym("monitor");
    ASSERT_EQ(ZOL_ERR_NONE,
              outlet_addmonitor(outlet_nth(front, 0), &m->ob, u, key, ZOL_DLL_FLAG_MONITOR));
    ASSERT_EQ(ZOL_ERR_NONE,
              outlet_addmonitor(outlet_nth(u, 0), &m->ob, b, key, ZOL_DLL_FLAG_MONITOR));
    heard.clear();
    send_text(first, "list 3 4");
    EXPECT_EQ((Lines{"monitor hears list 3 4", "a int 4", "monitor hears int 3", "b int 3"}),
              heard);
    outlet_removemonitor(outlet_nth(front, 0), u, key, ZOL_DLL_FLAG_MONITOR);
    outlet_removemonitor(outlet_nth(u, 0), b, key, ZOL_DLL_FLAG_MONITOR);
    object_free(m);
}

}  // namespace

}  // namespace unpack_test
}  // namespace
