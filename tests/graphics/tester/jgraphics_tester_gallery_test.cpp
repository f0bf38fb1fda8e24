// SPDX-License-Identifier: GPL-3.0-or-later
/* One drawing test box painted with each of its 31 routines into a grid of cells, each
   labelled with its number: every routine inks its own cell and no other. With
   ZOL_TESTER_GALLERY_PNG set, the snapshot is also written there as a PNG to look at. */
#include "tests/graphics/tester/jgraphics_tester_fixture.h"

#include <cstdlib>
#include <string>

namespace {
namespace jgraphics_tester_gallery_test {

using namespace jgraphics_tester_fixture;

constexpr int side = 128, label = 18, gap = 6, columns = 8, routines = 31;

juce::Rectangle<int> cell(int i)
{
    return {gap + (i % columns) * (side + gap), gap + (i / columns) * (side + label + gap) + label,
            side, side};
}

class Gallery final : public juce::Component {
public:
    Gallery(t_object *patcher, t_object *box) : view(patcher), box(box)
    {
        setBounds(0, 0, gap + columns * (side + gap), gap + 4 * (side + label + gap));
    }
    void paint(juce::Graphics &graphics) override
    {
        graphics.fillAll(juce::Colours::lightgrey);
        for (int i = 0; i < routines; ++i) {
            const juce::Rectangle<int> r = cell(i);
            graphics.setColour(juce::Colours::black);
            graphics.setFont(14.0f);
            graphics.drawText(std::to_string(i), r.getX(), r.getY() - label, side, label,
                              juce::Justification::centredLeft);
            graphics.setColour(juce::Colours::white);
            graphics.fillRect(r);
            juce::Graphics::ScopedSaveState saved(graphics);
            graphics.reduceClipRegion(r);
            const auto at = juce::AffineTransform::translation(static_cast<float>(r.getX()),
                                                               static_cast<float>(r.getY()));
            t_jgraphics *g = jgraphics_create_for_graphics(graphics, &at, side, side);
            if (!g) continue;
            object_method_typed(box, gensym("int"), 1, atom_list({i}).data(), nullptr);
            view.setGraphics(g);
            object_method(box, gensym("paint"), view.object());
            view.setGraphics(nullptr);
            jgraphics_destroy(g);
        }
    }
    RecordingView view;

private:
    t_object *box;
};

int inked(const juce::Image &image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y) != juce::Colours::white) ++n;
    return n;
}

class TesterGallery : public TesterTest {};

TEST_F(TesterGallery, EveryRoutineInksItsOwnCell)
{
    Gallery gallery(patcher, box);
    const juce::Image shot = gallery.createComponentSnapshot(gallery.getLocalBounds());
    if (const char *file = std::getenv("ZOL_TESTER_GALLERY_PNG")) {
        juce::FileOutputStream out{juce::File(file)};
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    for (int i = 0; i < routines; ++i) {
        SCOPED_TRACE(i);
        const int ink = inked(shot, cell(i));
        // The prototype image is on no search path here: those two draw nothing.
        if (i == 8 || i == 9) { EXPECT_EQ(0, ink); }
        else { EXPECT_GT(ink, 0); }
        // The strip between a cell and the next row's label keeps the background.
        const juce::Rectangle<int> below(cell(i).getX(), cell(i).getBottom(), side, gap / 2);
        EXPECT_EQ(juce::Colours::lightgrey, shot.getPixelAt(below.getX() + 5, below.getY() + 1));
    }
}

}  // namespace jgraphics_tester_gallery_test
}  // namespace
