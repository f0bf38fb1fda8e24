// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-object storage: where the obex lives (instance, obex container, nowhere), the fixed keys,
   storing, looking up and chucking, what freeing the obex frees, sticky tables, per-object
   methods, the generic clone, the value protocol, class commands, patcher-argument placeholders
   and enumeration entries. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/listener.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {
namespace obex_test {

namespace {

using listener::as_method;
using listener::Heard;
using listener::heard;
using listener::make;
using listener::times_freed;
using listener::was_freed;

// Exercises per-object storage through small listener classes that differ in where the table
// pointer lives: in the instance, behind the first inlet, or nowhere. The shared classes are built
// once, in function-local statics, and passed through registered, so the tests make new objects
// but reuse the classes. The listener records frees and notifications by address; the fixture
// empties that record before each test, and some loops empty it again for each pass. Values that
// only need to be stored and compared are made-up pointers from fake.
t_class *registered(t_class *c)
{
    class_register(gensym("nobox"), c);
    return c;
}

// Relies on the default offset of make_class, which puts the table pointer in the obex field of
// Listener; WhereTheObexLives compares the two.
t_class *instance_class()
{
    static t_class *c = registered(listener::make_class("obextest_instance"));
    return c;
}

// An offset of 0 means the instance has no field for the table. It hangs from o_inlet instead,
// inside an obex_container for as long as there is no real inlet.
t_class *inlet_class()
{
    static t_class *c = registered(listener::make_class("obextest_inlet", 0));
    return c;
}

// With -1 an object has no place for storage, so storing, looking up, setting a table and
// retaining all answer ZOL_ERR_GENERIC.
t_class *none_class()
{
    static t_class *c = registered(listener::make_class("obextest_none", -1));
    return c;
}

// As an attribute's class: the table pointer in the instance, the record made on first need.
t_class *lazy_instance_class()
{
    static t_class *c = [] {
        t_class *made = listener::make_class("obextest_lazy");
        // With this set, a new object starts with a null obex word, where an object of
        // instance_class already has its table when make returns.
        made->c_obexlazy = 1;
        return registered(made);
    }();
    return c;
}

// Carries over value alone, which lets a test recognise a copy by its number. The copy's storage
// comes from object_alloc and is not shared with x.
t_object *object_clone_method(listener::Listener *x) noexcept
{
    auto *copy = static_cast<listener::Listener *>(object_alloc(object_class(x)));
    if (copy) copy->value = x->value;
    return &copy->ob;
}

// Stands in for an attribute: clonable, and its frees are seen.
t_class *clonable_class()
{
    static t_class *c = [] {
        t_class *made = listener::make_class("obextest_clonable");
        // This selector is what makes the class clonable: object_clone and object_clonable succeed
        // for its objects and not for those of instance_class.
        class_addmethod(made, as_method(object_clone_method), "object_clone", ZOL_ARG_CANT, 0);
        return registered(made);
    }();
    return c;
}

// Not a pure read: on an object that holds only a record, object_obex_get makes the table. Tests
// that care whether a table exists yet use obex_find instead.
t_hashtab *obex_of(t_object *x)
{
    return object_obex_get(x);
}

// Multiples of 16 look like aligned pointers but lead to no object: fake(1) is address 16, fake(9)
// is 144. Use them to store and compare, or as an argument that has to be turned away, and never
// read through them.
t_object *fake(uintptr_t n)
{
    return reinterpret_cast<t_object *>(n * 16);
}

class Obex : public testing::Test {
protected:
    // The listener's record outlives a test, so frees and notices left by an earlier one would
    // otherwise be counted here.
    void SetUp() override { listener::clear(); }
};

TEST_F(Obex, WhereTheObexLives)
{
    t_object *in_instance = make(instance_class());
    EXPECT_NE(nullptr, obex_of(in_instance));  // made with the object
    EXPECT_EQ(obex_of(in_instance),
              reinterpret_cast<listener::Listener *>(in_instance)->obex);

    t_object *behind_inlet = make(inlet_class());
    EXPECT_EQ(nullptr, obex_of(behind_inlet));
    EXPECT_EQ(nullptr, behind_inlet->o_inlet);
    // The first store is what creates the container: o_inlet goes from null to an obex_container
    // whose owner points back at the object.
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(behind_inlet, gensym("k"), fake(1)));
    ASSERT_NE(nullptr, behind_inlet->o_inlet);
    EXPECT_EQ(gensym("obex_container"), object_classname(behind_inlet->o_inlet));
    EXPECT_EQ(behind_inlet, reinterpret_cast<t_obex_container *>(behind_inlet->o_inlet)->owner);
    t_object *found = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookup(behind_inlet, gensym("k"), &found));
    EXPECT_EQ(fake(1), found);

    t_object *nowhere = make(none_class());
    // Even enforce, which makes a missing table elsewhere, has nowhere to put one here and answers
    // null.
    EXPECT_EQ(nullptr, object_obex_enforce(nowhere));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_store(nowhere, gensym("k"), fake(1)));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_lookup(nowhere, gensym("k"), &found));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_set(nowhere, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_retain(nowhere));

    // The three kinds are freed by the same call, whether or not they ever had a table.
    for (t_object *x : {in_instance, behind_inlet, nowhere}) {
        freeobject(x);
        EXPECT_TRUE(was_freed(x));
    }
}

// Retaining needs an obex, so an object that had none gets one. One retain on top of the object's
// making means two frees: the first only lets go, the second really frees it.
TEST_F(Obex, RetainMakesTheObexBehindTheInlet)
{
    t_object *x = make(inlet_class());
    ASSERT_EQ(ZOL_ERR_NONE, object_retain(x));
    EXPECT_NE(nullptr, obex_of(x));
    freeobject(x);
    EXPECT_FALSE(was_freed(x));
    freeobject(x);
    EXPECT_TRUE(was_freed(x));
}

TEST_F(Obex, ASecondObexBehindTheInletIsRefused)
{
    t_object *x = make(inlet_class());
    t_hashtab *first = object_obex_enforce(x);
    ASSERT_NE(nullptr, first);
    // Setting the table that is already there counts as success; only a different table is
    // refused, with one console line.
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_set(x, first));
    t_hashtab *second = hashtab_new(7);
    ConsoleCapture capture;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_set(x, second));
    EXPECT_EQ(1u, capture.count("object_obex_set_sneaky: already existing outlet object hashtab "
                                "for obextest_inlet"));
    EXPECT_EQ(first, obex_of(x));
    // The refused table was not taken over, so it still belongs to the test.
    object_free(second);
    freeobject(x);
}

