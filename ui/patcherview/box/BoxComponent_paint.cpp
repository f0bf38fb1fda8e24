// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's two paint passes. Each draws through a context over the toolkit graphics
   whose origin is the box's corner, at the view's zoom; the view lends that context to the
   box's own painting for the length of the pass. The background and the frame are cached in
   the box's "#bglayer" and "#framelayer" layers, redrawn only when what they show changed;
   outlines and highlights are drawn afresh on every paint. Main thread. */
#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "patcher/boxes/painting/jbox_drawing.h"
#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/box/ShapePictures.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcherview.h"

namespace {

struct PaintNames {
    t_symbol *bglayer = gensym("#bglayer");
    t_symbol *framelayer = gensym("#framelayer");
    t_symbol *paint = gensym("paint");
    t_symbol *paintoverchildren = gensym("paintoverchildren");
    t_symbol *cornersize = gensym("cornersize");
    t_symbol *selectionAware = gensym("selection_aware");
    t_symbol *paletteTarget = gensym("formatpalette_istarget");
    t_symbol *selection = gensym("patcher_box_selection");
};

const PaintNames &names()
{
    static const PaintNames made;
    return made;
}

const t_jbox *record_of(t_object *box)
{
    return jbox_is(box) ? reinterpret_cast<const t_jbox *>(box) : nullptr;
}

bool same(const double *a, const double *b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

void set_source(t_jgraphics *g, juce::Colour c)
{
    jgraphics_set_source_rgba(g, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(),
                              c.getFloatAlpha());
}

void stroke_rounded(t_jgraphics *g, double x, double y, double w, double h, double corner,
                    double width, juce::Colour c)
{
    jgraphics_new_path(g);
    jgraphics_rectangle_rounded(g, x, y, w, h, corner, corner);
    set_source(g, c);
    jgraphics_set_line_width(g, width);
    jgraphics_stroke(g);
}

constexpr uint32_t background_kind = 2;

// A box's fill: numbers are its width and height, border thickness, corner size and colour.
// The fill is inset by half the border, so the border's thickness shapes it too.
void paint_background(t_jgraphics *g, double x, double y, const ShapePictures::Shape &shape)
{
    const auto &n = shape.numbers;
    const double t = n[2];
    jgraphics_new_path(g);
    jgraphics_rectangle_rounded(g, x + t / 2, y + t / 2, n[0] - t, n[1] - t, n[3], n[3]);
    jgraphics_set_source_rgba(g, n[4], n[5], n[6], n[7]);
    jgraphics_fill(g);
}

// The background from the picture of a box of its size and colour, drawn through g where m
// maps box units; false where it must be filled.
bool background_from_picture(juce::Graphics &g, const juce::AffineTransform &m,
                             const ShapePictures::Shape &background)
{
    const float t = float(std::fabs(background.numbers[2]));
    const juce::Rectangle<float> reach(-1.0f - t, -1.0f - t,
                                       float(background.numbers[0]) + 2 + 2 * t,
                                       float(background.numbers[1]) + 2 + 2 * t);
    juce::Graphics::ScopedSaveState kept(g);
    g.setColour(juce::Colours::black);  // pictures are blended whole
    return ShapePictures::instance()->draw(g, m, 0, 0, background, reach, paint_background);
}

}  // namespace

void BoxComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    paintPass(g, m, false);
}

void BoxComponent::paintDecorations(juce::Graphics &g, const juce::AffineTransform &m)
{
    paintPass(g, m, true);
}

void BoxComponent::paintPass(juce::Graphics &g, const juce::AffineTransform &m, bool over)
{
    if (!box) return;
    const juce::Rectangle<double> r = getCanvasBounds();
    const float margin = float(marginPixels());
    const juce::AffineTransform t = m.translated(margin, margin);
    t_jgraphics *context = jgraphics_create_for_graphics(g, &t, r.getWidth(), r.getHeight());
    if (!context) return;
    t_object *view = canvas->getView();
    t_jgraphics *was = view ? patcherview_get_jgraphics(view) : nullptr;
    if (view) patcherview_set_jgraphics(view, context);
    passGraphics = &g;
    passTransform = t;
    if (over)
        paintOverContent(context);
    else
        paintContent(context);
    passGraphics = nullptr;
    if (view) patcherview_set_jgraphics(view, was);
    jgraphics_destroy(context);
}

