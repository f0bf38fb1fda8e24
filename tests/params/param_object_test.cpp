// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter record: a fresh record's settings, what its constructor attaches, the
   information identifiers and translated labels, freeing, the owner's attribute changes and
   the attribute rules, table by table. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/prefs/translation/translation_internal.h"
#include "params/fake_owner.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "params/param_symbols_internal.h"
#include "support/owned_object.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {
namespace param_object_test {

using fake_owner::Owner;
using owned_object::Owned;

// A record with its own fake owner. Members are initialised in the order declared, so the owner
// exists when the record is made for it, and p stays null if the owner could not be made. The
// constructor body then clears the shared list of pushed values, so that what construction or an
// earlier test put there does not count.
struct Record {
    Owned<Owner> owner{fake_owner::owner_new()};
    Owned<t_param_object> p{owner ? param_object_new(&owner->ob) : nullptr};
    Record() { fake_owner::pushed().clear(); }
    // Declared in this order, the record goes before its owner.
    ~Record() { p.reset(); }
};

// Reads an attribute and turns its atoms into strings. A symbol keeps its text and anything else
// goes through std::to_string, which prints six decimals. The result therefore shows the atom type
// too: a symbol 0 reads "0", a number 0 reads "0.000000".
std::vector<std::string> texts(t_object *x, const char *attr)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    std::vector<std::string> out;
    // With n at 0 and av null the getter allocates the atoms itself, so they are freed below. A
    // getter that yields nothing leaves av null and the result empty.
    object_attr_getvalueof(x, gensym(attr), &n, &av);
    for (int32_t i = 0; i < n; ++i) {
        if (atom_gettype(&av[i]) == atomtype_sym) out.push_back(atom_getsym(&av[i])->s_name);
        else out.push_back(std::to_string(atom_getfloat(&av[i])));
    }
    if (av) sysmem_freeptr(av);
    return out;
}

TEST(ParamObject, AFreshRecordHasItsDefaults)
{
    Record r;
    ASSERT_NE(nullptr, r.p);
    t_object *x = &r.p->ob;
    // -1 stands for no index; registration asks the host for no automation state while the index
    // has this value.
    EXPECT_EQ(-1, object_attr_getlong(x, gensym("parameter_index")));
    EXPECT_EQ(127.0, object_attr_getfloat(x, gensym("parameter_mmax")));
    EXPECT_EQ(10, object_attr_getlong(x, gensym("parameter_unitstyle")));
    EXPECT_EQ(1.0, object_attr_getfloat(x, gensym("parameter_exponent")));
    EXPECT_EQ(1.0, object_attr_getfloat(x, gensym("parameter_ratelimit")));
    EXPECT_EQ(1, object_attr_getlong(x, gensym("parameter_type_enable")));
    // gensym gives one pointer per text, so comparing symbols by pointer compares their names,
    // here and in the symbol checks below.
    EXPECT_EQ(gensym(""), r.p->registry_key);
    EXPECT_EQ(1, r.p->hub_pass);
    EXPECT_EQ(1, r.p->gather_on_change);
}

