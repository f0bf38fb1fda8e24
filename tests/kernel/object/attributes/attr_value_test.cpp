// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute objects: every value type at an offset, arrays with and without a count field,
   values owned by the attribute, thread-specific values, and the messages every attribute
   answers (flags, method types, accessors, size, clone, text and format). */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "kernel/object/attr_support.h"
#include "support/console_capture.h"
#include "zol_post.h"

namespace {
namespace attr_value_test {

namespace {

using namespace attrtest;

// Numeric replies come back through the pointer-sized result of object_method, so the pointer
// itself is the number and must not be dereferenced. Selectors that need no arguments are sent two
// null ones.
t_atom_long answer(t_object *x, const char *selector, void *p1 = nullptr, void *p2 = nullptr)
{
    return reinterpret_cast<t_atom_long>(object_method(x, gensym(selector), p1, p2));
}

TEST(AttrValue, EveryTypeAtAnOffset)
{
    Owned<Holder> holder = make_holder();
    t_object *other = listener::make(watcher_class());
    struct Case {
        const char *name;
        t_atom in;
        std::string want;
    };
    // The wanted text follows from the width and sign of each field. For "c", 300 is 256 + 44 and
    // reads 44, while -56 is stored as 256 - 56 = 200. For "l", 4294967297 is 2^32 + 1 and leaves
    // 1. For "path", 70000 - 65536 = 4464, and 65535 has all 16 bits set, which reads as -1.
    // Floats lose their fraction towards zero, so -9.5 gives -9, not -10.
    const Case cases[] = {
        {"c", long_atom(300), "i:44"},                // low 8 bits
        {"c", long_atom(-56), "i:200"},               // read back unsigned
        {"l", long_atom(4294967297LL), "i:1"},        // low 32 bits
        {"l", long_atom(-5), "i:-5"},
        {"i32", float_atom(7.9), "i:7"},
        {"al", long_atom(1LL << 40), "i:1099511627776"},
        {"f32", float_atom(2.5), "f:2.5"},
        {"f64", long_atom(3), "f:3"},
        {"f64", float_atom(-1.25), "f:-1.25"},
        {"f32", long_atom(-6), "f:-6"},
        {"c", float_atom(65.7), "i:65"},              // a float taken as its whole part
        {"al", float_atom(-9.5), "i:-9"},
        {"sym", sym_atom("abc"), "s:abc"},
        {"sym", long_atom(4), "s:"},                  // not a symbol: the empty symbol
        {"obj", obj_atom(other), "o:attrtest_watcher"},
        {"ptr", long_atom(1), "o:(null)"},            // not an object atom: null
        {"atom", float_atom(0.25), "f:0.25"},         // the whole atom
        {"atom", sym_atom("word"), "s:word"},
        {"path", long_atom(70000), "i:4464"},         // low 16 bits
        {"path", long_atom(65535), "i:-1"},           // read back signed
    };
    // All cases run on one holder, and several write the same attribute again, so a case also
    // shows that the new value fully replaces the previous one.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + typed_text({c.in}));
        t_atom in = c.in;
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(holder.get(), gensym(c.name), 1, &in));
        EXPECT_EQ(c.want, typed_text(read_value(holder.get(), c.name)));
    }
    object_free(other);
}

TEST(AttrValue, SingleFloatIsRoundedToSinglePrecision)
{
    Owned<Holder> holder = make_holder();
    // 0.1 has no exact binary form, and its nearest float differs from its nearest double. The
    // getter returns a double, so the expected value is 0.1f widened, about 0.10000000149; a
    // comparison with the plain double 0.1 would fail.
    object_attr_setfloat(holder.get(), gensym("f32"), 0.1);
    EXPECT_EQ(0.1f, holder->f32);
    EXPECT_EQ(static_cast<double>(0.1f), object_attr_getfloat(holder.get(), gensym("f32")));
}

TEST(AttrValue, OffsetSetterNeedsAtoms)
{
    Owned<Holder> holder = make_holder();
    t_object *attribute = object_attr_get(holder.get(), gensym("l"));
    // The setter is taken out of the attribute and called directly, so the bad arguments below
    // reach its own checks without passing through object_attr_setvalueof first.
    auto setter = reinterpret_cast<t_attr_setter>(
        object_method(attribute, gensym("getmethod"), gensym("set")));
    ASSERT_NE(nullptr, setter);
    t_atom a = long_atom(5);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, setter(holder.get(), attribute, 0, &a));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, setter(holder.get(), attribute, 1, nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, setter(holder.get(), nullptr, 1, &a));
    // The atom passed in held 5, so a field still at 0 shows that none of the three refused calls
    // wrote before reporting its error.
    EXPECT_EQ(0, holder->l);
}

