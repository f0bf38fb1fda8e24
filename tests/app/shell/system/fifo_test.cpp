// SPDX-License-Identifier: GPL-3.0-or-later
/* Recency lists: what falls off the end, touching, reading atom lists in both directions and
   writing them back, and the item pointers out. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/system/fifo_internal.h"
#include "support/atoms.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace fifo_test {

// Lets a unique_ptr release the list through object_free, also when an ASSERT leaves the test
// early.
struct FifoFree {
    void operator()(t_fifo *x) const { object_free(x); }
};
using FifoPtr = std::unique_ptr<t_fifo, FifoFree>;

// Equal texts give the same symbol pointer, which is why the tests can compare items by address.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The items, most recent first, as texts.
std::vector<std::string> items(t_fifo *x)
{
    // fifo_getarray allocates the array and the caller frees it; the items themselves aren't
    // freed. The cast below holds only for lists of symbols.
    t_atom_long count = 0;
    void **array = nullptr;
    fifo_getarray(x, &count, &array);
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < count; ++i) out.push_back(static_cast<t_symbol *>(array[i])->s_name);
    sysmem_freeptr(array);
    return out;
}

using Texts = std::vector<std::string>;

TEST(Fifo, PushKeepsTheMostRecentWithinCapacity)
{
    // Room for three: a, b and c fill the list and each push returns null, then d pushes out the
    // oldest, a, which is handed back to the caller.
    FifoPtr x(fifo_new(3));
    ASSERT_TRUE(x);
    EXPECT_EQ(nullptr, fifo_push(x.get(), sym("a")));
    EXPECT_EQ(nullptr, fifo_push(x.get(), sym("b")));
    EXPECT_EQ(nullptr, fifo_push(x.get(), sym("c")));
    EXPECT_EQ(sym("a"), fifo_push(x.get(), sym("d")));
    EXPECT_EQ((Texts{"d", "c", "b"}), items(x.get()));
    EXPECT_EQ(1, fifo_contains(x.get(), sym("b")));
    EXPECT_EQ(0, fifo_contains(x.get(), sym("a")));
}

TEST(Fifo, TouchMovesToTheFront)
{
    struct Case {
        const char *touched;
        Texts want;
        const char *dropped;
    };
    // Each case starts from c, b, a in a list of three. Touching a moves it to the front, so the
    // count stays at 3 and nothing drops; touching z adds a fourth item, so a falls off and is
    // returned.
    const Case cases[] = {
        {"c", {"c", "b", "a"}, nullptr},  // first already: nothing
        {"a", {"a", "c", "b"}, nullptr},  // the last of a full list: nothing drops
        {"b", {"b", "c", "a"}, nullptr},
        {"z", {"z", "c", "b"}, "a"},      // not listed: pushed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.touched);
        // A new list for each case, since touching changes the order.
        FifoPtr x(fifo_new(3));
        for (const char *text : {"a", "b", "c"}) fifo_push(x.get(), sym(text));
        void *dropped = fifo_touch(x.get(), sym(c.touched));
        EXPECT_EQ(c.dropped ? sym(c.dropped) : nullptr, dropped);
        EXPECT_EQ(c.want, items(x.get()));
    }
}

TEST(Fifo, AddAtomsInEitherDirection)
{
    struct Case {
        const char *label;
        int32_t flags;
        Texts before;
        Texts want;
    };
    // Without the forward flag the atoms go in from last to first, so x ends up in front; with it
    // they go in as written and z does. A plain add keeps duplicates: y, then z, y, x gives x, y,
    // z, y. With touch the y already listed moves instead, giving x, y, z.
    const Case cases[] = {
        {"plain", 0, {}, {"x", "y", "z"}},
        {"forward", ZOL_FIFO_FORWARD, {}, {"z", "y", "x"}},
        {"plain listed twice", 0, {"y"}, {"x", "y", "z", "y"}},
        {"touch", ZOL_FIFO_TOUCH, {"y"}, {"x", "y", "z"}},
        {"touch forward", ZOL_FIFO_TOUCH | ZOL_FIFO_FORWARD, {"y"}, {"z", "y", "x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Large enough that nothing falls off, so the order alone is tested.
        FifoPtr x(fifo_new(10));
        for (const std::string &text : c.before) fifo_push(x.get(), sym(text.c_str()));
        t_atom atoms[] = {sym_atom("x"), sym_atom("y"), sym_atom("z")};
        EXPECT_EQ(ZOL_ERR_NONE, fifo_addatoms(x.get(), 3, atoms, c.flags));
        EXPECT_EQ(c.want, items(x.get()));
    }
}

TEST(Fifo, AtomsOutReadBackInTheSameOrder)
{
    // Five pushes into four places: a is gone, and the atoms run from e, the most recent, to b.
    FifoPtr x(fifo_new(4));
    for (const char *text : {"a", "b", "c", "d", "e"}) fifo_push(x.get(), sym(text));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, fifo_getatoms(x.get(), &ac, &av));
    ASSERT_EQ(4, ac);
    EXPECT_EQ(sym("e"), atom_getsym(&av[0]));
    EXPECT_EQ(sym("b"), atom_getsym(&av[3]));
    FifoPtr copy(fifo_new(4));
    // Flags of 0 matter here: adding from the last atom back restores the order, while the forward
    // flag would reverse it.
    fifo_addatoms(copy.get(), ac, av, 0);
    EXPECT_EQ(items(x.get()), items(copy.get()));
    // The atom array belongs to the caller, like the one from fifo_getarray.
    sysmem_freeptr(av);
}

TEST(Fifo, AtomsOtherThanSymbolsAndStrings)
{
    t_string *text = string_new("from a string");
    FifoPtr x(fifo_new(10));
    t_atom atoms[] = {long_atom(7), obj_atom(text), float_atom(0.5), obj_atom(x.get())};
    fifo_addatoms(x.get(), 4, atoms, ZOL_FIFO_FORWARD);
    // Read from the back, since forward adding puts the last atom in front: the list object, 0.5,
    // the string and 7. The string gives its text, the others an empty symbol, and the three empty
    // ones stay separate entries.
    EXPECT_EQ((Texts{"", "", "from a string", ""}), items(x.get()));
    object_free(text);
}

TEST(Fifo, EmptyListsAndRemoval)
{
    FifoPtr x(fifo_new(5));
    // Preset to a value no count can have, to show that an empty list leaves the outputs alone.
    int32_t ac = -1;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, fifo_getatoms(x.get(), &ac, &av));
    EXPECT_EQ(-1, ac);  // untouched
    EXPECT_EQ(nullptr, av);
    t_atom_long count = 9;
    // Any non-null pointer would do: unlike fifo_getatoms, fifo_getarray must overwrite both
    // outputs for an empty list, with 0 and null.
    void **array = reinterpret_cast<void **>(&count);
    fifo_getarray(x.get(), &count, &array);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, array);
    for (const char *text : {"a", "b", "c"}) fifo_push(x.get(), sym(text));
    // Indexes count from the most recent item: in c, b, a, index 1 is b.
    fifo_removeindex(x.get(), 1);
    EXPECT_EQ((Texts{"c", "a"}), items(x.get()));
    fifo_removeindex(x.get(), 7);  // past the end: nothing
    EXPECT_EQ((Texts{"c", "a"}), items(x.get()));
    fifo_clear(x.get());
    EXPECT_TRUE(items(x.get()).empty());
    EXPECT_EQ(nullptr, fifo_push(x.get(), sym("again")));
    EXPECT_EQ(Texts{"again"}, items(x.get()));
}

TEST(Fifo, SharedCountFollowsTheInspectorList)
{
    // The count is process-wide and 0 while no list is shared, so this relies on no earlier test
    // leaving one set.
    EXPECT_EQ(0, fifo_sharedcount());
    t_fifo *shared = fifo_new(4);
    fifo_setshared(shared);
    fifo_push(shared, sym("a"));
    fifo_push(shared, sym("b"));
    EXPECT_EQ(2, fifo_sharedcount());
    // Freeing the shared list must also drop the global reference; otherwise the count below would
    // read a freed object.
    object_free(shared);  // forgets it
    EXPECT_EQ(0, fifo_sharedcount());
}

TEST(Fifo, BadArgumentsFailSoftly)
{
    EXPECT_EQ(nullptr, fifo_push(nullptr, sym("a")));
    EXPECT_EQ(nullptr, fifo_touch(nullptr, sym("a")));
    EXPECT_EQ(0, fifo_contains(nullptr, sym("a")));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, fifo_addatoms(nullptr, 0, nullptr, 0));
    // A negative capacity still makes a list, one that holds nothing: a push returns the very item
    // it was given.
    FifoPtr x(fifo_new(-3));
    ASSERT_TRUE(x);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, fifo_addatoms(x.get(), 2, nullptr, 0));
    EXPECT_EQ(sym("a"), fifo_push(x.get(), sym("a")));  // no room at all
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, fifo_getatoms(x.get(), nullptr, nullptr));
    // These return nothing to check; the test is that they come back from a null list.
    fifo_clear(nullptr);
    fifo_free(nullptr);
    fifo_removeindex(nullptr, 0);
}

}  // namespace fifo_test
}  // namespace
