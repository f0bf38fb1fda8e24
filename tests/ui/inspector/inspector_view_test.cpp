// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector box in a real patcher view: its table shown in the box, a category section
   drawn with its SVG icon and gone under a filter that leaves it no rows, the header and the
   name sort, and a value edited through its cell with the mouse and the keyboard becoming one
   named undo step of the patcher. With ZOL_INSPECTOR_SHOT naming a file, the view is saved
   there as a PNG. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/ui/inspector/inspector_box_fixture.h"
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "patcher/document/uitext/uitext.h"
#include "support/gui/cell_parts.h"
#include "support/gui/mouse_events.h"
#include "support/gui/shown_patcherview.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "zol_jsvg.h"
#include "zol_path.h"
#include "zol_patcheraccess.h"

namespace {
namespace inspector_view_test {

/* A real patcher view (no window of its own) on screen, with an object box and an inspector
   box on it; no class is replaced for it. */
class InspectorInPatcherView : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        shownView = std::make_unique<ShownPatcherView>(p);
        view = shownView->view;
        ASSERT_NE(nullptr, view);
        canvas = shownView->canvas;
        top = shownView->top;
        inspector_initclass();
        inspector_box_fixture::boxthing_class(0);
        icons.addFile("Shapes.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                      R"(<rect width="16" height="16" fill="#ff0000"/></svg>)");
        char name[ZOL_PATH_MAX] = "";
        path_frompathname(icons.path().c_str(), &added, name);
        path_buildfromname(1, gensym(icons.path().c_str()), 0);
        jsvg_cache_purgename(gensym("Shapes.svg"));
        texts.addFile("zolelements.json", R"({ "zolelements": [
          { "class": "transactions", "elements": [
            { "id": "attrchange", "label": "Change Attribute" } ] } ] })");
        uitext_load(id_of(texts.path()));
        target = objectBox("ztboxthing", 20, 20);
        ASSERT_NE(nullptr, target);
        t_dictionary *d = dictionary_new();
        t_atom who;
        atom_setlong(&who, static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(target)));
        dictionary_appendatoms(d, gensym("inspectees"), 1, &who);
        dictionary_appendlong(d, gensym("boxtarget"), 1);
        dictionary_appendsym(d, gensym("zolclass"), gensym("inspector"));
        t_atom r[4];
        const double rect[] = {140, 10, 350, 380};
        for (int i = 0; i < 4; ++i) atom_setfloat(&r[i], rect[i]);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, r);
        t_object *box = newobject_fromdictionary(p, d);
        object_free(d);
        x = inspector_check(box);
        ASSERT_NE(nullptr, x);
        canvas->addBoxComponent(box);
        comp(box)->updateBounds();
        shown = dynamic_cast<DataViewComponent *>(jdataview_getview(x->rowstate.dataview, view));
        ASSERT_NE(nullptr, shown);
    }
    void TearDown() override
    {
        uitext_load(0);
        if (added) path_removepath(added);
        jsvg_cache_purgename(gensym("Shapes.svg"));
        shownView.reset();
        PatcherTest::TearDown();
    }
    // An object box of that text at (x, y), with its component.
    t_object *objectBox(const char *text, double px, double py)
    {
        t_object *b = patcher_fixture::make_box(p, text, px, py);
        if (!b) return nullptr;
        const double r[4] = {px, py, 100, 20};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        if (BoxComponent *c = comp(b)) c->updateBounds();
        return b;
    }
    BoxComponent *comp(t_object *b) const { return canvas->findBoxComponent(b); }
    void lock(bool on) { object_attr_setlong(view, gensym("locked"), on ? 1 : 0); }
    juce::Image snapshot()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);  // pending repaints
        return shown->createComponentSnapshot(shown->getLocalBounds());
    }
    // Strongly red pixels, which only the icon has, in the strip where section icons go.
    int redInIconStrip(const juce::Image &image)
    {
        int red = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int px = 20; px < 60 && px < image.getWidth(); ++px) {
                const juce::Colour c = image.getPixelAt(px, y);
                if (c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60) ++red;
            }
        return red;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    std::unique_ptr<ShownPatcherView> shownView;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    TempFolder icons, texts;
    int16_t added = 0;
    t_object *target = nullptr;
    t_inspector *x = nullptr;
    DataViewComponent *shown = nullptr;
};

