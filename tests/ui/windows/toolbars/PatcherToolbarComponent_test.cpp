// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher toolbars on a real display: the items each edge gets from a fixture interface file,
   their sizes and states, the pin, the reveal zone and delays, the customisation menu's
   refusals, the item buttons' clicks and the painted pixels. The frame's view is a stand-in
   that answers "toolbarid", "toolbarcommandvisible", "getwind" and "captionowner". */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/standin_view.h"
#include "support/gui/wait_for.h"
#include "support/held_theme_colour.h"
#include "support/message_fixture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "tests/ui/windows/front_window.h"
#include "support/gui/hang_guard.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/menutext_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/ToolbarCaptionComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_strutil.h"
#include "zol_windows.h"

namespace {
namespace PatcherToolbarComponent_test {

using standin_view::StandInView;

// Fills the enumerating command's menu with one item that tells how often it was asked.
void *view_fill(StandInView *x, t_jmenu *menu, t_jcommand *command) noexcept
{
    // The note goes in before the count is taken, so the first fill already counts itself and adds
    // "Fill 1", the second "Fill 2". The notes are the vector View::fills() counts, so a test can
    // derive the expected item text from fills() after the menu has opened.
    x->notes->push_back("fill");
    const auto fills = std::count(x->notes->begin(), x->notes->end(), "fill");
    jmenu_addenum(menu, command, ("Fill " + std::to_string(fills)).c_str());
    return nullptr;
}

t_class *view_class()
{
    // The static is set on the first call and reused by later ones, so the class is created once,
    // and not before a test has asked for a view.
    static t_class *c = test_class_new("toolbarview_standin", sizeof(StandInView), [](t_class *k) {
        standin_view::add_view_messages(k, true);
        class_addcodemethod(k, as_method(view_fill), "zp_tb_fill");
    });
    return c;
}

// A view that says nothing about which commands it shows.
t_class *quiet_view_class()
{
    static t_class *c = test_class_new("toolbarview_quiet", sizeof(StandInView), [](t_class *k) {
        standin_view::add_view_messages(k, false);
    });
    return c;
}

// A caption owner that answers for one command.
struct CaptionOwner {
    t_object ob;
};

// Answers by writing through text, and does so only for "zp_tb_a" with on equal to 0. In other
// cases *text is left as the caller set it, which is how an owner declines and lets the item's own
// caption stand.
void *captionowner_caption(CaptionOwner *, t_symbol *name, t_ptr_int on, const char **text) noexcept
{
    // A string literal lives as long as the program, so the pointer handed out stays valid after
    // this call returns.
    static const char *mine = "From the owner";
    if (name == gensym("zp_tb_a") && !on) *text = mine;
    return nullptr;
}

t_class *captionowner_class()
{
    static t_class *c = test_class_new("toolbarcaptionowner", sizeof(CaptionOwner), [](t_class *k) {
        class_addcodemethod(k, as_method(captionowner_caption), "caption");
    });
    return c;
}

// The toolbar tests' frames hold no canvas.
struct View : standin_view::View {
    // The set names either a toolbar group, such as "patchereditor", or a single toolbar, such as
    // "zp_tb_bottom". Pass quiet_view_class() as kind for a view that gives no answer about
    // visible commands.
    explicit View(const char *set, bool toolbars = true, t_class *kind = view_class())
        : standin_view::View(set, toolbars, kind)
    {
        // Cleared after the base constructor has run and before a frame can be built over the
        // view, so the frame finds no canvas from the start.
        x->canvas = nullptr;
    }
    // Times the view was asked to fill an enumerating command's menu.
    int fills() const { return static_cast<int>(std::count(notes.begin(), notes.end(), "fill")); }
};

// Records what the commands' receiver is sent.
struct Receiver {
    t_object ob;
    // Points at the vector inside the owning Recorder; the receiver does not own it.
    std::vector<std::string> *heard;
    t_ptr_int enable;  // answered to "updatecommand"; -1: no answer
    t_symbol *disabled; // answered 0 for this command
    PatcherToolbarComponent *rebuild;  // rebuilt on every message when set
};

// Takes the messages that have no method of their own, which includes the commands' messages. The
// text is stored before the rebuild, so the message is on record even though the rebuild deletes
// the button whose click is still running further up the stack.
void *receiver_anything(Receiver *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->heard->push_back(message_fixture::message_text(s, ac, av));
    if (x->rebuild) x->rebuild->rebuildItems();
    return nullptr;
}

// A patcher's exclusion messages.
void *receiver_exclude(Receiver *x, t_symbol *name) noexcept
{
    // Excluding and including have their own methods with one symbol argument, but they write to
    // the same list as the general handler, so a test can compare all traffic in order.
    x->heard->push_back(std::string("excludetoolbaritem ") + name->s_name);
    return nullptr;
}

void *receiver_include(Receiver *x, t_symbol *name) noexcept
{
    x->heard->push_back(std::string("includetoolbaritem ") + name->s_name);
    return nullptr;
}

// The answer travels in the returned pointer's value: nullptr reads as 0, and enable is cast as it
// stands, so -1 comes back as -1. The disabled command is checked first and gets 0 whatever enable
// holds, which lets a test grey one command and leave the rest alone.
void *receiver_updatecommand(Receiver *x, t_symbol *name, int32_t *) noexcept
{
    if (name == x->disabled) return nullptr;
    return reinterpret_cast<void *>(x->enable);
}

// Both classes are created on the first call, whichever is asked for. The silent one has no
// "updatecommand" method, which is a different case from a receiver that has the method and
// answers -1; the tests cover both.
t_class *receiver_class(bool answers)
{
    static t_class *const answering = test_class_new("zptbreceiver", sizeof(Receiver), [](t_class *k) {
        class_addmethod(k, as_method(receiver_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addcodemethod(k, as_method(receiver_updatecommand), "updatecommand");
        class_addcodemethod(k, as_method(receiver_exclude), "excludetoolbaritem");
        class_addcodemethod(k, as_method(receiver_include), "includetoolbaritem");
    });
    static t_class *const silent = test_class_new("zptbsilent", sizeof(Receiver), [](t_class *k) {
        class_addmethod(k, as_method(receiver_anything), "anything", ZOL_ARG_GIMME, 0);
    });
    return answers ? answering : silent;
}

// Binds a receiver to the symbol "zp_tb_recv", the target of the commands in interface_text, for
// as long as it is in scope. A test that expects commands to be heard has to declare one before it
// clicks or updates item states.
struct Recorder {
    explicit Recorder(bool answers = true)
        : self(static_cast<Receiver *>(object_alloc(receiver_class(answers)))),
          saved(gensym("zp_tb_recv")->s_thing)
    {
        // The handlers read these four fields without checking that they were set, so they are
        // filled before the symbol is bound and a message can arrive.
        self->heard = &heard;
        self->enable = 1;
        self->disabled = nullptr;
        self->rebuild = nullptr;
        gensym("zp_tb_recv")->s_thing = &self->ob;
    }
    ~Recorder()
    {
        // The symbol gets its earlier binding back before the receiver is freed, so it does not
        // point at a dead object in between.
        gensym("zp_tb_recv")->s_thing = saved;
        object_free(self);
    }
    // The receiver holds the address of this object's heard vector, and the destructor frees the
    // receiver. A copy would write into the other's vector and free the same receiver twice.
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;
    std::vector<std::string> heard;
    Receiver *self;
    t_object *saved;
};

// White 16 by 16 square with a black one from 4 to 12 in its middle. The paint tests read one
// pixel of each: the centre (8, 8) is black and takes the item's state colour, while (1, 1) is
// white and takes the toolbar's background.
const char *icon_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
    R"(<rect x="0" y="0" width="16" height="16" fill="#ffffff"/>)"
    R"(<rect x="4" y="4" width="8" height="8" fill="#000000"/></svg>)";

// The interface every test reads: commands sent to a recorder bound to "zp_tb_recv", a menu,
// a control, the toolbars and groups, and the theme colours the toolbars paint with.
const char *interface_text = R"({"interface": {
    "commands": [
        {"message": "zp_tb_a", "label": "Alpha", "target": "zp_tb_recv", "icon": "zp_tb_icon.svg",
         "shortcut": "shift k", "flags": 64},
        {"message": "zp_tb_b", "label": "Beta", "caption": "Beta caption", "target": "zp_tb_recv",
         "icon": "zp_tb_icon.svg", "flags": 256},
        {"message": "zp_tb_c", "label": "Gamma", "target": "zp_tb_recv", "icon": "zp_tb_icon.svg",
         "color": "zp_tb_named"},
        {"message": "zp_tb_d", "label": "Delta", "target": "zp_tb_recv", "icon": "zp_tb_missing.svg"},
        {"message": "zp_tb_e", "label": "Epsilon", "target": "zp_tb_recv", "icon": "zp_tb_icon.svg",
         "flags": 1024},
        {"message": "zp_tb_list", "label": "List", "target": "zp_tb_recv", "enumtarget": "owner",
         "enummsg": "zp_tb_fill"}
    ],
    "menus": [{"id": "zp_tb_holdmenu", "label": "Hold", "defaultcommand": "zp_tb_e",
               "commands": ["zp_tb_a"], "flags": 4},
              {"id": "zp_tb_plainmenu", "label": "Plain", "icon": "zp_tb_icon.svg",
               "commands": ["zp_tb_a", "zp_tb_b", "zp_tb_list"]},
              {"id": "zp_tb_quietmenu", "label": "Quiet", "defaultcommand": "zp_tb_e",
               "commands": ["zp_tb_a", "zp_tb_c"], "flags": 12}],
    "controls": [{"id": "zp_tb_ctl", "classname": "zp_tb_noclass", "length": 60, "minlength": 40}],
    "commandgroups": [{"id": "permanent", "commands": ["zp_tb_a"]}],
    "toolbars": [
        {"id": "zp_tb_bottom", "commands": ["zp_tb_a", "zp_tb_b", "zp_tb_c"]},
        {"id": "zp_tb_top", "commands": ["zp_tb_a", "zp_tb_b", ":", "zp_tb_ctl", "zp_tb_c"]},
        {"id": "zp_tb_vert", "commands": ["zp_tb_a", "-", "zp_tb_b", ":", "--", "zp_tb_c"]},
        {"id": "zp_tb_right", "commands": ["zp_tb_d", "zp_tb_nothing", "zp_tb_holdmenu"]},
        {"id": "zp_tb_menubar", "commands": ["zp_tb_plainmenu", "zp_tb_quietmenu", "zp_tb_e"]}
    ],
    "toolbargroups": [
        {"id": "patchereditor", "toolbar": "zp_tb_bottom", "toptoolbar": "zp_tb_top",
         "lefttoolbar": "zp_tb_vert", "righttoolbar": "zp_tb_right"},
        {"id": "zp_tb_noleft", "toolbar": "zp_tb_bottom", "toptoolbar": "zp_tb_top",
         "righttoolbar": "zp_tb_right"}
    ],
    "colors": [
        {"id": "toolbar_background_active", "oncolor": [10, 20, 30, 255]},
        {"id": "toolbar_background_inactive", "oncolor": [40, 50, 60, 255]},
        {"id": "toolbar_enabled_on", "oncolor": [250, 200, 0, 255]},
        {"id": "toolbar_enabled_off", "oncolor": [200, 200, 200, 255]},
        {"id": "toolbar_disabled_active", "oncolor": [90, 90, 90, 255]},
        {"id": "toolbar_disabled_inactive", "oncolor": [70, 70, 70, 255]},
        {"id": "zp_tb_named", "oncolor": [0, 250, 0, 255], "offcolor": [0, 0, 250, 255]},
        {"id": "yellowpin", "oncolor": [255, 255, 0, 255]}
    ]
}})";

// Builds an opaque colour, so its ARGB value can be compared directly with pixels painted from the
// fixture's colours, whose alpha is 255. The casts keep the low eight bits: arguments have to lie
// in 0 to 255.
juce::Colour rgb(int r, int g, int b)
{
    return juce::Colour(static_cast<juce::uint8>(r), static_cast<juce::uint8>(g),
                        static_cast<juce::uint8>(b));
}

class ToolbarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable display the test is skipped with the reason given. GoogleTest then
        // leaves out the test body but still calls TearDown, which therefore has to cope with
        // members that were not filled.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jmenu_init();
        // Both files are written before the folder joins the search list, because the list reads a
        // folder when it is added. A test that adds files later has to remove the path and add it
        // again.
        folder.addFile("zolinterface.json", interface_text);
        folder.addFile("zp_tb_icon.svg", icon_svg);
        path = id_of(folder.path());
        ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface.json", path));
        // The interface names its icons by bare file name, so the folder must be on the search
        // list for them to be found. TearDown takes it off again.
        path_addpath(path, 0, 0);
    }
    void TearDown() override
    {
        // Slides still under way are ended at their final positions before the toolbars they move
        // are destroyed.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        // The frame belongs to its own unique_ptr, so the window first lets go of it, then the
        // window is destroyed, then the frame. Patchers are freed last, after the frame that was
        // built over their view.
        if (window) window->clearContentComponent();
        window.reset();
        frame.reset();
        for (t_object *p : patchers) object_free(p);
        patchers.clear();
        // The path is still 0 when SetUp stopped before the folder was looked up; then there is
        // nothing to take off the list.
        if (path) path_removepath(path);
    }
    // Replaces the fixture's frame with one built over the view. Whatever the frame should find
    // while it builds its toolbars, such as the patcher that holds the pin attributes, must be on
    // the view before this call. Pointers to items of the previous frame are dead afterwards.
    PatcherFrameComponent &make(View &view)
    {
        frame = std::make_unique<PatcherFrameComponent>(view.object());
        frame->setSize(600, 400);
        return *frame;
    }
    // The frame inside a top-level window brought to the front, waited on until it is active.
    bool activeWindow()
    {
        // Activation is up to the window manager and arrives later, so the message loop has to run
        // while waiting. Tests that need enabled items depend on this, since items are disabled
        // while no window is active.
        window = front_window::show("toolbars", *frame, {60, 60});
        return gui_wait::waitFor([this] { return window->isActiveWindow(); });
    }
    // The fixture owns the result and frees it in TearDown; tests must not free it themselves.
    t_object *patcher()
    {
        patchers.push_back(static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr)));
        return patchers.back();
    }
    // Lists the identifiers in the toolbar's own order, with separators, spacers and margins
    // included as negative numbers.
    std::vector<int> ids(PatcherToolbarComponent *t)
    {
        std::vector<int> out;
        for (int i = 0; i < t->getNumItems(); ++i) out.push_back(t->getItemComponent(i)->getItemId());
        return out;
    }
    // Finds an item by its command, menu or control name on the given edge: 0 bottom, 1 top, 2
    // left, 3 right. Ask again after a rebuild, because rebuildItems() deletes the old items and
    // leaves earlier pointers dangling.
    PatcherToolbarItemComponent *item(int edge, const char *name)
    {
        return frame->getToolbar(edge)->findItem(gensym(name));
    }

    // Declared first and so destroyed last: the window and frame members are gone before the
    // toolkit shuts down.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder folder;
    int16_t path = 0;
    std::unique_ptr<PatcherFrameComponent> frame;
    std::unique_ptr<juce::DocumentWindow> window;
    std::vector<t_object *> patchers;
};

