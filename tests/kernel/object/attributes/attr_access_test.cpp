// SPDX-License-Identifier: GPL-3.0-or-later
/* Reaching attributes: lookup order (own, class, the object's "attr_get"), names, the value
   calls with their marks and notifications, targets and object boxes, typed values and arrays,
   touching, and the message-to-attribute mapping. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/attr_support.h"
#include "kernel/object/classes/class_internal.h"
#include "support/test_class.h"
#include "zol_jbox.h"

namespace {
namespace attr_access_test {

namespace {

using namespace attrtest;

// Symbols are interned, so equal text gives the same pointer; that is why these tests and
// maker_attr_get can compare symbols by address.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The attribute is itself an object, so its flags are asked for by message and come back as an
// integer carried in the returned pointer. Only the mark bit is tested.
bool marked(t_object *attribute)
{
    auto flags = reinterpret_cast<t_atom_long>(object_method(attribute, sym("getflags")));
    return (flags & ZOL_ATTR_SETMARK) != 0;
}

// Reads the flags first and writes them back without the one bit, so that permissions and other
// flags on the attribute survive. Class attributes are shared between objects, so a mark left set
// would still be there in later tests.
void clear_mark(t_object *attribute)
{
    auto flags = reinterpret_cast<t_atom_long>(object_method(attribute, sym("getflags")));
    object_method(attribute, sym("setflags"), reinterpret_cast<void *>(flags & ~ZOL_ATTR_SETMARK));
}

// The own attribute has the same name but another type and other storage, so where the value lands
// shows which of the two was found.
TEST(AttrAccess, OwnAttributeHidesTheClassOne)
{
    Owned<Holder> holder = make_holder();
    t_object *shared = object_attr_get(holder.get(), sym("l"));
    ASSERT_NE(nullptr, shared);
    // With nothing of its own, the object hands out the class's attribute itself and not a copy.
    EXPECT_EQ(shared, class_attr_get(object_class(holder.get()), sym("l")));
    t_object *own = attribute_new("l", sym("symbol"), 0, nullptr, nullptr);
    // Once added, the attribute belongs to the holder, so the test does not free it.
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(holder.get(), own));
    EXPECT_EQ(own, object_attr_get(holder.get(), sym("l")));
    // A second object of the class still finds the shared attribute: hiding is per object.
    Owned<Holder> other = make_holder();
    EXPECT_EQ(shared, object_attr_get(other.get(), sym("l")));
    object_attr_setsym(holder.get(), sym("l"), sym("mine"));
    // The class's "l" writes this field at its offset. It is still 0, so the symbol went to the
    // own attribute, which has no offset and keeps the value itself.
    EXPECT_EQ(0, holder->l);
    EXPECT_EQ(sym("mine"), object_attr_getsym(holder.get(), sym("l")));
}

// Setters report a missing name or object as an error, while the typed getters answer zero or
// null, so from a getter alone a caller can't tell "absent" from "zero".
TEST(AttrAccess, UnknownNamesAndObjects)
{
    Owned<Holder> holder = make_holder();
    EXPECT_EQ(nullptr, object_attr_get(holder.get(), sym("nosuch")));
    EXPECT_EQ(nullptr, object_attr_get(nullptr, sym("l")));
    EXPECT_EQ(nullptr, object_attr_get(holder.get(), nullptr));
    t_atom a = long_atom(1);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(holder.get(), sym("nosuch"), 1, &a));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(nullptr, sym("l"), 1, &a));
    // Starts as success so that the error checked below must have come from the call.
    t_zol_err result = ZOL_ERR_NONE;
    read_value(holder.get(), "nosuch", &result);
    EXPECT_EQ(ZOL_ERR_GENERIC, result);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setlong(nullptr, sym("l"), 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setlong(holder.get(), nullptr, 1));
    EXPECT_EQ(0, object_attr_getlong(holder.get(), sym("nosuch")));
    EXPECT_EQ(nullptr, object_attr_getsym(holder.get(), sym("nosuch")));
    EXPECT_EQ(0.0, object_attr_getfloat(nullptr, sym("f64")));
}

TEST(AttrAccess, NamesListClassThenOwn)
{
    Owned<Holder> holder = make_holder();
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getnames(holder.get(), &count, &names));
    // The array of names is the caller's to free, so it is copied out first; the symbols in it are
    // not freed.
    std::vector<t_symbol *> class_names(names, names + count);
    sysmem_freeptr(names);
    // holder_class declares 13 single attributes and 4 arrays, 13 + 4 = 17. Adding one there means
    // changing this number.
    EXPECT_EQ(17u, class_names.size());

    // This name is already listed by the class, so it must not appear a second time; only "extra"
    // below lengthens the list, from 17 to 18.
    object_addattr(holder.get(), attribute_new("l", sym("long"), 0, nullptr, nullptr));
    object_addattr(holder.get(), attribute_new("extra", sym("long"), 0, nullptr, nullptr));
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getnames(holder.get(), &count, &names));
    std::vector<t_symbol *> all(names, names + count);
    sysmem_freeptr(names);
    std::vector<t_symbol *> want = class_names;
    want.push_back(sym("extra"));
    EXPECT_EQ(want, all);
}

TEST(AttrAccess, NamesOfAClassWithout)
{
    // Made for this test alone because its flags are changed below. It is declared before the
    // object so that the object is freed first, while its class still exists.
    OwnedClass owned_class(
        class_new("attrtest_noattributes", nullptr, nullptr, sizeof(t_object), nullptr, 0));
    t_class *c = owned_class.get();
    class_register(sym("nobox"), c);
    Owned<t_object> x(static_cast<t_object *>(object_alloc(c)));
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getnames(x.get(), &count, &names));
    EXPECT_EQ(0, count);
    // With no attributes no array is handed out, so there is nothing to free here.
    EXPECT_EQ(nullptr, names);

    c->c_flags |= ZOL_CLASS_FLAG_NOATTRIBUTES;
    // A value the call would not produce by itself, to show that with the flag set the call
    // succeeds without writing the count.
    count = 7;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getnames(x.get(), &count, &names));
    EXPECT_EQ(7, count);  // left as the caller set it
    // A null object has an error code of its own here, unlike the generic error that the value
    // calls give for it.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_attr_getnames(nullptr, &count, &names));
}

TEST(AttrAccess, SetMarksAndNotifiesGetDoesNot)
{
    Owned<Holder> holder = make_holder();
    // Declared after the holder so that it is destroyed first: its destructor detaches from the
    // holder, which must still exist then. Its constructor also empties the log of messages, so
    // counting starts here.
    Watcher watcher(&holder->ob);
    t_object *attribute = object_attr_get(holder.get(), sym("f64"));
    // The attribute is the class's, shared with other tests, so an earlier set may have left it
    // marked.
    clear_mark(attribute);
    read_value(holder.get(), "f64");
    EXPECT_FALSE(marked(attribute));
    EXPECT_EQ(0u, watcher.count("attr_modified"));

    object_attr_setfloat(holder.get(), sym("f64"), 1.5);
    EXPECT_TRUE(marked(attribute));
    auto heard = watcher.heard();
    // One set gives exactly one message of any kind, and its data is the attribute object, not the
    // attribute's name.
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ("attr_modified", heard[0].first);
    EXPECT_EQ(attribute, heard[0].second);
    clear_mark(attribute);
}

TEST(AttrAccess, TouchMarksAndNotifies)
{
    Owned<Holder> holder = make_holder();
    Watcher watcher(&holder->ob);
    t_object *sym_attribute = object_attr_get(holder.get(), sym("sym"));
    t_object *l_attribute = object_attr_get(holder.get(), sym("l"));
    clear_mark(sym_attribute);
    clear_mark(l_attribute);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_touch(holder.get(), sym("sym")));
    EXPECT_TRUE(marked(sym_attribute));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_touch(holder.get(), sym("nosuch")));
    // Still one: the failed touch of "nosuch" announced nothing.
    EXPECT_EQ(1u, watcher.count("attr_modified"));

    // Of the four words, "l" and "sym" name attributes, so the count goes from 1 to 1 + 2 = 3. The
    // unknown name and the number are passed over without turning the result into an error.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_touch_parse(holder.get(), "l nosuch 5 sym"));
    EXPECT_EQ(3u, watcher.count("attr_modified"));
    EXPECT_TRUE(marked(l_attribute));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_touch_parse(holder.get(), ""));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_touch_parse(holder.get(), nullptr));
    clear_mark(sym_attribute);
    clear_mark(l_attribute);
}

/* A class whose "even" attribute refuses odd values. */
struct Picky {
    t_object ob;
    struct hashtab *obex;
    t_atom_long even;
};

