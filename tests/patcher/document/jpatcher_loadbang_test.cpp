// SPDX-License-Identifier: GPL-3.0-or-later
/* Load-time and close-time messages: preset, ordinary and load-time boxes in that order
   whatever the box order, once per service pass, sub-patchers first when the loader sends
   them, closebang to the patcher's own boxes, untitled names, and the parameter step inside
   and outside the device host. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "patcher_fixture.h"
#include "support/queue_fixture.h"
#include "zol_eventcontext.h"
#include "zol_inout.h"
#include "zol_loader.h"
#include "zol_sched.h"

namespace {
namespace jpatcher_loadbang_test {

using namespace patcher_fixture;

namespace {

struct Banger {
    t_object ob;
    t_symbol *name;
};

void *banger_loadbang(Banger *x) noexcept
{
    events().push_back(std::string(object_classname(x)->s_name) + " " +
                       (x->name ? x->name->s_name : "?"));
    return nullptr;
}

void *banger_closebang(Banger *x, t_symbol *s) noexcept
{
    events().push_back(std::string("closebang ") + (x->name ? x->name->s_name : "?") + " " +
                       s->s_name);
    return nullptr;
}

// A stand-in of the class unless one is registered already; never the module of that name,
// which a lookup by name would load.
t_class *banger_class(const char *name)
{
    t_class *c = class_getifloaded(gensym("box"), gensym(name));
    if (c) return c;
    c = class_new(name,
                  as_method(+[](t_symbol *s, int32_t ac, t_atom *av) noexcept -> void * {
                      t_class *own = class_findbyname(gensym("box"), s);
                      auto *x = static_cast<Banger *>(object_alloc(own));
                      if (x) x->name = ac > 0 ? atom_getsym(av) : nullptr;
                      return x;
                  }),
                  nullptr, sizeof(Banger), nullptr, ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(banger_loadbang), "loadbang");
    class_addmethod(c, as_method(banger_closebang), "closebang", ZOL_ARG_SYM, 0);
    class_register(gensym("box"), c);
    return c;
}

// An ordinary box whose load method records itself, then runs what the test gives it.
std::function<void()> load_action;

void *actor_loadbang(Banger *x) noexcept
{
    banger_loadbang(x);
    if (load_action) load_action();
    return nullptr;
}

t_class *actor_class()
{
    static t_class *c = [] {
        t_class *made = class_new(
            "zpactor", as_method(+[](t_symbol *, int32_t ac, t_atom *av) noexcept -> void * {
                auto *x = static_cast<Banger *>(object_alloc(actor_class()));
                if (x) x->name = ac > 0 ? atom_getsym(av) : nullptr;
                return x;
            }),
            nullptr, sizeof(Banger), nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(actor_loadbang), "loadbang");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Hears the bang of a real "loadbang" box and records it under the box's name.
struct LoadbangHeard {
    t_object ob;
    t_symbol *name;
};

void *heard_bang(LoadbangHeard *x) noexcept
{
    events().push_back(std::string("loadbang ") + x->name->s_name);
    return nullptr;
}

t_class *heard_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zploadbangheard", nullptr, nullptr, sizeof(LoadbangHeard),
                                  nullptr, 0);
        class_addmethod(made, as_method(heard_bang), "bang", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Counts notifications a patcher sends its clients, and runs what the test gives it when the
// parameter step reaches the patcher.
struct Listener {
    t_object ob;
};
std::vector<std::string> heard;
std::function<void()> parameter_action;
void *listener_notify(Listener *, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    heard.push_back(msg->s_name);
    if (msg == gensym("loadbang_parameter") && parameter_action) parameter_action();
    return nullptr;
}
t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zplistener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addcodemethod(made, as_method(listener_notify), "notify");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class LoadTime : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        for (const char *name : {"preset", "onloadsend", "patcherargs", "zpplain"})
            banger_class(name);
        actor_class();
        heard.clear();
        load_action = nullptr;
        parameter_action = nullptr;
    }
    void TearDown() override
    {
        load_action = nullptr;
        parameter_action = nullptr;
        PatcherTest::TearDown();  // the loadbang boxes go before what hears them
        for (t_object *x : hearers) object_free(x);
        hearers.clear();
    }
    // A real "loadbang" box whose bang is recorded as "loadbang <name>".
    t_object *loadbang_box(t_object *patcher, const char *name)
    {
        t_object *box = make_box(patcher, "loadbang");
        auto *x = static_cast<LoadbangHeard *>(object_alloc(heard_class()));
        x->name = gensym(name);
        hearers.push_back(&x->ob);
        if (box) outlet_add(outlet_nth(jbox_get_object(box), 0), x);
        return box;
    }
    std::vector<t_object *> hearers;
    // The next main-thread service pass.
    void next_pass() { queue_fixture::drain(); }
};

TEST_F(LoadTime, GroupsInOrderWhateverTheBoxOrder)
{
    t_object *p = patcher();
    loadbang_box(p, "L");
    make_box(p, "zpplain M1");
    make_box(p, "preset P");
    make_box(p, "patcherargs A");
    make_box(p, "zpplain M2");
    next_pass();
    events().clear();
    object_method(p, gensym("loadbang"));
    // Box-list order is newest first; within a group that order holds.
    EXPECT_EQ((std::vector<std::string>{"preset P", "zpplain M2", "zpplain M1",
                                        "patcherargs A", "loadbang L"}),
              events());
}

TEST_F(LoadTime, BoxesChangedByALoadMethod)
{
    // Box-list order is newest first: the actor runs before the boxes made ahead of it.
    struct Case {
        const char *name;
        bool free_plain;       // the actor frees the ordinary box listed after it
        const char *make;      // the actor makes this box (null: none)
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a freed box is passed over", true, nullptr, {"zpactor X", "loadbang L"}},
        {"a box made hears the later groups", false, "patcherargs A",
         {"zpactor X", "zpplain M", "patcherargs A", "loadbang L"}},
        {"both at once", true, "patcherargs B", {"zpactor X", "patcherargs B", "loadbang L"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher();
        loadbang_box(p, "L");
        t_object *plain = make_box(p, "zpplain M");
        ASSERT_NE(nullptr, make_box(p, "zpactor X"));
        load_action = [&] {
            if (c.free_plain) object_free(plain);
            if (c.make) make_box(p, c.make);
        };
        next_pass();
        events().clear();
        object_method(p, gensym("loadbang"));
        load_action = nullptr;
        EXPECT_EQ(c.want, events());
    }
}

void *quiet_loadbang(Banger *) noexcept
{
    return nullptr;
}

// Boxes of one class answer alike while a pass runs, until some class's methods change.
TEST_F(LoadTime, AMethodReplacedDuringThePassIsHeard)
{
    static t_class *learner = [] {
        t_class *made = class_new(
            "zplearner", as_method(+[](t_symbol *, int32_t ac, t_atom *av) noexcept -> void * {
                auto *x = static_cast<Banger *>(object_alloc(learner));
                if (x) x->name = ac > 0 ? atom_getsym(av) : nullptr;
                return x;
            }),
            nullptr, sizeof(Banger), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    // Quiet until the actor's load method replaces the entry in place (no instance lives
    // yet when it is first added, so the class's list may grow then).
    class_addcodemethod(learner, as_method(quiet_loadbang), "loadbang");
    t_object *p = patcher();
    // Box-list order is newest first: E is asked before the actor, L after it.
    ASSERT_NE(nullptr, make_box(p, "zplearner L"));
    ASSERT_NE(nullptr, make_box(p, "zpactor X"));
    ASSERT_NE(nullptr, make_box(p, "zplearner E"));
    load_action = [] { class_addcodemethod(learner, as_method(banger_loadbang), "loadbang"); };
    next_pass();
    events().clear();
    object_method(p, gensym("loadbang"));
    load_action = nullptr;
    EXPECT_EQ((std::vector<std::string>{"zpactor X", "zplearner L"}), events());
}

TEST_F(LoadTime, OncePerServicePass)
{
    t_object *p = patcher();
    loadbang_box(p, "L");
    next_pass();
    events().clear();
    object_method(p, gensym("loadbang"));
    object_method(p, gensym("loadbang"));
    EXPECT_EQ(1u, events().size());
    next_pass();
    object_method(p, gensym("loadbang"));
    EXPECT_EQ(2u, events().size());
}

TEST_F(LoadTime, NotificationsFramePhases)
{
    t_object *p = patcher();
    t_object *listener = static_cast<t_object *>(object_alloc(listener_class()));
    object_attach_byptr_register(listener, p, gensym("nobox"));
    next_pass();
    object_method(p, gensym("loadbang"));
    object_detach_byptr(listener, p);
    object_free(listener);
    EXPECT_EQ((std::vector<std::string>{"loadbang_start", "loadbang_pattr", "loadbang_internal",
                                        "loadbang_loadbang", "loadbang_end",
                                        "aftersnapshotrestore"}),
              heard);
}

TEST_F(LoadTime, SubPatcherLoadbangsFireFirst)
{
    t_object *p = patcher();
    loadbang_box(p, "outer");
    t_object *subbox = make_box(p, "zpsub");
    ASSERT_NE(nullptr, subbox);
    loadbang_box(jbox_get_object(subbox), "inner");
    next_pass();
    events().clear();
    patcher_loadbang(p);
    EXPECT_EQ((std::vector<std::string>{"loadbang inner", "loadbang outer"}), events());
}

TEST_F(LoadTime, SubPatcherMadeByTheParameterStepHearsLoadbang)
{
    // The patcher has no sub-patcher when its parameter step walks it; one is made as the step
    // tells the patcher itself, and its load-time box is made after it. It hears "loadbang"
    // before the patcher's own boxes (even its preset box), as the sub-patchers met by the
    // step do.
    struct Case {
        const char *name;
        bool make;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"none made", false, {"preset P", "loadbang outer"}},
        {"one made", true, {"loadbang inner", "preset P", "loadbang outer"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher();
        loadbang_box(p, "outer");
        make_box(p, "preset P");
        t_object *listener = static_cast<t_object *>(object_alloc(listener_class()));
        object_attach_byptr_register(listener, p, gensym("nobox"));
        bool made = false;
        parameter_action = [&] {
            if (!c.make || made) return;
            made = true;
            t_object *subbox = make_box(p, "zpsub");
            if (subbox) loadbang_box(jbox_get_object(subbox), "inner");
        };
        next_pass();
        events().clear();
        patcher_loadbang(p);
        parameter_action = nullptr;
        object_detach_byptr(listener, p);
        object_free(listener);
        EXPECT_EQ(c.want, events());
    }
}

TEST_F(LoadTime, ClosebangReachesOwnBoxesOnly)
{
    t_object *p = patcher();
    make_box(p, "zpplain own");
    t_object *subbox = make_box(p, "zpsub");
    make_box(jbox_get_object(subbox), "zpplain nested");
    events().clear();
    object_method(p, gensym("closebang"));
    EXPECT_EQ((std::vector<std::string>{"closebang own closebang"}), events());
}

TEST_F(LoadTime, UntitledPatchersCountUp)
{
    t_object *a = keep(jpatcher_newuntitled());
    t_object *b = keep(jpatcher_newuntitled());
    ASSERT_TRUE(a && b);
    std::string first = object_attr_getsym(a, gensym("name"))->s_name;
    std::string second = object_attr_getsym(b, gensym("name"))->s_name;
    ASSERT_EQ(0u, first.rfind("Untitled", 0));
    int n = std::stoi(first.substr(8));
    EXPECT_GE(n, 1);
    EXPECT_EQ("Untitled" + std::to_string(n + 1), second);
}

// A parameter hub double: records "quicksetup".
struct Hub {
    t_object ob;
};
int quicksetups = 0;
void *hub_quicksetup(Hub *) noexcept
{
    ++quicksetups;
    return nullptr;
}
void *hub_has_gathered(Hub *) noexcept
{
    return nullptr;
}
t_class *hub_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zphub", nullptr, nullptr, sizeof(Hub), nullptr, 0);
        class_addcodemethod(made, as_method(hub_quicksetup), "quicksetup");
        class_addcodemethod(made, as_method(hub_has_gathered), "has_gathered");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(LoadTime, ParameterStepSetsUpTheHubOutsideTheDeviceHost)
{
    struct Case {
        bool loading;
        int32_t variant;
        int want;
    };
    const Case cases[] = {
        {true, ZOL_EVENT_VARIANT_LOADBANG, 1},
        {false, 0, 0},
        {true, ZOL_EVENT_VARIANT_ZOLTILDE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        t_object *p = patcher();
        auto *hub = static_cast<t_object *>(object_alloc(hub_class()));
        object_obex_store(p, gensym("_parameter_hub"), hub);
        t_object *listener = static_cast<t_object *>(object_alloc(listener_class()));
        object_attach_byptr_register(listener, p, gensym("nobox"));
        heard.clear();
        quicksetups = 0;
        if (c.loading && c.variant == ZOL_EVENT_VARIANT_ZOLTILDE)
            eventcontext_begin(ZOL_EVENT_LOADING, c.variant, 0, nullptr);
        if (c.loading) eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_LOADBANG, 0, p);
        jpatcher_parameter_loadbang(p);
        if (c.loading) eventcontext_end();
        if (c.loading && c.variant == ZOL_EVENT_VARIANT_ZOLTILDE) eventcontext_end();
        EXPECT_EQ(c.want, quicksetups);
        EXPECT_EQ((std::vector<std::string>{"loadbang_parameter"}), heard);
        object_detach_byptr(listener, p);
        object_free(listener);
    }
}

TEST_F(LoadTime, IsBeingLoadedLooksForTheTopPatcher)
{
    t_object *p = patcher();
    t_object *subbox = make_box(p, "zpsub a");
    t_object *sub = jbox_get_object(subbox);
    EXPECT_EQ(0, jpatcher_isbeingloaded(sub));
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_LOADBANG, 0, p);
    EXPECT_EQ(1, jpatcher_isbeingloaded(sub));
    EXPECT_EQ(1, jpatcher_anyloading());
    eventcontext_end();
    EXPECT_EQ(0, jpatcher_isbeingloaded(p));
    EXPECT_EQ(0, jpatcher_isbeingloaded(nullptr));
}

}  // namespace

}  // namespace jpatcher_loadbang_test
}  // namespace
