// SPDX-License-Identifier: GPL-3.0-or-later
/* The localvar module loaded from the modules folder: which objects share a value (same name,
   related patchers), how families are made, merged and joined, what "status" posts, and what
   happens to a family when its last member goes. Each test uses names of its own, since names
   are process-wide. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "support/patcher_text.h"

namespace localvar_test {

namespace {

using namespace message_fixture;

class LocalvarObject : public ObjectTableTest {
protected:
    // A new, empty sub-patcher in parent, made as a user makes one by typing "p".
    t_object *subpatcher(t_object *parent)
    {
        t_object *box = make_box(parent, "p");
        t_object *sub = box ? jbox_get_object(box) : nullptr;
        EXPECT_TRUE(sub && jpatcher_is(sub));
        return sub;
    }
    // What x sends on "bang", as the listener writes it.
    std::vector<std::string> value_of(t_object *x)
    {
        Listener heard;
        heard.listen(x, 0, -1);
        typedmess(x, gensym("bang"), 0, nullptr);
        return heard.take();
    }
    static std::vector<std::string> one(const char *line) { return {line}; }
};

TEST_F(LocalvarObject, ValuesComeBackAsTheyWereSet)
{
    const Case cases[] = {
        {"localvar lv_a", {"bang"}, {"0: int 0"}},
        {"localvar lv_b", {"5", "bang"}, {"0: int 5"}},
        {"localvar lv_c", {"4294967301", "bang"}, {"0: int 5"}},
        {"localvar lv_d", {"2.5", "bang"}, {"0: float 2.5"}},
        {"localvar lv_e", {"symbol foo", "bang"}, {"0: symbol foo"}},
        {"localvar lv_f", {"1 2 3", "bang"}, {"0: list 1 2 3"}},
        {"localvar lv_g", {"foo 1 2", "bang"}, {"0: foo 1 2"}},
        {"localvar lv_h", {"foo", "bang"}, {"0: foo"}},
        {"localvar lv_i 7 8", {"bang"}, {"0: list 7 8"}},
        {"localvar lv_j", {"5", "6"}, {}},
    };
    run(cases);
}

TEST_F(LocalvarObject, SameNameInOnePatcherShares)
{
    t_object *a = object_from(p, "localvar lv_one");
    t_object *b = object_from(p, "localvar lv_one");
    t_object *other = object_from(p, "localvar lv_other");
    ASSERT_TRUE(a && b && other);
    feed(a, {"5"});
    EXPECT_EQ(one("int 5"), value_of(b));
    EXPECT_EQ(one("int 0"), value_of(other));
}

// Related patchers share: one contains the other at any depth. Siblings do not.
TEST_F(LocalvarObject, RelatedPatchersShareSiblingsDoNot)
{
    t_object *child = subpatcher(p);
    t_object *grandchild = subpatcher(child);
    t_object *sibling = subpatcher(p);
    t_object *deep = object_from(grandchild, "localvar lv_tree");
    t_object *apart = object_from(sibling, "localvar lv_tree");
    ASSERT_TRUE(deep && apart);
    feed(deep, {"1"});
    feed(apart, {"2"});
    EXPECT_EQ(one("int 1"), value_of(deep));
    EXPECT_EQ(one("int 2"), value_of(apart));

    t_object *top = object_from(p, "localvar lv_tree");
    t_object *middle = object_from(child, "localvar lv_tree");
    ASSERT_TRUE(top && middle);
    feed(middle, {"9"});
    for (t_object *x : {top, deep, apart}) EXPECT_EQ(one("int 9"), value_of(x));
}

// A patcher document with a sub-patcher inside: the box in the sub-patcher shares with the
// box beside it.
TEST_F(LocalvarObject, SubpatcherInADocumentShares)
{
    t_object *loaded = from_text(
        "{ \"patcher\" : { \"boxes\" : ["
        "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"localvar lv_doc 3\" } },"
        "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"p inner\", \"patcher\" : "
        "{ \"boxes\" : [ { \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"localvar lv_doc\" "
        "} } ] } } } ] } }");
    ASSERT_NE(nullptr, loaded);
    t_object *outer = nullptr, *inner = nullptr;
    for (t_object *box : boxes_of(loaded)) {
        t_object *held = jbox_get_object(box);
        if (jpatcher_is(held)) inner = jbox_get_object(boxes_of(held).at(0));
        else outer = held;
    }
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(one("int 3"), value_of(inner));
    feed(inner, {"symbol in"});
    EXPECT_EQ(one("symbol in"), value_of(outer));
}

// The newest object's arguments win: they set the whole family's value.
TEST_F(LocalvarObject, ArgumentsOfANewMemberSetTheValue)
{
    t_object *first = object_from(p, "localvar lv_args 4");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(one("int 4"), value_of(first));
    ASSERT_NE(nullptr, object_from(subpatcher(p), "localvar lv_args 1 2 3"));
    EXPECT_EQ(one("list 1 2 3"), value_of(first));
    ASSERT_NE(nullptr, object_from(p, "localvar lv_args"));
    EXPECT_EQ(one("list 1 2 3"), value_of(first));
}

// A new object related to two families merges them: the family it finds (the newest related
// object's) takes the other's value and members.
TEST_F(LocalvarObject, NewMemberMergesTwoFamilies)
{
    t_object *older = object_from(subpatcher(p), "localvar lv_merge 1");
    t_object *newer = object_from(subpatcher(p), "localvar lv_merge 2");
    ASSERT_TRUE(older && newer);
    t_object *parent = object_from(p, "localvar lv_merge");
    ASSERT_NE(nullptr, parent);
    for (t_object *x : {older, newer, parent}) EXPECT_EQ(one("int 1"), value_of(x));
    feed(newer, {"8"});
    for (t_object *x : {older, newer, parent}) EXPECT_EQ(one("int 8"), value_of(x));
}

// Three families in siblings: a parent object merges only two of them. "loadbang" joins the
// rest; so does any message to an object whose earlier "loadbang" met an unrelated family.
TEST_F(LocalvarObject, LoadbangAndPendingJoinsJoinTheRest)
{
    struct Row {
        const char *name;
        bool loadbang_first; /* on the oldest sibling, before the parent object exists */
        bool loadbang_parent;
        bool shared;
    };
    const Row rows[] = {
        {"lv_join_none", false, false, false},
        {"lv_join_parent", false, true, true},
        {"lv_join_pending", true, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = std::string("localvar ") + row.name;
        t_object *a = object_from(subpatcher(p), text + " 1");
        t_object *b = object_from(subpatcher(p), text + " 2");
        t_object *c = object_from(subpatcher(p), text + " 3");
        ASSERT_TRUE(a && b && c);
        if (row.loadbang_first) object_method(a, gensym("loadbang"));
        t_object *parent = object_from(p, text);
        ASSERT_NE(nullptr, parent);
        if (row.loadbang_parent) object_method(parent, gensym("loadbang"));
        feed(b, {"9"});
        EXPECT_EQ(one(row.shared ? "int 9" : "int 1"), value_of(a));
        EXPECT_EQ(one("int 9"), value_of(c));
        EXPECT_EQ(one("int 9"), value_of(parent));
    }
}

