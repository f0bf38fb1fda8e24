// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace class_test {

namespace {

// The t_object header has to be the first member, because the kernel and the tests treat a pointer
// to an instance as a pointer to its header.
struct Plain {
    t_object ob;
    t_atom_long value;
};

// A constructor that makes nothing. It only gives class_new a function to record; the test that
// needs an instance gets it from object_alloc, which doesn't depend on this result.
void *plain_new(void)
{
    return nullptr;
}

// These two return different values so that a test can tell which one ran, and their addresses
// tell which one a class has stored.
void *answer_one(Plain *) { return reinterpret_cast<void *>(1); }
void *answer_two(Plain *) { return reinterpret_cast<void *>(2); }

// The class comes back unregistered, and the caller decides whether to register it and when to
// free it. The final 0 ends the list of constructor argument codes, which is empty here.
t_class *make_class(const std::string &name)
{
    return class_new(name.c_str(), reinterpret_cast<method>(plain_new), nullptr, sizeof(Plain),
                     nullptr, 0);
}

int32_t entries_in_list(t_class *c)
{
    int32_t n = 0;
    // Counting starts at the second entry because the first one holds the class itself, and it
    // stops at the entry with a null symbol. A class with no methods of its own therefore counts
    // 1, for "classname".
    for (t_messlist *entry = c->c_messlist + 1; entry->m_sym; ++entry) ++n;
    return n;
}

TEST(Class, NewMakesClassEntryAndClassname)
{
    t_class *c = make_class("classtest_layout");
    ASSERT_NE(nullptr, c);
    // The symbol field of the first entry carries the class pointer, not a symbol. The list
    // pointer kept by an object starts one entry later, so code that has only the object can step
    // back to find its class.
    EXPECT_EQ(reinterpret_cast<t_symbol *>(c), c->c_messlist[0].m_sym);
    // Four bytes are compared as raw memory, so the test doesn't depend on a terminator after
    // them.
    EXPECT_EQ(0, std::memcmp(c->c_messlist[0].m_type, "obex", 4));
    EXPECT_EQ(gensym("classname"), c->c_messlist[1].m_sym);
    EXPECT_EQ(nullptr, c->c_messlist[2].m_sym);
    // The count includes both ends of the list: the class entry, "classname" and the closing null
    // entry make 3.
    EXPECT_EQ(3, c->c_messcount);
    EXPECT_EQ(gensym("classtest_layout"), class_nameget(c));
    EXPECT_EQ(gensym("classtest_layout"), c->c_filename);
    class_free(c);
}

TEST(Class, ConstructorCodesStopAfterWholeMessageCodes)
{
    struct Case { const char *name; int codes[8]; const char *want; };
    // The strings are octal, so "\10" is the single byte 8. In the second case 8 ends the list and
    // the 1 and 2 after it are dropped. In the third, seven codes are given and six are kept.
    const Case cases[] = {
        {"classtest_codes_a", {1, 2, 3, 0}, "\1\2\3"},
        {"classtest_codes_b", {8, 1, 2, 0}, "\10"},
        {"classtest_codes_c", {1, 1, 1, 1, 1, 1, 1, 0}, "\1\1\1\1\1\1"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // All eight numbers are passed in each case. The first 0 among them ends the argument
        // list, and the ones behind it go unread.
        t_class *c = class_new(k.name, reinterpret_cast<method>(plain_new), nullptr,
                               sizeof(Plain), nullptr, k.codes[0], k.codes[1], k.codes[2],
                               k.codes[3], k.codes[4], k.codes[5], k.codes[6], k.codes[7]);
        ASSERT_NE(nullptr, c);
        EXPECT_STREQ(k.want, c->c_newmess->m_type);
        class_free(c);
    }
}

TEST(Class, AddingAMethodTwiceKeepsOneEntry)
{
    t_class *c = make_class("classtest_twice");
    class_addmethod(c, reinterpret_cast<method>(answer_one), "ask", ZOL_ARG_CANT, 0);
    int32_t count = c->c_messcount;
    class_addmethod(c, reinterpret_cast<method>(answer_two), "ask", ZOL_ARG_CANT, 0);
    EXPECT_EQ(count, c->c_messcount);
    // The function is looked up both through the message list and through the method object.
    // Adding the method again has to update the two together, or callers would get different
    // functions depending on the path they take.
    EXPECT_EQ(reinterpret_cast<method>(answer_two), class_method(c, gensym("ask")));
    EXPECT_EQ(reinterpret_cast<method>(answer_two),
              method_object_getmethod(class_getmethod_object(c, gensym("ask"))));
    class_free(c);
}

// A method added again keeps the marks its method object carried, with or without a
// superclass; only an inherited one is marked as overridden.
TEST(Class, AddingAMethodAgainKeepsItsMarks)
{
    t_class *base = make_class("classtest_marks_base");
    for (bool inherited : {false, true}) {
        SCOPED_TRACE(inherited);
        t_class *c = make_class(inherited ? "classtest_marks_sub" : "classtest_marks_own");
        // In the inherited case "ask" is added to the base before class_subclass runs, and the
        // subclass gets it from there. In the other case the class holds it from the start and the
        // base plays no part.
        if (inherited) {
            class_addmethod(base, reinterpret_cast<method>(answer_one), "ask", ZOL_ARG_CANT, 0);
            class_subclass(base, c);
        } else {
            class_addmethod(c, reinterpret_cast<method>(answer_one), "ask", ZOL_ARG_CANT, 0);
        }
        t_object *before = class_getmethod_object(c, gensym("ask"));
        ASSERT_NE(nullptr, before);
        t_atom one;
        atom_setlong(&one, 1);
        // The mark is put on the method object itself, not on the class. Replacing the method
        // makes the new object the one that is looked up, so the mark survives only if it is
        // carried over.
        ASSERT_EQ(ZOL_ERR_NONE,
                  object_addattr(before, attribute_new_atoms("undocumented", gensym("long"), 0,
                                                             1, &one)));
        class_addmethod(c, reinterpret_cast<method>(answer_two), "ask", ZOL_ARG_CANT, 0);
        t_object *after = class_getmethod_object(c, gensym("ask"));
        ASSERT_NE(nullptr, after);
        EXPECT_EQ(reinterpret_cast<method>(answer_two), method_object_getmethod(after));
        EXPECT_EQ(1, object_attr_getlong(after, gensym("undocumented")));
        EXPECT_EQ(inherited ? 1 : 0, object_attr_getlong(after, gensym("overridden")));
        // The subclass is freed inside the loop, before the base it was built on.
        class_free(c);
    }
    class_free(base);
}

// A mark the class gives every new method (its sticky ones) wins over the same mark carried by
// the method object the new one replaces; marks only the old one had are still kept.
TEST(Class, AddingAMethodAgainTakesTheNewMarksOverTheOld)
{
    t_class *c = make_class("classtest_marks_sticky");
    auto mark = [](const char *name, t_atom_long value) {
        t_atom a;
        atom_setlong(&a, value);
        return attribute_new_atoms(name, gensym("long"), 0, 1, &a);
    };
    class_addmethod(c, reinterpret_cast<method>(answer_one), "ask", ZOL_ARG_CANT, 0);
    t_object *before = class_getmethod_object(c, gensym("ask"));
    ASSERT_NE(nullptr, before);
    // The old method object gets "undocumented" 1 and "obsolete" 1, while the class's sticky mark
    // says "undocumented" 0. After the replacement the expected values are 0 from the sticky mark
    // and 1 carried over from the old object.
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(before, mark("undocumented", 1)));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(before, mark("obsolete", 1)));
    // The sticky mark is set after the first class_addmethod, so it applies to the second one only
    // and the two values really compete.
    ASSERT_EQ(ZOL_ERR_NONE,
              class_sticky(c, gensym("sticky_method"), gensym("undocumented"),
                           mark("undocumented", 0)));
    class_addmethod(c, reinterpret_cast<method>(answer_two), "ask", ZOL_ARG_CANT, 0);
    t_object *after = class_getmethod_object(c, gensym("ask"));
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(0, object_attr_getlong(after, gensym("undocumented")));
    EXPECT_EQ(1, object_attr_getlong(after, gensym("obsolete")));
    class_free(c);
}

