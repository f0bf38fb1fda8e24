// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter interface of classes and objects: the attributes a class gets, parameter mode
   switched off and on, where a new parameter's settings come from, the constructor's hints,
   and settings by information identifier. */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "tests/params/value_owner.h"
#include "params/host_doubles.h"
#include "params/param_object_flow.h"
#include "params/param_object_internal.h"
#include "kernel/sched/sysmem_internal.h"
#include "support/console_capture.h"
#include "support/owned_object.h"
#include "support/queue_fixture.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_parameter.h"
#include "zol_sysmem.h"

namespace {
namespace param_interface_test {

using owned_object::Owned;

// The tests cast the object pointer o.x straight to Box, so the t_object header has to stay the
// first member; the value behind it is what they write to play the user's part.
struct Box {
    t_object ob;
    double value;
};

// A box class that shows its value and is marked an automatic parameter class, and one that
// only asks for the parameter attributes.
t_class *value_class()
{
    // The function-local static makes the class on the first call and hands the same one to every
    // later caller. A setting or flag put on the class by one test is therefore still there in the
    // next.
    static t_class *c = value_owner::automatic_class<Box>("zpifacevalue");
    return c;
}

// This class has neither "getvalueof" nor "setvalueof", so registration in "box" alone does not
// make it an automatic parameter class. The explicit class_parameter_init is what gives it
// "parameter_enable" and "parameter_mappable".
t_class *plain_class()
{
    static t_class *c = [] {
        param_object_initclass();
        t_class *made = class_new("zpifaceplain", nullptr, nullptr, sizeof(Box), nullptr, 0);
        class_parameter_init(made);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

using value_owner::Object;
using value_owner::record_of;

// The object switched into parameter mode with a Float parameter.
t_param_object *float_parameter(Object &o)
{
    // The type hint has to come before the switch: enabling creates the record, and a hint given
    // once a record exists is accepted but not kept. Without the hint a value class with no known
    // range would come up as a Blob. The result can be null, so callers assert on it before using
    // it.
    object_parameter_init(o.x, PARAM_TYPE_FLOAT);
    object_attr_setlong(o.x, gensym("parameter_enable"), 1);
    return record_of(o.x);
}

// The result is compared by pointer against gensym of the expected text, which works because
// gensym gives the same symbol for the same text.
t_symbol *attr_property(t_class *c, const char *name, const char *property)
{
    return value_owner::class_text(c, name, property);
}

// Reads a property of a class attribute as a whole number, whether it is held as a number or as
// text. The result stays -1 if the call fails or yields no atoms; a symbol goes through atol, so
// the text "5" gives 5, while text without leading digits gives 0.
t_atom_long attr_number(t_class *c, const char *name, const char *property)
{
    int32_t ac = 0;
    // A null pointer and a count of 0 ask the call to allocate the atoms itself, which is why they
    // are released below, also when the call reports an error but has set the pointer.
    t_atom *av = nullptr;
    t_atom_long got = -1;
    if (class_attr_attr_getvalueof(c, gensym(name), gensym(property), &ac, &av) == ZOL_ERR_NONE &&
        ac > 0 && av)
        got = atom_gettype(av) == atomtype_sym ? std::atol(atom_getsym(av)->s_name)
                                               : atom_getlong(av);
    if (av) sysmem_freeptr(av);
    return got;
}

TEST(ParamInterface, AClassGetsTheParameterAttributesInTheirCategory)
{
    struct Case {
        t_class *c;
        bool automatic;
    };
    // Both classes must show the same two attributes with the same properties. The only difference
    // expected between the rows is the automatic parameter flag, checked at the end of the loop.
    const Case cases[] = {{value_class(), true}, {plain_class(), false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.automatic);
        for (const char *name : {"parameter_enable", "parameter_mappable"}) {
            SCOPED_TRACE(name);
            ASSERT_NE(nullptr, class_attr_get(k.c, gensym(name)));
            EXPECT_EQ(gensym("Parameter"), attr_property(k.c, name, "category"));
            EXPECT_EQ(gensym("onoff"), attr_property(k.c, name, "style"));
            EXPECT_EQ(1, attr_number(k.c, name, "save"));
        }
        EXPECT_EQ(gensym("Parameter Mode Enable"), attr_property(k.c, "parameter_enable", "label"));
        EXPECT_EQ(gensym("Visible to Mapping"), attr_property(k.c, "parameter_mappable", "label"));
        EXPECT_EQ(5, attr_number(k.c, "parameter_enable", "order"));
        EXPECT_EQ(10, attr_number(k.c, "parameter_mappable", "order"));
        EXPECT_EQ(1, attr_number(k.c, "parameter_mappable", "default"));
        EXPECT_EQ(k.automatic, (class_getflags(k.c) & ZOL_CLASS_FLAG_PARAMETER) != 0);
    }
    // A null class is refused with an error code of its own, not the generic one.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_parameter_init(nullptr));
}

// Registered in "box" with "getvalueof" and "setvalueof", a class becomes an automatic
// parameter class with its switches and hidden inspector attributes; any other class does not.
TEST(ParamInterface, BoxRegistrationGivesValueShowingClassesTheParameterAttributes)
{
    // The classes below are made directly, without the helpers that would otherwise prepare the
    // record class, so this test has to do it itself and can run alone or first.
    param_object_initclass();
    struct Case {
        const char *name;
        const char *name_space;
        bool getter, setter, own_enable, automatic;
    };
    // Each later row departs from the first in one respect: another name space, a missing setter,
    // or an own "parameter_enable" attribute. One departure is enough to keep registration from
    // adding the parameter attributes.
    const Case cases[] = {
        {"zpifregvalue", "box", true, true, false, true},
        {"zpifregnobox", "nobox", true, true, false, false},
        {"zpifreggetonly", "box", true, false, false, false},
        {"zpifregown", "box", true, true, true, false},
    };
    static t_class *made[std::size(cases)] = {};  // registered once, whatever the repeat
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &k = cases[i];
        SCOPED_TRACE(k.name);
        if (!made[i]) {
            t_class *c = class_new(k.name, nullptr, nullptr, sizeof(Box), nullptr, 0);
            if (k.getter)
                class_addmethod(c, as_method(value_owner::getvalueof<Box>), "getvalueof",
                                ZOL_ARG_CANT, 0);
            if (k.setter)
                class_addmethod(c, as_method(value_owner::setvalueof<Box>), "setvalueof",
                                ZOL_ARG_CANT, 0);
            // The attribute borrows the offset of the value field only to have a place. This test
            // makes no object of the class; what counts is that the name is already taken when the
            // class is registered.
            if (k.own_enable)
                class_addattr(c, attr_offset_new("parameter_enable", gensym("char"), 0, nullptr,
                                                 nullptr,
                                                 static_cast<int32_t>(offsetof(Box, value))));
            // Registration is the step that looks at the class and decides, so the methods and the
            // own attribute have to be in place before it. Adding "setvalueof" afterwards would
            // make the first row look like the getter-only one.
            ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym(k.name_space), c));
            made[i] = c;
        }
        t_class *c = made[i];
        EXPECT_EQ(k.automatic, (class_getflags(c) & ZOL_CLASS_FLAG_PARAMETER) != 0);
        // The check asks for "parameter_mappable" and not "parameter_enable", because the last row
        // brings its own "parameter_enable" and would be found to have one either way.
        EXPECT_EQ(k.automatic, class_attr_get(c, gensym("parameter_mappable")) != nullptr);
        EXPECT_EQ(k.automatic, class_attr_get(c, gensym("_parameter_longname")) != nullptr);
        if (!k.automatic) continue;
        EXPECT_EQ(gensym("Parameter"), attr_property(c, "parameter_enable", "category"));
        // Saved and shown settings get one; hidden ones and the automapping index none.
        for (const char *shown : {"_parameter_range", "_parameter_modrange", "_parameter_initial",
                                  "_parameter_unitstyle", "_parameter_invisible"})
            EXPECT_NE(nullptr, class_attr_get(c, gensym(shown))) << shown;
        for (const char *hidden : {"_parameter_mmin", "_parameter_enum", "_parameter_info",
                                   "_parameter_mapping_index", "_parameter_liveval"})
            EXPECT_EQ(nullptr, class_attr_get(c, gensym(hidden))) << hidden;
        // This is the attribute object itself, so its own attributes can be asked for. "invisible"
        // is present and set at class level, while "save" is missing altogether, which is stronger
        // than a "save" of 0.
        t_object *proxy = class_attr_get(c, gensym("_parameter_longname"));
        EXPECT_EQ(1, object_attr_getlong(proxy, gensym("invisible")));
        EXPECT_EQ(nullptr, object_attr_get(proxy, gensym("save")));  // never saved
        EXPECT_EQ(gensym("Long Name"), attr_property(c, "_parameter_longname", "label"));
        EXPECT_EQ(gensym("Parameter"), attr_property(c, "_parameter_longname", "category"));
    }
}

// The "valueof" attribute of an object in parameter mode: its settings read and write the
// record; the value attribute itself is neither shown nor saved, its settings are.
TEST(ParamInterface, ValueofCarriesTheRecordsSettings)
{
    // No hint is given here, so the settings read below are the defaults of a fresh record, for
    // example unit style 10 and an editable initial value.
    Object o(value_class());
    object_attr_setlong(o.x, gensym("parameter_enable"), 1);
    t_param_object *p = record_of(o.x);
    ASSERT_NE(nullptr, p);
    t_object *valueof = object_attr_get(o.x, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    EXPECT_EQ(0, object_attr_attr_getlong(o.x, gensym("valueof"), gensym("save")));
    EXPECT_EQ(1, object_attr_attr_getlong(o.x, gensym("valueof"), gensym("attr_attr_save")));
    EXPECT_EQ(1, object_attr_attr_getlong(o.x, gensym("valueof"), gensym("invisible")));
    EXPECT_EQ(10, object_attr_getlong(valueof, gensym("parameter_unitstyle")));
    EXPECT_EQ(1, object_attr_getlong(valueof, gensym("parameter_initial_editable")));
    EXPECT_EQ(1, object_attr_attr_getlong(valueof, gensym("parameter_longname"), gensym("save")));
    // Written through the value attribute and read from the record's field: the settings have no
    // storage of their own, so a write on either side is seen at once on the other.
    object_attr_setsym(valueof, gensym("parameter_shortname"), gensym("Cut"));
    EXPECT_EQ(gensym("Cut"), p->parameter_shortname);
    object_attr_setlong(valueof, gensym("parameter_steps"), 5);
    EXPECT_EQ(5, p->parameter_steps);
    p->parameter_liveval = 12.5;
    EXPECT_EQ(12.5, object_attr_getfloat(valueof, gensym("parameter_liveval")));
    EXPECT_EQ(12.5, object_attr_getfloat(p, gensym("parameter_liveval")));  // through valueof

    // The type is written only while the type-enable state lets the user choose it.
    struct TypeCase {
        t_atom_long state, type;
        int32_t want;
    };
    // State 1 admits Int but not Blob, state 2 admits Blob too, and states 0 and 3 admit no
    // change. In the third row the record starts as Float, Blob is asked for in state 1, and Float
    // is still there afterwards.
    const TypeCase types[] = {{0, PARAM_TYPE_INT, PARAM_TYPE_FLOAT},
                              {1, PARAM_TYPE_INT, PARAM_TYPE_INT},
                              {1, PARAM_TYPE_BLOB, PARAM_TYPE_FLOAT},
                              {2, PARAM_TYPE_BLOB, PARAM_TYPE_BLOB},
                              {3, PARAM_TYPE_INT, PARAM_TYPE_FLOAT}};
    for (const TypeCase &t : types) {
        SCOPED_TRACE(t.state * 10 + t.type);
        // Set in the record directly, past the guard under test, so that every row starts from
        // Float. Otherwise the Blob accepted in state 2 would carry over into the state 3 row and
        // fail it.
        p->parameter_type = PARAM_TYPE_FLOAT;
        object_attr_setlong(valueof, gensym("parameter_type_enable"), t.state);
        EXPECT_EQ(t.state, p->parameter_type_enable);
        object_attr_setlong(valueof, gensym("parameter_type"), t.type);
        EXPECT_EQ(t.want, p->parameter_type);
    }
    // A value above the range is limited, not refused: 9 ends up as the highest state, 3.
    object_attr_setlong(valueof, gensym("parameter_type_enable"), 9);
    EXPECT_EQ(3, p->parameter_type_enable);

    // An initial value switches its use on, clearing it switches it off.
    t_atom a;
    atom_setfloat(&a, 4);
    // The type goes straight into the record because the state is now 3, in which a write through
    // the attribute would be ignored.
    p->parameter_type = PARAM_TYPE_FLOAT;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(valueof, gensym("parameter_initial"), 1, &a));
    EXPECT_EQ(1, p->parameter_initial_enable);
    // A count of 0 with no atoms is the way to clear: the stored array is dropped, leaving a null
    // pointer, and the enable switch goes back to 0 with it.
    ASSERT_EQ(ZOL_ERR_NONE,
              object_attr_setvalueof(valueof, gensym("parameter_initial"), 0, nullptr));
    EXPECT_EQ(0, p->parameter_initial_enable);
    EXPECT_EQ(nullptr, p->parameter_initial);
    // The editable switch on the value attribute drives the visibility of "_parameter_initial" on
    // the owner, in the opposite sense: editable 0 makes the inspector attribute invisible, 1
    // shows it again.
    object_attr_setlong(valueof, gensym("parameter_initial_editable"), 0);
    EXPECT_EQ(0, object_attr_getlong(valueof, gensym("parameter_initial_editable")));
    EXPECT_EQ(1, object_attr_attr_getlong(o.x, gensym("_parameter_initial"), gensym("invisible")));
    object_attr_setlong(valueof, gensym("parameter_initial_editable"), 1);
    EXPECT_EQ(0, object_attr_attr_getlong(o.x, gensym("_parameter_initial"), gensym("invisible")));
    // Without a box the object has no scripting name, and none can be given.
    EXPECT_EQ(gensym(""), object_attr_getsym(valueof, gensym("parameter_scriptname")));
    atom_setsym(&a, gensym("osc"));
    EXPECT_EQ(ZOL_ERR_GENERIC,
              object_attr_setvalueof(valueof, gensym("parameter_scriptname"), 1, &a));
}

// The inspector attributes show while the object is in parameter mode, forward to its
// settings, and mark a user's change dirty for an automated parameter.
TEST(ParamInterface, InspectorAttributesFollowParameterMode)
{
    Object o(value_class());
    // Asks this object's view of the attribute, not the class's. Visibility changes with the
    // object's parameter mode, so two objects of one class can give different answers.
    auto hidden = [&](const char *name) {
        return object_attr_attr_getlong(o.x, gensym(name), gensym("invisible")) != 0;
    };
    EXPECT_TRUE(hidden("_parameter_longname"));
    int32_t ac = 0;
    t_atom *av = nullptr;
    // With parameter mode off there is no record to forward to, so reading an inspector attribute
    // is an error and not an empty value.
    EXPECT_EQ(ZOL_ERR_GENERIC,
              object_attr_getvalueof(o.x, gensym("_parameter_longname"), &ac, &av));
    if (av) sysmem_freeptr(av);
    object_parameter_init(o.x, PARAM_TYPE_FLOAT);
    object_attr_setlong(o.x, gensym("parameter_enable"), 1);
    t_param_object *p = record_of(o.x);
    ASSERT_NE(nullptr, p);
    for (const char *name : {"_parameter_longname", "_parameter_shortname", "_parameter_range",
                             "_parameter_unitstyle", "_parameter_steps"})
        EXPECT_FALSE(hidden(name)) << name;
    // The index is set by hand to make the record count as an automated parameter, and the dirty
    // mark is cleared so that only the write that follows can have set it.
    p->parameter_index = 2;
    p->parameter_dirty = 0;
    object_attr_setlong(o.x, gensym("_parameter_steps"), 3);
    EXPECT_EQ(3, p->parameter_steps);
    EXPECT_EQ(1, p->parameter_dirty);
    EXPECT_EQ(3, object_attr_getlong(o.x, gensym("_parameter_steps")));
    // Inside a load the change is not the user's.
    p->parameter_dirty = 0;
    // The loading context has to enclose the write, since it is looked at while the attribute is
    // being set. The setting still arrives, 4 in place of 3, but the dirty mark stays 0. Each
    // begin needs its end, or later writes would count as loading too.
    eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, nullptr);
    object_attr_setlong(o.x, gensym("_parameter_steps"), 4);
    eventcontext_end();
    EXPECT_EQ(4, p->parameter_steps);
    EXPECT_EQ(0, p->parameter_dirty);
    object_attr_setlong(o.x, gensym("parameter_enable"), 0);
    // The record still exists at this point, as switching the mode off does not destroy it; the
    // inspector attributes follow the mode and not the presence of a record.
    for (const char *name : {"_parameter_longname", "_parameter_range", "_parameter_steps"})
        EXPECT_TRUE(hidden(name)) << name;
}