// Checks everything before it writes, so a refusal leaves the old value in place. The count is
// tested first, which keeps a null av from being read when no values come; the type is tested
// before the remainder, so a symbol is never judged as a number.
t_zol_err picky_set_even(void *target, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_long || atom_getlong(av) % 2) {
        return ZOL_ERR_GENERIC;
    }
    static_cast<Picky *>(target)->even = atom_getlong(av);
    return ZOL_ERR_NONE;
}

t_class *picky_class()
{
    // The lambda runs on the first call only, so the class is made and registered once however
    // many tests ask for it.
    static t_class *made = [] {
        t_class *c = class_new("attrtest_picky", nullptr, nullptr, sizeof(Picky), nullptr, 0);
        // Tells the class where this struct keeps its obex field; the offset has to follow the
        // layout if fields are moved.
        class_obexoffset_set(c, offsetof(Picky, obex));
        class_addattr(c, attr_offset_new("even", sym("atom_long"), 0, nullptr,
                                         reinterpret_cast<method>(picky_set_even),
                                         offsetof(Picky, even)));
        class_register(sym("nobox"), c);
        return c;
    }();
    return made;
}

TEST(AttrAccess, RefusedValueIsNotAnnounced)
{
    Owned<Picky> picky(static_cast<Picky *>(object_alloc(picky_class())));
    Watcher watcher(&picky->ob);
    const struct {
        t_atom value;
        t_zol_err result;
        size_t announced;  /* notifications heard so far */
    } cases[] = {
        {long_atom(3), ZOL_ERR_GENERIC, 0},
        {sym_atom("four"), ZOL_ERR_GENERIC, 0},
        {long_atom(4), ZOL_ERR_NONE, 1},
        {long_atom(5), ZOL_ERR_GENERIC, 1},
    };
    // The cases run in order on one object, so the announced counts are running totals: 3 and
    // "four" leave 0, 4 makes it 1, and 5 leaves it at 1.
    for (const auto &c : cases) {
        // The table is const and the call takes a plain pointer, so each value is copied first.
        t_atom value = c.value;
        EXPECT_EQ(c.result, object_attr_setvalueof(picky.get(), sym("even"), 1, &value));
        EXPECT_EQ(c.announced, watcher.count("attr_modified"));
    }
    // The 4 accepted in the third case is still there after 5 was refused.
    EXPECT_EQ(4, picky->even);
    // Without values the setter refuses on the count, before it would look at the null pointer.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(picky.get(), sym("even"), 0, nullptr));
    EXPECT_EQ(1u, watcher.count("attr_modified"));
}

