// SPDX-License-Identifier: GPL-3.0-or-later
/* Transactions of the edit controller as the menus and views see them: the 200 ms merge of
   same-named steps, nesting, empty and cancelled transactions, undo on an empty stack, the
   "dirty" notice up to the patcher with a file, a fresh patcher's answers, and edit messages
   given bad input. */
#include <gtest/gtest.h>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/jpatcher_record.h"
#include "support/console_capture.h"

namespace {
namespace jpatchercontroller_test {

using namespace controller_fixture;

namespace {

// The fixture gives the tests an open controller, two boxes a and b that both start at x 10, and
// helpers that send it messages. Steps are driven partly through the C functions and partly
// through messages; what came of them is read from the undo and redo counts, the boxes' rectangles
// and the notices the view heard.
class Transactions : public ControllerTest {};

/* A receiver of replayed sends that, while it runs, tries what the edit code does: begin a
   step by key unless replaying, and end or cancel one. */
struct Probe {
    // Kept first: the recorded send is addressed to &probe->ob, while probe_run takes a Probe
    // pointer, so both must be the same address.
    t_object ob;
    t_object *controller;
    int32_t began_while_replaying;  // the begin's answer; -1 until the probe runs
    // True if a step was open right after the keyed begin, which is to be refused during a replay.
    bool opened_while_replaying;
    // True if no step was open after "held" was begun and then ended. The test wants false: the
    // end has to be ignored during a replay.
    bool ended_while_replaying;
};

// Runs as a replayed send, inside the controller's own undo. The arguments are ignored; the
// findings go into the probe, because the test can only look once the undo is over.
void *probe_run(Probe *x, t_symbol *, int32_t, t_atom *) noexcept
{
    x->began_while_replaying =
        jpatchercontroller_begintransaction_key_ifnotreplaying(x->controller, "inner");
    x->opened_while_replaying = jpatchercontroller_getopenstep(x->controller) != nullptr;
    // The plain begin does open a step during a replay. The end below needs one to work on, since
    // with none open the null check would read as if it had ended something.
    jpatchercontroller_begintransaction(x->controller, "held");
    jpatchercontroller_endorcanceltransaction(x->controller, 0);
    x->ended_while_replaying = jpatchercontroller_getopenstep(x->controller) == nullptr;
    // Closes "held" without undoing, so that no step stays open after the replay; the test checks
    // for that once the undo returns.
    jpatchercontroller_canceltransaction(x->controller, 0);
    return nullptr;
}

// The class is built and registered on the first call and kept in a static, so later calls hand
// back the same class and do not register the name twice.
t_class *probe_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpreplayprobe", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(made, as_method(probe_run), "run", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(Transactions, SameNamedMovesMergeWithin200ms)
{
    struct Case {
        double gap;
        const char *second;
        t_atom_long steps;
        // The x of a after one undo, where a went from 10 to 100 to 200. 10 means both moves were
        // taken back, 100 only the second.
        double after_one_undo;
    };
    const Case cases[] = {
        {150, "Move", 1, 10},   // one step: back to before the first move
        {250, "Move", 2, 100},  // two steps: back to before the second only
        {150, "move", 2, 100},  // names differ by case
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.gap);
        SCOPED_TRACE(k.second);
        // A new patcher for each case puts a back at x 10 and starts the count at zero, so no step
        // of the case before can merge with this one.
        open(patcher());
        jpatchercontroller_begintransaction(controller, "Move");
        move(a, 100, 10);
        jpatchercontroller_endtransaction(controller);
        // The gap runs from the end of the first step to the begin of the second. The cases lie 50
        // ms to either side of the 200 ms limit; the limit itself is not tried.
        advance(k.gap);
        jpatchercontroller_begintransaction(controller, k.second);
        move(a, 200, 10);
        jpatchercontroller_endtransaction(controller);
        EXPECT_EQ(k.steps, undos());
        ask("undo");
        EXPECT_EQ(k.after_one_undo, rect_of(a)[0]);
    }
}

TEST_F(Transactions, NestedBeginKeepsTheOuterName)
{
    jpatchercontroller_begintransaction(controller, "Outer");
    jpatchercontroller_begintransaction(controller, "Inner");
    move(a, 30, 10);
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_endtransaction(controller));
    // The inner end only takes one level off. The step reaches the undo stack with the end that
    // matches the first begin.
    EXPECT_EQ(0, undos());
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_endtransaction(controller));
    EXPECT_EQ("Outer", ask_text("topundoname"));
}

