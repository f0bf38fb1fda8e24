// SPDX-License-Identifier: GPL-3.0-or-later
/* Undo stacks brought back from a saved dictionary: a patcher restored with an "undo" entry
   answers the menus' questions from both stacks, every stored send is addressed to its edit
   controller and owns copies of its dictionaries, malformed entries are skipped, and a
   dictionary without "undo" leaves the stacks alone. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_record.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/false_restrict.h"

namespace {
namespace undomanager_test {

using namespace patcher_fixture;

namespace {

// The edit controller is read through the patcher's "controller" attribute. The helpers below use
// the result unchecked, so the patcher passed in must already have one; SavedStacksAnswerTheMenus
// asserts that before it asks anything.
t_object *controller_of(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
}

t_object *manager_of(t_object *patcher)
{
    return jpatchercontroller_getundomanager(controller_of(patcher));
}

// For questions answered with a number: the pointer that object_method returns is the number
// itself, not an address, so it is cast and must not be dereferenced. Use ask_text for the
// questions that answer with a name.
t_atom_long ask(t_object *patcher, const char *question)
{
    return reinterpret_cast<t_ptr_int>(object_method(controller_of(patcher), gensym(question)));
}

// The answer is copied into a std::string straight away, so the controller must return a real C
// string even when the stack is empty; a null pointer here would be undefined behaviour.
std::string ask_text(t_object *patcher, const char *question)
{
    return static_cast<const char *>(object_method(controller_of(patcher), gensym(question)));
}

// Lists a stack from the top down, since step 0 is the most recent one. With saved_stacks, redo 0
// gives "Move" (serial 6) and then "New Object" (serial 5).
std::vector<std::string> names(t_object *patcher, int32_t redo)
{
    std::vector<std::string> out;
    t_object *manager = manager_of(patcher);
    for (t_atom_long i = 0; i < undomanager_count(manager, redo); ++i)
        out.push_back(undoable_command_getname(undomanager_getstep(manager, redo, i)));
    return out;
}

// Both stacks are stored top first. "Move" has one do send, with a nested dictionary among its
// arguments, and two undo sends; "New Object" and "Delete" have no send lists at all. The saved
// serial number 4 differs from every step's serial, so a test can tell which of them was used.
const char *const saved_stacks =
    "{\"undo\":{\"savedserialnumber\":4,"
    "\"undostack\":["
    "{\"name\":\"Move\",\"serialnumber\":6,"
    "\"do_invocations\":[{\"message\":\"setboxrect\",\"arguments\":[\"obj-1\",10,{\"k\":1}]}],"
    "\"undo_invocations\":[{\"message\":\"setboxrect\",\"arguments\":[\"obj-1\",-10]},"
    "{\"message\":\"setzorder\"}]},"
    "{\"name\":\"New Object\",\"serialnumber\":5}],"
    "\"redostack\":[{\"name\":\"Delete\",\"serialnumber\":7}]}}";

class UndoRestore : public PatcherTest {};

TEST_F(UndoRestore, SavedStacksAnswerTheMenus)
{
    Dict d(dictionary_fromjsontext(saved_stacks));
    ASSERT_NE(nullptr, d);
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, controller_of(p));
    EXPECT_EQ(1, ask(p, "canundo"));
    EXPECT_EQ(1, ask(p, "canredo"));
    EXPECT_EQ("Move", ask_text(p, "topundoname"));
    EXPECT_EQ("Delete", ask_text(p, "topredoname"));
    // The serial comes from the top undo step. It is neither the 4 stored as savedserialnumber nor
    // the 7 of the step waiting on the redo stack.
    EXPECT_EQ(6, ask(p, "topserialnumber"));
    EXPECT_EQ((std::vector<std::string>{"Move", "New Object"}), names(p, 0));
    EXPECT_EQ((std::vector<std::string>{"Delete"}), names(p, 1));
    t_object *move = undomanager_getstep(manager_of(p), 0, 0);
    // The last argument picks the list: 0 for the do sends, 1 for the undo sends. The counts are
    // asserted before any send is fetched by index.
    ASSERT_EQ(1, undoable_command_count(move, 0));
    ASSERT_EQ(2, undoable_command_count(move, 1));
    EXPECT_EQ(gensym("setboxrect"),
              invocation_getmessage(undoable_command_getinvocation(move, 0, 0)));
    EXPECT_EQ(gensym("setzorder"), invocation_getmessage(undoable_command_getinvocation(move, 1, 1)));
}

TEST_F(UndoRestore, EmptyPatcherHasEmptyStacks)
{
    t_object *p = patcher();
    EXPECT_EQ(0, ask(p, "canundo"));
    EXPECT_EQ(0, ask(p, "canredo"));
    EXPECT_EQ("", ask_text(p, "topundoname"));
    EXPECT_EQ(0, ask(p, "topserialnumber"));
}

TEST_F(UndoRestore, MalformedEntriesAreSkipped)
{
    // One saved text with the step names expected on each stack, top first, and the expected
    // answer to "topserialnumber".
    struct Case {
        const char *text;
        std::vector<std::string> undo;
        std::vector<std::string> redo;
        t_atom_long top;
    };
    // Only dictionaries inside an array become steps, so the third row keeps one of its four
    // elements. A step whose name or serial is absent or of the wrong type is still kept. With no
    // undo step the answer falls back to savedserialnumber, 9 in the second row and 0 where none
    // is stored; the redo step's serial 3 in the fourth row does not count.
    const Case cases[] = {
        {"{\"undo\":5}", {}, {}, 0},
        {"{\"undo\":{\"undostack\":3,\"redostack\":\"x\",\"savedserialnumber\":9}}", {}, {}, 9},
        {"{\"undo\":{\"undostack\":[1,\"two\",[3],{\"name\":\"Kept\",\"serialnumber\":2}]}}",
         {"Kept"}, {}, 2},
        {"{\"undo\":{\"redostack\":[{\"serialnumber\":3}]}}", {}, {""}, 0},
        {"{\"undo\":{\"undostack\":[{\"name\":7,\"serialnumber\":\"x\"}]}}", {""}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d(dictionary_fromjsontext(c.text));
        ASSERT_NE(nullptr, d);
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.undo, names(p, 0));
        EXPECT_EQ(c.redo, names(p, 1));
        EXPECT_EQ(c.top, ask(p, "topserialnumber"));
    }
}

TEST_F(UndoRestore, SendsWithoutAMessageAreDropped)
{
    // The step itself survives although three of its four do entries are dropped. The remaining
    // send moves up to index 0, so positions in the restored list need not match those in the
    // saved one.
    Dict d(dictionary_fromjsontext(
        "{\"undo\":{\"undostack\":[{\"name\":\"S\",\"do_invocations\":"
        "[{\"arguments\":[1]},{\"message\":\"\"},5,{\"message\":\"setattr\"}]}]}}"));
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    t_object *step = undomanager_getstep(manager_of(p), 0, 0);
    ASSERT_EQ(1, undoable_command_count(step, 0));
    EXPECT_EQ(gensym("setattr"), invocation_getmessage(undoable_command_getinvocation(step, 0, 0)));
}

TEST_F(UndoRestore, DictionaryWithoutUndoLeavesTheStacks)
{
    Dict d(dictionary_fromjsontext(saved_stacks));
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    Dict none(dictionary_fromjsontext("{\"other\":1}"));
    EXPECT_EQ(ZOL_ERR_GENERIC, undomanager_fromdictionary(manager_of(p), none.get()));
    EXPECT_EQ((std::vector<std::string>{"Move", "New Object"}), names(p, 0));
    // This dictionary names no redo stack. The "Delete" step restored earlier must still go,
    // because redoing it after a different undo history has been loaded would not fit.
    Dict fewer(dictionary_fromjsontext("{\"undo\":{\"undostack\":[{\"name\":\"Only\"}]}}"));
    EXPECT_EQ(ZOL_ERR_NONE, undomanager_fromdictionary(manager_of(p), fewer.get()));
    EXPECT_EQ((std::vector<std::string>{"Only"}), names(p, 0));
    EXPECT_TRUE(names(p, 1).empty());  // both stacks are replaced
}

// A receiver that records what a stored send brings it.
std::vector<std::string> &heard()
{
    static std::vector<std::string> lines;
    return lines;
}

// Writes the message and its arguments as one line. A dictionary is shown by the value under its
// "k" key, which proves that its content arrived and not just some object; k starts at 0, so a
// dictionary without the key reads as "dict:k=0".
void *listener_setboxrect(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i) {
        ZOL_FALSE_RESTRICT_BEGIN
        if (atom_gettype(&av[i]) == atomtype_sym)
            line += std::string(" ") + atom_getsym(&av[i])->s_name;
        else if (atom_gettype(&av[i]) == atomtype_long)
            line += " " + std::to_string(atom_getlong(&av[i]));
        else if (atom_gettype(&av[i]) == atomtype_obj) {
            t_atom_long k = 0;
            dictionary_getlong(static_cast<t_dictionary *>(atom_getobj(&av[i])), gensym("k"), &k);
            line += " dict:k=" + std::to_string(k);
        }
        ZOL_FALSE_RESTRICT_END
    }
    heard().push_back(line);
    return nullptr;
}

t_class *listener_class()
{
    // Built and registered on the first call only; later calls return the same class, so the name
    // is registered once.
    static t_class *c = [] {
        t_class *made =
            class_new("zpundolistener", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(listener_setboxrect), "setboxrect", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Needs no patcher: the send is built directly from its saved form, and the receiver is whatever
// object is passed in.
TEST(UndoSends, InvokeSendsItsOwnCopyToTheReceiver)
{
    t_object *receiver = static_cast<t_object *>(object_alloc(listener_class()));
    ASSERT_NE(nullptr, receiver);
    Dict form(dictionary_fromjsontext(
        "{\"message\":\"setboxrect\",\"arguments\":[\"obj-2\",-3,{\"k\":8}]}"));
    t_object *send = invocation_fromdictionary(receiver, form.get());
    ASSERT_NE(nullptr, send);
    form.reset();  // the send holds copies, not the saved form's objects
    heard().clear();
    object_method(send, gensym("invoke"));
    // The second call shows that invoking does not use up the send: its dictionary argument must
    // still be there, with k at 8, after the first delivery.
    object_method(send, gensym("invoke"));
    EXPECT_EQ((std::vector<std::string>{"setboxrect obj-2 -3 dict:k=8",
                                        "setboxrect obj-2 -3 dict:k=8"}),
              heard());
    // The send was made with a pointer to the receiver, so it is freed first.
    object_free(send);
    object_free(receiver);
}

}  // namespace

}  // namespace undomanager_test
}  // namespace
