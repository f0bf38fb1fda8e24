// SPDX-License-Identifier: GPL-3.0-or-later
/* Atom arrays: contents through the calls and the code-only messages, block reuse, ownership of
   objects (freed with the array only), cloning and its report, and long runs of appends. The
   counted test class tells exactly which objects an array freed. */
#include "support/atoms.h"
#include "zol_atomarray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "kernel/data/counted_object.h"
#include "support/console_capture.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace atomarray_test {

namespace {

// The deleter goes through object_free, so an Array leaving scope also frees the objects of an
// array flagged as owning them. Tests that count frees rely on this and call reset, or hold a raw
// pointer, to choose the moment.
struct ArrayFree {
    void operator()(t_atomarray *x) const { object_free(x); }
};
using Array = std::unique_ptr<t_atomarray, ArrayFree>;

// Reads the array through its public getter and turns each atom into a number. With a count of 0
// the loop never touches the pointer, which is null then. The check inside is an EXPECT because a
// gtest ASSERT can only be used in a function returning void.
std::vector<t_atom_long> contents(t_atomarray *x)
{
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, atomarray_getatoms(x, &n, &atoms));
    std::vector<t_atom_long> values;
    for (t_atom_long i = 0; i < n; ++i) values.push_back(atom_getlong(&atoms[i]));
    return values;
}

TEST(AtomArray, NewCopiesAtomsOrStaysEmpty)
{
    std::vector<t_atom> three = atom_list({4, 5, 6});
    const std::vector<t_atom_long> copied = {4, 5, 6};
    const std::vector<t_atom_long> empty;
    struct Case { const char *name; t_atom_long n; const t_atom *atoms; bool filled; };
    // A count of zero or less, or a null source, still yields a live array, just an empty one.
    // Only a positive count together with atoms fills it.
    const Case cases[] = {
        {"three", 3, three.data(), true}, {"zero", 0, three.data(), false},
        {"null atoms", 3, nullptr, false}, {"negative", -1, three.data(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Array x(atomarray_new(c.n, c.atoms));
        ASSERT_TRUE(x);
        EXPECT_EQ(0, atomarray_getflags(x.get()));
        EXPECT_EQ(c.filled ? copied : empty, contents(x.get()));
        EXPECT_EQ(c.filled ? 3 : 0, atomarray_getsize(x.get()));
        t_atom_long n = 0;
        // The out pointer starts non-null and aimed at the caller's atoms. A getter that left it
        // alone for an empty array would then fail both checks below, so the test proves that null
        // is really written.
        t_atom *atoms = three.data();
        atomarray_getatoms(x.get(), &n, &atoms);
        EXPECT_EQ(c.filled, atoms != nullptr);  // an empty array has no block
        EXPECT_NE(three.data(), atoms);          // a copy, never the caller's atoms
    }
}

TEST(AtomArray, MadeByNameInNobox)
{
    std::vector<t_atom> two = atom_list({1, 2});
    // Arguments after the class name travel through a variadic call, where nothing converts them.
    // The count therefore has to be cast to t_atom_long to have the width the constructor reads.
    auto *x = static_cast<t_atomarray *>(
        object_new(gensym("nobox"), gensym("atomarray"), static_cast<t_atom_long>(2), two.data()));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(gensym("atomarray"), object_classname(x));
    EXPECT_EQ(std::vector<t_atom_long>({1, 2}), contents(x));
    t_atom a = obj_atom(x);
    EXPECT_TRUE(atomisatomarray(&a));
    object_free(x);
}

// Setting as many atoms as the array already holds keeps the block where it is, so a pointer got
// from atomarray_getatoms before the call now shows the new values 7, 8, 9. With a different count
// a caller has to fetch the pointer again.
TEST(AtomArray, SetAtomsReusesBlockOnlyForSameCount)
{
    Array x(atomarray_new(0, nullptr));
    std::vector<t_atom> first = atom_list({1, 2, 3});
    std::vector<t_atom> second = atom_list({7, 8, 9});
    std::vector<t_atom> other = atom_list({1, 2});
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_setatoms(x.get(), 3, first.data()));
    t_atom_long n = 0;
    t_atom *before = nullptr;
    atomarray_getatoms(x.get(), &n, &before);
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_setatoms(x.get(), 3, second.data()));
    t_atom *after = nullptr;
    atomarray_getatoms(x.get(), &n, &after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(std::vector<t_atom_long>({7, 8, 9}), contents(x.get()));
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_setatoms(x.get(), 2, other.data()));
    EXPECT_EQ(std::vector<t_atom_long>({1, 2}), contents(x.get()));
}

