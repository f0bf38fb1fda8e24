// SPDX-License-Identifier: GPL-3.0-or-later
/* Installed locales: the names of a locale folder (subfolders and archive entries, a broken
   archive adding nothing) and the first locale of a language giving that language's name. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/locale_os.h"

namespace {
namespace locale_os_test {

namespace {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-locale-XXXXXX");
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
};

void put_word(std::string &bytes, size_t offset, uint32_t value)
{
    if (bytes.size() < offset + 4) bytes.resize(offset + 4, '\0');
    std::memcpy(bytes.data() + offset, &value, 4);
}

// An archive with a name table of three slots, one empty, and the names after it.
std::string archive(bool cut_short)
{
    std::string bytes(64, '\0');
    put_word(bytes, 0, 0xde020109);
    put_word(bytes, 8, 64);   // name table offset
    put_word(bytes, 16, 3);   // slots
    const char *names[] = {"zz_ZZ.UTF-8", nullptr, "aa_AA"};
    size_t strings = 64 + 3 * 12;
    bytes.resize(strings, '\0');
    for (size_t i = 0; i < 3; ++i) {
        if (!names[i]) continue;
        put_word(bytes, 64 + i * 12 + 4, static_cast<uint32_t>(bytes.size()));
        put_word(bytes, 64 + i * 12 + 8, 1);
        std::string name = names[i];
        size_t at = bytes.size();
        bytes.resize(at + name.size() + 1, '\0');
        std::memcpy(bytes.data() + at, name.data(), name.size());
    }
    if (cut_short) bytes.resize(70);
    return bytes;
}

TEST(LocaleOs, InstalledNamesComeFromFoldersAndTheArchive)
{
    struct Case {
        const char *what;
        bool cut_short;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"whole archive", false, {"C.utf8", "aa_AA", "de_DE.utf8", "zz_ZZ.UTF-8"}},
        {"archive cut inside its table", true, {"C.utf8", "de_DE.utf8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        ASSERT_FALSE(folder.path.empty());
        std::filesystem::create_directory(folder.path + "/de_DE.utf8");
        std::filesystem::create_directory(folder.path + "/C.utf8");
        std::ofstream(folder.path + "/locale-archive", std::ios::binary) << archive(c.cut_short);
        std::ofstream(folder.path + "/not-a-locale.txt") << "x";
        EXPECT_EQ(c.want, os_locale_installed(folder.path.c_str()));
    }
}

const std::map<std::string, std::pair<std::string, std::string>> &fake_system()
{
    static const std::map<std::string, std::pair<std::string, std::string>> table = {
        {"C.utf8", {"", ""}},
        {"de_DE.utf8", {"de", "Deutsch"}},
        {"en_GB.utf8", {"en", "British English"}},
        {"en_US.utf8", {"en", "American English"}},
    };
    return table;
}

bool fake_query(const char *locale, std::string *code, std::string *name)
{
    auto found = fake_system().find(locale);
    if (found == fake_system().end()) return false;
    *code = found->second.first;
    *name = found->second.second;
    return true;
}

TEST(LocaleOs, FirstLocaleOfTheLanguageNamesIt)
{
    const std::vector<std::string> installed = {"C.utf8", "broken", "de_DE.utf8", "en_GB.utf8",
                                                "en_US.utf8"};
    struct Case {
        const char *code;
        const char *want;
    };
    const Case cases[] = {
        {"en", "British English"}, {"EN", "British English"}, {"de", "Deutsch"},
        {"fr", ""}, {"", ""}, {nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(null)");
        EXPECT_EQ(c.want, os_locale_languagename(c.code, installed, fake_query));
    }
}

// Hundreds of locales may be installed: those named for the language are asked first, so a
// locale of another name speaking it answers only when none of them does.
std::vector<std::string> asked;

bool recording_query(const char *locale, std::string *code, std::string *name)
{
    asked.emplace_back(locale);
    if (std::string(locale) == "aa_XX") {  // speaks English under another name
        *code = "en";
        *name = "Odd English";
        return true;
    }
    return fake_query(locale, code, name);
}

TEST(LocaleOs, LocalesNamedForTheLanguageAreAskedFirst)
{
    struct Case {
        std::vector<std::string> installed;
        const char *code;
        const char *want;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {{"aa_XX", "de_DE.utf8", "en_US.utf8"}, "en", "American English", {"en_US.utf8"}},
        {{"aa_XX", "de_DE.utf8"}, "en", "Odd English", {"aa_XX"}},
        {{"aa_XX", "de_DE.utf8", "en_GB.utf8"}, "de", "Deutsch", {"de_DE.utf8"}},
        // "en" names en_* and en.*, never enx_*.
        {{"enx_YY", "en_GB.utf8"}, "en", "British English", {"en_GB.utf8"}},
        {{"aa_XX", "de_DE.utf8"}, "fr", "", {"aa_XX", "de_DE.utf8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        asked.clear();
        EXPECT_EQ(c.want, os_locale_languagename(c.code, c.installed, recording_query));
        EXPECT_EQ(c.asked, asked);
    }
}

// The real query: the C locale opens and speaks no particular language.
TEST(LocaleOs, TheCLocaleHasNoLanguage)
{
    std::string code = "x", name = "x";
    ASSERT_TRUE(os_locale_language("C", &code, &name));
    EXPECT_EQ("", code);
    EXPECT_FALSE(os_locale_language("zz_NOWHERE.none", &code, &name));
}

}  // namespace

}  // namespace locale_os_test
}  // namespace
