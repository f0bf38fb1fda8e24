// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute arguments ("@name values") and dictionaries applied to an object: grouping of
   values, refusals with their console texts, copying arguments into a dictionary, applying a
   dictionary (box attributes, "style", strings and atom arrays) and the marks it leaves. */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/object/attr_support.h"
#include "kernel/object/attributes/attr_internal.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_string.h"

namespace {
namespace attr_args_test {

namespace {

using namespace attrtest;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

std::vector<std::string> sets;

t_zol_err recording_setter(void *, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    auto *name = static_cast<t_symbol *>(object_method(attribute, sym("getname")));
    sets.push_back(std::string(name->s_name) + " [" +
                   typed_text(std::vector<t_atom>(av, av + ac)) + "]");
    return ZOL_ERR_NONE;
}

struct Args {
    t_object ob;
    struct hashtab *obex;
    int32_t level;
    t_symbol *label;
    t_atom list[4];
    t_object *whole;
};

/* "attrtest_args": "size" and "color" record their sets; "hidden" may not be set by users;
   "level", "label", "list", "whole" (an object attribute that takes atom arrays whole), a
   "style" and a box attribute "boxy". */
t_class *args_class()
{
    static t_class *made = [] {
        t_class *c = class_new("attrtest_args", nullptr, nullptr, sizeof(Args), nullptr, 0);
        class_obexoffset_set(c, offsetof(Args, obex));
        auto record = reinterpret_cast<method>(recording_setter);
        class_addattr(c, attribute_new("size", sym("long"), 0, nullptr, record));
        class_addattr(c, attribute_new("color", sym("float64"), 0, nullptr, record));
        class_addattr(c, attribute_new("hidden", sym("long"), ZOL_ATTR_USER_NOT_WRITABLE,
                                       nullptr, record));
        class_addattr(c, attribute_new("style", sym("symbol"), 0, nullptr, record));
        class_addattr(c, attribute_new("boxy", sym("long"), ZOL_ATTR_BOX, nullptr, record));
        add_offset(c, "level", "long", offsetof(Args, level));
        add_offset(c, "label", "symbol", offsetof(Args, label));
        add_array(c, "list", "atom", 4, offsetof(Args, list), 0);
        add_offset(c, "whole", "object", offsetof(Args, whole));
        t_atom one = long_atom(1);
        class_attr_addattr(c, sym("whole"),
                           attribute_new_atoms("atomarray", sym("long"), 0, 1, &one));
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

Owned<Args> make_args()
{
    return Owned<Args>(static_cast<Args *>(object_alloc(args_class())));
}

TEST(AttrArgs, OffsetOfTheFirstAttributeArgument)
{
    struct Case {
        std::vector<t_atom> atoms;
        int32_t want;
    };
    const Case cases[] = {
        {atom_list({1, 2, "@size", 3, 4, "@color"}), 2},
        {{sym_atom("@size")}, 0},
        {{long_atom(1), sym_atom("@"), long_atom(2)}, 3},  // "@" alone names nothing
        {{sym_atom("plain"), float_atom(1)}, 2},
        {{}, 0},
    };
    for (const Case &c : cases) {
        std::vector<t_atom> atoms = c.atoms;
        SCOPED_TRACE(typed_text(atoms));
        EXPECT_EQ(c.want, attr_args_offset(static_cast<int16_t>(atoms.size()), atoms.data()));
    }
    EXPECT_EQ(5, attr_args_offset(5, nullptr));
}

TEST(AttrArgs, ProcessSendsEachNameWithItsValues)
{
    Owned<Args> x = make_args();
    std::vector<t_atom> atoms =
        atom_list({1, 2, "@size", 3, 4, "@color", "@level", 6, "@", "stays"});
    sets.clear();
    attr_args_process(x.get(), static_cast<int16_t>(atoms.size()), atoms.data());
    EXPECT_EQ((std::vector<std::string>{"size [i:3 i:4]", "color []"}), sets);
    EXPECT_EQ(6, x->level);  // the offset setter takes the first of "6 @ stays"
}

// A constructor as classes write them: ordinary arguments first, then the attribute ones.
void *made_new(t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    auto *x = static_cast<Args *>(object_alloc(class_findbyname(gensym("nobox"),
                                                                gensym("attrtest_args_made"))));
    if (!x) return nullptr;
    int32_t ordinary = attr_args_offset(static_cast<int16_t>(ac), av);
    if (ordinary > 0) x->level = static_cast<int32_t>(atom_getlong(av) * 100);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

TEST(AttrArgs, CreationAppliesAttributeArguments)
{
    static t_class *c = [] {
        t_class *made = class_new("attrtest_args_made", reinterpret_cast<method>(made_new),
                                  nullptr, sizeof(Args), nullptr, ZOL_ARG_GIMME, 0);
        class_obexoffset_set(made, offsetof(Args, obex));
        add_offset(made, "label", "symbol", offsetof(Args, label));
        class_register(gensym("nobox"), made);
        return made;
    }();
    ASSERT_NE(nullptr, c);
    std::vector<t_atom> atoms = {long_atom(3), sym_atom("@label"), sym_atom("named")};
    Owned<Args> x(static_cast<Args *>(object_new_typed(sym("nobox"), sym("attrtest_args_made"),
                                                       static_cast<int32_t>(atoms.size()),
                                                       atoms.data())));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(300, x->level);
    EXPECT_EQ(sym("named"), x->label);
}

TEST(AttrArgs, RefusedArgumentsAreReported)
{
    Owned<Args> x = make_args();
    std::vector<t_atom> atoms = atom_list({"@bogus", 1, "@hidden", 2, "@size", 5});
    ConsoleCapture capture;
    sets.clear();
    attr_args_process(x.get(), static_cast<int16_t>(atoms.size()), atoms.data());
    EXPECT_EQ(1u, capture.count("attrtest_args: \"bogus\" is not a valid attribute argument"));
    EXPECT_EQ(1u, capture.count("attrtest_args: \"hidden\" is not a valid attribute argument"));
    EXPECT_EQ(std::vector<std::string>{"size [i:5]"}, sets);
}

TEST(AttrArgs, ArgumentsIntoADictionary)
{
    Owned<t_dictionary> d(dictionary_new());
    std::vector<t_atom> atoms = atom_list({9, "@one", 1.5, "@two", 1, 2, "@none"});
    attr_args_dictionary(d.get(), static_cast<int16_t>(atoms.size()), atoms.data());
    t_atom value;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(d.get(), sym("one"), &value));
    EXPECT_EQ("f:1.5", typed_text({value}));
    EXPECT_EQ(1, dictionary_entryisatomarray(d.get(), sym("two")));
    int32_t ac = 0;
    t_atom *av = nullptr;
    dictionary_getatoms(d.get(), sym("two"), &ac, &av);
    EXPECT_EQ("i:1 i:2", typed_text(std::vector<t_atom>(av, av + ac)));
    EXPECT_EQ(0, dictionary_hasentry(d.get(), sym("none")));
    EXPECT_EQ(2, dictionary_getentrycount(d.get()));
}

bool marked(t_object *x, const char *name)
{
    t_object *attribute = object_attr_get(x, sym(name));
    auto flags = reinterpret_cast<t_atom_long>(object_method(attribute, sym("getflags")));
    return (flags & ZOL_ATTR_SETMARK) != 0;
}

TEST(AttrArgs, DictionarySetsWhatItNames)
{
    Owned<Args> x = make_args();
    Watcher watcher(&x->ob);
    Owned<t_dictionary> d(dictionary_new());
    dictionary_appendlong(d.get(), sym("level"), 12);
    dictionary_appendstring(d.get(), sym("label"), "abc");
    dictionary_appendsym(d.get(), sym("style"), sym("fancy"));
    dictionary_appendlong(d.get(), sym("boxy"), 3);
    dictionary_appendlong(d.get(), sym("unknown"), 3);
    t_atom parts[] = {sym_atom("p"), long_atom(2)};
    dictionary_appendatoms(d.get(), sym("list"), 2, parts);
    dictionary_appendatoms(d.get(), sym("whole"), 2, parts);
    sets.clear();
    attr_dictionary_process(x.get(), d.get());
    EXPECT_EQ(12, x->level);
    EXPECT_EQ(sym("abc"), x->label);
    EXPECT_TRUE(sets.empty());  // neither "style" nor the box attribute
    EXPECT_EQ("s:p i:2", typed_text({x->list[0], x->list[1]}));
    ASSERT_NE(nullptr, x->whole);
    EXPECT_EQ(sym("atomarray"), object_classname(x->whole));
    EXPECT_EQ(4u, watcher.count("attr_modified"));
    for (const char *name : {"level", "label", "list", "whole", "size"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(marked(&x->ob, name));
    }
    object_attr_setlong(x.get(), sym("level"), 1);
    EXPECT_TRUE(marked(&x->ob, "level"));
}

// Whether a list goes to its attribute whole is the attribute's own say, as it stands at each
// application: a change of it between two objects holds for the second.
TEST(AttrArgs, ListGoesWholeAsTheAttributeSaysAtTheTime)
{
    t_object *whole = class_attr_get(args_class(), sym("whole"));
    ASSERT_NE(nullptr, whole);
    struct Case {
        t_atom_long says;
        bool want_array;
    };
    const Case cases[] = {{1, true}, {0, false}, {0, false}, {1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_setlong(whole, sym("atomarray"), c.says));
        Owned<Args> x = make_args();
        Owned<t_dictionary> d(dictionary_new());
        t_atom parts[] = {sym_atom("p"), long_atom(2)};
        dictionary_appendatoms(d.get(), sym("whole"), 2, parts);
        attr_dictionary_process(x.get(), d.get());
        const bool array = x->whole && object_classname(x->whole) == sym("atomarray");
        EXPECT_EQ(c.want_array, array);
    }
    object_attr_setlong(whole, sym("atomarray"), 1);  // as the class made it, for other tests
}

// Each key stands for the value given for it, or for the dictionary's own value.
TEST(AttrArgs, HeldKeysAreReadFromTheirOwnDictionary)
{
    Owned<Args> x = make_args();
    Owned<t_dictionary> d(dictionary_new());
    Owned<t_dictionary> shared(dictionary_new());
    dictionary_appendlong(d.get(), sym("level"), 12);
    dictionary_appendlong(shared.get(), sym("level"), 99);
    dictionary_appendsym(shared.get(), sym("label"), sym("shared"));
    t_atom parts[] = {sym_atom("q"), long_atom(3)};
    dictionary_appendatoms(shared.get(), sym("list"), 2, parts);
    dictionary_appendlong(shared.get(), sym("size"), 7);  // not listed: not read
    t_symbol *keys[] = {sym("level"), sym("label"), sym("list")};
    t_atom label, list;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(shared.get(), sym("label"), &label));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(shared.get(), sym("list"), &list));
    const t_atom *values[] = {nullptr, &label, &list};
    sets.clear();
    attr_dictionary_process_held(x.get(), d.get(), keys, values, 3);
    EXPECT_EQ(12, x->level);
    EXPECT_EQ(sym("shared"), x->label);
    EXPECT_EQ("s:q i:3", typed_text({x->list[0], x->list[1]}));
    EXPECT_TRUE(sets.empty());
    int32_t n = 0;
    t_atom *held = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(shared.get(), sym("list"), &n, &held));
    EXPECT_EQ("s:q i:3", typed_text(std::vector<t_atom>(held, held + n)));
    EXPECT_EQ(1, dictionary_getentrycount(d.get()));
    EXPECT_FALSE(marked(&x->ob, "label"));
}

void set_mark(t_object *attribute)
{
    auto flags = reinterpret_cast<t_atom_long>(object_method(attribute, sym("getflags")));
    object_method(attribute, sym("setflags"), reinterpret_cast<void *>(flags | ZOL_ATTR_SETMARK));
}

bool has_mark(t_object *attribute)
{
    auto flags = reinterpret_cast<t_atom_long>(object_method(attribute, sym("getflags")));
    return (flags & ZOL_ATTR_SETMARK) != 0;
}

t_object *own_offset(t_object *x, const char *name)
{
    t_object *attribute = attr_offset_new(name, sym("long"), 0, nullptr, nullptr,
                                          static_cast<int32_t>(offsetof(Args, level)));
    EXPECT_EQ(ZOL_ERR_NONE, object_addattr(x, attribute));
    return attribute;
}

// Only "level" is listed, whatever the tables hold.
t_zol_err listing_only_level(t_object *, t_atom_long *count, t_symbol ***names) noexcept
{
    *count = 1;
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *)));
    (*names)[0] = sym("level");
    return ZOL_ERR_NONE;
}

