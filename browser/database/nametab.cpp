// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table, kept for the whole process, and the names it offers for completion:
   its own entries and every class registered in "box", each once. Main thread. */
#include "browser/database/nametab_internal.h"

#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "zol_sysmem.h"

namespace {

struct Entry {
    t_symbol *file;
    t_symbol *help;
    t_symbol *extra;
};

std::map<t_symbol *, Entry> &table()
{
    static std::map<t_symbol *, Entry> entries;
    return entries;
}

}  // namespace

void nametab_add(t_symbol *classname, t_symbol *file, t_symbol *help, t_symbol *extra) noexcept
{
    if (!classname || !file) return;
    t_symbol *empty = gensym("");
    try {
        table()[classname] = {file, help ? help : empty, extra ? extra : empty};
    } catch (...) {
        // Out of memory: the class keeps what it had.
    }
}

int32_t nametab_lookup(t_symbol *classname, t_symbol **file, t_symbol **help,
                       t_symbol **extra) noexcept
{
    auto found = table().find(classname);
    if (found == table().end()) return -1;
    if (file) *file = found->second.file;
    if (help) *help = found->second.help;
    if (extra) *extra = found->second.extra;
    return 0;
}

void nametab_getmatches(const char *text, int32_t *count, t_symbol ***matches,
                        int32_t prefix) noexcept
{
    if (!text || !count || !matches || std::strlen(text) < 2) return;
    *count = 0;
    *matches = nullptr;
    const std::string_view pattern(text);
    auto fits = [&](t_symbol *name) {
        const std::string_view n(name->s_name);
        return prefix ? n.substr(0, pattern.size()) == pattern
                      : n.find(pattern) != std::string_view::npos;
    };
    try {
        // By text, so the order is the names' own and a name in both places comes once.
        auto by_text = [](t_symbol *a, t_symbol *b) {
            return std::strcmp(a->s_name, b->s_name) < 0;
        };
        std::set<t_symbol *, decltype(by_text)> found(by_text);
        for (const auto &entry : table())
            if (fits(entry.first)) found.insert(entry.first);
        int32_t registered = 0;
        t_symbol **names = nullptr;
        class_namespace_getclassnames(gensym("box"), &registered, &names);
        for (int32_t i = 0; i < registered; ++i)
            if (names[i] && fits(names[i])) found.insert(names[i]);
        if (names) sysmem_freeptr(names);
        if (found.empty()) return;
        const size_t bytes = found.size() * sizeof(t_symbol *);
        auto *block = reinterpret_cast<t_symbol **>(sysmem_newptr(bytes));
        if (!block) return;
        int32_t n = 0;
        for (t_symbol *name : found) block[n++] = name;
        *count = n;
        *matches = block;
    } catch (...) {
        // Out of memory: no matches.
    }
}
