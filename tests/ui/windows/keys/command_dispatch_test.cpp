// SPDX-License-Identifier: GPL-3.0-or-later
/* Running commands by their item identifier: the receiver each target names, what a plain,
   inverse, enumerating, message-less or toggle command sends, the event context and current
   window while it runs, the enabled-state question, and identifiers that are taken. Receivers
   record what they are sent. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_eventcontext.h"

namespace {
namespace command_dispatch_test {

using Lines = std::vector<std::string>;

// Layout of an instance of the test classes. The t_object comes first, so one pointer serves both
// as the object handed to the command code and as the Receiver its methods get. The strings live
// in the Recorder that made the instance; heard only points at them.
struct Receiver {
    t_object ob;
    std::vector<std::string> *heard;
    t_object *assoc;   /* answered to "getassoc" */
    t_ptr_int enable;  /* answered to "updatecommand" */
};

// What the receiver saw while it ran: the message, the event context and the current window.
struct Seen {
    // The -1 values mean that no receiver ran, or that it ran without an event context. The tests
    // put a fresh Seen here before a dispatch, because the variable is shared by the whole file
    // and would otherwise still show an earlier run.
    int32_t kind = -1;
    int32_t variant = -1;
    t_object *data = nullptr;
    t_object *window = nullptr;
};
Seen seen;

// Bound to "anything" with a variable argument list, so whatever message a command sends ends up
// here as one line of text. The context and the current window have to be read during the call,
// since both are back to their former values once the dispatch returns.
void *receiver_anything(Receiver *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->heard->push_back(message_fixture::message_text(s, ac, av));
    t_eventcontext *context = eventcontext_get();
    seen.kind = context ? context->kind : -1;
    seen.variant = context ? context->variant : -1;
    seen.data = context ? context->data : nullptr;
    seen.window = jmenu_getcurrentwindow();
    return nullptr;
}

void *receiver_getassoc(Receiver *x) noexcept
{
    return x->assoc;
}

// The answer travels as an integer in the returned pointer. The question is recorded too, so a
// test can tell that the receiver was asked and how often.
void *receiver_updatecommand(Receiver *x, t_symbol *name, int32_t *) noexcept
{
    x->heard->push_back(std::string("updatecommand ") + name->s_name);
    return reinterpret_cast<void *>(x->enable);
}

