// SPDX-License-Identifier: GPL-3.0-or-later
/* The style menu's entries: the row component each makes when a menu asks, marked exactly when
   ticked, showing the entry's own text, never chosen by the menu by itself; what freeing an
   entry frees; and a real popup of three rows, one marked, whose delete mark tells the owner.
   With ZOL_PALETTE_SCREENSHOT_FILE set the popup's picture is written there. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/same_pixels.h"
#include "support/test_class.h"
#include "support/gui/hang_guard.h"
#include "support/gui/window_manager_names.h"
#include "ui/widgets/DeleteableItemComponent.h"
#include "ui/windows/menus/palettelistentry_internal.h"
#include "zol_jpopupmenu.h"

namespace {
namespace palettelistentry_test {

// The tests make entries with palettelistentry_new, send each "createitemcomponent" through
// make_row, and check the returned row by its fields and by comparing snapshots pixel by pixel.
// Entries, rows and owners sit in owning pointers, with an entry declared before its row so that
// it is freed after it. The last test opens a real popup, whose loop blocks the test, so the
// clicks are queued beforehand and run from inside that loop. Deletions come back through the
// owner's method into a vector belonging to the test.
struct Freed {
    void operator()(void *x) const { object_free(x); }
};
using Entry = std::unique_ptr<t_palettelistentry, Freed>;
using Object = std::unique_ptr<t_object, Freed>;

/* The palette's stand-in: hears "itemdeleted". */
struct Owner {
    // Must stay the first member: the same pointer is used as a t_object and as an Owner.
    t_object ob;
    // Borrowed from the test; while it is null, deletions are ignored.
    std::vector<std::string> *heard;
};

// Joins the arguments into one line to compare, such as "8 Patcher Warm warm"; a null style is
// written as "-".
void *owner_itemdeleted(Owner *x, t_ptr_int id, const char *text, t_symbol *style) noexcept
{
    if (x->heard)
        x->heard->push_back(std::to_string(id) + " " + text + " " + (style ? style->s_name : "-"));
    return nullptr;
}

t_class *owner_class()
{
    // Made on the first call and kept, so later calls return the same class.
    static t_class *c = test_class_new("zol_test_palette_owner", sizeof(Owner), [](t_class *m) {
        class_addmethod(m, as_method(owner_itemdeleted), "itemdeleted", ZOL_ARG_CANT, 0);
    });
    return c;
}

