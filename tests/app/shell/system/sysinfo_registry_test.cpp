// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry stand-in: values read from "registry.json" in the settings folder, and the
   answer when the file, the key or the value is missing or is not text. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/folder_fixtures.h"
#include "support/console_capture.h"
#include "zol_sysinfo.h"

namespace {
namespace sysinfo_registry_test {

// These tests write a registry.json into the temporary home and read it back through the two
// lookups, one for a single value and one for the names below a key. The file nests three levels:
// a root such as HKEY_LOCAL_MACHINE, then whole key paths as flat names, then values. The first
// two tests ask once before the file exists and again after writing it, so a miss must not be
// remembered.
class SysInfoRegistry : public TempHomeTest {};

TEST_F(SysInfoRegistry, ValuesComeFromTheSettingsFolderFile)
{
    EXPECT_EQ(nullptr, sysinfo_registry_getstring("HKEY_LOCAL_MACHINE", "Software\\VST",
                                                  "VstPluginsPath"));  // no file yet
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the first lookup. In the raw literal the doubled backslash is a JSON escape for one,
    // which matches the key in the C++ strings.
    std::ofstream(home.at("registry.json")) << R"({
        "HKEY_LOCAL_MACHINE": {
            "Software\\VST": {"VstPluginsPath": "/opt/vst", "Count": 3, "Empty": ""},
            "Other": "not a key"
        }
    })";
    struct Case {
        const char *root, *key, *value;
        const char *want;  // null: no answer
    };
    // A number (Count) and an empty text both count as no answer, and so does a key whose entry is
    // text instead of an object. Slashes in the key are not turned into backslashes.
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE", "Software\\VST", "VstPluginsPath", "/opt/vst"},
        {"HKEY_LOCAL_MACHINE", "Software\\VST", "Missing", nullptr},
        {"HKEY_LOCAL_MACHINE", "Software\\VST", "Count", nullptr},
        {"HKEY_LOCAL_MACHINE", "Software\\VST", "Empty", nullptr},
        {"HKEY_LOCAL_MACHINE", "Other", "VstPluginsPath", nullptr},
        {"HKEY_LOCAL_MACHINE", "Software/VST", "VstPluginsPath", nullptr},
        {"HKEY_CURRENT_USER", "Software\\VST", "VstPluginsPath", nullptr},
        {nullptr, "Software\\VST", "VstPluginsPath", nullptr},
    };
    for (const Case &c : cases) {
        // Just the root is null in the table, so it stays out of this concatenation.
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        t_symbol *got = sysinfo_registry_getstring(c.root, c.key, c.value);
        if (c.want) {
            ASSERT_NE(nullptr, got);
            EXPECT_STREQ(c.want, got->s_name);
        } else {
            EXPECT_EQ(nullptr, got);
        }
    }
}

// The sub-keys are the keys one name below, whatever the case of the prefix, in file order.
TEST_F(SysInfoRegistry, SubKeysAreTheNamesOneLevelBelow)
{
    EXPECT_EQ(0, sysinfo_registry_subkeys("HKEY_LOCAL_MACHINE", "software\\asio", nullptr, 0));
    std::ofstream(home.at("registry.json")) << R"({
        "HKEY_LOCAL_MACHINE": {
            "SOFTWARE\\ASIO\\Zeta": {"clsid": "z"},
            "software\\asio": {"note": "the key itself"},
            "software\\asio\\Alpha": {"clsid": "a"},
            "software\\asio\\Alpha\\Deeper": {"clsid": "d"},
            "software\\asio\\": {"clsid": "empty name"},
            "software\\asio\\Text": "not a key",
            "software\\asiox\\Other": {"clsid": "o"}
        }
    })";
    t_symbol *names[4] = {};
    // Two of the seven entries count. The key itself and the one ending in a backslash have no
    // name below, Deeper is two levels down, Text is not an object, and asiox merely begins with
    // the same letters.
    EXPECT_EQ(2, sysinfo_registry_subkeys("HKEY_LOCAL_MACHINE", "software\\asio", names, 4));
    // gensym gives one symbol per text, so comparing pointers compares names. Zeta before Alpha
    // shows that nothing is sorted.
    EXPECT_EQ(gensym("Zeta"), names[0]);
    EXPECT_EQ(gensym("Alpha"), names[1]);
    t_symbol *one[1] = {};
    // The result is the full number of sub-keys even when the array has room for fewer; just the
    // first is stored.
    EXPECT_EQ(2, sysinfo_registry_subkeys("HKEY_LOCAL_MACHINE", "software\\asio", one, 1));
    EXPECT_EQ(gensym("Zeta"), one[0]);
    EXPECT_EQ(0, sysinfo_registry_subkeys("HKEY_CURRENT_USER", "software\\asio", names, 4));
    EXPECT_EQ(0, sysinfo_registry_subkeys(nullptr, "software\\asio", names, 4));
}

TEST_F(SysInfoRegistry, AFileThatIsNotJsonGivesNothing)
{
    // The text is cut off after 24 characters, so the message below gives char=25, the place just
    // past its end.
    std::ofstream(home.at("registry.json")) << "{\"HKEY_LOCAL_MACHINE\": {";
    ConsoleCapture console;
    EXPECT_EQ(nullptr, sysinfo_registry_getstring("HKEY_LOCAL_MACHINE", "Software\\VST",
                                                  "VstPluginsPath"));
    // The reader names the file and says where it stopped.
    EXPECT_EQ((std::vector<std::string>{"dictionary_read error in registry.json:\n",
                                        "parsing object: line=1, char=25, "
                                        "text='...{\"HKEY_LOCAL_MACHINE\": {'",
                                        "\n"}),
              console.debugTexts());
}

}  // namespace sysinfo_registry_test
}  // namespace
