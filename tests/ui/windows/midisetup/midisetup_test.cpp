// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI Setup window over the loopback driver's two inputs and two outputs: one window,
   brought to the front when opened again, reopened where it last stood; its rows by section;
   the cells' texts, values and menus (letters a port of the row's direction has are disabled);
   the switches and choices written to the ports and the registry; values out of range clamped
   in the cells; rows built again on a registry change and gone with a deleted port; and what
   the table paints. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "tests/patcher/objects/midi/midi_fixture.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "zol_jcolor.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/midisetup/midisetup_internal.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_jdataview.h"
#include "zol_sysmem.h"

namespace {
namespace midisetup_test {

using namespace midi_fixture;

// Drives the window from outside: the tests open it through the view hook, change cells by sending
// messages to the viewer object, and check the results both in the cells and in the port records.
// The helpers look up the viewer, table, section and row afresh on each call, so they still hold
// after the rows are rebuilt or the window is closed and opened again. Inputs are direction 1 and
// outputs 0 throughout.
class MidiSetupWindow : public MidiTest {
protected:
    // Stays null in the tests that need no display. As a member it is destroyed with the fixture,
    // after TearDown has closed the window.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // outlives the window

    void TearDown() override
    {
        close();  // before the ports go
        MidiTest::TearDown();
    }
    // Does nothing when no window is open, so TearDown may call it after a skipped test or one
    // that closed the window itself.
    static void close()
    {
        if (t_object *window = midisetup_window()) object_free(window);
    }
    static t_object *viewer() { return midisetup_viewer(); }
    static t_object *table() { return deviceviewer_table(viewer()); }
    // The "Inputs" (1) or "Outputs" (0) section; the table's own first section comes before.
    static t_jdataview_section *section(int input)
    {
        for (int32_t i = 0; i < jdataview_numsections(table()); ++i) {
            t_jdataview_section *s = jdataview_getnthsection(table(), i);
            // gensym gives one symbol per text, so comparing pointers compares the names.
            if (jdataview_section_getname(table(), s) == gensym(input ? "Inputs" : "Outputs"))
                return s;
        }
        return nullptr;
    }
    // n counts from 0 within the section, not over the whole table.
    static t_rowref row(int input, int n)
    {
        return jdataview_section_getrowid(table(), section(input), n);
    }
    // Both directions use the same two port names, so the name alone is ambiguous and input picks
    // the port.
    static t_sysmidi_port *port(int input, int n)
    {
        return sysmidi_nametoport(gensym(n == 0 ? "loop 1" : "loop 2"), input);
    }
    static std::string text(const char *column, t_rowref r)
    {
        // The "?" is what a test sees if the viewer writes no text, instead of uninitialised
        // memory.
        char buffer[256] = "?";
        object_method(viewer(), gensym("getcelltext"), gensym(column), r, buffer,
                      reinterpret_cast<void *>(sizeof buffer));
        return buffer;
    }
    static t_atom_long value(const char *column, t_rowref r)
    {
        // Starts at -1 so that a cell reporting no value and a message that leaves the count alone
        // both end as -1.
        t_atom_long count = -1;
        t_atom a{};
        object_method(viewer(), gensym("getcellvalue"), gensym(column), r, &count, &a);
        return count == 1 ? atom_getlong(&a) : -1;
    }
    // Sends a cell edit as one atom, its count of 1 cast to pointer width. The column argument is
    // a mere "x", so the message name alone decides which cell changes.
    static void set(const char *message, t_rowref r, t_atom_long v)
    {
        t_atom a;
        atom_setlong(&a, v);
        object_method(viewer(), gensym(message), gensym("x"), r,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(1)), &a);
    }
    // The abbreviation menu's enabled flags, one per item.
    static std::vector<int> letter_flags(t_rowref r)
    {
        // Goes in as the capacity of items and comes back as the number of entries, for example 27
        // for the letters.
        t_atom_long count = 64;
        t_atom items[64];
        char *flags = nullptr;
        t_atom_long ticked = -1;
        object_method(viewer(), gensym("getcellmenu"), gensym("abbrev"), r, &count, items,
                      &flags, &ticked);
        std::vector<int> out;
        // Without a flag array the result stays empty, so a caller expecting 27 flags fails on the
        // size instead of reading through null.
        for (t_atom_long i = 0; i < count && flags; ++i) out.push_back(flags[i]);
        // The viewer allocates the flags and the caller has to free them.
        if (flags) sysmem_freeptr(flags);
        return out;
    }
};

TEST_F(MidiSetupWindow, OpensOnceWithARowPerPortInItsSection)
{
    view_hooks.midisetup_open();
    t_object *first = midisetup_current();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, table());
    ASSERT_NE(nullptr, section(1));
    ASSERT_NE(nullptr, section(0));
    // The section at index 0 is neither Inputs nor Outputs and holds no rows.
    EXPECT_EQ(0, jdataview_section_getnumrows(table(), jdataview_getnthsection(table(), 0)));
    EXPECT_EQ(2, jdataview_section_getnumrows(table(), section(1)));
    EXPECT_EQ(2, jdataview_section_getnumrows(table(), section(0)));
    EXPECT_EQ("loop 1", text("name", row(1, 0)));
    EXPECT_EQ("loop 2", text("name", row(0, 1)));
    t_object *window = midisetup_window();
    view_hooks.midisetup_open();  // the same window again
    EXPECT_EQ(first, midisetup_current());
    EXPECT_EQ(window, midisetup_window());
    t_atom_long kind = -1, options = -1;
    // The two switch columns answer 1 and 0, while the two columns with a menu answer 5 and 9.
    const struct {
        const char *message;
        t_atom_long kind, options;
    } components[] = {{"enable_rowcomponent", 1, 0},
                      {"mapping_rowcomponent", 1, 0},
                      {"abbrev_rowcomponent", 5, 9},
                      {"offset_rowcomponent", 5, 9}};
    for (const auto &c : components) {
        object_method(viewer(), gensym(c.message), gensym("x"), row(1, 0), &kind, &options);
        EXPECT_EQ(c.kind, kind) << c.message;
        EXPECT_EQ(c.options, options) << c.message;
    }
}

