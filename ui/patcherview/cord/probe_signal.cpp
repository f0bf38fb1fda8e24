// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal probe: its bubble, the visualizer calls and the listener that opens and closes it. */
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/probe.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_prefs.h"

namespace {

// Shows a small bubble beside a signal cord under the mouse, with one row per probed channel and
// the name of the current visualizer. The listener's start asks the hovered cord to probe itself,
// builds the bubble and hooks it up as a key listener, while stop undoes this in reverse. The
// visualizer functions are found at run time through symbols, so a call whose symbol is unbound is
// skipped. The chosen visualizer index is shared by successive bubbles and stored in the
// preferences, whereas the page position belongs to one bubble.
template <class F>
F bound(const char *name)
{
    t_symbol *s = gensym(name);
    return s->s_thing ? reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(s->s_thing)) : nullptr;
}

// Whether the cord's source sends the kind of signal named (the cord answers "hassource").
namespace probe_signal_local {
// A dead cord, or one that does not answer "hassource", counts as having no such source. For the
// others, any non-null reply means yes.
bool has_source(t_object *cord, const char *type)
{
    if (!cord || !liveobject_check(cord) || !zgetfn(cord, gensym("hassource"))) return false;
    return object_method(cord, gensym("hassource"), gensym(type)) != nullptr;
}
}  // namespace probe_signal_local

long visualizer_index = -1;  // read from the preferences with the first bubble

// The last text colour found: a theme without one keeps the previous.
juce::Colour text_colour()
{
    // Static, so the fallback survives from one paint to the next. It starts as an opaque light
    // grey for the case where no theme colour has been found yet.
    static juce::Colour last(0xFFE6E6E6u);
    last = jcolor_themecolour("zolwindow_posttext", last);
    return last;
}

}  // namespace

long probe_visualizers::count()
{
    // A symbol can be bound to anything, so the thing is checked to be a live linklist before it
    // is read as one. Otherwise the count is 0.
    auto *list = reinterpret_cast<t_object *>(gensym("__visualizers_list__")->s_thing);
    if (!list || !liveobject_check(list) || object_classname(list) != gensym("linklist")) return 0;
    return static_cast<long>(linklist_getsize(reinterpret_cast<t_linklist *>(list)));
}

void probe_visualizers::activate(long index, long first, long shown)
{
    if (auto f = bound<Activate>("visualizers_activate")) f(nullptr, index, first, shown);
}

juce::String probe_visualizers::name(long index)
{
    // Zero-filled, so the name comes out empty when the function is not bound.
    char text[512] = {0};
    if (auto f = bound<GetName>("visualizers_getname")) f(nullptr, index, text, sizeof text);
    // Ends the string even if the function filled the whole buffer.
    text[sizeof text - 1] = 0;
    return juce::String::fromUTF8(text);
}

// A negative index means not read yet. A missing dictionary or entry gives 0, which is then kept,
// so the preferences are not asked again.
long SignalBubbleComponent::visualizerIndex()
{
    if (visualizer_index < 0) {
        t_atom_long v = 0;
        if (t_dictionary *d = simpleprefs_dictionary())
            if (dictionary_getlong(d, gensym("visualizer_index"), &v) != ZOL_ERR_NONE) v = 0;
        visualizer_index = static_cast<long>(v);
    }
    return visualizer_index;
}

// Updates the cached index as well as the preference, because visualizerIndex reads the dictionary
// only while the cache is negative.
void SignalBubbleComponent::setVisualizerIndex(long index)
{
    visualizer_index = index;
    if (t_dictionary *d = simpleprefs_dictionary())
        dictionary_appendlong(d, gensym("visualizer_index"), index);
}

// The line height comes from the font, so font has to be initialised before line: a 10 point high
// font gives ceil(10 + 2) = 12. Clicks pass through, so the bubble does not take them from the
// canvas below. The closing call loads the stored index in advance.
SignalBubbleComponent::SignalBubbleComponent(long channels)
    : font(systemfontsym() && *systemfontsym()->s_name ? juce::String::fromUTF8(systemfontsym()->s_name)
                                                         : juce::String("Arial"),
           10.0f, juce::Font::plain),
      line(static_cast<int>(std::ceil(font.getHeight() + 2.0f))),
      channelsPerPage(juce::jmin<long>(channels, maxPerPage)), total(channels)
{
    cornerSize = 6.0f;
    hasArrow = true;
    outlineMargin = 2.0f;
    setInterceptsMouseClicks(false, false);
    visualizerIndex();
}

// One row per channel on the page, two more for the page line and the hint when paging, and one
// for the name. paint uses the same layout, so the two must change together.
juce::Rectangle<int> SignalBubbleComponent::contentSize() const
{
    const int rows = static_cast<int>(channelsPerPage) + (paging() ? 2 : 0) + 1;
    return {width, line * rows};
}

