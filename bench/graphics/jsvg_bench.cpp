// SPDX-License-Identifier: GPL-3.0-or-later
/* SVG icons as the interface uses them: a cached icon of 200 elements (shapes, outlines and
   groups) fitted into a 32 x 32 rectangle of a surface (under 0.5 ms; the look-up by name is
   part of each draw), and a recoloured copy of it made and freed (under 2 ms). The icon is
   written into a temporary folder made the default path. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_target.h"
#include "zol_fileformat.h"
#include "zol_jsvg.h"
#include "zol_path.h"

namespace {

std::string icon_text()
{
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" )"
                       R"(viewBox="0 0 64 64">)";
    for (int i = 0; i < 200; ++i) {
        const int x = i % 16 * 4, y = i / 16 * 4;
        const char *colour = i % 3 == 0 ? "#ff0000" : i % 3 == 1 ? "#00aa00" : "#3050ff";
        switch (i % 4) {
        case 0:
            text += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                    "\" width=\"3\" height=\"3\" fill=\"" + colour + "\"/>";
            break;
        case 1:
            text += "<circle cx=\"" + std::to_string(x + 1.5) + "\" cy=\"" +
                    std::to_string(y + 1.5) + "\" r=\"1.5\" fill=\"" + colour + "\"/>";
            break;
        case 2:
            text += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) +
                    " l3 0 l-1.5 3z\" fill=\"none\" stroke=\"" + colour +
                    "\" stroke-width=\"0.5\"/>";
            break;
        default:
            text += "<g><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                    "\" width=\"2\" height=\"2\" fill=\"" + colour + "\"/></g>";
            break;
        }
    }
    return text + "</svg>";
}

// The icon in a folder of its own, found by name through the default path.
struct IconFolder {
    IconFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-svg-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        std::ofstream(root + "/bench-icon.svg") << icon_text();
        fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
        int16_t path = 0;
        char name[ZOL_PATH_MAX] = {};
        if (path_frompathname((root + "/bench-icon.svg").c_str(), &path, name) == 0)
            path_setdefault_plain(path);
    }
    ~IconFolder()
    {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    std::string root;
};

t_jsvg *cached_icon()
{
    static IconFolder folder;
    t_jsvg *svg = nullptr;
    jsvg_load_cached(gensym("bench-icon.svg"), &svg);
    return svg;
}

void BM_CachedIconDraw(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_jsurface *surface = jgraphics_image_surface_create(0, 64, 64);
    t_jgraphics *g = jgraphics_create(surface);
    if (!cached_icon()) state.SkipWithError("the icon was not found");
    for (auto _ : state) {
        t_jsvg *svg = cached_icon();
        jgraphics_draw_jsvg(g, svg, t_rect{16, 16, 32, 32}, 0, 1.0);
    }
    jgraphics_destroy(g);
    jgraphics_surface_destroy(surface);
}
ZOL_BENCH_TARGET(BM_CachedIconDraw, "under 0.5 ms");
BENCHMARK(BM_CachedIconDraw)->Unit(benchmark::kMicrosecond);

void BM_RecolouredCopy(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_jsvg *icon = jsvg_create_from_xmlstring(icon_text().c_str());
    t_jsvg_remap *remap = jsvg_remap_create(icon);
    const t_jrgba red{1, 0, 0, 1}, grey{0.5, 0.5, 0.5, 1}, green{0, 2.0 / 3.0, 0, 1};
    jsvg_remap_addcolor(remap, &red, &grey);
    jsvg_remap_addcolor(remap, &green, &grey);
    for (auto _ : state) {
        t_jsvg *copy = nullptr;
        jsvg_remap_perform(remap, &copy);
        benchmark::DoNotOptimize(copy);
        jsvg_destroy(copy);
    }
    jsvg_remap_destroy(remap);
    jsvg_destroy(icon);
}
ZOL_BENCH_TARGET(BM_RecolouredCopy, "under 2 ms");
BENCHMARK(BM_RecolouredCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