TEST(Class, SeventhCodeIsKeptAndReported)
{
    ConsoleCapture capture;
    t_class *c = make_class("classtest_many");
    // Seven codes are one more than the limit. Unlike the constructor, which drops the seventh, a
    // method keeps all seven and posts one message about it.
    class_addmethod(c, reinterpret_cast<method>(answer_one), "many", 1, 2, 3, 1, 2, 3, 4, 0);
    EXPECT_EQ(1u, capture.count("class_addmethod: too many args!"));
    EXPECT_STREQ("\1\2\3\1\2\3\4", class_findmess(c, gensym("many"))->m_type);
    class_free(c);
}

TEST(Class, LongListsAreSearchedThroughTheMethodTable)
{
    t_class *c = make_class("classtest_long");
    for (int i = 0; i < 25; ++i) {
        ZOL_FALSE_RESTRICT_BEGIN
        std::string name = "m" + std::to_string(i);
        ZOL_FALSE_RESTRICT_END
        class_addmethod(c, reinterpret_cast<method>(answer_one), name.c_str(), ZOL_ARG_CANT, 0);
    }
    // Before registration the answer is an entry inside the class's own list, which the two range
    // checks confirm.
    t_messlist *linear = class_findmess(c, gensym("m17"));
    ASSERT_NE(nullptr, linear);
    EXPECT_GE(linear, c->c_messlist);
    EXPECT_LT(linear, c->c_messlist + c->c_messcount);  // before registration: the list

    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), c));
    t_messlist *through_table = class_findmess(c, gensym("m17"));
    ASSERT_NE(nullptr, through_table);
    // After registration the entry lies outside the list's memory, so the look-up took another
    // path. Symbol and function must still match the list's entry, while the address may differ,
    // so callers shouldn't compare entry pointers.
    EXPECT_TRUE(through_table < c->c_messlist || through_table >= c->c_messlist + c->c_messcount);
    EXPECT_EQ(linear->m_sym, through_table->m_sym);
    EXPECT_EQ(linear->m_fun, through_table->m_fun);
    EXPECT_EQ(nullptr, class_findmess(c, gensym("absent")));
    class_free(c);
}