juce::String SignalBubbleComponent::pageLine() const
{
    if (!paging()) return {};
    // first counts from 0 and the text from 1: with first 8, 8 channels shown and 20 in total it
    // reads "9 - 16 of 20".
    return juce::String(first + 1) + " - " + juce::String(first + shown()) + " of " + juce::String(total);
}

juce::String SignalBubbleComponent::nameLine() const
{
    const long n = probe_visualizers::count();
    const long index = visualizerIndex();
    juce::String text = probe_visualizers::name(index);
    // The modulo wraps the preview to the first name after the last one: with 3 visualizers and
    // index 2, (2 + 1) % 3 is 0.
    if (n > 1) text << " (" << juce::String::fromUTF8("\xe2\x86\x93") << " " << probe_visualizers::name((index + 1) % n) << ")";
    return text;
}

// With 20 channels and 8 a page, first goes 0, 8, 16 and then back to 0, since 24 is past the end.
// When everything fits on one page, first stays as it is.
void SignalBubbleComponent::nextPage()
{
    if (channelsPerPage < total) {
        first += channelsPerPage;
        if (first >= total) first = 0;
    }
    repaint();
}

void SignalBubbleComponent::previousPage()
{
    first -= channelsPerPage;
    // With a single page, total equals channelsPerPage, so the step below zero ends at 0 again.
    if (first < 0) first = total - channelsPerPage;
    repaint();
}

void SignalBubbleComponent::nextVisualizer()
{
    const long n = probe_visualizers::count();
    long index = visualizerIndex() + 1;
    // Also covers an empty list, where the index becomes 0.
    if (index >= n) index = 0;
    setVisualizerIndex(index);
    repaint();
}

void SignalBubbleComponent::previousVisualizer()
{
    const long n = probe_visualizers::count();
    long index = visualizerIndex() - 1;
    // jmax keeps the index at 0 rather than -1 when there are no visualizers. A negative index
    // would read as not loaded yet.
    if (index < 0) index = juce::jmax(0L, n - 1);
    setVisualizerIndex(index);
    repaint();
}

// Returns false for other keys, so JUCE goes on offering them to the component that has the focus.
bool SignalBubbleComponent::keyPressed(const juce::KeyPress &key, juce::Component *)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::rightKey)
        nextPage();
    else if (code == juce::KeyPress::leftKey)
        previousPage();
    else if (code == juce::KeyPress::upKey)
        previousVisualizer();
    else if (code == juce::KeyPress::downKey)
        nextVisualizer();
    else
        return false;
    // Tells the visualizer about the new index or channel range, so that what it has active agrees
    // with what the next paint asks for.
    probe_visualizers::activate(visualizerIndex(), first, shown());
    return true;
}

void SignalBubbleComponent::paint(juce::Graphics &g)
{
    MyBubbleComponent::paint(g);
    // From here on, 0, 0 is the corner of the content, just inside the bubble's edge, and the rows
    // below are measured from it.
    g.setOrigin(contentBounds.getPosition() + juce::Point<int>(3, 3));
    const juce::Colour text = text_colour();
    const long rows = channelsPerPage + (paging() ? 3 : 1);
    if (auto paintChannels = bound<probe_visualizers::PaintChannels>("visualizers_paintchannels")) {
        const juce::Colour audio = jcolor_themecolour("audiocolor", juce::Colours::black);
        const double height = double(line) * double(rows);
        t_jgraphics *context = jgraphics_create_for_graphics(g, nullptr, width, height);
        if (context) {
            paintChannels(context, first, shown(), audio.getFloatRed(), audio.getFloatGreen(),
                          audio.getFloatBlue(), audio.getFloatAlpha(), text.getFloatRed(),
                          text.getFloatGreen(), text.getFloatBlue(), text.getFloatAlpha(), width,
                          height, line, visualizerIndex());
            // The context was made for this Graphics and is of no use after this paint, so it is
            // destroyed here before the text is drawn.
            jgraphics_destroy(context);
        }
    }
    g.setFont(font);
    // The text rows start below the channels. With 8 channel rows of height 12, the page line is
    // at 96, the hint at 108 and the name at 120; without paging the name takes the first of these
    // places.
    int row = static_cast<int>(channelsPerPage);
    if (paging()) {
        g.setColour(text);
        g.drawText(pageLine(), 0, row * line, width, line, juce::Justification::centredLeft, false);
        g.setColour(text.withAlpha(juce::uint8(204)));
        g.drawText(juce::translate("Press Space for More"), 0, (row + 1) * line, width, line,
                   juce::Justification::centredLeft, false);
        row += 2;
    }
    g.setColour(text.withAlpha(juce::uint8(204)));
    g.drawText(nameLine(), 0, row * line, width, line, juce::Justification::centredLeft, false);
}

