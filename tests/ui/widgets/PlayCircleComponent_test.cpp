// SPDX-License-Identifier: GPL-3.0-or-later
/* The play circle on a real display, driven by the audio category owner's preview: the ring,
   the progress arc and the play or pause icon at named pixels; clicks through the window's peer
   that pause, resume and, after the end, play from the start; a second file started while one
   plays; progress from the position box; the preview patcher's cords, "close" and the sample
   rate "dsp" answers. The player, output and snapshot objects are recording
   doubles of their own classes; a WAV header of one second gives the duration. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/search/owners/categoryowner_internal.h"
#include "browser/widgets/preview/PlayCircleComponent.h"
#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/held_theme_colour.h"
#include "support/queue_fixture.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {
namespace playcircle_test {

// What the doubles heard, "class message argument", in order.
std::vector<std::string> &heard()
{
    // One list serves the whole process, so lines from one test would show up in the next; SetUp
    // clears it, and take() empties it between steps.
    static std::vector<std::string> lines;
    return lines;
}

// The t_object must stay the first member, because the kernel's calls and this struct use the same
// pointer. The name points at a string literal, so nothing has to be freed.
struct Double {
    t_object ob;
    const char *name;
};

void *double_new(const char *name, int outlets, int inlets)
{
    t_class *c = class_findbyname(gensym("box"), gensym(name));
    auto *x = static_cast<Double *>(object_alloc(c));
    if (!x) return nullptr;
    x->name = name;
    // The loop starts at 1 because an object has its leftmost inlet already: soundout~ with 2
    // inlets makes one here, sfplay~ with 1 makes none.
    for (int i = 1; i < inlets; ++i) inlet_new(x, nullptr);
    for (int i = 0; i < outlets; ++i) outlet_new(x, nullptr);
    return x;
}

// Builds one line from the selector and its arguments, for example "soundout~ int 1". An atom that
// is neither a long nor a symbol adds nothing to the line.
void double_hear(Double *x, t_symbol *s, int32_t ac, t_atom *av)
{
    std::string line = std::string(x->name) + " " + s->s_name;
    for (int32_t i = 0; i < ac; ++i) {
        if (atom_gettype(av + i) == atomtype_long) line += " " + std::to_string(atom_getlong(av + i));
        else if (atom_gettype(av + i) == atomtype_sym) line += std::string(" ") + atom_getsym(av + i)->s_name;
    }
    heard().push_back(line);
}

void double_int(Double *x, t_atom_long n)
{
    // A typed "int" method receives a bare number, so it is packed into an atom again to give its
    // line the same form as the others.
    t_atom a;
    atom_setlong(&a, n);
    double_hear(x, gensym("int"), 1, &a);
}

void register_doubles()
{
    // The static initialiser runs once per process, so later tests find the classes already
    // registered instead of registering them again.
    static const bool made = [] {
        const struct {
            const char *name;
            method maker;
        } classes[] = {
            {"sfplay~", as_method(+[](t_symbol *, int32_t, t_atom *) { return double_new("sfplay~", 4, 1); })},
            {"soundout~", as_method(+[](t_symbol *, int32_t, t_atom *) { return double_new("soundout~", 0, 2); })},
            {"snapshot~", as_method(+[](t_symbol *, int32_t, t_atom *) { return double_new("snapshot~", 1, 1); })},
        };
        for (const auto &k : classes) {
            t_class *c = class_new(k.name, k.maker, nullptr, sizeof(Double), nullptr, ZOL_ARG_GIMME, 0);
            for (const char *m : {"open", "pause", "resume"})
                class_addmethod(c, as_method(double_hear), m, ZOL_ARG_GIMME, 0);
            class_addmethod(c, as_method(double_int), "int", ZOL_ARG_LONG, 0);
            // The namespace has to be "box", since double_new looks its class up there by the same
            // name.
            class_register(gensym("box"), c);
        }
        return true;
    }();
    (void)made;
}

// A WAV header for one second of 16-bit mono at 44.1 kHz, without the samples' bytes.
void write_second(const std::string &fullname)
{
    // Writes the lowest byte first, as WAV requires: 44100 is 0xAC44, so four bytes come out as 44
    // AC 00 00.
    auto le = [](std::string &out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    std::string h = "RIFF";
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk, 8
    // of the data chunk's head, which make 36, and then the samples.
    le(h, 36 + 88200, 4);
    h += "WAVEfmt ";
    le(h, 16, 4);
    le(h, 1, 2);
    le(h, 1, 2);
    le(h, 44100, 4);
    // Bytes per second: 44100 frames of 2 bytes. The data size below is the same number, which is
    // what makes the file last exactly one second.
    le(h, 88200, 4);
    le(h, 2, 2);
    le(h, 16, 2);
    h += "data";
    le(h, 88200, 4);
    // Zero samples are silence; their count must match the data size written just before.
    h += std::string(88200, '\0');
    write_file(fullname, h);
}

// Each test gets its own category owner and two circles made by it, a and b, placed in one window
// and tied to one file each. Tests that click must call show() first; the drawing and patcher
// tests work without a window on screen.
class PlayCircle : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so owner stays null and TearDown has nothing to
        // undo.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        register_doubles();
        browsermodel_initclass();
        heard().clear();
        // The binding of "dsp" is shared by the whole process, so it is kept here and put back in
        // TearDown.
        saved_dsp = gensym("dsp")->s_thing;
        gensym("dsp")->s_thing = nullptr;  // no engine: 44100
        // The counter gives every test a new owner name, "playcircle_1", "playcircle_2" and so on,
        // so no test asks for an owner that an earlier one used.
        static int serial = 0;
        owner = categoryowner_lookup(gensym("browser_audio"),
                                     gensym(("playcircle_" + std::to_string(++serial)).c_str()));
        ASSERT_NE(nullptr, owner);
        window.setBounds(100, 100, 200, 100);
        a = make("a");
        b = make("b");
        a->setBounds(10, 10, 44, 44);
        b->setBounds(100, 10, 44, 44);
        write_second(folder.at("a.wav"));
        write_second(folder.at("b.wav"));
        // The component ID carries the file's path: a click on the circle opens the file named
        // there.
        a->setComponentID(folder.at("a.wav"));
        b->setComponentID(folder.at("b.wav"));
    }
    void TearDown() override
    {
        if (!owner) return;
        // The owner is closed while the circles it made still exist; they are destroyed only after
        // that.
        object_method(owner, gensym("close"));
        if (window.isOnDesktop()) window.removeFromDesktop();
        a.reset();
        b.reset();
        gensym("dsp")->s_thing = saved_dsp;
        // Work still queued runs now, while this test's owner and window are there, and not in the
        // middle of the next test.
        queue_fixture::drain();
    }
    std::unique_ptr<PlayCircleComponent> make(const char *)
    {
        void *made = nullptr;
        // The owner hands the new component back through the pointer, and the unique_ptr takes it
        // over. The cast from void checks nothing, so the owner must have stored exactly a
        // PlayCircleComponent pointer.
        object_method(owner, gensym("createpreviewcomponent"), nullptr, &made);
        std::unique_ptr<PlayCircleComponent> c(static_cast<PlayCircleComponent *>(made));
        if (c) window.addAndMakeVisible(*c);
        return c;
    }
    // Has to return void because of the ASSERT. A failure here only leaves this function, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void show()
    {
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    }
    void click(juce::Component &on)
    {
        // The peer takes window coordinates: the centre of a is (22, 22) in the circle and (32,
        // 32) in the window. Without show() there is no peer to send to.
        const juce::Point<int> at = window.getLocalPoint(&on, on.getLocalBounds().getCentre());
        gui_events::send_click(*window.getPeer(), at.toFloat(),
                               juce::ModifierKeys::leftButtonModifier, now);
        // The time is a stamp passed with the event, so moving it forward separates the clicks
        // without any waiting.
        now += 400;  // never a double click
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out = heard();
        heard().clear();
        return out;
    }
    std::string open(const char *file) { return "sfplay~ open " + folder.at(file); }

    // Declared first so that it is destroyed last: the window and the circles need JUCE running
    // until they are gone.
    juce::ScopedJuceInitialiser_GUI toolkit;
    TempFolder folder;
    juce::Component window;
    std::unique_ptr<PlayCircleComponent> a, b;
    t_object *owner = nullptr;
    t_object *saved_dsp = nullptr;
    juce::int64 now = juce::Time::currentTimeMillis();
};

// Whether the pixel is near the colour.
bool near(juce::Colour pixel, juce::Colour want)
{
    // Each channel may be off by up to 39, which leaves room for smoothed edges, and a mostly
    // transparent pixel matches nothing. The ring's grey and the arc's (20, 90, 220) differ by 140
    // in red, so they can't be confused.
    return std::abs(pixel.getRed() - want.getRed()) < 40 &&
           std::abs(pixel.getGreen() - want.getGreen()) < 40 &&
           std::abs(pixel.getBlue() - want.getBlue()) < 40 && pixel.getAlpha() > 128;
}

TEST_F(PlayCircle, TheRingTheArcAndTheIconAtTheirPlaces)
{
    const juce::Colour grey(160, 160, 160);
    HeldThemeColour held("toolbar_enabled_off");
    held.set(juce::Colour(20, 90, 220));
    const juce::Colour arc = jcolor_themecolour("toolbar_enabled_off", grey);
    ASSERT_FALSE(near(arc, grey)) << "the theme's arc colour must differ from the ring";
    // The circle is 44 pixels wide with its centre at (22, 22), so the two ring pixels lie at
    // three and nine o'clock. The arc runs clockwise from the top, so half the progress colours
    // the right one only.
    const struct {
        const char *name;
        double progress;
        int playing;
        juce::Colour right, left;  // ring pixels at (42, 22) and (2, 22)
        bool triangle;             // (18, 22) in the triangle, (22, 22) between the bars
    } cases[] = {
        {"idle: the whole ring in colour", 0.0, 0, arc, arc, true},
        {"half: the right half", 0.5, 1, arc, grey, false},
        {"finished: whole again", 1.0, 0, arc, arc, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same circle serves all rows, so it is reset to keep one row's state out of the next.
        a->resetAll();
        a->setProgress(c.progress);
        a->setPlaying(c.playing);
        // At scale 1 the picture's pixels are the component's own coordinates.
        const juce::Image shot = a->createComponentSnapshot(a->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(near(shot.getPixelAt(22, 2), arc));  // the top, where the arc starts
        EXPECT_TRUE(near(shot.getPixelAt(42, 22), c.right));
        EXPECT_TRUE(near(shot.getPixelAt(2, 22), c.left));
        EXPECT_TRUE(near(shot.getPixelAt(18, 22), arc));  // the triangle or the first bar
        // The centre tells the icons apart: it is filled in the triangle and empty between the two
        // bars.
        EXPECT_EQ(c.triangle, near(shot.getPixelAt(22, 22), arc));
    }
    // With this variable set, a picture at four times the size is also written for viewing;
    // nothing is checked in it.
    if (const char *to = std::getenv("ZOL_PLAYCIRCLE_PNG")) {
        a->resetAll();
        a->setProgress(0.3);
        a->setPlaying(1);
        juce::PNGImageFormat png;
        juce::FileOutputStream out{juce::File(to)};
        if (out.openedOk()) png.writeImageToStream(a->createComponentSnapshot(a->getLocalBounds(), true, 4.0f), out);
    }
}

TEST_F(PlayCircle, ClicksPauseResumeAndAfterTheEndPlayFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(show());
    click(*a);
    // The order counts: the output is on before the player opens the file and starts.
    EXPECT_EQ((std::vector<std::string>{"soundout~ int 1", open("a.wav"), "sfplay~ int 1"}), take());
    EXPECT_EQ(1, a->isPlaying());
    click(*a);
    EXPECT_EQ(std::vector<std::string>{"sfplay~ pause"}, take());
    EXPECT_EQ(0, a->isPlaying());
    // Nothing played yet: the same file starts again.
    click(*a);
    // No "open" and no "soundout~" line: a pause keeps the file open and the output on.
    EXPECT_EQ(std::vector<std::string>{"sfplay~ int 1"}, take());

    // The position box follows the player: a quarter of the second.
    t_object *position = nullptr, *end = nullptr;
    // The doubles send nothing from their outlets, so the test plays the player's part by sending
    // messages straight to the two boxes.
    audio_categoryowner_previewboxes(owner, &position, &end);
    ASSERT_NE(nullptr, position);
    t_atom at;
    // The position is in milliseconds: 250 of the file's 1000 give 0.25.
    atom_setfloat(&at, 250.0);
    object_method_typed(position, gensym("set"), 1, &at, nullptr);
    // The circle learns of the new position through the queue, so the queue must run before its
    // progress is read.
    queue_fixture::drain();
    EXPECT_DOUBLE_EQ(0.25, a->getProgress());
    click(*a);
    click(*a);
    // Now that there is progress, the second click resumes instead of sending "int 1" as it did
    // above.
    EXPECT_EQ((std::vector<std::string>{"sfplay~ pause", "sfplay~ resume"}), take());

    // The end: nothing plays, the circle is back to its start, and a click opens the file again.
    ASSERT_NE(nullptr, end);
    object_method_typed(end, gensym("bang"), 0, nullptr, nullptr);
    queue_fixture::drain();
    EXPECT_EQ(0, a->isPlaying());
    EXPECT_EQ(0.0, a->getProgress());
    click(*a);
    EXPECT_EQ((std::vector<std::string>{"soundout~ int 1", open("a.wav"), "sfplay~ int 1"}), take());
}

TEST_F(PlayCircle, TheFirstFilesEndLeavesTheSecondCurrent)
{
    ASSERT_NO_FATAL_FAILURE(show());
    click(*a);
    click(*b);
    // The second start sends no pause for the first file; it goes through the same three steps
    // with the new path.
    EXPECT_EQ((std::vector<std::string>{"soundout~ int 1", open("a.wav"), "sfplay~ int 1",
                                        "soundout~ int 1", open("b.wav"), "sfplay~ int 1"}),
              take());
    EXPECT_EQ(0, a->isPlaying());  // reset when another file started
    EXPECT_EQ(1, b->isPlaying());
    t_object *end = nullptr;
    audio_categoryowner_previewboxes(owner, nullptr, &end);
    ASSERT_NE(nullptr, end);
    object_method_typed(end, gensym("bang"), 0, nullptr, nullptr);  // a's end
    queue_fixture::drain();
    EXPECT_EQ(1, b->isPlaying());
    click(*b);  // b is still current: a pause, not a new start
    // Had the bang been taken for b's own end, this click would have produced the three lines of a
    // new start.
    EXPECT_EQ(std::vector<std::string>{"sfplay~ pause"}, take());
}

// The preview patcher's cords as "from outlet -> to inlet", by the class of each box's object.
std::vector<std::string> cords_of(t_object *patcher)
{
    auto name = [](t_object *box) { return std::string(object_classname(jbox_get_object(box))->s_name); };
    std::vector<std::string> out;
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        out.push_back(name(jpatchline_get_box1(line)) + " " +
                      std::to_string(jpatchline_get_outletnum(line)) + " -> " +
                      name(jpatchline_get_box2(line)) + " " +
                      std::to_string(jpatchline_get_inletnum(line)));
    // Sorted so that the result doesn't depend on the order in which the cords were made; the
    // expected list must be in the same alphabetical order.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(PlayCircle, ThePreviewPatcherIsolatesItsAudioAndHasFiveCords)
{
    t_object *position = nullptr, *end = nullptr;
    audio_categoryowner_previewboxes(owner, &position, &end);
    ASSERT_NE(nullptr, position);
    t_object *patcher = jbox_get_patcher(position);
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("isolateaudio")));
    // Outlets 0 and 1 carry the sound, outlet 2 feeds the position box by way of snapshot~, and
    // outlet 3 bangs the end box. This is why the sfplay~ double needs four outlets.
    EXPECT_EQ((std::vector<std::string>{"sfplay~ 0 -> soundout~ 0", "sfplay~ 1 -> soundout~ 1",
                                        "sfplay~ 2 -> snapshot~ 0", "sfplay~ 3 -> bbbang 0",
                                        "snapshot~ 0 -> flonum 0"}),
              cords_of(patcher));
}

TEST_F(PlayCircle, ClosePausesThePlayerAndTurnsTheOutputOff)
{
    ASSERT_NO_FATAL_FAILURE(show());
    click(*a);
    // Drops the three lines of the start, so that the check below sees what "close" alone sends.
    take();
    object_method(owner, gensym("close"));
    // The player pauses before the output goes off. TearDown sends "close" once more, so the owner
    // has to accept it twice.
    EXPECT_EQ((std::vector<std::string>{"sfplay~ pause", "soundout~ int 0"}), take());
}

// An engine bound to "dsp" that answers "getsr" with its rate.
struct RateDouble {
    t_object ob;
    double rate;
    int asked;
};

TEST_F(PlayCircle, TheDurationUsesTheRateTheEngineAnswers)
{
    static t_class *c = test_class_new("playcircle_dsp", sizeof(RateDouble), [](t_class *k) {
        // Answers through the caller's pointer and counts the question. ZOL_ARG_CANT marks a
        // method with a plain C signature, called with a raw pointer and not with atoms.
        class_addmethod(k, as_method(+[](RateDouble *x, double *out) -> void * {
                            ++x->asked;
                            if (out) *out = x->rate;
                            return nullptr;
                        }),
                        "getsr", ZOL_ARG_CANT, 0);
    });
    auto *dsp = static_cast<RateDouble *>(object_alloc(c));
    ASSERT_NE(nullptr, dsp);
    dsp->rate = 88200;  // the second's 44100 frames last half a second
    dsp->asked = 0;
    // Bound before the click, because starting the file is when the owner asks for the rate.
    gensym("dsp")->s_thing = &dsp->ob;
    ASSERT_NO_FATAL_FAILURE(show());
    click(*a);
    EXPECT_EQ(1, dsp->asked);
    t_object *position = nullptr;
    audio_categoryowner_previewboxes(owner, &position, nullptr);
    ASSERT_NE(nullptr, position);
    t_atom at;
    atom_setfloat(&at, 250.0);
    object_method_typed(position, gensym("set"), 1, &at, nullptr);
    queue_fixture::drain();
    // 44100 frames at 88200 per second last 500 ms, so position 250 is one half; at the default
    // rate it would be 0.25.
    EXPECT_DOUBLE_EQ(0.5, a->getProgress());
    // Unbound before it is freed, so that the "close" in TearDown can't reach a dead object
    // through "dsp".
    gensym("dsp")->s_thing = nullptr;
    object_free(dsp);
}

}  // namespace playcircle_test
}  // namespace
