// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter-mapping overlay of a real patcher view: which boxes it tints, outlines, marks,
   frames and leaves unveiled (painted, read at named pixels), its box rectangles at two zooms,
   its fade-in, that it draws nothing inside the device host, and its clicks: plain to make the
   target, Ctrl to switch parameter mode on as one undoable step (or only to make the target
   when it is on), right, Shift or Alt for the box mapping menu, on empty canvas to clear the
   target. The parameter layer's answers are the test's own. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "params/host_doubles.h"
#include "support/gui/hang_guard.h"
#include "support/gui/mouse_events.h"
#include "support/gui/open_menu.h"
#include "support/gui/wait_for.h"
#include "support/owned_object.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/overlays/ParameterMappingOverlay.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"

namespace {
namespace mappingoverlay_test {

using textfield_fixture::TextfieldTest;

struct MapBox {
    t_jbox box;
    t_atom_long parameter_enable;
};

void mapbox_free(MapBox *x) noexcept
{
    jbox_free(&x->box);
}

t_class *mapbox_class();

void *mapbox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<MapBox *>(object_alloc(mapbox_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

t_class *mapbox_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpmapbox", as_method(mapbox_new), as_method(mapbox_free),
                                  sizeof(MapBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        class_addattr(made, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr,
                                            nullptr, offsetof(MapBox, parameter_enable)));
        class_register_over("box", made);
        return made;
    }();
    return c;
}

// What the parameter layer answers for each box, by its role in a case.
enum class Role { mapped, possible, none };
struct Answers {
    std::map<t_object *, Role> roles;
    std::map<t_object *, std::string> names;
    std::set<std::string> hasMidiMapping;
    std::vector<std::string> targets;  // "type name", "type (none)" for a cleared one
};
Answers &answers()
{
    static Answers a;
    return a;
}

bool enabled(t_object *box)
{
    return object_classname(box) == gensym("zpmapbox") &&
           reinterpret_cast<MapBox *>(box)->parameter_enable != 0;
}

t_object *fake_paramobject(t_object *, t_object *box)
{
    auto found = answers().roles.find(box);
    const bool mapped = found != answers().roles.end() && found->second == Role::mapped;
    return mapped || enabled(box) ? box : nullptr;
}

t_symbol *fake_longname(t_object *context, t_object *box)
{
    return fake_paramobject(context, box) ? gensym(answers().names[box].c_str()) : nullptr;
}

int32_t fake_ismappable(t_object *context, t_object *box, int32_t include_unenabled)
{
    if (fake_paramobject(context, box)) return 1;
    auto found = answers().roles.find(box);
    return include_unenabled && found != answers().roles.end() && found->second == Role::possible;
}

int32_t fake_hasmapping(t_object *, t_symbol *type, t_symbol *name)
{
    return type == gensym("midi") && answers().hasMidiMapping.count(name->s_name) ? 1 : 0;
}

t_zol_err fake_setlearntarget(t_object *, t_symbol *type, t_symbol *name)
{
    answers().targets.push_back(std::string(type->s_name) + " " + (name ? name->s_name : "(none)"));
    return ZOL_ERR_NONE;
}

t_zol_err fake_color(t_object *, t_symbol *, t_jrgba *)
{
    return ZOL_ERR_GENERIC;  // the overlay keeps its red
}

class MappingOverlay : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        if (juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        mapbox_class();
        answers() = {};
        saved = *jpatcher_getparamhooks();
        t_jpatcher_paramhooks hooks = saved;
        hooks.box_paramobject = fake_paramobject;
        hooks.box_longname = fake_longname;
        hooks.box_ismappable = fake_ismappable;
        hooks.map_hasmapping = fake_hasmapping;
        hooks.map_setlearntarget = fake_setlearntarget;
        hooks.color_get = fake_color;
        jpatcher_setparamhooks(&hooks);
        store.reset(static_cast<t_object *>(object_new(gensym("nobox"), gensym("dictionary"))));
        object_obex_storeflags(p, gensym("##parameter_maps##"), store.get(), ZOL_OBJ_FLAG_REF);
        overlay = canvas->getViewport()->getOverlay();
    }
    void TearDown() override
    {
        if (p) object_obex_storeflags(p, gensym("##parameter_maps##"), nullptr, ZOL_OBJ_FLAG_REF);
        jpatcher_setparamhooks(&saved);
        answers() = {};
        TextfieldTest::TearDown();
    }
    t_object *box(Role role, const char *name, double x, double y)
    {
        t_object *b = boxOf("zpmapbox", "", x, y);
        answers().roles[b] = role;
        answers().names[b] = name;
        return b;
    }
    void mapping(bool on)
    {
        object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(t_ptr_int(on)),
                      gensym("midi"), nullptr);
        juce::Desktop::getInstance().getAnimator().cancelAnimation(overlay, true);
    }
    juce::Image shot() { return top->createComponentSnapshot(top->getLocalBounds(), true, 1.0f); }
    juce::Colour at(const juce::Image &image, juce::Point<int> overlayPoint)
    {
        const juce::Point<int> q = top->getLocalPoint(overlay, overlayPoint);
        return image.getPixelAt(q.x, q.y);
    }
    void click(juce::Point<int> overlayPoint, juce::ModifierKeys mods)
    {
        overlay->mouseDown(gui_events::still_event(overlay, overlayPoint.toFloat(), mods, 1.0f,
                                                   juce::Time::getCurrentTime(), 1));
    }
    // The menu of the program's interface definition, as the program's file names it.
    static t_jmenu *contextMenu()
    {
        for (const char *name : {"enableformapping", "deletemapping"})
            if (!jcommand_lookup(gensym(name))) jcommand_make(gensym(name), 0);
        t_atom names[2];
        atom_setsym(&names[0], gensym("enableformapping"));
        atom_setsym(&names[1], gensym("deletemapping"));
        return jmenu_new(gensym("boxmappingcontextmenu"), gensym("Mapping"), 2, names);
    }
    t_jpatcher_paramhooks saved{};
    owned_object::Owned<t_object> store;
    ParameterMappingOverlay *overlay = nullptr;
};

