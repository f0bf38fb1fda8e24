// SPDX-License-Identifier: GPL-3.0-or-later
/* Linked lists: inserting, reordering, sorting, searching, ownership flags, removal during
   iteration on one thread and on two, locking kinds, read-only mode, the class's messages and
   null lists. Objects are either counted test objects (frees are seen) or fake pointers, which
   the list must never free or message. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/counted_object.h"
#include "kernel/data/containers/linklist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/thread_gates.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {
namespace linklist_test {

namespace {

using counted::Counted;
using counted::fake;
using thread_gates::Gate;
using thread_gates::HangGuard;

// Returns the list's items in order as a vector, so that tests can compare a whole list with one
// EXPECT_EQ. An empty list returns before linklist_makearray is asked, because that call answers
// -1 for an empty list, as ReadingCalls checks.
std::vector<void *> contents(t_linklist *x)
{
    std::vector<void *> all(static_cast<size_t>(linklist_getsize(x)));
    if (all.empty()) return all;
    t_atom_long n = linklist_makearray(x, all.data(), static_cast<t_atom_long>(all.size()));
    // A negative answer becomes size 0 before the cast. Cast straight to size_t, -1 would turn
    // into a huge number and resize would throw instead of letting the comparison fail.
    all.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return all;
}

// Numbers start at 1, so index i of the result holds fake(i + 1): fakes(3) is fake(1), fake(2),
// fake(3). The pointers differ and ascend, which the sorting and shuffling tests rely on.
std::vector<void *> fakes(int n)
{
    std::vector<void *> all;
    for (int i = 1; i <= n; ++i) all.push_back(fake(static_cast<uintptr_t>(i)));
    return all;
}

// The list keeps its default flags, under which real objects would be freed with it. The caller
// owns the list and frees it, mostly through a ListGuard.
t_linklist *list_of(const std::vector<void *> &objects)
{
    t_linklist *x = linklist_new();
    for (void *object : objects) linklist_append(x, object);
    return x;
}

// Frees the list at scope end; its objects follow the list's flags.
struct ListGuard {
    // The guard owns this list. Copying a guard would free the list twice, and a list already
    // given to linklist_chuck or object_free must not be held by one.
    t_linklist *x;
    ~ListGuard() { object_free(x); }
};

TEST(Linklist, InsertIndexAnswersTheIndexItReached)
{
    // The answered index and the place the item lands in can differ. With three items and index 5,
    // the new item goes to position 3, yet the call answers 2. With index 2 the answer is also 2,
    // but the item goes in before the old last one. A negative index counts as 0.
    struct Case { int size; t_atom_long index; t_atom_long reached; size_t position; };
    const Case cases[] = {
        {3, 5, 2, 3}, {3, 3, 2, 3}, {3, 2, 2, 2}, {3, 1, 1, 1},
        {3, 0, 0, 0}, {3, -1, 0, 0}, {0, 0, 0, 0}, {0, 4, 0, 0},
    };
    void *added = fake(99);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " index " << c.index);
        std::vector<void *> want = fakes(c.size);
        ListGuard list{list_of(want)};
        EXPECT_EQ(c.reached, linklist_insertindex(list.x, added, c.index));
        // The same insertion is made in the plain vector, which then serves as the expected order.
        want.insert(want.begin() + static_cast<ptrdiff_t>(c.position), added);
        EXPECT_EQ(want, contents(list.x));
    }
}

TEST(Linklist, RotateMovesTailOrHead)
{
    struct Case { int size; t_atom_long n; };
    const Case cases[] = {{3, 1}, {3, -1}, {3, 0}, {3, 3}, {3, 4}, {3, -5}, {1, 2}, {0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " by " << c.n);
        std::vector<void *> want = fakes(c.size);
        ListGuard list{list_of(want)};
        linklist_rotate(list.x, c.n);
        // An empty list would divide by zero below, and a single item has nowhere to move, so both
        // must simply stay as they were.
        if (c.size > 1) {
            // One step right moves the tail first: std::rotate by size - n.
            t_atom_long left = ((-c.n) % c.size + c.size) % c.size;
            // Adding size after the first remainder keeps the result from being negative. For size
            // 3 and n 4, -4 % 3 is -1, plus 3 is 2, so rotating left by 2 turns 1 2 3 into 3 1 2,
            // the same as one step right. For n -5 the sum is 5 % 3 = 2 again.
            std::rotate(want.begin(), want.begin() + left, want.end());
        }
        EXPECT_EQ(want, contents(list.x));
        void *last = nullptr;
        linklist_last(list.x, &last);
        EXPECT_EQ(want.empty() ? nullptr : want.back(), last);  // tail link kept right
    }
}

// Taking out an object held once searches from both ends: every position of even and odd
// lengths must be reached, and a missing object changes nothing.
TEST(Linklist, ChuckUniqueTakesOutFromAnyPosition)
{
    // Size 0 has only the missing-object case. Sizes 5 and 6 give an odd length with one middle
    // item and an even length with two, where searches coming from both ends meet or cross.
    for (int size : {0, 1, 2, 5, 6}) {
        for (int at = 0; at <= size; ++at) {  // at == size: an object not in the list
            SCOPED_TRACE(testing::Message() << "size " << size << " at " << at);
            std::vector<void *> want = fakes(size);
            ListGuard list{list_of(want)};
            // The data flag makes the list treat its items as plain pointers, neither freed nor
            // messaged, which is what fake pointers need.
            linklist_flags(list.x, ZOL_OBJ_FLAG_DATA);
            void *gone = at < size ? want[static_cast<size_t>(at)] : fake(99);
            EXPECT_EQ(at < size ? ZOL_ERR_NONE : ZOL_ERR_GENERIC,
                      linklist_chuckunique(list.x, gone));
            if (at < size) want.erase(want.begin() + at);
            EXPECT_EQ(want, contents(list.x));
            // Taking out the last item has to move the tail link to the one before it, or to null
            // when nothing is left. Reading the items from the front would not show a stale tail.
            void *last = nullptr;
            linklist_last(list.x, &last);
            EXPECT_EQ(want.empty() ? nullptr : want.back(), last);
        }
    }
}

// Taken out in list order, the items that come next are those after it; taken from the back,
// those before it, nearest first. At most count are answered, and a missing object answers -1
// and changes nothing.
TEST(Linklist, ChuckUniqueAheadAnswersTheItemsThatComeNext)
{
    struct Case {
        int size;
        int at;  // at == size: an object not in the list
        int count;
        std::vector<int> ahead;  // fake numbers, nearest first
    };
    // The direction depends on whether anything follows the removed item. Position 3 of 5 removes
    // fake(4), and only fake(5) follows, so one item is answered although four were asked for; the
    // rest is not made up from the front. Position 4 removes the last item, so the answer turns
    // backwards: 4, 3, 2.
    const Case cases[] = {
        {1, 0, 3, {}},
        {5, 0, 3, {2, 3, 4}},
        {5, 0, 9, {2, 3, 4, 5}},
        {5, 2, 2, {4, 5}},
        {5, 3, 4, {5}},
        {5, 4, 3, {4, 3, 2}},
        {5, 4, 0, {}},
        {2, 1, 3, {1}},
        {5, 5, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.at);
        std::vector<void *> want = fakes(c.size);
        ListGuard list{list_of(want)};
        linklist_flags(list.x, ZOL_OBJ_FLAG_DATA);
        void *gone = c.at < c.size ? want[static_cast<size_t>(c.at)] : fake(99);
        // Ten places are enough for the largest count, 9. The filler fake(77) is in none of the
        // lists, so a place that was counted as filled but not written shows up in the comparison.
        std::vector<void *> ahead(10, fake(77));
        const int32_t filled = linklist_chuckunique_ahead(list.x, gone, ahead.data(), c.count);
        if (c.at < c.size) {
            want.erase(want.begin() + c.at);
            std::vector<void *> expected;
            for (int n : c.ahead) expected.push_back(fake(static_cast<uintptr_t>(n)));
            // This must stop the test on a mismatch, because the resize below trusts the count; -1
            // cast to size_t would be a huge size.
            ASSERT_EQ(static_cast<int32_t>(expected.size()), filled);
            ahead.resize(static_cast<size_t>(filled));
            EXPECT_EQ(expected, ahead);
        } else {
            // A missing object answers -1, which keeps it apart from 0, the answer when the object
            // was taken out but nothing comes next or nothing was asked for.
            EXPECT_EQ(-1, filled);
        }
        EXPECT_EQ(want, contents(list.x));
    }
}

struct AheadRun {
    t_linklist *list;
    // Needs room for the two entries the callback asks for before the walk starts, since only its
    // data pointer is handed on.
    std::vector<void *> ahead;
    int32_t filled;
};

// Visiting the second item, the third (held as the walk's next) is taken out and only marked;
// taking out the first then answers the items after it without the marked one.
void *chuck_ahead_during_visit(void *object, AheadRun *run)
{
    // Acts on one visit only. At this point fake(1) has been visited, fake(2) is current and
    // fake(3) is the element the walk will step to.
    if (object != fake(2)) return nullptr;
    linklist_chuckunique(run->list, fake(3));
    // From fake(1) the items after it are 2, 3, 4, 5. The 3 is still linked but marked, so it is
    // passed over and the two answered are 2 and 4.
    run->filled = linklist_chuckunique_ahead(run->list, fake(1), run->ahead.data(), 2);
    return nullptr;
}

TEST(Linklist, ChuckUniqueAheadPassesOverItemsTakenOutDuringAWalk)
{
    AheadRun run{list_of(fakes(5)), std::vector<void *>(2), 0};
    ListGuard guard{run.list};
    linklist_flags(run.list, ZOL_OBJ_FLAG_DATA);
    linklist_funall(run.list, as_method(chuck_ahead_during_visit), &run);
    // The vector was made with two entries, so the count must be checked on its own; a short
    // answer would leave a null in the comparison below.
    ASSERT_EQ(2, run.filled);
    EXPECT_EQ((std::vector<void *>{fake(2), fake(4)}), run.ahead);
    // Once the walk is over the marked item is gone as well, so both 1 and 3 are missing.
    EXPECT_EQ((std::vector<void *>{fake(2), fake(4), fake(5)}), contents(run.list));
}

// A list that keeps where each item is must stay right through every call that moves items or
// changes what an element holds: after each, every item is taken out in turn from the middle
// outwards, the rest keeping their order, and taking one out twice fails the second time.
void *chuck_third_during_visit(void *object, t_linklist *x)
{
    // Taking out the walk's next element leaves it linked but marked until the walk ends, so the
    // record of where items are must drop it although its element is still in the chain.
    if (object == fake(2)) linklist_chuckunique(x, fake(3));  // held as the walk's next
    return nullptr;
}

TEST(Linklist, KeyedListTakesOutTheRightItemAfterEveryChange)
{
    // The changes are lambdas without captures, because only those convert to a plain function
    // pointer. They all start from the items fake(1) to fake(7).
    struct Case {
        const char *name;
        void (*change)(t_linklist *);
    };
    const Case cases[] = {
        {"none", [](t_linklist *) {}},
        {"swap", [](t_linklist *x) { linklist_swap(x, 1, 4); }},
        {"shuffle", [](t_linklist *x) { linklist_shuffle(x); }},
        {"substitute", [](t_linklist *x) { linklist_substitute(x, fake(3), fake(30)); }},
        {"move", [](t_linklist *x) { linklist_movebeforeobjptr(x, fake(6), fake(2)); }},
        {"rotate", [](t_linklist *x) { linklist_rotate(x, 2); }},
        {"reverse", [](t_linklist *x) { linklist_reverse(x); }},
        {"to back by chuck and insert",
         [](t_linklist *x) {
             // The item leaves and comes back at index 0, ahead of the six others, so the place
             // recorded for it has to be dropped and set anew.
             linklist_chuckobject(x, fake(4));
             linklist_insertindex(x, fake(4), 0);
         }},
        {"deleteindex", [](t_linklist *x) { linklist_deleteindex(x, 2); }},
        {"insert before", [](t_linklist *x) { linklist_insertbeforeobjptr(x, fake(8), fake(5)); }},
        {"removed while walked",
         [](t_linklist *x) { linklist_funall(x, as_method(chuck_third_during_visit), x); }},
        {"clear and refill",
         [](t_linklist *x) {
             // The same seven pointers return after the clear. A record left over from before it
             // would lead to an element that no longer exists.
             linklist_clear(x);
             for (void *object : fakes(7)) linklist_append(x, object);
         }},
        {"keyed late", [](t_linklist *) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListGuard list{linklist_new()};
        linklist_flags(list.x, ZOL_OBJ_FLAG_DATA);
        // This one case turns keying on after the list is filled, so linklist_keyobjects has to
        // take in the items already there. The other cases are keyed while empty and have to
        // record each append.
        const bool late = std::string(c.name) == "keyed late";
        if (!late) linklist_keyobjects(list.x);
        for (void *object : fakes(7)) linklist_append(list.x, object);
        if (late) linklist_keyobjects(list.x);
        c.change(list.x);
        // The starting order is read back from the list, since a shuffle has no order known in
        // advance. Whether the calls give the right order is checked in ReorderingCalls; here only
        // removal by object is.
        std::vector<void *> want = contents(list.x);
        ASSERT_FALSE(want.empty());
        while (!want.empty()) {
            // From the unchanged list 1 to 7 the indexes taken are 3, 3, 2, 2, 1, 1, 0, which
            // removes 4, 5, 3, 6, 2, 7, 1. Middle items have neighbours on both sides, so a wrong
            // element shows up as a wrong order.
            const size_t middle = want.size() / 2;
            void *gone = want[middle];
            // Stops at the first failure, because the loop's later steps would otherwise compare
            // against a vector that no longer matches the list.
            ASSERT_EQ(ZOL_ERR_NONE, linklist_chuckunique(list.x, gone));
            want.erase(want.begin() + static_cast<ptrdiff_t>(middle));
            ASSERT_EQ(want, contents(list.x));
            EXPECT_EQ(static_cast<t_atom_long>(want.size()), linklist_getsize(list.x));
            EXPECT_EQ(ZOL_ERR_GENERIC, linklist_chuckunique(list.x, gone));
        }
        // Preset to a non-null pointer, so that the null read afterwards proves the call wrote the
        // answer.
        void *last = fake(77);
        linklist_last(list.x, &last);
        EXPECT_EQ(nullptr, last);
    }
}

// An item listed twice in a keyed list: each removal takes out one of them, and the other is
// still found afterwards, whichever went first.
TEST(Linklist, KeyedListFindsAnItemListedTwice)
{
    for (const bool newer_first : {true, false}) {
        SCOPED_TRACE(newer_first ? "newer first" : "older first");
        ListGuard list{linklist_new()};
        linklist_flags(list.x, ZOL_OBJ_FLAG_DATA);
        linklist_keyobjects(list.x);
        for (void *object : {fake(1), fake(2), fake(3), fake(2), fake(4)})
            linklist_append(list.x, object);
        // The list is 1 2 3 2 4, so index 3 is the later fake(2) and index 1 the earlier one.
        // Deleting by index chooses which of the two goes, which removal by object could not do.
        linklist_deleteindex(list.x, newer_first ? 3 : 1);
        EXPECT_EQ(newer_first ? (std::vector<void *>{fake(1), fake(2), fake(3), fake(4)})
                              : (std::vector<void *>{fake(1), fake(3), fake(2), fake(4)}),
                  contents(list.x));
        // Whichever of the two is left must be found now. If the record had pointed at the deleted
        // element, this would fail or follow a dead link. Both runs end at 1 3 4.
        EXPECT_EQ(ZOL_ERR_NONE, linklist_chuckunique(list.x, fake(2)));
        EXPECT_EQ((std::vector<void *>{fake(1), fake(3), fake(4)}), contents(list.x));
        EXPECT_EQ(ZOL_ERR_GENERIC, linklist_chuckunique(list.x, fake(2)));
    }
}

// Many items, taken out from the middle in a scattered order: the table grows, and its runs
// shift back on every removal, so each item must still lead to its own element.
TEST(Linklist, KeyedListTakesOutThousandsInScatteredOrder)
{
    const int n = 5000;
    ListGuard list{linklist_new()};
    linklist_flags(list.x, ZOL_OBJ_FLAG_DATA);
    linklist_keyobjects(list.x);
    std::vector<void *> order = fakes(n);
    for (void *object : order) linklist_append(list.x, object);
    // One entry more than the number of items, so that it can be indexed by fake number, which
    // starts at 1. Entry 0 is not used.
    std::vector<bool> listed(static_cast<size_t>(n) + 1, true);
    for (int i = 0; i < n; ++i) {
        // Since 7919 and 5000 share no factor, i * 7919 % 5000 takes each value from 0 to 4999
        // once, so each item is removed exactly once. The order starts in the middle and jumps: i
        // = 0 gives 2500 + 1 = 2501, and i = 1 gives 10419 % 5000 + 1 = 420.
        const auto k = static_cast<size_t>((int64_t{i} * 7919 + n / 2) % n) + 1;
        ASSERT_EQ(ZOL_ERR_NONE, linklist_chuckunique(list.x, fake(k))) << k;
        listed[k] = false;
        // Comparing the whole list takes time in proportion to its length, so it is done only at i
        // = 0, 997, 1994, 2991, 3988 and 4985. Between those, the ASSERT on each removal is the
        // check.
        if (i % 997 == 0) {
            std::vector<void *> want;
            for (size_t j = 1; j <= static_cast<size_t>(n); ++j) {
                if (listed[j]) want.push_back(fake(j));
            }
            ASSERT_EQ(want, contents(list.x));
        }
    }
    EXPECT_EQ(0, linklist_getsize(list.x));
}

struct Keyed {
    // The only field compared. Items with equal keys are still told apart by their address, which
    // is how the test sees whether their order was kept.
    int key;
    int order;
};

// Answers 1 when a may stand before b, and equal keys count as such. That is the kind of
// comparison for which linklist_sort must leave equal items in the order they came.
int32_t key_at_most(void *a, void *b)
{
    return static_cast<Keyed *>(a)->key <= static_cast<Keyed *>(b)->key;
}

TEST(Linklist, SortIsStableWhenEqualCompareTrue)
{
    // Covers an empty list, a single item, sorted and reversed input, many repeats, all keys
    // equal, and a longer mixed run whose length of 13 is not a power of two.
    const std::vector<std::vector<int>> inputs = {
        {}, {4}, {1, 2, 3}, {3, 2, 1}, {2, 1, 2, 1, 2, 1, 0},
        {5, 5, 5, 5}, {9, 3, 7, 3, 1, 9, 0, 3, 8, 2, 2, 6, 4}};
    for (const std::vector<int> &keys : inputs) {
        SCOPED_TRACE(testing::Message() << keys.size() << " keys");
        std::vector<Keyed> items;
        for (size_t i = 0; i < keys.size(); ++i) items.push_back({keys[i], int(i)});
        ListGuard list{linklist_new()};
        // Addresses are taken only once the vector is complete. A push_back after this could move
        // the items and leave the list holding dangling pointers.
        for (Keyed &item : items) linklist_append(list.x, &item);
        linklist_sort(list.x, key_at_most);

        std::vector<Keyed *> want;
        for (Keyed &item : items) want.push_back(&item);
        // The standard sort needs a strict less-than, while the list's comparison answers true on
        // equality. Both keep equal keys in input order, so the two results must match pointer for
        // pointer.
        std::stable_sort(want.begin(), want.end(),
                         [](Keyed *a, Keyed *b) { return a->key < b->key; });
        std::vector<void *> got = contents(list.x);
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], got[i]) << "at " << i;
        // The same comparison is used as for sorting, so neighbours with equal keys still count as
        // sorted. The inputs with no item and one item must answer 1 as well.
        EXPECT_EQ(1, linklist_issorted(list.x, key_at_most));
        // The back links are rebuilt too: walk from the tail.
        void *at = nullptr;
        linklist_last(list.x, &at);
        // The index is unsigned, so it is tested before it is lowered: for three items the body
        // sees 2, 1, 0 and the loop ends without wrapping round.
        for (size_t i = got.size(); i-- > 0;) {
            EXPECT_EQ(got[i], at);
            // The same variable is both the object to start from and the place for the answer, so
            // linklist_prev has to be done with the one before it writes the other.
            linklist_prev(list.x, at, &at);
        }
    }
}

TEST(Linklist, ReorderingCalls)
{
    std::vector<void *> base = fakes(4);  // a b c d
    // The letters are used in the expected orders below. The lambdas can't capture them, so they
    // receive base as v, where v[0] is a and v[3] is d, and write e as fake(50).
    void *a = base[0], *b = base[1], *c = base[2], *d = base[3], *e = fake(50);
    struct Case {
        const char *name;
        void (*change)(t_linklist *, const std::vector<void *> &);
        std::vector<void *> want;
    };
    // Index 4 is one past the last of four items, so that swap must do nothing, not act on the
    // last item.
    const Case cases[] = {
        {"reverse", [](t_linklist *x, const std::vector<void *> &) { linklist_reverse(x); },
         {d, c, b, a}},
        {"swap 0 3", [](t_linklist *x, const std::vector<void *> &) { linklist_swap(x, 0, 3); },
         {d, b, c, a}},
        {"swap past end",
         [](t_linklist *x, const std::vector<void *> &) { linklist_swap(x, 0, 4); },
         {a, b, c, d}},
        {"move d before b",
         [](t_linklist *x, const std::vector<void *> &v) {
             // The object to move comes first and the one to move it next to comes second; a
             // non-null answer means the move was made.
             EXPECT_NE(nullptr, linklist_movebeforeobjptr(x, v[3], v[1]));
         },
         {a, d, b, c}},
        {"move a after c",
         [](t_linklist *x, const std::vector<void *> &v) {
             EXPECT_NE(nullptr, linklist_moveafterobjptr(x, v[0], v[2]));
         },
         {b, c, a, d}},
        {"move onto itself",
         [](t_linklist *x, const std::vector<void *> &v) {
             // Both refusals answer null: an object can't be placed relative to itself, and
             // fake(77) is not in the list. The unchanged order below shows that a was not
             // unlinked before the refusal.
             EXPECT_EQ(nullptr, linklist_moveafterobjptr(x, v[0], v[0]));
             EXPECT_EQ(nullptr, linklist_moveafterobjptr(x, v[0], fake(77)));
         },
         {a, b, c, d}},
        {"insert e before c",
         [](t_linklist *x, const std::vector<void *> &v) {
             EXPECT_NE(nullptr, linklist_insertbeforeobjptr(x, fake(50), v[2]));
         },
         {a, b, e, c, d}},
        {"insert e after d",
         [](t_linklist *x, const std::vector<void *> &v) {
             EXPECT_NE(nullptr, linklist_insertafterobjptr(x, fake(50), v[3]));
             // With no such item to insert after, the new one must not fall back to the end of the
             // list, so fake(51) is missing from the expected order.
             EXPECT_EQ(nullptr, linklist_insertafterobjptr(x, fake(51), fake(77)));
         },
         {a, b, c, d, e}},
        {"substitute b",
         [](t_linklist *x, const std::vector<void *> &v) {
             EXPECT_EQ(ZOL_ERR_NONE, linklist_substitute(x, v[1], fake(50)));
             // Nothing is replaced when the old object is missing, and the replacement is not
             // added instead: e appears once in the expected order.
             EXPECT_EQ(ZOL_ERR_GENERIC, linklist_substitute(x, fake(77), fake(50)));
         },
         {a, e, c, d}},
        {"appendunique",
         [](t_linklist *x, const std::vector<void *> &v) {
             // c is already listed and so is not added a second time, while fake(50) is new and
             // goes to the end.
             linklist_appendunique(x, v[2]);
             linklist_appendunique(x, fake(50));
         },
         {a, b, c, d, e}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh list for each case, so that no case starts from the order the one before it
        // left.
        ListGuard list{list_of(base)};
        k.change(list.x, base);
        EXPECT_EQ(k.want, contents(list.x));
    }
}

TEST(Linklist, ShuffleKeepsEveryObject)
{
    std::vector<void *> base = fakes(40);
    ListGuard list{list_of(base)};
    linklist_shuffle(list.x);
    std::vector<void *> got = contents(list.x);
    EXPECT_NE(base, got);  // one order in 40! keeps the original
    // The fakes ascend by address, so sorting brings back the original order only if the shuffle
    // lost no item and listed none twice.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(base, got);
}

TEST(Linklist, ReadingCalls)
{
    std::vector<void *> base = fakes(3);
    ListGuard list{list_of(base)};
    struct Case { t_atom_long index; void *want; };
    // Index 3 equals the size and is already out of range, and -1 is out of range too, not a way
    // to name the last item.
    const Case cases[] = {{0, base[0]}, {2, base[2]}, {3, nullptr}, {-1, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.want, linklist_getindex(list.x, c.index));
    }
    EXPECT_EQ(2, linklist_objptr2index(list.x, base[2]));
    EXPECT_EQ(-1, linklist_objptr2index(list.x, fake(77)));

    // Walk forward and back through the cache.
    std::vector<void *> walked;
    // linklist_next writes null after the last item, which ends the loop. It reads the current
    // object and writes the next into the same variable.
    for (void *at = base[0]; at; linklist_next(list.x, at, &at)) walked.push_back(at);
    EXPECT_EQ(base, walked);
    // Preset to non-null, so that the null after linklist_prev shows that the call wrote it: the
    // first item has none before it, and that is no error.
    void *out = fake(1);
    EXPECT_EQ(ZOL_ERR_NONE, linklist_prev(list.x, base[0], &out));
    EXPECT_EQ(nullptr, out);
    // An object that is not in the list also gives no error here, only a null answer, so the
    // caller has to look at the answer and not at the code.
    EXPECT_EQ(ZOL_ERR_NONE, linklist_next(list.x, fake(77), &out));
    EXPECT_EQ(nullptr, out);

    void *two[2] = {};
    // The count limits how much is written. Of three items only the first two are copied, and the
    // answer is the number copied.
    EXPECT_EQ(2, linklist_makearray(list.x, two, 2));
    EXPECT_EQ(base[1], two[1]);
    EXPECT_EQ(-1, linklist_makearray(list.x, nullptr, 2));
    t_atom atoms[4];
    // There is room for four atoms but there are three items, so the answer is 3 and only the
    // first three atoms may be read.
    EXPECT_EQ(3, linklist_toatoms(list.x, 4, atoms));
    EXPECT_EQ(atomtype_obj, atom_gettype(&atoms[2]));
    EXPECT_EQ(base[2], atom_getobj(&atoms[2]));

    ListGuard empty{linklist_new()};
    // An empty list answers -1 rather than 0 here, the same as a missing buffer does. Callers that
    // count on a size have to handle this.
    EXPECT_EQ(-1, linklist_makearray(empty.x, two, 2));
    EXPECT_EQ(-1, linklist_toatoms(empty.x, 4, atoms));
    EXPECT_EQ(ZOL_ERR_NONE, linklist_last(empty.x, &out));
    EXPECT_EQ(nullptr, out);
}

struct Range {
    // Both bounds are included, and both are addresses divided by 16, which for a fake pointer
    // gives its number.
    uintptr_t low;
    uintptr_t high;
};

int32_t in_range(void *object, void *argument)
{
    auto *r = static_cast<Range *>(argument);
    // The cases below need fake(3) to come out as 3 here. Real objects have addresses too, so
    // PruneRemovesWhatPassesAndFreesByMode uses the same test with both bounds set to one object's
    // address divided by 16.
    auto n = reinterpret_cast<uintptr_t>(object) / 16;
    return n >= r->low && n <= r->high;
}

// Compares the pointers themselves and never follows them, so it can be used on fakes. Equal
// pointers answer 1, as in key_at_most.
int32_t ascending(void *a, void *b)
{
    return reinterpret_cast<uintptr_t>(a) <= reinterpret_cast<uintptr_t>(b);
}

TEST(Linklist, SearchingCalls)
{
    std::vector<void *> base = fakes(6);
    ListGuard list{list_of(base)};
    struct Case { Range range; t_atom_long first; size_t matches; };
    // For the range 3 to 4 the first match is index 2 and there are two matches. For 7 to 9
    // nothing matches, so the index is -1 and both the found object and the found list must be
    // null.
    const Case cases[] = {{{3, 4}, 2, 2}, {{1, 6}, 0, 6}, {{7, 9}, -1, 0}, {{6, 6}, 5, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.range.low << ".." << c.range.high);
        // The search takes its argument as a plain void pointer, while c is const, so a copy is
        // passed.
        Range range = c.range;
        void *found = fake(99);
        EXPECT_EQ(c.first, linklist_findfirst(list.x, &found, in_range, &range));
        EXPECT_EQ(c.first < 0 ? nullptr : base[c.first], found);
        auto *all = reinterpret_cast<t_linklist *>(fake(9));  // must be overwritten
        linklist_findall(list.x, &all, in_range, &range);
        if (c.matches == 0) {
            // No match gives a null list, not an empty one, so the result must be tested before it
            // is used and there is nothing to release.
            EXPECT_EQ(nullptr, all);
        } else {
            std::vector<void *> want(base.begin() + c.first,
                                     base.begin() + c.first + static_cast<ptrdiff_t>(c.matches));
            EXPECT_EQ(want, contents(all));
            // The matches come in a new list which the caller must release. Chucking it leaves the
            // items alone, which matters because the searched list still holds them.
            linklist_chuck(all);
        }
    }
    EXPECT_EQ(1, linklist_match(base[0], base[0]));
    EXPECT_EQ(0, linklist_match(base[0], base[1]));

    ListGuard sorted{linklist_new()};
    // Going in as 5, 1, 4, 2, 3, the items must end up as 1 to 5, which takes insertion at the
    // front, in the middle and at the end of what is there.
    for (uintptr_t n : {5, 1, 4, 2, 3}) linklist_insert_sorted(sorted.x, fake(n), ascending);
    EXPECT_EQ(fakes(5), contents(sorted.x));
    EXPECT_EQ(1, linklist_issorted(sorted.x, ascending));
    linklist_reverse(sorted.x);
    EXPECT_EQ(0, linklist_issorted(sorted.x, ascending));
}

TEST(Linklist, PruneRemovesWhatPassesAndFreesByMode)
{
    struct Case { t_atom_long mode; int want_frees; };
    const Case cases[] = {{0, 2}, {ZOL_LINKLIST_PRUNE_CHUCK, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // One counter per object, declared before the list guard so that it outlives the list. The
        // guard frees the three remaining objects at the end of the scope, and each of those
        // writes to its counter.
        int frees[5] = {};
        std::vector<Counted *> objects;
        ListGuard list{linklist_new()};
        for (int &f : frees) {
            objects.push_back(counted::make(&f));
            linklist_append(list.x, objects.back());
        }
        // Prune objects 1 and 3 by address.
        Range range{reinterpret_cast<uintptr_t>(objects[1]) / 16,
                    reinterpret_cast<uintptr_t>(objects[1]) / 16};
        EXPECT_EQ(1, linklist_prune(list.x, in_range, &range, c.mode));
        // The range is set anew from the third object's neighbour in the vector, objects[3]. Its
        // address is read while it is still alive, as only objects[1] has been pruned so far.
        range = {reinterpret_cast<uintptr_t>(objects[3]) / 16,
                 reinterpret_cast<uintptr_t>(objects[3]) / 16};
        EXPECT_EQ(1, linklist_prune(list.x, in_range, &range, c.mode));
        EXPECT_EQ(3, linklist_getsize(list.x));
        // Mode 0 frees the two pruned objects, giving 2; the chuck mode only unlinks them, giving
        // 0.
        EXPECT_EQ(c.want_frees, frees[1] + frees[3]);
        EXPECT_EQ(0, frees[0] + frees[2] + frees[4]);
        // With the chuck mode the two objects have left the list alive and nobody else holds them,
        // so the test frees them. In mode 0 they are already gone.
        if (c.mode) {
            object_free(objects[1]);
            object_free(objects[3]);
        }
    }
}

// Taking items off the front hands each one over unfreed, even from an owning list, keeps the
// rest in order and passes null items through; an empty or missing list answers false.
TEST(Linklist, TakeFirstHandsItemsOverFrontFirst)
{
    int frees = 0;
    Counted *owned = counted::make(&frees);
    t_linklist *x = linklist_new();
    ListGuard guard{x};
    linklist_append(x, owned);
    // A null item is a real entry. When it is taken, the answer is true and the object null, so
    // only the returned truth value tells it from an empty list.
    linklist_append(x, nullptr);
    linklist_append(x, fake(2));
    void *taken = fake(9);
    ASSERT_TRUE(linklist_takefirst(x, &taken));
    EXPECT_EQ(static_cast<void *>(owned), taken);
    EXPECT_EQ((std::vector<void *>{nullptr, fake(2)}), contents(x));
    ASSERT_TRUE(linklist_takefirst(x, &taken));
    EXPECT_EQ(nullptr, taken);
    ASSERT_TRUE(linklist_takefirst(x, &taken));
    EXPECT_EQ(fake(2), taken);
    // On an empty list the out pointer is set to null as well, so fake(2) from the call before
    // does not linger in it.
    EXPECT_FALSE(linklist_takefirst(x, &taken));
    EXPECT_EQ(nullptr, taken);
    EXPECT_EQ(0, linklist_getsize(x));
    EXPECT_FALSE(linklist_takefirst(nullptr, &taken));
    // The list had its default flags, under which deleting would have freed the object. Still no
    // free has happened, so the object now belongs to whoever took it.
    EXPECT_EQ(0, frees);
    object_free(owned);
    EXPECT_EQ(1, frees);
}

TEST(Linklist, OwnershipFlagsDecideWhatIsFreed)
{
    enum Removal { clear, deleteindex, chuckindex, chuckptr, listfree };
    struct Case {
        const char *name;
        // With list flags 0 the list owns its items. An element's own flag can still exempt that
        // one item, which the last two cases check.
        int32_t listflags;
        int32_t elementflags;
        Removal removal;
        bool freed;
    };
    const Case cases[] = {
        {"owning clear", 0, 0, clear, true},
        {"owning delete", 0, 0, deleteindex, true},
        {"owning chuckindex", 0, 0, chuckindex, false},
        {"owning chuckptr", 0, 0, chuckptr, false},
        {"owning list freed", 0, 0, listfree, true},
        {"reference clear", ZOL_OBJ_FLAG_REF, 0, clear, false},
        {"reference delete", ZOL_OBJ_FLAG_REF, 0, deleteindex, false},
        {"data list freed", ZOL_OBJ_FLAG_DATA, 0, listfree, false},
        {"element reference clear", 0, ZOL_OBJ_FLAG_REF, clear, false},
        {"element data delete", 0, ZOL_OBJ_FLAG_DATA, deleteindex, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int frees = 0;
        Counted *object = counted::make(&frees);
        t_linklist *x = linklist_new();
        linklist_flags(x, c.listflags);
        EXPECT_EQ(c.listflags, linklist_getflags(x));
        // Keeps index 0 busy so that the object under test is at index 1. It also gives an owning
        // list an item that is no live object, which clearing and freeing must pass by.
        linklist_append(x, fake(1));
        linklist_append(x, object);
        // The element flags are set by message, whose arguments are pointer-sized, so the number
        // is widened and carried in a pointer.
        object_method(x, gensym("objptrflags"), object,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(c.elementflags)));
        switch (c.removal) {
        case clear: linklist_clear(x); break;
        case deleteindex: EXPECT_EQ(1, linklist_deleteindex(x, 1)); break;
        case chuckindex: EXPECT_EQ(1, linklist_chuckindex(x, 1)); break;
        case chuckptr: {
            // The object is listed twice for a moment. linklist_chuckptr takes an element, not an
            // object, so it says exactly which entry goes; linklist_chuckobject then removes the
            // other one. Neither frees the object.
            t_llelem *element = linklist_insertafterobjptr(x, object, fake(1));
            EXPECT_EQ(2, linklist_chuckptr(x, element));  // the new element, not the old
            EXPECT_EQ(ZOL_ERR_NONE, linklist_chuckobject(x, object));
            break;
        }
        case listfree: break;
        }
        // In the listfree cases this is the removal under test. In the others it must not free the
        // object again, nor free one that was chucked or is only referenced.
        object_free(x);
        EXPECT_EQ(c.freed ? 1 : 0, frees);
        // Whatever the list left alive is freed here, after the count has been checked, so the
        // object is freed exactly once in every case.
        if (!c.freed) object_free(object);
    }
}

TEST(Linklist, MemoryBlockListFreesBlocks)
{
    // A block the list does not free leaks and the sanitizer build reports it; one freed twice
    // is a double free. So each block is freed exactly once here, by list or test.
    t_linklist *x = linklist_new();
    linklist_flags(x, ZOL_OBJ_FLAG_MEMORY);
    void *kept = sysmem_newptr(32);
    linklist_append(x, sysmem_newptr(16));
    linklist_append(x, kept);
    linklist_append(x, sysmem_newptr(8));
    // The middle block is chucked and stays the test's to free. Then index 0 is deleted, and the
    // clear takes the one block left, so both ways of freeing are used.
    EXPECT_EQ(1, linklist_chuckindex(x, 1));
    EXPECT_EQ(0, linklist_deleteindex(x, 0));
    linklist_clear(x);
    EXPECT_EQ(0, linklist_getsize(x));
    object_free(x);
    sysmem_freeptr(kept);
}

TEST(Linklist, ChuckedListLeavesObjectsAlive)
{
    int frees = 0;
    Counted *object = counted::make(&frees);
    t_linklist *x = linklist_new();
    linklist_append(x, object);
    // This releases the list but not its items, even though the list has owning flags. Freeing it
    // with object_free would have freed the object, as the listfree case of
    // OwnershipFlagsDecideWhatIsFreed shows. The list must not be used after this.
    EXPECT_EQ(ZOL_ERR_NONE, linklist_chuck(x));
    EXPECT_EQ(0, frees);
    object_free(object);
    EXPECT_EQ(1, frees);
}

/* Removal during iteration on one thread */