TEST(AtomArray, SetAtomsErrors)
{
    std::vector<t_atom> two = atom_list({1, 2});
    Array x(atomarray_new(2, two.data()));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_setatoms(nullptr, 2, two.data()));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_setatoms(x.get(), 2, nullptr));
    EXPECT_EQ(2, atomarray_getsize(x.get()));  // a null source changes nothing
    // The same error code comes back as for a null source two lines up, but this time the contents
    // are gone. A caller can't conclude from ZOL_ERR_GENERIC alone that the array is unchanged.
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_setatoms(x.get(), 0, two.data()));
    EXPECT_EQ(0, atomarray_getsize(x.get()));  // zero atoms empty the array
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    // The array is empty by now, yet the error comes from the null out argument:
    // atomarray_getatoms on an empty array succeeds, as contents relies on.
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_getatoms(x.get(), nullptr, &atoms));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_getatoms(x.get(), &n, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_getatoms(nullptr, &n, &atoms));
}

TEST(AtomArray, GetAndSetIndexBounds)
{
    std::vector<t_atom> three = atom_list({10, 20, 30});
    Array x(atomarray_new(3, three.data()));
    t_atom seven = long_atom(7);
    struct Case { t_atom_long index; t_zol_err err; };
    const Case cases[] = {{0, ZOL_ERR_NONE}, {2, ZOL_ERR_NONE}, {3, ZOL_ERR_GENERIC},
                          {-1, ZOL_ERR_GENERIC}};
    // Each round reads the slot before overwriting it, so the read still sees the original value.
    // Indexes 0 and 2 are written with 7, while 3 (one past the end) and -1 are refused by both
    // calls, which leaves 7, 20, 7.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        t_atom out{};
        EXPECT_EQ(c.err, atomarray_getindex(x.get(), c.index, &out));
        // The vector is indexed only for the cases expected to succeed, since three[3] and
        // three[-1] would read outside it.
        if (c.err == ZOL_ERR_NONE) { EXPECT_EQ(three[c.index].a_w.w_long, atom_getlong(&out)); }
        EXPECT_EQ(c.err, atomarray_setindex(x.get(), c.index, &seven));
    }
    EXPECT_EQ(std::vector<t_atom_long>({7, 20, 7}), contents(x.get()));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_getindex(x.get(), 0, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_getindex(nullptr, 0, &seven));
}

