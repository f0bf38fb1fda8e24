// SPDX-License-Identifier: GPL-3.0-or-later
/* "jurl" and its worker thread. The receiver pointer is read and cleared on the message thread
   only (by the "free" notification and the answer's delivery). A receiver freed before its
   answer came simply hears nothing; the jurl stays its creator's to free. Freeing the jurl
   cancels the open stream, so a stalled server does not hold the free up. */
#include "hosting/connections/jurl_internal.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include <juce_events/juce_events.h>

#include "kernel/object/classes/method_cast.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// How long deleting a worker waits for its thread to end once the stream has been cancelled.
constexpr int jurl_stop_wait_ms = 5000;

// Everything a fetch needs, held by value in const fields, so the worker thread reads its own copy
// and the dictionary need not outlive the call that started it.
struct UrlRequest {
    UrlRequest(const juce::URL &u, bool post, const juce::String &type, int timeout)
        : url(u), use_post(post), mime(type), timeout_ms(timeout)
    {
    }
    const juce::URL url;
    const bool use_post;
    const juce::String mime;
    const int timeout_ms;
};

// Also serves as the failure result: a status of 0 with an empty body and no headers means that no
// response came.
struct UrlResponse {
    juce::MemoryBlock body;
    juce::StringPairArray headers;
    int status = 0;
};

// Stream currently open on some thread, so that a free elsewhere can cancel it.
class OpenStreamSlot {
public:
    void set(juce::WebInputStream *s)
    {
        std::scoped_lock held(lock);
        stream = s;
        // A cancel may come before the worker has opened its stream. The flag remembers it, and
        // the late stream is cancelled here, before it connects.
        if (s && cancelled) s->cancel();
    }
    void cancel()
    {
        std::scoped_lock held(lock);
        cancelled = true;
        // Called with the lock held: set(nullptr) must take the same lock before the stream goes
        // out of scope, so the pointer cannot go stale during this call.
        if (stream) stream->cancel();
    }

private:
    std::mutex lock;
    juce::WebInputStream *stream = nullptr;
    bool cancelled = false;
};

bool jurl_scheme_allowed(const juce::URL &url)
{
    const juce::String scheme = url.getScheme();
    return scheme.equalsIgnoreCase("http") || scheme.equalsIgnoreCase("https");
}

// Opens the request and reads all of it; status stays 0 when no response came.
UrlResponse jurl_perform(const UrlRequest &request, OpenStreamSlot *slot)
{
    UrlResponse out;
    // The false keeps the URL's parameters in the address instead of moving them to the request
    // body.
    juce::WebInputStream stream(request.url, false);
    if (request.use_post) stream.withCustomRequestCommand("POST");
    if (request.mime.isNotEmpty())
        stream.withExtraHeaders("Content-Type: " + request.mime + "\r\n");
    // With 0 nothing is set and the toolkit's own time-out applies.
    if (request.timeout_ms > 0) stream.withConnectionTimeout(request.timeout_ms);
    if (slot) slot->set(&stream);
    const bool opened = stream.connect(nullptr) && !stream.isError();
    if (opened) {
        out.status = stream.getStatusCode();
        out.headers = stream.getResponseHeaders();
        // A length announced over the limit is refused before anything is read.
        bool over = stream.getTotalLength() > juce::int64(jurl_response_limit);
        char chunk[65536];
        while (!over) {
            const int got = stream.read(chunk, int(sizeof chunk));
            if (got <= 0) break;
            // Tested before appending, so the body never grows past the limit: a body of exactly
            // the limit is kept, one byte more drops it all. This also covers servers that
            // announce no length, for which the total is -1 and passes the first test.
            over = out.body.getSize() + size_t(got) > jurl_response_limit;
            if (!over) out.body.append(chunk, size_t(got));
        }
        if (over) {
            error("jurl: response from %s larger than %d MiB, dropped",
                  request.url.toString(false).toRawUTF8(), int(jurl_response_limit >> 20));
            // Only the body is dropped. Status and headers stay, so the receiver can see a
            // successful status with an empty text.
            out.body.reset();
        }
    }
    // The stream lives on this stack frame, so it must leave the slot before the function returns.
    if (slot) slot->set(nullptr);
    return out;
}

class HTTPResponseMessage : public juce::Message {
public:
    explicit HTTPResponseMessage(UrlResponse r) : response(std::move(r)) {}
    UrlResponse response;
};