// Marks go from what a look-up by name finds, and from nothing else: an object's own attribute
// hides its class's one of the same name, which keeps its mark; a class listing its names
// itself has only those cleared; an object with more attributes than fit in one gathering
// still has every one cleared.
TEST(AttrArgs, ProcessClearsTheMarksOfWhatLookupsFind)
{
    Owned<Args> x = make_args();
    t_object *shared_level = class_attr_get(args_class(), sym("level"));
    t_object *own_level = own_offset(&x->ob, "level");
    t_object *own_extra = own_offset(&x->ob, "extra");
    for (t_object *attribute : {shared_level, own_level, own_extra,
                                class_attr_get(args_class(), sym("size"))})
        set_mark(attribute);
    Owned<t_dictionary> d(dictionary_new());
    attr_dictionary_process(x.get(), d.get());
    EXPECT_TRUE(has_mark(shared_level));  // hidden by the object's own
    EXPECT_FALSE(has_mark(own_level));
    EXPECT_FALSE(has_mark(own_extra));
    EXPECT_FALSE(has_mark(class_attr_get(args_class(), sym("size"))));
    object_method(shared_level, sym("setflags"), nullptr);

    static t_class *listing = [] {
        t_class *c = class_new("attrtest_listing", nullptr, nullptr, sizeof(Args), nullptr, 0);
        class_obexoffset_set(c, offsetof(Args, obex));
        add_offset(c, "level", "long", offsetof(Args, level));
        add_offset(c, "other", "long", offsetof(Args, level));
        class_addmethod(c, reinterpret_cast<method>(listing_only_level), "attr_getnames",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    Owned<Args> y(static_cast<Args *>(object_alloc(listing)));
    set_mark(class_attr_get(listing, sym("level")));
    set_mark(class_attr_get(listing, sym("other")));
    attr_dictionary_process(y.get(), d.get());
    EXPECT_FALSE(has_mark(class_attr_get(listing, sym("level"))));
    EXPECT_TRUE(has_mark(class_attr_get(listing, sym("other"))));  // never listed

    Owned<Args> z = make_args();
    std::vector<t_object *> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back(own_offset(&z->ob, ("many" + std::to_string(i)).c_str()));
        set_mark(many.back());
    }
    attr_dictionary_process(z.get(), d.get());
    int still_marked = 0;
    for (t_object *attribute : many) still_marked += has_mark(attribute) ? 1 : 0;
    EXPECT_EQ(0, still_marked);
}

// Marks made between two dictionaries applied to objects of one class are all cleared by the
// second, however many other marks went on elsewhere in between, whether a value set or the
// flags written made them, and through whichever object of the class.
TEST(AttrArgs, MarksMadeBetweenAppliesAreCleared)
{
    struct Case {
        int elsewhere;     // marks made and cleared on an unrelated attribute in between
        bool by_value;     // "level" set as a value, else "size" marked by its flags
        bool through_other;  // made through another object of the class
    };
    const Case cases[] = {{0, true, false},   {0, false, false}, {1, true, true},
                          {63, false, false}, {64, true, false}, {65, true, true},
                          {65, false, false}, {300, true, false}};
    Owned<t_dictionary> d(dictionary_new());
    Owned<Args> unrelated = make_args();
    t_object *noise = own_offset(&unrelated->ob, "noise");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.elsewhere) + (c.by_value ? " value" : " flags") +
                     (c.through_other ? " other" : " same"));
        Owned<Args> x = make_args();
        Owned<Args> other = make_args();
        attr_dictionary_process(x.get(), d.get());  // every mark of the class clear
        Args *through = c.through_other ? other.get() : x.get();
        t_object *changed = class_attr_get(args_class(), sym(c.by_value ? "level" : "size"));
        if (c.by_value) object_attr_setlong(through, sym("level"), 9);
        else set_mark(changed);
        ASSERT_TRUE(has_mark(changed));
        for (int i = 0; i < c.elsewhere; ++i) {
            set_mark(noise);
            object_method(noise, sym("setflags"), nullptr);
        }
        attr_dictionary_process(x.get(), d.get());
        EXPECT_FALSE(has_mark(changed));
    }
}