TEST(AtomArray, AppendAndChuck)
{
    Array x(atomarray_new(0, nullptr));
    std::vector<t_atom> atoms = atom_list({1, 2, 3, 4, 5});
    EXPECT_EQ(ZOL_ERR_NONE, atomarray_appendatom(x.get(), &atoms[0]));
    EXPECT_EQ(ZOL_ERR_NONE, atomarray_appendatoms(x.get(), 4, &atoms[1]));
    EXPECT_EQ(std::vector<t_atom_long>({1, 2, 3, 4, 5}), contents(x.get()));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_appendatom(x.get(), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_appendatoms(x.get(), 0, atoms.data()));

    struct Case { t_atom_long index; std::vector<t_atom_long> want; };
    // The cases run on one array, so each expected list is the state left by all the removals so
    // far and the order matters. Removing index 1 from 1 2 3 4 5 gives 1 3 4 5; indexes 5 and -1
    // lie outside and change nothing; index 3 then drops the 5, and three removals at 0 empty the
    // array.
    const Case cases[] = {
        {1, {1, 3, 4, 5}}, {5, {1, 3, 4, 5}}, {-1, {1, 3, 4, 5}}, {3, {1, 3, 4}},
        {0, {3, 4}}, {0, {4}}, {0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        atomarray_chuckindex(x.get(), c.index);
        EXPECT_EQ(c.want, contents(x.get()));
    }
}

// The source of the append is the array's own storage, which may have to move to make room for the
// result. The append must still read the old atoms correctly. Each round doubles the count, 1, 2,
// 4, 8, 16, 32, hence 32 nines at the end.
TEST(AtomArray, AppendFromItsOwnAtoms)
{
    std::vector<t_atom> one = atom_list({9});
    Array x(atomarray_new(1, one.data()));
    for (int i = 0; i < 5; ++i) {
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        // The pointer is fetched anew in each round because the previous append may have moved the
        // atoms.
        atomarray_getatoms(x.get(), &n, &atoms);
        ASSERT_EQ(ZOL_ERR_NONE, atomarray_appendatoms(x.get(), n, atoms));
    }
    EXPECT_EQ(std::vector<t_atom_long>(32, 9), contents(x.get()));
}

// Every atom holds its own index, so an atom lost, doubled or misplaced during growth shows up as
// a value that differs from its position.
TEST(AtomArray, MillionAppendsKeepOrder)
{
    Array x(atomarray_new(0, nullptr));
    constexpr t_atom_long total = 1000000;
    for (t_atom_long i = 0; i < total; ++i) {
        t_atom a{};
        atom_setlong(&a, i);
        ASSERT_EQ(ZOL_ERR_NONE, atomarray_appendatom(x.get(), &a));
    }
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(x.get(), &n, &atoms);
    ASSERT_EQ(total, n);
    // Only 101 positions are sampled, to keep the check short. The last one sampled is 997300, so
    // the final atom gets a check of its own below.
    for (t_atom_long i = 0; i < total; i += 9973) { EXPECT_EQ(i, atom_getlong(&atoms[i])); }
    EXPECT_EQ(total - 1, atom_getlong(&atoms[total - 1]));
}

TEST(AtomArray, CopyAtomsByOutPair)
{
    std::vector<t_atom> three = atom_list({1, 2, 3});
    Array x(atomarray_new(3, three.data()));
    // A null block pointer asks atomarray_copyatoms to allocate. The block it returns belongs to
    // the caller, who frees it with sysmem_freeptr.
    t_atom_long n = 0;
    t_atom *block = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_copyatoms(x.get(), &n, &block));
    ASSERT_EQ(3, n);
    t_atom_long own_n = 0;
    t_atom *own = nullptr;
    atomarray_getatoms(x.get(), &own_n, &own);
    EXPECT_NE(own, block);
    EXPECT_EQ(2, atom_getlong(&block[1]));
    sysmem_freeptr(block);

    t_atom two[2] = {};
    t_atom *callers = two;
    // With a block supplied, n is its capacity on the way in and the number of atoms written on
    // the way out. The array holds 3 atoms but only 2 fit, so the copy stops at 2 instead of
    // running past the end of the caller's array.
    n = 2;
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_copyatoms(x.get(), &n, &callers));
    EXPECT_EQ(2, n);
    EXPECT_EQ(2, atom_getlong(&two[1]));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_copyatoms(x.get(), nullptr, &callers));
    EXPECT_EQ(ZOL_ERR_GENERIC, atomarray_copyatoms(nullptr, &n, &callers));
}

