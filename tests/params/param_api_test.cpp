// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameters by long name: the "param.api" box's "getinfo" dictionary and its one warning, and
   the box functions that find, read and set a parameter. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "params/hub_fixture.h"
#include "params/param_api_internal.h"
#include "support/console_capture.h"
#include "zol_dictobj.h"
#include "zol_inout.h"

namespace {
namespace param_api_test {

using hub_fixture::Holder;
using hub_fixture::Param;
using owned_object::Owned;

// Drives a "param.api" box and the param_box and param_api functions against parameters that a
// fixture patcher holds. Received collects what comes out of the box: a Listener connected to the
// first outlet copies each dictionary into the Received that the global pointer names. Api makes
// the box while "#P" is bound to the patcher under test, and its getinfo sends the message. Tests
// add their parameters first and then call gatherSwap, before anything looks a parameter up by
// name.
struct Received {
    std::vector<std::string> longnames;
    std::vector<std::string> keys;
    // Starts at -1, which is not the expected 2.0, so a maximum that never arrived cannot pass the
    // check.
    double max = -1;
    t_atom_long type = -1;
};

Received *received = nullptr;  // main thread, while a test listens

struct Listener {
    t_object ob;
};

// The outlet passes only the dictionary's name, so the dictionary is found and retained while it
// is read. The text and the keys are copied into strings, because the symbol array is freed here
// and the dictionary is released at the end.
void listener_dictionary(Listener *, t_symbol *name) noexcept
{
    t_dictionary *d = dictobj_findregistered_retain(name);
    if (!d || !received) return;
    const char *text = nullptr;
    dictionary_getstring(d, gensym("longname"), &text);
    received->longnames.emplace_back(text ? text : "");
    int32_t n = 0;
    t_symbol **keys = nullptr;
    // The ordered call keeps the dictionary's own key order, which the test compares. Keys of
    // successive dictionaries are appended to the same list.
    dictionary_getkeys_ordered(d, &n, &keys);
    for (int32_t i = 0; i < n; ++i) received->keys.emplace_back(keys[i]->s_name);
    if (keys) dictionary_freekeys(d, n, keys);
    dictionary_getfloat(d, gensym("max"), &received->max);
    dictionary_getlong(d, gensym("type"), &received->type);
    dictobj_release(d);
}

t_class *listener_class()
{
    // The lambda runs on first use only, so the class is registered once however many Api objects
    // are made.
    static t_class *c = [] {
        t_class *made = class_new("zptestapilistener", nullptr, nullptr, sizeof(Listener),
                                  nullptr, 0);
        class_addmethod(made, as_method(listener_dictionary), "dictionary", ZOL_ARG_SYM, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

bool made_one = false;  // the warning comes once a process

struct Api {
    Owned<> box;
    Owned<Listener> listener{static_cast<Listener *>(object_alloc(listener_class()))};
    Api(t_object *patcher, const char *name)
    {
        param_api_initclass();
        // The patcher is bound to "#P" just for the creation. The old binding is put back
        // afterwards, so objects made later do not see this patcher.
        t_object *was = gensym("#P")->s_thing;
        gensym("#P")->s_thing = patcher;
        t_atom a;
        atom_setsym(&a, gensym(name ? name : ""));
        // Without a name the argument count is 0, so the atom set to the empty symbol is not
        // passed on.
        box.reset(static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("param.api"), name ? 1 : 0, &a)));
        gensym("#P")->s_thing = was;
        if (box) outlet_add(outlet_nth(box.get(), 0), listener.get());
        made_one = true;
    }
    void getinfo(const char *name = nullptr)
    {
        t_atom a;
        atom_setsym(&a, gensym(name ? name : ""));
        object_method_typed(box.get(), gensym("getinfo"), name ? 1 : 0, &a, nullptr);
    }
};

TEST(ParamApi, TwoObjectsWarnOnce)
{
    Holder h;
    // Has to be read before the first Api, whose constructor sets the flag. The expected count is
    // 1 if no earlier test in this process made a box, and 0 otherwise.
    const bool first = !made_one;
    ConsoleCapture console;
    Api one(h.holderObject(), nullptr);
    Api two(h.holderObject(), nullptr);
    ASSERT_NE(nullptr, one.box);
    ASSERT_NE(nullptr, two.box);
    EXPECT_EQ(first ? 1u : 0u,
              console.count("the param.api object is unsupported and subject to change."));
}

TEST(ParamApi, GetinfoSendsADictionaryOfTheNamedParameter)
{
    Holder h;
    t_param_object *p = h.add({"cutoff", 0, PARAM_TYPE_ENUM});
    // Three items, "a", "b" and "c", have the indices 0 to 2, which is why the maximum received
    // below is 2.0.
    t_atom items[3];
    for (int i = 0; i < 3; ++i)
        atom_setsym(&items[i], gensym(std::string(1, char('a' + i)).c_str()));
    object_attr_setvalueof(p, gensym("parameter_enum"), 3, items);
    h.add({"blob", 0, PARAM_TYPE_BLOB});
    h.gatherSwap();
    Received heard;
    // Points at a local, so it is set back to null before the checks, ahead of the end of its
    // lifetime.
    received = &heard;
    Api named(h.holderObject(), "cutoff");
    Api unnamed(h.holderObject(), nullptr);
    named.getinfo();
    unnamed.getinfo();            // no name at all: nothing
    unnamed.getinfo("unknown");   // unknown: nothing
    unnamed.getinfo("blob");      // no numeric parameter: nothing
    unnamed.getinfo("cutoff");
    received = nullptr;
    EXPECT_EQ((std::vector<std::string>{"cutoff", "cutoff"}), heard.longnames);
    // Two of the five requests are answered, with five keys each. The assertion also protects the
    // begin() + 5 below from running past the end.
    ASSERT_EQ(10u, heard.keys.size());
    EXPECT_EQ((std::vector<std::string>{"longname", "shortname", "type", "min", "max"}),
              std::vector<std::string>(heard.keys.begin(), heard.keys.begin() + 5));
    EXPECT_EQ(2.0, heard.max);
    EXPECT_EQ(PARAM_TYPE_ENUM, heard.type);
}

// 2 to the -23 is about 1.19e-7. 2.9999999 and 3.0000001 are 1e-7 away from 3 and become 3, while
// 2.9999 is 1e-4 away and stays as given.
TEST(ParamApi, SetvalueRoundsWithinTwoToTheMinus23)
{
    Holder h;
    t_param_object *p = h.add({"level"});
    // The owner needs its value attribute before the values are set.
    fake_owner::give_valueof(reinterpret_cast<fake_owner::Owner *>(p->owner));
    h.gatherSwap();
    const struct {
        double given, want;
    } cases[] = {{2.9999999, 3.0}, {2.9999, 2.9999}, {3.0000001, 3.0}, {64.5, 64.5}};
    for (const auto &c : cases) {
        t_atom a;
        atom_setfloat(&a, c.given);
        ASSERT_EQ(ZOL_ERR_NONE, param_box_setvalue(h.holderObject(), gensym("level"), 1, &a));
        EXPECT_EQ(c.want, p->parameter_liveval) << c.given;
    }
    t_atom a;
    atom_setfloat(&a, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(ZOL_ERR_GENERIC, param_box_setvalue(h.holderObject(), gensym("level"), 1, &a));
    // 64.5 is left from the last case: the refused NaN did not touch the stored value.
    EXPECT_EQ(64.5, p->parameter_liveval);
    EXPECT_EQ(ZOL_ERR_GENERIC, param_box_setvalue(h.holderObject(), gensym("none"), 1, &a));
    EXPECT_EQ(ZOL_ERR_GENERIC, param_box_setvalue(h.holderObject(), gensym("level"), 0, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, param_box_setvalue(nullptr, gensym("level"), 1, &a));
}

TEST(ParamApi, TheBoxFunctionsFindOnlyLiveNumericParameters)
{
    Holder h;
    t_param_object *p = h.add({"level"});
    t_param_object *blob = h.add({"data", 0, PARAM_TYPE_BLOB});
    h.gatherSwap();
    t_object *context = h.holderObject();
    EXPECT_EQ(&p->ob, param_box_getparamobject(context, p->owner));
    EXPECT_EQ(nullptr, param_box_getparamobject(context, blob->owner));
    EXPECT_EQ(nullptr, param_box_getparamobject(nullptr, p->owner));
    EXPECT_EQ(1, param_api_verify_paramname(context, gensym("level")));
    EXPECT_EQ(0, param_api_verify_paramname(context, gensym("data")));
    EXPECT_EQ(p->owner, param_api_box_fromparamname(context, gensym("level")));
    // With this field at 2 the parameter is no longer found, though it is still in the patcher. It
    // goes back to 0 before the value is read below.
    p->parameter_bogus = 2;
    EXPECT_EQ(0, param_box_hasparamobject(context, p->owner));
    EXPECT_NE(1, param_box_mappingkind(context, p->owner));
    EXPECT_NE(3, param_box_mappingkind(context, p->owner));
    p->parameter_bogus = 0;

    p->parameter_liveval = 63.5;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The call allocates the atoms and the caller frees them. Just the count is checked here, not
    // the normalised number.
    ASSERT_EQ(ZOL_ERR_NONE, param_box_getvalue_normalized(context, gensym("level"), &ac, &av));
    ASSERT_EQ(1, ac);
    sysmem_freeptr(av);
    t_param_info info{};
    EXPECT_EQ(ZOL_ERR_GENERIC, param_api_getinfo(context, gensym("data"), &info));
    EXPECT_EQ(ZOL_ERR_GENERIC, param_api_getinfo(context, gensym("level"), nullptr));
    // An owner that was never put into the holder. The info pointer is valid, so the failure comes
    // from the context, and afterwards there is still no hub for it.
    Owned<fake_owner::Owner> lone{fake_owner::owner_new()};
    EXPECT_EQ(ZOL_ERR_GENERIC, param_api_getinfo(&lone->ob, gensym("level"), &info));
    EXPECT_EQ(nullptr, param_hub_get(&lone->ob, 0));
}

}  // namespace param_api_test
}  // namespace
