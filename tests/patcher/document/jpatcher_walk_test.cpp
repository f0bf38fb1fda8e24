// SPDX-License-Identifier: GPL-3.0-or-later
/* The walks over a patcher's boxes and nested patchers, and what is built on them: the box walk
   flags, pre- and post-order sub-patcher walks, visited tables, the no-edit flags and the
   signal chain of a sub-patcher. */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "zol_hashtab.h"

namespace {
namespace jpatcher_walk_test {

namespace {

using namespace patcher_fixture;

// Builds small patchers, runs a walk over each with a callback that writes down what it is handed,
// and compares the record with an expected list. The callbacks get their record through the walk's
// untyped data pointer and return nonzero at a chosen target, so a table row can test both the
// order and the early end. Tests on PatcherWalks lay out their own boxes, while those on SubWalks
// share one nested layout built before each test. The later tests apply the same layout to
// settings that have to spread through nested patchers: file names, the no-edit flag and the
// signal chain.
class PatcherWalks : public PatcherTest {};

// With stop_at left null no walked object matches it, so the walk runs to its end.
struct Seen {
    std::vector<std::string> targets;
    t_object *stop_at = nullptr;
    bool refuse_known_patchers = false;
    // Calls seen so far for each patcher; used only when refuse_known_patchers is set.
    std::map<t_object *, int> patchers;
};

// Anything that is neither a patcher nor a box is read as a TestObject, so a layout walked with
// this callback must hold no other kind of object.
t_atom_long record_target(void *data, t_object *target) noexcept
{
    auto *seen = static_cast<Seen *>(data);
    if (jpatcher_is(target)) {
        seen->targets.push_back("patcher");
        // The count is read before it is raised: a patcher's first call gets 0 and goes on to the
        // stop test, its second gets 1 and is refused.
        if (seen->refuse_known_patchers && seen->patchers[target]++ > 0) return 1;
    } else if (jbox_is(target)) {
        seen->targets.push_back("box");
    } else {
        seen->targets.push_back(name_of(reinterpret_cast<TestObject *>(target)));
    }
    return target == seen->stop_at ? 1 : 0;
}

// Made in the order [zptest a] [a box holding nothing] [zpsub b]; new boxes go to the head of
// the list, so the walk meets them the other way round. An empty object box holds a
// placeholder object, so the box holding nothing is a user-interface placeholder.
struct Layout {
    t_object *top, *a, *empty, *sub;
};

// The calls sit in a braced list, which C++ evaluates from left to right. Plain function arguments
// would have no fixed order, and the walk order depends on the order of making.
Layout three_boxes(t_object *top)
{
    Layout l{top, make_box(top, "zptest a"), make_box(top, "", 0, 0, nullptr, "juibogus"),
             make_box(top, "zpsub b")};
    return l;
}

TEST_F(PatcherWalks, BoxWalkFlagsChooseTargetsAndDescent)
{
    struct Case {
        const char *name;
        int32_t flags;
        bool other_namespace;
        std::vector<std::string> want;
    };
    // The walk meets sub, then empty, then a. Flag 1 adds the "b" found inside sub right after
    // "patcher". In the last row sub is handed over twice: the first call gets 0, the second is
    // the question whether to descend and gets 1, so "b" is missing but the walk still goes on to
    // the other boxes.
    const Case cases[] = {
        {"objects, else the box", 0, false, {"patcher", "box", "a"}},
        {"boxes holding nothing passed over", 2, false, {"patcher", "a"}},
        {"the boxes themselves", 4, false, {"box", "box", "box"}},
        {"descending", 1, false, {"patcher", "b", "box", "a"}},
        {"descending into box patchers only", 1 | 8, true, {"patcher", "box", "a"}},
        {"asked before descending", 1 | 16, false, {"patcher", "patcher", "box", "a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new patcher for each row, since the namespace set below would otherwise carry over to
        // the next one.
        t_object *top = patcher();
        Layout l = three_boxes(top);
        ASSERT_NE(nullptr, l.sub);
        // With flag 8 a sub-patcher of another class namespace is reported but not entered, which
        // is why this row lists no "b".
        if (c.other_namespace)
            object_attr_setsym(jbox_get_object(l.sub), gensym("classnamespace"), gensym("gen"));
        Seen seen;
        seen.refuse_known_patchers = (c.flags & 16) != 0;
        // Null means that the walk ran to its end. The refusal in the flag 16 row does not count
        // as a stop.
        EXPECT_EQ(nullptr, jpatcher_boxwalk(top, record_target, &seen, c.flags));
        EXPECT_EQ(c.want, seen.targets);
    }
}

TEST_F(PatcherWalks, BoxWalkAnswersTheBoxWhereItStopped)
{
    t_object *top = patcher();
    Layout l = three_boxes(top);
    Seen seen;
    // The callback stops at the object inside the box, yet the walk answers the box. Flag 1 is on,
    // but the stop comes before the descent, so "b" is never recorded.
    seen.stop_at = jbox_get_object(l.sub);
    EXPECT_EQ(l.sub, jpatcher_boxwalk(top, record_target, &seen, 1));
    EXPECT_EQ((std::vector<std::string>{"patcher"}), seen.targets);
}

struct Order {
    std::vector<t_object *> seen;
    t_object *stop_at = nullptr;
};

// The data pointer comes second here, unlike in record_target. What the nonzero answer does
// depends on the walk's flags: it ends the walk, or with flag 4 only keeps it out of this
// sub-patcher.
t_atom_long record_sub(t_object *sub, void *data) noexcept
{
    auto *order = static_cast<Order *>(data);
    order->seen.push_back(sub);
    return sub == order->stop_at ? 1 : 0;
}

// top: [zpsub sub:x] holding [zpsub x], then [zpsub y]; boxes are made at the head of the
// list, so the last made is walked first.
class SubWalks : public PatcherTest {
protected:
    // The box for outer is made first so that it is walked last. The check on first must come
    // before its boxes are read, and a failed check here keeps the test body from running.
    void SetUp() override
    {
        PatcherTest::SetUp();
        top = patcher();
        outer = jbox_get_object(make_box(top, "zpsub y"));
        first = jbox_get_object(make_box(top, "zpsub sub:x"));
        ASSERT_TRUE(jpatcher_is(first));
        inner = jbox_get_object(boxes_of(first).at(0));
        ASSERT_TRUE(jpatcher_is(inner));
    }
    t_object *top = nullptr, *first = nullptr, *inner = nullptr, *outer = nullptr;
};

TEST_F(SubWalks, PreAndPostOrderAndPruning)
{
    struct Case {
        const char *name;
        int32_t flags;
        bool stop_at_first;
        int32_t answer;
        std::vector<int> want;  // 0 first, 1 inner, 2 outer
    };
    // The rows differ around first, which holds inner. Post-order gives inner before first.
    // Stopping at first answers 1 and leaves the rest unseen, while with flag 4 the same answer
    // skips inner, still reaches outer and gives 0.
    const Case cases[] = {
        {"pre-order", 0, false, 0, {0, 1, 2}},
        {"post-order", 2, false, 0, {1, 0, 2}},
        {"a nonzero answer ends the walk", 0, true, 1, {0}},
        {"with flag 4 it only prunes", 4, true, 0, {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are written as indices and turned into pointers here, in the order that the row
        // comments give.
        const t_object *ids[3] = {first, inner, outer};
        Order order;
        if (c.stop_at_first) order.stop_at = first;
        EXPECT_EQ(c.answer, jpatcher_subpatcherwalk(top, record_sub, &order, c.flags, nullptr));
        std::vector<t_object *> want;
        for (int i : c.want) want.push_back(const_cast<t_object *>(ids[i]));
        EXPECT_EQ(want, order.seen);
    }
}

struct Visits {
    std::vector<t_object *> seen;
    t_object *stop_at = nullptr;
};

// Answers 7 rather than 1, so the test can tell that the callback's own value is passed on and not
// just a yes or no.
int32_t record_visit(t_object *patcher, void *data) noexcept
{
    auto *v = static_cast<Visits *>(data);
    v->seen.push_back(patcher);
    return patcher == v->stop_at ? 7 : 0;
}

// Unlike the sub-patcher walk, this one also calls the function for the patcher it starts from, so
// top is part of each expected order unless the walk stops before reaching it.
TEST_F(SubWalks, TraverseVisitsThePatcherBeforeOrAfterItsSubPatchers)
{
    struct Case {
        const char *name;
        int32_t flags;
        int stop;  // -1 none, else an index below
        t_atom_long answer;
        std::vector<int> want;  // 0 top, 1 first, 2 inner, 3 outer
    };
    // In the last row the order is inner, then first, where the callback gives 7. Neither outer
    // nor top is reached, because with flag 2 top would come last.
    const Case cases[] = {
        {"patcher first", 0, -1, 0, {0, 1, 2, 3}},
        {"patcher last", 2, -1, 0, {2, 1, 3, 0}},
        {"stopped at the patcher", 0, 0, 7, {0}},
        {"stopped below: the patcher is never called", 2, 1, 7, {2, 1}},
    };
    const t_object *ids[4] = {top, first, inner, outer};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Visits visits;
        if (c.stop >= 0) visits.stop_at = const_cast<t_object *>(ids[c.stop]);
        // Starts at a value that no row expects, so a 0 afterwards shows that the traversal wrote
        // it.
        t_atom_long result = -1;
        jpatcher_traverse_ex(top, record_visit, &visits, &result, c.flags);
        EXPECT_EQ(c.answer, result);
        std::vector<t_object *> want;
        for (int i : c.want) want.push_back(const_cast<t_object *>(ids[i]));
        EXPECT_EQ(want, visits.seen);
    }
}

TEST_F(SubWalks, FindsTheSubPatcherOfAFileAtAnyDepth)
{
    jpatcher_setfilename(inner, "inner.zolpat", 0);
    jpatcher_setfilename(outer, "outer.zolpat", 0);
    EXPECT_EQ(inner, jpatcher_findsubpatcher_byfilename(top, gensym("inner.zolpat")));
    EXPECT_EQ(outer, jpatcher_findsubpatcher_byfilename(top, gensym("outer.zolpat")));
    EXPECT_EQ(nullptr, jpatcher_findsubpatcher_byfilename(top, gensym("none.zolpat")));
    // The search looks only below the patcher it is given: inner carries this very name and still
    // is not found from itself.
    EXPECT_EQ(nullptr, jpatcher_findsubpatcher_byfilename(inner, gensym("inner.zolpat")));
}

// Frees the cord it is handed, so the walk may not read that cord again to find the next one.
void free_cord(t_object *cord, void *count) noexcept
{
    ++*static_cast<int *>(count);
    object_free(cord);
}

TEST_F(PatcherWalks, CordsdoReachesEveryCordEvenWhenItFreesThem)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a");
    t_object *b = make_box(p, "zptest b");
    // Two cords run from a to b and one runs back, so cords from both boxes and a second cord
    // between the same pair are covered.
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, b, 0));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 1, b, 1));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, b, 0, a, 0));
    int count = 0;
    jpatcher_cordsdo(p, free_cord, &count);
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, linklist_getsize(jpatcher_cordlist(p)));
}

