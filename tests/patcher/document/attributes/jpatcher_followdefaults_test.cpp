// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher follows a changed object default: its boxes of that class, and the patcher itself,
   take the new value while they still hold the old one; the patcher's own store wins over the
   global one for a default it holds; an update transaction reaches the boxes at its end. */
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "app/prefs/defaults/defaults_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_followdefaults_test {

using namespace patcher_fixture;

namespace {

// A box class with one attribute whose default lives in the defaults store.
struct Shaded {
    // Has to stay the first field: a pointer to the whole struct is also used as a pointer to the
    // box and to the object header inside it.
    t_jbox box;
    // Read and written in place by the "shade" attribute through its offset, with no accessor of
    // its own.
    t_atom_long shade;
};

t_class *shaded_class();

// Builds a box in a fixed order: allocate, set up the box part, apply the attributes saved in the
// dictionary, and only then declare the box ready. Returns null if either of the first two steps
// fails.
void *shaded_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<Shaded *>(object_alloc(shaded_class()));
    if (!x) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    // The dictionary travels as a single object atom, hence the argument count of 1.
    if (jbox_new(&x->box, 0, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// Only the box part needs releasing; shade is a plain number.
void shaded_free(Shaded *x) noexcept
{
    jbox_free(&x->box);
}

// Creates and registers the class on the first call and returns the same pointer afterwards. The
// static initialiser runs once per process, so the class outlives a single test and is never
// registered twice.
t_class *shaded_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpshaded", as_method(shaded_new), as_method(shaded_free),
                                  sizeof(Shaded), nullptr, ZOL_ARG_OBJ, 0);
        made->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(made, 0);
        // The two null accessors leave the attribute to read and write the field directly at the
        // given offset.
        class_addattr(made, attr_offset_new("shade", gensym("long"), 0, nullptr, nullptr,
                                            static_cast<int32_t>(offsetof(Shaded, shade))));
        // Ties the attribute to the defaults store. Its value of 0 is the same one SetUp defines
        // as the factory default.
        class_attr_addattr_parse(made, "shade", "defaultname", gensym("long"), 0, "0");
        // The "box" namespace is where make_box finds the class by the name "zpshaded".
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

t_atom_long shade_of(t_object *box)
{
    return object_attr_getlong(box, gensym("shade"));
}

// Starts each test with a fresh global store that already holds the "shade" default at 0, and
// supplies helpers for changing it, making boxes and giving a patcher a store of its own.
class FollowDefaults : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        shaded_class();
        // Drops the store left by earlier tests before asking for one, so that values set there
        // cannot leak into this test.
        defaults_free();
        global = defaults_store();
        ASSERT_NE(nullptr, global);
        define(global, 0);
    }
    void TearDown() override
    {
        // The base class cleans up first, because a patcher made by patcher_with_store may still
        // refer to one of the stores freed on the next line.
        PatcherTest::TearDown();
        for (t_object *store : stores) object_free(store);
        stores.clear();
        defaults_free();
    }
    // Puts the default into the given store under the class and attribute names. The store then
    // knows it by the two joined with an underscore, "zpshaded_shade", which is the key that set
    // uses.
    static void define(t_object *store, t_atom_long factory)
    {
        t_atom a;
        atom_setlong(&a, factory);
        // An ASSERT in a helper leaves only the helper; the calling test is marked as failed but
        // carries on.
        ASSERT_EQ(ZOL_ERR_NONE, defaults_define(store, gensym("zpshaded"), gensym("shade"),
                                                nullptr, nullptr, 0, nullptr, 1, &a, 0));
    }
    static void set(t_object *store, t_atom_long value)
    {
        t_atom a;
        atom_setlong(&a, value);
        ASSERT_EQ(ZOL_ERR_NONE, defaults_setvalue(store, gensym("zpshaded_shade"), 1, &a));
    }
    static t_object *shaded(t_object *patcher, t_atom_long shade)
    {
        t_object *box = make_box(patcher, "", 0.0, 0.0, nullptr, "zpshaded");
        // Sets the value explicitly, so that the caller decides whether the box sits at the
        // current default (0) or away from it (3, say).
        if (box) object_attr_setlong(box, gensym("shade"), shade);
        return box;
    }
    // A patcher made with a store of its own in its "defaults" entry.
    t_object *patcher_with_store(t_object *store)
    {
        t_hashtab *keyed = hashtab_new(0);
        // The table only refers to the store. Freeing the table later therefore leaves the store
        // alive for the patcher.
        hashtab_flags(keyed, ZOL_OBJ_FLAG_REF);
        hashtab_storeflags(keyed, gensym("defaults"), store, ZOL_OBJ_FLAG_REF);
        t_symbol *next = gensym("##nextobexprototype##");
        // The next patcher to be created picks the table up from this symbol, so nothing else may
        // be created between here and the reset.
        next->s_thing = reinterpret_cast<t_object *>(keyed);
        t_object *p = keep(patcher_new_empty());
        // Must come before the table is freed, or the symbol would be left pointing at freed
        // memory for the next patcher.
        next->s_thing = nullptr;
        object_free(keyed);
        return p;
    }
    t_object *own_store()
    {
        t_object *store = defaults_new();
        // Recorded so that TearDown frees it; the test that asked for it must not.
        if (store) stores.push_back(store);
        return store;
    }
    t_object *global = nullptr;
    std::vector<t_object *> stores;
};