TEST(Class, MethodsAddedWhileObjectsLiveKeepThemWhole)
{
    t_class *c = make_class("classtest_growing_live");
    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), c));
    auto *x = static_cast<t_object *>(object_alloc(c));
    ASSERT_NE(nullptr, x);
    // The object keeps the list pointer it was made with. When the class outgrows that block and
    // moves its list, the object is not updated, as the ASSERT_NE after the loop confirms.
    const t_messlist *made_with = x->o_messlist;
    for (int i = 0; i < 40; ++i) {  // the list moves several times
        std::string name = "late" + std::to_string(i);
        class_addmethod(c, reinterpret_cast<method>(answer_two), name.c_str(), ZOL_ARG_CANT, 0);
    }
    ASSERT_NE(made_with, c->c_messlist + 1);
    // The class is found through the entry in front of the object's old list pointer. That older
    // block must therefore stay readable, with its class entry correct, for as long as the object
    // lives.
    EXPECT_EQ(c, object_class(x));  // read through the object's own list pointer
    EXPECT_EQ(gensym("classtest_growing_live"), object_classname(x));
    // "late39" was added last, after the list had moved, so message look-up has to use the class's
    // current methods and not the old block the object points into.
    EXPECT_EQ(reinterpret_cast<void *>(2), object_method(x, gensym("late39")));
    object_free(x);
    class_free(c);
}

TEST(Class, MethodsOnlyFlagAddsNoListEntries)
{
    t_class *c = make_class("classtest_methodsonly");
    // With this flag set, class_addmethod makes a method object but no list entry, so the method
    // can be found by class_getmethod_object while the list stays at one entry.
    c->c_flags |= ZOL_CLASS_FLAG_METHODS_ONLY;
    class_addmethod(c, reinterpret_cast<method>(answer_one), "hidden", ZOL_ARG_CANT, 0);
    EXPECT_EQ(1, entries_in_list(c));  // "classname" only
    EXPECT_NE(nullptr, class_getmethod_object(c, gensym("hidden")));
    // This call adds a list entry in spite of the flag. The flag must be set again afterwards, or
    // later class_addmethod calls would start filling the list.
    class_addmethod_messlist(c, reinterpret_cast<method>(answer_two), "shown", ZOL_ARG_CANT, 0);
    EXPECT_EQ(2, entries_in_list(c));
    EXPECT_TRUE(c->c_flags & ZOL_CLASS_FLAG_METHODS_ONLY);
    class_free(c);
}