/* An object whose attribute values live in another object. */
struct Front {
    t_object ob;
    struct hashtab *obex;
    // Borrowed, not owned: the holder must outlive its use through this object.
    Holder *back;
};

// Ignores the name, so each attribute asked about is redirected to the same holder.
void *front_gettarget(Front *x, t_symbol *) noexcept
{
    return x->back;
}

t_class *front_class()
{
    static t_class *made = [] {
        t_class *c = class_new("attrtest_front", nullptr, nullptr, sizeof(Front), nullptr, 0);
        class_obexoffset_set(c, offsetof(Front, obex));
        class_addmethod(c, reinterpret_cast<method>(front_gettarget), "attr_gettarget",
                        ZOL_ARG_CANT, 0);
        // The offset is taken in Holder, not in Front, because it is applied to the object that
        // attr_gettarget returns. An offset into Front would reach the wrong bytes of the holder.
        class_addattr(c, attr_offset_new("l", sym("long"), 0, nullptr, nullptr,
                                         offsetof(Holder, l)));
        class_register(sym("nobox"), c);
        return c;
    }();
    return made;
}

TEST(AttrAccess, ValuesLiveInTheTarget)
{
    Owned<Holder> back = make_holder();
    Owned<Front> front(static_cast<Front *>(object_alloc(front_class())));
    // Has to be set before the first attribute call, since the target is read from it at each one.
    front->back = back.get();
    Watcher on_front(&front->ob);
    Watcher on_back(&back->ob);
    object_attr_setlong(front.get(), sym("l"), 77);
    EXPECT_EQ(77, back->l);
    EXPECT_EQ(77, object_attr_getlong(front.get(), sym("l")));
    // One set is announced from both objects, so a listener on either the front or the target
    // hears it once.
    EXPECT_EQ(1u, on_front.count("attr_modified"));
    EXPECT_EQ(1u, on_back.count("attr_modified"));
}