// A class of Args objects with only "level" declared, for tests that declare more later.
t_class *class_with_level(const char *name)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Args), nullptr, 0);
    class_obexoffset_set(c, offsetof(Args, obex));
    add_offset(c, "level", "long", offsetof(Args, level));
    class_register(gensym("nobox"), c);
    return c;
}

// The same names applied to objects of a class one after another find what the class declares
// meanwhile.
TEST(AttrArgs, NamesAskedAgainFindAttributesDeclaredMeanwhile)
{
    // Made afresh by every run: the class gains "label" below.
    OwnedClass owned_class(class_with_level("attrtest_declaring"));
    t_class *declaring = owned_class.get();
    Owned<t_dictionary> d(dictionary_new());
    dictionary_appendlong(d.get(), sym("level"), 3);
    dictionary_appendsym(d.get(), sym("label"), sym("seen"));
    Owned<Args> before(static_cast<Args *>(object_alloc(declaring)));
    Owned<Args> again(static_cast<Args *>(object_alloc(declaring)));
    Owned<Args> after(static_cast<Args *>(object_alloc(declaring)));
    attr_dictionary_process(before.get(), d.get());
    attr_dictionary_process(again.get(), d.get());
    for (Args *x : {before.get(), again.get()}) {
        EXPECT_EQ(3, x->level);
        EXPECT_EQ(nullptr, x->label);
    }
    add_offset(declaring, "label", "symbol", offsetof(Args, label));
    attr_dictionary_process(after.get(), d.get());
    EXPECT_EQ(3, after->level);
    EXPECT_EQ(sym("seen"), after->label);
}