TEST_F(Obex, FixedKeysAnswerFromTheirSlots)
{
    struct Case {
        const char *key;
        bool in_table;
    };
    const Case cases[] = {
        {"#P", false}, {"#B", false}, {"#S", false},
        {"attributes", true}, {"time", true}, {"anything", true},
    };
    t_object *x = make(instance_class());
    t_hashtab *obex = obex_of(x);
    uintptr_t n = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Read afresh in each pass because earlier keys have grown the table. From a starting size
        // s, the three # keys leave it at s, "attributes" brings it to s + 1, "time" to s + 2 and
        // "anything" to s + 3.
        t_atom_long size = hashtab_getsize(obex);
        t_object *value = fake(n++);
        // The reference flag says the values are not the object's to free, which suits pointers
        // that lead to no object.
        EXPECT_EQ(ZOL_ERR_NONE,
                  object_obex_storeflags(x, gensym(c.key), value, ZOL_OBJ_FLAG_REF));
        EXPECT_EQ(size + (c.in_table ? 1 : 0), hashtab_getsize(obex));
        t_object *found = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym(c.key), &found));
        EXPECT_EQ(value, found);
    }
    freeobject(x);
}

TEST_F(Obex, LookupResults)
{
    t_object *x = make(instance_class());
    object_obex_storelong(x, gensym("number"), 42);
    object_obex_storesym(x, gensym("word"), gensym("hello"));
    struct Case {
        const char *label;
        t_object *object;
        const char *key;
        t_zol_err want;
    };
    // A fixed key that was never set succeeds with a null value, where any other missing key
    // fails. A caller therefore has to test the value as well as the result.
    const Case cases[] = {
        {"a key never stored", x, "absent", ZOL_ERR_GENERIC},
        {"a fixed key never set", x, "#B", ZOL_ERR_NONE},
        {"no object", nullptr, "absent", ZOL_ERR_GENERIC},
        {"not an object", fake(3), "absent", ZOL_ERR_GENERIC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Starts as a non-null pointer, so the null expected below must have been written by the
        // look-up, on failure as well as on success.
        t_object *found = fake(9);
        EXPECT_EQ(c.want, object_obex_lookup(c.object, gensym(c.key), &found));
        EXPECT_EQ(nullptr, found);
    }
    t_atom_long number = 0;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookuplong(x, gensym("number"), &number));
    EXPECT_EQ(42, number);
    t_symbol *word = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookupsym(x, gensym("word"), &word));
    EXPECT_EQ(gensym("hello"), word);
    // The key exists, so the error comes from the missing place for the answer alone, and it
    // differs from the one for a missing key.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_obex_lookup(x, gensym("word"), nullptr));
    freeobject(x);
}

// The patcher and scheduler reads answer as the look-up does, also for a table set from
// outside, which has no record and keeps those keys in the table; freeing the object leaves
// the patcher and box such a table holds alone.
TEST_F(Obex, PatcherAndSchedulerReadAsTheLookupAnswers)
{
    t_object *patcher = make(instance_class());
    t_object *box = make(instance_class());
    t_object *made = make(instance_class());
    object_obex_store(made, gensym("#P"), patcher);
    object_obex_store(made, gensym("#S"), fake(5));
    t_object *outside = make(inlet_class());  // no obex until one is set
    t_hashtab *table = hashtab_new(7);
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_set(outside, table));
    hashtab_store(table, gensym("#P"), patcher);
    hashtab_store(table, gensym("#B"), box);
    hashtab_store(table, gensym("#S"), box);
    t_object *unset = make(instance_class());
    object_obex_store(unset, gensym("anything"), fake(6));
    t_object *nowhere = make(none_class());
    struct Case {
        const char *label;
        t_object *x;
        t_object *patcher;
        t_object *scheduler;
    };
    const Case cases[] = {
        {"stored through the obex", made, patcher, fake(5)},
        {"a table set from outside", outside, patcher, box},
        {"never set", unset, nullptr, nullptr},
        {"no obex", nowhere, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *looked_up = fake(9);
        // The result is left unread because it differs between the cases: it is an error for the
        // object without an obex. The value has to be null there all the same, to match what
        // obex_patcher_of returns.
        object_obex_lookup(c.x, gensym("#P"), &looked_up);
        EXPECT_EQ(c.patcher, looked_up);
        EXPECT_EQ(c.patcher, obex_patcher_of(c.x));
        object_obex_lookup(c.x, gensym("#S"), &looked_up);
        EXPECT_EQ(c.scheduler, looked_up);
        EXPECT_EQ(c.scheduler, obex_scheduler_of(c.x));
    }
    // Taken out first, so that during the free below the table holds box under "#B" only and the
    // check on box speaks for that key.
    hashtab_chuckkey(table, gensym("#S"));
    freeobject(outside);
    EXPECT_FALSE(was_freed(patcher));
    EXPECT_FALSE(was_freed(box));
    // Holders go before what they point at: made still names patcher under "#P" until it is freed,
    // so patcher comes last.
    for (t_object *x : {made, unset, nowhere, box, patcher}) freeobject(x);
}

// "attributes" is kept in two places, as an entry in the table and in a slot of its own. Chucking
// removes the entry, which takes the table's size back to 0, while the look-up goes on answering
// from the slot.
TEST_F(Obex, ChuckedAttributesStillAnswerFromTheSlot)
{
    t_object *x = make(instance_class());
    t_object *attributes = reinterpret_cast<t_object *>(hashtab_new(7));
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(x, gensym("attributes"), attributes));
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_chuck(x, gensym("attributes")));
    EXPECT_EQ(0, hashtab_getsize(obex_of(x)));
    t_object *found = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("attributes"), &found));
    EXPECT_EQ(attributes, found);
    t_object *nowhere = make(none_class());
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_chuck(nowhere, gensym("attributes")));
    freeobject(nowhere);
    // x goes before the chucked table, because its slot still points there.
    freeobject(x);
    object_free(attributes);  // chucked: no longer the obex's to free
}

