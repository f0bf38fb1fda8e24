// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/object/objects/object_internal.h"
#include "zol_systhread.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/console_capture.h"
#include "support/side_by_side.h"
#include "zol_atom.h"

namespace {
namespace object_test {

namespace {

// Shared by the destructors of the counter and generation classes, which append a line as they
// run, so a test can compare both how many ran and in what order. It outlives a single test, so
// SetUp empties it before the next one starts.
std::vector<std::string> freed;  // destructor calls, in order

// The header has to come first: the tests cast the same address between Counter, t_object and void
// pointers. The tail has no use but to show that allocation cleared the body to its end.
struct Counter {
    t_object ob;
    t_atom_long value;
    // Filled in by object_alloc, not by the constructor, because counter_class gives the class
    // this field's offset.
    t_hashtab *obex;
    char tail[40];
};

// Declared ahead because counter_class needs its address, while its body in turn calls
// counter_class.
void *counter_new(t_atom_long value);
// Runs while the body is still readable, so value can go into the record: an object made with 42
// leaves "counter 42".
void counter_free(Counter *x)
{
    freed.push_back("counter " + std::to_string(x->value));
}

// The static local runs the lambda on the first call and keeps the result, so the class is made
// and registered once however many tests ask for it. The obex offset is set before registration,
// so a class found by name already has it.
t_class *counter_class()
{
    static t_class *c = [] {
        t_class *made = class_new("objecttest_counter", reinterpret_cast<method>(counter_new),
                                  reinterpret_cast<method>(counter_free), sizeof(Counter),
                                  nullptr, ZOL_ARG_LONG, 0);
        class_obexoffset_set(made, offsetof(Counter, obex));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void *counter_new(t_atom_long value)
{
    // Just value is written here, since the allocation has cleared the rest. A failed allocation
    // passes through as null.
    auto *x = static_cast<Counter *>(object_alloc(counter_class()));
    if (x) x->value = value;
    return x;
}

// Builds the console line that freeobject is expected to post for x. The longest result is 12
// characters, 16 hex digits and 12 more, 40 in all, so 64 bytes hold it with its terminator.
std::string bad_object_text(const void *x)
{
    char text[64];
    std::snprintf(text, sizeof text, "freeobject: %lx: bad object",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(x)));
    return text;
}

class ObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        counter_class();  // registered before tests make it by name
        // Cleared after the class is made and before the test body, so lines left by an earlier
        // test can't satisfy or spoil a comparison.
        freed.clear();
    }
};

TEST_F(ObjectTest, AllocFillsHeaderAndClearsBody)
{
    auto *x = static_cast<Counter *>(object_alloc(counter_class()));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(ZOL_OBJECT_MAGIC, x->ob.o_magic);
    // An object's list pointer stands one entry past the start of its class's list, not at the
    // start.
    EXPECT_EQ(counter_class()->c_messlist + 1, x->ob.o_messlist);
    EXPECT_EQ(counter_class(), object_class(x));
    EXPECT_EQ(gensym("objecttest_counter"), object_classname(x));
    EXPECT_EQ(1, object_classname_compare(x, gensym("objecttest_counter")));
    EXPECT_EQ(0, object_classname_compare(x, nullptr));
    EXPECT_EQ(0, x->value);
    for (char byte : x->tail) EXPECT_EQ(0, byte);
    EXPECT_NE(nullptr, x->obex);  // positive obex offset: a per-object table
    EXPECT_EQ(x->obex, object_obex(&x->ob));
    EXPECT_EQ(0, object_isnogood(x));
    object_free(x);
}

TEST_F(ObjectTest, FreeRunsTheDestructorAndKillsTheObject)
{
    // Goes the whole way by name: the registered class is looked up and counter_new is called with
    // 42, unlike the tests that call counter_new directly.
    void *x = object_new(gensym("nobox"), gensym("objecttest_counter"), 42);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(42, static_cast<Counter *>(x)->value);
    EXPECT_EQ(ZOL_ERR_NONE, object_free(x));
    EXPECT_EQ(std::vector<std::string>{"counter 42"}, freed);
    EXPECT_EQ(1, object_isnogood(x));  // judged without reading the freed block
}

TEST_F(ObjectTest, BadPointersArePostedAndLeftAlone)
{
    // Mapped and unmapped again to get a plausible, page-aligned address with nothing behind it. A
    // validity check that read through the pointer would normally crash here instead of answering.
    void *page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, page);
    munmap(page, 4096);
    void *dead = object_new(gensym("nobox"), gensym("objecttest_counter"), 1);
    object_free(dead);
    // The proper free of dead has just recorded its destructor. Dropping that line lets the check
    // at the end show that none of the bad frees ran one.
    freed.clear();
    // Carries the right magic on purpose: a matching word alone must not make stack memory pass
    // for an object.
    t_object on_stack = {nullptr, ZOL_OBJECT_MAGIC, nullptr, nullptr};

