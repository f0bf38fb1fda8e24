// SPDX-License-Identifier: GPL-3.0-or-later
/* What the box mouse tests share: a canvas over "zptest" boxes and "zpmouse" boxes, whose
   object answers "noautolockunselected", "mousemove", "dblclick", "key" and
   "wantsunlockedinteraction" as each test sets; toolkit mouse events on the real box
   components at points of their boxes; a listener of the press and release events; and the
   menus the canvas pops; a second pointer source. */
#pragma once

#include "tests/ui/patcherview/cord/cord_connect_fixture.h"

#include <string>
#include <vector>

#include "patcher/boxes/jbox_hittest.h"
#include "support/gui/mouse_events.h"
#include "support/patchercomponent_seams.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_prefs.h"

namespace boxmouse_fixture {

using namespace cord_connect_fixture;

// What the "zpmouse" object answers, and what it has heard. By default it asks for neither special
// treatment and accepts keys. BoxMouseTest puts these defaults back before each test.
struct Answers {
    t_ptr_int noautolock = 0, wantsunlocked = 0, key = 1;
    std::vector<std::string> heard;
};

// The class's methods are plain functions that get only the object, so the state lives in one
// static they can all reach. All "zpmouse" boxes therefore share the same answers and the same
// log.
inline Answers &answers()
{
    static Answers a;
    return a;
}

// The number travels back as a pointer-sized value, which is how an untyped method returns an
// integer; a zero comes back as a null pointer.
inline void *mouse_noautolock(t_object *) noexcept
{
    return reinterpret_cast<void *>(answers().noautolock);
}

inline void *mouse_wants(t_object *) noexcept
{
    return reinterpret_cast<void *>(answers().wantsunlocked);
}

// Serves both "mousemove" and "dblclick", so the log entry does not tell which of the two arrived.
inline void *mouse_heard(t_object *) noexcept
{
    answers().heard.push_back("event");
    return nullptr;
}

// Logs the key before answering, so a refused key (answer 0) still shows up in the log. For 'q'
// the entry is "key 113".
inline void *mouse_key(t_object *, t_object *, t_ptr_int keycode, t_ptr_int, t_ptr_int) noexcept
{
    answers().heard.push_back("key " + std::to_string(keycode));
    return reinterpret_cast<void *>(answers().key);
}

// Declared ahead because the two functions need each other: mouse_new allocates from the class,
// and the class is made with mouse_new.
inline t_class *mouse_class();

inline void *mouse_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_object *>(object_alloc(mouse_class()));
    if (x) {
        outlet_new(x, nullptr);
        inlet_new(x, nullptr);
    }
    return x;
}

