// SPDX-License-Identifier: GPL-3.0-or-later
/* The file dialogs' type menu: the rows made from the format table for the listed types, the
   row a dialog starts on, the bound on the whole menu, and the name a save dialog shows when
   its type changes. */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/files/dialogs/dialogfilter.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/types/filekind_internal.h"
#include "zol_fileformat.h"

namespace {
namespace dialogfilter_test {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

const t_fourcc text = ZOL_FILETYPE_TEXT;
const t_fourcc json = ZOL_FILETYPE_JSON;
const t_fourcc binary = ZOL_FILETYPE_BINARY_PATCHER;

// Reads the menu back through dialogfilter_row, so the tests compare what a dialog would be given
// and not the filter's storage. Rows are numbered from 1, and rows.size() equals filter.rows.
Rows rows_of(const t_dialogfilter &filter)
{
    Rows rows;
    for (int32_t i = 1; i <= filter.rows; ++i) {
        const char *description = nullptr;
        const char *pattern = nullptr;
        EXPECT_EQ(0, dialogfilter_row(&filter, i, &description, &pattern));
        rows.emplace_back(description, pattern);
    }
    return rows;
}

class DialogFilter : public testing::Test {
protected:
    // The built-in table only, whatever earlier tests registered.
    void SetUp() override { fresh(); }
    void TearDown() override { fresh(); }
    // Empties both tables and fills the format table again. It also runs after each test, because
    // the bound test registers 180 suffixes that would otherwise show up in later ones.
    static void fresh()
    {
        filekind_free();
        fileformat_free();
        fileformat_init();
    }
    // Shared by all cases of a test, so each dialogfilter_build must replace the rows and the
    // selection of the one before.
    t_dialogfilter filter{};
};

// Row 1 of every menu in these tests, and the row a dialog falls back to when no better one is
// found.
const std::pair<std::string, std::string> all_files{"All Files (*.*)", "*.*"};
// The description separates suffixes with commas, the pattern with semicolons and no spaces.
// Suffixes keep the order of the format table.
const std::pair<std::string, std::string> text_row{"Text file (*.txt, *.pat, *.help, *.strings)",
                                                   "*.txt;*.pat;*.help;*.strings"};
const std::pair<std::string, std::string> json_row{"Zol 5 patcher (*.zolpat, *.zolhelp)",
                                                   "*.zolpat;*.zolhelp"};

TEST_F(DialogFilter, RowsAndStartingRowFollowTheTypes)
{
    struct Case {
        const char *name;
        bool open;
        std::vector<t_fourcc> types;
        t_fourcc preferred;
        Rows rows;
        int32_t selected;
    };
    // An open dialog with several types gets an "All Documents" row at 2 and starts there; with
    // one type or none it starts on row 1. A save dialog has no such row and starts on its
    // preferred type. Only the first suffix in the "All Documents" description has a star. In the
    // three-type case .pat and .help already came from TEXT, so the second type adds only .zxp.
    const Case cases[] = {
        {"open, no types", true, {}, 0, {all_files}, 1},
        {"open, JSON", true, {json}, 0, {all_files, json_row}, 1},
        {"open, TEXT", true, {text}, 0, {all_files, text_row}, 1},
        {"open, zolb", true, {binary}, 0,
         {all_files, {"zolb Files (*.pat, *.zxp, *.help)", "*.pat;*.zxp;*.help"}}, 1},
        {"open, TEXT and JSON", true, {text, json}, 0,
         {all_files,
          {"All Documents (*.txt, .pat, .help, .strings, .zolpat, .zolhelp)",
           "*.txt;*.pat;*.help;*.strings;*.zolpat;*.zolhelp"},
          text_row, json_row},
         2},
        {"open, TEXT, zolb and JSON: a shared suffix is listed once", true,
         {text, binary, json}, 0,
         {all_files,
          {"All Documents (*.txt, .pat, .help, .strings, .zxp, .zolpat, .zolhelp)",
           "*.txt;*.pat;*.help;*.strings;*.zxp;*.zolpat;*.zolhelp"},
          text_row, {"zolb Files (*.pat, *.zxp, *.help)", "*.pat;*.zxp;*.help"}, json_row},
         2},
        {"save, TEXT and JSON, JSON preferred", false, {text, json}, json,
         {all_files, text_row, json_row}, 3},
        {"save, TEXT and JSON, TEXT preferred", false, {text, json}, text,
         {all_files, text_row, json_row}, 2},
        {"save, preferred not listed", false, {text, json}, binary,
         {all_files, text_row, json_row}, 1},
        {"save, a type without suffixes has no row", false,
         {ZOL_FOURCC('n', 'o', 'n', 'e'), json}, json, {all_files, json_row}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogfilter_build(&filter, c.types.data(), static_cast<int16_t>(c.types.size()),
                           c.open, c.preferred);
        EXPECT_EQ(c.rows, rows_of(filter));
        EXPECT_EQ(c.selected, filter.selected);
    }
    // Rows outside 1 to filter.rows return 1, and null may be passed for the two results.
    EXPECT_EQ(1, dialogfilter_row(&filter, 0, nullptr, nullptr));
    EXPECT_EQ(1, dialogfilter_row(&filter, filter.rows + 1, nullptr, nullptr));
}

// Rows that would take the menu past its bound are left out, with every row after them; a
// preferred type whose row is left out starts the dialog on the first row.
TEST_F(DialogFilter, RowsPastTheBoundAreLeftOut)
{
    const t_fourcc big[] = {ZOL_FOURCC('b', 'i', 'g', '1'), ZOL_FOURCC('b', 'i', 'g', '2'),
                            ZOL_FOURCC('b', 'i', 'g', '3')};
    for (t_fourcc type : big) {
        for (int i = 0; i < 60; ++i) {
            // Each suffix is a dot, 52 letters and 3 digits, 56 characters. Counting from 100
            // keeps every number at three digits, so all are equally long. With the star and the
            // separators, 60 of them make a pattern of 60 * 57 + 59 = 3479 characters.
            std::string suffix = "." + std::string(52, 'a' + static_cast<char>(type & 0x7)) +
                                 std::to_string(100 + i);
            fileformat_add(gensym(suffix.c_str()), fileformat_typecode_symbol(type), 0, nullptr,
                           nullptr);
        }
    }
    struct Case {
        const char *name;
        std::vector<t_fourcc> types;
        t_fourcc preferred;
        int32_t rows;
        int32_t selected;
    };
    // Row counts include "All Files", so two big rows give 3. In the second case TEXT would be
    // small enough by itself but follows a row that was left out, so it goes too and the selection
    // falls back to 1. Listed first, it keeps row 2.
    const Case cases[] = {
        {"two big rows fit", {big[0], big[1]}, big[1], 3, 3},
        {"the third and what follows are left out", {big[0], big[1], big[2], text}, text, 3, 1},
        {"a small row before them stays", {text, big[0], big[1], big[2]}, text, 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogfilter_build(&filter, c.types.data(), static_cast<int16_t>(c.types.size()), 0,
                           c.preferred);
        EXPECT_EQ(c.rows, filter.rows);
        EXPECT_EQ(c.selected, filter.selected);
        // Starts at 1 for the unit that closes the whole list; the + 2 below counts the
        // terminators of the two strings in each row.
        size_t units = 1;
        for (const auto &[description, pattern] : rows_of(filter))
            units += description.size() + pattern.size() + 2;  // all ASCII: a unit a byte
        EXPECT_LE(units, size_t{ZOL_DIALOGFILTER_UNITS});
    }
}

// The save dialog offering TEXT and JSON: what the name field shows after a type change.
TEST_F(DialogFilter, ATypeChangeRenamesTheTypedName)
{
    const t_fourcc types[] = {text, json};
    // Gives row 1 for all files, row 2 for TEXT and row 3 for JSON, which the row numbers below
    // refer to.
    dialogfilter_build(&filter, types, 2, 0, json);
    struct Case {
        const char *name;
        int32_t row;
        const char *extension;
        const char *shown;  // null: the field stays as it is
    };
    // A suffix already belonging to the chosen row is kept; a known one from another row is
    // replaced, and an unknown one such as .notes counts as part of the name. The new suffix is
    // the given extension if the row has it, otherwise the row's first: "zolpat" is not in row 2,
    // so "song.zolpat" becomes "song.txt". A folder path is dropped. Row 1 and the missing row 4
    // change nothing.
    const Case cases[] = {
        {"song.zolpat", 2, "zolpat", "song.txt"},
        {"song.txt", 3, "zolpat", "song.zolpat"},
        {"song.txt", 3, "", "song.zolpat"},
        {"song.txt", 3, "zolhelp", "song.zolhelp"},
        {"song.txt", 2, "zolpat", nullptr},
        {"song.zolpat", 1, "zolpat", nullptr},
        {"song", 2, "", "song.txt"},
        {"my.notes", 2, "", "my.notes.txt"},
        {"/work/a/song.zolpat", 2, "", "song.txt"},
        {"song.zolpat", 4, "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to row " + std::to_string(c.row));
        // Filled beforehand so that a return of 0 can also be checked for leaving the buffer
        // untouched.
        char out[256] = "unchanged";
        EXPECT_EQ(c.shown ? 1 : 0,
                  dialogfilter_rename(&filter, c.row, c.name, c.extension, out, sizeof out));
        EXPECT_STREQ(c.shown ? c.shown : "unchanged", out);
    }
}

}  // namespace

}  // namespace dialogfilter_test
}  // namespace
