// SPDX-License-Identifier: GPL-3.0-or-later
/* HTTP requests described by dictionaries, against a loopback server: what goes on the wire
   (parameters in key order, POST with its content type), what comes back (text, headers, the
   server's own status, 0 without a response), the receiver's method and the message thread,
   a busy request, a receiver freed first, addresses of other schemes, a response over the
   size limit and a free while the server stalls. */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "hosting/connections/jurl_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/http_server.h"
#include "support/test_class.h"
#include "tests/hosting/connections/connection_test_support.h"
#include "tests/hosting/connections/message_loop.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {
namespace jurl_test {

using connection_test::ObjectPtr;

using message_loop::hang_guard_ms;
using message_loop::pump_until;
using Jurl = message_loop::Test;

// One record per call. The text and the header value are copied into strings during the call, so
// they can be read after the sender is done with them; from stays a plain pointer, used only for
// comparison.
struct Heard {
    std::string method;
    std::string text;
    std::string connection;  // from the header table
    // Starts at -1 because 0 is a real value here: it is what the receiver hears when no response
    // came.
    t_atom_long status = -1;
    bool on_message_thread = false;
    t_object *from = nullptr;
};

// ob has to stay the first member, since make_receiver casts the t_object pointer straight to this
// type. heard is borrowed: the tests declare the vector before the receiver, so it is destroyed
// after it.
struct UrlReceiver {
    t_object ob;
    std::vector<Heard> *heard;
};

// Shared body of both methods. The method name is passed in by the handler, because nothing in the
// arguments tells which name the call came under.
void url_receiver_record(UrlReceiver *x, const char *method, t_object *from, const char *text,
                         t_hashtab *headers, t_atom_long status)
{
    Heard h;
    h.method = method;
    // A null text is kept apart from an empty one: NoResponseGivesStatusZeroAndEmptyText expects
    // "" and would fail on "<null>".
    h.text = text ? text : "<null>";
    t_symbol *connection = nullptr;
    // The lookup gives 0 when the key was found. Without a table, without the header or with a
    // null symbol, connection stays an empty string.
    if (headers && hashtab_lookupsym(headers, gensym("Connection"), &connection) == 0 &&
        connection)
        h.connection = connection->s_name;
    h.status = status;
    // Has to be asked during the call, as the thread can't be told from the record later.
    h.on_message_thread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    h.from = from;
    // Nothing locks the vector, unlike a receiver called from a reader thread: this relies on the
    // call coming on the thread that runs the message loop and then reads the records.
    if (x->heard) x->heard->push_back(h);
}

// The name called when the dictionary has no receiver_method.
void *url_receiver_response(UrlReceiver *x, t_object *from, const char *text,
                            t_hashtab *headers, t_atom_long status) noexcept
{
    url_receiver_record(x, "response", from, text, headers, status);
    return nullptr;
}

// Same arguments as above under another name, so a record shows whether receiver_method was
// followed.
void *url_receiver_got(UrlReceiver *x, t_object *from, const char *text, t_hashtab *headers,
                       t_atom_long status) noexcept
{
    url_receiver_record(x, "got", from, text, headers, status);
    return nullptr;
}

t_class *url_receiver_class()
{
    // A function-local static: the class is made on the first call and shared by every receiver
    // after it.
    static t_class *c = test_class_new("zol_test_url_receiver", sizeof(UrlReceiver),
                                       [](t_class *m) {
        class_addmethod(m, as_method(url_receiver_response), "response", ZOL_ARG_CANT, 0);
        class_addmethod(m, as_method(url_receiver_got), "got", ZOL_ARG_CANT, 0);
    });
    return c;
}

ObjectPtr make_receiver(std::vector<Heard> *heard)
{
    ObjectPtr r(static_cast<t_object *>(object_alloc(url_receiver_class())));
    // Set before the receiver is handed out, so no call can come in while the pointer is still
    // unset.
    reinterpret_cast<UrlReceiver *>(r.get())->heard = heard;
    return r;
}

ObjectPtr make_dictionary()
{
    // The result owns the dictionary and frees it at the end of its scope, unless release() hands
    // it to another owner first.
    return ObjectPtr(reinterpret_cast<t_object *>(dictionary_new()));
}

// Only a typed view of the pointer; d keeps the ownership.
t_dictionary *dict(const ObjectPtr &d)
{
    return reinterpret_cast<t_dictionary *>(d.get());
}

void set_url(const ObjectPtr &d, const std::string &url)
{
    // Stored as a symbol. Another type under this key is refused, as the number 7 in
    // BadDictionariesAreRefused shows.
    dictionary_appendsym(dict(d), gensym("url"), gensym(url.c_str()));
}

// The dictionary only refers to the receiver: the test frees it.
void add_receiver(const ObjectPtr &d, const ObjectPtr &receiver)
{
    dictionary_appendobject_flags(dict(d), gensym("receiver"), receiver.get(), ZOL_OBJ_FLAG_REF);
}

// The synchronous answer, "<null>" when none was given.
std::string ask(t_object *jurl, const ObjectPtr &d)
{
    // Starts as a non-null marker, so "<null>" can only come from the method having stored a null
    // itself, not from the variable being left as it was.
    char *answer = reinterpret_cast<char *>(1);
    object_method(jurl, gensym("dictionary"), d.get(), &answer);
    if (!answer) return "<null>";
    std::string text = answer;
    // The answer's memory belongs to the caller, so it is freed here once the text has been
    // copied.
    sysmem_freeptr(answer);
    return text;
}

// A null in place of the answer's address asks for the asynchronous form: the call returns without
// a text, and the result reaches the receiver through the message loop.
void ask_async(t_object *jurl, const ObjectPtr &d)
{
    object_method(jurl, gensym("dictionary"), d.get(), nullptr);
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(Jurl, TheDictionaryShapesTheRequest)
{
    // fill adds to a dictionary that already holds the url. present and absent are searched for in
    // the whole request, so they can name a header or a piece of the body.
    struct Case {
        const char *name;
        std::function<void(const ObjectPtr &)> fill;
        const char *request_line;
        std::vector<std::string> present;  // in the request, headers and body
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"params in key order",
         [](const ObjectPtr &d) {
             ObjectPtr p = make_dictionary();
             dictionary_appendlong(dict(p), gensym("a"), 1);
             dictionary_appendsym(dict(p), gensym("b"), gensym("two"));
             // release() gives the inner dictionary to the outer one; if p kept it, it would be
             // freed twice.
             dictionary_appenddictionary(dict(d), gensym("params"), p.release());
         },
         "GET /x?a=1&b=two HTTP/1.1", {}, {"Content-Type"}},
        {"post data takes the json default",
         [](const ObjectPtr &d) {
             // Post data by itself turns the GET into a POST. The blank line in the expected text
             // pins the body to the place right after the headers.
             dictionary_appendstring(dict(d), gensym("postdata"), "{\"k\": 1}");
         },
         "POST /x HTTP/1.1", {"Content-Type: application/json\r\n", "\r\n\r\n{\"k\": 1}"}, {}},
        {"an empty type is the default too",
         [](const ObjectPtr &d) {
             dictionary_appendstring(dict(d), gensym("postdata"), "z");
             dictionary_appendstring(dict(d), gensym("postdatamimetype"), "");
         },
         "POST /x HTTP/1.1", {"Content-Type: application/json\r\n"}, {}},
        {"post data with its own type",
         [](const ObjectPtr &d) {
             // "json" must be absent, which shows that the given type replaces the default instead
             // of being sent beside it.
             dictionary_appendstring(dict(d), gensym("postdata"), "a=b");
             dictionary_appendstring(dict(d), gensym("postdatamimetype"), "text/plain");
         },
         "POST /x HTTP/1.1", {"Content-Type: text/plain\r\n", "\r\n\r\na=b"}, {"json"}},
        {"a time-out alone changes nothing sent",
         [](const ObjectPtr &d) { dictionary_appendlong(dict(d), gensym("timeout"), 4000); },
         "GET /x HTTP/1.1", {}, {"Content-Type"}},
    };
    // One jurl serves all cases in turn. Each request is synchronous, so it has finished before
    // the next one begins.
    connection_test::ObjectPtr jurl = connection_test::make("jurl");
    ASSERT_NE(nullptr, jurl);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so its list holds this case's request alone.
        HttpServer server;
        server.answer(200, "body of x");
        ObjectPtr d = make_dictionary();
        set_url(d, server.url("/x"));
        c.fill(d);
        EXPECT_EQ("body of x", ask(jurl.get(), d));
        const auto requests = server.requests();
        ASSERT_EQ(1u, requests.size());
        // Position 0 together with the line end makes this a match of the whole first line: "GET
        // /x HTTP/1.1" would not pass for a request to "/x?a=1&b=two".
        EXPECT_EQ(0u, requests[0].find(std::string(c.request_line) + "\r\n")) << requests[0];
        for (const std::string &p : c.present)
            EXPECT_TRUE(contains(requests[0], p)) << p << " in " << requests[0];
        for (const std::string &a : c.absent) EXPECT_FALSE(contains(requests[0], a)) << a;
    }
}

