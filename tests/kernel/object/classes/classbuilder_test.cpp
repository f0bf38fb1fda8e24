// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/shell/loading/loader.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_hashtab.h"
#include "zol_oldclass.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace classbuilder_test {

namespace {

// Methods are stored under one prototype; the cast goes through the generic function type.
template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

std::vector<std::string> calls;  // what the test methods received, in order

// The t_object has to come first, because allocated objects are cast to Thing and passed on as
// objects. value holds what thing_poke stored last, and obex is used by the SendBox tests, which
// give its offset to their class.
struct Thing {
    t_object ob;
    t_atom_long value;
    t_hashtab *obex;
};

// Records the call and makes no object; tests that need an instance get one from object_alloc.
void *thing_new(t_atom_long value)
{
    calls.push_back("new " + std::to_string(value));
    return nullptr;
}

void *other_new(t_atom_long value)
{
    calls.push_back("other " + std::to_string(value));
    return nullptr;
}

void thing_free(Thing *x)
{
    calls.push_back("free " + std::to_string(x->value));
}

// Stores n as well as recording it, so a test can look at the receiver afterwards. Several tests
// register it with other argument codes, but those only compare the pointer and never send the
// message.
void thing_poke(Thing *x, t_atom_long n)
{
    x->value = n;
    calls.push_back("poke " + std::to_string(n));
}

void thing_bang(Thing *)
{
    calls.push_back("bang");
}

// Only its address is used: a menu function that is not null makes setup refuse the class.
void *menu_function(void)
{
    return nullptr;
}

t_symbol *box()
{
    return gensym("box");
}

// Entry 0 of a class's message list carries the class pointer in m_sym instead of a selector,
// hence the cast. A holder that is still null gives null, so callers can check the result alone.
t_class *class_of(t_messlist *list)
{
    return list ? reinterpret_cast<t_class *>(list[0].m_sym) : nullptr;
}

// The class's own messages, entry 0 and the terminator left out.
std::vector<std::string> selectors(t_class *c)
{
    std::vector<std::string> names;
    // The order of the list is kept, so comparing with an expected vector checks the order of
    // adding as well as the names.
    for (t_messlist *entry = c->c_messlist + 1; entry->m_sym; ++entry)
        names.push_back(entry->m_sym->s_name);
    return names;
}

// Reads the argument codes as a zero-terminated string, one byte per code: ZOL_ARG_DEFLONG then
// ZOL_ARG_SYM reads "\5\3", and ZOL_ARG_GIMME reads "\10", octal for 8. "(none)" keeps a missing
// entry apart from an entry without codes, which gives "".
std::string codes_of(const t_messlist *entry)
{
    return entry ? std::string(entry->m_type) : "(none)";
}

// A definition as the loader pushes one: with an entry for the constructor.
void push_for_box_text(const char *name, int16_t path = 0, const char *filename = nullptr)
{
    const t_messlist constructor = {gensym(name), nullptr, {}};
    // Each push needs one classbuilder_finish in the same test, or TearDown finds a different
    // depth. A failing ASSERT leaves only this helper, so the calling test would still run on.
    ASSERT_EQ(ZOL_ERR_NONE, classbuilder_push(&constructor, gensym(name), path,
                                              filename ? gensym(filename) : nullptr));
}

// Frees the classes filed under these names, aliases before their class: a test's classes go
// with it, so its next run files classes of its own.
void free_classes(t_symbol *name_space, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        // A name with no class filed under it is skipped.
        if (t_class *c = class_getifloaded(name_space, gensym(name))) class_free(c);
    }
}

// Notes the number of pending definitions before a test and compares it afterwards, so a push left
// open is reported by the test that left it. The check is relative: it does not need the stack to
// be empty at the start.
class ClassBuilder : public testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        depth = classbuilder_depth();
    }
    void TearDown() override
    {
        EXPECT_EQ(depth, classbuilder_depth());  // every push was finished
        EXPECT_EQ(0, classbuilder_allocfailed());
    }
    int32_t depth = 0;
};

TEST_F(ClassBuilder, SetupMakesABoxClassWithoutAttributes)
{
    const char *name = "cbtest_setup";
    push_for_box_text(name);
    t_messlist *holder = nullptr;
    // The argument codes are variadic and end at the first 0. The two given here are expected
    // again as "\5\3", both in the class's constructor entry and in the creator's.
    t_messlist *entry = setup(&holder, as_method(thing_new), as_method(thing_free),
                              sizeof(Thing), nullptr, ZOL_ARG_DEFLONG, ZOL_ARG_SYM, 0);
    ASSERT_NE(nullptr, entry);
    // addbang names no class: it adds to the pending definition, so it belongs between setup and
    // classbuilder_finish.
    addbang(as_method(thing_bang));
    EXPECT_EQ(nullptr, holder);  // the list exists once the definition is finished
    classbuilder_finish(nullptr);

    t_class *c = class_of(holder);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(ZOL_CLASS_FLAG_BOX | ZOL_CLASS_FLAG_NOATTRIBUTES, c->c_flags);
    EXPECT_EQ(c, class_findbyname(box(), gensym(name)));
    EXPECT_EQ(gensym(name), c->c_sym);
    EXPECT_EQ(sizeof(Thing), c->c_size);
    EXPECT_EQ(as_method(thing_free), c->c_freefun);
    EXPECT_EQ(0, c->c_tiny);
    EXPECT_EQ(c->c_messlist, holder);
    // The test never adds sendbox; finishing a box class puts it after the class's own messages.
    EXPECT_EQ((std::vector<std::string>{"bang", "sendbox"}), selectors(c));
    // The count takes in entry 0 and the terminator: 2 messages + 2 = 4.
    EXPECT_EQ(4, c->c_messcount);
    EXPECT_EQ("\10", codes_of(class_findmess(c, gensym("sendbox"))));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(0, holder[0].m_type[i]);  // no "obex" marker

    ASSERT_NE(nullptr, c->c_newmess);
    EXPECT_EQ(as_method(thing_new), c->c_newmess->m_fun);
    EXPECT_EQ("\5\3", codes_of(c->c_newmess));
    // The constructor is filed twice, in the class's c_newmess and as an entry of the creator
    // under the class name. Both have to hold the same function and codes.
    t_messlist *made_by_creator = creator_findentry(gensym(name));
    ASSERT_NE(nullptr, made_by_creator);
    EXPECT_EQ(as_method(thing_new), made_by_creator->m_fun);
    EXPECT_EQ("\5\3", codes_of(made_by_creator));
    class_free(c);
}

