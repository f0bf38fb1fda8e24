// SPDX-License-Identifier: GPL-3.0-or-later
/* Drags onto a real web box component in an unlocked patcher view, through the toolkit's drag
   and drop calls: the patcher's own documents are left to the canvas, any other file offers to
   load in the box and, dropped, becomes its page (a tutorial by its document's name), also when
   the mouse carries it there from a window beside the patcher's. The view's
   browser is kept from starting (no display for WebKit): the box's address tells what it read. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/drag_items.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_dictionary.h"
#include "zol_jdrag.h"

namespace {
namespace jweb_drop_test {

using textfield_fixture::TextfieldTest;

class WebBoxDrop : public TextfieldTest {
protected:
    void TearDown() override
    {
        drag_items::finish();
        TextfieldTest::TearDown();
    }
    t_object *webBox()
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("jweb"));
        t_atom av[4];
        const double r[4] = {40, 40, 200, 120};
        for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], r[i]);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, av);
        t_object *b = newobject_fromdictionary(p, d);
        object_free(d);
        if (b && !comp(b)) canvas->addBoxComponent(b);
        if (b) comp(b)->updateBounds();
        return b;
    }
    static juce::DragAndDropTarget::SourceDetails over(BoxComponent *c, t_object *drag)
    {
        return {juce::var(juce::String(jdrag_pointerstring(drag))), nullptr,
                c->getLocalBounds().getCentre()};
    }
    static std::string url(t_object *b) { return object_attr_getsym(b, gensym("url"))->s_name; }
};

TEST_F(WebBoxDrop, OtherFilesLoadAndThePatchersDocumentsAreLeftToTheCanvas)
{
    ScopedEnv display("DISPLAY", nullptr);
    ConsoleCapture quiet;  // the view's browser says once that it could not start
    TempFolder folder;
    folder.addFile("page.txt", "text");
    folder.addFile("intro.zoltut.xml", "<tutorial/>");
    t_object *b = webBox();
    ASSERT_NE(nullptr, b);
    BoxComponent *c = comp(b);
    ASSERT_NE(nullptr, c);
    struct Case {
        const char *role;
        std::string item;
        bool taken;
        const char *loads;  // the end of the address the box then shows
    };
    const Case cases[] = {
        {"patcher", folder.at("page.txt"), false, nullptr},
        {"helpfile", folder.at("page.txt"), false, nullptr},
        {"clipping", folder.at("page.txt"), false, nullptr},
        {"textfile", folder.at("page.txt"), true, "/page.txt"},
        {"tutorial", folder.at("intro"), true, "/intro.zoltut.xml"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.role);
        const std::string before = url(b);
        t_object *drag = drag_items::start_named(k.role, {k.item.c_str()});
        ASSERT_EQ(k.taken, c->isInterestedInDragSource(over(c, drag)));
        if (!k.taken) {
            EXPECT_TRUE(drag_items::actions(drag).empty());
            continue;
        }
        EXPECT_EQ(std::vector<std::string>{"Load %s in web browser"},
                  drag_items::descriptions(drag));
        c->itemDragEnter(over(c, drag));
        c->itemDropped(over(c, drag));
        const std::string now = url(b);
        EXPECT_EQ(0u, now.find("file://")) << now;
        ASSERT_GE(now.size(), std::strlen(k.loads));
        EXPECT_EQ(k.loads, now.substr(now.size() - std::strlen(k.loads))) << now;
        EXPECT_NE(before, now);
    }
}

// A window beside the patcher's that a drag starts from, as a list of files does.
class SourceWindow : public juce::Component, public juce::DragAndDropContainer {
public:
    SourceWindow()
    {
        addAndMakeVisible(source);
        source.setBounds(getLocalBounds());
    }
    void resized() override { source.setBounds(getLocalBounds()); }
    juce::Component source;
};

TEST_F(WebBoxDrop, AFileTheMouseCarriesOntoTheBoxLoads)
{
    ScopedEnv display("DISPLAY", nullptr);
    ConsoleCapture quiet;
    TempFolder folder;
    folder.addFile("carried.txt", "text");
    t_object *b = webBox();
    ASSERT_NE(nullptr, b);
    BoxComponent *c = comp(b);
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(gui_wait::waitFor([&] { return c->isShowing(); }));

    // Left of the patcher's window, which lies at (100, 100).
    SourceWindow window;
    window.setBounds(20, 100, 60, 60);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([&] { return window.isShowing() && window.getPeer(); }));
    juce::int64 now = juce::Time::currentTimeMillis();
    auto pointer = [&](juce::Point<int> screen, bool pressed) {
        const juce::Point<int> at = screen - window.getScreenPosition();
        gui_events::send_mouse(*window.getPeer(), at.toFloat(),
                               pressed ? juce::ModifierKeys::leftButtonModifier
                                       : juce::ModifierKeys(),
                               pressed ? 1.0f : 0.0f, now++);
    };
    const juce::Point<int> start = window.getScreenBounds().getCentre();
    const juce::Point<int> target = c->getScreenBounds().getCentre();
    t_object *drag = drag_items::start_named("textfile", {folder.at("carried.txt").c_str()});
    pointer(start, false);
    pointer(start, true);
    const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    window.startDragging(juce::String(jdrag_pointerstring(drag)), &window.source,
                         juce::ScaledImage(), true, nullptr, &mouse);
    ASSERT_TRUE(window.isDragAndDropActive());
    pointer(target - juce::Point<int>(10, 5), true);
    pointer(target, true);
    pointer(target, false);
    ASSERT_TRUE(gui_wait::waitFor([&] { return !window.isDragAndDropActive(); }));
    const std::string now_url = url(b);
    const std::string ending = "/carried.txt";
    ASSERT_GE(now_url.size(), ending.size()) << now_url;
    EXPECT_EQ(ending, now_url.substr(now_url.size() - ending.size())) << now_url;
    window.removeFromDesktop();
}

}  // namespace jweb_drop_test
}  // namespace