// An error status is delivered like a success, with its own number and body. The 500 case has an
// empty body, so only the status tells it from a request without a response.
TEST_F(Jurl, TheReceiverHearsTextHeadersAndTheRealStatus)
{
    struct Case {
        int status;
        const char *body;
        const char *method;  // receiver_method, null for none
        const char *heard_method;
    };
    const Case cases[] = {
        {200, "hello", nullptr, "response"},
        {404, "not here", "got", "got"},
        {500, "", nullptr, "response"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        HttpServer server;
        server.answer(c.status, c.body);
        std::vector<Heard> heard;
        ObjectPtr receiver = make_receiver(&heard);
        ObjectPtr jurl = connection_test::make("jurl");
        ObjectPtr d = make_dictionary();
        set_url(d, server.url("/r"));
        add_receiver(d, receiver);
        if (c.method) dictionary_appendstring(dict(d), gensym("receiver_method"), c.method);
        ask_async(jurl.get(), d);
        // Delivery needs the message loop: without pumping, heard would stay empty.
        ASSERT_TRUE(pump_until([&] { return !heard.empty(); }));
        ASSERT_EQ(1u, heard.size());
        EXPECT_EQ(c.heard_method, heard[0].method);
        EXPECT_EQ(c.body, heard[0].text);
        EXPECT_EQ(c.status, heard[0].status);
        EXPECT_EQ("close", heard[0].connection);
        EXPECT_TRUE(heard[0].on_message_thread);
        EXPECT_EQ(jurl.get(), heard[0].from);
    }
}

TEST_F(Jurl, NoResponseGivesStatusZeroAndEmptyText)
{
    std::vector<Heard> heard;
    ObjectPtr receiver = make_receiver(&heard);
    ObjectPtr jurl = connection_test::make("jurl");
    ObjectPtr d = make_dictionary();
    // A port that was just free, so the connection attempt finds no listener.
    const int closed = connection_test::free_port();
    set_url(d, "http://127.0.0.1:" + std::to_string(closed) + "/none");
    EXPECT_EQ("<null>", ask(jurl.get(), d));  // synchronously: no answer
    // Added only now: the same failure gives a null answer to the synchronous caller, but a call
    // with empty text and status 0 to a receiver.
    add_receiver(d, receiver);
    ask_async(jurl.get(), d);
    ASSERT_TRUE(pump_until([&] { return !heard.empty(); }));
    EXPECT_EQ("", heard[0].text);
    EXPECT_EQ(0, heard[0].status);
    EXPECT_EQ("", heard[0].connection);
}

TEST_F(Jurl, ASecondRequestWhileBusyChangesNothing)
{
    HttpServer server;
    server.answer(200, "slow");
    // Set before the request is made, so the first one is sure to be still open when the second is
    // asked for.
    server.stall(true);
    std::vector<Heard> heard;
    ObjectPtr receiver = make_receiver(&heard);
    ObjectPtr jurl = connection_test::make("jurl");
    ObjectPtr d = make_dictionary();
    set_url(d, server.url("/first"));
    add_receiver(d, receiver);
    ask_async(jurl.get(), d);
    // Once the server has seen the path, the request is under way and the jurl is busy beyond
    // doubt.
    ASSERT_TRUE(pump_until([&] { return server.paths().size() == 1; }));
    ConsoleCapture console;
    ObjectPtr second = make_dictionary();
    set_url(second, server.url("/second"));
    EXPECT_EQ("<null>", ask(jurl.get(), second));
    EXPECT_EQ(1u, console.count("url is busy"));
    // The refused request never got as far as the server.
    EXPECT_EQ(std::vector<std::string>{"/first"}, server.paths());
    EXPECT_TRUE(heard.empty());
    jurl.reset();  // ends the stalled request
}

// Whether the jurl's request thread has ended: a dictionary without url is refused as busy
// until then.
bool request_ended(t_object *jurl)
{
    // A fresh capture per probe, so the count covers this probe's messages only and not those of
    // earlier polls.
    ConsoleCapture console;
    ObjectPtr probe = make_dictionary();
    // The probe sends nothing in either state, which is why it can be repeated without adding to
    // the server's paths.
    ask_async(jurl, probe);
    return console.count("dictionary: no url") == 1;
}

TEST_F(Jurl, ReceiverFreedFirstHearsNothingAndTheJurlStaysItsCreators)
{
    HttpServer server;
    server.answer(200, "late");
    std::vector<Heard> heard;
    ObjectPtr receiver = make_receiver(&heard);
    ObjectPtr jurl = connection_test::make("jurl");
    ObjectPtr d = make_dictionary();
    set_url(d, server.url("/late"));
    add_receiver(d, receiver);
    ask_async(jurl.get(), d);
    receiver.reset();  // before the answer can be delivered: the loop has not run
    ASSERT_TRUE(pump_until([&] { return request_ended(jurl.get()); }));
    // The request thread has ended, so whatever it queued for the message thread is ahead of this
    // marker. Once the marker has run, an empty heard means the delivery was dropped and is not
    // just late.
    bool marker = false;
    juce::MessageManager::callAsync([&marker] { marker = true; });
    ASSERT_TRUE(pump_until([&] { return marker; }));
    EXPECT_TRUE(heard.empty());
    // Still alive and working; freed once, below, by its creator.
    ObjectPtr next = make_dictionary();
    set_url(next, server.url("/next"));
    // The server gives its one set answer for any path, hence "late" for "/next" as well.
    EXPECT_EQ("late", ask(jurl.get(), next));
    // Exactly two paths: the probes left no trace here.
    EXPECT_EQ((std::vector<std::string>{"/late", "/next"}), server.paths());
}

TEST_F(Jurl, BadDictionariesAreRefused)
{
    struct Case {
        const char *name;
        std::function<void(const ObjectPtr &)> fill;
        const char *message;
    };
    // The number under url gets the address message, not "no url": the key is there, but its value
    // is no http address.
    const Case cases[] = {
        {"no url", [](const ObjectPtr &) {}, "dictionary: no url"},
        {"file address", [](const ObjectPtr &d) { set_url(d, "file:///etc/passwd"); },
         "dictionary: only http and https addresses are opened"},
        {"ftp address", [](const ObjectPtr &d) { set_url(d, "ftp://127.0.0.1/x"); },
         "dictionary: only http and https addresses are opened"},
        {"url not a symbol",
         [](const ObjectPtr &d) { dictionary_appendlong(dict(d), gensym("url"), 7); },
         "dictionary: only http and https addresses are opened"},
    };
    // Shared by all cases, so a refusal must leave it ready for the next dictionary; a jurl left
    // busy would give another message.
    ObjectPtr jurl = connection_test::make("jurl");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ObjectPtr d = make_dictionary();
        c.fill(d);
        ConsoleCapture console;
        EXPECT_EQ("<null>", ask(jurl.get(), d));
        EXPECT_EQ(1u, console.count(c.message)) << console.joined();
    }
}