std::string member_line(t_object *member, t_object *patcher, bool asker)
{
    char address[32];
    std::snprintf(address, sizeof address, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(member)));
    t_symbol *title = object_attr_getsym(patcher, gensym("title"));
    return std::string(address) + (asker ? " (this object)" : "") + " owning patcher " +
           (title ? title->s_name : "");
}

TEST_F(LocalvarObject, StatusListsTheFamiliesOfItsName)
{
    object_attr_setsym(p, gensym("title"), gensym("top"));
    t_object *left = subpatcher(p);
    t_object *right = subpatcher(p);
    object_attr_setsym(left, gensym("title"), gensym("left"));
    object_attr_setsym(right, gensym("title"), gensym("right"));
    t_object *a = object_from(left, "localvar lv_status");
    t_object *b = object_from(right, "localvar lv_status");
    t_object *c = object_from(right, "localvar lv_status");
    ASSERT_TRUE(a && b && c);
    ConsoleCapture console;
    typedmess(b, gensym("status"), 0, nullptr);
    std::vector<std::string> posted;
    for (const CapturedLine &line : console.lines())
        if (line.source == b) posted.push_back(line.text);
    const std::vector<std::string> want = {
        "status: Tied to lv_status:", "Family 1:", member_line(c, right, false),
        member_line(b, right, true),  "Family 2:", member_line(a, left, false),
    };
    EXPECT_EQ(want, posted);
    EXPECT_NE(std::string::npos, want[2].find("owning patcher right"));
}