TEST_F(ClassBuilder, ConstructorKeepsSixCodes)
{
    // Elements past the initializer are zero, so passing all nine always ends the variadic list:
    // {8, 0} goes out as 8 followed by zeros.
    struct Case { const char *name; int codes[9]; const char *want; };
    const Case cases[] = {
        {"cbtest_ctor_none", {0}, ""},
        {"cbtest_ctor_three", {1, 2, 3, 0}, "\1\2\3"},
        {"cbtest_ctor_gimme", {8, 0}, "\10"},
        {"cbtest_ctor_seven", {1, 2, 3, 4, 5, 6, 7, 0}, "\1\2\3\4\5\6"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        push_for_box_text(k.name);
        t_messlist *holder = nullptr;
        const int *v = k.codes;
        setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, v[0], v[1], v[2],
              v[3], v[4], v[5], v[6], v[7], v[8]);
        classbuilder_finish(nullptr);
        t_class *c = class_of(holder);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(k.want, codes_of(c->c_newmess));
        // Seven codes, 1 to 7, are cut to the first six, so the byte at index 6 must still be the
        // terminator.
        EXPECT_EQ(0, c->c_newmess->m_type[6]);
        EXPECT_EQ(k.want, codes_of(creator_findentry(gensym(k.name))));
        class_free(c);
    }
}

TEST_F(ClassBuilder, MessagesKeepSevenCodes)
{
    // A message keeps one code more than a constructor. The codes 1,1,1,1,1,1,2,3 lose their 3,
    // and the byte at index 7 stays 0 to end the string.
    struct Case { const char *selector; int codes[10]; const char *want; };
    const Case cases[] = {
        {"none", {0}, ""},
        {"three", {3, 1, 2, 0}, "\3\1\2"},
        {"seven", {1, 1, 1, 1, 1, 1, 2, 0}, "\1\1\1\1\1\1\2"},
        {"eight", {1, 1, 1, 1, 1, 1, 2, 3, 0}, "\1\1\1\1\1\1\2"},
    };
    push_for_box_text("cbtest_codes");
    t_messlist *holder = nullptr;
    setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
    for (const Case &k : cases) {
        const int *v = k.codes;
        addmess(as_method(thing_poke), k.selector, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                v[7], v[8], v[9]);
    }
    classbuilder_finish(nullptr);
    t_class *c = class_of(holder);
    ASSERT_NE(nullptr, c);
    // A second loop is needed because all the messages go into one definition, and they can be
    // looked up only after classbuilder_finish has made the class.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.selector);
        t_messlist *entry = class_findmess(c, gensym(k.selector));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(as_method(thing_poke), entry->m_fun);
        EXPECT_EQ(k.want, codes_of(entry));
        EXPECT_EQ(0, entry->m_type[7]);
    }
    class_free(c);
}

TEST_F(ClassBuilder, InletMessagesOutOfRangeUseInletOne)
{
    // floats picks addftx instead of addinx, and errors is the number of console lines expected.
    // Numbers 1 to 9 are kept; anything else is reported, yet the message is still added for inlet
    // 1: addinx with 10 gives "in1" and one error, addftx with 0 gives "ft1" and one error.
    struct Case { bool floats; int32_t n; const char *selector; const char *codes; size_t errors; };
    const Case cases[] = {
        {false, 1, "in1", "\1", 0}, {false, 5, "in5", "\1", 0}, {false, 9, "in9", "\1", 0},
        {false, 0, "in1", "\1", 1}, {false, 10, "in1", "\1", 1}, {false, -2, "in1", "\1", 1},
        {true, 2, "ft2", "\2", 0},  {true, 9, "ft9", "\2", 0},  {true, 0, "ft1", "\2", 1},
        {true, 10, "ft1", "\2", 1},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(n);
        std::string name = "cbtest_inlet_" + std::to_string(n++);
        push_for_box_text(name.c_str());
        t_messlist *holder = nullptr;
        setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
        // Created anew for each case and after setup, so the counts cover only what the add call
        // and the finish post.
        ConsoleCapture console;
        if (k.floats) {
            addftx(as_method(thing_poke), k.n);
        } else {
            addinx(as_method(thing_poke), k.n);
        }
        classbuilder_finish(nullptr);
        EXPECT_EQ(k.errors, console.count("inlet method out of range"));
        // Equal to the count above, so the range error is the only kind of line posted, and a
        // number in range posts nothing.
        EXPECT_EQ(k.errors, console.lines().size());
        for (const CapturedLine &line : console.lines()) EXPECT_EQ(POST_KIND_ERROR, line.kind);
        t_class *c = class_of(holder);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ((std::vector<std::string>{k.selector, "sendbox"}), selectors(c));
        EXPECT_EQ(k.codes, codes_of(class_findmess(c, gensym(k.selector))));
        class_free(c);
    }
}

