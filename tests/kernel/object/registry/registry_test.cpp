// SPDX-License-Identifier: GPL-3.0-or-later
/* The object registry: holders of a name, newcomers under a held name, unique names and their
   pool, suffixed names, namespaces and path names, attachment, subscription, notification
   (self, clients, the box), the debug traces, and names found while other threads register and
   unregister them. Listeners record what they hear and when they are freed. */
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/listener.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/sched/thread_gates.h"
#include "support/console_capture.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {
namespace registry_test {

namespace {

using listener::Heard;
using listener::heard;
using listener::make;
using listener::was_freed;

// gensym returns one t_symbol per text, so two calls with equal text give the same pointer. The
// tests depend on this when they compare names with EXPECT_EQ.
t_symbol *sym(const std::string &text)
{
    return gensym(text.c_str());
}

t_symbol *nobox()
{
    return gensym("nobox");
}

// Declared ahead because registered_class installs it as a method before its definition appears.
void *thing_newcopy(listener::Listener *x) noexcept;

// Flags and the newcopy method go on before class_register, so the class is complete when it
// becomes visible. Call this once per class name: the callers keep the result in a function-local
// static, and all tests in the process share it.
t_class *registered_class(const char *name, uint32_t flags, const char *name_space)
{
    t_class *c = listener::make_class(name);
    c->c_flags |= flags;
    class_addmethod(c, listener::as_method(thing_newcopy), "newcopy", ZOL_ARG_CANT, 0);
    class_register(gensym(name_space), c);
    return c;
}

t_class *thing_class()
{
    static t_class *c = registered_class("regtest_thing", 0, "nobox");
    return c;
}

t_class *other_class()
{
    static t_class *c = registered_class("regtest_other", 0, "nobox");
    return c;
}

// Unlike the two classes SetUp asks for, this one is only built when a test first calls for it.
// NotificationsReachTheBox passes the function itself in its table and calls it when the row runs.
t_class *box_class()
{
    static t_class *c = registered_class("regtest_box", ZOL_CLASS_FLAG_BOX, "box");
    return c;
}

t_class *uibox_class()
{
    static t_class *c =
        registered_class("regtest_uibox", ZOL_CLASS_FLAG_BOX | ZOL_CLASS_FLAG_UI, "box");
    return c;
}

// The registry sends this when an object must take a new name while others still hold the old one.
// The copy has the class of x but a value one higher, so a test can tell it from the original: 7
// becomes 8. A failed allocation is passed on as null.
void *thing_newcopy(listener::Listener *x) noexcept
{
    auto *copy = static_cast<listener::Listener *>(object_alloc(object_class(x)));
    if (copy) copy->value = x->value + 1;
    return copy;
}

// Registers x under name and reads back its name.
t_symbol *registered_name(t_object *x)
{
    // The look-up goes by pointer, so x must already hold a name; for an unregistered object the
    // error code differs and the expectation fails.
    t_symbol *name = nullptr;
    t_symbol *name_space = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&name_space, &name, x));
    return name;
}

// Builds the expected text of a console line that prints addresses. A format with a single %p
// simply leaves b unused, since printf ignores surplus arguments. Text beyond 255 characters would
// be cut.
std::string pointer_text(const char *format, const void *a, const void *b = nullptr)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

class Registry : public testing::Test {
protected:
    // The classes are made first and the record is cleared last, so each test starts with an empty
    // list of heard messages.
    void SetUp() override
    {
        thing_class();
        other_class();
        listener::clear();
    }
    // Runs even when an ASSERT leaves the test body early, so debug tracing never leaks into the
    // next test. ClientsAttachOnceAndHearUntilDetached relies on it, as it never switches tracing
    // off itself.
    void TearDown() override { registry_setdebug(0); }
};

// The holder count goes 1, 2, 1 and then the entry disappears. Only the unregister that removes
// the name returns ZOL_ERR_NONE; the one that merely lowers the count returns ZOL_ERR_GENERIC.
TEST_F(Registry, SameObjectTwiceCountsTwoHolders)
{
    t_object *a = make(thing_class());
    t_symbol *x = sym("regtest_twice");
    EXPECT_EQ(a, object_register(nobox(), x, a));
    EXPECT_EQ(a, object_register(nobox(), x, a));
    EXPECT_EQ(2, registry_entry_count(nobox(), x));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_unregister(a));  // the other holder keeps the name
    EXPECT_EQ(a, object_findregistered(nobox(), x));
    EXPECT_EQ(ZOL_ERR_NONE, object_unregister(a));
    EXPECT_EQ(nullptr, object_findregistered(nobox(), x));
    // A name without an entry counts as -1, which keeps it apart from an entry whose count is a
    // real number.
    EXPECT_EQ(-1, registry_entry_count(nobox(), x));
    // Unregistering took away the name but not the object, so it still has to be freed here.
    freeobject(a);
    EXPECT_TRUE(was_freed(a));
}

// A thread that found a name must not keep answering with that object once another thread
// has taken the name away or given it to another object, however the name was asked for.
TEST_F(Registry, AFindAgainSeesNamesChangedByOtherThreads)
{
    t_symbol *x = sym("regtest_findagain");
    // The same registration is asked for by its plain name and by its path form, because both
    // routes must notice the change.
    const char *const ways[] = {"regtest_findagain", "obj:nobox:regtest_findagain"};
    for (const char *way : ways) {
        SCOPED_TRACE(way);
        t_symbol *asked = sym(way);
        t_object *first = make(thing_class());
        t_object *second = make(thing_class());
        ASSERT_EQ(first, object_register(nobox(), x, first));
        EXPECT_EQ(first, object_findregistered(nobox(), asked));
        // The second find lets an answer remembered from the first come into play before another
        // thread changes the name.
        EXPECT_EQ(first, object_findregistered(nobox(), asked));
        // Joining at once makes the order fixed: the change is complete before the next find. This
        // checks stale answers, not a race.
        std::thread([&] { object_unregister(first); }).join();
        EXPECT_EQ(nullptr, object_findregistered(nobox(), asked));
        ASSERT_EQ(first, object_register(nobox(), x, first));
        EXPECT_EQ(first, object_findregistered(nobox(), asked));
        std::thread([&] {
            object_unregister(first);
            object_register(nobox(), x, second);
        }).join();
        EXPECT_EQ(second, object_findregistered(nobox(), asked));
        // Freeing a registered object also takes its name away, so this thread must see that as it
        // saw the plain unregister.
        std::thread([&] { freeobject(second); }).join();
        EXPECT_EQ(nullptr, object_findregistered(nobox(), asked));
        // first lost its name in the second thread above, so this only frees the object.
        freeobject(first);
    }
}