TEST_F(Transactions, EmptyTransactionLeavesBothStacksAndStillTellsTheView)
{
    watch();
    move(a, 30, 10);
    // Well past the merge time, so the two moves stay two steps and one undo leaves exactly one on
    // each stack.
    advance(1000);
    move(a, 40, 10);
    ask("undo");
    ASSERT_EQ(1, undos());
    ASSERT_EQ(1, redos());
    // Drops the notices of the moves and the undo above, so that only those of the empty
    // transaction are compared.
    heard.clear();
    jpatchercontroller_begintransaction(controller, "Nothing");
    jpatchercontroller_endtransaction(controller);
    // Had the empty step been pushed, this count would be 2.
    EXPECT_EQ(1, undos());
    EXPECT_EQ(1, redos());
    EXPECT_EQ((std::vector<std::string>{"begintransaction", "endtransaction"}), heard);
}

TEST_F(Transactions, CancelWithUndoReversesLaterEditFirst)
{
    watch();
    jpatchercontroller_begintransaction(controller, "Two");
    move(a, 100, 10);
    move(b, 100, 50);
    // Forgets what the two moves told the view; the notes read below then come from the cancel
    // alone.
    view->clear();
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_canceltransaction(controller, 1));
    EXPECT_EQ(0, undos());
    EXPECT_EQ(10, rect_of(a)[0]);
    EXPECT_EQ(10, rect_of(b)[0]);
    std::vector<t_object *> order;
    // The boxes are independent, so their rectangles end the same whichever move is reversed
    // first. The order shows only in the selectbox notes, one for each box as its move is taken
    // back.
    for (const ViewNote &n : view->notes())
        if (n.selector == "selectbox") order.push_back(n.item);
    EXPECT_EQ((std::vector<t_object *>{b, a}), order);
}

TEST_F(Transactions, WhileReplayingNoStepIsBegunEndedOrCancelledByTheEditCode)
{
    auto *probe = static_cast<Probe *>(object_alloc(probe_class()));
    ASSERT_NE(nullptr, probe);
    probe->controller = controller;
    // The expected answer is 0, so the start value has to differ: if the undo did not reach the
    // probe, the -1 left here would fail the test.
    probe->began_while_replaying = -1;
    jpatchercontroller_begintransaction(controller, "Probe");
    move(a, 30, 10);
    // The 1 puts the send in the step's undo list, so it runs when the step is undone and not
    // while it is recorded.
    jpatchercontroller_record(controller, 1, invocation_new(&probe->ob, gensym("run"), 0, nullptr),
                              nullptr, nullptr);
    jpatchercontroller_endtransaction(controller);
    ASSERT_EQ(1, undos());
    ask("undo");
    EXPECT_EQ(0, probe->began_while_replaying);
    EXPECT_FALSE(probe->opened_while_replaying);
    EXPECT_FALSE(probe->ended_while_replaying);
    EXPECT_EQ(nullptr, jpatchercontroller_getopenstep(controller));
    // The undone step still moved to the redo stack, so the probe's begin and cancel did not
    // disturb the replay around them.
    EXPECT_EQ(1, redos());
    object_free(probe);
}

TEST_F(Transactions, EndOrCancelWithCancelDropsTheStepWithoutUndoingIt)
{
    jpatchercontroller_begintransaction(controller, "Outer");
    jpatchercontroller_begintransaction(controller, "Inner");
    move(a, 30, 10);
    // A nonzero second argument cancels, and 0 ends. Two begins need two of these calls, and only
    // the second one drops the step.
    jpatchercontroller_endorcanceltransaction(controller, 1);
    EXPECT_NE(nullptr, jpatchercontroller_getopenstep(controller));  // one level dropped
    jpatchercontroller_endorcanceltransaction(controller, 1);
    EXPECT_EQ(nullptr, jpatchercontroller_getopenstep(controller));
    EXPECT_EQ(0, undos());
    EXPECT_EQ(30, rect_of(a)[0]);  // nothing replayed
    jpatchercontroller_begintransaction(controller, "Kept");
    move(a, 40, 10);
    // The same call with 0 takes the other path: the step is closed and goes on the undo stack
    // under its name.
    jpatchercontroller_endorcanceltransaction(controller, 0);
    EXPECT_EQ(1, undos());
    EXPECT_EQ("Kept", ask_text("topundoname"));
}

// With 0 as second argument the step is thrown away but its sends are not replayed: a stays at x
// 100 and there is nothing left to undo it with.
TEST_F(Transactions, CancelWithoutUndoKeepsTheEdits)
{
    jpatchercontroller_begintransaction(controller, "Two");
    move(a, 100, 10);
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_canceltransaction(controller, 0));
    EXPECT_EQ(0, undos());
    EXPECT_EQ(100, rect_of(a)[0]);
}