// Both classes are made and registered on the first call, whichever one is asked for, and kept in
// statics so that later Recorders reuse them. They differ only in whether they answer
// "updatecommand".
t_class *receiver_class(bool answers)
{
    auto make = [](const char *name, bool withUpdate) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(c, as_method(receiver_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addcodemethod(c, as_method(receiver_getassoc), "getassoc");
        if (withUpdate)
            class_addcodemethod(c, as_method(receiver_updatecommand), "updatecommand");
        class_register(gensym("nobox"), c);
        return c;
    };
    static t_class *const answering = make("zptestcommandreceiver", true);
    static t_class *const silent = make("zptestcommandsilent", false);
    return answers ? answering : silent;
}

class Recorder {
public:
    explicit Recorder(bool answers = true)
    {
        self = static_cast<Receiver *>(object_alloc(receiver_class(answers)));
        // The instance writes into this Recorder's own member, so the Recorder must stay at its
        // address for as long as the object lives. A copy would share the instance and free it a
        // second time, hence the deleted copy operations.
        self->heard = &heard;
    }
    ~Recorder() { object_free(self); }
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;
    t_object *object() const { return &self->ob; }
    Receiver *operator->() const { return self; }
    // Hands over the lines heard so far and leaves the list empty, so the next check sees only
    // what arrived after this call.
    Lines take()
    {
        Lines got;
        got.swap(heard);
        return got;
    }
    Lines heard;

private:
    Receiver *self;
};

// A name bound to an object for one test.
class Bound {
public:
    // The initialisers run in the order the members are declared: symbol must stay ahead of saved,
    // which reads through it.
    Bound(const char *name, void *thing) : symbol(gensym(name)), saved(symbol->s_thing)
    {
        symbol->s_thing = static_cast<t_object *>(thing);
    }
    ~Bound() { symbol->s_thing = saved; }
    Bound(const Bound &) = delete;
    Bound &operator=(const Bound &) = delete;

private:
    t_symbol *symbol;
    t_object *saved;
};

// Counting starts at 30000, which leaves 29999 and 29998 free for the tests that need an
// identifier no command has.
int32_t next_id = 30000;  // identifiers of this file's commands, fresh for each

// A command of a fresh name with the given fields, its item identifier set.
int32_t command(const char *message, const char *target, int32_t flags = 0,
                const char *invmsg = nullptr, const char *invlabel = nullptr,
                const char *enummsg = nullptr)
{
    t_jcommand_fields fields = {};
    fields.name = gensym(message);  // the empty name: a command without message
    fields.target = gensym(target);
    fields.flags = flags;
    fields.invmsg = invmsg ? gensym(invmsg) : nullptr;
    fields.invlabel = invlabel ? gensym(invlabel) : nullptr;
    fields.enummsg = enummsg ? gensym(enummsg) : nullptr;
    // A failed creation gives -1 and uses up no identifier.
    if (!jcommand_new(&fields)) return -1;
    int32_t id = next_id++;
    jmenu_command_setid(fields.name, id);
    return id;
}

TEST(CommandDispatch, EachTargetNamesItsReceiver)
{
    Recorder window, view, bound, owner;
    // With a window, the target "owner" leads to the object the window returns for "getassoc",
    // here view. Without one, it leads to whatever is bound to the name "owner".
    window->assoc = view.object();
    Bound b("zp_cmd_bound", bound.object());
    Bound o("owner", owner.object());
    struct Case {
        const char *name;
        const char *target;
        bool withWindow;
        Recorder *want;  // null: no receiver
    };
    const Case cases[] = {
        {"window", "window", true, &window},
        {"owner with a window", "owner", true, &view},
        {"owner without a window", "owner", false, &owner},
        {"a bound name", "zp_cmd_bound", true, &bound},
        {"window without one", "window", false, nullptr},
        {"an unbound name", "zp_cmd_nothing_bound", true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t id = command("zp_cmd_go", c.target);
        for (Recorder *r : {&window, &view, &bound, &owner}) r->take();
        int32_t result = jmenu_process(id, c.withWindow ? window.object() : nullptr);
        EXPECT_EQ(c.want ? 0 : -1, result);
        for (Recorder *r : {&window, &view, &bound, &owner}) {
            // Every recorder is compared, not just the expected one, so a message that also
            // reached a second receiver fails the case. When want is null, all four must have
            // heard nothing.
            Lines want = r == c.want ? Lines{"zp_cmd_go " + std::to_string(id)} : Lines{};
            EXPECT_EQ(want, r->take());
        }
    }
    EXPECT_EQ(-1, jmenu_process(29999, window.object()));  // no command has it
}

TEST(CommandDispatch, WhileItRunsTheWindowIsCurrentInACommandContext)
{
    Recorder window;
    int32_t id = command("zp_cmd_context", "window");
    // Kept to check that the very same context is in force again after the dispatch.
    t_eventcontext *before = eventcontext_get();
    seen = Seen();
    ASSERT_EQ(0, jmenu_process(id, window.object()));
    EXPECT_EQ(ZOL_EVENT_UI, seen.kind);
    EXPECT_EQ(ZOL_EVENT_VARIANT_COMMAND, seen.variant);
    EXPECT_EQ(window.object(), seen.data);
    EXPECT_EQ(window.object(), seen.window);
    EXPECT_EQ(nullptr, jmenu_getcurrentwindow());
    EXPECT_EQ(before, eventcontext_get());
    // Without a context of its own, the dispatch still sets the current window.
    seen = Seen();
    // Called directly, the dispatch makes no command context; that part comes from jmenu_process.
    // The current window is still set for the call and cleared after it.
    ASSERT_EQ(0, jcommand_dispatch(jcommand_byid(id), id, window.object()));
    EXPECT_EQ(window.object(), seen.window);
    EXPECT_NE(ZOL_EVENT_VARIANT_COMMAND, seen.variant);
    EXPECT_EQ(nullptr, jmenu_getcurrentwindow());
}

TEST(CommandDispatch, WhatEachKindOfCommandSends)
{
    Recorder receiver;
    Bound b("zp_cmd_receiver", receiver.object());
    // Opened before the commands are created, so a warning from their creation would count as
    // well.
    ConsoleCapture console;
    struct Case {
        const char *name;
        int32_t id;
        std::string want;  // with "#" for the identifier; empty: nothing sent
    };
    const Case cases[] = {
        {"plain", command("zp_cmd_plain", "zp_cmd_receiver"), "zp_cmd_plain #"},
        // Its item does not show the inverse label: the plain message.
        {"with an inverse", command("zp_cmd_show", "zp_cmd_receiver", 0, "zp_cmd_hide", "Hide"),
         "zp_cmd_show #"},
        {"enumerating", command("zp_cmd_enum", "zp_cmd_receiver", 0, nullptr, nullptr, "list"),
         "zp_cmd_enum '' # 0"},
        {"without message", command("", "zp_cmd_receiver"), "list #"},
        {"a toggle without an item", command("zp_cmd_toggle", "zp_cmd_receiver", 1), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.id, 0);
        receiver.take();
        EXPECT_EQ(0, jmenu_process(c.id, nullptr));
        std::string want = c.want;
        // For a command with identifier 30010, "list #" becomes "list 30010".
        size_t mark = want.find('#');
        if (mark != std::string::npos) want.replace(mark, 1, std::to_string(c.id));
        // An empty want stands for no message at all, not for one empty line. The toggle case
        // relies on this: its call returns 0 and sends nothing.
        EXPECT_EQ(want.empty() ? Lines{} : Lines{want}, receiver.take());
    }
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
}

TEST(CommandDispatch, AReceiverThatIsNoObjectIsWarnedAboutNotCalled)
{
    struct NotAnObject {
        long words[8] = {};
    } stray;
    Bound b("zp_cmd_stray", &stray);
    int32_t id = command("zp_cmd_to_stray", "zp_cmd_stray");
    ConsoleCapture console;
    // The result is 0 even so, because the name does have something bound to it; the refusal shows
    // only on the console.
    EXPECT_EQ(0, jmenu_process(id, nullptr));
    EXPECT_EQ(1u, console.count("method zp_cmd_to_stray called on invalid object"))
        << console.joined();
    EXPECT_EQ(nullptr, jmenu_getcurrentwindow());
}

TEST(CommandDispatch, TheEnabledStateIsTheReceiversAnswer)
{
    Recorder yes, no, silent(false), owner;
    yes->enable = 1;
    no->enable = 0;
    Bound b1("zp_cmd_yes", yes.object());
    Bound b2("zp_cmd_no", no.object());
    Bound b3("zp_cmd_silent", silent.object());
    // This owner is never bound to the name "owner". It is reached only as the object passed in,
    // so the case without an object finds no receiver and gives -1.
    owner->enable = 1;
    struct Case {
        const char *name;
        const char *target;
        t_object *object;
        int32_t want;
    };
    const Case cases[] = {
        {"enabled", "zp_cmd_yes", nullptr, 1},
        {"greyed", "zp_cmd_no", nullptr, 0},
        {"no updatecommand", "zp_cmd_silent", nullptr, -1},
        {"no receiver", "zp_cmd_unbound_target", nullptr, -1},
        {"owner: the object given", "owner", owner.object(), 1},
        {"owner without object", "owner", nullptr, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t id = command("zp_cmd_ask", c.target);
        EXPECT_EQ(c.want, jcommand_enabled(jcommand_byid(id), c.object));
    }
    // Exactly one line: asking for the state sends the question once and does not run the command
    // itself.
    EXPECT_EQ(Lines{"updatecommand zp_cmd_ask"}, yes.take());
    EXPECT_EQ(-1, jcommand_enabled(nullptr, nullptr));
}

TEST(CommandDispatch, AnIdentifierInUseStaysWithItsCommand)
{
    int32_t id = command("zp_cmd_first", "zol");
    t_jcommand *first = jcommand_byid(id);
    ASSERT_NE(nullptr, first);
    t_jcommand_fields fields = {};
    fields.name = gensym("zp_cmd_second");
    t_jcommand *second = jcommand_new(&fields);
    ASSERT_NE(nullptr, second);
    jmenu_command_setid(fields.name, id);
    EXPECT_EQ(first, jcommand_byid(id));
    // The refused identifier leaves the second command at 0, the value it had before.
    EXPECT_EQ(0, second->itemid);
    // A name without a command is ignored, and the identifier stays unassigned.
    jmenu_command_setid(gensym("zp_cmd_nosuchcommand"), 29998);
    EXPECT_EQ(nullptr, jcommand_byid(29998));
    // A command's fields default as the table reads them.
    EXPECT_EQ(gensym("zol"), second->target);
    // An inverse message left null in the fields is stored as the empty symbol, not as a null
    // pointer.
    EXPECT_EQ(gensym(""), second->invmsg);
}

}  // namespace command_dispatch_test
}  // namespace
