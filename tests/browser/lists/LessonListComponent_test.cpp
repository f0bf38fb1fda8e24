// SPDX-License-Identifier: GPL-3.0-or-later
/* The lessons list over a stand-in lessonlist box that answers rows and records clicks: an
   empty list, the hover button (none while downloading), and what a press and release tell
   the box. Pointer events go to the component's own mouse handlers, as the list's listener. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "browser/lists/LessonListComponent.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "support/test_class.h"
#include "zol_jgraphics.h"

namespace {
namespace lessonlist_test {

struct Box {
    t_object ob;
    t_atom_long count;
    t_atom_long status;                    // of every row
    std::vector<std::vector<long>> *clicks;  // row, x, y
};

void *box_count(Box *x, t_atom_long *out) noexcept
{
    *out = x->count;
    return nullptr;
}

void *box_item(Box *x, t_ptr_int, t_jsurface **image, t_symbol **title, t_symbol **description,
               t_symbol **status, t_symbol **date, t_atom_long *number, t_atom_long *isNew) noexcept
{
    *image = nullptr;
    *title = gensym("A lesson");
    *description = gensym("What it teaches (12 minutes)");
    *status = gensym("Started");
    *date = gensym("");
    *number = x->status;
    *isNew = 0;
    return nullptr;
}

void *box_clicked(Box *x, t_ptr_int row, t_ptr_int px, t_ptr_int py) noexcept
{
    x->clicks->push_back({(long)row, (long)px, (long)py});
    return nullptr;
}

t_class *box_class()
{
    static t_class *c = test_class_new("zl_lessonbox", sizeof(Box), [](t_class *k) {
        class_addcodemethod(k, as_method(box_count), "getitemcount");
        class_addcodemethod(k, as_method(box_item), "getitem");
        class_addcodemethod(k, as_method(box_clicked), "itemclicked");
    });
    return c;
}

class LessonListTest : public testing::Test {
protected:
    void SetUp() override
    {
        box = static_cast<Box *>(object_alloc(box_class()));
        box->count = 3;
        box->status = 1;
        box->clicks = &clicks;
        view = std::make_unique<LessonListComponent>(&box->ob);
        view->setBounds(0, 0, 400, 300);
        view->getList().updateContent();
    }
    void TearDown() override
    {
        view.reset();
        object_free(box);
    }
    juce::MouseEvent at(juce::Point<float> p, juce::ModifierKeys mods)
    {
        return gui_events::still_event(&view->getList(), p, mods, 1.0f, juce::Time::getCurrentTime(), 1);
    }
    juce::Image shot() { return view->createComponentSnapshot(view->getLocalBounds(), false, 1.0f); }

    juce::ScopedJuceInitialiser_GUI toolkit;
    Box *box = nullptr;
    std::vector<std::vector<long>> clicks;
    std::unique_ptr<LessonListComponent> view;
};

TEST_F(LessonListTest, AnEmptyListPaintsNothingAndTellsNothing)
{
    DefinedThemeColour even("lessonbrowser_row2_background");
    even.set(juce::Colour(0xff204060u));
    EXPECT_EQ(juce::Colour(0xff204060u), shot().getPixelAt(5, 50));  // with rows: the stripe
    box->count = 0;
    view->refresh();
    const juce::Image image = shot();
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ(0, image.getPixelAt(x, y).getAlpha()) << x << "," << y;
    view->mouseDown(at({100, 50}, juce::ModifierKeys::leftButtonModifier));
    view->mouseUp(at({100, 50}, {}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(LessonListTest, TheHoverButtonShowsUnlessDownloading)
{
    struct Case {
        t_atom_long status;
        bool button;
    };
    for (const Case c : {Case{1, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.status);
        box->status = c.status;
        shot();  // the row width is known from a paint
        const juce::Point<float> onButton(400 - 65 - 15, 100 + 47);  // row 1, left of centre
        view->mouseMove(at(onButton, {}));
        EXPECT_EQ(1, view->getModel().getHoverRow());
        EXPECT_TRUE(view->getModel().isOverButton());
        const juce::Colour fill = shot().getPixelAt(400 - 65 - 15, 100 + 47);
        EXPECT_EQ(c.button, fill.getRed() > 200 && fill.getGreen() > 200 && fill.getBlue() > 200);
        view->mouseExit(at({-5, -5}, {}));
        EXPECT_EQ(-1, view->getModel().getHoverRow());
    }
}

TEST_F(LessonListTest, AReleaseOverARowTellsTheBoxWhere)
{
    shot();
    const juce::Point<float> button(400 - 65, 200 + 40);  // row 2's button
    view->mouseDown(at(button, juce::ModifierKeys::leftButtonModifier));
    view->mouseUp(at(button + juce::Point<float>(3, 2), {}));
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ((std::vector<long>{2, 338, 242}), clicks[0]);
    view->mouseDown(at(button, juce::ModifierKeys::leftButtonModifier));
    view->mouseUp(at({500, 500}, {}));  // outside the list
    EXPECT_EQ(1u, clicks.size());
}

}  // namespace lessonlist_test
}  // namespace
