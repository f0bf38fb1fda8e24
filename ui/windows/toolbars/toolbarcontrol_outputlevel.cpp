// SPDX-License-Identifier: GPL-3.0-or-later
/* The output level control: two channel meters lit from the engine's output meter every
   33 ms, with a gain thumb over them that reads and writes the output gain control. The mixer
   objects are made by class name once the window's patcher has a mixer owner; without the
   engine's classes they stay null, the levels stay 0 and no gain is written. */
#include <cmath>
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// Draws two level bars with a round gain thumb over them, and ties both to mixer objects owned by
// the control's object. The object's setup makes the mixer objects, and the component calls it
// when it is built and again when it is enabled. From then on a timer polls peaks into integer
// levels, while gain travels two ways: mouse events write it through the gain curve, and attribute
// notices bring it back as a thumb position. Levels and thumb share one 0..127 scale with unity
// gain at 100, so painting, mouse handling and the curve functions must change together.
t_class *meter_class = nullptr;

// ln(sqrt(10)) / ln(1.27): puts position 127 at +10 dB.
const double gain_exponent = std::log(std::sqrt(10.0)) / std::log(1.27);

// The nulls matter because meter_free and toolbarmeterslider_setup both take a null pointer to
// mean "not made yet".
void *meter_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<toolbarmeterslider>(meter_class, item, control);
    if (!x) return nullptr;
    x->owner = x->mixer = x->gainControl = x->audioMeter = nullptr;
    return x;
}

void meter_free(toolbarmeterslider *x) noexcept
{
    // Detach comes before the free, while the gain control still exists. The mixer goes last,
    // after the two objects that were made only once it existed.
    if (x->gainControl) {
        object_detach_byptr(x, x->gainControl);
        object_free(x->gainControl);
    }
    if (x->audioMeter) object_free(x->audioMeter);
    if (x->mixer) object_free(x->mixer);
    x->gainControl = x->audioMeter = x->mixer = nullptr;
}

// The component comes back through out, and the return value is null either way. Its constructor
// runs before toolbarcontrol_setcomponent is entered, so it reads the starting gain itself instead
// of waiting for a notice. The catch is needed because an exception leaving a noexcept function
// ends the program.
void *meter_createcomponent(toolbarmeterslider *x, juce::Component **out) noexcept
{
    try {
        toolbarcontrol_setcomponent(
            &x->base, new ToolbarMeterSliderComponent(x->base.item, &x->base.ob, x->base.control),
            out);
    } catch (...) {
    }
    return nullptr;
}

void *meter_notify(toolbarmeterslider *x, t_symbol *, t_symbol *msg, void *sender,
                   void *data) noexcept
{
    if (!x->gainControl || sender != x->gainControl) return nullptr;
    if (msg != gensym("attr_modified") || !data) return nullptr;
    // For "attr_modified", data is the attribute object, which is asked for its name. Changes to
    // attributes other than "gain" leave the thumb alone.
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (name == gensym("gain"))
        if (auto *c = dynamic_cast<ToolbarMeterSliderComponent *>(x->base.component)) c->readGain();
    return nullptr;
}

void sendSymbols(t_object *to, std::initializer_list<t_symbol *> symbols)
{
    // Room for five symbols, which is what the longest call, the one to the mixer, passes. A
    // longer list needs a larger array.
    t_atom atoms[5];
    int32_t n = 0;
    for (t_symbol *s : symbols) atom_setsym(atoms + n++, s);
    object_method_typed(to, gensym("patcher"), n, atoms, nullptr);
}

// Zero saturation leaves a grey as bright as the strongest channel, which is then scaled by about
// 5/7. Pure red (255, 0, 0) becomes 255 grey and then 182 in each channel; alpha is kept.
juce::Colour grey(juce::Colour c)
{
    const juce::Colour g = c.withSaturation(0.0f);
    auto scale = [](juce::uint8 v) { return static_cast<juce::uint8>(v * 0.71428573); };
    return juce::Colour(scale(g.getRed()), scale(g.getGreen()), scale(g.getBlue()), c.getAlpha());
}

}  // namespace

// A power curve through zero and unity: position 50 gives about 0.035 (-29 dB), 100 gives 1, and
// 127 gives about 3.16 (+10 dB).
double toolbarmeter_gain(int position) noexcept
{
    return std::pow(position / 100.0, gain_exponent);
}

// The inverse of toolbarmeter_gain, cut down to a whole position: gain 0.5 gives 86.6 and so 86.
// The negated test sends NaN to 0 along with zero and negative gains.
int toolbarmeter_position(double gain) noexcept
{
    if (!(gain > 0)) return 0;
    return juce::jlimit(0, 127, static_cast<int>(std::pow(gain, 1.0 / gain_exponent) * 100.0));
}