class PaletteListEntry : public testing::Test {
protected:
    void SetUp() override
    {
        // A display without a window manager lacks names a popup window needs.
        if (std::getenv("DISPLAY")) window_manager_names::display_names_made();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    // Belongs to the fixture, so it outlives the rows and images that are locals of a test body.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;

    /* The component the entry makes for menu; trigger starts at 1 so the answer shows. */
    std::unique_ptr<DeleteableItemComponent> make_row(t_palettelistentry *x, char *trigger,
                                                      t_jpopupmenu *menu = nullptr)
    {
        juce::PopupMenu::CustomComponent *component = nullptr;
        *trigger = 1;
        // The entry answers through the two addresses: it stores the new component in one and its
        // trigger choice in the other.
        object_method(x, gensym("createitemcomponent"), menu, &component, trigger);
        auto *row = dynamic_cast<DeleteableItemComponent *>(component);
        // A component of another type has no owner here and would leak; deleting null does
        // nothing.
        if (!row) delete component;
        // The caller owns the row, but the row's text points into the entry, so the entry has to
        // live longer.
        return std::unique_ptr<DeleteableItemComponent>(row);
    }

    static juce::Image picture_of(DeleteableItemComponent &row)
    {
        // One fixed size for each row, so that two snapshots can be compared pixel by pixel.
        row.setBounds(0, 0, 200, 24);
        return row.createComponentSnapshot(row.getLocalBounds());
    }
};

TEST_F(PaletteListEntry, RowsAreMarkedExactlyWhenTicked)
{
    char trigger = 0;
    // The reference row has identifier 3000 and the cases use 8, so equal pictures also show that
    // the identifier is not drawn.
    Entry plain(palettelistentry_new(nullptr, "Style", 3000, 0, gensym("style")));
    ASSERT_NE(nullptr, plain);
    auto plain_row = make_row(plain.get(), &trigger);
    ASSERT_NE(nullptr, plain_row);
    const juce::Image unmarked = picture_of(*plain_row);
    struct Case { int32_t ticked; bool marked; };
    // Any value but 0 counts as ticked, negative ones included.
    const Case cases[] = {{0, false}, {1, true}, {-1, true}, {2, true}, {INT32_MIN, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticked);
        Entry x(palettelistentry_new(nullptr, "Style", 8, c.ticked, gensym("style")));
        ASSERT_NE(nullptr, x);
        auto row = make_row(x.get(), &trigger);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(c.marked, row->ticked);
        // For ticked 0 the picture must equal the reference; for 1, -1, 2 and INT32_MIN it must
        // differ.
        EXPECT_EQ(!c.marked, same_pixels(unmarked, picture_of(*row)));
    }
}

TEST_F(PaletteListEntry, TheMenuNeverChoosesTheRowByItself)
{
    jpopupmenu *menu = jpopupmenu_create();
    ASSERT_NE(nullptr, menu);
    const int32_t ticks[] = {0, 1, 5};
    for (int32_t ticked : ticks) {
        SCOPED_TRACE(ticked);
        Entry x(palettelistentry_new(nullptr, "Row", 8 + ticked, ticked, gensym("s")));
        ASSERT_NE(nullptr, x);
        // The entry learns its menu only when asked for a component; the same field is checked
        // again after make_row.
        EXPECT_EQ(nullptr, x->menu);
        char trigger = 1;
        auto row = make_row(x.get(), &trigger, menu);
        ASSERT_NE(nullptr, row);
        // make_row sets trigger to 1 before asking, so a 0 here was written by the entry.
        EXPECT_EQ(0, trigger);
        EXPECT_EQ(menu, x->menu);
        EXPECT_EQ(menu, row->menu);
        EXPECT_EQ(8 + ticked, row->itemId);
        // JUCE asks this to decide whether a click on a custom component chooses the item. With
        // false, the row has to trigger the item itself, which leaves it free to tell a click on
        // the mark from one on the text.
        EXPECT_FALSE(row->isTriggeredAutomatically());
    }
    // Destroyed after the loop, when the rows and entries that pointed at it are gone.
    jpopupmenu_destroy(menu);
}

TEST_F(PaletteListEntry, TheRowShowsTheEntrysOwnText)
{
    const char *texts[] = {"Default", "my style", "\xc3\xbcml\xc3\xa4ut", ""};
    char trigger = 0;
    Entry blank(palettelistentry_new(nullptr, "", 8, 0, nullptr));
    auto blank_row = make_row(blank.get(), &trigger);
    ASSERT_NE(nullptr, blank_row);
    // Reference picture of a row without text.
    const juce::Image empty = picture_of(*blank_row);
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        std::string given = text;
        Entry x(palettelistentry_new(nullptr, given.c_str(), 3001, 0, gensym("lib")));
        ASSERT_NE(nullptr, x);
        given.assign(given.size(), '?');  // the entry keeps a copy
        auto row = make_row(x.get(), &trigger);
        ASSERT_NE(nullptr, row);
        EXPECT_STREQ(text, row->text);
        // Compares addresses, not characters: the row borrows the entry's string.
        EXPECT_EQ(string_getptr(x->text), row->text);  // the entry's copy, not another
        EXPECT_EQ(gensym("lib"), row->symbol);
        // Only the empty text may look like the blank row. The blank one also differs in
        // identifier and symbol, so neither of those may show in the picture.
        EXPECT_EQ(*text == '\0', same_pixels(empty, picture_of(*row)));
    }
}