TEST_F(Registry, NewcomerUnderAHeldName)
{
    struct Case {
        const char *label;
        // A function and not a class pointer, so the class is looked up when the row runs.
        t_class *(*newcomer_class)();
        bool gets_holder;  /* else null */
        int32_t count;     /* holders afterwards */
    };
    const Case cases[] = {
        {"same class: the holder", thing_class, true, 2},
        {"other class: refused", other_class, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        listener::clear();
        t_symbol *x = sym(std::string("regtest_held_") + c.label);
        t_object *a = make(thing_class());
        ASSERT_EQ(a, object_register(nobox(), x, a));
        // a already holds the name. Whether b shares it or is refused depends only on whether b
        // has the same class as a.
        t_object *b = make(c.newcomer_class());
        void *got = object_register(nobox(), x, b);
        // For the same class the result is a, now with two holders; for another class it is null
        // and a keeps its single holder.
        EXPECT_EQ(c.gets_holder ? a : nullptr, got);
        EXPECT_TRUE(was_freed(b));  // the caller goes on with the result only
        EXPECT_FALSE(was_freed(a));
        EXPECT_EQ(a, object_findregistered(nobox(), x));
        EXPECT_EQ(c.count, registry_entry_count(nobox(), x));
        // Every holder lets go with freeobject; the last one frees it.
        for (int32_t i = 0; i < c.count; ++i) {
            EXPECT_FALSE(was_freed(a));
            freeobject(a);
        }
        // In the first row the count is 2: the first freeobject only gives up a hold and a is
        // still alive on the second pass, which frees it. In the second row one call is enough.
        EXPECT_TRUE(was_freed(a));
        EXPECT_EQ(nullptr, object_findregistered(nobox(), x));
    }
}

TEST_F(Registry, NullNameGivesUniqueName)
{
    // Past ten thousand pooled names a new one comes from the pool; below, it is fresh.
    while (registry_uniquepool_count() > 10000) symbol_unique();  // left full by other tests
    t_object *a = make(thing_class());
    // Read after the loop above, so it is at most 10000 and the registration must make a fresh
    // name. Starting from 10001, a name would leave the pool and return to it, and the count would
    // not end one higher.
    t_atom_long pooled = registry_uniquepool_count();
    ASSERT_EQ(a, object_register(nobox(), nullptr, a));
    t_symbol *name = registered_name(a);
    ASSERT_NE(nullptr, name);
    // regex_match has to cover the whole name: a u followed by exactly nine digits.
    EXPECT_TRUE(std::regex_match(name->s_name, std::regex("u[0-9]{9}"))) << name->s_name;
    EXPECT_EQ(a, object_findregistered(nobox(), name));
    freeobject(a);
    EXPECT_EQ(nullptr, object_findregistered(nobox(), name));
    EXPECT_EQ(pooled + 1, registry_uniquepool_count());  // released names go to the pool
}

TEST_F(Registry, UniqueNamesReusedOnlyPastTenThousand)
{
    while (registry_uniquepool_count() > 10000) symbol_unique();  // left full by other tests
    t_object *a = make(thing_class());
    // Remembered for the order check further down, which only makes sense if the pool started
    // empty.
    const t_atom_long pooled_before = registry_uniquepool_count();
    // The vector keeps the order of release for the oldest-first check, while the set answers
    // quickly whether a name has been seen before.
    std::vector<t_symbol *> released;
    std::set<t_symbol *> released_set;
    // Each round takes a new name, registers it and lets it go, so the pool grows by one.
    // Registration is what matters here: the count rises on the release of a registered name.
    while (registry_uniquepool_count() < 10000) {
        t_symbol *name = symbol_unique();
        ASSERT_EQ(0u, released_set.count(name)) << "a pooled name came back too early";
        ASSERT_EQ(a, object_register(nobox(), name, a));
        ASSERT_EQ(ZOL_ERR_NONE, object_unregister(a));
        released.push_back(name);
        released_set.insert(name);
    }
    // The limit is strict: with exactly 10000 pooled names none is taken, which the unchanged
    // count confirms.
    t_symbol *fresh = symbol_unique();  // 10000 pooled: still a new name
    EXPECT_EQ(0u, released_set.count(fresh));
    EXPECT_EQ(10000, registry_uniquepool_count());
    // Using and releasing the fresh name brings the pool to 10001, the first size at which a name
    // is reused.
    ASSERT_EQ(a, object_register(nobox(), fresh, a));
    ASSERT_EQ(ZOL_ERR_NONE, object_unregister(a));
    ASSERT_EQ(10001, registry_uniquepool_count());

    ConsoleCapture capture;
    registry_setdebug(1);
    // Taking one name back brings the pool from 10001 to 10000. Tracing is on just for this call,
    // so the console line must name the very symbol returned.
    t_symbol *reused = symbol_unique();
    registry_setdebug(0);
    EXPECT_EQ(10000, registry_uniquepool_count());
    EXPECT_EQ(1u, capture.count(std::string("symbol_unique: reusing ") + reused->s_name));
    // If the pool held names from earlier tests, its oldest one is not in released, and the
    // comparison would fail for no good reason.
    if (pooled_before == 0) {
        EXPECT_EQ(released.front(), reused);  // the oldest first
    }
    // A reused name comes back without a holder, like a new one.
    EXPECT_EQ(nullptr, object_findregistered(nobox(), reused));
    freeobject(a);
}

// object_register_getnames hands over an array that the caller must free. Only the array is
// released, not the symbols in it.
bool name_listed(t_symbol *name_space, t_symbol *name)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    object_register_getnames(name_space, &count, &names);
    bool listed = false;
    for (t_atom_long i = 0; i < count; ++i) listed = listed || names[i] == name;
    sysmem_freeptr(names);
    return listed;
}

