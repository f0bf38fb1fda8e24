// SPDX-License-Identifier: GPL-3.0-or-later
/* The mappable value attribute: the range a class describes for its parameters by style and
   override, a second description ignored, a class that is not an automatic parameter class
   left alone, and ranges passed to the owner or read back from it. */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "kernel/object/classes/method_cast.h"
#include "tests/params/value_owner.h"
#include "params/param_api_internal.h"
#include "params/param_object_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_eventcontext.h"
#include "zol_linklist.h"
#include "zol_parameter.h"
#include "zol_sysmem.h"

namespace {
namespace param_mappable_test {

// Instance layout shared by all the classes described() builds. The t_object header has to stay
// first, because the callbacks and Object cast between t_object * and Box *. The doubles size, low
// and high are published as float64 attributes by their offset, so changing their type means
// changing the attribute type in described() too.
struct Box {
    t_object ob;
    double value;
    double size;
    double low, high;
    t_atom_long ranged;
};

// Installed as hasminmax_get by ranged_bounds(), so a test makes an object gain or lose its range
// just by writing the ranged field.
t_atom_long ranged(t_object *x)
{
    return reinterpret_cast<Box *>(x)->ranged;
}

// Passed to style() by address and never by value, so they need storage that outlives every class
// built from them. The const_cast at the uses is there only because the description's fields are
// void *.
const char no_request = 0, readonly_request = 1;

// An automatic parameter class described as given, with size, low and high attributes.
t_class *described(const std::string &name, t_param_mappable d, bool automatic = true,
                   void (*prepare)(t_class *) = nullptr)
{
    // Runs first on every call, since each test may be the first one to build a class, for
    // instance when it is run alone under a filter.
    param_object_initclass();
    t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(Box), nullptr, 0);
    class_addmethod(c, as_method(value_owner::getvalueof<Box>), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(value_owner::setvalueof<Box>), "setvalueof", ZOL_ARG_CANT, 0);
    const struct {
        const char *name;
        size_t offset;
    } numbers[] = {{"size", offsetof(Box, size)}, {"low", offsetof(Box, low)},
                   {"high", offsetof(Box, high)}};
    // The attributes are added before the description is applied, because the description refers
    // to them by name. A name outside size, low and high is how other tests get a missing
    // attribute.
    for (const auto &n : numbers)
        class_addattr(c, attr_offset_new(n.name, gensym("float64"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(n.offset)));
    // The hook runs between adding the attributes and applying the description, so whatever it
    // changes on an attribute is already in place when class_parameter_mappable looks at it.
    if (prepare) prepare(c);
    // The flag goes on before both parameter calls, so they already see whether the class is an
    // automatic parameter class. Passing automatic as false leaves out this one step and nothing
    // else.
    if (automatic) class_addflags(c, ZOL_CLASS_FLAG_PARAMETER);
    class_parameter_init(c);
    // d is this call's own copy, so the address handed over is good only until described()
    // returns.
    class_parameter_mappable(c, &d);
    class_register(gensym("box"), c);
    return c;
}

// Builds a description in which a, b and c depend on kind. Kind 1 takes the names of the minimum
// and maximum attributes and a request flag, kind 2 the name of the size attribute and a request
// flag, and kind 3 a range getter, a range setter and the name of the attribute to watch.
t_param_mappable style(int32_t flags, int32_t kind = 0, void *a = nullptr, void *b = nullptr,
                       void *c = nullptr)
{
    // Value initialisation leaves the members not set here, such as hasminmax_get and
    // hasminmax_set, null until a caller fills them in.
    t_param_mappable d{};
    d.flags = flags;
    d.override_kind = kind;
    d.a = a;
    d.b = b;
    d.c = c;
    return d;
}

// Owns one instance for the length of a scope, so each loop pass begins with a new object and an
// ASSERT that leaves the test early still frees it.
struct Object {
    explicit Object(t_class *c) : x(static_cast<t_object *>(object_alloc(c))) {}
    ~Object()
    {
        t_object *p = nullptr;
        // The parameter hangs on the object under "_parameter" and is freed first, while its owner
        // still exists. An object that was never enabled has no such entry, and then only the
        // object itself is freed.
        if (object_obex_lookup(x, gensym("_parameter"), &p) == ZOL_ERR_NONE && p) object_free(p);
        object_free(x);
    }
    Box *box() { return reinterpret_cast<Box *>(x); }
    // Switches parameter mode on through the attribute and returns the parameter found under
    // "_parameter", or null if there is none, which is why callers assert on the result. Fields
    // the range depends on are set before this call.
    t_param_object *enable()
    {
        object_attr_setlong(x, gensym("parameter_enable"), 1);
        t_object *p = nullptr;
        object_obex_lookup(x, gensym("_parameter"), &p);
        return reinterpret_cast<t_param_object *>(p);
    }
    t_object *x;
};

TEST(ParamMappable, StylesGiveTypeRangeAndItems)
{
    static t_class *onoff = described("zpmapstyle2", style(2));
    static t_class *bytes = described("zpmapstyle5", style(5));
    // With override kind 2 the range is counted from the size attribute: a size of 8 gives the
    // whole numbers 0 to 7.
    static t_class *sized =
        described("zpmapsize", style(6, 2, gensym("size"), const_cast<char *>(&no_request)));
    struct Case {
        const char *label;
        t_class *c;
        int32_t type;
        double low, high;
        const char *items;
    };
    const Case cases[] = {
        {"style 2", onoff, PARAM_TYPE_ENUM, 0, 1, "off on"},
        {"style 5", bytes, PARAM_TYPE_INT, 0, 255, nullptr},
        {"a size of 8", sized, PARAM_TYPE_INT, 0, 7, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Object o(c.c);
        // Set for all three cases, though only the last class names the size attribute. The other
        // two must give their fixed ranges regardless of it.
        o.box()->size = 8;
        t_param_object *p = o.enable();
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.type, p->parameter_type);
        EXPECT_EQ(c.low, param_object_low(p));
        EXPECT_EQ(c.high, param_object_high(p));
        if (c.items) {
            std::string items;
            // Joins the item names with single spaces, so two items come out as "off on" and the
            // count, order and spelling are checked in one comparison.
            for (int32_t i = 0; i < p->enum_count; ++i)
                items += std::string(i ? " " : "") + atom_getsym(p->parameter_enum + i)->s_name;
            EXPECT_EQ(c.items, items);
        }
    }
    // A second description changes nothing.
    t_param_mappable again = style(5);
    // onoff was already described with style 2. Had style 5 taken over, the type read below would
    // be PARAM_TYPE_INT instead of PARAM_TYPE_ENUM.
    class_parameter_mappable(onoff, &again);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, class_parameter_getinfo(onoff, 1, &ac, &av));
    EXPECT_EQ(PARAM_TYPE_ENUM, atom_getlong(av));
    // The atoms come back in memory the caller has to release.
    sysmem_freeptr(av);
}

TEST(ParamMappable, AClassThatIsNotAnAutomaticParameterClassGetsNothing)
{
    // The same style 5 that gives the automatic class its 0 to 255 range, so the missing flag is
    // the only thing that can account for the difference.
    static t_class *c = described("zpmapplain", style(5), false);
    EXPECT_EQ(nullptr, class_attr_get(c, gensym("##parameter_minmax##")));
    EXPECT_EQ(nullptr, class_attr_get(c, gensym("##parameter_hasminmax##")));
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, class_parameter_getinfo(c, 1, &ac, &av));
}