// The veil's grey at alpha 0x7F over what lies below.
juce::Colour veiled(juce::Colour below)
{
    return below.overlaidWith(juce::Colour(juce::uint8(245), juce::uint8(245), juce::uint8(245),
                                           juce::uint8(0x7F)));
}

void expect_near(juce::Colour want, juce::Colour got, const char *where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(want.getRed(), got.getRed(), 3) << got.toDisplayString(true);
    EXPECT_NEAR(want.getGreen(), got.getGreen(), 3) << got.toDisplayString(true);
    EXPECT_NEAR(want.getBlue(), got.getBlue(), 3) << got.toDisplayString(true);
}

TEST_F(MappingOverlay, BoxRectanglesAreTheComponentInsetBySevenUnitsOfZoom)
{
    t_object *b = box(Role::mapped, "level", 10, 10);
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->setZoom(zoom);
        BoxComponent *c = comp(b);
        ASSERT_NE(nullptr, c);
        // Placed so that at zoom 1 it lies at (10, 10), 107 by 37, in the overlay.
        if (zoom == 1.0)
            c->setBounds(c->getParentComponent()->getLocalArea(overlay, juce::Rectangle<int>(10, 10, 107, 37)));
        const juce::Rectangle<int> area = overlay->getLocalArea(c, c->getLocalBounds());
        const int inset = zoom == 1.0 ? 7 : 14;
        EXPECT_EQ(area.reduced(inset), overlay->boxRectangle(*c));
        if (zoom == 1.0) {
            EXPECT_EQ(juce::Rectangle<int>(17, 17, 93, 23), overlay->boxRectangle(*c));
        }
    }
    {
        BoxComponent *c = comp(b);
        c->setBounds(10, 10, 20, 20);
        EXPECT_TRUE(overlay->boxRectangle(*c).isEmpty()) << "narrower than two insets: empty";
    }
}