// The second change shows that "old default" means the latest one: plain moved from 0 to 7, so it
// still matches when 7 becomes 9. The box at 3 matches neither 0 nor 7 and stays.
TEST_F(FollowDefaults, BoxesStillAtTheOldDefaultTakeTheNewOne)
{
    t_object *p = patcher();
    t_object *inner = patcher();  // a second open patcher listens for itself
    t_object *plain = shaded(p, 0);
    t_object *changed = shaded(p, 3);
    t_object *elsewhere = shaded(inner, 0);
    ASSERT_TRUE(plain && changed && elsewhere);
    set(global, 7);
    EXPECT_EQ(7, shade_of(plain));
    EXPECT_EQ(3, shade_of(changed));
    EXPECT_EQ(7, shade_of(elsewhere));
    set(global, 9);
    EXPECT_EQ(9, shade_of(plain));
    EXPECT_EQ(3, shade_of(changed));
}

// Each colour of the patcher class whose default lives in the store, each its own field.
TEST_F(FollowDefaults, ThePatcherItselfFollowsTheDefaultsOfItsClass)
{
    t_object *p = patcher();
    const char *const names[] = {"default_sigplcolor", "default_matrixplcolor",
                                 "default_multichannelplcolor", "locked_iocolor",
                                 "unlocked_iocolor"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        t_symbol *attr = gensym(name);
        ASSERT_NE(nullptr, object_attr_attr_get(p, attr, gensym("defaultname")));
        int32_t count = 0;
        t_atom *current = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(p, attr, &count, &current));
        // The patcher's present colour is defined as the default, so the patcher counts as still
        // holding the old value when the default changes below.
        ASSERT_EQ(ZOL_ERR_NONE, defaults_define(global, gensym("jpatcher"), attr, nullptr,
                                                nullptr, 0, nullptr, count, current, 1));
        sysmem_freeptr(current);
    }
    for (size_t k = 0; k < std::size(names); ++k) {
        SCOPED_TRACE(names[k]);
        t_atom colour[4];
        // Gives 0.1 to 0.5, a different shade for each name, so a colour that lands in the wrong
        // field is noticed.
        const double shade = 0.1 * static_cast<double>(k + 1);
        for (int32_t i = 0; i < 4; ++i) atom_setfloat(&colour[i], i == 3 ? 1.0 : shade);
        const std::string name = std::string("jpatcher_") + names[k];
        ASSERT_EQ(ZOL_ERR_NONE, defaults_setvalue(global, gensym(name.c_str()), 4, colour));
    }
    // Reading starts only after all the changes are made, so a later change that overwrote an
    // earlier colour would show.
    for (size_t k = 0; k < std::size(names); ++k) {
        SCOPED_TRACE(names[k]);
        int32_t n = 0;
        t_atom *now = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(p, gensym(names[k]), &n, &now));
        std::vector<double> values;
        for (int32_t i = 0; i < n; ++i) values.push_back(atom_getfloat(&now[i]));
        sysmem_freeptr(now);
        const double shade = 0.1 * static_cast<double>(k + 1);
        // Exact equality works because the expected shade comes from the same expression as the
        // one stored.
        EXPECT_EQ((std::vector<double>{shade, shade, shade, 1.0}), values);
    }
}