// One background fetch: run() works on the thread of its own and posts the result, and
// handleMessage() passes it to the receiver on the message thread. The owning jurl keeps at most
// one worker and replaces it for the next request.
class ConnectionWorker : public juce::Thread, public juce::MessageListener {
public:
    ConnectionWorker(const UrlRequest &r, t_object *owner, t_object *receiver, juce::String method)
        : juce::Thread("url"), request(r), owner(owner), receiver(receiver),
          method(method.isEmpty() ? juce::String("response") : method)
    {
    }
    // Cancelling must come first, as it unblocks the read that the thread may be waiting in. An
    // answer still queued is not delivered, since the toolkit's messages hold their listener
    // weakly. The detach undoes the attach made in jurl_dictionary and is skipped when the
    // receiver has been freed.
    ~ConnectionWorker() override
    {
        slot.cancel();
        stopThread(jurl_stop_wait_ms);
        if (receiver) object_detach_byptr(owner, receiver);
    }

    // Posts after a failed fetch too, so the receiver then hears a status of 0. The message queue
    // owns the posted object.
    void run() override { postMessage(new HTTPResponseMessage(jurl_perform(request, &slot))); }

    void handleMessage(const juce::Message &message) override
    {
        const auto &answer = static_cast<const HTTPResponseMessage &>(message).response;
        if (!receiver) return;  // freed meanwhile: nobody to tell
        t_hashtab *table = hashtab_new(0);
        if (table) {
            const juce::StringArray &names = answer.headers.getAllKeys();
            const juce::StringArray &values = answer.headers.getAllValues();
            for (int i = 0; i < names.size(); ++i)
                hashtab_storesym(table, gensym(names[i].toRawUTF8()),
                                 gensym(values[i].toRawUTF8()));
        }
        // The body block has no terminating zero; the string copy adds one. Text and table last
        // only for the call below, so a receiver that needs them later must copy them.
        const std::string text(static_cast<const char *>(answer.body.getData()),
                               answer.body.getSize());
        object_method(receiver, gensym(method.toRawUTF8()), owner, text.c_str(), table,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(answer.status)));
        if (table) hashtab_chuck(table);
    }

    void forget(t_object *freed)
    {
        if (freed == receiver) receiver = nullptr;
    }

private:
    const UrlRequest request;
    t_object *const owner;
    t_object *receiver;  // message thread only
    const juce::String method;
    OpenStreamSlot slot;
};

struct Jurl {
    t_object ob;
    ConnectionWorker *worker;
};

t_class *jurl_class = nullptr;

void *jurl_new() noexcept
{
    auto *x = static_cast<Jurl *>(object_alloc(jurl_class));
    if (!x) return nullptr;
    x->worker = nullptr;
    object_register(gensym("nobox"), symbol_unique(), x);
    return x;
}

void jurl_free(Jurl *x) noexcept
{
    // The worker goes while the jurl is still registered, because its destructor detaches the jurl
    // from the receiver. The field is then cleared, so a late notification finds no worker.
    delete x->worker;
    x->worker = nullptr;
    object_unregister(x);
}

juce::String jurl_atom_text(const t_atom &a)
{
    char buffer[2048] = "";
    char *text = buffer;
    t_atom_long size = sizeof buffer;
    // Only what lands in buffer is used; it starts empty, so a call that writes nothing gives an
    // empty value.
    atom_gettext(1, &a, &size, &text, 2 | 0x80);  // symbols bare, no escapes
    return juce::String::fromUTF8(buffer);
}

// The toolkit's URL assignment copies an empty post-data block through a null pointer: URLs
// are only ever made afresh.
void jurl_replace(std::optional<juce::URL> &url, const juce::URL &next)
{
    url.reset();
    url.emplace(next);
}

