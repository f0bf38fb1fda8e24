// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's box and cord indexes under churn: enough boxes and cords that the tables grow
   several times and keys share probe runs, then removals scattered through them, so every
   entry left behind must still be found and nothing removed may linger. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/false_restrict.h"

namespace {
namespace jpatcher_index_test {

namespace {

using namespace patcher_fixture;

class PatcherIndexChurn : public PatcherTest {
protected:
    static constexpr int count = 300;
    ZOL_FALSE_RESTRICT_BEGIN
    static std::string id_of(int i) { return "n" + std::to_string(i); }
    ZOL_FALSE_RESTRICT_END
    // Box i is gone when removed says so; cord i joins box i to box i + 1.
    void expect_consistent(const std::vector<t_object *> &boxes,
                           const std::vector<bool> &removed)
    {
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            ZOL_FALSE_RESTRICT_BEGIN
            t_object *found = jpatcher_getboxfromid(p, gensym(id_of(i).c_str()));
            ZOL_FALSE_RESTRICT_END
            EXPECT_EQ(removed[i] ? nullptr : boxes[i], found);
            if (i + 1 < count && !removed[i] && !removed[i + 1]) {
                EXPECT_NE(nullptr, jpatcher_findcord(p, boxes[i], 0, boxes[i + 1], 0));
                EXPECT_EQ(nullptr, jpatcher_findcord(p, boxes[i], 0, boxes[i + 1], 1));
            }
        }
    }
    t_object *p = nullptr;
};

TEST_F(PatcherIndexChurn, ScatteredRemovalsKeepTheRestFound)
{
    p = patcher();
    std::vector<t_object *> boxes;
    for (int i = 0; i < count; ++i) {
        const std::string id = id_of(i);
        boxes.push_back(make_box(p, "zptest " + id, i * 10.0, 0.0, id.c_str()));
        ASSERT_NE(nullptr, boxes.back());
    }
    for (int i = 0; i + 1 < count; ++i) {
        ASSERT_EQ(ZOL_ERR_NONE,
                  send_typed(p, "connect", {obj_atom(boxes[i]), long_atom(0),
                                            obj_atom(boxes[i + 1]), long_atom(0)}));
    }
    std::vector<bool> removed(count, false);
    expect_consistent(boxes, removed);

    // Every third box, then a run in the middle: holes both alone and side by side.
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 1 || (i >= 140 && i < 160)) {
            object_free(boxes[i]);
            removed[i] = true;
        }
    }
    expect_consistent(boxes, removed);
    // Removing a cord leaves its neighbours' cords in place.
    ASSERT_EQ(ZOL_ERR_NONE,
              send_typed(p, "disconnect", {obj_atom(boxes[2]), long_atom(0), obj_atom(boxes[3]),
                                           long_atom(0)}));
    EXPECT_EQ(nullptr, jpatcher_findcord(p, boxes[2], 0, boxes[3], 0));
    EXPECT_NE(nullptr, jpatcher_findcord(p, boxes[5], 0, boxes[6], 0));
    ASSERT_EQ(ZOL_ERR_NONE,
              send_typed(p, "connect", {obj_atom(boxes[2]), long_atom(0), obj_atom(boxes[3]),
                                        long_atom(0)}));

    // The freed ids are free again.
    for (int i = 0; i < count; ++i) {
        if (!removed[i]) continue;
        const std::string id = id_of(i);
        boxes[i] = make_box(p, "zptest " + id, i * 10.0, 0.0, id.c_str());
        ASSERT_NE(nullptr, boxes[i]);
        removed[i] = false;
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i], jpatcher_getboxfromid(p, gensym(id_of(i).c_str())));
    }
}