// A mark an object's own attribute kept from being cleared is cleared by the next dictionary
// applied to an object of the class that has no such attribute.
TEST(AttrArgs, HiddenMarkIsClearedThroughAnotherObject)
{
    Owned<t_dictionary> d(dictionary_new());
    Owned<Args> hiding = make_args();
    Owned<Args> plain = make_args();
    own_offset(&hiding->ob, "level");
    t_object *shared_level = class_attr_get(args_class(), sym("level"));
    attr_dictionary_process(plain.get(), d.get());
    set_mark(shared_level);
    attr_dictionary_process(hiding.get(), d.get());
    EXPECT_TRUE(has_mark(shared_level));
    attr_dictionary_process(plain.get(), d.get());
    EXPECT_FALSE(has_mark(shared_level));
}

// A class that gains an attribute, or declares one again under a name it had, after its objects
// were walked: the next walk finds the class's attributes as they are now.
TEST(AttrArgs, MarksFollowAttributesDeclaredLater)
{
    static t_class *growing = class_with_level("attrtest_growing");
    Owned<Args> x(static_cast<Args *>(object_alloc(growing)));
    Owned<t_dictionary> d(dictionary_new());
    attr_dictionary_process(x.get(), d.get());  // a first walk of the class as it was
    // A new name, a name the class had, and the new name once more.
    for (const char *name : {"later", "level", "later"}) {
        SCOPED_TRACE(name);
        add_offset(growing, name, "long", offsetof(Args, level));
        t_object *declared = class_attr_get(growing, sym(name));
        ASSERT_NE(nullptr, declared);
        set_mark(declared);
        attr_dictionary_process(x.get(), d.get());
        EXPECT_FALSE(has_mark(declared));
        EXPECT_EQ(declared, object_attr_get(x.get(), sym(name)));
    }
}

