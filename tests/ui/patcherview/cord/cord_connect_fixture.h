// SPDX-License-Identifier: GPL-3.0-or-later
/* What the cord drawing tests share: a canvas over a patcher of two-inlet, two-outlet test
   boxes, a mouse placed on screen at a patcher point, the cord animators' clock stepped by the test, held
   modifier keys, synthesised toolkit events on the content component, the patcher's cords by
   their ends and the undo steps of its controller. */
#pragma once

#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "patcher/boxes/jbox_letqueries.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/cord_animation_clock.h"
#include "support/gui/mouse_events.h"
#include "support/patchercomponent_seams.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace cord_connect_fixture {

using namespace canvas_fixture;

// Lets a test draw cords by hand, with all positions given in patcher coordinates. placeMouse
// stores a screen pixel in this shared point, and the canvas reads it through placedMouse, which
// SetUp installs as its screenMouse seam. press, dragTo, release and moveTo call the content
// component's mouse handlers directly and leave that point alone, so a test that needs both has to
// call placeMouse as well. What happened is read back from the events log, the patcher's cords and
// the undo queries.
inline juce::Point<int> &screenPoint()
{
    static juce::Point<int> at;
    return at;
}

inline juce::Point<int> placedMouse()
{
    return screenPoint();
}

// Replaces the toolkit's global modifier state for the life of the object. These keys are separate
// from the ones passed to press or dragTo, which travel inside the event only.
struct HeldKeys {
    explicit HeldKeys(juce::ModifierKeys keys) : saved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

struct DrawingEvents : PatcherComponentListener {
    explicit DrawingEvents(std::vector<std::string> *log) : log(log) {}
    void cordDrawingBegun(PatcherComponent *) override { log->push_back("begun"); }
    void cordDrawingFinished(PatcherComponent *) override { log->push_back("finished"); }
    void cordPressed(PatcherComponent *) override { log->push_back("pressed"); }
    // Not owned: the vector has to outlive every callback. The fixture's events does, since
    // TearDown drops the canvas before the fixture goes.
    std::vector<std::string> *log;
};

const juce::ModifierKeys none;
const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt(juce::ModifierKeys::altModifier);

// Null for an end that is not connected yet, which is how freeEnd tells the two ends apart.
inline t_object *endBox(t_object *cord, bool source)
{
    return static_cast<t_object *>(object_attr_getobj(cord, gensym(source ? "box1" : "box2")));
}

inline long endPort(t_object *cord, bool source)
{
    return long(object_attr_getlong(cord, gensym(source ? "outletnum" : "inletnum")));
}

inline std::vector<double> doubles(t_object *o, const char *attribute)
{
    // Starting from a count of 0 and a null pointer makes the attribute call allocate the atoms,
    // which are then freed here once copied.
    int32_t n = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(o, gensym(attribute), &n, &av);
    std::vector<double> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(atom_getfloat(av + i));
    if (av) sysmem_freeptr(av);
    return v;
}

inline void setDoubles(t_object *o, const char *attribute, std::vector<double> v)
{
    std::vector<t_atom> atoms(v.size());
    for (size_t i = 0; i < v.size(); ++i) atom_setfloat(&atoms[i], v[i]);
    object_attr_setvalueof(o, gensym(attribute), int32_t(atoms.size()), atoms.data());
}

class ConnectTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // Kept before the next line replaces the mouse seam, so that TearDown can put the earlier
        // one back.
        seamsKept.keep();
        PatcherComponent::seams().screenMouse = placedMouse;
        cord_animation_clock::hold();
        canvas->addListener(new DrawingEvents(&events));
        t_object *c = jpatcher_get_controller(p);
        // Stays null for a patcher without a controller, and the undo queries below allow for
        // that.
        manager = c ? jpatchercontroller_getundomanager(c) : nullptr;
    }
    void TearDown() override
    {
        // The canvas goes while the test's seams are still in place, and only then are they
        // restored.
        canvas.reset();
        seamsKept.restore();
        CanvasTest::TearDown();
    }
    t_object *box(double x, double y)
    {
        t_object *b = patcher_fixture::make_box(p, "zptest", x, y);
        // make_box only puts the box into the patcher; its component on this canvas has to be
        // added by hand.
        canvas->addBoxComponent(b);
        return b;
    }
    // The mouse on screen over a patcher point.
    void placeMouse(double x, double y)
    {
        screenPoint() = canvas->mapToScreen(canvas->mapFromPatcher({x, y}));
    }
    juce::Point<int> host(double x, double y) const { return canvas->mapFromPatcher({x, y}); }
    juce::Point<double> let(t_object *b, int n, bool outlet) const
    {
        double x = 0, y = 0;
        jbox_letcentre(b, &view->ob, n, outlet, &x, &y);
        return {x, y};
    }
    // The free end of a cord being drawn: its last point from an outlet, else its first.
    juce::Point<double> freeEnd(t_object *cord) const
    {
        // The list holds x and y in turn. For 10, 20, 50, 60 a cord with a source box has its free
        // end at (50, 60), and one without at (10, 20). With fewer than two numbers there is no
        // point, and the answer is (-1, -1).
        const std::vector<double> m = doubles(cord, "midpoints");
        if (m.size() < 2) return {-1, -1};
        const bool last = endBox(cord, true) != nullptr;
        return last ? juce::Point<double>(m[m.size() - 2], m.back())
                    : juce::Point<double>(m[0], m[1]);
    }
    std::vector<t_object *> cordsBetween(t_object *from, long outlet, t_object *to,
                                         long inlet) const
    {
        // Gathers every match instead of the first, so a test can also see that a cord was made
        // twice or not at all.
        std::vector<t_object *> found;
        for (t_object *l = jpatcher_get_firstline(p); l; l = jpatchline_get_nextline(l))
            if (endBox(l, true) == from && endBox(l, false) == to && endPort(l, true) == outlet &&
                endPort(l, false) == inlet)
                found.push_back(l);
        return found;
    }
    t_object *connect(t_object *from, long outlet, t_object *to, long inlet)
    {
        jpatcher_connectboxes(p, from, outlet, to, inlet);
        auto found = cordsBetween(from, outlet, to, inlet);
        // Null when the patcher made no such cord, so the result has to be checked before use.
        if (found.empty()) return nullptr;
        canvas->addCordComponent(found.front());
        return found.front();
    }
    void selectCords(std::vector<t_object *> cords)
    {
        std::vector<t_atom> atoms(cords.size());
        for (size_t i = 0; i < cords.size(); ++i) atom_setobj(&atoms[i], cords[i]);
        canvas->setCordSelection(long(atoms.size()), atoms.data());
    }
    juce::MouseEvent event(juce::Point<int> hostPixel, juce::ModifierKeys mods)
    {
        // Handlers expect positions relative to their own component, so the host pixel is
        // converted to the content's coordinates.
        juce::Component *on = canvas->getContent();
        const juce::Point<float> at =
            on->getLocalPoint(canvas->getLayerHost(), hostPixel).toFloat();
        return gui_events::still_event(on, at, mods, 0.0f, clock, 1);
    }
    void press(double x, double y, juce::ModifierKeys mods = {})
    {
        // Each press comes a second after the one before, so that two presses in a row are not
        // close enough to pass for a double click. Drags and releases reuse the time of their
        // press.
        clock = clock + juce::RelativeTime::seconds(1.0);
        canvas->getContent()->mouseDown(
            event(host(x, y), mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    void dragTo(double x, double y, juce::ModifierKeys mods = {})
    {
        canvas->getContent()->mouseDrag(
            event(host(x, y), mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    void release(double x, double y, juce::ModifierKeys mods = {})
    {
        // Unlike press and dragTo, this adds no left button flag: the event carries just the given
        // modifiers.
        canvas->getContent()->mouseUp(event(host(x, y), mods));
    }
    void moveTo(double x, double y) { canvas->getContent()->mouseMove(event(host(x, y), {})); }
    // -1 without an undo manager, so that this case cannot pass for an empty undo history.
    t_atom_long undoCount() const { return manager ? undomanager_count(manager, 0) : -1; }
    std::string topUndo() const
    {
        const char *name = manager ? undomanager_topname(manager, 0) : nullptr;
        return name ? name : "";
    }
    std::vector<std::string> events;
    t_object *manager = nullptr;
    // Milliseconds; the first press moves it on to 3001000.
    juce::Time clock = juce::Time(3000000);
    PatcherComponentSeams::Scoped seamsKept;
};

}  // namespace cord_connect_fixture
