// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface definition file read from small fixture files: sections built in their fixed
   order whatever order the file writes them, the variant keys that win, what a read returns,
   reading a file twice, bad input, and the toolbar definitions it makes. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/keys/interfacekeys_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "zol_jcolor.h"

namespace {
namespace interfacefile_test {

// Writes a menu's items in order as one comma-joined string, so a test can compare a whole menu at
// once: a separator gives "-", any other item its text after jmenu_plaintext. Items B, separator,
// A give "B,-,A". A null menu gives the empty string, the same as a menu without items, so a test
// that must tell the two apart has to check the pointer itself.
std::string describe(t_jmenu *menu)
{
    std::string out;
    // With a null menu the loop runs over an empty temporary vector, which the range-for keeps
    // alive to its end, so menu->items is not touched.
    for (t_jmenuitem *item : menu ? menu->items : std::vector<t_jmenuitem *>{}) {
        if (!out.empty()) out += ",";
        out += item->kind == JMENUITEM_SEPARATOR ? "-" : jmenu_plaintext(item->text.c_str());
    }
    return out;
}

// One fixture file in a folder of its own.
class Fixture {
public:
    // Writes the text to disk at once and keeps the folder as a member, so the file can be read as
    // often as a test likes while the Fixture lives. The text is written as given, so a test can
    // hand in broken JSON on purpose.
    explicit Fixture(const std::string &text, const std::string &name = "zolinterface.json")
        : file(name)
    {
        folder.addFile(name, text);
        // The reader takes a bare file name and a numeric folder id, not a full path, so the
        // folder's path is turned into its id here.
        path = id_of(folder.path());
    }
    t_zol_err read() { return jmenu_interface_fromfile(file.c_str(), path); }