TEST_F(MidiSetupWindow, AbbreviationAndOffsetCells)
{
    view_hooks.midisetup_open();
    ASSERT_NE(nullptr, table());
    t_sysmidi_port *p = port(1, 0);
    // Gives the cell a known start, since 0 is the "no letter" value shown as "-"; letters count
    // from 1, so 3 is "c".
    p->abbrev = 0;
    EXPECT_EQ("-", text("abbrev", row(1, 0)));
    set("abbrev_setvalue", row(1, 0), 3);  // "c"
    EXPECT_EQ(3, p->abbrev);
    EXPECT_EQ("c", text("abbrev", row(1, 0)));
    EXPECT_EQ(3, value("abbrev", row(1, 0)));
    set("offset_setvalue", row(1, 0), 3);  // the item 48
    // The port stores the offset itself while the cell's value is the menu item's index. Items are
    // 16 apart, so item 3 gives 3 * 16 = 48.
    EXPECT_EQ(48, p->offset);
    EXPECT_EQ(3, value("offset", row(1, 0)));
    EXPECT_EQ("48", text("offset", row(1, 0)));
    EXPECT_EQ(-1, value("name", row(1, 0)));  // no value of its own
}

TEST_F(MidiSetupWindow, OutOfRangeRegistryValuesAreClampedInTheCells)
{
    view_hooks.midisetup_open();
    ASSERT_NE(nullptr, table());
    t_sysmidi_port *p = port(0, 1);
    struct Case {
        int16_t abbrev, offset;
        const char *abbrev_text, *offset_text;
        t_atom_long abbrev_value, offset_value;
    };
    // An abbreviation outside 0 to 26 reads as 0, so 27 shows "-" and not "z". Offsets fall on a
    // menu item: 37 shows 32, item 2, and 9999 shows the last one, 19 * 16 = 304.
    const Case cases[] = {
        {27, 37, "-", "32", 0, 2},
        {-4, -16, "-", "0", 0, 0},
        {26, 9999, "z", "304", 26, 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.abbrev);
        // Written straight into the record, past the clamping of an edit and with no change
        // message; the cells must read the port anew.
        p->abbrev = c.abbrev;
        p->offset = c.offset;
        EXPECT_EQ(c.abbrev_text, text("abbrev", row(0, 1)));
        EXPECT_EQ(c.offset_text, text("offset", row(0, 1)));
        EXPECT_EQ(c.abbrev_value, value("abbrev", row(0, 1)));
        EXPECT_EQ(c.offset_value, value("offset", row(0, 1)));
    }
    set("abbrev_setvalue", row(0, 1), 99);  // a chosen value out of range is clamped too
    // Unlike a stored 27, which reads as no letter, a chosen 99 goes to the nearest end, 26.
    EXPECT_EQ(26, p->abbrev);
    set("offset_setvalue", row(0, 1), -3);
    EXPECT_EQ(0, p->offset);
}

