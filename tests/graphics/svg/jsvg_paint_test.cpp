// SPDX-License-Identifier: GPL-3.0-or-later
/* SVG icons painted by a component through a context made around its paint, read back from
   the component's snapshot at named places: an icon fitted into a wide rectangle (its whole
   content, a bar reaching past the view box included), the same cut to its view box by flag
   2, and a recoloured copy. With ZOL_SNAPSHOT_PNG set the snapshot is also written there as a
   PNG, for a person to look at. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/context/jgraphics_toolkit.h"
#include "zol_jsvg.h"

namespace {
namespace jsvg_paint_test {

// 24 by 24: a red disc, a blue triangle, a green outline, and a yellow bar running from -8 to
// 32 across the view box.
const char *const icon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect x="-8" y="10" width="40" height="4" fill="#ffcc00"/>)"
    R"(<circle cx="8" cy="8" r="6" fill="#ff0000"/>)"
    R"(<path d="M14 20 L22 20 L18 12 Z" fill="#0000ff"/>)"
    R"(<rect x="1" y="15" width="8" height="8" fill="none" stroke="#00a000" )"
    R"(stroke-width="1.5"/></svg>)";

struct Cell {
    const char *name;
    t_rect rect;
    int32_t flags;
    bool recoloured;
};

const Cell cells[] = {
    {"whole content in a wide rectangle", {10, 20, 120, 80}, 0, false},
    {"cut to the view box", {160, 20, 80, 80}, 2, false},
    {"recoloured, cut to the view box", {270, 20, 80, 80}, 2, true},
};

class IconSheet : public juce::Component {
public:
    IconSheet()
    {
        svg = jsvg_create_from_xmlstring(icon);
        t_jsvg_remap *remap = jsvg_remap_create(svg);
        const t_jrgba red{1, 0, 0, 1}, purple{0.5, 0, 0.5, 1}, blue{0, 0, 1, 1},
            orange{1, 0.5, 0, 1};
        jsvg_remap_addcolor(remap, &red, &purple);
        jsvg_remap_addcolor(remap, &blue, &orange);
        jsvg_remap_perform(remap, &recoloured);
        jsvg_remap_destroy(remap);
        setSize(360, 120);
    }
    ~IconSheet() override
    {
        jsvg_destroy(recoloured);
        jsvg_destroy(svg);
    }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::white);
        t_jgraphics *context = jgraphics_create_for_graphics(g, nullptr, getWidth(), getHeight());
        for (const Cell &cell : cells) {
            jgraphics_set_source_rgba(context, 0.8, 0.8, 0.8, 1);
            jgraphics_rectangle_draw_fast(context, cell.rect.x - 1, cell.rect.y - 1,
                                          cell.rect.width + 2, cell.rect.height + 2, 1);
            jgraphics_draw_jsvg(context, cell.recoloured ? recoloured : svg, cell.rect,
                                cell.flags, 1.0);
        }
        jgraphics_destroy(context);
    }
    t_jsvg *svg = nullptr;
    t_jsvg *recoloured = nullptr;
};

TEST(JsvgPaint, IconsFittedCutAndRecolouredAtTheirPlaces)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    IconSheet sheet;
    ASSERT_NE(nullptr, sheet.svg);
    ASSERT_NE(nullptr, sheet.recoloured);
    const juce::Image shot = sheet.createComponentSnapshot(sheet.getLocalBounds());
    if (const char *png = std::getenv("ZOL_SNAPSHOT_PNG")) {
        juce::File file(png);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    // Cut to the view box (24 units over 80 pixels): the disc's centre at 8 units.
    const double unit = 80.0 / 24.0;
    auto at = [&](const Cell &cell, double ux, double uy) {
        return shot.getPixelAt(juce::roundToInt(cell.rect.x + ux * unit),
                               juce::roundToInt(cell.rect.y + uy * unit));
    };
    struct Place {
        const char *name;
        juce::Colour seen, want;
    };
    const Place places[] = {
        {"the disc", at(cells[1], 8, 8), juce::Colour(0xffff0000)},
        {"the triangle", at(cells[1], 18, 18), juce::Colour(0xff0000ff)},
        {"the bar inside the view box", at(cells[1], 23, 11), juce::Colour(0xffffcc00)},
        {"the bar past the view box, cut", at(cells[1], 26, 12), juce::Colours::white},
        {"the recoloured disc", at(cells[2], 8, 8), juce::Colour(0xff800080)},
        {"the recoloured triangle", at(cells[2], 18, 18), juce::Colour(0xffff8000)},
        {"the bar keeps its colour", at(cells[2], 23, 11), juce::Colour(0xffffcc00)},
        // The whole content, 40 units wide, fills the wide rectangle's 120 pixels: the bar
        // reaches both ends.
        {"the bar at the wide cell's left end", shot.getPixelAt(12, 60), juce::Colour(0xffffcc00)},
        {"the bar at the wide cell's right end", shot.getPixelAt(127, 60),
         juce::Colour(0xffffcc00)},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.want.toDisplayString(true), p.seen.toDisplayString(true));
    }
}

}  // namespace jsvg_paint_test
}  // namespace
