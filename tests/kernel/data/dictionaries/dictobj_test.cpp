// SPDX-License-Identifier: GPL-3.0-or-later
/* Named dictionaries: registration and references, sending dictionaries out of outlets by
   name, atoms made fit to travel, copying atoms that refer to dictionaries, key paths, type
   names and comparison. A reference count is checked by its effect: after the test's own
   release the dictionary must be gone (one too many kept) and must not have gone earlier (one
   too few, which the sanitizer build reports as a use after free). */
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/data/dict_support.h"
#include "kernel/object/objects/liveobject.h"
#include "support/console_capture.h"
#include "zol_dictobj.h"
#include "zol_post.h"

namespace {
namespace dictobj_test {

namespace {

using namespace dicttest;

// Drives the registry that ties a name to one shared, counted dictionary, and the calls that send,
// convert and look into dictionaries. Registration gives a dictionary its first reference, and
// from then on it is given up with dictobj_release; one that was never registered is freed
// directly or by a DictionaryPtr. Most tests build their input with filled, and the sending tests
// use Sender, whose receiver logs each message as a line of text. Names are compared as pointers,
// which works because gensym returns the same symbol for the same text.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The caller owns the result and must register it, append it to another dictionary or free it.
t_dictionary *filled(const char *key, t_atom_long value)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, sym(key), value);
    return d;
}

/* A source object with one outlet connected to a receiver. */
struct Sender {
    Sender() : receiver(make_receiver())
    {
        source = static_cast<Receiver *>(object_alloc(receiver_class()));
        // The source is itself an object of the receiver class, so it is given a log of its own;
        // the tests read only the receiver's.
        source->log = new std::vector<std::string>();
        out = outlet_new(source, nullptr);
        outlet_add(out, receiver.get());
    }
    ~Sender() { object_free(source); }
    std::vector<std::string> &log() { return *receiver->log; }