// A name symbol_unique handed out is registered without a table entry until the table is next
// used: every use must see it as if it had been stored at once.
TEST_F(Registry, HandedOutUniqueNamesActAsStoredOnes)
{
    // Unregistered before any look-up: gone, and pooled.
    t_object *a = make(thing_class());
    t_symbol *first = symbol_unique();
    ASSERT_EQ(a, object_register(nobox(), first, a));
    // Asking by pointer must already give the name, although nothing has looked it up by name yet.
    EXPECT_EQ(first, registered_name(a));
    const t_atom_long pooled = registry_uniquepool_count();
    // The unregister comes before the first find by name; an earlier find would store the entry
    // and leave this case untested.
    EXPECT_EQ(ZOL_ERR_NONE, object_unregister(a));
    EXPECT_EQ(pooled + 1, registry_uniquepool_count());
    EXPECT_EQ(nullptr, object_findregistered(nobox(), first));
    EXPECT_FALSE(name_listed(nobox(), first));
    freeobject(a);

    // Found, listed, shared with a newcomer of its class, refused to another class.
    t_object *b = make(thing_class());
    // This name is first used through the listing, then by a newcomer, so both must see the
    // pending registration.
    t_symbol *second = symbol_unique();
    ASSERT_EQ(b, object_register(nobox(), second, b));
    EXPECT_TRUE(name_listed(nobox(), second));
    t_object *same = make(thing_class());
    // same is of b's class, so b comes back with a second holder. That is why b takes two
    // freeobject calls below before its name disappears.
    EXPECT_EQ(b, object_register(nobox(), second, same));
    EXPECT_EQ(2, registry_entry_count(nobox(), second));
    t_object *other = make(other_class());
    EXPECT_EQ(nullptr, object_register(nobox(), second, other));
    EXPECT_TRUE(was_freed(other));
    freeobject(b);
    EXPECT_EQ(b, object_findregistered(nobox(), second));
    freeobject(b);
    EXPECT_EQ(nullptr, object_findregistered(nobox(), second));

    // Attached to before any look-up by name: its client hears what it hears under a name
    // stored at once.
    auto attached_hears = [](t_symbol *name) {
        t_object *c = make(thing_class());
        t_object *client = make(other_class());
        EXPECT_EQ(c, object_register(nobox(), name, c));
        EXPECT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, c));
        // Whatever attaching may have recorded is dropped, so only the notification and the free
        // that follow are compared.
        listener::clear();
        object_notify(c, gensym("hello"), nullptr);
        // The object is freed before the record is read, so the messages sent at its end are part
        // of the comparison.
        freeobject(c);
        std::vector<std::string> messages;
        for (const Heard &h : heard()) {
            EXPECT_EQ(client, h.receiver);
            EXPECT_EQ(name, h.name);
            messages.push_back(h.message->s_name);
        }
        freeobject(client);
        return messages;
    };
    const std::vector<std::string> stored = attached_hears(sym("regtest_stored_attached"));
    // Without this check two empty lists would compare equal and the test would prove nothing.
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored, attached_hears(symbol_unique()));

    // Taken by name on another thread between the hand-out and the registration: the holder
    // keeps it, as under any held name.
    t_symbol *fourth = symbol_unique();
    t_object *holder = make(thing_class());
    // The join makes sure the other thread's registration is complete before late tries the same
    // name.
    std::thread([&] { EXPECT_EQ(holder, object_register(nobox(), fourth, holder)); }).join();
    t_object *late = make(other_class());
    EXPECT_EQ(nullptr, object_register(nobox(), fourth, late));
    EXPECT_TRUE(was_freed(late));
    EXPECT_EQ(holder, object_findregistered(nobox(), fourth));
    EXPECT_EQ(1, registry_entry_count(nobox(), fourth));
    freeobject(holder);
}

TEST_F(Registry, RegisterUniqueAddsTheFirstFreeSuffix)
{
    struct Case {
        // Names registered beforehand in the row's namespace, each with its own object.
        std::vector<const char *> taken;
        const char *given;
        const char *want;
    };
    // The last row shows that an existing suffix is counted up, not extended: foo[1] becomes
    // foo[2] and not foo[1][1]. It also shows that foo being free does not matter when foo[1] was
    // asked for.
    const Case cases[] = {
        {{}, "foo", "foo"},
        {{"foo"}, "foo", "foo[1]"},
        {{"foo", "foo[1]"}, "foo", "foo[2]"},
        {{"foo[1]"}, "foo[1]", "foo[2]"},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        // Each row has a namespace of its own, so names from one row can never count as taken in
        // another.
        t_symbol *name_space = sym("regtest_unique_" + std::to_string(row++));
        std::vector<t_object *> holders;
        for (const char *name : c.taken) {
            holders.push_back(make(thing_class()));
            ASSERT_EQ(holders.back(), object_register(name_space, gensym(name), holders.back()));
        }
        t_object *x = make(thing_class());
        t_symbol *got = object_register_unique(name_space, gensym(c.given), x);
        ASSERT_NE(nullptr, got);
        EXPECT_STREQ(c.want, got->s_name);
        EXPECT_EQ(x, object_findregistered(name_space, got));
        freeobject(x);
        for (t_object *holder : holders) freeobject(holder);
    }
    // Without a name or an object there is nothing to register, and the result is null.
    EXPECT_EQ(nullptr, object_register_unique(nobox(), nullptr, nullptr));
}

// A subscription waits for an object of the wanted class to appear under the name. It survives the
// objects that come and go until it is withdrawn.
TEST_F(Registry, SubscriberAttachesToTheWantedClassOnly)
{
    t_symbol *y = sym("regtest_subscribed");
    t_symbol *wanted = gensym("regtest_thing");
    t_object *client = make(other_class());
    // Nobody holds the name yet, so there is no object to return; null does not mean that the
    // subscription failed.
    EXPECT_EQ(nullptr, object_subscribe(nobox(), y, wanted, client));
    EXPECT_EQ(nullptr, object_subscribe(nobox(), y, wanted, client));  // already subscribed

    // An object of another class takes the name, notifies and is freed, and the client hears none
    // of it.
    t_object *wrong = make(other_class());
    ASSERT_EQ(wrong, object_register(nobox(), y, wrong));
    object_notify(wrong, gensym("ping"), nullptr);
    freeobject(wrong);
    EXPECT_TRUE(heard().empty());

    t_object *right = make(thing_class());
    ASSERT_EQ(right, object_register(nobox(), y, right));
    // Its address serves as the data pointer, which shows that the argument reaches the client
    // unchanged.
    int data = 0;
    object_notify(right, gensym("ping"), &data);
    freeobject(right);
    // The order is part of the rule: the attachment comes first with the object as data, then the
    // ping, and freeing the object sends willfree before free.
    const std::vector<Heard> want = {
        {client, y, gensym("subscribe_attach"), right, right},
        {client, y, gensym("ping"), right, &data},
        {client, y, gensym("willfree"), right, nullptr},
        {client, y, gensym("free"), right, nullptr},
    };
    EXPECT_EQ(want, heard());

    EXPECT_EQ(ZOL_ERR_NONE, object_unsubscribe(nobox(), y, wanted, client));
    // Subscribing twice left a single subscription, so the second withdrawal finds nothing.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_unsubscribe(nobox(), y, wanted, client));
    listener::clear();
    // An object of the wanted class under the same name now goes unnoticed, since the subscription
    // is gone.
    t_object *later = make(thing_class());
    ASSERT_EQ(later, object_register(nobox(), y, later));
    freeobject(later);
    EXPECT_TRUE(heard().empty());
    freeobject(client);
}

