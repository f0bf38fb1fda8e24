// SPDX-License-Identifier: GPL-3.0-or-later
/* A scene of a window with a toolbar item, an open popup holder below it with its arrow at the
   item, and a desktop window halfway through its fade-in, drawn together in one snapshot. The
   pixels at named places are checked; with ZOL_SCREENSHOT_DIR set the snapshot is also saved
   there as popup_scene.png for people to look at. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>

#include "graphics/desktop/DesktopUIComponent.h"
#include "graphics/desktop/ui_clock.h"
#include "graphics/popups/jpopupholder_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"

namespace {
namespace popup_scene_test {

struct Owner {
    t_object ob;
    juce::Component *item;
    double rect[4];  // the owner window's rectangle
};

void view_patchercomponent(Owner *x, juce::Component **out) noexcept
{
    *out = x->item;
}

void owner_toolbaritem(Owner *, t_symbol *, t_rect *item, t_atom_long *bar) noexcept
{
    *item = {60, 10, 40, 30};
    *bar = 1;  // a top toolbar
}

void owner_paint(Owner *, t_jdesktopui *window) noexcept
{
    t_jgraphics *g = jdesktopui_get_jgraphics(window);
    jgraphics_set_source_rgba(g, 0.1, 0.5, 0.9, 1.0);
    jgraphics_rectangle(g, 0, 0, 160, 80);
    jgraphics_fill(g);
}

t_class *scene_class()
{
    static t_class *c = test_class_new("tst_popup_scene_owner", sizeof(Owner), [](t_class *k) {
        class_addmethod(k, as_method(view_patchercomponent), "patchercomponent", ZOL_ARG_CANT,
                        0);
        class_addmethod(k, as_method(owner_toolbaritem), "gettoolbaritemscreenboundsandbar",
                        ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_paint), "paint", ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(Owner, rect)));
    });
    return c;
}

class Toolbar final : public juce::Component {
public:
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colour(0xFFE8E8E8));
        g.setColour(juce::Colour(0xFFB0B0B0));
        g.fillRect(0, 0, getWidth(), 50);
        g.setColour(juce::Colour(0xFF303030));
        g.fillRoundedRectangle(60.0f, 10.0f, 40.0f, 30.0f, 4.0f);  // the toolbar item
    }
};

class Content final : public juce::Component {
public:
    void paint(juce::Graphics &g) override
    {
        g.setColour(juce::Colour(0xFFFFFFFF));
        g.fillRect(getLocalBounds().reduced(6));
    }
};

juce::uint32 scene_now = 0;
juce::uint32 scene_clock()
{
    return scene_now;
}

TEST(PopupScene, ToolbarPopupAndFadingWindow)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    Toolbar scene;
    scene.setBounds(0, 0, 480, 300);
    Content content;
    auto *owner = static_cast<Owner *>(object_alloc(scene_class()));
    owner->item = &content;
    owner->rect[2] = 480;
    owner->rect[3] = 300;

    JPopupHolderComponent holder(&owner->ob);
    holder.owner_view = &owner->ob;
    holder.toolbar_command = gensym("tst_item");
    holder.draw_arrow = true;
    holder.setSize(160, 120);
    holder.placeAtToolbarItem();
    scene.addAndMakeVisible(holder);

    scene_now = 0;
    std::optional<ui_clock::ScopedOverride> uiClock(std::in_place, scene_clock);
    DesktopUIComponent window(&owner->ob, 0);
    window.setBounds(290, 120, 160, 80);
    window.setFadeTimes(2000, 0);
    window.setVisibleFading(true);
    scene_now = 1000;  // half way through the fade in
    window.tick();
    scene.addAndMakeVisible(window);

    juce::Image shot = scene.createComponentSnapshot(scene.getLocalBounds(), true, 1.0f);
    uiClock.reset();
    // The arrow's tip touches the item's lower edge at its middle.
    const juce::Point<int> tip = holder.getArrowTip();
    EXPECT_EQ(juce::Point<int>(80, 40), tip);
    EXPECT_EQ(0xFF555555u, shot.getPixelAt(tip.x, tip.y + 3).getARGB());  // the arrow's border
    EXPECT_EQ(0x7F000000u, holder.fillColour());
    EXPECT_EQ(juce::Rectangle<int>(61, 40, 160, 152), holder.getBounds());
    // The window half faded in: its blue over the toolbar's grey, half and half.
    const juce::Colour mid = shot.getPixelAt(370, 160);
    EXPECT_NEAR((0xE8 + 0x19) / 2, mid.getRed(), 3);
    EXPECT_NEAR((0xE8 + 0xE6) / 2, mid.getBlue(), 3);

    if (const char *dir = std::getenv("ZOL_SCREENSHOT_DIR")) {
        juce::File file = juce::File(dir).getChildFile("popup_scene.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat png;
        EXPECT_TRUE(out.openedOk() && png.writeImageToStream(shot, out));
    }
    scene.removeAllChildren();
    object_free(owner);
}

}  // namespace popup_scene_test
}  // namespace
