// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio power control: a click switches the owner's audio to the other state, other
   clicks do nothing; the icon's black takes the state colour and its white the background;
   the owner's free clears the link, which is looked up again at the next use; without an
   owner nothing happens and the not-started colours show. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/ui/windows/toolbars/toolbarcontrol_status_fixture.h"
#include "zol_attr.h"

namespace {
namespace toolbarcontrol_audiopower_test {

using namespace toolbarcontrol_status_fixture;

class AudioPower : public StatusTest {
protected:
    // In an active window, where the toolbar enables its items.
    ToolbarAudioPowerComponent *power(View &view, bool active = true)
    {
        framed(view);
        if (active && !activeWindow()) return nullptr;
        return status<ToolbarAudioPowerComponent>("zp_st_power");
    }
    t_atom_long started() { return object_attr_getlong(owner, gensym("started")); }
};

TEST_F(AudioPower, AClickSwitchesToTheOtherStateAndOtherClicksDoNothing)
{
    struct Case {
        const char *name;
        t_atom_long before;
        juce::ModifierKeys mods;
        t_atom_long after;
    } cases[] = {
        {"left click while stopped", 0, left, 1},
        {"left click while started", 1, left, 0},
        {"right click", 0, right, 0},
        {"alt click", 1, altLeft, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View &view = servedView("zp_st_mix");
        ToolbarAudioPowerComponent *p = power(view);
        ASSERT_NE(nullptr, p);
        object_attr_setlong(owner, gensym("started"), c.before);
        p->mouseDown(pressAt(*p, centreOf(*p), 1, c.mods));
        EXPECT_EQ(c.after, started());
        closeFrame();
    }
}

TEST_F(AudioPower, TheIconTakesTheStateColourAndTheBackground)
{
    struct Case {
        const char *name;
        t_atom_long started;
        bool isolatePatcher, exclusive, enabled;
        const char *icon;
    } cases[] = {
        {"stopped", 0, false, false, true, "toolbar_enabled_off"},
        {"started", 1, false, false, true, "audiocolor"},
        {"started, isolated patcher", 1, true, false, true, "local_audiocolor"},
        {"started, exclusive patcher", 1, false, true, true, "local_audiocolor"},
        {"disabled", 1, false, false, false, "toolbar_disabled_active"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View &view = servedView("zp_st_mix");
        ToolbarAudioPowerComponent *p = power(view);
        ASSERT_NE(nullptr, p);
        object_attr_setlong(view->patcher, gensym("isolateaudio"), c.isolatePatcher ? 1 : 0);
        object_attr_setlong(owner, gensym("exclusivepatcher"), c.exclusive ? 1 : 0);
        object_attr_setlong(owner, gensym("started"), c.started);
        p->setEnabled(c.enabled);
        const juce::Image image = snapshot(*p);
        PatcherToolbarItemComponent *item = p->getItem();
        const int left0 = item->getWidth() / 2 - 8, top0 = item->getHeight() / 2 - 8;
        // The black square in the middle, the white ground at the icon's corner.
        EXPECT_TRUE(near(argb(toolbarcontrol_colour(c.icon)),
                         image.getPixelAt(left0 + 8, top0 + 8)));
        EXPECT_TRUE(near(argb(toolbarcontrol_colour("toolbar_background_active")),
                         image.getPixelAt(left0 + 1, top0 + 1)));
        closeFrame();
    }
}

// The toolbar disables its items in an inactive window: started or not, the disabled colour.
TEST_F(AudioPower, InAnInactiveWindowTheIconIsTheInactiveColour)
{
    View &view = servedView("zp_st_mix");
    ToolbarAudioPowerComponent *p = power(view, false);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(toolbarcontrol_colour("toolbar_disabled_inactive"), p->getIconColour());
    object_attr_setlong(owner, gensym("started"), 1);
    EXPECT_EQ(toolbarcontrol_colour("toolbar_disabled_inactive"), p->getIconColour());
}

TEST_F(AudioPower, TheOwnersFreeClearsTheLinkAndTheNextUseLooksAgain)
{
    View &view = servedView("zp_st_mix");
    ToolbarAudioPowerComponent *p = power(view);
    ASSERT_NE(nullptr, p);
    auto *x = objectOf<toolbaraudiopower>(p);
    EXPECT_EQ(&owner->ob, toolbaraudiopower_owner(x));
    // The patcher goes, and with it its owner.
    t_object *gone = view->patcher;
    view->patcher = patcher();
    patchers.erase(std::find(patchers.begin(), patchers.end(), gone));
    object_free(gone);
    EXPECT_EQ(nullptr, x->owner);
    // Not served yet: nothing found, a click does nothing.
    EXPECT_EQ(nullptr, toolbaraudiopower_owner(x));
    p->mouseDown(pressAt(*p, centreOf(*p)));
    mixerowner *next = mixerowner_serve(view->patcher, gensym("zp_st_next"));
    EXPECT_EQ(&next->ob, toolbaraudiopower_owner(x));
    p->mouseDown(pressAt(*p, centreOf(*p)));
    EXPECT_EQ(1, object_attr_getlong(next, gensym("started")));
}

TEST_F(AudioPower, ItsOwnFreeDetachesFromTheOwner)
{
    View &view = servedView("zp_st_mix");
    ToolbarAudioPowerComponent *p = power(view);
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, toolbaraudiopower_owner(objectOf<toolbaraudiopower>(p)));
    EXPECT_FALSE(freedStillAttached([this] { closeFrame(); }, p->getItemObject()));
    // A freed client would be told of this change (the sanitizer catches the use).
    object_attr_setlong(owner, gensym("started"), 1);
    EXPECT_EQ(1, object_attr_getlong(owner, gensym("started")));
}

TEST_F(AudioPower, WithoutOwnerClicksDoNothingAndTheStoppedColoursShow)
{
    View &view = servedView();
    ToolbarAudioPowerComponent *p = power(view);
    ASSERT_NE(nullptr, p);
    p->mouseDown(pressAt(*p, centreOf(*p)));
    EXPECT_EQ(nullptr, objectOf<toolbaraudiopower>(p)->owner);
    EXPECT_EQ(toolbarcontrol_colour("toolbar_enabled_off"), p->getIconColour());
}

}  // namespace toolbarcontrol_audiopower_test
}  // namespace