TEST_F(Registry, SubscribingToARegisteredNameAttachesAtOnce)
{
    t_symbol *y = sym("regtest_subscribed_now");
    t_object *registered = make(other_class());
    ASSERT_EQ(registered, object_register(nobox(), y, registered));
    // The client subscribes for regtest_thing while the holder of the name is a regtest_other, so
    // a class check at this point would show up as a null result.
    t_object *client = make(thing_class());
    // The immediate attach ignores the wanted class.
    EXPECT_EQ(registered, object_subscribe(nobox(), y, gensym("regtest_thing"), client));
    const std::vector<Heard> want = {
        {client, y, gensym("subscribe_attach"), registered, registered}};
    EXPECT_EQ(want, heard());
    // The class is left null here although the subscription named one, and it is still found.
    EXPECT_EQ(ZOL_ERR_NONE, object_unsubscribe(nobox(), y, nullptr, client));
    listener::clear();
    object_notify(registered, gensym("ping"), nullptr);
    EXPECT_TRUE(heard().empty());  // unsubscribing detached it
    freeobject(registered);
    freeobject(client);
}

TEST_F(Registry, AnotherNamespaceIsRefused)
{
    t_object *a = make(thing_class());
    t_symbol *x = sym("regtest_crossing");
    ASSERT_EQ(a, object_register(nobox(), x, a));
    ConsoleCapture capture;
    // An object lives in one namespace at a time. The refusal leaves its present registration as
    // it was.
    EXPECT_EQ(nullptr, object_register(gensym("regtest_elsewhere"), x, a));
    EXPECT_EQ(1u, capture.count("object_register: object already registered in nobox, cannot "
                                "reregister in regtest_elsewhere"));
    EXPECT_EQ(a, object_findregistered(nobox(), x));
    EXPECT_EQ(nullptr, object_findregistered(gensym("regtest_elsewhere"), x));
    // Unlike a newcomer refused under a held name, an object refused for its namespace is not
    // freed.
    EXPECT_FALSE(was_freed(a));
    freeobject(a);
}

TEST_F(Registry, AnotherNameMovesTheRegistration)
{
    t_object *a = make(thing_class());
    ASSERT_EQ(a, object_register(nobox(), sym("regtest_first"), a));
    // a is the only holder of its old name, so the registration can move and no copy is needed.
    // Compare AHeldOldNameSendsNewcopy, where a second holder prevents the move.
    EXPECT_EQ(a, object_register(nobox(), sym("regtest_second"), a));
    EXPECT_EQ(nullptr, object_findregistered(nobox(), sym("regtest_first")));
    EXPECT_EQ(a, object_findregistered(nobox(), sym("regtest_second")));
    EXPECT_EQ(sym("regtest_second"), registered_name(a));
    freeobject(a);
    EXPECT_EQ(nullptr, object_findregistered(nobox(), sym("regtest_second")));
}

TEST_F(Registry, AHeldOldNameSendsNewcopy)
{
    // The cast relies on the object header being the first member of Listener, so both pointers
    // have the same address.
    auto *a = reinterpret_cast<listener::Listener *>(make(thing_class()));
    a->value = 7;
    t_symbol *old_name = sym("regtest_kept");
    t_symbol *new_name = sym("regtest_copied");
    ASSERT_EQ(&a->ob, object_register(nobox(), old_name, a));
    ASSERT_EQ(&a->ob, object_register(nobox(), old_name, a));  // a second holder
    // Moving a would take the old name from its other holder. The registry therefore asks a for a
    // copy through newcopy and registers that under the new name.
    auto *copy = static_cast<listener::Listener *>(object_register(nobox(), new_name, a));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(a, copy);
    // 8 is 7 + 1 and proves that the object came from thing_newcopy.
    EXPECT_EQ(8, copy->value);
    EXPECT_EQ(&a->ob, object_findregistered(nobox(), old_name));
    EXPECT_EQ(&copy->ob, object_findregistered(nobox(), new_name));
    // The caller's hold on the old name was given up in exchange for the copy, so the count falls
    // from 2 to 1 and one freeobject below really frees a.
    EXPECT_EQ(1, registry_entry_count(nobox(), old_name));
    freeobject(&copy->ob);
    freeobject(&a->ob);
    EXPECT_TRUE(was_freed(a));
    EXPECT_EQ(nullptr, object_findregistered(nobox(), old_name));
}

TEST_F(Registry, UnusualNames)
{
    t_object *a = make(thing_class());
    {
        ConsoleCapture capture;
        // A name in path form is reported and not registered, yet the object is returned as if all
        // went well. Only the look-up by pointer below shows that it has no name.
        EXPECT_EQ(a, object_register(nobox(), gensym("obj:nobox:regtest_path"), a));
        EXPECT_EQ(1u, capture.count("object_register: trying to register object using single "
                                    "symbol registered object syntax obj:nobox:regtest_path"));
        EXPECT_EQ(ZOL_ERR_GENERIC, object_findregisteredbyptr(nullptr, nullptr, a));
    }
    ASSERT_EQ(a, object_register(nobox(), sym("regtest_emptied"), a));
    EXPECT_EQ(a, object_register(nobox(), gensym(""), a));  // the empty name unregisters
    EXPECT_EQ(nullptr, object_findregistered(nobox(), sym("regtest_emptied")));
    // A null object gives null, whatever the name.
    EXPECT_EQ(nullptr, object_register(nobox(), sym("regtest_nothing"), nullptr));
    EXPECT_EQ(nullptr, object_findregistered(nobox(), gensym("")));
    EXPECT_EQ(nullptr, object_findregistered(nobox(), nullptr));
    freeobject(a);
}

