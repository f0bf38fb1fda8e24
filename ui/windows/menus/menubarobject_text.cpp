// SPDX-License-Identifier: GPL-3.0-or-later
/* An item's text as a script writes it: words joined by single spaces, a leading "(" for a
   greyed item and a final "/" and character for a shortcut. */
#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "ui/windows/menus/menubarobject_internal.h"

// Converts between a script's atoms, their text on one line and the parts of an item.
// menubar_wordstext flattens atoms to a string, menubar_decodetext splits such a string into text,
// enabled flag and shortcut, and menubar_encodetext joins a record's parts again in the same form.
std::string menubar_wordstext(int32_t ac, const t_atom *av)
{
    std::string out;
    char number[64];
    for (int32_t i = 0; i < ac; ++i) {
        if (i) out += ' ';
        switch (atom_gettype(&av[i])) {
        case atomtype_sym:
            out += atom_getsym(&av[i])->s_name;
            break;
        case atomtype_long:
            std::snprintf(number, sizeof number, "%" PRId64,
                          static_cast<int64_t>(atom_getlong(&av[i])));
            out += number;
            break;
        case atomtype_float:
            // "%g" drops a zero fraction, so 2.0 comes out as "2".
            std::snprintf(number, sizeof number, "%g", atom_getfloat(&av[i]));
            out += number;
            break;
        default:
            break;
        }
    }
    return out;
}

void menubar_decodetext(const std::string &words, std::string &text, bool &enabled,
                        int32_t &shortcut)
{
    text = words;
    enabled = true;
    shortcut = 0;
    if (!text.empty() && text[0] == '(') {
        text.erase(0, 1);
        enabled = false;
    }
    const size_t n = text.size();
    // At least one character must stand before the slash: "(Save/S" gives a greyed "Save" with
    // shortcut 83, while "/S" stays plain text with no shortcut.
    if (n >= 3 && text[n - 2] == '/' && std::isprint(static_cast<unsigned char>(text[n - 1]))) {
        shortcut = static_cast<unsigned char>(text[n - 1]);
        text.resize(n - 2);
    }
}

std::string menubar_encodetext(const t_mbitem *item)
{
    std::string out;
    if (!item->enabled) out += '(';
    out += item->text ? item->text->s_name : "";
    if (item->shortcut) {
        out += '/';
        out += static_cast<char>(item->shortcut);
    }
    return out;
}
