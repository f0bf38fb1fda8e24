// SPDX-License-Identifier: GPL-3.0-or-later
/* A window on the display with a table of two sections (the first closed, the second open,
   sorted by its name column) and, under it, a sectioned list whose section holds more rows
   than its limit, so its bar shows the "Show 5 More" link. The bars and the sorted column are
   checked by pixel; with ZOL_DATAVIEW_SCREENSHOT_FILE set the window is also written there as
   a PNG, for a person to look at. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/HTLBSectionHeaderComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {
namespace dataview_screenshot_test {

const char *const names[] = {"", "oak", "elm", "ash", "fir", "yew", "box"};

void *client_text(t_object *, t_symbol *column, t_rowref row, char *text, t_ptr_int size) noexcept
{
    const auto n = reinterpret_cast<t_ptr_int>(row);
    if (column == gensym("name")) std::snprintf(text, size_t(size), "%s", names[n % 7]);
    else std::snprintf(text, size_t(size), "%ld", static_cast<long>(n));
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = test_class_new("zt_dvshot_client", sizeof(t_object), [](t_class *k) {
        class_addcodemethod(k, as_method(client_text), "getcelltext");
    });
    return c;
}

/* One section of 25 rows with the default limit of 20. */
struct Limited : HierarchicalTableListBoxModel {
    bool open = true, expanded = false;
    int getNumSections() override { return 1; }
    void *getSection(int) override { return this; }
    bool isSectionOpen(void *) override { return open; }
    void setSectionOpen(void *, bool o) override { open = o; }
    bool isSectionExpanded(void *) override { return expanded; }
    void setSectionExpanded(void *, bool e) override { expanded = e; }
    bool isSectionHeaderVisible(void *) override { return true; }
    int getNumRowsInSection(void *) override { return 25; }
    juce::String getSectionName(void *) override { return "Results"; }
    int getRowHeight() override { return 18; }
    void paintRowBackground(juce::Graphics &g, void *, int row, int w, int h, bool) override
    {
        g.fillAll(juce::Colour(row % 2 ? 0xffeeeeee : 0xffffffff));
        (void)w;
        (void)h;
    }
    void paintCell(juce::Graphics &g, void *, int row, int, int w, int h, bool) override
    {
        g.setColour(juce::Colours::black);
        g.drawText("result " + juce::String(row + 1), 4, 0, w - 4, h,
                   juce::Justification::centredLeft);
    }
};

TEST(DataViewScreenshot, TwoSectionsASortedColumnAndAMoreRowsLink)
{
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
    t_object *table = jdataview_new();
    auto *client = static_cast<t_object *>(object_alloc(client_class()));
    jdataview_setclient(table, client);
    // The header colours have no defaults: a client gives them, as the windows do.
    const struct { const char *name; double rgba[4]; } colours[] = {
        {"headerbgcolor", {0.25, 0.3, 0.35, 1}},
        {"headertextcolor", {0.95, 0.95, 0.9, 1}},
        {"headerlinecolor", {0.5, 0.5, 0.5, 1}}};
    for (const auto &c : colours) {
        t_atom av[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], c.rgba[i]);
        object_attr_setvalueof(table, gensym(c.name), 4, av);
    }
    for (const auto &[column, label, width] :
         {std::tuple{"name", "Name", 120}, std::tuple{"number", "Number", 80}}) {
        t_jcolumn *c = jdataview_addcolumn(table, gensym(column), nullptr);
        jcolumn_setlabel(c, gensym(label));
        jcolumn_setwidth(c, width);
    }
    t_jdataview_section *closed = jdataview_newsection(table, "Closed", nullptr, nullptr, 0, 1);
    t_jdataview_section *open = jdataview_newsection(table, "Trees", nullptr, nullptr, 1, 1);
    for (t_ptr_int n = 1; n <= 3; ++n)
        jdataview_addrowtosection(table, closed, reinterpret_cast<t_rowref>(n + 10));
    for (t_ptr_int n = 1; n <= 6; ++n)
        jdataview_addrowtosection(table, open, reinterpret_cast<t_rowref>(n));
    jdataview_section_setheadervisible(table, jdataview_getnthsection(table, 0), 0);

    juce::Component window;
    window.setSize(320, 420);
    auto view = std::make_unique<DataViewComponent>(table, nullptr);
    view->setBounds(0, 0, 320, 200);
    window.addAndMakeVisible(*view);
    jdataview_addview(table, view.get());
    jdataview_sortcolumn(table, gensym("name"), 1);
    Limited limited;
    HierarchicalTableListBox more("more", &limited);
    more.getHeader().addColumn("result", 1, 200, 50, 400);
    more.setBounds(0, 210, 320, 210);
    window.addAndMakeVisible(more);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([&] { return window.isShowing(); }));
    // The sort reaches the table through the header's own update.
    ASSERT_TRUE(gui_wait::waitFor([&] {
        return jdataview_section_getrowid(table, open, 0) == reinterpret_cast<t_rowref>(3);
    })) << "ash first";

    HierarchicalTableListBox &list = view->getListBox();
    const int nameId = int(jcolumn_getid(jdataview_getnamedcolumn(table, gensym("name"))));
    EXPECT_EQ(nameId, list.getHeader().getSortColumnId());
    EXPECT_TRUE(list.getHeader().isSortedForwards());
    EXPECT_EQ(1 + 1 + 6, list.getNumRows());  // two bars and the open section's rows
    juce::Image picture = window.createComponentSnapshot(window.getLocalBounds());
    auto *closedBar =
        dynamic_cast<HTLBSectionHeaderComponent *>(list.getCellComponent(nameId, 0));
    ASSERT_NE(nullptr, closedBar);
    EXPECT_EQ(320, closedBar->getWidth());
    auto *moreBar = dynamic_cast<HTLBSectionHeaderComponent *>(more.getCellComponent(1, 0));
    ASSERT_NE(nullptr, moreBar);
    EXPECT_GT(moreBar->getMoreRowsX(), 100) << "the link is painted at the bar's right end";
    EXPECT_EQ("Show 5 More", limited.getMoreRowsText(&limited));
    // The closed bar's rightward triangle is painted in the table's header text colour.
    const t_jrgba text = jdataview_getcolor(table, gensym("headertextcolor"));
    const juce::Colour textColour = juce::Colour::fromFloatRGBA(
        float(text.red), float(text.green), float(text.blue), 1.0f);
    const juce::Colour tip = picture.getPixelAt(12, view->headerHeight() + 9);
    EXPECT_LT(std::abs(textColour.getRed() - tip.getRed()) +
                  std::abs(textColour.getGreen() - tip.getGreen()) +
                  std::abs(textColour.getBlue() - tip.getBlue()),
              24)
        << tip.toString() << " " << textColour.toString();

    if (const char *file = std::getenv("ZOL_DATAVIEW_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
    window.removeFromDesktop();
    view.reset();
    object_free(table);
    object_free(client);
}

}  // namespace dataview_screenshot_test
}  // namespace