// A restore sizes the tables for what it brings at once: entries already held must survive that,
// and a connection the restore made is still refused when asked for again.
TEST_F(PatcherIndexChurn, RestoreIntoAFilledPatcherKeepsOldEntriesAndFindsNew)
{
    p = patcher();
    t_object *source = patcher();
    std::vector<t_object *> held;
    std::vector<t_object *> saved;
    for (int i = 0; i < count; ++i) {
        ZOL_FALSE_RESTRICT_BEGIN
        const std::string a = "a" + std::to_string(i);
        const std::string b = "b" + std::to_string(i);
        ZOL_FALSE_RESTRICT_END
        held.push_back(make_box(p, "zptest " + a, i * 10.0, 0.0, a.c_str()));
        saved.push_back(make_box(source, "zptest " + b, i * 10.0, 40.0, b.c_str()));
        ASSERT_NE(nullptr, held.back());
        ASSERT_NE(nullptr, saved.back());
    }
    for (int i = 0; i + 1 < count; ++i) {
        ASSERT_EQ(ZOL_ERR_NONE,
                  send_typed(p, "connect", {obj_atom(held[i]), long_atom(0), obj_atom(held[i + 1]),
                                            long_atom(0)}));
        ASSERT_EQ(ZOL_ERR_NONE, send_typed(source, "connect",
                                           {obj_atom(saved[i]), long_atom(0),
                                            obj_atom(saved[i + 1]), long_atom(0)}));
    }
    Dict d(dictionary_new());
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(source, d.get()));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(p, d.get()));

    std::vector<t_object *> restored;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ZOL_FALSE_RESTRICT_BEGIN
        EXPECT_EQ(held[i], jpatcher_getboxfromid(p, gensym(("a" + std::to_string(i)).c_str())));
        t_object *box = jpatcher_getboxfromid(p, gensym(("b" + std::to_string(i)).c_str()));
        ZOL_FALSE_RESTRICT_END
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(p, jbox_get_patcher(box));
        restored.push_back(box);
    }
    for (int i = 0; i + 1 < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(nullptr, jpatcher_findcord(p, held[i], 0, held[i + 1], 0));
        EXPECT_NE(nullptr, jpatcher_findcord(p, restored[i], 0, restored[i + 1], 0));
    }
    const t_atom_long cords = linklist_getsize(jpatcher_cordlist(p));
    EXPECT_EQ(2 * (count - 1), cords);
    t_object *first = jpatcher_findcord(p, restored[0], 0, restored[1], 0);
    send_typed(p, "connect", {obj_atom(restored[0]), long_atom(0), obj_atom(restored[1]),
                              long_atom(0)});
    EXPECT_EQ(cords, linklist_getsize(jpatcher_cordlist(p)));
    EXPECT_EQ(first, jpatcher_findcord(p, restored[0], 0, restored[1], 0));
}

std::vector<t_object *> boxes_in_order(t_object *p)
{
    std::vector<t_object *> all;
    t_linklist *list = jpatcher_boxlist(p);
    for (void *box = linklist_getindex(list, 0); box; linklist_next(list, box, &box))
        all.push_back(static_cast<t_object *>(box));
    return all;
}

// Boxes moved in the drawing order (taken out and put back, or exchanged with a neighbour),
// then freed one by one from the middle of the list: each time exactly that box leaves, the
// others keep their order and count, and its cords go with it.
TEST_F(PatcherIndexChurn, BoxesFreedFromTheMiddleAfterReorderingLeaveTheRestInOrder)
{
    p = patcher();
    std::vector<t_object *> boxes;
    for (int i = 0; i < 40; ++i) {
        const std::string id = id_of(i);
        boxes.push_back(make_box(p, "zptest " + id, i * 10.0, 0.0, id.c_str()));
        ASSERT_NE(nullptr, boxes.back());
    }
    for (int i = 0; i + 1 < 40; ++i) {
        ASSERT_EQ(ZOL_ERR_NONE,
                  send_typed(p, "connect", {obj_atom(boxes[i]), long_atom(0),
                                            obj_atom(boxes[(i * 7 + 3) % 40]), long_atom(0)}));
    }
    for (int i : {5, 17, 30}) object_method(boxes[i], gensym("sendtoback"));
    for (int i : {8, 21}) object_method(boxes[i], gensym("bringforward"));
    for (int i : {12, 33}) object_method(boxes[i], gensym("sendbackward"));
    std::vector<t_object *> want = boxes_in_order(p);
    ASSERT_EQ(40u, want.size());
    while (!want.empty()) {
        t_object *gone = want[want.size() / 2];
        want.erase(want.begin() + static_cast<ptrdiff_t>(want.size() / 2));
        object_free(gone);
        ASSERT_EQ(want, boxes_in_order(p));
        EXPECT_EQ(static_cast<t_atom_long>(want.size()), linklist_getsize(jpatcher_boxlist(p)));
        t_linklist *cords = jpatcher_cordlist(p);
        for (void *cord = linklist_getindex(cords, 0); cord; linklist_next(cords, cord, &cord)) {
            EXPECT_NE(gone, jpatchline_get_box1(static_cast<t_object *>(cord)));
            EXPECT_NE(gone, jpatchline_get_box2(static_cast<t_object *>(cord)));
        }
    }
}

