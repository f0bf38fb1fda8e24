// SPDX-License-Identifier: GPL-3.0-or-later
/* Named connections: servers and clients in either order, the notices clients hear, deleting
   servers and clients, class refusals, clients that cannot take a message, and clients deleted
   and added again (which must never loop the chain). */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_connection.h"

namespace {
namespace connection_test {

// ob has to stay the first member: the tests cast what object_alloc returns to Client *, hand
// &x->ob to the connection calls, and get the same address back in the handlers as a Client *. The
// chain link lives inside the client, so a client must leave its connection before its memory goes
// away.
struct Client {
    t_object ob;
    void *next; /* successor in the connection's chain */
};

// One delivered message, with the addresses exactly as the handler got them. They are only
// compared, never followed, so a record may outlive its objects.
struct Heard {
    void *client;
    std::string message;
    void *server;
    void *argument;
};
// Global because the handlers are plain functions with no way to reach the fixture. Records stand
// in order of delivery, which several tests rely on by index. SetUp empties it between tests.
std::vector<Heard> heard;

// The link callback given to connection_client. It hands out the address of next through link, so
// the chain can be rewired without knowing the layout of Client, and returns the present
// successor. It casts without a check, so it fits only clients that really are a Client.
void *client_chain(void *client, void ***link)
{
    auto *x = static_cast<Client *>(client);
    *link = &x->next;
    return x->next;
}

// The three handlers share this argument order: client, sending server, untouched argument
// pointer. A mismatch would not be caught at compile time, because as_method hides the type.
void on_freeserver(Client *x, t_object *server, void *argument)
{
    heard.push_back({x, "freeserver", server, argument});
}
void on_newserver(Client *x, t_object *server, void *argument)
{
    heard.push_back({x, "newserver", server, argument});
}
void on_ping(Client *x, t_object *server, void *argument)
{
    heard.push_back({x, "ping", server, argument});
}

// The function-local static builds the class once, on the first call, so later tests reuse it
// instead of adding the methods again.
t_class *client_class()
{
    static t_class *c = test_class_new("zol_conn_client", sizeof(Client), [](t_class *made) {
        class_addmethod(made, as_method(on_freeserver), "freeserver", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(on_newserver), "newserver", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(on_ping), "ping", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Takes the notices but not "ping".
t_class *deaf_class()
{
    static t_class *c = test_class_new("zol_conn_deaf", sizeof(Client), [](t_class *made) {
        class_addmethod(made, as_method(on_freeserver), "freeserver", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(on_newserver), "newserver", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Both classes are made on the first call, whichever name is asked for. Any name but
// "zol_conn_server" yields the second class, so a misspelt name gives a server of the wrong class,
// not an error.
t_class *server_class(const char *name)
{
    static t_class *a = test_class_new("zol_conn_server", sizeof(t_object));
    static t_class *b = test_class_new("zol_conn_other", sizeof(t_object));
    return std::string(name) == "zol_conn_server" ? a : b;
}

// Owns the objects the tests make. Tests take clients and servers out of their connections in the
// body, since TearDown only frees the objects and undoes no connection by name.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { heard.clear(); }
    void TearDown() override
    {
        for (t_object *x : made) object_free(x);
    }
    // The object goes into made, so TearDown frees it; a test that also freed it by hand would
    // free it twice.
    Client *client(t_class *c = client_class())
    {
        auto *x = static_cast<Client *>(object_alloc(c));
        made.push_back(&x->ob);
        return x;
    }
    t_object *server(const char *classname = "zol_conn_server")
    {
        auto *x = static_cast<t_object *>(object_alloc(server_class(classname)));
        made.push_back(x);
        return x;
    }
    // classname is the class the client expects of the server, not its own. The result is the
    // current server, null while there is none, or the pointer value -1 when the server is of
    // another class.
    void *join(Client *x, t_symbol *name, const char *classname = "zol_conn_server")
    {
        return connection_client(&x->ob, name, gensym(classname), client_chain);
    }
    // Filters by address and keeps the order, so a test can check one client without depending on
    // where it stands in the chain.
    std::vector<std::string> heardBy(void *x) const
    {
        std::vector<std::string> out;
        for (const Heard &h : heard) {
            if (h.client == x) out.push_back(h.message);
        }
        return out;
    }
    std::vector<t_object *> made;
};

using Messages = std::vector<std::string>;

TEST_F(ConnectionTest, AClientBeforeTheServerHearsNewServer)
{
    t_symbol *name = gensym("conn_first");
    Client *a = client();
    t_object *s = server();
    // Null means no server yet, but the client is listed all the same; otherwise it could not hear
    // "newserver" below.
    EXPECT_EQ(nullptr, join(a, name));
    connection_server(s, name);
    ASSERT_EQ(Messages{"newserver"}, heardBy(a));
    EXPECT_EQ(s, heard[0].server);
    EXPECT_EQ(nullptr, heard[0].argument);
    Client *b = client();
    EXPECT_EQ(s, join(b, name));  // a later client gets the server at once
    // Clients leave first and the server last. The other way round the remaining clients would
    // hear "freeserver" and the connection would outlive the test.
    connection_delete(&a->ob, name);
    connection_delete(&b->ob, name);
    connection_delete(s, name);
}

TEST_F(ConnectionTest, ASecondServerReplacesTheFirst)
{
    t_symbol *name = gensym("conn_second");
    t_object *first = server();
    t_object *second = server();
    Client *a = client();
    connection_server(first, name);
    EXPECT_EQ(first, join(a, name));
    connection_server(second, name);
    // The old server is announced as gone before the new one is offered, so a client can let go of
    // the first before it takes the second.
    ASSERT_EQ((Messages{"freeserver", "newserver"}), heardBy(a));
    EXPECT_EQ(first, heard[0].server);
    EXPECT_EQ(second, heard[1].server);
    // Only the current server's sends arrive.
    connection_send(first, name, gensym("ping"), nullptr);
    // Still the two notices from the replacement: first lost its right to send when second took
    // the name.
    EXPECT_EQ(2u, heard.size());
    int payload = 0;
    connection_send(second, name, gensym("ping"), &payload);
    ASSERT_EQ(3u, heard.size());
    EXPECT_EQ(&payload, heard[2].argument);
    EXPECT_EQ(second, heard[2].server);
    connection_delete(&a->ob, name);
    // Only second is deleted, because first no longer holds the server slot.
    connection_delete(second, name);
}

TEST_F(ConnectionTest, DeletingTheServerWithClientsKeepsTheConnection)
{
    t_symbol *name = gensym("conn_keep");
    // The connection object hangs on the symbol made of the name plus ".connect"; its s_thing
    // shows whether the connection exists.
    t_symbol *key = gensym("conn_keep.connect");
    t_object *s = server();
    Client *a = client();
    connection_server(s, name);
    join(a, name);
    connection_delete(s, name);
    EXPECT_EQ(Messages{"freeserver"}, heardBy(a));
    // The server slot is empty now, but a is still chained, so the connection object has to stay.
    ASSERT_NE(nullptr, key->s_thing);
    heard.clear();
    t_object *again = server();
    connection_server(again, name);
    EXPECT_EQ(Messages{"newserver"}, heardBy(a));  // no "freeserver" for the empty slot
    connection_delete(&a->ob, name);
    connection_delete(again, name);
    // With the client already gone, deleting the server leaves nothing to keep, and the key is
    // cleared.
    EXPECT_EQ(nullptr, key->s_thing);
}

TEST_F(ConnectionTest, DeletingTheServerWithoutClientsEndsTheConnection)
{
    t_symbol *name = gensym("conn_end");
    t_symbol *key = gensym("conn_end.connect");
    t_object *s = server();
    connection_server(s, name);
    ASSERT_NE(nullptr, key->s_thing);
    connection_delete(s, name);
    EXPECT_EQ(nullptr, key->s_thing);
    connection_delete(s, name);  // nothing left: nothing happens
    // Another object bound to the key is not a connection: it is replaced, never used.
    t_object *stranger = server("zol_conn_other");
    // Plants a foreign object under the key. The send must notice that it is no connection, and
    // the join must put a new connection in its place.
    key->s_thing = stranger;
    connection_send(stranger, name, gensym("ping"), nullptr);
    Client *a = client();
    EXPECT_EQ(nullptr, join(a, name));
    EXPECT_NE(stranger, key->s_thing);
    connection_delete(&a->ob, name);
    ASSERT_NE(nullptr, key->s_thing);  // emptied, the connection stays
    // A connection whose last member was a client is not removed by itself, unlike one whose
    // server leaves last, so the test frees it. Freeing also clears the key.
    object_free(key->s_thing);
    EXPECT_EQ(nullptr, key->s_thing);
}

TEST_F(ConnectionTest, AClientOfAnotherClassIsRefused)
{
    t_symbol *name = gensym("conn_class");
    t_object *s = server();
    Client *a = client();
    Client *b = client();
    connection_server(s, name);
    // The marker -1 keeps a refusal apart from null, which means "joined, no server yet". Client a
    // is not in the chain afterwards, so it needs no delete at the end.
    EXPECT_EQ(reinterpret_cast<void *>(-1), join(a, name, "zol_conn_other"));
    EXPECT_EQ(s, join(b, name));
    connection_send(s, name, gensym("ping"), nullptr);
    EXPECT_TRUE(heardBy(a).empty());  // never joined
    EXPECT_EQ(Messages{"ping"}, heardBy(b));
    connection_delete(&b->ob, name);
    connection_delete(s, name);
}

TEST_F(ConnectionTest, BroadcastSkipsClientsThatCannotTakeTheMessage)
{
    t_symbol *name = gensym("conn_skip");
    t_object *s = server();
    Client *a = client();
    Client *deaf = client(deaf_class());
    // Lives on the stack and never went through object_alloc, so its zeroed ob is not a valid
    // object, while its next field still works as a link.
    Client ghost{};  // readable, but never made as an object
    Client *b = client();
    connection_server(s, name);
    join(a, name);
    join(deaf, name);
    join(&ghost, name);
    // b joins last, behind both the deaf client and the ghost, so its "ping" proves that the
    // broadcast got past the two failures.
    join(b, name);
    ConsoleCapture console;
    connection_send(s, name, gensym("ping"), nullptr);
    EXPECT_EQ(Messages{"ping"}, heardBy(a));
    EXPECT_EQ(Messages{"ping"}, heardBy(b));  // the broadcast went on
    EXPECT_TRUE(heardBy(deaf).empty());
    EXPECT_TRUE(heardBy(&ghost).empty());
    bool corrupt = false, deaf_told = false;
    for (const CapturedLine &line : console.lines()) {
        // The corrupt object cannot be named as the source of the line, so source is null; the
        // deaf client is a valid object and is named.
        if (line.text == "getfn (ping): corrupt object") corrupt = line.source == nullptr;
        if (line.text == "doesn't understand \"ping\"") deaf_told = line.source == &deaf->ob;
    }
    EXPECT_TRUE(corrupt);
    EXPECT_TRUE(deaf_told);
    // The ghost must leave the chain before the function returns, as its link is stack memory.
    connection_delete(&ghost.ob, name);
    connection_delete(&a->ob, name);
    connection_delete(&deaf->ob, name);
    connection_delete(&b->ob, name);
    connection_delete(s, name);
}

// Sends by others and deletes of strangers change nothing.
TEST_F(ConnectionTest, OnlyTheServerSendsAndStrangersAreNotRemoved)
{
    t_symbol *name = gensym("conn_strangers");
    t_object *s = server();
    t_object *impostor = server();
    Client *a = client();
    Client *b = client();
    Client *outside = client();
    connection_server(s, name);
    join(a, name);
    join(b, name);
    connection_send(impostor, name, gensym("ping"), nullptr);
    connection_send(s, gensym("conn_nowhere"), gensym("ping"), nullptr);
    // Covers both sends above, the impostor's and the one to a name without a connection, and
    // shows that joining an existing server sends no notice.
    EXPECT_TRUE(heard.empty());
    connection_delete(&outside->ob, name);
    connection_send(s, name, gensym("ping"), nullptr);
    EXPECT_EQ(Messages{"ping"}, heardBy(a));
    EXPECT_EQ(Messages{"ping"}, heardBy(b));
    connection_delete(&a->ob, name);
    connection_delete(&b->ob, name);
    connection_delete(s, name);
}

// Removing from the front, the middle and the end of the chain, then adding back the removed
// ones, twice over: each client hears a broadcast exactly once and the broadcast ends.
TEST_F(ConnectionTest, ClientsRemovedAndAddedAgainKeepTheChainOpen)
{
    struct Case {
        const char *label;
        int removed;  // index among a, b, c
    };
    const Case cases[] = {{"first", 0}, {"middle", 1}, {"last", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        heard.clear();
        // A name of its own for each case, such as "conn_chain_first", so that no case meets the
        // chain of the one before.
        t_symbol *name = gensym((std::string("conn_chain_") + c.label).c_str());
        t_object *s = server();
        Client *clients[3] = {client(), client(), client()};
        connection_server(s, name);
        for (Client *x : clients) join(x, name);
        connection_delete(&clients[c.removed]->ob, name);
        connection_send(s, name, gensym("ping"), nullptr);
        for (int i = 0; i < 3; ++i) {
            // With removed = 1 the expected counts are 1, 0, 1.
            EXPECT_EQ(i == c.removed ? 0u : 1u, heardBy(clients[i]).size()) << i;
        }
        // A client coming back must not bring its old successor along. In a, b, c with a removed,
        // a stale link from a to b would give b, c, a, b and so on without end.
        join(clients[c.removed], name);
        join(clients[c.removed], name);  // twice: listed once
        join(clients[0], name);          // already listed
        heard.clear();
        connection_send(s, name, gensym("ping"), nullptr);
        // One delivery for each client despite the repeated joins. It is an assertion because
        // back() below needs a non-empty list.
        ASSERT_EQ(3u, heard.size());
        EXPECT_EQ(clients[c.removed], heard.back().client);  // appended at the end
        for (Client *x : clients) connection_delete(&x->ob, name);
        connection_delete(s, name);
    }
}

TEST_F(ConnectionTest, NamesAgreeingInTheirFirst246CharactersShareAKey)
{
    // one and two differ only after character 246, so both lead to the key of 246 k's plus
    // ".connect", 254 characters. The name of 245 characters is cut nowhere and gets its own key.
    std::string stem(246, 'k');
    t_symbol *one = gensym((stem + "one").c_str());
    t_symbol *two = gensym((stem + "two").c_str());
    t_symbol *shorter = gensym(stem.substr(0, 245).c_str());
    t_object *s = server();
    Client *a = client();
    Client *b = client();
    connection_server(s, one);
    EXPECT_EQ(s, join(a, two));
    // Null, not s: the shorter name is a separate connection that has no server.
    EXPECT_EQ(nullptr, join(b, shorter));
    EXPECT_NE(nullptr, gensym((stem + ".connect").c_str())->s_thing);
    connection_delete(&b->ob, shorter);
    connection_delete(&a->ob, two);
    connection_delete(s, one);
    // b was the last member under the shorter name, so that connection stays and is freed here;
    // the shared one ended with its server.
    object_free(gensym((stem.substr(0, 245) + ".connect").c_str())->s_thing);  // emptied
}

TEST_F(ConnectionTest, BadArgumentsAreRefusedSoftly)
{
    t_symbol *name = gensym("conn_bad");
    Client *a = client();
    EXPECT_EQ(nullptr, connection_client(nullptr, name, gensym("x"), client_chain));
    EXPECT_EQ(nullptr, connection_client(&a->ob, nullptr, gensym("x"), client_chain));
    EXPECT_EQ(nullptr, connection_client(&a->ob, name, gensym("x"), nullptr));
    connection_server(nullptr, name);
    connection_send(nullptr, name, gensym("ping"), nullptr);
    connection_delete(nullptr, name);
    connection_delete(&a->ob, nullptr);
    // None of the refused calls left a connection behind, not even the ones with a usable name.
    EXPECT_EQ(nullptr, gensym("conn_bad.connect")->s_thing);
    EXPECT_TRUE(heard.empty());
}

}  // namespace connection_test
}  // namespace