TEST(ParamObject, TheConstructorRegistersAndAttachesAndNeedsAnOwner)
{
    // The class has to exist before object_new can find it by name. Without this call the second
    // null below could come from a missing class and not from the missing owner.
    param_object_initclass();
    EXPECT_EQ(nullptr, param_object_new(nullptr));
    EXPECT_EQ(nullptr, object_new(gensym("nobox"), gensym("param_object"), nullptr));

    Owned<Owner> owner{fake_owner::owner_new()};
    Owned<Owner> patcher{fake_owner::owner_new()};  // stands for the owner's patcher
    Owned<Owner> scheduler{fake_owner::owner_new()};
    // The constructor looks in its owner for the holder under "#P" and for "#S", so both must be
    // stored before the record is made. It keeps the first in hub_holder and the second under the
    // same name in its own table.
    object_obex_store(&owner->ob, gensym("#P"), &patcher->ob);
    object_obex_store(&owner->ob, gensym("#S"), &scheduler->ob);
    Owned<t_param_object> p{param_object_new(&owner->ob)};
    ASSERT_NE(nullptr, p);
    t_symbol *ns = nullptr, *name = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&ns, &name, p.get()));
    EXPECT_EQ(gensym("nobox"), ns);
    EXPECT_EQ(&owner->ob, p->owner);
    EXPECT_EQ(&patcher->ob, p->hub_holder);
    t_object *kept = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookup(p.get(), gensym("#S"), &kept));
    EXPECT_EQ(&scheduler->ob, kept);
    // Both entries are taken out while their objects still live, so the owner holds no pointer to
    // a freed object when patcher goes below.
    object_obex_chuck(&owner->ob, gensym("#P"));
    object_obex_chuck(&owner->ob, gensym("#S"));
    // The holder's "free" reaches the record: it lets go of the holder.
    patcher.reset();
    EXPECT_EQ(nullptr, p->hub_holder);
    EXPECT_EQ(&owner->ob, p->owner);
    // The owner's: a record never registered goes with it (a registered one stays, stale).
    t_param_object *record = p.release();
    // The record was released from its Owned beforehand: freeing the owner frees the record too,
    // and p would otherwise free it a second time at the end of the test.
    owner.reset();
    EXPECT_TRUE(object_isnogood(record));
}

TEST(ParamObject, NotifyFromAnUnknownSenderOnlyDetaches)
{
    Record r;
    Owned<Owner> stranger{fake_owner::owner_new()};
    object_attach_byptr_register(r.p.get(), stranger.get(), gensym("nobox"));
    // This is the same "free" message that makes the record let go of its owner or holder, sent by
    // hand while the stranger still lives. Only the sender tells the cases apart, so the handler
    // must compare it with owner and hub_holder before clearing either.
    object_method(r.p.get(), gensym("notify"), gensym("x"), gensym("free"), stranger.get(),
                  nullptr);
    EXPECT_EQ(&r.owner->ob, r.p->owner);
    EXPECT_EQ(0, r.p->parameter_bogus);
    stranger.reset();  // no longer a source: nothing reaches the record
    EXPECT_EQ(&r.owner->ob, r.p->owner);
}