TEST_F(ClassBuilder, SimpleMessagesHaveTheirCodes)
{
    push_for_box_text("cbtest_simple");
    t_messlist *holder = nullptr;
    setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
    addbang(as_method(thing_bang));
    addint(as_method(thing_poke));
    addfloat(as_method(thing_poke));
    classbuilder_finish(nullptr);
    t_class *c = class_of(holder);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ((std::vector<std::string>{"bang", "int", "float", "sendbox"}), selectors(c));
    struct Case { const char *selector; const char *codes; };
    // addint and addfloat are called without codes, yet their entries get one each, 1 for int and
    // 2 for float. bang takes no argument and has none.
    const Case cases[] = {{"bang", ""}, {"int", "\1"}, {"float", "\2"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.selector);
        EXPECT_EQ(k.codes, codes_of(class_findmess(c, gensym(k.selector))));
    }
    class_free(c);
}

TEST_F(ClassBuilder, MessageListGrowsPastItsFirstRoom)
{
    push_for_box_text("cbtest_many");
    t_messlist *holder = nullptr;
    setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
    std::vector<std::string> want;
    for (int i = 0; i < 25; ++i) {
        want.push_back("message" + std::to_string(i));
        addmess(as_method(thing_poke), want.back().c_str(), ZOL_ARG_LONG, 0);
    }
    classbuilder_finish(nullptr);
    // Appended after finishing, because sendbox comes last, behind the messages the test added
    // itself.
    want.push_back("sendbox");
    t_class *c = class_of(holder);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(want, selectors(c));
    // 25 added messages and sendbox make 26 names; with entry 0 and the terminator the count is
    // 28.
    EXPECT_EQ(static_cast<int32_t>(want.size()) + 2, c->c_messcount);
    class_free(c);
}

TEST_F(ClassBuilder, MenuFunctionRefusesTheClass)
{
    const char *name = "cbtest_ui";
    push_for_box_text(name);
    ConsoleCapture console;
    t_messlist *holder = nullptr;
    // Setup answers null, but the definition stays pushed. classbuilder_finish is still due, and
    // the addbang in between must neither make a class nor post a second line.
    EXPECT_EQ(nullptr, setup(&holder, as_method(thing_new), nullptr, sizeof(Thing),
                             as_method(menu_function), 0));
    addbang(as_method(thing_bang));
    classbuilder_finish(nullptr);

    auto lines = console.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    EXPECT_EQ("cbtest_ui: old user interface objects not supported", lines[0].text);
    EXPECT_EQ(nullptr, holder);
    // class_getifloaded only looks among the classes already filed. class_findbyname could ask the
    // loader for a name it does not find, which would blur this check.
    EXPECT_EQ(nullptr, class_getifloaded(box(), gensym(name)));
    EXPECT_EQ(nullptr, class_getifloaded(gensym("nobox"), gensym(name)));
    EXPECT_EQ(nullptr, creator_findentry(gensym(name)));
}

TEST_F(ClassBuilder, SetupWithoutConstructorEntryIsABug)
{
    // push tells two ways to lack a constructor entry apart: a definition pushed with a null
    // entry, and no definition pushed at all. Both must give the same bug line.
    struct Case { const char *name; bool push; };
    const Case cases[] = {{"cbtest_nonewmess", true}, {"cbtest_nodefinition", false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.push) {
            ASSERT_EQ(ZOL_ERR_NONE, classbuilder_push(nullptr, gensym(k.name), 0, nullptr));
        }
        // Taken after the push, so that the check below sees the finish remove exactly one
        // definition, or none when nothing was pushed.
        int32_t pending = classbuilder_depth();
        ConsoleCapture console;
        t_messlist *holder = nullptr;
        EXPECT_EQ(nullptr, setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr,
                                 ZOL_ARG_LONG, 0));
        auto lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(POST_KIND_BUG, lines[0].kind);
        EXPECT_EQ("extern class install: no newmess defined", lines[0].text);
        // Nothing is made: without its set-up the definition has no holder.
        if (k.push) classbuilder_finish(nullptr);
        EXPECT_EQ(pending - (k.push ? 1 : 0), classbuilder_depth());
        EXPECT_EQ(nullptr, holder);
        EXPECT_EQ(nullptr, class_getifloaded(box(), gensym(k.name)));
        EXPECT_EQ(nullptr, class_getifloaded(gensym("nobox"), gensym(k.name)));
    }
}