// A plain store hands the value over to the obex, and the reference flag holds that back. The dump
// outlet is the exception: it is stored plainly and still survives the obex.
TEST_F(Obex, FreeingTheObexFreesValuesButNotTheDumpOutlet)
{
    t_object *x = make(instance_class());
    t_object *owned = make(instance_class());
    t_object *referenced = make(instance_class());
    t_object *dumpout = make(instance_class());
    object_obex_store(x, gensym("owned"), owned);
    object_obex_storeflags(x, gensym("referenced"), referenced, ZOL_OBJ_FLAG_REF);
    object_obex_store(x, gensym("dumpout"), dumpout);
    // The same object sits under "#P", "#B" and a flagged key, so a free through any of the three
    // would show in the single check on referenced.
    object_obex_store(x, gensym("#P"), referenced);
    object_obex_store(x, gensym("#B"), referenced);
    freeobject(x);
    EXPECT_EQ(1u, times_freed(owned));
    EXPECT_FALSE(was_freed(referenced));
    EXPECT_FALSE(was_freed(dumpout));
    freeobject(referenced);
    freeobject(dumpout);
}

// Wherever the table behind the inlet sits when its owner goes (its container, a first inlet,
// a container again after that inlet left), freeing the owner frees what the table owns, once.
TEST_F(Obex, TheTableBehindTheInletGoesWithItsOwner)
{
    enum class Path { container, inlet, inlet_deleted };
    for (Path path : {Path::container, Path::inlet, Path::inlet_deleted}) {
        SCOPED_TRACE(static_cast<int>(path));
        listener::clear();  // frees are told by address, and a freed slot may be made again
        t_object *x = make(inlet_class());
        t_object *owned = make(instance_class());
        t_object *referenced = make(instance_class());
        ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(x, gensym("owned"), owned));
        object_obex_storeflags(x, gensym("referenced"), referenced, ZOL_OBJ_FLAG_REF);
        // Remembered before the inlets change, because the same table has to travel along: the
        // comparison below would catch a copy or a new table.
        t_hashtab *table = obex_of(x);
        if (path != Path::container) {
            // The new inlet takes the container's place at the head of the list, so the table has
            // to pass from the container to the inlet at this moment.
            t_inlet *in = inlet_new(x, nullptr);
            ASSERT_NE(nullptr, in);
            EXPECT_EQ(in, reinterpret_cast<t_inlet *>(x->o_inlet));
            if (path == Path::inlet_deleted) {
                // Removing the only inlet would leave the table without a holder, so a container
                // has to take it back.
                inlet_delete(in);
                EXPECT_EQ(gensym("obex_container"), object_classname(x->o_inlet));
            }
        }
        EXPECT_EQ(table, obex_of(x));
        t_object *found = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("owned"), &found));
        EXPECT_EQ(owned, found);
        freeobject(x);
        EXPECT_TRUE(was_freed(x));
        // Counting matters here, as a table left reachable from two holders could free its value a
        // second time.
        EXPECT_EQ(1u, times_freed(owned));
        EXPECT_FALSE(was_freed(referenced));
        freeobject(referenced);
    }
}

// An object whose obex lives behind its inlet and that is given only the fixed keys keeps
// them without a table; the table is made around the same record once something else is
// stored or the table is asked for, and the fixed keys answer throughout.
TEST_F(Obex, AClassOfRecordsOnFirstNeedMakesObjectsWithout)
{
    t_object *x = make(lazy_instance_class());
    // obex_word gives the raw pointer without making anything. Null means that neither a record
    // nor a table exists yet, which is why the look-up below fails.
    EXPECT_EQ(nullptr, obex_word(x));
    t_object *found = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_lookup(x, gensym("k"), &found));
    freeobject(x);
    EXPECT_TRUE(was_freed(x));

    // Attributes behave like the lazy class: a new one carries an empty word until something is
    // stored on it.
    t_object *attribute = attribute_new("obextest_attr", gensym("long"), 0, nullptr, nullptr);
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ(nullptr, obex_word(attribute));
    object_free(attribute);
}

// An attribute's own attributes live in its record until something else asks for a table,
// which then holds them as any stored value; freed with the attribute either way.
TEST_F(Obex, AnAttributesOwnAttributesNeedNoTable)
{
    // What happens to the attribute after its own "label" was added: another key is stored, the
    // table is asked for, the label is deleted, or nothing at all.
    enum class Then { store_other, ask_table, remove, nothing };
    for (Then then : {Then::store_other, Then::ask_table, Then::remove, Then::nothing}) {
        SCOPED_TRACE(static_cast<int>(then));
        t_object *attribute = attribute_new("obextest_owner", gensym("long"), 0, nullptr, nullptr);
        ASSERT_NE(nullptr, attribute);
        ASSERT_EQ(ZOL_ERR_NONE, object_addattr_parse(attribute, "label", gensym("symbol"), 0,
                                                     "Owner"));
        // Bare means that the word holds a record with no table around it, and the new label
        // already lives there.
        EXPECT_TRUE(obex_isbare(obex_word(attribute)));
        t_object *label = object_attr_get(attribute, gensym("label"));
        ASSERT_NE(nullptr, label);
        t_object *listed = nullptr;
        switch (then) {
        case Then::store_other:
            ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(attribute, gensym("other"), fake(1)));
            ASSERT_NE(nullptr, obex_find(attribute));
            // Asks the table directly. object_obex_lookup could answer from the record's slot and
            // so hide that the new table lacks the entry.
            EXPECT_EQ(ZOL_ERR_NONE,
                      hashtab_lookup(obex_find(attribute), gensym("attributes"), &listed));
            EXPECT_NE(nullptr, listed) << "the table holds the attributes it was made with";
            break;
        case Then::ask_table:
            // Asking is enough to make the table: nothing new was stored, yet obex_find has one to
            // give on the next line.
            EXPECT_NE(nullptr, object_obex_get(attribute));
            EXPECT_EQ(ZOL_ERR_NONE,
                      hashtab_lookup(obex_find(attribute), gensym("attributes"), &listed));
            EXPECT_NE(nullptr, listed);
            break;
        case Then::remove:
            EXPECT_EQ(ZOL_ERR_NONE, object_deleteattr(attribute, gensym("label")));
            EXPECT_EQ(nullptr, object_attr_get(attribute, gensym("label")));
            break;
        case Then::nothing:
            break;
        }
        if (then != Then::remove) {
            // The same label object has to come back, so making the table around the record must
            // not rebuild or copy the attributes.
            EXPECT_EQ(label, object_attr_get(attribute, gensym("label")));
        }
        object_free(attribute);
    }
}

