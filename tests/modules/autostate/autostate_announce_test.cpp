// SPDX-License-Identifier: GPL-3.0-or-later
/* What state storages hear when an autostate announces itself: where a refusal ends the
   announcement, the name of a patcher that belongs to a container, and announcing again on
   request. Storages here are recording stand-ins that accept or refuse. */
#include "autostate_doubles.h"

namespace autostate_announce_test {

using namespace autostate_fixture;

namespace {

using AutostateAnnounce = AutostateTest;

// Storage boxes from a string of answers in the order the patcher lists its boxes (the newest
// first): "10" = one that accepts, then one that refuses.
std::vector<t_object *> storages(t_object *p, const std::string &answers)
{
    std::vector<t_object *> out(answers.size());
    for (size_t i = answers.size(); i-- > 0;)
        out[i] = make_double_box(p, std::string("pattrstorage ") + answers[i]);
    if (!out.empty()) {
        EXPECT_EQ(out.front(), object_attr_getobj(p, gensym("firstobject")));
    }
    return out;
}

// What each storage heard: the accepted flags it was given, "" when it heard nothing.
std::vector<std::string> accepted_flags(const std::vector<t_object *> &boxes)
{
    std::vector<std::string> out;
    for (t_object *b : boxes) {
        std::string flags;
        for (const std::string &line : heard_by(b)) flags += line.substr(0, line.find(' '));
        out.push_back(flags);
    }
    return out;
}

TEST_F(AutostateAnnounce, ARefusalBeforeAnyAcceptanceEndsIt)
{
    struct Case {
        const char *label;
        const char *inner;  // answers of the storages beside the autostate, in box order
        const char *outer;  // answers of the storages of the enclosing patcher
        std::vector<std::string> inner_heard;
        std::vector<std::string> outer_heard;
    };
    const Case cases[] = {
        {"a first refusal ends it", "01", "1", {"0", ""}, {""}},
        {"a refusal after an acceptance goes on", "10", "1", {"0", "1"}, {"1"}},
        {"a lone refusal keeps it from the enclosing patcher", "0", "1", {"0"}, {""}},
        {"no storage beside it: the enclosing ones decide", "", "01", {}, {"0", ""}},
        {"accepted beside it, every enclosing storage hears", "1", "01", {"0"}, {"1", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *outer = patcher();
        t_object *sub_box = make_box(outer, "p");
        ASSERT_NE(nullptr, sub_box);
        t_object *inner = jbox_get_object(sub_box);
        std::vector<t_object *> outer_storages = storages(outer, c.outer);
        std::vector<t_object *> inner_storages = storages(inner, c.inner);
        for (t_object *b : outer_storages) ASSERT_NE(nullptr, b);
        for (t_object *b : inner_storages) ASSERT_NE(nullptr, b);
        ASSERT_NE(nullptr, make_box(inner, "autostate me"));
        run_queue();
        EXPECT_EQ(c.inner_heard, accepted_flags(inner_storages));
        EXPECT_EQ(c.outer_heard, accepted_flags(outer_storages));
    }
}

// A patcher that belongs to a container: it is known by the container box's name, numbered
// by the container's index, and the box is named from the held patcher's title when unnamed.
TEST_F(AutostateAnnounce, ContainerPatchersAreNamedByTheirBoxAndIndex)
{
    struct Case {
        const char *label;
        const char *varname;  // of the container's box, or null
        const char *title;    // of the held patcher, or null
        t_atom_long index;
        const char *name;     // the patcher is known by
        const char *box_name; // the container box's name afterwards
    };
    const Case cases[] = {
        {"named, index 0", "voices", nullptr, 0, "voices", "voices"},
        {"named, index 3", "voices", nullptr, 3, "voices.3", "voices"},
        {"unnamed, titled file", nullptr, "synth.zxp", 2, "synth.2", "synth"},
        {"unnamed, unknown extension kept", nullptr, "synth.v2", 0, "synth.v2", "synth.v2"},
        {"unnamed, untitled", nullptr, nullptr, 0, "poly~", "poly~"},
        {"unnamed, untitled, index 7", nullptr, nullptr, 7, "poly~.7", "poly~"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        container_class();
        t_object *outer = patcher();
        t_object *holder = make_box(outer, "zol_autostate_container");
        ASSERT_NE(nullptr, holder);
        if (c.varname) object_attr_setsym(holder, gensym("varname"), gensym(c.varname));
        t_object *outer_storage = make_double_box(outer, "pattrstorage 1");
        t_object *inner = patcher();
        if (c.title) object_attr_setsym(inner, gensym("title"), gensym(c.title));
        auto *container = reinterpret_cast<Container *>(jbox_get_object(holder));
        container->parent = outer;
        container->sub = inner;
        container->index = c.index;
        object_method(inner, gensym("setassoc"), container);
        t_object *inner_storage = make_double_box(inner, "pattrstorage 1");
        ASSERT_NE(nullptr, make_box(inner, "autostate me"));
        run_queue();
        std::string name = c.name;
        EXPECT_EQ(std::vector<std::string>{"0 me/" + name}, heard_by(inner_storage));
        EXPECT_EQ(std::vector<std::string>{"1 me/" + name + "/<<top>>"},
                  heard_by(outer_storage));
        EXPECT_STREQ(c.box_name, jbox_get_varname(holder)->s_name);
        object_method(inner, gensym("setassoc"), nullptr);
        container->sub = nullptr;
    }
}

TEST_F(AutostateAnnounce, BubbleNowAnnouncesAgainOnceInitialised)
{
    t_object *p = patcher();
    t_object *storage = make_double_box(p, "pattrstorage 1");
    t_object *x = jbox_get_object(make_box(p, "autostate me"));
    ASSERT_NE(nullptr, x);
    object_method(x, gensym("bubble_now"));
    EXPECT_TRUE(heard_by(storage).empty());
    run_queue();
    ASSERT_EQ(1u, heard_by(storage).size());
    object_method(x, gensym("bubble_now"));
    std::vector<std::string> heard = heard_by(storage);
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(heard[0], heard[1]);
    EXPECT_EQ("0 me/<<top>>", heard[1]);
}

}  // namespace

}  // namespace autostate_announce_test