TEST_F(Registry, PathNamesFindInTheirOwnNamespaceOnly)
{
    t_object *a = make(thing_class());
    t_symbol *x = sym("regtest_path_x");
    t_symbol *path = sym("obj:nobox:regtest_path_x");
    ASSERT_EQ(a, object_register(nobox(), x, a));
    EXPECT_EQ(a, object_findregistered(nobox(), path));
    {
        ConsoleCapture capture;
        // The path names nobox, so asking for it in box gives null and a console line and not the
        // object from the other namespace.
        EXPECT_EQ(nullptr, object_findregistered(gensym("box"), path));
        EXPECT_EQ(1u, capture.count("object_findregistered: looking for single sym registered "
                                    "object obj:nobox:regtest_path_x in namespace:box, but found "
                                    "in nobox"));
    }
    // The path symbol for a registered name is the same symbol that gensym gives for the written
    // path.
    EXPECT_EQ(path, reg_object_pathsym(nobox(), x));
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, reg_object_parsepath(path, &name_space, &name));
    EXPECT_EQ(nobox(), name_space);
    EXPECT_EQ(x, name);
    freeobject(a);
    EXPECT_EQ(nullptr, reg_object_pathsym(nobox(), x));
    // name_space and name still hold the results of the successful call, so the null values below
    // prove that a failed parse resets both.
    EXPECT_EQ(ZOL_ERR_GENERIC, reg_object_parsepath(path, &name_space, &name));
    EXPECT_EQ(nullptr, name_space);
    EXPECT_EQ(nullptr, name);
}

TEST_F(Registry, SelfAttachedObjectHearsItsRegisteredName)
{
    t_object *a = make(thing_class());
    t_symbol *x = sym("regtest_self");
    ASSERT_EQ(a, object_register(nobox(), x, a));
    // An object may be its own client; it then hears its own notifications.
    EXPECT_EQ(a, object_attach(nobox(), x, a));
    int data = 0;
    EXPECT_EQ(ZOL_ERR_NONE, object_notify(a, gensym("poke"), &data));
    const std::vector<Heard> want = {{a, x, gensym("poke"), a, &data}};
    EXPECT_EQ(want, heard());
    EXPECT_EQ(ZOL_ERR_NONE, object_detach(nobox(), x, a));
    object_notify(a, gensym("poke"), &data);
    // The list is unchanged from before, so the poke after the detach was not delivered.
    EXPECT_EQ(want, heard());
    freeobject(a);
}

TEST_F(Registry, NotificationsReachTheBox)
{
    struct Case {
        const char *label;
        t_class *(*sender_class)();
        // True when the box is expected to hear what the sender notifies.
        bool forwarded;
    };
    const Case cases[] = {
        {"box class", box_class, true},
        {"user-interface box class", uibox_class, false},
        {"no box class", thing_class, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        listener::clear();
        t_object *box = make(thing_class());
        t_symbol *box_name = sym(std::string("regtest_box_") + c.label);
        ASSERT_EQ(box, object_register(nobox(), box_name, box));
        // The box attaches to itself because forwarding makes it notify its own clients; without
        // this nobody would be listening.
        ASSERT_EQ(box, object_attach(nobox(), box_name, box));
        t_object *sender = make(c.sender_class());
        // The registry finds a sender's box under this key in the sender's obex. All three rows
        // store it, so only the class flags decide whether the message is forwarded.
        ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(sender, gensym("#B"), box));
        int data = 0;
        object_notify(sender, gensym("moved"), &data);
        std::vector<Heard> want;
        // The message arrives as if the box had sent it: name and sender are those of the box, and
        // only the message and the data come from the original sender.
        if (c.forwarded) want.push_back({box, box_name, gensym("moved"), box, &data});
        EXPECT_EQ(want, heard());
        freeobject(sender);
        freeobject(box);
    }
}

TEST_F(Registry, ClientsAttachOnceAndHearUntilDetached)
{
    t_object *a = make(thing_class());
    t_object *client = make(other_class());
    t_symbol *x = sym("regtest_clients");
    ASSERT_EQ(a, object_register(nobox(), x, a));
    registry_setdebug(1);
    ConsoleCapture capture;
    EXPECT_EQ(a, object_attach(nobox(), x, client));
    // Attaching again still returns the object, but adds no second entry, so the notification
    // below is heard once and not twice.
    EXPECT_EQ(a, object_attach(nobox(), x, client));
    EXPECT_EQ(1u, capture.count(pointer_text("object_attach: object %p is already attached to "
                                             "object %p",
                                             client, a)));
    object_notify(a, gensym("once"), nullptr);
    const std::vector<Heard> want = {{client, x, gensym("once"), a, nullptr}};
    EXPECT_EQ(want, heard());
    EXPECT_EQ(ZOL_ERR_NONE, object_detach(nobox(), x, client));
    object_notify(a, gensym("twice"), nullptr);
    EXPECT_EQ(want, heard());
    // Detaching a client that is not attached is no error; it only leaves a console line. A name
    // that nobody holds does give ZOL_ERR_GENERIC, as checked below.
    EXPECT_EQ(ZOL_ERR_NONE, object_detach(nobox(), x, client));
    EXPECT_EQ(1u, capture.count(pointer_text("object_detach: object %p wasn't attached to "
                                             "object %p",
                                             client, a)));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_detach(nobox(), sym("regtest_nobody"), client));
    EXPECT_EQ(nullptr, object_attach(nobox(), sym("regtest_nobody"), client));
    freeobject(client);
    freeobject(a);
}

// Thousands of clients on one object (time values all attach to one keeper): each is held
// once, counted, told once, and detached, however the table holding them grows.
TEST_F(Registry, ManyClientsAreEachHeldAndToldOnce)
{
    t_object *a = make(thing_class());
    t_symbol *x = sym("regtest_many");
    ASSERT_EQ(a, object_register(nobox(), x, a));
    std::vector<t_object *> clients;
    for (int i = 0; i < 3000; ++i) {
        clients.push_back(make(other_class()));
        ASSERT_EQ(a, object_attach(nobox(), x, clients.back()));
    }
    // The count stays at 3000 after this repeated attach.
    EXPECT_EQ(a, object_attach(nobox(), x, clients[1234]));  // already there: not again
    EXPECT_EQ(3000, registry_client_count(nobox(), x));
    // Clients with even indices leave, 1500 of 3000, spread over the whole table so that removal
    // has to work among entries that stay.
    for (size_t i = 0; i < clients.size(); i += 2)
        EXPECT_EQ(ZOL_ERR_NONE, object_detach(nobox(), x, clients[i]));
    EXPECT_EQ(1500, registry_client_count(nobox(), x));
    object_notify(a, gensym("hello"), nullptr);
    std::vector<t_object *> told;
    for (const Heard &h : heard()) told.push_back(h.receiver);
    // The test makes no claim about the order of delivery, so both lists are sorted. Being equal,
    // they show that no client was missed, told twice, or told after its detach.
    std::sort(told.begin(), told.end());
    std::vector<t_object *> kept;
    for (size_t i = 1; i < clients.size(); i += 2) kept.push_back(clients[i]);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, told);
    // Half of these clients are still attached, and freeing them must detach them. The count then
    // reads 0 and not -1, because the name itself is still registered.
    for (t_object *client : clients) freeobject(client);
    EXPECT_EQ(0, registry_client_count(nobox(), x));
    freeobject(a);
}