t_class *newobj_class()
{
    // Not registered, unlike the other classes here: the test allocates straight from this
    // pointer.
    static t_class *made = class_new("newobj", nullptr, nullptr, sizeof(t_jbox), nullptr, 0);
    return made;
}

TEST(AttrAccess, ObjectBoxPassesToTheObjectInside)
{
    Owned<Holder> inside = make_holder();
    Owned<t_jbox> box(static_cast<t_jbox *>(object_alloc(newobj_class())));
    // Puts the holder inside the box. The box's class declares no "l", so the calls below can
    // succeed only by reaching the holder.
    box->b_firstin = &inside->ob;
    EXPECT_EQ(1, isnewex(&box->b_ob));
    EXPECT_EQ(0, isnewex(&inside->ob));
    Watcher on_box(&box->b_ob);
    Watcher on_inside(&inside->ob);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(box.get(), sym("l"), 12));
    EXPECT_EQ(12, inside->l);
    EXPECT_EQ(12, object_attr_getlong(box.get(), sym("l")));
    // Only the box announces the change, in contrast to a redirected target, where both objects
    // do.
    EXPECT_EQ(1u, on_box.count("attr_modified"));
    EXPECT_EQ(0u, on_inside.count("attr_modified"));

    // With nothing inside, the box stands for itself, and as it has no "l" the set fails.
    box->b_firstin = nullptr;
    EXPECT_EQ(&box->b_ob, jbox_get_object(&box->b_ob));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setlong(box.get(), sym("l"), 13));
}

/* Attributes an object makes up when asked. */
struct Maker {
    t_object ob;
    struct hashtab *obex;
    // Borrowed: the test that fills it in keeps the attribute and frees it.
    t_object *made;
    int32_t value;
};

// Answers null for any other name, which the lookup then reports as not found.
void *maker_attr_get(Maker *x, t_symbol *name) noexcept
{
    return name == sym("dynamic") ? x->made : nullptr;
}

t_class *maker_class()
{
    static t_class *made = [] {
        t_class *c = class_new("attrtest_maker", nullptr, nullptr, sizeof(Maker), nullptr, 0);
        class_obexoffset_set(c, offsetof(Maker, obex));
        class_addmethod(c, reinterpret_cast<method>(maker_attr_get), "attr_get", ZOL_ARG_CANT, 0);
        class_register(sym("nobox"), c);
        return c;
    }();
    return made;
}

