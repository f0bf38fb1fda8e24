// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface translations in their least form: the one table from source text to translated
   text, the current language and the one chosen for the next start. No language is installed yet, so the table stays empty and
   every text answers itself; the language files and their readers fill it later. Symbols are
   interned for the whole process, so the table keys on their addresses. Main thread. */
#include "app/prefs/translation_internal.h"

#include <cstring>
#include <unordered_map>

#include "app/prefs/preferences_internal.h"
#include "zol_post.h"

namespace {

constexpr size_t quote_buffer_size = 4096;

std::unordered_map<t_symbol *, t_symbol *> table;
char quote_buffer[quote_buffer_size];
t_symbol *language = nullptr;  // the current language; null for the built-in texts
t_symbol *selected = nullptr;  // the translation chosen for the next start; null: English

}  // namespace

void translation_init(void) noexcept
{
    language = nullptr;
    table.clear();
}

int32_t translation_on(void) noexcept
{
    return language ? 1 : 0;
}

t_symbol *symbol_tr(t_symbol *text) noexcept
{
    if (!text) return nullptr;
    auto found = table.find(text);
    return found == table.end() ? text : found->second;
}

// The content folders of a language come with its translation files; without a current
// language there are none to look for.
void translation_contentfolders(void) noexcept
{
}

void translation_definepreference(void) noexcept
{
    preferences_define("translation", "symbol", "Language", nullptr, "Language", 0, nullptr,
                       nullptr, 0);
}

const char *mayquote(const char *text) noexcept
{
    if (!text) return text;
    size_t length = std::strlen(text);
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') return text;
    if (!std::strchr(text, ' ')) return text;
    size_t n = length;
    if (n > quote_buffer_size - 3) {
        n = quote_buffer_size - 3;  // two quotes and the terminator
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memmove(quote_buffer + 1, text, n);  // text may be an earlier answer
    quote_buffer[0] = '"';
    quote_buffer[n + 1] = '"';
    quote_buffer[n + 2] = '\0';
    return quote_buffer;
}

// No translation is installed yet, so the only one that can be chosen is English; any other
// name is refused and nothing is saved.
void translation_set(t_symbol *name) noexcept
{
    if (!name || !name->s_name[0] || std::strcmp(name->s_name, "en") == 0) {
        selected = nullptr;
        return;
    }
    error("%s: no such translation", name->s_name);
}

t_symbol *translation_selected(void) noexcept
{
    return selected ? selected : gensym("English (en)");
}

void translation_add(t_symbol *source, t_symbol *translated) noexcept
{
    if (!source || !translated) return;
    try {
        table[source] = translated;
    } catch (...) {
        // Out of memory: the text keeps answering itself.
    }
}
