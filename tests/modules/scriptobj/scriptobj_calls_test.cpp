// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scriptobj" box in this process: what reaches scripts and what their global functions
   send, the call frames other code pushes, and the names the code editor colours. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/console/post_internal.h"
#include "scriptobj/scriptobj.h"
#include "support/message_fixture.h"
#include "support/temp_folder.h"
#include "ui/widgets/code/codetokenisers.h"
#include "zol_attr.h"
#include "zol_string.h"

namespace scriptobj_calls_test {

namespace {

using namespace message_fixture;

class ScriptobjCalls : public ObjectTableTest {
protected:
    // The box of a script file of the test's own; its outlets heard.
    t_object *box_of(const std::string &text)
    {
        folder.addFile("s.js", text);
        t_object *x = object_from(p, "scriptobj " + folder.at("s.js"));
        if (x) heard.listen(x);
        return x;
    }
    TempFolder folder;
    Listener heard;
};

TEST_F(ScriptobjCalls, AStringObjectArrivesAsAString)
{
    t_object *x = box_of("function foo(s, n) { outlet(0, typeof s, s, n); }\n");
    ASSERT_NE(nullptr, x);
    t_string *text = string_new("two words");
    ASSERT_NE(nullptr, text);
    t_atom av[2];
    atom_setobj(av, text);
    atom_setlong(av + 1, 3);
    object_method_typed(x, gensym("foo"), 2, av, nullptr);
    object_free(text);
    EXPECT_EQ(std::vector<std::string>{"0: string two words 3"}, heard.take());
}

// Bound to a live object: sent as the message the values make. Bound to anything else, or to
// nothing, or without a message: nothing sent.
TEST_F(ScriptobjCalls, MessnamedSendsToTheObjectBoundToTheName)
{
    Listener target;
    Sink *sink = target.make();
    t_symbol *name = gensym("scriptobj_calls_target");
    name->s_thing = &sink->ob;
    t_object *x = box_of(
        "function bang() {\n"
        "  messnamed('scriptobj_calls_target', 'foo', 1, 2.5);\n"
        "  messnamed('scriptobj_calls_target', 5);\n"
        "  messnamed('scriptobj_calls_target', 1.5);\n"
        "  messnamed('scriptobj_calls_target', 1, 'a');\n"
        "  messnamed('scriptobj_calls_target', [2, 3]);\n"
        "  messnamed('scriptobj_calls_target', 'bar', [4, 5], true);\n"
        "  messnamed('scriptobj_calls_target');\n"
        "  messnamed('__SCRIPTOBJ_INIT_GLOBAL_VARS__', 'bang');\n"
        "  messnamed('scriptobj_calls_nothing_bound', 'bang');\n"
        "  messnamed(5, 'bang');\n"
        "  outlet(0, 'done');\n"
        "}\n");
    ASSERT_NE(nullptr, x);
    object_method(x, gensym("bang"));
    name->s_thing = nullptr;
    EXPECT_EQ((std::vector<std::string>{"foo 1 2.5", "int 5", "float 1.5", "list 1 a", "list 2 3",
                                        "bar 4 5 1"}),
              target.take());
    EXPECT_EQ(std::vector<std::string>{"0: done"}, heard.take());
}

TEST_F(ScriptobjCalls, GetmouseGivesTwoIntegers)
{
    t_object *x = box_of(
        "function bang() {\n  var m = getmouse();\n"
        "  outlet(0, m.length, Number.isInteger(m[0]) && Number.isInteger(m[1]));\n}\n");
    ASSERT_NE(nullptr, x);
    object_method(x, gensym("bang"));
    EXPECT_EQ(std::vector<std::string>{"0: list 2 1"}, heard.take());
}

std::vector<std::string> *debug_lines = nullptr;

void keep_debug_line(void *, const char *text)
{
    if (debug_lines) debug_lines->push_back(text);
}

// Each value's atoms and a blank, on one line of the debugger output.
TEST_F(ScriptobjCalls, CpostWritesTheValuesAtomsToTheDebugOutput)
{
    t_object *x = box_of("function bang() { cpost('a', 1, 2.5, [3, 'b'], undefined); }\n");
    ASSERT_NE(nullptr, x);
    std::vector<std::string> lines;
    debug_lines = &lines;
    debugout_sethook(keep_debug_line, nullptr);
    object_method(x, gensym("bang"));
    debugout_sethook(nullptr, nullptr);
    debug_lines = nullptr;
    EXPECT_EQ(std::vector<std::string>{"a 1 2.50 3 b <undefined> \n"}, lines);
}

// Frames pushed by other code stack on the box's; each keeps the one before it.
TEST_F(ScriptobjCalls, PushedFramesStackAndPopBack)
{
    t_object *x = box_of("function bang() { outlet(0, 'in', messagename, inlet); }\n");
    ASSERT_NE(nullptr, x);
    auto push = [x](const char *message, long inlet) {
        return static_cast<t_scriptframe *>(object_method(
            x, gensym("pushcontextframe"), x, nullptr, gensym(message),
            reinterpret_cast<void *>(static_cast<t_ptr_int>(inlet))));
    };
    t_scriptframe *outer = push("outer", 3);
    t_scriptframe *inner = push("inner", 1);
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(gensym("outer"), outer->message);
    EXPECT_EQ(3, outer->inlet);
    EXPECT_EQ(reinterpret_cast<t_scriptobj *>(x), outer->zolobj);
    EXPECT_EQ(nullptr, outer->prevframe);
    EXPECT_EQ(outer, inner->prevframe);
    // A call inside them runs in a frame of its own.
    object_method(x, gensym("bang"));
    EXPECT_EQ(std::vector<std::string>{"0: in bang 0"}, heard.take());
    object_method(x, gensym("popcontextframe"), inner);
    object_method(x, gensym("popcontextframe"), outer);
    object_method(x, gensym("popcontextframe"), nullptr);  // nothing to pop
    object_method(x, gensym("bang"));
    EXPECT_EQ(std::vector<std::string>{"0: in bang 0"}, heard.take());
}

// The names scripts call are the editor's core words, the ones they read its object words:
// adding them again changes no list, while a new word does.
TEST_F(ScriptobjCalls, TheScriptNamesAreTheEditorsWords)
{
    ASSERT_NE(nullptr, object_from(p, "scriptobj"));
    t_symbol *js = gensym(".js");
    struct Word {
        const char *name;
        t_atom_long kind;
    };
    const Word words[] = {{"post", 0},      {"cpost", 0},     {"messnamed", 0},
                          {"gc", 0},        {"error", 0},     {"getmouse", 0},
                          {"outlet", 0},    {"inlets", 1},    {"outlets", 1},
                          {"messagename", 1}, {"inlet", 1},   {"scriptobjarguments", 1}};
    for (const Word &w : words) {
        const int before = syntax_wordcount(js, w.kind);
        syntax_addtoken(js, gensym(w.name), w.kind);
        EXPECT_EQ(before, syntax_wordcount(js, w.kind)) << w.name;
    }
    static int run = 0;
    const std::string fresh = "scriptobjfresh" + std::to_string(run++);
    const int before = syntax_wordcount(js, 1);
    syntax_addtoken(js, gensym(fresh.c_str()), 1);
    EXPECT_EQ(before + 1, syntax_wordcount(js, 1));
}

TEST_F(ScriptobjCalls, DebugIsUndocumented)
{
    t_object *x = object_from(p, "scriptobj");
    ASSERT_NE(nullptr, x);
    t_object *debug = class_getmethod_object(object_class(x), gensym("debug"));
    ASSERT_NE(nullptr, debug);
    EXPECT_EQ(1, object_attr_getlong(debug, gensym("undocumented")));
}

}  // namespace

}  // namespace scriptobj_calls_test
