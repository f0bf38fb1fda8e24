// SPDX-License-Identifier: GPL-3.0-or-later
/* Hash tables: slot counts, replacing and appending stores and what replacing frees, removal
   and clearing by the ownership flags, keys that share a slot, key listing, iterations that
   delete, concurrent stores and removals, the class's messages, printing and null tables.
   Values are counted test objects (frees are seen), memory blocks (a missed free leaks, a
   double one faults, in the sanitizer build) or fake pointers, never freed or messaged. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/counted_object.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/sysmem_internal.h"
#include "kernel/sched/thread_gates.h"
#include "support/console_capture.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace hashtab_test {

namespace {

using counted::Counted;
using counted::fake;
using thread_gates::HangGuard;

// Turns a bare number into a symbol pointer, so a test can choose which slot a key falls in: with
// 59 slots, key(60) lands in slot 1 because 60 % 59 is 1. There is no symbol behind the pointer,
// so these keys may be compared but not read; tests that need a named key use gensym.
t_symbol *key(uint64_t n)
{
    return reinterpret_cast<t_symbol *>(static_cast<uintptr_t>(n));
}

t_object *object(Counted *x)
{
    return &x->ob;
}

// Looks a key up and also checks that the returned code agrees with the out value. The out starts
// as a non-null pointer, so a miss that left it untouched would come back as 0xBAD with an error
// code and fail the comparison. Since null is taken to mean a miss, it does not suit entries that
// hold null.
t_object *lookup(t_hashtab *x, t_symbol *k)
{
    t_object *found = fake(0xBAD);
    t_zol_err result = hashtab_lookup(x, k, &found);
    EXPECT_EQ(found ? ZOL_ERR_NONE : ZOL_ERR_GENERIC, result);
    return found;
}

// Gives a test a fresh table with the default slot count. TearDown frees the table together with
// the values it still owns, so a test that frees a stored value itself must first take the entry
// out or mark it as a reference.
class Hashtab : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(nullptr, x = hashtab_new(0)); }
    void TearDown() override { object_free(x); }
    t_hashtab *x = nullptr;
};

TEST(HashtabNew, SlotCountIsOdd)
{
    struct Case { int32_t asked; int32_t made; };
    // Zero and negative requests give the default of 59, an even request goes up to the next odd
    // number (8 becomes 9, 2 becomes 3), and an odd one is kept.
    const Case cases[] = {{0, 59}, {-5, 59}, {8, 9}, {7, 7}, {1, 1}, {2, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        t_hashtab *x = hashtab_new(c.asked);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.made, hashtab_slotcount(x));
        EXPECT_EQ(gensym("hashtab"), object_classname(x));
        object_free(x);
    }
}

// The maker's room shares the table's block with the slots: filling every slot must leave the
// room as written, and the room comes cleared.
TEST(HashtabNew, RoomAfterTheSlotsStaysApart)
{
    struct Case { int32_t slots; size_t room; };
    // The request for 8 slots makes 9, so the room has to start behind the slots really made and
    // not behind the number asked for.
    const Case cases[] = {{1, 8}, {7, 96}, {8, 24}, {59, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, room " << c.room);
        void *room = nullptr;
        t_hashtab *x = hashtab_new_withroom(c.slots, c.room, &room);
        ASSERT_NE(nullptr, x);
        ASSERT_NE(nullptr, room);
        EXPECT_EQ(room, hashtab_room(x));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(room) % 8);
        auto *bytes = static_cast<unsigned char *>(room);
        EXPECT_TRUE(std::all_of(bytes, bytes + c.room, [](unsigned char b) { return b == 0; }));
        // The pattern is written before the first store, so any slot write that ran past the last
        // slot would change a byte of it and show up in the check after the loop.
        std::fill(bytes, bytes + c.room, 0xA5);
        // 200 keys go into at most 59 slots, more than three a slot on average, so the table has
        // to chain entries and cannot hold them in the slots alone.
        ZOL_FALSE_RESTRICT_BEGIN
        for (int i = 0; i < 200; ++i)
            hashtab_storelong(x, gensym(("k" + std::to_string(i)).c_str()), i);
        ZOL_FALSE_RESTRICT_END
        EXPECT_EQ(200, hashtab_getsize(x));
        EXPECT_TRUE(std::all_of(bytes, bytes + c.room, [](unsigned char b) { return b == 0xA5; }));
        object_free(x);
    }
    // The pointer starts as its own address, which is not null, so finding null afterwards shows
    // that a request for no room still writes the out.
    void *none = &none;
    t_hashtab *plain = hashtab_new_withroom(7, 0, &none);
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(nullptr, hashtab_room(plain));
    object_free(plain);
    t_hashtab *made = hashtab_new(7);
    EXPECT_EQ(nullptr, hashtab_room(made));
    object_free(made);
}

TEST(HashtabNew, MadeByNameInNobox)
{
    for (const char *name : {"hashtab", "hashtab_entry"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, class_findbyname(gensym("nobox"), gensym(name)));
    }
    // The class's constructor takes the slot count as a pointer-sized argument. 13 is odd, so it
    // comes back unchanged.
    auto *x = static_cast<t_hashtab *>(
        object_new(gensym("nobox"), gensym("hashtab"), reinterpret_cast<void *>(13)));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(13, hashtab_slotcount(x));
    object_free(x);
}

// Follows one key through its whole life. The second store overwrites both value and flags, so the
// size stays 1; the append adds a second entry under the same key. Each removal then takes one
// entry, the oldest first, which is why fake(3) appears only after the delete.
TEST_F(Hashtab, StoreReplacesAndAppendAddsBehind)
{
    t_symbol *k = gensym("k");
    EXPECT_EQ(nullptr, lookup(x, k));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, k, fake(1), 0));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, k, fake(2), ZOL_OBJ_FLAG_REF));
    EXPECT_EQ(1, hashtab_getsize(x));
    EXPECT_EQ(fake(2), lookup(x, k));
    EXPECT_EQ(ZOL_OBJ_FLAG_REF, hashtab_getkeyflags(x, k));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, k, fake(3), ZOL_HASHTAB_APPEND));
    EXPECT_EQ(2, hashtab_getsize(x));
    EXPECT_EQ(fake(2), lookup(x, k));  // the oldest entry answers
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_delete(x, k));
    EXPECT_EQ(fake(3), lookup(x, k));
    EXPECT_EQ(0, hashtab_getkeyflags(x, k));  // the append bit is not stored
    // This takes the last entry for the key, so the next two calls show that both kinds of removal
    // report an error for an absent key.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, k));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_chuckkey(x, k));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_delete(x, k));
    EXPECT_EQ(0, hashtab_getsize(x));
}

// Stores twice under one key and looks at whether the first value was freed. The flags of the
// entry being replaced and those of the table decide this; the flags passed with the new value do
// not, as the second case shows.
TEST(HashtabOwnership, ReplacingFreesTheOldValueUnlessMarked)
{
    struct Case {
        const char *name;
        int32_t tableflags;
        int32_t firstflags;
        int32_t secondflags;
        bool same_value;
        bool old_freed;
    };
    const Case cases[] = {
        {"owned", 0, 0, 0, false, true},
        {"replacing store marks reference", 0, 0, ZOL_OBJ_FLAG_REF, false, true},
        {"old entry reference", 0, ZOL_OBJ_FLAG_REF, 0, false, false},
        {"old entry data", 0, ZOL_OBJ_FLAG_DATA, 0, false, false},
        {"table reference", ZOL_OBJ_FLAG_REF, 0, 0, false, false},
        {"table data", ZOL_OBJ_FLAG_DATA, 0, 0, false, false},
        {"the same value again", 0, 0, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int frees[2] = {};
        Counted *first = counted::make(&frees[0]);
        // In the last case both stores get the same object. Freeing the old value there would
        // leave the table pointing at a dead object, so the count must stay at 0.
        Counted *second = c.same_value ? first : counted::make(&frees[1]);
        t_hashtab *x = hashtab_new(7);
        hashtab_flags(x, c.tableflags);
        EXPECT_EQ(c.tableflags, hashtab_getflags(x));
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, key(3), object(first), c.firstflags));
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, key(3), object(second), c.secondflags));
        // Read straight after the second store, because the object_free calls below also raise the
        // count.
        EXPECT_EQ(c.old_freed ? 1 : 0, frees[0]);
        EXPECT_EQ(object(second), lookup(x, key(3)));
        // Chucking drops the table without freeing its values, which leaves the test to free
        // whatever the replacement did not. With one object in both roles only the first line
        // below frees it, so each path ends at exactly one free.
        hashtab_chuck(x);
        if (!c.old_freed) object_free(first);
        if (!c.same_value) object_free(second);
        EXPECT_EQ(1, frees[0]);
    }
}

// A safe store swaps the value in an existing entry, leaving the old value alive and the flags as
// they were. For a key not yet in the table it makes an entry with flags 0.
TEST(HashtabOwnership, StoreSafeKeepsOldValueAndFlags)
{
    int frees = 0;
    Counted *first = counted::make(&frees);
    t_hashtab *x = hashtab_new(0);
    // The silent flag marks neither a reference nor data, so it would not keep the old value from
    // being freed. It also gives the entry a non-zero flag whose survival can be checked.
    hashtab_storeflags(x, key(1), object(first), ZOL_OBJ_FLAG_SILENT);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_store_safe(x, key(1), fake(5)));
    EXPECT_EQ(0, frees);
    EXPECT_EQ(ZOL_OBJ_FLAG_SILENT, hashtab_getkeyflags(x, key(1)));
    EXPECT_EQ(fake(5), lookup(x, key(1)));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_store_safe(x, key(2), fake(6)));
    EXPECT_EQ(0, hashtab_getkeyflags(x, key(2)));
    // The table holds only fake pointers by now, so freeing it must not touch the first object,
    // which is again the test's to free.
    object_free(x);
    object_free(first);
    EXPECT_EQ(1, frees);
}

// Runs each way of taking a value out against the entry and table flags. Deleting, clearing and
// freeing the table free a value that is owned; the two chuck calls hand it back alive whatever
// the flags allow.
TEST(HashtabOwnership, RemovalFreesByTheFlags)
{
    enum Removal { remove_key, chuck_key, clear, table_free, table_chuck };
    struct Case {
        const char *name;
        int32_t tableflags;
        int32_t entryflags;
        Removal removal;
        bool freed;
    };
    const Case cases[] = {
        {"delete owned", 0, 0, remove_key, true},
        {"delete reference", 0, ZOL_OBJ_FLAG_REF, remove_key, false},
        {"delete data", 0, ZOL_OBJ_FLAG_DATA, remove_key, false},
        {"delete in a reference table", ZOL_OBJ_FLAG_REF, 0, remove_key, false},
        {"chuckkey owned", 0, 0, chuck_key, false},
        {"clear owned", 0, 0, clear, true},
        {"clear reference", 0, ZOL_OBJ_FLAG_REF, clear, false},
        {"clear in a data table", ZOL_OBJ_FLAG_DATA, 0, clear, false},
        {"table freed", 0, 0, table_free, true},
        {"table chucked", 0, 0, table_chuck, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int frees = 0;
        Counted *value = counted::make(&frees);
        t_hashtab *x = hashtab_new(0);
        hashtab_flags(x, c.tableflags);
        hashtab_storeflags(x, gensym("v"), object(value), c.entryflags);
        hashtab_storeflags(x, gensym("other"), fake(4), 0);  // never freed: not live
        switch (c.removal) {
        case remove_key: EXPECT_EQ(ZOL_ERR_NONE, hashtab_delete(x, gensym("v"))); break;
        case chuck_key: EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, gensym("v"))); break;
        case clear: EXPECT_EQ(ZOL_ERR_NONE, hashtab_clear(x)); break;
        // Nothing happens here because freeing the table is itself the removal, and it is done
        // below, after the switch.
        case table_free: break;
        case table_chuck: EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuck(x)); break;
        }
        // Removals that leave the table standing are checked before it is freed; otherwise a value
        // freed late, by the table's own end, would pass as well. A chucked table is already gone,
        // so it must not be freed again.
        if (c.removal != table_free && c.removal != table_chuck) {
            EXPECT_EQ(c.freed ? 1 : 0, frees);  // at once, with the table still alive
            object_free(x);
        } else if (c.removal == table_free) {
            object_free(x);
        }
        EXPECT_EQ(c.freed ? 1 : 0, frees);
        // A value that was not freed belongs to the test again. The table has gone by this point,
        // so nothing still points at it.
        if (!c.freed) object_free(value);
    }
}

TEST(HashtabOwnership, MemoryBlockEntries)
{
    // A block freed neither by the table nor here leaks, and one freed by both is a double
    // free: either shows in the sanitizer build.
    t_hashtab *x = hashtab_new(0);
    // The pointer is held on to because this block outlives its entry. The other three blocks are
    // given to the table with no copy kept, so the table has to free them.
    void *kept = sysmem_newptr(24);
    hashtab_storeflags(x, key(1), reinterpret_cast<t_object *>(kept),
                       ZOL_OBJ_FLAG_MEMORY | ZOL_OBJ_FLAG_REF);
    // This has the same flags as key 1 but stays in the table until the clear. The pair shows that
    // memory and reference together mean different things for the two removals: the delete leaves
    // its block alone, the clear frees this one.
    hashtab_storeflags(x, key(2), reinterpret_cast<t_object *>(sysmem_newptr(24)),
                       ZOL_OBJ_FLAG_MEMORY | ZOL_OBJ_FLAG_REF);
    hashtab_storeflags(x, key(3), reinterpret_cast<t_object *>(sysmem_newptr(24)),
                       ZOL_OBJ_FLAG_MEMORY);
    hashtab_storeflags(x, key(3), reinterpret_cast<t_object *>(sysmem_newptr(24)),
                       ZOL_OBJ_FLAG_MEMORY);  // frees the block it replaces
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_delete(x, key(1)));  // kept: reference wins on delete
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_clear(x));         // memory wins when an entry is freed
    EXPECT_EQ(0, hashtab_getsize(x));
    object_free(x);
    // The delete of key 1 left this block to the caller, so it is freed here, once.
    sysmem_freeptr(kept);
}

// Puts the address of a live object into the table as a number and as a symbol. The table must not
// take it for an object it owns, even though it would be recognised as one if it were looked at.
TEST(HashtabOwnership, DataValuesAndFakePointersAreNeverFreed)
{
    int frees = 0;
    Counted *value = counted::make(&frees);
    t_hashtab *x = hashtab_new(0);
    hashtab_storelong(x, key(1), reinterpret_cast<t_ptr_int>(value));
    hashtab_storesym(x, key(2), reinterpret_cast<t_symbol *>(value));
    // Each flag value gets a key of its own and two stores, so the second replaces the first. With
    // flags 0 the entry counts as owned, and only the fact that fake(7) is no live object keeps it
    // from being freed.
    for (int32_t flags : {0, ZOL_OBJ_FLAG_REF, ZOL_OBJ_FLAG_DATA}) {
        hashtab_storeflags(x, key(10 + flags), fake(7), flags);
        hashtab_storeflags(x, key(10 + flags), fake(8), flags);
    }
    // Sent while the fake pointers are still stored, so the call also has to pass over values that
    // cannot receive a message.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_methodall(x, gensym("poke"), nullptr));
    EXPECT_EQ(0, value->pokes);
    // Key 1 goes by a delete and key 2 is left for the end of the table, so both ways of removal
    // are tried on a plain data value.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_delete(x, key(1)));
    hashtab_delete(x, key(10));
    object_free(x);
    EXPECT_EQ(0, frees);
    object_free(value);
}

// Each lookup call is tried with a key that exists and then with one that does not. The outs still
// hold the first result when the miss comes, so a miss has to overwrite them with null or 0.
TEST_F(Hashtab, LookupCallsClearTheirOuts)
{
    Counted *value = counted::make(nullptr);
    hashtab_storeflags(x, gensym("obj"), object(value), ZOL_OBJ_FLAG_SILENT);
    hashtab_storesym(x, gensym("sym"), gensym("bang"));
    hashtab_storelong(x, gensym("long"), -42);

    t_object *found = fake(1);
    int32_t flags = 99;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookupflags(x, gensym("obj"), &found, &flags));
    EXPECT_EQ(object(value), found);
    EXPECT_EQ(ZOL_OBJ_FLAG_SILENT, flags);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookupflags(x, gensym("none"), &found, &flags));
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(0, flags);
    // The key exists here, so the error comes from the null flags pointer alone: both outs are
    // required.
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookupflags(x, gensym("obj"), &found, nullptr));

    t_symbol *sym = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookupsym(x, gensym("sym"), &sym));
    EXPECT_EQ(gensym("bang"), sym);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookupsym(x, gensym("none"), &sym));
    EXPECT_EQ(nullptr, sym);
    t_atom_long number = 0;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, gensym("long"), &number));
    EXPECT_EQ(-42, number);

    t_hashtab_entry *entry = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookupentry(x, gensym("obj"), &entry));
    ASSERT_NE(nullptr, entry);
    // An entry is an object with a class of its own, and it knows its key, its value and the table
    // it sits in.
    EXPECT_EQ(gensym("hashtab_entry"), object_classname(entry));
    EXPECT_EQ(gensym("obj"), entry->key);
    EXPECT_EQ(object(value), entry->value);
    EXPECT_EQ(x, entry->parent);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookupentry(x, gensym("none"), &entry));
    EXPECT_EQ(nullptr, entry);

    // Must come before the object_free at the end. Until now the table owned the value, and
    // without the reference mark TearDown would free it a second time.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_keyflags(x, gensym("obj"), ZOL_OBJ_FLAG_REF));
    EXPECT_EQ(ZOL_OBJ_FLAG_REF, hashtab_getkeyflags(x, gensym("obj")));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_keyflags(x, gensym("none"), 0));
    EXPECT_EQ(0, hashtab_getkeyflags(x, gensym("none")));
    object_free(value);  // the entry now only refers to it
}

TEST_F(Hashtab, KeysSharingASlotStayApart)
{
    // Equal low 32 bits, or equal modulo the 59 slots: all in slot 5.
    const uint64_t keys[] = {5, 5 + (uint64_t(1) << 32), 5 + 59, 5 + 2 * 59};
    // The values run from -2 to 1, so keys[2] holds 0. The lookup must still report success for
    // it, which means the return code and not the value tells a hit from a miss.
    for (uintptr_t i = 0; i < 4; ++i) hashtab_storelong(x, key(keys[i]), int64_t(i) - 2);
    EXPECT_EQ(4, hashtab_getsize(x));
    for (uintptr_t i = 0; i < 4; ++i) {
        t_atom_long got = 99;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, key(keys[i]), &got));
        EXPECT_EQ(int64_t(i) - 2, got);
    }
    // Remove the tail, a middle entry and the head; later stores must still land.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, key(keys[3])));
    // By key index, the slot's chain goes from 0,1,2 to 0,2 here, then 0,2,3 after the store, 2,3
    // once the head is gone and 2,3,1 at the end. A tail link left stale by one of the removals
    // would lose the entry stored after it.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_delete(x, key(keys[1])));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storelong(x, key(keys[3]), 30));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, key(keys[0])));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storelong(x, key(keys[1]), 10));
    EXPECT_EQ(3, hashtab_getsize(x));
    // The chain as it should stand after these steps. keys[3] and keys[1] were stored again, so
    // they come behind keys[2] and carry their new values.
    const struct { uint64_t k; t_atom_long v; } remaining[] = {
        {keys[2], 0}, {keys[3], 30}, {keys[1], 10}};
    // A count of 0 with a null array asks for a newly allocated block, which the caller has to
    // free.
    t_atom_long count = 0;
    t_symbol **listed = nullptr;
    hashtab_getkeys(x, &count, &listed);
    ASSERT_EQ(3, count);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(key(remaining[i].k), listed[i]);  // slot order, then store order
        t_atom_long got = 99;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, key(remaining[i].k), &got));
        EXPECT_EQ(remaining[i].v, got);
    }
    sysmem_freeptr(listed);
    t_atom_long got = 99;
    // The removed head shares its slot with three entries that are still there. The lookup must
    // compare whole keys and give 0, not a neighbour's value.
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookuplong(x, key(keys[0]), &got));
    EXPECT_EQ(0, got);
}

TEST_F(Hashtab, GetkeysFillsTheCallersArrayInSlotOrder)
{
    const uint64_t stored[] = {40, 3, 21, 8, 3 + 59};  // slots 40, 3, 21, 8, 3
    for (uint64_t k : stored) hashtab_storelong(x, key(k), 1);
    // Works out the expected order without the table: sorted by slot, with a stable sort so that
    // keys of one slot stay in store order. That gives 3, 62, 8, 21, 40, with 62 behind 3 because
    // both are in slot 3 and 3 was stored first.
    std::vector<uint64_t> order(std::begin(stored), std::end(stored));
    std::stable_sort(order.begin(), order.end(),
                     [](uint64_t a, uint64_t b) { return a % 59 < b % 59; });
    struct Case { t_atom_long capacity; t_atom_long want; };
    // A capacity of 2 gets just the first two keys, and 9 is cut down to the 5 there are. A
    // capacity of 0 asks for a new block, even though the array pointer passed in is not null.
    const Case cases[] = {{2, 2}, {5, 5}, {9, 5}, {0, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        t_symbol *mine[9] = {};
        // The count goes in as the capacity of the array and comes out as the number of keys
        // written.
        t_atom_long count = c.capacity;
        t_symbol **keys = mine;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_getkeys(x, &count, &keys));
        ASSERT_EQ(c.want, count);
        for (t_atom_long i = 0; i < count; ++i) EXPECT_EQ(key(order[i]), keys[i]);
        if (c.capacity == 0) {
            EXPECT_NE(mine, keys);  // a new block
            sysmem_freeptr(keys);
        } else {
            EXPECT_EQ(mine, keys);
        }
    }
    // An empty table sets both outs to zero, so the caller's pointer to its own array is
    // overwritten and must not be needed afterwards.
    hashtab_clear(x);
    t_atom_long count = 3;
    t_symbol *mine[3];
    t_symbol **keys = mine;
    hashtab_getkeys(x, &count, &keys);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, keys);

    // No memory for a new block is a failure, not an empty table.
    hashtab_storelong(x, key(1), 1);
    count = 0;
    keys = nullptr;
    ConsoleCapture capture;
    // The first argument is how many allocations to let through and the second how many to refuse
    // after that, so the very next one fails.
    sysmem_refuseallocations(0, 1);
    EXPECT_EQ(ZOL_ERR_OUT_OF_MEMORY, hashtab_getkeys(x, &count, &keys));
    // Ends the refusals before anything else in the test, or in a later one, needs memory.
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, keys);
    // The refused block is one key's pointer, and the allocator says so.
    EXPECT_EQ(1u, capture.debugCount("sysmem_newptr: unable to allocate block of size 8!\n"));
}

// State for a walk that deletes as it goes: the keys visited so far, and one more key to delete on
// the first visit.
struct Deleter {
    t_hashtab *table;
    std::vector<t_symbol *> seen;
    t_symbol *also_delete;
};

// Deletes the entry it was called for, so the key is recorded first and the entry is not read
// again after its delete. The extra key is cleared once used, which limits that second delete to
// the first visit.
void *delete_while_visiting(t_hashtab_entry *entry, Deleter *d)
{
    d->seen.push_back(entry->key);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_delete(d->table, entry->key));
    if (d->also_delete) {
        hashtab_delete(d->table, d->also_delete);
        d->also_delete = nullptr;
    }
    return nullptr;
}

TEST_F(Hashtab, FunallMayDeleteEntries)
{
    // Keys 1, 60 and 119 share slot 1: deleting the visited entry and another of its slot
    // during the walk must leave the walk valid and free each value once.
    int frees[5] = {};
    const uint64_t keys[] = {1, 60, 119, 2, 30};
    for (int i = 0; i < 5; ++i) {
        hashtab_store(x, key(keys[i]), object(counted::make(&frees[i])));
    }
    // At key 1 the callback deletes 1 and 119, leaving 60 as the only entry of slot 1. The walk
    // then goes on to 60, 2 and 30, which makes four visits for five entries.
    Deleter d{x, {}, key(119)};
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_funall(x, as_method(delete_while_visiting), &d));
    EXPECT_EQ(0, hashtab_getsize(x));
    for (int f : frees) EXPECT_EQ(1, f);
    EXPECT_EQ(4u, d.seen.size());  // 119 went before its visit
    EXPECT_EQ(d.seen.end(), std::find(d.seen.begin(), d.seen.end(), key(119)));
}

// Holds what two other ways of reading the table report from inside a walk, to be compared once
// the walk is over.
struct KeysDuringWalk {
    t_hashtab *table;
    std::vector<t_symbol *> listed;  /* keys listed at the first visit */
    std::vector<t_symbol *> visited; /* keys hashtab_visit saw at the first visit */
};

