// SPDX-License-Identifier: GPL-3.0-or-later
/* Names and registries of patchers: unique global names, clearing only the own entry, keeping
   and releasing a collective with and without a delayed-free clock, and "zol:" links limited
   to the allow-list. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/receiver/receiver_links.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher_fixture.h"
#include "support/console_capture.h"
#include "zol_clock.h"

namespace {
namespace jpatcher_names_test {

using namespace patcher_fixture;

namespace {

class PatcherNames : public PatcherTest {};

t_symbol *global_of(t_object *p)
{
    return object_attr_getsym(p, gensym("globalpatchername"));
}

t_object *global_lookup(t_symbol *name)
{
    auto *table = static_cast<t_hashtab *>(
        object_findregistered(gensym("nobox"), gensym("__pattr_marker_tab")));
    t_object *found = nullptr;
    if (table) hashtab_lookup(table, name, &found);
    return found;
}

TEST_F(PatcherNames, SameGlobalNameGetsASuffix)
{
    t_object *a = patcher();
    t_object *b = patcher();
    object_attr_setsym(a, gensym("globalpatchername"), gensym("main"));
    object_attr_setsym(b, gensym("globalpatchername"), gensym("main"));
    EXPECT_STREQ("main", global_of(a)->s_name);
    EXPECT_STREQ("main[1]", global_of(b)->s_name);
    object_attr_setsym(a, gensym("globalpatchername"), gensym("main"));
    EXPECT_STREQ("main", global_of(a)->s_name);  // its own name again: unchanged
    EXPECT_EQ(a, global_lookup(gensym("main")));
    EXPECT_EQ(b, global_lookup(gensym("main[1]")));
}

TEST_F(PatcherNames, ClearingRemovesOnlyTheOwnEntry)
{
    t_object *a = patcher();
    t_object *b = patcher();
    object_attr_setsym(a, gensym("globalpatchername"), gensym("solo"));
    object_attr_setsym(b, gensym("globalpatchername"), gensym("solo"));
    object_attr_setsym(b, gensym("globalpatchername"), gensym(""));
    EXPECT_STREQ("", global_of(b)->s_name);
    EXPECT_EQ(a, global_lookup(gensym("solo")));
    EXPECT_EQ(nullptr, global_lookup(gensym("solo[1]")));
    object_free(a);
    made.erase(made.begin());
    EXPECT_EQ(nullptr, global_lookup(gensym("solo")));
}

// A collective double with the use count and delayed-free clock a patcher reads.
struct Collective {
    t_object ob;
    t_atom_long usecount;
    t_object *freeclock;
};
int collectives_freed = 0;
void collective_free(Collective *x) noexcept
{
    ++collectives_freed;
    if (x->freeclock) object_free(x->freeclock);
}
void collective_tick(Collective *) noexcept {}
t_class *collective_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpcollective", nullptr, as_method(collective_free),
                                  sizeof(Collective), nullptr, 0);
        class_addattr(made, attr_offset_new("usecount", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Collective, usecount)));
        class_addattr(made, attr_offset_new("freeclock", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(Collective, freeclock)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PatcherNames, ReleasingACollective)
{
    struct Case {
        bool clock;
        int freed;
    };
    const Case cases[] = {{false, 1}, {true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clock);
        auto *coll = static_cast<Collective *>(object_alloc(collective_class()));
        if (c.clock)
            coll->freeclock = reinterpret_cast<t_object *>(
                clock_new(coll, reinterpret_cast<method>(collective_tick)));
        t_object *p = patcher();
        object_method(p, gensym("setcoll"), coll);
        EXPECT_EQ(1, coll->usecount);
        collectives_freed = 0;
        jpatcher_releasecollective(p);
        EXPECT_EQ(c.freed, collectives_freed);
        EXPECT_EQ(nullptr, object_attr_getobj(p, gensym("collective")));
        if (!c.freed) {
            EXPECT_EQ(0, coll->usecount);
            object_free(coll);
        }
    }
}

// The application object double: records what links send it.
struct App {
    t_object ob;
};
std::vector<std::string> app_heard;
void *app_anything(App *, t_symbol *s, int32_t ac, t_atom *) noexcept
{
    app_heard.push_back(std::string(s->s_name) + "/" + std::to_string(ac));
    return nullptr;
}

TEST_F(PatcherNames, LinksReachOnlyAllowedActions)
{
    static t_class *app = [] {
        t_class *made = class_new("zplinkapp", nullptr, nullptr, sizeof(App), nullptr, 0);
        class_addmethod(made, as_method(app_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *receiver = static_cast<t_object *>(object_alloc(app));
    t_symbol *zol = gensym("zol");
    t_object *saved = zol->s_thing;
    zol->s_thing = receiver;
    app_heard.clear();
    ConsoleCapture console;
    struct Case {
        const char *text;
        t_zol_err err;
    };
    const Case cases[] = {
        {"zol:", ZOL_ERR_GENERIC},
        {"zol:openfile thing.zolpat", ZOL_ERR_NONE},
        {"zol:quit", ZOL_ERR_GENERIC},
        {"notzol:openfile x", ZOL_ERR_GENERIC},
        {"zol:showdoc page", ZOL_ERR_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.err, jpatcher_runlink(c.text));
    }
    zol->s_thing = saved;
    object_free(receiver);
    EXPECT_EQ((std::vector<std::string>{"openfile/1", "showdoc/1"}), app_heard);
    EXPECT_EQ(1u, console.count("zol: link: quit not allowed"));
    EXPECT_EQ(1, receiver_linkallowed(gensym("openfile")));
    EXPECT_EQ(0, receiver_linkallowed(gensym("quit")));
    EXPECT_EQ(0, receiver_linkallowed(nullptr));
}

// Follows scripting names as the patcher's "addpvar" followers do, recording what it hears.
struct Follower {
    t_object ob;
    std::vector<std::string> *heard;
    std::vector<t_object *> *bound;
};

void *follower_bind(Follower *x, t_symbol *name, t_object *target) noexcept
{
    x->heard->push_back(std::string("bind ") + name->s_name);
    x->bound->push_back(target);
    return nullptr;
}

void *follower_unbind(Follower *x, t_symbol *name) noexcept
{
    x->heard->push_back(std::string("unbind ") + name->s_name);
    return nullptr;
}

TEST_F(PatcherNames, NameFollowersBindToTheBoxNamedNow)
{
    static t_class *c = [] {
        t_class *made = class_new("zpfollower", nullptr, nullptr, sizeof(Follower), nullptr, 0);
        class_addmethod(made, as_method(follower_bind), "bind", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(follower_unbind), "unbind", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    std::vector<std::string> heard;
    std::vector<t_object *> bound;
    auto *follower = static_cast<Follower *>(object_alloc(c));
    follower->heard = &heard;
    follower->bound = &bound;
    t_object *p = patcher();
    jpatcher_record(p)->loadbangmark = 1;  // names given after loading reach the followers
    t_object *box = make_box(p, "zptest a");
    object_attr_setsym(box, gensym("varname"), gensym("osc"));
    for (int pass = 0; pass < 10; ++pass) sched_dequeue();
    object_method(p, gensym("addpvar"), follower);

    jpatcher_pvars_varnameset(p, gensym("osc"));
    jpatcher_pvars_varnameset(p, gensym("nobody"));  // no box holds it: nothing to bind
    jpatcher_pvars_varnameunset(p, gensym("osc"));
    EXPECT_EQ(heard, (std::vector<std::string>{"bind osc", "unbind osc"}));
    EXPECT_EQ(bound, (std::vector<t_object *>{jbox_get_object(box)}));

    // A name given and taken back before the deferred step runs binds nothing.
    heard.clear();
    t_object *other = make_box(p, "zptest b");
    object_attr_setsym(other, gensym("varname"), gensym("gone"));
    object_attr_setsym(other, gensym("varname"), gensym(""));
    for (int pass = 0; pass < 10; ++pass) sched_dequeue();
    EXPECT_EQ(heard, (std::vector<std::string>{"unbind gone"}));
    object_method(p, gensym("deletepvar"), follower);
    object_free(follower);
}

}  // namespace

}  // namespace jpatcher_names_test
}  // namespace