// Freed cords leave no key behind, whether their key moved with a changed end or another cord
// held it (then that cord's key stays); what is left is found under its current key.
TEST_F(PatcherIndexChurn, FreedCordsLeaveNoKeyBehindAfterTheirEndsChanged)
{
    p = patcher();
    std::vector<t_object *> boxes;
    for (int i = 0; i < count; ++i) {
        const std::string id = id_of(i);
        boxes.push_back(make_box(p, "zptest " + id, i * 10.0, 0.0, id.c_str()));
        ASSERT_NE(nullptr, boxes.back());
    }
    std::vector<t_object *> cords;
    for (int i = 0; i + 1 < count; ++i) {
        ASSERT_EQ(ZOL_ERR_NONE,
                  send_typed(p, "connect", {obj_atom(boxes[i]), long_atom(0),
                                            obj_atom(boxes[i + 1]), long_atom(0)}));
        cords.push_back(jpatcher_findcord(p, boxes[i], 0, boxes[i + 1], 0));
        ASSERT_NE(nullptr, cords.back());
    }
    // Every third cord moves to outlet 1: its key moves to another slot of the table.
    for (size_t i = 0; i < cords.size(); i += 3) jpatchline_set_outletnum(cords[i], 1);
    // A second cord from box 1, its outlet then set to that of the first: the key stays the
    // first cord's.
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(boxes[1]), long_atom(1),
                                                      obj_atom(boxes[2]), long_atom(0)}));
    t_object *twin = jpatcher_findcord(p, boxes[1], 1, boxes[2], 0);
    ASSERT_NE(nullptr, twin);
    jpatchline_set_outletnum(twin, 0);
    EXPECT_EQ(cords[1], jpatcher_findcord(p, boxes[1], 0, boxes[2], 0));
    EXPECT_EQ(nullptr, jpatcher_findcord(p, boxes[1], 1, boxes[2], 0));
    object_free(twin);
    EXPECT_EQ(cords[1], jpatcher_findcord(p, boxes[1], 0, boxes[2], 0));

    std::vector<bool> freed(cords.size(), false);
    for (size_t i = 0; i < cords.size(); ++i) {
        if (i % 2 == 0 || (i > 100 && i < 130)) {
            object_free(cords[i]);
            freed[i] = true;
        }
    }
    for (size_t i = 0; i < cords.size(); ++i) {
        SCOPED_TRACE(i);
        const t_atom_long outlet = i % 3 == 0 ? 1 : 0;
        EXPECT_EQ(nullptr, jpatcher_findcord(p, boxes[i], 1 - outlet, boxes[i + 1], 0));
        EXPECT_EQ(freed[i] ? nullptr : cords[i],
                  jpatcher_findcord(p, boxes[i], outlet, boxes[i + 1], 0));
    }
    // A freed key can be taken again by a new cord.
    for (size_t i = 0; i < cords.size(); ++i) {
        if (!freed[i]) continue;
        SCOPED_TRACE(i);
        const t_atom_long outlet = i % 3 == 0 ? 1 : 0;
        EXPECT_EQ(ZOL_ERR_NONE,
                  send_typed(p, "connect", {obj_atom(boxes[i]), long_atom(outlet),
                                            obj_atom(boxes[i + 1]), long_atom(0)}));
        EXPECT_NE(nullptr, jpatcher_findcord(p, boxes[i], outlet, boxes[i + 1], 0));
    }
}

}  // namespace

}  // namespace jpatcher_index_test
}  // namespace
