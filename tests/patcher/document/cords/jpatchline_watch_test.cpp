// SPDX-License-Identifier: GPL-3.0-or-later
/* A cord's watchpoint: "wiretap_info" makes it with the number asked for or the lowest free
   one, updates its mode in place and removes it with its monitor; a connection made again
   brings it back; what it hears reaches the views; number 0 when every number is taken.
   Also the cord's type test. */
#include "cord_paint_fixture.h"

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/hooks/view_hooks.h"
#include "support/recording_view.h"
#include "zol_trace.h"

namespace {
namespace jpatchline_watch_test {

using namespace cord_paint_fixture;

// An empty result means the attribute could not be read or held no atoms. With the count at 0 and
// the pointer null going in, the getter hands back an array that the caller must free.
std::vector<t_atom_long> info(t_object *cord)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<t_atom_long> values;
    if (object_attr_getvalueof(cord, gensym("wiretap_info"), &ac, &av) == ZOL_ERR_NONE)
        for (int32_t i = 0; i < ac; ++i) values.push_back(atom_getlong(&av[i]));
    if (av) sysmem_freeptr(av);
    return values;
}

// Passes the values on without checking them, so a test can send too few. An empty vector becomes
// a set with a count of 0.
void set_info(t_object *cord, std::vector<t_atom_long> values)
{
    std::vector<t_atom> atoms(values.size());
    for (size_t i = 0; i < values.size(); ++i) atom_setlong(&atoms[i], values[i]);
    object_attr_setvalueof(cord, gensym("wiretap_info"), int32_t(atoms.size()), atoms.data());
}

// Gives nullptr when the cord has no watchpoint. The cord keeps ownership: freeing it frees the
// watchpoint too, so callers must not free this pointer.
t_object *tap_of(t_object *cord)
{
    return static_cast<t_object *>(object_attr_getobj(cord, gensym("wiretap")));
}

// Gives {id, flags}, or an empty vector when there is no watchpoint. The two differ on purpose:
// {0, 1} is a live watchpoint without a number, {} is none at all.
std::vector<t_atom_long> tap(t_object *cord)
{
    t_object *w = tap_of(cord);
    if (!w) return {};
    return {object_attr_getlong(w, gensym("id")), object_attr_getlong(w, gensym("flags"))};
}

// Shared set-up: one source box whose outlet 0 is untyped and outlet 1 carries a signal, and the
// tracing flag kept across the test.
class CordWatch : public CordPaintTest {
public:
    void SetUp() override
    {
        CordPaintTest::SetUp();
        from = box("zpcordsrc - signal", 100, 40);
        // Making the first watchpoint switches tracing on and the tests flip the flag themselves,
        // so the old value is kept here and put back in TearDown, or it would carry over into
        // later tests.
        was_tracing = msg_stack_getflag(ZOL_TRACE_TRACING);
    }
    void TearDown() override
    {
        msg_stack_setflag(ZOL_TRACE_TRACING, was_tracing);
        CordPaintTest::TearDown();
    }
    // Makes a new receiver box on each call, so several cords can leave outlet 0 of the one source
    // side by side.
    t_object *cord_to(double x)
    {
        return connect(from, 0, box("zpcordsrc -", x, 240));
    }
    // The outlet is read through the cord, so ask for it while the cord is still alive and
    // connected.
    t_outlet *outlet_of(t_object *cord)
    {
        return reinterpret_cast<t_outlet *>(object_attr_getobj(cord, gensym("outlet")));
    }
    t_object *from = nullptr;
    int32_t was_tracing = 0;
};

TEST_F(CordWatch, InfoMakesTheNumberAskedForOrTheLowestFree)
{
    struct Case {
        std::vector<t_atom_long> set;
        std::vector<t_atom_long> tap;   // id and flags of the watchpoint made
        std::vector<t_atom_long> info;  // what the cord reads afterwards
    };
    // The rows depend on their order, because the watchpoints of earlier rows stay alive. Row one
    // takes 3, row two asks for 3 and gets 1, row three finds 1 and 3 taken and gets 2, and row
    // four finds 1 to 3 taken and gets 4.
    const Case cases[] = {
        {{3, 2}, {3, 2}, {3, 2}},
        {{3, 1}, {1, 1}, {1, 1}},      // taken: the lowest free
        {{0, 5}, {2, 5}, {2, 5}},
        {{1001, 1}, {4, 1}, {4, 1}},   // out of range: the lowest free
    };
    RecordingView view(p);
    double x = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set[0]);
        t_object *cord = cord_to(x += 40);
        // Drops what the new box, the new cord and the row before sent, so that the check below
        // sees only this set_info.
        view.clear();
        set_info(cord, c.set);
        EXPECT_EQ(c.tap, tap(cord));
        EXPECT_EQ(c.info, info(cord));
        EXPECT_EQ((std::vector<std::string>{"addwiretap"}), view.kinds("linenotify"));
    }
}