TEST(Class, MessAndMethodFallbacks)
{
    t_class *c = make_class("classtest_fallbacks");
    // A missing method answers a callable function rather than null, so the result can be called
    // without a check. "free" has a fallback of its own, object_free, although the class never
    // added it. A null class is answered the same way instead of being dereferenced.
    EXPECT_EQ(reinterpret_cast<method>(method_false), class_method(c, gensym("nothing")));
    EXPECT_EQ(reinterpret_cast<method>(object_free), class_method(c, gensym("free")));
    EXPECT_EQ(gensym("free"), class_mess(c, gensym("free"))->m_sym);
    EXPECT_EQ(gensym("nonmethod"), class_mess(nullptr, gensym("x"))->m_sym);
    EXPECT_EQ(reinterpret_cast<method>(method_false), class_method(nullptr, gensym("x")));
    class_free(c);
}

// A second class under a taken name is refused in every namespace, the first one staying
// registered; the refused class is left as it was given, so its maker can free it.
TEST(ClassRegister, DuplicatesAreRefusedAndLeftToTheirMaker)
{
    static int run = 0;  // fresh names each time the test runs in this process
    ++run;
    for (const char *space : {"nobox", "box"}) {
        SCOPED_TRACE(space);
        std::string name =
            std::string("classtest_dup_") + space + "_" + std::to_string(run);
        t_class *first = make_class(name);
        t_class *second = make_class(name);
        // The extra method makes the second class's list differ from that of the first, and the
        // entry count taken next is the state a refused registration has to leave behind.
        class_addmethod(second, reinterpret_cast<method>(answer_two), "ask", ZOL_ARG_CANT, 0);
        const int32_t entries = entries_in_list(second);
        t_symbol *name_space = gensym(space);
        ASSERT_EQ(ZOL_ERR_NONE, class_register(name_space, first));
        EXPECT_EQ(ZOL_ERR_DUPLICATE, class_register(name_space, second));
        EXPECT_EQ(first, class_findbyname(name_space, gensym(name.c_str())));
        EXPECT_EQ(name_space, class_namespace(first));
        // Registering in "box" sets the box flag and adds "sendbox". The refusal has to come
        // before either is done, so the second class shows neither of them and no namespace.
        EXPECT_EQ(0u, second->c_flags & ZOL_CLASS_FLAG_BOX);
        EXPECT_EQ(entries, entries_in_list(second));
        EXPECT_EQ(nullptr, class_findmess(second, gensym("sendbox")));
        EXPECT_EQ(gensym(""), class_namespace(second));
        EXPECT_EQ(ZOL_ERR_NONE, class_free(second));
        // Both classes have the same name, so freeing the refused one must not take out the table
        // entry that belongs to the first.
        EXPECT_EQ(first, class_findbyname(name_space, gensym(name.c_str())));
        class_free(first);
    }
}

// With the kernel debug flag on, each registration is posted; with it off, nothing is.
TEST(ClassRegister, DebugFlagPostsEachRegistration)
{
    for (int32_t on : {0, 1}) {
        SCOPED_TRACE(on);
        std::string name = "classtest_debugpost_" + std::to_string(on);
        t_class *c = make_class(name);
        ConsoleCapture capture;
        // The debug flag is shared by the whole process, so it is switched off again right after
        // the call. The registration is checked with EXPECT and not ASSERT, so a failure there
        // doesn't skip the reset.
        registry_setdebug(on);
        EXPECT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), c));
        registry_setdebug(0);
        EXPECT_EQ(on ? 1u : 0u, capture.count("registering class " + name + " in nobox"));
        class_free(c);
    }
}

TEST(ClassRegister, BadArguments)
{
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_register(gensym("nobox"), nullptr));
    EXPECT_EQ(nullptr, class_findbyname(gensym("nobox"), nullptr));
    EXPECT_EQ(nullptr, class_new(nullptr, nullptr, nullptr, 16, nullptr, 0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_addmethod(nullptr, nullptr, "x", 0));
}