// Which settings apply to a record, by its type and state.
TEST(ParamInterface, SettingsApplyByTypeAndState)
{
    Object o(value_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    struct Case {
        int32_t type;
        char type_enable;
        int32_t unitstyle, bogus;
        const char *name;
        bool applies;
    };
    // Rows for one setting mostly differ in a single field, which shows what decides. For an Enum,
    // "parameter_units" applies with unit style 9 and not with 10; "parameter_exponent" applies to
    // a Float until the record is marked bogus.
    const Case cases[] = {
        {PARAM_TYPE_FLOAT, 1, 10, 0, "parameter_exponent", true},
        {PARAM_TYPE_FLOAT, 1, 10, 1, "parameter_exponent", false},
        {PARAM_TYPE_FLOAT, 1, 10, 0, "parameter_mapping_index", false},
        {PARAM_TYPE_FLOAT, 0, 10, 0, "parameter_type", false},
        {PARAM_TYPE_FLOAT, 3, 10, 0, "parameter_type", false},
        {PARAM_TYPE_FLOAT, 2, 10, 0, "parameter_type", true},
        {PARAM_TYPE_INT, 1, 10, 0, "parameter_modmode", true},
        {PARAM_TYPE_ENUM, 1, 10, 0, "parameter_modmode", false},
        {PARAM_TYPE_ENUM, 1, 10, 0, "parameter_info", true},
        {PARAM_TYPE_BLOB, 1, 10, 0, "parameter_info", false},
        {PARAM_TYPE_ENUM, 1, 9, 0, "parameter_units", true},
        {PARAM_TYPE_ENUM, 1, 10, 0, "parameter_units", false},
        {PARAM_TYPE_FLOAT, 1, 10, 0, "parameter_mmin", false},  // hidden setting
        {PARAM_TYPE_BLOB, 1, 10, 0, "parameter_longname", true},
        {PARAM_TYPE_BLOB, 1, 10, 0, "parameter_steps", false},
        {PARAM_TYPE_FILE, 1, 10, 0, "parameter_shortname", false},
        {PARAM_TYPE_FILE, 1, 10, 0, "parameter_order", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type));
        // The fields are written directly because the attribute setters have rules of their own:
        // with type enable 0 or 3 a type set through the attribute would not be taken, and the row
        // would test another type than it names.
        p->parameter_type = c.type;
        p->parameter_type_enable = c.type_enable;
        p->parameter_unitstyle = c.unitstyle;
        p->parameter_bogus = c.bogus;
        EXPECT_EQ(c.applies, param_object_attribute_applies(p, gensym(c.name)) != 0);
    }
    p->parameter_bogus = 0;
}