TEST(ParamSymbols, InformationIdentifiersBothWays)
{
    param_object_initclass();
    struct Case {
        int32_t id;
        const char *name;  // null: no symbol
    };
    // Identifier -1 is a real entry that maps both ways, so it cannot serve as a failure value; an
    // unknown or null symbol gives -2 instead. The null names cover a gap inside the table (19),
    // the first identifier past its end (40) and the failure value itself.
    const Case cases[] = {{39, "parameter_range"}, {19, nullptr},  {0, "parameter_zolval"},
                          {-1, ""},                 {38, "parameter_noblobcache"},
                          {40, nullptr},            {-2, nullptr}, {35, "devicestatechanged"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        t_symbol *s = param_infoid_symbol(c.id);
        if (!c.name) {
            EXPECT_EQ(nullptr, s);
            continue;
        }
        EXPECT_EQ(gensym(c.name), s);
        EXPECT_EQ(c.id, param_infoid_fromsymbol(gensym(c.name)));
    }
    EXPECT_EQ(-2, param_infoid_fromsymbol(gensym("parameter_nosuch")));
    EXPECT_EQ(-2, param_infoid_fromsymbol(nullptr));
    param_infoid_fill();  // a second fill changes nothing
    EXPECT_EQ(39, param_infoid_fromsymbol(gensym("parameter_range")));
    EXPECT_EQ(nullptr, param_infoid_symbol(19));
}

TEST(ParamSymbols, TheTableHoldsItsSymbolsAndTranslatedLabels)
{
    const t_param_symbols *s = param_symbols();
    // Pins the size of the table: adding or removing a symbol fails here until this number is
    // changed as well.
    EXPECT_EQ(149, PARAM_SYMBOL_COUNT);
    EXPECT_EQ(gensym("valueof"), s->valueof);
    EXPECT_EQ(gensym("##parameter_minmax##"), s->hh_parameter_minmax);
    EXPECT_EQ(gensym("inherited_shortname"), s->inherited_shortname);
    EXPECT_EQ(gensym("Native (Type)"), s->unitstyle_label[10]);
    EXPECT_EQ(3, param_unitstyle_fromlabel(gensym("Frequency (Hz)")));
    // An unknown label gives 10, which is also the index of "Native (Type)". A caller cannot tell
    // the two apart by the result.
    EXPECT_EQ(10, param_unitstyle_fromlabel(gensym("Nothing like it")));

    translation_add(gensym("Enum"), gensym("Aufzählung"));
    t_param_symbols translated{};
    // Labels are translated at the moment a table is filled. A separate table is filled here, so
    // the shared one from param_symbols() keeps its labels for the other tests.
    param_symbols_fill(&translated);
    // Maps the label back to itself, so that a later fill gives "Enum" again. The table filled
    // above already holds its symbols and keeps the translated one, as the next check shows.
    translation_add(gensym("Enum"), gensym("Enum"));
    EXPECT_EQ(gensym("Aufzählung"), translated.type_label[2]);
    EXPECT_EQ(gensym("Float"), translated.type_label[0]);
}

// The record takes itself out of its hub's name table when freed, and only when it is keyed
// there: a record that never registered leaves the entry of its name alone.
TEST(ParamObject, FreeingARecordWithoutARegistryKeyTouchesNoHub)
{
    Owned<Owner> holder{fake_owner::owner_new()};
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed);
        Owned<Owner> owner{fake_owner::owner_new()}, other{fake_owner::owner_new()};
        // Stored as a reference, since the holder belongs to its Owned and has to outlive the
        // owners of both passes.
        object_obex_storeflags(&owner->ob, gensym("#P"), &holder->ob, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(&other->ob, gensym("#P"), &holder->ob, ZOL_OBJ_FLAG_REF);
        Owned<t_param_object> standing{param_object_new(&other->ob)};
        standing->parameter_longname = gensym("knob");
        ASSERT_EQ(ZOL_ERR_NONE, param_object_loadfn(standing.get()));
        t_hashtab *names = param_hub_nametable(param_hub_get(&holder->ob, 0));
        ASSERT_NE(nullptr, names);
        Owned<t_param_object> p{param_object_new(&owner->ob)};
        // The record without a key deliberately shares the name of the standing one. If freeing
        // went by name alone, it would take the entry of standing out of the table.
        p->parameter_longname = gensym(keyed ? "own" : "knob");
        // Both branches give the record its hub, but only param_object_loadfn enters it in the
        // tables and sets registry_key. Having a hub is therefore no sign of being registered.
        if (keyed) ASSERT_EQ(ZOL_ERR_NONE, param_object_loadfn(p.get()));
        else param_object_gethub(p.get(), 0);
        char key[64];
        // The expected key is built from the holder's address, so records registered under the
        // same holder share one key.
        std::snprintf(key, sizeof key, "__parameter_%p", static_cast<void *>(&holder->ob));
        EXPECT_EQ(gensym(keyed ? key : ""), p->registry_key);
        p.reset();
        t_object *found = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookup(names, gensym("knob"), &found));
        EXPECT_EQ(&standing->ob, found);
        EXPECT_NE(ZOL_ERR_NONE, hashtab_lookup(names, gensym("own"), &found));
        // Freeing the registered record removes its name. The second pass relies on this: its own
        // standing record must get "knob" again and not a numbered name such as "knob[1]".
        standing.reset();
        EXPECT_NE(ZOL_ERR_NONE, hashtab_lookup(names, gensym("knob"), &found));
    }
}