TEST(ClassLookup, CaseFreeAndSuffixedNames)
{
    // Registered once per process: a second class of the name would be refused.
    t_class *metro = class_getifloaded(gensym("box"), gensym("classtest_metro"));
    if (!metro) {
        metro = make_class("classtest_metro");
        ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("box"), metro));
    }
    EXPECT_TRUE(class_is_box(metro));
    ASSERT_NE(nullptr, class_findmess(metro, gensym("sendbox")));  // every box class gets it
    EXPECT_EQ(ZOL_ARG_GIMME, class_findmess(metro, gensym("sendbox"))->m_type[0]);
    struct Case { const char *name; bool casefree; t_class *want; };
    // One ".zxt64" ending is taken off before the name is compared, but a name that goes on after
    // it, such as "classtest_metro.zxt64.old", finds nothing. Upper and lower case matter unless
    // the case-free look-up is used, which handles the ending too.
    const Case cases[] = {
        {"classtest_metro", false, metro},
        {"classtest_metro.zxt64", false, metro},
        {"Classtest_Metro", false, nullptr},
        {"Classtest_Metro", true, metro},
        {"CLASSTEST_METRO.zxt64", true, metro},
        {"classtest_metro.zxt64.old", true, nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_symbol *name = gensym(k.name);
        t_class *got = k.casefree ? class_getifloaded_casefree(gensym("box"), name)
                                  : class_getifloaded(gensym("box"), name);
        EXPECT_EQ(k.want, got);
    }
    class_free(metro);
}

// Finding a class by name answers what the namespace holds at the time, however it changed
// since the last time: taken out or put back through its table, registered later, or filed
// under a namespace made after a look-up found nothing.
TEST(ClassLookup, FindsWhatTheNamespaceHoldsNow)
{
    t_symbol *space = gensym("classtest_keptspace");
    t_symbol *name = gensym("classtest_kept");
    t_class *first = make_class("classtest_kept");
    ASSERT_EQ(ZOL_ERR_NONE, class_register(space, first));
    EXPECT_EQ(first, class_getifloaded(space, name));
    // The same question is asked twice with no change in between, so an answer remembered from the
    // first look-up must equal a fresh one. The steps below then change the table directly, after
    // which a remembered answer would be out of date.
    EXPECT_EQ(first, class_getifloaded(space, name));
    t_hashtab *table = class_namespace_fromsym(space);
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(table, name));
    EXPECT_EQ(nullptr, class_getifloaded(space, name));
    t_class *second = make_class("classtest_kept");
    // The class is filed by hand without class_register. The cast is there because the table's
    // values are typed as objects, and the data flag marks the entry as not being one.
    hashtab_storeflags(table, name, reinterpret_cast<t_object *>(second), ZOL_OBJ_FLAG_DATA);
    EXPECT_EQ(second, class_getifloaded(space, name));
    EXPECT_EQ(second, class_getifloaded_casefree(space, gensym("ClassTest_Kept")));

    t_symbol *later = gensym("classtest_laterspace");
    // Asking for a namespace that doesn't exist yet must not fix the answer at null: the third
    // class is registered there next and has to be found.
    EXPECT_EQ(nullptr, class_getifloaded(later, name));
    t_class *third = make_class("classtest_kept");
    ASSERT_EQ(ZOL_ERR_NONE, class_register(later, third));
    EXPECT_EQ(third, class_getifloaded(later, name));
    EXPECT_EQ(second, class_getifloaded(space, name));
    // By now the name in this namespace leads to the second class. Freeing the first may only
    // remove an entry that points to the first itself, not whatever is filed under its name.
    class_free(first);  // no namespace holds it any more
    EXPECT_EQ(second, class_getifloaded(space, name));
    class_free(second);
    class_free(third);
}

TEST(ClassLookup, NamespaceListsItsClasses)
{
    t_class *c = make_class("classtest_listed");
    class_register(gensym("classtest_space"), c);
    int32_t count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, class_namespace_getclassnames(gensym("classtest_space"), &count,
                                                          &names));
    ASSERT_EQ(1, count);
    EXPECT_EQ(gensym("classtest_listed"), names[0]);
    // Only the array of names belongs to the caller. The symbols in it come from the symbol table
    // and are not freed here.
    sysmem_freeptr(names);
    class_free(c);
}

TEST(ClassAlias, BoxAliasSharesTheListWithoutANamespaceOfItsOwn)
{
    t_class *c = make_class("classtest_aliased");
    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("box"), c));
    ASSERT_EQ(ZOL_ERR_NONE, class_alias(c, gensym("classtest_alias")));
    t_class *alias = class_getifloaded(gensym("box"), gensym("classtest_alias"));
    ASSERT_NE(nullptr, alias);
    EXPECT_NE(c, alias);
    EXPECT_TRUE(alias->c_flags & ZOL_CLASS_FLAG_ALIAS);
    // The alias is a separate class record that points at the same message list, so methods are
    // not copied for it.
    EXPECT_EQ(c->c_messlist, alias->c_messlist);
    EXPECT_EQ(gensym("box"), class_namespace(alias));  // the shared extra table: the original's
    EXPECT_EQ(ZOL_ERR_DUPLICATE, class_alias(c, gensym("classtest_alias")));
    class_free(alias);  // before the class whose lists it shares
    class_free(c);
}