TEST(AtomArray, OwnedObjectsFreedWithArrayOnly)
{
    // One way of treating an array before it is freed: the flags it gets, an optional change, and
    // how many times the counted object must be freed when the array goes. The changes act on
    // index 1, where the loop puts the object.
    struct Case { const char *name; int32_t flags; void (*change)(t_atomarray *); int want; };
    const Case cases[] = {
        {"freed with the array", ZOL_ATOMARRAY_OWNS_OBJECTS, nullptr, 1},
        {"not owned", 0, nullptr, 0},
        {"cleared first", ZOL_ATOMARRAY_OWNS_OBJECTS,
         [](t_atomarray *x) { atomarray_clear(x); }, 0},
        {"chucked first", ZOL_ATOMARRAY_OWNS_OBJECTS,
         [](t_atomarray *x) { atomarray_chuckindex(x, 1); }, 0},
        {"replaced first", ZOL_ATOMARRAY_OWNS_OBJECTS,
         [](t_atomarray *x) {
             t_atom a{};
             atom_setlong(&a, 0);
             atomarray_setindex(x, 1, &a);
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int frees = 0;
        counted::Counted *object = counted::make(&frees);
        std::vector<t_atom> atoms = atom_list({1, 2});
        atoms[1] = obj_atom(object);
        atoms.push_back(obj_atom(counted::fake(3)));  // not live: never freed
        atoms.push_back(obj_atom(nullptr));
        // A raw pointer is used so that the counter can be read immediately before and after
        // object_free.
        t_atomarray *x = atomarray_new(static_cast<t_atom_long>(atoms.size()), atoms.data());
        atomarray_flags(x, c.flags);
        EXPECT_EQ(c.flags, atomarray_getflags(x));
        if (c.change) c.change(x);
        // Clearing, chucking or replacing drops the atom without freeing its object, even when the
        // array owns its objects. Whoever removes an owned object this way becomes responsible for
        // it.
        EXPECT_EQ(0, frees);
        object_free(x);
        EXPECT_EQ(c.want, frees);
        // When the array did not free the object it is still alive and nobody else holds it, so
        // the test frees it to avoid a leak. Doing so after a count of 1 would be a double free.
        if (frees == 0) object_free(object);
    }
}

TEST(AtomArray, DuplicateSharesObjectsWithoutFlags)
{
    int frees = 0;
    counted::Counted *object = counted::make(&frees);
    t_atom atoms[2] = {long_atom(5), obj_atom(object)};
    Array x(atomarray_new(2, atoms));
    atomarray_flags(x.get(), ZOL_ATOMARRAY_OWNS_OBJECTS);
    Array copy(atomarray_duplicate(x.get()));
    ASSERT_TRUE(copy);
    // The duplicate holds the same object pointers as its source. Were the owning flag copied too,
    // both arrays would free the object, so the copy starts with no flags.
    EXPECT_EQ(0, atomarray_getflags(copy.get()));
    t_atom out{};
    atomarray_getindex(copy.get(), 1, &out);
    EXPECT_EQ(static_cast<void *>(object), atom_getobj(&out));
    // The copy goes first, which shows that it leaves the shared object alone. Only the flagged
    // source then brings the count to 1.
    copy.reset();
    EXPECT_EQ(0, frees);
    x.reset();
    EXPECT_EQ(1, frees);
    EXPECT_EQ(nullptr, atomarray_duplicate(nullptr));
}

TEST(AtomArray, CloneClonesObjectsAndReportsTheRest)
{
    ConsoleCapture capture;
    // The counter is declared before the arrays, and locals are destroyed in reverse order, so it
    // still exists when the source array frees the counted object at the end of the test.
    int frees = 0;
    counted::Counted *plain = counted::make(&frees);
    t_string *text = string_new("words");
    t_atom atoms[4] = {long_atom(5), obj_atom(text), obj_atom(plain), obj_atom(nullptr)};
    Array x(atomarray_new(4, atoms));
    atomarray_flags(x.get(), ZOL_ATOMARRAY_OWNS_OBJECTS);
    Array copy(atomarray_clone(x.get()));
    ASSERT_TRUE(copy);
    // Unlike a duplicate, a clone keeps the owning flag: the objects in it are new ones, so both
    // arrays can free their own without touching the other's.
    EXPECT_EQ(ZOL_ATOMARRAY_OWNS_OBJECTS, atomarray_getflags(copy.get()));
    t_atom_long n = 0;
    t_atom *cloned = nullptr;
    atomarray_getatoms(copy.get(), &n, &cloned);
    ASSERT_EQ(4, n);
    EXPECT_EQ(5, atom_getlong(&cloned[0]));
    auto *text_copy = static_cast<t_string *>(atom_getobj(&cloned[1]));
    ASSERT_NE(nullptr, text_copy);
    EXPECT_NE(text, text_copy);
    EXPECT_STREQ("words", string_getptr(text_copy));
    // An object that can't be cloned still takes up its slot, as an object atom with a null
    // pointer. The count stays 4 and the indexes of the clone match those of the source.
    EXPECT_EQ(atomtype_obj, atom_gettype(&cloned[2]));
    EXPECT_EQ(nullptr, atom_getobj(&cloned[2]));
    EXPECT_EQ(nullptr, atom_getobj(&cloned[3]));
    EXPECT_EQ(1u, capture.debugCount(
                      "atomarray_clone: non-clonable entity; class is container_test_counted\n"));
    EXPECT_EQ(1u, capture.debugCount("atomarray_clone: non-clonable entity; class is <NULL>\n"));
    EXPECT_EQ(nullptr, atomarray_clone(nullptr));
}

TEST(AtomArray, CloneSendsNothingToWhatIsNotALiveObject)
{
    // Owned atoms that hold no live object: a plain memory block, a cleared object header
    // and a block that was never one. Nothing is asked of them; each is reported without a
    // class and cloned as a null pointer.
    char *block = sysmem_newptrclear(64);
    ASSERT_NE(nullptr, block);
    // Aligned like a t_object, since its address is handed on as one.
    alignas(t_object) static char cleared[sizeof(t_object) + 32] = {};
    static long plain_value = 7;
    struct Case {
        const char *name;
        void *pointer;
    };
    const Case cases[] = {
        {"memory block", block},
        {"cleared header", cleared},
        {"plain variable", &plain_value},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture capture;
        t_atom atoms[2] = {long_atom(3), obj_atom(static_cast<t_object *>(c.pointer))};
        Array x(atomarray_new(2, atoms));
        atomarray_flags(x.get(), ZOL_ATOMARRAY_OWNS_OBJECTS);
        Array copy(atomarray_clone(x.get()));
        ASSERT_TRUE(copy);
        t_atom out{};
        ASSERT_EQ(ZOL_ERR_NONE, atomarray_getindex(copy.get(), 1, &out));
        EXPECT_EQ(atomtype_obj, atom_gettype(&out));
        EXPECT_EQ(nullptr, atom_getobj(&out));
        // The class name is empty here, whereas an atom whose pointer is null is reported as
        // <NULL>. The two cases can be told apart by the text alone.
        EXPECT_EQ(1u, capture.debugCount("atomarray_clone: non-clonable entity; class is \n"));
        EXPECT_EQ("", capture.joined());  // no message went out, so nothing was refused
        // Freeing the owning source leaves them alone too.
    }
    // The block is freed once, after both arrays of every round have gone. Had an owning array
    // freed it as well, this would be a second free.
    sysmem_freeptr(block);
}

void *add_to_sum(t_atom *a, t_atom_long *sum)
{
    *sum += atom_getlong(a);
    return nullptr;
}

// The atom passed in lies in the very array being appended to, so the append reads from storage it
// may move. The limit of 6 ends the growth: without it, a walk that also reaches the added atoms
// would never finish.
void *append_while_small(t_atom *a, t_atomarray *x)
{
    if (atomarray_getsize(x) < 6) atomarray_appendatom(x, a);
    return nullptr;
}

TEST(AtomArray, FunallVisitsInOrderAndSeesChanges)
{
    std::vector<t_atom> three = atom_list({1, 20, 300});
    Array x(atomarray_new(3, three.data()));
    t_atom_long sum = 0;
    atomarray_funall(x.get(), counted::as_method(add_to_sum), &sum);
    EXPECT_EQ(321, sum);
    // The array is both the one walked and the callback's argument. The visits to 1, 20 and 300
    // each append their atom and bring the size to 6, after which the callback adds nothing more.
    atomarray_funall(x.get(), counted::as_method(append_while_small), x.get());
    EXPECT_EQ(std::vector<t_atom_long>({1, 20, 300, 1, 20, 300}), contents(x.get()));
}

TEST(AtomArray, BlobRoundTripThroughJson)
{
    const t_atom values[] = {long_atom(1), float_atom(2.5), sym_atom("x")};
    Array source(atomarray_new(3, values));
    t_handle blob = nullptr;
    // object_method returns a pointer-sized value, so the error code of the message has to be cast
    // back to an integer before it can be compared.
    ASSERT_EQ(0, reinterpret_cast<t_ptr_int>(
                     object_method(source.get(), gensym("serializeblob"), &blob)));
    ASSERT_NE(nullptr, blob);

    // The target starts with 2 atoms and ends with 3, which shows that reading a blob replaces the
    // contents rather than adding to them.
    Array target(atomarray_new(2, values));
    ASSERT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(
                     target.get(), gensym("deserializeblob"), gensym("ignored"), *blob)));
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(target.get(), &count, &atoms);
    EXPECT_EQ("i:1 f:2.5 s:x", typed_text(std::vector<t_atom>(atoms, atoms + count)));
    sysmem_freehandle(blob);

    // Text that is no array leaves the target as it was; no text at all is an error.
    object_method(target.get(), gensym("deserializeblob"), gensym("ignored"), "{\"a\" : 1}");
    EXPECT_EQ(3, atomarray_getsize(target.get()));
    EXPECT_NE(0, reinterpret_cast<t_ptr_int>(object_method(target.get(), gensym("deserializeblob"),
                                                           gensym("ignored"), nullptr)));
}