TEST_F(MidiSetupWindow, ALetterInUseIsDisabledForItsDirection)
{
    view_hooks.midisetup_open();
    ASSERT_NE(nullptr, table());
    // Clears every letter first, so that only the one set below can disable an item.
    for (int input : {0, 1})
        for (int n : {0, 1}) port(input, n)->abbrev = 0;
    port(0, 0)->abbrev = 2;  // "b" on the first output
    // Both output rows are checked, including row 0, whose own port holds the "b".
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        std::vector<int> flags = letter_flags(row(0, n));
        // One item for no letter plus 26 letters, so a flag's index equals the abbreviation value.
        ASSERT_EQ(27u, flags.size());
        EXPECT_EQ(1, flags[0]);  // "_"
        EXPECT_EQ(0, flags[2]);  // "b"
        EXPECT_EQ(1, flags[1]);
        EXPECT_EQ(1, flags[26]);
    }
    EXPECT_EQ(1, letter_flags(row(1, 0))[2]);  // inputs have their own letters
    t_atom_long count = 64;
    t_atom items[64];
    char *flags = nullptr;
    object_method(viewer(), gensym("getcellmenu"), gensym("offset"), row(1, 0), &count, items,
                  &flags, nullptr);
    // Twenty items from 0 in steps of 16, the last being 19 * 16 = 304.
    ASSERT_EQ(20, count);
    EXPECT_EQ(304, atom_getlong(&items[19]));
    EXPECT_EQ(nullptr, flags);  // all enabled
}

TEST_F(MidiSetupWindow, SwitchesReachThePortsAndTheRegistry)
{
    view_hooks.midisetup_open();
    ASSERT_NE(nullptr, table());
    for (int input : {0, 1}) {
        port(input, 0)->mapping = 0;
        port(input, 0)->enabled = 1;
    }
    // Later checks are relative to this count, so mappings on other ports do not matter.
    const int32_t count = sysmidi_mappingcount();
    set("mapping_setvalue", row(1, 0), 1);
    EXPECT_EQ(1, port(1, 0)->mapping);
    // Mapping an input leaves the count alone; only the output's switch below moves it.
    EXPECT_EQ(count, sysmidi_mappingcount());
    set("mapping_setvalue", row(0, 0), 1);
    EXPECT_EQ(1, port(0, 0)->mapping);
    EXPECT_EQ(count + 1, sysmidi_mappingcount());
    EXPECT_EQ(1, value("mappingenable", row(0, 0)));
    set("mapping_setvalue", row(0, 0), 0);
    EXPECT_EQ(count, sysmidi_mappingcount());
    // Discards what was logged so far, so the last check sees only what disabling the port adds.
    take_log();
    set("enable_setvalue", row(0, 0), 0);
    EXPECT_EQ(0, port(0, 0)->enabled);
    EXPECT_EQ(0, value("enable", row(0, 0)));
    EXPECT_FALSE(take_log().empty()) << "the driver hears of the switch";
}

TEST_F(MidiSetupWindow, RowsFollowTheRegistry)
{
    view_hooks.midisetup_open();
    ASSERT_NE(nullptr, table());
    registry_says("createinport third loop");
    // The viewer rebuilds its rows on this message, sent here by hand after the new port is made.
    object_notify(sysmidi_registry(), gensym("sysmidi_changed"), nullptr);
    EXPECT_EQ(3, jdataview_section_getnumrows(table(), section(1)));
    EXPECT_EQ(2, jdataview_section_getnumrows(table(), section(0)));
    t_sysmidi_port *third = sysmidi_nametoport(gensym("third"), 1);
    ASSERT_NE(nullptr, third);
    // Sent straight to the viewer; nothing here deletes the port itself, so the row goes because
    // of the message alone.
    object_method(viewer(), gensym("inportdeleted"), third);
    EXPECT_EQ(2, jdataview_section_getnumrows(table(), section(1)));
}