// Checks that one record lives through an off and on cycle. The pointer taken after the first
// enable is used and compared all the way to the end, which is valid only because switching off
// detaches the record and does not free it.
TEST(ParamInterface, ModeOffKeepsTheRecordAndModeOnReattachesIt)
{
    Object o(value_class());
    EXPECT_EQ(0, object_attr_getlong(o.x, gensym("parameter_enable")));
    EXPECT_EQ(nullptr, record_of(o.x));
    object_attr_setlong(o.x, gensym("parameter_enable"), 1);
    t_param_object *p = record_of(o.x);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->mode_enabled);
    EXPECT_EQ(1, object_attr_getlong(o.x, gensym("parameter_enable")));
    EXPECT_NE(nullptr, object_attr_get(o.x, gensym("valueof")));
    EXPECT_EQ(PARAM_TYPE_BLOB, p->parameter_type);  // no range known: a Blob
    // Switching off marks the record bogus, clears its mode flag and removes the "valueof"
    // attribute, yet the object still finds the same record. Settings made before are thus still
    // there when the mode returns.
    object_attr_setlong(o.x, gensym("parameter_enable"), 0);
    EXPECT_EQ(p, record_of(o.x));
    EXPECT_EQ(1, p->parameter_bogus);
    EXPECT_EQ(0, p->mode_enabled);
    EXPECT_EQ(0, object_attr_getlong(o.x, gensym("parameter_enable")));
    EXPECT_EQ(nullptr, object_attr_get(o.x, gensym("valueof")));
    // Switching on again finds the kept record, clears the bogus mark and gives the object a
    // "valueof" attribute again. The owner is checked as well, because a record without it could
    // not reach its object.
    object_attr_setlong(o.x, gensym("parameter_enable"), 1);
    EXPECT_EQ(p, record_of(o.x));
    EXPECT_EQ(0, p->parameter_bogus);
    EXPECT_EQ(o.x, p->owner);
    EXPECT_NE(nullptr, object_attr_get(o.x, gensym("valueof")));
}

