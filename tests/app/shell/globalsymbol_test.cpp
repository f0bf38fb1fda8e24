// SPDX-License-Identifier: GPL-3.0-or-later
/* Global symbols: references before and after a bind, the notices referencing objects get,
   entries going away when nothing refers to them or is bound, the class conflict of keys that
   join to the same text, and symbol objects. */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/shell/globalsymbol_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "tests/support/console_capture.h"

namespace {
namespace globalsymbol_test {

// A notice as the client got it. The text is copied; the pointers are only compared, so a record
// may outlast the objects it names.
struct Notice {
    t_object *client;
    std::string message;
    void *data;
};
// Shared by the tests in this file. There is no fixture to empty it, so a test that counts notices
// clears it first; otherwise a new object at a reused address could match an old record.
std::vector<Notice> notices;

// The notify method of the test classes. It keeps only the messages under test, so other notices
// an object may get do not upset the counts. rfind with position 0 can match only at the start,
// which makes it a prefix test.
void client_notify(t_object *x, t_symbol *, t_symbol *message, void *, void *data)
{
    std::string text = message->s_name;
    if (text.rfind("globalsymbol_", 0) == 0 || text == "free" || text == "gs_custom")
        notices.push_back({x, text, data});
}

// Returns one class per name however often it is asked, so cases that share a class name also
// share the class. The lookup with [] inserts a null for a new name; that null falls through to
// the creation below and is then overwritten.
t_class *make_class(const char *name)
{
    static std::map<std::string, t_class *> made;
    if (t_class *known = made[name]) return known;
    t_class *c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(client_notify), "notify", ZOL_ARG_CANT, ZOL_ARG_NOTHING);
    // Registered under "nobox", as these classes have no box of their own.
    class_register(gensym("nobox"), c);
    made[name] = c;
    return c;
}

// Keeps the class in a static, so later calls skip the map lookup.
t_class *client_class()
{
    static t_class *c = make_class("zol_gs_client");
    return c;
}

// The caller owns the result: nothing here frees it at the end of a test, so each test ends with
// its own object_free calls.
t_object *make(t_class *c)
{
    return static_cast<t_object *>(object_alloc(c));
}

TEST(GlobalSymbol, ReferenceBeforeBindHearsTheBinding)
{
    notices.clear();
    t_object *client = make(client_class());
    t_object *server = make(client_class());
    // The call does two things: it returns the bound object, null so far, and attaches client to
    // the entry so that it hears later changes. The class name given is that of the object
    // expected to be bound.
    EXPECT_EQ(nullptr, globalsymbol_reference(client, "gs_one", "zol_gs_client"));
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(server, "gs_one", 0));
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(client, notices[0].client);
    EXPECT_EQ("globalsymbol_binding", notices[0].message);
    // The notice carries the object being bound, so a client need not look it up again.
    EXPECT_EQ(server, notices[0].data);
    // Referencing again returns the object now bound and counts as a second reference, which has
    // to be given back as well.
    EXPECT_EQ(server, globalsymbol_reference(client, "gs_one", "zol_gs_client"));

    globalsymbol_unbind(server, "gs_one", 0);
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ("globalsymbol_unbinding", notices.back().message);
    // Two references: the entry outlives the unbind and the first dereference.
    EXPECT_EQ(nullptr, globalsymbol_reference(nullptr, "gs_one", "zol_gs_client"));
    globalsymbol_dereference(client, "gs_one", "zol_gs_client");
    globalsymbol_dereference(client, "gs_one", "zol_gs_client");
    // Gives back the reference taken without a client; together with the two of client, all three
    // are returned.
    globalsymbol_dereference(nullptr, "gs_one", "zol_gs_client");
    object_free(client);
    object_free(server);
}

