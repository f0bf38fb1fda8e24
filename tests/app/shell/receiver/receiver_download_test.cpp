// SPDX-License-Identifier: GPL-3.0-or-later
/* "openprojecturl" against a test server on 127.0.0.1: malformed addresses and file names
   refused before anything is sent, the download into the temporary folder named after the
   address, the archive opened once the download completes, and a failed status posted; and the
   completion's answers to each kind of response. */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_download_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_replies.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/sched/queue_internal.h"
#include "outside/zolurl_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/http_server.h"
#include "zol_dictionary.h"
#include "zol_path.h"

namespace {
namespace receiver_download_test {

using namespace receiver_replies;

struct Opened {
    std::string name;
    int16_t path;
};
std::vector<Opened> opened;

t_object *record_open(const char *name, int16_t path)
{
    opened.push_back({name, path});
    return nullptr;
}

std::mutex woken_lock;
std::condition_variable woken;
bool queue_work = false;

void wake_queue()
{
    std::scoped_lock guard(woken_lock);
    queue_work = true;
    woken.notify_all();
}

// Runs the main queue whenever work is queued, until done holds; false when a long deadline
// passes first (a hang guard).
bool serve_until(const std::function<bool()> &done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        {
            std::unique_lock guard(woken_lock);
            if (!woken.wait_until(guard, end, [] { return queue_work; })) return false;
            queue_work = false;
        }
        sched_dequeue();
    }
    return true;
}

std::string read_file(const std::string &fullname)
{
    std::ifstream in(fullname, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temp_file(const char *name)
{
    char fullname[ZOL_PATH_MAX];
    if (path_topotentialname(path_tempfolder(), name, fullname, 0) != 0) return "";
    return fullname;
}

class ReceiverDownload : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, zol_receiver());
        saved = project_hooks.project_openarchive;
        project_hooks.project_openarchive = record_open;
        opened.clear();
        sched_setwakehook(SCHED_WAKE_QUEUE, wake_queue);
        // What an earlier test left queued would keep the queue from waking for new work (it
        // wakes only when work comes to an empty queue): the first wait runs the queue at once.
        wake_queue();
        ASSERT_NE(0, server.port);
    }
    void TearDown() override
    {
        sched_setwakehook(SCHED_WAKE_QUEUE, nullptr);
        project_hooks.project_openarchive = saved;
    }
    decltype(project_hooks.project_openarchive) saved = nullptr;
    HttpServer server;
};

TEST_F(ReceiverDownload, MalformedAddressesSendNothing)
{
    const std::string base = server.url("");
    const std::vector<std::vector<t_atom>> cases = {
        {},
        {long_atom(1)},
        {sym_atom("ftp://127.0.0.1/p.zolzip")},
        {sym_atom(base + "/")},                      // no file name
        {sym_atom(base + "/..")},                    // not a plain name
        {sym_atom("http:127.0.0.1"), sym_atom("x"), sym_atom("a:b.zolzip")},
        {sym_atom("http:127.0.0.1"), sym_atom("nozip")},  // no file name at all
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ConsoleCapture console;
        send("openprojecturl", cases[i]);
        EXPECT_EQ(1u, console.count("openprojecturl: malformed URL")) << console.joined();
    }
    EXPECT_TRUE(server.paths().empty());
}

