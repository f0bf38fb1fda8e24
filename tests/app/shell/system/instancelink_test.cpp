// SPDX-License-Identifier: GPL-3.0-or-later
/* The hand-over of a second launch's command line: two endpoints in this process, the text
   arriving whole, oversized messages and silent peers dropped without stopping the listener,
   a stale socket replaced, relative names made absolute, and the private runtime folder. */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/system/instancelink_internal.h"
#include "platform/localsocket_os.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace {
namespace instancelink_test {

// Collects what the link's thread receives; waits with a long deadline only as a hang guard.
struct Received {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> texts;

    static void receive(void *context, const char *text)
    {
        auto *self = static_cast<Received *>(context);
        std::scoped_lock guard(self->lock);
        self->texts.emplace_back(text);
        self->arrived.notify_all();
    }
    bool waitFor(size_t count)
    {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, std::chrono::seconds(30),
                                [&] { return texts.size() >= count; });
    }
};

// A raw peer that connects and says what it likes.
int connect_raw(const std::string &name)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(InstanceLink, SecondLaunchHandsItsCommandLineOver)
{
    TempFolder folder;
    std::string name = folder.at("link.sock");
    EXPECT_EQ(-1, instancelink_send(name.c_str(), "nobody listens"));

    Received received;
    t_instancelink *link = instancelink_listen(name.c_str(), &Received::receive, &received, 0);
    ASSERT_NE(nullptr, link);
    struct stat info;
    ASSERT_EQ(0, stat(name.c_str(), &info));
    EXPECT_EQ(0u, info.st_mode & 077);

    const std::string texts[] = {"/a/one.zolpat \"/b/with space.zolpat\"", "", "second"};
    for (const std::string &text : texts)
        EXPECT_EQ(0, instancelink_send(name.c_str(), text.c_str()));
    ASSERT_TRUE(received.waitFor(3));
    EXPECT_EQ(std::vector<std::string>(std::begin(texts), std::end(texts)), received.texts);

    instancelink_close(link);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(-1, instancelink_send(name.c_str(), "after close"));
}

TEST(InstanceLink, OversizedAndSilentPeersAreDropped)
{
    TempFolder folder;
    std::string name = folder.at("link.sock");
    Received received;
    t_instancelink *link = instancelink_listen(name.c_str(), &Received::receive, &received, 200);
    ASSERT_NE(nullptr, link);

    std::string huge(INSTANCELINK_TEXT_MAX + 1, 'x');
    EXPECT_EQ(-1, instancelink_send(name.c_str(), huge.c_str()));  // refused before sending

    int liar = connect_raw(name);  // claims more than the cap
    ASSERT_GE(liar, 0);
    uint32_t claimed = INSTANCELINK_TEXT_MAX + 1;
    ASSERT_EQ(static_cast<ssize_t>(sizeof claimed), write(liar, &claimed, sizeof claimed));
    char answer = 0;
    EXPECT_EQ(0, read(liar, &answer, 1));  // hung up on, nothing taken
    close(liar);

    int silent = connect_raw(name);  // says nothing; the listener must not wait for ever
    ASSERT_GE(silent, 0);
    std::string full(INSTANCELINK_TEXT_MAX, 'y');
    EXPECT_EQ(0, instancelink_send(name.c_str(), full.c_str()));
    ASSERT_TRUE(received.waitFor(1));
    close(silent);
    ASSERT_EQ(1u, received.texts.size());
    EXPECT_EQ(full, received.texts[0]);
    instancelink_close(link);
}

TEST(InstanceLink, AStaleSocketIsReplacedButNoOtherFile)
{
    TempFolder folder;
    std::string stale = folder.at("stale.sock");
    int left = os_localsocket_listen(stale.c_str());
    ASSERT_GE(left, 0);
    os_socket_close(left);  // the file stays, as after a crash

    Received received;
    t_instancelink *link = instancelink_listen(stale.c_str(), &Received::receive, &received, 0);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(0, instancelink_send(stale.c_str(), "hello"));
    ASSERT_TRUE(received.waitFor(1));
    instancelink_close(link);

    folder.addFile("document.txt", "keep me");
    EXPECT_EQ(nullptr, instancelink_listen(folder.at("document.txt").c_str(), &Received::receive,
                                           &received, 0));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.at("document.txt")));
}

TEST(InstanceLink, RelativeNamesTravelAsAbsoluteOnes)
{
    char here[ZOL_PATH_MAX];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    std::string folder = here;
    struct Case { std::vector<std::string> arguments; std::string want; };
    const Case cases[] = {
        {{"a.zolpat"}, folder + "/a.zolpat"},
        {{"/abs/b.zolpat", "-psn_1_2", "/szs", "7"},
         "/abs/b.zolpat -psn_1_2 /szs " + folder + "/7"},
        {{"with space.zolpat"}, "\"" + folder + "/with space.zolpat\""},
        {{"qdr_5", "c"}, "qdr_5 " + folder + "/c"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, instancelink_commandline(c.arguments));
    }
}

TEST(InstanceLink, RuntimeFolderIsPrivate)
{
    TempFolder folder;
    char out[ZOL_PATH_MAX];

    chmod(folder.path().c_str(), 0700);
    ScopedEnv env("XDG_RUNTIME_DIR", folder.path().c_str());
    ASSERT_EQ(0, os_runtimefolder(out, sizeof out));
    EXPECT_EQ(folder.path(), out);

    chmod(folder.path().c_str(), 0755);  // open to others: not used
    const std::string fallback = "/tmp/zol-" + std::to_string(getuid());
    // The fallback is made when missing; one this test made goes again at its end.
    struct Made {
        std::string folder;
        bool before;
        ~Made()
        {
            if (!before) rmdir(folder.c_str());  // only while empty: the user's may be in use
        }
    } made{fallback, std::filesystem::exists(fallback)};
    ASSERT_EQ(0, os_runtimefolder(out, sizeof out));
    EXPECT_EQ(fallback, out);
    struct stat info;
    ASSERT_EQ(0, lstat(out, &info));
    EXPECT_EQ(0u, info.st_mode & 077);

    char name[ZOL_PATH_MAX];
    ASSERT_EQ(0, instancelink_name(name, sizeof name));
    EXPECT_EQ(0, std::string(name).rfind(fallback + "/zol-", 0));
}

// A launch with another home folder or on another display is a copy of its own: its name
// differs; the same settings give the same name.
TEST(InstanceLink, NameFollowsTheHomeFolderAndTheDisplay)
{
    struct Case {
        const char *home, *display;
    };
    const Case cases[] = {{"/tmp/home-a", ":1"}, {"/tmp/home-b", ":1"}, {"/tmp/home-a", ":2"},
                          {nullptr, ":1"},       {"/tmp/home-a", nullptr}};
    std::vector<std::string> names;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(no home)") + " " +
                     (c.display ? c.display : "(no display)"));
        ScopedEnv env("ZOL_HOME", c.home);
        env.set("DISPLAY", c.display);
        char name[ZOL_PATH_MAX], again[ZOL_PATH_MAX];
        ASSERT_EQ(0, instancelink_name(name, sizeof name));
        ASSERT_EQ(0, instancelink_name(again, sizeof again));
        EXPECT_STREQ(name, again);
        for (const std::string &other : names) EXPECT_NE(other, name);
        names.push_back(name);
    }
}

}  // namespace instancelink_test
}  // namespace
