// SPDX-License-Identifier: GPL-3.0-or-later
/* The documentation's search link rewritten into the page's own address. A page's address
   holds its path with blanks (and other bytes) escaped as %XX: the folder is looked up by the
   decoded path, without the page's query or fragment. */
#include "hosting/web/websearch.h"

#include <cstring>

#include "kernel/files/paths/relativepath.h"
#include "kernel/files/paths/specialfolders.h"
#include "zol_object.h"
#include "zol_path.h"

namespace {

constexpr char file_scheme[] = "file://";
constexpr char results_key[] = "?search_results";

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file address: up to its query or fragment, %XX decoded.
std::string path_of(const std::string &address)
{
    const std::string raw = address.substr(0, address.find_first_of("?#"));
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        const int high = raw[i] == '%' && i + 2 < raw.size() ? hex_value(raw[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(raw[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(raw[i]);
        }
    }
    return out;
}

// A fresh file name of the temporary folder, its digits written as letters (0 'a' ... 9 'j').
std::string results_file()
{
    const int16_t temp = path_tempfolder();
    char folder[ZOL_PATH_MAX] = "";
    if (!temp || path_topathname(temp, "", folder) != 0 || !folder[0]) return {};
    std::string name = symbol_unique()->s_name;
    for (char &c : name)
        if (c >= '0' && c <= '9') c = static_cast<char>('a' + (c - '0'));
    std::string full = folder;
    if (full.back() != '/') full += '/';
    return full + name + ".json";
}

// The folder of the page's file, found or registered; 0 when it has none.
int16_t page_folder(const std::string &path)
{
    char folder[ZOL_PATH_MAX] = "";
    char file[ZOL_PATH_MAX] = "";
    if (path.empty() || path.size() >= ZOL_PATH_MAX ||
        path_splitnames(path.c_str(), folder, file) != 0 || !folder[0] || !file[0])
        return 0;
    int16_t id = 0;
    char leaf[ZOL_PATH_MAX] = "";
    if (path_frompathname(folder, &id, leaf) != 0 || leaf[0]) return 0;
    return id;
}

}  // namespace

WebSearch websearch_rewrite(const std::string &page, const std::string &link, std::string &out)
{
    out.clear();
    const size_t slash = link.rfind('/');
    const std::string query = slash == std::string::npos ? std::string() : link.substr(slash + 1);
    std::string address = page.substr(0, websearch_most_bytes);
    if (const size_t cut = address.find(results_key); cut != std::string::npos)
        address.resize(cut);
    const size_t scheme = address.find(file_scheme);
    if (scheme == std::string::npos) return WebSearch::not_a_file;
    const int16_t folder = page_folder(path_of(address.substr(scheme + std::strlen(file_scheme))));
    const std::string results = folder ? results_file() : std::string();
    char relative[ZOL_PATH_MAX] = "";
    if (results.empty() || project_relativepathname(folder, results.c_str(), relative) != 0)
        return WebSearch::unresolved;
    out = address + "?search_results=" + relative + "&query=" + query;
    if (out.size() > websearch_most_bytes) out.resize(websearch_most_bytes);
    return WebSearch::rewritten;
}