TEST_F(CordWatch, InfoOfZeroRemovesAndFewerThanTwoValuesDoNothing)
{
    t_object *cord = cord_to(100);
    set_info(cord, {3, 1});
    t_object *made = tap_of(cord);
    ASSERT_NE(nullptr, made);
    RecordingView view(p);
    // One value gives a number but no mode, so neither this call nor the empty one may change the
    // watchpoint or notify a view.
    set_info(cord, {7});
    set_info(cord, {});
    EXPECT_EQ(made, tap_of(cord));
    EXPECT_TRUE(view.kinds("linenotify").empty());
    set_info(cord, {0, 0});
    EXPECT_EQ(nullptr, tap_of(cord));
    EXPECT_EQ((std::vector<t_atom_long>{0, 0}), info(cord));
    EXPECT_EQ((std::vector<std::string>{"removewiretap"}), view.kinds("linenotify"));
    // The number is free again, and the monitor gone: a traced send reaches no freed object.
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    outlet_int(outlet_of(cord), 1);
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    t_object *other = cord_to(200);
    // Were 3 still taken, this cord would get 1, the lowest free number.
    set_info(other, {3, 1});
    EXPECT_EQ((std::vector<t_atom_long>{3, 1}), tap(other));
}

TEST_F(CordWatch, MessagesUpdateDisableAndRemove)
{
    t_object *cord = cord_to(100);
    set_info(cord, {3, 1});
    t_object *made = tap_of(cord);
    RecordingView view(p);
    struct Step {
        const char *what;
        std::vector<t_atom_long> args;
        std::vector<t_atom_long> tap;
        std::vector<t_atom_long> info;
        std::vector<std::string> heard;
    };
    // Each row starts from the state the last one left. The first asks for 9 while the watchpoint
    // holds 3: the watchpoint keeps 3 and takes mode 5, yet the cord reads back {9, 5}. So the
    // number the cord reports can differ from the one in use. The last row disables a cord with no
    // watchpoint, which still tells the views.
    const Step steps[] = {
        {"addwiretap", {9, 5}, {3, 5}, {9, 5}, {"linechanged"}},  // same watchpoint, new mode
        {"disablewiretap", {}, {3, 0}, {9, 0}, {"linechanged"}},
        {"removewiretap", {}, {}, {0, 0}, {"removewiretap"}},
        {"disablewiretap", {}, {}, {0, 0}, {"linechanged"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        view.clear();
        // The message arguments travel as pointer-wide values, hence the casts. Messages without
        // arguments are sent bare.
        if (s.args.empty()) object_method(cord, gensym(s.what));
        else
            object_method(cord, gensym(s.what), reinterpret_cast<void *>(s.args[0]),
                          reinterpret_cast<void *>(s.args[1]));
        EXPECT_EQ(s.tap, tap(cord));
        EXPECT_EQ(s.info, info(cord));
        EXPECT_EQ(s.heard, view.kinds("linenotify"));
        if (!s.tap.empty()) {
            // The same pointer shows that a new mode, or mode 0, changes the watchpoint in place
            // and does not replace it.
            EXPECT_EQ(made, tap_of(cord));
        }
    }
}

TEST_F(CordWatch, WhatTheWatchpointHearsReachesTheViewsWhileTracing)
{
    struct Case {
        const char *sent;
        const char *to;  // a receiver taking what is sent: the monitor hears what is delivered
        std::string kept;
    };
    const Case cases[] = {{"int", "zptest", "5"}, {"list", "zpcordsrc -", "1 2"},
                          {"foo", "zpcordsrc -", "foo 1"}};
    double x = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        x += 60;
        t_object *cord = connect(box("zpcordsrc -", x, 40), 0, box(c.to, x, 240));
        // Number 0 with a mode other than 0 asks for the lowest free number. It is {0, 0} that
        // removes.
        set_info(cord, {0, 1});
        msg_stack_setflag(ZOL_TRACE_TRACING, 0);  // the first watchpoint switched it on
        t_outlet *out = outlet_of(cord);
        // Made after set_info, so the "addwiretap" notification is not among those recorded.
        RecordingView view(p);
        const std::string sent = c.sent;
        // One sender serves three states: tracing off, tracing on, and tracing on with the
        // watchpoint disabled. Only the second may reach the views.
        auto send = [&] {
            if (sent == "int") outlet_int(out, 5);
            else if (sent == "list") outlet_list(out, nullptr, 2, atom_list({1, 2}).data());
            else outlet_anything(out, gensym("foo"), 1, atom_list({1}).data());
        };
        send();
        EXPECT_TRUE(view.kinds("linenotify").empty()) << "nothing is recorded without tracing";
        msg_stack_setflag(ZOL_TRACE_TRACING, 1);
        send();
        msg_stack_setflag(ZOL_TRACE_TRACING, 0);
        EXPECT_EQ((std::vector<std::string>{"watchpoint_gotmessage"}), view.kinds("linenotify"));
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The message comes back as atoms and is turned into text for comparing. A list keeps just
        // its items, "1 2", while another message keeps its name in front, "foo 1".
        object_attr_getvalueof(tap_of(cord), gensym("lastmessage"), &ac, &av);
        char *text = nullptr;
        t_atom_long size = 0;
        atom_gettext(ac, av, &size, &text, 0);
        // A std::string must not be built from a null pointer, so missing text is compared as an
        // empty string.
        EXPECT_EQ(c.kept, text ? std::string(text) : std::string());
        if (text) sysmem_freeptr(text);
        if (av) sysmem_freeptr(av);
        // Disabled, it no longer hears the connection.
        object_method(cord, gensym("disablewiretap"));
        // Disabling sends "linechanged" itself, which has to go before the check for silence.
        view.clear();
        msg_stack_setflag(ZOL_TRACE_TRACING, 1);
        send();
        msg_stack_setflag(ZOL_TRACE_TRACING, 0);
        EXPECT_TRUE(view.kinds("linenotify").empty());
    }
}

TEST_F(CordWatch, AConnectionMadeAgainBringsTheWatchpointBack)
{
    t_object *to = box("zpcordsrc -", 100, 240);
    t_object *cord = connect(from, 0, to);
    set_info(cord, {6, 1});
    RecordingView view(p);
    // Disconnecting frees the cord from its watchpoint but not from its {6, 1}, which completing
    // the connection uses to make a new one.
    jpatchline_disconnect(cord);
    EXPECT_EQ(nullptr, tap_of(cord));
    EXPECT_EQ((std::vector<t_atom_long>{6, 1}), info(cord)) << "kept for the next connection";
    ASSERT_EQ(ZOL_ERR_NONE, jpatchline_completeconnection(cord, nullptr, 0));
    EXPECT_EQ((std::vector<t_atom_long>{6, 1}), tap(cord));

    // The saved entry, as a retyped box's cords are made again from it.
    t_dictionary *entry = dictionary_new();
    object_method(cord, gensym("appendtodictionary"), entry);
    // Freed before the new cord is made, so that 6 is free again. With the old one alive, the new
    // cord would get the lowest free number, 1.
    object_free(cord);
    t_atom atoms[2] = {obj_atom(p), obj_atom(entry)};
    auto *again = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 2, atoms));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ((std::vector<t_atom_long>{6, 1}), tap(again));
    object_free(entry);

    // Disabled and enabled again, it still watches the connection.
    object_attr_setlong(again, gensym("disabled"), 1);
    object_attr_setlong(again, gensym("disabled"), 0);
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    // Clears what toggling "disabled" sent. The one notification expected below then shows that
    // the monitor is back on the connection.
    view.clear();
    outlet_anything(outlet_of(again), gensym("foo"), 0, nullptr);
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    EXPECT_EQ((std::vector<std::string>{"watchpoint_gotmessage"}), view.kinds("linenotify"));
}

