// SPDX-License-Identifier: GPL-3.0-or-later
/* The reference list: which rows a refbar's sections give, the texts and icon kind of an entry,
   what a double-click and a selection tell the refbar, the stripes, selected row and headers it
   paints (read from snapshots), and the drag description that names only this process's drag
   object. The refbar is a stand-in that holds its sections and records "linkopen". With
   ZOL_SCREENSHOT_DIR set, the drawer test also saves what it drew there. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/ui/windows/frames/drawer_view.h"

#include <deque>
#include <vector>

#include "support/gui/wait_for.h"
#include "ui/windows/frames/DrawerComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolwindows/refbarComponent.h"
#include "zol_jcolor.h"

namespace {
namespace refbarComponent_test {

using drawer_view::define_colour;
using drawer_view::pixel;

// The code casts object_alloc's memory to this struct and runs no constructor on it, so it holds
// plain fields only. The vector of opened names therefore belongs to Refbar and is reached through
// a pointer. The t_object comes first, and its address is what the component and the model are
// given.
struct RefbarX {
    t_object ob;
    int32_t count;
    t_refbar_section *sections;
    t_symbol *selectedname;
    t_symbol *selecteditem[2];
    int32_t selecteditemcount;
    std::vector<std::string> *opened;
};

// Hands out the test's own section array, not a copy. What the list writes into a section, such as
// showall after a click on "Show More", can therefore be read back from Refbar::sections.
void *refbar_getsections(RefbarX *x, int32_t *count, t_refbar_section **sections) noexcept
{
    *count = x->count;
    *sections = x->sections;
    return nullptr;
}

// Keeps the entry's name, in order of arrival, so a test can tell one opening from none and from
// several.
void *refbar_linkopen(RefbarX *x, t_refbar_entry *e) noexcept
{
    x->opened->push_back(e->name->s_name);
    return nullptr;
}

t_class *refbar_class()
{
    // The class is made on the first call and shared by each later Refbar, so its name is
    // registered once however many test cases build one.
    static t_class *c = test_class_new("refbarlist_standin", sizeof(RefbarX), [](t_class *k) {
        class_addcodemethod(k, as_method(refbar_getsections), "getsections");
        class_addcodemethod(k, as_method(refbar_linkopen), "linkopen");
        // The attribute is tied to the struct field by offset, so setting "selectedname" on the
        // object changes what the tests read as x->selectedname.
        class_addattr(k, attr_offset_new("selectedname", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(RefbarX, selectedname)));
        // An array attribute of at most two symbols. The number set goes to selecteditemcount,
        // which must be checked before the two slots are read.
        class_addattr(k, attr_offset_array_new("selecteditem", gensym("symbol"), 2, 0, nullptr,
                                               nullptr, offsetof(RefbarX, selecteditemcount),
                                               offsetof(RefbarX, selecteditem)));
    });
    return c;
}

// One entry as a test writes it. Flags of 0 make it a hidden entry. The name must not be null, as
// it goes straight to gensym, while the other four strings may be null to mean absent.
struct EntrySpec {
    int32_t flags;
    const char *name, *action, *kind, *title, *displayname;
};

// Keeps an absent text as a null symbol instead of an empty one, so the cases that fall back from
// title to display name to name see a field that is really missing.
t_symbol *sym_or_null(const char *s)
{
    return s ? gensym(s) : nullptr;
}

// A refbar with sections the test fills; it owns their records.
struct Refbar {
    Refbar()
    {
        x = static_cast<RefbarX *>(object_alloc(refbar_class()));
        // Must be set before the object can get "linkopen", which pushes through this pointer
        // without a check.
        x->opened = &opened;
    }
    // The body runs before the members are destroyed, so the object is freed while the sections,
    // entries and vector it points to still exist.
    ~Refbar() { object_free(x); }
    // A copy would free the same object twice, and the object would still point into the first
    // Refbar's containers.
    Refbar(const Refbar &) = delete;
    Refbar &operator=(const Refbar &) = delete;

    // Chains the specs into a linked list in their given order and appends a section that starts
    // with it. Hidden entries are linked but not counted: flags of 1, 0, 1 give three linked
    // entries and a count of 2.
    void addSection(const char *id, const char *title, const std::vector<EntrySpec> &specs,
                    bool open = true)
    {
        // link is the address of the pointer to fill next: first itself to begin with, then the
        // next field of the latest entry. No special case is needed for the first entry, and
        // without specs first stays null.
        t_refbar_entry *first = nullptr, **link = &first;
        int32_t visible = 0;
        for (const EntrySpec &s : specs) {
            entries.push_back({s.flags, gensym(s.name), sym_or_null(s.action), sym_or_null(s.kind),
                               sym_or_null(s.title), sym_or_null(s.displayname), nullptr});
            *link = &entries.back();
            // Stays valid while more entries are added, because push_back on a deque does not move
            // its elements. A vector here would break the chain when it grew.
            link = &entries.back().next;
            if (s.flags) ++visible;
        }
        sections.push_back({gensym(id), gensym(title), visible, first, static_cast<char>(open ? 1 : 0), 0});
        // Growing the vector may move the records, so pointer and count are stored afresh after
        // each push. For the same reason a test adds all its sections before it makes a model or
        // component on them.
        x->sections = sections.data();
        x->count = static_cast<int32_t>(sections.size());
    }
    // A section of n shown entries named e0, e1, ...
    void addPlain(const char *id, int n)
    {
        std::vector<EntrySpec> specs;
        // The strings live in the Refbar because the specs hold only pointers to their characters.
        names.emplace_back();
        for (int i = 0; i < n; ++i) names.back().push_back("e" + std::to_string(i));
        // A second loop, run once all the names are in place: a c_str taken while the vector still
        // grew could be left pointing at a moved string.
        for (const std::string &name : names.back())
            specs.push_back({1, name.c_str(), nullptr, "object", nullptr, nullptr});
        addSection(id, id, specs);
    }
    t_object *object() { return &x->ob; }

    RefbarX *x;
    std::deque<t_refbar_entry> entries;  // stable addresses
    // A vector because getsections hands out one contiguous array. Its elements can move, unlike
    // the entries.
    std::vector<t_refbar_section> sections;
    std::deque<std::vector<std::string>> names;
    std::vector<std::string> opened;
};

using ListTest = drawer_view::DrawerTest;

// Turns the rows into short words to compare: "H" for a header, an entry's index in its section,
// or "More". Indexes restart in each section, so two open sections of two and one entries read H,
// 0, 1, H, 0.
std::vector<std::string> row_kinds(const HierarchicalListBox &list)
{
    std::vector<std::string> out;
    for (const HierarchicalListRow &r : list.getRows())
        out.push_back(r.kind == HierarchicalListRow::headerRow  ? "H"
                      : r.kind == HierarchicalListRow::entryRow ? std::to_string(r.index)
                                                                : "More");
    return out;
}

TEST_F(ListTest, ASectionOfMoreThan150ShownEntriesEndsInShowMoreUntilAllAreAsked)
{
    struct Case {
        int entries;
        bool more;
    };
    // 150 and 151 stand on either side of the limit. 150 entries give 151 rows, header included;
    // 151 give 152 rows, the header, 150 entries and "Show More".
    for (const Case c : {Case{0, false}, Case{1, false}, Case{150, false}, Case{151, true}, Case{400, true}}) {
        SCOPED_TRACE(c.entries);
        Refbar bar;
        bar.addPlain("objects", c.entries);
        refbarComponent component(bar.object());
        HierarchicalListBox &list = component.getList();
        const std::vector<std::string> rows = row_kinds(list);
        const size_t shown = static_cast<size_t>(std::min(c.entries, 150));
        ASSERT_EQ(1 + shown + (c.more ? 1 : 0), rows.size());
        EXPECT_EQ("H", rows.front());
        // Row 0 is the header, so the last entry shown is at index shown: with 400 entries,
        // rows[150] reads "149".
        if (c.entries > 0) { EXPECT_EQ(std::to_string(shown - 1), rows[shown]); }
        EXPECT_EQ(c.more, rows.back() == "More");
        if (!c.more) continue;
        // A click on "Show More" shows every entry.
        static_cast<juce::ListBox &>(list).getModel()->listBoxItemClicked(static_cast<int>(rows.size()) - 1,
                                            drawer_view::mouse(component, {}, {}, {}));
        // The rows are read again, since the click rebuilds them. 400 entries now give 401 rows,
        // which leaves no place for a "Show More" row.
        EXPECT_EQ(1u + static_cast<size_t>(c.entries), list.getRows().size());
        EXPECT_EQ(1, bar.sections[0].showall);
    }
}

TEST_F(ListTest, EntriesWithoutFlagsNeitherShowNorCountAndAClosedSectionShowsItsHeaderOnly)
{
    Refbar bar;
    bar.addSection("a", "A", {{1, "one", nullptr, "object", nullptr, nullptr},
                              {0, "hidden", nullptr, "object", nullptr, nullptr},
                              {1, "two", nullptr, "object", nullptr, nullptr}});
    bar.addSection("b", "B", {{1, "three", nullptr, "object", nullptr, nullptr}}, false);
    refbar model(bar.object());
    EXPECT_EQ(2, model.getNumRowsInSection(model.getSection(0)));
    // Indexes count shown entries only: "hidden" lies between the two in the linked list, yet
    // "two" is entry 1. Index 2 is then past the end and gives null.
    EXPECT_EQ("two", model.getEntryTexts(model.getSection(0), 1).main);
    EXPECT_EQ(nullptr, refbar::entryAt(&bar.sections[0], 2));
    // The component reads the same section records as the model above. The closed second section
    // gives its header at row 3, the row clicked below.
    refbarComponent component(bar.object());
    EXPECT_EQ((std::vector<std::string>{"H", "0", "1", "H"}), row_kinds(component.getList()));
    // A click on a header opens or closes it.
    static_cast<juce::ListBox &>(component.getList()).getModel()->listBoxItemClicked(3, drawer_view::mouse(component, {}, {}, {}));
    EXPECT_EQ((std::vector<std::string>{"H", "0", "1", "H", "0"}), row_kinds(component.getList()));
}

TEST_F(ListTest, TutorialsVignettesAndTopicsShowTheirTitleOthersTheirNameWithTheTitleAfter)
{
    struct Case {
        EntrySpec entry;
        const char *main, *secondary, *icon;
    };
    // For a tutorial, vignette or topic the main text is the title, else the display name, else
    // the name, and nothing follows it: "Basics" wins over "Tut One". For other kinds it is the
    // display name, else the name, with the title as secondary text. The three patcher kinds share
    // one icon.
    const Case cases[] = {
        {{1, "t1", nullptr, "tutorial", "Basics", "Tut One"}, "Basics", "", "tutorial"},
        {{1, "v1", nullptr, "vignette", nullptr, "Vig"}, "Vig", "", "vignette"},
        {{1, "p1", nullptr, "topic", nullptr, nullptr}, "p1", "", "topic"},
        {{1, "metro", nullptr, "object", "Output a bang", "metro~"}, "metro~", "Output a bang", "object"},
        {{1, "counter", nullptr, "object", nullptr, nullptr}, "counter", "", "object"},
        {{1, "fx", nullptr, "pfft_patcher", "Spectral", nullptr}, "fx", "Spectral", "patcher"},
        {{1, "voice", nullptr, "poly_patcher", nullptr, nullptr}, "voice", "", "patcher"},
        {{1, "sub", nullptr, "patcher", nullptr, "Sub Patch"}, "Sub Patch", "", "patcher"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.name);
        Refbar bar;
        bar.addSection("s", "S", {c.entry});
        refbar model(bar.object());
        const RefbarEntryTexts texts = model.getEntryTexts(model.getSection(0), 0);
        EXPECT_EQ(juce::String(c.main), texts.main);
        EXPECT_EQ(juce::String(c.secondary), texts.secondary);
        EXPECT_EQ(gensym(c.icon), texts.iconKind);
    }
}

TEST_F(ListTest, ADoubleClickOpensOnlyAnEntryWhoseActionIsBoxOrNone)
{
    struct Case {
        const char *action;
        bool opens;
    };
    for (const Case c : {Case{nullptr, true}, Case{"box", true}, Case{"url", false}, Case{"patcher", false}}) {
        SCOPED_TRACE(c.action ? c.action : "(none)");
        Refbar bar;
        bar.addSection("s", "S", {{1, "entry", c.action, "object", nullptr, nullptr}});
        refbarComponent component(bar.object());
        // The list makes row components only for rows that fit in its area, so it needs a size and
        // an update before getComponentAt can find one.
        component.setSize(200, 200);
        component.setVisible(true);
        HierarchicalListBox &list = component.getList();
        list.updateContent();
        const int h = list.getRowHeight();
        // Half a row below the first row's end, which is the middle of row 1, the entry under the
        // header.
        juce::Component *row = list.getComponentAt(juce::Point<int>(50, h + h / 2));
        ASSERT_NE(nullptr, row);
        const juce::Point<float> at = row->getLocalBounds().getCentre().toFloat();
        // The handler is called directly on the row, so the test depends neither on the system's
        // double-click timing nor on window focus.
        row->mouseDoubleClick(drawer_view::mouse(*row, at, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
        EXPECT_EQ(c.opens ? std::vector<std::string>{"entry"} : std::vector<std::string>{}, bar.opened);
    }
}

TEST_F(ListTest, SelectingAnEntrySetsTheRefbarsSelectedNameAndItem)
{
    Refbar bar;
    bar.addSection("tutorials", "Tutorials", {{1, "first", nullptr, "tutorial", "First", nullptr}});
    bar.addSection("objects", "Objects", {{0, "hidden", nullptr, "object", nullptr, nullptr},
                                          {1, "metro", nullptr, "object", nullptr, nullptr}});
    refbarComponent component(bar.object());
    component.setSize(200, 200);
    // Rows are header, "first", header, "metro". The hidden entry takes no row, so "metro" is row
    // 3 although it is second in its section's chain.
    component.getList().selectRow(3);  // the second section's one shown entry
    EXPECT_EQ(gensym("metro"), bar.x->selectedname);
    // The item is a pair: the section's id, then the entry's name.
    ASSERT_EQ(2, bar.x->selecteditemcount);
    EXPECT_EQ(gensym("objects"), bar.x->selecteditem[0]);
    EXPECT_EQ(gensym("metro"), bar.x->selecteditem[1]);
    component.getList().selectRow(2);  // a header tells nothing
    EXPECT_EQ(gensym("metro"), bar.x->selectedname);
}

// The theme colours these tests paint with, put back as they were when the test ends: other
// programs' tests compare their own pictures with the theme.
struct Colours {
    struct Kept {
        const char *name;
        double rgba[4];
    };
    // Members are initialised in the order they are declared, so this must stay above the Colour
    // members, whose initialisers redefine the same names. Below them it would save the test's
    // colours as the originals. A name whose colour can't be read is left out and so is not
    // redefined at the end.
    std::vector<Kept> kept = [] {
        std::vector<Kept> all;
        for (const char *name : {"inspector_background", "refbar_stripe2", "inspector_selectedrow",
                                 "inspector_header_background", "inspector_headerline",
                                 "zolwindow_posttext", "zolwindow_text"}) {
            Kept k = {name, {0, 0, 0, 1}};
            if (jcolor_getcolor(gensym(name), k.rgba, nullptr) == ZOL_ERR_NONE) all.push_back(k);
        }
        return all;
    }();
    juce::Colour odd, even, selected, header, line, text;
    ~Colours()
    {
        for (const Kept &k : kept) jcolor_define(gensym(k.name), k.rgba, nullptr, 0, nullptr, nullptr);
    }
    Colours()
        : odd(define_colour("inspector_background", 240, 240, 240)),
          even(define_colour("refbar_stripe2", 200, 220, 250)),
          selected(define_colour("inspector_selectedrow", 250, 180, 60)),
          header(define_colour("inspector_header_background", 90, 90, 110)),
          line(define_colour("inspector_headerline", 255, 0, 255)),
          text(define_colour("zolwindow_posttext", 10, 250, 10))
    {
        // Black keeps other text apart from the "zolwindow_posttext" green the tests count. No
        // member holds it, as no test compares against it.
        define_colour("zolwindow_text", 0, 0, 0);
    }
};

TEST_F(ListTest, RowsAlternateStripesTheSelectedRowStandsOutAndHeadersHaveALineOnTop)
{
    const Colours colours;
    Refbar bar;
    bar.addPlain("objects", 5);
    refbarComponent component(bar.object());
    component.setSize(300, 200);
    HierarchicalListBox &list = component.getList();
    // Row 0 is the header, so row 4 is entry 3. Unselected it would have the odd stripe, and the
    // places below show that the selection colour replaces it while entry 4 keeps its even stripe.
    list.selectRow(4);  // entry 3
    const int h = list.getRowHeight();
    const int x = 290;  // right of any text
    struct Place {
        const char *name;
        int y;
        juce::Colour want;
    };
    const Place places[] = {
        {"header line", 0, colours.line},
        {"header", h / 2, colours.header},
        {"entry 0", h + h / 2, colours.even},
        {"entry 1", 2 * h + h / 2, colours.odd},
        {"entry 2", 3 * h + h / 2, colours.even},
        {"entry 3 selected", 4 * h + h / 2, colours.selected},
        {"entry 4", 5 * h + h / 2, colours.even},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.want, pixel(component, x, p.y));
    }
}

// Pixels of colour c in the columns [from, to) of an image.
int count_colour(const juce::Image &image, juce::Colour c, int from, int to)
{
    // Alpha is forced to 255 before comparing, so a partly transparent pixel counts when its red,
    // green and blue match exactly. The right bound is cut to the image's width.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = from; x < std::min(to, image.getWidth()); ++x)
            if (image.getPixelAt(x, y).withAlpha(static_cast<juce::uint8>(255)) == c) ++n;
    return n;
}

TEST_F(ListTest, AHeaderNarrowerThan27PixelsShowsNoTitle)
{
    const Colours colours;
    Refbar bar;
    bar.addSection("s", "MMMMMMMM", {});
    refbar model(bar.object());
    struct Case {
        int width;
        bool title;
    };
    // 26 is the widest header without a title. 120 leaves room for some of the text.
    for (const Case c : {Case{20, false}, Case{26, false}, Case{120, true}}) {
        SCOPED_TRACE(c.width);
        // Wider than each header painted on it, so title text drawn past the header's own width
        // would be found too.
        juce::Image image(juce::Image::ARGB, 200, 22, true);
        juce::Graphics g(image);
        model.paintSectionHeader(model.getSection(0), g, c.width, 22, false);
        // The triangle has the same colour as the title, so the two are told apart by column: the
        // title is sought from 26 on, the triangle below 20.
        EXPECT_EQ(c.title, count_colour(image, colours.text, 26, 200) > 0);
        EXPECT_GT(count_colour(image, colours.text, 0, 20), 0);  // the triangle
        EXPECT_EQ(colours.line, image.getPixelAt(c.width - 1, 0).withAlpha(static_cast<juce::uint8>(255)));
    }
}

TEST_F(ListTest, TheTitleAfterTheNameIsPaintedInThePostTextColour)
{
    const Colours colours;
    Refbar bar;
    bar.addSection("s", "S", {{1, "metro", nullptr, "object", "Output a bang", nullptr},
                              {1, "counter", nullptr, "object", nullptr, nullptr}});
    refbar model(bar.object());
    struct Case {
        int n;
        bool titled;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.n);
        juce::Image image(juce::Image::ARGB, 300, 22, true);
        juce::Graphics g(image);
        model.paintRow(model.getSection(0), c.n, g, 300, 22, false);
        // Where the name should end: a left margin of 22 plus the name's width in a font of height
        // 12. If the row's margin or font changes, this must change with it.
        const int textLeft = 22 + juce::Font(12.0f).getStringWidth(c.titled ? "metro" : "counter");
        EXPECT_EQ(c.titled, count_colour(image, colours.text, textLeft, 300) > 0);
        // Stops two columns short of that point, which leaves room for rounding where name and
        // title meet.
        EXPECT_EQ(0, count_colour(image, colours.text, 0, textLeft - 2));  // the name is not
    }
}

TEST_F(ListTest, TheDragDescriptionNamesOnlyThisProcesssDragObject)
{
    Refbar bar;
    bar.addPlain("objects", 3);
    refbar model(bar.object());
    // Still empty at the first call, and no rows must give an empty description.
    juce::SparseSet<int> rows;
    EXPECT_EQ(juce::String(), model.getDragDescription(model.getSection(0), rows));
    // A juce::Range leaves out its end, so this selects row 2 alone and one item is expected
    // below.
    rows.addRange({2, 3});
    const juce::String text = model.getDragDescription(model.getSection(0), rows);
    char want[32];
    // The description is the drag object's address printed with %p, so the expected text is made
    // in the same way in place of a fixed string.
    std::snprintf(want, sizeof want, "%p", static_cast<void *>(&ListDragObject::get()));
    EXPECT_EQ(juce::String(want), text);
    ListDragObject *back = ListDragObject::fromDescription(text);
    ASSERT_EQ(&ListDragObject::get(), back);
    // The items were filled by getDragDescription itself: the text carries only the address, and
    // the dragged entries are read from the object it names.
    ASSERT_EQ(1u, back->getItems().size());
    EXPECT_EQ(refbar::entryAt(&bar.sections[0], 2), back->getItems()[0].item);
    EXPECT_EQ(0, back->getItems()[0].second);
    EXPECT_EQ(1, back->getItems()[0].third);
    // Text from elsewhere that reads as an address names nothing.
    char other[32];
    // A real address of a live object that is not the drag object, which a check for mere
    // readability of the text would let through.
    std::snprintf(other, sizeof other, "%p", static_cast<void *>(bar.x));
    // The cast gives all the items in the braces one type; the array would otherwise count as char
    // * beside the literals' const char *, and the list's type could not be deduced.
    for (const char *foreign : {static_cast<const char *>(other), "0x1234", "", "(nil)"}) {
        SCOPED_TRACE(foreign);
        EXPECT_EQ(nullptr, ListDragObject::fromDescription(foreign));
    }
}

TEST_F(ListTest, TheListIsTransparentAndFillsItsComponent)
{
    Refbar bar;
    refbarComponent component(bar.object());
    component.setSize(150, 90);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 150, 90), component.getList().getBounds());
    // Colour 0 has zero alpha, so the list itself paints no background and what lies behind it
    // shows through.
    EXPECT_EQ(juce::Colour(0u), component.getList().findColour(juce::ListBox::backgroundColourId));
    EXPECT_EQ(juce::String(), component.getList().getName());
}

// The drawer of a patcher window open on the reference list; saved as a picture on request.
TEST_F(ListTest, TheDrawerShowsTheReferenceListBesideTheCanvas)
{
    const Colours colours;
    define_colour("toolbar_divider_active", 60, 60, 60);
    define_colour("toolbar_divider_inactive", 120, 120, 120);
    Refbar bar;
    bar.addSection("tutorials", "Tutorials", {{1, "t1", nullptr, "tutorial", "Basics", nullptr},
                                              {1, "t2", nullptr, "tutorial", "Timing", nullptr},
                                              {1, "t3", nullptr, "tutorial", "Lists", nullptr}});
    bar.addSection("objects", "Objects", {{1, "metro", nullptr, "object", "Output a bang", nullptr},
                                          {1, "counter", nullptr, "object", "Count", nullptr},
                                          {1, "poly", nullptr, "poly_patcher", nullptr, "poly~"}});
    drawer_view::View view;
    PatcherFrameComponent frame(view.object());
    frame.setBounds(40, 40, 400, 300);
    frame.addToDesktop(0);
    frame.setVisible(true);
    refbarComponent list(bar.object());
    frame.openDrawer(&list);
    // The picture must wait for both animations: taken earlier, it would catch the drawer
    // part-way, and the sampled points would miss the list.
    ASSERT_TRUE(gui_wait::waitFor([&] { return !frame.isWindowAnimating() && !frame.isContentAnimating(); }));
    // Row 2 is "Timing", the second tutorial. The section's three entries take rows 1 to 3, so the
    // "Objects" header is row 4.
    list.getList().selectRow(2);
    const int h = list.getList().getRowHeight();
    const juce::Image shot = frame.createComponentSnapshot(frame.getLocalBounds(), true, 1.0f);
    // Close to the drawer's right edge, to stay clear of the row texts. The heights are used as
    // they are, so the checks also hold the list to the top of the frame: row r has its middle at
    // r * h + h / 2.
    const int x = frame.getDrawer()->getRight() - 5;
    EXPECT_EQ(colours.line, shot.getPixelAt(x, 0).withAlpha(static_cast<juce::uint8>(255)));
    EXPECT_EQ(colours.even, shot.getPixelAt(x, h + h / 2).withAlpha(static_cast<juce::uint8>(255)));
    EXPECT_EQ(colours.selected, shot.getPixelAt(x, 2 * h + h / 2).withAlpha(static_cast<juce::uint8>(255)));
    EXPECT_EQ(colours.header, shot.getPixelAt(x, 4 * h + h / 2).withAlpha(static_cast<juce::uint8>(255)));
    // Without the variable no file is written, and the colour checks above are the whole test.
    if (const char *folder = std::getenv("ZOL_SCREENSHOT_DIR")) {
        juce::File file = juce::File(folder).getChildFile("drawer_reference_list.png");
        // juce::FileOutputStream appends to a file that exists, so an older picture has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
}

}  // namespace refbarComponent_test
}  // namespace
