// SPDX-License-Identifier: GPL-3.0-or-later
/* What an SVG colour box's component shows and does in a real patcher view, read from its
   snapshot: the global list under one state list chosen by the mouse and the toggle, the on
   list from the box's state, clicks that notify and toggle (a drag's release only toggles),
   the pulse, the picture area (square or free, or the view box cut out), a file that does not
   load, a reload, the box's tooltip, a drag of the box itself through the window's own mouse,
   and the box and the view going in either order. */
#include "tests/ui/widgets/svgcolor/svgcolor_fixture.h"

#include "patcher/document/drag/jdrag.h"
#include "support/gui/wait_for.h"
#include "zol_jdrag.h"
#include "zol_string.h"

namespace {
namespace SvgButtonComponent_test {

using namespace svgcolor_fixture;

// Written as alpha, red, green, blue; the leading ff makes each one opaque.
const juce::Colour black(0xff000000u), white(0xffffffffu), red(0xffff0000u),
    green(0xff00ff00u), blue(0xff0000ffu), yellow(0xffffff00u), magenta(0xffff00ffu),
    cyan(0xff00ffffu);

class SvgButton : public SvgColorTest {
protected:
    // A box showing the halves picture whose lists map black to a colour each: down red,
    // over yellow, on green, off blue (those the case leaves in), and white to magenta
    // globally.
    t_object *listed(const std::vector<const char *> &lists, const std::string &attributes = "")
    {
        // The attributes come after the file name in the same text, so a case can add its own
        // settings at creation. A null box is passed back for the test to assert on.
        t_object *b = box("@filename " + file(halves_svg()) + " " + attributes);
        if (!b) return nullptr;
        // The eight numbers are two colours of red, green, blue and alpha from 0 to 1, the one to
        // find and the one to put in its place: 1 1 1 1 to 1 0 1 1 turns white into magenta.
        send(b, "remap_global 1 1 1 1 1 0 1 1");
        for (const char *list : lists) {
            const std::string name = list;
            // Any name other than the first three gets the off list's blue, so a misspelt list
            // would not be caught here.
            const char *target = name == "remap_mousedown"   ? "1 0 0 1"
                                 : name == "remap_mouseover" ? "1 1 0 1"
                                 : name == "remap_on"        ? "0 1 0 1"
                                                             : "0 0 1 1";
            send(b, (name + " 0 0 0 1 " + target).c_str());
        }
        return b;
    }
};

TEST_F(SvgButton, TheMouseAndTheToggleChooseOneListOverTheGlobalOne)
{
    struct Case {
        const char *name;
        std::vector<const char *> lists;
        bool down, over, toggled;
        juce::Colour left;
    };
    // The choice goes down, over, on, off: the first two need the mouse, on needs the toggle, and
    // an empty list passes the choice to the next. Pressed and toggled with only on and off filled
    // gives green; toggled with only off filled gives blue.
    const std::vector<const char *> all = {"remap_mousedown", "remap_mouseover", "remap_on",
                                           "remap_off"};
    const Case cases[] = {
        {"nothing held, nothing over: off", all, false, false, false, blue},
        {"over: the over list", all, false, true, false, yellow},
        {"pressed: the down list", all, true, true, false, red},
        {"pressed, the down list empty: the over list",
         {"remap_mouseover", "remap_on", "remap_off"}, true, true, false, yellow},
        {"pressed, down and over empty, toggled on: the on list", {"remap_on", "remap_off"},
         true, true, true, green},
        {"toggled on, not over: the on list", all, false, false, true, green},
        {"toggled on, the on list empty: the off list", {"remap_off"}, false, false, true, blue},
        {"everything empty: the picture's own black", {}, true, true, true, black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new box, so no hover, press or toggle carries over from the one before.
        t_object *b = listed(c.lists, "@togglemode 1");
        ASSERT_NE(nullptr, b);
        SvgButtonComponent *button = component(b);
        ASSERT_NE(nullptr, button);
        ASSERT_TRUE(button->hasPicture());
        ASSERT_GT(button->getWidth(), 20);
        // Enter comes before the press, as with a real mouse, so a pressed case is also an over
        // case and can fall back to the over list.
        if (c.over) button->mouseEnter(at_middle(button, false, false));
        if (c.down) button->mouseDown(at_middle(button, true, false));
        button->setToggleState(c.toggled ? 1 : 0);
        const auto [left, right] = shown(button);
        EXPECT_TRUE(near_colour(c.left, left)) << left.toDisplayString(true);
        // The right half is white in the file and no state list maps white, so magenta in every
        // case shows that the global list applies whichever state list is chosen, or none.
        EXPECT_TRUE(near_colour(magenta, right)) << right.toDisplayString(true);
        object_free(b);
    }
}

TEST_F(SvgButton, StateOneShowsTheOnListOrWithoutOneTheOffList)
{
    t_object *bare = listed({"remap_off"});
    t_object *full = listed({"remap_on", "remap_off"});
    ASSERT_NE(nullptr, bare);
    ASSERT_NE(nullptr, full);
    // The state is set by a message to the box, with toggle mode left as it was, and has to arrive
    // at the component.
    for (t_object *b : {bare, full}) object_method_parse(b, gensym("int"), "1", nullptr);
    EXPECT_EQ(1, component(bare)->getToggleState());
    // The state is 1 here too, but this box has no on list, so the off list's blue is what
    // remains.
    EXPECT_TRUE(near_colour(blue, shown(component(bare)).first));
    EXPECT_TRUE(near_colour(green, shown(component(full)).first));
    object_method_parse(full, gensym("int"), "0", nullptr);
    EXPECT_TRUE(near_colour(blue, shown(component(full)).first));
    object_free(bare);
    object_free(full);
}

TEST_F(SvgButton, AClickNotifiesAndTogglesButADragsReleaseOnlyToggles)
{
    struct Case {
        const char *name;
        bool toggling, dragged;
        std::vector<std::string> heard;
        int32_t state;
    };
    // Each case starts at state 0, so in toggle mode one release gives 1. A release after a drag
    // leaves out "mouseup" yet still toggles; outside toggle mode the state stays 0 either way.
    const Case cases[] = {
        {"a click", false, false, {"mouseenter", "mousedown", "mouseup", "mouseleave"}, 0},
        {"a click in toggle mode", true, false,
         {"mouseenter", "mousedown", "mouseup", "mouseleave"}, 1},
        {"a drag's release in toggle mode", true, true,
         {"mouseenter", "mousedown", "mouseleave"}, 1},
        {"a drag's release", false, true, {"mouseenter", "mousedown", "mouseleave"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = listed({"remap_on", "remap_off"}, c.toggling ? "@togglemode 1" : "");
        ASSERT_NE(nullptr, b);
        listen(b);
        // Emptied after the listener is attached, so only what the mouse causes is compared.
        heard.clear();
        SvgButtonComponent *button = component(b);
        ASSERT_NE(nullptr, button);
        button->mouseEnter(at_middle(button, false, false));
        button->mouseDown(at_middle(button, true, false));
        // The drag event comes between press and release, and the release is marked as dragged
        // too.
        if (c.dragged) button->mouseDrag(at_middle(button, true, true));
        button->mouseUp(at_middle(button, false, c.dragged));
        button->mouseExit(at_middle(button, false, false));
        EXPECT_EQ(c.heard, heard);
        EXPECT_EQ(c.state, button->getToggleState());
        // The colour is read as well as the number, to show that the toggle also redraws with the
        // other list.
        EXPECT_TRUE(near_colour(c.state ? green : blue, shown(button).first));
        // The box is freed inside the loop, so the listener lets go of it first and the fixture's
        // record is emptied with it.
        object_detach_byptr(listener, b);
        attached.clear();
        object_free(b);
    }
}

TEST_F(SvgButton, PulsatingSwingsTheOpacityBetweenAHalfAndWhole)
{
    t_object *b = listed({});
    // A second box that gets no message, to show that pulsing belongs to one box and not to all of
    // them.
    t_object *other = listed({});
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, other);
    SvgButtonComponent *button = component(b);
    object_method_parse(b, gensym("pulsate"), "1", nullptr);
    EXPECT_TRUE(button->isPulsing());
    EXPECT_EQ(50, button->getPulsePeriod());
    EXPECT_FLOAT_EQ(1.0f, button->getOpacity());
    EXPECT_FALSE(component(other)->isPulsing());
    float lowest = 1.0f, highest = 0.0f;
    std::vector<float> seen;
    // The ticks are made by hand, so the test does not wait for a timer. At 0.05 a tick, 10 ticks
    // lead from 1 down to 0.5 and 10 more back up, so 30 cover a full swing and a half.
    for (int tick = 0; tick < 30; ++tick) {
        button->pulseTick();
        seen.push_back(button->getOpacity());
        lowest = std::min(lowest, button->getOpacity());
        highest = std::max(highest, button->getOpacity());
    }
    EXPECT_NEAR(0.95f, seen[0], 1e-4f);
    // The small tolerance allows for the rounding that builds up when 0.05 is added and taken away
    // as a float.
    EXPECT_NEAR(0.5f, lowest, 0.01f);
    EXPECT_NEAR(1.0f, highest, 0.01f);
    // The step is the same at the turning points, so the opacity neither rests at an end nor jumps
    // there.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(0.05f, std::abs(seen[i] - seen[i - 1]), 1e-4f);
    // At its lowest the picture shows at about half opacity.
    while (button->getOpacity() > 0.52f) button->pulseTick();
    // Half of 255 is about 128; the loop above may stop at up to 0.52, which is about 133 and
    // still within 8.
    EXPECT_NEAR(128, shown(button).first.getAlpha(), 8);
    object_method_parse(b, gensym("pulsate"), "0", nullptr);
    EXPECT_FALSE(button->isPulsing());
    // Stopped near its lowest point, the component must return to full opacity instead of staying
    // half faded.
    EXPECT_FLOAT_EQ(1.0f, button->getOpacity());
    object_free(b);
    object_free(other);
}

TEST_F(SvgButton, AFileThatDoesNotLoadShowsNothingUntilAGoodName)
{
    // A missing file does not keep the box or its component from being made; there is just no
    // picture to draw.
    t_object *b = box("@filename zp-svgcolor-missing.svg");
    ASSERT_NE(nullptr, b);
    SvgButtonComponent *button = component(b);
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->hasPicture());
    EXPECT_EQ(0, shown(button).first.getAlpha());
    // Reloading a file that is still missing has to leave the component as it was, without a
    // picture.
    object_method(b, gensym("reload"));
    EXPECT_FALSE(button->hasPicture());
    // Broken text is no picture either.
    object_attr_setsym(b, gensym("filename"), gensym(file("<svg").c_str()));
    EXPECT_FALSE(button->hasPicture());
    object_attr_setsym(b, gensym("filename"), gensym(file(halves_svg()).c_str()));
    EXPECT_TRUE(button->hasPicture());
    // This box was made without any lists, so the file's own black comes through.
    EXPECT_TRUE(near_colour(black, shown(button).first));
    object_free(b);
}

TEST_F(SvgButton, AReloadReadsTheFileAgain)
{
    const std::string name = file(halves_svg());
    t_object *b = box("@filename " + name);
    ASSERT_NE(nullptr, b);
    SvgButtonComponent *button = component(b);
    EXPECT_TRUE(near_colour(black, shown(button).first));
    // The same name now holds a picture whose left half is cyan, so the colour tells which version
    // of the file is shown.
    write_file(folder.path() + "/" + name, halves_svg("#00ffff"));
    EXPECT_TRUE(near_colour(black, shown(button).first));  // the cache's copy
    // Only the message makes the component read the file again; the name has not changed.
    object_method(b, gensym("reload"));
    EXPECT_TRUE(near_colour(cyan, shown(button).first));
    object_free(b);
}

TEST_F(SvgButton, TheBoxSettingsReachItsComponent)
{
    t_object *b = listed({"remap_off"}, "@freesize 1 @bordersize 10 @visible 0");
    ASSERT_NE(nullptr, b);
    SvgButtonComponent *button = component(b);
    ASSERT_NE(nullptr, button);
    // All three attributes are given at creation, so the component must take them over when it is
    // made and not only on later changes.
    EXPECT_FALSE(button->isVisible());
    object_attr_setlong(b, gensym("visible"), 1);
    EXPECT_TRUE(button->isVisible());
    object_attr_setlong(b, gensym("togglemode"), 1);
    EXPECT_TRUE(button->getToggleMode());
    // Inside the border nothing is drawn; inside it, the picture.
    const juce::Image image = button->createComponentSnapshot(button->getLocalBounds());
    // Column 4 lies within the border of 10, so it stays transparent; a quarter of the width is
    // past the border, in the left half, which the off list turns blue.
    EXPECT_EQ(0, image.getPixelAt(4, button->getHeight() / 2).getAlpha());
    EXPECT_TRUE(near_colour(blue, image.getPixelAt(button->getWidth() / 4, button->getHeight() / 2)));
    // Its tooltip is the box's.
    object_attr_setsym(b, gensym("hint"), gensym("a hint of its own"));
    EXPECT_EQ("a hint of its own", button->getTooltip());
    // Made by hand for the same box but without a view: it gives an empty tooltip although the box
    // has a hint by now.
    SvgButtonComponent alone(b, nullptr, gensym(""));
    EXPECT_EQ("", alone.getTooltip());
    object_free(b);
}

TEST_F(SvgButton, KeepingItSquareDrawsInTheShorterSideFromTheCorner)
{
    t_object *b = listed({"remap_off"});
    ASSERT_NE(nullptr, b);
    struct Case {
        const char *name;
        bool square;
        int blank, blue;  // columns of row 30: nothing drawn there, the picture's left half
    };
    // 100 by 60: square, the picture fills (0, 0, 60, 60); free, it is centred at 20 to 80.
    const Case cases[] = {{"kept square", true, 75, 10}, {"free", false, 10, 35}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made by hand so that its bounds can be set to 100 by 60 without a view laying it out.
        SvgButtonComponent button(b, nullptr, object_attr_getsym(b, gensym("filename")));
        button.setBounds(0, 0, 100, 60);
        button.setKeepSquare(c.square);
        const juce::Image image = button.createComponentSnapshot(button.getLocalBounds());
        EXPECT_EQ(0, image.getPixelAt(c.blank, 30).getAlpha());
        EXPECT_TRUE(near_colour(blue, image.getPixelAt(c.blue, 30)));
    }
    object_free(b);
}

TEST_F(SvgButton, DrawingTheContentAreaCutsWhatLiesOutsideTheViewBox)
{
    // A view box of the left half: black and white inside it, red beyond it.
    const std::string text =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" )"
        R"(viewBox="0 0 50 100"><rect x="0" y="0" width="25" height="100" fill="#000000"/>)"
        R"(<rect x="25" y="0" width="25" height="100" fill="#ffffff"/>)"
        R"(<rect x="50" y="0" width="50" height="100" fill="#ff0000"/></svg>)";
    // By SVG's default fitting, the view box, 50 wide, sits centred in the picture's 100, at 25 to
    // 75. The red rectangle therefore begins at 75 and would show up to 100 if it were not cut
    // off.
    t_object *b = box("@filename " + file(text) + " @drawcontentarea 1");
    ASSERT_NE(nullptr, b);
    SvgButtonComponent *button = component(b);
    ASSERT_NE(nullptr, button);
    const juce::Image image = button->createComponentSnapshot(button->getLocalBounds());
    // These counters hide the colours of the same names above, which is why the loop spells its
    // colours out.
    int black = 0, white = 0, red = 0;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4) {
            const juce::Colour c = image.getPixelAt(x, y);
            // Passes over the empty background and the soft edges, whose blended colours would
            // belong to neither count.
            if (c.getAlpha() < 200) continue;
            black += near_colour(c, juce::Colour(0xff000000u)) ? 1 : 0;
            white += near_colour(c, juce::Colour(0xffffffffu)) ? 1 : 0;
            // Red is tested more loosely than the other two, so that even a slightly mixed pixel
            // of it would fail the test.
            red += c.getRed() > 200 && c.getGreen() < 60 ? 1 : 0;
        }
    // Every fourth pixel is read in both directions, so 50 samples stand for about 800 pixels of
    // each colour.
    EXPECT_GT(black, 50);
    EXPECT_GT(white, 50);
    EXPECT_EQ(0, red);
    object_free(b);
}

TEST_F(SvgButton, AFileNameMayComeAsAStringButNotAsANumber)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    const std::string name = file(halves_svg());
    t_string *text = string_new(name.c_str());
    t_atom a;
    atom_setobj(&a, text);
    object_attr_setvalueof(b, gensym("filename"), 1, &a);
    // The string is freed before the name is read back, so the attribute must have kept the text
    // as a symbol and not the string object.
    object_free(text);
    EXPECT_EQ(gensym(name.c_str()), object_attr_getsym(b, gensym("filename")));
    EXPECT_TRUE(component(b)->hasPicture());
    atom_setlong(&a, 7);
    object_attr_setvalueof(b, gensym("filename"), 1, &a);
    // A number does not leave the earlier name in place: the attribute becomes empty.
    EXPECT_EQ(gensym(""), object_attr_getsym(b, gensym("filename")));
    object_free(b);
}

// A window that hosts drags, with a component of a box as its child.
class DragHost : public juce::Component, public juce::DragAndDropContainer {};

TEST_F(SvgButton, ADraggableBoxDragsItselfAsAKeptItem)
{
    struct Case {
        const char *name;
        const char *attributes;
        bool drags;
    };
    const Case cases[] = {{"draggable", "", true}, {"not draggable", "@draggable 0", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = listed({}, c.attributes);
        ASSERT_NE(nullptr, b);
        DragHost host;
        // The test's own component for the box, so that it can be the child of a host that accepts
        // drags.
        SvgButtonComponent button(b, nullptr, object_attr_getsym(b, gensym("filename")));
        host.addAndMakeVisible(button);
        button.setBounds(10, 10, 80, 80);
        host.setBounds(200, 200, 200, 200);
        host.addToDesktop(0);
        host.setVisible(true);
        juce::ComponentPeer *peer = host.getPeer();
        ASSERT_NE(nullptr, peer);
        // Sends events through the window's peer, as real ones arrive, and also sets JUCE's
        // current modifiers, so that code asking for the button state there gets the same answer
        // as from the event.
        auto mouse = [peer](juce::Point<float> at, bool down) {
            const auto mods = juce::ModifierKeys(down ? juce::ModifierKeys::leftButtonModifier : 0);
            juce::ModifierKeys::currentModifiers = mods;
            gui_events::send_mouse(*peer, at, mods, juce::MouseInputSource::defaultPressure,
                                   juce::Time::currentTimeMillis());
        };
        const juce::Point<float> start(40.0f, 40.0f), away(70.0f, 20.0f);
        // A move without the button brings the pointer onto the component before the press.
        mouse(start, false);
        mouse(start, true);
        EXPECT_FALSE(host.isDragAndDropActive());
        // Moves 30 to the right and 20 up, about 36 pixels, far enough to count as a drag and
        // still inside the component, which spans 10 to 90.
        mouse(away, true);
        EXPECT_EQ(c.drags, host.isDragAndDropActive());
        t_object *drag = jdrag_get();
        if (c.drags) {
            EXPECT_EQ(button.createDragDescription(), host.getCurrentDragDescription().toString());
            ASSERT_EQ(1, jdrag_itemcount(drag));
            // The item is the box itself and not a copy, which is why the drag must not free it.
            EXPECT_EQ(b, jdrag_getobject(drag, 0));
        }
        mouse(away, false);
        // The drag does not have to end within the release itself, so its end is waited for before
        // the item is let go.
        EXPECT_TRUE(gui_wait::waitFor([&host] { return !host.isDragAndDropActive(); }));
        // A new drag lets go of the item without freeing it: the box is still there.
        jdrag_reset(drag);
        EXPECT_EQ(0, jdrag_itemcount(drag));
        // Asking the box for its class name shows that it is still a live object after the reset.
        EXPECT_EQ(gensym("svgcolor"), object_classname(b));
        host.removeFromDesktop();
        host.removeChildComponent(&button);
        object_free(b);
    }
}

TEST_F(SvgButton, TheBoxAndTheViewGoInEitherOrder)
{
    // The box first: its component leaves with it, and the view frees nothing twice.
    t_object *first = listed({"remap_off"});
    ASSERT_NE(nullptr, first);
    // A SafePointer turns null when its component is deleted, so the test can ask whether it is
    // gone without touching freed memory.
    juce::Component::SafePointer<SvgButtonComponent> shownFirst(component(first));
    ASSERT_NE(nullptr, shownFirst.getComponent());
    object_free(first);
    EXPECT_EQ(nullptr, shownFirst.getComponent());
    // The view first: it deletes the component, and the box forgets it.
    t_object *second = listed({"remap_off"});
    ASSERT_NE(nullptr, second);
    juce::Component::SafePointer<SvgButtonComponent> shownSecond(component(second));
    ASSERT_NE(nullptr, shownSecond.getComponent());
    // The view is taken out of the fixture before it is freed here, or the teardown would free it
    // a second time. The window leaves the desktop first, while its content still exists.
    t_object *goingView = view;
    if (ownsWindow && top) top->removeFromDesktop();
    ownsWindow = false;
    view = nullptr;
    object_free(goingView);
    EXPECT_EQ(nullptr, shownSecond.getComponent());
    // The box must have dropped its entry for the view and not kept a pointer to the deleted
    // component.
    EXPECT_EQ(nullptr, svgcolor_component(second, goingView));
    // Both messages normally change what the component shows; with none left they must still be
    // accepted, and so must freeing the box.
    object_method_parse(second, gensym("remap_off"), "0 0 0 1 1 1 1 1", nullptr);
    object_method_parse(second, gensym("pulsate"), "1", nullptr);
    object_free(second);
}

TEST_F(SvgButton, AComponentOutlivingItsBoxAsksItNothing)
{
    t_object *b = listed({"remap_off"});
    ASSERT_NE(nullptr, b);
    SvgButtonComponent outliving(b, nullptr, object_attr_getsym(b, gensym("filename")));
    outliving.setBounds(0, 0, 60, 60);
    // Not handed to a view: the box does not know it, so it is made to forget the box here.
    outliving.forgetOwner();
    object_free(b);
    // From here on the box is freed memory, so the handlers that would otherwise notify it must do
    // without an owner.
    outliving.mouseEnter(at_middle(&outliving, false, false));
    outliving.mouseDown(at_middle(&outliving, true, false));
    outliving.mouseUp(at_middle(&outliving, false, false));
    // Black and not the off list's blue: the lists belong to the box, so without it the picture is
    // drawn in the file's own colours.
    EXPECT_TRUE(near_colour(black, shown(&outliving).first));
    EXPECT_EQ("", outliving.createDragDescription());
}

}  // namespace SvgButtonComponent_test
}  // namespace
