// SPDX-License-Identifier: GPL-3.0-or-later
/* Registration of parameter records in their hub holder: unique long names (name[N]), a second
   registration, renames, stale records taken over with or without their settings and the value
   a removed owner leaves, and what happens without a holder or without the hub's tables. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/host_doubles.h"
#include "params/hub_fixture.h"
#include "params/param_object_flow.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_hashtab.h"
#include "zol_string.h"
#include "zol_sysmem.h"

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

// A registered record renamed outside a load moves to its new name; its clients hear the
// name change and the old name, which the record forgets then.
TEST(ParamRegister, ARenameMovesTheRecordAndTellsItsClientsTheOldName)
{
    Holder h;
    t_param_object *p = h.add({"gain"});
    ASSERT_NE(nullptr, p);
    h.add({"level"});
    std::vector<std::pair<std::string, t_ptr_int>> heard;
    owned_object::Owned<host_doubles::Client> client{
        static_cast<host_doubles::Client *>(object_alloc(host_doubles::client_class()))};
    client->heard = &heard;
    object_attach_byptr(client.get(), p);
    object_attr_setsym(p, gensym("parameter_longname"), gensym("level"));
    EXPECT_EQ(gensym("level[1]"), p->parameter_longname);  // made unique again
    EXPECT_EQ(&p->ob, named(h, "level[1]"));
    EXPECT_EQ(nullptr, named(h, "gain"));
    EXPECT_TRUE(p->registered);
    const auto rename = std::find(heard.begin(), heard.end(),
                                  std::pair<std::string, t_ptr_int>(
                                      "rename", reinterpret_cast<t_ptr_int>(gensym("gain"))));
    EXPECT_NE(heard.end(), rename);
    EXPECT_NE(heard.end(), std::find_if(heard.begin(), heard.end(), [](const auto &m) {
                  return m.first == "attr_modified";
              }));
    t_object *old = nullptr;
    EXPECT_NE(ZOL_ERR_NONE, object_obex_lookup(p, gensym("old_longname"), &old));
    object_detach_byptr(client.get(), p);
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
    auto *owner = reinterpret_cast<fake_owner::Owner *>(old->owner);
    fake_owner::give_valueof(owner);
    owner->value = 42;
    ASSERT_NE(nullptr, param_object_gethub(old, 0));
    h.owners.back().reset();  // its owner goes
    EXPECT_EQ(nullptr, old->owner);
    EXPECT_EQ(2, old->parameter_bogus);
    // It no longer follows the holder or keeps its hub, but stays in the holder's tables.
    EXPECT_EQ(nullptr, old->hub_holder);
    EXPECT_EQ(nullptr, old->hub);
    EXPECT_EQ(0, old->hub_cached);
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

// What the owner's value attribute answers, as one atom.
t_atom owner_answer;

t_zol_err answer_valueof(fake_owner::Owner *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    **av = owner_answer;
    *ac = 1;
    return ZOL_ERR_NONE;
}

// The value a removed owner leaves is kept as stored values are: a string as its text, a
// dictionary as a clone of its own (freed with the record), any other object as nothing.
TEST(ParamRegister, AFreedOwnersValueIsKeptAsStoredValuesAre)
{
    t_dictionary *dict = dictionary_new();
    dictionary_appendlong(dict, gensym("k"), 3);
    t_object *text = reinterpret_cast<t_object *>(string_new("some text"));
    t_object *other = reinterpret_cast<t_object *>(atomarray_new(0, nullptr));
    struct Case {
        const char *label;
        t_object *object;
        double number;
    };
    const Case cases[] = {{"a dictionary", reinterpret_cast<t_object *>(dict), 0},
                          {"a string", text, 0},
                          {"another object", other, 0},
                          {"a number", nullptr, 2.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        t_param_object *p = h.add({"kept"});
        ASSERT_NE(nullptr, p);
        if (c.object) atom_setobj(&owner_answer, c.object);
        else atom_setfloat(&owner_answer, c.number);
        object_addattr(p->owner, attr_offset_new("valueof", gensym("atom"), 0,
                                                 as_method(answer_valueof), nullptr, 0));
        h.owners.back().reset();
        ASSERT_EQ(1, p->saved_value_count);
        const t_atom *kept = p->saved_value;
        if (c.object == reinterpret_cast<t_object *>(dict)) {
            ASSERT_EQ(atomtype_obj, atom_gettype(kept));
            auto *clone = static_cast<t_dictionary *>(atom_getobj(kept));
            EXPECT_NE(dict, clone);
            t_atom_long k = 0;
            EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(clone, gensym("k"), &k));
            EXPECT_EQ(3, k);
        } else if (c.object == text) {
            EXPECT_EQ(gensym("some text"), atom_getsym(kept));
        } else if (c.object) {
            EXPECT_EQ(gensym(""), atom_getsym(kept));
        } else {
            EXPECT_EQ(2.5, atom_getfloat(kept));
        }
    }
    object_free(other);
    object_free(text);
    object_free(dict);
}

// A record whose owner went away keeps its name for the record made in its place: after a
// plain delete with its settings, after a replacing edit or during a load without them.
TEST(ParamRegister, AStaleRecordGivesItsNameAndAfterADeleteItsSettings)
{
    struct Case {
        int32_t stale_state;
        bool loading;
        double want_exponent;
        int32_t want_steps;
        const char *want_units;
    };
    const Case cases[] = {{2, false, 3.0, 5, "dB"}, {3, false, 1.0, 0, ""}, {2, true, 1.0, 0, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stale_state * 10 + c.loading);
        Holder h;
        t_param_object *old = h.add({"gain"});
        ASSERT_NE(nullptr, old);
        h.gatherSwap();
        old->parameter_exponent = 3.0;
        old->parameter_steps = 5;
        old->parameter_units = gensym("dB");
        param_object_bogusify(old);
        // As a replacing edit leaves it (the edits themselves are tested in real patchers).
        if (c.stale_state == 3) old->parameter_bogus = 3;
        ASSERT_EQ(c.stale_state, old->parameter_bogus);
        h.forget(old);
        // A patcher being loaded brings its own settings: only the name is taken over.
        if (c.loading) eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, nullptr);
        t_param_object *made = h.add({"gain"});
        if (c.loading) eventcontext_end();
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(gensym("gain"), made->parameter_longname);
        EXPECT_EQ(0, made->parameter_bogus);
        EXPECT_TRUE(made->registered);
        EXPECT_EQ(&made->ob, named(h, "gain"));
        EXPECT_TRUE(object_isnogood(old));
        EXPECT_EQ(c.want_exponent, made->parameter_exponent);
        EXPECT_EQ(c.want_steps, made->parameter_steps);
        EXPECT_EQ(gensym(c.want_units), made->parameter_units);
        // The hub's current list has the new record in the stale one's place.
        t_atom_long count = 0;
        t_object **records = nullptr;
        param_hub_getparameters(h.hub(0), &count, &records);
        ASSERT_EQ(1, count);
        EXPECT_EQ(&made->ob, records[0]);
        sysmem_freeptr(records);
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

// Without the hub's name table or its reverse table registration tells the console and goes on.
TEST(ParamRegister, AMissingTableIsToldAndRegistrationGoesOn)
{
    struct Case {
        const char *label, *line;
        bool names;
    };
    const Case cases[] = {{"name table", "missing htab in loadfn\n", true},
                          {"reverse table", "missing rtab in loadfn\n", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        t_param_object *first = h.add({"first"});
        ASSERT_NE(nullptr, first);
        t_symbol *key = first->registry_key;
        t_object *reverse = key->s_thing;
        ASSERT_NE(nullptr, reverse);
        if (c.names) {
            t_hashtab *names = param_hub_nametable(h.hub(0));
            ASSERT_NE(nullptr, names);
            object_free(names);
        } else {
            key->s_thing = nullptr;
        }
        ConsoleCapture console;
        t_param_object *p = h.add({"second"});
        key->s_thing = reverse;
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(1u, console.debugCount(c.line));
        size_t lines = 0;
        for (const char *line :
             {"missing phub in loadfn\n", "missing htab in loadfn\n", "missing rtab in loadfn\n"})
            lines += console.debugCount(line);
        EXPECT_EQ(1u, lines);
        EXPECT_TRUE(p->registered);
        EXPECT_EQ(gensym("second"), p->parameter_longname);
        if (!c.names) {
            EXPECT_EQ(&p->ob, named(h, "second"));
        }
    }
}

// A record never entered in a hub's tables could be taken over by no one: it goes with its
// owner, with or without a holder (one in the tables stays, stale, as tested above).
TEST(ParamRegister, ARecordNeverRegisteredGoesWithItsOwner)
{
    Holder h;
    for (bool in_holder : {false, true}) {
        SCOPED_TRACE(in_holder);
        fake_owner::Owner *owner = fake_owner::owner_new();
        ASSERT_NE(nullptr, owner);
        if (in_holder)
            object_obex_storeflags(&owner->ob, gensym("#P"), h.holderObject(), ZOL_OBJ_FLAG_REF);
        t_param_object *p = param_object_new(&owner->ob);
        ASSERT_NE(nullptr, p);
        object_obex_storeflags(&owner->ob, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
        EXPECT_EQ(in_holder ? h.holderObject() : nullptr, p->hub_holder);
        object_free(owner);
        EXPECT_TRUE(object_isnogood(p));
    }
}

// Registration asks the host device for the automation state of the parameter's index: its
// integer answer becomes the state, any other answer 0; without an index nothing is asked.
TEST(ParamRegister, RegistrationAsksTheHostForTheAutomationState)
{
    struct Case {
        const char *label;
        int32_t index;
        bool integer;
        int32_t want_state;
        t_atom_long want_asked;
    };
    const Case cases[] = {{"an integer", 4, true, 3, 4},
                          {"not an integer", 4, false, 0, 4},
                          {"no index", -1, true, 9, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        owned_object::Owned<host_doubles::Host> host{
            static_cast<host_doubles::Host *>(object_alloc(host_doubles::stage_class()))};
        ASSERT_NE(nullptr, host);
        if (c.integer) atom_setlong(&host->state, 3);
        else atom_setsym(&host->state, gensym("on"));
        host->asked_index = -1;
        t_param_object *p = h.add({"gain"});
        ASSERT_NE(nullptr, p);
        p->device = &host->ob;
        p->device_cached = 1;
        p->parameter_index = c.index;
        p->parameter_automation_state = 9;
        param_object_unkey(p);  // as a record before its hub's loadbang
        p->registered = 0;
        EXPECT_EQ(ZOL_ERR_NONE, param_object_loadfn(p));
        EXPECT_TRUE(p->registered);
        EXPECT_EQ(c.want_state, p->parameter_automation_state);
        EXPECT_EQ(c.want_asked, host->asked_index);
    }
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
