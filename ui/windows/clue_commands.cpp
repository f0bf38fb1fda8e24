// SPDX-License-Identifier: GPL-3.0-or-later
/* Clues by category and name (a headline and a text each), and the clue of an interface
   command: its clue name, or its name when that is empty, looked up under "commands"; the
   command's translated label stands in for an empty headline, and no clue clears the window.
   Main thread. */
#include <map>
#include <string>
#include <utility>

#include "ui/windows/clue_internal.h"
#include "ui/windows/command_internal.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

struct Entry {
    std::string headline;
    std::string text;
};

// Outlives every quit-time caller.
std::map<std::pair<t_symbol *, t_symbol *>, Entry> &clues()
{
    static auto *table = new std::map<std::pair<t_symbol *, t_symbol *>, Entry>;
    return *table;
}

}  // namespace

void jclue_setclue(t_symbol *category, t_symbol *name, const char *headline,
                   const char *text) noexcept
{
    if (!category || !name) return;
    try {
        clues()[{category, name}] = Entry{headline ? headline : "", text ? text : ""};
    } catch (...) {
    }
}

int32_t jclue_lookup(t_symbol *category, t_symbol *name, const char **headline,
                     const char **text) noexcept
{
    auto &table = clues();
    auto found = table.find({category, name});
    if (found == table.end()) return 0;
    if (headline) *headline = found->second.headline.c_str();
    if (text) *text = found->second.text.c_str();
    return 1;
}

void jclue_showcommand(t_jcommand *command) noexcept
{
    if (!command) return;
    bool named = command->cluename && command->cluename->s_name[0];
    t_symbol *key = named ? command->cluename : command->name;
    const char *headline = nullptr;
    const char *text = nullptr;
    if (!jclue_lookup(gensym("commands"), key, &headline, &text)) {
        jclue_settext(-1, "", "");
        return;
    }
    if (!headline[0] && command->label) headline = symbol_tr(command->label)->s_name;
    jclue_settext(0, headline, text);
}