// Behind the first inlet, or in the instance of a class that makes records on first need.
TEST_F(Obex, FixedKeysNeedNoTable)
{
    // The ways on from an object with only fixed keys. The first three make a table, retain has to
    // work from the same starting point, and the last frees the object as it is.
    enum class Then { store_other, ask_table, enforce, retain, nothing };
    // Two classes times five follow-ups give ten passes, and the two traces below name the one
    // that failed.
    for (t_class *c : {inlet_class(), lazy_instance_class()}) {
        for (Then then : {Then::store_other, Then::ask_table, Then::enforce, Then::retain,
                          Then::nothing}) {
            SCOPED_TRACE(static_cast<int>(then));
            SCOPED_TRACE(c->c_sym->s_name);
            // A freed slot may serve an object of the next pass, so frees recorded by address must
            // not carry over.
            listener::clear();
            t_object *x = make(c);
            // Made in every pass but stored only under store_other. The end of the pass therefore
            // expects one free there and none elsewhere, and frees it by hand in the other passes.
            t_object *owned = make(instance_class());
            ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(x, gensym("#P"), fake(1)));
            ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(x, gensym("#B"), fake(2)));
            ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(x, gensym("#S"), fake(3)));
            t_obex_record *record = obex_record(x);
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(nullptr, obex_find(x));  // no table yet
            t_object *found = nullptr;
            // With no table to search, any key but the fixed ones is reported missing, and so is a
            // sticky table.
            EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_lookup(x, gensym("other"), &found));
            EXPECT_EQ(ZOL_ERR_GENERIC, object_sticky_clear(x, gensym("tab"), gensym("k")));
            switch (then) {
            case Then::store_other:
                ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(x, gensym("other"), owned));
                EXPECT_NE(nullptr, obex_find(x));
                break;
            case Then::ask_table:
                EXPECT_NE(nullptr, object_obex_get(x));
                EXPECT_EQ(object_obex_get(x), obex_find(x));
                break;
            case Then::enforce:
                EXPECT_NE(nullptr, object_obex_enforce(x));
                break;
            case Then::retain:
                ASSERT_EQ(ZOL_ERR_NONE, object_retain(x));
                freeobject(x);  // released once: still alive
                EXPECT_FALSE(was_freed(x));
                break;
            case Then::nothing:
                break;
            }
            EXPECT_EQ(record, obex_record(x));  // the record stays where readers found it
            // Not every pass asked for a table. Where there is one, it must lead back to the very
            // record that was there before it.
            if (t_hashtab *table = obex_find(x)) {
                EXPECT_EQ(record, obex_table_record(table));
            }
            // Runs after the switch in every pass, so the three values are proved to outlive the
            // making of the table as well as a retain and its release.
            for (auto [key, value] : {std::pair{"#P", fake(1)}, {"#B", fake(2)}, {"#S", fake(3)}}) {
                SCOPED_TRACE(key);
                found = nullptr;
                EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym(key), &found));
                EXPECT_EQ(value, found);
            }
            EXPECT_EQ(fake(1), obex_patcher_of(x));
            EXPECT_EQ(fake(3), obex_scheduler_of(x));
            freeobject(x);
            EXPECT_TRUE(was_freed(x));
            EXPECT_EQ(then == Then::store_other ? 1u : 0u, times_freed(owned));
            if (then != Then::store_other) freeobject(owned);
        }
    }
}

// The record kept without a table rides on whichever inlet is first, as a table does, and
// goes with its owner.
TEST_F(Obex, ARecordWithoutTableMovesWithTheFirstInlet)
{
    // Three ways for the first inlet to change: one is made, one is made and deleted again, or one
    // is appended.
    enum class Path { inlet, inlet_deleted, inlet_appended };
    for (Path path : {Path::inlet, Path::inlet_deleted, Path::inlet_appended}) {
        SCOPED_TRACE(static_cast<int>(path));
        listener::clear();
        t_object *x = make(inlet_class());
        ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(x, gensym("#P"), fake(4)));
        ASSERT_EQ(nullptr, obex_find(x));
        t_obex_record *record = obex_record(x);
        // With no inlet in the list yet, appending also puts the new inlet first, so it must take
        // the record over from the container just as inlet_new does.
        t_inlet *in = path == Path::inlet_appended ? inlet_append(x, x, nullptr, nullptr)
                                                   : inlet_new(x, nullptr);
        ASSERT_NE(nullptr, in);
        EXPECT_EQ(in, reinterpret_cast<t_inlet *>(x->o_inlet));
        if (path == Path::inlet_deleted) {
            inlet_delete(in);
            EXPECT_EQ(gensym("obex_container"), object_classname(x->o_inlet));
        }
        // Compared by address: the record itself moves to the new holder, and the move must not
        // make a table, as the null from obex_find confirms.
        EXPECT_EQ(record, obex_record(x));
        EXPECT_EQ(fake(4), obex_patcher_of(x));
        EXPECT_EQ(nullptr, obex_find(x));
        freeobject(x);
        EXPECT_TRUE(was_freed(x));
    }
}

TEST_F(Obex, ABadObexIsLeftAlone)
{
    t_object *x = make(instance_class());
    // Saved now because the set below overwrites the instance's pointer, and the test has to free
    // this table itself.
    t_hashtab *real = obex_of(x);
    alignas(16) char not_an_obex[256] = {};  // readable, but not a live object
    // Replacing the pointer is accepted for a table kept in the instance, unlike behind an inlet,
    // where a second table is refused. Freeing x then meets memory that is no object and must
    // report it in one debug line.
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_set(x, reinterpret_cast<t_hashtab *>(not_an_obex)));
    ConsoleCapture capture;
    freeobject(x);
    char text[64];
    std::snprintf(text, sizeof text, "object_obex_free: %lx: bad obex object",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(not_an_obex)));
    EXPECT_EQ(1u, capture.debugCount(text));
    // The record is reached through the table's owner, so it has to be read before the owner is
    // cleared. Table and record are then freed separately, since x no longer led to either.
    auto *record = static_cast<t_obex_record *>(hashtab_getowner(real));
    hashtab_setowner(real, nullptr);
    object_free(real);
    sysmem_freeptr(record);
}