TEST(ParamObject, TheOwnersAttributeChangesReachTheRecord)
{
    Record r;
    t_object *x = &r.p->ob;
    object_attr_setsym(r.owner.get(), gensym("annotation"), gensym("turns the knob"));
    EXPECT_EQ(gensym("turns the knob"), object_attr_getsym(x, gensym("parameter_info")));
    object_attr_setsym(r.owner.get(), gensym("annotation_name"), gensym("Knob"));
    EXPECT_EQ(gensym("Knob"), r.p->parameter_annotation_name);

    object_attr_setsym(r.owner.get(), gensym("varname"), gensym("first"));
    EXPECT_EQ(gensym(""), r.p->parameter_longname) << "names not linked";
    // The link matters for varname alone among the three attributes tried here: both annotation
    // texts arrived above while it was still off.
    object_attr_setchar(x, gensym("parameter_linknames"), 1);
    object_attr_setsym(r.owner.get(), gensym("varname"), gensym("second"));
    EXPECT_EQ(gensym("second"), r.p->parameter_longname);

    // And the record's own texts go to the owner.
    object_attr_setsym(x, gensym("parameter_info"), gensym("back"));
    // This text travels both ways, annotation to parameter_info above and parameter_info to
    // annotation here, so the two setters must not set each other off without end.
    EXPECT_EQ(gensym("back"), r.owner->annotation);
}

TEST(ParamObject, AutomationClientsCount)
{
    Record r;
    object_method(r.p.get(), gensym("parameter_autoclient_add"));
    object_method(r.p.get(), gensym("parameter_autoclient_add"));
    object_method(r.p.get(), gensym("parameter_autoclient_remove"));
    EXPECT_EQ(1, r.p->autoclient_count);
    object_method(r.p.get(), gensym("parameter_autoclient_remove"));
    object_method(r.p.get(), gensym("parameter_autoclient_remove"));
    // Adds and removes have to be paired. From -1 a single add brings the count to 0, and at 0
    // param_automate is not passed on to clients.
    EXPECT_EQ(-1, r.p->autoclient_count);  // a remove too many is counted, not refused
    object_method(r.p.get(), gensym("parameter_autoclient_add"));
    EXPECT_EQ(0, r.p->autoclient_count);
}

TEST(ParamRules, TypeChangesReshapeTheRecord)
{
    {
        Record r;
        t_object *x = &r.p->ob;
        object_attr_setlong(x, gensym("parameter_type"), 2);
        EXPECT_EQ(2, r.p->parameter_type);
        // An Enum that has no items gets "0" and "1", and the bounds then follow the items: two
        // items give 0 to 1 in place of the fresh maximum of 127. The strings have no decimals, so
        // the items are stored as symbols.
        EXPECT_EQ((std::vector<std::string>{"0", "1"}), texts(x, "parameter_enum"));
        EXPECT_EQ(0, object_attr_getlong(x, gensym("parameter_mmin")));
        EXPECT_EQ(1, object_attr_getlong(x, gensym("parameter_mmax")));
        EXPECT_EQ(10, r.p->parameter_unitstyle);
    }
    struct Case {
        t_atom_long given, stored;
    };
    // Types are held to 0 through 4: 7 is cut to 4 and -3 raised to 0, while 1 and 3 pass
    // unchanged.
    for (const Case &c : {Case{7, 4}, Case{-3, 0}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.given);
        Record r;
        object_attr_setlong(r.p.get(), gensym("parameter_type"), c.given);
        EXPECT_EQ(c.stored, object_attr_getlong(r.p.get(), gensym("parameter_type")));
    }
}