TEST_F(CordWatch, NumberZeroWhenEveryNumberIsTaken)
{
    t_object *filler = cord_to(300);
    t_outlet *out = outlet_of(filler);
    void *receiver = object_attr_getobj(filler, gensym("inlet"));
    std::vector<t_object *> taken;
    // Takes numbers 1 to 1000 with watchpoints made directly, which is why the test must free them
    // itself. The filler cord lends its outlet and receiver.
    for (int i = 0; i < 1000; ++i) {
        auto *w = static_cast<t_object *>(object_new_imp(
            gensym("nobox"), gensym("wiretap"), out, nullptr, nullptr, receiver, p, nullptr,
            nullptr, reinterpret_cast<void *>(t_ptr_int{1})));
        ASSERT_NE(nullptr, w);
        taken.push_back(w);
    }
    // The thousandth gets 1000 only if all numbers were free at the start. One watchpoint left
    // over would make the numbers run out early and give this one 0.
    EXPECT_EQ(1000, object_attr_getlong(taken.back(), gensym("id"))) << "no other is alive";
    // These watchpoints were not set through a cord, so the test takes the monitor off this outlet
    // and receiver itself.
    outlet_removemonitor(out, receiver, gensym("monitor"), ZOL_DLL_FLAG_MONITOR);

    t_object *cord = cord_to(100);
    RecordingView view(p);
    set_info(cord, {3, 1});
    EXPECT_EQ((std::vector<t_atom_long>{0, 1}), tap(cord)) << "watched, with no number";
    EXPECT_EQ((std::vector<t_atom_long>{0, 1}), info(cord));
    EXPECT_EQ((std::vector<std::string>{"addwiretap"}), view.kinds("linenotify"));
    // Removed first, because a set on a live watchpoint updates it in place and would leave it at
    // number 0 even once 3 is free.
    set_info(cord, {0, 0});
    for (t_object *w : taken) object_free(w);
    set_info(cord, {3, 1});
    EXPECT_EQ((std::vector<t_atom_long>{3, 1}), tap(cord));
}