// Used by hashtab_visit, which takes this signature directly and hands the argument through as a
// plain pointer, so no method cast is needed.
void visit_key(t_hashtab_entry *entry, void *argument)
{
    static_cast<std::vector<t_symbol *> *>(argument)->push_back(entry->key);
}

void *delete_next_then_list(t_hashtab_entry *entry, KeysDuringWalk *w)
{
    // Acts only at key 1, where the next entry in the chain is 60, and only once. At another entry
    // the deleted key would not be the one the walk is holding.
    if (!w->listed.empty() || entry->key != key(1)) return nullptr;
    hashtab_delete(w->table, key(60));  // the walk holds it as its next: marked, not unlinked
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(w->table, &count, &keys);
    // The keys are copied out because the block is freed on the next line.
    w->listed.assign(keys, keys + count);
    sysmem_freeptr(keys);
    hashtab_visit(w->table, visit_key, &w->visited);
    return nullptr;
}

TEST_F(Hashtab, ListingDuringAWalkSkipsWhatTheWalkStillHolds)
{
    // Keys 1, 60 and 119 share slot 1; 2 has its own.
    for (uint64_t k : {1, 60, 119, 2}) hashtab_storelong(x, key(k), 1);
    // The callback deletes 60 while the walk stands on 1. The listing and the visit made at that
    // moment must both give 1, 119, 2, as must a visit made after the walk has finished.
    KeysDuringWalk w{x, {}, {}};
    hashtab_funall(x, as_method(delete_next_then_list), &w);
    const std::vector<t_symbol *> want = {key(1), key(119), key(2)};
    EXPECT_EQ(want, w.listed);
    EXPECT_EQ(want, w.visited);
    std::vector<t_symbol *> after;
    hashtab_visit(x, visit_key, &after);
    EXPECT_EQ(want, after);
    hashtab_visit(nullptr, visit_key, &after);  // nothing, no fault
    EXPECT_EQ(3u, after.size());
}

