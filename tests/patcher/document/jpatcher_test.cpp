// SPDX-License-Identifier: GPL-3.0-or-later
/* The least patcher on real documents: the walk that reaches each patcher nested in its boxes
   once, in box order, stops when asked and passes over patchers met before; and the help-file
   mark the document loader sets. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/patcher_text.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_loader.h"
#include "zol_path.h"

namespace {
namespace jpatcher_test {

namespace {

// A top patcher made from text holding "zol_mid" (two "zol_leaf") and one "zol_leaf".
class PatcherWalk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        folder.addFile("zol_leaf.zolpat", patcher_with_boxes({}));
        folder.addFile("zol_mid.zolpat", patcher_with_boxes({"zol_leaf", "zol_leaf"}));
        path = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, path);
        path_addpath(path, 0, 0);
        // A document lists front-most first: the box list (hindmost first) is zol_mid, zol_leaf.
        const std::string text = patcher_with_boxes({"zol_leaf", "zol_mid"});
        top = lowload_jpatcher_frombuffer(text.c_str(), text.size());
        ASSERT_NE(nullptr, top);
        ASSERT_EQ(2, jpatcher_boxcount(top));
        mid = jpatcher_boxobject(top, 0);
        ASSERT_EQ(2, jpatcher_boxcount(mid));
        visited = hashtab_new(0);
        ASSERT_NE(nullptr, visited);
        hashtab_flags(visited, ZOL_OBJ_FLAG_REF);
    }
    void TearDown() override
    {
        if (visited) hashtab_chuck(visited);
        if (top) object_free(top);
        path_removepath(path);
    }
    // Sends "traverseunique" as the walk over open windows does.
    t_atom_long traverse(t_object *patcher, t_patcher_eachdo_fn fn, void *arg)
    {
        t_atom_long stop = 0;
        object_method(patcher, gensym("traverseunique"), reinterpret_cast<void *>(fn), arg,
                      visited, &stop);
        return stop;
    }
    TempFolder folder;
    int16_t path = 0;
    t_object *top = nullptr;
    t_object *mid = nullptr;
    t_hashtab *visited = nullptr;
};

struct Record {
    std::vector<t_object *> seen;
    t_object *stop_at = nullptr;
};

int32_t record(t_object *patcher, void *arg) noexcept
{
    auto *r = static_cast<Record *>(arg);
    r->seen.push_back(patcher);
    return patcher == r->stop_at ? 7 : 0;
}

TEST_F(PatcherWalk, EachNestedPatcherOnceInBoxOrder)
{
    Record r;
    EXPECT_EQ(0, traverse(top, record, &r));
    const std::vector<t_object *> want = {top, mid, jpatcher_boxobject(mid, 0),
                                          jpatcher_boxobject(mid, 1), jpatcher_boxobject(top, 1)};
    EXPECT_EQ(want, r.seen);
    EXPECT_EQ(5, hashtab_getsize(visited));

    // Everything is in the table now: a second walk calls nothing.
    r.seen.clear();
    EXPECT_EQ(0, traverse(top, record, &r));
    EXPECT_TRUE(r.seen.empty());
}

// The patcher's own answer is passed on; a sub-patcher's stops the walk, which answers 1.
TEST_F(PatcherWalk, AnswerOfTheFunctionStopsTheWalk)
{
    Record r;
    r.stop_at = top;
    EXPECT_EQ(7, traverse(top, record, &r));
    EXPECT_EQ((std::vector<t_object *>{top}), r.seen);
    hashtab_clear(visited);
    r.seen.clear();
    r.stop_at = mid;
    EXPECT_EQ(1, traverse(top, record, &r));
    EXPECT_EQ((std::vector<t_object *>{top, mid}), r.seen);
}

// A patcher met before is passed over with what it holds, and does not stop the walk.
TEST_F(PatcherWalk, PatcherAlreadyVisitedIsPassedOver)
{
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_storeflags(visited, reinterpret_cast<t_symbol *>(mid), mid,
                                               ZOL_OBJ_FLAG_REF));
    Record r;
    r.stop_at = mid;  // never called for it
    EXPECT_EQ(0, traverse(top, record, &r));
    EXPECT_EQ((std::vector<t_object *>{top, jpatcher_boxobject(top, 1)}), r.seen);
}

TEST_F(PatcherWalk, MissingPartsCallNothing)
{
    Record r;
    t_atom_long stop = 0;
    EXPECT_EQ(nullptr, jpatcher_traverseunique(top, nullptr, &r, visited, &stop));
    EXPECT_EQ(nullptr, jpatcher_traverseunique(top, record, &r, nullptr, &stop));
    EXPECT_EQ(nullptr, jpatcher_traverseunique(top, record, &r, visited, nullptr));
    EXPECT_EQ(nullptr, jpatcher_traverseunique(nullptr, record, &r, visited, &stop));
    EXPECT_TRUE(r.seen.empty());
    EXPECT_EQ(0, hashtab_getsize(visited));
}

TEST_F(PatcherWalk, HelpFileMarkStartsClearAndCanBeSet)
{
    EXPECT_EQ(0, object_attr_getlong(top, gensym("ishelpfile")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(top, gensym("ishelpfile"), 1));
    EXPECT_EQ(1, object_attr_getlong(top, gensym("ishelpfile")));
    EXPECT_EQ(0, object_attr_getlong(mid, gensym("ishelpfile")));
}

}  // namespace

}  // namespace jpatcher_test
}  // namespace
