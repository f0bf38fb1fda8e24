// SPDX-License-Identifier: GPL-3.0-or-later
/* A framed window with its top toolbar, dimmed by a tour holder except over the title control
   and one rectangle, and a popup holder with its arrow and border hanging from the zoom menu:
   what the display shows then. With ZOL_TOUR_SCREENSHOT_FILE set, the window and the popup,
   each as it paints itself, are written to that PNG file where they sit on the display. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/gui/wait_for.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

#include "graphics/popups/jpopupholder_internal.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"

namespace {
namespace TourHolderComponent_screenshot_test {

using namespace toolbarcontrol_fixture;

// One layout serves three roles in the test: the tour's view uses canvas and patcher, the popup's
// view uses canvas and item, and a third instance uses none of these fields and only carries the
// guide in its obex. The t_object has to stay the first field, since the code casts freely between
// a ShotView pointer and a t_object pointer.
struct ShotView {
    t_object ob;
    juce::Component *canvas;
    t_object *patcher;
    t_atom_long visible;
    t_rect item;
};

void *shot_patchercomponent(ShotView *x) noexcept
{
    return x->canvas;
}

// Answers through the two out pointers. The rectangle is whatever the test stored in item,
// whichever command symbol is asked for.
void shot_toolbaritem(ShotView *x, t_symbol *, t_rect *item, t_atom_long *bar) noexcept
{
    *item = x->item;
    *bar = 1;  // a top toolbar
}

t_class *shot_view_class()
{
    // The static local registers the class on the first call only, so the later calls for the
    // other two instances get the same class. The attributes read and write the struct's fields
    // directly by their offsets.
    static t_class *c = test_class_new("tst_tourshot_view", sizeof(ShotView), [](t_class *k) {
        class_addmethod(k, as_method(shot_patchercomponent), "patchercomponent", ZOL_ARG_CANT,
                        0);
        class_addmethod(k, as_method(shot_toolbaritem), "gettoolbaritemscreenboundsandbar",
                        ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(ShotView, patcher)));
        class_addattr(k, attr_offset_new("visible", gensym("atom_long"), 0, nullptr, nullptr,
                                         offsetof(ShotView, visible)));
    });
    return c;
}

class TourScreenshot : public ControlTest {
protected:
    void TearDown() override
    {
        // The popup and the holder were built on the views, so they go before the views are freed.
        // The null checks matter when an ASSERT ends the test early and some of the objects were
        // never made.
        popup.reset();
        holder.reset();
        for (void *o : {static_cast<void *>(tourView), static_cast<void *>(popupView),
                        static_cast<void *>(guide), static_cast<void *>(obexOwner)})
            if (o) object_free(o);
        ControlTest::TearDown();
    }
    std::unique_ptr<TourHolderComponent> holder;
    std::unique_ptr<JPopupHolderComponent> popup;
    ShotView *tourView = nullptr;
    ShotView *popupView = nullptr;
    t_object *guide = nullptr;
    t_object *obexOwner = nullptr;
};

TEST_F(TourScreenshot, DimmedWindowAndAPopupWithItsArrow)
{
    View &view = newView();
    view->title = gensym("Tour of a patcher");
    view->zoomfactor = 1.0;
    make(view);
    ASSERT_TRUE(activeWindow());
    auto *title = control<ToolbarTitleComponent>(1, "zp_tc_title");
    PatcherToolbarItemComponent *zoomItem = item(1, "zp_tc_zoom");
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, zoomItem);

    // The guide's class must be registered before object_new_typed can find it by name on the next
    // statement.
    tourguide_initclass();
    guide = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("tourguide"), 0, nullptr));
    obexOwner = static_cast<t_object *>(object_alloc(shot_view_class()));
    // The holder reaches its guide in two steps, from the view's patcher attribute to that object
    // and then to the obex entry under this symbol. The ASSERT after the holder is built checks
    // the whole path.
    object_obex_store(obexOwner, gensym("__tourguide__"), guide);
    juce::Label explanation("tour", "Click the title to rename the patcher");
    explanation.setColour(juce::Label::backgroundColourId, juce::Colour(0xfffff2b0u));
    explanation.setColour(juce::Label::textColourId, juce::Colours::black);
    explanation.setJustificationType(juce::Justification::centred);
    explanation.setSize(280, 40);
    tourView = static_cast<ShotView *>(object_alloc(shot_view_class()));
    tourView->canvas = &explanation;
    tourView->patcher = obexOwner;
    holder = std::make_unique<TourHolderComponent>(&tourView->ob);
    ASSERT_EQ(guide, holder->getGuide());

    // The title's bounds are converted to the frame's coordinates. The holder is later given the
    // frame's local bounds, so the same numbers serve for the highlight rectangles and for the
    // pixel probes in the snapshot.
    const juce::Rectangle<int> t = frame->getLocalArea(title, title->getLocalBounds());
    // Four numbers make one rectangle: x, y, width, height. The second one covers x from 60 to 260
    // and y from 150 to 240, so the probe at (100, 160) falls inside it.
    const double rects[8] = {double(t.getX()), double(t.getY()), double(t.getWidth()),
                             double(t.getHeight()), 60, 150, 200, 90};
    t_atom av[8];
    for (int i = 0; i < 8; ++i) atom_setfloat(av + i, rects[i]);
    object_attr_setvalueof(guide, gensym("highlightrects"), 8, av);
    // The order is red, green, blue, alpha. An alpha of 0.6 becomes 0.6 * 255 = 153, the value
    // expected below at a dimmed pixel.
    const double overlay[4] = {0.05, 0.05, 0.1, 0.6};
    for (int i = 0; i < 4; ++i) atom_setfloat(av + i, overlay[i]);
    object_attr_setvalueof(guide, gensym("overlaycolor"), 4, av);
    frame->addAndMakeVisible(holder.get());
    holder->setBounds(frame->getLocalBounds());

    // The popup beside the zoom menu's item, arrow up to its middle.
    juce::Label popupContent("popup", "Zoom: 50% ... 400%");
    popupContent.setColour(juce::Label::textColourId, juce::Colours::white);
    popupContent.setJustificationType(juce::Justification::centred);
    popupContent.setSize(180, 60);
    popupView = static_cast<ShotView *>(object_alloc(shot_view_class()));
    popupView->canvas = &popupContent;
    // The popup is a window of its own, so it is placed by the item's position on the screen and
    // not by its position in the frame.
    const juce::Rectangle<int> z = zoomItem->getScreenBounds();
    popupView->item = {double(z.getX()), double(z.getY()), double(z.getWidth()),
                       double(z.getHeight())};
    popup = std::make_unique<JPopupHolderComponent>(&popupView->ob);
    popup->owner_view = &popupView->ob;
    popup->toolbar_command = gensym("zp_tc_zoom");
    popup->draw_arrow = true;
    popup->setContentRect({0, 0, 180, 60});
    popup->placeAtToolbarItem();
    popup->show(false);
    // The later snapshot and screen bounds need a popup that is really up, so the test waits for
    // it instead of relying on show() to have finished.
    ASSERT_TRUE(gui_wait::waitFor([this] { return popup->isShowing(); }));

    // The highlighted title shows through; elsewhere the window is dimmed.
    juce::Image dimmed = holder->createComponentSnapshot(holder->getLocalBounds(), true, 1.0f);
    // The snapshot holds the holder alone at scale 1, so image pixels match component coordinates.
    // A highlighted pixel is one the holder left unpainted, hence alpha 0.
    EXPECT_EQ(0u, dimmed.getPixelAt(t.getCentreX(), t.getCentreY()).getAlpha());
    EXPECT_EQ(0u, dimmed.getPixelAt(100, 160).getAlpha());
    EXPECT_EQ(juce::uint8(153), dimmed.getPixelAt(5, frame->getHeight() - 5).getAlpha());
    EXPECT_EQ(0, popup->getArrowSide());  // on top, toward the item above it
    EXPECT_GE(popup->getY(), z.getBottom());

    juce::DocumentWindow *shown = window.get();
    const juce::Rectangle<int> a = shown->getScreenBounds(), b = popup->getScreenBounds();
    // The union is the smallest rectangle holding both windows. Subtracting its top left corner
    // from each window's position gives where that window goes in the picture, even when the popup
    // reaches past the window's edge.
    const juce::Rectangle<int> all = a.getUnion(b);
    juce::Image picture(juce::Image::ARGB, all.getWidth(), all.getHeight(), true);
    // Blends one snapshot over what the picture already holds. Transparent pixels, such as those
    // beside the popup's arrow, let the window below show, so the window has to be put first and
    // the popup second.
    auto put = [&](const juce::Image &part, juce::Point<int> at) {
        for (int y = 0; y < part.getHeight(); ++y)
            for (int x = 0; x < part.getWidth(); ++x) {
                const juce::Colour over = part.getPixelAt(x, y);
                const juce::Colour under = picture.getPixelAt(at.x + x, at.y + y);
                picture.setPixelAt(at.x + x, at.y + y, under.overlaidWith(over));
            }
    };
    put(shown->createComponentSnapshot(shown->getLocalBounds()),
        a.getPosition() - all.getPosition());
    put(popup->createComponentSnapshot(popup->getLocalBounds()),
        b.getPosition() - all.getPosition());
    // The holder leaves the frame only after the window's snapshot is taken, as the dimming would
    // otherwise be missing from the picture.
    frame->removeChildComponent(holder.get());
    popup->close();

    const char *file = std::getenv("ZOL_TOUR_SCREENSHOT_FILE");
    // Without the variable the test ends here, with its checks done and no file written.
    if (!file) return;
    juce::File out(file);
    // A FileOutputStream opened on an existing file writes after its old content, so an earlier
    // picture has to be deleted first.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
}

}  // namespace TourHolderComponent_screenshot_test
}  // namespace
