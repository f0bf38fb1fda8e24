// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's "launchbrowser": only http, https and file addresses reach xdg-open, as one
   argument of their own; everything else is refused with an error and starts nothing; a
   program that cannot be started is reported; from another thread the work waits for the main
   thread. A recording stand-in replaces the real start, so no browser ever opens. */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/shell/system/launchbrowser_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"

namespace {
namespace launchbrowser_test {

// Sends the receiver its browser messages and checks which of them lead to a program start. The
// fixture swaps the spawn function for a recorder that stores each call in a shared list and
// returns a preset answer, so a test can play a successful or a failed start. Console capture
// shows whether an error was posted beside it. Both shared variables are reset before each test,
// and the real spawn function is put back afterwards.
std::vector<std::vector<std::string>> started;
int32_t spawn_answer = 0;

// Stores the program name followed by the whole argument list up to its null end. The name
// therefore appears twice in a record: once as the program and once as argument 0.
int32_t record_spawn(const char *program, const char *const *argv)
{
    std::vector<std::string> call{program};
    for (const char *const *arg = argv; *arg; ++arg) call.emplace_back(*arg);
    started.push_back(call);
    return spawn_answer;
}

class LaunchBrowser : public testing::Test {
protected:
    void SetUp() override
    {
        started.clear();
        spawn_answer = 0;
        launchbrowser_setspawn(record_spawn);
    }
    void TearDown() override { launchbrowser_setspawn(nullptr); }
};

// Wraps the address in a single symbol atom, so spaces inside it do not split it into several
// atoms.
void send(const char *selector, const char *address)
{
    t_atom a;
    atom_setsym(&a, gensym(address));
    object_method_typed(zol_receiver(), gensym(selector), 1, &a, nullptr);
}

size_t errors_starting(const ConsoleCapture &capture, const std::string &start)
{
    size_t n = 0;
    // Searching backwards from position 0 can match only at the very start of the line, so text
    // quoted later in a message is not counted.
    for (const CapturedLine &line : capture.lines())
        n += line.kind == 1 && line.text.rfind(start, 0) == 0;
    return n;
}

TEST_F(LaunchBrowser, OnlyWebAndFileAddressesReachTheOpener)
{
    struct Case {
        const char *address;
        bool allowed;
    };
    const Case cases[] = {
        {"http://example.org/a b", true},
        {"https://example.org/?q=$(reboot);x", true},
        {"HTTPS://example.org", true},
        {"file:///home/a/page.html", true},
        {"ftp://example.org", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"-a http://example.org", false},
        {"/etc/passwd", false},
        {"http://", false},
        {"http:example.org", false},
        {"http://example.org\n--x", false},
        {"mailto:a@example.org", false},
        {"", false},
    };
    for (const char *selector : {"launchbrowser", "launch_browser"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(selector) + " " + c.address);
            started.clear();
            ConsoleCapture capture;
            send(selector, c.address);
            if (c.allowed) {
                ASSERT_EQ(1u, started.size());
                EXPECT_EQ((std::vector<std::string>{"xdg-open", "xdg-open", c.address}),
                          started[0]);
                EXPECT_TRUE(capture.lines().empty()) << capture.joined();
            } else {
                EXPECT_TRUE(started.empty());
                // The error begins with "launchbrowser: " for either spelling of the selector.
                EXPECT_EQ(1u, errors_starting(capture, std::string("launchbrowser: ") +
                                                           c.address + " is not an http"));
            }
        }
    }
}

TEST_F(LaunchBrowser, NothingHappensUnlessTheFirstAtomIsASymbol)
{
    ConsoleCapture capture;
    t_atom atoms[2];
    // A valid address in second place must not be picked up. Unlike a refused address, a wrong or
    // absent first atom posts no error either.
    atom_setlong(&atoms[0], 3);
    atom_setsym(&atoms[1], gensym("http://example.org"));
    object_method_typed(zol_receiver(), gensym("launchbrowser"), 2, atoms, nullptr);
    object_method_typed(zol_receiver(), gensym("launchbrowser"), 0, nullptr, nullptr);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(capture.lines().empty()) << capture.joined();
}

TEST_F(LaunchBrowser, AFailedStartIsReportedWithTheSystemError)
{
    // A nonzero answer counts as failure and its number ends up in the message. The start is tried
    // once, without a retry.
    spawn_answer = 2;
    ConsoleCapture capture;
    send("launchbrowser", "https://example.org");
    EXPECT_EQ(1u, started.size());
    EXPECT_EQ(1u, capture.count("Zol could not launch URL. err = 2"));
}

TEST_F(LaunchBrowser, FromAnotherThreadTheMainThreadStartsIt)
{
    // Joining first makes the empty list meaningful: the message has been fully handled on its
    // thread, so the start was put off and not merely late.
    std::thread([] { send("launchbrowser", "https://example.org/later"); }).join();
    EXPECT_TRUE(started.empty());
    // Runs the queued work on this thread; only now may the recorder be called.
    sched_dequeue();
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ("https://example.org/later", started[0].back());
}

}  // namespace launchbrowser_test
}  // namespace