TEST(GlobalSymbol, BindAndUnbindWithoutReferencesFreesTheEntry)
{
    notices.clear();
    t_object *server = make(client_class());
    t_object *client = make(client_class());
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(server, "gs_two", 0));
    EXPECT_TRUE(notices.empty());  // nobody attached yet
    // No reference was taken, so removing the binding leaves the entry with no reason to exist.
    globalsymbol_unbind(server, "gs_two", 0);
    // A fresh entry: nothing bound.
    EXPECT_EQ(nullptr, globalsymbol_reference(client, "gs_two", "zol_gs_client"));
    globalsymbol_dereference(client, "gs_two", "zol_gs_client");
    EXPECT_EQ(ZOL_ERR_GENERIC, globalsymbol_bind(server, "", 0));
    EXPECT_EQ(nullptr, globalsymbol_reference(client, "", "zol_gs_client"));
    object_free(server);
    object_free(client);
}

// Matches text and receiver together, since the notices of all clients share one list. The
// comparison adds 0 or 1 for each record.
size_t count_of(const char *message, t_object *client)
{
    size_t n = 0;
    for (const Notice &notice : notices) n += notice.message == message && notice.client == client;
    return n;
}

// The entry lives while something refers to it: its attached objects hear "free" only when the
// last reference goes.
TEST(GlobalSymbol, TheLastDereferenceFreesTheEntry)
{
    notices.clear();
    t_object *client = make(client_class());
    EXPECT_EQ(nullptr, globalsymbol_reference(client, "gs_refs", "zol_gs_client"));
    // A reference without a client raises the count to 2 but attaches nobody.
    EXPECT_EQ(nullptr, globalsymbol_reference(nullptr, "gs_refs", "zol_gs_client"));
    // Count 2 to 1: the entry stays, so client must not hear "free" yet.
    globalsymbol_dereference(nullptr, "gs_refs", "zol_gs_client");
    EXPECT_EQ(0u, count_of("free", client));
    globalsymbol_dereference(client, "gs_refs", "zol_gs_client");
    // Count 1 to 0 with nothing bound. This is checked before object_free, so the "free" recorded
    // here comes from the entry and not from the end of the client.
    EXPECT_EQ(1u, count_of("free", client));
    object_free(client);
}

// Dereferences beyond the references leave the count at 0, so the unbind that leaves nothing
// bound still frees the entry.
TEST(GlobalSymbol, ExtraDereferencesDoNotKeepTheEntry)
{
    notices.clear();
    t_object *server = make(client_class());
    t_object *watcher = make(client_class());
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(server, "gs_extra", 0));
    EXPECT_EQ(server, globalsymbol_reference(watcher, "gs_extra", "zol_gs_client"));
    // Three dereferences against one reference: the count goes 1, 0, 0, 0 and not down to -2.
    for (int i = 0; i < 3; ++i) globalsymbol_dereference(nullptr, "gs_extra", "zol_gs_client");
    EXPECT_EQ(0u, count_of("free", watcher));  // still bound
    globalsymbol_unbind(server, "gs_extra", 0);
    EXPECT_EQ(1u, count_of("globalsymbol_unbinding", watcher));
    // The watcher never dereferenced for itself, so it is still attached and hears the unbinding
    // and the end of the entry, once each.
    EXPECT_EQ(1u, count_of("free", watcher));
    object_free(server);
    object_free(watcher);
}

TEST(GlobalSymbol, AnyObjectOfTheClassMayUnbind)
{
    notices.clear();
    t_object *server = make(client_class());
    t_object *other = make(client_class());
    t_object *watcher = make(client_class());
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(server, "gs_any", 0));
    EXPECT_EQ(server, globalsymbol_reference(watcher, "gs_any", "zol_gs_client"));
    // other was never bound. Only its class counts: with the name it picks the entry, and whatever
    // is bound there is released.
    globalsymbol_unbind(other, "gs_any", 0);
    ASSERT_EQ(1u, count_of("globalsymbol_unbinding", watcher));
    // The notice carries the object passed to the unbind, not the one that had been bound, so a
    // client cannot take data for the object it held.
    EXPECT_EQ(other, notices.back().data);
    EXPECT_EQ(nullptr, globalsymbol_reference(nullptr, "gs_any", "zol_gs_client"));
    // The binding is gone, so these two dereferences bring the count to 0 and end the entry.
    globalsymbol_dereference(nullptr, "gs_any", "zol_gs_client");
    globalsymbol_dereference(watcher, "gs_any", "zol_gs_client");
    object_free(server);
    object_free(other);
    object_free(watcher);
}