// Each box goes to the list of the part it plays, and the view's learning box is framed.
TEST_F(MappingOverlay, BoxesAreSortedByWhatTheyCanBeMappedAs)
{
    t_object *mapped = box(Role::mapped, "cutoff", 20, 20);
    t_object *marked = box(Role::mapped, "reso", 20, 80);
    t_object *possible = box(Role::possible, "gain", 200, 20);
    t_object *plain = box(Role::none, "", 200, 80);
    answers().hasMidiMapping = {"reso"};
    mapping(true);
    object_method(view, gensym("setlearningfocusbox"), mapped);
    const ParameterMappingOverlay::Layout l = overlay->layout();
    EXPECT_EQ((std::vector<juce::Rectangle<int>>{overlay->boxRectangle(*comp(mapped)),
                                                 overlay->boxRectangle(*comp(marked))}),
              l.mapped);
    EXPECT_EQ(std::vector<juce::Rectangle<int>>{overlay->boxRectangle(*comp(possible))}, l.possible);
    EXPECT_TRUE(l.containers.empty());
    const juce::Rectangle<int> m = overlay->boxRectangle(*comp(marked));
    EXPECT_EQ(std::vector<juce::Rectangle<int>>{juce::Rectangle<int>(m.getRight() - 6, m.getY() + 1, 5, 5)},
              l.markers);
    EXPECT_EQ(overlay->boxRectangle(*comp(mapped)).expanded(3), l.highlight);
    (void)plain;
    EXPECT_EQ(gensym("midi"), overlay->getKind());
    mapping(false);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(gensym(""), overlay->getKind());
}

// Painted: mapped boxes tinted and unveiled, the rest veiled, a marker on the mapped parameter,
// the top view's frame along the edge; boxes hidden on lock are veiled like the canvas.
TEST_F(MappingOverlay, MappedBoxesStayClearWhileTheRestIsVeiled)
{
    t_object *mapped = box(Role::mapped, "cutoff", 30, 30);
    t_object *possible = box(Role::possible, "gain", 200, 30);
    t_object *hidden = box(Role::mapped, "secret", 30, 150);
    answers().hasMidiMapping = {"cutoff"};
    object_attr_setlong(hidden, gensym("hidden"), 1);
    lock(true);
    mapping(false);
    const juce::Image before = shot();
    mapping(true);
    ASSERT_TRUE(overlay->isVisible());
    const juce::Image after = shot();
    const juce::Rectangle<int> m = overlay->boxRectangle(*comp(mapped));
    const juce::Rectangle<int> q = overlay->boxRectangle(*comp(possible));
    const juce::Colour red(juce::uint8(255), juce::uint8(0), juce::uint8(0), juce::uint8(0x33));
    const juce::Point<int> mappedInside = m.getCentre().translated(-20, 0);
    expect_near(at(before, mappedInside).overlaidWith(red), at(after, mappedInside), "mapped");
    expect_near(veiled(at(before, q.getCentre())), at(after, q.getCentre()), "possible");
    const juce::Point<int> empty(150, 120);
    expect_near(veiled(at(before, empty)), at(after, empty), "canvas");
    const juce::Point<int> hiddenPlace = overlay->getLocalPoint(top, juce::Point<int>(80, 160));
    expect_near(veiled(at(before, hiddenPlace)), at(after, hiddenPlace), "hidden on lock");
    const juce::Point<int> marker(m.getRight() - 4, m.getY() + 3);
    const juce::Colour mark = at(after, marker);
    EXPECT_GT(mark.getRed(), 140);
    EXPECT_LT(mark.getGreen(), 60) << mark.toDisplayString(true);
    const juce::Point<int> frame(2, overlay->getHeight() / 2);
    expect_near(juce::Colour(juce::uint8(128), juce::uint8(0), juce::uint8(0)), at(after, frame), "frame");
    // The possible box's dashed outline lies over its veil.
    const juce::Colour edge = at(after, {q.getX(), q.getY() + 2});
    EXPECT_GT(edge.getRed(), edge.getGreen() + 40) << edge.toDisplayString(true);
    if (const char *dir = std::getenv("ZOL_OVERLAY_SCREENSHOT_DIR")) {
        juce::File out(juce::String(dir) + "/mapping_overlay.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(after, stream);
    }
    lock(false);
}

TEST_F(MappingOverlay, ShowingFadesInAndHidingIsAtOnce)
{
    object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(t_ptr_int(1)),
                  gensym("midi"), nullptr);
    auto &animator = juce::Desktop::getInstance().getAnimator();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(animator.isAnimating(overlay));
    EXPECT_LT(overlay->getAlpha(), 1.0f);
    object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(t_ptr_int(0)),
                  gensym("midi"), nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(animator.isAnimating(overlay));
    EXPECT_EQ(1.0f, overlay->getAlpha());
}