/* An array made with a few atoms keeps them beside itself; its atoms move between that room and
   blocks of their own as the count changes, sourced from anywhere, the array's own atoms
   included. */
TEST(AtomArray, AtomsMoveBetweenItsRoomAndBlocks)
{
    std::vector<t_atom> many;
    for (t_atom_long i = 0; i < 40; ++i) many.push_back(long_atom(i));
    Array x(atomarray_new(3, many.data()));
    struct Step { const char *name; void (*change)(t_atomarray *, const t_atom *); size_t want; };
    // Each step starts from what the previous one left. The array goes from 0 1 2 to 5 6, then to
    // 32 atoms with 0 to 29 appended, then to 6 0 1, then to the single atom 1, and finally to 10
    // 11 12.
    const Step steps[] = {
        {"fewer, from outside", [](t_atomarray *a, const t_atom *m) { atomarray_setatoms(a, 2, m + 5); }, 2},
        {"grown past the room", [](t_atomarray *a, const t_atom *m) { atomarray_appendatoms(a, 30, m); }, 32},
        {"set from its own block",
         [](t_atomarray *a, const t_atom *) {
             t_atom_long n = 0;
             t_atom *own = nullptr;
             atomarray_getatoms(a, &n, &own);
             // Source and destination overlap: the atoms come from the block that is about to be
             // overwritten or given up. They have to be moved out before that block is released.
             atomarray_setatoms(a, 3, own + 1);
         },
         3},
        {"chucked to one", [](t_atomarray *a, const t_atom *) {
             atomarray_chuckindex(a, 0);
             atomarray_chuckindex(a, 0);
         }, 1},
        {"cleared, then set again", [](t_atomarray *a, const t_atom *m) {
             atomarray_clear(a);
             atomarray_setatoms(a, 3, m + 10);
         }, 3},
    };
    std::vector<t_atom_long> model = {0, 1, 2};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(x.get(), many.data());
        const std::vector<t_atom_long> got = contents(x.get());
        ASSERT_EQ(step.want, got.size());
        // Steps in between are checked by their count; the contents kept here are compared once,
        // after the last step.
        model = got;
    }
    EXPECT_EQ(std::vector<t_atom_long>({10, 11, 12}), model);
    // Shrinking a long list by chucking ends with the atoms in order, wherever they live.
    Array y(atomarray_new(2, many.data()));
    atomarray_appendatoms(y.get(), 38, many.data() + 2);
    // The list holds 0 to 39. Removing index 1 thirty-seven times takes out 1 to 37, so 0, 38 and
    // 39 remain.
    for (int i = 0; i < 37; ++i) atomarray_chuckindex(y.get(), 1);
    EXPECT_EQ(std::vector<t_atom_long>({0, 38, 39}), contents(y.get()));
}