TEST(GlobalSymbol, NotifyReachesTheAttachedObjectsOfTheSenderClass)
{
    notices.clear();
    t_object *watcher = make(client_class());
    t_object *sender = make(client_class());
    t_object *stranger = make(make_class("gs_stranger"));
    int data = 0;
    globalsymbol_reference(watcher, "gs_note", "zol_gs_client");
    // The entry is looked up by name and the sender's class. The watcher is attached under
    // "zol_gs_client", so a sender of class "gs_stranger" finds no one under the same name.
    globalsymbol_notify(stranger, "gs_note", gensym("gs_custom"), &data);  // its own class: none
    globalsymbol_notify(sender, "", gensym("gs_custom"), &data);
    // Without a sender there is no class to look up, so nothing is sent.
    globalsymbol_notify(nullptr, "gs_note", gensym("gs_custom"), &data);
    EXPECT_EQ(0u, count_of("gs_custom", watcher));
    // The sender itself is neither bound nor attached; being of the right class is enough.
    globalsymbol_notify(sender, "gs_note", gensym("gs_custom"), &data);
    ASSERT_EQ(1u, count_of("gs_custom", watcher));
    EXPECT_EQ(&data, notices.back().data);
    globalsymbol_dereference(watcher, "gs_note", "zol_gs_client");
    object_free(watcher);
    object_free(sender);
    object_free(stranger);
}

// A client that calls back in from its notice on the same thread: the lock is re-entrant.
void *seen_from_notice = nullptr;
// Runs inside globalsymbol_bind, while the lock is held. A lock that did not admit its own thread
// again would hang here. The symbol is compared by address, which works because gensym returns the
// same symbol for the same text.
void reentrant_notify(t_object *, t_symbol *, t_symbol *message, void *, void *)
{
    if (message == gensym("globalsymbol_binding")) {
        seen_from_notice = globalsymbol_reference(nullptr, "gs_again", "zol_gs_client");
        // Gives back the reference just taken, so the count the test body relies on is unchanged.
        globalsymbol_dereference(nullptr, "gs_again", "zol_gs_client");
    }
}

TEST(GlobalSymbol, AClientMayCallBackFromItsNotice)
{
    // Needs its own class because its notify method differs from the recording one. The static
    // runs the lambda once, so the class is registered a single time.
    static t_class *c = [] {
        t_class *made = class_new("gs_reentrant", nullptr, nullptr, sizeof(t_object), nullptr,
                                  ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(reentrant_notify), "notify", ZOL_ARG_CANT,
                        ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), made);
        return made;
    }();
    seen_from_notice = nullptr;
    t_object *client = make(c);
    t_object *server = make(client_class());
    // The client is of class "gs_reentrant", yet it names "zol_gs_client": the class in a
    // reference describes the bound object, not the one that listens.
    globalsymbol_reference(client, "gs_again", "zol_gs_client");
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(server, "gs_again", 0));
    // The object must already be in its place when the notice goes out, or the nested reference
    // would have returned null.
    EXPECT_EQ(server, seen_from_notice);
    globalsymbol_unbind(server, "gs_again", 0);
    globalsymbol_dereference(client, "gs_again", "zol_gs_client");
    object_free(client);
    object_free(server);
}