struct RemovalRun {
    t_linklist *list;
    std::vector<Counted *> objects;
    Counted *victim_at;    /* the visit that removes */
    int offset;            /* victim = objects[index of victim_at + offset] */
    t_atom_long result;    /* of the deleteindex call */
    // Read inside the callback straight after the removal, since the count is different again once
    // the walk has ended.
    t_atom_long size_after;
    std::vector<void *> visited;
};

void *remove_during_visit(void *object, RemovalRun *run)
{
    // Recorded before anything is removed, so a visit that deletes its own object still counts.
    run->visited.push_back(object);
    if (object != run->victim_at) return nullptr;
    // Only one visit removes anything, so the list is still complete here and this index is also
    // the object's place in the objects vector.
    t_atom_long at = linklist_objptr2index(run->list, object);
    // With offset 0 this frees the object being visited, so the callback must not follow that
    // pointer afterwards.
    run->result = linklist_deleteindex(run->list, at + run->offset);
    run->size_after = linklist_getsize(run->list);
    return nullptr;
}

TEST(Linklist, RemovingDuringIterationUnlinksOnlyTheCurrentAtOnce)
{
    struct Case { int offset; bool at_once; };
    // The current element leaves at once; the held next one and any other wait for the end.
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {-1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        int frees[5] = {};
        RemovalRun run{linklist_new(), {}, nullptr, c.offset, 0, 0, {}};
        for (int &f : frees) {
            run.objects.push_back(counted::make(&f));
            linklist_append(run.list, run.objects.back());
        }
        // Visiting index 2 of five leaves room on both sides: the offsets 0, 1, 2 and -1 remove
        // indexes 2, 3, 4 and 1.
        const int visit = 2;
        const int victim = visit + c.offset;
        run.victim_at = run.objects[visit];
        linklist_funall(run.list, as_method(remove_during_visit), &run);

        // A removal that only marks the element answers -1 and leaves the size at 5, although the
        // object has already been freed. So -1 from inside a callback does not mean that nothing
        // happened.
        EXPECT_EQ(c.at_once ? victim : -1, run.result);
        EXPECT_EQ(c.at_once ? 4 : 5, run.size_after);
        EXPECT_EQ(1, frees[victim]);  // the object goes at once either way
        std::vector<void *> want;
        for (int i = 0; i < 5; ++i) {
            // A victim at or before the removing visit was already recorded. One after it is
            // passed over: with offset 1 the walk sees 0, 1, 2, 4.
            if (i != victim || i <= visit) want.push_back(run.objects[i]);
        }
        EXPECT_EQ(want, run.visited);
        EXPECT_EQ(4, linklist_getsize(run.list));  // marked elements are gone at the end
        // The iteration depth comes back as a pointer-sized number, so null means 0: the walk has
        // ended and marked elements may be unlinked again.
        EXPECT_EQ(nullptr, object_method(run.list, gensym("isiterating")));
        object_free(run.list);
        // The four objects that stayed were freed with the list, and the victim must not have been
        // freed a second time.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(1, frees[i]) << i;
    }
}