void BoxComponent::callPaintMethod(t_jgraphics *g, t_symbol *selector)
{
    if (!jbox_boxhasmethod(box, selector)) return;
    const int m = marginPixels();
    passGraphics->saveState();
    passGraphics->reduceClipRegion(m, m, getWidth() - 2 * m + 1, getHeight() - 2 * m + 1);
    jgraphics_save(g);
    jgraphics_new_path(g);
    object_method(box, selector, canvas->getView());
    jgraphics_new_path(g);
    jgraphics_restore(g);
    passGraphics->restoreState();
}

void BoxComponent::paintContent(t_jgraphics *g)
{
    const t_jbox *b = record_of(box);
    if (!b) return;
    t_object *view = canvas->getView();
    t_jbox_frameparams p;
    jbox_get_frameparams(box, &p);
    const juce::Rectangle<double> r = getCanvasBounds().reduced(getMarginSize());
    const double w = r.getWidth(), h = r.getHeight();
    if (b->b_drawbackground && p.fillcolor[3] > 0) {
        // The fill is inset by half the border, so the border's thickness shapes it too.
        if (backgroundKey.corner != p.cornersize || backgroundKey.thickness != p.borderthickness ||
            !same(backgroundKey.colour, p.fillcolor)) {
            invalidateLayer(names().bglayer);
            backgroundKey.corner = p.cornersize;
            backgroundKey.thickness = p.borderthickness;
            std::copy(p.fillcolor, p.fillcolor + 4, backgroundKey.colour);
        }
        ShapePictures::Shape background;
        background.kind = background_kind;
        background.numbers = {w, h, p.borderthickness, p.cornersize, p.fillcolor[0],
                              p.fillcolor[1], p.fillcolor[2], p.fillcolor[3]};
        if (t_jgraphics *layer = jbox_start_layer(box, view, names().bglayer, w + 14, h + 14)) {
            jgraphics_translate(layer, 7, 7);
            paint_background(layer, 0, 0, background);
            jbox_end_layer(box, view, names().bglayer);
        }
        // A view that keeps no layers for the box still shows its background, from the picture
        // of a box of its size and colour where the pass's graphics takes one.
        if (jbox_paint_layer(box, view, names().bglayer, -7, -7) != ZOL_ERR_NONE &&
            !(passGraphics && background_from_picture(*passGraphics, passTransform, background)))
            paint_background(g, 0, 0, background);
    }
    callPaintMethod(g, names().paint);
}