TEST_F(Obex, StickyTables)
{
    t_object *x = make(instance_class());
    t_object *first = make(instance_class());
    t_object *second = make(instance_class());
    t_symbol *table = gensym("mytable");
    // The first use makes the table under this key in the obex; the second finds it there and adds
    // to it, which gives the size of 2 below.
    EXPECT_EQ(ZOL_ERR_NONE, object_sticky(x, table, gensym("a"), first));
    EXPECT_EQ(ZOL_ERR_NONE, object_sticky(x, table, gensym("b"), second));
    t_object *found = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, table, &found));
    EXPECT_EQ(2, hashtab_getsize(reinterpret_cast<t_hashtab *>(found)));
    // Clearing a single key frees its value and keeps the table, now down from 2 entries to 1.
    EXPECT_EQ(ZOL_ERR_NONE, object_sticky_clear(x, table, gensym("a")));
    EXPECT_TRUE(was_freed(first));
    EXPECT_EQ(1, hashtab_getsize(reinterpret_cast<t_hashtab *>(found)));
    // The key "all" stands for the whole table: the remaining value is freed and the table leaves
    // the obex, so both the look-up and a further clear fail.
    EXPECT_EQ(ZOL_ERR_NONE, object_sticky_clear(x, table, gensym("all")));
    EXPECT_TRUE(was_freed(second));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_lookup(x, table, &found));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_sticky_clear(x, table, gensym("b")));

    struct Case {
        const char *label;
        t_object *object;
        t_symbol *table_key;
        t_symbol *key;
        t_object *value;
    };
    // A null argument gives ZOL_ERR_INVALID_PTR, which keeps it apart from the ZOL_ERR_GENERIC of
    // a table that is not there.
    const Case refused[] = {
        {"null object", nullptr, table, gensym("a"), fake(1)},
        {"null table key", x, nullptr, gensym("a"), fake(1)},
        {"null key", x, table, nullptr, fake(1)},
        {"null value", x, table, gensym("a"), nullptr},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_sticky(c.object, c.table_key, c.key, c.value));
    }
    freeobject(x);
}

// Slot 0 counts calls of first_greet and slot 1 those of second_greet, which shows which of the
// two was kept.
int method_calls[2];

void *first_greet(t_object *) noexcept
{
    ++method_calls[0];
    return nullptr;
}

void *second_greet(t_object *) noexcept
{
    ++method_calls[1];
    return nullptr;
}

TEST_F(Obex, ASecondPerObjectMethodReplacesTheFirst)
{
    static t_class *c = registered(listener::make_class("obextest_methods"));
    t_object *x = make(c);
    t_object *plain = make(c);
    t_symbol *greet = gensym("greet");
    EXPECT_EQ(ZOL_ERR_NONE, object_addmethod(x, as_method(first_greet), "greet", ZOL_ARG_CANT, 0));
    EXPECT_EQ(ZOL_ERR_NONE,
              object_addmethod(x, as_method(second_greet), "greet", ZOL_ARG_CANT, 0));
    // Adding a method to one object marks the whole class, yet plain, an object of the same class,
    // must still find no such method at the end.
    EXPECT_TRUE(c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS);
    t_object *methods = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("methods"), &methods));
    // One entry and not two: the second method took over the first one's key.
    EXPECT_EQ(1, hashtab_getsize(reinterpret_cast<t_hashtab *>(methods)));
    method found = obex_findmethod(x, greet);
    ASSERT_NE(nullptr, found);
    method_calls[0] = method_calls[1] = 0;
    // The call takes a fixed number of words. Only the first is given here, and the initializer
    // sets the rest to null.
    void *const words[OBJECT_CALL_WORDS] = {x};
    object_call_words(found, words);
    EXPECT_EQ(0, method_calls[0]);
    EXPECT_EQ(1, method_calls[1]);
    EXPECT_EQ(ZOL_ARG_CANT, method_object_getmesslist(obex_method_object(x, greet))->m_type[0]);
    EXPECT_EQ(nullptr, obex_findmethod(plain, greet));  // the instance's own, not the class's
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_addmethod(nullptr, as_method(first_greet), "greet", 0));
    freeobject(x);
    freeobject(plain);
}

TEST_F(Obex, RemovingPerObjectMethods)
{
    static t_class *c = registered(listener::make_class("obextest_removing"));
    t_object *with_method = make(c);
    t_object *without_obex = make(inlet_class());
    t_object *without_table = make(instance_class());
    object_addmethod(with_method, as_method(first_greet), "greet", ZOL_ARG_CANT, 0);
    // Fetched before the removal, because chucking leaves the method object alive but no longer
    // reachable through with_method.
    t_object *kept = obex_method_object(with_method, gensym("greet"));
    ASSERT_NE(nullptr, kept);

    struct Case {
        const char *label;
        // Lets deleting and chucking, which share a signature, go through the same loop.
        t_zol_err (*remove)(void *, t_symbol *);
        t_object *object;
        const char *selector;
        t_zol_err want;
    };
    // The order of the rows matters: "greet" is chucked in the row before last, so the last row
    // looks for it in a table that no longer has it. A missing entry counts as success, while a
    // missing methods table or obex is an error.
    const Case cases[] = {
        {"null object", object_chuckmethod, nullptr, "greet", ZOL_ERR_INVALID_PTR},
        {"null selector", object_deletemethod, with_method, nullptr, ZOL_ERR_INVALID_PTR},
        {"no obex", object_chuckmethod, without_obex, "greet", ZOL_ERR_GENERIC},
        {"no methods table", object_deletemethod, without_table, "greet", ZOL_ERR_GENERIC},
        {"absent", object_deletemethod, with_method, "wave", ZOL_ERR_NONE},
        {"chucked", object_chuckmethod, with_method, "greet", ZOL_ERR_NONE},
        {"already gone", object_deletemethod, with_method, "greet", ZOL_ERR_NONE},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(k.want, k.remove(k.object, k.selector ? gensym(k.selector) : nullptr));
    }
    EXPECT_EQ(nullptr, obex_method_object(with_method, gensym("greet")));
    freeobject(kept);  // chucked: the caller's to free
    for (t_object *x : {with_method, without_obex, without_table}) freeobject(x);
}

TEST_F(Obex, DeletingAnAttributeTellsTheClients)
{
    t_object *x = make(instance_class());
    t_object *attribute = make(clonable_class());
    // To the object, an attribute is an entry in the sticky table named "attributes", so
    // object_deleteattr can find this one by its key.
    object_sticky(x, gensym("attributes"), gensym("colour"), attribute);
    t_symbol *name = gensym("obextest_told");
    ASSERT_EQ(x, object_register(gensym("nobox"), name, x));
    // x attaches to its own name and so hears its own notices, which saves a second object.
    ASSERT_EQ(x, object_attach(gensym("nobox"), name, x));
    EXPECT_EQ(ZOL_ERR_NONE, object_deleteattr(x, gensym("colour")));
    // The fields are the listener, the registered name, the message, the sender and the data. x is
    // both listener and sender, and the deleted attribute travels as the data.
    const std::vector<Heard> want = {{x, name, gensym("attr_deleted"), x, attribute}};
    EXPECT_EQ(want, heard());
    EXPECT_TRUE(was_freed(attribute));
    // Once the attribute is gone, deleting or chucking it again is no error.
    EXPECT_EQ(ZOL_ERR_NONE, object_deleteattr(x, gensym("colour")));
    EXPECT_EQ(ZOL_ERR_NONE, object_chuckattr(x, gensym("colour")));
    freeobject(x);
}