TEST(ParamRules, RangesAreClippedByType)
{
    Record r;
    t_object *x = &r.p->ob;
    object_attr_setlong(x, gensym("parameter_type"), 1);
    t_atom pair[2];
    atom_setlong(&pair[0], 1000);
    atom_setlong(&pair[1], 0);
    // The pair is both reversed and too wide for an Int. 1000 is cut to 255 and the bounds come
    // out in order, so 1000 and 0 are stored as 0 to 255.
    object_attr_setvalueof(x, gensym("parameter_range"), 2, pair);
    EXPECT_EQ(0.0, r.p->parameter_mmin);
    EXPECT_EQ(255.0, r.p->parameter_mmax);
    EXPECT_EQ((std::vector<std::string>{"0.000000", "255.000000"}), texts(x, "parameter_range"));

    // A symbol keeps the bound, but the automation value and parameter_lmax follow it again.
    Record s;
    t_object *y = &s.p->ob;
    // Written straight into the fields, past the setters, to get values that disagree with the
    // bounds: 500 lies above the maximum of 127, and 3 differs from it.
    s.p->parameter_automation_value = 500;
    s.p->parameter_lmax = 3;
    object_attr_setsym(y, gensym("parameter_mmax"), gensym("lots"));
    EXPECT_EQ(127.0, s.p->parameter_mmax);
    EXPECT_EQ(127.0, s.p->parameter_automation_value);
    EXPECT_EQ(127.0, s.p->parameter_lmax);
    s.p->parameter_automation_value = -5;
    // Raising the minimum pulls up what lies below it: -5 becomes 2.5, and parameter_lmin takes
    // the new bound as well.
    object_attr_setfloat(y, gensym("parameter_mmin"), 2.5);
    EXPECT_EQ(2.5, s.p->parameter_automation_value);
    EXPECT_EQ(2.5, s.p->parameter_lmin);
    // Hostile numbers leave the bounds as they were.
    object_attr_setfloat(y, gensym("parameter_mmax"), std::nan(""));
    EXPECT_EQ(127.0, s.p->parameter_mmax);
}

TEST(ParamRules, SettingsFollowTheTypeRules)
{
    struct Case {
        const char *name;
        int32_t type;
        const char *attr;
        t_atom_long given, read;
    };
    // A value out of range goes to the nearest limit: visibility 9 to 2, unit style -4 to 0 and 40
    // to 10, steps -3 to 0. A modulation mode the type does not take falls back to 0 instead, as 2
    // does on Int and 3 on Enum. On Enum, unit style 3 becomes 9, while 12 is simply cut to 10.
    const Case cases[] = {
        {"invisible 0 on File", 4, "parameter_invisible", 0, 1},
        {"invisible 2 on File", 4, "parameter_invisible", 2, 2},
        {"invisible 9 on Float", 0, "parameter_invisible", 9, 2},
        {"modmode 2 on Int", 1, "parameter_modmode", 2, 0},
        {"modmode 4 on Int", 1, "parameter_modmode", 4, 4},
        {"modmode 3 on Float", 0, "parameter_modmode", 3, 3},
        {"modmode 3 on Enum", 2, "parameter_modmode", 3, 0},
        {"unitstyle 3 on Enum", 2, "parameter_unitstyle", 3, 9},
        {"unitstyle 12 on Enum", 2, "parameter_unitstyle", 12, 10},
        {"unitstyle -4 on Float", 0, "parameter_unitstyle", -4, 0},
        {"unitstyle 40 on Int", 1, "parameter_unitstyle", 40, 10},
        {"steps -3", 0, "parameter_steps", -3, 0},
        {"order 7", 0, "parameter_order", 7, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record r;
        // The type goes first because the rules for the other settings depend on it. The value is
        // read back through the attribute, so the check holds whether a rule acts on writing or on
        // reading.
        object_attr_setlong(r.p.get(), gensym("parameter_type"), c.type);
        object_attr_setlong(r.p.get(), gensym(c.attr), c.given);
        EXPECT_EQ(c.read, object_attr_getlong(r.p.get(), gensym(c.attr)));
    }
    Record r;
    object_attr_setlong(r.p.get(), gensym("parameter_modmode"), 1);
    EXPECT_EQ(1.0, r.p->parameter_modulation_value);
    object_attr_setsym(r.p.get(), gensym("parameter_order"), gensym("first"));
    EXPECT_EQ(0, r.p->parameter_order) << "only integers";
    t_atom one;
    // A float index is answered with an error code; it is not silently truncated to 1.
    atom_setfloat(&one, 1.5);
    EXPECT_NE(ZOL_ERR_NONE,
              object_attr_setvalueof(r.p.get(), gensym("parameter_mapping_index"), 1, &one));
}

TEST(ParamRules, LongTextsAreCutAtTheirBuffers)
{
    Record r;
    const std::string huge(100000, 'w');
    t_atom a;
    atom_setsym(&a, gensym(huge.c_str()));
    object_attr_setvalueof(r.p.get(), gensym("parameter_units"), 1, &a);
    // One byte of the buffer goes to the terminating zero, hence the size less one. Enumeration
    // items have a size of their own, checked below.
    EXPECT_EQ(PARAM_ATTR_TEXT_SIZE - 1, std::strlen(r.p->parameter_units->s_name));
    object_attr_setvalueof(r.p.get(), gensym("parameter_enum"), 1, &a);
    // One item stays one here. The rule that an Enum has at least two depends on the type, and
    // this record was not made an Enum.
    ASSERT_EQ(1, r.p->enum_count);
    EXPECT_EQ(PARAM_ENUM_ITEM_SIZE - 1, std::strlen(atom_getsym(r.p->parameter_enum)->s_name));
    t_atom words[3];
    atom_setsym(&words[0], gensym("many"));
    atom_setlong(&words[1], 3);
    atom_setsym(&words[2], gensym("words"));
    // Several atoms are joined with single spaces into one symbol, and the number 3 is written as
    // "3". Setting no atoms leaves the name as it was, unlike parameter_initial, which an empty
    // set clears.
    object_attr_setvalueof(r.p.get(), gensym("parameter_shortname"), 3, words);
    EXPECT_EQ(gensym("many 3 words"), r.p->parameter_shortname);
    object_attr_setvalueof(r.p.get(), gensym("parameter_shortname"), 0, nullptr);
    EXPECT_EQ(gensym("many 3 words"), r.p->parameter_shortname) << "empty is ignored";
}

}  // namespace param_object_test
}  // namespace