TEST_F(ClassBuilder, InternalClassIsFiledByItsBoxMark)
{
    struct Case { const char *name; bool box_class; const char *name_space; };
    const Case cases[] = {
        {"cbtest_internal_box", true, "box"},
        {"cbtest_internal_nobox", false, "nobox"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // SetUp clears the record once per test, so each round of the loop has to clear it again.
        calls.clear();
        t_symbol *name = gensym(k.name);
        ASSERT_EQ(ZOL_ERR_NONE, classbuilder_push(nullptr, name, 0, nullptr));
        // Unlike setup, this call works on a definition that was pushed without a constructor
        // entry.
        classbuilder_setup(name, as_method(thing_free), sizeof(Thing), 0);
        classbuilder_addmess(as_method(thing_poke), gensym("poke"), ZOL_ARG_LONG, 0);
        // Has to come before the finish, which reads the flag to choose the namespace. Without the
        // flag, and with path 0 and no creator entry, the class goes to nobox and gets no sendbox
        // message.
        if (k.box_class) classbuilder_addflags(ZOL_CLASS_FLAG_BOX);
        t_messlist *holder = nullptr;
        // classbuilder_setup takes no holder, so it is handed over here. Tests that call setup
        // have already given theirs and pass null.
        EXPECT_EQ(nullptr, classbuilder_finish(&holder));

        t_class *c = class_of(holder);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(c, class_getifloaded(gensym(k.name_space), name));
        EXPECT_EQ(gensym(k.name_space), class_namespace(c));
        std::vector<std::string> want = {"poke"};
        if (k.box_class) want.push_back("sendbox");
        EXPECT_EQ(want, selectors(c));
        EXPECT_EQ(nullptr, c->c_newmess->m_fun);  // made by its own code, not from box text

        auto *x = static_cast<Thing *>(object_alloc(c));
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c, object_class(x));
        // Arguments travel as pointer-sized values, so the 7 is cast to a pointer here and arrives
        // as the t_atom_long of thing_poke.
        object_method(x, gensym("poke"), reinterpret_cast<void *>(7));
        EXPECT_EQ(7, x->value);
        object_free(x);
        // object_alloc runs no constructor, so no "new" is recorded. The free method runs while
        // the object's fields are still readable, which is why it can report 7.
        EXPECT_EQ((std::vector<std::string>{"poke 7", "free 7"}), calls);
        class_free(c);
    }
}

TEST_F(ClassBuilder, RenamedClassAndItsAliases)
{
    push_for_box_text("cbtest_first_name");
    t_messlist *holder = nullptr;
    setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, ZOL_ARG_LONG, 0);
    // Renaming while the definition is pending replaces the pushed name everywhere: the class, its
    // constructor entry and the creator's entry all use the new name, and nothing is filed under
    // the first one.
    class_setname("cbtest_renamed", "cbtest_renamed_file");
    // alias answers the head of the alias list as it was before the call: null for the first
    // alias, then the record of cbtest_alias_a when cbtest_alias_b is added.
    void *first = alias("cbtest_alias_a");
    EXPECT_EQ(nullptr, first);
    EXPECT_NE(nullptr, alias("cbtest_alias_b"));  // the head before it
    classbuilder_finish(nullptr);

    t_class *c = class_of(holder);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(gensym("cbtest_renamed"), c->c_sym);
    EXPECT_EQ(gensym("cbtest_renamed_file"), c->c_filename);
    EXPECT_EQ(c, class_getifloaded(box(), gensym("cbtest_renamed")));
    EXPECT_EQ(nullptr, class_getifloaded(box(), gensym("cbtest_first_name")));
    EXPECT_EQ(gensym("cbtest_renamed"), c->c_newmess->m_sym);
    EXPECT_NE(nullptr, creator_findentry(gensym("cbtest_renamed")));
    EXPECT_EQ(nullptr, creator_findentry(gensym("cbtest_first_name")));
    for (const char *name : {"cbtest_alias_a", "cbtest_alias_b"}) {
        SCOPED_TRACE(name);
        t_class *copy = class_getifloaded(box(), gensym(name));
        ASSERT_NE(nullptr, copy);
        // An alias is a class object of its own, with its own name and the alias flag, but it
        // points to the same message list and constructor entry as the class it stands for.
        EXPECT_NE(c, copy);
        EXPECT_EQ(gensym(name), copy->c_sym);
        EXPECT_EQ(ZOL_CLASS_FLAG_ALIAS | ZOL_CLASS_FLAG_BOX,
                  copy->c_flags & (ZOL_CLASS_FLAG_ALIAS | ZOL_CLASS_FLAG_BOX));
        EXPECT_EQ(c->c_messlist, copy->c_messlist);
        EXPECT_EQ(c->c_newmess, copy->c_newmess);
    }
    // The copies share their lists with c, so they go first.
    free_classes(box(), {"cbtest_alias_a", "cbtest_alias_b"});
    class_free(c);
}