TEST_F(Registry, UnregisteringTellsClientsFree)
{
    t_object *a = make(thing_class());
    t_object *client = make(other_class());
    t_symbol *x = sym("regtest_told");
    ASSERT_EQ(a, object_register(nobox(), x, a));
    ASSERT_EQ(a, object_attach(nobox(), x, client));
    EXPECT_EQ(ZOL_ERR_NONE, object_unregister(a));
    // Unregistering sends free alone. The willfree message, seen when
    // SubscriberAttachesToTheWantedClassOnly frees its object, is absent because a lives on.
    const std::vector<Heard> want = {{client, x, gensym("free"), a, nullptr}};
    EXPECT_EQ(want, heard());
    object_notify(a, gensym("after"), nullptr);  // the clients went with the name
    EXPECT_EQ(want, heard());
    freeobject(a);
    freeobject(client);
}

TEST_F(Registry, AFreedClientIsDetachedFromAll)
{
    t_object *a = make(thing_class());
    t_object *b = make(thing_class());
    t_object *client = make(other_class());
    ASSERT_EQ(a, object_register(nobox(), sym("regtest_left_a"), a));
    ASSERT_EQ(b, object_register(nobox(), sym("regtest_left_b"), b));
    // The client is attached to two objects and detached from neither, so its free has to clean up
    // both.
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, a));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, b));
    EXPECT_EQ(1, registry_client_count(nobox(), sym("regtest_left_a")));
    registry_setdebug(1);
    {
        ConsoleCapture capture;
        freeobject(client);
        char text[256];
        // The text is built before the checks with the client's address as a plain value; the
        // freed object is not read.
        std::snprintf(text, sizeof text,
                      "warning: object %p was freed but was still attached to %d registered "
                      "object(s)",
                      static_cast<void *>(client), 2);
        EXPECT_EQ(1u, capture.count(text));
    }
    registry_setdebug(0);
    // Both objects keep their names, hence 0 clients and not the -1 of a missing entry.
    EXPECT_EQ(0, registry_client_count(nobox(), sym("regtest_left_a")));
    EXPECT_EQ(0, registry_client_count(nobox(), sym("regtest_left_b")));
    // A new client is the only one told.
    t_object *other = make(other_class());
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(other, a));
    object_notify(a, gensym("ping"), nullptr);
    const std::vector<Heard> want = {{other, sym("regtest_left_a"), gensym("ping"), a, nullptr}};
    EXPECT_EQ(want, heard());
    freeobject(other);
    freeobject(a);
    freeobject(b);
}

// The objects a client is attached to, as they come and go: none, one, a list that grows and
// shrinks back to one; a free reports how many are left and leaves each without the client.
TEST_F(Registry, AClientsAttachmentsGrowAndShrinkBeforeItsFree)
{
    struct Case {
        int attach;
        // Indices into held, in the order in which they are detached.
        std::vector<int> detach;
        int left;
    };
    // In the row that attaches 3 and detaches 0 and 2, only held[1] remains and the free reports
    // 1. The row that detaches 2, 1, 0 empties the list from its end, and the free must then stay
    // silent.
    const Case cases[] = {{0, {}, 0}, {1, {}, 1}, {1, {0}, 0}, {3, {1}, 2},
                          {3, {0, 2}, 1}, {3, {2, 1, 0}, 0}, {4, {}, 4}};
    int row = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(row);
        std::vector<t_object *> held;
        std::vector<t_symbol *> names;
        t_object *client = make(other_class());
        for (int i = 0; i < k.attach; ++i) {
            held.push_back(make(thing_class()));
            names.push_back(sym("regtest_shrink_" + std::to_string(row) + "_" + std::to_string(i)));
            ASSERT_EQ(held.back(), object_register(nobox(), names.back(), held.back()));
            ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, held.back()));
        }
        for (int i : k.detach) {
            ASSERT_EQ(ZOL_ERR_NONE, object_detach_byptr(client, held[static_cast<size_t>(i)]));
            // Each object has this one client only, so a detach takes its count straight to 0.
            EXPECT_EQ(0, registry_client_count(nobox(), names[static_cast<size_t>(i)]));
        }
        registry_setdebug(1);
        {
            ConsoleCapture capture;
            freeobject(client);
            char text[256];
            std::snprintf(text, sizeof text,
                          "warning: object %p was freed but was still attached to %d registered "
                          "object(s)",
                          static_cast<void *>(client), k.left);
            // With nothing left attached the warning must not appear at all, not even with a zero
            // in it.
            EXPECT_EQ(k.left > 0 ? 1u : 0u, capture.count(text));
        }
        registry_setdebug(0);
        for (size_t i = 0; i < held.size(); ++i) {
            EXPECT_EQ(0, registry_client_count(nobox(), names[i]));
            freeobject(held[i]);
        }
        ++row;
    }
}

TEST_F(Registry, AttachByPointer)
{
    t_object *a = make(thing_class());
    t_object *client = make(other_class());
    {
        ConsoleCapture capture;
        // Attaching by pointer needs a registered object. The console line names both by their
        // classes.
        EXPECT_EQ(ZOL_ERR_GENERIC, object_attach_byptr(client, a));
        EXPECT_EQ(1u, capture.count("object_attach_byptr: regtest_thing is not registered. "
                                    "trying to attach regtest_other"));
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, object_detach_byptr(client, a));
    // This variant first registers a in the given namespace without being told a name, so the name
    // it received is read back below.
    EXPECT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(client, a, nobox()));
    t_symbol *name = registered_name(a);
    ASSERT_NE(nullptr, name);
    object_notify(a, gensym("hello"), nullptr);
    const std::vector<Heard> want = {{client, name, gensym("hello"), a, nullptr}};
    EXPECT_EQ(want, heard());
    EXPECT_EQ(ZOL_ERR_NONE, object_detach_byptr(client, a));
    object_notify(a, gensym("hello"), nullptr);
    EXPECT_EQ(want, heard());
    freeobject(client);
    freeobject(a);
}

