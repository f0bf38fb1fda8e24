// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter message hooks: the default handlers run the class's handler, and in parameter mode
   its filter and after-handler or the store into "valueof"; the "anything" record serves
   other selectors; a registered class keeps its message list. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "tests/params/value_owner.h"
#include "params/param_object_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_parameter.h"
#include "zol_sysmem.h"

namespace {
namespace param_hooks_test {

// Builds classes whose messages are added through class_parameter_addmethod, sends those messages
// and checks which handlers run and in what order. The handlers append lines to one shared list
// behind calls(), so a single comparison covers both. Object allocates a box and clears the list,
// and its enable() turns on parameter mode and returns the parameter record. Tests that call
// enable() clear the list again before they send anything. The record's parameter_automation_value
// then shows whether a number was stored.
struct Box {
    t_object ob;
    double value;
};

std::vector<std::string> &calls()
{
    static std::vector<std::string> seen;
    return seen;
}

t_atom_long real_int(t_object *, t_atom_long n)
{
    calls().push_back("int " + std::to_string(n));
    return n;
}

// Returns a number other than the one given, so the log shows whether the handler got the filtered
// value: 5 in, 10 on to real_int.
t_atom_long doubled(t_object *, t_atom_long n)
{
    calls().push_back("pre " + std::to_string(n));
    return 2 * n;
}

double real_float(t_object *, double f)
{
    // std::to_string prints six decimals, as in "float 0.250000", so the expected lists build
    // their text with the same call.
    calls().push_back("float " + std::to_string(f));
    return f;
}

double after_float(t_object *, double f)
{
    calls().push_back("post " + std::to_string(f));
    return f;
}

void real_anything(t_object *, t_symbol *s, int32_t ac, t_atom *)
{
    calls().push_back(std::string(s->s_name) + " " + std::to_string(ac));
}

void real_bang(t_object *)
{
    calls().push_back("bang");
}

t_class *hooked_class()
{
    static t_class *c = value_owner::automatic_class<Box>("zphookedbox", [](t_class *made) {
        // The hook follows the flags and comes before the argument types. Flag 1 takes a filter
        // that runs before the handler, flag 2 one that runs after it, and 0 takes none.
        class_parameter_addmethod(made, as_method(real_int), "int", 1, as_method(doubled),
                                  ZOL_ARG_LONG, 0);
        class_parameter_addmethod(made, as_method(real_float), "float", 2,
                                  as_method(after_float), ZOL_ARG_FLOAT, 0);
        class_parameter_addmethod(made, as_method(real_anything), "anything", 0, ZOL_ARG_GIMME,
                                  0);
        class_parameter_addmethod(made, as_method(real_bang), "bang", 0, 0);
        // Nine type codes before the closing 0, more than the message entry keeps. The class's
        // method for "many" is real_int itself, not a default handler.
        class_parameter_addmethod(made, as_method(real_int), "many", 0x8000, 1, 1, 1, 1, 1, 1, 1,
                                  1, 1, 0);
    });
    return c;
}

struct Object {
    Object() : x(static_cast<t_object *>(object_alloc(hooked_class()))) { calls().clear(); }
    // The parameter record is freed before its owner. In tests that never enable parameter mode
    // the lookup finds no record, and only the box is freed.
    ~Object()
    {
        t_object *p = nullptr;
        if (object_obex_lookup(x, gensym("_parameter"), &p) == ZOL_ERR_NONE && p) object_free(p);
        object_free(x);
    }
    // The returned record still belongs to this Object, whose destructor frees it, so callers must
    // not. It is null if the lookup finds none.
    t_param_object *enable()
    {
        object_parameter_init(x, PARAM_TYPE_FLOAT);
        object_attr_setlong(x, gensym("parameter_enable"), 1);
        t_object *p = nullptr;
        object_obex_lookup(x, gensym("_parameter"), &p);
        return reinterpret_cast<t_param_object *>(p);
    }
    t_object *x;
};

TEST(ParamHooks, TheDefaultHandlersAreTheMessagesMethods)
{
    t_class *c = hooked_class();
    // The class's method table holds the default handlers. The real handlers are reached through
    // the records that class_parameter_addmethod keeps.
    EXPECT_EQ(as_method(parameter_default_int), class_method(c, gensym("int")));
    EXPECT_EQ(as_method(parameter_default_float), class_method(c, gensym("float")));
    EXPECT_EQ(as_method(parameter_default_anything), class_method(c, gensym("anything")));
    EXPECT_EQ(as_method(real_int), class_method(c, gensym("many")));
    t_messlist *many = class_mess(c, gensym("many"));
    ASSERT_NE(nullptr, many);
    EXPECT_EQ(1, many->m_type[6]);  // the seventh code kept, the rest dropped
    EXPECT_EQ(0, many->m_type[7]);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_parameter_addmethod(nullptr, nullptr, "int", 0, 0));
}

TEST(ParamHooks, OutsideParameterModeOnlyTheRealHandlerRuns)
{
    Object o;
    // The default handlers are called directly on a box with no parameter record. Neither the
    // "pre" line of the filter nor the "post" line of the after-handler may appear.
    parameter_default_int(o.x, 5);
    parameter_default_float(o.x, 0.25);
    const std::vector<std::string> want = {"int 5", "float " + std::to_string(0.25)};
    EXPECT_EQ(want, calls());
}

TEST(ParamHooks, InParameterModeTheHooksAndTheValueFollow)
{
    Object o;
    t_param_object *p = o.enable();
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(PARAM_TYPE_FLOAT, p->parameter_type);
    // Drops whatever was logged while parameter mode was being turned on.
    calls().clear();
    parameter_default_int(o.x, 5);
    // 5 goes through the filter, which returns 10. The real handler gets the 10, and the same 10
    // is stored.
    std::vector<std::string> want = {"pre 5", "int 10"};
    EXPECT_EQ(want, calls());
    EXPECT_EQ(10.0, p->parameter_automation_value);  // "valueof" was set to the filtered 10
    calls().clear();
    parameter_default_float(o.x, 0.25);
    want = {"float " + std::to_string(0.25), "post " + std::to_string(0.25)};
    EXPECT_EQ(want, calls());
    EXPECT_EQ(10.0, p->parameter_automation_value);  // the after-handler replaced the store
}

t_atom_long after_int(t_object *, t_atom_long n)
{
    calls().push_back("post " + std::to_string(n));
    return n;
}

// Its own entry point for floats, which hands on to the handler's record.
t_atom_long own_float_entry(t_object *x, double f)
{
    calls().push_back("entry");
    return parameter_default_float(x, f);
}

// Both hooks on one message (flags 3), and a message entered with the class's own method
// (flags bit 2) whose record still runs the real handler.
t_class *both_class()
{
    static t_class *c = value_owner::automatic_class<Box>("zphookedboth", [](t_class *made) {
        // With both flags set the filter is passed first and the after-handler second.
        class_parameter_addmethod(made, as_method(real_int), "int", 3, as_method(doubled),
                                  as_method(after_int), ZOL_ARG_LONG, 0);
        // The extra argument here is the method that the class enters with, not a hook. It calls
        // parameter_default_float, which finds the record and runs real_float.
        class_parameter_addmethod(made, as_method(real_float), "float", 4,
                                  as_method(own_float_entry), ZOL_ARG_FLOAT, 0);
    });
    return c;
}

TEST(ParamHooks, BothHooksTogetherAndAnOwnEntryPoint)
{
    t_class *c = both_class();
    EXPECT_EQ(as_method(parameter_default_int), class_method(c, gensym("int")));
    EXPECT_EQ(as_method(own_float_entry), class_method(c, gensym("float")));
    auto *x = static_cast<t_object *>(object_alloc(c));
    ASSERT_NE(nullptr, x);
    struct Case {
        bool mode;
        std::vector<std::string> want;
    };
    // In parameter mode the filter turns 4 into 8, and both the handler and the after-handler see
    // 8. The float message logs the same two lines in either mode.
    const Case cases[] = {{false, {"int 4", "entry", "float " + std::to_string(0.5)}},
                          {true,
                           {"pre 4", "int 8", "post 8", "entry", "float " + std::to_string(0.5)}}};
    // One object serves both cases, so the case without parameter mode has to come first: nothing
    // here turns the mode off again.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        if (k.mode) {
            object_parameter_init(x, PARAM_TYPE_FLOAT);
            object_attr_setlong(x, gensym("parameter_enable"), 1);
        }
        calls().clear();
        t_atom a[2];
        atom_setlong(a, 4);
        atom_setfloat(a + 1, 0.5);
        // Sent through the class's message list rather than by calling a default handler, so that
        // the class's own float entry runs as well.
        object_method_typed(x, gensym("int"), 1, a, nullptr);
        object_method_typed(x, gensym("float"), 1, a + 1, nullptr);
        EXPECT_EQ(k.want, calls());
    }
    t_object *p = nullptr;
    if (object_obex_lookup(x, gensym("_parameter"), &p) == ZOL_ERR_NONE && p) object_free(p);
    object_free(x);
}

