// SPDX-License-Identifier: GPL-3.0-or-later
/* The configuration file the ReWire driver and device library share: its tokens (quoted
   names, "=" a token by itself, 255-character pieces), the settings it gives and the ones it
   leaves, the 2047 bytes read of it, and the file written only where none exists. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rewire_channel/rewire_channel.h"

namespace rewire_config_test {

std::vector<std::string> tokens(const std::string &text)
{
    // Each row holds a 255-character piece and its terminator. The array is static, so the next
    // call overwrites it, and the rows are therefore copied into v before returning.
    static char room[64][256];
    int32_t n = rewire::config_tokens(text.data(), text.size(), room, 64);
    std::vector<std::string> v;
    // The bound of 64 holds even if the returned count is larger than the rows given, so the loop
    // can't run past room.
    for (int32_t i = 0; i < n && i < 64; ++i) v.emplace_back(room[i]);
    return v;
}

// Starts from values the texts don't contain, "Before" and 16, so a setting the parser leaves
// alone shows up as exactly these.
rewire::rewire_config parsed(const std::string &text)
{
    rewire::rewire_config c {};
    std::snprintf(c.name, sizeof c.name, "Before");
    c.channels = 16;
    rewire::config_parse(text.data(), text.size(), &c);
    return c;
}

TEST(RewireConfig, TextSplitsIntoTokens)
{
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V want;
    } cases[] = {
        {"name=\"My Device\"\r\nchannels=8\r\n", V {"name", "=", "My Device", "channels", "=", "8"}},
        {"  a\tb\r\nc  ", V {"a", "b", "c"}},
        {"a==b", V {"a", "=", "=", "b"}},
        {"\"x = y\"=z", V {"x = y", "=", "z"}},
        {"\"unclosed quote", V {"unclosed quote"}},
        {"\"\"", V {""}},
        {"", V {}},
    };
    for (const Case &c : cases) EXPECT_EQ(tokens(c.text), c.want) << c.text;
    // A token longer than 255 characters ends after its 255th; the rest is the next token.
    std::string long_word(300, 'w');
    // The 300 letters come out as 255 + 45, and the space then ends the second piece, so "end"
    // stays a token of its own.
    V split = tokens(long_word + " end");
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0], std::string(255, 'w'));
    EXPECT_EQ(split[1], std::string(45, 'w'));
    EXPECT_EQ(split[2], "end");
    // Here the cut falls inside the quotes. The closing quote must still end the 45-character
    // rest: it adds no empty token and doesn't swallow "next".
    V quoted = tokens("\"" + long_word + "\" next");
    ASSERT_EQ(quoted.size(), 3u);
    EXPECT_EQ(quoted[0].size(), 255u);
    EXPECT_EQ(quoted[1].size(), 45u);
    EXPECT_EQ(quoted[2], "next");
}

TEST(RewireConfig, SettingsAreTakenOnlyInRange)
{
    // Each row checks both settings, so a row about channels also shows that the name stayed. With
    // 300 the digits give 3, 30, 300, which is out of range, so 16 stays; with 2560 reading stops
    // at 256, which is in range, and the last 0 is dropped.
    struct Case {
        std::string text;
        std::string name;
        int32_t channels;
    } cases[] = {
        {"name=\"Studio\"\r\nchannels=8\r\n", "Studio", 8},
        {"channels=300", "Before", 16},
        {"channels=0", "Before", 16},
        {"channels=256", "Before", 256},
        {"channels=1", "Before", 1},
        {"channels=2560", "Before", 256},  // digits stop once the number passes 255
        {"channels=12abc", "Before", 12},
        {"channels=-4", "Before", 16},
        {"channels=abc", "Before", 16},
        {"channels 8", "Before", 16},
        {"name Studio", "Before", 16},
        {"name=", "Before", 16},
        {"junk name = Other = more channels = 4", "Other", 4},
        {"name=First name=Second", "Second", 16},
        {"Name=Upper", "Before", 16},
    };
    for (const Case &c : cases) {
        rewire::rewire_config got = parsed(c.text);
        EXPECT_EQ(std::string(got.name), c.name) << c.text;
        EXPECT_EQ(got.channels, c.channels) << c.text;
    }
    // The first 255 letters become the name; the other 145 form a further token that must not
    // replace it.
    std::string long_name(400, 'n');
    EXPECT_EQ(std::string(parsed("name=\"" + long_name + "\"").name), std::string(255, 'n'));
}

class RewireConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/zol_rewire_config_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/" + rewire::config_file_name;
    }
    void TearDown() override
    {
        // The file goes first, since rmdir takes only an empty folder. A test that creates further
        // files here has to remove them itself.
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    std::string contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string folder_, path_;
};

TEST_F(RewireConfigFile, ANewFileIsWrittenOnceAndReadBack)
{
    rewire::rewire_config c {};
    std::snprintf(c.name, sizeof c.name, "Zol 9");
    c.channels = 16;
    ASSERT_TRUE(rewire::config_write_new(path_.c_str(), c));
    EXPECT_EQ(contents(), "name=\"Zol 9\"\r\nchannels=16\r\n");
    // The second write differs in its name, so an overwrite would show in the bytes compared
    // below.
    rewire::rewire_config other = c;
    std::snprintf(other.name, sizeof other.name, "Else");
    EXPECT_FALSE(rewire::config_write_new(path_.c_str(), other)) << "an existing file stays";
    EXPECT_EQ(contents(), "name=\"Zol 9\"\r\nchannels=16\r\n");
    rewire::rewire_config read {};
    // Set to 3 beforehand, so the 16 expected below can come only from the file.
    read.channels = 3;
    ASSERT_TRUE(rewire::config_read(path_.c_str(), &read));
    EXPECT_STREQ(read.name, "Zol 9");
    EXPECT_EQ(read.channels, 16);
    // No temporary file is left beside it.
    EXPECT_EQ(access((path_ + ".XXXXXX").c_str(), F_OK), -1);
}

TEST_F(RewireConfigFile, OnlyTheFirst2047BytesAreRead)
{
    {
        std::ofstream out(path_, std::ios::binary);
        // 2037 spaces and the ten characters of "channels=4" make 2047 bytes, so the "2" is byte
        // 2048 and is not read.
        out << std::string(2037, ' ') << "channels=42";
    }
    rewire::rewire_config c {};
    c.channels = 16;
    ASSERT_TRUE(rewire::config_read(path_.c_str(), &c));
    EXPECT_EQ(c.channels, 4) << "the text ends at byte 2047, after \"channels=4\"";
    rewire::rewire_config missing {};
    // A failed read must leave the caller's record as it was, hence a value to recognise.
    missing.channels = 7;
    EXPECT_FALSE(rewire::config_read((folder_ + "/none").c_str(), &missing));
    EXPECT_EQ(missing.channels, 7);
}

}  // namespace rewire_config_test