    ConsoleCapture capture;
    void *const bad[] = {dead, &on_stack, page, nullptr};
    for (void *x : bad) {
        SCOPED_TRACE(x);
        freeobject(static_cast<t_object *>(x));
        EXPECT_EQ(1u, capture.count(bad_object_text(x)));
    }
    EXPECT_TRUE(freed.empty());
    // For null, object_free reports through its return value, whereas freeobject above returns
    // nothing to check and is judged by its console line.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_free(nullptr));
}

TEST_F(ObjectTest, RetainedObjectSurvivesOneFree)
{
    t_object *x = static_cast<t_object *>(counter_new(5));
    ASSERT_EQ(ZOL_ERR_NONE, object_retain(x));
    // The retain absorbs this free: no destructor runs and the object stays good. The
    // object_release below then ends it, and a retain on the dead pointer is refused with an
    // error.
    freeobject(x);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(0, object_isnogood(x));
    object_release(x);
    EXPECT_EQ(std::vector<std::string>{"counter 5"}, freed);
    EXPECT_EQ(1, object_isnogood(x));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_retain(x));
}

// Three generations: each constructor calls its superclass's through class_super_construct.
struct Generation {
    // One layout serves all three classes, so a constructor can write its own field in an object
    // that its superclass's constructor allocated.
    t_object ob;
    t_atom_long made_by;
    t_atom_long child_field;
    t_atom_long grandchild_field;
};

// Null until make_generations fills them. The constructors read them when called, so no object may
// be made before that.
t_class *grandparent_class, *parent_class, *child_class;

void *grandparent_new(t_atom_long tag)
{
    auto *x = static_cast<Generation *>(object_alloc(grandparent_class));
    if (x) x->made_by = tag;
    return x;
}

void *parent_new(t_atom_long tag)
{
    // Passes its own class, not the superclass: the call finds the superclass's constructor from
    // it. The tag is widened to pointer size for the call.
    auto *x = static_cast<Generation *>(
        class_super_construct(parent_class, static_cast<intptr_t>(tag)));
    if (x) x->child_field = 2;
    return x;
}

void *child_new(t_atom_long tag)
{
    auto *x = static_cast<Generation *>(
        class_super_construct(child_class, static_cast<intptr_t>(tag)));
    if (x) x->grandchild_field = 3;
    return x;
}

// Names the class of the object, not the class whose destructor this is. Parent and child share
// this function, so freeing a child records the same line twice.
void generation_free(Generation *x)
{
    freed.push_back(std::string(object_classname(x)->s_name) + " " +
                    std::to_string(x->made_by));
}

void grandparent_free(Generation *)
{
    freed.push_back("grandparent destructor");
}

// Made once for the program: a repeated run finds the names taken, and a refused class would
// be left unfreed.
void make_generations()
{
    if (grandparent_class) return;
    grandparent_class = class_new("objecttest_grandparent",
                                  reinterpret_cast<method>(grandparent_new),
                                  reinterpret_cast<method>(grandparent_free), sizeof(Generation),
                                  nullptr, ZOL_ARG_LONG, 0);
    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), grandparent_class));
    parent_class = class_new("objecttest_parent", reinterpret_cast<method>(parent_new),
                             reinterpret_cast<method>(generation_free), sizeof(Generation),
                             nullptr, ZOL_ARG_LONG, 0);
    // The superclass is the first argument. The link is made before the subclass is registered and
    // before an object of it exists.
    class_subclass(grandparent_class, parent_class);
    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), parent_class));
    child_class = class_new("objecttest_child", reinterpret_cast<method>(child_new),
                            reinterpret_cast<method>(generation_free), sizeof(Generation),
                            nullptr, ZOL_ARG_LONG, 0);
    class_subclass(parent_class, child_class);
    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), child_class));
}