struct NestedRun {
    t_linklist *list;
    void *outer_at;
    void *inner_victim;
    t_atom_long depth_seen;
    int inner_visits;
};

void *inner_visit(void *object, NestedRun *run)
{
    ++run->inner_visits;
    // The depth is a number carried in the pointer answer. Inside the inner walk, which runs
    // within the outer one, it must be 2.
    run->depth_seen = reinterpret_cast<t_ptr_int>(object_method(run->list, gensym("isiterating")));
    if (object == run->inner_victim) linklist_deleteobject(run->list, object);
    return nullptr;
}

void *outer_visit(void *object, NestedRun *run)
{
    // Only one outer visit starts the inner walk, so the number of inner visits belongs to a
    // single pass.
    if (object != run->outer_at) return nullptr;
    linklist_funall(run->list, as_method(inner_visit), run);
    return nullptr;
}

TEST(Linklist, NestedIterationKeepsTheOuterSuccessor)
{
    // The inner iteration deletes the element the outer one holds as its next: it must wait,
    // or the outer iteration steps onto a freed element.
    int frees[4] = {};
    std::vector<Counted *> objects;
    NestedRun run{linklist_new(), nullptr, nullptr, 0, 0};
    for (int &f : frees) {
        objects.push_back(counted::make(&f));
        linklist_append(run.list, objects.back());
    }
    // The outer walk stands on index 1 and holds index 2 as its next, and index 2 is the one the
    // inner walk deletes.
    run.outer_at = objects[1];
    run.inner_victim = objects[2];
    linklist_funall(run.list, as_method(outer_visit), &run);
    EXPECT_EQ(2, run.depth_seen);
    // The inner walk still counts four visits, because the victim is deleted during its own visit
    // and the walk then goes on to the item after it.
    EXPECT_EQ(4, run.inner_visits);
    EXPECT_EQ(1, frees[2]);
    EXPECT_EQ(3, linklist_getsize(run.list));
    object_free(run.list);
}

