// SPDX-License-Identifier: GPL-3.0-or-later
/* The file preferences window with its read-only first row and an added user row, painted:
   the header band and the rows in the theme's colours. With ZOL_FILEPREFS_SCREENSHOT_FILE set,
   the window beside the "Path List" text is written to that PNG file. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kernel/files/search/pathslots_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/gui/window_manager_names.h"
#include "graphics/colors/themecolour.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "ui/widgets/jed_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/toolwindows/filepreferences.h"
#include "zol_jcolor.h"
#include "zol_path.h"

namespace {
namespace filepreferences_screenshot_test {

namespace {

// Searches depth first and returns the component itself if it is a data view, otherwise the first
// one met among its children in order, or null when the whole tree has none. The test runs it on
// the desktop's windows to find the one that holds the table.
DataViewComponent *find_view(juce::Component &parent)
{
    if (auto *c = dynamic_cast<DataViewComponent *>(&parent)) return c;
    for (int i = 0; i < parent.getNumChildComponents(); ++i)
        if (DataViewComponent *c = find_view(*parent.getChildComponent(i))) return c;
    return nullptr;
}

// Allows a difference of up to 9 in red, green and blue: 100 matches 109 but not 110. Alpha is not
// compared.
bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 10 && std::abs(a.getGreen() - b.getGreen()) < 10 &&
           std::abs(a.getBlue() - b.getBlue()) < 10;
}

// Drops the alpha that jcolor_getcolor delivers and returns an opaque colour; a caller that needs
// transparency adds its own, as the selected row does.
juce::Colour theme(const char *name)
{
    double c[4] = {0, 0, 0, 1};
    jcolor_getcolor(gensym(name), c, nullptr);
    return juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), 1.0f);
}

// Lies outside the test because the lambda put into the jed_new hook captures nothing and so
// cannot reach a local.
t_object *last_editor = nullptr;

bool desktop_empty()
{
    return juce::Desktop::getInstance().getNumComponents() == 0;
}

TEST(FilePreferencesScreenshot, TheWindowShowsTheReadOnlyRowAndAnAddedRow)
{
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
    // The path slots outlast the test, so they are reset here and again at its end.
    pathslots_reset();
    TempFolder tree;
    tree.addFolder("music/loops");
    path_setprefstring(1, 4, gensym("<none>"), 0, gensym("four"), 0);
    jwind_initclass();
    filepreferences_initclass();
    t_object *controller = filepreferences_new(nullptr);
    filepreferences_open(controller);
    object_handlecommand(controller, gensym("addpath"), nullptr, nullptr, nullptr);
    // Gives the row added by addpath its folder; the refresh that follows lets the table show it
    // before the row is selected.
    ASSERT_EQ(0, path_slotsetpath(5, gensym(tree.at("music").c_str())));
    filepreferences_refresh(controller);
    auto *x = reinterpret_cast<filepreferences *>(controller);
    t_object *dv = reinterpret_cast<fpviewer *>(x->viewer)->dv;
    // The row reference carries the slot number itself in the pointer, not an address. Slots count
    // from 1 and cellBounds from 0, so slot 5 is the row at index 4 below.
    jdataview_selectrow(dv, reinterpret_cast<t_rowref>(static_cast<t_ptr_int>(5)), 0);

    DataViewComponent *view = nullptr;
    juce::Component *window = nullptr;
    auto &desktop = juce::Desktop::getInstance();
    ASSERT_TRUE(gui_wait::waitFor([&] {
        for (int i = 0; i < desktop.getNumComponents() && !view; ++i) {
            view = find_view(*desktop.getComponent(i));
            if (view) window = desktop.getComponent(i);
        }
        return view != nullptr;
    }));
    ASSERT_TRUE(gui_wait::waitFor([view] { return view->isShowing(); }));
    juce::Image picture = window->createComponentSnapshot(window->getLocalBounds());
    // The table's corner within the window's picture: with the window at 100, 50 and the table at
    // 110, 90 it is 10, 40. cellBounds is relative to the table, so this is added to it.
    const juce::Point<int> at = view->getScreenPosition() - window->getScreenPosition();
    // Named places: the header band right of its labels, the first (read-only) row and the
    // selected fifth row, both right of their text.
    const int right = at.x + view->getWidth() - 4;
    // The selection shows at half strength over the table's ground while the keyboard focus
    // is elsewhere.
    const juce::Colour selected =
        jcolor_themecolour("dataview_background", juce::Colours::white)
            .overlaidWith(theme("inspector_selectedrow").withAlpha(0.5f));
    const struct { const char *where; juce::Point<int> pixel; juce::Colour colour; } places[] = {
        {"header", {right, at.y + 3}, theme("inspector_header_background")},
        {"first row", {right, at.y + view->cellBounds(0, 0).getCentreY()},
         theme("inspector_background")},
        {"selected row", {right, at.y + view->cellBounds(4, 0).getCentreY()}, selected},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.where);
        EXPECT_TRUE(near(p.colour, picture.getPixelAt(p.pixel.x, p.pixel.y)))
            << picture.getPixelAt(p.pixel.x, p.pixel.y).toString();
    }

    const auto installed = view_hooks.jed_new;
    // Wraps the hook for one command: the editor is made as usual by jed_new, and its pointer is
    // kept so that the test can read its text and free it.
    view_hooks.jed_new = [](t_object *owner, int32_t flags) -> t_object * {
        return last_editor = jed_new(owner, flags);
    };
    object_handlecommand(controller, gensym("listpaths"), nullptr, nullptr, nullptr);
    // Put back before the assertion, which would leave the test on failure with the wrapper still
    // in place.
    view_hooks.jed_new = installed;
    ASSERT_NE(nullptr, last_editor);

    if (const char *file = std::getenv("ZOL_FILEPREFS_SCREENSHOT_FILE")) {
        // The list as its window shows it: the editor's text in a text box beside the window.
        juce::TextEditor list;
        list.setMultiLine(true);
        list.setText(juce::String::fromUTF8(jed_gettext(last_editor)));
        list.setSize(420, picture.getHeight());
        juce::Image text = list.createComponentSnapshot(list.getLocalBounds());
        // Wide enough for both pictures and the 10 pixels of grey between them.
        juce::Image both(juce::Image::RGB, picture.getWidth() + 10 + text.getWidth(),
                         picture.getHeight(), true);
        juce::Graphics g(both);
        g.fillAll(juce::Colours::darkgrey);
        g.drawImageAt(picture, 0, 0);
        g.drawImageAt(text, picture.getWidth() + 10, 0);
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(both, stream));
    }
    object_free(last_editor);
    last_editor = nullptr;
    object_free(controller);
    // Closing goes through the message loop. The wait lets the windows leave the desktop before
    // the toolkit, a local of this test, is destroyed.
    EXPECT_TRUE(gui_wait::waitFor([] { return desktop_empty(); }));
    // Done while the temporary tree still exists, so the folder's id can still be found from its
    // path.
    path_removepath(id_of(tree.at("music")));
    pathslots_reset();
}

}  // namespace

}  // namespace filepreferences_screenshot_test
}  // namespace