// Saved settings over the class prototype; the constructor's type over both only when its
// type may not be changed (type enable 0 or 3).
TEST(ParamInterface, SettingsComeFromSavedDataThePrototypeAndTheHints)
{
    t_atom a;
    // Identifiers 1, 6 and 7 carry the type, the minimum and the maximum, as the first row below
    // shows with Int, 5 and 60. They are written to the class, which is shared across the process,
    // so later objects of the plain class start from them as well.
    atom_setlong(&a, PARAM_TYPE_INT);
    ASSERT_EQ(ZOL_ERR_NONE, class_parameter_setinfo(plain_class(), 1, 1, &a));
    atom_setfloat(&a, 5);
    ASSERT_EQ(ZOL_ERR_NONE, class_parameter_setinfo(plain_class(), 6, 1, &a));
    atom_setfloat(&a, 60);
    ASSERT_EQ(ZOL_ERR_NONE, class_parameter_setinfo(plain_class(), 7, 1, &a));
    struct Case {
        const char *label;
        // A hinted type of -1 together with flags 0 means that the row gives no hint at all, and
        // the initialising call is left out.
        t_atom_long hinted_type, flags;
        bool saved;
        int32_t want_type;
        double want_min, want_max;
    };
    // The saved data holds only a type and a maximum, so sources mix setting by setting. In the
    // second row Float and 80 come from the saved data, while the minimum 5 still comes from the
    // prototype. In the third the fixed hint replaces only the type: Int, with the maximum still
    // 80.
    const Case cases[] = {
        {"prototype only", -1, 0, false, PARAM_TYPE_INT, 5, 60},
        {"saved over prototype", -1, 0, true, PARAM_TYPE_FLOAT, 5, 80},
        {"a fixed hint over saved", PARAM_TYPE_INT, 1, true, PARAM_TYPE_INT, 5, 80},
        {"a Blob hint of a plain class is fixed", PARAM_TYPE_BLOB, 0, true, PARAM_TYPE_BLOB, 5, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Object o(plain_class());
        if (c.saved) {
            // The saved form is nested: an outer dictionary keyed by attribute name, holding under
            // "valueof" the dictionary of its settings. It has to be stored on the object before
            // parameter mode is switched on, because the new record takes its settings then.
            t_dictionary *settings = dictionary_new();
            dictionary_appendlong(settings, gensym("parameter_type"), PARAM_TYPE_FLOAT);
            dictionary_appendfloat(settings, gensym("parameter_mmax"), 80);
            t_dictionary *saved = dictionary_new();
            dictionary_appenddictionary(saved, gensym("valueof"),
                                        reinterpret_cast<t_object *>(settings));
            object_obex_store(o.x, gensym("saved_attribute_attributes"),
                              reinterpret_cast<t_object *>(saved));
        }
        if (c.hinted_type != -1 || c.flags) {
            ASSERT_EQ(ZOL_ERR_NONE, object_parameter_init_flags(o.x, c.hinted_type, c.flags));
        }
        object_attr_setlong(o.x, gensym("parameter_enable"), 1);
        t_param_object *p = record_of(o.x);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.want_type, p->parameter_type);
        // The range is compared only for the numeric rows; for the Blob row just the type is
        // checked, so its 5 and 80 are not used.
        if (c.want_type != PARAM_TYPE_BLOB) {
            EXPECT_EQ(c.want_min, p->parameter_mmin);
            EXPECT_EQ(c.want_max, p->parameter_mmax);
        }
        t_object *info = nullptr;
        object_obex_lookup(o.x, gensym("_parameter_initinfo"), &info);
        EXPECT_EQ(nullptr, info);  // consumed
    }
    {
        // An automatic class's hint may be changed by the user (type enable 2): saved wins.
        Object o(value_class());
        t_dictionary *settings = dictionary_new();
        dictionary_appendlong(settings, gensym("parameter_type"), PARAM_TYPE_FLOAT);
        dictionary_appendfloat(settings, gensym("parameter_mmax"), 80);
        t_dictionary *saved = dictionary_new();
        dictionary_appenddictionary(saved, gensym("valueof"), reinterpret_cast<t_object *>(settings));
        object_obex_store(o.x, gensym("saved_attribute_attributes"),
                          reinterpret_cast<t_object *>(saved));
        ASSERT_EQ(ZOL_ERR_NONE, object_parameter_init_flags(o.x, PARAM_TYPE_INT, 0));
        object_attr_setlong(o.x, gensym("parameter_enable"), 1);
        t_param_object *p = record_of(o.x);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(PARAM_TYPE_FLOAT, p->parameter_type);
        EXPECT_EQ(80.0, p->parameter_mmax);
        EXPECT_EQ(2, p->parameter_type_enable);
    }
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Still the 60 given to the class, although objects with a saved maximum of 80 were made in
    // between: an object's settings do not flow back into the prototype.
    ASSERT_EQ(ZOL_ERR_NONE, class_parameter_getinfo(plain_class(), 7, &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(60.0, atom_getfloat(av));
    sysmem_freeptr(av);
    // Identifier 19 is refused for reading and for writing, so a class prototype cannot hold it.
    EXPECT_EQ(ZOL_ERR_GENERIC, class_parameter_getinfo(plain_class(), 19, &ac, &av));
    EXPECT_EQ(ZOL_ERR_GENERIC, class_parameter_setinfo(plain_class(), 19, 1, &a));
}

TEST(ParamInterface, ConstructorHintsAreWrittenOnlyBeforeARecordExists)
{
    {
        Object o(value_class());
        object_attr_setlong(o.x, gensym("parameter_enable"), 1);
        // A late hint reports success but stores nothing, so a caller cannot learn from the result
        // that it was too late. The lookup leaves the pointer null, which shows that no hint is
        // waiting for a later record.
        EXPECT_EQ(ZOL_ERR_NONE, object_parameter_init_flags(o.x, PARAM_TYPE_INT, 0));
        t_object *info = nullptr;
        object_obex_lookup(o.x, gensym("_parameter_initinfo"), &info);
        EXPECT_EQ(nullptr, info);
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_init_flags(nullptr, 0, 0));
    struct Case {
        const char *label;
        t_class *c;
        t_atom_long flags;
        bool hidden;
    };
    // The last column says whether the Blob hint takes the object out of mapping. For the plain
    // class it does with either flag value; for the automatic class only the fixed hint does,
    // since otherwise the user may still choose a type that can be mapped.
    const Case cases[] = {
        {"plain class", plain_class(), 0, true},
        {"plain class, fixed", plain_class(), 1, true},
        {"automatic class", value_class(), 0, false},
        {"automatic class, fixed", value_class(), 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Object o(c.c);
        // Set to 1 beforehand, so that a 0 found after the hint can only have come from the hint.
        object_attr_setlong(o.x, gensym("parameter_mappable"), 1);
        if (c.flags) {
            ASSERT_EQ(ZOL_ERR_NONE, object_parameter_init_flags(o.x, PARAM_TYPE_BLOB, c.flags));
        } else {
            // The rows without flags go through the short form of the call, which has to behave
            // like the long form with flags 0.
            ASSERT_EQ(ZOL_ERR_NONE, object_parameter_init(o.x, PARAM_TYPE_BLOB));
        }
        EXPECT_EQ(c.hidden ? 0 : 1, object_attr_getlong(o.x, gensym("parameter_mappable")));
    }
}

TEST(ParamInterface, SettingsByIdentifier)
{
    Object o(value_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(PARAM_TYPE_FLOAT, p->parameter_type);
    // Round numbers that keep the three value identifiers apart: with a range of 0 to 100, an
    // exponent of 2 and a live value of 50, each of them must give a different result.
    p->parameter_mmin = 0;
    p->parameter_mmax = 100;
    p->parameter_exponent = 2;
    p->parameter_liveval = 50;
    struct Case {
        t_atom_long index;
        t_zol_err err;
        double want;
    };
    // Identifier 42 gives the live value 50 itself, 41 its place in the range, 50 / 100 = 0.5, and
    // 40 the value with the exponent applied, 0.5 squared times 100 = 25. Identifier 7 is the
    // maximum. The remaining three have no setting that can be read this way.
    const Case cases[] = {{40, ZOL_ERR_NONE, 25}, {41, ZOL_ERR_NONE, 0.5}, {42, ZOL_ERR_NONE, 50},
                          {7, ZOL_ERR_NONE, 100}, {19, ZOL_ERR_GENERIC, 0}, {35, ZOL_ERR_GENERIC, 0},
                          {99, ZOL_ERR_GENERIC, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        int32_t ac = 0;
        t_atom *av = nullptr;
        EXPECT_EQ(c.err, object_parameter_getinfo(o.x, c.index, &ac, &av));
        if (c.err == ZOL_ERR_NONE) {
            ASSERT_EQ(1, ac);
            EXPECT_DOUBLE_EQ(c.want, atom_getfloat(av));
        }
        if (av) sysmem_freeptr(av);
    }
    t_atom a;
    atom_setfloat(&a, 10);
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_setinfo(o.x, 6, 1, &a));
    EXPECT_EQ(10.0, p->parameter_mmin);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_setinfo(o.x, 35, 1, &a));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_setinfo(o.x, 19, 1, &a));
    atom_setlong(&a, 1);
    // The write reports success and changes nothing, unlike 35 and 19 above, which report an
    // error. Only the field shows that the value was dropped.
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_setinfo(o.x, 22, 1, &a));  // read-only
    EXPECT_EQ(0, p->parameter_focus);
    // With the mode off the record is still kept, but access by identifier is refused, the order
    // reads as 0 and the object no longer counts as initialized.
    object_attr_setlong(o.x, gensym("parameter_enable"), 0);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_setinfo(o.x, 6, 1, &a));
    EXPECT_EQ(0, object_parameter_get_order(o.x));
    EXPECT_FALSE(object_parameter_is_initialized(o.x));
}