TEST_F(SubWalks, SubPatchersWithAFileOfTheirOwnCanBeSkipped)
{
    jpatcher_setfilename(outer, "y.zolpat", 3);
    Order order;
    // Flag 1 leaves out outer, which now has a file name; first and inner have none and are still
    // walked.
    jpatcher_subpatcherwalk(top, record_sub, &order, 1, nullptr);
    EXPECT_EQ((std::vector<t_object *>{first, inner}), order.seen);
}

// One patcher reached through two boxes: a box class whose sub-patcher is shared.
t_object *shared_patcher = nullptr;

// Gives the shared patcher at index 0 and null at any other index, so each box offers one
// sub-patcher.
void *shared_subpatcher(t_object *, t_ptr_int index, void *) noexcept
{
    return index == 0 ? shared_patcher : nullptr;
}

// The class is made on the first call and kept in a static, so both boxes hold objects of one
// class. The arguments are not used.
void *shared_new(t_symbol *, int32_t, t_atom *) noexcept
{
    static t_class *c = [] {
        t_class *made = class_new("zpshared", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(shared_subpatcher), "subpatcher", ZOL_ARG_CANT, 0);
        return made;
    }();
    return object_alloc(c);
}

t_atom_long count_patchers(t_object *patcher, void *data) noexcept
{
    ++(*static_cast<std::map<t_object *, int> *>(data))[patcher];
    return 0;
}