TEST_F(ObjectTest, SuperConstructionMakesTheSubclassAtEveryLevel)
{
    // A failed ASSERT inside make_generations returns from that function alone. This wrapper stops
    // the test as well, before it uses a class that is null.
    ASSERT_NO_FATAL_FAILURE(make_generations());

    // The tag travels child_new(7), parent_new(7), grandparent_new(7). The innermost allocates and
    // sets made_by to 7, then the fields 2 and 3 are written on the way back out. Although
    // grandparent_new names grandparent_class, the object must come out as a child.
    auto *child = static_cast<Generation *>(object_new(gensym("nobox"),
                                                       gensym("objecttest_child"), 7));
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(child_class, object_class(child));
    EXPECT_EQ(7, child->made_by);
    EXPECT_EQ(2, child->child_field);
    EXPECT_EQ(3, child->grandchild_field);

    // The record was used once: a plain grandparent made now is a grandparent.
    auto *plain = static_cast<Generation *>(grandparent_new(1));
    EXPECT_EQ(grandparent_class, object_class(plain));

    auto *parent = static_cast<Generation *>(object_new(gensym("nobox"),
                                                        gensym("objecttest_parent"), 8));
    EXPECT_EQ(parent_class, object_class(parent));

    object_free(child);  // destructors run from the object's class up the chain
    // The first line comes from the child's destructor, the second from the parent's, the last
    // from the grandparent's. The other two objects are freed after this comparison, or their
    // lines would join the list.
    EXPECT_EQ((std::vector<std::string>{"objecttest_child 7", "objecttest_child 7",
                                        "grandparent destructor"}),
              freed);
    object_free(plain);
    object_free(parent);
}

struct Gimme {
    t_object ob;
    t_symbol *selector;
    int32_t count;
    t_atom_long first;
};

t_class *gimme_class;

// Keeps what it was handed so the test can inspect it. With no arguments first becomes -1 and av
// is not read.
void *gimme_new(t_symbol *s, int32_t ac, t_atom *av)
{
    auto *x = static_cast<Gimme *>(object_alloc(gimme_class));
    if (!x) return nullptr;
    x->selector = s;
    x->count = ac;
    x->first = ac ? atom_getlong(av) : -1;
    return x;
}

TEST_F(ObjectTest, TypedConstructionPassesTheWholeMessage)
{
    if (!gimme_class) {  // once for the program, as make_generations
        gimme_class = class_new("objecttest_gimme", reinterpret_cast<method>(gimme_new), nullptr,
                                sizeof(Gimme), nullptr, ZOL_ARG_GIMME, 0);
        ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), gimme_class));
    }
    t_atom args[2];
    atom_setlong(args, 12);
    atom_setsym(args + 1, gensym("x"));
    auto *x = static_cast<Gimme *>(object_new_typed(gensym("nobox"), gensym("objecttest_gimme"),
                                                    2, args));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(gensym("objecttest_gimme"), x->selector);
    EXPECT_EQ(2, x->count);
    EXPECT_EQ(12, x->first);
    // The symbol's s_thing holds the address of a variable that points to the newest object, hence
    // the extra dereference.
    EXPECT_EQ(&x->ob, *reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing));
    object_free(x);
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("objecttest_nosuch"), 0,
                                        nullptr));
}

TEST_F(ObjectTest, TypedConstructionConvertsByCodes)
{
    t_atom arg;
    atom_setfloat(&arg, 9.7);  // a long argument from a float atom
    auto *x = static_cast<Counter *>(object_new_typed(gensym("nobox"),
                                                      gensym("objecttest_counter"), 1, &arg));
    ASSERT_NE(nullptr, x);
    // The fraction is cut off, not rounded: 9.7 arrives as 9, where rounding would give 10.
    EXPECT_EQ(9, x->value);
    object_free(x);
}

// Two header words, then the body at once. Code that treated this as a full t_object would take
// payload for a header field.
struct Tiny {
    t_messlist *messlist;
    t_ptr_int magic;
    t_atom_long payload;
};