// Collects values in the order of the calls, for the two recording callbacks below.
struct Visits {
    std::vector<void *> seen;
    void *argument;
};

// For iterations that pass the stored value itself; the callback after this one serves those that
// pass the entry around it.
void *record_value(void *value, Visits *v)
{
    v->seen.push_back(value);
    return nullptr;
}

void *record_entry(t_hashtab_entry *entry, Visits *v)
{
    v->seen.push_back(entry->value);
    return nullptr;
}

// Orders entries by key, largest first. Non-zero means that the first argument may stand ahead of
// the second, and equal keys answer non-zero too.
int32_t larger_key_first(void *a, void *b)
{
    return static_cast<t_hashtab_entry *>(a)->key >= static_cast<t_hashtab_entry *>(b)->key;
}

// A match for hashtab_findfirst, which calls it with a stored value and the caller's argument, not
// with an entry.
int32_t is_value(void *value, void *wanted)
{
    return value == wanted;
}

// The three entries differ in two ways, being live or not and being marked data or not, because
// the iterations do not choose alike.
TEST_F(Hashtab, IterationsVisitWhatTheyShould)
{
    int frees = 0;
    Counted *a = counted::make(&frees);
    Counted *b = counted::make(&frees);
    hashtab_store(x, key(1), object(a));
    hashtab_storeflags(x, key(2), object(b), ZOL_OBJ_FLAG_DATA);  // live, but marked data
    hashtab_storeflags(x, key(3), fake(3), 0);                    // not live

    Visits objects;
    // Whether a value is a live object decides here, not its flags: b is visited in spite of its
    // data mark, and fake(3) is passed over.
    hashtab_objfunall(x, as_method(record_value), &objects);
    EXPECT_EQ((std::vector<void *>{a, b}), objects.seen);

    // Sending a message is stricter than the walk above: the data mark is enough to leave b out,
    // so only a is poked.
    hashtab_methodall(x, gensym("poke"), fake(9));
    EXPECT_EQ(1, a->pokes);
    EXPECT_EQ(0, b->pokes);
    EXPECT_EQ(fake(9), a->last_poke);

    Visits sorted;
    // The comparison and the callback both receive entries. Keys 3, 2, 1 come out in that order,
    // which as values is fake(3), b, a.
    object_method(x, gensym("funall_sorted"), as_method(record_entry), &sorted,
                  as_method(larger_key_first));
    EXPECT_EQ((std::vector<void *>{fake(3), b, a}), sorted.seen);

    void *found = fake(1);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_findfirst(x, &found, is_value, b));
    EXPECT_EQ(static_cast<void *>(b), found);
    // No entry matches, and the out is set to null, unlike the search at the end of this test,
    // which runs on a cleared table.
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_findfirst(x, &found, is_value, fake(8)));
    EXPECT_EQ(nullptr, found);

    auto *values = static_cast<t_linklist *>(object_method(x, gensym("tolinklist"), nullptr));
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(3, linklist_getsize(values));
    EXPECT_EQ(static_cast<void *>(a), linklist_getindex(values, 0));
    object_free(values);  // owns nothing
    // This list holds the entries and not their values, as the class name of an element shows. The
    // free count after it covers both lists: neither may free what it points at.
    t_linklist *entries = hashtab_entries_tolinklist(x);
    ASSERT_NE(nullptr, entries);
    EXPECT_EQ(gensym("hashtab_entry"), object_classname(linklist_getindex(entries, 2)));
    object_free(entries);
    EXPECT_EQ(0, frees);

    // Takes the data mark off b so that the clear frees it along with a. Without this step the
    // count would be 1 and b would leak.
    hashtab_keyflags(x, key(2), 0);
    hashtab_clear(x);
    EXPECT_EQ(2, frees);
    // An empty table gives null, not an empty list, so callers have to test the result before
    // using it.
    EXPECT_EQ(nullptr, hashtab_entries_tolinklist(x));
    EXPECT_EQ(nullptr, object_method(x, gensym("tolinklist"), nullptr));
    found = fake(1);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_findfirst(x, &found, is_value, b));
    EXPECT_EQ(fake(1), found);  // no slot list at all: left alone
}

