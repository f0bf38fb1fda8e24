// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's snapshot list as the snapshot panel and menus use it: adding named snapshots at a
   place, the current one, names proposed, embed flags, deleting, and the notification each
   change sends. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "support/patcher_new.h"
#include "support/test_class.h"
#include "zol_atom.h"

namespace {

struct Hearer {
    t_object ob;
    int changes;
};

void *hearer_notify(Hearer *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    if (msg == gensym("snapshotlistchanged")) ++x->changes;
    return nullptr;
}

t_class *hearer_class()
{
    static t_class *c = test_class_new("zp_sl_hearer", sizeof(Hearer), [](t_class *k) {
        class_addcodemethod(k, as_method(hearer_notify), "notify");
    });
    return c;
}

class SnapshotListEdits : public testing::Test {
protected:
    void SetUp() override
    {
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        list = snapshotlist_get(patcher, 1);
        ASSERT_NE(nullptr, list);
        hearer = static_cast<Hearer *>(object_alloc(hearer_class()));
        hearer->changes = 0;
        object_attach_byptr_register(hearer, list, gensym("nobox"));
    }
    void TearDown() override
    {
        if (list && hearer) object_detach_byptr(hearer, list);
        if (hearer) object_free(hearer);
        if (patcher) object_free(patcher);
    }
    t_atom_long ask(const char *message, t_ptr_int arg = 0)
    {
        return reinterpret_cast<t_ptr_int>(object_method(list, gensym(message), reinterpret_cast<void *>(arg)));
    }
    std::string name(t_ptr_int i)
    {
        auto *s = reinterpret_cast<t_symbol *>(object_method(list, gensym("getsnapshotname"),
                                                             reinterpret_cast<void *>(i)));
        return s ? s->s_name : "<null>";
    }
    void send(const char *message, std::vector<t_atom> atoms)
    {
        object_method_typed(list, gensym(message), static_cast<int32_t>(atoms.size()), atoms.data(),
                            nullptr);
    }
    static t_atom number(t_atom_long v)
    {
        t_atom a;
        atom_setlong(&a, v);
        return a;
    }
    static t_atom word(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> all;
        for (t_atom_long i = 0; i < ask("getnumsnapshots"); ++i) all.push_back(name(i));
        return all;
    }

    t_object *patcher = nullptr;
    t_object *list = nullptr;
    Hearer *hearer = nullptr;
};

TEST_F(SnapshotListEdits, AddsNamedSnapshotsWhereAskedAndMakesThemCurrent)
{
    EXPECT_EQ(0, ask("getnumsnapshots"));
    EXPECT_EQ(-1, ask("getcurrentsnapshot"));
    struct Case {
        t_atom_long at;
        const char *name;
        std::vector<std::string> after;
        t_atom_long current;
    };
    const Case cases[] = {{0, "a", {"a"}, 0},
                          {1, "b", {"a", "b"}, 1},
                          {0, "c", {"c", "a", "b"}, 0},
                          {99, "d", {"c", "a", "b", "d"}, 3},
                          {4, "", {"c", "a", "b", "d", "Snapshot 5"}, 4}};
    int changes = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        send("addsnapshot", {number(c.at), word(c.name)});
        EXPECT_EQ(c.after, names());
        EXPECT_EQ(c.current, ask("getcurrentsnapshot"));
        EXPECT_EQ(++changes, hearer->changes);
    }
}

TEST_F(SnapshotListEdits, ProposesANameNoSnapshotHas)
{
    EXPECT_EQ("Snapshot 1", std::string(reinterpret_cast<t_symbol *>(ask("proposename", 0))->s_name));
    send("addsnapshot", {number(0), word("Snapshot 2")});
    EXPECT_EQ("Snapshot 3", std::string(reinterpret_cast<t_symbol *>(ask("proposename", 0))->s_name));
}

TEST_F(SnapshotListEdits, RestoreDeleteAndEmbedWorkOnExistingSnapshotsOnly)
{
    for (const char *n : {"a", "b", "c"}) send("addsnapshot", {number(9), word(n)});
    send("restore", {number(1)});
    EXPECT_EQ(1, ask("getcurrentsnapshot"));
    const int before = hearer->changes;
    send("restore", {number(7)});
    send("restore", {word("x")});
    send("deletesnapshot", {number(-1)});
    object_method(list, gensym("setembedsnapshot"), reinterpret_cast<void *>(5), reinterpret_cast<void *>(1));
    EXPECT_EQ(before, hearer->changes);
    EXPECT_EQ(1, ask("getcurrentsnapshot"));
    EXPECT_EQ(0, ask("getembedsnapshot", 2));
    object_method(list, gensym("setembedsnapshot"), reinterpret_cast<void *>(2), reinterpret_cast<void *>(1));
    EXPECT_EQ(1, ask("getembedsnapshot", 2));
    send("deletesnapshot", {number(0)});
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), names());
    EXPECT_EQ(0, ask("getcurrentsnapshot"));  // still "b"
    EXPECT_EQ(1, ask("getembedsnapshot", 1));
    send("deletesnapshot", {number(0)});
    EXPECT_EQ(-1, ask("getcurrentsnapshot"));
    EXPECT_EQ("", name(5));
}

// A patcher has its list from the moment it is made, in its table, the same one every asker
// gets; it goes with the patcher.
TEST(SnapshotListSetup, EveryPatcherHasItsListFromTheStart)
{
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    t_object *kept = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              object_obex_lookup(patcher, gensym("jpatcher_snaphotlist"), &kept));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(gensym("snapshotlist"), object_classname(kept));
    EXPECT_EQ(kept, snapshotlist_get(patcher, 0));
    EXPECT_EQ(kept, object_method(patcher, gensym("getsnapshotlist")));
    object_free(patcher);
    EXPECT_FALSE(liveobject_check(kept));
}

TEST(SnapshotListSetup, MissingNamesMakeNoList)
{
    t_symbol *kinds[2] = {gensym("patcher"), gensym("list")};
    struct Case {
        const char *name;
        t_symbol *attrname, *classname;
        int32_t count;
        t_symbol **names;
        bool made;
    };
    const Case cases[] = {
        {"all given", gensym("snapshotlist"), gensym("jpatcher"), 2, kinds, true},
        {"no kinds", gensym("snapshotlist"), gensym("jpatcher"), 0, nullptr, true},
        {"no attribute name", nullptr, gensym("jpatcher"), 2, kinds, false},
        {"no class name", gensym("snapshotlist"), nullptr, 2, kinds, false},
        {"a count without names", gensym("snapshotlist"), gensym("jpatcher"), 2, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *list =
            snapshotlist_setup(nullptr, c.attrname, c.classname, c.count, c.names, nullptr, 0);
        EXPECT_EQ(c.made, list != nullptr);
        if (list) object_free(list);
    }
}

}  // namespace
