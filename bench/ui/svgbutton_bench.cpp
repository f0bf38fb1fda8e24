// SPDX-License-Identifier: GPL-3.0-or-later
/* One paint of an SVG colour box's component showing a picture of 300 shapes (fills, outlines
   and groups in three colours) at 64 by 64, its toggle state flipped before each, so the
   colours of a third of the shapes change every time: the box's global and state lists asked,
   the remap record refilled, the component's copy of the picture recoloured and drawn. Target: under 1 ms a paint. The
   picture is written into a temporary folder made the default path. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "ui/widgets/svgcolor/SvgButtonComponent.h"
#include "ui/widgets/svgcolor/svgcolor.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace {

std::string picture_text()
{
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" )"
                       R"(viewBox="0 0 64 64">)";
    for (int i = 0; i < 300; ++i) {
        const int x = i % 20 * 3, y = i / 20 * 4;
        const char *colour = i % 3 == 0 ? "#000000" : i % 3 == 1 ? "#ffffff" : "#3050ff";
        switch (i % 3) {
        case 0:
            text += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                    "\" width=\"2\" height=\"3\" fill=\"" + colour + "\"/>";
            break;
        case 1:
            text += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) +
                    " l2 0 l-1 3z\" fill=\"none\" stroke=\"" + colour +
                    "\" stroke-width=\"0.5\"/>";
            break;
        default:
            text += "<g><circle cx=\"" + std::to_string(x + 1) + "\" cy=\"" +
                    std::to_string(y + 1.5) + "\" r=\"1\" fill=\"" + colour + "\"/></g>";
            break;
        }
    }
    return text + "</svg>";
}

struct PictureFolder {
    PictureFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-svgbutton-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        std::ofstream(root + "/bench-button.svg") << picture_text();
        fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
        int16_t path = 0;
        char name[ZOL_PATH_MAX] = {};
        if (path_frompathname((root + "/bench-button.svg").c_str(), &path, name) == 0)
            path_setdefault_plain(path);
    }
    ~PictureFolder()
    {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    std::string root;
};

void BM_SvgButtonPaint(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    PictureFolder folder;
    svgcolor_initclass();
    t_object *patcher = benchpatcher_new();
    t_object *box = newobject_strformat(patcher, "@zolclass svgcolor @patching_rect 0. 0. 64. "
                                                 "64. @filename bench-button.svg");
    if (!box) {
        state.SkipWithError("no svgcolor box");
        object_free(patcher);
        return;
    }
    object_method_parse(box, gensym("remap_global"), "1 1 1 1 0.5 0.5 0.5 1", nullptr);
    object_method_parse(box, gensym("remap_off"), "0 0 0 1 1 0 0 1", nullptr);
    object_method_parse(box, gensym("remap_on"), "0 0 0 1 0 1 0 1", nullptr);
    {
        SvgButtonComponent button(box, nullptr, gensym("bench-button.svg"));
        button.setBounds(0, 0, 64, 64);
        if (!button.hasPicture()) state.SkipWithError("the picture was not found");
        juce::Image image(juce::Image::ARGB, 64, 64, true);
        int32_t on = 0;
        for (auto _ : state) {
            button.setToggleState(on = 1 - on);  // a third of the shapes change every paint
            juce::Graphics g(image);
            button.paint(g);
        }
        button.forgetOwner();
    }
    object_free(box);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_SvgButtonPaint, "under 1 ms");
BENCHMARK(BM_SvgButtonPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