// The copy must own a table of its own: a shared one would be freed twice.
TEST_F(Obex, TheGenericCloneHasItsOwnObex)
{
    auto *x = reinterpret_cast<listener::Listener *>(make(instance_class()));
    x->value = 42;
    t_object *owned = make(instance_class());
    t_object *attribute = make(clonable_class());
    // Lets the copied attribute be recognised further down, where the clone has to carry the same
    // 5 at another address.
    reinterpret_cast<listener::Listener *>(attribute)->value = 5;
    object_obex_store(x, gensym("owned"), owned);
    object_sticky(x, gensym("attributes"), gensym("colour"), attribute);
    object_addmethod(x, as_method(first_greet), "greet", ZOL_ARG_CANT, 0);
    ASSERT_EQ(&x->ob, object_register(gensym("nobox"), gensym("obextest_original"), x));

    auto *copy = static_cast<listener::Listener *>(object_clone_generic(x));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(42, copy->value);
    EXPECT_NE(nullptr, copy->obex);
    EXPECT_NE(x->obex, copy->obex);
    t_object *found = nullptr;
    // Stored values, per-object methods and the registered name stay with the original. Of what
    // the obex holds here, only the attributes reach the copy.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_obex_lookup(copy, gensym("owned"), &found));
    EXPECT_EQ(nullptr, obex_method_object(&copy->ob, gensym("greet")));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_findregisteredbyptr(nullptr, nullptr, copy));
    t_object *attributes = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(copy, gensym("attributes"), &attributes));
    ASSERT_NE(nullptr, attributes);
    t_object *cloned = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              hashtab_lookup(reinterpret_cast<t_hashtab *>(attributes), gensym("colour"), &cloned));
    // A different object with the same value: the attribute went through its own object_clone
    // method and was not merely shared.
    EXPECT_NE(attribute, cloned);
    EXPECT_EQ(5, reinterpret_cast<listener::Listener *>(cloned)->value);

    // The copy goes first, while the original is still whole. That must take the cloned attribute
    // with it and leave the original's value, attribute and registration standing.
    freeobject(&copy->ob);
    EXPECT_TRUE(was_freed(cloned));
    EXPECT_FALSE(was_freed(attribute));
    EXPECT_FALSE(was_freed(owned));
    EXPECT_EQ(&x->ob, object_findregistered(gensym("nobox"), gensym("obextest_original")));
    freeobject(&x->ob);
    // Counted after both objects are gone: a value shared by the two tables would show 2 here.
    EXPECT_EQ(1u, times_freed(owned));
    EXPECT_EQ(1u, times_freed(attribute));
    EXPECT_EQ(nullptr, object_clone_generic(nullptr));
}

TEST_F(Obex, CloneSendsObjectClone)
{
    auto *x = reinterpret_cast<listener::Listener *>(make(clonable_class()));
    x->value = 11;
    auto *copy = static_cast<listener::Listener *>(object_clone(x));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(11, copy->value);
    EXPECT_EQ(1, object_clonable(x));
    EXPECT_EQ(1, class_clonable(clonable_class()));
    // An object without an object_clone method gets null from object_clone, which does not fall
    // back on the generic copy.
    t_object *plain = make(instance_class());
    EXPECT_EQ(0, object_clonable(plain));
    EXPECT_EQ(nullptr, object_clone(plain));
    EXPECT_EQ(0, object_clonable(nullptr));
    for (t_object *y : {&x->ob, &copy->ob, plain}) freeobject(y);
}

// Remembers what the value methods were given, so a test can see whether setvalueof arrived and
// what getvalueof should return.
struct Valued {
    t_object ob;
    t_hashtab *obex;
    int32_t count;  /* atoms of the last "setvalueof" */
    t_atom_long first;
};

// Reads the first atom without a check, so object_setvalueof has to turn away empty and null lists
// before the method is called.
t_zol_err valued_set(Valued *x, t_atom_long ac, t_atom *av) noexcept
{
    x->count = static_cast<int32_t>(ac);
    x->first = atom_getlong(av);
    return ZOL_ERR_NONE;
}

// Called with a count of 0 and a null array, atom_alloc supplies room for one atom and sets the
// count to 1. That memory is then the caller's to free.
t_zol_err valued_get(Valued *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, x->first);
    return ZOL_ERR_NONE;
}

