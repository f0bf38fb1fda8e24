// SPDX-License-Identifier: GPL-3.0-or-later
/* Connection speed: 100 sequential synchronous "jurl" GETs to a server on the loopback
   address take under 2 s, and 1,000 messages of 1 KB over an "ipcwrapper" connection reach a
   local host program in under 200 ms. */
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include <juce_events/juce_events.h>

#include "bench/support/bench_target.h"
#include "hosting/connections/connections_internal.h"
#include "hosting/connections/ipcwrapper_internal.h"
#include "tests/support/http_server.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

// Runs both ends of each connection in this process and times the client's side until the work is
// known to be done. The GETs go one after another, each returning its answer before the next
// starts. For the messages, the server's thread makes a CountingConnection and hands it to the
// benchmark's thread through a condition variable. That connection counts what arrives, and the
// benchmark stops its clock once the count shows the last message has come in, not merely been
// sent.
ZOL_BENCH_TARGET(BM_HundredSequentialGets, "< 2 s");
ZOL_BENCH_TARGET(BM_ThousandMessagesOfOneKilobyte, "< 200 ms");

void BM_HundredSequentialGets(benchmark::State &state)
{
    // The classes must be registered before object_new can find "jurl" by name.
    connections_initclasses();
    HttpServer server;
    server.answer(200, "a small answer");
    auto *jurl = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jurl")));
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("url"), gensym(server.url("/bench").c_str()));
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            char *answer = nullptr;
            object_method(jurl, gensym("dictionary"), d, &answer);
            if (!answer) state.SkipWithError("no answer");
            sysmem_freeptr(answer);
        }
    }
    object_free(d);
    object_free(jurl);
}
BENCHMARK(BM_HundredSequentialGets)->Unit(benchmark::kMillisecond);

// The host program's side: counts the messages it receives.
class CountingConnection : public juce::InterprocessConnection {
public:
    // With false, JUCE calls back on the connection's own thread. The benchmark blocks in wait_for
    // and runs no message loop, so callbacks sent to the message thread would not get through. The
    // number heads each message and must match the other end's.
    CountingConnection() : juce::InterprocessConnection(false, 0xF2B49E2C) {}
    // Disconnecting here stops the callbacks while the mutex and the counter still exist; the base
    // class's destructor would be too late.
    ~CountingConnection() override { disconnect(); }
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived(const juce::MemoryBlock &) override
    {
        std::lock_guard<std::mutex> held(lock);
        ++received;
        arrived.notify_all();
    }
    void wait_for(int n)
    {
        std::unique_lock<std::mutex> held(lock);
        // n is a total since the connection was made, not a further number, and the wait ends at
        // once if that many have already come.
        arrived.wait(held, [&] { return received >= n; });
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    int received = 0;
};

class CountingHost : public juce::InterprocessConnectionServer {
public:
    ~CountingHost() override { stop(); }
    // Runs on the server's thread. The host keeps ownership and JUCE gets a plain pointer; a
    // second client would replace, and so delete, the first connection.
    juce::InterprocessConnection *createConnectionObject() override
    {
        std::lock_guard<std::mutex> held(lock);
        made = std::make_unique<CountingConnection>();
        ready.notify_all();
        return made.get();
    }
    CountingConnection &connection()
    {
        std::unique_lock<std::mutex> held(lock);
        ready.wait(held, [&] { return made != nullptr; });
        return *made;
    }

private:
    std::mutex lock;
    std::condition_variable ready;
    std::unique_ptr<CountingConnection> made;
};

void BM_ThousandMessagesOfOneKilobyte(benchmark::State &state)
{
    const std::string text(1023, 'k');  // and its zero: 1 KB
    for (auto _ : state) {
        state.PauseTiming();
        CountingHost host;
        // Port 0 lets the system pick a free port, which getBoundPort then reports to the client.
        host.beginWaitingForSocket(0, "127.0.0.1");
        auto c = std::make_unique<WrapperInterprocessConnection>(nullptr, nullptr,
                                                                 host.getBoundPort());
        // One message goes through before the clock starts, so connecting is not measured. It is
        // why the later wait is for 1001, not 1000.
        c->sendText("first");
        CountingConnection &peer = host.connection();
        peer.wait_for(1);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) c->sendText(text.c_str());
        peer.wait_for(1001);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandMessagesOfOneKilobyte)->Unit(benchmark::kMillisecond);

}  // namespace