TEST(ParamInterface, NotificationsOfTheParameterBecomeInformation)
{
    Object o(value_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    // Set in the record directly; the notification below carries only the attribute, so the 90 in
    // the result proves that the current value was read from the record.
    p->parameter_mmax = 90;
    t_param_notify_info info{};
    t_object *range = object_attr_get(p, gensym("parameter_mmax"));
    ASSERT_NE(nullptr, range);
    // The sender has to be the record and the data the attribute that changed. The answer is then
    // the setting's identifier, 7 for the maximum, along with its value in freshly allocated atoms
    // that the caller has to free.
    EXPECT_EQ(1, object_parameter_notify(o.x, gensym("nobox"), gensym("attr_modified"), &p->ob,
                                         range, &info));
    EXPECT_EQ(7, info.index);
    ASSERT_EQ(1, info.count);
    EXPECT_EQ(90.0, atom_getfloat(info.atoms));
    sysmem_freeptr(info.atoms);
    // For this message the data is not a pointer to anything: the state number itself, here 3,
    // travels in the pointer argument and comes back as a whole-number atom.
    EXPECT_EQ(1, object_parameter_notify(o.x, gensym("nobox"), gensym("devicestatechanged"),
                                         &p->ob, reinterpret_cast<void *>(3), &info));
    EXPECT_EQ(35, info.index);
    ASSERT_EQ(1, info.count);
    EXPECT_EQ(3, atom_getlong(info.atoms));
    sysmem_freeptr(info.atoms);
    // The same message and attribute, but sent by the object and not by its record, is not taken
    // as parameter information: the result is 0 and the index is set to -1, so a stale 35 cannot
    // be mistaken for an answer.
    EXPECT_EQ(0, object_parameter_notify(o.x, gensym("nobox"), gensym("attr_modified"), o.x,
                                         range, &info));
    EXPECT_EQ(-1, info.index);
}

TEST(ParamInterface, TheObjectsOwnValueReachesItsParameter)
{
    Object o(value_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    t_atom a;
    atom_setfloat(&a, 33);
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_setvalueof(o.x, 1, &a, 1));
    EXPECT_EQ(33.0, p->parameter_automation_value);
    // Here the box is changed behind the parameter's back, and value_changed carries no value: the
    // parameter has to ask its owner, and gets 44.
    reinterpret_cast<Box *>(o.x)->value = 44;
    object_parameter_value_changed(o.x, 0);
    EXPECT_EQ(44.0, p->parameter_automation_value);
    char text[] = "12";
    double value = -1;
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_stringtovalue(o.x, &value, text));
    EXPECT_EQ(12.0, value);
    object_attr_setlong(o.x, gensym("parameter_enable"), 0);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_stringtovalue(o.x, &value, text));
    // No object at all is not an error here, whereas an object whose parameter mode is off is.
    // Callers must not treat the two alike.
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_stringtovalue(nullptr, &value, text));
}

// Returns the number of initial values and writes the first one only if there is one, so the
// caller's variable keeps its old content for an empty or absent array. The atoms still belong to
// the array and must not be freed.
t_atom_long initial_count(t_param_object *p, double *first)
{
    t_atom_long n = 0;
    t_atom *av = nullptr;
    if (p->parameter_initial) atomarray_getatoms(p->parameter_initial, &n, &av);
    if (n > 0) *first = atom_getfloat(av);
    return n;
}

