// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's "find": what the flags word compares, letter case and whole-text matching, the
   ids of the patcher's own matches in box order, the nested patchers with matches by patcher id
   and count in the order of their first match, refused arguments; and the name a found patcher
   goes by. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/script_doubles.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_find_test {

using namespace patcher_fixture;

struct FindAnswer {
    t_atom_long err = 99;
    std::vector<std::string> boxes;                          // ids
    std::vector<std::pair<t_object *, t_atom_long>> others;  // patcher, count
};

FindAnswer find_in(t_object *p, const char *text, t_atom_long flags)
{
    FindAnswer a;
    t_atom_long count = -1, subcount = -1;
    t_atom *boxes = nullptr, *subs = nullptr;
    a.err = reinterpret_cast<t_ptr_int>(object_method(p, gensym("find"), text,
                                                      reinterpret_cast<void *>(flags), &count,
                                                      &boxes, &subcount, &subs));
    for (t_atom_long i = 0; i < count; ++i) a.boxes.push_back(atom_getsym(&boxes[i])->s_name);
    for (t_atom_long i = 0; i < subcount; ++i)
        a.others.emplace_back(jpatcher_findbypatcherid(atom_getsym(&subs[2 * i])),
                              atom_getlong(&subs[2 * i + 1]));
    if (count == 0) {
        EXPECT_EQ(nullptr, boxes);
    }
    if (subcount == 0) {
        EXPECT_EQ(nullptr, subs);
    }
    if (boxes) sysmem_freeptr(boxes);
    if (subs) sysmem_freeptr(subs);
    return a;
}

// The ids of the patcher's boxes in its box order, keeping those named in wanted.
std::vector<std::string> in_box_order(t_object *p, const std::vector<std::string> &wanted)
{
    std::vector<std::string> out;
    for (t_object *b : boxes_of(p)) {
        std::string id = id_of(b)->s_name;
        for (const std::string &w : wanted)
            if (w == id) out.push_back(id);
    }
    return out;
}

class PatcherFind : public PatcherTest {};

TEST_F(PatcherFind, FlagsChooseWhatIsComparedAndHow)
{
    t_object *p = patcher();
    ASSERT_NE(nullptr, make_box(p, "zptest Osc", 0, 0, "a"));
    t_object *b = make_box(p, "zptest lfo", 0, 30, "b");
    ASSERT_NE(nullptr, b);
    object_attr_setsym(b, gensym("varname"), gensym("OscVar"));
    ASSERT_NE(nullptr, make_box(p, "zptest", 0, 60, "c"));
    const t_atom_long all = 0xFFFF, matchcase = 0x10000, whole = 0x20000;
    struct Case {
        const char *text;
        t_atom_long flags;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"osc", all, {"a", "b"}},
        {"OSC", all, {"a", "b"}},
        {"Osc", all | matchcase, {"a", "b"}},
        {"osc", all | matchcase, {}},
        {"zptest", 1, {"a", "b", "c"}},
        {"zptest", 4, {}},
        {"oscvar", 2, {}},
        {"oscvar", 4, {"b"}},
        {"zptest osc", 2 | whole, {"a"}},
        {"zptest", 2 | whole, {"c"}},
        {"zptest", 1 | whole, {"a", "b", "c"}},
        {"lfo", 0, {}},
        {"nothing like it", all, {}},
        {"", all, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
        FindAnswer a = find_in(p, c.text, c.flags);
        EXPECT_EQ(ZOL_ERR_NONE, a.err);
        EXPECT_EQ(in_box_order(p, c.want), a.boxes);
        EXPECT_TRUE(a.others.empty());
    }
}

TEST_F(PatcherFind, NestedMatchesCountForThePatcherHoldingThem)
{
    // top: [p one] holding two matches and [p two], which holds one; and a match of its own.
    t_object *top = patcher();
    t_object *oneBox = make_box(top, "p one", 0, 0, "holder");
    ASSERT_NE(nullptr, oneBox);
    t_object *one = jbox_get_object(oneBox);
    ASSERT_TRUE(jpatcher_is(one));
    ASSERT_NE(nullptr, make_box(one, "zptest osc1", 0, 0));
    ASSERT_NE(nullptr, make_box(one, "zptest osc2", 0, 30));
    t_object *two = jbox_get_object(make_box(one, "p two", 0, 60));
    ASSERT_TRUE(jpatcher_is(two));
    ASSERT_NE(nullptr, make_box(two, "zptest osc3", 0, 0));
    ASSERT_NE(nullptr, make_box(top, "zptest osc", 0, 60, "own"));

    FindAnswer a = find_in(top, "OSC", 0xFFFF);
    EXPECT_EQ(ZOL_ERR_NONE, a.err);
    EXPECT_EQ(std::vector<std::string>{"own"}, a.boxes);
    // New boxes go to the head of a list: [p two] is met first in one.
    const std::vector<std::pair<t_object *, t_atom_long>> want = {{two, 1}, {one, 2}};
    EXPECT_EQ(want, a.others);

    // Searched from the sub-patcher, its own boxes are matches and the deeper one a count.
    FindAnswer b = find_in(one, "osc", 0xFFFF);
    EXPECT_EQ(2u, b.boxes.size());
    EXPECT_EQ((std::vector<std::pair<t_object *, t_atom_long>>{{two, 1}}), b.others);
}

TEST_F(PatcherFind, MissingArgumentsAreRefusedAndLeaveTheOutputs)
{
    t_object *p = patcher();
    ASSERT_NE(nullptr, make_box(p, "zptest osc", 0, 0, "a"));
    t_atom_long count = 7, subcount = 7;
    t_atom *boxes = nullptr, *subs = nullptr;
    struct Case {
        const char *name;
        const char *text;
        t_atom_long *count;
        t_atom **boxes;
        t_atom_long *subcount;
        t_atom **subs;
    };
    const Case cases[] = {
        {"no text", nullptr, &count, &boxes, &subcount, &subs},
        {"no count", "osc", nullptr, &boxes, &subcount, &subs},
        {"no boxes", "osc", &count, nullptr, &subcount, &subs},
        {"no sub-patcher count", "osc", &count, &boxes, nullptr, &subs},
        {"no sub-patchers", "osc", &count, &boxes, &subcount, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        void *answer = object_method(p, gensym("find"), c.text, reinterpret_cast<void *>(0xFFFF),
                                     c.count, c.boxes, c.subcount, c.subs);
        EXPECT_EQ(ZOL_ERR_GENERIC, reinterpret_cast<t_ptr_int>(answer));
        EXPECT_EQ(7, count);
        EXPECT_EQ(7, subcount);
        EXPECT_EQ(nullptr, boxes);
        EXPECT_EQ(nullptr, subs);
    }
}

// A box holding nothing is no candidate, though its class name would match, nor is one deeper
// down; a user-interface box, its own object, is one.
TEST_F(PatcherFind, BoxesHoldingNothingAreNotSearched)
{
    t_object *p = patcher();
    ASSERT_NE(nullptr, make_box(p, "", 0, 0, "empty", "juibogus"));
    t_object *sub = jbox_get_object(make_box(p, "p inner", 0, 30, "holder"));
    ASSERT_TRUE(jpatcher_is(sub));
    ASSERT_NE(nullptr, make_box(sub, "", 0, 0, nullptr, "juibogus"));
    script_doubles::toggle_class();
    ASSERT_NE(nullptr, make_box(p, "", 0, 60, "switch", "toggle"));
    struct Case {
        const char *text;
        std::vector<std::string> want;
    };
    const Case cases[] = {{"juibogus", {}}, {"toggle", {"switch"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        FindAnswer a = find_in(p, c.text, 1);
        EXPECT_EQ(ZOL_ERR_NONE, a.err);
        EXPECT_EQ(c.want, a.boxes);
        EXPECT_TRUE(a.others.empty());
    }
}

// A text longer than the room compared is cut: its tail no longer counts.
TEST_F(PatcherFind, LongTextsAreComparedByTheirFirstBytes)
{
    t_object *p = patcher();
    const std::string head(2047, 'q');
    ASSERT_NE(nullptr, make_box(p, "zptest " + head.substr(7) + "tail", 0, 0, "a"));
    EXPECT_EQ(std::vector<std::string>{"a"},
              find_in(p, ("zptest " + head.substr(7)).c_str(), 2).boxes);
    EXPECT_EQ(std::vector<std::string>{"a"},
              find_in(p, ("zptest " + head.substr(7) + "not the tail").c_str(), 2).boxes);
    EXPECT_TRUE(find_in(p, "tail", 2).boxes.empty());
}

TEST_F(PatcherFind, AFoundPatcherIsDescribedByItsBox)
{
    t_object *top = patcher();
    t_object *loose = patcher();
    t_object *holder = make_box(top, "", 0, 0, nullptr, "juibogus");
    ASSERT_NE(nullptr, holder);
    object_method(loose, gensym("imbed"), holder);
    struct Case {
        const char *name;
        t_object *patcher;
        const char *file;
        std::string want;
    };
    const Case cases[] = {
        {"no box", top, nullptr, ""},
        {"object box", jbox_get_object(make_box(top, "p synth voice")), nullptr,
         "subpatcher synth voice"},
        {"object box of one word", jbox_get_object(make_box(top, "p")), nullptr, "subpatcher "},
        {"abstraction", jbox_get_object(make_box(top, "p file")), "voice.zolpat",
         "abstraction voice.zolpat"},
        {"other box", loose, "view.zolpat", "juibogus view.zolpat"},
        {"other box without a file", loose, "", "juibogus "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(jpatcher_is(c.patcher));
        if (c.file) jpatcher_setfilename(c.patcher, c.file, 0);
        char text[512];
        std::memset(text, 'x', sizeof text);
        jpatcher_describe(c.patcher, text, sizeof text);
        EXPECT_EQ(c.want, text);
    }
    // Cut to the room given, always terminated.
    char small[8];
    jpatcher_describe(jpatcher_findbypatcherid(object_attr_getsym(cases[1].patcher,
                                                                  gensym("patcherid"))),
                      small, sizeof small);
    EXPECT_EQ("subpatc", std::string(small));
    jpatcher_describe(nullptr, small, sizeof small);
    EXPECT_EQ("", std::string(small));
}

}  // namespace jpatcher_find_test
}  // namespace