    ReceiverPtr receiver;
    Receiver *source;
    t_outlet *out;
};

TEST(DictObj, RegistrationSharesOneDictionaryPerName)
{
    t_dictionary *first = filled("a", 1);
    t_symbol *name = sym("dictobj_shared");
    // Callers must go on with the returned pointer, since it need not be the one they passed in,
    // as the second registration below shows.
    ASSERT_EQ(first, dictobj_register(first, &name));
    EXPECT_EQ(name, dictobj_namefromptr(first));

    // A second dictionary under the same name is freed; the first gains a reference.
    t_dictionary *second = filled("b", 2);
    EXPECT_EQ(first, dictobj_register(second, &name));
    EXPECT_FALSE(liveobject_check(second));

    // The lookup takes the long form with the "obj:dictionary:" prefix as well as the bare name
    // used in the next lookup.
    t_dictionary *found = dictobj_findregistered_retain(sym("obj:dictionary:dictobj_shared"));
    EXPECT_EQ(first, found);
    // A clone has the same contents but no name and no share in the count, so the DictionaryPtr
    // can simply free it.
    DictionaryPtr clone(dictobj_findregistered_clone(name));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(first, clone.get());
    EXPECT_EQ("{a: i:1}", describe_dictionary(clone.get()));
    EXPECT_EQ(nullptr, dictobj_namefromptr(clone.get()));

    // Three references now: the owner's, the second register's and the retain.
    dictobj_release(found);
    // With the release above, the count goes from three to one and the dictionary must still live;
    // the release after the check takes it to zero.
    dictobj_release(first);
    EXPECT_TRUE(liveobject_check(first));
    dictobj_release(first);
    EXPECT_FALSE(liveobject_check(first));
    // The last release also clears the name, so a later lookup gets null and not a pointer to
    // freed memory.
    EXPECT_EQ(nullptr, dictobj_findregistered_retain(name));
    EXPECT_EQ(nullptr, dictobj_findregistered_clone(name));
}

TEST(DictObj, UniqueNameWhenNoneIsGiven)
{
    t_dictionary *d = dictionary_new();
    // A null name asks for a new one, which is written back here: ten characters that start with
    // u.
    t_symbol *name = nullptr;
    ASSERT_EQ(d, dictobj_register(d, &name));
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(10u, std::strlen(name->s_name));
    EXPECT_EQ('u', name->s_name[0]);
    dictobj_release(d);
    EXPECT_FALSE(liveobject_check(d));
}

TEST(DictObj, AnotherClassHoldingTheNameRefusesIt)
{
    t_object *other = static_cast<t_object *>(object_alloc(receiver_class()));
    reinterpret_cast<Receiver *>(other)->log = new std::vector<std::string>();
    // Puts an object of another class in the place where the registry looks for dictionaries.
    object_register(sym("dictionary"), sym("dictobj_taken"), other);
    t_symbol *name = sym("dictobj_taken");
    t_dictionary *d = dictionary_new();
    // A refused registration still consumes the dictionary: it has been freed, so the caller must
    // not free or use it again.
    EXPECT_EQ(nullptr, dictobj_register(d, &name));
    EXPECT_FALSE(liveobject_check(d));
    // Finding an object under the name is not enough; one of another class must not be handed out
    // as a dictionary.
    EXPECT_EQ(nullptr, dictobj_findregistered_retain(name));
    object_free(other);
}

TEST(DictObj, SendingADictionaryKeepsItsReferenceCount)
{
    Sender sender;
    // Unregistered: a fresh unique name, which it keeps.
    t_dictionary *d = filled("x", 1);
    t_atom a = obj_atom(d);
    // The receiver gets the word dictionary and a name, not a pointer. Sending therefore registers
    // a nameless dictionary first, and that registration remains after the send.
    dictobj_outlet_atoms(sender.out, 1, &a);
    t_symbol *name = dictobj_namefromptr(d);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(std::vector<std::string>{"dictionary " + std::string(name->s_name)}, sender.log());

    // With a selector, and registered already.
    sender.log().clear();
    // The selector is placed in front of the usual message, and the dictionary keeps the name it
    // got in the first send.
    dictobj_outlet_atoms_prefix(sender.out, sym("key"), 1, &a);
    EXPECT_EQ(std::vector<std::string>{"key dictionary " + std::string(name->s_name)},
              sender.log());

    // The first send left one reference by registering, and the second must add none. A leaked
    // reference would keep the dictionary alive past this release.
    dictobj_release(d);  // the owner's one reference: gone now
    EXPECT_FALSE(liveobject_check(d));
}

TEST(DictObj, SendingAtomsByShape)
{
    Sender sender;
    t_dictionary *d = filled("x", 1);
    t_symbol *name = sym("dictobj_sent");
    // Registered under a fixed name so that the expected log text can be written out in the table.
    dictobj_register(d, &name);
    t_atomarray *array = atomarray_new(0, nullptr);
    t_atom numbers[] = {long_atom(1), long_atom(2), long_atom(3)};
    t_atom foo_array[] = {sym_atom("foo"), obj_atom(array)};
    t_atom foo_dict[] = {sym_atom("foo"), obj_atom(d)};
    t_atom lone_array = obj_atom(array);
    t_atom lone_null = obj_atom(nullptr);
    t_atom lone_number = long_atom(7);
    struct Case {
        const char *what;
        t_symbol *selector;
        int32_t ac;
        t_atom *av;
        std::vector<std::string> want;
    };
    // Without a selector the atoms decide the message: three numbers go out as list, one number as
    // int, and a leading symbol such as foo is the message itself. Objects never reach the log as
    // pointers: a dictionary among other atoms becomes its long name, and an array or a null
    // object a placeholder symbol.
    const Case cases[] = {
        {"numbers", nullptr, 3, numbers, {"list 1 2 3"}},
        {"numbers after selector", sym("sel"), 3, numbers, {"sel 1 2 3"}},
        {"one number", nullptr, 1, &lone_number, {"int 7"}},
        {"symbol and array", nullptr, 2, foo_array, {"foo <atomarray-object>"}},
        {"symbol and dictionary", nullptr, 2, foo_dict, {"foo obj:dictionary:dictobj_sent"}},
        {"lone array", nullptr, 1, &lone_array, {"<atomarray-object>"}},
        {"lone array after selector", sym("sel"), 1, &lone_array, {"sel <atomarray-object>"}},
        {"null object", nullptr, 1, &lone_null, {"<other-object>"}},
        {"empty selector", sym(""), 3, numbers, {"list 1 2 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one sender, so lines from the previous case must go first.
        sender.log().clear();
        dictobj_outlet_atoms_prefix(sender.out, c.selector, c.ac, c.av);
        EXPECT_EQ(c.want, sender.log());
    }
    // The sends did not take over the array, so it is still the test's to free.
    object_free(array);
    // The sends with several atoms gave back what they took: one release frees it.
    dictobj_release(d);
    EXPECT_FALSE(liveobject_check(d));
}

TEST(DictObj, AtomSafety)
{
    t_dictionary *d = dictionary_new();
    t_atom a = obj_atom(d);
    // The plain call only swaps the object for a placeholder symbol and returns 1 to say that the
    // atom changed. The dictionary stays unregistered, so its contents cannot be reached from the
    // atom any more.
    EXPECT_EQ(1, dictobj_atom_safety(&a));
    EXPECT_EQ(sym("<dictionary-object>"), atom_getsym(&a));
    EXPECT_EQ(nullptr, dictobj_namefromptr(d));

    // The previous call overwrote the atom with a symbol, so the object has to be put back before
    // each new call.
    a = obj_atom(d);
    // Flag 1 registers the dictionary and leaves its long name in the atom, so the contents can
    // still be found. This first registration holds one reference.
    EXPECT_EQ(1, dictobj_atom_safety_flags(&a, 1));
    t_symbol *name = dictobj_namefromptr(d);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("obj:dictionary:" + std::string(name->s_name), atom_getsym(&a)->s_name);

    // Registered and flags 1: one more reference, which the test gives back.
    a = obj_atom(d);
    EXPECT_EQ(1, dictobj_atom_safety_flags(&a, 1));
    // The count goes from one to two with the second call and back to one here; the release at the
    // end of the test takes it to zero.
    dictobj_release(d);
    EXPECT_TRUE(liveobject_check(d));

    t_string *s = string_new("text");
    t_atom strings[] = {obj_atom(s), long_atom(4)};
    EXPECT_EQ(1, dictobj_atom_safety(strings));
    EXPECT_EQ(sym("<string-object>"), atom_getsym(strings));
    // A number can travel as it is: the call returns 0 and leaves the atom alone.
    EXPECT_EQ(0, dictobj_atom_safety(strings + 1));
    EXPECT_EQ(4, atom_getlong(strings + 1));
    object_free(s);
    dictobj_release(d);
    EXPECT_FALSE(liveobject_check(d));
}

TEST(DictObj, ConvertAtomsCopiesDictionariesAndStrings)
{
    t_dictionary *named = filled("n", 5);
    t_symbol *name = sym("dictobj_convert");
    dictobj_register(named, &name);
    t_dictionary *plain = filled("p", 6);
    t_string *text = string_new("words");
    // One atom for each path: a registered name, a nameless dictionary, a string object, a plain
    // number and a name that nobody registered.
    t_atom source[] = {sym_atom("obj:dictionary:dictobj_convert"), obj_atom(plain),
                       obj_atom(text), long_atom(3), sym_atom("obj:dictionary:nosuch")};
    t_atom target[5];
    ASSERT_EQ(ZOL_ERR_NONE, dictobj_convertatoms(5, source, nullptr, target));
    // Checked with a fatal assertion because the next line reads the object pointer, which has no
    // meaning for an atom of another type.
    ASSERT_EQ(atomtype_obj, target[0].a_type);
    // The copies must be different objects with equal contents, so that changing or freeing one
    // leaves the other alone.
    EXPECT_NE(static_cast<void *>(named), target[0].a_w.w_obj);
    EXPECT_EQ("{n: i:5}", describe_value(target[0]));
    EXPECT_NE(static_cast<void *>(plain), target[1].a_w.w_obj);
    EXPECT_EQ("{p: i:6}", describe_value(target[1]));
    EXPECT_NE(static_cast<void *>(text), target[2].a_w.w_obj);
    EXPECT_EQ("str:words", describe_value(target[2]));
    EXPECT_EQ("i:3", describe_value(target[3]));
    // A name that cannot be resolved is not an error; the symbol passes through unchanged.
    EXPECT_EQ("s:obj:dictionary:nosuch", describe_value(target[4]));
    // The first three targets own fresh copies that the caller must free; the last two hold no
    // object. The sources still belong to the test and are freed separately below.
    for (int i = 0; i < 3; ++i) object_free(target[i].a_w.w_obj);
    object_free(text);
    object_free(plain);
    dictobj_release(named);
}

TEST(DictObj, KeyPaths)
{
    DictionaryPtr root(dictionary_new());
    t_dictionary *inner = filled("leaf", 1);
    dictionary_appenddictionary(root.get(), sym("a"), reinterpret_cast<t_object *>(inner));
    t_dictionary *in_array = filled("deep", 2);  // the stored array owns it
    t_atom list[] = {long_atom(0), obj_atom(in_array)};
    dictionary_appendatoms(root.get(), sym("arr"), 2, list);
    dictionary_appendlong(root.get(), sym("5"), 55);
    // Fetched back from the stored array, so the path check compares with the dictionary that root
    // really holds and does not depend on whether storing kept in_array or a copy.
    t_dictionary *stored_in_array = nullptr;
    {
        t_object *array = nullptr;
        dictionary_getatomarray(root.get(), sym("arr"), &array);
        t_atom second;
        atomarray_getindex(reinterpret_cast<t_atomarray *>(array), 1, &second);
        stored_in_array = reinterpret_cast<t_dictionary *>(second.a_w.w_obj);
    }
    struct Case {
        t_atom key;
        int32_t create;
        t_zol_err result;
        t_dictionary *where;
        const char *last;
        int32_t index;
    };
    // A path is split at "::"; every part but the last is walked, and the last is returned as a
    // key without being looked up, which is why "top" succeeds although root has no such entry.
    // "a::leaf[0x2]" gives inner, leaf and index 2, so hexadecimal is accepted, and -1 means that
    // no index was written. "arr[1]::deep" steps into the dictionary at item 1. A whole number
    // serves as a key by its digits, a float is refused.
    const Case cases[] = {
        {sym_atom("top"), 0, ZOL_ERR_NONE, root.get(), "top", -1},
        {long_atom(5), 0, ZOL_ERR_NONE, root.get(), "5", -1},
        {sym_atom("a::leaf"), 0, ZOL_ERR_NONE, inner, "leaf", -1},
        {sym_atom("a::leaf[0x2]"), 0, ZOL_ERR_NONE, inner, "leaf", 2},
        {sym_atom("arr[1]::deep"), 0, ZOL_ERR_NONE, stored_in_array, "deep", -1},
        {sym_atom("arr[0]::deep"), 0, ZOL_ERR_NONE, root.get(), "deep", -1},
        {sym_atom("missing::x"), 0, ZOL_ERR_GENERIC, nullptr, nullptr, -1},
        {float_atom(1.5), 0, ZOL_ERR_GENERIC, nullptr, nullptr, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(atom_string(&c.key));
        t_dictionary *where = nullptr;
        t_symbol *last = nullptr;
        // Starts at a value that no row expects, so the -1 rows pass only if the call writes it.
        int32_t index = 99;
        ConsoleCapture console;
        EXPECT_EQ(c.result,
                  dictobj_key_parse(nullptr, root.get(), &c.key, c.create, &where, &last, &index));
        // For a refused path only the result code is checked; the remaining columns of those rows
        // are fillers.
        if (c.result != ZOL_ERR_NONE) continue;
        EXPECT_EQ(c.where, where);
        EXPECT_EQ(sym(c.last), last);
        EXPECT_EQ(c.index, index);
    }

    ConsoleCapture console;
    t_atom missing = sym_atom("missing::x");
    // All three outputs may be null when only the result matters. The table ran with create at 0,
    // so "missing" is still absent and the message must appear once.
    dictobj_key_parse(nullptr, root.get(), &missing, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(1u, console.count("no dictionary named missing, cannot access values"));
    t_dictionary *where = nullptr;
    t_symbol *last = nullptr;
    // With create at 1 the missing dictionary on the way is added to root, and the walk ends at
    // the key x inside it.
    ASSERT_EQ(ZOL_ERR_NONE,
              dictobj_key_parse(nullptr, root.get(), &missing, 1, &where, &last, nullptr));
    EXPECT_EQ(1, dictionary_entryisdictionary(root.get(), sym("missing")));
    EXPECT_EQ(sym("x"), last);
}

TEST(DictObj, TypeNames)
{
    t_dictionary *d = dictionary_new();
    t_atomarray *array = atomarray_new(0, nullptr);
    t_string *s = string_new("s");
    t_atom nothing;
    // Types without a matching helper are set by hand; the value is left unset, so only the type
    // may be read.
    nothing.a_type = atomtype_nothing;
    t_atom semi;
    semi.a_type = atomtype_semi;
    struct Case {
        t_atom atom;
        const char *want;
    };
    // Objects are told apart by their class, giving dictionary, array or string. A type outside
    // the known ones, like a null atom pointer further down, gives the empty symbol and not a null
    // pointer.
    const Case cases[] = {
        {nothing, "null"}, {long_atom(1), "int"}, {float_atom(1), "float"},
        {sym_atom("x"), "symbol"}, {obj_atom(d), "dictionary"}, {obj_atom(array), "array"},
        {obj_atom(s), "string"}, {semi, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(sym(c.want), dictobj_atomtotype(&c.atom));
    }
    EXPECT_EQ(sym(""), dictobj_atomtotype(nullptr));
    object_free(s);
    object_free(array);
    object_free(d);
}

TEST(DictObj, Validate)
{
    // The schema lists the keys that must be present, and its values stand for the types expected.
    // The symbol "*" accepts a value of any type, so the float 2.5 in good passes.
    DictionaryPtr schema(dictionary_new());
    dictionary_appendlong(schema.get(), sym("n"), 1);
    dictionary_appendsym(schema.get(), sym("any"), sym("*"));
    DictionaryPtr good(dictionary_new());
    dictionary_appendlong(good.get(), sym("n"), 1);
    dictionary_appendfloat(good.get(), sym("any"), 2.5);
    DictionaryPtr wrong_type(dictionary_new());
    // The float 1.0 equals the schema's 1 as a number but has another type, and that alone makes
    // the check fail, since the other key accepts anything.
    dictionary_appendfloat(wrong_type.get(), sym("n"), 1.0);
    dictionary_appendlong(wrong_type.get(), sym("any"), 0);
    // Has the right n but lacks "any": the wildcard frees the type of a value, not the need for
    // the key.
    DictionaryPtr missing(dictionary_new());
    dictionary_appendlong(missing.get(), sym("n"), 1);
    EXPECT_EQ(1, dictobj_validate(schema.get(), good.get()));
    EXPECT_EQ(0, dictobj_validate(schema.get(), wrong_type.get()));
    EXPECT_EQ(0, dictobj_validate(schema.get(), missing.get()));
    EXPECT_EQ(0, dictobj_validate(nullptr, good.get()));
}

}  // namespace

}  // namespace dictobj_test
}  // namespace