TEST(ParamHooks, OtherSelectorsUseTheAnythingRecordAndBangOnlyItsHandler)
{
    Object o;
    t_param_object *p = o.enable();
    ASSERT_NE(nullptr, p);
    calls().clear();
    t_atom a[2];
    // The first atom is the number and the second only lengthens the list. "list" with 42 and 1
    // stores 42.
    atom_setfloat(a, 42);
    atom_setlong(a + 1, 1);
    parameter_default_anything(o.x, gensym("list"), 2, a);
    EXPECT_EQ(42.0, p->parameter_automation_value);
    // No record was added for this selector, so the "anything" record serves it, with one atom.
    parameter_default_anything(o.x, gensym("frobnicate"), 1, a);
    const std::vector<std::string> want = {"list 2", "frobnicate 1", "bang"};
    // The expected list already ends with "bang". This message adds that one line and leaves the
    // value as the previous message set it.
    object_method(o.x, gensym("bang"));
    EXPECT_EQ(want, calls());
    EXPECT_EQ(0.0, p->parameter_automation_value);  // stored as "frobnicate 42", read as 0
}

// The parameter's value when the object's own handler runs: the store comes after it.
std::string parameter_now(t_object *x)
{
    t_object *p = nullptr;
    // Gives "none" while the object has no parameter record, so the log also shows whether there
    // was one at the time of the call.
    if (object_obex_lookup(x, gensym("_parameter"), &p) != ZOL_ERR_NONE || !p) return "none";
    return std::to_string(reinterpret_cast<t_param_object *>(p)->parameter_automation_value);
}