TEST(AttrValue, OffsetGetterFillsTheCallersAtom)
{
    Owned<Holder> holder = make_holder();
    holder->l = 12;
    // Both atoms start with marker symbols. The getter is told there is room for two but has a
    // single value to give, so the second marker must survive.
    t_atom mine[2] = {sym_atom("x"), sym_atom("y")};
    int32_t ac = 2;
    t_atom *av = mine;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(holder.get(), gensym("l"), &ac, &av));
    // On input ac is the room in the buffer and on output the number of atoms written. The pointer
    // must stay the caller's own, which means nothing was allocated and nothing has to be freed
    // here.
    EXPECT_EQ(mine, av);
    EXPECT_EQ(1, ac);
    EXPECT_EQ("i:12 s:y", typed_text({mine[0], mine[1]}));
}

TEST(AttrValue, ArrayWithoutCountFieldClearsTheTail)
{
    Owned<Holder> holder = make_holder();
    // The nines make the tail visible: on a fresh holder, elements that were cleared and elements
    // that were left alone could look the same.
    for (int32_t &v : holder->fixed) v = 9;
    t_atom two[] = {long_atom(1), long_atom(2)};
    object_attr_setvalueof(holder.get(), gensym("fixed"), 2, two);
    // With no count field a reader can't tell how many elements were set, so the read covers the
    // full array and the two elements that got no value come back as 0 instead of the old 9.
    EXPECT_EQ("i:1 i:2 i:0 i:0", typed_text(read_value(holder.get(), "fixed")));
}

TEST(AttrValue, ArrayWithCountFieldKeepsTheTail)
{
    Owned<Holder> holder = make_holder();
    for (int32_t &v : holder->longs) v = 9;
    t_atom two[] = {long_atom(1), long_atom(2)};
    // Here the count field records how many elements are valid. The setter writes two elements and
    // a count of 2, and leaves elements 2 and 3 at 9 because a read stops at the count.
    object_attr_setvalueof(holder.get(), gensym("longs"), 2, two);
    EXPECT_EQ(2, holder->longs_count);
    EXPECT_EQ(9, holder->longs[2]);
    EXPECT_EQ(9, holder->longs[3]);
    EXPECT_EQ("i:1 i:2", typed_text(read_value(holder.get(), "longs")));
}

TEST(AttrValue, ArraySetIsCutToSize)
{
    Owned<Holder> holder = make_holder();
    t_atom six[] = {long_atom(1), long_atom(2), long_atom(3), long_atom(4), long_atom(5),
                    long_atom(6)};
    // Six atoms meet room for four. The count field must hold what was stored, 4, and not the 6
    // that was passed; otherwise later reads would rely on elements that don't exist.
    object_attr_setvalueof(holder.get(), gensym("longs"), 6, six);
    EXPECT_EQ(4, holder->longs_count);
    EXPECT_EQ("i:1 i:2 i:3 i:4", typed_text(read_value(holder.get(), "longs")));
}

TEST(AttrValue, AtomArrayKeepsItsTailWithoutCountField)
{
    Owned<Holder> holder = make_holder();
    t_atom three[] = {sym_atom("a"), sym_atom("b"), sym_atom("c")};
    object_attr_setvalueof(holder.get(), gensym("atoms"), 3, three);
    t_atom one[] = {long_atom(7)};
    // Setting one atom over three replaces the first only. This differs from the "fixed" array of
    // numbers, whose unset tail is zeroed: here "b" and "c" remain and are still read back.
    object_attr_setvalueof(holder.get(), gensym("atoms"), 1, one);
    EXPECT_EQ("i:7 s:b s:c", typed_text(read_value(holder.get(), "atoms")));
}

TEST(AttrValue, ArrayGetIntoASmallerCallerBuffer)
{
    Owned<Holder> holder = make_holder();
    t_atom five[] = {float_atom(1), float_atom(2), float_atom(3), float_atom(4), float_atom(5)};
    object_attr_setvalueof(holder.get(), gensym("floats"), 5, five);
    t_atom mine[2];
    // The buffer has room for two of the five stored values. The getter fills what fits, lowers
    // nothing below that room, and still answers success, so a caller can't learn from the error
    // code that the value was cut.
    int32_t ac = 2;
    t_atom *av = mine;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(holder.get(), gensym("floats"), &ac, &av));
    EXPECT_EQ(2, ac);
    EXPECT_EQ("f:1 f:2", typed_text({mine[0], mine[1]}));
}