// The object's current value becomes its initial value while parameter mode is on; enabling
// the initial value of a registered parameter does the same.
TEST(ParamInterface, TheCurrentValueBecomesTheInitialValue)
{
    Object o(value_class());
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_current_to_initial(o.x));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_current_to_initial(nullptr));
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    auto *box = reinterpret_cast<Box *>(o.x);
    box->value = 42.5;
    // The value is asked of the box at this moment and copied into the record's initial value,
    // which also switches the initial value on.
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_current_to_initial(o.x));
    double first = 0;
    ASSERT_EQ(1, initial_count(p, &first));
    EXPECT_EQ(42.5, first);
    EXPECT_EQ(1, p->parameter_initial_enable);

    t_object *valueof = object_attr_get(o.x, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    struct Case {
        char registered;
        double want;
    };
    // The box shows 17 while the stored initial value is 42.5. Enabling leaves 42.5 in place for
    // an unregistered record and takes over 17 for a registered one.
    for (const Case &c : {Case{0, 42.5}, Case{1, 17.0}}) {
        SCOPED_TRACE(int(c.registered));
        box->value = 17;
        p->registered = c.registered;
        // The switch is already 1 from the copy above, so it goes to 0 first; only then is the
        // next write a real enabling. Switching it off keeps the stored value, or the first row
        // could not find 42.5 again.
        object_attr_setlong(valueof, gensym("parameter_initial_enable"), 0);
        object_attr_setlong(valueof, gensym("parameter_initial_enable"), 1);
        // Cleared before the assertion, which leaves the test when it fails; the flag was only set
        // by hand and must not stay behind on the record.
        p->registered = 0;
        ASSERT_EQ(1, initial_count(p, &first));
        EXPECT_EQ(c.want, first);
        // Puts 42.5 back as the initial value, so that the next row starts from the same state as
        // this one.
        box->value = 42.5;
        object_parameter_current_to_initial(o.x);
    }

    object_attr_setlong(o.x, gensym("parameter_enable"), 0);
    box->value = 3;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_current_to_initial(o.x));
    ASSERT_EQ(1, initial_count(p, &first));
    EXPECT_EQ(42.5, first);
}

// Gives -1 when nothing is stored. The tests put only 0 or positive numbers into the box, so -1
// cannot be confused with a stored value.
double stored_first(t_param_object *p)
{
    t_atom_long n = 0;
    t_atom *av = nullptr;
    if (p->stored_value) atomarray_getatoms(p->stored_value, &n, &av);
    return n > 0 ? atom_getfloat(av) : -1;
}

// The owner telling that its value changed ("modified" or "setvalueof") sets the parameter,
// except for the echo of a push into it; values that are only stored are kept as atoms.
TEST(ParamInterface, TheOwnersChangeNotificationsReachItsParameter)
{
    Object o(value_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    // Both pairs of limits are set, so that the values used below lie inside the range and arrive
    // unchanged.
    p->parameter_mmin = p->parameter_lmin = 0;
    p->parameter_mmax = p->parameter_lmax = 127;
    auto *box = reinterpret_cast<Box *>(o.x);
    box->value = 30;
    object_notify(o.x, gensym("modified"), nullptr);
    EXPECT_EQ(30.0, p->parameter_automation_value);
    box->value = 40;
    object_notify(o.x, gensym("setvalueof"), nullptr);
    EXPECT_EQ(40.0, p->parameter_automation_value);
    box->value = 50;
    // While this context is open the notification counts as the answer to a push, so the parameter
    // stays at 40 although the box shows 50. Without that rule every push would come back as a new
    // change.
    param_object_begincontext(p, 3, 1);  // the push's own echo
    object_notify(o.x, gensym("modified"), nullptr);
    eventcontext_end();
    EXPECT_EQ(40.0, p->parameter_automation_value);

    struct Case {
        int32_t type;
        char invisible;
        bool stored;
    };
    // Float and Int are stored only when their invisible setting is 1; Blob and File are stored at
    // 0 as well. With invisible 2 nothing is kept: the box moves on to 65, but the stored value is
    // still the 64 of the row before.
    const Case cases[] = {{PARAM_TYPE_FLOAT, 1, true},
                          {PARAM_TYPE_INT, 1, true},
                          {PARAM_TYPE_BLOB, 0, true},
                          {PARAM_TYPE_FILE, 0, true},
                          {PARAM_TYPE_BLOB, 2, false}};
    double value = 60;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 10 + c.invisible);
        p->parameter_type = c.type;
        p->parameter_invisible = c.invisible;
        // Read before the notification, because the row that stores nothing is judged by the old
        // value having survived.
        const double before = stored_first(p);
        box->value = ++value;
        object_notify(o.x, gensym("modified"), nullptr);
        EXPECT_EQ(c.stored ? value : before, stored_first(p));
        EXPECT_EQ(40.0, p->parameter_automation_value);  // stored only: no value change
    }
}

