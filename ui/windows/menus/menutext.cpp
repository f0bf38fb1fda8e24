// SPDX-License-Identifier: GPL-3.0-or-later
/* The texts and numbers of menu items: a command's shortcut parsed from the interface file's
   words and shown after a tab, the item text with its '&' mnemonic marker, the plain text read
   back from an item, and the item identifiers (fixed ones for the six editing commands, so the
   toolkit's text editors answer the same numbers, and a counter for the rest). Item texts are
   built in 512 bytes; a label too long for its marker and shortcut is cut at a character
   boundary so both still fit. Main thread. */
#include "ui/windows/menus/menutext_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int32_t item_counter = 4352;  // incremented before use; identifiers are never reused

// The length of text cut to at most limit bytes, never inside a UTF-8 sequence.
size_t utf8_cut(const std::string &text, size_t limit)
{
    if (text.size() <= limit) return text.size();
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

void jmenu_parseshortcut(t_symbol *text, t_jkeyrecord *out) noexcept
{
    if (!out) return;
    *out = t_jkeyrecord{};
    if (!text || !*text->s_name) return;
    const char *s = text->s_name;
    int16_t modifiers = 0;
    if (std::strstr(s, "shift")) modifiers |= JKEY_SHIFT;
    if (std::strstr(s, "alt") || std::strstr(s, "opt")) modifiers |= JKEY_ALT;
    out->modifiers = modifiers;
    const char *f = std::strchr(s, 'F');
    if (f && f[1]) {
        long n = std::strtol(f + 1, nullptr, 10);
        if (n != 0) {
            out->kind = JKEY_KIND_FUNCTION;
            out->function = static_cast<int16_t>(n);
            out->key = 16;
        } else {
            out->modifiers = 0;  // no shortcut
        }
        return;
    }
    out->kind = JKEY_KIND_CHARACTER;
    out->key = std::strstr(s, "del") ? JKEY_DELETE
                                     : static_cast<unsigned char>(s[std::strlen(s) - 1]);
}

std::string jmenu_shortcuttext(const t_jkeyrecord &key)
{
    if (key.kind == JKEY_KIND_NONE || key.key == 0) return {};
    std::string text = "\t";
    if (key.key == JKEY_DELETE) return text + "Del";
    if (key.kind == JKEY_KIND_CHARACTER || (key.modifiers & JKEY_CONTROL)) text += "Ctrl+";
    if (key.modifiers & JKEY_SHIFT) text += "Shift+";
    if (key.modifiers & JKEY_ALT) text += "Alt+";
    if (key.kind == JKEY_KIND_FUNCTION) {
        char number[16];
        std::snprintf(number, sizeof number, "F%d", key.function);
        text += number;
    } else {
        text += static_cast<char>(key.key);
    }
    return text;
}

std::string jmenu_itemtext(const char *label, int32_t mnemonic, const t_jkeyrecord *key)
{
    std::string text = label ? label : "";
    std::string shortcut = key ? jmenu_shortcuttext(*key) : std::string();
    size_t room = JMENU_ITEMTEXT_SIZE - 1 - shortcut.size() - (mnemonic ? 1 : 0);
    text.resize(utf8_cut(text, room));
    if (mnemonic > 0 && mnemonic < 128) {
        size_t at = text.find(static_cast<char>(mnemonic));
        if (at != std::string::npos) text.insert(at, 1, '&');
    }
    return text + shortcut;
}

std::string jmenu_plaintext(const char *itemtext)
{
    std::string plain;
    for (const char *p = itemtext ? itemtext : ""; *p && *p != '\t'; ++p) {
        if (*p == '&' && p[1] == '&') {
            plain += *p++;  // a doubled '&' is one shown, not a marker
            continue;
        }
        if (*p == '&' && p[1]) continue;  // a marker before a character
        plain += *p;
    }
    return plain;
}

int32_t jmenu_newitemid(t_symbol *command) noexcept
{
    struct Fixed {
        const char *name;
        int32_t id;
    };
    static const Fixed editing[] = {{"cut", 4099},       {"copy", 4100}, {"paste", 4101},
                                    {"selectall", 4102}, {"undo", 4104}, {"redo", 4105}};
    if (command)
        for (const Fixed &f : editing)
            if (command == gensym(f.name)) return f.id;
    return ++item_counter;
}