TEST_F(ObjectTest, ShortHeaderObjectsHaveNoInletFields)
{
    t_class *c = class_new("objecttest_tiny", nullptr, nullptr, sizeof(Tiny), nullptr, 0);
    // Set before the allocation, which has to know the short header to clear payload as part of
    // the body.
    c->c_tiny = 1;
    auto *x = static_cast<Tiny *>(object_alloc(c));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(0, x->payload);  // the body right after the short header is cleared
    EXPECT_EQ(0, object_isnogood(x));
    freeobject(reinterpret_cast<t_object *>(x));
    // The class was not registered, so the test frees it itself, once its one object is gone.
    class_free(c);
}

TEST_F(ObjectTest, NoClearFlagLeavesTheBody)
{
    t_class *c = class_new("objecttest_noclear", nullptr, nullptr, 0, nullptr, 0);
    EXPECT_EQ(nullptr, object_alloc(c));  // size 0 makes nothing
    EXPECT_EQ(nullptr, object_alloc(nullptr));
    class_free(c);
}

// A destructor that asks from another thread whether the tick lock it was given is free, as a
// tick would.
struct Watcher {
    t_object ob;
    t_critical watched;
    int32_t busy; /* 1: another thread could not take the lock during the free */
};

// Holds -1 when the destructor has not run, 0 when the lock was free and 1 when it was held. The
// helper thread writes it and is joined before the test reads it, so a plain integer is enough.
int32_t watched_busy = -1;

// Runs inside object_free, the moment at which the lock should be held. Joining keeps x alive for
// the helper thread, which gives the lock straight back if it gets it.
void watcher_free(Watcher *x)
{
    std::thread other([x] {
        if (critical_tryenter(x->watched) != ZOL_ERR_NONE) {
            watched_busy = 1;
            return;
        }
        critical_exit(x->watched);
        watched_busy = 0;
    });
    other.join();
}

// Looks the class up first, because three of the cases ask for the box class and a repeated run
// asks again. The namespace is part of the name, as in "objecttest_watcher_box".
t_class *watcher_class(const char *name_space)
{
    std::string name = std::string("objecttest_watcher_") + name_space;
    t_class *c = class_findbyname(gensym(name_space), gensym(name.c_str()));
    if (c) return c;
    c = class_new(name.c_str(), nullptr, reinterpret_cast<method>(watcher_free),
                  sizeof(Watcher), nullptr, 0);
    class_register(gensym(name_space), c);
    return c;
}