// The value calls of a box in parameter mode: what reaches the record and what the box itself
// is told, the value attribute's answer (floored for Int and Enum, the held value inside an
// unthrottled change), the display text, and a dictionary's "_parameter_" keys dropped.
TEST(ParamInterface, TheValueCallsOfABoxInParameterMode)
{
    Object o(value_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    p->parameter_mmin = p->parameter_lmin = 0;
    p->parameter_mmax = p->parameter_lmax = 100;
    p->registered = 1;  // values are pushed into registered records' boxes only
    auto *box = reinterpret_cast<Box *>(o.x);
    t_atom a;

    // Without notifying, the box keeps its own value; otherwise it is given the new one.
    atom_setfloat(&a, 33);
    // The record takes 33 while the box stays at its initial 0. The plain call further down passes
    // 44 on to the box as well, so the two together show what "nonotify" leaves out.
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_setvalueof_nonotify(o.x, 1, &a, 1));
    EXPECT_EQ(33.0, p->parameter_liveval);
    EXPECT_EQ(0.0, box->value);
    atom_setfloat(&a, 44);
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_setvalueof(o.x, 1, &a, 1));
    EXPECT_EQ(44.0, box->value);
    EXPECT_EQ(44.0, p->parameter_liveval);
    box->value = 20;
    object_parameter_value_changed_nonotify(o.x, 0);
    EXPECT_EQ(20.0, p->parameter_liveval);
    EXPECT_EQ(0, p->gather_on_change);
    box->value = 21;
    object_parameter_value_changed(o.x, 1);
    EXPECT_EQ(21.0, p->parameter_liveval);

    struct Case {
        int32_t type;
        bool unthrottled;
        double own, held, want;
    };
    // Outside an unthrottled change the answer is the box's own value, rounded down for Int and
    // Enum: 7.75 gives 7 and 2.5 gives 2. Inside one the held value takes its place, so 9.5 is
    // answered although the box says 7.75, and an Int gives 9.
    const Case cases[] = {{PARAM_TYPE_FLOAT, false, 7.75, 0, 7.75},
                          {PARAM_TYPE_INT, false, 7.75, 0, 7},
                          {PARAM_TYPE_ENUM, false, 2.5, 0, 2},
                          {PARAM_TYPE_FLOAT, true, 7.75, 9.5, 9.5},
                          {PARAM_TYPE_INT, true, 7.75, 9.5, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 10 + c.unthrottled);
        p->parameter_type = c.type;
        box->value = c.own;
        p->held_value = c.held;
        // A third argument of 0 opens the change as unthrottled; elsewhere in these tests it is 1.
        // The held value is looked at only while this context is open.
        if (c.unthrottled) param_object_begincontext(p, 0, 0);
        int32_t ac = 0;
        t_atom *av = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_getvalueof(o.x, &ac, &av));
        // Closed right after the call and before the assertion, since a failed assertion leaves
        // the function and would otherwise leave the context open for whatever runs next.
        if (c.unthrottled) eventcontext_end();
        ASSERT_EQ(1, ac);
        EXPECT_EQ(c.want, atom_getfloat(av));
        sysmem_freeptr(av);
    }
    p->parameter_type = PARAM_TYPE_FLOAT;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_parameter_value_getvalueof(o.x, nullptr, nullptr));

    const char *text = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_string_get(o.x, 12.5, &text));
    ASSERT_NE(nullptr, text);
    char display[PARAM_TEXT_SIZE];
    // The expected text is made from the same record by display_text, so the check is that both
    // ways agree, whatever format the record's settings give.
    display_text(p, 12.5, display);
    EXPECT_STREQ(display, text);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_string_get(o.x, 1, nullptr));

    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("_parameter_range"), 1);
    dictionary_appendlong(d, gensym("_parameter_units"), 1);
    // This key has no leading underscore, so it is not among those removed. Its 0 is applied to
    // the object during processing, which switches parameter mode off; the last check of this test
    // depends on that.
    dictionary_appendlong(d, gensym("parameter_enable"), 0);
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_dictionary_process(o.x, d));
    EXPECT_FALSE(dictionary_hasentry(d, gensym("_parameter_range")));
    EXPECT_FALSE(dictionary_hasentry(d, gensym("_parameter_units")));
    EXPECT_TRUE(dictionary_hasentry(d, gensym("parameter_enable")));
    EXPECT_EQ(0, object_attr_getlong(o.x, gensym("parameter_enable")));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_parameter_dictionary_process(o.x, nullptr));
    // Processing edits the dictionary in place and does not take it over, so it still has to be
    // freed here.
    object_free(d);
    const char *none = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_string_get(o.x, 1, &none)) << "mode off";
}

// The value attribute's setter by where the change comes from: a numeric value from the hub's
// pass (source 2) is ignored; other types only once registered, and a File only by a symbol.
TEST(ParamInterface, TheValueAttributeTakesValuesBySourceAndType)
{
    Object o(value_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    p->parameter_mmin = p->parameter_lmin = 0;
    p->parameter_mmax = p->parameter_lmax = 100;
    auto *box = reinterpret_cast<Box *>(o.x);
    struct Case {
        const char *label;
        int32_t type;
        char registered;
        int32_t source;
        bool symbol;
        bool taken;
    };
    // The value counts up from 11, one per row. The registered Blob brings box and stored value to
    // 14; the File that is given 15 must leave both at 14, and the File given a symbol brings both
    // to 0.
    const Case cases[] = {
        {"numeric from the hub's pass", PARAM_TYPE_FLOAT, 1, 2, false, false},
        {"numeric from the user", PARAM_TYPE_FLOAT, 1, 0, false, true},
        {"Blob not yet registered", PARAM_TYPE_BLOB, 0, 0, false, false},
        {"Blob registered", PARAM_TYPE_BLOB, 1, 0, false, true},
        {"File given a number", PARAM_TYPE_FILE, 1, 0, false, false},
        {"File given a symbol", PARAM_TYPE_FILE, 1, 0, true, true},
    };
    double v = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        p->parameter_type = c.type;
        p->parameter_invisible = 0;
        p->registered = c.registered;
        const double before_box = box->value;
        const double before_stored = stored_first(p);
        const double before_value = p->parameter_automation_value;
        t_atom a[2];
        ++v;
        if (c.symbol) atom_setsym(a, gensym("/some/file"));
        else atom_setfloat(a, v);
        // A second atom goes along in each call. Were it taken in place of the first, 99 would
        // turn up in the values compared below.
        atom_setfloat(a + 1, 99);
        // The source of the change travels in the context and not in the call that sets the
        // attribute, so the context has to be open around that call.
        param_object_begincontext(p, c.source, 1);
        object_attr_setvalueof(o.x, gensym("valueof"), 2, a);
        eventcontext_end();
        // The comparison relies on the order of the type constants: Float, Int and Enum lie at or
        // below PARAM_TYPE_ENUM, with Blob and File above it. Numeric types are judged by the
        // automation value, the others by the box and the stored atoms.
        if (c.type <= PARAM_TYPE_ENUM) {
            EXPECT_EQ(c.taken ? v : before_value, p->parameter_automation_value);
            continue;
        }
        // The box reads a symbol as 0; what it reports after its "setvalueof" is kept.
        const double want = c.symbol ? 0 : v;
        EXPECT_EQ(c.taken ? want : before_box, box->value);
        EXPECT_EQ(c.taken ? want : before_stored, stored_first(p));
    }
    p->registered = 0;
}

// A class that adjusts its value attribute when it is made, noting the one it was given.
t_object *overridden = nullptr;

// Only notes the attribute it is handed, so a test can compare it with the one the object ends up
// with. The variable is shared by all objects of the class and must be cleared before each use.
void *note_override(Box *, t_object *attribute) noexcept
{
    overridden = attribute;
    return nullptr;
}

t_class *override_class()
{
    static t_class *c = value_owner::automatic_class<Box>("zpifaceoverride", [](t_class *k) {
        class_addmethod(k, as_method(note_override), "parameter_attr_override", ZOL_ARG_CANT, 0);
    });
    return c;
}