void SignalBubbleComponent::showAt(juce::Point<int> at)
{
    const juce::Rectangle<int> content = contentSize();
    // The body starts 4 left of and 12 below the point, so a point at 100, 200 gives a corner at
    // 96, 212. The 7 added on each side is the margin around the content.
    const juce::Rectangle<int> body(at.x - 4, at.y + 4 + 8, content.getWidth() + 2 * 7, content.getHeight() + 2 * 7);
    layoutBubble(this, at.x, at.y, body);
}

// The keys are detached while the bubble still exists, as members are destroyed only after this
// body.
SignalProbePatcherComponentListener::~SignalProbePatcherComponentListener()
{
    stopTimer();
    detachKeys();
}

// The key source holds a plain pointer to the bubble, so this must run before each reset or
// replacement of the bubble. A source that has been deleted meanwhile gives null and is skipped.
void SignalProbePatcherComponentListener::detachKeys()
{
    if (bubble)
        if (auto *source = keySource.getComponent()) source->removeKeyListener(bubble.get());
    keySource = nullptr;
}

void SignalProbePatcherComponentListener::start(PatcherComponent *canvas)
{
    CordComponent *c = canvas->getHoverCord();
    t_object *p = c ? c->getObject() : nullptr;
    if (!p || !liveobject_check(p)) return;
    // A cord with neither kind of signal is probed for messages instead: no bubble is made, and
    // the "probeenable" preference is not consulted.
    if (!probe_signal_local::has_source(p, "signal") &&
        !probe_signal_local::has_source(p, "multichannelsignal")) {
        messageProbeStarted = true;
        detachKeys();
        bubble.reset();
        if (!zgetfn(p, gensym("startprobe"))) return;
        // Stays -1 unless the cord fills in an index, and then there is no value to ask for.
        t_atom_long index = -1;
        object_method(p, gensym("startprobe"), &index);
        if (index == -1) return;
        if (zgetfn(p, gensym("getprobevalue"))) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            object_method(p, gensym("getprobevalue"), reinterpret_cast<void *>(static_cast<t_ptr_int>(index)), &ac, &av);
            if (av) {
                // The array of atoms is released here. It serves only as a sign that the cord has
                // a value to show, and only then is the cord remembered.
                sysmem_freeptr(av);
                probed = c;
            }
        }
        return;
    }
    if (!preferences_getchar("probeenable") || !zgetfn(p, gensym("startprobe"))) return;
    t_atom_long channels = 0;
    object_method(p, gensym("startprobe"), &channels);
    // Without channels no bubble is opened and the cord is not remembered.
    if (channels <= 0) return;
    probed = c;
    detachKeys();
    bubble = std::make_unique<SignalBubbleComponent>(static_cast<long>(channels));
    probe_visualizers::activate(SignalBubbleComponent::visualizerIndex(), 0, bubble->shown());
    bubble->addToDesktop(1030);
    // Positioned before it becomes visible, so it does not appear somewhere else first.
    bubble->showAt(PatcherComponent::seams().screenMouse());
    bubble->setVisible(true);
    // Keys go to the component with the focus, so the bubble listens there, or on the canvas when
    // nothing has the focus.
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    keySource = focused ? focused : canvas;
    keySource->addKeyListener(bubble.get());
    startTimer(repaintInterval);
}

// Works without a running probe too: the cord may be null or its object dead, and then only the
// listener's own state is cleared. The cord is told before probed is emptied, because that is the
// only record of which cord it was.
void SignalProbePatcherComponentListener::stop(PatcherComponent *)
{
    stopTimer();
    CordComponent *c = probed.getComponent();
    t_object *p = c ? c->getObject() : nullptr;
    if (p && !liveobject_check(p)) p = nullptr;
    if (!preferences_getchar("probeenable") && p && zgetfn(p, gensym("exitprobe")))
        if (object_method(p, gensym("exitprobe"))) c->repaint();
    if (bubble || messageProbeStarted) {
        if (p && zgetfn(p, gensym("endprobe"))) object_method(p, gensym("endprobe"));
        detachKeys();
        bubble.reset();
    }
    messageProbeStarted = false;
    probed = nullptr;
}

// Ends the probe while the cord component can still be reached. The removal of other cords leaves
// it running.
void SignalProbePatcherComponentListener::cordComponentRemoved(PatcherComponent *canvas, CordComponent *cord)
{
    if (probed.getComponent() != cord) return;
    stop(canvas);
}

void SignalProbePatcherComponentListener::refresh()
{
    if (preferences_getchar("probeenable") && bubble) bubble->repaint();
}