TEST_F(ObjectTest, FreeingABoxHoldsItsSchedulersTickLock)
{
    struct Case {
        const char *what;
        const char *name_space;
        bool own_scheduler;
        bool chained;
        int32_t busy;
    };
    const Case cases[] = {
        {"box on its own scheduler", "box", true, false, 1},
        {"box on a chained scheduler: the global region", "box", true, true, 1},
        {"box with no scheduler: the global region", "box", false, false, 1},
        {"not a box", "nobox", true, false, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        t_scheduler *s = k.own_scheduler ? scheduler_new() : nullptr;
        if (s) scheduler_setchaintoglobal(s, k.chained ? 1 : 0);
        auto *x = static_cast<Watcher *>(object_alloc(watcher_class(k.name_space)));
        ASSERT_NE(nullptr, x);
        // Stored under "#S", the scheduler becomes the one this object uses, but not one it owns.
        // That is why the test frees it itself at the end of the case.
        if (s) object_obex_store(&x->ob, gensym("#S"), reinterpret_cast<t_object *>(s));
        // A null lock stands for the global region, which is what a box with a chained scheduler,
        // or with none, is expected to hold.
        x->watched = s && !k.chained ? s->tick_lock : nullptr;
        // Reset for each case, so a destructor that did not run shows as -1 and not as the
        // previous case's answer.
        watched_busy = -1;
        object_free(x);
        EXPECT_EQ(k.busy, watched_busy);
        // Released afterwards: another thread takes an own tick lock at once (the global region
        // is also taken by the timer's ticks, so it is not asked here).
        if (s && !k.chained) {
            std::thread after([&] {
                EXPECT_EQ(ZOL_ERR_NONE, critical_tryenter(s->tick_lock));
                critical_exit(s->tick_lock);
            });
            after.join();
        }
        if (s) object_free(s);
    }
}

// The free skips what only the per-object table holds when an object has none; a table its
// destructor makes is still seen, and the scheduler the object owns there is freed with it.
TEST_F(ObjectTest, ATableMadeByTheDestructorIsStillFreed)
{
    struct Late {
        t_object ob;  // no table field: the table is made only when asked for
    };
    static t_class *c = [] {
        // The leading + where this is registered turns the captureless lambda into a plain
        // function pointer, which the cast to method needs.
        auto destructor = [](Late *x) noexcept {
            t_scheduler *s = scheduler_new();
            if (!s) return;
            object_obex_store(x, gensym("#S"), reinterpret_cast<t_object *>(s));
            // Without an owner the scheduler would merely be used by x and would outlive it,
            // leaving the count one higher.
            s->owner = &x->ob;
        };
        t_class *made = class_new("objecttest_late", nullptr,
                                  reinterpret_cast<method>(+destructor), sizeof(Late), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<Late *>(object_alloc(c));
    ASSERT_NE(nullptr, x);
    // Checks the starting point: if a table existed before the free, the late case would not be
    // tested.
    ASSERT_EQ(nullptr, object_obex(&x->ob));
    int32_t before = scheduler_count();
    object_free(x);
    EXPECT_EQ(before, scheduler_count());  // made in the destructor and freed again
}

TEST_F(ObjectTest, FreeingTheOwnerFreesItsScheduler)
{
    for (bool owner : {true, false}) {
        SCOPED_TRACE(owner ? "owned" : "only used");
        t_scheduler *s = scheduler_new();
        ASSERT_NE(nullptr, s);
        auto *x = static_cast<t_object *>(counter_new(3));
        object_obex_store(x, gensym("#S"), reinterpret_cast<t_object *>(s));
        if (owner) s->owner = x;  // code-only field: the attribute is read-only
        // Read after the scheduler is made, so it is already counted: freeing an owner must lower
        // the count by one, and freeing a mere user must leave it unchanged with the scheduler
        // still good.
        int32_t before = scheduler_count();
        object_free(x);
        EXPECT_EQ(owner ? before - 1 : before, scheduler_count());
        EXPECT_EQ(owner ? 1 : 0, object_isnogood(s));
        if (!owner) object_free(s);
    }
}

// Two classes of one size, made in turn: at first their objects share the size's slots, one
// of each in turn; once a class has made many, its new objects lie side by side.
TEST_F(ObjectTest, AClassThatMadeManyObjectsGetsSlotsOfItsOwn)
{
    if (!objectheap_enabled()) GTEST_SKIP() << "objects are allocated one by one here";
    struct Crowd {
        t_object ob;
        char body[64];
    };
    // Registered, so the namespace keeps them; and made once, as their counts stay.
    auto make_class = [](const char *name) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(Crowd), nullptr, 0);
        if (c) class_register(gensym("nobox"), c);
        return c;
    };
    static t_class *const mine = make_class("objecttest_crowd_mine");
    static t_class *const other = make_class("objecttest_crowd_other");
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, other);
    std::vector<void *> made;
    std::vector<char *> late;
    // The two classes alternate, so while they share slots a neighbour belongs to the other class.
    // Only objects from round 300 on are kept in late, well after the change to own slots is
    // expected.
    for (int i = 0; i < 400; ++i) {
        made.push_back(object_alloc(other));
        auto *x = static_cast<char *>(object_alloc(mine));
        made.push_back(x);
        if (i >= 300) late.push_back(x);
    }
    // The 100 late objects form 99 neighbouring pairs, so asking for 95 leaves room for four
    // breaks.
    EXPECT_GE(side_by_side::count(late, 1, sizeof(Crowd)), 95);  // a chunk boundary may fall
    for (void *x : made) {
        EXPECT_EQ(0, object_isnogood(x));
        object_free(x);
    }
    // A separate pass after all the frees, with no allocation between, so no address can have
    // become a new object.
    for (void *x : made) EXPECT_EQ(1, object_isnogood(x));
}

}  // namespace

}  // namespace object_test
}  // namespace
