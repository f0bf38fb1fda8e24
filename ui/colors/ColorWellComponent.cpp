// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour well's component. The pressed look and the drag follow this component's own
   press, so they hold for events a test or another component hands it as well as for the
   display's. Main thread. */
#include "ui/colors/ColorWellComponent.h"

#include <chrono>
#include <cstdio>

#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/svg/jsvg_toolkit.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_jsvg.h"

namespace {
namespace colorwellcomponent_local {

// A click opens the popup only when more than this many milliseconds have passed since it last
// closed. One at 300 is ignored, so a click that has just closed the popup does not bring it
// straight back.
constexpr double reopen_after_ms = 500.0;
constexpr float pressed_factor = 0.6666667f;
constexpr float active_factor = 0.71428573f;

// Darkens the three colour channels and keeps alpha. The products are truncated, so a channel of
// 200 at the pressed factor becomes 133.
juce::Colour scaled(juce::Colour c, float factor)
{
    return juce::Colour(static_cast<juce::uint8>(c.getRed() * factor),
                        static_cast<juce::uint8>(c.getGreen() * factor),
                        static_cast<juce::uint8>(c.getBlue() * factor), c.getAlpha());
}

juce::Colour pixel(const double *rgba)
{
    return juce::Colour(jrgba_to_pixel(rgba[0], rgba[1], rgba[2], rgba[3]));
}

void tell(t_object *well, const char *selector)
{
    if (well) object_method(well, gensym(selector));
}

// The zeroed fill has its gradient off, so the dictionary describes one plain colour, with
// channels brought from 0-255 to 0-1. The result is null when no dictionary can be made, and
// callers check for that before storing it.
t_dictionary *solid(juce::Colour c)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    t_jfill f{};
    f.color = {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0, c.getAlpha() / 255.0};
    object_fill_todictionary(&f, d);
    return d;
}

// The colour over opaque black at the top, over opaque white at the bottom.
t_dictionary *two_tone(juce::Colour c)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    // Both blends come out opaque, hence the alpha of 1.0 below. Half-transparent red gives about
    // (128, 0, 0) over black and (255, 127, 127) over white.
    const juce::Colour dark = juce::Colours::black.overlaidWith(c);
    const juce::Colour light = juce::Colours::white.overlaidWith(c);
    t_jfill f{};
    f.gradient = 1;
    f.points = 1;
    f.angle = 270.0;
    f.proportion = 0.5;
    // The change of colour runs from 0.49 to 0.51 of the height, a fiftieth of it, so it reads as
    // an edge across the middle.
    f.pt1 = {0.5, 0.49};
    f.pt2 = {0.5, 0.51};
    f.color1 = {dark.getRed() / 255.0, dark.getGreen() / 255.0, dark.getBlue() / 255.0, 1.0};
    f.color2 = {light.getRed() / 255.0, light.getGreen() / 255.0, light.getBlue() / 255.0, 1.0};
    object_fill_todictionary(&f, d);
    return d;
}

}  // namespace colorwellcomponent_local
}  // namespace

using namespace colorwellcomponent_local;

// The clock's epoch is arbitrary, so a value has meaning only as a difference from another value
// of this same clock.
double colorwell_now_ms() noexcept
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void ColorWellComponent::RemapFree::operator()(t_jsvg_remap *r) const
{
    // The struct must still exist while its contents are released; the delete matches the plain
    // new in the constructor.
    colorremap_free(r);
    delete r;
}

ColorWellComponent::ColorWellComponent(t_object *w) : well(w)
{
    t_symbol *name = object_attr_getsym(well, gensym("preview"));
    // Without a preview name, or when its drawing does not load, preview stays null and paint
    // draws a bare square. A name of "fill" would ask for "cp_fill.svg".
    if (name && name->s_name[0]) {
        char file[512];
        std::snprintf(file, sizeof file, "cp_%s.svg", name->s_name);
        t_jsvg *svg = nullptr;
        jsvg_load_cached(gensym(file), &svg);
        preview = svg ? jsvg_drawable(svg) : nullptr;
    }
    if (preview) {
        remap.reset(new t_jsvg_remap{});
        colorremap_init(remap.get(), preview);
    }
    double bg[4] = {0.0, 0.0, 0.0, 0.0};
    // The background is read only here, whereas paint asks the well for its colour each time.
    object_attr_getdouble_array(well, gensym("bgcolor"), 4, bg);
    background = pixel(bg);
    object_method(well, gensym("get"), &fillCopy);
}

ColorWellComponent::~ColorWellComponent() = default;

void ColorWellComponent::setActive(bool on)
{
    if (active == on) return;
    active = on;
    repaint();
}

void ColorWellComponent::setFill(const t_jfill &fill)
{
    fillCopy = fill;
    repaint();
}

void ColorWellComponent::mouseEnter(const juce::MouseEvent &)
{
    tell(well, "showcaption");
    repaint();
}

void ColorWellComponent::mouseExit(const juce::MouseEvent &)
{
    tell(well, "hidecaption");
    repaint();
}

void ColorWellComponent::mouseDown(const juce::MouseEvent &e)
{
    pressX = e.x;
    pressed = true;
    dragStarted = false;
    tell(well, "hidecaption");
    repaint();
}

void ColorWellComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (dragStarted || !e.mouseWasDraggedSinceMouseDown()) return;
    // Set before the attempt, so a press on a well that is not draggable is tried once and not
    // again until mouseDown clears the flag.
    dragStarted = true;
    startColourDrag();
}