TEST_F(Jurl, AResponseOverTheLimitIsDropped)
{
    HttpServer server;
    // 100,000,000 bytes against a limit of 64 MiB, which is 67,108,864.
    server.answer(200, std::string(100000000, 'x'));  // 100 MB, announced
    ObjectPtr jurl = connection_test::make("jurl");
    ObjectPtr d = make_dictionary();
    set_url(d, server.url("/huge"));
    ConsoleCapture console;
    EXPECT_EQ("<null>", ask(jurl.get(), d));
    bool posted = false;
    // Looks for a part of the line, so the rest of the message's wording is left open.
    for (const CapturedLine &line : console.lines())
        posted = posted || contains(line.text, "larger than 64 MiB");
    EXPECT_TRUE(posted) << console.joined();
}

TEST_F(Jurl, FreeingDuringAStalledRequestEndsIt)
{
    HttpServer server;
    server.answer(200, "never all");
    server.stall(true);
    std::vector<Heard> heard;
    ObjectPtr receiver = make_receiver(&heard);
    ObjectPtr jurl = connection_test::make("jurl");
    ObjectPtr d = make_dictionary();
    set_url(d, server.url("/stall"));
    add_receiver(d, receiver);
    ask_async(jurl.get(), d);
    // Makes sure the free below meets a request that is really stalled, not one that has yet to
    // start.
    ASSERT_TRUE(pump_until([&] { return server.paths().size() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    // Only the free is timed. It has to end the request by itself, as the server never finishes
    // its answer.
    jurl.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(hang_guard_ms));
    bool marker = false;
    // Runs after anything queued before the jurl was freed, so the check below also covers a
    // delivery that was already waiting.
    juce::MessageManager::callAsync([&marker] { marker = true; });
    ASSERT_TRUE(pump_until([&] { return marker; }));
    EXPECT_TRUE(heard.empty());
}

}  // namespace jurl_test
}  // namespace
