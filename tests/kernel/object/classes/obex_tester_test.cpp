// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/obex_tester.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/data/binbuf_support.h"
#include "support/attr_room.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace obex_tester_test {

namespace {

using GenericFunction = void (*)(void);

// Looks a method up by selector and gives it back as a plain C function pointer, so a test can
// call it with typed arguments instead of going through object_method. Nothing checks Function
// against the method's real signature: a caller that names the wrong one gets undefined behaviour,
// not an error.
template <typename Function>
Function method_of(t_class *c, const char *selector)
{
    method m = class_method(c, gensym(selector));
    // The cast goes through void (*)(void) because compilers that warn about casts between unlike
    // function types accept that type as a neutral middle step.
    return reinterpret_cast<Function>(reinterpret_cast<GenericFunction>(m));
}

// Widens an integer to a pointer-sized argument for object_new and object_method. The step through
// intptr_t keeps the sign, so word(-42) arrives as -42.
void *word(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

// Copies the captured lines in their order, so that comparing with one vector catches a missing,
// extra or misplaced line at once.
std::vector<std::string> texts(const ConsoleCapture &console)
{
    std::vector<std::string> all;
    for (const CapturedLine &line : console.lines()) all.push_back(line.text);
    return all;
}

// The self-test classes, found the way any code finds them, and one object of each.
class ObexTester : public testing::Test {
protected:
    void SetUp() override
    {
        obex_tester_initclass();  // already done by the kernel's start: makes nothing new
        tester_class = class_findbyname(gensym("nobox"), gensym("obex_tester"));
        subclass = class_findbyname(gensym("nobox"), gensym("obex_tester_subclass"));
        // A failed assertion here skips the test body, but TearDown still runs, with tester and
        // sub still null.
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
        // The pointer is null when SetUp stopped early, and also after a test whose object has
        // already freed itself; see CompleteFreesTheObject.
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
    // A repeated call must leave the class that SetUp found in place: the next lookup has to give
    // the very same pointer.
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
        // Tests single bits rather than the whole c_flags word, so further flags on either class
        // do not matter here.
        EXPECT_NE(0u, tester_class->c_flags & flag) << flag;
        EXPECT_NE(0u, subclass->c_flags & flag) << flag;  // copied by class_subclass
    }
    // The expected value comes from offsetof, so the check follows the struct if its fields are
    // moved.
    EXPECT_EQ(static_cast<int32_t>(offsetof(t_obex_tester, obex)),
              class_obexoffset_get(tester_class));
    EXPECT_NE(nullptr, object_obex(static_cast<t_object *>(tester)));
    EXPECT_NE(nullptr, object_obex(static_cast<t_object *>(sub)));
}

TEST_F(ObexTester, MethodsPostTheirLines)
{
    // The gimme case lends these three atoms to the method. Its line reports only how many there
    // are (ac 3), not their values.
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
             // Called through its real signature so that 2.5 is passed as a double. The expected
             // text has the six decimals printf gives by default: 2.500000.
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
             // The selector goes in a second time as the message name, and the expected line
             // starts with "anything:" followed by that name, the same form as the anything case.
             object_method(x, gensym("myhiddenmess"), gensym("myhiddenmess"), word(0), nullptr);
         },
         "obex tester anything: myhiddenmess"},
    };
    // The same table runs on both objects, so the inherited methods must post the superclass's
    // words unchanged when called on the subclass.
    for (void *x : {tester, sub}) {
        for (const Case &c : cases) {
            if (x == sub && std::string(c.selector) == "int") continue;  // its own: tested below
            SCOPED_TRACE(std::string(object_classname(x)->s_name) + " " + c.selector);
            // A new capture for each case keeps the lines of earlier cases out of the comparison.
            ConsoleCapture console;
            c.call(x);
            EXPECT_EQ(std::vector<std::string>{c.line}, texts(console));
            // The debug count looks for the text with its newline, while texts() gives it without
            // one. Exactly one is wanted, so a line sent twice fails.
            EXPECT_EQ(1u, console.debugCount(std::string(c.line) + "\n"));
        }
    }
}