// Same counting under another return type: the traversal takes a callback answering int32_t, the
// sub-patcher walk one answering t_atom_long.
int32_t count_each(t_object *patcher, void *data) noexcept
{
    return static_cast<int32_t>(count_patchers(patcher, data));
}

TEST_F(PatcherWalks, PatcherReachedTwiceIsVisitedOnceWithAVisitedTable)
{
    // Registered once for the whole process, under the box namespace, where the text of a new box
    // is looked up.
    static t_class *maker = [] {
        t_class *made = class_new("zpsharedbox", as_method(shared_new), nullptr,
                                  sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    ASSERT_NE(nullptr, maker);
    shared_patcher = patcher();
    t_object *top = patcher();
    make_box(top, "zpsharedbox");
    make_box(top, "zpsharedbox");

    std::map<t_object *, int> counts;
    jpatcher_subpatcherwalk(top, count_patchers, &counts, 0, nullptr);
    // Without a visited table the patcher is counted once through each box, giving 2.
    EXPECT_EQ(2, counts[shared_patcher]);

    counts.clear();
    t_hashtab *visited = hashtab_new(0);
    hashtab_flags(visited, ZOL_OBJ_FLAG_REF);
    t_atom_long result = -1;
    // The same table is passed to both calls. The first enters top and the shared patcher, so the
    // second finds top there and does nothing.
    jpatcher_traverseunique(top, count_each, &counts, visited, &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, counts[top]);
    EXPECT_EQ(1, counts[shared_patcher]);
    // Already in the table: nothing is called and the result is left alone.
    result = 5;
    jpatcher_traverseunique(top, count_each, &counts, visited, &result);
    EXPECT_EQ(5, result);
    EXPECT_EQ(1, counts[top]);
    hashtab_chuck(visited);
    // From here on the boxes still in top answer null at every index, and the global no longer
    // points at this test's patcher.
    shared_patcher = nullptr;
}

TEST_F(SubWalks, NoEditReachesEverySubPatcherAndOnlyPleaseLiftsIt)
{
    object_method(top, gensym("noedit"));
    for (t_object *p : {top, first, inner, outer})
        EXPECT_EQ(1, object_attr_getlong(p, gensym("noedit")));
    struct Case {
        const char *word;
        t_atom_long want;
    };
    // The rows build on one another: the flag stays at 1 through the wrong words, so "please" has
    // to come last. The match is exact, and "Please" with a capital does not lift it.
    const Case cases[] = {{"pretty", 1}, {"", 1}, {"Please", 1}, {"please", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        object_method(top, gensym("allowedit"), gensym(c.word));
        for (t_object *p : {top, first, inner, outer})
            EXPECT_EQ(c.want, object_attr_getlong(p, gensym("noedit")));
    }
}

TEST_F(SubWalks, NoEditAttributeCanOnlyBeSet)
{
    // Clearing is refused while the flag is still 0 as well as after it is set. Reading inner
    // shows that setting it on top reaches two levels down.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setlong(top, gensym("noedit"), 0));
    EXPECT_EQ(0, object_attr_getlong(inner, gensym("noedit")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(top, gensym("noedit"), 1));
    EXPECT_EQ(1, object_attr_getlong(inner, gensym("noedit")));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setlong(top, gensym("noedit"), 0));
    EXPECT_EQ(1, object_attr_getlong(inner, gensym("noedit")));
}

TEST_F(SubWalks, UneditedAbstractionReadsNoEdit)
{
    // No-edit is never set here; it follows from first being an abstraction. It covers inner,
    // which lies inside first, but not its neighbour outer, and marking the abstraction as edited
    // lifts it from first.
    jpatcher_setabstraction(first, 1);
    EXPECT_EQ(1, object_attr_getlong(first, gensym("noedit")));
    EXPECT_EQ(1, object_attr_getlong(inner, gensym("noedit")));
    EXPECT_EQ(0, object_attr_getlong(outer, gensym("noedit")));
    object_attr_setlong(first, gensym("editedabstraction"), 1);
    EXPECT_EQ(0, object_attr_getlong(first, gensym("noedit")));
}

// The object header comes first because the record is used as a t_object. The log is held by
// pointer since object_alloc runs no C++ constructors, which a vector member would need.
struct Chain {
    t_object ob;
    std::vector<std::string> *heard;
};

void *chain_ref(Chain *x, t_object *) noexcept
{
    x->heard->push_back("refpatcher");
    return nullptr;
}

void *chain_deref(Chain *x, t_object *) noexcept
{
    x->heard->push_back("derefpatcher");
    return nullptr;
}

// The caller keeps the log and must let it outlive the chain, whose methods write to it without a
// null check.
Chain *new_chain(std::vector<std::string> *heard)
{
    static t_class *c = [] {
        t_class *made = class_new("zpchain", nullptr, nullptr, sizeof(Chain), nullptr, 0);
        class_addmethod(made, as_method(chain_ref), "refpatcher", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(chain_deref), "derefpatcher", ZOL_ARG_CANT, 0);
        return made;
    }();
    auto *x = static_cast<Chain *>(object_alloc(c));
    x->heard = heard;
    return x;
}

TEST_F(SubWalks, SignalChainIsSetOnceAndFoundFromBelow)
{
    std::vector<std::string> heard;
    Chain *a = new_chain(&heard);
    Chain *b = new_chain(&heard);
    object_method(top, gensym("setdspchain"), a);
    object_method(top, gensym("setdspchain"), a);
    // Setting the same chain again adds no second reference. Switching to b then lets go of one
    // chain before taking the next, as the log's order shows.
    EXPECT_EQ((std::vector<std::string>{"refpatcher"}), heard);
    EXPECT_EQ(static_cast<void *>(a), object_method(inner, gensym("getdspchain")));
    object_method(top, gensym("setdspchain"), b);
    EXPECT_EQ((std::vector<std::string>{"refpatcher", "derefpatcher", "refpatcher"}), heard);
    EXPECT_EQ(static_cast<void *>(b), object_method(first, gensym("getdspchain")));
    // Cleared before the chains are freed, so that top is not left holding a pointer to b.
    object_method(top, gensym("setdspchain"), nullptr);
    object_free(a);
    object_free(b);
}

}  // namespace

}  // namespace jpatcher_walk_test
}  // namespace