/* Reading a blob into an array hands its old atoms to the parsed array, which frees the objects
   it owns; atoms kept beside either array are copied, not shared. */
TEST(AtomArray, BlobReadFreesTheOldOwnedObjectsOnce)
{
    // The texts give two atoms, eighteen and none, so that the parsed array may keep its atoms in
    // different places when they change hands.
    for (const char *text : {"[1, 2]", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18]", "[]"}) {
        SCOPED_TRACE(text);
        int frees = 0;
        const t_atom held[] = {obj_atom(counted::make(&frees)), long_atom(4)};
        Array x(atomarray_new(2, held));
        atomarray_flags(x.get(), ZOL_ATOMARRAY_OWNS_OBJECTS);
        object_method(x.get(), gensym("deserializeblob"), gensym("ignored"), text);
        EXPECT_EQ(1, frees);  // the old object went with the parsed array
        const std::vector<t_atom_long> got = contents(x.get());
        // A text with numbers must leave atoms behind. For "[]" an empty result is allowed, which
        // is why the first atom is looked at only when there is one.
        ASSERT_FALSE(std::string(text) != "[]" && got.empty());
        if (!got.empty()) {
            EXPECT_EQ(1, got[0]);
        }
        // The array is freed after its old object has already gone. A count still at 1 shows that
        // no atom left in it refers to that object.
        x.reset();
        EXPECT_EQ(1, frees);
    }
}