// Factory.

// Icon files are outside data: a damaged image gives no icon, never a crash; a sound image and
// an SVG drawing give theirs.
TEST_F(ToolbarTest, IconFilesAreReadByTheBoundedReaders)
{
    std::vector<std::filesystem::path> broken;
    for (const auto &entry : std::filesystem::directory_iterator(ZOL_GRAPHICS_BROKEN_IMAGES))
        broken.push_back(entry.path());
    // Guards the loops below: with an empty directory they would check nothing and still pass.
    ASSERT_GE(broken.size(), 8u);
    auto nameOf = [](const std::filesystem::path &file) {
        return "zp_tb_broken_" + file.filename().string();
    };
    for (const std::filesystem::path &file : broken)
        folder.addFile(nameOf(file), file_contents(file.string()));
    // A 6 by 4 picture with one red pixel at (1, 1). Size and pixel are both compared after
    // loading, so an icon that loads with the wrong content is noticed as well.
    juce::Image picture(juce::Image::ARGB, 6, 4, true);
    picture.setPixelAt(1, 1, juce::Colours::red);
    juce::MemoryOutputStream png;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, png));
    folder.addFile("zp_tb_sound.png", std::string(static_cast<const char *>(png.getData()),
                                                  png.getDataSize()));
    // The search list reads the folder again for the files written since it was added.
    path_removepath(path);
    // Leaving and rejoining the list is what makes the files added above visible to the lookup.
    path_addpath(path, 0, 0);
    for (const std::filesystem::path &file : broken) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = nameOf(file);
        char found[ZOL_PATH_MAX];
        string_copywhole(found, sizeof found, name.c_str());
        int16_t at = 0;
        t_fourcc type = 0;
        // loadIcon() gives nullptr both for a file it cannot find and for one it refuses. Proving
        // first that the search list finds the file pins the nullptr below on the damaged content.
        ASSERT_EQ(0, locatefile_extended(found, &at, &type, nullptr, 0)) << "on the search list";
        EXPECT_EQ(nullptr, PatcherToolbarItemComponent::loadIcon(gensym(name.c_str())));
    }
    std::unique_ptr<juce::Drawable> icon =
        PatcherToolbarItemComponent::loadIcon(gensym("zp_tb_sound.png"));
    auto *image = dynamic_cast<juce::DrawableImage *>(icon.get());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(6, image->getImage().getWidth());
    EXPECT_EQ(juce::Colours::red.getARGB(), image->getImage().getPixelAt(1, 1).getARGB());
    EXPECT_NE(nullptr, PatcherToolbarItemComponent::loadIcon(gensym("zp_tb_icon.svg")));
}