// A family goes with its last member: the name is free again and a new object starts at 0.
TEST_F(LocalvarObject, LastMemberGoneFreesTheFamily)
{
    t_symbol *name = gensym("lv_gone");
    t_object *sub = subpatcher(p);
    t_object *box_a = make_box(sub, "localvar lv_gone");
    t_object *box_b = make_box(sub, "localvar lv_gone");
    ASSERT_TRUE(box_a && box_b);
    feed(jbox_get_object(box_a), {"5"});
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(sub, box_a));
    EXPECT_NE(nullptr, name->s_thing);
    EXPECT_EQ(one("int 5"), value_of(jbox_get_object(box_b)));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(sub, box_b));
    EXPECT_EQ(nullptr, name->s_thing);
    t_object *again = object_from(p, "localvar lv_gone");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(one("int 0"), value_of(again));
}

// Messages may come on another thread while the main thread makes, merges, joins and frees
// families of the same name: every value read back is one that was set, never a torn one.
TEST_F(LocalvarObject, MessagesFromAnotherThreadWhileFamiliesChange)
{
    t_object *sender = object_from(subpatcher(p), "localvar lv_thread");
    ASSERT_NE(nullptr, sender);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread worker([&] {
        Listener heard;  // the worker's own
        heard.listen(sender, 0, -1);
        for (int i = 0; !done.load(std::memory_order_acquire) || i < 200; ++i) {
            feed(sender, {std::to_string(i % 2 ? 1 : 2)});
            typedmess(sender, gensym("bang"), 0, nullptr);
            for (const std::string &line : heard.take())
                if (line != "int 1" && line != "int 2" && line != "int 7") ++bad;
        }
    });
    for (int round = 0; round < 20; ++round) {
        t_object *sub = subpatcher(p);
        t_object *box = make_box(sub, "localvar lv_thread 7");
        object_from(subpatcher(p), "localvar lv_thread");
        t_object *parent = object_from(p, "localvar lv_thread");
        if (parent) object_method(parent, gensym("loadbang"));
        if (box) jpatcher_deleteobj(sub, box);
    }
    done.store(true, std::memory_order_release);
    worker.join();
    EXPECT_EQ(0, bad.load());
}

TEST_F(LocalvarObject, BadArgumentsMakeNoObject)
{
    t_symbol *taken = gensym("lv_taken");
    taken->s_thing = p;  // bound to something that is no family
    struct Row {
        const char *text;
        const char *post;
    };
    const Row rows[] = {
        {"localvar", "localvar: missing or bad arguments"},
        {"localvar 5", "localvar: missing or bad arguments"},
        {"localvar lv_taken", "localvar: lv_taken: already exists"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, object_from(p, row.text));
        EXPECT_EQ(1u, console.count(row.post));
    }
    taken->s_thing = nullptr;
}

TEST_F(LocalvarObject, AssistTexts)
{
    t_object *x = object_from(p, "localvar lv_assist");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("bang Outputs, Anything Else Sets Value", assist(x, 1, 0));
    EXPECT_EQ("Value Shared by All Local localvar lv_assist Objects", assist(x, 2, 0));
}

}  // namespace

}  // namespace localvar_test