// The range from the "low" and "high" attributes while the object says it has one.
t_param_mappable ranged_bounds()
{
    // Kind 1 takes its limits from two attributes. Whether there is a range at all is a separate
    // question, answered by the getter set on the next line.
    t_param_mappable d = style(16, 1, gensym("low"), gensym("high"),
                               const_cast<char *>(&no_request));
    d.hasminmax_get = ranged;
    return d;
}

// With parameter mode still off, a box may be mapped only when asked to count such boxes and
// its object says it has a range; switched on it may be mapped either way, unless its object
// says no.
TEST(ParamMappable, ABoxWithARangeIsMappableBeforeItsParameterModeWhenAsked)
{
    static t_class *c = described("zpmapunenabled", ranged_bounds());
    struct Case {
        const char *label;
        bool enabled;
        t_atom_long ranged;
        bool refused;
        int32_t plain, unenabled;
    };
    // plain is the answer expected with a last argument of 0, unenabled the one with 1. Only the
    // first row tells the two apart: parameter mode is off, the object has a range, and it does
    // not refuse.
    const Case cases[] = {{"off, ranged", false, 1, false, 0, 1},
                          {"off, no range", false, 0, false, 0, 0},
                          {"off, ranged, refused", false, 1, true, 0, 0},
                          {"on", true, 1, false, 1, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        Object o(c);
        o.box()->ranged = k.ranged;
        if (k.enabled) {
            ASSERT_NE(nullptr, o.enable());
        }
        if (k.refused)
            object_obex_storeflags(o.x, gensym("parameter_mappable"), nullptr, ZOL_OBJ_FLAG_REF);
        EXPECT_EQ(k.plain, param_box_ismappable(o.x, o.x, 0));
        EXPECT_EQ(k.unenabled, param_box_ismappable(o.x, o.x, 1));
    }
}

TEST(ParamMappable, MinimumAndMaximumAttributesAnswerOnlyWithARange)
{
    static t_class *c = described("zpmapminmax", ranged_bounds());
    Object o(c);
    o.box()->low = 2;
    o.box()->high = 9;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // ranged has not been written yet, so this relies on a new object starting with it at 0. The
    // limits 2 and 9 are already set, which shows that limits alone do not make a range.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_getvalueof(o.x, gensym("##parameter_minmax##"), &ac, &av));
    // Releases whatever the failed call may have left behind, then clears the pointer so that the
    // second call does not start from freed memory.
    if (av) sysmem_freeptr(av);
    av = nullptr;
    o.box()->ranged = 1;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(o.x, gensym("##parameter_minmax##"), &ac, &av));
    ASSERT_EQ(2, ac);
    EXPECT_EQ(2.0, atom_getfloat(av));
    EXPECT_EQ(9.0, atom_getfloat(av + 1));
    sysmem_freeptr(av);
}