TEST(AttrValue, EmptyArrayReadsAsNoAtoms)
{
    Owned<Holder> holder = make_holder();
    // The 5 is a leftover count that the getter must overwrite. Together with a null av it asks
    // for a new block, but an empty array needs none, so av stays null and there is nothing to
    // free.
    int32_t ac = 5;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(holder.get(), gensym("longs"), &ac, &av));
    EXPECT_EQ(0, ac);
    EXPECT_EQ(nullptr, av);
}

TEST(AttrValue, CorruptCountFieldNeverReadsPastTheArray)
{
    Owned<Holder> holder = make_holder();
    // The count is written straight into the struct, past the setter that would limit it. The read
    // has to bring it into range by itself: 1000 becomes the array's size of 4, and -3 becomes 0.
    holder->longs_count = 1000;
    EXPECT_EQ(4u, read_value(holder.get(), "longs").size());
    holder->longs_count = -3;
    EXPECT_EQ(0u, read_value(holder.get(), "longs").size());
}

TEST(AttrValue, OwnedValueFollowsTheCount)
{
    // No offset is given, so the value lives in the attribute and not in an object. That is why
    // the get and set messages below pass null where the object would go.
    Owned<t_object> attribute(attribute_new("owned", gensym("float32"), 0, nullptr, nullptr));
    ASSERT_NE(nullptr, attribute);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // A null av with a count of 0 asks the getter to allocate the atoms. The block then belongs to
    // the caller, which frees it with sysmem_freeptr after copying the atoms out. A newly made
    // attribute already holds one zero.
    object_method(attribute.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ("f:0", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);

    t_atom two[] = {long_atom(1), float_atom(2.5)};
    // The arguments of object_method travel as pointers, so the count 2 is cast to one. The setter
    // reads it as a number and resizes the owned value to match, which getsize then reports.
    object_method(attribute.get(), gensym("set"), nullptr, reinterpret_cast<void *>(2), two);
    EXPECT_EQ(2, answer(attribute.get(), "getsize"));
    ac = 0;
    av = nullptr;
    object_method(attribute.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ("f:1 f:2.5", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);

    t_atom three[] = {float_atom(4), float_atom(5), float_atom(6)};
    object_method(attribute.get(), gensym("set"), nullptr, reinterpret_cast<void *>(3), three);
    EXPECT_EQ(3, answer(attribute.get(), "getsize"));

    // A count of zero with no atoms empties the value instead of being refused. After it getsize
    // is 0 and the getter hands back no block, so this last read has no sysmem_freeptr.
    object_method(attribute.get(), gensym("set"), nullptr, nullptr, nullptr);
    EXPECT_EQ(0, answer(attribute.get(), "getsize"));
    ac = 0;
    av = nullptr;
    object_method(attribute.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ(0, ac);
    EXPECT_EQ(nullptr, av);
}

TEST(AttrValue, OwnedValueResizeKeepsBytesAndZeroesTheRest)
{
    t_atom start[] = {long_atom(5), long_atom(6)};
    Owned<t_object> attribute(attribute_new_atoms("sized", gensym("long"), 0, 2, start));
    // The value grows from two elements to four. The old 5 and 6 have to be carried over, and the
    // added elements must be zeroed, since the getter now reads all four.
    object_method(attribute.get(), gensym("size"), reinterpret_cast<void *>(4));
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(attribute.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ("i:5 i:6 i:0 i:0", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
}

TEST(AttrValue, UnknownTypeIsReportedAndReadsAsZero)
{
    // The capture has to exist before the attribute is made, because the unknown type is reported
    // during creation.
    ConsoleCapture capture;
    Owned<t_object> attribute(attribute_new("odd", gensym("bogus"), 0, nullptr, nullptr));
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ(1u, capture.count("attribute: unknown type 'bogus'"));
    t_atom two[] = {long_atom(3), long_atom(4)};
    // A set on an unknown type still changes the number of elements to two, but 3 and 4 are not
    // stored: each element reads as 0.
    object_method(attribute.get(), gensym("set"), nullptr, reinterpret_cast<void *>(2), two);
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(attribute.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ("i:0 i:0", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
}

TEST(AttrValue, MissingTypeMeansAtom)
{
    // A null type and an empty type name are both taken as "atom", when the attribute is made and
    // also when settype is sent later to one that had a real type.
    const char *none[] = {nullptr, ""};
    for (const char *type : none) {
        Owned<t_object> attribute(
            attribute_new("a", type ? gensym(type) : nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(gensym("atom"), object_method(attribute.get(), gensym("gettype")));
    }
    Owned<t_object> attribute(attribute_new("a", gensym("long"), 0, nullptr, nullptr));
    object_method(attribute.get(), gensym("settype"), gensym(""));
    EXPECT_EQ(gensym("atom"), object_method(attribute.get(), gensym("gettype")));
    // A null name is stored as the empty symbol, so getname answers a symbol here and not null.
    object_method(attribute.get(), gensym("setname"), nullptr);
    EXPECT_EQ(gensym(""), object_method(attribute.get(), gensym("getname")));
}

TEST(AttrValue, FlagsAnswerThePermissionMessages)
{
    struct Case {
        uint32_t flags;
        int canget, canset, usercanget, usercanset;
    };
    // The flags take permissions away, so 0 allows everything. The user flags and the plain ones
    // are separate: denying a user read leaves canget at 1, and denying a plain read leaves
    // usercanget at 1.
    const Case cases[] = {
        {0, 1, 1, 1, 1},
        {ZOL_ATTR_NOT_READABLE, 0, 1, 1, 1},
        {ZOL_ATTR_NOT_WRITABLE, 1, 0, 1, 1},
        {ZOL_ATTR_USER_NOT_READABLE, 1, 1, 0, 1},
        {ZOL_ATTR_USER_NOT_WRITABLE | ZOL_ATTR_USER_NOT_READABLE, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        Owned<t_object> attribute(
            attribute_new("p", gensym("long"), static_cast<int32_t>(c.flags), nullptr, nullptr));
        EXPECT_EQ(c.canget, answer(attribute.get(), "canget"));
        EXPECT_EQ(c.canset, answer(attribute.get(), "canset"));
        EXPECT_EQ(c.usercanget, answer(attribute.get(), "usercanget"));
        EXPECT_EQ(c.usercanset, answer(attribute.get(), "usercanset"));
        // getflags returns the bits exactly as given; the permission answers above are worked out
        // from them and don't alter them.
        EXPECT_EQ(static_cast<t_atom_long>(c.flags), answer(attribute.get(), "getflags"));
    }
}

TEST(AttrValue, MethodTypesFollowTheFlagOrder)
{
    struct Case {
        uint32_t flags;
        int get, set;
    };
    // When several flags of one kind are set, a single one decides, and the order is not numeric:
    // 67 wins over 65, 66 over 67, and 68 over 66. With none set the answer is 8. Getter and
    // setter flags are judged apart, as the last case shows with 65 for get and 68 for set.
    const Case cases[] = {
        {0, 8, 8},
        {ZOL_ATTR_GETTER_CODE65, 65, 8},
        {ZOL_ATTR_GETTER_CODE65 | ZOL_ATTR_GETTER_CODE67, 67, 8},
        {ZOL_ATTR_GETTER_CODE67 | ZOL_ATTR_GETTER_CODE66, 66, 8},
        {ZOL_ATTR_GETTER_CODE66 | ZOL_ATTR_GETTER_CODE68, 68, 8},
        {ZOL_ATTR_SETTER_CODE65, 8, 65},
        {ZOL_ATTR_SETTER_CODE65 | ZOL_ATTR_SETTER_CODE67, 8, 67},
        {ZOL_ATTR_SETTER_CODE67 | ZOL_ATTR_SETTER_CODE66, 8, 66},
        {ZOL_ATTR_SETTER_CODE68 | ZOL_ATTR_SETTER_CODE66 | ZOL_ATTR_GETTER_CODE65, 65, 68},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        Owned<t_object> attribute(
            attribute_new("m", gensym("long"), static_cast<int32_t>(c.flags), nullptr, nullptr));
        EXPECT_EQ(c.get, answer(attribute.get(), "getmethodtype", gensym("get")));
        EXPECT_EQ(c.set, answer(attribute.get(), "getmethodtype", gensym("set")));
        // A selector that is neither get nor set answers 8 whatever the flags are.
        EXPECT_EQ(8, answer(attribute.get(), "getmethodtype", gensym("other")));
    }
}

// A replacement getter that ignores both the object and the attribute, so its 42 can't be mistaken
// for the field's value. atom_alloc must run before the write, since the caller passes a null *av
// and expects to own and free the block it gets back.
t_zol_err forty_two(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    atom_alloc(ac, av, &alloc);
    atom_setlong(*av, 42);
    *ac = 1;
    return ZOL_ERR_NONE;
}

TEST(AttrValue, AccessorsCanBeReplacedAndRestored)
{
    Owned<Holder> holder = make_holder();
    holder->l = 3;
    // The attribute stands alone and is not added to the holder's class. Its offset points at the
    // same field l that was set to 3, so 42 shows the replacement getter running and 3 shows the
    // default one reading memory.
    Owned<t_object> attribute(attr_offset_new("own", gensym("long"), 0,
                                              reinterpret_cast<method>(forty_two), nullptr,
                                              offsetof(Holder, l)));
    EXPECT_EQ(reinterpret_cast<void *>(forty_two),
              object_method(attribute.get(), gensym("getmethod"), gensym("get")));
    EXPECT_EQ(nullptr, object_method(attribute.get(), gensym("getmethod"), gensym("other")));
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(attribute.get(), gensym("get"), holder.get(), &ac, &av);
    EXPECT_EQ("i:42", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);

    // A null accessor given to setmethod means going back to the default. It must not leave a null
    // getter behind, because the get message below calls whatever is installed.
    object_method(attribute.get(), gensym("setmethod"), gensym("get"), nullptr);
    EXPECT_EQ(object_method(attribute.get(), gensym("get_default")),
              object_method(attribute.get(), gensym("getmethod"), gensym("get")));
    ac = 0;
    av = nullptr;
    object_method(attribute.get(), gensym("get"), holder.get(), &ac, &av);
    EXPECT_EQ("i:3", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
}

TEST(AttrValue, OffsetMessages)
{
    // The offsets in this test are plain numbers. No get or set is sent and no object is passed,
    // so they need not match a real struct.
    Owned<t_object> single(attr_offset_new("s", gensym("long"), 0, nullptr, nullptr, 40));
    EXPECT_EQ(40, answer(single.get(), "getoffset"));
    object_method(single.get(), gensym("offset"), reinterpret_cast<void *>(48));
    EXPECT_EQ(48, answer(single.get(), "getoffset"));
    EXPECT_EQ(1, answer(single.get(), "getsize"));
    EXPECT_EQ(1, answer(single.get(), "class_attribute"));

    // The count field's offset, 24, comes before the data's offset, 32, in the argument list.
    // Distinct numbers for the two offsets and the size make a swap of any of them show up.
    Owned<t_object> array(
        attr_offset_array_new("a", gensym("long"), 6, 0, nullptr, nullptr, 24, 32));
    EXPECT_EQ(32, answer(array.get(), "getoffset"));
    EXPECT_EQ(24, answer(array.get(), "getoffsetcount"));
    EXPECT_EQ(6, answer(array.get(), "getsize"));
    object_method(array.get(), gensym("size"), reinterpret_cast<void *>(9));
    EXPECT_EQ(9, answer(array.get(), "getsize"));
}

TEST(AttrValue, SetFieldsFillsAnAttributeMadeElsewhere)
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("attribute"));
    ASSERT_NE(nullptr, c);
    // object_alloc hands back an attribute that hasn't been through attribute_new, so
    // attribute_setfields has to supply name, type, flags and accessors. Passing null accessors
    // must install the defaults, which the set_default comparison checks.
    Owned<t_object> attribute(static_cast<t_object *>(object_alloc(c)));
    EXPECT_EQ(ZOL_ERR_NONE, attribute_setfields(attribute.get(), "filled", gensym("symbol"),
                                                ZOL_ATTR_NOT_WRITABLE, nullptr, nullptr));
    EXPECT_EQ(gensym("filled"), object_method(attribute.get(), gensym("getname")));
    EXPECT_EQ(0, answer(attribute.get(), "canset"));
    EXPECT_EQ(object_method(attribute.get(), gensym("set_default")),
              object_method(attribute.get(), gensym("getmethod"), gensym("set")));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, attribute_setfields(nullptr, "x", nullptr, 0, nullptr, nullptr));
}

TEST(AttrValue, ThreadsSeeTheirOwnSlot)
{
    Owned<t_object> attribute(static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("attribute_threadspecific"), "perthread",
                   gensym("long"), nullptr, nullptr, nullptr)));
    ASSERT_NE(nullptr, attribute);
    // This thread writes 7 first, so the 0 seen by the other thread proves that a new thread
    // starts from its own zeroed slot and not from a copy of this one.
    t_atom seven = long_atom(7);
    object_method(attribute.get(), gensym("set"), nullptr, reinterpret_cast<void *>(1), &seven);
    std::string seen_there;
    // The thread reads before it writes, to see its untouched slot, and then stores 9 to check
    // that the write doesn't reach this thread's 7. The join has to come before seen_there is
    // read, because the lambda writes it by reference without a lock.
    std::thread other([&] {
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_method(attribute.get(), gensym("get"), nullptr, &ac, &av);
        seen_there = typed_text(std::vector<t_atom>(av, av + ac));
        sysmem_freeptr(av);
        t_atom nine = long_atom(9);
        object_method(attribute.get(), gensym("set"), nullptr, reinterpret_cast<void *>(1),
                      &nine);
    });
    other.join();
    EXPECT_EQ("i:0", seen_there);
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(attribute.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ("i:7", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
    EXPECT_EQ(1, answer(attribute.get(), "getsize"));
}

TEST(AttrValue, CloneOwnsItsValueAndFilters)
{
    t_atom start[] = {long_atom(1), long_atom(2)};
    Owned<t_object> original(attribute_new_atoms("orig", gensym("long"), 0, 2, start));
    // The clip range is 0 to 10. It is added before cloning, so the copy must come with a filter
    // of its own; a shared one would be tied to the lifetime of the original.
    attr_addfilterset_clip(original.get(), 0, 10, 1, 1);
    Owned<t_object> copy(static_cast<t_object *>(object_clone(original.get())));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(gensym("orig"), object_method(copy.get(), gensym("getname")));
    void *filter = object_method(original.get(), gensym("get_filterset"));
    void *copied_filter = object_method(copy.get(), gensym("get_filterset"));
    ASSERT_NE(nullptr, copied_filter);
    EXPECT_NE(filter, copied_filter);

    t_atom later[] = {long_atom(50)};
    // Changing the original after the clone shows that the copy holds its own storage: it still
    // reads 1 and 2. The 50 is then sent to the copy, where it is clipped to 10.
    object_method(original.get(), gensym("set"), nullptr, reinterpret_cast<void *>(1), later);
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(copy.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ("i:1 i:2", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
    object_method(copy.get(), gensym("set"), nullptr, reinterpret_cast<void *>(1), later);
    ac = 0;
    av = nullptr;
    object_method(copy.get(), gensym("get"), nullptr, &ac, &av);
    EXPECT_EQ("i:10", typed_text(std::vector<t_atom>(av, av + ac)));  // the clone's filter clips
    sysmem_freeptr(av);
}

// A value written and read back through the attribute's own accessors, on a block of
// memory its offsets point into.
std::string write_and_read(t_object *attribute, void *target, std::vector<t_atom> in)
{
    // Using the accessors directly means the target needs no class and no t_object header, so a
    // plain block of bytes will do. The offsets alone decide which bytes are touched.
    auto set = reinterpret_cast<t_attr_setter>(
        object_method(attribute, gensym("getmethod"), gensym("set")));
    auto get = reinterpret_cast<t_attr_getter>(
        object_method(attribute, gensym("getmethod"), gensym("get")));
    if (!set || !get) return "no accessors";
    set(target, attribute, static_cast<int32_t>(in.size()), in.data());
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (get(target, attribute, &ac, &av) != ZOL_ERR_NONE) return "read failed";
    // The atoms are copied into a vector before the getter's block is freed, since typed_text runs
    // after that.
    std::vector<t_atom> out(av, av + ac);
    sysmem_freeptr(av);
    return typed_text(out);
}

TEST(AttrValue, EveryTypeInAnArray)
{
    t_object *other = listener::make(watcher_class());
    struct Case {
        const char *type;
        std::vector<t_atom> in;
        std::string want;
    };
    // The inputs mix kinds inside one array to show that each element is converted by itself: 300
    // becomes 44 between its neighbours, 2.7 becomes 2, and a number in a symbol array gives the
    // empty symbol without disturbing "c" after it.
    const Case cases[] = {
        {"char", {long_atom(1), long_atom(300), long_atom(-1)}, "i:1 i:44 i:255"},
        {"long", {long_atom(1), long_atom(-2), long_atom(4294967297LL)}, "i:1 i:-2 i:1"},
        {"int32", {float_atom(7.9), long_atom(-8), long_atom(9)}, "i:7 i:-8 i:9"},
        {"atom_long", {long_atom(1LL << 40), long_atom(-3), float_atom(2.7)},
         "i:1099511627776 i:-3 i:2"},
        {"float32", {float_atom(0.5), long_atom(2), float_atom(-1.25)}, "f:0.5 f:2 f:-1.25"},
        {"float64", {float_atom(0.75), long_atom(7), float_atom(-3.5)}, "f:0.75 f:7 f:-3.5"},
        {"symbol", {sym_atom("a"), long_atom(3), sym_atom("c")}, "s:a s: s:c"},
        {"object", {obj_atom(other), long_atom(1), obj_atom(other)},
         "o:attrtest_watcher o:(null) o:attrtest_watcher"},
        {"atom", {sym_atom("w"), float_atom(0.25), long_atom(3)}, "s:w f:0.25 i:3"},
        {"filepath", {long_atom(1), long_atom(2), long_atom(3)},
         "i:0 i:0 i:0"},  // single values only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The block is larger than any run needs: three elements of 16 bytes starting at byte 8
        // would end at byte 56. The alignment keeps the typed reads and writes at that offset
        // valid.
        alignas(16) unsigned char block[128] = {};
        Owned<t_object> array(
            attr_offset_array_new("run", gensym(c.type), 3, 0, nullptr, nullptr, 0, 8));
        ASSERT_NE(nullptr, array);
        EXPECT_EQ(c.want, write_and_read(array.get(), block, c.in));
        // The count offset passed above is 0, which stands for no count field. Were it taken as a
        // real offset, the 3 would be written at byte 0 and this loop would find it.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(0, block[i]) << "byte " << i;  // before the run
    }
    object_free(other);
}

TEST(AttrValue, OffsetAccessorsFollowANewType)
{
    struct Case {
        const char *made;
        const char *retyped;  // null: through attribute_setfields to "atom_long"
        bool array;
        std::vector<t_atom> in;
        std::string want;
    };
    // Each value is picked so that an accessor still working in the old type would give another
    // text. A "long" accessor would turn 2.5 into 2, for example, and one for "char" would cut
    // 2^40 down to 0.
    const Case cases[] = {
        {"long", "float64", false, {float_atom(2.5)}, "f:2.5"},
        {"float64", "symbol", false, {sym_atom("q")}, "s:q"},
        {"symbol", "", false, {float_atom(0.25)}, "f:0.25"},  // no type: an atom
        {"char", "float32", false, {float_atom(-1.5)}, "f:-1.5"},
        {"long", nullptr, false, {long_atom(1LL << 40)}, "i:1099511627776"},
        {"long", "float32", true, {float_atom(0.5), float_atom(1.5)}, "f:0.5 f:1.5"},
        {"float64", "char", true, {long_atom(300), long_atom(7)}, "i:44 i:7"},
        {"char", nullptr, true, {long_atom(1LL << 40), long_atom(-2)}, "i:1099511627776 i:-2"},
    };
    for (const Case &c : cases) {
        // The trace text needs a fallback word, because appending a null C string to a std::string
        // is undefined.
        SCOPED_TRACE(std::string(c.made) + " -> " + (c.retyped ? c.retyped : "setfields") +
                     (c.array ? " array" : ""));
        alignas(16) unsigned char block[128] = {};
        Owned<t_object> attribute(
            c.array ? attr_offset_array_new("t", gensym(c.made), 2, 0, nullptr, nullptr, 0, 16)
                    : attr_offset_new("t", gensym(c.made), 0, nullptr, nullptr, 16));
        ASSERT_NE(nullptr, attribute);
        if (c.retyped) {
            object_method(attribute.get(), gensym("settype"), gensym(c.retyped));
        } else {
            ASSERT_EQ(ZOL_ERR_NONE, attribute_setfields(attribute.get(), "t", gensym("atom_long"),
                                                        0, nullptr, nullptr));
        }
        EXPECT_EQ(c.want, write_and_read(attribute.get(), block, c.in));
        // A copy made after the change reads the same block the same way.
        Owned<t_object> copy(static_cast<t_object *>(object_clone(attribute.get())));
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(c.want, write_and_read(copy.get(), block, c.in));
    }
}

// An object with more elements than the nine arguments a format can show, and a count field after
// them. The values are int32_t because a "long" attribute stores 32 bits.
struct Wide {
    t_object ob;
    int32_t values[20];
    int32_t count;
};

TEST(AttrValue, FormatIsDollarArguments)
{
    Wide wide = {};
    Owned<t_object> scalar(attr_offset_new("s", gensym("long"), 0, nullptr, nullptr, 40));
    Owned<t_object> four(attr_offset_array_new("four", gensym("long"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(Wide, values)));
    Owned<t_object> twenty(attr_offset_array_new("twenty", gensym("long"), 20, 0, nullptr,
                                                 nullptr, offsetof(Wide, count),
                                                 offsetof(Wide, values)));
    // Twelve valid elements go past the limit, so the format must stop at $9. The four-element
    // array has no count field and lists its full size.
    wide.count = 12;
    struct Case {
        t_object *attribute;
        const char *want;
    };
    const Case cases[] = {
        {scalar.get(), "$1"},
        {four.get(), "$1 $2 $3 $4"},
        {twenty.get(), "$1 $2 $3 $4 $5 $6 $7 $8 $9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_method(c.attribute, gensym("getformat"), &wide, &ac, &av);
        EXPECT_EQ(c.want, typed_text(std::vector<t_atom>(av, av + ac)));
        sysmem_freeptr(av);
    }
    // With the count lowered to 6 the same attribute answers six arguments, so the format follows
    // the count in the object passed along and not the array's size of 20. Each argument is one
    // atom.
    wide.count = 6;
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(twenty.get(), gensym("getformat"), &wide, &ac, &av);
    EXPECT_EQ(6, ac);
    sysmem_freeptr(av);
}

// A limit of 0 means no limit. The size includes the terminating zero byte, so "hello" takes 6.
struct TextCase {
    const char *type;
    std::vector<t_atom> value;
    t_atom_long max_atoms, max_characters;
    const char *want;
    t_atom_long size;  // of the block made
};

TEST(AttrValue, TextOfTheValue)
{
    // A cut text gets a space and three dots: "hel ..." is 3 + 4 + 1 = 8 bytes. Characters are
    // counted, not bytes: the last case keeps two characters that take three bytes, which again
    // makes 8. The limit of two atoms cuts the "long" list but leaves the "atom" list whole.
    const TextCase cases[] = {
        {"symbol", {sym_atom("hello")}, 0, 3, "hel ...", 8},
        {"symbol", {sym_atom("hello")}, 0, 0, "hello", 6},
        {"float64", {float_atom(2.5)}, 0, 0, "2.5", 4},
        {"long", {long_atom(1), long_atom(2), long_atom(3), long_atom(4)}, 2, 0, "1 2 ...", 8},
        {"atom", {sym_atom("a"), sym_atom("b"), sym_atom("c")}, 2, 0, "a b c", 6},
        {"symbol", {sym_atom("h\xc3\xa9llo")}, 0, 2, "h\xc3\xa9 ...", 8},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.want);
        std::vector<t_atom> value = c.value;
        Owned<t_object> attribute(attribute_new_atoms("t", gensym(c.type), 0,
                                                      static_cast<int32_t>(value.size()),
                                                      value.data()));
        t_atom_long size = 0;
        char *text = nullptr;
        // A size of 0 and a null text ask for a new block, which the caller frees. Both are filled
        // in by the call.
        object_method_imp(attribute.get(), gensym("gettext"), attribute.get(), &size, &text,
                          reinterpret_cast<void *>(c.max_atoms),
                          reinterpret_cast<void *>(c.max_characters), nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.want, text);
        EXPECT_EQ(c.size, size);
        sysmem_freeptr(text);
    }
}

TEST(AttrValue, TextIntoTheCallersBuffer)
{
    t_atom value = sym_atom("hello");
    Owned<t_object> attribute(attribute_new_atoms("t", gensym("symbol"), 0, 1, &value));
    // With room for 6 bytes including the terminator, "he ..." would need 7, so the last dot is
    // dropped. The text pointer must still be the caller's buffer, which is on the stack and must
    // not be freed.
    char buffer[6] = "xxxxx";
    char *text = buffer;
    t_atom_long size = sizeof buffer;
    object_method_imp(attribute.get(), gensym("gettext"), attribute.get(), &size, &text,
                      nullptr, reinterpret_cast<void *>(2), nullptr, nullptr, nullptr);
    EXPECT_EQ(buffer, text);
    EXPECT_STREQ("he ..", buffer);  // cut within the caller's size
}

TEST(AttrValue, NoTextForOtherTypesOrNoValue)
{
    Owned<t_object> object_attribute(attribute_new("o", gensym("object"), 0, nullptr, nullptr));
    Owned<t_object> empty(attribute_new("e", gensym("long"), 0, nullptr, nullptr));
    // A new "long" attribute holds one zero, which would have a text, so it has to be emptied
    // first to be a case with no value.
    object_method(empty.get(), gensym("set"), nullptr, nullptr, nullptr);
    for (t_object *attribute : {object_attribute.get(), empty.get()}) {
        t_atom_long size = 0;
        char *text = nullptr;
        object_method_imp(attribute, gensym("gettext"), attribute, &size, &text, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(nullptr, text);
        EXPECT_EQ(0, size);
    }
    // answer passes null for both the size and the text pointer, so there is nowhere to put a
    // result and the message must answer an error code.
    EXPECT_EQ(ZOL_ERR_GENERIC, answer(empty.get(), "gettext"));
}

}  // namespace

}  // namespace attr_value_test
}  // namespace