TEST_F(Obex, TheValueProtocol)
{
    static t_class *c = [] {
        t_class *made = class_new("obextest_valued", nullptr, nullptr, sizeof(Valued), nullptr, 0);
        class_addmethod(made, as_method(valued_set), "setvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(valued_get), "getvalueof", ZOL_ARG_CANT, 0);
        class_obexoffset_set(made, offsetof(Valued, obex));
        return registered(made);
    }();
    auto *x = static_cast<Valued *>(object_alloc(c));
    t_object *client = make(instance_class());
    ASSERT_EQ(&x->ob, object_register(gensym("nobox"), gensym("obextest_valued"), x));
    ASSERT_EQ(&x->ob, object_attach(gensym("nobox"), gensym("obextest_valued"), client));
    t_atom atoms[2];
    // Two different numbers, so that reading back 17 shows which atom was kept.
    atom_setlong(atoms, 17);
    atom_setlong(atoms + 1, 18);

    struct Case {
        const char *label;
        int32_t ac;
        t_atom *av;
        t_zol_err want;
        bool sent;
    };
    const Case cases[] = {
        {"no atoms", 0, atoms, ZOL_ERR_INVALID_PTR, false},
        {"null atoms", 2, nullptr, ZOL_ERR_INVALID_PTR, false},
        {"two atoms", 2, atoms, ZOL_ERR_NONE, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        listener::clear();
        // No real count is -1, so finding it afterwards proves that the method was not called.
        x->count = -1;
        EXPECT_EQ(k.want, object_setvalueof(x, k.ac, k.av));
        EXPECT_EQ(k.sent ? k.ac : -1, x->count);
        std::vector<Heard> want;
        // Only a value that was really set is announced to the attached client. A refused call
        // must leave this list empty.
        if (k.sent) {
            want.push_back({client, gensym("obextest_valued"), gensym("setvalueof"), &x->ob,
                            nullptr});
        }
        EXPECT_EQ(want, heard());
    }
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_getvalueof(x, nullptr, &av));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_getvalueof(x, &ac, nullptr));
    // Two atoms went in but one comes out, because valued_get returns the first alone: a count of
    // 1 and the value 17.
    ASSERT_EQ(ZOL_ERR_NONE, object_getvalueof(x, &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(17, atom_getlong(av));
    sysmem_freeptr(av);
    freeobject(client);
    freeobject(&x->ob);
}

// The arguments of the latest command call, kept so that a test can compare them one by one.
struct CommandCall {
    t_object *x;
    t_symbol *name;
    void *words[3];
};
CommandCall last_command;

void *run_command(t_object *x, t_symbol *name, void *a, void *b, void *c) noexcept
{
    last_command = {x, name, {a, b, c}};
    // An arbitrary mark that is easy to recognise, to show that object_handlecommand passes the
    // method's result back.
    return reinterpret_cast<void *>(99);
}

void *command_enabled(t_object *, t_symbol *) noexcept
{
    return reinterpret_cast<void *>(1);
}

TEST_F(Obex, ClassCommands)
{
    static t_class *c = [] {
        t_class *made = listener::make_class("obextest_commands");
        class_addcommand(made, as_method(run_command), as_method(command_enabled), nullptr,
                         "tidy");
        // Without an enabler the command can still be found, but object_getenabler fails and
        // object_commandenabled answers 0, so a missing enabler does not count as a yes.
        class_addcommand(made, as_method(run_command), nullptr, nullptr, "sweep");
        return registered(made);
    }();
    t_object *x = make(c);
    t_symbol *tidy = gensym("tidy");
    method found = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_getcommand(x, tidy, &found));
    EXPECT_EQ(as_method(run_command), found);
    EXPECT_EQ(ZOL_ERR_NONE, object_getenabler(x, tidy, &found));
    EXPECT_EQ(as_method(command_enabled), found);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_getenabler(x, gensym("sweep"), &found));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_getcommand(x, gensym("absent"), &found));
    // A command is also an ordinary message of the class, found by its name like any other.
    EXPECT_EQ(ZOL_ARG_GIMMEBACK, class_findmess(c, tidy)->m_type[0]);

    int a = 0;
    int b = 0;
    // The addresses of a and b serve only as distinct words, to show that the arguments arrive
    // unchanged and in order.
    EXPECT_EQ(reinterpret_cast<void *>(99), object_handlecommand(x, tidy, &a, &b, nullptr));
    EXPECT_EQ(x, last_command.x);
    EXPECT_EQ(tidy, last_command.name);
    EXPECT_EQ(&a, last_command.words[0]);
    EXPECT_EQ(&b, last_command.words[1]);
    // A command the class does not have gives null, which a caller cannot tell apart from a
    // command that itself returned null.
    EXPECT_EQ(nullptr, object_handlecommand(x, gensym("absent"), &a, &b, nullptr));
    EXPECT_EQ(1, object_commandenabled(x, tidy));
    EXPECT_EQ(0, object_commandenabled(x, gensym("sweep")));
    freeobject(x);
}

struct DumpReceiver {
    t_object ob;
    t_symbol *selector;  /* of the last message */
    t_atom_long count;
};

// Bound to "anything", so it receives a message of any name: the name comes in s and the atoms are
// only counted.
void dump_anything(DumpReceiver *x, t_symbol *s, t_atom_long ac, t_atom *) noexcept
{
    x->selector = s;
    x->count = ac;
}

TEST_F(Obex, DumpoutSendsThroughTheStoredOutlet)
{
    static t_class *receiver_class = [] {
        t_class *made = class_new("obextest_dumpreceiver", nullptr, nullptr,
                                  sizeof(DumpReceiver), nullptr, 0);
        class_addmethod(made, as_method(dump_anything), "anything", ZOL_ARG_GIMME, 0);
        return registered(made);
    }();
    t_object *x = make(instance_class());
    auto *receiver = static_cast<DumpReceiver *>(object_alloc(receiver_class));
    t_atom atoms[2];
    atom_setlong(atoms, 1);
    atom_setlong(atoms + 1, 2);
    object_obex_dumpout(x, gensym("before"), 2, atoms);  // no dump outlet: nothing
    t_outlet *outlet = outlet_new(x, nullptr);
    ASSERT_NE(nullptr, outlet);
    ASSERT_EQ(0, outlet_add(outlet, receiver));
    // The obex is where object_obex_dumpout finds its outlet. Creating and connecting one is not
    // enough until it is stored under "dumpout".
    object_obex_store(x, gensym("dumpout"), reinterpret_cast<t_object *>(outlet));
    object_obex_dumpout(x, gensym("hello"), 2, atoms);
    EXPECT_EQ(gensym("hello"), receiver->selector);
    EXPECT_EQ(2, receiver->count);
    freeobject(x);  // its outlet goes with it, not with the obex
    freeobject(&receiver->ob);
}

TEST_F(Obex, QuickrefIsObsolete)
{
    ConsoleCapture capture;
    // Null arguments are enough, as the one console line is all that is expected of the call.
    object_obex_quickref(nullptr, nullptr, nullptr);
    EXPECT_EQ(1u, capture.count("object_obex_quickref obsolete"));
}

// A patcher stand-in holding its arguments in an "arguments" attribute.
struct ArgumentsPatcher {
    t_object ob;
    void *obex;
    // Room for four atoms, of which only the first argument_count are meant to be read.
    t_atom arguments[4];
    int32_t argument_count;
};

t_class *arguments_patcher_class()
{
    static t_class *c = [] {
        t_class *made = class_new("obextest_argpatcher", nullptr, nullptr,
                                  sizeof(ArgumentsPatcher), nullptr, 0);
        class_obexoffset_set(made, offsetof(ArgumentsPatcher, obex));
        // The attribute takes its length from argument_count, with 4 as the limit. A test can
        // therefore change what the patcher offers by writing the two fields directly.
        class_addattr(made, attr_offset_array_new("arguments", gensym("atom"), 4, 0, nullptr,
                                                  nullptr,
                                                  offsetof(ArgumentsPatcher, argument_count),
                                                  offsetof(ArgumentsPatcher, arguments)));
        return registered(made);
    }();
    return c;
}