TEST_F(Hashtab, ClassMessages)
{
    // Messages take and return pointer-sized values, so numbers are wrapped as pointers for the
    // comparison. A returned 0, whether it is a size or a successful store, therefore shows as
    // null.
    auto word = [](t_atom_long n) { return reinterpret_cast<void *>(static_cast<t_ptr_int>(n)); };
    EXPECT_EQ(word(1), object_method(x, gensym("class_hashtab")));
    EXPECT_EQ(nullptr, object_method(x, gensym("store"), key(4), fake(4)));
    EXPECT_EQ(nullptr, object_method(x, gensym("storeflags"), key(5), fake(5),
                                     word(ZOL_OBJ_FLAG_DATA)));
    EXPECT_EQ(word(2), object_method(x, gensym("getsize")));
    t_object *found = nullptr;
    EXPECT_EQ(nullptr, object_method(x, gensym("lookup"), key(5), &found));
    EXPECT_EQ(fake(5), found);
    EXPECT_EQ(word(ZOL_OBJ_FLAG_DATA), object_method(x, gensym("getkeyflags"), key(5)));
    object_method(x, gensym("flags"), word(ZOL_OBJ_FLAG_REF));
    EXPECT_EQ(word(ZOL_OBJ_FLAG_REF), object_method(x, gensym("getflags")));
    // The same delete is sent twice. The first finds the key and answers with null for success;
    // the second answers with the error code itself.
    EXPECT_EQ(nullptr, object_method(x, gensym("delete"), key(4)));
    EXPECT_EQ(word(ZOL_ERR_GENERIC), object_method(x, gensym("delete"), key(4)));
    object_method(x, gensym("clear"));
    EXPECT_EQ(nullptr, object_method(x, gensym("getsize")));
}