TEST_F(ToolbarTest, EachEdgeGetsTheToolbarItsGroupOrNameGives)
{
    struct Case {
        const char *set;
        std::vector<int> counts;  // items of edges 0 to 3
    };
    // Counts follow from the definitions. The left toolbar names 6 entries and gets 2 margins, so
    // 8; the right one names 3, so 5. A group without "lefttoolbar" leaves edge 2 empty. A name
    // that is a toolbar and not a group goes on edge 0 alone, and an unknown name fills nothing.
    const Case cases[] = {
        {"patchereditor", {3, 5, 8, 5}},  // vertical toolbars: a margin at each end
        {"zp_tb_noleft", {3, 5, 0, 5}},
        {"zp_tb_bottom", {3, 0, 0, 0}},
        {"zp_tb_unknown", {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        View view(c.set);
        make(view);
        for (int edge = 0; edge < 4; ++edge) {
            SCOPED_TRACE(edge);
            PatcherToolbarComponent *t = frame->getToolbar(edge);
            EXPECT_EQ(c.counts[static_cast<size_t>(edge)], t->getNumItems());
            // A toolbar without items has no pin, so code that uses getPin() has to allow for
            // nullptr.
            EXPECT_EQ(c.counts[static_cast<size_t>(edge)] > 0, t->getPin() != nullptr);
        }
        // The view is a local of this loop, so the frame built over it is destroyed first.
        frame.reset();
    }
}

TEST_F(ToolbarTest, AVerticalDefinitionGivesMarginsSpacersAndPositions)
{
    View view("patchereditor");
    make(view);
    PatcherToolbarComponent *left = frame->getToolbar(2);
    juce::Array<int> defaults, all;
    left->getFactory()->getDefaultItemSet(defaults);
    left->getFactory()->getAllToolbarItemIds(all);
    // A command's identifier is its place in the definition, counted from 1 with the spacers
    // included. For a, "-", b, ":", "--", c the commands get 1, 3 and 6; "-" becomes -1, ":"
    // becomes -100 and "--" becomes -3. The margin, -101, is added at both ends.
    EXPECT_EQ(std::vector<int>({-101, 1, -1, 3, -100, -3, 6, -101}),
              std::vector<int>(defaults.begin(), defaults.end()));
    // The full set lists the commands first and then each kind of spacer once, so its order and
    // length differ from the default set's.
    EXPECT_EQ(std::vector<int>({1, 3, 6, -1, -3, -100, -101}), std::vector<int>(all.begin(), all.end()));
    EXPECT_EQ(std::vector<int>(defaults.begin(), defaults.end()), ids(left));
    // The horizontal bottom toolbar has no margins.
    EXPECT_EQ(std::vector<int>({1, 2, 3}), ids(frame->getToolbar(0)));
}

// Sizes.

TEST_F(ToolbarTest, ItemLengthsFollowTheirKind)
{
    View view("patchereditor");
    make(view);
    struct Case {
        int edge;
        int id;
        int preferred, minimum, maximum;
    };
    const int t = PatcherToolbarComponent::thickness;
    // Adding 2 before the division rounds to the nearest whole number: for a thickness of 34, 34 /
    // 4 is 8.5 and (34 + 2) / 4 gives 9, where plain integer division would give 8.
    const int quarter = (t + 2) / 4;  // t / 4 to the nearest
    // Each row names an item by edge and identifier. The control is fourth in the top definition,
    // hence 4; its "length" of 60 serves as both preferred and maximum, and its "minlength" of 40
    // as minimum. The margin has one fixed length, so all three values agree.
    const Case cases[] = {
        {0, 1, 34, 27, 37},
        {0, 2, 29, 27, 37},
        {1, 4, 60, 40, 60},                                   // a control's own lengths
        {1, -100, quarter, std::min(quarter, 4), quarter},    // ":"
        {2, -101, t, t, t},                                   // the margin
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        PatcherToolbarComponent *bar = frame->getToolbar(c.edge);
        juce::ToolbarItemComponent *found = nullptr;
        // An identifier can occur more than once, as the margin does at both ends; the last match
        // is taken, and either would do.
        for (int i = 0; i < bar->getNumItems(); ++i)
            if (bar->getItemComponent(i)->getItemId() == c.id) found = bar->getItemComponent(i);
        ASSERT_NE(nullptr, found);
        int p = 0, mn = 0, mx = 0;
        // The result tells the toolbar whether to show the item at all; false would leave it out,
        // whatever the three lengths say.
        EXPECT_TRUE(found->getToolbarItemSizes(t, bar->isVertical(), p, mn, mx));
        EXPECT_EQ(c.preferred, p);
        EXPECT_EQ(c.minimum, mn);
        EXPECT_EQ(c.maximum, mx);
    }
}

TEST_F(ToolbarTest, AnEntryTheViewHidesIsLeftOut)
{
    View view("patchereditor");
    // Set before the frame is built, so the first layout already finds the answer.
    view.hidden = {"zp_tb_b"};
    make(view);
    frame->setToolbarMode(1, false);
    frame->relayout(0);
    PatcherToolbarComponent *bottom = frame->getToolbar(0);
    // The toolkit also hides items for which a toolbar has no room. The width check makes sure
    // that an invisible item below is down to the view's answer.
    ASSERT_GT(bottom->getWidth(), 100);
    EXPECT_FALSE(item(0, "zp_tb_b")->isVisible());
    EXPECT_TRUE(item(0, "zp_tb_a")->isVisible());
    EXPECT_TRUE(item(0, "zp_tb_c")->isVisible());
}

// A view without the question hides nothing.
TEST_F(ToolbarTest, AViewThatDoesNotSayWhatItShowsShowsEveryEntry)
{
    View view("patchereditor", true, quiet_view_class());
    make(view);
    frame->setToolbarMode(1, false);
    frame->relayout(0);
    // Without enough room an item could be invisible for a reason that has nothing to do with the
    // view.
    ASSERT_GT(frame->getToolbar(0)->getWidth(), 100);
    const int t = PatcherToolbarComponent::thickness;
    for (const char *name : {"zp_tb_a", "zp_tb_b", "zp_tb_c"}) {
        SCOPED_TRACE(name);
        PatcherToolbarItemComponent *entry = item(0, name);
        ASSERT_NE(nullptr, entry);
        int p = 0, mn = 0, mx = 0;
        EXPECT_TRUE(entry->getToolbarItemSizes(t, false, p, mn, mx));
        EXPECT_TRUE(entry->isVisible());
    }
}

// States.

TEST_F(ToolbarTest, ItemStatesFollowTheWindowAndTheReceiver)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    // Set before the window is active: the toggle state read at the end has to come through the
    // later updates.
    jmenu_command_setstate(gensym("zp_tb_b"), 1);
    frame->getToolbar(0)->updateItemStates();
    for (const char *name : {"zp_tb_a", "zp_tb_b", "zp_tb_c"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(item(0, name)->isEnabled());  // no active window
    }
    ASSERT_TRUE(activeWindow());
    struct Case {
        t_ptr_int answer;
        bool enabled;
    };
    // Only the answer 0 disables. Both -1, which stands for no answer, and 5, which is neither 0
    // nor 1, leave the item enabled, so the check must not be written as a comparison with 1.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{-1, true}, Case{5, true}}) {
        SCOPED_TRACE(c.answer);
        recorder.self->enable = c.answer;
        frame->getToolbar(0)->updateItemStates();
        EXPECT_EQ(c.enabled, item(0, "zp_tb_a")->isEnabled());
    }
    EXPECT_TRUE(item(0, "zp_tb_b")->getToggleState());
    EXPECT_FALSE(item(0, "zp_tb_a")->getToggleState());
    // The state belongs to the command and not to this frame, so it is put back for whatever uses
    // the command next.
    jmenu_command_setstate(gensym("zp_tb_b"), 0);
}

TEST_F(ToolbarTest, ASilentReceiverLeavesItemsEnabled)
{
    View view("patchereditor");
    make(view);
    // This receiver is bound to the symbol but has no "updatecommand" method; the missing answer
    // must count as enabled.
    Recorder recorder(false);
    ASSERT_TRUE(activeWindow());
    frame->getToolbar(0)->updateItemStates();
    EXPECT_TRUE(item(0, "zp_tb_a")->isEnabled());
}

TEST_F(ToolbarTest, StatesWaitWhileThePatcherHasAnEditOpen)
{
    View view("patchereditor");
    view.x->patcher = patcher();
    make(view);
    Recorder recorder;
    ASSERT_TRUE(activeWindow());
    PatcherToolbarComponent *bottom = frame->getToolbar(0);
    bottom->setVisible(false);  // an update of a hidden toolbar refreshes its states
    recorder.self->enable = 0;
    bottom->updateVisibility();
    // Proves that updateVisibility() does refresh the states on this hidden toolbar. Without that,
    // the unchanged state seen during the open edit below would show nothing.
    ASSERT_FALSE(item(0, "zp_tb_a")->isEnabled());
    t_object *controller = jpatcher_get_controller(view.x->patcher);
    ASSERT_NE(nullptr, controller);
    // The receiver now answers the opposite of what the item shows, so a refresh at the wrong
    // moment becomes visible as an enabled item.
    recorder.self->enable = 1;
    object_method(controller, gensym("begintransaction"), "drag");
    bottom->updateVisibility();
    EXPECT_FALSE(item(0, "zp_tb_a")->isEnabled()) << "refreshed while an edit was open";
    object_method(controller, gensym("endtransaction"));
    bottom->updateVisibility();
    EXPECT_TRUE(item(0, "zp_tb_a")->isEnabled());
}

// Pinning.

TEST_F(ToolbarTest, TheInitialPinComesFromThePatcher)
{
    struct Case {
        const char *name;
        long left;     // "lefttoolbarpinned"
        long lastSave; // "toolbars_unpinned_last_save"
        bool leftPinned, topPinned;
    };
    // A "lefttoolbarpinned" of 1 or 2 settles the left toolbar by itself: with 1 it is pinned
    // although 15 has its bit set. At 0 the saved mask decides, where bit 1 stands for the left
    // toolbar and bit 2 for the top one, and a set bit means unpinned. So 0 with mask 2 gives left
    // pinned, top unpinned.
    const Case cases[] = {
        {"pinned", 1, 15, true, false},
        {"unpinned", 2, 0, false, true},
        {"left bit", 0, 1, false, true},
        {"top bit", 0, 2, true, false},
        {"nothing", 0, 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View view("patchereditor");
        t_object *p = patcher();
        object_attr_setlong(p, gensym("lefttoolbarpinned"), c.left);
        object_attr_setlong(p, gensym("toolbars_unpinned_last_save"), c.lastSave);
        // The attributes are set and the patcher is on the view before the frame is built, because
        // the initial pins are read from there.
        view.x->patcher = p;
        make(view);
        EXPECT_EQ(c.leftPinned, frame->getToolbar(2)->isPinned());
        EXPECT_EQ(c.topPinned, frame->getToolbar(1)->isPinned());
        frame.reset();
    }
}

// Sends the press straight to the pin, so no active window is needed. There is no release: the pin
// acts on the press. The toolbar must have items, since an empty one has no pin to press.
void pressPin(PatcherToolbarComponent *t, bool alt)
{
    PatcherToolbarPinComponent *pin = t->getPin();
    const juce::Point<float> at = pin->getLocalBounds().getCentre().toFloat();
    const int mods = juce::ModifierKeys::leftButtonModifier | (alt ? juce::ModifierKeys::altModifier : 0);
    pin->mouseDown(gui_events::still_event(pin, at, juce::ModifierKeys(mods), 1.0f,
                                           juce::Time::getCurrentTime(), 1));
}

TEST_F(ToolbarTest, AltOnThePinUnpinsAllAndPinsAllAgain)
{
    View view("patchereditor");
    make(view);
    ASSERT_EQ(2, frame->getToolbarMode());
    auto pins = [this] {
        std::vector<bool> out;
        for (int e = 0; e < 4; ++e) out.push_back(frame->getToolbar(e)->isPinned());
        return out;
    };
    // One Alt press on any pin acts on all four edges: with toolbars pinned it unpins them all,
    // and with none pinned it pins them all. A plain press afterwards changes its own toolbar
    // only. The vectors are in edge order, so the bottom toolbar is the first value.
    pressPin(frame->getToolbar(1), true);
    EXPECT_EQ(std::vector<bool>({false, false, false, false}), pins());
    pressPin(frame->getToolbar(1), true);
    EXPECT_EQ(std::vector<bool>({true, true, true, true}), pins());
    pressPin(frame->getToolbar(0), false);
    EXPECT_EQ(std::vector<bool>({false, true, true, true}), pins());
}

TEST_F(ToolbarTest, ThePinShowsOnlyWhileTheMouseIsInside)
{
    View view("patchereditor");
    make(view);
    frame->relayout(0);
    PatcherToolbarComponent *top = frame->getToolbar(1);
    PatcherToolbarPinComponent *pin = top->getPin();
    ASSERT_NE(nullptr, pin);
    // The pin is 14 by 7 and sits flush with the top toolbar's lower edge, the side that faces the
    // canvas.
    EXPECT_EQ(top->getHeight() - 7, pin->getY());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 14, 7), pin->getLocalBounds());
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside);
        top->setMouseInside(inside);
        // The snapshot paints the component into an image that starts out transparent, so it works
        // without a window, and an alpha above 0 means that the pin drew something.
        const juce::Image picture = pin->createComponentSnapshot(pin->getLocalBounds(), true, 1.0f);
        // The triangle's middle: transparent when the mouse is away.
        EXPECT_EQ(inside, picture.getPixelAt(7, 5).getAlpha() > 0);
    }
}