void ColorWellComponent::mouseUp(const juce::MouseEvent &e)
{
    pressed = false;
    repaint();
    if (e.mouseWasDraggedSinceMouseDown()) return;
    tell(well, "hidecaption");
    const double closed = object_attr_getfloat(well, gensym("popupclosetime"));
    if (colorwell_now_ms() - closed > reopen_after_ms) tell(well, "showpopup");
}

void ColorWellComponent::paint(juce::Graphics &g)
{
    const float h = float(getHeight());
    const float side = h - 6.0f;
    const bool isfill = object_attr_getlong(well, gensym("isfillattr")) != 0;
    double rgba[4] = {0.0, 0.0, 0.0, 1.0};
    if (object_attr_getlong(well, gensym("enable"))) {
        object_attr_getdouble_array(well, gensym("color"), 4, rgba);
    } else {
        jcolor_getcolor(gensym("toolbar_disabled_inactive"), rgba, nullptr);
    }
    const bool translucent = rgba[3] != 1.0;
    const juce::Colour plain = pixel(rgba);
    juce::Colour c = plain;
    // The test uses where the press began, not where the mouse is now. At a width of 30 the limit
    // is 20.1, so a press at x = 20 darkens the colour and one at 21 does not.
    if (pressed && 0.67f * float(getWidth()) >= float(pressX)) c = scaled(c, pressed_factor);
    if (preview && remap) {
        paintPreview(g, c, plain, translucent, isfill, side);
        return;
    }
    const juce::Rectangle<float> square(3.0f, 3.0f, side, side);
    if (isfill) {
        // If the conversion throws, the square is still drawn, in the single colour.
        try {
            g.setFillType(jfill_tofilltype(&fillCopy, 0.0, 0.0, side, side));
        } catch (...) {
            g.setColour(c);
        }
    } else {
        g.setColour(c);
    }
    g.fillRect(square);
}

// Recolours the preview drawing through the remap: its black takes the well's colour or fill, its
// white a shade that stands out from the background. Translucency is tested first, so a
// translucent colour is shown in two tones even when the well holds a fill.
void ColorWellComponent::paintPreview(juce::Graphics &g, juce::Colour c, juce::Colour plain,
                                      bool translucent, bool isfill, float side)
{
    const float h = float(getHeight());
    if (active) {
        g.setColour(scaled(background, active_factor));
        g.fillRect(0.0f, 0.0f, h, h);
    }
    t_dictionary *black = nullptr;
    if (translucent) {
        black = two_tone(plain);
    } else if (isfill) {
        black = dictionary_new();
        if (black) object_fill_todictionary(&fillCopy, black);
    } else {
        black = solid(c);
    }
    // The remap outlives a single paint while the colour may change between two, so both entries
    // are stored anew before the drawing is made.
    if (black) colorremap_store(remap.get(), 0xFF000000u, black);
    if (t_dictionary *white = solid(background.contrasting(0.6f)))
        colorremap_store(remap.get(), 0xFFFFFFFFu, white);
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(remap.get());
    if (!copy) return;
    const juce::Rectangle<float> square(3.0f, 3.0f, side, side);
    if (!translucent && !(isfill && fillCopy.gradient)) {
        copy->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // A gradient's edge only a fraction of a pixel long vanishes when the toolkit draws the
    // drawing scaled down; drawn at its own size first, the two tones keep their edge.
    const juce::Rectangle<float> own = copy->getDrawableBounds();
    // At least one pixel, as an image cannot be empty, and at most 256 to bound the memory: bounds
    // of 600 by 20 give a picture of 256 by 20.
    const int pw = juce::jlimit(1, 256, juce::roundToInt(own.getWidth()));
    const int ph = juce::jlimit(1, 256, juce::roundToInt(own.getHeight()));
    juce::Image picture(juce::Image::ARGB, pw, ph, true);
    {
        // This block ends the Graphics before the picture is used, so the drawing into it is
        // complete.
        juce::Graphics pg(picture);
        copy->drawWithin(pg, {0.0f, 0.0f, float(pw), float(ph)}, juce::RectanglePlacement::centred,
                         1.0f);
    }
    g.drawImage(picture, square, juce::RectanglePlacement::centred);
}

void ColorWellComponent::startColourDrag()
{
    if (!object_attr_getlong(well, gensym("draggable"))) return;
    t_object *drag = jdrag_get();
    if (!drag) return;
    jdrag_reset(drag);
    jdrag_additem(drag, well, JDRAG_ITEM_KEPT);
    const juce::String description(jdrag_pointerstring(drag));
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // A drag needs an ancestor that is a drag container, and a second one must not start while the
    // container is still busy with the first.
    if (description.isEmpty() || !container || container->isDragAndDropActive()) return;
    const int h = juce::jmax(1, getHeight());
    // Only the square at the left end goes into the drag image, however wide the component is. The
    // press has not ended yet, so the image can carry the pressed look.
    juce::Image image(juce::Image::ARGB, h, h, true);
    {
        juce::Graphics ig(image);
        ig.fillAll(juce::Colour(0xFF53585Fu));
        paintEntireComponent(ig, false);
    }
    image.multiplyAllAlphas(0.9f);
    // Without an explicit offset the toolkit would centre the image on the mouse.
    const juce::Point<int> offset(0, 0);
    container->startDragging(description, this, juce::ScaledImage(image), false, &offset);
}