int toolbarmeter_level(double decibels) noexcept
{
    const double amplitude = std::pow(10.0, decibels / 20.0);
    // The same curve as the thumb, so a peak of -20 dB lights up to 62 and one of 0 dB up to 100.
    // Peaks above 0 dB get 4 more steps, which makes even a slight overshoot visible: +1 dB gives
    // 106 instead of 102. At +10 dB the sum passes 127 and is clamped.
    const double level = std::pow(amplitude, 1.0 / gain_exponent) * 100.0 + (decibels > 0 ? 4 : 0);
    return juce::jlimit(0, 127, static_cast<int>(level));
}

// Can be called repeatedly: each step is skipped once its pointer is set, so a later call makes
// just what is still missing. The mixer must come first, since the gain control and the meter are
// made only when it exists.
void toolbarmeterslider_setup(toolbarmeterslider *x) noexcept
{
    if (!x->owner) x->owner = toolbarcontrol_mixerowner(x->base.item);
    t_symbol *name = x->owner ? object_attr_getsym(x->owner, gensym("uniquename")) : nullptr;
    if (!name) name = gensym("");
    t_symbol *nobox = gensym("nobox");
    if (x->owner && !x->mixer)
        x->mixer = static_cast<t_object *>(object_new_typed(nobox, gensym("mixer_global"), 0,
                                                            nullptr));
    if (x->mixer && !x->gainControl) {
        // The same text names the gain control and is sent to the mixer, so the two must stay
        // identical. An owner named "u1" gives "u1.OutputGain".
        char text[512];
        std::snprintf(text, sizeof text, "%s.OutputGain", name->s_name);
        t_atom arg;
        atom_setsym(&arg, gensym(text));
        x->gainControl = static_cast<t_object *>(
            object_new_typed(nobox, gensym("mixer_gaincontrol"), 1, &arg));
        if (x->gainControl) {
            sendSymbols(x->mixer, {name, gensym("audiooutput"), gensym("Output"),
                                   gensym("gaincontrol"), gensym(text)});
            // Attaching is what brings the gain control's changes to meter_notify.
            object_attach_byptr_register(x, x->gainControl, nobox);
        }
    }
    if (x->mixer && !x->audioMeter) {
        x->audioMeter = static_cast<t_object *>(
            object_new_typed(nobox, gensym("mixer_audiometer"), 0, nullptr));
        if (x->audioMeter)
            sendSymbols(x->audioMeter, {name, gensym("audiooutput"), gensym("Output")});
    }
}

ToolbarMeterSliderComponent::ToolbarMeterSliderComponent(PatcherToolbarItemComponent *i,
                                                         t_object *o, jcontrol *c)
    : ToolbarControlComponent(i, o, c)
{
    // Setup precedes readGain because without a gain control the gain reads as 0 and the thumb
    // starts at the bottom.
    if (toolbarmeterslider *x = object()) toolbarmeterslider_setup(x);
    readGain();
    startTimer(33);
    repaint();
}

ToolbarMeterSliderComponent::~ToolbarMeterSliderComponent()
{
    stopTimer();
}

toolbarmeterslider *ToolbarMeterSliderComponent::object() const
{
    // Valid only while base is the first member of toolbarmeterslider and the object header sits
    // at the start of base.
    return reinterpret_cast<toolbarmeterslider *>(itemObject);
}

void ToolbarMeterSliderComponent::readGain()
{
    toolbarmeterslider *x = object();
    const double gain =
        x && x->gainControl ? object_attr_getfloat(x->gainControl, gensym("gain")) : 0.0;
    setValue(toolbarmeter_position(gain));
}

void ToolbarMeterSliderComponent::enablementChanged()
{
    // Enabling tries the setup again, in case no mixer owner was found before, and rereads the
    // gain. Disabling does not stop the timer, so the bars keep following the signal in grey.
    if (isEnabled()) {
        if (toolbarmeterslider *x = object()) toolbarmeterslider_setup(x);
        readGain();
        startTimer(33);
    }
    repaint();
}

void ToolbarMeterSliderComponent::tick()
{
    toolbarmeterslider *x = object();
    if (!x || !x->audioMeter) return;
    t_atom *atoms = nullptr;
    int32_t count = 0;
    object_attr_getvalueof(x->audioMeter, gensym("peakvalue"), &count, &atoms);
    bool changed = false;
    for (int c = 0; c < 2; ++c) {
        // A channel the meter does not report counts as -200 dB, which the curve turns into 0.8
        // and so level 0. A mono meter thus leaves the second bar dark.
        const double db = c < count ? atom_getfloat(atoms + c) : -200.0;
        const int level = toolbarmeter_level(db);
        if (level != levels[c]) {
            levels[c] = level;
            changed = true;
        }
    }
    // The attribute call hands over an atom array that the caller must free, on each tick.
    if (atoms) sysmem_freeptr(atoms);
    if (changed) repaint();
}