// The marks are cleared on the object's own attributes (added to it, or local copies of the
// class's) as on the class's, each time a dictionary is applied, not only the first time.
TEST(AttrArgs, DictionaryClearsOwnAndSharedMarks)
{
    Owned<Args> x = make_args();
    Owned<t_dictionary> d(dictionary_new());
    t_object *extra = attribute_new("zaextra", sym("long"), 0, nullptr, nullptr);
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(x.get(), extra));
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_enforcelocal(x.get(), sym("label")));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        object_attr_setlong(x.get(), sym("zaextra"), round + 1);
        object_attr_setsym(x.get(), sym("label"), sym("local"));
        object_attr_setlong(x.get(), sym("level"), round + 5);
        for (const char *name : {"zaextra", "label", "level"}) EXPECT_TRUE(marked(&x->ob, name));
        attr_dictionary_process(x.get(), d.get());
        for (const char *name : {"zaextra", "label", "level"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(marked(&x->ob, name));
        }
    }
}

struct Growing {
    t_object ob;
    struct hashtab *obex;
    int32_t own_later;  // what the object's own "later" writes
};

// "adder" gives the object an own attribute "later", which hides the class's "later".
t_zol_err adding_setter(void *target, t_object *, int32_t, t_atom *) noexcept
{
    t_object *own = attr_offset_new("later", sym("long"), 0, nullptr, nullptr,
                                    static_cast<int32_t>(offsetof(Growing, own_later)));
    if (object_addattr(target, own) != ZOL_ERR_NONE) object_free(own);
    return ZOL_ERR_NONE;
}