    TempFolder folder;
    std::string file;
    int16_t path = 0;
};

// Wraps ready-made members in the outer object the reader looks for: "commands": [] becomes
// {"interface": {"commands": []}}. The sections are pasted in unchecked, so they need their own
// quotes and commas, with none trailing.
std::string interface(const std::string &sections)
{
    return "{\"interface\": {" + sections + "}}";
}

// The file writes its menus before its commands, yet the menu items must find their commands.
// Among the menus themselves the file's order does count: "first" names "second" before it is
// defined and loses that item, while "third" comes after it and shows it as a submenu.
TEST(InterfaceFile, SectionsAreBuiltInTheirOwnOrder)
{
    jmenu_init();
    jmenu_init();  // a second call does nothing
    // Names of this run's own: a menu defined by an earlier run would be found.
    static int run = 0;
    const std::string n = "zp_if_order" + std::to_string(run++) + "_";
    // Menus written before the commands they show, and a menu naming one defined after it.
    Fixture f(interface(R"(
        "menus": [
            {"id": ")" + n + R"(first", "label": "First",
             "commands": [")" + n + R"(b", ")" + n + R"(second", "-", ")" + n + R"(a"]},
            {"id": ")" + n + R"(second", "label": "Second", "commands": [")" + n + R"(a"]},
            {"id": ")" + n + R"(third", "label": "Third", "commands": [")" + n + R"(second"]}
        ],
        "commands": [
            {"message": ")" + n + R"(a", "label": "A", "shortcut": "shift k"},
            {"message": ")" + n + R"(b", "label": "B"}
        ])"));
    // The capture has to be in place before the read, because the undefined reference is told
    // while the menus are being built.
    ConsoleCapture console;
    ASSERT_EQ(0, f.read());
    t_jmenu *first = jmenu_lookup(gensym((n + "first").c_str()));
    EXPECT_EQ("B,-,A", describe(first));
    EXPECT_EQ("Second", describe(jmenu_lookup(gensym((n + "third").c_str()))));
    // One message is expected and not two: "first" refers to "second" too early, but the same
    // reference from "third" resolves.
    EXPECT_EQ(1u, console.count("jmenu: " + n + "second: reference to undefined command or submenu"));
    // The shortcut table holds the new item's key.
    int32_t count = 0;
    const t_jaccelerator *table = accelerators_get(&count);
    // describe() accepts a null menu but items.back() below does not, so the test stops here if
    // the menu was not made.
    ASSERT_NE(nullptr, first);
    // The last item of "first" is A, the one whose command has the shortcut "shift k"; B has none
    // and would not serve for this check.
    int32_t id = first->items.back()->id;
    bool found = false;
    for (int32_t i = 0; i < count; ++i) found = found || table[i].id == id;
    EXPECT_TRUE(found);
}

// A menu made by direct calls has a shortcut that the table does not know yet. Reading a file
// whose sections are both empty must still bring it in, so the rebuild may not depend on the file
// having added anything.
TEST(InterfaceFile, TheShortcutTableIsRebuiltAlsoForEmptySections)
{
    t_jcommand_fields fields = {};
    fields.name = gensym("zp_if_later_key");
    fields.shortcut = gensym("shift j");
    // The command has to exist before jmenu_new names it, since a menu looks its commands up while
    // it is built and leaves out names it cannot find.
    ASSERT_NE(nullptr, jcommand_new(&fields));
    t_atom name;
    atom_setsym(&name, gensym("zp_if_later_key"));
    t_jmenu *menu = jmenu_new(gensym("zp_if_later_menu"), nullptr, 1, &name);
    int32_t id = menu->items.at(0)->id;
    // Asks for the table anew on every call, because the read between the two calls rebuilds it
    // and a pointer taken earlier could be out of date.
    auto holds = [id] {
        int32_t count = 0;
        const t_jaccelerator *table = accelerators_get(&count);
        for (int32_t i = 0; i < count; ++i)
            if (table[i].id == id) return true;
        return false;
    };
    // Shows that making the menu alone does not put the key in the table; without this the last
    // expectation could hold even if the read rebuilt nothing.
    EXPECT_FALSE(holds());
    Fixture f(interface(R"("commands": [], "menus": [])"));
    ASSERT_EQ(0, f.read());
    EXPECT_TRUE(holds());
}

// For a single value the plain key wins over the one ending in "_windows", but only if it holds a
// string. A number counts as absent: "label": 5 falls through to "Win", and with no other key the
// label becomes the empty symbol, not null.
TEST(InterfaceFile, TheVariantKeyThatWins)
{
    struct Case {
        const char *name;
        std::string command;  // the entry's keys after "message"
        std::string label;
    };
    const Case cases[] = {
        {"the plain label beats the platform's", R"("label": "Plain", "label_windows": "Win")",
         "Plain"},
        {"only the platform's label", R"("label_windows": "Win")", "Win"},
        {"a numeric label gives the platform's", R"("label": 5, "label_windows": "Win")", "Win"},
        {"a numeric label and no platform's", R"("label": 5)", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case defines a command of its own name, so the lookup cannot return the record an
        // earlier case left in the table.
        std::string name = "zp_if_variant_" + std::to_string(n++);
        // The first case becomes {"message": "zp_if_variant_0", "label": "Plain", "label_windows":
        // "Win"}.
        Fixture f(interface("\"commands\": [{\"message\": \"" + name + "\", " + c.command + "}]"));
        ASSERT_EQ(0, f.read());
        t_jcommand *command = jcommand_lookup(gensym(name.c_str()));
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(c.label, std::string(command->label->s_name));
    }
}

// Taken together the cases fix one order for a menu's list: "commands_runtime", then
// "commands_runtime_windows", then "commands", then "commands_windows". The lists are not merged.
// In the first case only LA is shown although the plain list offers LB as well.
TEST(InterfaceFile, TheListVariantThatWins)
{
    struct Case {
        const char *name;
        std::string lists;
        std::string shown;
    };
    const Case cases[] = {
        {"the edition's beats the plain",
         R"("commands_runtime": ["zp_if_l_a"], "commands": ["zp_if_l_b"])", "LA"},
        {"the edition's platform list beats the plain",
         R"("commands_runtime_windows": ["zp_if_l_a"], "commands": ["zp_if_l_b"])", "LA"},
        {"the edition's beats its platform list",
         R"("commands_runtime_windows": ["zp_if_l_a"], "commands_runtime": ["zp_if_l_b"])", "LB"},
        {"the plain beats the platform's",
         R"("commands_windows": ["zp_if_l_a"], "commands": ["zp_if_l_b"])", "LB"},
        {"the platform's alone", R"("commands_windows": ["zp_if_l_a"])", "LA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case defines the same menu name again, so the lookup has to give the newest one:
        // the third case expects LB after two cases that left LA behind.
        Fixture f(interface(R"("commands": [{"message": "zp_if_l_a", "label": "LA"},
                                           {"message": "zp_if_l_b", "label": "LB"}],
                               "menus": [{"id": "zp_if_lists", )" + c.lists + "}]"));
        ASSERT_EQ(0, f.read());
        EXPECT_EQ(c.shown, describe(jmenu_lookup(gensym("zp_if_lists"))));
    }
}

// The bar's base key is "menus_runtime", and the list suffixes are added to that:
// "menus_runtime_runtime" beats it and "menus_runtime_windows" serves when it stands alone. A name
// without a menu is left out, so three names in the first case give two menus.
TEST(InterfaceFile, TheMenuBarReadsItsListByTheListRule)
{
    struct Case {
        const char *name;
        std::string bar;
        std::vector<const char *> shown;
    };
    const Case cases[] = {
        {"the plain list", R"("menus_runtime": ["zp_if_bar_a", "zp_if_nosuch", "zp_if_bar_b"])",
         {"zp_if_bar_a", "zp_if_bar_b"}},
        {"the edition's list first",
         R"("menus_runtime_runtime": ["zp_if_bar_b"], "menus_runtime": ["zp_if_bar_a"])",
         {"zp_if_bar_b"}},
        {"insertid changes nothing",
         R"("insertid": "zp_if_bar_b", "menus_runtime_windows": ["zp_if_bar_a"])",
         {"zp_if_bar_a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(interface(R"("commands": [{"message": "zp_if_bar_cmd"}],
                               "menus": [{"id": "zp_if_bar_a", "commands": ["zp_if_bar_cmd"]},
                                         {"id": "zp_if_bar_b", "commands": ["zp_if_bar_cmd"]}],
                               "menubar": {"id": "zp_if_bar", )" + c.bar + "}"));
        // The application's menu bar belongs to the whole process and a read appends to it, so
        // menus from earlier cases and tests are still there. The size noted here is where this
        // case's menus begin.
        size_t before = jmenubar_application().size();
        ASSERT_EQ(0, f.read());
        const std::vector<t_jmenu *> &bar = jmenubar_application();
        // Must stop the test on a mismatch, since the loop below indexes the bar by the expected
        // count.
        ASSERT_EQ(before + c.shown.size(), bar.size());
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(jmenu_lookup(gensym(c.shown[i])), bar[before + i]);
    }
}

// Translation happens as the records are built, so a command or menu stores the translated label.
// A colour keeps the label as the file writes it, even though the table has an entry for "Zp Red".
TEST(InterfaceFile, CommandAndMenuLabelsAreTranslatedColourLabelsNot)
{
    translation_add(gensym("Zp Open"), gensym("Zp Ouvrir"));
    translation_add(gensym("Zp File"), gensym("Zp Fichier"));
    translation_add(gensym("Zp Red"), gensym("Zp Rouge"));
    // Tries one of the added pairs first: where adding has no effect the rest could not hold, so
    // the test is skipped. The table is shared by the process, hence the reset on this way out
    // too.
    if (symbol_tr(gensym("Zp Open")) != gensym("Zp Ouvrir")) {
        translation_reset();
        GTEST_SKIP() << "no translation table in this program";
    }
    Fixture f(interface(R"(
        "colors": [{"id": "zp_if_red", "oncolor": [255, 0, 0], "label": "Zp Red"}],
        "commands": [{"message": "zp_if_tr_open", "label": "Zp Open"}],
        "menus": [{"id": "zp_if_tr_file", "label": "Zp File", "commands": ["zp_if_tr_open"]}])"));
    ASSERT_EQ(0, f.read());
    // Resetting before the checks keeps a failed assertion below from leaving these pairs for
    // later tests. It also shows that the labels were stored translated, since the table can no
    // longer supply them.
    translation_reset();
    EXPECT_EQ(gensym("Zp Ouvrir"), jcommand_lookup(gensym("zp_if_tr_open"))->label);
    EXPECT_EQ(gensym("Zp Fichier"), jmenu_lookup(gensym("zp_if_tr_file"))->label);
    t_dictionary *theme = jcolor_theme_todictionary();
    ASSERT_NE(nullptr, theme);
    // Starts empty, so a theme without the colour fails the comparison at the end instead of
    // passing unnoticed.
    std::string text;
    {
        t_atom *colours = nullptr;
        int32_t count = 0;
        dictionary_getatoms(theme, gensym("colors"), &count, &colours);
        for (int32_t i = 0; i < count; ++i) {
            auto *entry = reinterpret_cast<t_dictionary *>(atom_getobj(&colours[i]));
            t_symbol *id = nullptr;
            // Entries that are no dictionary, have no "id" or have another id are passed over; the
            // theme may well hold colours this file did not define.
            if (!entry || dictionary_getsym(entry, gensym("id"), &id) != 0 ||
                id != gensym("zp_if_red"))
                continue;
            t_symbol *label = nullptr;
            dictionary_getsym(entry, gensym("label"), &label);
            text = label ? label->s_name : "";
        }
    }
    // The theme dictionary is the caller's to free. The label was copied into a std::string before
    // this, so nothing read from the theme is used afterwards.
    object_free(theme);
    EXPECT_EQ("Zp Red", text);
}

// A read gives 0, -1 for a file that is not there, or some other non-zero value for one it
// refuses. Zero does not prove that anything was built: a file ending in ".wav" returns 0 and its
// command is not made. That is why the commands are looked up after the loop.
TEST(InterfaceFile, WhatAReadReturns)
{
    struct Case {
        const char *name;
        std::string text;
        std::string file;
        bool present;
        int expected;  // 0, -1, or 1 for any non-zero
    };
    // In the truncated and the deeply nested text the command comes before the damage or the 600
    // nested lists. Its absence afterwards shows that such a file is refused as a whole, not built
    // up to the point of failure.
    const Case cases[] = {
        {"built", interface(R"("commands": [{"message": "zp_if_ret_built"}])"), "a.json", true,
         0},
        {"no interface key", R"({"commands": [{"message": "zp_if_ret_nokey"}]})", "b.json", true,
         1},
        {"no such file", "", "nosuch.json", false, -1},
        {"another type", interface(R"("commands": [{"message": "zp_if_ret_wave"}])"), "c.wav",
         true, 0},
        {"truncated", R"({"interface": {"commands": [{"message": "zp_if_ret_cut")", "d.json", true,
         1},
        {"oversize", "", "f.json", true, 1},
        {"deeply nested",
         "{\"interface\": {\"commands\": [{\"message\": \"zp_if_ret_deep\"}], \"x\": " +
             std::string(600, '[') + std::string(600, ']') + "}}",
         "e.json", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.present) folder.addFile(c.file, c.text);
        if (std::string(c.name) == "oversize") {
            // A sparse file past the reader's 2 GB limit: refused before anything is read.
            folder.addFile(c.file, interface(R"("commands": [{"message": "zp_if_ret_big"}])"));
            // 0x80000000 bytes are 2 GB, so this size is 16 bytes past the limit. The file is
            // extended behind the text already written, which is itself sound.
            std::filesystem::resize_file(folder.at(c.file), 0x80000010ull);
        }
        // Called directly and not through Fixture, because Fixture always writes its file and one
        // case needs it missing.
        t_zol_err result = jmenu_interface_fromfile(c.file.c_str(), id_of(folder.path()));
        if (c.expected == 1) EXPECT_NE(0, result);
        else EXPECT_EQ(c.expected, result);
    }
    EXPECT_NE(nullptr, jcommand_lookup(gensym("zp_if_ret_built")));
    for (const char *none :
         {"zp_if_ret_nokey", "zp_if_ret_wave", "zp_if_ret_cut", "zp_if_ret_deep", "zp_if_ret_big"})
        EXPECT_EQ(nullptr, jcommand_lookup(gensym(none))) << none;
}

TEST(InterfaceFile, ReadingAFileTwiceReplacesCommandsAndShowsTheBarTwice)
{
    Fixture f(interface(R"(
        "commands": [{"message": "zp_if_twice_cmd", "label": "Twice"}],
        "menus": [{"id": "zp_if_twice_a", "commands": ["zp_if_twice_cmd"]},
                  {"id": "zp_if_twice_b", "commands": ["zp_if_twice_cmd"]}],
        "menubar": {"menus_runtime": ["zp_if_twice_a", "zp_if_twice_b"]})"));
    // Earlier tests may have put menus in the bar already, so only the growth is compared: two
    // menus for each of the two reads, four in all.
    size_t before = jmenubar_application().size();
    ASSERT_EQ(0, f.read());
    t_jcommand *first = jcommand_lookup(gensym("zp_if_twice_cmd"));
    t_dictionary *kept = jmenu_interface_get();
    ASSERT_NE(nullptr, kept);
    // Started after the first read, so the one duplicate message counted below belongs to the
    // second.
    ConsoleCapture console;
    ASSERT_EQ(0, f.read());
    t_jcommand *second = jcommand_lookup(gensym("zp_if_twice_cmd"));
    // Comparing addresses is sound here because a replaced command stays alive, so its memory
    // cannot have been handed to the new record.
    EXPECT_NE(first, second);
    EXPECT_EQ(1u, console.debugCount("jcommand_new: duplicate command for zp_if_twice_cmd\n"));
    EXPECT_NE(kept, jmenu_interface_get());
    ASSERT_EQ(before + 4, jmenubar_application().size());
    std::vector<std::string> titles;
    // The two reads follow one another in the bar, a, b, a, b: the second neither replaces the
    // first pair nor merges with it.
    for (size_t i = before; i < jmenubar_application().size(); ++i)
        titles.push_back(jmenubar_application()[i]->name->s_name);
    EXPECT_EQ((std::vector<std::string>{"zp_if_twice_a", "zp_if_twice_b", "zp_if_twice_a",
                                        "zp_if_twice_b"}),
              titles);
}

// Entries of the wrong kind are passed over without a word; a "menus" or "commands" section
// that is no list at all is said, since none of its menus or key commands will exist.
TEST(InterfaceFile, EntriesOfTheWrongKindArePassedOverAndAWrongSectionIsSaid)
{
    // Only the command with a message can be built from this text. "menus" is an object, and
    // "menubar", "controls" and "toolbars" are of the wrong kind too, but just the first of these
    // is worth a console line.
    Fixture f(interface(R"(
        "commands": [5, "text", {"label": "no message"}, {"message": "zp_if_kind_ok"}],
        "menus": {"id": "zp_if_kind_notarray"},
        "menubar": ["zp_if_kind_notobject"],
        "controls": "nothing",
        "toolbars": [[1, 2]])"));
    ConsoleCapture console;
    ASSERT_EQ(0, f.read());
    EXPECT_NE(nullptr, jcommand_lookup(gensym("zp_if_kind_ok")));
    EXPECT_EQ(nullptr, jmenu_lookup(gensym("zp_if_kind_notarray")));
    // Counts all console lines, so a word about any other section would fail here. The skipped
    // command without a message goes to the debug output, which is counted apart from these lines.
    ASSERT_EQ(1u, console.lines().size()) << console.joined();
    EXPECT_EQ(1u, console.count(
                      "interface definitions: \"menus\" is not a list; it is passed over"));
    EXPECT_EQ(1u, console.debugCount("jmenu: a command without a message is skipped\n"));
    // The same check for "commands", with a sound "menus" beside it, so that the message must name
    // the section at fault.
    Fixture commands(interface(R"("commands": {"message": "zp_if_kind_object"}, "menus": [])"));
    console.clear();
    ASSERT_EQ(0, commands.read());
    EXPECT_EQ(nullptr, jcommand_lookup(gensym("zp_if_kind_object")));
    EXPECT_EQ(1u, console.count(
                      "interface definitions: \"commands\" is not a list; it is passed over"))
        << console.joined();
}

// A file of thousands of menus gives more items than native menus can number: the refusals
// are told in one line with their count, not once each. The identifiers run out for good, so
// the file is read in a child process.
TEST(InterfaceFileDeathTest, ThousandsOfMenusTellTheRefusedIdentifiersOnce)
{
    // The threadsafe style starts the test program afresh for the child, which runs just this
    // test. The identifiers are used up there and the parent keeps its own.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto read_and_count = [] {
        std::string commands, names;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "zp_if_many_" + std::to_string(i);
            commands += std::string(i ? "," : "") + "{\"message\": \"" + name + "\"}";
            names += std::string(i ? "," : "") + "\"" + name + "\"";
        }
        std::string menus;
        // 2000 menus of 40 items each make 80,000 items, enough for well over the 10,000 refusals
        // the check below asks for.
        for (int i = 0; i < 2000; ++i)
            menus += std::string(i ? "," : "") + "{\"id\": \"zp_if_many_menu" + std::to_string(i) +
                     "\", \"commands\": [" + names + "]}";
        Fixture f(interface("\"commands\": [" + commands + "], \"menus\": [" + menus + "]"));
        ConsoleCapture console;
        // The read must still return 0: refused identifiers do not make the file a failure.
        const t_zol_err read = f.read();
        size_t told = 0;
        bool counted = false;
        const std::string said = "sysmenu_cmdid_set: id out of range";
        for (const CapturedLine &line : console.lines()) {
            // rfind with position 0 can match only at the start of the line, so this is a test for
            // a prefix.
            if (line.text.rfind(said, 0) != 0) continue;
            ++told;
            // The line must go on with " (", then a number, and end in ")". Skipping the message
            // and those two characters puts atoi on the first digit, and it stops at the first
            // character that is no digit. The prefix is tested first, so atoi does not run on a
            // line without the bracket.
            counted = line.text.rfind(said + " (", 0) == 0 && line.text.back() == ')' &&
                      std::atoi(line.text.c_str() + said.size() + 2) > 10000;
        }
        // EXPECT_EXIT matches its pattern against the child's standard error, so the count is
        // written there; on a failure the actual number can be read in the report.
        std::fprintf(stderr, "refusals told in %zu lines\n", told);
        // Leaves at once, without destructors or exit handlers. The status is 0 only if the read
        // succeeded, one line told of the refusals and that line held a large enough count.
        std::_Exit(read == 0 && told == 1 && counted ? 0 : 1);
    };
    EXPECT_EXIT(read_and_count(), testing::ExitedWithCode(0), "refusals told in 1 lines");
}

// How many command entries the kept interface object holds, and whether one is "quit".
std::pair<size_t, bool> kept_commands()
{
    // Reads the object kept from the last file built, not the command table, which also holds
    // commands of earlier reads. With no object kept the result is zero entries and no quit.
    t_dictionary *kept = jmenu_interface_get();
    std::vector<t_atom> entries;
    if (kept) interfacekey_atoms(kept, "commands", entries);
    bool quit = false;
    // Entries that are no dictionary count towards the size but cannot be "quit".
    for (const t_atom &a : entries)
        if (t_dictionary *entry = interfacekey_dictionary(&a))
            quit = quit || interfacekey_symbol(entry, "message", nullptr) == gensym("quit");
    return {entries.size(), quit};
}

// At start-up a file that cannot serve is said in one line naming it and why, and the program's
// own definitions (with the quit key command) are built in its place; a sound file is built
// without a word.
TEST(InterfaceFile, StartUpFallsBackToTheProgramsOwnDefinitions)
{
    // The shipped definitions as the program holds them: their count of commands.
    size_t count = 0;
    {
        // Parses the built-in text separately from the loader, to learn how many commands a
        // fallback must give. The inner object belongs to root, so only root is freed, after the
        // count has been taken.
        t_dictionary *root = dictionary_fromjsontext(jmenu_interface_shippedtext());
        ASSERT_NE(nullptr, root);
        t_object *inner = nullptr;
        std::vector<t_atom> entries;
        if (dictionary_getdictionary(root, gensym("interface"), &inner) == ZOL_ERR_NONE)
            interfacekey_atoms(reinterpret_cast<t_dictionary *>(inner), "commands", entries);
        count = entries.size();
        object_free(root);
    }
    // More than one command is needed so that the built-in definitions cannot be mistaken for the
    // sound file, which leaves exactly one.
    ASSERT_GT(count, 1u);
    Fixture sound(interface(R"("commands": [{"message": "zp_if_load_sound"}], "menus": [])"));
    ConsoleCapture console;
    // Unlike a plain read, this call judges the file first and turns to the built-in definitions
    // if it cannot serve. It returns 0 either way, so the console and the kept object have to tell
    // which was built.
    ASSERT_EQ(0, jmenu_interface_load(sound.file.c_str(), sound.path));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_EQ((std::pair<size_t, bool>{1u, false}), kept_commands());
    EXPECT_NE(nullptr, jcommand_lookup(gensym("zp_if_load_sound")));
    struct Case {
        const char *name;
        std::string text;  // "" for none, "fifo" for a FIFO
        const char *problem;
    };
    // Each problem text is the middle of the expected line: "zolinterface.json: the file is
    // missing; the program's own interface definitions are used".
    const Case cases[] = {
        {"missing", "", "the file is missing"},
        {"a FIFO", "fifo", "it is not a regular file"},
        {"not JSON", "{\"interface\": {\"commands\": [",
         "it holds no readable \"interface\" object"},
        {"no interface", R"({"commands": [], "menus": []})",
         "it holds no readable \"interface\" object"},
        {"menus of the wrong type", interface(R"("commands": [], "menus": {"id": "m"})"),
         "its \"menus\" is not a list"},
        {"commands of the wrong type", interface(R"("commands": "quit", "menus": [])"),
         "its \"commands\" is not a list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.text == "fifo") {
            // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
            // loader that did not look at the file's kind first could hang the test. Mode 0600
            // lets the owner read it, so the refusal is for its kind and not for its permissions.
            ASSERT_EQ(0, mkfifo(folder.at("zolinterface.json").c_str(), 0600));
        } else if (!c.text.empty()) {
            folder.addFile("zolinterface.json", c.text);
        }
        // Puts the one-command object back, so that the count and "quit" found below can only come
        // from this case's load and not from the fallback of the case before. The console is
        // cleared afterwards to drop whatever this read said.
        ASSERT_EQ(0, sound.read());  // the last one read is a small file again
        console.clear();
        EXPECT_EQ(0, jmenu_interface_load("zolinterface.json", id_of(folder.path())));
        EXPECT_EQ(1u, console.count(std::string("zolinterface.json: ") + c.problem +
                                    "; the program's own interface definitions are used"))
            << console.joined();
        size_t told = 0;
        // Counts each line that names the file, whatever its wording, so a second complaint in
        // other words fails as well.
        for (const CapturedLine &line : console.lines())
            told += line.text.find("zolinterface.json") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1u, told) << console.joined();
        EXPECT_EQ((std::pair<size_t, bool>{count, true}), kept_commands());
    }
    // A file that leaves a section out is the file's choice: it is built as it is.
    Fixture partial(interface(R"("commands": [{"message": "zp_if_load_partial"}])"));
    console.clear();
    ASSERT_EQ(0, jmenu_interface_load(partial.file.c_str(), partial.path));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_EQ((std::pair<size_t, bool>{1u, false}), kept_commands());
}

// One file defines controls, command groups, toolbars and toolbar groups, each with sound and
// faulty entries. Toolbar items are resolved by name against the commands, menus and controls of
// the same file, so those have to be built before the toolbars even though some share a name.
TEST(InterfaceFile, ToolbarDefinitionsComeFromTheFile)
{
    Fixture f(interface(R"(
        "commands": [{"message": "zp_tb_both", "label": "Both command"},
                     {"message": "zp_tb_run", "label": "Run"}],
        "menus": [{"id": "zp_tb_both", "label": "Both menu", "commands": ["zp_tb_run"]},
                  {"id": "zp_tb_menu", "label": "Menu", "defaultcommand": "zp_tb_run",
                   "commands": ["zp_tb_both"]}],
        "controls": [{"id": "zp_tb_slider", "classname": "slider"},
                     {"id": "zp_tb_full", "classname": "meter", "max": 10, "length": 50,
                      "minlength": 20, "updatemessage": "level", "target": "window",
                      "label": "Level", "enabler": "zp_tb_run", "color": "zp_red",
                      "initial": 2.5, "min": -1, "flags": 3, "extra": "x"},
                     {"classname": "slider"},
                     {"id": "zp_tb_noclass"}],
        "commandgroups": [{"id": "zp_tb_group", "commands": ["zp_tb_run", 4]},
                          {"commands": ["zp_tb_run"]}],
        "toolbars": [{"id": "zp_tb_bar", "commands": ["zp_tb_both", "zp_tb_menu", "zp_tb_slider",
                                                      "zp_tb_nothing", 7]},
                     {"id": "zp_tb_empty", "commands": []},
                     {"id": "zp_tb_none"}],
        "toolbargroups": [{"id": "zp_tb_tg", "toolbar": "zp_tb_bar", "toptoolbar": 3},
                          {"id": 12, "toolbar": "zp_tb_bar"}])"));
    ASSERT_EQ(0, f.read());
    struct ControlCase {
        const char *name;
        double max;
        int32_t length, minlength;
        const char *update, *target;
    };
    // The slider gives only its id and class, so its row holds the defaults: a maximum of 1, both
    // lengths 100, "update" and "owner". The second control sets all five, and its unknown key
    // "extra" does not keep it from being made.
    const ControlCase controls[] = {
        {"zp_tb_slider", 1.0, 100, 100, "update", "owner"},
        {"zp_tb_full", 10.0, 50, 20, "level", "window"},
    };
    for (const ControlCase &c : controls) {
        SCOPED_TRACE(c.name);
        t_jcontrol *control = jcontrol_lookup(gensym(c.name));
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(c.max, control->max);
        EXPECT_EQ(c.length, control->length);
        EXPECT_EQ(c.minlength, control->minlength);
        EXPECT_EQ(gensym(c.update), control->updatemessage);
        EXPECT_EQ(gensym(c.target), control->target);
    }
    // A control needs both an id and a class name. The entry without an id must not turn up under
    // the empty name either.
    EXPECT_EQ(nullptr, jcontrol_lookup(gensym("zp_tb_noclass")));
    EXPECT_EQ(nullptr, jcontrol_lookup(gensym("")));
    EXPECT_TRUE(jcommandgroup_contains(gensym("zp_tb_group"), gensym("zp_tb_run")));
    EXPECT_FALSE(jcommandgroup_contains(gensym("zp_tb_group"), gensym("zp_tb_both")));
    // A toolbar whose list is empty or absent is not made at all.
    EXPECT_EQ(nullptr, toolbar_lookup(gensym("zp_tb_empty")));
    EXPECT_EQ(nullptr, toolbar_lookup(gensym("zp_tb_none")));
    t_toolbargroup *group = toolbargroup_lookup(gensym("zp_tb_tg"));
    ASSERT_NE(nullptr, group);
    // The toolbar named as a string fills the first slot. The number given for "toptoolbar" leaves
    // the empty name in the second, which is not the same as the null in the third, so code
    // walking the slots has to expect both.
    EXPECT_EQ(gensym("zp_tb_bar"), group->toolbars[0]);
    EXPECT_EQ(gensym(""), group->toolbars[1]);
    EXPECT_EQ(nullptr, group->toolbars[2]);
    t_toolbar *bar = toolbar_lookup(gensym("zp_tb_bar"));
    ASSERT_NE(nullptr, bar);
    // All five entries give an item, also the unknown name and the number; a menu would leave an
    // unknown name out.
    ASSERT_EQ(5u, bar->items.size());
    struct ItemCase {
        const char *name;
        const char *command;  // null: none
        const char *menu;
        const char *control;
        const char *getname;
        const char *label;
    };
    // A name that is both a command and a menu is taken as the command, so "zp_tb_both" has no
    // menu. An item for a menu carries the menu's default command: "zp_tb_menu" gets the command
    // and name "zp_tb_run" but keeps the menu's own label. An item with no command answers with
    // its own name and an empty label.
    const ItemCase items[] = {
        {"zp_tb_both", "zp_tb_both", nullptr, nullptr, "zp_tb_both", "Both command"},
        {"zp_tb_menu", "zp_tb_run", "zp_tb_menu", nullptr, "zp_tb_run", "Menu"},
        {"zp_tb_slider", nullptr, nullptr, "zp_tb_slider", "zp_tb_slider", ""},
        {"zp_tb_nothing", nullptr, nullptr, nullptr, "zp_tb_nothing", ""},
    };
    // A name that is no string makes an item of the empty name.
    EXPECT_EQ(gensym(""), bar->items[4]->name);
    // Stops at four because the fifth item, made from the number 7, has no row in the table and
    // was checked just above.
    for (size_t i = 0; i < 4; ++i) {
        const ItemCase &c = items[i];
        SCOPED_TRACE(c.name);
        t_toolbaritem *item = bar->items[i];
        EXPECT_EQ(gensym(c.name), item->name);
        EXPECT_EQ(c.command ? jcommand_lookup(gensym(c.command)) : nullptr, item->command);
        EXPECT_EQ(c.menu ? jmenu_lookup(gensym(c.menu)) : nullptr, toolbaritem_menu(item));
        EXPECT_EQ(c.control ? jcontrol_lookup(gensym(c.control)) : nullptr, item->control);
        EXPECT_EQ(gensym("object"), item->dragrole);
        t_symbol *name = nullptr, *label = nullptr;
        toolbaritem_getname(item, &name);
        toolbaritem_getlabel(item, &label);
        EXPECT_EQ(gensym(c.getname), name);
        EXPECT_EQ(gensym(c.label), label);
    }
}

// The key is looked up in the style system's own defaults, asked for again each time, since
// style_makedefaults() sets them up anew in between. The last line makes sure the test's key has
// not survived for later tests.
TEST(InterfaceFile, TheStyleDefaultsGoToTheStyleSystem)
{
    Fixture f(interface(R"("styledefaults": {"zp_style_key": 7})"));
    ASSERT_EQ(0, f.read());
    t_atom_long value = 0;
    EXPECT_EQ(0, dictionary_getlong(style_getdefaults(), gensym("zp_style_key"), &value));
    EXPECT_EQ(7, value);
    style_makedefaults();  // the built-in default style back for the other tests
    EXPECT_EQ(0, dictionary_hasentry(style_getdefaults(), gensym("zp_style_key")));
}

// Reads one command with nearly every key set and one with only its message, so each field is
// checked both filled and at its default. For a command's text fields the default is the empty
// symbol and not null, except for the target, which is "zol".
TEST(InterfaceFile, ACommandEntrysKeysReachItsRecord)
{
    Fixture f(interface(R"(
        "commands": [{"message": "zp_if_keys", "label": "Keys", "target": "window",
                      "enumtarget": "zp_if_keys_source", "enummsg": "fill",
                      "invmsg": "unkeys", "invlabel": "No Keys", "shortcut": "shift u",
                      "flags": 16, "icon": "keys.png", "downicon": 4, "caption": "Cap",
                      "downcaption": "Down", "cluename": "keysclue", "navkey": "y",
                      "color": "zp_keycolor",
                      "attributes": [{"name": "zp_size", "type": "number"}, 3]},
                     {"message": "zp_if_bare"}],
        "menus": [{"id": "zp_if_keys_menu", "label": "Keys Menu", "enabler": "zp_if_bare",
                   "navkey": "m", "flags": 8, "icon": "m.png", "caption": "MCap",
                   "commands": ["zp_if_bare"]}])"));
    ASSERT_EQ(0, f.read());
    t_jcommand *c = jcommand_lookup(gensym("zp_if_keys"));
    t_jcommand *bare = jcommand_lookup(gensym("zp_if_bare"));
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, bare);
    struct Case {
        const char *field;
        t_symbol *got;
        const char *keys, *bare;
    };
    // Row i here belongs to entry i of bareFields below; the two lists must keep the same order
    // and length, or a field is compared with another one's default. The number given for
    // "downicon" counts as no text and leaves the empty symbol.
    const Case cases[] = {
        {"label", c->label, "Keys", ""},
        {"target", c->target, "window", "zol"},
        {"enumtarget", c->enumtarget, "zp_if_keys_source", ""},
        {"enummsg", c->enummsg, "fill", ""},
        {"invmsg", c->invmsg, "unkeys", ""},
        {"invlabel", c->invlabel, "No Keys", ""},
        {"shortcut", c->shortcut, "shift u", ""},
        {"icon", c->icon, "keys.png", ""},
        {"downicon (a number)", c->downicon, "", ""},
        {"caption", c->caption, "Cap", ""},
        {"downcaption", c->downcaption, "Down", ""},
        {"cluename", c->cluename, "keysclue", ""},
        {"color", c->colorname, "zp_keycolor", ""},
    };
    t_symbol *bareFields[] = {bare->label,    bare->target,  bare->enumtarget, bare->enummsg,
                              bare->invmsg,   bare->invlabel, bare->shortcut,  bare->icon,
                              bare->downicon, bare->caption, bare->downcaption, bare->cluename,
                              bare->colorname};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].field);
        EXPECT_EQ(gensym(cases[i].keys), cases[i].got);
        EXPECT_EQ(gensym(cases[i].bare), bareFields[i]);
    }
    EXPECT_EQ(16, c->flags);
    EXPECT_EQ(1, c->state);  // flag 16 starts it checked
    EXPECT_EQ('y', c->mnemonic);
    // Without a "navkey" the mnemonic is 0.
    EXPECT_EQ(0, bare->mnemonic);
    t_atom value;
    // Zero means the attribute was found. The bare 3 beside it in the list does not keep the named
    // entry from being stored.
    EXPECT_EQ(0, jcommand_getattribute(c, gensym("zp_size"), &value));
    t_jmenu *menu = jmenu_lookup(gensym("zp_if_keys_menu"));
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(gensym("Keys Menu"), menu->label);
    EXPECT_EQ(gensym("zp_if_bare"), menu->enabler);
    EXPECT_EQ('m', menu->mnemonic);
    EXPECT_EQ(8, menu->flags);
    EXPECT_EQ(gensym("m.png"), menu->icon);
    // A menu's missing icon is null, where a command's is the empty symbol, so code handling both
    // has to allow for either.
    EXPECT_EQ(nullptr, menu->downicon);
    EXPECT_EQ(gensym("MCap"), menu->caption);
    // The entry gives no "defaultcommand", and the menu still gets one: "zp_if_bare", which is
    // both its enabler and its only item.
    EXPECT_EQ(gensym("zp_if_bare"), menu->defaultcommand);
}

// Answers "updatecommand" with its own enabled flag.
struct Answering {
    // Has to stay the first member: the object is bound to a symbol as a t_object, and the handler
    // gets that same address back as an Answering.
    t_object ob;
    int32_t enabled;
};

void *answering_update(Answering *x, t_symbol *, int32_t *) noexcept
{
    // The 1 stands for any non-null answer, meaning enabled; it is no address to follow. Null
    // means greyed.
    return x->enabled ? reinterpret_cast<void *>(1) : nullptr;
}

// A toolbar item's enabled state comes from asking the command's target, here an object bound to
// the symbol "zp_st_receiver". An item for a control goes through the command named as its
// enabler. With neither there is nobody to ask and the outputs stay untouched.
TEST(InterfaceFile, AToolbarItemsStateIsItsCommandsOrItsControlsEnablers)
{
    // The static makes the class once for the process, so a repeated run of the test uses it again
    // instead of registering the name twice.
    static t_class *c = [] {
        t_class *made = class_new("zpifanswering", nullptr, nullptr, sizeof(Answering), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(answering_update), "updatecommand",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *answering = static_cast<Answering *>(object_alloc(c));
    Fixture f(interface(R"(
        "commands": [{"message": "zp_st_cmd", "target": "zp_st_receiver", "flags": 16}],
        "controls": [{"id": "zp_st_ctl", "classname": "slider", "enabler": "zp_st_cmd"},
                     {"id": "zp_st_free", "classname": "slider"}])"));
    ASSERT_EQ(0, f.read());
    t_symbol *bound = gensym("zp_st_receiver");
    // Whatever the symbol was bound to is kept, so it can be put back at the end.
    t_object *kept = bound->s_thing;
    bound->s_thing = &answering->ob;
    struct Case {
        const char *name;
        const char *item;
        int32_t answer;
        int32_t checked, enabled;  // -5: left unwritten
    };
    // "checked" comes from the command's flag 16 and stays 1 whatever the receiver answers; only
    // "enabled" follows the answer. In the third case the answer 0 reaches the control's item
    // through its enabler.
    const Case cases[] = {
        {"a command enabled", "zp_st_cmd", 1, 1, 1},
        {"a command greyed", "zp_st_cmd", 0, 1, 0},
        {"a control's enabler", "zp_st_ctl", 0, 1, 0},
        {"a control without enabler", "zp_st_free", 1, -5, -5},
        {"nothing", "zp_st_nothing", 1, -5, -5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        answering->enabled = k.answer;
        // The item looks its name up when it is made, so the file must have been read by now. The
        // test owns it and the unique_ptr deletes it at the end of each case.
        std::unique_ptr<t_toolbaritem> item(toolbaritem_new(gensym(k.item)));
        int32_t checked = -5, enabled = -5;
        // Returns 0 even for an item that stands for nothing, so a caller has to give its
        // variables a value beforehand, as the -5 does here.
        EXPECT_EQ(0, toolbaritem_getstate(item.get(), nullptr, &checked, &enabled));
        EXPECT_EQ(k.checked, checked);
        EXPECT_EQ(k.enabled, enabled);
    }
    // The binding goes back before the object is freed; the other way round the symbol would for a
    // moment point to freed memory.
    bound->s_thing = kept;
    object_free(answering);
}

}  // namespace interfacefile_test
}  // namespace
