// SPDX-License-Identifier: GPL-3.0-or-later
/* Registration of parameter records in their hub holder: unique long names (name[N]), a second
   registration, stale records taken over with or without their settings, and what happens
   without a holder or without the hub's tables. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/hub_fixture.h"
#include "params/param_object_flow.h"
#include "support/console_capture.h"
#include "zol_hashtab.h"

namespace {
namespace param_register_test {

using hub_fixture::Holder;

t_object *named(Holder &h, const char *name)
{
    t_object *found = nullptr;
    t_hashtab *names = param_hub_nametable(h.hub(0));
    if (!names || hashtab_lookup(names, gensym(name), &found) != ZOL_ERR_NONE) return nullptr;
    return found;
}

TEST(ParamRegister, LongNamesAreMadeUniqueInTheHolder)
{
    struct Case {
        const char *label;
        std::vector<const char *> asked, want;
    };
    const Case cases[] = {
        {"three of a name", {"gain", "gain", "gain"}, {"gain", "gain[1]", "gain[2]"}},
        {"a numbered name is kept", {"gain", "gain[3]"}, {"gain", "gain[3]"}},
        {"a numbered name taken", {"gain", "gain[3]", "gain[3]"}, {"gain", "gain[3]", "gain[1]"}},
        {"a number without its base", {"osc[1]"}, {"osc[1]"}},
        {"a run of five", {"f", "f", "f", "f", "f"}, {"f", "f[1]", "f[2]", "f[3]", "f[4]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        std::vector<t_param_object *> made;
        for (const char *name : c.asked) made.push_back(h.add({name}));
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(nullptr, made[i]);
            EXPECT_TRUE(made[i]->registered);
            EXPECT_EQ(gensym(c.want[i]), made[i]->parameter_longname);
            EXPECT_EQ(&made[i]->ob, named(h, c.want[i]));
        }
    }
}

TEST(ParamRegister, ASecondRegistrationWithTheSameHolderDoesNothing)
{
    Holder h;
    t_param_object *p = h.add({"gain"});
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(gensym("gain"), p->parameter_shortname);
    // A registration that ran again would give the empty short name the long name.
    p->parameter_shortname = gensym("");
    const t_atom_long entries = hashtab_getsize(param_hub_nametable(h.hub(0)));
    EXPECT_EQ(ZOL_ERR_NONE, param_object_loadfn(p));
    EXPECT_EQ(gensym(""), p->parameter_shortname);
    EXPECT_EQ(entries, hashtab_getsize(param_hub_nametable(h.hub(0))));
    EXPECT_EQ(&p->ob, named(h, "gain"));
}

TEST(ParamRegister, AnEmptyNameComesFromTheOwner)
{
    Holder h;
    t_param_object *p = h.add({""});
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->registered);
    ASSERT_NE(gensym(""), p->parameter_longname);
    EXPECT_EQ(&p->ob, named(h, p->parameter_longname->s_name));
    EXPECT_EQ(p->parameter_longname, p->parameter_shortname);
}

// An owner freed leaves its record in the hub as a stale one with the owner's last value, and
// the record made in its place takes the name and the settings.
TEST(ParamRegister, AFreedOwnerLeavesAStaleRecordWithItsValue)
{
    Holder h;
    t_param_object *old = h.add({"cutoff"});
    ASSERT_NE(nullptr, old);
    old->parameter_steps = 7;
    reinterpret_cast<fake_owner::Owner *>(old->owner)->value = 42;
    h.owners.back().reset();  // its owner goes
    EXPECT_EQ(nullptr, old->owner);
    EXPECT_EQ(2, old->parameter_bogus);
    ASSERT_EQ(1, old->saved_value_count);
    EXPECT_EQ(42.0, atom_getfloat(old->saved_value));
    EXPECT_EQ(&old->ob, named(h, "cutoff"));
    h.forget(old);  // the record taking its place frees it
    t_param_object *made = h.add({"cutoff"});
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(&made->ob, named(h, "cutoff"));
    EXPECT_EQ(7, made->parameter_steps);
    EXPECT_TRUE(object_isnogood(old));
}

// A record whose owner went away keeps its name for the record made in its place: after a
// plain delete with its settings, after a replacing edit without them.
TEST(ParamRegister, AStaleRecordGivesItsNameAndAfterADeleteItsSettings)
{
    struct Case {
        int32_t stale_state;
        double want_exponent;
        int32_t want_steps;
    };
    const Case cases[] = {{2, 3.0, 5}, {3, 1.0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stale_state);
        Holder h;
        t_param_object *old = h.add({"gain"});
        ASSERT_NE(nullptr, old);
        old->parameter_exponent = 3.0;
        old->parameter_steps = 5;
        old->parameter_units = gensym("dB");
        param_object_bogusify(old);
        // As a replacing edit leaves it (the edits themselves are tested in real patchers).
        if (c.stale_state == 3) old->parameter_bogus = 3;
        ASSERT_EQ(c.stale_state, old->parameter_bogus);
        h.forget(old);
        t_param_object *made = h.add({"gain"});
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(gensym("gain"), made->parameter_longname);
        EXPECT_EQ(0, made->parameter_bogus);
        EXPECT_TRUE(made->registered);
        EXPECT_EQ(&made->ob, named(h, "gain"));
        EXPECT_TRUE(object_isnogood(old));
        EXPECT_EQ(c.want_exponent, made->parameter_exponent);
        EXPECT_EQ(c.want_steps, made->parameter_steps);
        EXPECT_EQ(gensym(c.stale_state == 2 ? "dB" : ""), made->parameter_units);
    }
}

// A stale record met while looking for a free numbered name gives its name and goes; the
// hub's lists hold it no more, so a gather and the hub's end free nothing twice.
TEST(ParamRegister, AStaleRecordHoldingAFreeNumberGoesWithIt)
{
    Holder h;
    t_param_object *first = h.add({"gain"});
    t_param_object *second = h.add({"gain"});
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(gensym("gain[1]"), second->parameter_longname);
    h.gatherSwap();
    h.owners.back().reset();  // the second one's owner goes
    ASSERT_EQ(2, second->parameter_bogus);
    h.forget(second);
    t_param_object *made = h.add({"gain"});
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(gensym("gain[1]"), made->parameter_longname);
    EXPECT_EQ(&made->ob, named(h, "gain[1]"));
    EXPECT_TRUE(object_isnogood(second));
    h.gatherSwap();
    t_atom_long count = -1;
    object_method(h.hub(0), gensym("getparamcount"), &count);
    EXPECT_EQ(2, count);
}

TEST(ParamRegister, WithoutAHolderTheRecordStaysUnregistered)
{
    param_object_initclass();
    owned_object::Owned<fake_owner::Owner> owner{fake_owner::owner_new()};
    owned_object::Owned<t_param_object> p{param_object_new(&owner->ob)};
    ASSERT_NE(nullptr, p);
    p->parameter_longname = gensym("alone");
    EXPECT_EQ(ZOL_ERR_GENERIC, param_object_loadfn(p.get()));
    EXPECT_FALSE(p->registered);
    EXPECT_EQ(gensym(""), p->registry_key);
}

TEST(ParamRegister, AMissingNameTableIsToldAndRegistrationGoesOn)
{
    Holder h;
    ASSERT_NE(nullptr, h.add({"first"}));
    t_hashtab *names = param_hub_nametable(h.hub(0));
    ASSERT_NE(nullptr, names);
    object_free(names);
    ConsoleCapture console;
    t_param_object *p = h.add({"second"});
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1u, console.debugCount("missing htab in loadfn\n"));
    EXPECT_EQ(0u, console.debugCount("missing phub in loadfn\n"));
    EXPECT_TRUE(p->registered);
    EXPECT_EQ(gensym("second"), p->parameter_longname);
}

TEST(ParamRegister, LoadbangParameterFromThePatcherRegistersTheRecord)
{
    Holder h;
    t_param_object *p = h.add({"late"});
    ASSERT_NE(nullptr, p);
    param_object_unkey(p);
    p->registered = 0;
    EXPECT_EQ(nullptr, named(h, "late"));
    object_notify(h.holderObject(), gensym("loadbang_parameter"), nullptr);
    EXPECT_TRUE(p->registered);
    EXPECT_EQ(&p->ob, named(h, "late"));
}

}  // namespace param_register_test
}  // namespace