t_class *growing_class()
{
    static t_class *made = [] {
        t_class *c = class_new("attrtest_growing", nullptr, nullptr, sizeof(Growing), nullptr,
                               0);
        class_obexoffset_set(c, offsetof(Growing, obex));
        class_addattr(c, attribute_new("adder", sym("long"), 0, nullptr,
                                       reinterpret_cast<method>(adding_setter)));
        class_addattr(c, attribute_new("later", sym("long"), 0, nullptr,
                                       reinterpret_cast<method>(recording_setter)));
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// A name is looked up when its turn comes: an attribute an earlier setter gave the object
// takes the value meant for its name.
TEST(AttrArgs, AnAttributeAddedByASetterTakesItsName)
{
    Owned<Growing> x(static_cast<Growing *>(object_alloc(growing_class())));
    ASSERT_NE(nullptr, x.get());
    Owned<t_dictionary> d(dictionary_new());
    dictionary_appendlong(d.get(), sym("adder"), 1);
    dictionary_appendlong(d.get(), sym("later"), 7);
    sets.clear();
    attr_dictionary_process(x.get(), d.get());
    EXPECT_EQ(7, x->own_later);
    EXPECT_TRUE(sets.empty());  // not the class's "later"
}

// However many names a dictionary holds, each that names an attribute sets it.
TEST(AttrArgs, LongDictionariesSetEveryNamedAttribute)
{
    for (int extra : {3, 200}) {
        SCOPED_TRACE(extra);
        Owned<Args> x = make_args();
        Owned<t_dictionary> d(dictionary_new());
        for (int i = 0; i < extra; ++i) {
            std::string name = "attrtest_filler" + std::to_string(i);
            dictionary_appendlong(d.get(), sym(name.c_str()), i);
        }
        dictionary_appendlong(d.get(), sym("level"), 5 + extra);
        dictionary_appendstring(d.get(), sym("label"), "named");
        attr_dictionary_process(x.get(), d.get());
        EXPECT_EQ(5 + extra, x->level);
        EXPECT_EQ(sym("named"), x->label);
    }
}

TEST(AttrArgs, StringsInArraysArriveAsSymbols)
{
    Owned<Args> x = make_args();
    Owned<t_dictionary> d(dictionary_new());
    t_atom parts[2];
    atom_setobj(parts, string_new("word"));
    atom_setlong(parts + 1, 5);
    dictionary_appendatoms(d.get(), sym("list"), 2, parts);
    attr_dictionary_process(x.get(), d.get());
    EXPECT_EQ("s:word i:5", typed_text({x->list[0], x->list[1]}));
}

TEST(AttrArgs, CheckReportsWhatNamesNothing)
{
    Owned<Args> x = make_args();
    Owned<t_dictionary> d(dictionary_new());
    dictionary_appendlong(d.get(), sym("level"), 1);
    dictionary_appendlong(d.get(), sym("bogus"), 1);
    dictionary_appendlong(d.get(), sym("boxy"), 1);
    dictionary_appendlong(d.get(), sym("#P"), 1);
    ConsoleCapture capture;
    attr_dictionary_check(x.get(), d.get());
    std::vector<std::string> errors;
    for (const CapturedLine &line : capture.lines()) {
        EXPECT_EQ(&x->ob, line.source);
        errors.push_back(line.text);
    }
    EXPECT_EQ((std::vector<std::string>{"invalid attribute bogus", "invalid attribute boxy"}),
              errors);
}

std::vector<t_atom> value_of(Holder *h, const char *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(h, sym(name), &ac, &av));
    std::vector<t_atom> atoms(av, av + ac);
    sysmem_freeptr(av);
    return atoms;
}

// A value given for a key (a class's default) reaches the object whatever it already holds:
// one it holds bit for bit may be passed over, anything else is set as the setter sets it.
TEST(AttrArgs, GivenValuesEndAsTheSetterWouldLeaveThem)
{
    struct Case {
        const char *name;
        const char *key;
        std::vector<t_atom> before;
        std::vector<t_atom> given;  // one atom is given alone, more as a list
        std::string want;
    };
    const Case cases[] = {
        {"same long", "l", {long_atom(5)}, {long_atom(5)}, "i:5"},
        {"other long", "l", {long_atom(5)}, {long_atom(6)}, "i:6"},
        {"char keeps its low byte", "c", {long_atom(1)}, {long_atom(257)}, "i:1"},
        {"char of another byte", "c", {long_atom(1)}, {long_atom(258)}, "i:2"},
        {"float given as a long", "f64", {float_atom(1.5)}, {long_atom(1)}, "f:1"},
        {"same float", "f64", {float_atom(2.25)}, {float_atom(2.25)}, "f:2.25"},
        {"float32 rounded alike", "f32", {float_atom(0.1)}, {float_atom(0.1)}, "f:0.1"},
        {"same symbol", "sym", {sym_atom("a")}, {sym_atom("a")}, "s:a"},
        {"other symbol", "sym", {sym_atom("a")}, {sym_atom("b")}, "s:b"},
        {"same list", "fixed", atom_list({1, 2, 3, 4}), atom_list({1, 2, 3, 4}),
         "i:1 i:2 i:3 i:4"},
        {"shorter list clears the rest", "fixed", atom_list({1, 2, 3, 4}), atom_list({1, 2, 3}),
         "i:1 i:2 i:3 i:0"},
        {"shorter list, rest clear already", "fixed", atom_list({1, 2, 3, 0}),
         atom_list({1, 2, 3}), "i:1 i:2 i:3 i:0"},
        {"longer list cut", "fixed", atom_list({1, 2, 3, 4}), atom_list({1, 2, 3, 4, 5}),
         "i:1 i:2 i:3 i:4"},
        {"one list element differs", "fixed", atom_list({1, 2, 3, 4}), atom_list({1, 2, 9, 4}),
         "i:1 i:2 i:9 i:4"},
        {"counted list, same values fewer", "longs", atom_list({1, 2, 3}), atom_list({1, 2}),
         "i:1 i:2"},
        {"counted list, same values", "longs", atom_list({1, 2}), atom_list({1, 2}), "i:1 i:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owned<Holder> h = make_holder();
        std::vector<t_atom> before = c.before;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(h.get(), sym(c.key),
                                                       static_cast<int32_t>(before.size()),
                                                       before.data()));
        std::vector<t_atom> given = c.given;
        t_atom value = given[0];
        Owned<t_atomarray> list;
        if (given.size() > 1) {
            list.reset(atomarray_new(static_cast<t_atom_long>(given.size()), given.data()));
            atom_setobj(&value, list.get());
        }
        Owned<t_dictionary> d(dictionary_new());
        t_symbol *keys[] = {sym(c.key)};
        const t_atom *values[] = {&value};
        attr_dictionary_process_held(h.get(), d.get(), keys, values, 1);
        EXPECT_EQ(c.want, typed_text(value_of(h.get(), c.key)));
        EXPECT_FALSE(marked(&h->ob, c.key));
    }
}

// Whoever listens to the object hears every value given, the ones it already holds too.
TEST(AttrArgs, GivenValuesAlreadyHeldAreHeardByListeners)
{
    for (bool same : {true, false}) {
        SCOPED_TRACE(same ? "same value" : "another value");
        Owned<Holder> h = make_holder();
        h->l = 7;
        h->fixed[0] = 1;
        h->fixed[1] = 2;
        Watcher watcher(&h->ob);
        t_atom level = long_atom(same ? 7 : 8);
        t_atom parts[] = {long_atom(1), long_atom(same ? 2 : 3)};
        Owned<t_atomarray> list(atomarray_new(2, parts));
        t_atom fixed;
        atom_setobj(&fixed, list.get());
        Owned<t_dictionary> d(dictionary_new());
        t_symbol *keys[] = {sym("l"), sym("fixed")};
        const t_atom *values[] = {&level, &fixed};
        attr_dictionary_process_held(h.get(), d.get(), keys, values, 2);
        EXPECT_EQ(2u, watcher.count("attr_modified"));
        EXPECT_EQ(same ? 7 : 8, h->l);
        EXPECT_EQ(same ? 2 : 3, h->fixed[1]);
    }
}

}  // namespace

}  // namespace attr_args_test
}  // namespace
