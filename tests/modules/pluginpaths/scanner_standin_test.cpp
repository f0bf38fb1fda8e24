// SPDX-License-Identifier: GPL-3.0-or-later
/* The scanner stand-in, run by the module as the real scanner is: it reports each plug-in file
   it finds on the pipe, writes the caches the module turns into information files, keeps
   names with XML's special characters whole, and a reset removes its caches. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/atoms.h"
#include "tests/modules/pluginpaths/pluginpaths_fixture.h"
#include "zol_path.h"

namespace scanner_standin_test {

namespace {

using namespace pluginpaths_test;

class ScannerStandIn : public PluginPathsTest {
protected:
    void SetUp() override
    {
        PluginPathsTest::SetUp();
        use_scanner(ZOL_SCANNER_STANDIN);
    }
    void touch(const std::string &relative)
    {
        std::filesystem::create_directories(std::filesystem::path(home.at(relative)).parent_path());
        std::ofstream(home.at(relative)) << "";
    }
    // The error code overload makes a missing folder give an empty set instead of an exception.
    // Being a set, the result doesn't depend on the order in which the folder is listed.
    std::set<std::string> files(const char *folder)
    {
        std::set<std::string> names;
        std::error_code ignored;
        for (const auto &entry : std::filesystem::directory_iterator(home.at(folder), ignored))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(ScannerStandIn, AScanReportsEachPluginAndFillsTheInformationFolders)
{
    touch("user/.vst/Acme/Foo.so");
    touch("user/.vst/Acme/A&B <x> \"q\".so");
    touch("user/.vst/Acme/notes.txt");
    std::filesystem::create_directories(home.at("user/.vst3/Acme/Baz.vst3/Contents"));
    // Baz.vst3 is itself a folder, so the file inside it must not be reported as a second plug-in;
    // notes.txt must not show up either.
    touch("user/.vst3/Acme/Baz.vst3/Contents/Inner.vst3");
    t_atom full = sym_atom("full");
    request(&full);
    ASSERT_TRUE(step_until([this] { return finished(); }));

    std::set<std::string> reported;
    // Starts below zero so that a first progress of 0 passes; equal values in a row are allowed.
    double last_progress = -1.0;
    for (const Event &e : events()) {
        if (e.status != "scanning") continue;
        reported.insert(e.format + " " + e.current);
        EXPECT_GE(e.progress, last_progress);
        EXPECT_LT(e.progress, 1.0);
        last_progress = e.progress;
    }
    EXPECT_EQ((std::set<std::string>{"VST A&B <x> \"q\"", "VST Foo", "VST3 Baz"}), reported);
    std::vector<std::string> told = statuses();
    // Stops the test here if there are fewer than three, since size() - 3 is unsigned and would
    // wrap.
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ("finished", told[told.size() - 3]);
    EXPECT_EQ("shutdown", told[told.size() - 2]);

    drain_main_queue();
    EXPECT_EQ((std::set<std::string>{"A&B <x> \"q\".vstinfo", "Foo.vstinfo"}), files("VSTs"));
    EXPECT_EQ(std::set<std::string>{"Baz.vst3info"}, files("VST3s"));
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(home.at("VSTs").c_str(), &folder, nullptr));
    t_dictionary *d = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("Foo.vstinfo", folder, &d));
    const char *text = nullptr;
    dictionary_getstring(d, gensym("juce_id"), &text);
    EXPECT_STREQ(home.at("user/.vst/Acme/Foo.so").c_str(), text);
    // Foo.so is empty, so the maker's name expected here is that of the folder holding it.
    dictionary_getstring(d, gensym("manu_name"), &text);
    EXPECT_STREQ("Acme", text);
    object_free(d);
}

TEST_F(ScannerStandIn, AResetRemovesItsCaches)
{
    touch("VST_Scanned_64.xml");
    touch("VST3_Dead_64.txt");
    t_atom reset = sym_atom("reset");
    request(&reset);
    ASSERT_TRUE(step_until([this] { return finished(); }));
    EXPECT_FALSE(std::filesystem::exists(home.at("VST_Scanned_64.xml")));
    EXPECT_FALSE(std::filesystem::exists(home.at("VST3_Dead_64.txt")));
    drain_main_queue();
}

}  // namespace

}  // namespace scanner_standin_test
