// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table, kept for the whole process: an entry per class (the latest one given
   for it), the entries of each file in the order they came, and the file of each help name.
   Main thread. */
#include "browser/database/nametab_internal.h"

#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>

#include "zol_strutil.h"
#include "zol_fileformat.h"
#include "zol_linklist.h"
#include "zol_oldclass.h"
#include "zol_sysmem.h"

namespace {

struct Tables {
    std::unordered_map<t_symbol *, t_nametab_entry *> byclass;  // entries owned by byfile
    std::unordered_map<t_symbol *, t_linklist *> byfile;        // lists free their entries
    std::unordered_map<t_symbol *, t_symbol *> byhelp;          // help name -> file name
};

Tables *tables = nullptr;

Tables &made()
{
    if (!tables) tables = new Tables;
    return *tables;
}

t_symbol *empty()
{
    static t_symbol *const none = gensym("");
    return none;
}

const t_nametab_entry *entry_of(t_symbol *classname)
{
    if (!tables || !classname) return nullptr;
    auto found = tables->byclass.find(classname);
    return found == tables->byclass.end() ? nullptr : found->second;
}

// The name without the suffix of a file type classes are defined in.
t_symbol *cut_name(const char *filename)
{
    static const t_fourcc types[] = {
        ZOL_FOURCC('?', '?', '?', '?'), ZOL_FOURCC('i', 'L', 'a', 'F'),
        ZOL_FOURCC('z', 'o', 'l', 'b'), ZOL_FOURCC('T', 'E', 'X', 'T'),
        ZOL_FOURCC('i', 'L', 'a', 'X'), ZOL_FOURCC('z', 'x', '6', '4')};
    char name[NAMETAB_FILENAME_MAX];
    strncpy_zero(name, filename ? filename : "", int32_t(sizeof name));
    fileformat_stripsuffix_fortypes(name, types, int16_t(sizeof types / sizeof types[0]), 0);
    return gensym(name);
}

t_linklist *entries_of(t_symbol *file)
{
    if (!tables) return nullptr;
    auto found = tables->byfile.find(file);
    return found == tables->byfile.end() ? nullptr : found->second;
}

}  // namespace

void nametab_init(void) noexcept
{
    try {
        made();
    } catch (...) {
        // Out of memory: the first entry tries again.
    }
}

void nametab_add(t_symbol *classname, t_symbol *file, t_symbol *help, t_symbol *extra) noexcept
{
    if (!classname || !file) return;
    auto *entry = reinterpret_cast<t_nametab_entry *>(sysmem_newptr(sizeof(t_nametab_entry)));
    if (!entry) return;  // the allocator has said why
    entry->classname = classname;
    entry->file = file;
    entry->help = help && help != empty() ? help : file;
    entry->extra = extra;
    try {
        Tables &t = made();
        t_linklist *&list = t.byfile[file];
        if (!list) {
            list = linklist_new();
            if (!list) {
                t.byfile.erase(file);
                sysmem_freeptr(entry);
                return;
            }
            linklist_flags(list, ZOL_OBJ_FLAG_MEMORY);
        }
        linklist_append(list, entry);
        // An earlier entry of the class only leaves this table; it stays in its file's list.
        t.byclass[classname] = entry;
        if (help && help != empty()) t.byhelp[help] = file;
    } catch (...) {
        // Out of memory: the class keeps what it had.
    }
}

int32_t nametab_lookup(t_symbol *classname, t_symbol **file, t_symbol **help,
                       t_symbol **extra) noexcept
{
    const t_nametab_entry *entry = entry_of(classname);
    if (!entry) return -1;
    if (file) *file = entry->file;
    if (help) *help = entry->help;
    if (extra) *extra = entry->extra ? entry->extra : empty();
    return 0;
}

int32_t nametab_filename(char *buffer, t_symbol *classname) noexcept
{
    if (!buffer || !classname) return 0;
    const t_nametab_entry *entry = entry_of(classname);
    strncpy_zero(buffer, entry ? entry->file->s_name : classname->s_name, NAMETAB_FILENAME_MAX);
    return entry ? 1 : 0;
}

int32_t nametab_helpname(char *buffer, t_symbol *classname) noexcept
{
    if (!buffer) return 0;
    const t_nametab_entry *entry = entry_of(classname);
    strncpy_zero(buffer, entry ? entry->help->s_name : "", NAMETAB_HELPNAME_MAX);
    return entry ? 1 : 0;
}

t_symbol *nametab_helpfile(t_symbol *helpname) noexcept
{
    if (!tables || !helpname) return nullptr;
    auto found = tables->byhelp.find(helpname);
    return found == tables->byhelp.end() ? nullptr : found->second;
}

t_symbol *nametab_extra(t_symbol *classname) noexcept
{
    const t_nametab_entry *entry = entry_of(classname);
    return entry ? entry->extra : nullptr;
}

int32_t nametab_classfromfile(const char *filename, t_symbol **classname) noexcept
{
    t_symbol *cut = cut_name(filename);
    t_linklist *list = entries_of(cut);
    t_nametab_entry *first = nullptr;
    if (list) first = static_cast<t_nametab_entry *>(linklist_getindex(list, 0));  // locks
    if (classname) *classname = first ? first->classname : cut;
    return first ? 1 : 0;
}

t_linklist *nametab_fileentries(const char *filename, t_symbol **cutname) noexcept
{
    t_symbol *cut = cut_name(filename);
    if (cutname) *cutname = cut;
    return entries_of(cut);
}

int32_t nametab_aliasfileclasses(t_symbol *file) noexcept
{
    t_linklist *list = file ? entries_of(file) : nullptr;
    if (!list) return 0;
    t_symbol *box = gensym("box");
    for (t_atom_long i = 0, n = linklist_getsize(list); i < n; ++i) {
        auto *entry = static_cast<t_nametab_entry *>(linklist_getindex(list, i));
        if (entry && !class_getifloaded_casefree(box, entry->classname))
            alias(entry->classname->s_name);
    }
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
        if (tables)
            for (const auto &entry : tables->byclass)
                if (fits(entry.first)) found.insert(entry.first);
        // The box classes built in are known by their registration.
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