// The seven colours a new patcher takes from the object defaults; one without a default is
// left at zero.
TEST_F(FollowDefaults, ANewPatcherTakesItsColoursFromTheObjectDefaults)
{
    const char *const names[] = {"locked_bgcolor",   "editing_bgcolor",    "locked_iocolor",
                                 "unlocked_iocolor", "default_plcolor",    "default_sigplcolor",
                                 "default_matrixplcolor"};
    for (size_t k = 0; k < std::size(names); ++k) {
        SCOPED_TRACE(names[k]);
        if (k == 2) continue;  // "locked_iocolor" keeps no default
        t_atom colour[4];
        const double shade = 0.1 * static_cast<double>(k + 1);
        for (int32_t i = 0; i < 4; ++i) atom_setfloat(&colour[i], i == 3 ? 0.5 : shade);
        ASSERT_EQ(ZOL_ERR_NONE, defaults_define(global, gensym("jpatcher"), gensym(names[k]),
                                                nullptr, nullptr, 0, nullptr, 4, colour, 1));
    }
    // Created after the defaults are defined, since it takes its colours while being made.
    t_object *p = patcher();
    for (size_t k = 0; k < std::size(names); ++k) {
        SCOPED_TRACE(names[k]);
        // Starts at -1 so that a call that writes nothing cannot pass for the zero colour expected
        // at index 2.
        double values[4] = {-1, -1, -1, -1};
        ASSERT_EQ(4, object_attr_getdouble_array(p, gensym(names[k]), 4, values));
        const double shade = k == 2 ? 0.0 : 0.1 * static_cast<double>(k + 1);
        const double alpha = k == 2 ? 0.0 : 0.5;
        EXPECT_EQ((std::vector<double>{shade, shade, shade, alpha}),
                  std::vector<double>(values, values + 4));
    }
}

// The box at 0 would take the global 5 if its patcher had no store, as the other patcher's box
// does. Then 2 in the own store reaches only the first box.
TEST_F(FollowDefaults, APatchersOwnStoreWinsForADefaultItHolds)
{
    t_object *store = own_store();
    ASSERT_NE(nullptr, store);
    define(store, 0);
    t_object *own = patcher_with_store(store);
    t_object *other = patcher();
    t_object *mine = shaded(own, 0);
    t_object *theirs = shaded(other, 0);
    set(global, 5);
    EXPECT_EQ(0, shade_of(mine));
    EXPECT_EQ(5, shade_of(theirs));
    set(store, 2);
    EXPECT_EQ(2, shade_of(mine));
    EXPECT_EQ(5, shade_of(theirs));
}

TEST_F(FollowDefaults, AnUpdateTransactionReachesTheBoxesAtItsEnd)
{
    t_object *p = patcher();
    t_object *box = shaded(p, 0);
    ASSERT_NE(nullptr, box);
    // Both changes below fall inside the transaction, so the box must still read 0 before the end
    // and go straight to 6 after it, never having held the 4 in between.
    defaults_beginupdate(global);
    set(global, 4);
    set(global, 6);
    EXPECT_EQ(0, shade_of(box));
    defaults_endupdate(global);
    EXPECT_EQ(6, shade_of(box));
}

}  // namespace

}  // namespace jpatcher_followdefaults_test
}  // namespace
