// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute filters: clip and scale by the attribute's type on set and get, procedure filters,
   the 256-atom limit of a filtered set, and what installing a filter refuses. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/object/attr_support.h"

namespace {
namespace attr_filter_test {

namespace {

using namespace attrtest;

// A holder with its own copy of an attribute, so filters added here stay with this object.
struct Filtered {
    Owned<Holder> holder = make_holder();
    t_object *attribute = nullptr;
    explicit Filtered(const char *name)
    {
        object_attr_enforcelocal(holder.get(), gensym(name));
        attribute = object_attr_get(holder.get(), gensym(name));
    }
};

struct ClipCase {
    const char *name;  // attribute of the holder, by type
    double min, max;
    int32_t usemin, usemax;
    t_atom in;
    std::string want;
};

TEST(AttrFilter, ClipOnSet)
{
    const ClipCase cases[] = {
        {"l", 0, 1, 1, 1, float_atom(0.7), "i:0"},
        {"l", 0, 1, 1, 1, long_atom(5), "i:1"},
        {"l", 0, 1, 0, 1, long_atom(-3), "i:-3"},
        {"l", 0, 1, 1, 0, long_atom(5), "i:5"},
        {"l", -10, 10, 1, 1, float_atom(-2.9), "i:-2"},  // truncated toward zero
        {"f64", 0, 1, 1, 1, float_atom(1.5), "f:1"},
        {"f64", 0, 1, 1, 1, float_atom(-0.25), "f:0"},
        {"f64", 0, 1, 1, 1, float_atom(0.25), "f:0.25"},
        {"c", 0, 100, 1, 1, long_atom(200), "i:100"},
        {"al", 0, 1000, 1, 1, long_atom(-7), "i:0"},
        {"sym", 0, 1, 1, 1, sym_atom("word"), "s:word"},  // other types pass unchanged
    };
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + typed_text({c.in}));
        Filtered f(c.name);
        ASSERT_EQ(ZOL_ERR_NONE, attr_addfilterset_clip(f.attribute, c.min, c.max, c.usemin,
                                                        c.usemax));
        t_atom in = c.in;
        object_attr_setvalueof(f.holder.get(), gensym(c.name), 1, &in);
        EXPECT_EQ(c.want, typed_text(read_value(f.holder.get(), c.name)));
        EXPECT_EQ(c.in.a_type, in.a_type);  // the caller's atoms are left alone
    }
}

TEST(AttrFilter, ClipOnGetLeavesTheStoredValue)
{
    Filtered f("l");
    attr_addfilterget_clip(f.attribute, 0, 10, 1, 1);
    object_attr_setlong(f.holder.get(), gensym("l"), 50);
    EXPECT_EQ(50, f.holder->l);
    EXPECT_EQ("i:10", typed_text(read_value(f.holder.get(), "l")));
}

TEST(AttrFilter, ScaleInAndBackOut)
{
    Filtered f("l");
    ASSERT_EQ(ZOL_ERR_NONE, attr_addfilter_clip_scale(f.attribute, 2, 0, 0, 0, 0));
    object_attr_setlong(f.holder.get(), gensym("l"), 5);
    EXPECT_EQ(10, f.holder->l);
    EXPECT_EQ(5, object_attr_getlong(f.holder.get(), gensym("l")));
    f.holder->l = 1000;  // the get side only undoes the scaling: no clipping
    EXPECT_EQ(500, object_attr_getlong(f.holder.get(), gensym("l")));
}

TEST(AttrFilter, ScaleWithClipOnSet)
{
    Filtered f("f64");
    attr_addfilterset_clip_scale(f.attribute, 10, 0, 5, 1, 1);
    object_attr_setfloat(f.holder.get(), gensym("f64"), 0.3);
    EXPECT_DOUBLE_EQ(3.0, f.holder->f64);
    object_attr_setfloat(f.holder.get(), gensym("f64"), 0.9);
    EXPECT_DOUBLE_EQ(5.0, f.holder->f64);
}

TEST(AttrFilter, ClipOfValuesNoIntegerHoldsStaysDefined)
{
    Filtered f("al");
    attr_addfilterset_clip_scale(f.attribute, 1e300, 0, 0, 0, 0);
    object_attr_setfloat(f.holder.get(), gensym("al"), 1e300);
    EXPECT_EQ(std::numeric_limits<t_atom_long>::max(), f.holder->al);
    t_atom nan = float_atom(std::nan(""));
    object_attr_setvalueof(f.holder.get(), gensym("al"), 1, &nan);
    EXPECT_EQ(0, f.holder->al);
}

TEST(AttrFilter, FilteredSetSeesAtMost256Atoms)
{
    t_object *attribute = attribute_new("many", gensym("long"), 0, nullptr, nullptr);
    Owned<t_object> owner(attribute);
    attr_addfilterset_clip(attribute, 0, 1000, 1, 1);
    std::vector<t_atom> atoms;
    for (int i = 0; i < 300; ++i) atoms.push_back(long_atom(i));
    object_method(attribute, gensym("set"), nullptr, reinterpret_cast<void *>(300),
                  atoms.data());
    EXPECT_EQ(256, reinterpret_cast<t_atom_long>(object_method(attribute, gensym("getsize"))));
}

std::vector<std::string> proc_calls;

t_zol_err doubler(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    proc_calls.push_back(std::string(object_classname(target)->s_name) + " " +
                         static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                             ->s_name);
    for (int32_t i = 0; i < ac; ++i) atom_setlong(av + i, atom_getlong(av + i) * 2);
    return ZOL_ERR_NONE;
}

TEST(AttrFilter, ProcedureFilters)
{
    Filtered f("l");
    proc_calls.clear();
    ASSERT_EQ(ZOL_ERR_NONE, attr_addfilterset_proc(f.attribute, reinterpret_cast<method>(doubler)));
    ASSERT_EQ(ZOL_ERR_NONE, attr_addfilterget_proc(f.attribute, reinterpret_cast<method>(doubler)));
    object_attr_setlong(f.holder.get(), gensym("l"), 3);
    EXPECT_EQ(6, f.holder->l);
    EXPECT_EQ(12, object_attr_getlong(f.holder.get(), gensym("l")));
    EXPECT_EQ((std::vector<std::string>{"attrtest_holder l", "attrtest_holder l"}), proc_calls);

    t_object *filter = static_cast<t_object *>(object_method(f.attribute, gensym("get_filterset")));
    EXPECT_EQ(reinterpret_cast<void *>(doubler), object_method(filter, gensym("getproc")));
}

TEST(AttrFilter, ProcFilterWithoutTargetIsRefused)
{
    Owned<t_object> filter(attr_filter_proc_new(reinterpret_cast<method>(doubler)));
    t_atom a = long_atom(1);
    Owned<t_object> attribute(attribute_new("p", gensym("long"), 0, nullptr, nullptr));
    void *result = object_method(filter.get(), gensym("filter"), gensym("filter"),
                                 reinterpret_cast<void *>(1), &a, nullptr, attribute.get());
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, reinterpret_cast<t_atom_long>(result));
    EXPECT_EQ(1, atom_getlong(&a));
}

