// SPDX-License-Identifier: GPL-3.0-or-later
/* The file dialogs' panel on real components: the type menu shows the kernel's rows and starts
   on its row, a type change by key on the real menu filters the browser and, in a save
   dialog, renames what was typed into the real file-name field; the chosen file gets the
   default extension when typed without one; the menu draws the row it shows. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "support/gui/wait_for.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/windows/dialogs/FileDialogPanel.h"
#include "zol_fileformat.h"

namespace {
namespace FileDialogPanel_test {

juce::TextEditor *nameFieldOf(FileDialogPanel &panel)
{
    for (juce::Component *child : panel.browser.getChildren()) {
        if (auto *field = dynamic_cast<juce::TextEditor *>(child)) return field;
    }
    return nullptr;
}

// Types text into the field as a person would, over what it holds.
void typeInto(juce::TextEditor &field, const std::string &text)
{
    field.selectAll();
    for (char c : text) field.keyPressed(juce::KeyPress(0, {}, static_cast<juce::juce_wchar>(c)));
}

// A file only the row's first pattern matches: "*.txt" gives probe.txt.
juce::File probeFor(const t_dialogfilter &filter, int row)
{
    const char *pattern = nullptr;
    dialogfilter_row(&filter, row, nullptr, &pattern);
    std::string first = std::string(pattern).substr(0, std::string(pattern).find(';'));
    return juce::File("/probe" + first.substr(1));
}

class FileDialogPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        folder.addFile("notes.txt", "words");
        folder.addFile("song.zolpat", "{}");
        folder.addFile("data.bin", "x");
    }
    void TearDown() override { toolkit.reset(); }
    t_filedialog_request request(bool save, std::vector<t_fourcc> &types, t_fourcc preferred,
                                 const char *name, const char *extension)
    {
        dialogfilter_build(&filter, types.data(), static_cast<int16_t>(types.size()),
                           save ? 0 : 1, preferred);
        return t_filedialog_request{save ? 1 : 0, types.data(),
                                    static_cast<int16_t>(types.size()), nullptr, &filter,
                                    folder.path().c_str(), name, extension, nullptr};
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder folder;
    t_dialogfilter filter{};
};

TEST_F(FileDialogPanelTest, TheMenuShowsTheRowsAndStartsOnTheDialogsRow)
{
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON};
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        t_filedialog_request r = request(save, types, ZOL_FILETYPE_JSON, "song.zolpat", "zolpat");
        FileDialogPanel panel(r);
        ASSERT_EQ(filter.rows, panel.typeMenu.getNumItems());
        for (int32_t row = 1; row <= filter.rows; ++row) {
            const char *description = nullptr;
            dialogfilter_row(&filter, row, &description, nullptr);
            EXPECT_EQ(juce::String::fromUTF8(description), panel.typeMenu.getItemText(row - 1));
        }
        EXPECT_EQ(save ? 3 : 2, panel.typeMenu.getSelectedId());
        EXPECT_EQ(save ? "Save" : "Open", panel.okButton.getButtonText());
    }
}

// A save dialog offering TEXT and JSON, starting on JSON with song.zolpat.
TEST_F(FileDialogPanelTest, ATypeChangeFiltersTheFilesAndRenamesTheTypedName)
{
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON};
    struct Case {
        const char *name;
        const char *typed;  // null: the proposed name stays
        std::vector<int> steps;
        int row;
        const char *shown;
        std::vector<const char *> suitable;
        std::vector<const char *> hidden;
    };
    const Case cases[] = {
        {"to text", nullptr, {-1}, 2, "song.txt", {"notes.txt"}, {"song.zolpat", "data.bin"}},
        {"to text and back", nullptr, {-1, 1}, 3, "song.zolpat", {"song.zolpat"},
         {"notes.txt"}},
        {"to every file keeps the name", nullptr, {-1, -1}, 1, "song.txt",
         {"notes.txt", "song.zolpat", "data.bin"}, {}},
        {"a typed name without extension", "draft", {-1}, 2, "draft.txt", {"notes.txt"}, {}},
        {"a typed unknown extension is kept", "my.notes", {-1}, 2, "my.notes.txt", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_filedialog_request r = request(true, types, ZOL_FILETYPE_JSON, "song.zolpat", "zolpat");
        FileDialogPanel panel(r);
        juce::TextEditor *field = nameFieldOf(panel);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ("song.zolpat", field->getText());
        if (c.typed) typeInto(*field, c.typed);
        if (c.typed) { EXPECT_EQ(juce::String(c.typed), field->getText()) << "typed"; }
        for (int step : c.steps) {
            const int was = panel.typeMenu.getSelectedId();
            panel.typeMenu.keyPressed(juce::KeyPress(step < 0 ? juce::KeyPress::upKey
                                                              : juce::KeyPress::downKey));
            ASSERT_EQ(was + step, panel.typeMenu.getSelectedId());
            // The menu tells of the change from the message loop; wait for the row's filter.
            const juce::File probe = probeFor(filter, was + step);
            ASSERT_TRUE(gui_wait::waitFor([&] { return panel.browser.isFileSuitable(probe); }));
        }
        EXPECT_EQ(c.row, panel.typeMenu.getSelectedId());
        EXPECT_EQ(juce::String(c.shown), field->getText());
        for (const char *name : c.suitable)
            EXPECT_TRUE(panel.browser.isFileSuitable(juce::File(folder.at(name)))) << name;
        for (const char *name : c.hidden)
            EXPECT_FALSE(panel.browser.isFileSuitable(juce::File(folder.at(name)))) << name;
    }
}

// The chosen file in a save dialog: typed without an extension it gets the shown type's, or
// on the every-file row the dialog's default one.
TEST_F(FileDialogPanelTest, TheChosenFileTakesTheDefaultExtension)
{
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON};
    struct Case {
        const char *typed;
        const char *extension;
        int steps;  // up the type menu from the JSON row
        const char *chosen;
    };
    const Case cases[] = {
        {"draft", "zolpat", 0, "draft.zolpat"},
        {"draft", "", 0, "draft.zolpat"},
        {"draft", "zolpat", 1, "draft.txt"},
        {"draft", "zolpat", 2, "draft.zolpat"},
        {"draft", "", 2, "draft"},
        {"draft.txt", "zolpat", 0, "draft.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.extension + " / " +
                     std::to_string(c.steps));
        t_filedialog_request r = request(true, types, ZOL_FILETYPE_JSON, "song.zolpat",
                                         c.extension);
        FileDialogPanel panel(r);
        juce::TextEditor *field = nameFieldOf(panel);
        ASSERT_NE(nullptr, field);
        for (int i = 0; i < c.steps; ++i)
            panel.typeMenu.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
        ASSERT_EQ(3 - c.steps, panel.typeMenu.getSelectedId());
        typeInto(*field, c.typed);
        EXPECT_EQ(juce::File(folder.at(c.chosen)), panel.chosenFile());
    }
}

// A double-click on a file ends a save dialog as OK does: a file that exists is overwritten
// only when the question says so.
TEST_F(FileDialogPanelTest, ADoubleClickedFileThatExistsIsOverwrittenOnlyWhenConfirmed)
{
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON};
    struct Case {
        const char *name;
        const char *file;
        bool answer;
        int asked;
        bool ends;
    };
    const Case cases[] = {
        {"over a file, refused", "notes.txt", false, 1, false},
        {"over a file, confirmed", "notes.txt", true, 1, true},
        {"a new file", "fresh.txt", false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_filedialog_request r = request(true, types, ZOL_FILETYPE_TEXT, "", "txt");
        FileDialogPanel panel(r);
        std::vector<juce::File> asked;
        panel.confirmOverwrite = [&](const juce::File &f) {
            asked.push_back(f);
            return c.answer;
        };
        const juce::File file(folder.at(c.file));
        juce::TextEditor *field = nameFieldOf(panel);
        ASSERT_NE(nullptr, field);
        typeInto(*field, c.file);
        ASSERT_EQ(file, panel.chosenFile());
        panel.enterModalState(false);
        ASSERT_TRUE(panel.isCurrentlyModal());
        panel.browser.fileDoubleClicked(file);
        ASSERT_EQ(static_cast<size_t>(c.asked), asked.size());
        if (c.asked) { EXPECT_EQ(file, asked.front()); }
        EXPECT_EQ(c.ends, !panel.isCurrentlyModal());
        if (panel.isCurrentlyModal()) panel.exitModalState(0);
    }
}

// The menu draws the row it shows: its text changes where the menu stands when the row does.
TEST_F(FileDialogPanelTest, TheMenuDrawsTheRowItShows)
{
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON};
    t_filedialog_request r = request(true, types, ZOL_FILETYPE_JSON, "song.zolpat", "zolpat");
    FileDialogPanel panel(r);
    const juce::Rectangle<int> menu = panel.typeMenu.getBounds();
    auto inked = [&](const juce::Image &image) {
        // Pixels much darker than the menu's own background: its text.
        const juce::Colour background = image.getPixelAt(menu.getRight() - 40, menu.getY() + 2);
        std::vector<bool> ink;
        for (int y = menu.getY(); y < menu.getBottom(); ++y) {
            for (int x = menu.getX(); x < menu.getRight() - 30; ++x) {
                const juce::Colour c = image.getPixelAt(x, y);
                ink.push_back(std::abs(c.getPerceivedBrightness() -
                                       background.getPerceivedBrightness()) > 0.4f);
            }
        }
        return ink;
    };
    const std::vector<bool> before = inked(panel.createComponentSnapshot(panel.getLocalBounds()));
    EXPECT_GT(std::count(before.begin(), before.end(), true), 20);
    panel.typeMenu.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    const std::vector<bool> after = inked(panel.createComponentSnapshot(panel.getLocalBounds()));
    EXPECT_GT(std::count(after.begin(), after.end(), true), 20);
    EXPECT_NE(before, after);
}

// A full name typed into the field and one Return: an open dialog opens the file, a save dialog
// saves under the name, each ending the dialog with the file; a typed folder is only moved to.
TEST_F(FileDialogPanelTest, OneReturnOnATypedFullNameEndsTheDialog)
{
    folder.addFolder("sub/inner");
    folder.addFile("sub/song.zolpat", "{}");
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON};
    struct Case {
        const char *name;
        bool save;
        const char *typed;  // under the folder
        bool ends;
        const char *chosen;  // under the folder; the browser's folder when the dialog stays
    };
    const Case cases[] = {
        {"open an existing file", false, "sub/song.zolpat", true, "sub/song.zolpat"},
        {"save a new name", true, "sub/new.zolpat", true, "sub/new.zolpat"},
        {"save a new name without extension", true, "sub/draft", true, "sub/draft.zolpat"},
        {"open a folder", false, "sub/inner", false, "sub/inner"},
        {"save into a folder", true, "sub/inner", false, "sub/inner"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_filedialog_request r = request(c.save, types, ZOL_FILETYPE_JSON, "", "zolpat");
        FileDialogPanel panel(r);
        juce::DialogWindow::LaunchOptions options;
        options.content.setNonOwned(&panel);
        options.dialogTitle = "dialog";
        options.useNativeTitleBar = true;
        std::unique_ptr<juce::DialogWindow> window(options.create());
        window->setVisible(true);
        int result = -1;
        window->enterModalState(true, juce::ModalCallbackFunction::create(
                                          [&result](int answer) { result = answer; }));
        juce::TextEditor *field = nameFieldOf(panel);
        ASSERT_NE(nullptr, field);
        field->grabKeyboardFocus();
        typeInto(*field, folder.at(c.typed));
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        if (c.ends) {
            ASSERT_TRUE(gui_wait::waitFor([&] { return result != -1; }));
            EXPECT_EQ(1, result);
            EXPECT_EQ(juce::File(folder.at(c.chosen)), panel.chosenFile());
        } else {
            const juce::File target(folder.at(c.chosen));
            ASSERT_TRUE(gui_wait::waitFor([&] { return panel.browser.getRoot() == target; }));
            EXPECT_EQ(-1, result);
            EXPECT_TRUE(window->isCurrentlyModal());
            window->exitModalState(0);
            ASSERT_TRUE(gui_wait::waitFor([&] { return result != -1; }));
        }
    }
}

// A dialog the kernel names no folder for starts in the user's documents folder (the one the
// desktop's folder file names, else Documents in the home folder, else the home folder), and
// after a dialog ended with a choice, where that one ended; never in the working folder.
TEST_F(FileDialogPanelTest, WithoutAFolderItStartsWhereTheLastEndedElseInTheDocuments)
{
    FileDialogPanel::forgetLastFolder();
    TempFolder home;
    ScopedEnv environment("HOME", home.path().c_str());
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT};
    auto started = [&] {
        t_filedialog_request r = request(false, types, 0, "", "");
        r.folder = "";
        FileDialogPanel panel(r);
        return panel.browser.getRoot();
    };
    EXPECT_EQ(juce::File(home.path()), started()) << "no Documents folder: the home";
    home.addFolder("Documents");
    EXPECT_EQ(juce::File(home.at("Documents")), started());
    home.addFolder("papers");
    home.addFolder(".config");
    home.addFile(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/papers\"\n");
    EXPECT_EQ(juce::File(home.at("papers")), started()) << "the desktop's folder file";
    EXPECT_NE(juce::File::getCurrentWorkingDirectory(), started());

    // A dialog that ends with a choice in the test's folder: the next one starts there.
    {
        t_filedialog_request r = request(false, types, 0, "", "");
        FileDialogPanel panel(r);
        juce::DialogWindow::LaunchOptions options;
        options.content.setNonOwned(&panel);
        options.useNativeTitleBar = true;
        std::unique_ptr<juce::DialogWindow> window(options.create());
        window->setVisible(true);
        int result = -1;
        window->enterModalState(true, juce::ModalCallbackFunction::create(
                                          [&result](int answer) { result = answer; }));
        juce::TextEditor *field = nameFieldOf(panel);
        ASSERT_NE(nullptr, field);
        typeInto(*field, folder.at("notes.txt"));
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(gui_wait::waitFor([&] { return result != -1; }));
        ASSERT_EQ(1, result);
    }
    EXPECT_EQ(juce::File(folder.path()), started());
    FileDialogPanel::forgetLastFolder();
    EXPECT_EQ(juce::File(home.at("papers")), started());
}

// A file's size and date stand out from the list as its name does, on the theme's list.
TEST_F(FileDialogPanelTest, TheSizeAndDateColumnsAreReadable)
{
    ZolLookAndFeel look;
    std::vector<t_fourcc> types{ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON};
    t_filedialog_request r = request(false, types, 0, "", "");
    FileDialogPanel panel(r);
    panel.setLookAndFeel(&look);
    panel.typeMenu.setSelectedId(1, juce::sendNotificationSync);  // every file
    auto *list = dynamic_cast<juce::ListBox *>(panel.browser.getDisplayComponent());
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(gui_wait::waitFor([&] { return list->getModel()->getNumRows() >= 3; }));
    // The list learns of the scanned files from a posted change message: under load the
    // snapshot could come first and show no rows.
    list->updateContent();
    ASSERT_NE(nullptr, list->getComponentForRowNumber(0));
    list->deselectAllRows();
    const juce::Image image = panel.createComponentSnapshot(panel.getLocalBounds());
    const juce::Rectangle<int> row =
        panel.getLocalArea(list, list->getRowPosition(0, true));
    ASSERT_GT(row.getWidth(), 450);  // wide enough for the toolkit to show the columns
    const juce::Colour ground = image.getPixelAt(row.getRight() - 3, row.getY() + 1);
    auto inked = [&](int from, int to) {
        int count = 0;
        for (int y = row.getY(); y < row.getBottom(); ++y) {
            for (int x = from; x < to; ++x) {
                const float contrast = std::abs(image.getPixelAt(x, y).getPerceivedBrightness() -
                                                ground.getPerceivedBrightness());
                count += contrast > 0.35f;
            }
        }
        return count;
    };
    const int sizeX = row.getX() + juce::roundToInt(row.getWidth() * 0.7f);
    EXPECT_GT(inked(row.getX() + 32, sizeX), 10) << "the name";
    EXPECT_GT(inked(sizeX, row.getRight() - 8), 10) << "the size and date";
    panel.setLookAndFeel(nullptr);
}

}  // namespace FileDialogPanel_test
}  // namespace

