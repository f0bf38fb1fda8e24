// SPDX-License-Identifier: GPL-3.0-or-later
/* Values by name through an autostate: messages, dumps, the code-only calls, saved values and
   their restoring, "prestore" and its bounds. */
#include "autostate_fixture.h"
#include "kernel/sched/sysmem_internal.h"
#include "zol_dictobj.h"

namespace autostate_values_test {

using namespace autostate_fixture;

namespace {

// Moves values in and out of boxes by name through an autostate and compares them with what the
// boxes hold. SetUp builds one patcher with the autostate x and the boxes "s1" and "s2"; tests
// about loading build their own, some with from_text alone so that they can act before "loadbang".
// Outlet 2 passes on messages the autostate does not take and outlet 3 dumps values and notices,
// so each line heard is labelled with its outlet. Saved values travel in the "restore" entry of
// the autostate's box and are applied at "loadbang".
class AutostateValues : public AutostateTest {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can use p and x
    // without checking them.
    void SetUp() override
    {
        AutostateTest::SetUp();
        p = build({box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
                   box_json("c", "zol_autostate_value", "s2")});
        x = object_with_id(p, "a");
        ASSERT_NE(nullptr, x);
    }
    // One listener hears both outlets, so the result keeps the order in which lines left the
    // object across the two. It has to listen before the first input is fed.
    std::vector<std::string> run_messages(const std::vector<std::string> &inputs)
    {
        Listener heard;
        heard.listen(x, 2, 2);
        heard.listen(x, 3, 3);
        feed(x, inputs);
        return heard.take();
    }
    t_object *p = nullptr;
    // Belongs to its box in p, so it must not be used once that box has been deleted.
    t_object *x = nullptr;
};

TEST_F(AutostateValues, MessagesSetGetAndPassOn)
{
    struct Case {
        std::vector<std::string> inputs;
        std::vector<std::string> out;
    };
    // A bound name followed by atoms sets the box and prints nothing; "get" joined to the name
    // dumps it. "s2 3" comes back as 3 and not 3.0, because value_set keeps the type of each atom.
    const Case cases[] = {
        {{"s1 0.5", "gets1"}, {"3: s1 0.5"}},
        {{"s2 3", "gets2", "gets1"}, {"3: s2 3", "3: s1 0.0"}},
        {{"nobody 1 2"}, {"2: nobody 1 2"}},
        {{"getnobody"}, {"2: getnobody"}},
        {{"bang", "5", "2.5", "1 2 3"}, {"2: bang", "2: int 5", "2: float 2.5", "2: list 1 2 3"}},
        {{"s1 0.25", "getstate"}, {"3: s1 0.25", "3: s2 0.0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.inputs));
        // The rows share one patcher, so both values go back to 0 first. Without this the 0.5 from
        // the first row would show up in the second, which expects "s1 0.0".
        set_number(value_of(p, "s1"), 0);
        set_number(value_of(p, "s2"), 0);
        EXPECT_EQ(c.out, run_messages(c.inputs));
    }
}

TEST_F(AutostateValues, CodeOnlyCalls)
{
    // object_method returns a pointer, so a plain yes comes back as the pointer value 1.
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(x, gensym("isautostate")));
    EXPECT_EQ(p, object_method(x, gensym("getp")));
    EXPECT_EQ(jbox_get_varname(box_with_id(p, "a")), object_method(x, gensym("getn")));
    EXPECT_NE(nullptr, object_method(x, gensym("getattachtab")));
    EXPECT_EQ(box(p, "s1"), object_method(x, gensym("resolvename"), gensym("s1")));
    EXPECT_EQ(nullptr, object_method(x, gensym("resolvename"), gensym("nobody")));

    t_atom one;
    atom_setfloat(&one, 0.75);
    // The atom count is passed as a pointer-sized argument and the result is turned back into an
    // integer: 0 when the name is bound, -1 when it is not.
    EXPECT_EQ(0, reinterpret_cast<t_atom_long>(object_method(
                     x, gensym("ap_setvalueof"), gensym("s1"), reinterpret_cast<void *>(1), &one)));
    EXPECT_DOUBLE_EQ(0.75, number(value_of(p, "s1")));
    EXPECT_EQ(-1, reinterpret_cast<t_atom_long>(object_method(
                      x, gensym("ap_setvalueof"), gensym("nobody"), reinterpret_cast<void *>(1),
                      &one)));
    // A count of 0 with a null array makes value_get allocate, so the test releases the atoms
    // afterwards.
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(0, reinterpret_cast<t_atom_long>(
                     object_method(x, gensym("ap_getvalueof"), gensym("s1"), &ac, &av)));
    ASSERT_EQ(1, ac);
    EXPECT_DOUBLE_EQ(0.75, atom_getfloat(av));
    sysmem_freeptr(av);
    EXPECT_EQ(-1, reinterpret_cast<t_atom_long>(
                      object_method(x, gensym("ap_getvalueof"), gensym("nobody"), &ac, &av)));

    // The dynamic attribute reads and writes the box.
    object_attr_setfloat(x, gensym("s2"), 4.5);
    // Looks into the box itself before reading back through the attribute, so a number merely kept
    // in the autostate would not pass.
    EXPECT_DOUBLE_EQ(4.5, number(value_of(p, "s2")));
    EXPECT_DOUBLE_EQ(4.5, object_attr_getfloat(x, gensym("s2")));
}

// Checks the saving half of the round trip: the entry written here has the form that the loading
// tests supply as JSON, a list of atoms under each name.
TEST_F(AutostateValues, AppendToDictionaryWritesSortedRestore)
{
    set_number(value_of(p, "s1"), 1.5);
    set_number(value_of(p, "s2"), -2);
    Dict d(dictionary_new());
    object_method(x, gensym("appendtodictionary"), d.get());
    // The inner dictionary stays part of d and is not freed here; the key array and the copied
    // atoms are the test's own to release.
    t_dictionary *saved = inner(d.get(), "restore");
    ASSERT_NE(nullptr, saved);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(saved, &count, &keys);
    ASSERT_EQ(2, count);
    EXPECT_STREQ("s1", keys[0]->s_name);
    EXPECT_STREQ("s2", keys[1]->s_name);
    dictionary_freekeys(saved, count, keys);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_copyatoms(saved, gensym("s1"), &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_DOUBLE_EQ(1.5, atom_getfloat(av));
    sysmem_freeptr(av);
}

// The atoms of "prestore" are a name, a total, an offset and then values. The first accepted
// message for a name fixes the size of its storage; later ones only write inside it.
TEST_F(AutostateValues, PrestoreFillsOnlyTheStorageItAllocated)
{
    struct Case {
        const char *label;
        std::vector<std::string> inputs;
        std::vector<std::string> out;  // the value s1 gets, as dumped
    };
    // With total 2 and offset 1, the values 6 7 8 put 6 in slot 1, drop 7 and 8, and leave slot 0
    // at 0, hence "0 6". In the third row storage has one slot from the first message, so offset
    // 500 falls outside it despite the new total of 1000, and only the 4 remains.
    const Case cases[] = {
        {"two messages fill one value", {"prestore s1 2 0 5", "prestore s1 2 1 6"}, {"3: s1 5 6"}},
        {"values past the total are dropped", {"prestore s1 2 1 6 7 8"}, {"3: s1 0 6"}},
        {"a later larger total stays in the first storage",
         {"prestore s1 1 0 4", "prestore s1 1000 500 9"}, {"3: s1 4"}},
        {"negative offset", {"prestore s1 2 -1 6"}, {}},
        {"negative total", {"prestore s1 -2 0 6"}, {}},
        {"a total no allocation can meet", {"prestore s1 1099511627776 0 6"}, {}},
        {"three atoms are not enough", {"prestore s1 1 0"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Loaded with from_text, not build(), because the prestored values have to arrive before
        // the "loadbang" that applies them.
        t_object *q = from_text(patcher_json({box_json("a", "autostate"),
                                              box_json("b", "zol_autostate_value", "s1")}));
        ASSERT_NE(nullptr, q);
        t_object *y = object_with_id(q, "a");
        ASSERT_NE(nullptr, y);
        feed(y, c.inputs);
        Listener heard;
        heard.listen(y, 3, 3);
        object_method(q, gensym("loadbang"));
        std::vector<std::string> got = heard.take();
        // An ignored message leaves no restore list, so nothing is restored.
        EXPECT_EQ(c.out.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{"3: restore"},
                  got);
        heard.take();
        // The notice says only that a restore took place, so the value that reached the box is
        // asked for separately.
        object_method(y, gensym("getstate"));
        std::vector<std::string> state = heard.take();
        // A box that was not restored holds no atoms, which value_get reports as 0.0.
        if (c.out.empty()) EXPECT_EQ(std::vector<std::string>{"3: s1 0.0"}, state);
        else EXPECT_EQ(c.out, state);
    }
}

TEST_F(AutostateValues, ReloadRestoresWhenAutorestoreIsOn)
{
    struct Case {
        const char *label;
        const char *arguments;
        double s1, s2;
    };
    // With autorestore off the boxes are left without atoms, and number() gives 0 for that.
    const Case cases[] = {
        {"autorestore on", "autostate", 1.5, -2},
        {"autorestore off", "autostate @autorestore 0", 0, 0},
    };
    // Lists "s2" before "s1" on purpose: values are matched to boxes by name, not by their place
    // in the list.
    const char *restore = "\"restore\" : { \"s2\" : [ -2.0 ], \"s1\" : [ 1.5 ] }";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Listener heard;
        t_object *q = build({box_json("a", c.arguments, nullptr, restore),
                            box_json("b", "zol_autostate_value", "s1"),
                            box_json("c", "zol_autostate_value", "s2")});
        ASSERT_NE(nullptr, q);
        EXPECT_DOUBLE_EQ(c.s1, number(value_of(q, "s1")));
        EXPECT_DOUBLE_EQ(c.s2, number(value_of(q, "s2")));
        // The restore list is gone: nothing happens on the next load.
        heard.listen(object_with_id(q, "a"), 3, 3);
        // build() has already sent the first "loadbang", and the listener was attached after it,
        // so a "restore" heard now would come from this second one.
        object_method(q, gensym("loadbang"));
        EXPECT_EQ(std::vector<std::string>{}, heard.take());
    }
}

TEST_F(AutostateValues, SavedEntriesApplyInReverseSortedOrder)
{
    // Both entries set one box through two names: the first in sorted order lands last.
    t_object *q = build({box_json("a", "autostate", nullptr,
                                 "\"restore\" : { \"b1\" : [ 1.0 ], \"a1\" : [ 2.0 ] }"),
                        box_json("b", "zol_autostate_value", "a1")});
    ASSERT_NE(nullptr, q);
    object_attr_setsym(box(q, "a1"), gensym("varname"), gensym("a1"));
    EXPECT_DOUBLE_EQ(2.0, number(value_of(q, "a1")));
}

// Shows that the queue alone does not bind boxes while a patcher is loading: "getattributes" lists
// nothing after twenty passes and "s1" right after "loadbang".
TEST_F(AutostateValues, ABoxMadeWhileLoadingWaitsForTheLoadbang)
{
    // A patcher restored from its dictionary is a file loading.
    t_object *q = from_text(patcher_json({box_json("a", "autostate"),
                                          box_json("b", "zol_autostate_value", "s1")}));
    ASSERT_NE(nullptr, q);
    run_queue();
    t_object *y = object_with_id(q, "a");
    EXPECT_EQ(std::vector<std::string>{"attributes"}, attributes(y));
    object_method(q, gensym("loadbang"));
    // No queue run comes between, so binding has to be complete when "loadbang" returns.
    EXPECT_EQ(std::vector<std::string>{"attributes s1"}, attributes(y));
}

// A dictionary cannot leave an outlet as plain atoms, so the autostate sends the word "dictionary"
// and the name of a registered copy. The test follows that copy through a first read, a refill and
// the end of its owner.
TEST_F(AutostateValues, DictionaryValuesLeaveAsARegisteredCopy)
{
    Dict value(dictionary_new());
    dictionary_appendlong(value.get(), gensym("k"), 7);
    // The box only borrows this pointer and value owns the dictionary, so the field is cleared
    // again before the test ends.
    value_of(p, "s1")->dictionary = value.get();
    std::vector<std::string> first = run_messages({"gets1"});
    ASSERT_EQ(1u, first.size());
    const std::string prefix = "3: s1 dictionary ";
    // Asserted, because the name is cut out by the length of this prefix and everything below
    // looks it up.
    ASSERT_EQ(prefix, first[0].substr(0, prefix.size()));
    const std::string name = first[0].substr(prefix.size());
    EXPECT_EQ("_s1", name.substr(name.size() - 3));
    // The lookup also takes a reference, so each successful one is paired with a dictobj_release.
    // An unreleased reference could keep the copy alive past the last check.
    t_dictionary *registered = dictobj_findregistered_retain(gensym(name.c_str()));
    ASSERT_NE(nullptr, registered);
    // Must differ from the source, so a receiver that changes the registered dictionary does not
    // change the box's value.
    EXPECT_NE(value.get(), registered);
    t_atom_long k = 0;
    dictionary_getlong(registered, gensym("k"), &k);
    EXPECT_EQ(7, k);
    dictobj_release(registered);
    // A second read fills the same registered copy.
    dictionary_appendlong(value.get(), gensym("k"), 8);
    // Taking off the last three characters and adding "_s1" gives the first line again, so this
    // demands the very same name on the second read. The lookup below then finds 8 under that name
    // where it found 7 before.
    EXPECT_EQ(first[0].substr(0, first[0].size() - 3) + "_s1", run_messages({"gets1"})[0]);
    registered = dictobj_findregistered_retain(gensym(name.c_str()));
    ASSERT_NE(nullptr, registered);
    dictionary_getlong(registered, gensym("k"), &k);
    EXPECT_EQ(8, k);
    dictobj_release(registered);
    // The copy goes with the object.
    value_of(p, "s1")->dictionary = nullptr;
    // Deletes the autostate's box and x with it, so x is not used after this point.
    jpatcher_deleteobj(p, box_with_id(p, "a"));
    EXPECT_EQ(nullptr, dictobj_findregistered_retain(gensym(name.c_str())));
}

// With no bound boxes the dump is still sent, as the bare word "attributes". That sets it apart
// from the failed allocation in the next test, where nothing is sent.
TEST_F(AutostateValues, GetattributesOfNothingBound)
{
    t_object *q = build({box_json("a", "autostate")});
    EXPECT_EQ(std::vector<std::string>{"attributes"}, attributes(object_with_id(q, "a")));
}

// Without memory for either list "getattributes" says so and dumps nothing.
TEST_F(AutostateValues, GetattributesWithoutMemorySaysSo)
{
    ASSERT_EQ((std::vector<std::string>{"attributes s1 s2"}), attributes(x));
    // Here passed is the number of allocations let through before one is refused: 0 hits the first
    // list and 1 hits the second, after the first has been obtained.
    for (int32_t passed : {0, 1}) {  // the list of names, then the list of atoms
        SCOPED_TRACE(passed);
        ConsoleCapture console;
        Listener heard;
        heard.listen(x, 3, -1);
        // Armed as the last step before the call, so that setting up the capture and the listener
        // cannot use up the refusal.
        sysmem_refuseallocations(passed, 1);
        object_method(x, gensym("getattributes"));
        // Lifted straight away, before the results are read, so that a refusal left unused cannot
        // strike anything else.
        sysmem_refuseallocations(0, 0);
        EXPECT_EQ(std::vector<std::string>{}, heard.take());
        EXPECT_EQ(1u, console.count("could not allocate memory for attribute list"));
    }
    EXPECT_EQ((std::vector<std::string>{"attributes s1 s2"}), attributes(x));  // and after it
}

}  // namespace

}  // namespace autostate_values_test