TEST(AttrFilter, ClipFilterDefaultsAreItsAttributes)
{
    Owned<t_object> clip(attr_filter_clip_new());
    struct Case {
        const char *name;
        std::string want;
    };
    const Case cases[] = {{"type", "s:float64"}, {"scale", "f:1"},   {"min", "f:0"},
                          {"max", "f:1"},        {"usescale", "i:0"}, {"usemin", "i:1"},
                          {"usemax", "i:1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, typed_text(read_value(clip.get(), c.name)));
    }
}

TEST(AttrFilter, SomethingThatIsNoFilterIsRefused)
{
    Filtered f("l");
    attr_addfilterset_clip(f.attribute, 0, 1, 1, 1);
    t_object *kept = static_cast<t_object *>(object_method(f.attribute, gensym("get_filterset")));
    Owned<Holder> not_a_filter = make_holder();
    void *result = object_method(f.attribute, gensym("filterset"), not_a_filter.get());
    EXPECT_EQ(ZOL_ERR_GENERIC, reinterpret_cast<t_atom_long>(result));
    EXPECT_EQ(kept, object_method(f.attribute, gensym("get_filterset")));
    object_attr_setlong(f.holder.get(), gensym("l"), 9);
    EXPECT_EQ(1, f.holder->l);
}

TEST(AttrFilter, RemovingTheFilterFreesIt)
{
    Filtered f("l");
    attr_addfilterset_clip(f.attribute, 0, 1, 1, 1);
    object_method(f.attribute, gensym("filterset"), nullptr);
    EXPECT_EQ(nullptr, object_method(f.attribute, gensym("get_filterset")));
    object_attr_setlong(f.holder.get(), gensym("l"), 9);
    EXPECT_EQ(9, f.holder->l);
    EXPECT_EQ(f.attribute, object_attr_get(f.holder.get(), gensym("l")));
}

TEST(AttrFilter, InstallersRefuseANullAttribute)
{
    EXPECT_EQ(ZOL_ERR_GENERIC, attr_addfilterset_clip(nullptr, 0, 1, 1, 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, attr_addfilterget_clip_scale(nullptr, 2, 0, 1, 1, 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, attr_addfilter_clip_scale(nullptr, 2, 0, 1, 1, 1));
    EXPECT_EQ(ZOL_ERR_GENERIC,
              attr_addfilterset_proc(nullptr, reinterpret_cast<method>(doubler)));
}

}  // namespace

}  // namespace attr_filter_test
}  // namespace