// A freed class leaves the namespaces that filed it, so no look-up answers the freed record and
// its name can be registered again; another class of that name in another namespace stays.
TEST(ClassRegister, AFreedClassLeavesItsNamespaces)
{
    t_symbol *name = gensym("classtest_freed");
    t_symbol *other_space = gensym("classtest_freedother");
    // A class with the same name stays registered in another namespace for the whole test, to show
    // that freeing removes entries by class and not by name alone.
    t_class *other = make_class("classtest_freed");
    ASSERT_EQ(ZOL_ERR_NONE, class_register(other_space, other));
    for (const char *space : {"nobox", "box", "classtest_freedspace"}) {
        SCOPED_TRACE(space);
        t_symbol *name_space = gensym(space);
        t_class *c = make_class("classtest_freed");
        ASSERT_EQ(ZOL_ERR_NONE, class_register(name_space, c));
        ASSERT_EQ(c, class_getifloaded(name_space, name));
        class_free(c);
        EXPECT_EQ(nullptr, class_getifloaded(name_space, name));
        EXPECT_EQ(other, class_getifloaded(other_space, name));
        // Registering the name again would answer a duplicate error if the freed class had left
        // its entry behind.
        t_class *again = make_class("classtest_freed");
        EXPECT_EQ(ZOL_ERR_NONE, class_register(name_space, again));
        EXPECT_EQ(again, class_getifloaded(name_space, name));
        class_free(again);
    }
    t_class *aliased = make_class("classtest_freedaliased");
    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("box"), aliased));
    ASSERT_EQ(ZOL_ERR_NONE, class_alias(aliased, gensym("classtest_freedalias")));
    t_class *alias = class_getifloaded(gensym("box"), gensym("classtest_freedalias"));
    ASSERT_NE(nullptr, alias);
    // Freeing the alias removes the alias's name only. The original keeps its entry, although both
    // records share their lists.
    class_free(alias);
    EXPECT_EQ(nullptr, class_getifloaded(gensym("box"), gensym("classtest_freedalias")));
    EXPECT_EQ(aliased, class_getifloaded(gensym("box"), gensym("classtest_freedaliased")));
    class_free(aliased);
    class_free(other);
}

TEST(ClassExtra, StoreLookupAndPath)
{
    t_class *c = make_class("classtest_extra");
    t_symbol *value = gensym("v");
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_extra_store(nullptr, gensym("k"), nullptr));
    // The stored value is a symbol cast to an object pointer. The data flag says it is plain data,
    // and the look-up has to return the same pointer unchanged.
    EXPECT_EQ(ZOL_ERR_NONE, class_extra_storeflags(c, gensym("k"),
                                                   reinterpret_cast<t_object *>(value),
                                                   ZOL_OBJ_FLAG_DATA));
    EXPECT_EQ(value, class_extra_lookup(c, gensym("k")));
    EXPECT_EQ(nullptr, class_extra_lookup(c, gensym("absent")));
    // 0 and -7 are both stored and returned as they are, so neither zero nor a negative number may
    // be used to mean that no path was set.
    EXPECT_EQ(ZOL_ERR_NONE, class_setpath(c, 0));
    EXPECT_EQ(0, class_getpath(c));
    EXPECT_EQ(ZOL_ERR_NONE, class_setpath(c, -7));
    EXPECT_EQ(-7, class_getpath(c));
    class_free(c);
}

TEST(ClassExtra, TypedWrapperKeepsCodes)
{
    t_class *c = make_class("classtest_wrapper");
    // The codes for a long and a symbol are stored as the bytes 1 and 3, and the closing 0 only
    // ends the list. A wrapper is found by its own name, and an unknown name answers null.
    EXPECT_EQ(ZOL_ERR_NONE, class_addtypedwrapper(c, reinterpret_cast<method>(answer_one), "new",
                                                  ZOL_ARG_LONG, ZOL_ARG_SYM, 0));
    t_messlist *entry = class_typedwrapper_get(c, gensym("new"));
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("\1\3", entry->m_type);
    EXPECT_EQ(nullptr, class_typedwrapper_get(c, gensym("other")));
    class_free(c);
}

}  // namespace

}  // namespace class_test
}  // namespace