inline t_class *mouse_class()
{
    // Built and registered on the first call only; later calls get the same class, so the fixture
    // can call this before each test without registering it twice.
    static t_class *c = [] {
        t_class *made = class_new("zpmouse", as_method(mouse_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(mouse_noautolock), "noautolockunselected", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(mouse_wants), "wantsunlockedinteraction", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(mouse_heard), "mousemove", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(mouse_heard), "dblclick", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(mouse_key), "key", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Writes each event as a word into a log owned by someone else, which must outlive the listener.
// The test fixture passes its own member.
struct PressEvents : PatcherComponentListener {
    explicit PressEvents(std::vector<std::string> *log) : log(log) {}
    void boxPressedWithoutDrag(PatcherComponent *) override
    {
        log->push_back("pressedWithoutDrag");
    }
    void boxReleased(PatcherComponent *) override { log->push_back("released"); }
    void boxEntered(PatcherComponent *) override { log->push_back("boxEntered"); }
    void boxLeft(PatcherComponent *) override { log->push_back("boxLeft"); }
    void cordLeft(PatcherComponent *) override { log->push_back("cordLeft"); }
    void outletLeft(PatcherComponent *) override { log->push_back("outletLeft"); }
    std::vector<std::string> *log;
};

struct PoppedMenu {
    BoxComponent *box;
    std::string menu;
};

inline std::vector<PoppedMenu> &popped()
{
    static std::vector<PoppedMenu> list;
    return list;
}

// Takes the place of the canvas's popup call, so no menu loop runs and the test goes straight on.
// A null menu name is logged as an empty string.
inline void recordMenu(PatcherComponent *, BoxComponent *box, t_symbol *menu)
{
    popped().push_back({box, menu ? menu->s_name : ""});
}

// Stands in for the debugger's state: a test sets it through this reference, and the canvas reads
// it through debuggerHalted.
inline bool &halted()
{
    static bool on = false;
    return on;
}

inline bool debuggerHalted()
{
    return halted();
}

// A second pointer source, a pen made by an event through a window of its own. It has the
// mouse's index, 0: only its identity tells the two apart.
inline juce::MouseInputSource *penSource()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    auto find = [&desktop]() -> juce::MouseInputSource * {
        for (int i = 0; i < desktop.getNumMouseSources(); ++i)
            if (juce::MouseInputSource *s = desktop.getMouseSource(i); s && s->isPen()) return s;
        return nullptr;
    };
    // The desktop keeps a pointer source once it has been made, so a pen from an earlier call is
    // used again and the window below is needed only the first time.
    if (juce::MouseInputSource *s = find()) return s;
    // Without a display no window can be opened, and the result is null; callers have to allow for
    // that.
    if (desktop.getDisplays().displays.isEmpty()) return nullptr;
    juce::Component window;
    window.setBounds(0, 0, 40, 40);
    window.addToDesktop(0);
    if (juce::ComponentPeer *peer = window.getPeer()) {
        const juce::int64 now = juce::Time::currentTimeMillis();
        const auto pen = juce::MouseInputSource::InputSourceType::pen;
        // The toolkit makes the source when the first pen event comes in through a peer. The
        // window can go afterwards, as the source belongs to the desktop, and the second search
        // finds it.
        gui_events::send_pointer(*peer, pen, {5, 5}, {}, 0.0f, now, 0);
    }
    window.removeFromDesktop();
    return find();
}

// Puts three "zptest" boxes on the canvas at x 20, 120 and 220, all at y 20, and drives their
// components with events built by hand. Points are given in patcher coordinates throughout.
class BoxMouseTest : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        mouse_class();
        // The answers, the popped menus and the halted flag are statics that outlive a test, so
        // they are reset here rather than left as the previous test had them.
        answers() = {};
        popped().clear();
        halted() = false;
        // The seams are saved before they are replaced; the other way round, TearDown would
        // restore the test's own functions.
        seamsKept.keep();
        PatcherComponent::seams().popupBoxMenu = recordMenu;
        PatcherComponent::seams().debuggerHalted = debuggerHalted;
        // Both preferences are global, so the values found are saved, set to 0 for a known start,
        // and written back in TearDown.
        savedSegmented = preferences_getlong("segpatchcords");
        savedSelectText = preferences_getlong("selecttextonclick_patching");
        preferences_setlong("segpatchcords", 0);
        preferences_setlong("selecttextonclick_patching", 0);
        a = box(20, 20);
        b = box(120, 20);
        c = box(220, 20);
        canvas->addListener(new PressEvents(&log));
    }
    void TearDown() override
    {
        // Cords still held are let go while the canvas is alive. The check covers a test that has
        // already destroyed its canvas.
        if (canvas) canvas->releaseCords(true);
        seamsKept.restore();
        preferences_setlong("segpatchcords", int32_t(savedSegmented));
        preferences_setlong("selecttextonclick_patching", int32_t(savedSelectText));
        ConnectTest::TearDown();
    }
    t_object *mouseBox(double x, double y)
    {
        t_object *m = patcher_fixture::make_box(p, "zpmouse", x, y);
        canvas->addBoxComponent(m);
        return m;
    }
    BoxComponent *comp(t_object *box) const { return canvas->findBoxComponent(box); }
    // A toolkit event on the box component at the patcher point (x, y).
    juce::MouseEvent on(t_object *box, double x, double y, juce::ModifierKeys mods,
                        int clicks = 1, juce::MouseInputSource *source = nullptr)
    {
        // The point goes from patcher to layer host to the component's own pixels, so the same
        // numbers hold at any zoom or scroll. The press position is the event's own position and
        // the moved flag is false: as it stands, this is a press or a plain move, not a drag.
        BoxComponent *bc = comp(box);
        const juce::Point<float> at =
            bc->getLocalPoint(canvas->getLayerHost(), host(x, y)).toFloat();
        const juce::MouseInputSource src =
            source ? *source : juce::Desktop::getInstance().getMainMouseSource();
        return gui_events::mouse_event(src, bc, at, mods, 0.0f, clock, at, clock, clicks, false);
    }
    void pressOn(t_object *box, double x, double y, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        // Each press comes a second after the last, so their times never coincide; whether it is a
        // double-click is said by the click count alone.
        clock = clock + juce::RelativeTime::seconds(1.0);
        pressedAt = {x, y};
        // A right button already in the modifiers is left alone; otherwise the left button is
        // added. Shift alone thus becomes shift with the left button.
        const int button = mods.isRightButtonDown() ? 0 : juce::ModifierKeys::leftButtonModifier;
        comp(box)->mouseDown(on(box, x, y, mods.withFlags(button), clicks));
    }
    // A drag from the last press, moved since it.
    void dragOn(t_object *box, double x, double y, juce::ModifierKeys mods = {})
    {
        // Needs an earlier pressOn, whose point it uses as the start of the drag. The event from
        // on() has its press position at the pointer, so it is rebuilt with the real start and the
        // moved flag set.
        const juce::MouseEvent e = on(box, x, y, mods.withFlags(juce::ModifierKeys::leftButtonModifier));
        const juce::Point<float> from =
            comp(box)->getLocalPoint(canvas->getLayerHost(), host(pressedAt.x, pressedAt.y)).toFloat();
        comp(box)->mouseDrag(gui_events::mouse_event(e.source, e.eventComponent, e.position, e.mods,
                                                     0.0f, e.eventTime, from, e.mouseDownTime, 1,
                                                     true));
    }
    void releaseOn(t_object *box, double x, double y, juce::ModifierKeys mods = {})
    {
        comp(box)->mouseUp(on(box, x, y, mods));
    }
    // Replaces the selection with exactly these boxes; an empty list passes a count of 0 and so
    // clears it.
    void selectBoxes(std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
        canvas->setBoxSelection(long(atoms.size()), atoms.data());
    }
    bool isSelected(t_object *box) const { return comp(box)->isSelected(); }
    int boxCount() const { return int(patcher_fixture::boxes_of(p).size()); }
    std::vector<std::string> log;
    juce::Point<double> pressedAt;
    t_object *a = nullptr, *b = nullptr, *c = nullptr;
    PatcherComponentSeams::Scoped seamsKept;
    t_atom_long savedSegmented = 0, savedSelectText = 0;
};

}  // namespace boxmouse_fixture