TEST(HashtabPrint, PostsSlotStatistics)
{
    t_hashtab *x = hashtab_new(5);
    // The average counts only slots in use: 4 entries over 2 slots is 2.0, where dividing by all 5
    // slots would give 0.8.
    const uint64_t keys[] = {1, 6, 11, 3};  // slot 1 three times, slot 3 once
    for (uint64_t k : keys) hashtab_storelong(x, key(k), 0);
    ConsoleCapture capture;
    hashtab_print(x);
    EXPECT_EQ(1u, capture.count("slot[1] contains 3 entries"));
    EXPECT_EQ(1u, capture.count("slot[3] contains 1 entries"));
    EXPECT_EQ(1u, capture.count("total size is 4 entries"));
    EXPECT_EQ(1u, capture.count("using 2 out of 5 slots"));
    EXPECT_EQ(1u, capture.count("average entries per non-empty slot is 2.000000"));
    EXPECT_EQ(1u, capture.count("maximum entries in a slot is 3"));
    // Two slot lines and four summary lines, so the three empty slots print nothing.
    EXPECT_EQ(6u, capture.lines().size());
    capture.clear();
    hashtab_print(nullptr);
    EXPECT_EQ(0u, capture.lines().size());
    object_free(x);
}

TEST_F(Hashtab, ConcurrentStoresKeepEveryEntry)
{
    constexpr int threads = 8;
    constexpr int per_thread = 500;
    // Watches for threads that block each other for good, which would otherwise stop the whole
    // test run instead of failing this test.
    HangGuard guard("concurrent stores");
    std::vector<std::thread> storers;
    for (int t = 0; t < threads; ++t) {
        storers.emplace_back([this, t] {
            for (int i = 0; i < per_thread; ++i) {
                // Every thread has a range of its own here: thread 0 stores keys 1 to 500, thread
                // 1 stores 501 to 1000, and so on up to 4000. Adding 1 keeps the null key out.
                hashtab_storelong(x, key(uint64_t(t) * per_thread + i + 1), i);
                // Keys 1 to 500 are stored by all threads at once. Which value stays depends on
                // timing, so only the number of entries is checked.
                hashtab_storelong(x, key(uint64_t(i) + 1), t);  // one key, many storers
            }
        });
    }
    for (std::thread &storer : storers) storer.join();
    // 8 times 500 is 4000. A store lost in a race would make it smaller, and two threads both
    // adding an entry for one key would make it larger.
    EXPECT_EQ(threads * per_thread, hashtab_getsize(x));  // the shared keys are among them
}