TEST(AtomArray, MessagesReachTheCalls)
{
    Array x(atomarray_new(0, nullptr));
    std::vector<t_atom> two = atom_list({3, 4});
    object_method(x.get(), gensym("setatoms"), static_cast<t_atom_long>(2), two.data());
    object_method(x.get(), gensym("append"), &two[0]);
    EXPECT_EQ(std::vector<t_atom_long>({3, 4, 3}), contents(x.get()));
    EXPECT_EQ(3, reinterpret_cast<t_ptr_int>(object_method(x.get(), gensym("getsize"))));
    object_method(x.get(), gensym("chuckindex"), static_cast<t_atom_long>(0));
    EXPECT_EQ(std::vector<t_atom_long>({4, 3}), contents(x.get()));

    // A null pointer and zero count ask object_getvalueof for a new block, which the test then
    // frees itself. The count is an int32_t here, not the t_atom_long used by the array's own
    // calls.
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_getvalueof(x.get(), &ac, &av));
    ASSERT_EQ(2, ac);
    EXPECT_EQ(4, atom_getlong(&av[0]));
    sysmem_freeptr(av);
    std::vector<t_atom> one = atom_list({8});
    EXPECT_EQ(ZOL_ERR_NONE, object_setvalueof(x.get(), 1, one.data()));
    EXPECT_EQ(std::vector<t_atom_long>({8}), contents(x.get()));

    auto *copy = static_cast<t_atomarray *>(object_clone(x.get()));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(std::vector<t_atom_long>({8}), contents(copy));
    object_free(copy);
    object_method(x.get(), gensym("clear"));
    EXPECT_EQ(0, atomarray_getsize(x.get()));
}

}  // namespace

}  // namespace atomarray_test
}  // namespace