TEST_F(Transactions, CancellingAMergedTransactionRemovesTheWholeStep)
{
    jpatchercontroller_begintransaction(controller, "Move");
    move(a, 100, 10);
    jpatchercontroller_endtransaction(controller);
    advance(100);
    // Same name and only 100 ms later, so this begin takes the closed step off the undo stack and
    // opens it again in place of a new one.
    jpatchercontroller_begintransaction(controller, "Move");
    EXPECT_EQ(0, undos());  // the step is open again
    move(a, 200, 10);
    jpatchercontroller_canceltransaction(controller, 1);
    EXPECT_EQ(0, undos());
    // The reopened step holds both moves, so the cancel goes from 200 past 100 to 10 and also
    // reverses the move that had already been ended.
    EXPECT_EQ(10, rect_of(a)[0]);
}

TEST_F(Transactions, UndoOnAnEmptyStackStillTellsTheViewAndClearsItsSelection)
{
    watch();
    view->select({a, b});
    for (const char *message : {"undo", "redo"}) {
        SCOPED_TRACE(message);
        heard.clear();
        // Selected anew for each message, since the first one empties the selection and the second
        // would otherwise have nothing to clear.
        view->select({a});
        EXPECT_EQ(ZOL_ERR_GENERIC, ask(message));
        EXPECT_EQ((std::vector<std::string>{"begintransaction", "endtransaction"}), heard);
        EXPECT_TRUE(view->selected().empty());
    }
}

TEST_F(Transactions, FreshPatcherAnswersTheMenus)
{
    EXPECT_EQ(controller, jpatcher_get_controller(p));
    // The lookup takes any object pointer: one that is no patcher, or null, gives null.
    EXPECT_EQ(nullptr, jpatcher_get_controller(controller));
    EXPECT_EQ(nullptr, jpatcher_get_controller(nullptr));
    struct Case {
        const char *text;
        t_atom_long serial;
    };
    // The second patcher carries a saved serial number but no steps.
    const Case cases[] = {{nullptr, 0}, {R"({"undo":{"savedserialnumber":4}})", 4}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text ? k.text : "empty");
        t_object *fresh = k.text ? from_text(k.text) : patcher();
        ASSERT_NE(nullptr, fresh);
        t_object *control = controller_of(fresh);
        EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(control, gensym("canundo"))));
        EXPECT_STREQ("", static_cast<const char *>(object_method(control, gensym("topundoname"))));
        // With no step on the stack the top serial number falls back to the base, which is the
        // saved number: 4 for the second case, 0 for a new patcher.
        t_atom_long top =
            reinterpret_cast<t_ptr_int>(object_method(control, gensym("topserialnumber")));
        EXPECT_EQ(k.serial, top);
        EXPECT_EQ(undomanager_baseserialnumber(jpatchercontroller_getundomanager(control)), top);
    }
}

TEST_F(Transactions, ClosedStepsTellDirtyUpToThePatcherWithAFile)
{
    struct Case {
        bool sub_has_file;
        std::vector<std::string> top_hears;
    };
    const Case cases[] = {{false, {"dirty"}}, {true, {}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sub_has_file);
        t_object *top = patcher();
        t_object *holder = make_box(top, "zpsub");
        auto *sub = jbox_get_object(holder);
        ASSERT_TRUE(jpatcher_is(sub));
        // A nonzero pathid makes the sub count as having a file of its own, and the notice stops
        // there. With 0 it goes on to top.
        jpatcher_record(sub)->pathid = k.sub_has_file ? -7 : 0;
        RecordingView top_view(top);
        RecordingView sub_view(sub);
        t_object *box = make_box(sub, "zptest s", 10, 10, "obj-s");
        t_object *control = controller_of(sub);
        // A transaction without edits changes nothing, so neither "dirty" nor any other
        // patchernotify may reach the view.
        jpatchercontroller_begintransaction(control, "Empty");
        jpatchercontroller_endtransaction(control);
        EXPECT_TRUE(sub_view.kinds("patchernotify").empty());
        send_typed(control, "setboxrect",
                   {sym_atom("patching_rect"), long_atom(1), obj_atom(box), float_atom(5),
                    float_atom(5), float_atom(50), float_atom(20)});
        // Keeps only the "dirty" notices, so other kinds sent by the same edit do not matter,
        // while a second "dirty" would still show.
        auto dirty = [](const RecordingView &v) {
            std::vector<std::string> out;
            for (const std::string &kind : v.kinds("patchernotify"))
                if (kind == "dirty") out.push_back(kind);
            return out;
        };
        EXPECT_EQ((std::vector<std::string>{"dirty"}), dirty(sub_view));
        EXPECT_EQ(k.top_hears, dirty(top_view));
    }
}