// Four threads each try to delete all 300 keys, 1200 tries in all. Exactly 300 may succeed, and
// each value must be freed by the one thread whose delete did.
TEST(HashtabThreads, ConcurrentRemovalsOfOneKeyFreeOnce)
{
    constexpr int threads = 4;
    constexpr int keys = 300;
    HangGuard guard("concurrent removals");
    t_hashtab *x = hashtab_new(13);
    // Sized once and not changed after that, because the counted objects keep pointers to its
    // elements.
    std::vector<int> frees(keys);
    for (int k = 0; k < keys; ++k) hashtab_store(x, key(k + 1), object(counted::make(&frees[k])));
    std::atomic<int> removed{0};
    std::vector<std::thread> removers;
    for (int t = 0; t < threads; ++t) {
        removers.emplace_back([x, &removed] {
            for (int k = 0; k < keys; ++k) {
                if (hashtab_delete(x, key(k + 1)) == ZOL_ERR_NONE) removed.fetch_add(1);
            }
        });
    }
    for (std::thread &remover : removers) remover.join();
    EXPECT_EQ(keys, removed.load());
    // Read after the joins, and before the table is freed: a value that the removals had missed
    // would be freed with the table and look right.
    for (int k = 0; k < keys; ++k) EXPECT_EQ(1, frees[k]) << k;
    object_free(x);
}

