// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's own items in its context menu: a bpatcher box adds "Open Original" or "New Patcher
   With Contents of", then "New View of", and each chosen item does what it says. A person,
   played by key presses posted to the real popup's loop, picks the item. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "popup_menu_wait.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "patcher/boxes/bpatcher/bpatcher_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "support/gui/hang_guard.h"
#include "support/gui/wait_for.h"
#include "support/temp_folder.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace boxmenu_objectitems_test {

using namespace canvas_fixture;

using popup_menu_wait::menuWindow;
using gui_wait::waitFor;

// The texts of a built menu's items, titles and separators left out.
std::vector<std::string> itemsOf(const BoxComponent::BuiltMenu &built)
{
    std::vector<std::string> out;
    for (juce::PopupMenu::MenuItemIterator it(BoxComponent::popupOf(built)->menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        if (!item.isSeparator && !item.isSectionHeader) out.push_back(item.text.toStdString());
    }
    return out;
}

// Goes through the window's native peer, the way a real key stroke arrives. A null window, or one
// with no peer yet, makes the press a no-op, so a menu that has already closed swallows the
// remaining keys instead of crashing the test.
void pressKey(juce::Component *window, int key)
{
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// Dismisses a popup no one answered within a long deadline: a hang guard, not a timing.
using HangGuard = MenuHangGuard;

// Builds the patcher text by hand, one object box per text, each 30 below the one before: for two
// texts the boxes sit at y 10 and y 40. The texts are put in unescaped, so they must hold no quote
// or backslash. An empty list still gives a valid patcher with no boxes.
std::string patcherFile(const std::vector<std::string> &texts)
{
    std::string out = "{ \"patcher\" : { \"rect\" : [ 0, 0, 400, 300 ], \"boxes\" : [ ";
    for (size_t i = 0; i < texts.size(); ++i)
        out += std::string(i ? ", " : "") + "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"" +
               texts[i] + "\", \"patching_rect\" : [ 10, " + std::to_string(10 + 30 * i) +
               ", 60, 20 ] } }";
    return out + " ], \"lines\" : [ ] } }\n";
}

// The texts of a patcher's object boxes, sorted.
std::vector<std::string> textsOf(t_object *patcher)
{
    // A null patcher leaves the list null, which stops the loop before its first step, so the
    // result is simply empty. Boxes without a text buffer are skipped as well. Sorting at the end
    // lets callers compare against a fixed list whatever order the patcher holds its boxes in.
    std::vector<std::string> out;
    t_linklist *list = patcher ? jpatcher_boxlist(patcher) : nullptr;
    for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
        t_jbox *b = jbox_record(static_cast<t_object *>(linklist_getindex(list, i)));
        char *text = nullptr;
        t_atom_long size = 0;
        if (b && b->b_binbuf &&
            atom_gettext(atombuf_count(b->b_binbuf), atombuf_atoms(b->b_binbuf), &size, &text,
                         0) == ZOL_ERR_NONE &&
            text) {
            // The string is copied before the buffer is freed: atom_gettext hands over memory that
            // this loop has to release for each box.
            out.push_back(text);
            sysmem_freeptr(text);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A patcher with no record or no view list counts as zero views, so a test can compare the count
// before and after even when no view was open at the start.
t_atom_long viewCount(t_object *patcher)
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x && x->viewlist ? linklist_getsize(x->viewlist) : 0;
}

// Patcher ids count up: the patchers made after a probe are found by the ids after its own.
std::vector<t_object *> patchersMadeAfter(t_object *probe)
{
    // The probe must be made just before the action under test, since whatever patcher is made
    // after it counts as a result. The search covers 16 ids and skips those that find nothing, so
    // a patcher made and freed in between does not hide a later one.
    std::vector<t_object *> out;
    // The number starts after the four characters of "pat-": a probe called "pat-12" gives 12, so
    // the ids tried are 13 to 28.
    const long first = std::atol(jpatcher_record(probe)->patcherid->s_name + 4) + 1;
    for (long id = first; id < first + 16; ++id) {
        const std::string name = "pat-" + std::to_string(id);
        if (t_object *p = jpatcher_findbypatcherid(gensym(name.c_str()))) out.push_back(p);
    }
    return out;
}

// Adds to the canvas a folder on the search path that holds shown.zolpat, an empty "modifymenu"
// definition, and a list of the patchers a test has opened. A test must put each document or
// patcher its menu choice creates in that list, or TearDown will not free it.
class BoxMenuObjectItems : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        jbox_initclasses();
        listed = folder.path() + "/";
        ASSERT_EQ(0, path_addnamed(1, listed.c_str(), 0));
        folder.addFile("shown.zolpat", patcherFile({"zptest a", "zptest b"}));
        // The folder was first added while the file did not exist yet, so it is taken off the path
        // and added again once the file has been written.
        path_removenamed(listed.c_str());
        path_addnamed(1, listed.c_str(), 0);
        // Only the box's own items: an interface definition of the menu without entries.
        jmenu_new(gensym("modifymenu"), nullptr, 0, nullptr);
        canvas->setTopLeftPosition(300, 400);
    }
    void TearDown() override
    {
        // The definition can be gone already, because one test frees it to see what the menu does
        // without it; the lookup avoids freeing it twice.
        if (t_jmenu *m = jmenu_lookup(gensym("modifymenu"))) jmenu_free(m);
        // The opened patchers go before the canvas does, and the folder leaves the search path
        // last, when nothing loaded from it is left to the fixture.
        for (t_object *o : opened)
            if (jpatcher_is(o)) object_free(o);
        opened.clear();
        CanvasTest::TearDown();
        path_removenamed(listed.c_str());
    }
    // The entries are pasted in as the last members of the JSON object, so they need commas
    // between them and none at the end. Returns null when the text does not parse or no box comes
    // of it. The component is added here because the tests reach the menu through
    // findBoxComponent.
    t_object *bpatcher(const std::string &entries)
    {
        const std::string text = "{ \"zolclass\" : \"bpatcher\", \"patching_rect\" : [ 20, 20, "
                                 "200, 150 ], " + entries + " }";
        patcher_fixture::Dict d(dictionary_fromjsontext(text.c_str()));
        t_object *box = d ? newobject_fromdictionary(p, d.get()) : nullptr;
        if (box) canvas->addBoxComponent(box);
        return box;
    }
    // Shows the box's context menu while a person picks item `item` (down `item` times,
    // then Return).
    void choose(t_object *box, int item)
    {
        // The flag is shared, not a local taken by reference: if the assertion below returns
        // early, the posted message still runs later and writes to it after this call has ended.
        auto shown = std::make_shared<bool>(false);
        // Posted before the menu opens, because showContextMenu does not return until the menu is
        // closed; the keys must come from inside its loop. The message first waits for the popup's
        // window, and if none appears the flag stays false and the last check fails.
        juce::MessageManager::callAsync([shown, item] {
            if (!waitFor([] { return menuWindow() != nullptr; })) return;
            *shown = true;
            // Nothing is highlighted when the menu opens, so the first Down lands on item 1: for
            // item 2 the keys are Down, Down, Return. The window is looked up afresh for each key.
            for (int i = 0; i < item; ++i) pressKey(menuWindow(), juce::KeyPress::downKey);
            pressKey(menuWindow(), juce::KeyPress::returnKey);
        });
        BoxComponent *component = canvas->findBoxComponent(box);
        // A failed assertion leaves only this function, not the calling test, which then fails
        // again on its own checks.
        ASSERT_NE(nullptr, component);
        {
            // The guard lives only as long as the menu runs, so it cannot dismiss a popup that
            // comes later.
            HangGuard guard;
            component->showContextMenu(canvas.get());
        }
        EXPECT_TRUE(*shown);
    }
    TempFolder folder;
    std::string listed;
    std::vector<t_object *> opened;
};

TEST_F(BoxMenuObjectItems, TheItemsNameTheFileOrTheEmbeddedPatcher)
{
    struct Case {
        const char *label, *entries;
        std::vector<std::string> items;
    };
    // Both cases name the same file, so the "embed" entry alone accounts for the different item
    // texts.
    const Case cases[] = {
        {"from a file", "\"name\" : \"shown.zolpat\"",
         {"Open Original shown.zolpat", "New View of shown.zolpat"}},
        {"embedded", "\"name\" : \"shown.zolpat\", \"embed\" : 1",
         {"New Patcher With Contents of Embedded Patcher", "New View of Embedded Patcher"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = bpatcher(c.entries);
        ASSERT_NE(nullptr, box);
        BoxComponent::BuiltMenuPtr built =
            canvas->findBoxComponent(box)->buildContextMenu(canvas.get());
        ASSERT_NE(nullptr, built);
        const std::vector<std::string> items = itemsOf(*built);
        EXPECT_EQ(c.items, items);
    }
    // A box with nothing loaded has no items, and no menu opens.
    t_object *empty = bpatcher("\"name\" : \"<none>\"");
    // The build gives null rather than an empty menu.
    EXPECT_EQ(nullptr, canvas->findBoxComponent(empty)->buildContextMenu(canvas.get()));
    // Nor without the interface definition, whatever the box offers.
    if (t_jmenu *m = jmenu_lookup(gensym("modifymenu"))) jmenu_free(m);
    // The first case's entries gave two items above, so a null menu here can only come from the
    // definition just freed.
    t_object *offering = bpatcher(cases[0].entries);
    ASSERT_NE(nullptr, offering);
    EXPECT_EQ(nullptr, canvas->findBoxComponent(offering)->buildContextMenu(canvas.get()));
}

TEST_F(BoxMenuObjectItems, OpenOriginalOpensTheFileAsADocument)
{
    t_object *box = bpatcher("\"name\" : \"shown.zolpat\"");
    ASSERT_NE(nullptr, box);
    // A document is found by its name together with its path, so the path is read from the box
    // that loaded the file instead of being worked out here.
    const int16_t path = bpatcher_record(box)->path;
    // The file must not be open as a document yet; otherwise the later lookup would succeed
    // without the menu having done anything.
    ASSERT_EQ(nullptr, jpatcher_finddocument("shown.zolpat", path));
    choose(box, 1);
    t_object *document = jpatcher_finddocument("shown.zolpat", path);
    ASSERT_NE(nullptr, document);
    opened.push_back(document);
    // The document is a second patcher, loaded beside the one the box shows. Sharing one object
    // would pass the text check below but tie the box to the document's life.
    EXPECT_NE(document, jbox_get_object(box));
    EXPECT_EQ((std::vector<std::string>{"zptest a", "zptest b"}), textsOf(document));
}

TEST_F(BoxMenuObjectItems, NewPatcherWithContentsCopiesTheEmbeddedPatcher)
{
    t_object *box = bpatcher("\"name\" : \"shown.zolpat\", \"embed\" : 1");
    ASSERT_NE(nullptr, box);
    // Made right before the choice, so the box's own embedded patcher has an earlier id and is not
    // counted among the new ones.
    t_object *probe = keep(patcher_new_empty());
    choose(box, 1);
    std::vector<t_object *> made = patchersMadeAfter(probe);
    ASSERT_EQ(1u, made.size());
    opened.push_back(made[0]);
    // No box owns the copy: it is a patcher of its own at the top level, which is also why the
    // test has to free it.
    EXPECT_EQ(nullptr, jpatcher_get_box(made[0]));
    EXPECT_EQ((std::vector<std::string>{"zptest a", "zptest b"}), textsOf(made[0]));
    // The box keeps its own patcher.
    EXPECT_EQ((std::vector<std::string>{"zptest a", "zptest b"}), textsOf(jbox_get_object(box)));
}

TEST_F(BoxMenuObjectItems, NewViewOpensAnotherViewOfTheShownPatcher)
{
    // "New View of" is the second item in both cases, so the same choice serves a box that loads a
    // file and one that embeds its patcher.
    for (const char *entries : {"\"name\" : \"shown.zolpat\"",
                                "\"name\" : \"shown.zolpat\", \"embed\" : 1"}) {
        SCOPED_TRACE(entries);
        t_object *box = bpatcher(entries);
        ASSERT_NE(nullptr, box);
        t_object *shown = jbox_get_object(box);
        const t_atom_long before = viewCount(shown);
        t_object *probe = keep(patcher_new_empty());
        choose(box, 2);
        EXPECT_EQ(before + 1, viewCount(shown));
        // The view count alone would not show a copy made along the way; no new id after the probe
        // proves that the view is on the same patcher.
        EXPECT_TRUE(patchersMadeAfter(probe).empty());
    }
}

}  // namespace boxmenu_objectitems_test
}  // namespace