// The request the dictionary describes; none (with an error) when it cannot be made.
std::optional<UrlRequest> jurl_read_request(Jurl *x, t_dictionary *d)
{
    t_symbol *address = gensym("");
    dictionary_getsym(d, gensym("url"), &address);
    std::optional<juce::URL> url(std::in_place,
                                 juce::String::fromUTF8(address ? address->s_name : ""));
    if (!jurl_scheme_allowed(*url)) {
        object_error(&x->ob, "dictionary: only http and https addresses are opened");
        return std::nullopt;
    }
    t_object *params = nullptr;
    if (dictionary_getdictionary(d, gensym("params"), &params) == 0 && params) {
        auto *pd = reinterpret_cast<t_dictionary *>(params);
        int32_t count = 0;
        t_symbol **keys = nullptr;
        if (dictionary_getkeys_ordered(pd, &count, &keys) == 0) {
            for (int32_t i = 0; i < count; ++i) {
                t_atom value{};
                // An entry that cannot be read as a single atom is left out. Otherwise q = cat and
                // page = 2 add "q=cat&page=2" to the query.
                if (dictionary_getatom(pd, keys[i], &value) != 0) continue;
                jurl_replace(url, url->withParameter(juce::String::fromUTF8(keys[i]->s_name),
                                                     jurl_atom_text(value)));
            }
            dictionary_freekeys(pd, count, keys);
        }
    }
    bool use_post = false;
    juce::String mime;
    // The presence of the entry makes the request a POST, even when its text is empty. Without it
    // mime stays empty and no Content-Type is sent.
    if (dictionary_hasentry(d, gensym("postdata"))) {
        const char *body = "";
        dictionary_getstring(d, gensym("postdata"), &body);
        jurl_replace(url, url->withPOSTData(juce::String::fromUTF8(body ? body : "")));
        use_post = true;
        const char *type = "";
        dictionary_getstring(d, gensym("postdatamimetype"), &type);
        mime = type && *type ? juce::String::fromUTF8(type) : juce::String("application/json");
    }
    t_atom_long timeout = 0;
    dictionary_getlong(d, gensym("timeout"), &timeout);
    // Milliseconds from 1 to 1073741823 pass, so 5000 stays 5000; zero, negative or larger values
    // become 0, which selects the toolkit's default.
    const int timeout_ms = timeout > 0 && timeout < (t_atom_long(1) << 30) ? int(timeout) : 0;
    return std::optional<UrlRequest>(std::in_place, *url, use_post, mime, timeout_ms);
}

// Has two modes. With a receiver in the dictionary it starts a worker and returns at once, leaving
// *answer null. Without one it fetches on the calling thread, blocking it, and returns the body as
// a sysmem block that the caller must free.
void jurl_dictionary(Jurl *x, t_dictionary *d, char **answer) noexcept
{
    if (answer) *answer = nullptr;
    if (x->worker && x->worker->isThreadRunning()) {
        error("url is busy");
        return;
    }
    if (!d || !dictionary_hasentry(d, gensym("url"))) {
        object_error(&x->ob, "dictionary: no url");
        return;
    }
    try {
        // Read before the old worker is touched, so a refused request leaves that worker in place.
        std::optional<UrlRequest> request = jurl_read_request(x, d);
        if (!request) return;
        t_object *receiver = nullptr;
        if (dictionary_getobject(d, gensym("receiver"), &receiver) == 0 && receiver) {
            const char *method = "";
            dictionary_getstring(d, gensym("receiver_method"), &method);
            delete x->worker;
            // Cleared before the new, which may throw: jurl_free would otherwise delete the old
            // worker a second time.
            x->worker = nullptr;
            x->worker = new ConnectionWorker(*request, &x->ob, receiver,
                                             juce::String::fromUTF8(method ? method : ""));
            // Attached before the thread starts, so that the receiver's "free" reaches jurl_notify
            // while the fetch runs.
            object_attach_byptr_register(&x->ob, receiver, gensym("nobox"));
            x->worker->startThread();
            return;
        }
        if (!answer) return;
        UrlResponse response = jurl_perform(*request, nullptr);
        const size_t n = response.body.getSize();
        // A null answer covers a failed fetch, a dropped oversized body and an empty one alike;
        // status and headers are not reported in this mode.
        if (n == 0) return;
        char *copy = static_cast<char *>(sysmem_newptr(t_ptr_size(n + 1)));
        if (!copy) return;
        std::memcpy(copy, response.body.getData(), n);
        copy[n] = '\0';
        *answer = copy;
    } catch (...) {
        object_error(&x->ob, "dictionary: out of memory");
    }
}

// Reached through the attachment to the receiver; forget() compares the sender, so the freeing of
// another object changes nothing.
void *jurl_notify(Jurl *x, t_symbol *, t_symbol *message, void *sender, void *) noexcept
{
    if (x->worker && message == gensym("free"))
        x->worker->forget(static_cast<t_object *>(sender));
    return nullptr;
}

}  // namespace

void jurl_initclass(void) noexcept
{
    if (jurl_class) return;
    t_class *c = class_new("jurl", as_method(jurl_new), as_method(jurl_free), sizeof(Jurl),
                           nullptr, 0);
    if (!c) return;
    class_addcodemethod(
        c, as_method(answer_null<jurl_dictionary, Jurl *, t_dictionary *, char **>),
        "dictionary");
    class_addcodemethod(c, as_method(jurl_notify), "notify");
    class_register(gensym("nobox"), c);
    // Stored last, so a failed class_new leaves the pointer null and a later call tries again.
    jurl_class = c;
}