// Read-only mode does not refuse stores: a new key goes in and is found, and so is one from before
// the switch.
TEST_F(Hashtab, ReadOnlyTableStillStoresAndFinds)
{
    hashtab_storelong(x, key(8), 80);  // a slot list made before the switch
    hashtab_readonly(x, 1);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storelong(x, key(7), 70));
    t_atom_long got = 0;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, key(7), &got));
    EXPECT_EQ(70, got);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, key(8), &got));
    EXPECT_EQ(80, got);
    // Switched back before the removal, so the test says nothing about removing entries while the
    // table is read-only.
    hashtab_readonly(x, 0);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, key(7)));
    EXPECT_EQ(1, hashtab_getsize(x));
}

// Calls that return a code report an error for a null table, and those that return a number or a
// pointer give 0 or null. The outs start with other values, so the clearing can be seen.
TEST(HashtabNull, NullArguments)
{
    t_object *found = fake(1);
    t_atom_long number = 1;
    t_atom_long count = 5;
    t_symbol **keys = reinterpret_cast<t_symbol **>(fake(2));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookup(nullptr, key(1), &found));
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookuplong(nullptr, key(1), &number));
    EXPECT_EQ(0, number);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_storeflags(nullptr, key(1), fake(1), 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_store(nullptr, key(1), fake(1)));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_storelong(nullptr, key(1), 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_store_safe(nullptr, key(1), fake(1)));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_delete(nullptr, key(1)));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_chuckkey(nullptr, key(1)));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_clear(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_chuck(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_keyflags(nullptr, key(1), 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_funall(nullptr, as_method(record_entry), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_findfirst(nullptr, nullptr, is_value, nullptr));
    // The exception among the calls that return a code: a null table is listed like an empty one,
    // with success, a count of 0 and a null array.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_getkeys(nullptr, &count, &keys));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, keys);
    EXPECT_EQ(0, hashtab_getsize(nullptr));
    EXPECT_EQ(0, hashtab_getflags(nullptr));
    EXPECT_EQ(0, hashtab_getkeyflags(nullptr, key(1)));
    EXPECT_EQ(0, hashtab_slotcount(nullptr));
    EXPECT_EQ(nullptr, hashtab_entries_tolinklist(nullptr));
    // These three have no result to check; the test is that they return at all.
    hashtab_readonly(nullptr, 1);
    hashtab_flags(nullptr, 1);
    hashtab_print(nullptr);

    t_hashtab *x = hashtab_new(0);
    // Here the table is real and the out pointer is null, which the lookups must refuse without
    // writing through it.
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookup(x, key(1), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookuplong(x, key(1), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookupentry(x, key(1), nullptr));
    object_free(x);
}

}  // namespace

}  // namespace hashtab_test
}  // namespace