TEST_F(ClassBuilder, ClassFromAPathTakesItsFileNameAsAlias)
{
    // alias is the extra name expected, or null for none. cbtest_path_a_file.zxt64 loses its
    // suffix and differs from cbtest_path_a, so it is filed; cbtest_path_b.zxt64 becomes
    // cbtest_path_b, the class name itself.
    struct Case { const char *name; const char *file; const char *alias; };
    const Case cases[] = {
        {"cbtest_path_a", "cbtest_path_a_file.zxt64", "cbtest_path_a_file"},
        {"cbtest_path_b", "cbtest_path_b.zxt64", nullptr},  // the same once the suffix is gone
        {"cbtest_path_c", "cbtest_path_c", nullptr},
    };
    // A path other than 0 is enough to make a box class: no box flag is added here and no
    // constructor is pushed.
    const int16_t folder = -7;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(ZOL_ERR_NONE, classbuilder_push(nullptr, gensym(k.name), folder,
                                                  gensym(k.file)));
        classbuilder_setup(gensym(k.name), nullptr, sizeof(Thing), 0);
        t_messlist *holder = nullptr;
        classbuilder_finish(&holder);
        t_class *c = class_of(holder);
        ASSERT_NE(nullptr, c);
        EXPECT_TRUE(c->c_flags & ZOL_CLASS_FLAG_BOX);  // loaded from a folder: a box class
        EXPECT_EQ(folder, class_getpath(c));
        EXPECT_EQ(c, class_getifloaded(box(), gensym(k.name)));
        EXPECT_EQ("\10", codes_of(class_findmess(c, gensym("sendbox"))));
        // In the other cases the stripped file name equals the class name, so a lookup would find
        // c itself and prove nothing.
        if (k.alias) {
            t_class *copy = class_getifloaded(box(), gensym(k.alias));
            ASSERT_NE(nullptr, copy);
            EXPECT_EQ(c->c_messlist, copy->c_messlist);
            class_free(copy);
        }
        class_free(c);
    }
}

TEST_F(ClassBuilder, FileAliasNeedsANameOfItsOwn)
{
    // added tells whether the file name should become an alias. The class name is matched with and
    // without the suffix: cbtest_fa_same.zxt64 adds nothing for cbtest_fa_same, nor for
    // cbtest_fa_same.zxt64. A null file adds nothing either.
    struct Case { const char *file; const char *classname; bool added; };
    const Case cases[] = {
        {"cbtest_fa_file.zxt64", "cbtest_fa_class", true},
        {"cbtest_fa_same.zxt64", "cbtest_fa_same", false},
        {"cbtest_fa_same.zxt64", "cbtest_fa_same.zxt64", false},
        {nullptr, "cbtest_fa_class", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file ? k.file : "(null)");
        ASSERT_EQ(ZOL_ERR_NONE, classbuilder_push(nullptr, gensym("cbtest_fa"), 0, nullptr));
        classbuilder_filealias(k.file, k.classname);
        // alias answers the head of the list: the file alias when one was added.
        void *head = alias("cbtest_fa_probe");
        EXPECT_EQ(k.added, head != nullptr);
        // No class was set up; the definition exists only to hold the alias list, and the finish
        // takes it off the stack.
        classbuilder_finish(nullptr);
    }
}

TEST_F(ClassBuilder, FinishWithoutHolderAliasesTheClassOfTheFile)
{
    // registered is the name the class is filed under and aliased tells whether the pending alias
    // should find it. With no holder, the finish looks for a class named like the file without its
    // suffix: on the first run cbtest_nf_1.zxt64 leads to cbtest_nf_1, while
    // cbtest_nf_other_1.zxt64 finds nothing because the class is cbtest_nf_other_class_1.
    struct Case { const char *file; const char *registered; const char *alias; bool aliased; };
    const Case cases[] = {
        {"cbtest_nf", "cbtest_nf", "cbtest_nf_alias", true},
        {"cbtest_nf_other", "cbtest_nf_other_class", "cbtest_nf_other_alias", false},
    };
    static int run = 0;  // a class name is registered once: fresh names each run
    ZOL_FALSE_RESTRICT_BEGIN
    const std::string tail = "_" + std::to_string(++run);
    ZOL_FALSE_RESTRICT_END
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        const std::string file = k.file + tail + ".zxt64";
        const std::string registered = k.registered + tail;
        const std::string alias_name = k.alias + tail;
        push_for_box_text(registered.c_str(), 0, file.c_str());
        // Made and registered directly while the definition is pending, without setup, so the
        // definition itself knows nothing of this class.
        t_class *c = class_new(registered.c_str(), as_method(thing_new), nullptr, sizeof(Thing),
                               nullptr, 0);
        ASSERT_EQ(ZOL_ERR_NONE, class_register(box(), c));
        alias(alias_name.c_str());
        classbuilder_finish(nullptr);
        t_class *copy = class_getifloaded(box(), gensym(alias_name.c_str()));
        EXPECT_EQ(k.aliased, copy != nullptr);
        if (copy) { EXPECT_EQ(c->c_messlist, copy->c_messlist); }
        EXPECT_EQ(nullptr, creator_findentry(gensym(registered.c_str())));  // never set up
        if (copy) class_free(copy);
        class_free(c);
    }
}