TEST_F(ObexTester, GimmebackAnswersTheSquare)
{
    struct Case { std::vector<t_atom_long> args; t_atom_long result; const char *line; };
    // Only the first argument counts: 7 gives 49, and -3 followed by 100 gives 9. With no
    // arguments the answer is -1 and no line is posted, yet the return code is still ZOL_ERR_NONE.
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
        // Preset to a number no case expects, so a method that leaves the result untouched fails
        // the comparison below.
        atom_setlong(&result, 12345);
        ConsoleCapture console;
        EXPECT_EQ(ZOL_ERR_NONE, gimmeback(tester, gensym("gimmeback"),
                                          static_cast<int32_t>(av.size()), av.data(), &result));
        EXPECT_EQ(c.result, atom_getlong(&result));
        // Stays empty when the case has no line, which makes the comparison demand silence.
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
    // Must stop the test on failure, because lines[0] and lines[1] are read next. Both lines have
    // to be posted by the time object_method returns.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("obex tester starting backgroundtask", lines[0]);
    double result = 0.0;
    double time = -1.0;
    // sscanf returns 2 only if the fixed text matched up to the second number and both numbers
    // were read. The values themselves vary from run to run, so only their ranges are checked.
    ASSERT_EQ(2, std::sscanf(lines[1].c_str(),
                             "obex tester finished backgroundtask result=%lf time=%lf", &result,
                             &time))
        << lines[1];
    EXPECT_GT(result, 0.0);
    // Zero is allowed, since a short task may take less than the clock can show.
    EXPECT_GE(time, 0.0);
}

TEST_F(ObexTester, CompleteFreesTheObject)
{
    ConsoleCapture console;
    object_method(tester, gensym("complete"), gensym("complete"), word(0), nullptr);
    EXPECT_EQ(std::vector<std::string>{"obex tester backgroundtask COMPLETE"}, texts(console));
    EXPECT_EQ(1, object_isnogood(tester));
    // The object is gone after complete. Without this, TearDown would free it a second time.
    tester = nullptr;
}

TEST_F(ObexTester, NotifyNamesSenderMessageAndData)
{
    ConsoleCapture console;
    // The sender is sub, so the class name in the line must be the subclass's, not that of the
    // object being notified.
    object_method(tester, gensym("notify"), gensym("somename"), gensym("modified"), sub,
                  word(0x2a));
    char want[256];
    // Built at run time because the line contains the address of sub. The data word 0x2a is
    // expected in hexadecimal without a prefix: 2a.
    std::snprintf(want, sizeof want,
                  "obex tester NOTIFY: sender=somename, msg=modified, class=obex_tester_subclass, "
                  "obj=%p, data=2a",
                  sub);
    EXPECT_EQ(std::vector<std::string>{want}, texts(console));
}

TEST_F(ObexTester, SubclassIntCallsSuperAndFakebang)
{
    EXPECT_EQ(93, static_cast<t_obex_tester_subclass *>(sub)->own);
    ConsoleCapture console;
    object_method(sub, gensym("int"), word(5));
    // One int message gives five lines in a fixed order: the subclass speaks first, hands the same
    // 5 to the superclass's int, then calls fakebang, which ends in the superclass's bang line.
    const std::vector<std::string> want = {
        "SUBCLASS int 5", "SUBCLASS calling super int", "obex tester int 5",
        "SUBCLASS calling fakebang", "obex tester bang",
    };
    EXPECT_EQ(want, texts(console));
    for (const std::string &line : want) EXPECT_EQ(1u, console.debugCount(line + "\n")) << line;
}

TEST_F(ObexTester, SubclassInheritsTheOtherMethods)
{
    const char *inherited[] = {"cant", "gimme", "gimmeback", "bang", "float", "symbol",
                               "anything", "myhiddenmess", "task", "complete", "notify"};
    for (const char *selector : inherited) {
        SCOPED_TRACE(selector);
        // Equal pointers mean that the subclass uses the superclass's function itself, not a copy
        // or a wrapper.
        EXPECT_EQ(class_method(tester_class, gensym(selector)),
                  class_method(subclass, gensym(selector)));
    }
    EXPECT_NE(class_method(tester_class, gensym("int")), class_method(subclass, gensym("int")));
    // Looking up fakebang on the superclass gives method_false rather than null, so a null test
    // would not show that only the subclass answers it.
    EXPECT_EQ(reinterpret_cast<method>(method_false),
              class_method(tester_class, gensym("fakebang")));
}