TEST_F(ToolbarTest, ThePinCaptionSaysWhatAClickDoes)
{
    View view("patchereditor");
    make(view);
    frame->relayout(0);
    PatcherToolbarComponent *top = frame->getToolbar(1);
    PatcherToolbarPinComponent *pin = top->getPin();
    const juce::MouseEvent enter =
        gui_events::still_event(pin, {1, 1}, {}, 1.0f, juce::Time::getCurrentTime(), 0);
    // The caption names the action and not the state. The toolbar starts pinned, so the first pass
    // expects "Unpin toolbar"; the press at the end of the pass flips the pin, and the second pass
    // expects "Pin toolbar".
    for (const char *expected : {"Unpin toolbar", "Pin toolbar"}) {
        pin->mouseEnter(enter);
        ASSERT_NE(nullptr, pin->getCaption());
        EXPECT_EQ(juce::String(expected), pin->getCaption()->getText());
        pin->mouseExit(enter);
        EXPECT_EQ(nullptr, pin->getCaption());
        pressPin(top, false);
    }
}

// Reveal and hide.

TEST_F(ToolbarTest, UnpinnedToolbarsSlideToTheirTargets)
{
    View view("patchereditor");
    make(view);
    frame->relayout(0);
    const juce::Rectangle<int> a = frame->getToolbarArea();
    struct Case {
        int edge;
        juce::Rectangle<int> shown, hidden;
    };
    // Shown and hidden bounds have the same size and differ by one thickness of 34 across the
    // edge, so a slide moves a toolbar without resizing it. In an area from y 0 to 400 the bottom
    // toolbar stands at 366 when shown and at 400 when hidden.
    const Case cases[] = {
        {0, {a.getX(), a.getBottom() - 34, a.getWidth(), 34}, {a.getX(), a.getBottom(), a.getWidth(), 34}},
        {1, {a.getX(), a.getY(), a.getWidth(), 34}, {a.getX(), a.getY() - 34, a.getWidth(), 34}},
        {2, {a.getX(), a.getY(), 34, a.getHeight()}, {a.getX() - 34, a.getY(), 34, a.getHeight()}},
        {3, {a.getRight() - 34, a.getY(), 34, a.getHeight()}, {a.getRight(), a.getY(), 34, a.getHeight()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edge);
        PatcherToolbarComponent *t = frame->getToolbar(c.edge);
        EXPECT_EQ(c.shown, t->getTargetBounds(true));
        EXPECT_EQ(c.hidden, t->getTargetBounds(false));
    }
}

TEST_F(ToolbarTest, TheRevealZoneWaitsAndRefusesAHeldButton)
{
    View view("patchereditor");
    make(view);
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    PatcherToolbarComponent *left = frame->getToolbar(2);
    left->setPinned(false, true);
    // Unpinning may start a slide. Ending it and setting the hidden bounds by hand gives the
    // checks below a known start, with the toolbar fully out of view.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    left->setBounds(left->getTargetBounds(false));
    auto *listener = left->getPatcherListener();
    const juce::Rectangle<int> zone = listener->getRevealZone();
    ASSERT_FALSE(zone.isEmpty());
    const juce::Point<int> inside = zone.getCentre();
    // The second argument says whether the left button is held: someone dragging across the edge
    // must not bring the toolbar in.
    listener->trackMouse(inside, true);
    EXPECT_FALSE(listener->isTimerRunning());  // held left button
    listener->trackMouse(zone.getBottomRight() + juce::Point<int>(50, 50), false);
    EXPECT_FALSE(listener->isTimerRunning());  // outside while hidden
    listener->trackMouse(inside, false);
    EXPECT_TRUE(listener->isTimerRunning());
    // One timer serves both directions; isRevealPending() tells whether it will show the toolbar
    // or hide it.
    EXPECT_TRUE(listener->isRevealPending());
    EXPECT_FALSE(left->isShown());  // not before the delay
    // Otherwise the pending reveal could fire during the waiting further down and show the toolbar
    // when a hide is expected.
    listener->stopTimer();
    // Leaving a shown toolbar hides it once the delay has passed (not while it slides).
    left->slideIn();
    ASSERT_TRUE(left->isShown());
    listener->trackMouse(zone.getBottomRight() + juce::Point<int>(50, 50), false);
    EXPECT_FALSE(listener->isTimerRunning());
    // While the slide runs, leaving the zone starts no timer. Ending the slide lets the same mouse
    // position count, and the timer that then starts is for hiding.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    listener->trackMouse(zone.getBottomRight() + juce::Point<int>(50, 50), false);
    EXPECT_TRUE(listener->isTimerRunning());
    EXPECT_FALSE(listener->isRevealPending());
    EXPECT_TRUE(gui_wait::waitFor([left] { return !left->isShown(); }));
    // A hold keeps a shown toolbar on screen.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    left->slideIn();
    ASSERT_TRUE(left->isShown());
    // hideIfUnneeded() does nothing while a hold is taken, so each takeHold() needs its
    // releaseHold() or the toolbar stays on screen.
    left->takeHold();
    left->hideIfUnneeded();
    EXPECT_TRUE(left->isShown());
    left->releaseHold();
    left->hideIfUnneeded();
    // isShown() changes with the decision to hide, so it can be read at once, without waiting for
    // the slide to end.
    EXPECT_FALSE(left->isShown());
}

// Customisation.

TEST_F(ToolbarTest, NoMenuWithNothingToRemoveOrAddOrForAnotherOwner)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    t_object *p = patcher();
    view.x->patcher = p;
    // The permanent entry, with nothing to add: no menu, nothing sent, nothing rebuilt.
    PatcherToolbarItemComponent *permanent = item(0, "zp_tb_a");
    // "zp_tb_a" is in the "permanent" command group, so it cannot be removed, and the view hides
    // nothing that could be added back. An unchanged item pointer afterwards shows that the
    // toolbar was not rebuilt.
    frame->getToolbar(0)->showCustomiseMenu({10, 10}, permanent);
    EXPECT_EQ(permanent, item(0, "zp_tb_a"));
    // A view owned by another class's object gets no menu even for a removable entry.
    view.x->owner = p;
    PatcherToolbarItemComponent *other = item(0, "zp_tb_b");
    frame->getToolbar(0)->showCustomiseMenu({10, 10}, other);
    EXPECT_EQ(other, item(0, "zp_tb_b"));
    EXPECT_TRUE(recorder.heard.empty());
}