TEST_F(ClassBuilder, NoinletMarksTheClass)
{
    push_for_box_text("cbtest_noinlet_pending");
    t_messlist *holder = nullptr;
    setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
    // With null the mark goes to the pending definition, so there is no class to answer; the
    // finish carries it over to c_noinlet.
    EXPECT_EQ(nullptr, class_noinlet(nullptr));  // the class is not made yet
    classbuilder_finish(nullptr);
    ASSERT_NE(nullptr, class_of(holder));
    EXPECT_EQ(1, class_of(holder)->c_noinlet);

    push_for_box_text("cbtest_noinlet_made");
    t_messlist *later = nullptr;
    setup(&later, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
    classbuilder_finish(nullptr);
    t_class *c = class_of(later);
    ASSERT_NE(nullptr, c);
    // Still 0, so the mark of the previous definition has not passed to this one.
    EXPECT_EQ(0, c->c_noinlet);
    // Given the holder of a finished class, the call marks that class at once and returns it.
    EXPECT_EQ(c, class_noinlet(later));
    EXPECT_EQ(1, c->c_noinlet);
    class_free(c);
    class_free(class_of(holder));
}

TEST_F(ClassBuilder, SetupAgainKeepsTheClassWithItsNewList)
{
    push_for_box_text("cbtest_again");
    t_messlist *holder = nullptr;
    setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
    addbang(as_method(thing_bang));
    classbuilder_finish(nullptr);
    t_class *c = class_of(holder);
    ASSERT_NE(nullptr, c);
    // Allocated before the second set-up, so its list pointer refers to the first message list and
    // not to the one that replaces it.
    auto *x = static_cast<Thing *>(object_alloc(c));  // made from the first list
    ASSERT_NE(nullptr, x);

    push_for_box_text("cbtest_again");
    // Saved now because finishing the second definition writes the new list into the same holder.
    t_messlist *first_list = holder;
    setup(&holder, as_method(thing_new), nullptr, sizeof(Thing), nullptr, 0);
    addint(as_method(thing_poke));
    classbuilder_finish(nullptr);
    EXPECT_NE(first_list, holder);
    EXPECT_EQ(c, class_of(holder));
    EXPECT_EQ(holder, c->c_messlist);
    // The new list replaces the old one and is not merged with it: bang, added the first time, is
    // gone.
    EXPECT_EQ((std::vector<std::string>{"int", "sendbox"}), selectors(c));
    EXPECT_EQ(c, class_getifloaded(box(), gensym("cbtest_again")));
    EXPECT_EQ(c, object_class(x));  // the old list still leads to the class
    object_free(x);
    class_free(c);
}

TEST_F(ClassBuilder, CreatorEntryMakesAKernelClassABoxClass)
{
    t_symbol *name = gensym("cbtest_by_creator");
    const t_messlist entry = {name, as_method(other_new), {ZOL_ARG_DEFLONG}};
    // Has to be in place before the finish. The push gives no constructor, the path is 0 and no
    // flag is added, so this entry alone makes it a box class, and its function and code 5 become
    // the class's constructor entry.
    ASSERT_NE(nullptr, creator_addentry(&entry));
    ASSERT_EQ(ZOL_ERR_NONE, classbuilder_push(nullptr, name, 0, nullptr));
    classbuilder_setup(name, nullptr, sizeof(Thing), 0);
    t_messlist *holder = nullptr;
    classbuilder_finish(&holder);
    t_class *c = class_of(holder);
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(c->c_flags & ZOL_CLASS_FLAG_BOX);
    EXPECT_EQ(c, class_getifloaded(box(), name));
    EXPECT_EQ(as_method(other_new), c->c_newmess->m_fun);
    EXPECT_EQ("\5", codes_of(c->c_newmess));
    class_free(c);
}

TEST_F(ClassBuilder, RegisteringInBoxTakesTheCreatorCodes)
{
    // known tells whether the creator gets an entry for the name before the class is registered.
    // Its codes replace the class's own only when the namespace is box as well: "\5\7" for
    // cbtest_reg_box, while the other two keep the ZOL_ARG_GIMME they were made with.
    struct Case { const char *name; const char *name_space; bool known; const char *codes; };
    const Case cases[] = {
        {"cbtest_reg_box", "box", true, "\5\7"},
        {"cbtest_reg_nobox", "nobox", true, "\10"},
        {"cbtest_reg_unknown", "box", false, "\10"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.known) {
            const t_messlist entry = {gensym(k.name), as_method(other_new),
                                      {ZOL_ARG_DEFLONG, ZOL_ARG_DEFSYM}};
            ASSERT_NE(nullptr, creator_addentry(&entry));
        }
        t_class *c = class_new(k.name, as_method(thing_new), nullptr, sizeof(Thing), nullptr,
                               ZOL_ARG_GIMME, 0);
        ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym(k.name_space), c));
        EXPECT_EQ(k.codes, codes_of(c->c_newmess));
        // Only the codes are taken over; the function stays the one given to class_new, not the
        // creator's other_new.
        EXPECT_EQ(as_method(thing_new), c->c_newmess->m_fun);
        class_free(c);
    }
}

