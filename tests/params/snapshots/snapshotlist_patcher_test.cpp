// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's snapshot list over its parameters: capturing takes the values of the patcher's
   own hub and restoring brings them back, and the edits made from the snapshot panel (inside
   its event context) are steps of the patcher's edit controller that undo and redo turn. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/sched/scheduler_internal.h"
#include "params/fake_owner.h"
#include "params/param_hub_internal.h"
#include "kernel/sched/queue_internal.h"
#include "params/param_object_internal.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "params/snapshots/snapshotlist_record.h"
#include "support/fresh_time.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"

namespace {
namespace snapshotlist_patcher_test {

using owned_object::Owned;

// The time every timed step of a test sees. It moves only when a helper or a test adds to it, so
// how far apart two edits lie does not depend on how fast the test runs.
double test_now = 0.0;
double test_time()
{
    return test_now;
}

class PatcherSnapshots : public testing::Test {
protected:
    void SetUp() override
    {
        // The time source goes in before the patcher is made, so whatever the patcher times from
        // its creation on reads this clock and not the machine's.
        test_now = fresh_test_time();
        systimer_settimesource(test_time);
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        ASSERT_NE(nullptr, param_hub_get(patcher, 1));
        owner.reset(fake_owner::owner_new());
        // The owner finds its patcher under "#P". It must be stored before the record is loaded
        // below. The entry is a reference: TearDown frees the patcher itself, after the owner.
        object_obex_storeflags(&owner->ob, gensym("#P"), patcher, ZOL_OBJ_FLAG_REF);
        record.reset(param_object_new(&owner->ob));
        ASSERT_NE(nullptr, record);
        // This is the key a capture files the value under; value_of in the undo test looks up
        // "level" again.
        record->parameter_longname = gensym("level");
        ASSERT_EQ(ZOL_ERR_NONE, param_object_loadfn(record.get()));
        list = snapshotlist_get(patcher, 1);
        x = reinterpret_cast<t_snapshotlist *>(list);
        // Borrowed from the patcher, so it is not freed here. It may be null without failing the
        // setup; the undo test asserts it before use.
        controller = static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
    }
    // The order runs from the dependent to what it depends on: the record was made on the owner,
    // and the owner refers to the patcher. The time source is put back last, so freeing still runs
    // on the test clock. gtest calls this after a failed ASSERT in SetUp as well, hence the null
    // check on the patcher.
    void TearDown() override
    {
        record.reset();
        owner.reset();
        if (patcher) object_free(patcher);
        systimer_settimesource(nullptr);
    }
    // Sets the owner's value and the record's automation value together, so that the two agree
    // whichever of them a capture reads.
    void set_value(double v)
    {
        owner->value = v;
        record->parameter_automation_value = v;
    }
    void send(const char *message, std::vector<t_atom> atoms)
    {
        object_method_typed(patcher, gensym(message), static_cast<int32_t>(atoms.size()), atoms.data(),
                            nullptr);
    }
    // As the snapshot panel sends: inside its context, naming the patcher.
    void from_panel(const char *message, std::vector<t_atom> atoms)
    {
        // A context must be set before the message and ended after it; the message is a step for
        // undo only in between. The ASSERT below leaves this helper alone, so the calling test
        // goes on after a failure.
        t_eventcontext *context = eventcontext_new(ZOL_EVENT_UI, 772, 0, patcher);
        ASSERT_NE(nullptr, context);
        eventcontext_set(context);
        send(message, std::move(atoms));
        eventcontext_end();
        test_now += 1000;  // the next edit is a step of its own
    }
    // Reads the list afresh on each call, so a comparison after undo or redo sees the entries as
    // they stand then.
    std::vector<std::string> names()
    {
        std::vector<std::string> all;
        for (t_atom_long i = 0; i < snapshotlist_count(x); ++i)
            all.push_back(snapshot_getname(snapshotlist_at(x, i))->s_name);
        return all;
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

    t_object *patcher = nullptr;
    Owned<fake_owner::Owner> owner;
    Owned<t_param_object> record;
    t_object *list = nullptr;
    t_snapshotlist *x = nullptr;
    t_object *controller = nullptr;
};

TEST_F(PatcherSnapshots, ARestoreBringsTheParameterValuesBack)
{
    set_value(0.25);
    send("addsnapshot", {number(0), word("quiet")});
    set_value(0.75);
    send("addsnapshot", {number(1), word("loud")});
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    ASSERT_EQ((std::vector<std::string>{"quiet", "loud"}), names());
    EXPECT_STREQ("patcher", snapshot_gettype(snapshotlist_at(x, 0))->s_name);
    // 0.5 is in neither snapshot, so a restore that did nothing would leave 0.5 and fail the check
    // for 0.25.
    set_value(0.5);
    send("restore", {number(0)});
    EXPECT_DOUBLE_EQ(0.25, owner->value);
    // The index comes back in a pointer-sized return value, so it is cast to an integer before it
    // is compared; 0 is the entry just restored.
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(patcher, gensym("getcurrentsnapshot"))));
    send("restore", {number(1)});
    EXPECT_DOUBLE_EQ(0.75, owner->value);
}

// A parameter's own snapshots changing its state: the patcher holding the hub no longer
// matches its current snapshot either.
TEST_F(PatcherSnapshots, AParametersChangeReachesThePatchersSnapshots)
{
    set_value(0.5);
    send("addsnapshot", {});
    ASSERT_EQ(1, x->valid);
    // A second list, belonging to the parameter's owner and separate from the patcher's list in x.
    // The test owns it and frees it before TearDown frees the owner.
    t_object *own = snapshotlist_new(&owner->ob, gensym("snapshotlist"), gensym("zpfakeparamowner"), 0, nullptr);
    ASSERT_NE(nullptr, own);
    object_obex_storeflags(&owner->ob, gensym("_parameter"), &record->ob, ZOL_OBJ_FLAG_REF);
    // With the flag at 0 the owner does not count as a parameter, and the change stays in its own
    // list. With 1 the same call goes on to the patcher's list and clears valid there.
    owner->parameter_enable = 0;
    snapshotlist_devalidate_snapshot(own);
    EXPECT_EQ(1, x->valid);  // not a parameter now
    owner->parameter_enable = 1;
    snapshotlist_devalidate_snapshot(own);
    EXPECT_EQ(0, x->valid);
    object_free(own);
}

// The hub telling that a value changed (data 1) means the patcher no longer matches its
// current snapshot; other news from the hub changes nothing.
TEST_F(PatcherSnapshots, AValueChangeInTheHubDevalidatesTheSnapshot)
{
    set_value(0.5);
    send("addsnapshot", {});
    t_object *hub = param_hub_get(patcher, 0);
    ASSERT_NE(nullptr, hub);
    // valid is what x->valid must be after the notice. Both message and data have to fit:
    // "param_add" with 1 and "param_valuechanged" with 0 each leave it at 1.
    struct Case {
        const char *name;
        const char *message;
        t_ptr_int data;
        char valid;
    } const cases[] = {
        {"another notice", "param_add", 1, 1},
        {"a change without values", "param_valuechanged", 0, 1},
        {"a value changed", "param_valuechanged", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that one case's result cannot pass for the next one's.
        x->valid = 1;
        object_notify(hub, gensym(c.message), reinterpret_cast<void *>(c.data));
        EXPECT_EQ(c.valid, x->valid);
    }
    // The same through the hub's own report, made on the next queue pass.
    x->valid = 1;
    // The hub only notes the change here, which is why valid is still 1 on the next line and falls
    // to 0 once the queue is served. Ten passes bound the wait: a report that never comes fails
    // the test instead of hanging it.
    param_hub_valuemodified(hub, &record->ob);
    EXPECT_EQ(1, x->valid);
    for (int pass = 0; pass < 10 && x->valid; ++pass) sched_dequeue();
    EXPECT_EQ(0, x->valid);
}

// Loading ends with the current snapshot restored in place of the plain "aftersnapshotrestore".
TEST_F(PatcherSnapshots, TheLoadRestoresTheCurrentSnapshot)
{
    set_value(0.25);
    send("addsnapshot", {});
    set_value(0.75);
    // Set by hand so that the 0 expected below shows the restore has cleared it.
    x->filescurrent = 1;
    object_method(patcher, gensym("loadbang"));
    EXPECT_DOUBLE_EQ(0.25, owner->value);
    EXPECT_EQ(0, x->filescurrent);
    EXPECT_EQ(0, x->current);
    // Without a current snapshot nothing is restored.
    t_object *plain = patcher_new_empty();
    ASSERT_NE(nullptr, plain);
    object_method(plain, gensym("loadbang"));
    // A list without a current entry has -1 here, and the load must leave that alone.
    EXPECT_EQ(-1, reinterpret_cast<t_snapshotlist *>(snapshotlist_get(plain, 0))->current);
    object_free(plain);
}

TEST_F(PatcherSnapshots, EditsFromThePanelAreUndoneAndRedone)
{
    ASSERT_NE(nullptr, controller);
    set_value(0.1);
    from_panel("addsnapshot", {number(0), word("a")});
    from_panel("addsnapshot", {number(1), word("b")});
    ASSERT_EQ((std::vector<std::string>{"a", "b"}), names());
    // Names expected after the edit (and again after redo) and after undo. Each case starts from
    // a, b and must end there, since the next one builds on the same list.
    struct Case {
        const char *name;
        std::function<void()> edit;
        std::vector<std::string> after;
        std::vector<std::string> undone;
    };
    const Case cases[] = {
        {"add", [&] { from_panel("addsnapshot", {number(2), word("c")}); }, {"a", "b", "c"}, {"a", "b"}},
        {"delete", [&] { from_panel("deletesnapshot", {number(0)}); }, {"b"}, {"a", "b"}},
        {"move",
         [&] {
             // The message takes plain arguments, not atoms, so from_panel cannot send it and the
             // context is set and ended by hand. Moving entry 0 to place 2, past the last of two
             // entries, gives b, a.
             t_eventcontext *context = eventcontext_new(ZOL_EVENT_UI, 772, 0, patcher);
             eventcontext_set(context);
             object_method(patcher, gensym("movesnapshot"), 0, 2);
             eventcontext_end();
             test_now += 1000;
         },
         {"b", "a"},
         {"a", "b"}},
        {"rename",
         [&] {
             t_eventcontext *context = eventcontext_new(ZOL_EVENT_UI, 772, 0, patcher);
             eventcontext_set(context);
             object_method(patcher, gensym("setsnapshotname"), 1, gensym("renamed"));
             eventcontext_end();
             test_now += 1000;
         },
         {"a", "renamed"},
         {"a", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        EXPECT_EQ(c.after, names());
        object_method(controller, gensym("undo"));
        EXPECT_EQ(c.undone, names());
        object_method(controller, gensym("redo"));
        EXPECT_EQ(c.after, names());
        // The second undo puts a, b back for the next case. The clock then moves on, so the next
        // edit is not joined to this one.
        object_method(controller, gensym("undo"));
        test_now += 1000;
    }
    // Replacing: the entry's value goes back with undo.
    set_value(0.9);
    // "snapshot" without an index replaces the current entry, so entry 0 is made current first.
    // Its value goes from 0.1 to 0.9.
    x->current = 0;
    from_panel("snapshot", {});
    // Follows the entry's payload down through "valuedictionary" and "parameter_values" to
    // "level". It gives -1 when a stage is missing, a value no case captures. The inner
    // dictionaries belong to the payload, so only the payload is freed, and only after the number
    // has been read.
    auto value_of = [&](t_atom_long i) {
        t_snapshotreader *r = snapshotreader_from_dictionary(snapshotlist_at(x, i));
        t_dictionary *payload = nullptr;
        snapshotreader_getpayload(r, &payload);
        object_free(r);
        t_object *values = nullptr;
        double v = -1;
        t_object *parameters = nullptr;
        if (payload && dictionary_getdictionary(payload, gensym("valuedictionary"), &values) == ZOL_ERR_NONE &&
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(values), gensym("parameter_values"),
                                     &parameters) == ZOL_ERR_NONE) {
            t_atom a;
            if (dictionary_getatom(reinterpret_cast<t_dictionary *>(parameters), gensym("level"), &a) == ZOL_ERR_NONE)
                v = atom_getfloat(&a);
        }
        if (payload) object_free(payload);
        return v;
    };
    EXPECT_DOUBLE_EQ(0.9, value_of(0));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), names());
    object_method(controller, gensym("undo"));
    EXPECT_DOUBLE_EQ(0.1, value_of(0));
    object_method(controller, gensym("redo"));
    EXPECT_DOUBLE_EQ(0.9, value_of(0));
    // Outside the panel's context an edit is no step: undo does not bring the entry back.
    send("deletesnapshot", {number(0)});
    EXPECT_EQ((std::vector<std::string>{"b"}), names());
    object_method(controller, gensym("undo"));
    EXPECT_EQ((std::vector<std::string>{"b"}), names());
}

}  // namespace snapshotlist_patcher_test
}  // namespace