TEST_F(Registry, RegisteringWhileBeingFreedIsRefused)
{
    struct Dying {
        t_object ob;
        struct hashtab *obex;
        void *registered;  /* what object_register answered in the destructor */
    };
    // Starts as a pointer that is not null. A null afterwards proves both that the destructor ran
    // and that the registration was refused.
    static void *answered = reinterpret_cast<void *>(1);
    static t_class *c = [] {
        // A lambda without captures, so that the + below can turn it into a plain function
        // pointer; this is why answered is static.
        auto destructor = [](Dying *x) noexcept {
            answered = object_register(gensym("nobox"), gensym("regtest_dying"), x);
        };
        t_class *made = class_new("regtest_dying", nullptr,
                                  listener::as_method(+destructor), sizeof(Dying), nullptr, 0);
        class_obexoffset_set(made, offsetof(Dying, obex));
        class_register(gensym("nobox"), made);
        return made;
    }();
    freeobject(make(c));
    EXPECT_EQ(nullptr, answered);
    EXPECT_EQ(nullptr, object_findregistered(nobox(), sym("regtest_dying")));
}

/* Frees nested deeper than the few a thread usually has open at once: each object frees the
   next from its destructor, and the innermost tries to register itself, the outermost and one
   from the middle. All three are being freed, so every attempt is refused. */
TEST_F(Registry, RegisteringAnyObjectOfADeepNestedFreeIsRefused)
{
    struct Link {
        t_object ob;
        struct hashtab *obex;
        Link *next;  /* freed by this one's destructor */
    };
    // With 150 links, all 150 objects are being freed at the moment when the innermost destructor
    // makes its attempts.
    constexpr int depth = 150;
    // Static because the destructor captures nothing and has to reach both lists.
    static std::vector<Link *> chain;
    static std::vector<void *> answers;
    static t_class *c = [] {
        auto destructor = [](Link *x) noexcept {
            // Each destructor with a successor frees it and returns, so the attempts are made only
            // at the innermost level, while the outer destructors are still running.
            if (x->next) {
                freeobject(&x->next->ob);
                return;
            }
            // From the innermost object these are chain[149], chain[0] and chain[75].
            for (Link *target : {x, chain.front(), chain[depth / 2]}) {
                answers.push_back(object_register(gensym("nobox"), gensym("regtest_link"), target));
            }
        };
        t_class *made = class_new("regtest_link", nullptr, listener::as_method(+destructor),
                                  sizeof(Link), nullptr, 0);
        class_obexoffset_set(made, offsetof(Link, obex));
        class_register(gensym("nobox"), made);
        return made;
    }();
    // The lists outlive the test body, so a repeated run must start by emptying them.
    chain.clear();
    answers.clear();
    for (int i = 0; i < depth; ++i) chain.push_back(static_cast<Link *>(object_alloc(c)));
    // Links 0 to 1 and so on up to 148 to 149. The last next is never set, so the test needs
    // object_alloc to hand out zeroed memory for the chain to end.
    for (int i = 0; i + 1 < depth; ++i) chain[static_cast<size_t>(i)]->next = chain[i + 1];
    freeobject(&chain.front()->ob);
    // Exactly three nulls: a missing entry would mean that the innermost destructor never got to
    // its attempts.
    EXPECT_EQ((std::vector<void *>{nullptr, nullptr, nullptr}), answers);
    EXPECT_EQ(nullptr, object_findregistered(nobox(), sym("regtest_link")));
    // Once freed, nothing is left marked: a new object registers at once.
    Link *after = static_cast<Link *>(object_alloc(c));
    EXPECT_EQ(after, object_register(nobox(), sym("regtest_link_after"), after));
    object_unregister(after);
    freeobject(&after->ob);
}

// A registration from another thread is refused while the object is in its destructor here.
TEST_F(Registry, RegisteringFromAnotherThreadWhileBeingFreedIsRefused)
{
    struct Waiting {
        t_object ob;
        struct hashtab *obex;
    };
    // inside tells the test that the destructor is running, leave lets the destructor finish. They
    // are static because the destructor captures nothing.
    static std::atomic<bool> inside{false};
    static std::atomic<bool> leave{false};
    static t_class *c = [] {
        auto destructor = [](Waiting *) noexcept {
            inside.store(true);
            inside.notify_all();
            // Blocks while the value is false and returns at once if it is already true, so a
            // notification sent early is not lost.
            leave.wait(false);
        };
        t_class *made = class_new("regtest_waiting", nullptr, listener::as_method(+destructor),
                                  sizeof(Waiting), nullptr, 0);
        class_obexoffset_set(made, offsetof(Waiting, obex));
        class_register(gensym("nobox"), made);
        return made;
    }();
    // Reset before the object exists, so that values left by a former run cannot let either side
    // through.
    inside.store(false);
    leave.store(false);
    auto *x = static_cast<Waiting *>(object_alloc(c));
    std::thread freeing([x] { object_free(x); });
    // Holds the test until the destructor has been entered; registering before that point would
    // test an ordinary live object.
    inside.wait(false);
    void *answer = object_register(gensym("nobox"), sym("regtest_waiting_name"), x);
    // Only now may the destructor end, so the whole registration attempt happened inside it. No
    // early return may be added between the thread's start and its join, or the thread would still
    // be joinable when destroyed and end the program.
    leave.store(true);
    leave.notify_all();
    freeing.join();
    EXPECT_EQ(nullptr, answer);
    EXPECT_EQ(nullptr, object_findregistered(nobox(), sym("regtest_waiting_name")));
}

