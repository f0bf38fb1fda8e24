// SPDX-License-Identifier: GPL-3.0-or-later
/* A module written in C paints a panel through the older drawing calls, on an image surface
   and inside a component's paint beside a photo shrunk with each of the resampler's filters;
   pixels are read back from the surface and from snapshots of the component at named places.
   With ZOL_SNAPSHOT_FILE set, the snapshot is written there as a PNG to look at by hand. */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/qd/qd_internal.h"
#include "graphics/surfaces/bitwrap_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_jgraphics.h"

namespace {
namespace qd_panel_test {

using PanelPaint = void (*)(t_jgraphics *g, const t_rect *rect, const t_jrgba *fill,
                            const t_jrgba *border, double bordersize, int16_t rounded);

PanelPaint panel_paint()
{
    static PanelPaint paint = [] {
        std::string file = std::string(ZOL_TEST_MODULE_DIR) + "/zol_qdpanel.zxt64";
        void *module = dlopen(file.c_str(), RTLD_NOW);
        return module ? reinterpret_cast<PanelPaint>(dlsym(module, "qdpanel_paint")) : nullptr;
    }();
    return paint;
}

constexpr t_jrgba fill = {0.95, 0.85, 0.3, 1.0};    // 242 217 77
constexpr t_jrgba border = {0.1, 0.25, 0.6, 1.0};   // 26 64 153

struct Place {
    const char *name;
    int x, y;
    juce::uint32 want;  // ARGB
};

constexpr juce::uint32 fill_argb = 0xFFF2D94D, border_argb = 0xFF1A4099;

TEST(QdPanel, TheModulePaintsAFramedPanelOnAnImageSurface)
{
    qd_initclass();
    ASSERT_NE(nullptr, panel_paint()) << dlerror();
    struct Case {
        const char *name;
        int16_t rounded;
        Place places[5];
    };
    const Case cases[] = {
        {"square corners",
         0,
         {{"corner", 0, 0, border_argb},
          {"left border", 1, 15, border_argb},
          {"fill next to it", 2, 15, fill_argb},
          {"middle", 20, 15, fill_argb},
          {"right border", 39, 15, border_argb}}},
        {"rounded corners",
         12,
         {{"outside the corner", 0, 0, 0x00000000},
          {"left border", 1, 15, border_argb},
          {"gap before the fill", 2, 15, 0x00000000},
          {"middle", 20, 15, fill_argb},
          {"bottom border", 20, 29, border_argb}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jsurface *s = jgraphics_image_surface_create(0, 48, 40);
        t_jgraphics *g = jgraphics_create(s);
        const t_rect box = {100, 100, 40.7, 30.2};  // the panel takes its size only
        panel_paint()(g, &box, &fill, &border, 2.0, c.rounded);
        for (const Place &p : c.places) {
            SCOPED_TRACE(p.name);
            double rgba[4];
            ASSERT_EQ(ZOL_ERR_NONE, jgraphics_image_surface_get_pixel(s, p.x, p.y, rgba));
            juce::Colour got = juce::Colour::fromFloatRGBA(
                static_cast<float>(rgba[0]), static_cast<float>(rgba[1]),
                static_cast<float>(rgba[2]), static_cast<float>(rgba[3]));
            EXPECT_EQ(juce::Colour(p.want).toString(), got.toString());
        }
        jgraphics_destroy(g);
        jgraphics_surface_destroy(s);
    }
}

// A small made-up photo: sky, a sun, a hill and a red house, drawn through a context.
juce::Image photo()
{
    t_jsurface *s = jgraphics_image_surface_create(0, 128, 96);
    t_jgraphics *g = jgraphics_create(s);
    t_jpattern *sky = jgraphics_pattern_create_linear(0, 0, 0, 60);
    jgraphics_pattern_add_color_stop_rgba(sky, 0, 0.19, 0.44, 0.82, 1);
    jgraphics_pattern_add_color_stop_rgba(sky, 1, 0.63, 0.82, 0.94, 1);
    jgraphics_set_source(g, sky);
    jgraphics_paint(g);
    jgraphics_pattern_destroy(sky);
    auto fill = [g](double r, double gr, double b, auto shape) {
        jgraphics_set_source_rgba(g, r, gr, b, 1);
        shape();
        jgraphics_fill(g);
    };
    fill(1.0, 0.816, 0.125, [g] { jgraphics_ellipse(g, 86, 8, 28, 28); });
    fill(0.188, 0.502, 0.188, [g] { jgraphics_ellipse(g, -40, 50, 220, 120); });
    fill(0.753, 0.188, 0.125, [g] { jgraphics_rectangle(g, 24, 44, 28, 24); });
    fill(0.376, 0.188, 0.063, [g] { jgraphics_triangle(g, 20, 44, 38, 30, 56, 44); });
    jgraphics_destroy(g);
    juce::Image image = s->image;  // shares the pixels
    jgraphics_surface_destroy(s);
    return image;
}

// image scaled by factor with filter through the resampler; a null image when refused.
juce::Image shrunk(const juce::Image &image, double factor, t_bitwrap_filter filter)
{
    int w = juce::roundToInt(image.getWidth() * factor);
    int h = juce::roundToInt(image.getHeight() * factor);
    juce::Image out(juce::Image::ARGB, w, h, true);
    juce::Image::BitmapData from(image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(out, juce::Image::BitmapData::readWrite);
    t_bitwrap_image src = {from.data, image.getWidth(), image.getHeight(), from.lineStride, 4, 8,
                           nullptr};
    t_bitwrap_image dst = {to.data, w, h, to.lineStride, 4, 8, nullptr};
    if (bitwrap_interp(&src, &dst, filter, 1.0) != ZOL_ERR_NONE) return {};
    for (int y = 0; y < h; ++y)  // an opaque photo stays opaque whatever the lobes did
        for (int x = 0; x < w; ++x) to.getPixelPointer(x, y)[3] = 255;
    return out;
}

struct Filter {
    const char *name;
    t_bitwrap_filter filter;
};

const Filter filters[] = {
    {"lanczos3", bitwrap_lanczos3_filter}, {"mitchell", bitwrap_mitchell_filter},
    {"bspline", bitwrap_bspline_filter},   {"bell", bitwrap_bell_filter},
    {"triangle", bitwrap_triangle_filter}, {"box", bitwrap_box_filter},
    {"cubic", bitwrap_filter_filter},
};

// The panel painted by the module through a context around this component's paint, the
// photo, and the photo at half its width and height with each filter below.
class PanelAndPhotos final : public juce::Component {
public:
    PanelAndPhotos() : original(photo())
    {
        setBounds(0, 0, 540, 200);
        for (const Filter &f : filters) smaller.push_back(shrunk(original, 0.5, f.filter));
    }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::white);
        const juce::AffineTransform at = juce::AffineTransform::translation(10, 10);
        if (t_jgraphics *context = jgraphics_create_for_graphics(g, &at, getWidth(), getHeight())) {
            const t_rect box = {0, 0, 150, 96};
            panel_paint()(context, &box, &fill, &border, 3.0, 16);
            jgraphics_destroy(context);
        }
        g.drawImageAt(original, 180, 10);
        g.setColour(juce::Colours::black);
        g.setFont(11.0f);
        for (size_t i = 0; i < smaller.size(); ++i) {
            int left = 10 + static_cast<int>(i) * 74;
            if (smaller[i].isValid()) g.drawImageAt(smaller[i], left, 120);
            g.drawText(filters[i].name, left, 172, 64, 14, juce::Justification::centred);
        }
    }
    juce::Image original;
    std::vector<juce::Image> smaller;
};

TEST(QdPanel, APanelBesideAPhotoShrunkWithEachFilter)
{
    qd_initclass();
    bitwrap_init();
    ASSERT_NE(nullptr, panel_paint()) << dlerror();
    PanelAndPhotos view;
    juce::Image snapshot = view.createComponentSnapshot(view.getLocalBounds());
    const Place places[] = {
        {"panel's left border", 11, 60, border_argb},
        {"panel's fill", 85, 58, fill_argb},
        {"outside the panel's corner", 10, 10, 0xFFFFFFFF},
        {"panel's bottom border", 85, 104, border_argb},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(juce::Colour(p.want).toString(), snapshot.getPixelAt(p.x, p.y).toString());
    }
    // In each small photo, the middle of the sun, the sky's corner, the house and the hill
    // keep their colours.
    struct Spot {
        const char *name;
        int x, y;  // in the small photo
        juce::uint32 want;
    };
    const Spot spots[] = {
        {"sun", 50, 11, 0xFFFFD020},
        {"house", 19, 28, 0xFFC03020},
        {"hill", 50, 42, 0xFF308030},
    };
    ASSERT_EQ(std::size(filters), view.smaller.size());
    for (size_t i = 0; i < std::size(filters); ++i) {
        SCOPED_TRACE(filters[i].name);
        ASSERT_TRUE(view.smaller[i].isValid());
        int left = 10 + static_cast<int>(i) * 74;
        for (const Spot &s : spots) {
            SCOPED_TRACE(s.name);
            juce::Colour got = snapshot.getPixelAt(left + s.x, 120 + s.y);
            juce::Colour want(s.want);
            EXPECT_NEAR(want.getRed(), got.getRed(), 24);
            EXPECT_NEAR(want.getGreen(), got.getGreen(), 24);
            EXPECT_NEAR(want.getBlue(), got.getBlue(), 24);
        }
    }
    if (const char *name = std::getenv("ZOL_SNAPSHOT_FILE")) {  // to look at by hand
        juce::File file(name);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(snapshot, out);
    }
}

}  // namespace qd_panel_test
}  // namespace
