// SPDX-License-Identifier: GPL-3.0-or-later
/* Relative names of a project's files. Going down compares whole components exactly, so
   "Proj" and "Proq" share nothing. Coming back resolves ".." and "." components in the order
   they come, so "a/../b" is "b" beside "a"; leading ".." components go up from the base, and
   going above the top of the volume fails unless it is the last step up. */
#include "kernel/files/paths/relativepath.h"

#include <cstring>
#include <string>
#include <vector>

#include "zol_strutil.h"
#include "zol_path.h"

namespace {

// A slash-style absolute name, or empty.
std::string conformed(const char *name)
{
    char out[ZOL_PATH_MAX] = "";
    if (path_nameconform(name, out, 3, 3) != 0 || !*out) path_nameconform(name, out, 3, 1);
    return out;
}

bool names_folder(const std::string &name)
{
    int16_t path = 0;
    char leaf[ZOL_PATH_MAX];
    return path_frompathname(name.c_str(), &path, leaf) == 0 && !*leaf;
}

// The text before the first "/" (a drive or volume), empty for a name that starts at the root.
std::string volume_of(const std::string &name)
{
    const size_t slash = name.find('/');
    return slash == std::string::npos ? name : name.substr(0, slash);
}

int16_t relative_name(int16_t base, const char *target, char *out)
{
    char base_name[ZOL_PATH_MAX];
    if (path_topathname(base, "", base_name) != 0) return -1;
    std::string b = conformed(base_name);
    std::string t = conformed(target);
    // A name the conforming leaves off the root ("C:/x", from a document made elsewhere) lies
    // on another volume: nothing in common.
    const bool other_volume = t.empty() ? std::string(target).find(":/") != std::string::npos
                                        : volume_of(t) != volume_of(b);
    if (!b.empty() && other_volume) {
        strncpy_zero(out, target, ZOL_PATH_MAX);
        return -1;
    }
    if (b.empty() || t.empty()) return -1;
    if (b.back() != '/' && names_folder(b)) b += '/';
    if (t.back() != '/' && names_folder(t)) t += '/';
    size_t pb = b.find('/'), pt = t.find('/');
    pb = pb == std::string::npos ? b.size() : pb + 1;
    pt = pt == std::string::npos ? t.size() : pt + 1;
    for (;;) {
        const size_t eb = b.find('/', pb), et = t.find('/', pt);
        if (eb == std::string::npos || et == std::string::npos || eb - pb != et - pt ||
            b.compare(pb, eb - pb, t, pt, et - pt) != 0)
            break;
        pb = eb + 1;
        pt = et + 1;
    }
    const std::string rest_of_base = b.substr(pb), rest_of_target = t.substr(pt);
    std::string answer;
    if (rest_of_base.empty()) {
        answer = "./" + rest_of_target;
    } else {
        for (char c : rest_of_base) {
            if (c == '/') answer += "../";
        }
        answer += rest_of_target;
    }
    if (answer.size() > 1 && answer.back() == '/') answer.pop_back();
    if (answer == "./") answer = ".";
    strncpy_zero(out, answer.c_str(), ZOL_PATH_MAX);
    return 0;
}

int16_t root_folder()
{
    int16_t root = 0;
    char leaf[ZOL_PATH_MAX];
    return path_frompathname("/", &root, leaf) == 0 ? root : 0;
}

// One level up from folder: false above the top unless this is the last level (it stays).
bool go_up(int16_t &folder, bool last)
{
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    if (path_getname(folder, own, &parent) != 0) {  // the root, or an unknown folder
        return last && folder == root_folder() && folder != 0;
    }
    if (!parent) parent = root_folder();
    if (!parent) return false;
    folder = parent;
    return true;
}

// Splits full into an existing folder and a name: true with *path and out.
bool split_existing(const std::string &full, int16_t *path, char *out)
{
    char leaf[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    if (path_frompathname(full.c_str(), &folder, leaf) == 0) {
        *path = folder;
        if (out) strncpy_zero(out, leaf, ZOL_PATH_MAX);
        return true;
    }
    // A name that does not exist: its folder must (the root included).
    const size_t slash = full.rfind('/');
    if (slash == std::string::npos || slash + 1 >= full.size()) return false;
    const std::string holder = slash == 0 ? "/" : full.substr(0, slash);
    if (path_frompathname(holder.c_str(), &folder, leaf) != 0 || *leaf) return false;
    *path = folder;
    if (out) strncpy_zero(out, full.substr(slash + 1).c_str(), ZOL_PATH_MAX);
    return true;
}

int16_t resolve(int16_t base, const char *name, char *out, int16_t *path, int32_t makefolders)
{
    char separator = 0;
    for (const char *c = name; *c && !separator; ++c) {
        if (*c == '/' || *c == '\\') separator = *c;
        if (*c == ':') {
            if (c[1] != '/' && c[1] != '\\') return -1;
            separator = c[1];
        }
    }
    std::string text(name);
    if (separator) {
        for (size_t at = text.find(":"); at != std::string::npos; at = text.find(":"))
            text.erase(at, 1);  // ":/" counts as the separator alone
    }
    int up = 0;
    std::vector<std::string> below;
    if (text == "..") {
        up = 1;
    } else if (text != ".") {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = separator ? text.find(separator, start) : std::string::npos;
            if (end == std::string::npos) end = text.size();
            const std::string part = text.substr(start, end - start);
            if (part == "..") {
                if (below.empty()) ++up;
                else below.pop_back();
            } else if (!part.empty() && part != ".") {
                below.push_back(part);
            }
            start = end + 1;
        }
    }
    int16_t folder = base;
    for (int level = 1; level <= up; ++level) {
        if (!go_up(folder, level == up)) return -1;
    }
    char folder_name[ZOL_PATH_MAX];
    if (path_topathname(folder, "", folder_name) != 0) return -1;
    std::string full = folder_name;
    std::string rest;
    for (const std::string &part : below) rest += (rest.empty() ? "" : "/") + part;
    if (!rest.empty()) full += (full.back() == '/' ? "" : "/") + rest;
    if (split_existing(full, path, out)) return 0;
    if (!makefolders) return -1;
    int16_t made = folder;
    for (const std::string &part : below) {
        int16_t next = 0;
        if (path_createfolder(made, part.c_str(), &next) != 0) break;
        made = next;
    }
    return split_existing(full, path, out) ? 0 : -1;
}

}  // namespace

int16_t project_relativepathname(int16_t base, const char *target, char *out) noexcept
{
    if (!out) return -1;
    *out = '\0';
    if (!target || !*target) return -1;
    try {
        return relative_name(base, target, out);
    } catch (...) {
        *out = '\0';
        return -1;
    }
}

int16_t project_resolverelativepath(int16_t base, const char *name, char *out, int16_t *path,
                                    int32_t makefolders) noexcept
{
    if (out) *out = '\0';
    if (path) *path = 0;
    if (!name || !*name || !path) return -1;
    try {
        return resolve(base, name, out, path, makefolders);
    } catch (...) {
        return -1;
    }
}

int32_t path_isrelativename(const char *name) noexcept
{
    if (!name || !*name) return 0;
    if (*name == '.') return 1;
    if (*name == '/' || *name == '\\') return 0;
    return std::strstr(name, ":/") || std::strstr(name, ":\\") ? 0 : 1;
}