TEST_F(Registry, NamesOfANamespace)
{
    t_symbol *name_space = sym("regtest_listing");
    const char *const names[] = {"pear", "apple", "fig"};
    std::vector<t_object *> made;
    for (const char *name : names) {
        made.push_back(make(thing_class()));
        ASSERT_EQ(made.back(), object_register(name_space, gensym(name), made.back()));
    }
    t_atom_long count = 0;
    t_symbol **listed = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_register_getnames(name_space, &count, &listed));
    ASSERT_EQ(3, count);
    // Sorted because the test does not rely on the order in which names are listed.
    EXPECT_EQ(ZOL_ERR_NONE, symbolarray_sort(count, listed));
    std::vector<std::string> got;
    for (t_atom_long i = 0; i < count; ++i) got.push_back(listed[i]->s_name);
    EXPECT_EQ((std::vector<std::string>{"apple", "fig", "pear"}), got);
    sysmem_freeptr(listed);
    EXPECT_NE(nullptr, reg_object_namespace_lookup(name_space));
    // Looking up a namespace does not create it: one that was never used gives null.
    EXPECT_EQ(nullptr, reg_object_namespace_lookup(sym("regtest_never_named")));
    // The empty and the null namespace are errors. listed was freed above, so nothing after this
    // point may use or free it.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_register_getnames(gensym(""), &count, &listed));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_register_getnames(nullptr, &count, &listed));
    for (t_object *x : made) freeobject(x);
}

TEST_F(Registry, DebugTraces)
{
    t_object *a = make(thing_class());
    t_symbol *x = sym("regtest_traced");
    // The traces print the address of the namespace symbol, not its text.
    void *where = nobox();
    registry_setdebug(1);
    ConsoleCapture capture;
    object_register(nobox(), x, a);
    object_register(nobox(), x, a);
    object_unregister(a);
    object_unregister(a);
    // Tracing stops before the lines are read, so want has to match everything captured, without
    // extra lines.
    registry_setdebug(0);
    std::vector<std::string> got;
    for (const CapturedLine &line : capture.lines()) got.push_back(line.text);
    // Four calls give five lines. The first unregister writes two, one for the lowered count and
    // one for the call itself, both showing 1; the second writes a single line showing 0.
    const std::vector<std::string> want = {
        pointer_text("registering: regtest_traced in %p", where),
        pointer_text("registering: regtest_traced in %p", where),
        pointer_text("decrementing: regtest_traced in %p. ref count now 1", where),
        pointer_text("unregistering: regtest_traced in %p. ref count now 1", where),
        pointer_text("unregistering: regtest_traced in %p. ref count now 0", where),
    };
    EXPECT_EQ(want, got);
    freeobject(a);
}

TEST_F(Registry, RetainedRegisteredObjectSurvivesAFree)
{
    t_object *a = make(thing_class());
    ASSERT_EQ(a, object_register(nobox(), sym("regtest_retained"), a));
    // The extra reference absorbs the freeobject below: object and name both stay until
    // object_release gives up the last one.
    ASSERT_EQ(ZOL_ERR_NONE, object_retain(a));
    freeobject(a);
    EXPECT_FALSE(was_freed(a));
    EXPECT_EQ(a, object_findregistered(nobox(), sym("regtest_retained")));
    object_release(a);
    EXPECT_TRUE(was_freed(a));
    EXPECT_EQ(nullptr, object_findregistered(nobox(), sym("regtest_retained")));
}

// Finders, notifiers and attachers race threads that register and unregister the same names:
// an entry read after its name went away would be a use after free in the sanitizer build.
// More finders than processors get preempted at every point of a look-up, so such a read
// does happen when a look-up is unsafe.
TEST_F(Registry, FindsAreSafeWhileOthersUnregister)
{
    constexpr int churners = 2;
    constexpr int names_each = 4;
    constexpr int rounds = 1500;
    // hardware_concurrency may return 0, so the count never falls below 6; with 8 processors it is
    // 24.
    const int finders = 3 * static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    // Row t belongs to churner t, so each object is registered and unregistered by one thread
    // only. Both arrays are filled before the threads start and are only read afterwards.
    t_object *objects[churners][names_each];
    t_symbol *names[churners][names_each];
    for (int t = 0; t < churners; ++t) {
        for (int k = 0; k < names_each; ++k) {
            objects[t][k] = make(thing_class());
            names[t][k] = sym("regtest_race_" + std::to_string(t) + "_" + std::to_string(k));
        }
    }
    t_object *client = make(other_class());
    // All threads wait here until the gate opens, so that early ones do not finish before the last
    // has been created.
    thread_gates::Gate start;
    std::atomic<int> strangers{0};
    std::vector<std::thread> threads;
    {
        // The guard covers the joins as well, since a deadlock in the registry would show up
        // there.
        thread_gates::HangGuard guard("registry race");
        for (int t = 0; t < churners; ++t) {
            threads.emplace_back([&, t] {
                start.wait();
                for (int i = 0; i < rounds; ++i) {
                    // 1500 rounds over 4 names give 375 registrations of each. Every round ends
                    // with an unregister, so no name is left when the thread ends.
                    int k = i % names_each;
                    object_register(gensym("nobox"), names[t][k], objects[t][k]);
                    object_unregister(objects[t][k]);
                }
            });
        }
        for (int f = 0; f < finders; ++f) {
            threads.emplace_back([&] {
                start.wait();
                for (int i = 0; i < rounds / 4; ++i) {
                    for (int t = 0; t < churners; ++t) {
                        for (int k = 0; k < names_each; ++k) {
                            void *found = object_findregistered(gensym("nobox"), names[t][k]);
                            // Null is a fair answer while the name is away. A pointer other than
                            // the object belonging to that name is counted, and found is only
                            // compared, never read through.
                            if (found && found != objects[t][k]) strangers.fetch_add(1);
                            // Called whether or not the object has a name at that moment. The
                            // object itself is valid throughout, because no object is freed before
                            // the joins.
                            object_notify(objects[t][k], gensym("ping"), nullptr);
                        }
                    }
                }
            });
        }
        threads.emplace_back([&] {
            start.wait();
            for (int i = 0; i < rounds; ++i) {
                // The two remainders move together: the pairs are 0 0, 1 1, 0 2, 1 3, and then
                // they repeat.
                t_symbol *name = names[i % churners][i % names_each];
                // The results are ignored, because the name may vanish before or between the two
                // calls and either outcome is correct.
                object_attach(gensym("nobox"), name, client);
                object_detach(gensym("nobox"), name, client);
            }
        });
        start.open();
        for (std::thread &thread : threads) thread.join();
    }
    EXPECT_EQ(0, strangers.load());
    for (int t = 0; t < churners; ++t) {
        for (int k = 0; k < names_each; ++k) {
            EXPECT_EQ(nullptr, object_findregistered(nobox(), names[t][k]));
            // No holder is left after the race, so one freeobject must free the object. A count
            // left too high by a lost update would keep it alive and fail the next check.
            freeobject(objects[t][k]);
            EXPECT_TRUE(was_freed(objects[t][k]));
        }
    }
    freeobject(client);
}

}  // namespace

}  // namespace registry_test
}  // namespace