TEST_F(Obex, PlaceholdersTakeThePatcherArguments)
{
    auto *patcher = static_cast<ArgumentsPatcher *>(object_alloc(arguments_patcher_class()));
    // Element 0 has no placeholder in the lists below, because "#1" already means element 1. With
    // these three atoms "#1" gives 10, "#2" gives foo, and "#3" would be element 3, past the count
    // of 3.
    atom_setsym(patcher->arguments, gensym("zero"));
    atom_setlong(patcher->arguments + 1, 10);
    atom_setsym(patcher->arguments + 2, gensym("foo"));
    patcher->argument_count = 3;
    t_object *x = make(instance_class());
    object_obex_store(x, gensym("#P"), &patcher->ob);

    struct Case { const char *name; char placeholder; int32_t keep; const char *want; };
    // The two rows differ only at "#3", which has no argument: it becomes 0, or stays as written
    // when keep is 1. "#1-x" turns into the symbol 10-x, while "$1" has another placeholder
    // character and "#x" has no digit, so both stay.
    const Case cases[] = {
        {"resolved to 0", '#', 0, "i:10 s:foo i:0 s:10-x s:$1 s:#x"},
        {"kept", '#', 1, "i:10 s:foo s:#3 s:10-x s:$1 s:#x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since object_replaceargs writes its results over the atoms it
        // is given.
        std::vector<t_atom> atoms = atom_list({"#1", "#2", "#3", "#1-x", "$1", "#x"});
        EXPECT_EQ(ZOL_ERR_NONE, object_replaceargs(x, static_cast<int32_t>(atoms.size()),
                                                   atoms.data(), c.placeholder, c.keep));
        // The prefix tells numbers from symbols: "#1" alone becomes the integer 10, but as part of
        // "#1-x" it becomes text.
        EXPECT_EQ(c.want, typed_text(atoms));
    }

    // A patcher with no arguments resolves every placeholder all the same.
    patcher->argument_count = 0;
    std::vector<t_atom> atoms = atom_list({"#1", "plain"});
    EXPECT_EQ(ZOL_ERR_NONE, object_replaceargs(x, 2, atoms.data(), '#', 0));
    EXPECT_EQ("i:0 s:plain", typed_text(atoms));

    // Without a patcher nothing changes.
    t_object *orphan = make(instance_class());
    atoms = atom_list({"#1"});
    EXPECT_EQ(ZOL_ERR_GENERIC, object_replaceargs(orphan, 1, atoms.data(), '#', 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_replaceargs(nullptr, 1, atoms.data(), '#', 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_replaceargs(fake(3), 1, atoms.data(), '#', 0));
    // One look after three refused calls on the same atoms: no patcher, no object, and a pointer
    // that is no object.
    EXPECT_EQ("s:#1", typed_text(atoms));
    freeobject(orphan);
    // x refers to the patcher through "#P", so it is freed first.
    freeobject(x);
    freeobject(&patcher->ob);
}

TEST_F(Obex, EnumerationEntries)
{
    t_object *x = make(instance_class());
    int32_t count = 0;
    t_atom *got = nullptr;
    // Nothing was appended yet, so the call fails and leaves got null, with nothing to free.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_enumenabled_get(x, gensym("modes"), &count, &got));
    EXPECT_EQ(nullptr, got);

    std::vector<t_atom> modes = atom_list({"off", "slow", "fast"});
    EXPECT_EQ(ZOL_ERR_NONE, object_enumenabled_append(x, gensym("modes"), 3, modes.data()));
    t_object *table = nullptr;
    // The entries are kept in one dictionary inside the obex, under the key "enumenabled", with a
    // dictionary key for each enumeration.
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("enumenabled"), &table));
    EXPECT_EQ(gensym("dictionary"), object_classname(table));

    ASSERT_EQ(ZOL_ERR_NONE, object_enumenabled_get(x, gensym("modes"), &count, &got));
    ASSERT_EQ(3, count);
    EXPECT_EQ("s:off s:slow s:fast", typed_text(std::vector<t_atom>(got, got + count)));
    // With a count of 0 and a null pointer going in, the atoms were allocated for the caller, who
    // has to free them.
    sysmem_freeptr(got);

    // Into the caller's array, up to its size.
    t_atom room[2];
    // On the way in, the count is the size of the array. Three atoms are stored and there is room
    // for 2, so "fast" is dropped and the count stays at 2.
    count = 2;
    got = room;
    ASSERT_EQ(ZOL_ERR_NONE, object_enumenabled_get(x, gensym("modes"), &count, &got));
    EXPECT_EQ(room, got);
    EXPECT_EQ("s:off s:slow", typed_text(std::vector<t_atom>(room, room + count)));

    // A second key keeps the first; appending a key again replaces its atoms.
    std::vector<t_atom> other = atom_list({"x"});
    EXPECT_EQ(ZOL_ERR_NONE, object_enumenabled_append(x, gensym("other"), 1, other.data()));
    EXPECT_EQ(ZOL_ERR_NONE, object_enumenabled_append(x, gensym("modes"), 1, modes.data()));
    // Both must be reset: got still points at room, and the sysmem_freeptr below may only be given
    // memory the call itself allocated.
    count = 0;
    got = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_enumenabled_get(x, gensym("modes"), &count, &got));
    // The three atoms from before are gone: appending one atom under "modes" left "off" alone and
    // did not add a fourth.
    EXPECT_EQ("s:off", typed_text(std::vector<t_atom>(got, got + count)));
    sysmem_freeptr(got);
    // got was just freed, so it must not go into another call as if it were an array to fill.
    count = 0;
    got = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_enumenabled_get(x, gensym("missing"), &count, &got));

    // A null object, a pointer that is no object and a null key all give ZOL_ERR_GENERIC here,
    // where object_sticky answers its null arguments with ZOL_ERR_INVALID_PTR.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_enumenabled_append(nullptr, gensym("k"), 1, other.data()));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_enumenabled_append(fake(5), gensym("k"), 1, other.data()));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_enumenabled_append(x, nullptr, 1, other.data()));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_enumenabled_get(fake(5), gensym("k"), &count, &got));
    freeobject(x);  // the dictionary goes with the obex
}

}  // namespace

}  // namespace obex_test
}  // namespace