TEST_F(ClassBuilder, NameTheCreatorMakesIsNotLoaded)
{
    const t_messlist entry = {gensym("cbtest_creator_only"), as_method(other_new), {}};
    ASSERT_NE(nullptr, creator_addentry(&entry));
    // loads is the number of loader calls expected. A null namespace acts like box here: a name
    // the creator can make is answered with null and without asking the loader.
    struct Case { const char *name_space; const char *name; int loads; };
    const Case cases[] = {
        {"box", "cbtest_creator_only", 0},
        {nullptr, "cbtest_creator_only", 0},
        {"nobox", "cbtest_creator_only", 1},  // another namespace: only a name
        {"box", "cbtest_creator_unknown", 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The loader's count runs on across tests, so only the difference is compared.
        t_atom_long asked = loader_loadclass_count();
        t_symbol *name_space = k.name_space ? gensym(k.name_space) : nullptr;
        EXPECT_EQ(nullptr, class_findbyname(name_space, gensym(k.name)));
        EXPECT_EQ(asked + k.loads, loader_loadclass_count());
    }
}

TEST_F(ClassBuilder, CreatorGrowsAndReplacesByName)
{
    t_object *creator = creator_object();
    ASSERT_NE(nullptr, creator);
    t_class *c = object_class(creator);
    ASSERT_NE(nullptr, c);
    std::vector<t_symbol *> names;
    // Adds enough entries to make the creator's list grow. The entry returned is checked at once
    // and not kept, because a later add may move the list.
    for (int i = 0; i < 70; ++i) {
        names.push_back(gensym(("cbtest_grow_" + std::to_string(i)).c_str()));
        const t_messlist entry = {names.back(), as_method(thing_new), {ZOL_ARG_LONG}};
        t_messlist *added = creator_addentry(&entry);
        ASSERT_NE(nullptr, added);
        EXPECT_EQ(names.back(), added->m_sym);
    }
    EXPECT_EQ(c, object_class(creator));  // the creator follows its moved list
    // An object's list pointer refers to entry 1, just after the class link, so it has to move
    // together with c_messlist when the list is reallocated.
    EXPECT_EQ(creator->o_messlist, c->c_messlist + 1);
    for (t_symbol *name : names) {
        SCOPED_TRACE(name->s_name);
        t_messlist *found = creator_findentry(name);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(as_method(thing_new), found->m_fun);
    }

    int32_t count = c->c_messcount;
    // Reuses a name already present: the function and codes of that entry change from thing_new
    // and a long to other_new and a float, and the count stays as it was.
    const t_messlist replacement = {names[3], as_method(other_new), {ZOL_ARG_FLOAT}};
    creator_addentry(&replacement);
    EXPECT_EQ(count, c->c_messcount);
    EXPECT_EQ(as_method(other_new), creator_findentry(names[3])->m_fun);
    EXPECT_EQ("\2", codes_of(creator_findentry(names[3])));

    EXPECT_EQ(nullptr, creator_addentry(nullptr));
    const t_messlist unnamed = {nullptr, as_method(other_new), {}};
    EXPECT_EQ(nullptr, creator_addentry(&unnamed));
    EXPECT_EQ(nullptr, creator_findentry(nullptr));
    EXPECT_EQ(nullptr, creator_findentry(gensym("cbtest_grow_none")));
}

TEST_F(ClassBuilder, CallOnTheCreatorHasNoObject)
{
    t_symbol *name = gensym("cbtest_creator_call");
    const t_messlist entry = {name, as_method(thing_new), {ZOL_ARG_LONG}};
    ASSERT_NE(nullptr, creator_addentry(&entry));
    t_atom argument;
    atom_setlong(&argument, 42);
    // The creator's methods are constructors, so the first argument is the 42 itself. An ordinary
    // message passes the object first, as thing_poke expects; done here, that would record a
    // pointer value instead.
    typedmess(creator_object(), name, 1, &argument);
    EXPECT_EQ((std::vector<std::string>{"new 42"}), calls);
}

TEST_F(ClassBuilder, NewestObjectIsReachedThroughItsSymbol)
{
    // The newest object is shared by the whole process, so it is put back at the end.
    t_object *was = creator_newest();
    // Only its address is used; it is never treated as a live object.
    t_object fake = {};
    struct Case { t_object *x; };
    const Case cases[] = {{&fake}, {nullptr}, {creator_object()}};
    for (const Case &k : cases) {
        creator_setnewest(k.x);
        EXPECT_EQ(k.x, creator_newest());
        // s_thing points to the record that holds the newest object, not to the object, so it
        // takes two steps to reach it. The record is there even when the newest object is null.
        auto *record = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(k.x, *record);
    }
    creator_setnewest(was);
}

// A box class of the older kind whose objects keep a per-object table, and a box to send to.
class SendBox : public ClassBuilder {
protected:
    // Makes three objects for each test from two classes that are built once and kept for the
    // process. The base SetUp runs first, so the push and finish inside the sender's initializer
    // fall within the depth check.
    void SetUp() override
    {
        ClassBuilder::SetUp();
        static t_class *receiver_class = [] {
            t_class *made = class_new("cbtest_box", nullptr, nullptr, sizeof(Thing), nullptr, 0);
            class_addmethod(made, as_method(thing_poke), "poke", ZOL_ARG_LONG, 0);
            class_register(gensym("nobox"), made);
            return made;
        }();
        static t_class *sender_class = [] {
            t_messlist *holder = nullptr;
            classbuilder_push(nullptr, gensym("cbtest_sender"), 0, nullptr);
            classbuilder_setup(gensym("cbtest_sender"), nullptr, sizeof(Thing), 0);
            classbuilder_addflags(ZOL_CLASS_FLAG_BOX);
            classbuilder_finish(&holder);
            t_class *made = class_of(holder);
            // Tells the class where in Thing the pointer to the per-object table lies; it is set
            // before any sender is allocated.
            class_obexoffset_set(made, offsetof(Thing, obex));
            return made;
        }();
        ASSERT_NE(nullptr, sender_class);
        receiver = static_cast<Thing *>(object_alloc(receiver_class));
        // The box being made is taken by the next box-class object allocated.
        gensym("#B")->s_thing = &receiver->ob;
        gensym("##fresh_#B##")->s_thing = &receiver->ob;
        boxed = static_cast<Thing *>(object_alloc(sender_class));
        // Cleared between the two allocations, so that unboxed is made without a box and can serve
        // for the refusal case.
        gensym("#B")->s_thing = nullptr;
        unboxed = static_cast<Thing *>(object_alloc(sender_class));
    }
    // The receiver is freed after the two senders, because boxed refers to it as its box. The base
    // checks run last.
    void TearDown() override
    {
        object_free(boxed);
        object_free(unboxed);
        object_free(receiver);
        ClassBuilder::TearDown();
    }
    Thing *receiver = nullptr;
    Thing *boxed = nullptr;
    Thing *unboxed = nullptr;
};

TEST_F(SendBox, SendsToTheBoxOrRefuses)
{
    t_atom number;
    t_atom empty;
    t_atom poke[2];
    atom_setlong(&number, 3);
    atom_setsym(&empty, gensym(""));
    atom_setsym(&poke[0], gensym("poke"));
    atom_setlong(&poke[1], 9);
    // has_box picks the sender and want is the result expected, -1 for a refusal. The message is
    // refused without a box, without atoms, or when the first atom is a number instead of a
    // selector.
    struct Case { const char *name; bool has_box; int32_t ac; t_atom *av; intptr_t want; };
    const Case cases[] = {
        {"no box", false, 2, poke, -1},
        {"no atoms", true, 0, nullptr, -1},
        {"number first", true, 1, &number, -1},
        {"empty selector", true, 1, &empty, -1},
        {"poke", true, 2, poke, ZOL_ERR_NONE},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        Thing *x = k.has_box ? boxed : unboxed;
        void *result = object_sendbox(&x->ob, gensym("sendbox"), k.ac, k.av);
        // The result is an error code carried in a pointer, so it is turned back into an integer
        // before comparing.
        EXPECT_EQ(k.want, reinterpret_cast<intptr_t>(result));
        if (k.want == ZOL_ERR_NONE) {
            // The first atom is the selector and the rest are its arguments: poke with 9 reaches
            // the box as thing_poke(receiver, 9).
            EXPECT_EQ((std::vector<std::string>{"poke 9"}), calls);
        } else {
            // A refusal must also leave the box untouched, not merely answer -1.
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(SendBox, IsAMessageOfEveryBoxClass)
{
    t_atom poke[2];
    atom_setsym(&poke[0], gensym("poke"));
    atom_setlong(&poke[1], 5);
    // Goes through the message list rather than calling object_sendbox directly. The entry's
    // single code 8 hands over the atoms as they are, so poke and 5 arrive together.
    typedmess(&boxed->ob, gensym("sendbox"), 2, poke);
    EXPECT_EQ(5, receiver->value);
    EXPECT_EQ((std::vector<std::string>{"poke 5"}), calls);
}

TEST(OldMemory, GetbytesGivesKernelBlocks)
{
    // made is false for size 0 only, for which getbytes answers null.
    struct Case { t_ptr_size size; bool made; };
    const Case cases[] = {{0, false}, {1, true}, {16, true}, {1000, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.size);
        char *block = getbytes(k.size);
        EXPECT_EQ(k.made, block != nullptr);
        if (!block) continue;
        EXPECT_EQ(k.size, sysmem_ptrsize(block));
        // Writes the last byte asked for. Size 0 has already left the loop, where k.size - 1 would
        // not be a valid index.
        block[k.size - 1] = 'x';
        ConsoleCapture console;
        freebytes(block, k.size);
        EXPECT_TRUE(console.debugTexts().empty());
    }
}

TEST(OldMemory, FreebytesRefusesWhatIsNotABlock)
{
    alignas(16) char not_a_block[64] = {};
    // Points to the middle of the array, so the 32 bytes on either side of it belong to the array
    // too.
    char *inside = not_a_block + 32;
    char want[96];
    // Built with %p from the same pointer, because the way a pointer is printed depends on the
    // platform's library.
    std::snprintf(want, sizeof want, "sysmem_freeptr: trying to free bad ptr %p\n",
                  static_cast<void *>(inside));
    ConsoleCapture console;
    // Null is accepted without any text, unlike the pointer freed next.
    freebytes(nullptr, 16);
    EXPECT_TRUE(console.debugTexts().empty());
    freebytes(inside, 16);
    // The complaint goes to the debug output once and not to the console, whose lines stay empty.
    EXPECT_EQ(1u, console.debugCount(want));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST(OldMemory, AppBuilderCallsDoNothing)
{
    ConsoleCapture console;
    // Both calls answer null and write to neither the console nor the debug output, with a null
    // alone or with further arguments.
    EXPECT_EQ(nullptr, appbuilder_keyword(nullptr));
    EXPECT_EQ(nullptr, appbuilder_register(nullptr, 1, "two"));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_TRUE(console.debugTexts().empty());
}

}  // namespace

}  // namespace classbuilder_test
}  // namespace
