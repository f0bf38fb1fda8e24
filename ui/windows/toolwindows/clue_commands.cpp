// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing clues from the table: by category and name, and the clue of an interface command:
   its clue name, or its name when that is empty, looked up under "commands"; the command's
   translated label stands in for an empty headline, and no clue clears the window. Main
   thread. */
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_translation.h"
#include "zol_windows.h"

void jclue_showclue(t_symbol *category, t_symbol *name) noexcept
{
    const char *headline = nullptr;
    const char *text = nullptr;
    if (jclue_lookup(category, name, &headline, &text)) jclue_settext(0, headline, text);
}

void jclue_clear(void) noexcept
{
    jclue_settext(-1, "", "");
}

void jclue_showcommand(t_jcommand *command) noexcept
{
    if (!command) return;
    bool named = command->cluename && command->cluename->s_name[0];
    t_symbol *key = named ? command->cluename : command->name;
    const char *headline = nullptr;
    const char *text = nullptr;
    if (!jclue_lookup(gensym("commands"), key, &headline, &text)) {
        jclue_clear();
        return;
    }
    if (!headline[0] && command->label) headline = symbol_tr(command->label)->s_name;
    jclue_settext(0, headline, text);
}
