// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's edit of a parameter's attribute, the parameter found by its long name
   anywhere under the patcher that holds the parameter hub: the change as one step that undo
   takes back and redo makes again, and the sends refused without changing anything. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"

namespace {
namespace jpatchercontroller_parameterattr_test {

using namespace controller_fixture;

namespace {

// Defines a small box class with a long name and a step count, then changes the count through the
// controller and follows it through undo and redo. SetUp makes one such object in the patcher and
// another in a sub-patcher, and keeps pointers to both so that the tests can read steps directly.
// set() calls the controller function with a ready value, while the refusal test sends the whole
// message as atoms.
struct Parameter {
    t_object ob;
    // Both fields are read and written by offset through the class's attributes, so their types
    // have to agree with the symbol and long declared there.
    t_symbol *longname;
    t_atom_long steps;
};

// Declared ahead because the class needs its constructor and the constructor needs the class to
// allocate from.
void *parameter_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

t_class *parameter_class()
{
    // The lambda runs on the first call alone, so the class is registered once however many tests
    // ask for it.
    static t_class *c = [] {
        t_class *made = class_new("zpparam", as_method(parameter_new), nullptr,
                                  sizeof(Parameter), nullptr, ZOL_ARG_GIMME, 0);
        class_addattr(made, attr_offset_new("parameter_longname", gensym("symbol"), 0, nullptr,
                                            nullptr, offsetof(Parameter, longname)));
        class_addattr(made, attr_offset_new("zpsteps", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Parameter, steps)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// "zpparam <long name>": three steps to begin with.
void *parameter_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Parameter *>(object_alloc(parameter_class()));
    if (!x) return nullptr;
    // Without a leading symbol the long name becomes the empty symbol, never null.
    x->longname = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("");
    x->steps = 3;
    return x;
}

class ParameterAttr : public ControllerTest {
protected:
    void SetUp() override
    {
        // The class has to be registered before make_box can turn the text "zpparam vol" into an
        // object.
        parameter_class();
        ControllerTest::SetUp();
        vol = reinterpret_cast<Parameter *>(jbox_get_object(make_box(p, "zpparam vol")));
        t_object *sub = jbox_get_object(make_box(p, "zpsub"));
        drive = reinterpret_cast<Parameter *>(jbox_get_object(make_box(sub, "zpparam drive")));
        ASSERT_NE(nullptr, vol);
        ASSERT_NE(nullptr, drive);
    }
    t_atom_long set(const char *name, t_atom_long steps)
    {
        t_atom value;
        atom_setlong(&value, steps);
        return jpatchercontroller_setparameterattr_values(controller, gensym(name),
                                                          gensym("zpsteps"), 1, &value);
    }
    Parameter *vol = nullptr;
    Parameter *drive = nullptr;
};

}  // namespace

TEST_F(ParameterAttr, ChangeIsOneStepThatUndoTakesBack)
{
    struct Case { const char *name; Parameter *x; };
    const Case cases[] = {{"vol", vol}, {"drive", drive}};  // the second inside a sub-patcher
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Parameter *x = c.x;
        // Counting from here lets each round check for one more step without relying on what the
        // round before left.
        const t_atom_long before = undos();
        EXPECT_EQ(0, set(c.name, 9));
        EXPECT_EQ(9, x->steps);
        EXPECT_EQ(before + 1, undos());
        ask("undo");
        EXPECT_EQ(3, x->steps);
        ask("redo");
        EXPECT_EQ(9, x->steps);
        ask("undo");
        EXPECT_EQ(3, x->steps);
        advance(1000);
    }
}

TEST_F(ParameterAttr, RefusedSendsChangeNothing)
{
    struct Case { const char *what; std::vector<t_atom> atoms; };
    // The atoms are parameter, attribute, count and values. The fourth case promises two values
    // but brings one, and the third has a count below zero.
    const Case cases[] = {
        {"no such parameter", {sym_atom("tone"), sym_atom("zpsteps"), long_atom(1), long_atom(5)}},
        {"two atoms", {sym_atom("vol"), sym_atom("zpsteps")}},
        {"negative count", {sym_atom("vol"), sym_atom("zpsteps"), long_atom(-1), long_atom(5)}},
        {"count past the values", {sym_atom("vol"), sym_atom("zpsteps"), long_atom(2), long_atom(5)}},
        {"empty name", {sym_atom(""), sym_atom("zpsteps"), long_atom(1), long_atom(5)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZOL_ERR_GENERIC, call("setparameterattr", c.atoms));
        EXPECT_EQ(3, vol->steps);
        EXPECT_EQ(0, undos());
    }
    // The direct call refuses a null parameter name just as the message refuses an empty one.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_setparameterattr_values(
                                   controller, nullptr, gensym("zpsteps"), 0, nullptr));
}

}  // namespace jpatchercontroller_parameterattr_test
}  // namespace