using HangGuard = MenuHangGuard;

TEST_F(ToolbarTest, TheCustomisationMenuTellsThePatcherAndRebuilds)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    // The recorder takes the patcher's place because its class has the "excludetoolbaritem" and
    // "includetoolbaritem" methods.
    view.x->patcher = &recorder.self->ob;  // the patcher hears what the menu sends
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    const int down = juce::KeyPress::downKey, enter = juce::KeyPress::returnKey;
    struct Case {
        const char *name;
        const char *clicked;
        std::vector<std::string> hidden;
        std::vector<int> keys;
        std::vector<std::string> heard;
    };
    // Keys walk the open menu: down selects its first entry and return runs it. For a removable
    // item that entry is its removal. For the permanent "zp_tb_a" it is the addition of "zp_tb_c",
    // which the view reports as hidden. Escape closes the menu and must send nothing.
    const Case cases[] = {
        {"remove", "zp_tb_b", {}, {down, enter}, {"excludetoolbaritem zp_tb_b"}},
        {"add beside a permanent entry", "zp_tb_a", {"zp_tb_c"}, {down, enter},
         {"includetoolbaritem zp_tb_c"}},
        {"dismissed", "zp_tb_b", {}, {juce::KeyPress::escapeKey}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.hidden = c.hidden;
        recorder.heard.clear();
        PatcherToolbarItemComponent *target = item(0, c.clicked);
        ASSERT_NE(nullptr, target);
        // A SafePointer turns null when its component is deleted, which is how the rebuild is
        // detected below.
        juce::Component::SafePointer<juce::Component> old(target);
        // The callback holds a reference to the local ran, so it must not act once this pass is
        // over. The flag is shared and cleared after the menu call; a callback that arrives late
        // sees false and returns.
        auto armed = std::make_shared<bool>(true);
        bool ran = false;
        const std::vector<int> keys = c.keys;
        // Queued before the menu opens, because showCustomiseMenu() does not return until the menu
        // is closed. The menu's own message loop delivers this callback, which then finds the
        // popup as the current modal component and presses the keys on it.
        juce::MessageManager::callAsync([armed, &ran, keys] {
            if (!*armed) return;
            ran = true;
            juce::Component *popup = juce::Component::getCurrentlyModalComponent();
            if (juce::ComponentPeer *peer = popup ? popup->getPeer() : nullptr)
                for (int key : keys) peer->handleKeyPress(key, 0);
        });
        {
            HangGuard guard;
            frame->getToolbar(0)->showCustomiseMenu(target->getScreenBounds().getCentre(), target);
        }
        *armed = false;
        // Without this a menu that did not open would pass as a dismissed one.
        EXPECT_TRUE(ran);
        EXPECT_EQ(c.heard, recorder.heard);
        // A change rebuilds the items; a dismissed menu leaves them.
        EXPECT_EQ(c.heard.empty(), old != nullptr);
    }
    // The recorder is declared after the view and so destroyed before it; the view must not keep
    // the address of its receiver.
    view.x->patcher = nullptr;
}

// Buttons.

void clickItem(juce::Component *c)
{
    // Press and release at the same point and with the same time, so a press-and-hold item sees a
    // quick click. On an item whose menu opens on the press, mouseDown() returns only after the
    // menu has closed.
    const juce::Point<float> at = c->getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    c->mouseDown(gui_events::still_event(c, at, juce::ModifierKeys::leftButtonModifier, 1.0f, now, 1));
    c->mouseUp(gui_events::still_event(c, at, {}, 1.0f, now, 1));
}

TEST_F(ToolbarTest, AClickRunsTheCommandOrSaysThereIsNone)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    frame->getToolbar(0)->updateItemStates();
    struct Case {
        int edge;
        const char *name;
        std::vector<std::string> heard;
        size_t complaints;
        bool byMouse = false;
    };
    // A command runs with the identifier of its menu item.
    auto sent = [](const char *name) {
        return std::vector<std::string>{std::string(name) + " " +
                                        std::to_string(jcommand_lookup(gensym(name))->itemid)};
    };
    // "zp_tb_nothing" is named by the right toolbar but defined nowhere, so it gets an item
    // without a command: a click sends nothing and writes one line to the console.
    // "zp_tb_holdmenu" has "zp_tb_e" as its default command, and a quick click runs that in place
    // of opening the menu.
    const Case cases[] = {
        {0, "zp_tb_a", sent("zp_tb_a"), 0},
        {0, "zp_tb_c", sent("zp_tb_c"), 0},
        {3, "zp_tb_nothing", {}, 1},
        {3, "zp_tb_holdmenu", sent("zp_tb_e"), 0, true},  // a quick click on a press-and-hold menu
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.heard.clear();
        ConsoleCapture console;
        PatcherToolbarItemComponent *button = item(c.edge, c.name);
        ASSERT_NE(nullptr, button);
        // Only the bottom toolbar's states were refreshed above, so the items on the right edge
        // are enabled by hand; a disabled item would ignore the click.
        button->setEnabled(true);
        if (c.byMouse) clickItem(button);
        else button->clicked();
        EXPECT_EQ(c.heard, recorder.heard);
        EXPECT_EQ(c.complaints, console.count("click, but no command object!"));
    }
}

// What a menu showed while it was open.
struct SeenOpen {
    // Stays false when the callback did not run, which tells a menu that did not open from one
    // that opened empty.
    bool ran = false;
    bool menuOpen = false;
    bool buttonOn = false;
    int32_t commandState = 0;
    std::vector<std::string> texts;  // the menu's items, disabled ones marked with a leading '~'
};

// The menu's items as the test reads them: text, with a '~' for a disabled one.
std::vector<std::string> item_texts(t_jmenu *menu)
{
    // Separators and other kinds of item are left out, so positions in the result count command
    // items only.
    std::vector<std::string> out;
    for (t_jmenuitem *i : menu->items)
        if (i->kind == JMENUITEM_COMMAND) out.push_back((i->enabled ? "" : "~") + jmenu_plaintext(i->text.c_str()));
    return out;
}

// The identifier the command's item in the menu runs with.
int32_t item_id(t_jmenu *menu, const char *command)
{
    // A command's item in a menu has an identifier of its own, which the message carries when the
    // choice comes from that menu. A click on a toolbar button sends the command's itemid instead.
    // The first item with the command is used, and -1 means the menu has none.
    for (t_jmenuitem *i : menu->items)
        if (i->kind == JMENUITEM_COMMAND && i->command == jcommand_lookup(gensym(command))) return i->id;
    return -1;
}

// Once the item's menu is up: notes what it shows, then presses the keys on it.
void whenOpen(PatcherToolbarItemComponent *button, std::shared_ptr<bool> armed, SeenOpen &seen,
              std::vector<int> keys)
{
    // Call this before the action that opens the menu, since that action blocks until the menu
    // closes. The button is held weakly because the callback runs later. seen is captured by
    // reference, so the caller has to clear armed before seen goes out of scope.
    juce::Component::SafePointer<PatcherToolbarItemComponent> b(button);
    juce::MessageManager::callAsync([b, armed, &seen, keys] {
        if (!*armed || !b) return;
        // What the menu shows is noted before the keys are pressed, because return or escape
        // closes the menu and puts the button and command states back.
        seen.ran = true;
        seen.menuOpen = b->isMenuOpen();
        seen.buttonOn = b->getToggleState();
        seen.commandState = b->getEntry()->command ? b->getEntry()->command->state : -1;
        seen.texts = item_texts(toolbaritem_menu(b->getEntry()));
        juce::Component *popup = juce::Component::getCurrentlyModalComponent();
        if (juce::ComponentPeer *peer = popup ? popup->getPeer() : nullptr)
            for (int key : keys) peer->handleKeyPress(key, 0);
    });
}

