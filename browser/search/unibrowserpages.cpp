// SPDX-License-Identifier: GPL-3.0-or-later
/* The unified browser's page table and the search for each page's home URL. */
#include "browser/search/unibrowserpages.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_strutil.h"

namespace {

unibrowser_page pages[unibrowser_page_count] = {
    {"docs", "docs", "unibrowser_docsrect", "Documents Browser Window Location",
     "unibrowser_docsopen", "Documents Browser Open State", "##tarvelle_docs##", "Documentation",
     {100, 100, 800, 600}, 0, nullptr, {}, {}},
    {"file", "file", "unibrowser_filerect", "File Browser Window Location", "unibrowser_fileopen",
     "File Browser Open State", "##tarvelle_file##", "File Browser", {100, 100, 800, 600}, 0,
     nullptr, {}, {}},
    {"pman", "package", "unibrowser_pmanrect", "Package Manager Window Location",
     "unibrowser_pmanopen", "Package Manager Open State", "##tarvelle_pman##", "Package Manager",
     {100, 100, 800, 600}, 0, nullptr, {}, {}},
};

bool is_folder(const std::filesystem::path &p)
{
    std::error_code error;
    return !p.empty() && std::filesystem::is_directory(p, error);
}

// The folder holding the page folders: "8.1.10" when present, then "unibrowser".
std::filesystem::path pages_folder(const std::string &root)
{
    if (root.empty()) return {};
    std::filesystem::path at(root);
    if (is_folder(at / "8.1.10")) at /= "8.1.10";
    return at / "unibrowser";
}

std::string text_of(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string full_folder(int16_t path)
{
    char name[ZOL_PATH_MAX] = {};
    if (!path || path_topathname(path, "", name) != 0) return {};
    return name;
}

// The path name of a named subfolder of path, or empty.
std::string subfolder(int16_t path, const char *name)
{
    std::string base = full_folder(path);
    if (base.empty()) return {};
    std::filesystem::path at = std::filesystem::path(base) / name;
    return is_folder(at) ? at.string() : std::string();
}

}  // namespace

unibrowser_page *unibrowser_page_named(t_symbol *name) noexcept
{
    if (!name) return nullptr;
    for (auto &page : pages)
        if (std::string_view(page.name) == name->s_name) return &page;
    return nullptr;
}

unibrowser_page &unibrowser_page_at(int index) noexcept
{
    return pages[index >= 0 && index < unibrowser_page_count ? index : 0];
}

std::string unibrowser_infoversion(const std::string &folder) noexcept
{
    try {
        std::string text = text_of(std::filesystem::path(folder) / "info.json");
        if (text.empty()) return {};
        t_dictionary *d = dictionary_fromjsontext(text.c_str());
        if (!d) return {};
        std::string version;
        t_symbol *key = gensym("version");
        t_symbol *s = nullptr;
        t_atom_long n = 0;
        if (dictionary_getsym(d, key, &s) == ZOL_ERR_NONE && s) {
            version = s->s_name;
        } else if (dictionary_getlong(d, key, &n) == ZOL_ERR_NONE) {
            version = std::to_string(n);
        }
        object_free(d);
        return version;
    } catch (...) {
        return {};
    }
}

std::string unibrowser_fileurl(const std::string &fullname) noexcept
{
    static const char unreserved[] = "-._~/";
    try {
        std::string url = "file://";
        for (unsigned char c : fullname) {
            if (std::isalnum(c) || std::strchr(unreserved, c)) {
                url += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                url += hex;
            }
        }
        return url.size() < unibrowser_url_max ? url : std::string();
    } catch (...) {
        return {};
    }
}

void unibrowser_findurls_in(const std::string &installed, const std::string &updates,
                            bool readinstalled) noexcept
{
    try {
        for (auto &page : pages) page.home.clear();
        const std::filesystem::path installed_pages = pages_folder(installed);
        if (readinstalled)
            for (auto &page : pages)
                page.version =
                    installed_pages.empty()
                        ? std::string()
                        : unibrowser_infoversion((installed_pages / page.folder).string());
        const struct {
            std::filesystem::path folder;
            bool downloaded;
        } roots[] = {{pages_folder(updates), true}, {installed_pages, false}};
        for (const auto &root : roots) {
            if (root.folder.empty()) continue;
            for (auto &page : pages) {
                if (!page.home.empty()) continue;
                const std::filesystem::path folder = root.folder / page.folder;
                if (!is_folder(folder)) continue;
                const std::string version = unibrowser_infoversion(folder.string());
                if (version.empty()) continue;
                if (root.downloaded && !versioncanparse(version.c_str())) continue;
                if (versioncmp(version.c_str(), page.version.c_str()) > 0) continue;
                char index[ZOL_PATH_MAX] = {};
                if (path_nameconform((folder / "index.html").string().c_str(), index, 3, 1) != 0)
                    continue;
                page.home = unibrowser_fileurl(index);
            }
        }
    } catch (...) {
    }
}

std::string unibrowser_docsfolder(void) noexcept
{
    int16_t docs = 0;
    if (path_sysnameinpath("docs", &docs) != 0) return {};
    std::string name = full_folder(docs);
    return is_folder(name) ? name : std::string();
}

void unibrowser_findurls(void) noexcept
{
    static bool read = false;
    const std::string installed = unibrowser_docsfolder();
    int16_t prefs = 0;
    std::string updates;
    if (preferences_path("", 0, &prefs) == 0) updates = subfolder(prefs, "Updates");
    unibrowser_findurls_in(installed, updates, !read);
    read = true;
}