t_atom_long plain_int(t_object *x, t_atom_long n)
{
    // Logs the stored value as the handler finds it. A store made before the handler would show
    // the new number here instead of the old one.
    calls().push_back("int " + std::to_string(n) + " at " + parameter_now(x));
    return n;
}

double plain_float(t_object *x, double f)
{
    calls().push_back("float " + std::to_string(f) + " at " + parameter_now(x));
    return f;
}

t_class *unhooked_class()
{
    static t_class *c = value_owner::automatic_class<Box>("zpunhookedbox", [](t_class *made) {
        // Flags 0 on both messages: no filter and no after-handler, so in parameter mode the plain
        // store follows the handler.
        class_parameter_addmethod(made, as_method(plain_int), "int", 0, ZOL_ARG_LONG, 0);
        class_parameter_addmethod(made, as_method(plain_float), "float", 0, ZOL_ARG_FLOAT, 0);
    });
    return c;
}

// The message as the object receives it, through its message list.
void send_number(t_object *x, const char *selector, double v)
{
    t_atom a;
    // The first letter of the selector picks the atom's type. A selector with "i" gets the number
    // cut to an integer, any other gets a float.
    if (selector[0] == 'i') atom_setlong(&a, static_cast<t_atom_long>(v));
    else atom_setfloat(&a, v);
    object_method_typed(x, gensym(selector), 1, &a, nullptr);
}

// Without hooks, in parameter mode the class's handler runs and then "valueof" takes the
// number; outside it only the handler runs.
TEST(ParamHooks, WithoutHooksTheNumberIsStoredAfterTheHandler)
{
    t_object *x = static_cast<t_object *>(object_alloc(unhooked_class()));
    ASSERT_NE(nullptr, x);
    calls().clear();
    // Sent before the parameter is set up, so the handler logs "none".
    send_number(x, "int", 3);
    EXPECT_EQ(0.0, reinterpret_cast<Box *>(x)->value);  // no parameter mode: no store
    object_parameter_init(x, PARAM_TYPE_FLOAT);
    object_attr_setlong(x, gensym("parameter_enable"), 1);
    t_object *p = nullptr;
    object_obex_lookup(x, gensym("_parameter"), &p);
    ASSERT_NE(nullptr, p);
    auto *record = reinterpret_cast<t_param_object *>(p);
    // "valueof" set to the number reaches the parameter's value (the owner follows once the
    // parameter is registered, which a box outside a patcher never is).
    send_number(x, "int", 5);
    EXPECT_EQ(5.0, record->parameter_automation_value);
    send_number(x, "float", 0.75);
    EXPECT_EQ(0.75, record->parameter_automation_value);
    // Each line shows the value from before its own store: 5 arrives while the value is still 0,
    // and 0.75 arrives while it is 5.
    const std::vector<std::string> want = {"int 3 at none",
                                           "int 5 at " + std::to_string(0.0),
                                           "float " + std::to_string(0.75) + " at " +
                                               std::to_string(5.0)};
    EXPECT_EQ(want, calls());
    // The record goes first, then the object that owns it, in the same order as in Object's
    // destructor.
    object_free(p);
    object_free(x);
}

TEST(ParamHooks, ARegisteredClassGetsTheRecordButKeepsItsMessageList)
{
    Object o;
    t_class *c = hooked_class();
    // The class is already registered, yet the call succeeds and adds a record. The class is
    // shared by the whole process, so that record remains for tests that run later.
    EXPECT_EQ(ZOL_ERR_NONE,
              class_parameter_addmethod(c, as_method(real_anything), "late", 0, ZOL_ARG_GIMME, 0));
    EXPECT_EQ(nullptr, class_findmess(c, gensym("late")));
    // Called directly, because the message list has no entry for "late". With no atoms the handler
    // logs a count of 0.
    parameter_default_anything(o.x, gensym("late"), 0, nullptr);
    const std::vector<std::string> want = {"late 0"};
    EXPECT_EQ(want, calls());
}

}  // namespace param_hooks_test
}  // namespace