TEST_F(InspectorInPatcherView, ACategorySectionShowsItsIconUntilTheFilterLeavesItNoRows)
{
    EXPECT_EQ(comp(&x->box.b_ob), shown->getParentComponent());
    EXPECT_EQ(int(jcolumn_getid(jdataview_getnamedcolumn(x->rowstate.dataview, gensym("name")))),
              shown->getListBox().getHeader().getSortColumnId())
        << "sorted by name";
    EXPECT_TRUE(shown->getListBox().getHeader().isSortedForwards());
    EXPECT_EQ(10, jdataview_getfontsize(x->rowstate.dataview));
    EXPECT_EQ(0, shown->headerHeight());
    inspector_setheadervisible(x, 1);
    EXPECT_EQ(24, shown->headerHeight());
    inspector_setheadervisible(x, 0);

    x->filtertext = gensym("ha");  // the Shapes rows alpha and shade
    inspector_selectview(x, 3);
    const juce::Image withIcon = snapshot();
    EXPECT_GT(redInIconStrip(withIcon), 20) << "the Shapes section's icon";
    if (const char *file = std::getenv("ZOL_INSPECTOR_SHOT")) {
        // For a look: the inspected box selected, the header shown, every section the
        // filter "a" leaves, in a window tall enough for all of them.
        t_atom selected;
        atom_setobj(&selected, target);
        canvas->selectBoxes(1, &selected);
        inspector_setheadervisible(x, 1);
        x->filtertext = gensym("a");
        inspector_selectview(x, 3);
        top->setBounds(100, 100, 500, 760);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        const double tall[4] = {140, 10, 350, 740};
        object_attr_setdouble_array(&x->box.b_ob, gensym("patching_rect"), 4, tall);
        comp(&x->box.b_ob)->updateBounds();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        const juce::Image whole = top->createComponentSnapshot(top->getLocalBounds());
        juce::FileOutputStream out{juce::File(file)};
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(whole, out);
        inspector_setheadervisible(x, 0);
    }
    x->filtertext = gensym("COL");  // no row of the Shapes category is left
    inspector_selectview(x, 3);
    EXPECT_EQ(0, redInIconStrip(snapshot()));
}

TEST_F(InspectorInPatcherView, AValueTypedIntoItsCellIsOneNamedUndoStep)
{
    top->toFront(true);
    lock(true);  // clicks reach the box's table, not the editing canvas
    x->filtertext = gensym("beta");  // the one row, in view
    inspector_selectview(x, 3);
    t_attreditor *row = inspector_findrow(x, gensym("beta"));
    ASSERT_NE(nullptr, row);
    ASSERT_TRUE(gui_wait::waitFor([&] { return shown->cellComponent(gensym("value"), row); }));
    BoxyLabel *label = cell_label(shown->cellComponent(gensym("value"), row));
    ASSERT_NE(nullptr, label) << "a number is edited as text";
    juce::ComponentPeer *peer = top->getPeer();
    ASSERT_NE(nullptr, peer);
    // A double-click opens the cell's editor, as a user opens it.
    const juce::Point<float> at =
        top->getLocalPoint(label, label->getLocalBounds().getCentre()).toFloat();
    const juce::int64 now = juce::Time::currentTimeMillis();
    gui_events::send_click(*peer, at, juce::ModifierKeys::leftButtonModifier, now);
    gui_events::send_click(*peer, at, juce::ModifierKeys::leftButtonModifier, now + 60);
    ASSERT_TRUE(gui_wait::waitFor([label] { return label->getCurrentTextEditor() != nullptr; }));
    juce::TextEditor *editor = label->getCurrentTextEditor();
    ASSERT_TRUE(gui_wait::waitFor([editor] { return editor->hasKeyboardFocus(true); }));
    // Typed as the display delivers keys: through the window's peer to the focused editor.
    peer->handleKeyPress(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
    ASSERT_EQ(editor->getText(), editor->getHighlightedText()) << "all of it chosen";
    peer->handleKeyPress('7', '7');
    EXPECT_EQ(juce::String("7"), editor->getText());
    peer->handleKeyPress(juce::KeyPress::returnKey, 0);
    t_object *held = jbox_get_object(target);
    ASSERT_TRUE(gui_wait::waitFor(
        [held] { return object_attr_getlong(held, gensym("beta")) == 7; }));
    t_object *controller = jpatcher_get_controller(p);
    const char *step = static_cast<const char *>(object_method(controller, gensym("topundoname")));
    EXPECT_STREQ("Change Attribute", step);
    object_method(controller, gensym("undo"));
    EXPECT_EQ(0, object_attr_getlong(held, gensym("beta")));
}

TEST_F(InspectorInPatcherView, AWorkerThreadsChangesRedrawTheViewWhileItPaints)
{
    x->filtertext = gensym("alpha");
    inspector_selectview(x, 3);
    t_object *held = jbox_get_object(target);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 1000; ++i) object_attr_setfloat(held, gensym("alpha"), i);
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        (void)shown->createComponentSnapshot(shown->getLocalBounds());
    }
    worker.join();
    inspector_box_fixture::run_queue();
    t_attreditor *row = inspector_findrow(x, gensym("alpha"));
    ASSERT_NE(nullptr, row);
    EXPECT_TRUE(gui_wait::waitFor(
        [&] { return shown->cellText(gensym("value"), row).startsWith("1000"); }))
        << shown->cellText(gensym("value"), row);
    EXPECT_GE(inspector_handover_runs(x), 1);
}

}  // namespace inspector_view_test
}  // namespace