// The value attribute is offered to the class for its own adjustments when it is made; a
// record that cannot be made is told on the console and leaves the object without one.
TEST(ParamInterface, TheClassAdjustsTheValueAttributeAndAFailedRecordIsTold)
{
    overridden = nullptr;
    Object o(override_class());
    // Switching parameter mode on makes the value attribute, and that is when the class method is
    // called; creating the object alone is not what this test looks at.
    ASSERT_NE(nullptr, float_parameter(o));
    t_object *valueof = object_attr_get(o.x, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    EXPECT_EQ(valueof, overridden);
    overridden = nullptr;

    Object plain(value_class());
    ConsoleCapture console;
    // Allocations are refused only around the one call that makes the record, and allowed again
    // before the results are looked at. The console capture has to be running already, or the
    // message would go uncounted.
    sysmem_refuseallocations(0, 1);
    t_param_object *made = object_parameter_getobject(plain.x, 1);
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(nullptr, record_of(plain.x));
    EXPECT_EQ(1u, console.count("zpifacevalue: could not create parameter object"));
    // A second try succeeds, so the failed one left nothing behind on the object that would block
    // a new record.
    EXPECT_NE(nullptr, object_parameter_getobject(plain.x, 1)) << "made when memory is back";
}

// An owner that answers its value differently when asked with a context, noting the context.
void *asked_context = nullptr;

// Adds 1000 to the box's value so that the answer shows which getter was used: a box at 5 gives
// 1005 here and would give 5 through the plain "getvalueof". The context is noted before the
// allocation, so it is known even if that fails.
t_zol_err context_getvalueof(Box *x, int32_t *ac, t_atom **av, void *context) noexcept
{
    asked_context = context;
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value + 1000);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_class *context_class()
{
    static t_class *c = value_owner::automatic_class<Box>("zpifacecontext", [](t_class *k) {
        class_addmethod(k, as_method(context_getvalueof), "getvalueof_ext", ZOL_ARG_CANT, 0);
    });
    return c;
}

// A value only stored is asked of the owner with its record as context; the stored value is
// taken only while the record keeps one.
TEST(ParamInterface, AStoredValueIsAskedWithTheRecordAndKeptOnlyWhileStored)
{
    Object o(context_class());
    t_param_object *p = float_parameter(o);
    ASSERT_NE(nullptr, p);
    auto *box = reinterpret_cast<Box *>(o.x);
    p->parameter_type = PARAM_TYPE_BLOB;
    box->value = 5;
    asked_context = nullptr;
    object_notify(o.x, gensym("modified"), nullptr);
    EXPECT_EQ(&p->ob, asked_context);
    EXPECT_EQ(1005.0, stored_first(p));
    struct Case {
        int32_t type;
        char invisible;
        bool kept;
    };
    // The first three rows keep nothing, so 11, 12 and 13 are dropped and 1005 stays. The last
    // three store 14, 15 and 16 in turn. The atoms go to the cache directly, so the owner is not
    // asked in this loop.
    const Case cases[] = {{PARAM_TYPE_FLOAT, 0, false}, {PARAM_TYPE_ENUM, 0, false},
                          {PARAM_TYPE_BLOB, 2, false},  {PARAM_TYPE_FLOAT, 1, true},
                          {PARAM_TYPE_FILE, 0, true},   {PARAM_TYPE_BLOB, 0, true}};
    double v = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 10 + c.invisible);
        p->parameter_type = c.type;
        p->parameter_invisible = c.invisible;
        const double before = stored_first(p);
        t_atom a;
        atom_setfloat(&a, ++v);
        param_object_cacheblob(p, 1, &a);
        EXPECT_EQ(c.kept ? v : before, stored_first(p));
    }
    // Drops the pointer to this test's record, which must not be used once the object is gone.
    asked_context = nullptr;
}

// An owner that tells its parameter of every value it is given, as a box does that reacts to its
// own value; it notes whether the hub's own context of its record was open then.
struct Echo {
    // As with Box, the header has to come first, because the object pointer is cast to Echo.
    t_object ob;
    double value;
    int32_t echoing;
    int32_t in_hub;
};

// The new value is stored before the parameter is told, since the parameter answers by asking the
// owner for its value and would otherwise read the old one. Whether the hub's context is open is
// noted before that call too, so the note describes the moment the value arrived.
t_zol_err echo_setvalueof(Echo *x, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    // With echoing off this is a plain setter. The test keeps it off for the first half, where the
    // gestures counted have to come from its own call alone.
    if (!x->echoing) return ZOL_ERR_NONE;
    t_object *p = nullptr;
    object_obex_lookup(&x->ob, gensym("_parameter"), &p);
    x->in_hub = p && param_object_inhubcontext(reinterpret_cast<t_param_object *>(p));
    object_parameter_value_changed(&x->ob, 1);
    return ZOL_ERR_NONE;
}

t_class *echo_class()
{
    static t_class *c = [] {
        param_object_initclass();
        t_class *made = class_new("zpifaceecho", nullptr, nullptr, sizeof(Echo), nullptr, 0);
        class_addmethod(made, as_method(value_owner::getvalueof<Echo>), "getvalueof",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(echo_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
        // The flag is set by hand and before class_parameter_init, so the class is already marked
        // as an automatic parameter class when its attributes are added.
        class_addflags(made, ZOL_CLASS_FLAG_PARAMETER);
        class_parameter_init(made);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// The fixture is needed because one gesture travels through the queue and is seen only after the
// queue has been drained.
class ParamGesture : public queue_fixture::QueueTest {};

// A change the object makes starts a gesture at a registered parameter's host device: at once
// at the host application's device, through the queue at another (the value set that follows
// starts one only at the host application's); the value the hub itself
// gives the object (its own context) starts none, and still reaches the object.
TEST_F(ParamGesture, TheObjectsChangesStartGesturesTheHubsOwnValuesNone)
{
    struct Case {
        const char *label;
        t_class *host;
        bool registered;
        int32_t at_once, queued;
    };
    const Case cases[] = {
        // One from the object's change, one from the value set it makes.
        {"the host application's device", host_doubles::stage_class(), true, 2, 0},
        {"another host's device", host_doubles::other_host_class(), true, 0, 1},
        {"not registered", host_doubles::stage_class(), false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Declared before the object, so it is destroyed after it: the record keeps a plain
        // pointer to this host and must not outlive it.
        Owned<host_doubles::Host> host{
            static_cast<host_doubles::Host *>(object_alloc(c.host))};
        Object o(echo_class());
        t_param_object *p = float_parameter(o);
        ASSERT_NE(nullptr, p);
        p->parameter_mmin = p->parameter_lmin = 0;
        p->parameter_mmax = p->parameter_lmax = 100;
        p->registered = c.registered ? 1 : 0;
        // The device is entered by hand and marked as cached, so the record works with this host
        // double, whose gesture counter is what the test reads.
        p->device = &host->ob;
        p->device_cached = 1;
        auto *echo = reinterpret_cast<Echo *>(o.x);

        echo->value = 30;
        // Counted twice, before and after draining, to tell a gesture made at once from a queued
        // one. For the other host's device the counter is 0 here and 1 after the drain; for the
        // host application's it is 2 both times.
        object_parameter_value_changed(o.x, 1);
        EXPECT_EQ(c.at_once, host->gestures);
        queue_fixture::drain();
        EXPECT_EQ(c.at_once + c.queued, host->gestures);

        if (!c.registered) continue;  // the hub gives values to its registered records only
        echo->echoing = 1;
        // The hub gives 70 to the object, whose setter reports it straight back as a change. The
        // hub's context is open during that round trip, so the report starts no gesture, and it is
        // closed again when the call returns.
        param_object_deliver(p, 70);
        EXPECT_EQ(70.0, echo->value);
        EXPECT_EQ(70.0, p->parameter_liveval);
        EXPECT_EQ(1, echo->in_hub);
        EXPECT_FALSE(param_object_inhubcontext(p));
        // Drained once more before the last count, so that a gesture wrongly put on the queue
        // would show up as well.
        queue_fixture::drain();
        EXPECT_EQ(c.at_once + c.queued, host->gestures) << "the hub's own value is no gesture";
    }
}

}  // namespace param_interface_test
}  // namespace