TEST_F(Transactions, StepsAreNamedByKeyTextOrCommandLabel)
{
    struct Case {
        const char *message;
        std::vector<t_atom> atoms;
        const char *name;
    };
    // The name follows the key the edit uses, which need not be the message: setpatcherattr gives
    // "patcherattrchange".
    const std::vector<Case> cases = {
        // No interface text table yet: a key names the step by its own text.
        {"setboxrect", atom_list({"patching_rect", 1, "obj-a", 1.0, 2.0, 50.0, 20.0}),
         "setboxrect"},
        {"setpatcherattr", atom_list({"gridsize", 2, 10.0, 10.0}), "patcherattrchange"},
        {"setattr", atom_list({"hidden", -1, 1, 1, "obj-a"}), "setattr"},
        // Commands that do not exist give "".
        {"bringtofront", {sym_atom("obj-b")}, ""},
        {"alignboxes", {sym_atom("patching_rect"), sym_atom("obj-a"), sym_atom("obj-b")}, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        // The last two cases both give the name "". Without the pause they could merge, and the
        // count would not rise for the second.
        advance(1000);
        const t_atom_long before = undos();
        call(k.message, k.atoms);
        EXPECT_EQ(before + 1, undos());
        EXPECT_EQ(k.name, ask_text("topundoname"));
    }
}

TEST_F(Transactions, SavedStepsRestoreOnlyWhenEverySendIsAnEdit)
{
    struct Case {
        const char *message;
        t_atom_long canundo;
        size_t errors;
    };
    const Case cases[] = {{"setattr", 1, 0}, {"quit", 0, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        // Has to stand before from_text, because the steps are read, and refused, while the
        // patcher is being made.
        ConsoleCapture console;
        // The first send is a good edit in both cases and only the second varies. With "quit" the
        // whole step is dropped, not just the bad send, so canundo is 0.
        std::string text = R"({"undo":{"undostack":[{"name":"X","serialnumber":1,)"
                           R"("do_invocations":[{"message":"setboxrect"},{"message":")" +
                           std::string(k.message) + R"("}]}]}})";
        t_object *restored = from_text(text);
        ASSERT_NE(nullptr, restored);
        EXPECT_EQ(k.canundo, reinterpret_cast<t_ptr_int>(
                                 object_method(controller_of(restored), gensym("canundo"))));
        EXPECT_EQ(k.errors, console.count(std::string("undo not restored: \"") + k.message +
                                          "\" is no edit"));
    }
}

TEST_F(Transactions, BadInputAnswersMinusOneAndChangesNothing)
{
    struct Case {
        const char *message;
        std::vector<t_atom> atoms;
    };
    // Compared with the good calls in the test above, setboxrect gets three numbers where four are
    // needed, setattr gets a value count of 0 or -1, and setpatcherattr gets no value. The last
    // two name an alignment and a distribution that do not exist.
    const std::vector<Case> cases = {
        {"setboxrect", atom_list({"patching_rect", 1, "obj-a", 1.0, 2.0, 3.0})},
        {"setattr", {sym_atom("hidden"), long_atom(-1), long_atom(0)}},
        {"setattr", atom_list({"hidden", -1, -1, 1, "obj-a"})},
        {"setzorder", {sym_atom("obj-a"), sym_atom("obj-b"), sym_atom("obj-c")}},
        {"setpatcherattr", {sym_atom("gridsize")}},
        {"sizeboxes", {sym_atom("patching_rect"), float_atom(5), float_atom(5), sym_atom("obj-a")}},
        {"sizeboxes", {}},
        {"alignboxes_specific",
         atom_list({"patching_rect", "align_diagonal", "obj-a", "obj-b"})},
        {"distribute",
         atom_list({"patching_rect", "distribute_round", "obj-a", "obj-b", "obj-c"})},
    };
    // Taken once for all cases: they share one controller, so a change let through by one case
    // would show at once and in those after it.
    const std::vector<double> before = rect_of(a);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        EXPECT_EQ(-1, call(k.message, k.atoms));
        EXPECT_EQ(0, undos());
        EXPECT_EQ(before, rect_of(a));
        EXPECT_EQ(0, object_attr_getlong(a, gensym("hidden")));
    }
    // No step is open here, so ending and cancelling both fail.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_endtransaction(controller));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_canceltransaction(controller, 1));
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(object_method(controller, gensym("endtransaction"))));
}

}  // namespace

}  // namespace jpatchercontroller_test
}  // namespace