// Inside the device host the overlay exists but paints nothing at all.
TEST_F(MappingOverlay, APatcherInsideTheDeviceHostShowsNothing)
{
    box(Role::mapped, "cutoff", 30, 30);
    owned_object::Owned<host_doubles::Host> device{
        static_cast<host_doubles::Host *>(object_alloc(host_doubles::tilde_class()))};
    object_obex_storeflags(p, gensym("##plugdevice##"), &device->ob, ZOL_OBJ_FLAG_REF);
    ParameterMappingOverlay inside(canvas);
    object_obex_storeflags(p, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    EXPECT_FALSE(inside.isActive());
    EXPECT_TRUE(overlay->isActive());
    inside.setBounds(overlay->getBounds());
    inside.setmappingmode(true, gensym("midi"), 1.0f, 0.0f, 0.0f);
    juce::Image image(juce::Image::ARGB, inside.getWidth(), inside.getHeight(), true);
    {
        juce::Graphics g(image);
        inside.paintEntireComponent(g, true);
    }
    for (juce::Point<int> pt : {juce::Point<int>(2, 2), juce::Point<int>(60, 40), juce::Point<int>(150, 120)})
        EXPECT_EQ(0, image.getPixelAt(pt.x, pt.y).getAlpha()) << pt.toString();
}

// Clicks: plain on a parameter box makes it the target; Shift opens the menu instead; Ctrl on a
// box whose parameter mode is off switches it on as one undoable step and makes it the target;
// on empty canvas the target is cleared.
TEST_F(MappingOverlay, ClicksChooseTheLearnTarget)
{
    t_object *mapped = box(Role::mapped, "cutoff", 30, 30);
    t_object *possible = box(Role::possible, "gain", 200, 30);
    lock(true);
    mapping(true);
    const auto centre = [&](t_object *b) { return overlay->boxRectangle(*comp(b)).getCentre(); };
    struct Case {
        const char *what;
        t_object *target;
        juce::ModifierKeys mods;
        std::vector<std::string> heard;
    } cases[] = {
        {"plain click", mapped, {}, {"midi cutoff"}},
        {"shift click", mapped, juce::ModifierKeys::shiftModifier, {}},
        {"plain click on a box whose mode is off", possible, {}, {}},
        {"empty canvas", nullptr, {}, {"midi (none)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answers().targets.clear();
        click(c.target ? centre(c.target) : juce::Point<int>(150, 200),
              c.mods.withFlags(juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(c.heard, answers().targets);
        EXPECT_EQ(nullptr, reinterpret_cast<PatcherView *>(view)->mapping_ctx_box);
    }
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, controller);
    t_object *manager = jpatchercontroller_getundomanager(controller);
    ASSERT_NE(nullptr, manager);
    const t_atom_long steps = undomanager_count(manager, 0);
    answers().targets.clear();
    click(centre(possible), juce::ModifierKeys(juce::ModifierKeys::ctrlModifier |
                                               juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(1, object_attr_getlong(possible, gensym("parameter_enable")));
    EXPECT_EQ(std::vector<std::string>{"midi gain"}, answers().targets);
    EXPECT_EQ(steps + 1, undomanager_count(manager, 0));
    undomanager_undo(manager);
    EXPECT_EQ(0, object_attr_getlong(possible, gensym("parameter_enable")));
    lock(false);
}

// Ctrl and a click on a box already in parameter mode makes it the target, as a plain click
// does: no menu, and no undo step for a mode that does not change.
TEST_F(MappingOverlay, CtrlClickOnABoxAlreadyInParameterModeMakesItTheTarget)
{
    t_jmenu *menu = contextMenu();
    ASSERT_NE(nullptr, menu);
    t_object *mapped = box(Role::mapped, "cutoff", 30, 30);
    object_attr_setlong(mapped, gensym("parameter_enable"), 1);
    lock(true);
    mapping(true);
    t_object *manager = jpatchercontroller_getundomanager(jpatcher_get_controller(p));
    ASSERT_NE(nullptr, manager);
    const t_atom_long steps = undomanager_count(manager, 0);
    auto opened = std::make_shared<int>(-1);  // -1 until the posted check ran
    juce::MessageManager::callAsync([opened] {
        *opened = open_menu_window() != nullptr;
        juce::PopupMenu::dismissAllActiveMenus();
    });
    {
        MenuHangGuard guard;
        click(overlay->boxRectangle(*comp(mapped)).getCentre(),
              juce::ModifierKeys(juce::ModifierKeys::ctrlModifier |
                                 juce::ModifierKeys::leftButtonModifier));
    }
    EXPECT_TRUE(gui_wait::waitFor([opened] { return *opened != -1; }));
    EXPECT_EQ(0, *opened) << "no menu";
    EXPECT_EQ(std::vector<std::string>{"midi cutoff"}, answers().targets);
    EXPECT_EQ(1, object_attr_getlong(mapped, gensym("parameter_enable")));
    EXPECT_EQ(steps, undomanager_count(manager, 0));
    lock(false);
    jmenu_free(menu);
}

// The box mapping context menu: the interface's "boxmappingcontextmenu" pops up at the mouse
// for a right click, and for Shift or Alt with a click, while the view's "mapping_ctx_box" names
// the box's object; afterwards it is null again. A right click on empty canvas opens nothing.
TEST_F(MappingOverlay, RightAndShiftClicksOpenTheBoxMappingMenu)
{
    t_jmenu *menu = contextMenu();
    ASSERT_NE(nullptr, menu);
    t_object *mapped = box(Role::mapped, "cutoff", 30, 30);
    lock(true);
    mapping(true);
    auto *pv = reinterpret_cast<PatcherView *>(view);
    struct Seen {
        bool ran = false;
        bool opened = false;
        t_object *context = nullptr;
        juce::Rectangle<int> bounds;
    };
    struct Case {
        const char *what;
        juce::ModifierKeys mods;
        bool onBox;
        bool opens;
    } cases[] = {
        {"right click on a box", juce::ModifierKeys::rightButtonModifier, true, true},
        {"shift click on a box",
         juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier),
         true, true},
        {"alt click on a box",
         juce::ModifierKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier),
         true, true},
        {"right click on empty canvas", juce::ModifierKeys::rightButtonModifier, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answers().targets.clear();
        auto seen = std::make_shared<Seen>();
        juce::MessageManager::callAsync([seen, pv] {
            // Shown before its loop runs what was posted.
            if (juce::Component *window = open_menu_window()) {
                seen->opened = true;
                seen->bounds = window->getScreenBounds();
                seen->context = pv->mapping_ctx_box;
            }
            seen->ran = true;
            juce::PopupMenu::dismissAllActiveMenus();
        });
        const juce::Point<int> where =
            c.onBox ? overlay->boxRectangle(*comp(mapped)).getCentre() : juce::Point<int>(150, 200);
        {
            MenuHangGuard guard;
            click(where, c.mods);
        }
        // Nothing shown: the posted check runs afterwards, finding no menu.
        EXPECT_TRUE(gui_wait::waitFor([&seen] { return seen->ran; }));
        EXPECT_EQ(c.opens, seen->opened);
        EXPECT_EQ(nullptr, pv->mapping_ctx_box);
        if (!c.opens) continue;
        EXPECT_EQ(jbox_get_object(mapped), seen->context);
        const juce::Point<int> screen = overlay->localPointToGlobal(where);
        EXPECT_LT(seen->bounds.getPosition().getDistanceFrom(screen), 40)
            << seen->bounds.toString() << " for " << screen.toString();
        EXPECT_TRUE(answers().targets.empty()) << "the menu, not a target";
    }
    lock(false);
    jmenu_free(menu);
}

}  // namespace mappingoverlay_test
}  // namespace