TEST_F(MidiSetupWindow, ReopensWhereItLastStood)
{
    view_hooks.midisetup_open();
    t_object *window = midisetup_window();
    ASSERT_NE(nullptr, window);
    t_rect r{};
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_get_rect(window, gensym("rect"), &r));
    EXPECT_EQ(386.0, r.width);  // the first opening's size
    EXPECT_EQ(400.0, r.height);
    t_object *view = nullptr;
    ASSERT_TRUE(gui_wait::waitFor([&] {
        // The view is not there at once, so the queue is run on each try until the window reports
        // one.
        sched_dequeue();
        view = static_cast<t_object *>(object_attr_getobj(window, gensym("firstview")));
        return view != nullptr;
    }));
    t_rect moved = {320.0, 140.0, 420.0, 380.0};
    object_attr_set_rect(view, gensym("rect"), &moved);
    t_rect now{};
    // Reads back the rectangle actually taken, which may differ from the one asked for; the
    // reopened window is compared with this.
    object_attr_get_rect(view, gensym("rect"), &now);
    // Has to come before the next opening, which would otherwise only bring the same window
    // forward.
    close();
    EXPECT_EQ(nullptr, midisetup_current());
    view_hooks.midisetup_open();
    ASSERT_NE(nullptr, midisetup_window());
    t_rect again{};
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_get_rect(midisetup_window(), gensym("rect"), &again));
    EXPECT_EQ(now.width, again.width);
    EXPECT_EQ(now.height, again.height);
    EXPECT_EQ(now.x, again.x);
}

juce::Colour theme_colour(const char *name)
{
    double c[4] = {0, 0, 0, 1};
    jcolor_getcolor(gensym(name), c, nullptr);
    return juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), 1.0f);
}

bool close_to(juce::Colour a, juce::Colour b)
{
    // The channels are promoted to int before subtracting, so a negative difference is handled:
    // 100 and 109 match, 100 and 110 do not. Alpha is ignored.
    return std::abs(a.getRed() - b.getRed()) < 10 && std::abs(a.getGreen() - b.getGreen()) < 10 &&
           std::abs(a.getBlue() - b.getBlue()) < 10;
}

// With ZOL_MIDISETUP_SCREENSHOT_FILE set, the window is written to that PNG file.
TEST_F(MidiSetupWindow, TheWindowPaintsItsHeaderAndThePortNames)
{
    // A skip here comes before any window is opened, and TearDown then finds nothing to close.
    if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
    jwind_initclass();
    view_hooks.midisetup_open();
    DataViewComponent *view = nullptr;
    juce::Component *window = nullptr;
    // This table's own view: other tests' windows may still be on the desktop.
    ASSERT_TRUE(gui_wait::waitFor([&] {
        sched_dequeue();  // the window comes to the front from the low-priority queue
        view = table() ? dynamic_cast<DataViewComponent *>(jdataview_getview(table(), nullptr))
                       : nullptr;
        window = view ? view->getTopLevelComponent() : nullptr;
        // A width above 100 shows that the view has been laid out, which the pixel positions below
        // rely on.
        return view != nullptr && view->isShowing() && view->getWidth() > 100;
    })) << (view ? view->getBounds().toString() : juce::String("no table view"));
    juce::Image picture = window->createComponentSnapshot(window->getLocalBounds());
    // The snapshot starts at the window's corner, so this offset turns view positions into picture
    // positions.
    const juce::Point<int> at = view->getScreenPosition() - window->getScreenPosition();
    EXPECT_TRUE(close_to(theme_colour("inspector_header_background"),
                         picture.getPixelAt(at.x + view->getWidth() - 4, at.y + 3)))
        << picture.getPixelAt(at.x + view->getWidth() - 4, at.y + 3).toString();
    // The names are drawn in the Name column's rows: pixels unlike the row's own ground at
    // its right end, whatever the theme.
    int drawn = 0;
    const int ground_x = at.x + view->getWidth() - 4;
    // Leaves out 20 pixels at the top, where the header lies, and 20 at the bottom.
    for (int y = at.y + 20; y < at.y + view->getHeight() - 20; ++y) {
        // Sampled again on every line, so rows with different backgrounds do not count as text.
        const juce::Colour ground = picture.getPixelAt(ground_x, y);
        // The width check matters because a pixel outside the image reads as transparent black and
        // could be counted as drawn.
        for (int x = at.x + 104; x < at.x + 180 && x < picture.getWidth(); ++x)
            drawn += !close_to(ground, picture.getPixelAt(x, y));
    }
    EXPECT_GT(drawn, 50);
    if (const char *file = std::getenv("ZOL_MIDISETUP_SCREENSHOT_FILE")) {
        juce::File out(file);
        // FileOutputStream appends to an existing file, so an old picture has to go first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }
}

}  // namespace midisetup_test
}  // namespace