TEST_F(CordWatch, HasSourceComparesTheCarriedType)
{
    t_object *to = box("zpcordsrc -", 100, 240);
    // A cord with a receiver but no source: null object and outlet -1, then inlet 1 of the
    // receiver. With no outlet to ask, the type has to come from the inlet.
    t_atom from_inlet[5] = {obj_atom(p), obj_atom(nullptr), long_atom(-1), obj_atom(to),
                            long_atom(1)};
    struct Case {
        const char *name;
        t_object *cord;
        const char *type;
        bool has;
    };
    t_object *untyped = connect(from, 0, box("zpcordsrc -", 200, 240));
    t_object *signal = connect(from, 1, box("zpcordsrc -", 300, 240));
    t_object *toinlet = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, from_inlet));
    ASSERT_NE(nullptr, toinlet);
    const Case cases[] = {
        {"signal outlet", signal, "signal", true},
        {"signal outlet, other type", signal, "int", false},
        {"untyped outlet", untyped, "signal", false},
        {"no outlet: the inlet's type", toinlet, "int", true},
        {"no outlet, other type", toinlet, "signal", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The method's result is pointer-wide, so it is compared with null to give the bool in the
        // table.
        EXPECT_EQ(c.has, object_method(c.cord, gensym("hassource"), gensym(c.type)) != nullptr);
    }
}

}  // namespace jpatchline_watch_test
}  // namespace

namespace {
namespace jpatchline_watch_test {

TEST_F(CordWatch, FreeingTheCordFreesItsWatchpoint)
{
    t_object *cord = cord_to(100);
    set_info(cord, {5, 1});
    t_object *made = tap_of(cord);
    ASSERT_NE(nullptr, made);
    // Fetched before the free. The outlet belongs to the source box, which outlives the cord.
    t_outlet *out = outlet_of(cord);
    // Compared as a difference, so the check does not depend on how many watchpoints exist
    // beforehand.
    const int32_t before = view_hooks.wiretap_count();
    object_free(cord);
    // The pointer dangles from here on, so it is only given to the liveness check.
    EXPECT_FALSE(liveobject_check(made));
    EXPECT_EQ(before - 1, view_hooks.wiretap_count());
    // Its monitor went with it: a traced send from the outlet still there reaches nothing freed.
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    outlet_anything(out, gensym("foo"), 0, nullptr);
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    t_object *other = cord_to(200);
    set_info(other, {5, 1});
    EXPECT_EQ((std::vector<t_atom_long>{5, 1}), tap(other)) << "its number is free again";
}

TEST_F(CordWatch, FreeingAllGoesThroughTheCords)
{
    t_object *first = cord_to(100);
    t_object *second = cord_to(200);
    set_info(first, {2, 1});
    set_info(second, {1, 5});
    // An absolute count, so this needs a start with no other watchpoint alive.
    ASSERT_EQ(2, view_hooks.wiretap_count());
    RecordingView view(p);
    view_hooks.wiretap_freeall();
    EXPECT_EQ(0, view_hooks.wiretap_count());
    for (t_object *cord : {first, second}) {
        EXPECT_EQ(nullptr, tap_of(cord));
        // Unlike a disconnect, which keeps the setting for next time, freeing all clears it on the
        // cords too.
        EXPECT_EQ((std::vector<t_atom_long>{0, 0}), info(cord));
    }
    // One notification for each cord shows that the removal went through the cords and did not
    // just free the objects.
    EXPECT_EQ((std::vector<std::string>{"removewiretap", "removewiretap"}),
              view.kinds("linenotify"));
}

}  // namespace jpatchline_watch_test
}  // namespace