TEST_F(ToolbarTest, AMenuItemOpensOnPressRefreshedForTheViewAndRunsTheChoice)
{
    View view("zp_tb_menubar");
    make(view);
    Recorder recorder;
    // Greying comes from the receiver's answer for this one command; "updatecommand" still answers
    // 1 for the others.
    recorder.self->disabled = gensym("zp_tb_b");  // the view's receiver greys Beta
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    PatcherToolbarItemComponent *button = item(0, "zp_tb_plainmenu");
    ASSERT_NE(nullptr, button);
    t_jmenu *menu = toolbaritem_menu(button->getEntry());
    ASSERT_NE(nullptr, menu);
    // Beta starts enabled: only the refresh for the view greys it.
    jmenu_command_enable(gensym("zp_tb_b"), 1);
    const int down = juce::KeyPress::downKey, enter = juce::KeyPress::returnKey;
    struct Case {
        const char *name;
        std::vector<int> keys;
        const char *chosen;  // the command expected to run; nullptr for none
    };
    // The menu reads Alpha, greyed Beta, then the filled item. Moving down skips disabled entries,
    // so two downs land on the filled item and not on Beta.
    const Case cases[] = {
        {"the first item", {down, enter}, "zp_tb_a"},
        {"past the greyed one to the filled one", {down, down, enter}, "zp_tb_list"},
        {"dismissed", {juce::KeyPress::escapeKey}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.heard.clear();
        button->setEnabled(true);
        // Taken just before the opening, since fills() counts over the view's whole life.
        const int fillsBefore = view.fills();
        SeenOpen seen;
        auto armed = std::make_shared<bool>(true);
        whenOpen(button, armed, seen, c.keys);
        {
            HangGuard guard;
            clickItem(button);  // the menu opens on the press, inside it
        }
        *armed = false;
        ASSERT_TRUE(seen.ran);
        EXPECT_TRUE(seen.menuOpen);
        EXPECT_TRUE(seen.buttonOn);  // shows on while open
        EXPECT_EQ(1, seen.commandState);
        // Filled again for this opening only, with Beta greyed for the view.
        EXPECT_EQ(fillsBefore + 1, view.fills());
        const std::vector<std::string> shown = {"Alpha", "~Beta", "Fill " + std::to_string(view.fills())};
        EXPECT_EQ(shown, seen.texts);
        // Closed: off again, and only the choice ran, once, with its own item.
        EXPECT_FALSE(button->isMenuOpen());
        EXPECT_EQ(0, button->getEntry()->command->state);
        EXPECT_FALSE(button->getToggleState());
        // A plain choice is heard as name and item identifier, such as "zp_tb_a 7" if its
        // identifier were 7. The filled item adds its text before the identifier and its place
        // after it: with one fill so far and the same identifier, "zp_tb_list Fill 1 7 0". A
        // dismissed menu leaves the list empty.
        std::vector<std::string> expected;
        // An enumerated item also sends its text and its place among the filled items.
        const std::string filled = c.chosen && std::string(c.chosen) == "zp_tb_list" ? " " + shown[2] : "";
        const std::string place = filled.empty() ? "" : " 0";
        if (c.chosen)
            expected.push_back(std::string(c.chosen) + filled + " " +
                               std::to_string(item_id(menu, c.chosen)) + place);
        EXPECT_EQ(expected, recorder.heard);
    }
}

// A left press on the item, or its release.
void pressItem(juce::Component *c, bool down)
{
    // Press and release are separate calls, so a test can let the hold's time run out between
    // them, which clickItem() cannot do.
    const juce::Point<float> at = c->getLocalBounds().getCentre().toFloat();
    const juce::MouseEvent e = gui_events::still_event(
        c, at, juce::ModifierKeys(down ? juce::ModifierKeys::leftButtonModifier : 0), 1.0f,
        juce::Time::getCurrentTime(), 1);
    if (down) c->mouseDown(e);
    else c->mouseUp(e);
}

TEST_F(ToolbarTest, HoldingAPressAndHoldItemOpensItsMenuAndTheReleaseRunsNothing)
{
    View view("zp_tb_menubar");
    make(view);
    Recorder recorder;
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    PatcherToolbarItemComponent *button = item(0, "zp_tb_quietmenu");
    ASSERT_NE(nullptr, button);
    t_jmenu *menu = toolbaritem_menu(button->getEntry());
    ASSERT_NE(nullptr, menu);
    auto sent = [](const char *name, int32_t id) {
        return std::vector<std::string>{std::string(name) + " " + std::to_string(id)};
    };
    const int down = juce::KeyPress::downKey, enter = juce::KeyPress::returnKey;
    struct Case {
        const char *name;
        bool held;  // the hold's timer fires before the release
        std::vector<int> keys;
        std::vector<std::string> heard;
    };
    // A hold that opened the menu uses up the gesture: the release afterwards must not run the
    // default command, even when the menu was dismissed. A choice carries the identifier of the
    // menu's item, the quick release that of the default command "zp_tb_e".
    const Case cases[] = {
        {"held, then dismissed", true, {juce::KeyPress::escapeKey}, {}},
        {"held, then a choice", true, {down, enter}, sent("zp_tb_a", item_id(menu, "zp_tb_a"))},
        {"released at once", false, {}, sent("zp_tb_e", jcommand_lookup(gensym("zp_tb_e"))->itemid)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.heard.clear();
        button->setEnabled(true);
        pressItem(button, true);
        // The press only starts the hold: no menu, nothing run.
        EXPECT_TRUE(button->isTimerRunning());
        // The timer must be set for 600 milliseconds. The test does not wait for it but calls
        // timerCallback() itself.
        EXPECT_EQ(600, button->getTimerInterval());
        EXPECT_FALSE(button->isMenuOpen());
        EXPECT_TRUE(recorder.heard.empty());
        SeenOpen seen;
        auto armed = std::make_shared<bool>(true);
        if (c.held) {
            // Queued first, because timerCallback() opens the menu and returns only when it is
            // closed.
            whenOpen(button, armed, seen, c.keys);
            HangGuard guard;
            button->timerCallback();  // the hold's time is up
        }
        *armed = false;
        EXPECT_EQ(c.held, seen.ran);
        EXPECT_EQ(c.held, seen.menuOpen);
        if (c.held) {
            EXPECT_FALSE(button->isTimerRunning());
        }
        pressItem(button, false);
        EXPECT_EQ(c.heard, recorder.heard);
        EXPECT_FALSE(button->isMenuOpen());
        // A hold whose time comes after the release opens nothing and runs nothing.
        if (!c.held) {
            SeenOpen late;
            auto lateArmed = std::make_shared<bool>(true);
            // If no menu opens, no message loop runs here and this callback is still waiting when
            // the flag is cleared; it then returns without touching late, which is gone by the
            // time it is delivered.
            whenOpen(button, lateArmed, late, {juce::KeyPress::escapeKey});
            {
                HangGuard guard;
                button->timerCallback();
            }
            *lateArmed = false;
            EXPECT_FALSE(late.ran && late.menuOpen);
            EXPECT_EQ(c.heard, recorder.heard);
        }
        EXPECT_FALSE(button->isTimerRunning());
    }
}

TEST_F(ToolbarTest, DraggingADraggableItemStartsADragWithASmallImageOfIt)
{
    View view("zp_tb_menubar");
    make(view);
    Recorder recorder;
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    PatcherToolbarItemComponent *button = item(0, "zp_tb_e");
    ASSERT_NE(nullptr, button);
    button->setEnabled(true);
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(button);
    // The drag image becomes a child of the container, so the container must be a component as
    // well, and its number of children shows whether the image was added.
    auto *holder = dynamic_cast<juce::Component *>(container);
    ASSERT_NE(nullptr, holder);
    const int childrenBefore = holder->getNumChildComponents();
    juce::ComponentPeer *peer = window->getPeer();
    ASSERT_NE(nullptr, peer);
    // Through the window's own mouse: press on the item, then move off by more than a click allows.
    const juce::Point<float> start = peer->globalToLocal(button->getScreenBounds().getCentre().toFloat());
    const juce::Point<float> away = start + juce::Point<float>(20.0f, -30.0f);
    auto mouse = [peer](juce::Point<float> at, bool down) {
        const auto mods = juce::ModifierKeys(down ? juce::ModifierKeys::leftButtonModifier : 0);
        // The toolkit keeps the current modifiers in a global as well as in each event. Both are
        // set alike, as they would be with real input.
        juce::ModifierKeys::currentModifiers = mods;
        gui_events::send_mouse(*peer, at, mods, juce::MouseInputSource::defaultPressure,
                               juce::Time::currentTimeMillis());
    };
    // A move without a button puts the mouse over the item before the press. The press alone must
    // not start a drag; the move by 20 and -30, about 36 pixels, does.
    mouse(start, false);
    mouse(start, true);
    EXPECT_FALSE(container->isDragAndDropActive());
    mouse(away, true);
    ASSERT_TRUE(container->isDragAndDropActive());
    EXPECT_EQ(button->createDragDescription(), container->getCurrentDragDescription().toString());
    // The image the drag shows is the container's new child, 24 pixels square.
    ASSERT_EQ(childrenBefore + 1, holder->getNumChildComponents());
    juce::Component *image = holder->getChildComponent(holder->getNumChildComponents() - 1);
    EXPECT_EQ(24, image->getWidth());
    EXPECT_EQ(24, image->getHeight());
    // Its corner, outside the icon, is the drag's grey at nine tenths opacity.
    const juce::Colour corner = image->createComponentSnapshot(image->getLocalBounds()).getPixelAt(1, 1);
    EXPECT_NEAR(0x53, corner.getRed(), 3);
    EXPECT_NEAR(0x58, corner.getGreen(), 3);
    EXPECT_NEAR(0x5f, corner.getBlue(), 3);
    // Nine tenths of 255 is 229.5, which no pixel can hold exactly. The margin of 3 covers that
    // and the rounding of colours in a partly transparent image.
    EXPECT_NEAR(0.9f * 255.0f, corner.getAlpha(), 3.0f);
    // Dropped outside the icon: the release clicks nothing.
    mouse(away, false);
    // The container ends the drag some time after the release, so the message loop is run until it
    // has.
    EXPECT_TRUE(gui_wait::waitFor([container] { return !container->isDragAndDropActive(); }));
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(ToolbarTest, AnItemItsOwnCommandDeletesIsNotTouchedAfterwards)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    frame->getToolbar(0)->updateItemStates();
    // From here on a message to the receiver rebuilds the bottom toolbar from inside the click.
    // The item is deleted while its own clicked() is still on the stack, so clicked() must not use
    // its members once the command has been sent.
    recorder.self->rebuild = frame->getToolbar(0);
    juce::Component::SafePointer<juce::Component> button(item(0, "zp_tb_c"));
    static_cast<PatcherToolbarItemComponent *>(button.getComponent())->clicked();
    EXPECT_EQ(nullptr, button.getComponent());  // the rebuild deleted it
    // The command ran once: the item made by the rebuild has not repeated it.
    EXPECT_EQ(1u, recorder.heard.size());
    EXPECT_NE(nullptr, item(0, "zp_tb_c"));
    // The receiver must not keep rebuilding on later messages, nor hold a pointer to a toolbar
    // that TearDown destroys.
    recorder.self->rebuild = nullptr;
    // An entry whose control class is not registered stays empty.
    EXPECT_EQ(nullptr, item(1, "zp_tb_ctl")->getControlComponent());
}

// Captions.

TEST_F(ToolbarTest, CaptionTextsCarryLabelAndShortcut)
{
    View view("patchereditor");
    make(view);
    // The UTF-8 bytes of U+2009, the thin space, which stands just inside both brackets around the
    // shortcut.
    const juce::String thin(juce::CharPointer_UTF8("\xe2\x80\x89"));
    struct Case {
        const char *name;
        juce::String prefix;  // what the caption starts with
        bool shortcut;
    };
    // "zp_tb_a" has a label and a shortcut, so its text has the bracketed part. "zp_tb_b" has a
    // "caption", which takes the place of its label "Beta". "zp_tb_c" has neither caption nor
    // shortcut, so its label stands alone.
    const Case cases[] = {
        {"zp_tb_a", "Alpha  (" + thin, true},
        {"zp_tb_b", "Beta caption", false},
        {"zp_tb_c", "Gamma", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const juce::String text = item(0, c.name)->getCaptionText();
        EXPECT_TRUE(text.startsWith(c.prefix)) << text;
        EXPECT_EQ(c.shortcut, text.endsWith(thin + ")")) << text;
        EXPECT_EQ(c.shortcut, text.containsIgnoreCase("K"));
    }
}

TEST_F(ToolbarTest, CaptionsSitBesideTheirOwnerInsideTheFrame)
{
    const juce::Rectangle<int> frameBounds(100, 100, 500, 400);
    const juce::Rectangle<int> owner(300, 200, 30, 34);
    struct Case {
        const char *name;
        int edge;
        juce::Rectangle<int> ownerBounds;
        int width;
        juce::Rectangle<int> expected;
    };
    // A caption is 26 high and centred along its edge. Left: x is 300 + 30 = 330, y is 200 + (34 -
    // 26) / 2 = 204. Top: x is 300 + 15 - 40 = 275, y is 200 + 34 = 234. Near the right side x
    // would be 555 and end at 635, past the frame's 600, so it moves back to 520; near the left
    // side 70 becomes 100.
    const Case cases[] = {
        {"left", 2, owner, 80, {330, 204, 80, 26}},
        {"right", 3, owner, 80, {220, 204, 80, 26}},
        {"top", 1, owner, 80, {275, 234, 80, 26}},
        {"bottom", 0, owner, 80, {275, 174, 80, 26}},
        {"past the right edge", 1, {580, 200, 30, 34}, 80, {520, 234, 80, 26}},
        {"past the left edge", 1, {100, 200, 20, 34}, 80, {100, 234, 80, 26}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ToolbarCaptionComponent::place(c.ownerBounds, c.edge, c.width, frameBounds));
    }
}

TEST_F(ToolbarTest, ACaptionRightAfterAnotherShowsAtOnce)
{
    View view("patchereditor");
    make(view);
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    frame->getToolbar(0)->updateItemStates();
    PatcherToolbarItemComponent *a = item(0, "zp_tb_a");
    PatcherToolbarComponent *bottom = frame->getToolbar(0);
    struct Case {
        const char *name;
        int64_t hiddenAgo;
        bool atOnce;
    };
    // A caption hidden 100 seconds ago leaves the usual delay in force: the new caption exists but
    // is not on the desktop yet. One hidden 10 milliseconds ago lets the next appear without
    // delay, as when the mouse passes along a row of items.
    for (const Case c : {Case{"long ago", 100000, false}, Case{"just now", 10, true}}) {
        SCOPED_TRACE(c.name);
        bottom->setLastCaptionHideTime(juce::Time::currentTimeMillis() - c.hiddenAgo);
        a->showCaption();
        ASSERT_NE(nullptr, a->getCaption());
        EXPECT_EQ(c.atOnce, a->getCaption()->isOnDesktop());
        a->clearCaption();
    }
    // Disabled: no caption.
    a->setEnabled(false);
    a->mouseEnter(gui_events::still_event(a, {1, 1}, {}, 1.0f, juce::Time::getCurrentTime(), 0));
    EXPECT_EQ(nullptr, a->getCaption());
}

TEST_F(ToolbarTest, TheViewsCaptionOwnerMayReplaceTheText)
{
    View view("patchereditor");
    make(view);
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    frame->getToolbar(0)->updateItemStates();
    t_object *owner = static_cast<t_object *>(object_alloc(captionowner_class()));
    struct Case {
        const char *name;
        bool withOwner;
        juce::String expected;
    };
    // The owner answers for "zp_tb_a" alone, so "zp_tb_c" keeps its own label although an owner is
    // there. The third text is read while the table is built, before an owner is set, so it is the
    // item's plain caption.
    const Case cases[] = {
        {"zp_tb_a", true, "From the owner"},
        {"zp_tb_c", true, "Gamma"},
        {"zp_tb_a", false, item(0, "zp_tb_a")->getCaptionText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.x->captionowner = c.withOwner ? owner : nullptr;
        PatcherToolbarItemComponent *button = item(0, c.name);
        button->showCaption();
        ASSERT_NE(nullptr, button->getCaption());
        EXPECT_EQ(c.expected, button->getCaption()->getText());
        button->clearCaption();
    }
    // Taken off the view before it is freed, so that no later caption asks a dead object.
    view.x->captionowner = nullptr;
    object_free(owner);
}

// Paint.

juce::Colour iconPixel(PatcherToolbarItemComponent *button)
{
    // Reads the icon's centre, which lies in the black square of the fixture's drawing, so the
    // result is the colour the item's state gave the icon.
    const juce::Image picture = button->createComponentSnapshot(button->getLocalBounds(), true, 1.0f);
    const juce::Point<int> centre = button->getIconBounds(0, 0).getCentre();
    return picture.getPixelAt(centre.x, centre.y);
}

TEST_F(ToolbarTest, IconsTakeTheStateColourAndTheToolbarItsBackground)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    frame->relayout(0);
    // Inactive: background inactive, items disabled.
    const juce::Image inactive = frame->getToolbar(0)->createComponentSnapshot({0, 0, 4, 4}, true, 1.0f);
    EXPECT_EQ(rgb(40, 50, 60).getARGB(), inactive.getPixelAt(1, 1).getARGB());
    frame->getToolbar(0)->updateItemStates();
    EXPECT_EQ(rgb(70, 70, 70).getARGB(), iconPixel(item(0, "zp_tb_a")).getARGB());
    ASSERT_TRUE(activeWindow());
    frame->getToolbar(0)->updateItemStates();
    const juce::Image active = frame->getToolbar(0)->createComponentSnapshot({0, 0, 4, 4}, true, 1.0f);
    EXPECT_EQ(rgb(10, 20, 30).getARGB(), active.getPixelAt(1, 1).getARGB());
    struct Case {
        const char *name;
        int state;
        juce::Colour colour;
    };
    // "zp_tb_a" names no colour and takes the toolbar's enabled colours for off and on. "zp_tb_c"
    // names "zp_tb_named", whose "offcolor" and "oncolor" replace them. The items must be
    // refreshed after each change of state, since the button shows the state of its last update.
    const Case cases[] = {
        {"zp_tb_a", 0, rgb(200, 200, 200)},
        {"zp_tb_a", 1, rgb(250, 200, 0)},
        {"zp_tb_c", 0, rgb(0, 0, 250)},
        {"zp_tb_c", 1, rgb(0, 250, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.state));
        jmenu_command_setstate(gensym(c.name), c.state);
        frame->getToolbar(0)->updateItemStates();
        EXPECT_EQ(c.colour.getARGB(), iconPixel(item(0, c.name)).getARGB());
        jmenu_command_setstate(gensym(c.name), 0);
    }
    // The icon's white became the background; the missing icon paints nothing.
    PatcherToolbarItemComponent *a = item(0, "zp_tb_a");
    const juce::Image picture = a->createComponentSnapshot(a->getLocalBounds(), true, 1.0f);
    const juce::Rectangle<int> icon = a->getIconBounds(0, 0);
    EXPECT_EQ(rgb(10, 20, 30).getARGB(), picture.getPixelAt(icon.getX() + 1, icon.getY() + 1).getARGB());
    EXPECT_EQ(nullptr, item(3, "zp_tb_d")->getIcon());
}

TEST_F(ToolbarTest, TheArrowFlagDrawsATriangleUnderTheIcon)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    frame->getToolbar(0)->updateItemStates();
    for (const char *name : {"zp_tb_a", "zp_tb_b"}) {
        SCOPED_TRACE(name);
        PatcherToolbarItemComponent *button = item(0, name);
        const juce::Image picture = button->createComponentSnapshot(button->getLocalBounds(), true, 1.0f);
        // The button paints inside its content area.
        const juce::Rectangle<int> area = button->getContentArea();
        const int h = area.getHeight();
        // The probe sits on the middle column, in the strip below the 16 pixel icon. With a
        // content area 32 high, j is (32 - 16) / 4 = 4 and the row is 32 - 2 - 1 = 29. Of the two
        // items only "zp_tb_b" has the flag that draws the arrow.
        const int j = (h - 16) / 4;
        const juce::Colour below = picture.getPixelAt(area.getX() + area.getWidth() / 2, area.getY() + h - j / 2 - 1);
        // The item paints no background of its own: only the arrow leaves a mark there.
        EXPECT_EQ(std::string(name) == "zp_tb_b", below.getAlpha() > 0) << below.toString();
    }
}

TEST_F(ToolbarTest, OverlayPaintersPutTheirColoursInPlace)
{
    const int w = 40, h = 40;
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(image);
        toolbar_paintprogress(g, w, h, 50.0);
    }
    // For a height of 40 this is row 29 + 2 = 31, inside the bar. Progress 50 fills the left half,
    // so column 8 shows fill over track and column 34 the track alone.
    const int y = static_cast<int>(h * 0.725) + 2;
    // The filled half lies over the whole bar.
    const juce::Colour bar(0xcc87ceebu), fill(0xe600ffffu);
    // Track alpha 204 under fill alpha 230 gives about 250, higher than either alone, which shows
    // that the track is painted under the fill as well. The margin of 1 allows for rounding.
    EXPECT_NEAR(bar.overlaidWith(fill).getAlpha(), image.getPixelAt(static_cast<int>(w * 0.1) + 4, y).getAlpha(), 1);
    EXPECT_EQ(juce::Colour(0xcc87ceebu).getAlpha(), image.getPixelAt(static_cast<int>(w * 0.85), y).getAlpha());
    juce::Image badge(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(badge);
        toolbar_paintbadge(g, w, h, gensym("zp_tb_named"));
    }
    // For 40 by 40 the badge's middle is at 24 + 6.6 across and 4 + 6.6 down, cut to pixel (30,
    // 10). It takes the named colour's "oncolor", and the opposite corner must stay transparent.
    const int cx = static_cast<int>(w * 0.6 + w * 0.165), cy = static_cast<int>(h * 0.1 + w * 0.165);
    EXPECT_EQ(rgb(0, 250, 0).getARGB(), badge.getPixelAt(cx, cy).getARGB());
    EXPECT_EQ(0, badge.getPixelAt(2, 2).getAlpha());
}

// The progress bar's track and fill are theme colours: each set in the table shows where only
// it is painted, at its own alpha.
TEST_F(ToolbarTest, TheProgressColoursFollowTheTheme)
{
    const int w = 40, h = 40, y = static_cast<int>(h * 0.725) + 2;
    // Paints a fresh image on each call, so the colours in force at that moment are the ones read.
    auto painted = [&](juce::Point<int> at) {
        juce::Image image(juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g(image);
            toolbar_paintprogress(g, w, h, 50.0);
        }
        return image.getPixelAt(at.x, at.y);
    };
    struct Case {
        const char *colour;
        juce::Point<int> at;  // the track alone at the right, the fill over it at the left
        juce::Colour themed;
    };
    // Both test colours are opaque. The track is read at the right, where no fill covers it, and
    // the fill at the left, where an opaque colour hides the track completely, so the pixels can
    // be compared exactly.
    const Case cases[] = {
        {"toolbar_progress_track", {static_cast<int>(w * 0.85), y}, juce::Colour(0xff00c000u)},
        {"toolbar_progress_bar", {static_cast<int>(w * 0.1) + 4, y}, juce::Colour(0xffc00000u)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        HeldThemeColour held(c.colour);
        held.set(c.themed);
        EXPECT_EQ(c.themed, painted(c.at));
    }
}

// A window with its top and left toolbars, one item on, one disabled and a caption showing;
// written as a picture when ZOL_SCREENSHOT_FILE names a file.
TEST_F(ToolbarTest, AWindowShowsItsToolbarsAndACaption)
{
    View view("patchereditor");
    make(view);
    Recorder recorder;
    ASSERT_TRUE(activeWindow());
    frame->relayout(0);
    jmenu_command_setstate(gensym("zp_tb_b"), 1);
    frame->getToolbar(1)->updateItemStates();
    frame->getToolbar(2)->updateItemStates();
    // Changed after the top toolbar's refresh and followed by a refresh of the left one only, so
    // "zp_tb_c" is greyed on the left while the top toolbar keeps its earlier states.
    recorder.self->disabled = gensym("zp_tb_c");
    frame->getToolbar(2)->updateItemStates();
    PatcherToolbarItemComponent *a = item(1, "zp_tb_a");
    // A caption hidden just now makes the next one show without its delay, so it is on the desktop
    // when the picture is taken.
    frame->getToolbar(1)->setLastCaptionHideTime(juce::Time::currentTimeMillis());
    a->showCaption();
    ASSERT_NE(nullptr, a->getCaption());
    ASSERT_TRUE(a->getCaption()->isOnDesktop());
    // The caption is a desktop window of its own and is not part of the frame's snapshot. It is
    // drawn in afterwards, at the difference between the two screen positions.
    juce::Image picture = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
    {
        juce::Graphics g(picture);
        ToolbarCaptionComponent *caption = a->getCaption();
        const juce::Point<int> at = caption->getScreenPosition() - frame->getScreenPosition();
        g.drawImageAt(caption->createComponentSnapshot(caption->getLocalBounds(), true, 1.0f), at.x, at.y);
    }
    // The on item shows the on colour, the disabled one the disabled colour.
    auto iconAt = [this, &picture](int edge, const char *name) {
        PatcherToolbarItemComponent *button = item(edge, name);
        const juce::Point<int> p = frame->getLocalPoint(button, button->getLocalBounds().getCentre());
        return picture.getPixelAt(p.x, p.y);
    };
    EXPECT_EQ(rgb(250, 200, 0).getARGB(), iconAt(1, "zp_tb_b").getARGB());
    EXPECT_EQ(rgb(90, 90, 90).getARGB(), iconAt(2, "zp_tb_c").getARGB());
    jmenu_command_setstate(gensym("zp_tb_b"), 0);
    if (const char *file = std::getenv("ZOL_SCREENSHOT_FILE")) {
        juce::File out(file);
        // A FileOutputStream adds to the end of an existing file, so an earlier picture has to go
        // first or the new one would be written behind it.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
}

}  // namespace PatcherToolbarComponent_test
}  // namespace
