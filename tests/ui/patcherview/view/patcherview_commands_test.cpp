// SPDX-License-Identifier: GPL-3.0-or-later
/* How a command reaches a patcher view: the owner answers first while its "activeview" names
   the view, and only its 0 lets the view's own handler run; a symbol answer must read as a
   number; nothing happens while the patcher's edit controller has a transaction open; every
   dispatch asks for one toolbar refresh, and any number of asks before an idle pass make one;
   "updatecommand" takes the owner's answer only when the owner says it handled the question,
   else the class's enabler. */
#include "commands_fixture.h"

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "ui/patcherview/view/patcherview_commands.h"

namespace {
namespace patcherview_commands_test {

using commands_fixture::CommandsTest;
using recording_owner::Owner;

class CommandDispatch : public CommandsTest {};

TEST_F(CommandDispatch, TheOwnersAnswerDecidesWhetherTheViewsHandlerRuns)
{
    struct Case {
        const char *name;
        t_atom result;
        bool fails;       // the owner's call reports an error
        bool handlerRuns;
        const char *warning;  // posted, or null
    };
    // The answer is reduced to an integer and any nonzero one stops the view's handler, negative
    // ones included: 0.7 becomes 0 and lets it run, 2.5 becomes 2 and does not. A symbol without a
    // number warns and counts as 0.
    const Case cases[] = {
        {"int 1", long_atom(1), false, false, nullptr},
        {"int 0", long_atom(0), false, true, nullptr},
        {"int -3", long_atom(-3), false, false, nullptr},
        {"float 0.7 truncates to 0", float_atom(0.7), false, true, nullptr},
        {"float 2.5", float_atom(2.5), false, false, nullptr},
        {"symbol 12", sym_atom("12"), false, false, nullptr},
        {"symbol 0", sym_atom("0"), false, true, nullptr},
        {"symbol without a number", sym_atom("yes"), false, true, "yes: bad number"},
        {"a failed call does not count", long_atom(1), true, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case adds a box and counts afresh, since a box stays behind wherever the handler
        // was held back. After "int 1" leaves one, "int 0" starts with two and must end with one.
        t_object *b = box("one");
        select({b});
        const size_t before = boxCount();
        Owner *owner = own(view, {}, {"clr"});
        owner->result("clr", c.result);
        if (c.fails) owner->fail("clr");
        ConsoleCapture console;
        send("clr");
        ASSERT_EQ(1, owner->count("clr"));
        // The owner's "activeview" names the view just for the duration of the call: the recorded
        // call saw it, and by now it is null again.
        EXPECT_EQ(view, owner->callsOf("clr")[0].activeview);
        EXPECT_EQ(nullptr, owner->activeview);
        EXPECT_EQ(c.handlerRuns ? before - 1 : before, boxCount());
        if (c.warning) {
            EXPECT_EQ(1u, console.count(c.warning)) << console.joined();
        } else {
            EXPECT_EQ(0u, console.count("yes: bad number"));
        }
        select({});
    }
}

TEST_F(CommandDispatch, WithoutTheOwnerMethodTheViewsHandlerRuns)
{
    t_object *b = box("one");
    select({b});
    // The owner knows "copy" but not "clr", so the dispatch finds no method to ask and goes
    // straight to the view's handler.
    Owner *owner = own(view, {}, {"copy"});
    send("clr");
    EXPECT_EQ(0u, boxCount());
    EXPECT_EQ(0, owner->count("clr"));
}

TEST_F(CommandDispatch, CommandAndAnythingCarryTheNameAndItsAtoms)
{
    Owner *owner = own(view, {}, {"zpownercommand"});
    owner->result("zpownercommand", long_atom(1));
    // "command" takes the name from its first atom and passes on the rest, so the owner sees two
    // atoms, 1 and 2. The direct form below passes its single atom unchanged.
    send("command", {sym_atom("zpownercommand"), long_atom(1), long_atom(2)});
    send("zpownercommand", {long_atom(3)});  // not a message of the class: "anything"
    const auto calls = owner->callsOf("zpownercommand");
    ASSERT_EQ(2u, calls.size());
    ASSERT_EQ(2u, calls[0].atoms.size());
    EXPECT_EQ(1, atom_getlong(&calls[0].atoms[0]));
    EXPECT_EQ(2, atom_getlong(&calls[0].atoms[1]));
    ASSERT_EQ(1u, calls[1].atoms.size());
    EXPECT_EQ(3, atom_getlong(&calls[1].atoms[0]));

    t_object *b = box("one");
    select({b});
    send("command", {sym_atom("clr")});
    EXPECT_EQ(0u, boxCount());
    send("command", {long_atom(5)});  // no name: nothing, and no complaint to crash on
    send("command");
}

TEST_F(CommandDispatch, WhileATransactionIsOpenNothingHappensNotEvenARefresh)
{
    t_object *b = box("one");
    select({b});
    Owner *owner = own(view, {}, {"clr"});
    object_method(controller(), gensym("begintransaction"), "test");
    refreshesAtNextPass();  // whatever the opening asked for
    send("clr");
    send("command", {sym_atom("clr")});
    send("zpownercommand");
    EXPECT_EQ(0, owner->count("clr"));
    EXPECT_EQ(1u, boxCount());
    // Counted while the transaction is still open, so the 0 shows that the three blocked sends did
    // not even queue a refresh for later.
    EXPECT_EQ(0, refreshesAtNextPass());
    object_method(controller(), gensym("endtransaction"));
    refreshesAtNextPass();
    // The same command now reaches the owner, removes the box and asks for a refresh, which shows
    // that the open transaction was what held it back.
    send("clr");
    EXPECT_EQ(1, owner->count("clr"));
    EXPECT_EQ(0u, boxCount());
    EXPECT_EQ(1, refreshesAtNextPass());
}

TEST_F(CommandDispatch, EveryDispatchAsksForOneRefresh)
{
    Owner *owner = own(view, {}, {"zphandled"});
    owner->result("zphandled", long_atom(1));
    const struct {
        const char *name;
        const char *selector;
        std::vector<t_atom> atoms;
    } ways[] = {
        {"a class command with nothing to do", "clr", {}},
        {"a command the owner handles", "zphandled", {}},
        {"a command nobody has", "zpnobody", {}},
        {"through command", "command", {sym_atom("zpnobody")}},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        // Taking the refresh count below also uses up the pending one, so each way starts with
        // nothing queued.
        send(w.selector, w.atoms);
        EXPECT_EQ(1, refreshesAtNextPass());
    }
}

TEST_F(CommandDispatch, RefreshRequestsBeforeAnIdlePassMakeOneRefresh)
{
    // Five direct requests and three dispatches make eight asks, yet one refresh at the next pass.
    // The second pass finds nothing left over.
    for (int i = 0; i < 5; ++i) object_method(view, gensym("commandupdate"));
    for (int i = 0; i < 3; ++i) send("zpnobody");
    EXPECT_EQ(1, refreshesAtNextPass());
    EXPECT_EQ(0, refreshesAtNextPass());
}

class CommandUpdate : public CommandsTest {
protected:
    t_atom_long ask(t_object *v, const char *command)
    {
        // The message expects an address as its second argument, so one is supplied, but the
        // result is read from the returned word alone.
        t_atom_long unused = 0;
        return t_atom_long(reinterpret_cast<t_ptr_int>(
            object_method(v, gensym("updatecommand"), gensym(command), &unused)));
    }
};

TEST_F(CommandUpdate, TheOwnersAnswerCountsOnlyWhenItSaysItHandledTheQuestion)
{
    struct Case {
        const char *name;
        bool hook;
        t_atom_long handled, answer, want;
    };
    // "zpnoenabler" has no enabler in the class: 0 unless the owner answers.
    const Case cases[] = {
        {"handled, enabled", true, 1, 7, 7},
        {"handled, disabled", true, 1, 0, 0},
        {"not handled", true, 0, 7, 0},
        {"no hook", false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owner *owner = own(view, c.hook ? std::vector<std::string>{"updatecommand"}
                                        : std::vector<std::string>{"zpother"});
        // The owner answers in two places: the flag goes through the address in w[1] and the value
        // is returned. Without the hook in its class this function is not reached.
        owner->on("updatecommand", [c](void *const *w) -> void * {
            *static_cast<int32_t *>(w[1]) = static_cast<int32_t>(c.handled);
            return reinterpret_cast<void *>(static_cast<t_ptr_int>(c.answer));
        });
        EXPECT_EQ(c.want, ask(view, "zpnoenabler"));
        if (c.hook) {
            const auto calls = owner->callsOf("updatecommand");
            ASSERT_EQ(1u, calls.size());
            EXPECT_EQ(gensym("zpnoenabler"), static_cast<t_symbol *>(calls[0].words[0]));
            EXPECT_EQ(view, calls[0].activeview);
        }
        EXPECT_EQ(nullptr, owner->activeview);
    }
}

// A class of its own with one command and its enabler, built by the view's registration, so
// that the answer of an enabler can be seen whatever the view's own enablers say.
struct Temporary {
    static t_class *cls()
    {
        static t_class *c = [] {
            // Instances have the size of a PatcherView because the command functions take one, and
            // the "owner" attribute below is placed at that struct's own offset.
            t_class *made = class_new("zpcommandview", nullptr, nullptr, sizeof(PatcherView),
                                      nullptr, 0, 0);
            patcherview_addclasscommand(made, "zpcmd", as_method(handler), as_method(enabler), 0);
            patcherview_addcommandmessages(made);
            class_addattr(made, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                                long(offsetof(PatcherView, owner))));
            class_register(gensym("nobox"), made);
            return made;
        }();
        return c;
    }
    static void *handler(PatcherView *, t_symbol *s, t_ptr_int ac, t_atom *, void *) noexcept
    {
        ++runs;
        lastCommand = s;
        lastCount = ac;
        return nullptr;
    }
    // A 5 cannot be mistaken for a plain yes or no, so seeing it proves that the answer came from
    // here.
    static t_atom_long enabler(PatcherView *, t_symbol *) noexcept { return 5; }
    // The handler records into statics, which keep their values from one test to the next. A test
    // that counts runs has to set the counter to zero first.
    static inline int runs = 0;
    static inline t_symbol *lastCommand = nullptr;
    static inline t_ptr_int lastCount = -1;
};

TEST_F(CommandUpdate, WithoutTheOwnersAnswerTheClassEnablerAnswers)
{
    auto *o = static_cast<t_object *>(object_alloc(Temporary::cls()));
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(5, ask(o, "zpcmd"));
    EXPECT_EQ(0, ask(o, "zpnoenabler"));
    Owner *owner = own(o, {"updatecommand"});
    // Returning without writing through w[1] leaves the question unhandled, so the enabler's 5
    // still comes back.
    owner->on("updatecommand", [](void *const *) -> void * { return nullptr; });  // not handled
    EXPECT_EQ(5, ask(o, "zpcmd"));
    // With the flag written, the owner's null counts as a real answer of 0 and replaces the
    // enabler's 5.
    owner->on("updatecommand", [](void *const *w) -> void * {
        *static_cast<int32_t *>(w[1]) = 1;
        return nullptr;
    });
    EXPECT_EQ(0, ask(o, "zpcmd"));
    object_free(o);
}

TEST_F(CommandDispatch, TheClassHandlerGetsTheCommandAndItsAtomsUnlessTheOwnerAnswers)
{
    auto *o = static_cast<t_object *>(object_alloc(Temporary::cls()));
    ASSERT_NE(nullptr, o);
    Temporary::runs = 0;
    send(o, "zpcmd", {long_atom(1), long_atom(2)});
    EXPECT_EQ(1, Temporary::runs);
    EXPECT_EQ(gensym("zpcmd"), Temporary::lastCommand);
    // The count covers the two arguments and not the command's name, which the handler receives
    // separately as a symbol.
    EXPECT_EQ(2, Temporary::lastCount);
    Owner *owner = own(o, {}, {"zpcmd"});
    // An answer of 1 keeps the handler from running, so the count stays at 1; with 0 the next send
    // gets through and takes it to 2.
    owner->result("zpcmd", long_atom(1));
    send(o, "zpcmd");
    EXPECT_EQ(1, Temporary::runs);
    owner->result("zpcmd", long_atom(0));
    send(o, "zpcmd");
    EXPECT_EQ(2, Temporary::runs);
    object_free(o);
}

}  // namespace patcherview_commands_test
}  // namespace