namespace {
namespace param_object_inspector_test {

using param_object_test::Record;

TEST(ParamRules, TheTypeEnablesTheOwnersInspectorAttributes)
{
    struct Case {
        int32_t type;
        int32_t mappable, range, units, modrange, icons;  // disabled states
    };
    // A 1 means that the owner's attribute is disabled. Float and Int agree, Enum trades the unit
    // text for the icons, and Blob and File disable all five. The state is set on the owner
    // although the type changes on the record.
    const Case cases[] = {
        {PARAM_TYPE_FLOAT, 0, 0, 0, 1, 1},
        {PARAM_TYPE_INT, 0, 0, 0, 1, 1},
        {PARAM_TYPE_ENUM, 0, 0, 1, 1, 0},
        {PARAM_TYPE_BLOB, 1, 1, 1, 1, 1},
        {PARAM_TYPE_FILE, 1, 1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Record r;
        t_object *owner = &r.owner->ob;
        object_attr_setlong(r.p.get(), gensym("parameter_type"), c.type);
        EXPECT_EQ(c.mappable, object_attr_getdisabled(owner, gensym("parameter_mappable")));
        EXPECT_EQ(c.range, object_attr_getdisabled(owner, gensym("_parameter_range")));
        EXPECT_EQ(c.units, object_attr_getdisabled(owner, gensym("_parameter_units")));
        EXPECT_EQ(c.modrange, object_attr_getdisabled(owner, gensym("_parameter_modrange")));
        EXPECT_EQ(c.icons, object_attr_getdisabled(owner, gensym("_parameter_enum_icons")));
    }
    // Custom units on an Enum parameter make its unit text editable again.
    Record r;
    object_attr_setlong(r.p.get(), gensym("parameter_type"), PARAM_TYPE_ENUM);
    // The type alone had disabled the unit text, as the Enum row above expects. The unit style
    // setter must therefore update the owner's attribute states too, without waiting for another
    // type change.
    object_attr_setlong(r.p.get(), gensym("parameter_unitstyle"), 4);
    EXPECT_EQ(0, object_attr_getdisabled(&r.owner->ob, gensym("_parameter_units")));
}

TEST(ParamObject, AnObjectIsAParameterWithItsModeOnAndARecord)
{
    Record r;
    t_object *owner = &r.owner->ob;
    EXPECT_EQ(0, object_parameter_is_parameter(owner));
    r.owner->parameter_enable = 1;
    EXPECT_EQ(0, object_parameter_is_parameter(owner)) << "no record kept yet";
    // Both conditions are needed: the owner's parameter_enable and a record kept under
    // "_parameter". The record is stored as a reference because r still owns it.
    object_obex_storeflags(owner, gensym("_parameter"), &r.p->ob, ZOL_OBJ_FLAG_REF);
    EXPECT_EQ(1, object_parameter_is_parameter(owner));
    EXPECT_EQ(0, object_parameter_is_parameter(nullptr));
}

}  // namespace param_object_inspector_test
}  // namespace

namespace {
namespace param_object_forward_test {

using owned_object::Owned;
using param_object_test::Record;

// A global counter, because client_notify is a plain function that gets no pointer to the test's
// own state. The test sets it to 0 before sending.
int automate_seen = 0;

void *client_notify(t_object *, t_symbol *, t_symbol *message, void *, void *) noexcept
{
    if (message == gensym("param_automate")) ++automate_seen;
    return nullptr;
}

TEST(ParamObject, AutomationGoesToClientsOnlyWhileCounted)
{
    // The static local runs the registration once per process, so repeating the test does not
    // register the class again.
    static t_class *client = [] {
        t_class *c = class_new("zpparamclient", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(c, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    Record r;
    Owned<t_object> listener{static_cast<t_object *>(object_alloc(client))};
    // Attaching makes the listener a client of the record, which works by pointer because the
    // record's constructor registered it. Being attached is not enough to hear automation: the
    // count must be raised as well.
    object_attach_byptr(listener.get(), r.p.get());
    automate_seen = 0;
    object_method(r.p.get(), gensym("param_automate"), nullptr);
    EXPECT_EQ(0, automate_seen) << "no automation client";
    object_method(r.p.get(), gensym("parameter_autoclient_add"));
    object_method(r.p.get(), gensym("param_automate"), nullptr);
    EXPECT_EQ(1, automate_seen);
    // Detached while both objects still live, before the listener and then the record are
    // destroyed.
    object_detach_byptr(listener.get(), r.p.get());
}

TEST(ParamObject, WithoutAValueAttributeForwardedReadsGiveNothing)
{
    Record r;
    for (const char *name : {"parameter_scriptname", "parameter_zolval",
                             "parameter_initial_editable"}) {
        SCOPED_TRACE(name);
        // Starts at 5, not 0, so that the check below proves the getter itself reports an empty
        // result and does not merely leave the count alone.
        int32_t n = 5;
        t_atom *av = nullptr;
        object_attr_getvalueof(r.p.get(), gensym(name), &n, &av);
        EXPECT_EQ(0, n);
        if (av) sysmem_freeptr(av);
        t_atom a;
        atom_setlong(&a, 3);
        // Writing has to be harmless too: with no value attribute on the owner the 3 is dropped,
        // which the checks after the loop confirm for the three names together.
        object_attr_setvalueof(r.p.get(), gensym(name), 1, &a);
    }
    EXPECT_EQ(0.0, r.owner->value) << "nothing reached the owner";
    EXPECT_TRUE(fake_owner::pushed().empty());
}

TEST(ParamRules, InitialValuesAreCopies)
{
    Record r;
    Owned<t_dictionary> d{dictionary_new()};
    dictionary_appendlong(d.get(), gensym("a"), 1);
    t_atom a;
    atom_setobj(&a, d.get());
    object_attr_setlong(r.p.get(), gensym("parameter_type"), PARAM_TYPE_BLOB);
    object_attr_setvalueof(r.p.get(), gensym("parameter_initial"), 1, &a);
    ASSERT_NE(nullptr, r.p->parameter_initial);
    ASSERT_NE(nullptr, r.p->stored_value) << "not yet registered: stored too";
    t_atom_long n = 0;
    t_atom *av = nullptr;
    // av points into the record's own atom array, so it is not freed here, unlike the atoms an
    // attribute getter allocates.
    atomarray_getatoms(r.p->parameter_initial, &n, &av);
    ASSERT_EQ(1, n);
    EXPECT_NE(static_cast<void *>(d.get()), atom_getobj(av)) << "a clone";
    d.reset();  // the record's copies live on
    t_atom three[3];
    for (int i = 0; i < 3; ++i) atom_setlong(&three[i], i + 4);
    // Leaving Blob for Float matters for the next step: of the atoms 4, 5 and 6 a numeric type
    // keeps a single one.
    object_attr_setlong(r.p.get(), gensym("parameter_type"), PARAM_TYPE_FLOAT);
    object_attr_setvalueof(r.p.get(), gensym("parameter_initial"), 3, three);
    EXPECT_EQ(1, atomarray_getsize(r.p->parameter_initial)) << "numeric types keep one atom";
    object_attr_setvalueof(r.p.get(), gensym("parameter_initial"), 0, nullptr);
    EXPECT_EQ(nullptr, r.p->parameter_initial);
}

}  // namespace param_object_forward_test
}  // namespace

namespace {
namespace param_object_enum_max_test {

using param_object_test::Record;

TEST(ParamRules, AMaximumGivesAnEmptyEnumerationItsItems)
{
    struct Case {
        double maximum;
        int32_t items;
        const char *last;
    };
    // A single item 0 becomes "0" "1" again by the type rule: an Enum has at least two.
    const Case cases[] = {{3.7, 4, "3"}, {-2, 2, "1"}, {0, 2, "1"}, {1e12, 1024, "1023"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maximum);
        Record r;
        // The field is written directly because setting the type through its attribute would add
        // "0" and "1" at once, and the enumeration would no longer be empty.
        r.p->parameter_type = PARAM_TYPE_ENUM;  // an Enum without items, as a document may hold
        object_attr_setfloat(r.p.get(), gensym("parameter_mmax"), c.maximum);
        ASSERT_EQ(c.items, r.p->enum_count);
        EXPECT_EQ(gensym(c.last), atom_getsym(&r.p->parameter_enum[c.items - 1]));
        // The maximum is then taken back from the items, so 3.7 reads as 3 and 1e12 as 1023.
        EXPECT_EQ(c.items - 1, object_attr_getlong(r.p.get(), gensym("parameter_mmax")));
    }
}

}  // namespace param_object_enum_max_test
}  // namespace

namespace {
namespace param_object_push_test {

using param_object_test::Record;

TEST(ParamRules, ARegisteredRecordPushesItsClippedValueIntoTheOwner)
{
    Record r;
    object_attr_setfloat(r.p.get(), gensym("parameter_liveval"), 60);
    EXPECT_TRUE(fake_owner::pushed().empty()) << "not registered: nothing pushed";
    // Only the flag is set by hand; the record is in no hub's tables. It is cleared again at the
    // end, before the record is freed.
    r.p->registered = 1;
    // 200 is clipped to the maximum of 127 before it is pushed. Lowering the maximum to 50 then
    // clips the live value and pushes 50, raising it to 80 pushes nothing, and the change to Int
    // pushes the unchanged 50 once more, which makes the list 127, 50, 50.
    object_attr_setfloat(r.p.get(), gensym("parameter_liveval"), 200);
    object_attr_setfloat(r.p.get(), gensym("parameter_mmax"), 50);
    object_attr_setfloat(r.p.get(), gensym("parameter_mmax"), 80);  // nothing to clip
    r.p->parameter_steps = 0;
    object_attr_setlong(r.p.get(), gensym("parameter_type"), PARAM_TYPE_INT);
    EXPECT_EQ((std::vector<double>{127, 50, 50}), fake_owner::pushed());
    EXPECT_EQ(50.0, r.owner->value);
    r.p->registered = 0;
}

}  // namespace param_object_push_test
}  // namespace