// The download lands in the temporary folder under the address's last part, and the completion
// opens it; a failed status is posted. An address split over atoms is joined with "/", the atom
// naming the archive giving the file name. A body past the cap ends the download as a failure.
TEST_F(ReceiverDownload, DownloadsIntoTheTemporaryFolderAndOpensTheArchive)
{
    struct Case {
        const char *name;
        std::vector<std::string> atoms;  // ADDR: the server's address, HOST: its host and port
        int status;
        const char *file;
        const char *path;      // the path the server was asked for
        const char *posted;    // null: nothing
        long long cap;         // the body cap, 0: the usual one
    };
    const Case cases[] = {
        {"one address", {"ADDR/dl/p.zolzip"}, 200, "p.zolzip", "/dl/p.zolzip", nullptr, 0},
        {"later atoms ignored", {"ADDR/dl/q.zolzip", "other.zolzip"}, 200, "q.zolzip",
         "/dl/q.zolzip", nullptr, 0},
        {"an address over atoms", {"http:", "", "HOST", "dl", "s.zolzip"}, 200, "s.zolzip",
         "/dl/s.zolzip", nullptr, 0},
        {"not found", {"ADDR/dl/r.zolzip"}, 404, "r.zolzip", "/dl/r.zolzip",
         "url: status reponse 404", 0},
        {"within the cap", {"ADDR/dl/t.zolzip"}, 200, "t.zolzip", "/dl/t.zolzip", nullptr, 4096},
        {"past the cap", {"ADDR/dl/u.zolzip"}, 200, "u.zolzip", "/dl/u.zolzip",
         "url: status reponse 0", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        std::filesystem::remove(temp_file(c.file));
        const std::string body = std::string("PK\x03\x04 bytes of ") + c.file;
        server.answer(c.status, body);
        zolurl_setbytesmax(c.cap);
        std::vector<t_atom> atoms;
        for (std::string text : c.atoms) {
            if (auto at = text.find("ADDR"); at != std::string::npos)
                text.replace(at, 4, server.url(""));
            if (auto at = text.find("HOST"); at != std::string::npos)
                text.replace(at, 4, "127.0.0.1:" + std::to_string(server.port));
            atoms.push_back(sym_atom(text));
        }
        ConsoleCapture console;
        const size_t asked = server.paths().size();
        send("openprojecturl", atoms);
        const bool ended = serve_until([&] {
            return !opened.empty() || (c.posted && console.count(c.posted) > 0);
        });
        zolurl_setbytesmax(0);
        ASSERT_TRUE(ended);
        ASSERT_EQ(asked + 1, server.paths().size());
        EXPECT_EQ(c.path, server.paths().back());
        const std::string written = read_file(temp_file(c.file));
        if (c.cap && body.size() > static_cast<size_t>(c.cap)) {
            EXPECT_GE(static_cast<size_t>(c.cap), written.size());
        } else {
            EXPECT_EQ(body, written);
        }
        if (c.posted) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(1u, opened.size());
            EXPECT_EQ(c.file, opened[0].name);
            EXPECT_EQ(path_tempfolder(), opened[0].path);
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
    }
}

// A peer that goes quiet mid-body ends the download as a failure once the idle time passes:
// nothing is opened, and the status posted is that of a failed transfer.
TEST_F(ReceiverDownload, AnIdlePeerEndsTheDownload)
{
    opened.clear();
    server.answer(200, "PK\x03\x04 the first bytes only");
    server.stall(true);
    zolurl_setidleseconds(1);
    ConsoleCapture console;
    send("openprojecturl", {sym_atom(server.url("/slow/v.zolzip"))});
    const bool ended = serve_until([&] { return console.count("url: status reponse 0") > 0; });
    zolurl_setidleseconds(0);
    server.stall(false);
    ASSERT_TRUE(ended) << console.joined();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ("/slow/v.zolzip", server.paths().back());
}

TEST_F(ReceiverDownload, TheCompletionOpensOnlyAWrittenSuccessfulDownload)
{
    struct Case {
        const char *name;
        bool status_given;
        t_atom_long status;
        bool body;
        bool length_given;
        double length;
        bool opens;
        const char *posted;
    };
    const Case cases[] = {
        {"200 with a length", true, 200, true, true, 12, true, nullptr},
        {"304 with a length", true, 304, true, true, 5, true, nullptr},
        {"200 with length 0", true, 200, true, true, 0, false, nullptr},
        {"200 without a length", true, 200, true, false, 0, false, nullptr},
        {"404", true, 404, true, true, 5, false, "url: status reponse 404"},
        {"no status", false, 0, true, true, 5, false, nullptr},
        {"no body", true, 200, false, true, 5, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        t_dictionary *response = dictionary_new();
        ASSERT_NE(nullptr, response);
        if (c.status_given) dictionary_appendlong(response, gensym("status"), c.status);
        if (c.body) dictionary_appendstring(response, gensym("body"), "");
        if (c.length_given)
            dictionary_appendfloat(response, gensym("content_length_download"), c.length);
        ConsoleCapture console;
        receiver_download_done(response, gensym("p.zolzip"));
        object_free(response);
        EXPECT_EQ(c.opens ? 1u : 0u, opened.size());
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
    }
}

}  // namespace receiver_download_test
}  // namespace
