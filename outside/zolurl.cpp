// SPDX-License-Identifier: GPL-3.0-or-later
/* The "zolurl" class over libcurl. Each request runs on a thread of its own, writing the body
   into the target file; its answer is queued under a lock and a queue element delivers the
   answers on the main thread, where the completion routines run. Freeing the object waits for
   its transfers. Lock order: only the answers' lock, never held while calling out. */
#include "outside/zolurl_internal.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_sched.h"

namespace {

struct Answer {
    t_zolurl_done done;
    t_symbol *argument;
    long status;
    double written;  // bytes in the target file
};

struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;  // set once its answer is queued
};

struct Transfers {
    std::mutex lock;
    std::vector<Answer> answers;  // guarded by lock
    std::vector<Worker> workers;  // main thread only
};

struct t_zolurl {
    t_object ob;
    Transfers *transfers;  // made in zolurl_new, deleted in zolurl_free
    t_qelem *deliver;
};

t_class *zolurl_class = nullptr;
std::once_flag class_made;
std::once_flag curl_ready;  // the library is opened and set up by the first request only
std::atomic<long long> bytes_max{ZOLURL_BYTES_MAX};
std::atomic<long> idle_seconds{ZOLURL_IDLE_SECONDS};  // relaxed: read once per transfer

bool loopback_host(const std::string &host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

struct Target {
    FILE *file = nullptr;
    curl_off_t written = 0;
    bool over = false;
};

size_t write_body(char *data, size_t size, size_t count, void *context)
{
    auto *target = static_cast<Target *>(context);
    const size_t bytes = size * count;
    if (target->written + static_cast<curl_off_t>(bytes) > bytes_max.load()) {
        target->over = true;
        return 0;  // ends the transfer
    }
    if (std::fwrite(data, 1, bytes, target->file) != bytes) return 0;
    target->written += static_cast<curl_off_t>(bytes);
    return bytes;
}

// Runs on the transfer's thread: the status (0 when refused or failed) and bytes written.
Answer fetch(const std::string &url, const std::string &target_name, Answer answer)
{
    answer.status = 0;
    answer.written = 0;
    if (!zolurl_allowed(url.c_str()) || target_name.empty()) return answer;
    CURL *curl = curl_easy_init();
    if (!curl) return answer;
    Target target;
    target.file = std::fopen(target_name.c_str(), "wb");
    if (target.file) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        const long idle = idle_seconds.load(std::memory_order_relaxed);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, idle);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, idle);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bytes_max.load()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
        if (curl_easy_perform(curl) == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            answer.status = status;
        }
        std::fclose(target.file);
        answer.written = static_cast<double>(target.written);
    }
    curl_easy_cleanup(curl);
    return answer;
}

void deliver(t_zolurl *x) noexcept
{
    std::vector<Answer> ready;
    {
        std::scoped_lock guard(x->transfers->lock);
        ready.swap(x->transfers->answers);
    }
    // Threads whose answers are queued only have their last step left: join them now, so a
    // long run keeps no finished threads.
    std::vector<Worker> &workers = x->transfers->workers;
    for (auto it = workers.begin(); it != workers.end();) {
        if (!it->finished->load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        it->thread.join();
        it = workers.erase(it);
    }
    for (const Answer &answer : ready) {
        t_dictionary *response = dictionary_new();
        if (!response) continue;
        dictionary_appendlong(response, gensym("status"), answer.status);
        dictionary_appendstring(response, gensym("body"), "");
        dictionary_appendfloat(response, gensym("content_length_download"), answer.written);
        if (answer.done) answer.done(response, answer.argument);
        object_free(response);
    }
}

void *zolurl_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_zolurl *>(object_alloc(zolurl_class));
    if (!x) return nullptr;
    try {
        x->transfers = new Transfers;
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    x->deliver = qelem_new(x, as_method(deliver));
    return x;
}

void zolurl_free(t_zolurl *x) noexcept
{
    if (x->transfers) {
        for (Worker &worker : x->transfers->workers) {
            if (worker.thread.joinable()) worker.thread.join();
        }
    }
    if (x->deliver) qelem_free(x->deliver);
    delete x->transfers;
}

// Code only: (request dictionary, completion routine, argument symbol). Main thread.
void *zolurl_set_dictionary(t_zolurl *x, t_dictionary *request, void *done,
                            t_symbol *argument) noexcept
{
    if (!request || !x->transfers) return nullptr;
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const char *url = "";
    const char *target = "";
    dictionary_getstring(request, gensym("url"), &url);
    dictionary_getstring(request, gensym("filename_out"), &target);
    try {
        Answer answer{reinterpret_cast<t_zolurl_done>(done), argument, 0, 0};
        std::string address = url ? url : "";
        std::string file = target ? target : "";
        Transfers *transfers = x->transfers;
        t_qelem *ready = x->deliver;
        auto finished = std::make_shared<std::atomic<bool>>(false);
        transfers->workers.reserve(transfers->workers.size() + 1);  // no throw once it runs
        std::thread thread([transfers, ready, address, file, answer, finished] {
            Answer result = fetch(address, file, answer);
            {
                std::scoped_lock guard(transfers->lock);
                transfers->answers.push_back(result);
            }
            // Release: the main thread joins this thread once it reads the flag set.
            finished->store(true, std::memory_order_release);
            qelem_set(ready);
        });
        transfers->workers.push_back(Worker{std::move(thread), finished});
    } catch (...) {
        // No thread could be started: the request is dropped.
    }
    return nullptr;
}

void make_class()
{
    t_class *c = class_new("zolurl", as_method(zolurl_new), as_method(zolurl_free),
                           sizeof(t_zolurl), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(zolurl_set_dictionary), "set_dictionary", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    zolurl_class = c;
}

}  // namespace

void zolurl_setbytesmax(long long bytes) noexcept
{
    bytes_max.store(bytes > 0 && bytes < ZOLURL_BYTES_MAX ? bytes : ZOLURL_BYTES_MAX);
}

void zolurl_setidleseconds(long seconds) noexcept
{
    idle_seconds.store(seconds > 0 && seconds < ZOLURL_IDLE_SECONDS ? seconds
                                                                    : ZOLURL_IDLE_SECONDS,
                       std::memory_order_relaxed);
}

void zolurl_initclass(void) noexcept
{
    std::call_once(class_made, make_class);
}

int32_t zolurl_allowed(const char *url) noexcept
{
    if (!url) return 0;
    CURLU *parsed = curl_url();
    if (!parsed) return 0;
    int32_t allowed = 0;
    char *scheme = nullptr;
    char *host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string s = scheme;
        allowed = s == "https" || (s == "http" && loopback_host(host));
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return allowed;
}