TEST(AttrAccess, AnObjectCanSupplyAttributes)
{
    Owned<Maker> maker(static_cast<Maker *>(object_alloc(maker_class())));
    // Added to no class and no object, so the test must own it. Its offset is into Maker, the
    // object it will be used on.
    Owned<t_object> dynamic(
        attr_offset_new("dynamic", sym("long"), 0, nullptr, nullptr, offsetof(Maker, value)));
    maker->made = dynamic.get();
    EXPECT_EQ(dynamic.get(), object_attr_get(maker.get(), sym("dynamic")));
    object_attr_setlong(maker.get(), sym("dynamic"), 31);
    EXPECT_EQ(31, maker->value);
    EXPECT_EQ(nullptr, object_attr_get(maker.get(), sym("other")));
}

TEST(AttrAccess, TypedValues)
{
    Owned<Holder> holder = make_holder();
    object_attr_setlong(holder.get(), sym("al"), -9);
    EXPECT_EQ(-9, object_attr_getlong(holder.get(), sym("al")));
    object_attr_setfloat(holder.get(), sym("f64"), 0.125);
    EXPECT_EQ(0.125, object_attr_getfloat(holder.get(), sym("f64")));
    object_attr_setsym(holder.get(), sym("sym"), sym("s"));
    EXPECT_EQ(sym("s"), object_attr_getsym(holder.get(), sym("sym")));
    object_attr_setobj(holder.get(), sym("obj"), holder.get());
    EXPECT_EQ(holder.get(), object_attr_getobj(holder.get(), sym("obj")));
    // A number attribute asked for as an object gives null rather than the number taken as a
    // pointer.
    EXPECT_EQ(nullptr, object_attr_getobj(holder.get(), sym("l")));

    // A single char is signed: 200 does not fit in 127 and becomes 200 - 256 = -56, even though
    // the field is a 32-bit integer.
    object_attr_setchar(holder.get(), sym("l"), 200);
    EXPECT_EQ(-56, holder->l);
    // Only the low byte is kept: 0x1FF becomes 0xFF, which is 255 read unsigned and -1 read as a
    // signed char.
    object_attr_setchar(holder.get(), sym("c"), 0x1FF);
    EXPECT_EQ(255, static_cast<uint8_t>(holder->c));
    EXPECT_EQ(-1, object_attr_getchar(holder.get(), sym("c")));
    // The array call takes unsigned bytes, so here the same 200 stays 200.
    const uint8_t bytes[] = {200};
    object_attr_setchar_array(holder.get(), sym("longs"), 1, bytes);
    EXPECT_EQ(200, holder->longs[0]);
}

TEST(AttrAccess, TypedArrays)
{
    Owned<Holder> holder = make_holder();
    const t_atom_long five[] = {1, 2, 3, 4, 5};
    object_attr_setlong_array(holder.get(), sym("floats"), 5, five);
    t_atom_long got[2] = {};
    // The result is the number of values the attribute holds, 5, though only the 2 that fit are
    // written. A caller must not use it as the number of slots filled.
    EXPECT_EQ(5, object_attr_getlong_array(holder.get(), sym("floats"), 2, got));
    EXPECT_EQ(1, got[0]);
    EXPECT_EQ(2, got[1]);

    const float floats[] = {0.5f, 1.5f};
    // A shorter list shortens the attribute: its count field goes from 5 to 2, so the read below
    // returns 2 and leaves the remaining slots at their initial 0.
    object_attr_setfloat_array(holder.get(), sym("floats"), 2, floats);
    double doubles[4] = {};
    EXPECT_EQ(2, object_attr_getdouble_array(holder.get(), sym("floats"), 4, doubles));
    EXPECT_EQ(1.5, doubles[1]);
    EXPECT_EQ(0.0, doubles[2]);

    // These fractions are exact in a 32-bit float, so going from double to float and back can be
    // compared for equality.
    const double more[] = {2.25, 3.25, 4.25};
    object_attr_setdouble_array(holder.get(), sym("floats"), 3, more);
    float back[3] = {};
    EXPECT_EQ(3, object_attr_getfloat_array(holder.get(), sym("floats"), 3, back));
    EXPECT_EQ(4.25f, back[2]);

    t_symbol *const words[] = {sym("x"), sym("y")};
    object_attr_setsym_array(holder.get(), sym("atoms"), 2, words);
    t_symbol *read[3] = {};
    // "atoms" has no count field, so its size is fixed and three values come back although two
    // were set.
    EXPECT_EQ(3, object_attr_getsym_array(holder.get(), sym("atoms"), 3, read));
    EXPECT_EQ(sym("y"), read[1]);

    const uint8_t bytes[] = {7, 250};
    object_attr_setchar_array(holder.get(), sym("longs"), 2, bytes);
    uint8_t bytes_back[2] = {};
    EXPECT_EQ(2, object_attr_getchar_array(holder.get(), sym("longs"), 2, bytes_back));
    EXPECT_EQ(250, bytes_back[1]);

    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setlong_array(holder.get(), sym("longs"), 2, nullptr));
    // A list of 257 values gives an error, as a null list does; it is not simply cut to the four
    // that "longs" has room for.
    std::vector<t_atom_long> too_many(257, 1);
    EXPECT_EQ(ZOL_ERR_GENERIC,
              object_attr_setlong_array(holder.get(), sym("longs"), 257, too_many.data()));
    EXPECT_EQ(0, object_attr_getlong_array(holder.get(), sym("nosuch"), 2, got));
}