void *clear_on_visit(void *object, t_linklist *list)
{
    // Fires on the visit of the second item, so the clear meets an item already visited, the
    // current one, the held next one and two beyond it.
    if (object == linklist_getindex(list, 1)) linklist_clear(list);
    return nullptr;
}

TEST(Linklist, ClearDuringIterationFreesEveryObjectOnce)
{
    int frees[5] = {};
    t_linklist *x = linklist_new();
    for (int &f : frees) linklist_append(x, counted::make(&f));
    linklist_funall(x, as_method(clear_on_visit), x);
    EXPECT_EQ(0, linklist_getsize(x));
    // Objects are freed by the clear, and elements still held by the walk are unlinked later. That
    // later step must not free their objects again, and none may be forgotten.
    for (int f : frees) EXPECT_EQ(1, f);
    object_free(x);
}

struct BreakRun {
    void *stop_at;
    int calls;
};

// Stops the walk by returning the object itself, which is non-null. With a null stop_at no fake
// ever matches, so the walk runs to the end.
void *stop_at(void *object, BreakRun *run)
{
    ++run->calls;
    return object == run->stop_at ? object : nullptr;
}

TEST(Linklist, FunallBreakStopsAtFirstNonZero)
{
    std::vector<void *> base = fakes(4);
    ListGuard list{list_of(base)};
    // The last round, at = 4, has nothing to stop at, so the walk must answer 0 after four calls.
    // Stopping at index 2 takes three calls.
    for (int at = 0; at <= 4; ++at) {
        SCOPED_TRACE(at);
        BreakRun run{at < 4 ? base[at] : nullptr, 0};
        EXPECT_EQ(at < 4 ? 1 : 0, linklist_funall_break(list.x, as_method(stop_at), &run));
        EXPECT_EQ(at < 4 ? at + 1 : 4, run.calls);
    }
    BreakRun run{nullptr, 0};
    // Index 9 is out of range, so the callback must not run at all. The count of 1 checked at the
    // end covers this call and the one that does run.
    EXPECT_EQ(nullptr, linklist_funindex(list.x, 9, as_method(stop_at), &run));
    run.stop_at = base[2];
    EXPECT_EQ(base[2], linklist_funindex(list.x, 2, as_method(stop_at), &run));
    EXPECT_EQ(1, run.calls);
}

