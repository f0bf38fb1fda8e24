// SPDX-License-Identifier: GPL-3.0-or-later
/* Creation dictionaries and class prototypes: defaults entered at registration ("default",
   "defaultname", lists, arrays, objects), copies of the prototype, a patcher's override, older
   defaults while an old document is restored, the dictionary passed as first argument,
   "stdargs" and attribute arguments, and construction of a class built from a dictionary. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/files/hooks/prefs_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "kernel/object/console/post_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace object_dictionary_test {

namespace {

// make_shaped ties speed, gain and mode to their attributes by offsetof, and obex to the class by
// class_obexoffset_set. The object header comes first, as the tests treat a pointer to the
// instance as a t_object.
struct Shaped {
    t_object ob;
    void *obex;
    int32_t speed;
    float gain;
    t_symbol *mode;
};

// What the "stdargs" method was last called with. The count starts at -1, so a method that was not
// called can be told from one called with no arguments. SetUp resets it before each test.
struct StdargsCall {
    t_dictionary *d = nullptr;
    t_symbol *classname = nullptr;
    t_atom_long count = -1;
};
StdargsCall last_stdargs;

// Besides recording the call, it writes "stdargs_count" into the dictionary it was given. A test
// can thus see the method's effect in the finished dictionary: the argument 7 alone leaves
// "stdargs_count=i:1" there.
void *shaped_stdargs(t_dictionary *d, t_symbol *classname, t_atom_long count, t_atom *) noexcept
{
    last_stdargs = {d, classname, count};
    dictionary_appendlong(d, gensym("stdargs_count"), count);
    return nullptr;
}

// What the constructor of a dictionary-built class was handed.
struct Construction {
    // -1 means that no constructor has run since the last reset, as a real call passes 0 or more.
    int32_t ac = -1;
    // Kept for comparing with null or another pointer. What the dictionary held is copied into
    // entries during the call, so no test has to read through this pointer afterwards.
    t_dictionary *d = nullptr;
    std::string entries;        // sorted "key=value ..." of the dictionary the constructor saw
    // It has no initializer of its own, but last_made is static and SetUp assigns an empty value,
    // so it starts as null either way.
    t_object *bound_dictionary; // "#D" during the call
};
Construction last_made;

// Constructor shared by the shaped, plain and named classes, and called by reader_new. It finds
// the class by the name it was called with, so each object is allocated with its own class's size.
// It records the arguments and does not apply dictionary entries to the object's fields.
void *shaped_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_class *c = class_findbyname(gensym("nobox"), s);
    // "#D" is read here because its binding has to be seen from inside the constructor. For a
    // class not built from a dictionary, object_dictionaryarg finds none and the text stays empty.
    last_made = {ac, object_dictionaryarg(ac, av), "", gensym("#D")->s_thing};
    if (last_made.d) {
        int32_t count = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys_ordered(last_made.d, &count, &keys);
        std::vector<std::string> entries;
        for (int32_t i = 0; i < count; ++i) {
            t_atom *atoms = nullptr;
            int32_t n = 0;
            dictionary_getatoms(last_made.d, keys[i], &n, &atoms);
            // The atoms are copied into a vector and not freed here. A list entry gives several
            // values after one "key=".
            std::vector<t_atom> values(atoms, atoms + n);
            entries.push_back(std::string(keys[i]->s_name) + "=" + typed_text(values));
        }
        if (keys) dictionary_freekeys(last_made.d, count, keys);
        std::sort(entries.begin(), entries.end());  // the prototype's order is the class's
        for (const std::string &entry : entries)
            last_made.entries += (last_made.entries.empty() ? "" : " ") + entry;
    }
    // An unknown class name makes the construction fail with null instead of allocating from a
    // null class.
    return c ? object_alloc(c) : nullptr;
}

// A class with three defaulted attributes and one without a default.
t_class *make_shaped(const char *name, uint32_t flags, bool with_stdargs)
{
    // Attributes and their defaults are added before class_register, because registration is what
    // enters the defaults into the prototype. The name has to differ for each class made here, as
    // shaped_new looks its class up by that name.
    t_class *c = class_new(name, as_method(shaped_new), nullptr, sizeof(Shaped), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_obexoffset_set(c, offsetof(Shaped, obex));
    // The flags are added to those already set on the class, not assigned over them.
    c->c_flags |= flags;
    class_addattr(c, attr_offset_new("speed", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(Shaped, speed)));
    class_attr_addattr_parse(c, "speed", "default", gensym("long"), 0, "5");
    class_addattr(c, attr_offset_new("gain", gensym("float32"), 0, nullptr, nullptr,
                                     offsetof(Shaped, gain)));
    class_attr_addattr_parse(c, "gain", "default", gensym("float32"), 0, "0.5");
    // No "default" follows for this one, so "mode" is missing from the prototype. Tests use that
    // to tell a value given by a patcher or an argument from one of the class's own.
    class_addattr(c, attr_offset_new("mode", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(Shaped, mode)));
    // Optional, so that a class can show what becomes of arguments when nothing answers "stdargs".
    if (with_stdargs) class_addmethod(c, as_method(shaped_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// The static local makes and registers the class on the first call and returns the same pointer
// after that, so the tests can call this as often as they like.
t_class *shaped_class()
{
    static t_class *c = make_shaped("objdict_shaped", ZOL_CLASS_FLAG_NEWDICTIONARY, true);
    return c;
}

// As shaped_class, but its "stdargs" method is to get the attribute arguments as well as the
// ordinary ones.
t_class *shaped_all_class()
{
    static t_class *c = make_shaped("objdict_shaped_all",
                                    ZOL_CLASS_FLAG_NEWDICTIONARY | ZOL_CLASS_FLAG_STDARGS_ALL,
                                    true);
    return c;
}

// Serves two purposes: an interface class, for which "#D" is bound during construction, and a
// class without a "stdargs" method.
t_class *shaped_ui_class()
{
    static t_class *c = make_shaped("objdict_shaped_ui",
                                    ZOL_CLASS_FLAG_NEWDICTIONARY | ZOL_CLASS_FLAG_UI, false);
    return c;
}

// The counterexample: no dictionary flag and no attributes. It gets no prototype, and its
// constructor receives the atoms as they were passed.
t_class *plain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("objdict_plain", as_method(shaped_new), nullptr,
                                  sizeof(Shaped), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// What a class that reads its defaults itself was answered, asking twice.
struct Taken {
    // The answers to the two questions in reader_new. The first may be the prototype; the second
    // is expected to be null in every case, since the defaults can be taken once.
    t_dictionary *first = nullptr;
    t_dictionary *second = nullptr;
};
Taken last_taken;

// A modern document being restored, for as long as it lives: the box dictionaries made
// meanwhile are the restore's own.
struct ModernRestore {
    // Both members are initialized before the constructor body runs, so was holds the earlier
    // binding of "#PD" and not this document. That lets the destructor put it back, also when one
    // restore lives inside another.
    t_dictionary *document = dictionary_new();
    t_object *was = gensym("#PD")->s_thing;
    ModernRestore()
    {
        // A "modernui" of 1 is what marks the document as modern. With 0, or without the entry,
        // the older defaults would be chosen, as RestoredOldDocumentsGetLegacyDefaults shows.
        t_dictionary *version = dictionary_new();
        dictionary_appendlong(version, gensym("modernui"), 1);
        // The version dictionary belongs to the document from here on, which is why the destructor
        // frees the document alone.
        dictionary_appenddictionary(document, gensym("appversion"),
                                    reinterpret_cast<t_object *>(version));
        gensym("#PD")->s_thing = reinterpret_cast<t_object *>(document);
    }
    ~ModernRestore()
    {
        // The old binding is put back before the document is freed, so "#PD" does not name a freed
        // dictionary in between.
        gensym("#PD")->s_thing = was;
        object_free(document);
    }
    // A copy would free the same document a second time and rebind "#PD" twice.
    ModernRestore(const ModernRestore &) = delete;
    ModernRestore &operator=(const ModernRestore &) = delete;
};

// Both questions are asked before shaped_new lists the entries, so the list shows the dictionary
// as the questions left it. Asking after it would miss defaults copied in by then.
void *reader_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = object_dictionaryarg(ac, av);
    last_taken.first = object_dictionary_takedefaults(d);
    last_taken.second = object_dictionary_takedefaults(d);
    return shaped_new(s, ac, av);
}

// Has the same defaults as make_shaped, speed 5 and gain 0.5, but carries the flag of a class that
// reads its defaults itself, and a constructor that asks for them.
t_class *reader_class()
{
    static t_class *c = [] {
        t_class *made = class_new("objdict_reader", as_method(reader_new), nullptr,
                                  sizeof(Shaped), nullptr, ZOL_ARG_GIMME, 0);
        class_obexoffset_set(made, offsetof(Shaped, obex));
        made->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY | ZOL_CLASS_FLAG_READSDEFAULTS;
        class_addattr(made, attr_offset_new("speed", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Shaped, speed)));
        class_attr_addattr_parse(made, "speed", "default", gensym("long"), 0, "5");
        class_addattr(made, attr_offset_new("gain", gensym("float32"), 0, nullptr, nullptr,
                                            offsetof(Shaped, gain)));
        class_attr_addattr_parse(made, "gain", "default", gensym("float32"), 0, "0.5");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A patcher stand-in: answers "getoverriddenprototype" with its override, which may be null.
struct FakePatcher {
    // First in the struct, so that the address of ob can be bound to "#P" and still be received as
    // a FakePatcher by the methods below.
    t_object ob;
    void *obex;
    // fake_free releases it with the patcher, so a test that passes an override to new_patcher
    // must not free it as well.
    t_dictionary *override_;  // owned
    t_class *asked;           // the class of the last question
};

// The answer is lent: the dictionary stays the patcher's, and whoever asks has to copy what it
// wants to keep or change.
void *fake_override(FakePatcher *x, t_class *c) noexcept
{
    x->asked = c;
    return x->override_;
}

void fake_free(FakePatcher *x) noexcept
{
    if (x->override_) object_free(x->override_);
}

// There is no constructor, as instances come straight from object_alloc in new_patcher. The method
// is added before the class is registered and before any instance exists.
t_class *fake_patcher_class()
{
    static t_class *c = [] {
        t_class *made = class_new("objdict_patcher", nullptr, as_method(fake_free),
                                  sizeof(FakePatcher), nullptr, 0);
        class_obexoffset_set(made, offsetof(FakePatcher, obex));
        class_addmethod(made, as_method(fake_override), "getoverriddenprototype", ZOL_ARG_CANT,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Takes over the override, which may be null. A null override stands for a patcher that keeps no
// prototype of its own for the class asked about.
FakePatcher *new_patcher(t_dictionary *override_)
{
    auto *x = static_cast<FakePatcher *>(object_alloc(fake_patcher_class()));
    x->override_ = override_;
    return x;
}

// Returns a copy of the atoms under a key, or an empty vector when the key is missing. typed_text
// of that is "", so a test can expect "" for a missing entry. Otherwise it puts the type before
// each value: "i:5", "f:0.5", "s:slow".
std::vector<t_atom> atoms_of(t_dictionary *d, const char *key)
{
    t_atom *atoms = nullptr;
    int32_t n = 0;
    if (dictionary_getatoms(d, gensym(key), &n, &atoms) != ZOL_ERR_NONE) return {};
    return std::vector<t_atom>(atoms, atoms + n);
}

class ObjectDictionary : public testing::Test {
protected:
    void SetUp() override
    {
        // Calling each function makes its class on the first test that gets here. Later tests
        // construct objects by class name, which works only once the class is registered.
        for (t_class *c : {shaped_class(), shaped_all_class(), shaped_ui_class(), plain_class(),
                           fake_patcher_class(), reader_class()})
            ASSERT_NE(nullptr, c);  // found by name from here on
        last_stdargs = {};
        last_made = {};
        saved_patcher = gensym("#P")->s_thing;
    }
    void TearDown() override { gensym("#P")->s_thing = saved_patcher; }
    t_object *saved_patcher = nullptr;
};

TEST_F(ObjectDictionary, DictionaryArgIsOnlyAFirstDictionaryAtom)
{
    t_dictionary *d = dictionary_new();
    // An object atom that is not a dictionary, to show that the object's class is checked and not
    // just the atom's type.
    t_object *other = static_cast<t_object *>(object_alloc(plain_class()));
    t_atom with_dict[2];
    atom_setobj(with_dict, d);
    atom_setlong(with_dict + 1, 3);
    t_atom with_object;
    atom_setobj(&with_object, other);
    t_atom number;
    atom_setlong(&number, 1);
    t_atom dict_second[2] = {number, with_dict[0]};
    struct Case { const char *name; int32_t ac; t_atom *av; t_dictionary *want; };
    // The two empty cases differ: "count 0" has a good pointer whose first atom is a dictionary,
    // and "no atoms" claims one atom but passes null. The dictionary must not be found in either.
    const Case cases[] = {
        {"dictionary first", 2, with_dict, d},  {"count 0", 0, with_dict, nullptr},
        {"no atoms", 1, nullptr, nullptr},      {"other object", 1, &with_object, nullptr},
        {"number", 1, &number, nullptr},        {"dictionary second", 2, dict_second, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, object_dictionaryarg(c.ac, c.av));
    }
    object_free(other);
    object_free(d);
}

TEST_F(ObjectDictionary, RegistrationEntersDefaultsIntoThePrototype)
{
    auto *prototype = static_cast<t_dictionary *>(
        class_extra_lookup(shaped_class(), gensym("prototype")));
    ASSERT_NE(nullptr, prototype);
    // Two entries for three attributes: speed and gain declare a default, mode does not.
    EXPECT_EQ(2, dictionary_getentrycount(prototype));
    t_atom_long speed = 0;
    double gain = 0.0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(prototype, gensym("speed"), &speed));
    EXPECT_EQ(5, speed);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getfloat(prototype, gensym("gain"), &gain));
    EXPECT_DOUBLE_EQ(0.5, gain);
    EXPECT_EQ(0, dictionary_hasentry(prototype, gensym("mode")));
    // A class without declared defaults has no prototype at all, rather than an empty one.
    EXPECT_EQ(nullptr, class_extra_lookup(plain_class(), gensym("prototype")));
}

TEST_F(ObjectDictionary, ClonedPrototypeIsAWritableCopy)
{
    t_dictionary *copy = class_cloneprototype(shaped_class());
    ASSERT_NE(nullptr, copy);
    dictionary_appendlong(copy, gensym("speed"), 99);
    dictionary_appendsym(copy, gensym("mode"), gensym("fast"));
    // A second clone is taken after the first was changed. If clones shared the prototype's
    // entries, this one would show speed 99 and a "mode".
    t_dictionary *again = class_cloneprototype(shaped_class());
    t_atom_long speed = 0;
    dictionary_getlong(again, gensym("speed"), &speed);
    EXPECT_EQ(5, speed);  // the prototype itself is untouched
    EXPECT_EQ(0, dictionary_hasentry(again, gensym("mode")));
    object_free(copy);
    object_free(again);

    // A class without a prototype still yields a dictionary to write to, an empty one. Null comes
    // back only for a null class in this test.
    t_dictionary *empty = class_cloneprototype(plain_class());
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, dictionary_getentrycount(empty));
    object_free(empty);
    EXPECT_EQ(nullptr, class_cloneprototype(nullptr));
}

TEST_F(ObjectDictionary, AddedDefaultsFillOnlyMissingKeys)
{
    // The given speed of 9 has to survive the default of 5, while gain, which is missing, is
    // filled in with 0.5.
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("speed"), 9);
    EXPECT_EQ(ZOL_ERR_NONE, object_dictionary_addprototypedefaults(d, shaped_class()));
    EXPECT_EQ("i:9", typed_text(atoms_of(d, "speed")));
    EXPECT_EQ("f:0.5", typed_text(atoms_of(d, "gain")));

    // The patcher being built may keep its own prototype for the class.
    t_dictionary *override_ = dictionary_new();
    dictionary_appendsym(override_, gensym("mode"), gensym("slow"));
    dictionary_appendlong(override_, gensym("speed"), 1);
    FakePatcher *patcher = new_patcher(override_);
    // An override is used instead of the class prototype, not merged with it. That is why speed
    // becomes 1 here and "gain" stays missing, although the class declares 0.5 for it.
    gensym("#P")->s_thing = &patcher->ob;
    t_dictionary *other = dictionary_new();
    object_dictionary_addprototypedefaults(other, shaped_class());
    EXPECT_EQ(shaped_class(), patcher->asked);
    EXPECT_EQ("s:slow", typed_text(atoms_of(other, "mode")));
    EXPECT_EQ("i:1", typed_text(atoms_of(other, "speed")));
    EXPECT_EQ(0, dictionary_hasentry(other, gensym("gain")));

    // A null dictionary and a null class are both refused with an error code.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_dictionary_addprototypedefaults(nullptr, plain_class()));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_dictionary_addprototypedefaults(d, nullptr));
    object_free(other);
    object_free(patcher);
    object_free(d);
}

// A class that reads its defaults itself finds the dictionary it was handed as it was given,
// and reads the prototype, unless the values would differ from the prototype's own: then they
// are copied in, as for any other class.
TEST_F(ObjectDictionary, ReadersOfTheirDefaultsGetThePrototypeOrACopy)
{
    // The prototype is handed out by pointer, so the cases below can compare the reader's first
    // answer with this very dictionary.
    t_dictionary *prototype = static_cast<t_dictionary *>(
        class_extra_lookup(reader_class(), gensym("prototype")));
    ASSERT_NE(nullptr, prototype);
    t_dictionary *old_document = dictionary_new();  // no "appversion": older defaults
    t_object *stranger = static_cast<t_object *>(object_alloc(plain_class()));
    t_dictionary *override_ = dictionary_new();
    dictionary_appendlong(override_, gensym("speed"), 1);
    FakePatcher *overriding = new_patcher(override_);
    enum Bound { none, modern_doc, old_doc, not_a_dictionary };
    // The entries are those the constructor saw after asking. When reads_prototype is true they
    // must be just what the caller put in, as the defaults are then read elsewhere.
    struct Case { const char *name; Bound restoring; FakePatcher *patcher; bool argument;
                  bool reads_prototype; const char *entries; };
    // In the last case nothing is handed out, yet the entries do not grow: the patcher's override
    // holds only speed, and speed was given as 40. In the argument case gain is 0.75, from the
    // argument, where a copied default would be 0.5.
    const Case cases[] = {
        {"modern document restored", modern_doc, nullptr, false, true, "speed=i:40"},
        // The caller's own dictionary, outside a restore, holds the defaults afterwards.
        {"no restore", none, nullptr, false, false, "gain=f:0.5 speed=i:40"},
        {"argument after the dictionary", modern_doc, nullptr, true, false,
         "gain=f:0.75 speed=i:40"},
        {"older document", old_doc, nullptr, false, false, "gain=f:0.5 speed=i:40"},
        {"restoring something else", not_a_dictionary, nullptr, false, false,
         "gain=f:0.5 speed=i:40"},
        {"patcher's own prototype", modern_doc, overriding, false, false, "speed=i:40"},
    };
    ModernRestore modern;
    t_symbol *restoring = gensym("#PD");
    // The ModernRestore above has bound its document by now, so was is that document. It is what
    // "#PD" goes back to after every case.
    t_object *was = restoring->s_thing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restoring->s_thing =
            c.restoring == old_doc        ? reinterpret_cast<t_object *>(old_document)
            : c.restoring == modern_doc   ? reinterpret_cast<t_object *>(modern.document)
            : c.restoring == not_a_dictionary ? stranger
                                              : nullptr;
        gensym("#P")->s_thing = c.patcher ? &c.patcher->ob : saved_patcher;
        t_dictionary *d = dictionary_new();
        dictionary_appendlong(d, gensym("speed"), 40);
        // All three atoms are filled in each time. The count passed below, 3 or 1, decides whether
        // "@gain 0.75" takes part.
        t_atom args[3];
        atom_setobj(&args[0], d);
        atom_setsym(&args[1], gensym("@gain"));
        atom_setfloat(&args[2], 0.75);
        // SetUp does not reset this record, and a previous case's answers would otherwise remain
        // if the constructor were not reached.
        last_taken = {};
        void *x = object_new_typed(gensym("nobox"), gensym("objdict_reader"), c.argument ? 3 : 1,
                                   args);
        // The bindings go back before the first ASSERT, so a failed construction does not leave
        // this case's document or patcher bound.
        restoring->s_thing = was;
        gensym("#P")->s_thing = saved_patcher;
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.reads_prototype ? prototype : nullptr, last_taken.first);
        EXPECT_EQ(nullptr, last_taken.second);  // taken once
        EXPECT_EQ(c.entries, last_made.entries);
        object_free(x);
        // The dictionary was passed in by the test and stays the test's, so it is freed here apart
        // from the object.
        object_free(d);
    }
    EXPECT_EQ(2, dictionary_getentrycount(prototype));  // only read
    // Not the dictionary made ready, or none: nothing to read.
    t_dictionary *other = dictionary_new();
    // Asking with another dictionary gives null and also must not fill that dictionary, which the
    // entry count of 0 confirms.
    EXPECT_EQ(nullptr, object_dictionary_takedefaults(other));
    EXPECT_EQ(nullptr, object_dictionary_takedefaults(nullptr));
    EXPECT_EQ(0, dictionary_getentrycount(other));
    object_free(other);
    object_free(overriding);
    object_free(stranger);
    object_free(old_document);
}

// Writes one "key=value" for each entry, in the order the arrays hold them. keys and values run in
// parallel with one atom per key. Null entries give "", as the loop condition tests the pointer
// before it reads the count.
std::string entries_text(const t_prototype_entries *entries)
{
    std::string text;
    ZOL_FALSE_RESTRICT_BEGIN
    for (int32_t i = 0; entries && i < entries->count; ++i)
        text += (text.empty() ? "" : " ") + std::string(entries->keys[i]->s_name) + "=" +
                typed_text(std::vector<t_atom>(entries->values + i, entries->values + i + 1));
    ZOL_FALSE_RESTRICT_END
    return text;
}

// A dictionary's entries in its order, as entries_text writes them.
std::string dictionary_text(t_dictionary *d)
{
    // Each value is fetched as a single atom to match the one atom per key in t_prototype_entries,
    // so the two texts can be compared directly. The order is kept, not sorted, because the order
    // is part of what is compared.
    std::string text;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (int32_t i = 0; i < count; ++i) {
        t_atom value;
        dictionary_getatom(d, keys[i], &value);
        ZOL_FALSE_RESTRICT_BEGIN
        text += (text.empty() ? "" : " ") + std::string(keys[i]->s_name) + "=" +
                typed_text(std::vector<t_atom>{value});
        ZOL_FALSE_RESTRICT_END
    }
    if (keys) dictionary_freekeys(d, count, keys);
    return text;
}

// The entries of the prototype last handed out are read in its order (the class's, which
// follows its attribute table), and again once it changes.
TEST_F(ObjectDictionary, HandedPrototypeEntriesFollowThePrototype)
{
    t_dictionary *prototype = static_cast<t_dictionary *>(
        class_extra_lookup(reader_class(), gensym("prototype")));
    ASSERT_NE(nullptr, prototype);
    t_dictionary *d = dictionary_new();
    t_atom arg;
    atom_setobj(&arg, d);
    void *x = nullptr;
    {
        // The restore lasts just for the construction, since the prototype is handed out only
        // while a modern document is being restored. The entries are then asked for after it has
        // ended.
        ModernRestore restore;
        x = object_new_typed(gensym("nobox"), gensym("objdict_reader"), 1, &arg);
    }
    ASSERT_NE(nullptr, x);
    ASSERT_EQ(prototype, last_taken.first);
    ZOL_FALSE_RESTRICT_BEGIN
    const std::string held = dictionary_text(prototype);
    ZOL_FALSE_RESTRICT_END
    ASSERT_EQ(2u, std::count(held.begin(), held.end(), '='));
    // The two defaults are looked for separately, so the test does not depend on which comes
    // first. The comparison with entries_text below then holds the order to that of the prototype.
    EXPECT_NE(std::string::npos, held.find("speed=i:5"));
    EXPECT_NE(std::string::npos, held.find("gain=f:0.5"));
    EXPECT_EQ(held, entries_text(object_dictionary_defaultentries(prototype)));
    // d was filled by the test and passed to the constructor, but it is not the prototype that was
    // handed out, so there are no entries for it.
    EXPECT_EQ(nullptr, object_dictionary_defaultentries(d));  // not handed out
    EXPECT_EQ(nullptr, object_dictionary_defaultentries(nullptr));
    // The prototype is changed after its entries were read once. A list kept from that first
    // reading would lack "extra"; a fresh one has it at the end, where it was appended.
    dictionary_appendlong(prototype, gensym("extra"), 9);
    EXPECT_EQ(held + " extra=i:9", entries_text(object_dictionary_defaultentries(prototype)));
    // Takes the entry out again, which checks that a removal is noticed too and leaves the shared
    // prototype as other tests expect it.
    dictionary_deleteentry(prototype, gensym("extra"));
    EXPECT_EQ(held, entries_text(object_dictionary_defaultentries(prototype)));
    object_free(x);
    object_free(d);
}

// Answers that there is no override, whatever the patcher holds in override_.
void *no_override(FakePatcher *, t_class *) noexcept
{
    return nullptr;
}

// Patchers of two classes, one of which changes its answer (its method is replaced in place):
// each answers for the objects made while it is being built.
TEST_F(ObjectDictionary, EachPatcherClassAnswersForItsOwnObjects)
{
    // A class of its own, because its method is replaced during the test and the other tests rely
    // on fake_patcher_class answering with its override.
    static t_class *late = [] {
        t_class *made = class_new("objdict_latepatcher", nullptr, as_method(fake_free),
                                  sizeof(FakePatcher), nullptr, 0);
        class_obexoffset_set(made, offsetof(FakePatcher, obex));
        class_register(gensym("nobox"), made);
        return made;
    }();
    // Adding a method under a name the class already has replaces the entry, so calling this again
    // changes the answer for instances that exist already.
    auto answer_with = [](method m) {
        class_addmethod(late, m, "getoverriddenprototype", ZOL_ARG_CANT, 0);
    };
    answer_with(as_method(no_override));  // before any instance: the list may grow
    auto override_of = [](const char *mode) {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("mode"), gensym(mode));
        return d;
    };
    FakePatcher *slow = new_patcher(override_of("slow"));
    // new_patcher would make an instance of the other class, so this one is allocated and given
    // its override by hand.
    auto *changing = static_cast<FakePatcher *>(object_alloc(late));
    ASSERT_NE(nullptr, changing);
    changing->override_ = override_of("fast");
    struct Case {
        const char *name;
        FakePatcher *patcher;
        method answer;  // the changing class's method from this row on (null: unchanged)
        const char *want;
    };
    // The rows depend on their order. In the second, no_override hides the "fast" override, so the
    // class prototype is used, which has no "mode". The third replaces the method and "fast"
    // appears. The last returns to the first class, whose answer must not have been displaced by
    // the second's.
    const Case cases[] = {
        {"first class", slow, nullptr, "s:slow"},
        {"second class, no override: the class prototype", changing, nullptr, ""},
        {"second class, method replaced", changing, as_method(fake_override), "s:fast"},
        {"first class again", slow, nullptr, "s:slow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The replacement happens just before the question, so an answer remembered from the row
        // above would show up as a wrong "mode".
        if (c.answer) answer_with(c.answer);  // the same entry, replaced
        gensym("#P")->s_thing = &c.patcher->ob;
        t_dictionary *d = dictionary_new();
        object_dictionary_addprototypedefaults(d, shaped_class());
        EXPECT_EQ(c.want, typed_text(atoms_of(d, "mode")));
        object_free(d);
    }
    object_free(changing);
    object_free(slow);
}

TEST_F(ObjectDictionary, FromNewArgsSources)
{
    // No patcher, no dictionary: a copy of the prototype, owned by the caller.
    int32_t owned = -1;
    // The out parameter tells the caller whether to free the result. It starts at -1 here, so a
    // call that left it unset would fail the check.
    t_dictionary *d = object_dictionary_fromnewargs(nullptr, shaped_class(), 0, nullptr, 0, &owned);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, owned);
    EXPECT_EQ("i:5", typed_text(atoms_of(d, "speed")));
    EXPECT_EQ(0, dictionary_hasentry(d, gensym("#P")));
    object_free(d);

    // A patcher without an override: the prototype's copy names the patcher, not owning it.
    FakePatcher *patcher = new_patcher(nullptr);
    d = object_dictionary_fromnewargs(&patcher->ob, shaped_class(), 0, nullptr, 0, &owned);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, owned);
    t_object *named = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getobject(d, gensym("#P"), &named));
    EXPECT_EQ(&patcher->ob, named);
    object_free(d);
    // The "#P" entry only refers to the patcher. Had the dictionary owned it, freeing the
    // dictionary would have freed the patcher as well.
    EXPECT_EQ(0, object_isnogood(patcher));
    object_free(patcher);

    // A patcher with an override: a clone of it.
    t_dictionary *override_ = dictionary_new();
    dictionary_appendlong(override_, gensym("speed"), 12);
    patcher = new_patcher(override_);
    d = object_dictionary_fromnewargs(&patcher->ob, shaped_class(), 0, nullptr, 0, &owned);
    ASSERT_NE(nullptr, d);
    // The result must be a separate dictionary: the patcher still owns its override, and the
    // caller frees the result.
    EXPECT_NE(override_, d);
    EXPECT_EQ(1, owned);
    EXPECT_EQ("i:12", typed_text(atoms_of(d, "speed")));
    EXPECT_EQ(0, dictionary_hasentry(d, gensym("gain")));
    object_free(d);
    object_free(patcher);

    // The caller's dictionary: filled with defaults, returned, not owned.
    t_dictionary *given = dictionary_new();
    dictionary_appendsym(given, gensym("mode"), gensym("given"));
    t_atom arg;
    atom_setobj(&arg, given);
    // With a dictionary as first argument no new one is made. Missing defaults go into the
    // caller's own: "mode" keeps "given" and speed becomes 5.
    d = object_dictionary_fromnewargs(nullptr, shaped_class(), 1, &arg, 0, &owned);
    EXPECT_EQ(given, d);
    EXPECT_EQ(0, owned);
    EXPECT_EQ("s:given", typed_text(atoms_of(given, "mode")));
    EXPECT_EQ("i:5", typed_text(atoms_of(given, "speed")));
    EXPECT_EQ(nullptr, last_stdargs.d);  // the dictionary atom is no argument of its own
    object_free(given);

    // Without a class there is no result, and owned is still written, as 0, so the caller has
    // nothing to free.
    owned = -1;
    EXPECT_EQ(nullptr, object_dictionary_fromnewargs(nullptr, nullptr, 0, nullptr, 0, &owned));
    EXPECT_EQ(0, owned);
}

TEST_F(ObjectDictionary, ArgumentsGoThroughStdargsAndAttributeArguments)
{
    t_atom args[5];
    atom_setlong(args, 1);
    atom_setlong(args + 1, 2);
    atom_setsym(args + 2, gensym("@mode"));
    atom_setsym(args + 3, gensym("loud"));
    atom_setsym(args + 4, gensym("@speed"));
    t_atom speed_args[6];
    // The complete list is: 1 2 @mode loud @speed 40. Two ordinary atoms come before the first
    // attribute name, and there are six atoms in all.
    std::copy(args, args + 5, speed_args);
    atom_setlong(speed_args + 5, 40);
    struct Case { const char *name; t_class *c; int32_t flags; t_atom_long count; };
    // The counts are what "stdargs" is told: 2 when it gets just the atoms before "@mode", 6 when
    // the flag argument or the class flag passes it everything.
    const Case cases[] = {
        {"ordinary ones only", shaped_class(), 0, 2},
        {"all by the flag argument", shaped_class(), 1, 6},
        {"all by the class flag", shaped_all_class(), 0, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        last_stdargs = {};
        int32_t owned = 0;
        t_dictionary *d = object_dictionary_fromnewargs(nullptr, c.c, 6, speed_args, c.flags,
                                                        &owned);
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(d, last_stdargs.d);
        EXPECT_EQ(c.c->c_sym, last_stdargs.classname);
        EXPECT_EQ(c.count, last_stdargs.count);
        // The attribute arguments reach the dictionary whether or not "stdargs" was given them
        // too. They go before defaults, so speed is 40 and not 5, while gain, not named, keeps its
        // 0.5.
        EXPECT_EQ("s:loud", typed_text(atoms_of(d, "mode")));
        EXPECT_EQ("i:40", typed_text(atoms_of(d, "speed")));
        EXPECT_EQ("f:0.5", typed_text(atoms_of(d, "gain")));
        object_free(d);
    }
    // Without "stdargs" the attribute arguments still arrive.
    int32_t owned = 0;
    // This class has no "stdargs" method, so the ordinary atoms 1 and 2 leave no "stdargs_count"
    // behind.
    t_dictionary *d = object_dictionary_fromnewargs(nullptr, shaped_ui_class(), 6, speed_args, 0,
                                                    &owned);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("i:40", typed_text(atoms_of(d, "speed")));
    EXPECT_EQ(0, dictionary_hasentry(d, gensym("stdargs_count")));
    object_free(d);
}

TEST_F(ObjectDictionary, TypedConstructionHandsTheConstructorOneDictionary)
{
    // The arguments are: 7 @speed 3. The constructor must get one atom, the dictionary, in which
    // speed is 3 instead of the default 5, gain is the default, and "stdargs_count" is 1 for the
    // lone 7.
    t_atom args[3];
    atom_setlong(args, 7);
    atom_setsym(args + 1, gensym("@speed"));
    atom_setlong(args + 2, 3);
    void *x = object_new_typed(gensym("nobox"), gensym("objdict_shaped"), 3, args);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, last_made.ac);
    ASSERT_NE(nullptr, last_made.d);
    EXPECT_EQ("gain=f:0.5 speed=i:3 stdargs_count=i:1", last_made.entries);
    EXPECT_EQ(nullptr, last_made.bound_dictionary);  // bound only for interface classes
    object_free(x);

    // A class not built from a dictionary gets its atoms as they are.
    x = object_new_typed(gensym("nobox"), gensym("objdict_plain"), 3, args);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(3, last_made.ac);
    EXPECT_EQ(nullptr, last_made.d);
    object_free(x);
}

TEST_F(ObjectDictionary, InterfaceClassesSeeTheDictionaryBoundDuringTheCall)
{
    // The earlier binding is noted so that the test can check both halves: "#D" names the
    // constructor's dictionary during the call, and is back to its former value afterwards.
    t_object *before = gensym("#D")->s_thing;
    void *x = object_new_typed(gensym("nobox"), gensym("objdict_shaped_ui"), 0, nullptr);
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, last_made.d);
    EXPECT_EQ(reinterpret_cast<t_object *>(last_made.d), last_made.bound_dictionary);
    EXPECT_EQ(before, gensym("#D")->s_thing);
    object_free(x);
}

TEST_F(ObjectDictionary, TypedConstructionTakesThePatcherBeingBuilt)
{
    // The patcher has no override, so it is asked and the class prototype is used after all. The
    // dictionary names the patcher under "#P" nonetheless.
    FakePatcher *patcher = new_patcher(nullptr);
    gensym("#P")->s_thing = &patcher->ob;
    void *x = object_new_typed(gensym("nobox"), gensym("objdict_shaped"), 0, nullptr);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(shaped_class(), patcher->asked);
    EXPECT_NE(std::string::npos, last_made.entries.find("#P=")) << last_made.entries;
    object_free(x);
    // Unbound before the patcher is freed, so "#P" does not name a freed object.
    gensym("#P")->s_thing = saved_patcher;
    object_free(patcher);
}

// A class whose attributes declare their defaults every way a class can.
struct Named {
    // Has no fields for the attributes, since named_class makes them without offsets. The tests
    // look at the defaults in dictionaries, not at values in an object.
    t_object ob;
    void *obex;
};

// An array attribute-attribute: always one long, 7.
t_zol_err array_default_get(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // A caller may bring its own atoms or ask for some. With a zero count or a null pointer one
    // atom is allocated and passed out through av; otherwise the caller's first atom is written
    // over.
    if (!*ac || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setlong(*av, 7);
    return ZOL_ERR_NONE;
}

// Made once and kept for the life of the program. The tests compare against this pointer to show
// that the prototype holds a clone and not this dictionary.
t_dictionary *object_default_value()
{
    static t_dictionary *d = [] {
        t_dictionary *made = dictionary_new();
        dictionary_appendsym(made, gensym("inner"), gensym("kept"));
        return made;
    }();
    return d;
}

// No flags and no accessors: these attributes exist to carry their declared defaults.
void add_plain_attribute(t_class *c, const char *name, const char *type)
{
    class_addattr(c, attribute_new(name, gensym(type), 0, nullptr, nullptr));
}

t_class *named_class()
{
    static t_class *c = [] {
        t_class *made = class_new("objdict_named", as_method(shaped_new), nullptr, sizeof(Named),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_obexoffset_set(made, offsetof(Named, obex));
        add_plain_attribute(made, "single", "long");
        class_attr_addattr_parse(made, "single", "default", gensym("long"), 0, "5");
        add_plain_attribute(made, "several", "atom");
        // The text is parsed into atoms, so "1 2 3" becomes three longs and the prototype holds a
        // list.
        class_attr_addattr_parse(made, "several", "default", gensym("atom"), 0, "1 2 3");
        add_plain_attribute(made, "named", "atom");
        class_attr_addattr_parse(made, "named", "defaultname", gensym("atom"), 0, "0.25 0.5");
        // Declares both kinds with different values, so the prototype shows which was used: 1 from
        // "default" or 2 from "defaultname".
        add_plain_attribute(made, "both", "long");
        class_attr_addattr_parse(made, "both", "default", gensym("long"), 0, "1");
        class_attr_addattr_parse(made, "both", "defaultname", gensym("long"), 0, "2");
        add_plain_attribute(made, "arrayed", "long");
        // The declared array size is 4 but the getter reports one atom, so the prototype's entry
        // should have one value, 7.
        class_attr_addattr(made, gensym("arrayed"),
                           attr_offset_array_new("default", gensym("long"), 4, 0,
                                                 as_method(array_default_get), nullptr, 0, 0));
        add_plain_attribute(made, "holder", "object");
        t_atom held;
        atom_setobj(&held, object_default_value());
        class_attr_addattr_atoms(made, "holder", "default", gensym("object"), 0, 1, &held);
        add_plain_attribute(made, "none", "long");
        // "legacydefault" differs from the usual default in this attribute and the next, so the
        // value found in a dictionary tells which set was used: 1 or 0 here, "0 0" or "9 8" there.
        add_plain_attribute(made, "older", "long");
        class_attr_addattr_parse(made, "older", "defaultname", gensym("long"), 0, "1");
        class_attr_addattr_parse(made, "older", "legacydefault", gensym("long"), 0, "0");
        add_plain_attribute(made, "olderpair", "atom");
        class_attr_addattr_parse(made, "olderpair", "default", gensym("atom"), 0, "0 0");
        class_attr_addattr_parse(made, "olderpair", "legacydefault", gensym("atom"), 0, "9 8");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Null for a class that has no prototype.
t_dictionary *prototype_of(t_class *c)
{
    return static_cast<t_dictionary *>(class_extra_lookup(c, gensym("prototype")));
}

TEST_F(ObjectDictionary, PrototypeTakesEachDeclaredDefault)
{
    t_dictionary *prototype = prototype_of(named_class());
    ASSERT_NE(nullptr, prototype);
    // list says whether the entry is held as an atom array. The number of values does not decide
    // it alone: "arrayed" has one value and is still a list, while "single" is a plain atom.
    struct Case { const char *key; const char *want; bool list; };
    const Case cases[] = {
        {"single", "i:5", false},           {"several", "i:1 i:2 i:3", true},
        {"named", "f:0.25 f:0.5", true},    {"both", "i:1", false},  // "default" wins
        {"arrayed", "i:7", true},           {"older", "i:1", false},
        {"olderpair", "i:0 i:0", true},     {"none", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.want, typed_text(atoms_of(prototype, c.key)));
        EXPECT_EQ(c.list ? 1 : 0, dictionary_entryisatomarray(prototype, gensym(c.key)));
    }
    // An object value is the prototype's own clone.
    t_object *held = nullptr;
    // The clone must be a different object from the declared one but have the same content, hence
    // the look at "inner".
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getobject(prototype, gensym("holder"), &held));
    ASSERT_NE(nullptr, held);
    EXPECT_NE(reinterpret_cast<t_object *>(object_default_value()), held);
    t_symbol *inner = nullptr;
    dictionary_getsym(reinterpret_cast<t_dictionary *>(held), gensym("inner"), &inner);
    EXPECT_EQ(gensym("kept"), inner);
}

struct AddedAttribute { t_symbol *classname; t_symbol *attribute; };
std::vector<AddedAttribute> added_attributes;

// Stands in for the hook that is told about attributes with a "defaultname". The attribute is
// asked for its name at once, and just the two symbols are kept.
void record_added(t_symbol *classname, t_object *attribute) noexcept
{
    auto *name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    added_attributes.push_back({classname, name});
}

TEST_F(ObjectDictionary, BuildingRegistersDefaultNamesWithTheObjectDefaults)
{
    t_class *c = named_class();
    // The hook is shared by the whole program, so it is replaced only around the one call and put
    // back before the checks.
    auto saved = prefs_hooks.defaults_addclassattr;
    prefs_hooks.defaults_addclassattr = record_added;
    added_attributes.clear();
    EXPECT_EQ(ZOL_ERR_NONE, class_buildprototype(c));
    prefs_hooks.defaults_addclassattr = saved;
    std::vector<std::string> names;
    for (const AddedAttribute &a : added_attributes) {
        EXPECT_EQ(gensym("objdict_named"), a.classname);
        // A std::string cannot be built from a null pointer, so a missing name is given a text of
        // its own.
        names.push_back(a.attribute ? a.attribute->s_name : "(null)");
    }
    std::sort(names.begin(), names.end());
    // Only attributes whose default came from "defaultname" are reported. "both" has one too, but
    // its "default" is used, so it is not in the list.
    EXPECT_EQ((std::vector<std::string>{"named", "older"}), names);
    EXPECT_EQ("i:5", typed_text(atoms_of(prototype_of(c), "single")));  // built again, same

    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_buildprototype(nullptr));
    // Nothing to build counts as success, and no empty prototype is left behind.
    EXPECT_EQ(ZOL_ERR_NONE, class_buildprototype(plain_class()));  // no attributes
    EXPECT_EQ(nullptr, prototype_of(plain_class()));
    class_prototype_attrdefault(nullptr, c);  // nothing, no crash
    class_prototype_attrdefault(class_attr_get(c, gensym("single")), nullptr);
}

TEST_F(ObjectDictionary, ClonedPrototypeIsUnlocked)
{
    // One class with a prototype to copy and one without, as the dictionary for the latter is made
    // empty and must be unlocked as well.
    for (t_class *c : {named_class(), plain_class()}) {
        t_dictionary *copy = class_cloneprototype(c);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(0u, copy->state & dictionary_locking);
        object_free(copy);
    }
}

// While a document is restored ("#PD"), its "appversion" decides which defaults are added.
TEST_F(ObjectDictionary, RestoredOldDocumentsGetLegacyDefaults)
{
    // A modernui of -1 means that the entry is not written at all, which is a different case from
    // writing 0. older and pair are the values expected for the two attributes with a
    // "legacydefault".
    struct Case { const char *name; bool bind; bool version; int modernui; const char *older;
                  const char *pair; bool pair_list; };
    const Case cases[] = {
        {"nothing restored", false, false, -1, "i:1", "i:0 i:0", true},
        {"no appversion", true, false, -1, "i:0", "i:9 i:8", true},
        {"appversion without modernui", true, true, -1, "i:0", "i:9 i:8", true},
        {"modernui 0", true, true, 0, "i:0", "i:9 i:8", true},
        {"modernui 1", true, true, 1, "i:1", "i:0 i:0", true},
    };
    t_symbol *restoring = gensym("#PD");
    t_object *was = restoring->s_thing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *document = dictionary_new();
        if (c.version) {
            t_dictionary *version = dictionary_new();
            if (c.modernui >= 0) dictionary_appendlong(version, gensym("modernui"), c.modernui);
            dictionary_appenddictionary(document, gensym("appversion"),
                                        reinterpret_cast<t_object *>(version));
        }
        // In the first case the document exists but is not bound, so it must have no influence and
        // the usual defaults 1 and "0 0" are added.
        restoring->s_thing = c.bind ? reinterpret_cast<t_object *>(document) : nullptr;
        t_dictionary *d = dictionary_new();
        dictionary_appendlong(d, gensym("single"), 40);
        EXPECT_EQ(ZOL_ERR_NONE, object_dictionary_addprototypedefaults(d, named_class()));
        // Put back before the checks and before the document is freed below.
        restoring->s_thing = was;
        EXPECT_EQ(c.older, typed_text(atoms_of(d, "older")));
        EXPECT_EQ(c.pair, typed_text(atoms_of(d, "olderpair")));
        EXPECT_EQ(c.pair_list ? 1 : 0, dictionary_entryisatomarray(d, gensym("olderpair")));
        EXPECT_EQ("i:40", typed_text(atoms_of(d, "single")));  // given at creation: kept
        // "named" declares no "legacydefault", so its value is the same for old and modern
        // documents.
        EXPECT_EQ("f:0.25 f:0.5", typed_text(atoms_of(d, "named")));
        object_free(d);
        object_free(document);
    }
}

// A noted restore answers for its own dictionary only, and a nested one hands the outer back.
TEST_F(ObjectDictionary, NotedRestoresNestAndAnswerForTheirOwnDocument)
{
    t_dictionary *old_document = dictionary_new();  // no "appversion": older defaults
    t_dictionary *modern_document = dictionary_new();
    t_dictionary *version = dictionary_new();
    dictionary_appendlong(version, gensym("modernui"), 1);
    dictionary_appenddictionary(modern_document, gensym("appversion"),
                                reinterpret_cast<t_object *>(version));
    t_symbol *restoring = gensym("#PD");
    t_object *was = restoring->s_thing;
    // Binds a document to "#PD" and returns the "older" value then added: "i:0" for older
    // defaults, "i:1" for the usual ones. It changes the binding but not the noted restore, so the
    // two can be made to disagree.
    auto older_with = [&](t_dictionary *bound) {
        restoring->s_thing = reinterpret_cast<t_object *>(bound);
        t_dictionary *d = dictionary_new();
        object_dictionary_addprototypedefaults(d, named_class());
        std::string older = typed_text(atoms_of(d, "older"));
        object_free(d);
        return older;
    };
    // Noting a restore returns the one noted before, and passing that back undoes it. before,
    // which may be null, has to be kept until the end for this reason.
    t_dictionary *before = object_dictionary_noterestore(old_document);
    EXPECT_EQ("i:0", older_with(old_document));
    int32_t legacy = -1;
    EXPECT_EQ(1, object_dictionary_notedlegacy(old_document, &legacy));
    EXPECT_EQ(1, legacy);
    // The return value says whether the given document is the noted one. The answer in legacy is
    // meant to be read only when it is 1, so it is not checked here.
    EXPECT_EQ(0, object_dictionary_notedlegacy(modern_document, &legacy));
    t_dictionary *outer = object_dictionary_noterestore(modern_document);
    EXPECT_EQ(old_document, outer);
    EXPECT_EQ("i:1", older_with(modern_document));
    EXPECT_EQ(1, object_dictionary_notedlegacy(modern_document, &legacy));
    EXPECT_EQ(0, legacy);
    EXPECT_EQ("i:0", older_with(old_document));  // bound but not noted: read afresh
    // The outer document is noted again, and now it is the modern one that is bound without being
    // noted. Both must still get their own defaults.
    object_dictionary_noterestore(outer);
    EXPECT_EQ("i:0", older_with(old_document));
    EXPECT_EQ("i:1", older_with(modern_document));
    // The note is undone and "#PD" put back before the two documents are freed, so neither keeps
    // pointing at them.
    object_dictionary_noterestore(before);
    restoring->s_thing = was;
    object_free(old_document);
    object_free(modern_document);
}

// An object that refuses to be cloned.
struct Stubborn {
    t_object ob;
};

// Answers "object_clone" with null, so a copy of a dictionary that holds such an object has
// nothing to store for it.
void *refuse_clone(Stubborn *) noexcept
{
    return nullptr;
}

t_class *stubborn_class()
{
    static t_class *c = [] {
        t_class *made = class_new("objdict_stubborn", nullptr, nullptr, sizeof(Stubborn),
                                  nullptr, 0);
        class_addmethod(made, as_method(refuse_clone), "object_clone", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(ObjectDictionary, CopiedObjectsAreClonesAndTheUnclonableBecomeNull)
{
    // The override mixes an object that cannot be cloned, a dictionary, a number and a list, so
    // one call shows how each is copied. "after" is there to show that the failed clone does not
    // end the copying.
    t_dictionary *override_ = dictionary_new();
    dictionary_appendobject(override_, gensym("stubborn"),
                            static_cast<t_object *>(object_alloc(stubborn_class())));
    t_dictionary *held = dictionary_new();
    dictionary_appendlong(held, gensym("inside"), 3);
    dictionary_appenddictionary(override_, gensym("held"), reinterpret_cast<t_object *>(held));
    dictionary_appendlong(override_, gensym("after"), 2);
    t_atom corner[2];
    atom_setfloat(&corner[0], 1.5);
    atom_setlong(&corner[1], 4);
    t_atomarray *list = atomarray_new(2, corner);
    dictionary_appendatomarray(override_, gensym("corner"), reinterpret_cast<t_object *>(list));
    FakePatcher *patcher = new_patcher(override_);
    // The patcher owns override_, which in turn names the patcher. The reference flag keeps that
    // entry from owning it, so freeing the patcher does not lead back to freeing it again.
    dictionary_appendobject_flags(override_, gensym("#P"), &patcher->ob,
                                  ZOL_DICTIONARY_FLAG_REF);
    gensym("#P")->s_thing = &patcher->ob;
    t_dictionary *d = dictionary_new();
    {
        // The capture covers just this one call, and the message has to appear once with the key
        // and the class of the refused object.
        ConsoleCapture capture;
        EXPECT_EQ(ZOL_ERR_NONE, object_dictionary_addprototypedefaults(d, shaped_class()));
        EXPECT_EQ(1u, capture.debugCount("dictionary_copyunique_defaults_cb: non-clonable entity "
                                         "for key stubborn; class is objdict_stubborn\n"));
    }
    gensym("#P")->s_thing = saved_patcher;
    t_atom a;
    // The key is kept, with an object atom that holds null. Whoever reads such an entry has to
    // check the object before using it.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(d, gensym("stubborn"), &a));
    EXPECT_EQ(atomtype_obj, atom_gettype(&a));
    EXPECT_EQ(nullptr, atom_getobj(&a));
    t_object *copy = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(d, gensym("held"), &copy));
    EXPECT_NE(reinterpret_cast<t_object *>(held), copy);
    EXPECT_EQ("i:3", typed_text(atoms_of(reinterpret_cast<t_dictionary *>(copy), "inside")));
    EXPECT_EQ("i:2", typed_text(atoms_of(d, "after")));  // creation went on
    t_atom held_list;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(d, gensym("corner"), &held_list));
    ASSERT_TRUE(atomisatomarray(&held_list));
    EXPECT_NE(reinterpret_cast<t_object *>(list), atom_getobj(&held_list));  // a list of its own
    EXPECT_EQ("f:1.5 i:4", typed_text(atoms_of(d, "corner")));
    t_object *named = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getobject(d, gensym("#P"), &named));
    EXPECT_EQ(&patcher->ob, named);  // the patcher itself, not a copy
    object_free(d);
    // The copy of "#P" is again a mere reference, so the patcher has to outlive the freed
    // dictionary.
    EXPECT_EQ(0, object_isnogood(patcher));
    object_free(patcher);
}

// What a reader of its defaults copies in after all: the missing entries, objects cloned.
TEST_F(ObjectDictionary, FilledDefaultsAreTheMissingOnesCopied)
{
    t_dictionary *prototype = prototype_of(named_class());
    ASSERT_NE(nullptr, prototype);
    // The count is taken before the copy and serves twice: as the size d should reach and as proof
    // that the prototype did not change.
    const int32_t held = dictionary_getentrycount(prototype);
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("single"), 40);
    object_dictionary_filldefaults(d, prototype);
    // d started with "single", a key the prototype has too. Adding the others brings it to the
    // same number of entries, where a duplicate would give one more.
    EXPECT_EQ(held, dictionary_getentrycount(d));
    EXPECT_EQ("i:40", typed_text(atoms_of(d, "single")));  // given: kept
    EXPECT_EQ("i:1 i:2 i:3", typed_text(atoms_of(d, "several")));
    t_object *mine = nullptr, *theirs = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getobject(d, gensym("holder"), &mine));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getobject(prototype, gensym("holder"), &theirs));
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(held, dictionary_getentrycount(prototype));
    // A null prototype or a null dictionary is accepted and changes nothing.
    object_dictionary_filldefaults(d, nullptr);  // nothing to copy
    object_dictionary_filldefaults(nullptr, prototype);
    EXPECT_EQ(held, dictionary_getentrycount(d));
    object_free(d);
}

}  // namespace

}  // namespace object_dictionary_test
}  // namespace
