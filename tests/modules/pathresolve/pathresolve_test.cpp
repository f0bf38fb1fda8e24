// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/search/pathlist_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "support/temp_folder.h"

namespace pathresolve_test {

using namespace message_fixture;

namespace {

// A folder of files on the search list for the length of a test.
class Pathresolve : public ObjectTableTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the folder joins the search list
        // and leaves it again while the base set-up is in force.
        ObjectTableTest::SetUp();
        folder.addFile("foo.txt", "words");
        folder.addFile("song.zolpat", "{}");
        folder.addFile("symbol", "a file named after the selector");
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
        path_build(pathlist_searchlist(), path, 0);
    }
    void TearDown() override
    {
        // The folder leaves the search list here while its files still exist: the TempFolder
        // member is destroyed with the fixture, after TearDown.
        path_removefromlist(pathlist_searchlist(), path);
        ObjectTableTest::TearDown();
    }
    TempFolder folder;
    int16_t path = 0;
};

TEST_F(Pathresolve, NamesResolveAlongTheSearchPath)
{
    const std::string foo = "0: " + folder.at("foo.txt");
    const std::string song = "0: " + folder.at("song.zolpat");
    // The name ends at the first space, so "foo.txt 1 2 bar" looks for foo.txt. A "types" message
    // replaces the types given as arguments and sends nothing itself, and the 5 ahead of JSON does
    // not keep JSON from being applied. In "symbol foo.txt" the selector itself is the name looked
    // up, hence the file called "symbol".
    const Case cases[] = {
        {"pathresolve", {"foo.txt"}, {foo}},
        {"pathresolve", {"foo.txt 1 2 bar"}, {foo}},
        {"pathresolve", {"missing.txt"}, {"0: notfound"}},
        {"pathresolve TEXT", {"foo.txt"}, {foo}},
        {"pathresolve JSON", {"foo.txt"}, {"0: notfound"}},
        {"pathresolve JSON", {"song.zolpat"}, {song}},
        {"pathresolve JSON", {"types TEXT", "foo.txt"}, {foo}},
        {"pathresolve TEXT", {"types JSON", "foo.txt"}, {"0: notfound"}},
        {"pathresolve 5 JSON", {"foo.txt"}, {"0: notfound"}},
        {"pathresolve", {"symbol foo.txt"}, {"0: " + folder.at("symbol")}},
        {"pathresolve", {"types TEXT"}, {}},
    };
    run(cases);
}

// A name found where no file name on disk can be formed (inside a collective).
int16_t found_in_collective(char *, int16_t *path, t_fourcc *type, const t_fourcc *, int16_t)
{
    *path = 3;
    *type = 0;
    // The lookup reports success with path 3, so the test gets past the search and fails in the
    // later step, where the full name is formed.
    return 0;
}

TEST_F(Pathresolve, AnUnconvertibleNamePostsThenSendsNotfound)
{
    // The hook table is shared state, so the earlier pointer is kept and put back once the message
    // has been handled.
    auto saved = collective_hooks.xpcoll_locatefile_incontext;
    collective_hooks.xpcoll_locatefile_incontext = found_in_collective;
    t_object *x = object_from(p, "pathresolve");
    ASSERT_NE(nullptr, x);
    // The listener is attached before the message is fed, as it can only gather what is sent while
    // it listens.
    Listener heard;
    heard.listen(x);
    ConsoleCapture console;
    feed(x, {"foo.txt"});
    collective_hooks.xpcoll_locatefile_incontext = saved;
    EXPECT_EQ(1u, console.count("could not convert to pathname"));
    EXPECT_EQ(std::vector<std::string>{"0: notfound"}, heard.take());
}

TEST_F(Pathresolve, Assistance)
{
    t_object *x = object_from(p, "pathresolve");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("(symbol) file path", assist(x, 1, 0));
    EXPECT_EQ("(symbol) resolved path", assist(x, 2, 0));
}

}  // namespace

}  // namespace pathresolve_test