// Reads an attribute as text with a type letter before each atom, such as "i:7" or "s:wacky i:2".
// A failed read gives "(none)", which keeps it apart from an attribute that holds no atoms and
// gives "".
std::string attribute_value(void *x, const char *name)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, gensym(name), &count, &atoms) != ZOL_ERR_NONE) return "(none)";
    // The atoms are copied into the text before their memory, which belongs to the caller, is
    // released.
    std::string text = typed_text(std::vector<t_atom>(atoms, atoms + count));
    sysmem_freeptr(atoms);
    return text;
}

TEST_F(ObexTester, TypedConstructionStartsFromTheDefaults)
{
    // Two name and value pairs, four atoms in all. Just attrint and attrsym are set, so the other
    // four attributes must show their defaults, among them 5 for attrchar and an empty
    // attrintarray.
    t_atom args[4];
    atom_setsym(args, gensym("@attrint"));
    atom_setlong(args + 1, 7);
    atom_setsym(args + 2, gensym("@attrsym"));
    atom_setsym(args + 3, gensym("foo"));
    for (const char *classname : {"obex_tester", "obex_tester_subclass"}) {
        SCOPED_TRACE(classname);
        void *x = object_new_typed(gensym("nobox"), gensym(classname), 4, args);
        ASSERT_NE(nullptr, x);
        struct Case { const char *name; const char *value; };
        const Case cases[] = {
            {"attrchar", "i:5"},       {"attrint", "i:7"},
            {"attrfloat", "f:27"},     {"attrsym", "s:foo"},
            {"attrintarray", ""},      {"attratomarray", "s:wacky i:2 f:39 s:stuff"},
        };
        for (const Case &c : cases) EXPECT_EQ(c.value, attribute_value(x, c.name)) << c.name;
        EXPECT_EQ(1, attr_count_in_room(x, "attrchar"));  // one atom in lent room, counted
        object_free(x);
    }
}

TEST_F(ObexTester, ADictionaryArgumentSetsTheAttributes)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("attrchar"), 65);
    dictionary_appendfloat(d, gensym("attrfloat"), 1.5);
    t_atom three[3];
    // Fills in 10, 20 and 30.
    for (int i = 0; i < 3; ++i) atom_setlong(three + i, 10 * (i + 1));
    dictionary_appendatoms(d, gensym("attrintarray"), 3, three);
    t_atom arg;
    // The dictionary travels as a single object atom, so the argument count is 1 however many
    // entries it has.
    atom_setobj(&arg, d);
    void *x = object_new_typed(gensym("nobox"), gensym("obex_tester"), 1, &arg);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("i:65", attribute_value(x, "attrchar"));
    // Looks at the struct field as well: the 65 from the dictionary must be stored as the
    // character 'A'.
    EXPECT_EQ('A', static_cast<t_obex_tester *>(x)->attrchar);  // through its own setter
    EXPECT_EQ("f:1.5", attribute_value(x, "attrfloat"));
    EXPECT_EQ("i:10 i:20 i:30", attribute_value(x, "attrintarray"));
    // The caller's dictionary gained the defaults it lacked, and stays the caller's.
    EXPECT_EQ(1, dictionary_hasentry(d, gensym("attratomarray")));
    object_free(x);
    object_free(d);

    // Made from words, not atoms: nothing to apply.
    x = object_new(gensym("nobox"), gensym("obex_tester"), gensym("obex_tester"), word(0),
                   nullptr);
    ASSERT_NE(nullptr, x);
    // Zero, not the 5 that typed construction gives: on this path the defaults are not applied
    // either.
    EXPECT_EQ("i:0", attribute_value(x, "attrchar"));
    object_free(x);
}