TEST_F(PaletteListEntry, FreeingFreesOnlyTheText)
{
    Object owner(static_cast<t_object *>(object_alloc(owner_class())));
    ASSERT_NE(nullptr, owner);
    struct Case { const char *name; bool text_missing; };
    const Case cases[] = {{"with its text", false}, {"text missing", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A raw pointer, because the test frees the entry itself; an Entry would free it a second
        // time.
        t_palettelistentry *x = palettelistentry_new(owner.get(), "Gone", 9, 1, gensym("g"));
        ASSERT_NE(nullptr, x);
        // Remembered before the entry goes, so that its fate can be asked afterwards.
        t_string *text = x->text;
        ASSERT_NE(nullptr, text);
        // Frees the text early and clears the field, so freeing the entry has to cope with a null
        // text and still report no error.
        if (c.text_missing) {
            object_free(text);
            x->text = nullptr;
        }
        EXPECT_EQ(ZOL_ERR_NONE, object_free(x));
        EXPECT_TRUE(object_isnogood(text));       // freed with the entry, or before
        EXPECT_FALSE(object_isnogood(owner.get()));  // the owner is the palette's
    }
}

TEST_F(PaletteListEntry, ClassIsRegisteredBeforeAnyMenu)
{
    palettelistentry_initclass();
    t_class *c = class_findbyname(gensym("nobox"), gensym("palettelistentry"));
    ASSERT_NE(nullptr, c);
    EXPECT_NE(nullptr, class_method(c, gensym("createitemcomponent")));
    Entry x(palettelistentry_new(nullptr, "x", 1, 0, nullptr));
    ASSERT_NE(nullptr, x);
    // The entry belongs to the class looked up above, so making an entry does not register another
    // one.
    EXPECT_EQ(c, object_class(x.get()));
}

/* A mouse event of the main mouse source at a point of the row. */
juce::MouseEvent mouse_at(DeleteableItemComponent &row, juce::Point<int> at)
{
    return gui_events::still_event(&row, at.toFloat(), {}, 0.0f, juce::Time::getCurrentTime(), 0);
}

TEST_F(PaletteListEntry, TheMarkLightsWhileTheMouseIsOverIt)
{
    char trigger = 0;
    Entry x(palettelistentry_new(nullptr, "Lit", 8, 0, gensym("lit")));
    auto row = make_row(x.get(), &trigger);
    ASSERT_NE(nullptr, row);
    // This also gives the row its 200 by 24 bounds, so the point (30, 12) below lies inside it,
    // halfway down.
    const juce::Image dark = picture_of(*row);
    // The row is highlighted while the pointer is on it, the cross lit only while it is on
    // the cross: either way the picture changes.
    struct Case { const char *name; bool on_mark; bool lit; };
    const Case cases[] = {{"over the mark", true, true}, {"over the text", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto at = c.on_mark ? row->markArea().getCentre() : juce::Point<int>(30, 12);
        // The handler is called directly, so no window or real pointer is needed.
        row->mouseMove(mouse_at(*row, at));
        EXPECT_EQ(c.lit, row->overMark);
        EXPECT_TRUE(row->overRow);
        const juce::Image hovered = picture_of(*row);
        EXPECT_FALSE(same_pixels(dark, hovered));
        // The pointer goes from the text to the mark without leaving the row. The row highlight is
        // on in both pictures, so the difference between them is the lit cross.
        if (!c.lit) {
            row->mouseMove(mouse_at(*row, row->markArea().getCentre()));
            EXPECT_FALSE(same_pixels(hovered, picture_of(*row)));  // the cross lights
        }
        // Leaving must undo both the highlight and the lit cross, which the return to the first
        // picture shows.
        row->mouseExit(mouse_at(*row, {0, 0}));
        EXPECT_FALSE(row->overMark);
        EXPECT_TRUE(same_pixels(dark, picture_of(*row)));
    }
}

/* Every deletable row inside a component. */
void find_rows(juce::Component *in, std::vector<DeleteableItemComponent *> &rows)
{
    if (!in) return;
    if (auto *row = dynamic_cast<DeleteableItemComponent *>(in)) rows.push_back(row);
    for (juce::Component *child : in->getChildren()) find_rows(child, rows);
}

using HangGuard = MenuHangGuard;

/* A press and release of the left button at a point of a row, through the popup's window. */
void click(juce::Component *popup, DeleteableItemComponent *row, juce::Point<int> at)
{
    juce::ComponentPeer *peer = popup ? popup->getPeer() : nullptr;
    // Without a popup or a native window there is nothing to click, and the call does nothing.
    if (!peer) return;
    // The window expects positions in its own coordinates, so the point is converted from the
    // row's to the popup's.
    gui_events::send_click(*peer, popup->getLocalPoint(row, at).toFloat(),
                           juce::ModifierKeys::leftButtonModifier, juce::Time::currentTimeMillis());
}

TEST_F(PaletteListEntry, StylePopupRowsChooseAndTellDeletions)
{
    if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    std::vector<std::string> heard;
    Object owner(static_cast<t_object *>(object_alloc(owner_class())));
    ASSERT_NE(nullptr, owner);
    reinterpret_cast<Owner *>(owner.get())->heard = &heard;
    struct Row { const char *text; int32_t id; int32_t ticked; const char *style; };
    const Row rows[] = {{"Library Blue", 3000, 0, "libblue"},
                        {"Patcher Warm", 8, 1, "warm"},
                        {"Patcher Cool", 9, 0, "cool"}};
    struct Case {
        const char *name;
        size_t row;
        bool on_mark;
        int32_t chosen;
        std::vector<std::string> heard;
    };
    // A click on a mark closes the menu with that row's identifier and tells the owner as well; a
    // click on the body returns the identifier alone. The second row's mark thus gives 8 and "8
    // Patcher Warm warm", the third row's body 9 and no message.
    const Case cases[] = {
        {"mark of the second row", 1, true, 8, {"8 Patcher Warm warm"}},
        {"body of the third row", 2, false, 9, {}},
        {"mark of the first row", 0, true, 3000, {"3000 Library Blue libblue"}},
    };
    const char *file = std::getenv("ZOL_PALETTE_SCREENSHOT_FILE");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        jpopupmenu *menu = jpopupmenu_create();
        ASSERT_NE(nullptr, menu);
        std::vector<Entry> entries;  // live until the menu is gone
        for (const Row &r : rows) {
            entries.emplace_back(
                palettelistentry_new(owner.get(), r.text, r.id, r.ticked, gensym(r.style)));
            ASSERT_NE(nullptr, entries.back());
            // The menu is given the entry's own address. It stays valid when the vector grows,
            // since only the owning pointers move.
            jpopupmenu_addownerdrawitem(menu, r.id, &entries.back()->ob);
        }
        // Stays 0 if the popup never opens, and the count after the loop then fails.
        size_t found = 0;
        juce::Image picture;
        // The popup takes the focus first: a menu without it closes at the first mouse event.
        // Calls still queued once the popup is gone find alive false and touch nothing.
        auto alive = std::make_shared<bool>(true);
        // Declared ahead of its body because the two lambdas need each other: again calls act, and
        // act queues again. The flag is shared by value while act is captured by reference, so the
        // flag must be tested before act is touched.
        std::function<void()> act;
        auto again = [alive, &act] {
            if (*alive) act();
        };
        act = [&] {
            juce::Component *popup = juce::Component::getCurrentlyModalComponent();
            juce::ComponentPeer *peer = popup ? popup->getPeer() : nullptr;
            if (peer && !juce::Process::isForegroundProcess()) {
                // Focus arrives through the message loop, so the click cannot follow at once; the
                // step is queued again until the process is in front.
                peer->grabFocus();
                juce::MessageManager::callAsync(again);  // again once it came
                return;
            }
            std::vector<DeleteableItemComponent *> shown;
            find_rows(popup, shown);
            found = shown.size();
            if (popup && file && !picture.isValid())
                picture = popup->createComponentSnapshot(popup->getLocalBounds());
            // With too few rows there is nothing to click. Closing the menus lets the blocked
            // popup call return, and the checks then report the count.
            if (c.row >= shown.size()) {
                juce::PopupMenu::dismissAllActiveMenus();
                return;
            }
            DeleteableItemComponent *row = shown[c.row];
            auto at = c.on_mark ? row->markArea().getCentre()
                                : juce::Point<int>(row->getWidth() / 3, row->getHeight() / 2);
            click(popup, row, at);
        };
        // Queued before the popup is shown: jpopupmenu_popup does not return until the menu
        // closes, and its loop delivers this call.
        juce::MessageManager::callAsync(again);
        HangGuard guard;
        t_pt where = {200.0, 200.0};
        int32_t chosen = jpopupmenu_popup(menu, where, 0);
        *alive = false;
        EXPECT_EQ(3u, found);
        EXPECT_EQ(c.chosen, chosen);
        EXPECT_EQ(c.heard, heard);
        // Comes before the entries go out of scope at the end of the pass, as the menu refers to
        // them.
        jpopupmenu_destroy(menu);
        if (file && picture.isValid()) {
            juce::File out(file);
            // JUCE's FileOutputStream appends to an existing file, so an old picture has to go
            // first.
            out.deleteFile();
            juce::FileOutputStream stream(out);
            ASSERT_TRUE(stream.openedOk());
            EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
            file = nullptr;  // one picture: the first popup
        }
    }
    // Detaches the owner from the local vector before the test ends.
    reinterpret_cast<Owner *>(owner.get())->heard = nullptr;
}

}  // namespace palettelistentry_test
}  // namespace