TEST(Linklist, MethodallReachesLiveObjectsUnlessData)
{
    struct Case { int32_t flags; t_atom_long pokes; };
    const Case cases[] = {{0, 1}, {ZOL_OBJ_FLAG_REF, 1}, {ZOL_OBJ_FLAG_DATA, 0},
                          {ZOL_OBJ_FLAG_MEMORY, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        int frees = 0;
        Counted *a = counted::make(&frees);
        Counted *b = counted::make(&frees);
        t_linklist *x = linklist_new();
        linklist_append(x, a);
        linklist_append(x, fake(3));  // never messaged: not a live object
        linklist_append(x, b);
        // Flags are set after the items were appended, so they must apply to what is already in
        // the list.
        linklist_flags(x, c.flags);
        linklist_methodall(x, gensym("poke"), fake(7));
        EXPECT_EQ(c.pokes, a->pokes);
        EXPECT_EQ(c.pokes, b->pokes);
        if (c.pokes) {
            EXPECT_EQ(static_cast<void *>(fake(7)), b->last_poke);
        }
        void *answer = linklist_methodindex(x, 2, gensym("poke"), nullptr);
        // The first poke came with the message to the whole list, so this one is b's second and
        // answers 2. With the data or memory flag the object is not messaged and the answer is
        // null.
        EXPECT_EQ(c.pokes ? reinterpret_cast<void *>(2) : nullptr, answer);
        EXPECT_EQ(nullptr, linklist_methodindex(x, 1, gensym("poke"), nullptr));
        // Set back to references before the list is freed, whatever flags the case used. An owning
        // or memory list would otherwise release a and b, which the test frees itself just below.
        linklist_flags(x, ZOL_OBJ_FLAG_REF);
        object_free(x);
        object_free(a);
        object_free(b);
        EXPECT_EQ(2, frees);
    }
}

/* Two threads iterating one list */

struct Rendezvous {
    t_linklist *list;
    Counted *parked_on;  /* the element thread B waits in */
    Counted *victim;     /* what thread A's callback deletes */
    Counted *delete_at;  /* the visit of thread A that deletes */
    // The gates fix the order: B opens b_parked and then waits for a_deleted, and A waits for
    // b_parked before it deletes. The deletion therefore falls inside B's visit, however the
    // threads are scheduled.
    Gate b_parked;
    Gate a_deleted;
    // Each vector is written by one thread only and looked at after both threads are joined, so
    // neither needs a lock.
    std::vector<void *> a_visited;
    std::vector<void *> b_visited;
    t_atom_long deleted_size;
};

void *a_visit(void *object, Rendezvous *r)
{
    r->a_visited.push_back(object);
    if (object == r->delete_at) {
        r->b_parked.wait();
        EXPECT_EQ(ZOL_ERR_NONE, linklist_deleteobject(r->list, r->victim));
        // Read before the gate is opened, while B is still parked in its visit. Afterwards B could
        // finish its walk and the marked element could be unlinked, which would change the count.
        r->deleted_size = linklist_getsize(r->list);
        r->a_deleted.open();
    }
    return nullptr;
}

void *b_visit(void *object, Rendezvous *r)
{
    r->b_visited.push_back(object);
    if (object == r->parked_on) {
        r->b_parked.open();
        // Waiting here is possible only because the list lets another thread delete while a
        // callback runs. If the walk kept others out during a visit, A could not finish and
        // neither thread would go on.
        r->a_deleted.wait();  // the object may be gone now: not touched again
    }
    return nullptr;
}

TEST(LinklistThreads, ACallbackNeverFreesAnElementAnotherIterationHolds)
{
    // B waits inside its visit of element 2, holding 2 and its successor 3. A deletes B's
    // current element, or the successor B holds while it is A's own current element. Either
    // way the element must stay linked, marked, until both iterations end.
    struct Case { const char *name; int victim; int delete_at; };
    // In the first case A deletes index 2 from its visit of index 0 while B is visiting 2. In the
    // second, A deletes its own current element 3, which would leave at once if B were not holding
    // it as its next.
    const Case cases[] = {{"other's current", 2, 0}, {"own current, other's next", 3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HangGuard guard("two iterations");
        int frees[6] = {};
        std::vector<Counted *> objects;
        Rendezvous r{linklist_new(), nullptr, nullptr, nullptr, {}, {}, {}, {}, 0};
        for (int &f : frees) {
            objects.push_back(counted::make(&f));
            linklist_append(r.list, objects.back());
        }
        r.parked_on = objects[2];
        r.victim = objects[c.victim];
        r.delete_at = objects[c.delete_at];
        std::thread b([&r] { linklist_funall(r.list, as_method(b_visit), &r); });
        std::thread a([&r] { linklist_funall(r.list, as_method(a_visit), &r); });
        // Both threads must be finished before the counters, the recorded visits and the final
        // size are read.
        a.join();
        b.join();

        EXPECT_EQ(6, r.deleted_size);  // marked, not unlinked
        EXPECT_EQ(1, frees[c.victim]);
        EXPECT_EQ(5, linklist_getsize(r.list));
        std::vector<void *> b_want;
        for (int i = 0; i < 6; ++i) {
            // B had recorded index 2 before it was deleted, so the first case expects all six. In
            // the second case index 3 is marked when B moves on, so B sees 0, 1, 2, 4, 5.
            if (i != c.victim || i <= 2) b_want.push_back(objects[i]);
        }
        EXPECT_EQ(b_want, r.b_visited);
        object_free(r.list);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(1, frees[i]) << i;
    }
}

struct Churn {
    t_linklist *list;
    int thread;
    int threads;
};

void *delete_own_share(void *object, Churn *churn)
{
    // Each thread deletes the elements of its share as it meets them: its current one, or,
    // when another thread got there first, nothing.
    auto n = reinterpret_cast<uintptr_t>(object) / 16;
    // Shares go by the remainder of the fake number: with four threads, fake(6) belongs to thread
    // 2. A pointer is only used as a number here, so a deletion by another thread can't make it
    // dangle.
    if (static_cast<int>(n % static_cast<uintptr_t>(churn->threads)) == churn->thread) {
        linklist_deleteobject(churn->list, object);
    }
    t_atom_long at = linklist_objptr2index(churn->list, object);
    // An object that is no longer found is skipped. Otherwise thread 0 aims at the item right
    // after it and thread 3 at the fourth after it, so threads delete each other's next elements.
    // The list may change between the two calls, so the index may meet another item or none, and
    // the answer is not checked.
    if (at >= 0) linklist_deleteindex(churn->list, at + 1 + churn->thread);
    return nullptr;
}

TEST(LinklistThreads, IterationsOnManyThreadsWithDeletionsStayValid)
{
    // Run under the address sanitizer: a step onto a freed element is a reported fault.
    constexpr int threads = 4;
    constexpr int rounds = 20;
    HangGuard guard("iterations with deletions");
    for (int round = 0; round < rounds; ++round) {
        t_linklist *x = linklist_new();
        linklist_flags(x, ZOL_OBJ_FLAG_DATA);
        for (uintptr_t i = 1; i <= 300; ++i) linklist_append(x, fake(i));
        std::vector<std::thread> iterating;
        std::vector<Churn> churns;
        churns.reserve(threads);
        // The vector is filled before any thread starts, because the threads keep pointers to its
        // entries and a growing vector would move them.
        for (int t = 0; t < threads; ++t) churns.push_back({x, t, threads});
        for (int t = 0; t < threads; ++t) {
            // The number t is captured by value, as the loop changes it while the threads run. The
            // vector is captured by reference and outlives them, since they are joined below.
            iterating.emplace_back(
                [&churns, t] { linklist_funall(churns[t].list, as_method(delete_own_share),
                                               &churns[t]); });
        }
        for (std::thread &thread : iterating) thread.join();
        EXPECT_EQ(nullptr, object_method(x, gensym("isiterating")));
        // Whatever survived is still a proper chain.
        std::vector<void *> left = contents(x);
        // The number counted and the number reached by following the links must agree, so no
        // marked element is left counted or linked.
        EXPECT_EQ(static_cast<size_t>(linklist_getsize(x)), left.size());
        // The items were appended in ascending order and only deletions followed, so whatever is
        // left must still ascend.
        EXPECT_TRUE(std::is_sorted(left.begin(), left.end()));
        object_free(x);
    }
}

/* Locks and read-only mode */

TEST(LinklistThreads, EveryLockKindKeepsConcurrentAppends)
{
    struct Case { const char *name; t_linklist *(*make)(); };
    const Case cases[] = {
        {"critical region", [] { return linklist_new_withlock(ZOL_LINKLIST_LOCK_CRITICAL); }},
        {"reader/writer", [] { return linklist_new_withlock(ZOL_LINKLIST_LOCK_RWLOCK); }},
        {"read-only switched back", [] {
             // The list is switched back to normal locking before any other thread sees it, and
             // from then on must protect its changes like the other two.
             t_linklist *x = linklist_new_readonly(1);
             linklist_readonly(x, 0);
             return x;
         }},
    };
    constexpr int threads = 6;
    constexpr int per_thread = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HangGuard guard(c.name);
        t_linklist *x = c.make();
        linklist_flags(x, ZOL_OBJ_FLAG_DATA);
        std::vector<std::thread> appenders;
        for (int t = 0; t < threads; ++t) {
            appenders.emplace_back([x] {
                for (int i = 1; i <= per_thread; ++i) {
                    // All threads append the same 400 pointers, so the list holds repeats, and
                    // only the count can be checked.
                    linklist_append(x, fake(static_cast<uintptr_t>(i)));
                    // Reads run in between the appends of other threads. This thread alone has
                    // appended i items by now, so index i / 2 exists.
                    linklist_getindex(x, i / 2);
                }
            });
        }
        for (std::thread &appender : appenders) appender.join();
        // Six threads with 400 appends each make 2400. Two appends that overwrote each other's
        // link or count would leave fewer.
        EXPECT_EQ(threads * per_thread, linklist_getsize(x));
        object_free(x);
    }
}

TEST(LinklistThreads, SizeIsAnsweredWhileAnotherThreadHoldsTheList)
{
    // A size asked while a change is under way answers the count without waiting for it.
    struct Case { const char *name; int32_t kind; };
    const Case cases[] = {{"critical region", ZOL_LINKLIST_LOCK_CRITICAL},
                          {"reader/writer", ZOL_LINKLIST_LOCK_RWLOCK}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HangGuard guard(c.name);
        ListGuard list{linklist_new_withlock(c.kind)};
        for (void *object : fakes(3)) linklist_append(list.x, object);
        // What the lock call answers has to be kept and handed back to linklist_unlock, together
        // with the same second value.
        void *taken = linklist_lock(list.x, 1);
        std::promise<t_atom_long> answered;
        std::future<t_atom_long> size = answered.get_future();
        std::thread asker([&] { answered.set_value(linklist_getsize(list.x)); });
        // The wait is limited, so a size call that does block shows up as a failed check instead
        // of a test that never ends.
        const bool in_time = size.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Unlocked before the join. If the asker were waiting for the list, joining first would
        // leave the two threads waiting for each other.
        linklist_unlock(list.x, taken, 1);
        asker.join();
        // Checked only after the join, because leaving the test with a thread still joinable would
        // end the program.
        EXPECT_TRUE(in_time);
        EXPECT_EQ(3, size.get());
    }
}

TEST(Linklist, ReadOnlyListStillWorksOnOneThread)
{
    ListGuard list{linklist_new_readonly(1)};
    std::vector<void *> base = fakes(3);
    for (void *object : base) linklist_append(list.x, object);
    EXPECT_EQ(base, contents(list.x));
    // On a single thread, read-only mode does not refuse changes: the appends above and this
    // deletion take effect as usual.
    EXPECT_EQ(1, linklist_deleteindex(list.x, 1));
    EXPECT_EQ(2, linklist_getsize(list.x));
}

/* The class */

TEST(Linklist, ClassMessages)
{
    ASSERT_NE(nullptr, class_findbyname(gensym("nobox"), gensym("linklist")));
    ListGuard list{linklist_new()};
    EXPECT_EQ(gensym("linklist"), object_classname(list.x));
    // Messages carry arguments and answers as pointer-sized words, so numbers are packed into
    // pointers. The number 0 becomes a null pointer, which is why some answers below are compared
    // with nullptr.
    auto word = [](t_atom_long n) { return reinterpret_cast<void *>(static_cast<t_ptr_int>(n)); };
    // The append message answers 1 for the first item and 2 for the second, while the insert
    // message answers the index the item went to.
    EXPECT_EQ(word(1), object_method(list.x, gensym("append"), fake(1)));
    EXPECT_EQ(word(2), object_method(list.x, gensym("append"), fake(3)));
    EXPECT_EQ(word(1), object_method(list.x, gensym("insert"), fake(2), word(1)));
    EXPECT_EQ(word(3), object_method(list.x, gensym("getsize")));
    EXPECT_EQ(fake(2), object_method(list.x, gensym("getindex"), word(1)));
    EXPECT_EQ(word(2), object_method(list.x, gensym("objptr2index"), fake(3)));
    object_method(list.x, gensym("reverse"));
    EXPECT_EQ((std::vector<void *>{fake(3), fake(2), fake(1)}), contents(list.x));
    object_method(list.x, gensym("flags"), word(ZOL_OBJ_FLAG_DATA));
    EXPECT_EQ(word(ZOL_OBJ_FLAG_DATA), object_method(list.x, gensym("getflags")));
    object_method(list.x, gensym("objptrflags"), fake(2), word(ZOL_OBJ_FLAG_REF));
    EXPECT_EQ(word(ZOL_OBJ_FLAG_REF), object_method(list.x, gensym("getobjptrflags"), fake(2)));
    // An object that is not in the list answers 0, the same as an item without flags of its own.
    EXPECT_EQ(nullptr, object_method(list.x, gensym("getobjptrflags"), fake(9)));
    // The list was reversed above, so index 0 is fake(3). The answer is the deleted index, 0,
    // which looks the same as a null answer.
    EXPECT_EQ(word(0), object_method(list.x, gensym("delete"), word(0)));
    object_method(list.x, gensym("clear"));
    EXPECT_EQ(nullptr, object_method(list.x, gensym("getsize")));
}

TEST(LinklistNull, NullListFailsSoftly)
{
    void *out = fake(1);
    // Preset to a non-null value, so that the null checked after linklist_findall proves that the
    // failing call still cleared it.
    t_linklist *found = reinterpret_cast<t_linklist *>(fake(1));
    EXPECT_EQ(-1, linklist_append(nullptr, fake(1)));
    EXPECT_EQ(-1, linklist_insertindex(nullptr, fake(1), 0));
    EXPECT_EQ(-1, linklist_insert_sorted(nullptr, fake(1), ascending));
    EXPECT_EQ(nullptr, linklist_insertbeforeobjptr(nullptr, fake(1), fake(2)));
    EXPECT_EQ(nullptr, linklist_moveafterobjptr(nullptr, fake(1), fake(2)));
    EXPECT_EQ(nullptr, linklist_getindex(nullptr, 0));
    EXPECT_EQ(0, linklist_getsize(nullptr));
    EXPECT_EQ(-1, linklist_objptr2index(nullptr, fake(1)));
    // The call fails with -1 and also clears the out pointer, unlike an object missing from a real
    // list, where the code says no error.
    EXPECT_EQ(-1, linklist_next(nullptr, fake(1), &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(-1, linklist_makearray(nullptr, &out, 1));
    EXPECT_EQ(-1, linklist_deleteindex(nullptr, 0));
    EXPECT_EQ(-1, linklist_chuckindex(nullptr, 0));
    EXPECT_EQ(-1, linklist_deleteobject(nullptr, fake(1)));
    EXPECT_EQ(-1, linklist_chuckptr(nullptr, nullptr));
    EXPECT_EQ(-1, linklist_findfirst(nullptr, &out, in_range, nullptr));
    linklist_findall(nullptr, &found, in_range, nullptr);
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(-1, linklist_funall(nullptr, as_method(stop_at), nullptr));
    EXPECT_EQ(nullptr, linklist_funindex(nullptr, 0, as_method(stop_at), nullptr));
    EXPECT_EQ(nullptr, linklist_methodindex(nullptr, 0, gensym("poke")));
    EXPECT_EQ(-1, linklist_chuck(nullptr));
    // Flags of 0 are also what an owning list answers, so this result alone does not tell a caller
    // that the list was null.
    EXPECT_EQ(0, linklist_getflags(nullptr));
    // From here on no answer is checked: the calls pass by returning without touching the null
    // list.
    linklist_appendunique(nullptr, fake(1));
    linklist_clear(nullptr);
    linklist_reverse(nullptr);
    linklist_rotate(nullptr, 1);
    linklist_shuffle(nullptr);
    linklist_sort(nullptr, ascending);
    linklist_swap(nullptr, 0, 1);
    linklist_methodall(nullptr, gensym("poke"));
    linklist_readonly(nullptr, 1);
    linklist_flags(nullptr, 1);
}

}  // namespace

}  // namespace linklist_test
}  // namespace
