// SPDX-License-Identifier: GPL-3.0-or-later
/* Menu item texts and numbers: shortcut words parsed and shown, the mnemonic marker, the
   plain text commands compare, long labels cut so marker and shortcut fit, and item
   identifiers fixed for the editing commands and fresh for the rest. */
#include <gtest/gtest.h>

#include <string>

#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menutext_internal.h"

namespace {
namespace menutext_test {

// Each test walks a table: a row holds an input and the result wanted, and SCOPED_TRACE names the
// row that fails. jmenu_parseshortcut turns shortcut words into a key record, jmenu_itemtext joins
// label, mnemonic and record into one string, and jmenu_plaintext undoes that joining. The
// identifier test depends on the order of its calls, since each fresh number follows the last.
TEST(MenuText, ShortcutsAreParsedAndShown)
{
    struct Case {
        const char *words;
        int16_t kind;
        int32_t key;
        int16_t function;
        int16_t modifiers;
        const char *shown;  // after the label "Open"
    };
    // Character keys are shown with Ctrl although no word asks for it, function keys are not. A
    // lone "F" is a character, "F5" a function key, and "F0" gives no shortcut. "shift del" keeps
    // JKEY_SHIFT in the record but is shown as plain "Del".
    const Case cases[] = {
        {"shift n", JKEY_KIND_CHARACTER, 'n', 0, JKEY_SHIFT, "Open\tCtrl+Shift+n"},
        {"alt F10", JKEY_KIND_FUNCTION, 16, 10, JKEY_ALT, "Open\tAlt+F10"},
        {"F5", JKEY_KIND_FUNCTION, 16, 5, 0, "Open\tF5"},
        {"F0", JKEY_KIND_NONE, 0, 0, 0, "Open"},
        {"del", JKEY_KIND_CHARACTER, JKEY_DELETE, 0, 0, "Open\tDel"},
        {"shift del", JKEY_KIND_CHARACTER, JKEY_DELETE, 0, JKEY_SHIFT, "Open\tDel"},
        {"shift F", JKEY_KIND_CHARACTER, 'F', 0, JKEY_SHIFT, "Open\tCtrl+Shift+F"},
        {"opt shift k", JKEY_KIND_CHARACTER, 'k', 0, JKEY_SHIFT | JKEY_ALT,
         "Open\tCtrl+Shift+Alt+k"},
        {"o", JKEY_KIND_CHARACTER, 'o', 0, 0, "Open\tCtrl+o"},
        {"", JKEY_KIND_NONE, 0, 0, 0, "Open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        // The record starts uninitialised, so the parser must write kind, key and function even
        // when the words give no shortcut.
        t_jkeyrecord key;
        jmenu_parseshortcut(gensym(c.words), &key);
        EXPECT_EQ(c.kind, key.kind);
        EXPECT_EQ(c.key, key.key);
        EXPECT_EQ(c.function, key.function);
        if (c.kind != JKEY_KIND_NONE) {
            EXPECT_EQ(c.modifiers, key.modifiers);
        }
        EXPECT_EQ(std::string(c.shown), jmenu_itemtext("Open", 0, &key));
    }
}

TEST(MenuText, TheMnemonicMarksItsFirstOccurrence)
{
    struct Case {
        const char *label;
        int32_t mnemonic;
        const char *want;
    };
    // Case matters: 'P' marks the sixth letter of "Open Patcher", 'p' the second. A letter that
    // does not occur, or a mnemonic of 0, leaves the label as it was.
    const Case cases[] = {
        {"Open Patcher", 'P', "Open &Patcher"},
        {"Open Patcher", 'p', "O&pen Patcher"},
        {"Open Patcher", 'z', "Open Patcher"},
        {"Open Patcher", 0, "Open Patcher"},
        {"", 'a', ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + static_cast<char>(c.mnemonic ? c.mnemonic : '0'));
        EXPECT_EQ(std::string(c.want), jmenu_itemtext(c.label, c.mnemonic, nullptr));
    }
}

TEST(MenuText, CommandsCompareThePlainText)
{
    struct Case {
        const char *shown;
        const char *plain;
    };
    // The tab and what follows it go, and so does an ampersand with a character after it. "Rock &
    // Roll&" therefore loses the inner one, leaving two spaces, and keeps the one at its end.
    const Case cases[] = {
        {"Save &As...\tCtrl+Shift+s", "Save As..."},
        {"Hide", "Hide"},
        {"Rock & Roll&", "Rock  Roll&"},
        {"\tCtrl+x", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(std::string(c.plain), jmenu_plaintext(c.shown));
    }
}

TEST(MenuText, ALongLabelIsCutSoMarkerAndShortcutFit)
{
    std::string label;
    for (int i = 0; i < 400; ++i) label += "\xc3\xa9";  // 800 bytes of two-byte characters
    label = "x" + label;                                 // odd, so a cut could split one
    t_jkeyrecord key;
    jmenu_parseshortcut(gensym("shift n"), &key);
    std::string text = jmenu_itemtext(label.c_str(), 'x', &key);
    const std::string shortcut = "\tCtrl+Shift+n";
    EXPECT_LE(text.size(), static_cast<size_t>(JMENU_ITEMTEXT_SIZE - 1));
    // One byte of slack: where the limit falls inside a two-byte character, the whole character
    // goes and the text ends one byte short.
    EXPECT_GE(text.size(), static_cast<size_t>(JMENU_ITEMTEXT_SIZE - 2));  // cut, not emptied
    EXPECT_EQ(0u, text.find("&x"));
    EXPECT_EQ(text.size() - shortcut.size(), text.rfind(shortcut));
    // Skips the two bytes of "&x" in front and the 13 of the shortcut behind, leaving only what
    // was kept of the repeated character.
    std::string labelPart = text.substr(2, text.size() - 2 - shortcut.size());
    EXPECT_EQ(0u, labelPart.size() % 2);  // whole two-byte characters only
    EXPECT_EQ(std::string::npos, labelPart.find_first_not_of("\xc3\xa9"));
}

TEST(MenuText, EditingCommandsKeepFixedIdentifiers)
{
    struct Case {
        const char *command;
        int32_t id;
    };
    const Case cases[] = {{"cut", 4099},       {"copy", 4100}, {"paste", 4101},
                          {"selectall", 4102}, {"undo", 4104}, {"redo", 4105}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(c.id, jmenu_newitemid(gensym(c.command)));
        EXPECT_EQ(c.id, jmenu_newitemid(gensym(c.command)));  // every item of it
    }
    // Other tests in the same process may have drawn numbers already, so only the lower bound is
    // fixed; the next two calls are measured from this one.
    int32_t first = jmenu_newitemid(gensym("zp_menu_other"));
    EXPECT_GE(first, 4353);
    // A null command still draws a number.
    EXPECT_EQ(first + 1, jmenu_newitemid(nullptr));
    EXPECT_EQ(first + 2, jmenu_newitemid(gensym("Copy")));  // the match is exact
}

TEST(MenuText, ACommandKeepsItsShortcutParsed)
{
    t_jcommand_fields fields = {};
    fields.name = gensym("zp_menu_withkey");
    fields.shortcut = gensym("alt F4");
    // The test never calls the parser itself: the key record checked below was filled while the
    // command was made.
    t_jcommand *command = jcommand_new(&fields);
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(JKEY_KIND_FUNCTION, command->key.kind);
    EXPECT_EQ(4, command->key.function);
    EXPECT_EQ(JKEY_ALT, command->key.modifiers);
}

}  // namespace menutext_test
}  // namespace
