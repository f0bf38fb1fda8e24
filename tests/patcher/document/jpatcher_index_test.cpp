// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's box and cord indexes under churn: enough boxes and cords that the tables grow
   several times and keys share probe runs, then removals scattered through them, so every
   entry left behind must still be found and nothing removed may linger. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/patcher_fixture.h"

namespace {

using namespace patcher_fixture;

class PatcherIndexChurn : public PatcherTest {
protected:
    static constexpr int count = 300;
    static std::string id_of(int i) { return "n" + std::to_string(i); }
    // Box i is gone when removed says so; cord i joins box i to box i + 1.
    void expect_consistent(const std::vector<t_object *> &boxes,
                           const std::vector<bool> &removed)
    {
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            t_object *found = jpatcher_getboxfromid(p, gensym(id_of(i).c_str()));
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
                  send_typed(p, "connect", {obj(boxes[i]), num(0), obj(boxes[i + 1]), num(0)}));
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
              send_typed(p, "disconnect", {obj(boxes[2]), num(0), obj(boxes[3]), num(0)}));
    EXPECT_EQ(nullptr, jpatcher_findcord(p, boxes[2], 0, boxes[3], 0));
    EXPECT_NE(nullptr, jpatcher_findcord(p, boxes[5], 0, boxes[6], 0));
    ASSERT_EQ(ZOL_ERR_NONE,
              send_typed(p, "connect", {obj(boxes[2]), num(0), obj(boxes[3]), num(0)}));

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

}  // namespace
