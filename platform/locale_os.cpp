// SPDX-License-Identifier: GPL-3.0-or-later
/* Installed locales on Linux. The C library keeps compiled locales as subfolders of its
   locale folder and in one archive file there; the archive's name table is read here with
   every offset checked against the file's size, since the file is outside data. */
#include "platform/locale_os.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr uint32_t archive_magic = 0xde020109;
constexpr size_t archive_bytes_max = size_t{1} << 30;  // beyond any real archive

uint32_t word_at(const std::string &bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The archive's header: magic, serial, then the name table's offset, used count and size,
// then the string table. Each name entry is a hash, a name offset and a record offset.
void add_archive_names(const std::filesystem::path &file, std::vector<std::string> &names)
{
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size < 5 * sizeof(uint32_t) || size > archive_bytes_max) return;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != size || word_at(bytes, 0) != archive_magic) return;
    size_t table = word_at(bytes, 2 * sizeof(uint32_t));
    size_t slots = word_at(bytes, 4 * sizeof(uint32_t));
    constexpr size_t entry_size = 3 * sizeof(uint32_t);
    if (table > bytes.size() || slots > (bytes.size() - table) / entry_size) return;
    for (size_t i = 0; i < slots; ++i) {
        size_t entry = table + i * entry_size;
        size_t name = word_at(bytes, entry + sizeof(uint32_t));
        if (name == 0 || word_at(bytes, entry + 2 * sizeof(uint32_t)) == 0) continue;  // empty
        if (name >= bytes.size()) continue;
        size_t end = bytes.find('\0', name);
        if (end == std::string::npos || end == name) continue;
        names.push_back(bytes.substr(name, end - name));
    }
}

}  // namespace

std::vector<std::string> os_locale_installed(const char *folder)
{
    std::vector<std::string> names;
    try {
        const char *where = folder;
        if (!where) where = std::getenv("LOCPATH");
        if (!where || !*where) where = "/usr/lib/locale";
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(where, error)) {
            if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
        }
        add_archive_names(std::filesystem::path(where) / "locale-archive", names);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
    } catch (...) {
        names.clear();
    }
    return names;
}

bool os_locale_language(const char *locale, std::string *code, std::string *name)
{
    if (!locale || !code || !name) return false;
    // Only the address category holds the language: opening all of them reads a dozen files.
    locale_t opened = newlocale(LC_ADDRESS_MASK, locale, static_cast<locale_t>(nullptr));
    if (!opened) return false;
    *code = nl_langinfo_l(_NL_ADDRESS_LANG_AB, opened);
    *name = nl_langinfo_l(_NL_ADDRESS_LANG_NAME, opened);
    freelocale(opened);
    return true;
}

namespace {

// "en" names en, en_GB.utf8, en.UTF-8 and en@quot, not eo or enx_XX.
bool named_for(const std::string &locale, const char *code)
{
    size_t length = std::strlen(code);
    if (locale.size() < length || strncasecmp(locale.c_str(), code, length) != 0) return false;
    return locale.size() == length || std::strchr("_.@", locale[length]) != nullptr;
}

}  // namespace

std::string os_locale_languagename(const char *code, const std::vector<std::string> &locales,
                                   t_locale_language_query query)
{
    if (!code || !*code || !query) return {};
    // A system with every locale installed has hundreds, and opening each costs file reads:
    // the locales named for the language are asked first, and nearly always answer.
    for (bool named : {true, false}) {
        for (const std::string &locale : locales) {
            if (named_for(locale, code) != named) continue;
            std::string own_code, name;
            if (!query(locale.c_str(), &own_code, &name)) continue;
            if (strcasecmp(own_code.c_str(), code) == 0) return name;
        }
    }
    return {};
}
