// SPDX-License-Identifier: GPL-3.0-or-later
/* The harness of the interface modules' tests (dial, stepper and the boxes that follow them).
   A fixture derives from InterfaceBoxTest and gets, in one process and under xvfb-run:
   - boxes of a module's class in a real framed, locked patcher view: uiBox() loads the module
     in-process by class name as zolrt does, openPatcher() builds the patcher from the JSON text
     of its dictionary, in a view of its own;
   - messages as text (tell()) and the outlets heard (heard(b).take(), "0: int 5");
   - logical time driven by hand: restart() sets the zero, ticks() runs the scheduler 1 ms at a
     time and stamps each output with its ms ("600 0: float 2.0");
   - the console lines posted (console);
   - the box painted into an image through createComponentSnapshot (snapshot(), pixel() at a
     point of the box, polar() for points on a circle around the box's centre), saved as PNG
     with save_png() for a look;
   - the mouse through the box component's own handlers (press(), drag(), release(), click());
   - a preset slot stored and recalled (presetStore(), presetRecall());
   - the notifications the box's object sends its clients (notices(b): "modified", ...), also
     among its outputs in the order they came (hearNotices(b)).
   Sketch:
     class DialBox : public interface_box_fixture::InterfaceBoxTest {};
     TEST_F(DialBox, Sends) {
         t_object *b = uiBox("dial", 40, 40);
         tell(b, "int 5");
         EXPECT_EQ(lines{"0: int 5"}, heard(b).take());
     } */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "tests/modules/signal_view_fixture.h"
#include "tests/modules/timed_box_fixture.h"
#include "zol_geometry.h"

namespace interface_box_fixture {

using lines = std::vector<std::string>;
using message_fixture::Listener;

// The colour of a colour attribute of the box (its style's until set on the box).
juce::Colour attribute_colour(t_object *box, const char *name);
juce::Colour colour_of(const t_jrgba &c);
// Point at angle (radians, 0 right, growing clockwise) on the circle of radius around (cx, cy).
juce::Point<double> polar(double cx, double cy, double radius, double angle);
// Writes the image as a PNG file; false when it could not.
bool save_png(const juce::Image &image, const std::string &path);

struct NoticeClient;  // records a box's notifications (notices())

class InterfaceBoxTest : public signal_view_fixture::SignalViewTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /* A box of zolclass at (20, 20), width by height, heard from the start, then the messages
       ("size 5;set 1"). A box that must not be heard (its outlets used from another thread)
       comes from signalBox(). */
    t_object *uiBox(const char *zolclass, double width, double height,
                    const std::string &messages = "");
    // The patcher of the JSON text of its dictionary, shown in a locked view of its own that the
    // view calls (comp(), snapshot(), press()...) use from now on; null when it does not parse.
    t_object *openPatcher(const std::string &json);
    static t_object *object(t_object *box) { return jbox_get_object(box); }
    // The box's "stdargs" method (dictionary, class name, count, atoms), null without one.
    using Stdargs = t_atom_long (*)(t_dictionary *, t_symbol *, t_atom_long, t_atom *);
    static Stdargs stdargsOf(t_object *box)
    {
        return reinterpret_cast<Stdargs>(object_getmethod(object(box), gensym("stdargs")));
    }
    // Messages as text to the box's object ("int 5", "setminmax 10 2;bang").
    static void tell(t_object *box, const std::string &text);
    // The first atom "getvalueof" gives, as a number (-1 when none).
    static double valueOf(t_object *box);
    // The box's "assist" text of inlet or outlet (ZOL_ASSIST_INLET or ZOL_ASSIST_OUTLET) n.
    static std::string assist(t_object *box, t_atom_long io, t_atom_long n = 0);
    // Everything that came out of the box's outlets since the last take, made on first use.
    Listener &heard(t_object *box);
    // The names of the notifications the box's object sent its clients since the last call
    // (the first call attaches a client and gives nothing).
    lines notices(t_object *box);
    // From now on the box's notifications named name also go into what heard(box) takes, as
    // "notify modified", in their order among the outputs.
    void hearNotices(t_object *box, const char *name = "modified");
    // Logical time from here on counts from 0.
    void restart() { zero = now; }
    double elapsed() const { return now - zero; }
    // Runs logical time on until ms after the zero; the box's outputs stamped with their ms.
    lines ticks(t_object *box, double ms);
    // The messages a preset slot stores of the box, and their recall.
    std::vector<std::vector<t_atom>> presetStore(t_object *box);
    static void presetRecall(const std::vector<std::vector<t_atom>> &slot);

    ConsoleCapture console;
    timed_box_fixture::LogicalTime time;
    double now = 0;   /* logical time reached, ms */
    double zero = 0;  /* what ticks() counts from */

private:
    void runTo(double t);
    std::map<t_object *, std::unique_ptr<Listener>> listeners;
    std::map<t_object *, struct NoticeClient *> noticeClients;
};

}  // namespace interface_box_fixture
