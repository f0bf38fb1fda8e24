// SPDX-License-Identifier: GPL-3.0-or-later
/* The dialog for several files or one folder on real components, driven by key events through
   its window: a folder chooser lists folders only, takes a typed path and ends on that folder;
   a file chooser lists the files under its one type, shown above the list, and ends on the
   files selected by keys; Cancel ends it with nothing. With ZOL_CHOOSEMANY_SCREENSHOT_FILE
   set, the folder chooser is written to that PNG file. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/temp_folder.h"
#include "ui/windows/dialogs/ChooseManyDialog.h"

namespace {
namespace ChooseManyDialog_test {

using gui_wait::waitFor;

template <typename T>
T *findChild(juce::Component &parent, const std::function<bool(T &)> &wanted)
{
    for (juce::Component *child : parent.getChildren()) {
        if (auto *c = dynamic_cast<T *>(child); c && wanted(*c)) return c;
        if (T *found = findChild(*child, wanted)) return found;
    }
    return nullptr;
}

juce::TextButton *buttonNamed(ChooseManyDialog &dialog, const char *text)
{
    return findChild<juce::TextButton>(
        dialog.box, [text](juce::TextButton &b) { return b.getButtonText() == text; });
}

// Separate lines of text in the box's header, above the browser: runs of rows with ink.
int headerLines(ChooseManyDialog &dialog)
{
    juce::Component *content = dialog.box.getContentComponent();
    const juce::Image header = content->createComponentSnapshot(
        {0, 0, content->getWidth(), dialog.browser.getY()});
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < header.getHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < header.getWidth() && !ink; ++x)
            ink = header.getPixelAt(x, y).getAlpha() > 96;
        if (ink && !inLine) ++lines;
        inLine = ink;
    }
    return lines;
}

class ChooseManyDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        folder.addFolder("sub");
        folder.addFile("a.txt", "words");
        folder.addFile("b.zolpat", "{}");
        folder.addFile("c.txt", "more");
    }
    void TearDown() override { toolkit.reset(); }

    // Shows the dialog as a modal window whose end lands in ended and result.
    void show(ChooseManyDialog &dialog)
    {
        dialog.box.centreWithDefaultSize(nullptr);
        dialog.box.setVisible(true);
        dialog.box.enterModalState(true, juce::ModalCallbackFunction::create([this](int r) {
                                       result = r;
                                       ended = true;
                                   }),
                                   false);
        ASSERT_TRUE(waitFor([&] { return dialog.box.isShowing(); }));
        ASSERT_TRUE(waitFor([&] {
            return !dialog.browser.getDisplayComponent()->directoryContentsList.isStillLoading();
        }));
        // The list box takes the loaded rows on a later message.
        auto *box = dynamic_cast<juce::ListBox *>(dialog.browser.getDisplayComponent());
        ASSERT_NE(nullptr, box);
        const int last = static_cast<int>(listed(dialog).size()) - 1;
        ASSERT_TRUE(waitFor([box, last] {
            return box->getRowContainingPosition(5, box->getRowPosition(last, true).getCentreY()) ==
                   last;
        }));
    }
    // The names the browser lists, in its order.
    static std::vector<std::string> listed(ChooseManyDialog &dialog)
    {
        const juce::DirectoryContentsList &list =
            dialog.browser.getDisplayComponent()->directoryContentsList;
        std::vector<std::string> names;
        for (int i = 0; i < list.getNumFiles(); ++i)
            names.push_back(list.getFile(i).getFileName().toStdString());
        return names;
    }
    static bool focus(juce::Component &c)
    {
        return waitFor([&c] {
            c.grabKeyboardFocus();
            return c.hasKeyboardFocus(true);
        });
    }
    static void press(ChooseManyDialog &dialog, const juce::KeyPress &key)
    {
        juce::ComponentPeer *peer = dialog.box.getPeer();
        ASSERT_NE(nullptr, peer);
        peer->handleKeyPress(key);
    }
    static void type(ChooseManyDialog &dialog, const std::string &text)
    {
        for (char c : text) press(dialog, juce::KeyPress(0, {}, static_cast<juce::juce_wchar>(c)));
    }
    std::string at(const char *name) const { return folder.at(name); }

    bool ended = false;  // before toolkit: a modal end may still arrive while it shuts down
    int result = -1;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder folder;
};

TEST_F(ChooseManyDialogTest, AFolderChooserTakesATypedPathAndEndsOnThatFolder)
{
    ChooseManyDialog dialog(true, false, juce::File(folder.path()));
    show(dialog);
    EXPECT_EQ(std::vector<std::string>{"sub"}, listed(dialog));  // folders only
    EXPECT_EQ("", dialog.filter.getDescription());
    EXPECT_EQ(1, headerLines(dialog));  // the title, no type

    auto *field = findChild<juce::TextEditor>(dialog.browser,
                                              [](juce::TextEditor &e) { return !e.isReadOnly(); });
    ASSERT_NE(nullptr, field);
    ASSERT_TRUE(focus(*field));
    type(dialog, at("sub"));
    if (const char *file = std::getenv("ZOL_CHOOSEMANY_SCREENSHOT_FILE")) {
        const juce::Image picture = dialog.box.createComponentSnapshot(dialog.box.getLocalBounds());
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }

    press(dialog, juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(waitFor([&] { return dialog.browser.getRoot() == juce::File(at("sub")); }));

    juce::TextButton *open = buttonNamed(dialog, "Open");
    ASSERT_NE(nullptr, open);
    ASSERT_TRUE(focus(*open));
    press(dialog, juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(waitFor([this] { return ended; }));
    EXPECT_EQ(1, result);
    EXPECT_EQ(juce::String(at("sub")), dialog.chosen().joinIntoString("\n"));
}

TEST_F(ChooseManyDialogTest, AFileChooserEndsOnTheFilesSelectedByKeysInTheListsOrder)
{
    ChooseManyDialog dialog(false, true, juce::File(folder.path()));
    show(dialog);
    const std::vector<std::string> names = listed(dialog);
    // By name, the folder among the files: it stays listed to open it.
    ASSERT_EQ((std::vector<std::string>{"a.txt", "b.zolpat", "c.txt", "sub"}), names);
    EXPECT_EQ(ChooseManyDialog::allDocuments, dialog.filter.getDescription());
    EXPECT_EQ(2, headerLines(dialog));  // the title and the type

    auto *list = dynamic_cast<juce::ListBox *>(dialog.browser.getDisplayComponent());
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(focus(*list));
    const juce::KeyPress shiftDown(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0);
    for (const juce::KeyPress &key : {juce::KeyPress(juce::KeyPress::homeKey), shiftDown, shiftDown})
        press(dialog, key);
    EXPECT_EQ(3, list->getNumSelectedRows());
    press(dialog, juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(waitFor([this] { return ended; }));
    EXPECT_EQ(1, result);
    const juce::StringArray want{at("a.txt"), at("b.zolpat"), at("c.txt")};
    EXPECT_EQ(want.joinIntoString("\n"), dialog.chosen().joinIntoString("\n"));
}

TEST_F(ChooseManyDialogTest, CancelEndsWithNothingChosen)
{
    for (bool folderMode : {true, false}) {
        SCOPED_TRACE(folderMode ? "folder" : "files");
        ended = false;
        result = -1;
        ChooseManyDialog dialog(folderMode, !folderMode, juce::File(folder.path()));
        show(dialog);
        juce::TextButton *cancel = buttonNamed(dialog, "Cancel");
        ASSERT_NE(nullptr, cancel);
        ASSERT_TRUE(focus(*cancel));
        press(dialog, juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(waitFor([this] { return ended; }));
        EXPECT_EQ(0, result);
    }
}

}  // namespace ChooseManyDialog_test
}  // namespace
