// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/object/class_internal.h"
#include "kernel/object/obex_tester.h"
#include "kernel/object/object_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_post.h"

namespace {

using GenericFunction = void (*)(void);

// Looks the selector up in the class and casts the result to the signature the caller names, so
// the arguments travel with their real C++ types. Function must match the method's true signature
// exactly, because calling through a different function pointer type is undefined behaviour.
template <typename Function>
Function method_of(t_class *c, const char *selector)
{
    method m = class_method(c, gensym(selector));
    return reinterpret_cast<Function>(reinterpret_cast<GenericFunction>(m));
}

// Carries an integer in a pointer-sized argument, so a value such as -42 or an atom count of 3
// takes the same width as the symbol and object pointers passed beside it.
void *word(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

// Keeps the captured order and leaves nothing out, so comparing the whole vector also fails on an
// extra, missing or reordered line.
std::vector<std::string> texts(const ConsoleCapture &console)
{
    std::vector<std::string> all;
    for (const CapturedLine &line : console.lines()) all.push_back(line.text);
    return all;
}

// The self-test classes, found the way any code finds them, and one object of each.
class ObexTester : public testing::Test {
protected:
    // The assertions here are fatal: if one fails, the test body is skipped but TearDown still
    // runs, which is why it checks both pointers for null.
    void SetUp() override
    {
        obex_tester_initclass();  // already done by the kernel's start: makes nothing new
        tester_class = class_findbyname(gensym("nobox"), gensym("obex_tester"));
        subclass = class_findbyname(gensym("nobox"), gensym("obex_tester_subclass"));
        ASSERT_NE(nullptr, tester_class);
        ASSERT_NE(nullptr, subclass);
        tester = object_new(gensym("nobox"), gensym("obex_tester"), gensym("obex_tester"),
                            word(0), nullptr);
        sub = object_new(gensym("nobox"), gensym("obex_tester_subclass"),
                         gensym("obex_tester_subclass"), word(0), nullptr);
        ASSERT_NE(nullptr, tester);
        ASSERT_NE(nullptr, sub);
    }
    void TearDown() override
    {
        // A test whose call already freed an object must set its pointer to null, or it would be
        // freed a second time here.
        if (tester) object_free(tester);
        if (sub) object_free(sub);
    }
    t_class *tester_class = nullptr;
    t_class *subclass = nullptr;
    void *tester = nullptr;
    void *sub = nullptr;
};

TEST_F(ObexTester, ClassesAreRegisteredOnceInNobox)
{
    // SetUp has already made this call and stored the class, so a repeat that registered a new
    // class would show up as a different pointer in the next check.
    obex_tester_initclass();
    EXPECT_EQ(tester_class, class_findbyname(gensym("nobox"), gensym("obex_tester")));
    EXPECT_EQ(gensym("nobox"), class_namespace(tester_class));
    EXPECT_EQ(gensym("nobox"), class_namespace(subclass));
    EXPECT_EQ(nullptr, class_getifloaded(gensym("box"), gensym("obex_tester")));
    EXPECT_EQ(tester_class, subclass->c_superclass);
    EXPECT_EQ(tester_class, object_class(tester));
    EXPECT_EQ(subclass, object_class(sub));
}

TEST_F(ObexTester, ClassCarriesItsFlagsAndObexOffset)
{
    const uint32_t flags[] = {ZOL_CLASS_FLAG_NEWDICTIONARY, 0x2u};
    for (uint32_t flag : flags) {
        EXPECT_NE(0u, tester_class->c_flags & flag) << flag;
        EXPECT_NE(0u, subclass->c_flags & flag) << flag;  // copied by class_subclass
    }
    // The expected offset comes from the struct itself, so moving fields around in t_obex_tester
    // needs no change here.
    EXPECT_EQ(static_cast<int32_t>(offsetof(t_obex_tester, obex)),
              class_obexoffset_get(tester_class));
    EXPECT_NE(nullptr, object_obex(static_cast<t_object *>(tester)));
    EXPECT_NE(nullptr, object_obex(static_cast<t_object *>(sub)));
}

TEST_F(ObexTester, MethodsPostTheirLines)
{
    // The gimme case captures this array by reference, so it has to outlive the loops below. Its
    // values don't affect the result: the expected line holds only the count, 3.
    t_atom three[3];
    atom_setlong(three, 1);
    atom_setlong(three + 1, 2);
    atom_setlong(three + 2, 3);
    struct Case {
        const char *selector;
        std::function<void(void *)> call;
        const char *line;
    };
    const Case cases[] = {
        {"bang", [](void *x) { object_method(x, gensym("bang")); }, "obex tester bang"},
        {"cant", [](void *x) { object_method(x, gensym("cant")); }, "obex tester CANT"},
        {"int", [](void *x) { object_method(x, gensym("int"), word(-42)); },
         "obex tester int -42"},
        {"symbol", [](void *x) { object_method(x, gensym("symbol"), gensym("wiggle")); },
         "obex tester symbol wiggle"},
        {"float",
         [](void *x) {
             using FloatMethod = void (*)(void *, double);
             // The argument is a double rather than a pointer-sized word, so the method is fetched
             // from the object's own class and called through its exact type.
             method_of<FloatMethod>(object_class(x), "float")(x, 2.5);
         },
         "obex tester float 2.500000"},
        {"gimme",
         [&three](void *x) { object_method(x, gensym("gimme"), gensym("gimme"), word(3), three); },
         "obex tester gimme: ac 3"},
        {"anything",
         [](void *x) { object_method(x, gensym("anything"), gensym("wobble"), word(0), nullptr); },
         "obex tester anything: wobble"},
        {"myhiddenmess",
         [](void *x) {
             // The expected line starts with "anything", not with the selector: this message is
             // handled like anything and reports the symbol passed as its first argument.
             object_method(x, gensym("myhiddenmess"), gensym("myhiddenmess"), word(0), nullptr);
         },
         "obex tester anything: myhiddenmess"},
    };
    for (void *x : {tester, sub}) {
        for (const Case &c : cases) {
            if (x == sub && std::string(c.selector) == "int") continue;  // its own: tested below
            SCOPED_TRACE(std::string(object_classname(x)->s_name) + " " + c.selector);
            // A fresh capture for each case keeps lines posted by earlier calls out of the
            // comparison.
            ConsoleCapture console;
            c.call(x);
            EXPECT_EQ(std::vector<std::string>{c.line}, texts(console));
            EXPECT_EQ(1u, console.debugCount(std::string(c.line) + "\n"));
        }
    }
}

TEST_F(ObexTester, GimmebackAnswersTheSquare)
{
    // Only the first argument counts: 7 gives 49, and -3 followed by 100 gives 9. With no
    // arguments the result is -1 and nothing is posted, which the null line stands for.
    struct Case { std::vector<t_atom_long> args; t_atom_long result; const char *line; };
    const Case cases[] = {
        {{7}, 49, "obex tester gimmeback av = 7"},
        {{-3, 100}, 9, "obex tester gimmeback av = -3"},
        {{}, -1, nullptr},
    };
    using Gimmeback = t_zol_err (*)(void *, t_symbol *, int32_t, t_atom *, t_atom *);
    auto gimmeback = method_of<Gimmeback>(tester_class, "gimmeback");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        std::vector<t_atom> av(c.args.size());
        for (size_t i = 0; i < c.args.size(); ++i) atom_setlong(&av[i], c.args[i]);
        t_atom result;
        // No case expects 12345, so a method that left the result atom untouched would fail.
        atom_setlong(&result, 12345);
        ConsoleCapture console;
        // The return value is an error code and stays ZOL_ERR_NONE even for empty input; the
        // answer, -1 included, comes back through the last argument.
        EXPECT_EQ(ZOL_ERR_NONE, gimmeback(tester, gensym("gimmeback"),
                                          static_cast<int32_t>(av.size()), av.data(), &result));
        EXPECT_EQ(c.result, atom_getlong(&result));
        std::vector<std::string> want;
        if (c.line) want.push_back(c.line);
        EXPECT_EQ(want, texts(console));
    }
}

TEST_F(ObexTester, TaskPostsAroundItsWork)
{
    ConsoleCapture console;
    object_method(tester, gensym("task"), gensym("task"), word(0), nullptr);
    auto lines = texts(console);
    // Fatal because both lines are indexed below. They are read straight after the call, so both
    // must be posted before object_method returns.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("obex tester starting backgroundtask", lines[0]);
    double result = 0.0;
    double time = -1.0;
    // Result and time vary from run to run, so the line is parsed instead of compared; 2 means
    // both numbers were converted and may be used.
    ASSERT_EQ(2, std::sscanf(lines[1].c_str(),
                             "obex tester finished backgroundtask result=%lf time=%lf", &result,
                             &time))
        << lines[1];
    EXPECT_GT(result, 0.0);
    EXPECT_GE(time, 0.0);
}

TEST_F(ObexTester, CompleteFreesTheObject)
{
    ConsoleCapture console;
    object_method(tester, gensym("complete"), gensym("complete"), word(0), nullptr);
    EXPECT_EQ(std::vector<std::string>{"obex tester backgroundtask COMPLETE"}, texts(console));
    EXPECT_EQ(1, object_isnogood(tester));
    // The complete message has already freed the object, so clearing the pointer keeps TearDown
    // away from it.
    tester = nullptr;
}

TEST_F(ObexTester, NotifyNamesSenderMessageAndData)
{
    ConsoleCapture console;
    // The subclass object serves only as the sender here: the tester receives the message and
    // reports the sender's class and address.
    object_method(tester, gensym("notify"), gensym("somename"), gensym("modified"), sub,
                  word(0x2a));
    char want[256];
    // The address differs on each run, so the expected text is built at run time. The data word is
    // printed in hexadecimal without a prefix, 0x2a as 2a.
    std::snprintf(want, sizeof want,
                  "obex tester NOTIFY: sender=somename, msg=modified, class=obex_tester_subclass, "
                  "obj=%p, data=2a",
                  sub);
    EXPECT_EQ(std::vector<std::string>{want}, texts(console));
}

TEST_F(ObexTester, SubclassIntCallsSuperAndFakebang)
{
    // A new subclass object starts with 93 in its own field, before any message is sent.
    EXPECT_EQ(93, static_cast<t_obex_tester_subclass *>(sub)->own);
    ConsoleCapture console;
    object_method(sub, gensym("int"), word(5));
    // The order is part of the contract: the subclass announces 5, the superclass method posts the
    // same 5, and only then does fakebang produce the bang line.
    const std::vector<std::string> want = {
        "SUBCLASS int 5", "SUBCLASS calling super int", "obex tester int 5",
        "SUBCLASS calling fakebang", "obex tester bang",
    };
    EXPECT_EQ(want, texts(console));
    for (const std::string &line : want) EXPECT_EQ(1u, console.debugCount(line + "\n")) << line;
}

TEST_F(ObexTester, SubclassInheritsTheOtherMethods)
{
    // Equal pointers mean the subclass resolves these selectors to the superclass's functions, so
    // overriding one means taking it off this list.
    const char *inherited[] = {"cant", "gimme", "gimmeback", "bang", "float", "symbol",
                               "anything", "myhiddenmess", "task", "complete", "notify"};
    for (const char *selector : inherited) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(class_method(tester_class, gensym(selector)),
                  class_method(subclass, gensym(selector)));
    }
    EXPECT_NE(class_method(tester_class, gensym("int")), class_method(subclass, gensym("int")));
    // Looking fakebang up by name gives method_false, although the subclass's int method does
    // reach it, as the bang line in the previous test shows.
    EXPECT_EQ(reinterpret_cast<method>(method_false),
              class_method(tester_class, gensym("fakebang")));
}

}  // namespace