TEST_F(ObexTester, AttributesCarryTheirStickyValuesAndMarks)
{
    struct Case { const char *attribute; const char *category; const char *anotherthing; };
    const Case cases[] = {
        {"attrchar", "group1", "so damn sticky"}, {"attrint", "group1", "so damn sticky"},
        {"attrfloat", "group2", "so damn sticky"}, {"attrsym", "group2", "so damn sticky"},
        {"attrintarray", nullptr, nullptr},        {"attratomarray", nullptr, nullptr},
    };
    for (t_class *c : {tester_class, subclass}) {
        for (const Case &row : cases) {
            SCOPED_TRACE(std::string(c->c_sym->s_name) + " " + row.attribute);
            t_symbol *name = gensym(row.attribute);
            ASSERT_NE(nullptr, class_attr_get(c, name));
            t_object *category = class_attr_attr_get(c, name, gensym("category"));
            t_object *another = class_attr_attr_get(c, name, gensym("anotherthing"));
            // A null category marks a row whose attribute must have neither of the two sticky
            // values.
            if (!row.category) {
                EXPECT_EQ(nullptr, category);
                EXPECT_EQ(nullptr, another);
                continue;
            }
            EXPECT_EQ(gensym(row.category),
                      object_attr_attr_getsym(tester, name, gensym("category")));
            EXPECT_EQ(gensym(row.anotherthing),
                      object_attr_attr_getsym(tester, name, gensym("anotherthing")));
        }
    }
    const char *saved[] = {"attrchar", "attrint"};
    for (const char *name : saved)
        EXPECT_EQ(1, object_attr_attr_getlong(tester, gensym(name), gensym("save"))) << name;
    EXPECT_EQ(0, object_attr_attr_getlong(tester, gensym("attrfloat"), gensym("save")));
    // This mark belongs to attratomarray alone of the two array attributes; it must not spread to
    // attrintarray.
    EXPECT_NE(nullptr, class_attr_attr_get(tester_class, gensym("attratomarray"),
                                           gensym("squigglestuff")));
    EXPECT_EQ(nullptr, class_attr_attr_get(tester_class, gensym("attrintarray"),
                                           gensym("squigglestuff")));
    // The attribute added by the subclass must not appear on its superclass.
    EXPECT_EQ(nullptr, class_attr_get(tester_class, gensym("anotherattrint")));
    EXPECT_NE(nullptr, class_attr_get(subclass, gensym("anotherattrint")));
    object_attr_setlong(sub, gensym("anotherattrint"), 44);
    // Reads the field directly to show that the setter reached the subclass's own storage.
    EXPECT_EQ(44, static_cast<t_obex_tester_subclass *>(sub)->anotherattrint);
}

TEST_F(ObexTester, MethodObjectsCarryTheirMarks)
{
    struct Case { const char *selector; const char *mark; t_atom_long want; };
    // The rows wanting 0 matter as much as those wanting 1: myhiddenmess is undocumented and
    // obsolete, and neither mark may show on anything, though both post the same kind of line.
    const Case cases[] = {
        {"cant", "documentable", 1},      {"cant", "undocumented", 0},
        {"myhiddenmess", "undocumented", 1}, {"myhiddenmess", "obsolete", 1},
        {"myhiddenmess", "documentable", 0}, {"anything", "undocumented", 0},
        {"anything", "obsolete", 0},
    };
    for (t_class *c : {tester_class, subclass}) {
        for (const Case &row : cases) {
            SCOPED_TRACE(std::string(c->c_sym->s_name) + " " + row.selector + " " + row.mark);
            t_object *method_object = class_getmethod_object(c, gensym(row.selector));
            // Has to hold for the subclass too, so method objects must be found for selectors it
            // merely inherits. The assertion stops the test before a null object is read.
            ASSERT_NE(nullptr, method_object);
            EXPECT_EQ(row.want, object_attr_getlong(method_object, gensym(row.mark)));
        }
    }
}

}  // namespace

}  // namespace obex_tester_test
}  // namespace