void BoxComponent::paintOverContent(t_jgraphics *g)
{
    const t_jbox *b = record_of(box);
    if (!b) return;
    t_object *view = canvas->getView();
    t_jbox_frameparams p;
    jbox_get_frameparams(box, &p);
    const double cornersize = object_attr_getfloat(box, names().cornersize);
    const juce::Rectangle<double> r = getCanvasBounds().reduced(getMarginSize());
    const double w = r.getWidth(), h = r.getHeight();

    if (b->b_paintoverchildren) callPaintMethod(g, names().paintoverchildren);
    paintSelection(g, w, h, cornersize);

    // The frame layer also shows the lets, whose look follows the lock, the selection, the
    // highlights and the mode: any change of those redraws it too.
    const bool locked = canvas->mode().locked;
    const long letState = (locked ? 1 : 0) | (isSelected() ? 2 : 0) | (hovered ? 4 : 0) |
                          (inspectorButtonShown ? 8 : 0) | (inletsExpanded ? 16 : 0) |
                          (canvas->mode().presentation ? 32 : 0) |
                          (canvas->boxesAreMoving() ? 64 : 0) |
                          (canvas->autoLocksBox(nullptr) ? 128 : 0) |
                          (viewTransform() && viewTransform()->getZoom() > 1.5 ? 256 : 0) |
                          (canvas->getDraggedHandle() || canvas->cordHandlesAreHidden() ? 512 : 0) |
                          ((highlightedInlet + 1) << 10) | ((highlightedOutlet + 1) << 20);
    if (frameKey.corner != p.cornersize || frameKey.thickness != p.borderthickness ||
        !same(frameKey.colour, p.bordercolor)) {
        invalidateLayer(names().framelayer);
        frameKey.corner = p.cornersize;
        frameKey.thickness = p.borderthickness;
        std::copy(p.bordercolor, p.bordercolor + 4, frameKey.colour);
    }
    if (frameKey.lets != letState) {
        invalidateLayer(names().framelayer);
        frameKey.lets = letState;
    }
    if (p.borderthickness > 0 && p.bordercolor[3] > 0) {
        if (t_jgraphics *layer = jbox_start_layer(box, view, names().framelayer, w + 14, h + 14)) {
            jgraphics_translate(layer, 7, 7);
            // The layer is not drawn through the pass's graphics: its lets are filled.
            juce::Graphics *pass = std::exchange(passGraphics, nullptr);
            paintFrame(layer, p.cornersize, p.borderthickness, p.bordercolor);
            passGraphics = pass;
            jbox_end_layer(box, view, names().framelayer);
        }
        if (jbox_paint_layer(box, view, names().framelayer, -7, -7) != ZOL_ERR_NONE)
            paintFrame(g, p.cornersize, p.borderthickness, p.bordercolor);
    } else {
        paintFrame(g, p.cornersize, p.borderthickness, p.bordercolor);
    }

    if (overlayColour.getAlpha() != 0) {
        jgraphics_new_path(g);
        jgraphics_rectangle_rounded(g, 0, 0, w, h, cornersize, cornersize);
        set_source(g, overlayColour);
        jgraphics_fill(g);
    }
    if (b->b_hilitedragging)
        stroke_rounded(g, 3, 3, w - 6, h - 6, cornersize, 6, juce::Colour(juce::uint8(0), juce::uint8(0), juce::uint8(205), juce::uint8(63)));
    if (!locked) {
        if (canvas->getHoverComponent() == this && canvas->mode().unlockedInteraction)
            stroke_rounded(g, 0, 0, w, h, cornersize, 7,
                           juce::Colour::fromFloatRGBA(0.03f, 0.86f, 0.24f, 0.15f));
        if (b->b_annotation && *b->b_annotation) {
            jgraphics_new_path(g);
            jgraphics_rectangle(g, w - 9, 3, 6, 6);
            set_source(g, juce::Colour(juce::uint8(238), juce::uint8(232), juce::uint8(170), juce::uint8(179)));
            jgraphics_fill(g);
        }
    }
}

// The outline is a path in box units, kept while its stroke, corner and size stay the same,
// and stroked straight through the toolkit graphics of the pass.
void BoxComponent::paintSelection(t_jgraphics *, double width, double height, double cornersize)
{
    t_object *view = canvas->getView();
    t_object *object = jbox_get_object(box);
    if (object && jbox_objecthasmethod(box, names().selectionAware) &&
        object_method(object, names().selectionAware) &&
        !(view && zgetfn(view, names().paletteTarget) &&
          object_method(view, names().paletteTarget, box)))
        return;
    if (canvas->boxesAreMoving() || canvas->getMouseEdit().sizing || isEditingText()) return;
    const bool S = isSelected(), A = canvas->autoLocksBox(nullptr), H = hovered,
               I = inspectorButtonShown;
    if (!(S || (A && (S != H || S != I)))) return;
    const double w = A && H ? 4.0 : 2.0;
    const float alpha = A && H ? 0.4f : 0.8f;
    const SelectionPathKey key{w, cornersize, width, height};
    if (!(key == selectionKey)) {
        selectionPath.clear();
        const float c = cornersize != 0 ? float(cornersize + 3) : 0.0f;
        selectionPath.addRoundedRectangle(float(-w / 2), float(-w / 2), float(width + w),
                                          float(height + w), c);
        selectionKey = key;
    }
    // Without a theme colour: the editor's selection blue.
    const juce::Colour selection = jcolor_themecolour(names().selection, juce::Colour(0xff3d6dccu));
    passGraphics->setColour(selection.withAlpha(alpha));
    passGraphics->strokePath(selectionPath, juce::PathStrokeType(float(w)), passTransform);
}