// Range attributes the class does not have: the parameter's own minimum and maximum answer,
// and nothing without a parameter.
TEST(ParamMappable, MissingRangeAttributesFallBackToTheParameter)
{
    struct Case {
        const char *name;
        t_param_mappable d;
    };
    // None of "lowest", "highest" and "count" is among the attributes described() adds. One case
    // covers missing bounds and the other a missing size.
    static const Case cases[] = {
        {"zpmapnobounds", style(16, 1, gensym("lowest"), gensym("highest"))},
        {"zpmapnosize", style(16, 2, gensym("count"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Object o(described(c.name, c.d));
        int32_t ac = 0;
        t_atom *av = nullptr;
        EXPECT_NE(ZOL_ERR_NONE,
                  object_attr_getvalueof(o.x, gensym("##parameter_minmax##"), &ac, &av));
        if (av) sysmem_freeptr(av);
        av = nullptr;
        t_param_object *p = o.enable();
        ASSERT_NE(nullptr, p);
        // Written straight into the parameter's fields, so 3 and 11 can only come from the
        // parameter and not from anything on the owner.
        p->parameter_mmin = 3;
        p->parameter_mmax = 11;
        ASSERT_EQ(ZOL_ERR_NONE,
                  object_attr_getvalueof(o.x, gensym("##parameter_minmax##"), &ac, &av));
        ASSERT_EQ(2, ac);
        EXPECT_EQ(3.0, atom_getfloat(av));
        EXPECT_EQ(11.0, atom_getfloat(av + 1));
        sysmem_freeptr(av);
    }
}

// low and high are passed by address and work both ways: the owner either takes the range in, or
// overwrites it with its own.
TEST(ParamMappable, ARangeGoesToTheOwnerOrComesBackFromIt)
{
    static t_class *writable =
        described("zpmaprangew", style(6, 2, gensym("size"), const_cast<char *>(&no_request)));
    static t_class *fixed = described(
        "zpmapranger", style(6, 2, gensym("size"), const_cast<char *>(&readonly_request)));
    struct Case {
        const char *label;
        t_class *c;
        double want_low, want_high, want_size;
    };
    // A size stands for the values 0 to size - 1, so a high of 15 is written to the owner as size
    // 16, and low and high stay at 3 and 15. The read-only class keeps its size of 8 and hands
    // back 0 and 7.
    const Case cases[] = {{"written", writable, 3, 15, 16}, {"read back", fixed, 0, 7, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Object o(c.c);
        o.box()->size = 8;
        double low = 3, high = 15;
        EXPECT_EQ(ZOL_ERR_NONE, object_parameter_range_to_owner(o.x, PARAM_TYPE_INT, &low, &high,
                                                                0, nullptr, nullptr, nullptr));
        EXPECT_EQ(c.want_low, low);
        EXPECT_EQ(c.want_high, high);
        EXPECT_EQ(c.want_size, o.box()->size);
    }
    // Inside a call for the same owner a nested one returns at once.
    Object o(writable);
    o.box()->size = 8;
    // The value 1 is a marker and not an object, hence ZOL_OBJ_FLAG_DATA. Its presence is what
    // tells the call below that a range is already being set for this owner.
    object_obex_storeflags(o.x, gensym("##parameter_minmax_setting##"),
                           reinterpret_cast<t_object *>(1), ZOL_OBJ_FLAG_DATA);
    double low = 3, high = 15;
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_range_to_owner(o.x, PARAM_TYPE_INT, &low, &high, 0,
                                                            nullptr, nullptr, nullptr));
    // Without the marker the size would have become 16, as in the "written" case above.
    EXPECT_EQ(8.0, o.box()->size);
    // Takes the marker off again before o is destroyed.
    object_obex_chuck(o.x, gensym("##parameter_minmax_setting##"));
}

// The class's own range attributes keep working and bring their change into the parameter.
TEST(ParamMappable, TheClassesRangeAttributesReachTheParameter)
{
    static t_class *bounds = described("zpmapwrapminmax", ranged_bounds());
    {
        Object o(bounds);
        o.box()->ranged = 1;
        // Starts at 50 so that the later 40 is a real change, and a parameter that kept its first
        // range would be caught.
        o.box()->high = 50;
        object_parameter_init(o.x, PARAM_TYPE_FLOAT);
        t_param_object *p = o.enable();
        ASSERT_NE(nullptr, p);
        object_attr_setfloat(o.x, gensym("low"), 4);
        object_attr_setfloat(o.x, gensym("high"), 40);
        EXPECT_EQ(4.0, o.box()->low);  // the class's own setter still ran
        EXPECT_EQ(40.0, o.box()->high);
        EXPECT_EQ(4.0, p->parameter_mmin);
        EXPECT_EQ(40.0, p->parameter_mmax);
    }
    static t_class *sized = described("zpmapwrapsize",
                                      style(6, 2, gensym("size"), const_cast<char *>(&no_request)));
    struct Case {
        const char *label;
        int32_t type;
        t_atom_long size;
        double want_size, want_high;
        int32_t want_items;
    };
    // Size 8 gives a high of 7, and for the Enum also eight items, the last of which, at index 7,
    // is named "7". Size -5 is stored as 1, which leaves the single value 0.
    const Case cases[] = {{"Int", PARAM_TYPE_INT, 8, 8, 7, 0},
                          {"Enum", PARAM_TYPE_ENUM, 8, 8, 7, 8},
                          {"a size below 1 counts as 1", PARAM_TYPE_INT, -5, 1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Object o(sized);
        // The parameter is first enabled over a size of 4, so the expected values can only come
        // from the attribute change below.
        o.box()->size = 4;
        object_parameter_init_flags(o.x, c.type, 1);  // the type is fixed
        t_param_object *p = o.enable();
        ASSERT_NE(nullptr, p);
        object_attr_setlong(o.x, gensym("size"), c.size);
        EXPECT_EQ(c.want_size, o.box()->size);
        EXPECT_EQ(c.want_high, param_object_high(p));
        if (c.want_items) {
            ASSERT_EQ(c.want_items, p->enum_count);
            EXPECT_EQ(gensym("7"), atom_getsym(p->parameter_enum + 7));
        }
    }
}

// Range getter for kind 3. It reports size itself as the maximum, not size - 1 as the size
// override does, so a size of 20 gives a maximum of 20 here.
t_zol_err watched_range(t_object *x, double *low, double *high)
{
    *low = 0;
    *high = reinterpret_cast<Box *>(x)->size;
    return 0;
}

// The counterpart of watched_range. The low value is dropped, because the getter's minimum is
// fixed at 0 and there is no field to keep another one in.
void watched_set(t_object *x, double, double high)
{
    reinterpret_cast<Box *>(x)->size = high;
}

// A watched attribute's change makes the parameter read its range again; a range given to
// the parameter goes to the owner, or, where the owner's range is fixed, is replaced by it.
TEST(ParamMappable, RangesFollowTheOwnerBothWays)
{
    static t_class *watching = described(
        "zpmapwatch", style(6, 3, reinterpret_cast<void *>(watched_range),
                            reinterpret_cast<void *>(watched_set), gensym("size")));
    {
        Object o(watching);
        o.box()->size = 10;
        object_parameter_init(o.x, PARAM_TYPE_INT);
        t_param_object *p = o.enable();
        ASSERT_NE(nullptr, p);
        // Only the owner's attribute is touched. The new maximum reaches the parameter because
        // "size" is the attribute the description asks to watch.
        object_attr_setfloat(o.x, gensym("size"), 20);
        EXPECT_EQ(20.0, p->parameter_mmax);
        t_atom pair[2];
        atom_setlong(pair, 0);
        atom_setlong(pair + 1, 30);
        // The opposite direction: 0 to 30 is given to the parameter, watched_set stores 30 as the
        // size, and the parameter must still hold 30 afterwards.
        object_attr_setvalueof(p, gensym("parameter_range"), 2, pair);
        EXPECT_EQ(30.0, o.box()->size);  // through the class's range setter
        EXPECT_EQ(30.0, p->parameter_mmax);
    }
    static t_class *fixed = described(
        "zpmapfixedrange", style(6, 2, gensym("size"), const_cast<char *>(&readonly_request)));
    Object o(fixed);
    o.box()->size = 8;
    object_parameter_init(o.x, PARAM_TYPE_INT);
    t_param_object *p = o.enable();
    ASSERT_NE(nullptr, p);
    t_atom pair[2];
    atom_setlong(pair, 2);
    atom_setlong(pair + 1, 90);
    // The owner's range is read-only, so the requested 2 to 90 does not stick. The parameter ends
    // up with the 0 to 7 that a size of 8 stands for, and the size is not changed.
    object_attr_setvalueof(p, gensym("parameter_range"), 2, pair);
    EXPECT_EQ(0.0, p->parameter_mmin);
    EXPECT_EQ(7.0, p->parameter_mmax);
    EXPECT_EQ(8.0, o.box()->size);
}

void set_ranged(t_object *x, t_atom_long v)
{
    reinterpret_cast<Box *>(x)->ranged = v;
}

// Tests for the attribute before reading it, so an absent entry and an entry holding null both
// come back as null.
void *pointer_on(t_object *attribute, const char *key)
{
    return object_attr_get(attribute, gensym(key)) ? object_attr_getobj(attribute, gensym(key))
                                                   : nullptr;
}

// What a description names lives on the two attributes themselves, as their own attributes.
TEST(ParamMappable, TheDescriptionLivesOnTheAttributes)
{
    t_param_mappable bounded = ranged_bounds();
    bounded.hasminmax_set = set_ranged;
    static t_class *bounds = described("zpmapownbounds", bounded);
    static t_class *onoff = described("zpmapownonoff", style(2));
    static t_class *sized = described(
        "zpmapownsize", style(6, 2, gensym("size"), const_cast<char *>(&no_request)));
    static t_class *watching = described(
        "zpmapownwatch", style(6, 3, reinterpret_cast<void *>(watched_range),
                               reinterpret_cast<void *>(watched_set), gensym("size")));
    // Has a getter but no setter, and names a watched attribute the class lacks. The table expects
    // readonly for the first and no "override_watch" for the second.
    static t_class *unwatched = described(
        "zpmapownnowatch", style(6, 3, reinterpret_cast<void *>(watched_range), nullptr,
                                 gensym("absent")));
    struct Case {
        const char *label;
        t_class *c;
        const char *minimum, *maximum, *size, *watch;
        bool getter, setter, enumgetter, readonly;
    };
    // Only the style 2 class has an enumgetter. readonly is expected for the two classes without a
    // way to write the range back: style 2, and the getter without a setter.
    const Case cases[] = {
        {"minimum and maximum", bounds, "low", "high", nullptr, nullptr, false, false, false,
         false},
        {"style 2", onoff, nullptr, nullptr, nullptr, nullptr, false, false, true, true},
        {"a size", sized, nullptr, nullptr, "size", nullptr, false, false, false, false},
        {"getter, setter and watch", watching, nullptr, nullptr, nullptr, "size", true, true,
         false, false},
        {"no setter, no such attribute", unwatched, nullptr, nullptr, nullptr, nullptr, true,
         false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *minmax = class_attr_get(c.c, gensym("##parameter_minmax##"));
        ASSERT_NE(nullptr, minmax);
        const std::pair<const char *, const char *> overrides[] = {
            {"override_minimum", c.minimum}, {"override_maximum", c.maximum},
            {"override_size", c.size}};
        for (const auto &[key, name] : overrides) {
            SCOPED_TRACE(key);
            int32_t ac = 0;
            t_atom *av = nullptr;
            if (!name) {
                // An override the description does not use must be absent altogether, not present
                // with an empty value.
                EXPECT_EQ(nullptr, object_attr_get(minmax, gensym(key)));
                continue;
            }
            ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(minmax, gensym(key), &ac, &av));
            // Each override holds two atoms: the name of the class's attribute and an object
            // standing for the setter that attribute had before it was wrapped. The second is what
            // lets the class's own setter still run.
            ASSERT_EQ(2, ac);
            EXPECT_EQ(gensym(name), atom_getsym(av));
            EXPECT_EQ(atomtype_obj, atom_gettype(av + 1));
            EXPECT_NE(nullptr, atom_getobj(av + 1)) << "the setter the attribute had";
            sysmem_freeptr(av);
        }
        EXPECT_EQ(c.getter ? reinterpret_cast<void *>(watched_range) : nullptr,
                  pointer_on(minmax, "getter"));
        EXPECT_EQ(c.setter ? reinterpret_cast<void *>(watched_set) : nullptr,
                  pointer_on(minmax, "setter"));
        EXPECT_EQ(c.enumgetter, pointer_on(minmax, "enumgetter") != nullptr);
        EXPECT_EQ(nullptr, pointer_on(minmax, "enumsetter"));
        if (c.watch) {
            EXPECT_EQ(gensym(c.watch), object_attr_getsym(minmax, gensym("override_watch")));
        } else {
            EXPECT_EQ(nullptr, object_attr_get(minmax, gensym("override_watch")));
        }
        EXPECT_EQ(c.readonly ? 1 : 0, object_attr_getlong(minmax, gensym("readonly")));
        t_object *has = class_attr_get(c.c, gensym("##parameter_hasminmax##"));
        ASSERT_NE(nullptr, has);
        // A description without hasminmax_get gets object_parameter_hasminmax_true, so its objects
        // report a range without being asked. Only bounds brought its own getter and setter.
        EXPECT_EQ(c.c == bounds ? reinterpret_cast<void *>(ranged)
                                : reinterpret_cast<void *>(object_parameter_hasminmax_true),
                  pointer_on(has, "getter"));
        EXPECT_EQ(c.c == bounds ? reinterpret_cast<void *>(set_ranged) : nullptr,
                  pointer_on(has, "setter"));
    }

    // They are read where they are: an object whose own copy of "##parameter_hasminmax##" lost
    // its getter answers 0, the class's other objects still answer through theirs.
    Object a(bounds), b(bounds);
    a.box()->ranged = b.box()->ranged = 1;
    t_symbol *hasminmax = gensym("##parameter_hasminmax##");
    // Gives a its own copy of the attribute, so that the change below stays on a and does not
    // reach b, which goes on using the class's attribute.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_enforcelocal(a.x, hasminmax));
    EXPECT_EQ(1, object_attr_getlong(a.x, hasminmax)) << "the copy carries the getter";
    t_atom none;
    atom_setobj(&none, nullptr);
    // Replaces the getter on a's copy with a null object. a.box()->ranged is still 1, so the 0
    // read next shows that the getter is looked up on the attribute at the time of the call.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_setvalueof(a.x, hasminmax, gensym("getter"), 1, &none));
    EXPECT_EQ(0, object_attr_getlong(a.x, hasminmax));
    EXPECT_EQ(0, object_parameter_hasminmax_false(a.x));  // the answer it falls back to
    EXPECT_EQ(1, object_attr_getlong(b.x, hasminmax));
    object_attr_setlong(b.x, hasminmax, 0);  // through the setter it names
    EXPECT_EQ(0, b.box()->ranged);
}

// Parameter mode switched on by the mapping code tells an object of a mappable class that it
// has a range (unless its constructor gave a type): the parameter is a Float over it. Switched
// on otherwise, the object still has none and the parameter is a Blob.
TEST(ParamMappable, TheMappingCodeSwitchingParameterModeOnGivesTheObjectItsRange)
{
    t_param_mappable bounded = ranged_bounds();
    bounded.hasminmax_set = set_ranged;
    static t_class *c = described("zpmapmapping", bounded);
    struct Case {
        const char *label;
        bool mapping, typed;
        t_atom_long want_ranged;
        int32_t want_type;
        double want_low, want_high;
    };
    // In the first row the object is told it has a range, so ranged becomes 1 and the parameter
    // covers 2 to 9. In the other two ranged stays 0 and low and high are not used: the parameter
    // has 0 to 127.
    const Case cases[] = {
        {"by the mapping code", true, false, 1, PARAM_TYPE_FLOAT, 2, 9},
        {"otherwise", false, false, 0, PARAM_TYPE_BLOB, 0, 127},
        {"by the mapping code with a type", true, true, 0, PARAM_TYPE_INT, 0, 127},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        Object o(c);
        o.box()->low = 2;
        o.box()->high = 9;
        // Has to come before enable(), since the type counts only if it is already there when
        // parameter mode goes on.
        if (k.typed) object_parameter_init_flags(o.x, PARAM_TYPE_INT, 1);
        // The open event context is what marks the switch as coming from the mapping code, so it
        // encloses enable() and nothing else. It is closed before the ASSERT, whose early return
        // would otherwise leave it open for later tests.
        if (k.mapping) eventcontext_begin(16, 4096, 0, nullptr);
        t_param_object *p = o.enable();
        if (k.mapping) eventcontext_end();
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(k.want_ranged, o.box()->ranged);
        EXPECT_EQ(k.want_type, p->parameter_type);
        EXPECT_EQ(k.want_low, p->parameter_mmin);
        EXPECT_EQ(k.want_high, p->parameter_mmax);
    }
}

// A range attribute with a set filter is not wrapped (its filtered setter would call the wrapper
// again): setting it clips as its filter says and leaves the parameter's range alone.
TEST(ParamMappable, AFilteredRangeAttributeIsLeftAlone)
{
    // The clip filter is added through the prepare hook, so "low" already has it when the
    // description is applied. The lambda captures nothing, which lets it convert to the plain
    // function pointer described() takes.
    static t_class *c = described("zpmapfiltered", ranged_bounds(), true, [](t_class *k) {
        attr_addfilterset_clip(class_attr_get(k, gensym("low")), 0, 10, 1, 1);
    });
    t_object *minmax = class_attr_get(c, gensym("##parameter_minmax##"));
    ASSERT_NE(nullptr, minmax);
    // No "override_minimum" means that "low" was not wrapped, although the description names it.
    EXPECT_EQ(nullptr, object_attr_get(minmax, gensym("override_minimum")));
    Object o(c);
    o.box()->ranged = 1;
    object_parameter_init(o.x, PARAM_TYPE_FLOAT);
    t_param_object *p = o.enable();
    ASSERT_NE(nullptr, p);
    // Taken after enable(), so the comparison at the end covers only what setting "low" does.
    const double before = p->parameter_mmin;
    object_attr_setfloat(o.x, gensym("low"), 40);
    // 40 is clipped to the filter's upper limit of 10, which shows that the filtered setter still
    // does its work.
    EXPECT_EQ(10.0, o.box()->low);
    EXPECT_EQ(before, p->parameter_mmin);
}

}  // namespace param_mappable_test
}  // namespace
