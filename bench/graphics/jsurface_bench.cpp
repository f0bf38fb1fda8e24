// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces: decoding a 1920 x 1080 PNG held in memory (target under 60 ms), encoding a
   1024 x 1024 surface as a PNG (under 150 ms), and a referenced load that the cache answers
   (under 1 us), including the release that balances it. The pictures are gradients with some
   texture, so the compressor has real work, as with a screenshot or a photograph. */
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/support/bench_target.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// Times PNG decoding, PNG encoding and cached loads, all on pictures generated here. Red rises
// with the column and green with the row; the integer division keeps both under 255, so column
// 1919 of 1920 gives 254, while blue repeats within 0 to 96. The decoder is given the encoded
// bytes in memory, the encoder a surface filled by copying rows, and the cache a small file in a
// temporary folder. Each benchmark prepares its input before its loop, so only the call under test
// and the release of its result are timed.
juce::Image picture(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits.setPixelColour(x, y,
                                juce::Colour::fromRGB(static_cast<juce::uint8>(x * 255 / width),
                                                      static_cast<juce::uint8>(y * 255 / height),
                                                      static_cast<juce::uint8>((x * y) % 97)));
    return image;
}

void BM_DecodePng1920x1080(benchmark::State &state)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(picture(1920, 1080), png);
    for (auto _ : state) {
        t_jsurface *s = jgraphics_image_surface_create_from_filedata(png.getData(),
                                                                     png.getDataSize());
        if (!s) state.SkipWithError("not decoded");
        jgraphics_surface_destroy(s);
    }
}
ZOL_BENCH_TARGET(BM_DecodePng1920x1080, "under 60 ms");
BENCHMARK(BM_DecodePng1920x1080)->Unit(benchmark::kMillisecond);

void BM_EncodePng1024x1024(benchmark::State &state)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 1024, 1024);
    juce::Image image = picture(1024, 1024);
    {
        juce::Image::BitmapData from(image, juce::Image::BitmapData::readOnly);
        int32_t stride = 0, pixel = 0;
        unsigned char *to = jgraphics_image_surface_lockpixels(s, 0, 0, 1024, 1024, &stride,
                                                               &pixel);
        // Rows are copied one at a time because the two images may pad them differently: each row
        // has 4096 bytes of pixels, but the next one starts a stride further on.
        for (int y = 0; y < 1024; ++y)
            std::memcpy(to + y * stride, from.getLinePointer(y), 1024 * 4);
        jgraphics_image_surface_unlockpixels(s, to);
    }
    for (auto _ : state) {
        // Cleared in each round so that a failed encoding shows as null instead of as the previous
        // round's pointer. The caller owns the buffer and frees it.
        void *data = nullptr;
        int32_t size = 0;
        jgraphics_write_image_surface_to_filedata(s, 0, &data, &size);
        if (!data) state.SkipWithError("not encoded");
        sysmem_freeptr(data);
    }
    jgraphics_surface_destroy(s);
}
ZOL_BENCH_TARGET(BM_EncodePng1024x1024, "under 150 ms");
BENCHMARK(BM_EncodePng1024x1024)->Unit(benchmark::kMillisecond);

void BM_ReferencedCacheHit(benchmark::State &state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "zol-bench-XXXXXX");
    // mkdtemp writes the unique name over the six X characters in place, so the string itself
    // holds the real folder afterwards.
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no folder");
        return;
    }
    {
        // The inner scope closes the stream, which flushes the file to disk before it is loaded
        // below.
        juce::File file(juce::String(folder) + "/logo.png");
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture(64, 64), out);
    }
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    path_frompathname((folder + "/logo.png").c_str(), &path, name);
    // This reference is held across the whole loop, so the release in each round never drops the
    // last one. Without it the picture could leave the cache and the next round would time a load
    // from disk.
    t_jsurface *held = jgraphics_image_surface_create_referenced("logo.png", path);
    if (!held) state.SkipWithError("not loaded");
    for (auto _ : state) {
        t_jsurface *s = jgraphics_image_surface_create_referenced("logo.png", path);
        benchmark::DoNotOptimize(s);
        jgraphics_surface_destroy(s);
    }
    jgraphics_surface_destroy(held);
    std::filesystem::remove_all(folder);
}
ZOL_BENCH_TARGET(BM_ReferencedCacheHit, "under 1 us");
BENCHMARK(BM_ReferencedCacheHit);

}  // namespace