TEST(AttrAccess, MessagesNameAttributes)
{
    Owned<Holder> holder = make_holder();
    struct Case {
        const char *selector;
        const char *attribute;  // null: none
        int32_t isget;
    };
    // A selector is either the name itself, for setting, or "get" followed by the name. isget
    // reports the form even when no attribute is found: "getnosuch" and the bare "get" both give 1
    // with a null attribute.
    const Case cases[] = {
        {"l", "l", 0}, {"getl", "l", 1}, {"getnosuch", nullptr, 1}, {"nosuch", nullptr, 0},
        {"get", nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        // Neither starting value is a possible answer, so the checks prove that the call writes
        // both outputs, also when it finds nothing. The pointer is only compared, never followed.
        t_object *attribute = reinterpret_cast<t_object *>(1);
        int32_t isget = -1;
        method fun = object_attr_method(holder.get(), sym(c.selector), &attribute, &isget);
        EXPECT_EQ(c.isget, isget);
        if (c.attribute) {
            EXPECT_EQ(object_attr_get(holder.get(), sym(c.attribute)), attribute);
            // The method returned is the one the attribute itself gives for that direction, not a
            // separate wrapper.
            EXPECT_EQ(reinterpret_cast<void *>(fun),
                      object_method(attribute, sym("getmethod"), sym(c.isget ? "get" : "set")));
        } else {
            EXPECT_EQ(nullptr, attribute);
            EXPECT_EQ(nullptr, fun);
        }
    }
    t_object *attribute = nullptr;
    int32_t isget = 0;
    // The same mapping asked of the class directly, without an object; a null class finds nothing.
    EXPECT_NE(nullptr, class_attr_method(object_class(holder.get()), sym("getf64"), &attribute,
                                         &isget));
    EXPECT_EQ(1, isget);
    EXPECT_EQ(nullptr, class_attr_method(nullptr, sym("l"), &attribute, &isget));
}

/* An object with read-only attributes of each kind, one with a setter of its own. */
struct Sealed {
    t_object ob;
    struct hashtab *obex;
    t_atom_long fixed;
    t_atom_long list[2];
    t_atom_long own;
    t_atom_long open;
};

// Does not look at the read-only flag: it takes any first value it is given, which is how "own"
// can change although it is declared like the refused ones.
t_zol_err sealed_own_set(Sealed *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->own = atom_getlong(av);
    return ZOL_ERR_NONE;
}

t_class *sealed_class()
{
    static t_class *made = [] {
        t_class *c = class_new("attrtest_sealed", nullptr, nullptr, sizeof(Sealed), nullptr, 0);
        class_obexoffset_set(c, offsetof(Sealed, obex));
        const int32_t sealed = ZOL_ATTR_NOT_WRITABLE;
        class_addattr(c, attr_offset_new("fixed", sym("long"), sealed, nullptr, nullptr,
                                         offsetof(Sealed, fixed)));
        // The 0 is the offset of the count and means that there is none, so the list has a fixed
        // size of 2.
        class_addattr(c, attr_offset_array_new("list", sym("long"), 2, sealed, nullptr, nullptr,
                                               0, offsetof(Sealed, list)));
        // Has no offset into the object, so the attribute holds the value itself; this covers the
        // default setter for that kind of storage too.
        class_addattr(c, attribute_new("stored", sym("long"), sealed, nullptr, nullptr));
        class_addattr(c, attr_offset_new("own", sym("long"), sealed, nullptr,
                                         reinterpret_cast<method>(sealed_own_set),
                                         offsetof(Sealed, own)));
        // The only one without the flag, as a comparison: it shows that the refusals come from the
        // flag and not from the way the test sets values.
        class_addattr(c, attr_offset_new("open", sym("long"), 0, nullptr, nullptr,
                                         offsetof(Sealed, open)));
        class_register(sym("nobox"), c);
        return c;
    }();
    return made;
}

// A read-only attribute with the default setter refuses every value and announces nothing;
// one whose class gave it a setter leaves the decision to that setter.
TEST(AttrAccess, ReadOnlyAttributesRefuseValues)
{
    Owned<Sealed> x(static_cast<Sealed *>(object_alloc(sealed_class())));
    ASSERT_NE(nullptr, x);
    Watcher watcher(&x->ob);
    const struct {
        const char *name;
        t_zol_err result;
        t_atom_long after;
    } cases[] = {
        {"fixed", ZOL_ERR_GENERIC, 0},
        {"list", ZOL_ERR_GENERIC, 0},
        {"stored", ZOL_ERR_GENERIC, 0},
        {"own", ZOL_ERR_NONE, 7},
        {"open", ZOL_ERR_NONE, 7},
    };
    // A running total across the cases. Each accepted case adds two, one for each way of setting,
    // so it stays 0 through "stored", then ends at 2 after "own" and 4 after "open".
    size_t announced = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom value = long_atom(7);
        EXPECT_EQ(c.result, object_attr_setvalueof(x.get(), sym(c.name), 1, &value));
        EXPECT_EQ(c.after, object_attr_getlong(x.get(), sym(c.name)));
        if (c.result == ZOL_ERR_NONE) ++announced;
        EXPECT_EQ(announced, watcher.count("attr_modified"));
        // Sets the 7 that an accepted attribute already holds, and that is announced again: an
        // equal value is not skipped.
        EXPECT_EQ(c.result, object_attr_setlong(x.get(), sym(c.name), 7));  // the typed way
        if (c.result == ZOL_ERR_NONE) ++announced;
        EXPECT_EQ(announced, watcher.count("attr_modified"));
    }
    // Reads the fields directly, so a value written but hidden by the getter would show up.
    EXPECT_EQ(0, x->fixed);
    EXPECT_EQ(0, x->list[0]);
}

TEST(AttrAccess, UserPermissions)
{
    Owned<Holder> holder = make_holder();
    EXPECT_EQ(1, object_attr_usercanset(holder.get(), sym("l")));
    // "hidden" and "secret" share the field of "l", yet get different answers: permission belongs
    // to the attribute, not to the storage. The two directions are independent too, as "hidden"
    // can still be read.
    EXPECT_EQ(0, object_attr_usercanset(holder.get(), sym("hidden")));
    EXPECT_EQ(1, object_attr_usercanget(holder.get(), sym("hidden")));
    EXPECT_EQ(0, object_attr_usercanget(holder.get(), sym("secret")));
    EXPECT_EQ(0, object_attr_usercanget(holder.get(), sym("nosuch")));
}

}  // namespace

}  // namespace attr_access_test
}  // namespace