// Two pairs whose texts join to one "<name>_<class>" text, and one name under two classes: each
// pair is its own entry, so nothing is refused and each reference finds its own object.
TEST(GlobalSymbol, EachNameAndClassPairIsItsOwnEntry)
{
    // Two name and class pairs that must not meet in one entry. The class names serve twice, to
    // make the object's class and as the text given to the reference.
    struct Case {
        const char *name_a;
        const char *class_a;
        const char *name_b;
        const char *class_b;
    };
    const Case cases[] = {
        {"gs_a_b", "c", "gs_a", "b_c"},           // "gs_a_b_c" both ways
        {"gs_same", "c", "gs_same", "b_c"},       // one name, two classes
        {"gs_x", "zol_gs_client", "gs_x", "c"},   // the same again with other classes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name_a) + "/" + c.class_a + " vs " + c.name_b + "/" + c.class_b);
        // Made afresh in each round, so a line printed in one case cannot fail the next.
        ConsoleCapture capture;
        t_object *first = make(make_class(c.class_a));
        t_object *second = make(make_class(c.class_b));
        EXPECT_EQ(ZOL_ERR_NONE, globalsymbol_bind(first, c.name_a, 0));
        EXPECT_EQ(ZOL_ERR_NONE, globalsymbol_bind(second, c.name_b, 0));
        EXPECT_EQ(first, globalsymbol_reference(nullptr, c.name_a, c.class_a));
        EXPECT_EQ(second, globalsymbol_reference(nullptr, c.name_b, c.class_b));
        EXPECT_TRUE(capture.lines().empty()) << capture.joined();  // no "already bound" error
        globalsymbol_dereference(nullptr, c.name_a, c.class_a);
        globalsymbol_dereference(nullptr, c.name_b, c.class_b);
        globalsymbol_unbind(first, c.name_a, 0);
        // Ending the first pair must leave the second bound; if both shared an entry, this would
        // return null.
        EXPECT_EQ(second, globalsymbol_reference(nullptr, c.name_b, c.class_b));
        globalsymbol_dereference(nullptr, c.name_b, c.class_b);
        globalsymbol_unbind(second, c.name_b, 0);
        object_free(first);
        object_free(second);
    }
}

// Names beyond any fixed key buffer keep apart when they differ only at their end.
TEST(GlobalSymbol, LongNamesDifferingAtTheEndAreApart)
{
    // Both names have 3000 characters and agree in the first 2999. A key cut short anywhere would
    // send both binds to one entry, as the class is the same, and the references below could not
    // tell a from b.
    std::string one(3000, 'n');
    std::string two = one;
    two.back() = 'm';
    t_object *a = make(client_class());
    t_object *b = make(client_class());
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(a, one.c_str(), 0));
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(b, two.c_str(), 0));
    EXPECT_EQ(a, globalsymbol_reference(nullptr, one.c_str(), "zol_gs_client"));
    EXPECT_EQ(b, globalsymbol_reference(nullptr, two.c_str(), "zol_gs_client"));
    globalsymbol_dereference(nullptr, one.c_str(), "zol_gs_client");
    globalsymbol_dereference(nullptr, two.c_str(), "zol_gs_client");
    globalsymbol_unbind(a, one.c_str(), 0);
    globalsymbol_unbind(b, two.c_str(), 0);
    object_free(a);
    object_free(b);
}

TEST(GlobalSymbol, SymbolObjects)
{
    // A null symbol is accepted: the object gets a real symbol in sym, so code that reads it need
    // not check for null.
    t_symobject *empty = symobject_new(nullptr);
    t_symobject *named = symobject_new(gensym("here"));
    ASSERT_TRUE(empty && named);
    EXPECT_EQ(gensym(""), empty->sym);
    EXPECT_EQ(0, named->flags);
    EXPECT_EQ(nullptr, named->thing);
    // Answers 1 or 0 by comparing the object's symbol with the one given; a null object is simply
    // no match.
    EXPECT_EQ(1, symobject_linklist_match(named, gensym("here")));
    EXPECT_EQ(0, symobject_linklist_match(named, gensym("there")));
    EXPECT_EQ(0, symobject_linklist_match(nullptr, gensym("here")));
    object_free(empty);
    object_free(named);
}

}  // namespace globalsymbol_test
}  // namespace
