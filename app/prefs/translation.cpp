// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface translations in their least form: the one table from source text to translated
   text, and the current language. No language is installed yet, so the table stays empty and
   every text answers itself; the language files and their readers fill it later. Symbols are
   interned for the whole process, so the table keys on their addresses. Main thread. */
#include "app/prefs/translation_internal.h"

#include <unordered_map>

namespace {

std::unordered_map<t_symbol *, t_symbol *> table;
t_symbol *language = nullptr;  // the current language; null for the built-in texts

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
