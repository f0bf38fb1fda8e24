// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box tells its text field while a class name is typed: which word the caret
   is in, the class names that fit what was typed (with the user's recent ones ranked), the
   icon and information of a candidate (a class's attributes with their types and labels), and
   the text with a candidate in place of the first
   word. A box in a patcher of another class namespace offers that namespace's classes; one in
   "box" offers the object name table's names. Blocks handed out come from sysmem_newptr and
   belong to the caller. Main thread. */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/prefs/userhistory_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/objectbox/newobj_completion.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "zol_attr.h"
#include "zol_filekind.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

// Past this many names a namespace's completion stops: the list is for a popup.
constexpr size_t most_names = 1024;

// What the popup asks for: names that begin with the word, or (for its Descriptions and Tags
// section, kind 1 for words under 3 characters and 2 for longer ones) names that hold it
// further in: no descriptions or tags are indexed, so both kinds search the names.
enum CompletionMode : t_ptr_int { mode_prefix = 0, mode_inside = 1, mode_described = 2 };

t_ptr_int search_mode(t_ptr_int kind)
{
    return kind == mode_described ? mode_inside : kind;
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

size_t skip_blanks(std::string_view text, size_t at)
{
    while (at < text.size() && blank(text[at])) ++at;
    return at;
}

size_t skip_word(std::string_view text, size_t at)
{
    while (at < text.size() && !blank(text[at])) ++at;
    return at;
}

t_symbol *box_namespace(t_jbox *x)
{
    t_symbol *box = gensym("box");
    t_object *patcher = x ? x->b_patcher : nullptr;
    t_symbol *space = patcher ? object_attr_getsym(patcher, gensym("classnamespace")) : nullptr;
    return space && space != gensym("") ? space : box;
}

// Both arrays as new blocks; false (and nothing handed out) when memory is short.
bool hand_out(const std::vector<t_symbol *> &names, t_atom_long *count, t_symbol ***out_names,
              t_symbol ***out_kinds)
{
    if (names.empty()) return true;
    const size_t bytes = names.size() * sizeof(t_symbol *);
    auto *block = reinterpret_cast<t_symbol **>(sysmem_newptr(bytes));
    auto *kinds = reinterpret_cast<t_symbol **>(sysmem_newptr(bytes));
    if (!block || !kinds) {
        sysmem_freeptr(block);
        sysmem_freeptr(kinds);
        return false;
    }
    t_symbol *object = gensym("object");
    for (size_t i = 0; i < names.size(); ++i) {
        block[i] = names[i];
        kinds[i] = object;
    }
    *count = t_atom_long(names.size());
    *out_names = block;
    *out_kinds = kinds;
    return true;
}

std::vector<t_symbol *> namespace_names(t_symbol *space, std::string_view pattern,
                                        t_ptr_int mode)
{
    std::vector<t_symbol *> kept;
    if (mode != mode_prefix && (mode != mode_inside || pattern.size() <= 1)) return kept;
    int32_t n = 0;
    t_symbol **names = nullptr;
    class_namespace_getclassnames(space, &n, &names);
    std::vector<t_symbol *> all(names, names + std::max<int32_t>(n, 0));
    sysmem_freeptr(names);
    std::sort(all.begin(), all.end(), [](t_symbol *a, t_symbol *b) {
        return std::strcmp(a->s_name, b->s_name) < 0;
    });
    for (t_symbol *name : all) {
        const std::string_view text(name->s_name);
        const bool begins = text.substr(0, pattern.size()) == pattern;
        const bool fits = mode == mode_prefix ? begins
                                              : !begins && text.find(pattern) != text.npos;
        if (!fits) continue;
        kept.push_back(name);
        if (kept.size() == most_names) break;
    }
    return kept;
}

std::string lower_case(const char *name)
{
    std::string text(name);
    for (char &c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<t_symbol *> table_names(const char *pattern, t_ptr_int mode)
{
    std::vector<t_symbol *> kept;
    if (mode != mode_prefix && mode != mode_inside) return kept;
    int32_t n = 0;
    t_symbol **matches = nullptr;
    userdb_hooks.nametab_getmatches(pattern, &n, &matches, mode == mode_prefix ? 1 : 0);
    try {
        std::unordered_set<std::string> seen;  // lower case: one name whatever its case
        for (int32_t i = 0; i < n; ++i)
            if (matches[i] && seen.insert(lower_case(matches[i]->s_name)).second)
                kept.push_back(matches[i]);
    } catch (...) {
        sysmem_freeptr(matches);
        throw;
    }
    sysmem_freeptr(matches);
    return kept;
}

// Whether a box of this namespace makes something from word as it stands: a class or alias
// already registered, a name the object creator makes, a sub-patcher word or, in "box", a
// name of the object name table. No module is loaded to find out.
bool makes_word(t_symbol *space, t_symbol *word)
{
    if (class_getifloaded(space, word)) return true;
    if (space != gensym("box")) return false;
    if (creator_findentry(word) || newobj_is_subpatcher_word(word)) return true;
    return userdb_hooks.nametab_lookup &&
           userdb_hooks.nametab_lookup(word, nullptr, nullptr, nullptr) == 0;
}

// The typed word among the names when it makes a box by itself, so that ranking can keep it
// first: the lists below leave out short words and names no class is registered under.
void add_typed_word(std::vector<t_symbol *> &names, t_symbol *space, const char *pattern)
{
    if (!*pattern) return;
    t_symbol *word = gensym(pattern);
    if (std::find(names.begin(), names.end(), word) != names.end()) return;
    if (makes_word(space, word)) names.insert(names.begin(), word);
}

// The user's typed class names containing pattern, each with its recency; null for none.
t_hashtab *history_table(const char *pattern)
{
    t_atom_long n = 0;
    t_historyentry **entries = nullptr;
    userhistory_find(gensym("newobj"), pattern, &n, &entries);
    if (n <= 0 || !entries) return nullptr;
    t_hashtab *table = hashtab_new(0);
    for (t_atom_long i = 0; table && i < n; ++i)
        if (entries[i] && entries[i]->text)
            hashtab_storelong(table, entries[i]->text, entries[i]->date);
    sysmem_freeptr(entries);
    return table;
}

void *completion_provider(t_jbox *x, void **out) noexcept
{
    if (out) *out = x;
    return x;
}

void *completion_query(t_jbox *x, const char *pattern, t_ptr_int mode, t_atom_long *count,
                       t_symbol ***names, t_symbol ***kinds, t_hashtab **history) noexcept
{
    if (count) *count = 0;
    if (names) *names = nullptr;
    if (kinds) *kinds = nullptr;
    if (history) *history = nullptr;
    if (!pattern || !count || !names || !kinds) return nullptr;
    mode = search_mode(mode);
    try {
        t_symbol *space = box_namespace(x);
        std::vector<t_symbol *> found = space != gensym("box") ? namespace_names(space, pattern, mode)
                                                               : table_names(pattern, mode);
        if (mode == mode_prefix) add_typed_word(found, space, pattern);
        hand_out(found, count, names, kinds);
        if (space != gensym("box")) return nullptr;
        if (history) *history = history_table(pattern);
    } catch (...) {
        // Out of memory: no candidates.
    }
    return nullptr;
}

// *token: the token's text, from the first word on, inside text.
void *completion_tokenmode(t_jbox *, const char *text, t_ptr_int caret,
                           const char **token) noexcept
{
    const std::string_view t(text ? text : "");
    const size_t first = skip_blanks(t, 0);
    if (token) *token = text ? text + first : nullptr;
    const size_t gap = skip_word(t, first);
    if (gap == t.size() || caret < t_ptr_int(gap)) return nullptr;
    for (size_t at = skip_blanks(t, gap); at < t.size(); at = skip_blanks(t, skip_word(t, at)))
        if (t[at] == '@') return reinterpret_cast<void *>(t_ptr_int(2));
    return reinterpret_cast<void *>(t_ptr_int(1));
}

void *completion_replacename(t_jbox *, const char *name, const char *text, void *, char **out,
                             t_atom_long *before, t_atom_long *after) noexcept
{
    if (out) *out = nullptr;
    if (!name || !out) return nullptr;
    const std::string_view t(text ? text : "");
    const std::string_view rest = t.substr(skip_word(t, skip_blanks(t, 0)));
    const size_t length = std::strlen(name);
    char *block = sysmem_newptr(length + rest.size() + 1);
    if (!block) return nullptr;
    std::memcpy(block, name, length);
    std::memcpy(block + length, rest.data(), rest.size());
    block[length + rest.size()] = '\0';
    *out = block;
    if (before) *before = t_atom_long(length);
    if (after) *after = t_atom_long(length);
    return block;
}

// The text of a symbol-valued attribute of the attribute, or null.
const char *attribute_text(t_class *c, t_symbol *name, const char *which)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (class_attr_attr_getvalueof(c, name, gensym(which), &ac, &av) != ZOL_ERR_NONE) return nullptr;
    t_symbol *s = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    sysmem_freeptr(av);
    return s && *s->s_name ? s->s_name : nullptr;
}

// The class's own attributes by name, each with its type, label and description.
void *completion_attributeinfo(t_jbox *x, t_symbol *name, t_atom_long *count,
                               AttributeInfo **list) noexcept
{
    if (count) *count = 0;
    if (list) *list = nullptr;
    if (!name || !count || !list) return nullptr;
    t_class *c = class_findbyname_casefree(box_namespace(x), name);
    if (!c) return nullptr;
    constexpr int32_t most = 256;
    t_symbol *keys[most];
    t_object *values[most];
    int32_t n = 0;
    if (attr_class_gather(c, keys, values, most, 0, &n) < 0 || n <= 0) return nullptr;
    auto *block = reinterpret_cast<AttributeInfo *>(sysmem_newptrclear(t_ptr_size(n) * sizeof(AttributeInfo)));
    if (!block) return nullptr;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!keys[i] || !values[i]) continue;
        const auto *record = reinterpret_cast<const attr_record *>(values[i]);
        AttributeInfo &a = block[kept++];
        a.name = keys[i];
        a.type = record->type && *record->type->s_name ? record->type->s_name : nullptr;
        a.description = attribute_text(c, keys[i], "description");
        a.label = attribute_text(c, keys[i], "label");
        a.count = 1;
    }
    if (kept == 0) {
        sysmem_freeptr(block);
        return nullptr;
    }
    std::sort(block, block + kept, [](const AttributeInfo &a, const AttributeInfo &b) {
        return std::strcmp(a.name->s_name, b.name->s_name) < 0;
    });
    *count = kept;
    *list = block;
    return nullptr;
}

void *completion_argumentinfo(t_jbox *x, t_symbol *name, t_atom_long *count,
                              void **list) noexcept
{
    if (count) *count = 0;
    if (list) *list = nullptr;
    return name ? class_findbyname_casefree(box_namespace(x), name) : nullptr;
}

void *completion_icon(t_jbox *, t_symbol *, t_symbol *kind, void *, t_jsurface **icon) noexcept
{
    t_jsurface *found = kind ? filekind_nametoicon(kind) : nullptr;
    if (icon) *icon = found;
    return found;
}

void *completion_description(t_jbox *x) noexcept
{
    return box_namespace(x);
}

}  // namespace

void newobj_addcompletion(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(completion_provider), "autocompletion");
    class_addcodemethod(c, as_method(completion_query), "autocompletion_query");
    class_addcodemethod(c, as_method(completion_tokenmode), "tokenmode");
    class_addcodemethod(c, as_method(completion_replacename), "replacenametext");
    class_addcodemethod(c, as_method(completion_attributeinfo), "getattributeinfo");
    class_addcodemethod(c, as_method(completion_argumentinfo), "getargumentinfo");
    class_addcodemethod(c, as_method(completion_icon), "getnametextandicon");
    class_addcodemethod(c, as_method(completion_description), "getdescription");
}