void ToolbarMeterSliderComponent::getLevelColours(juce::Colour &normal, juce::Colour &hot) const
{
    toolbarmeterslider *x = object();
    const bool isolated = toolbarcontrol_isolated(item, x ? x->owner : nullptr);
    normal = juce::Colour(toolbarcontrol_colour(isolated ? "local_audiocolor" : "audiocolor"));
    // Moves a channel about 40% of the way to white: 0 becomes 100, and 255 stays 255.
    auto brighten = [](juce::uint8 v) {
        return static_cast<juce::uint8>(255 - (255 - v) * 0.60606063);
    };
    hot = juce::Colour(brighten(normal.getRed()), brighten(normal.getGreen()),
                       brighten(normal.getBlue()), normal.getAlpha());
    // Greying comes last, because hot is derived from the full normal colour.
    if (!isEnabled()) {
        normal = grey(normal);
        hot = grey(hot);
    }
}

void ToolbarMeterSliderComponent::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    // Rounds the bar height down to whole 4-pixel segments: a height of 50 gives 48, so 12
    // segments.
    const int hb = h / 4 * 4;
    const int xs[2] = {static_cast<int>(w * 0.5 - 2 - 7), static_cast<int>(w * 0.5 + 2)};
    const juce::Colour track(getDisabledColour()), background(getBackgroundColour());
    juce::Colour normal, hot;
    getLevelColours(normal, hot);
    // The top of position 100, as 0.7874 is 100/127. With hb 48 it is 10.2, so the segments at 0,
    // 4 and 8 use the hot colour and those from 12 down the normal one.
    const double y100 = hb - hb * 0.78740156;
    for (int bar = 0; bar < 2; ++bar) {
        const int x = xs[bar];
        g.setColour(track);
        g.fillRect(x, 0, 7, hb);
        // Segments starting at or below this line are lit. With hb 48, level 100 gives 11 and
        // lights those from 12 down; level 0 gives 48 and lights none.
        const int limit = hb - levels[bar] * hb / 127;
        for (int i = 0; i < hb / 4; ++i) {
            const int top = 4 * i;
            juce::Rectangle<int> segment(x, top, 7, 4);
            // Below the unity mark each segment gives its top pixel to the background, which makes
            // the bar look striped; above it the segments join.
            if (top > y100) {
                g.setColour(background);
                g.fillRect(x, top, 7, 1);
                segment = {x, top + 1, 7, 3};
            }
            if (top >= limit) {
                g.setColour(top <= y100 ? hot : normal);
                g.fillRect(segment);
            }
        }
    }
    toolbarmeterslider *x = object();
    if (!x || !x->owner) return;
    const int x0 = w / 2 - 5;
    // The thumb's centre runs from 8 at value 127 to h - 8 at value 0. handleMouse inverts this
    // formula, so the margins must match.
    const int y0 = static_cast<int>((127 - value) * (h - 16) / 127.0 + 8);
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(51)));
    g.fillEllipse(static_cast<float>(x0 + 2), static_cast<float>(y0 - 3), 10.0f, 10.0f);
    g.setColour(juce::Colour(toolbarcontrol_colour(hasEnabledLook() ? "toolbar_enabled_off"
                                                                    : "toolbar_disabled_inactive")));
    g.fillEllipse(static_cast<float>(x0), static_cast<float>(y0 - 5), 10.0f, 10.0f);
}

void ToolbarMeterSliderComponent::handleMouse(const juce::MouseEvent &e)
{
    if (e.mods.isRightButtonDown() || !isEnabled()) return;
    // Double-click and Alt-click reset to unity. Press, drag and release all pass through here, so
    // the release of a double-click resets again instead of jumping to the pointer.
    if (e.getNumberOfClicks() >= 2 || e.mods.isAltDown()) {
        setValue(100);
    } else {
        const int h = getHeight();
        const int y = juce::jlimit(8, h - 8, e.y);
        const double span = h - 16;
        // With a height of 50 the span is 34, and y 15 gives 27/34 of 127, cut to 100. A height of
        // 16 leaves no span, and the test avoids dividing by zero.
        setValue(span > 0 ? static_cast<int>((span - (y - 8)) / span * 127) : 0);
    }
    toolbarmeterslider *x = object();
    if (x && x->gainControl)
        object_attr_setfloat(x->gainControl, gensym("gain"), toolbarmeter_gain(value));
}

void toolbarmeterslider_initclass(void) noexcept
{
    if (meter_class) return;
    t_class *c = class_new("toolbarmeterslider", as_method(meter_new), as_method(meter_free),
                           sizeof(toolbarmeterslider), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(meter_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(meter_notify), "notify");
    // The pointer is stored only after registration succeeds, so a failed attempt can be repeated
    // by calling this again.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) meter_class = c;
}
