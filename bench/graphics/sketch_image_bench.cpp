// SPDX-License-Identifier: GPL-3.0-or-later
/* The image class's work on whole images as scripts drive it: the chroma key over a
   1920 x 1080 image (under 15 ms), one 1920 x 1080 image blended over another (under 10 ms),
   and a 1024 x 1024 image resampled to 512 x 512 (under 50 ms, the new image included). */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_jsurface.h"
#include "zol_object.h"

namespace {

// Sends named messages to image objects, as a script would, and times one message per benchmark.
// image makes an object through the class name and gives null when that fails, which the
// benchmarks check before going on. fill then writes a pattern straight into the object's surface,
// outside the timed loop, so the work is done on varied pixels. The images live for the whole loop
// and are freed after it, so each round starts from what the round before left.
void *image(int w, int h)
{
    t_atom size[2];
    atom_setlong(&size[0], w);
    atom_setlong(&size[1], h);
    return object_new_typed(gensym("nobox"), gensym("sketch_image"), 2, size);
}

// A pattern whose colours fall inside, across and past the key's ramp.
void fill(void *x, int w, int h)
{
    // The surface is borrowed from the object: it is locked and unlocked here but not released.
    auto *s = static_cast<t_jsurface *>(object_method(x, gensym("get_image_surface")));
    int32_t stride = 0, step = 0;
    unsigned char *p = jgraphics_image_surface_lockpixels(s, 0, 0, w, h, &stride, &step);
    if (!p) return;
    // i counts bytes, four to a pixel, and i >> 2 is the pixel's column. Rows are found by the
    // stride, which may exceed w * 4. For y = 3 and i = 9 the sum is 333 + 33 + 6 = 372, stored as
    // 116.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 4; ++i)
            p[y * stride + i] = static_cast<unsigned char>((i * 37 + y * 11 + (i >> 2) * y) & 255);
    jgraphics_image_surface_unlockpixels(s, p);
}

void BM_SketchImageAlphachroma1920x1080(benchmark::State &state)
{
    void *x = image(1920, 1080);
    if (!x) {
        state.SkipWithError("no sketch_image class");
        return;
    }
    fill(x, 1920, 1080);
    t_atom key[5];
    atom_setfloat(&key[0], 0);
    atom_setfloat(&key[1], 1);
    atom_setfloat(&key[2], 0);
    atom_setfloat(&key[3], 0.1);
    atom_setfloat(&key[4], 0.3);
    for (auto _ : state) object_method_typed(x, gensym("alphachroma"), 5, key, nullptr);
    object_free(x);
}
ZOL_BENCH_TARGET(BM_SketchImageAlphachroma1920x1080, "under 15 ms");
BENCHMARK(BM_SketchImageAlphachroma1920x1080)->Unit(benchmark::kMillisecond);

void BM_SketchImageBlendpixels1920x1080(benchmark::State &state)
{
    void *source = image(1920, 1080), *destination = image(1920, 1080);
    if (!source || !destination) {
        state.SkipWithError("no sketch_image class");
        return;
    }
    fill(source, 1920, 1080);
    t_atom alpha[2];
    atom_setsym(&alpha[0], gensym("alpha"));
    atom_setfloat(&alpha[1], 0.5);
    // This has to follow fill, which writes all four bytes of each pixel and would overwrite a
    // channel set earlier.
    object_method_typed(source, gensym("clearchannel"), 2, alpha, nullptr);
    t_atom args[8];
    // The atom carries only a pointer to the source, so the source must outlive the loop.
    atom_setobj(&args[0], source);
    atom_setfloat(&args[1], 0.75);
    for (int i = 2; i < 8; ++i) atom_setlong(&args[i], 0);
    for (auto _ : state) object_method_typed(destination, gensym("blendpixels"), 8, args, nullptr);
    object_free(destination);
    object_free(source);
}
ZOL_BENCH_TARGET(BM_SketchImageBlendpixels1920x1080, "under 10 ms");
BENCHMARK(BM_SketchImageBlendpixels1920x1080)->Unit(benchmark::kMillisecond);

void BM_SketchImageScale1024To512(benchmark::State &state)
{
    void *x = image(1024, 1024);
    if (!x) {
        state.SkipWithError("no sketch_image class");
        return;
    }
    fill(x, 1024, 1024);
    t_atom down[2], up[2];
    atom_setlong(&down[0], 512);
    atom_setlong(&down[1], 512);
    atom_setlong(&up[0], 1024);
    atom_setlong(&up[1], 1024);
    for (auto _ : state) {
        object_method_typed(x, gensym("scale"), 2, down, nullptr);
        state.PauseTiming();
        // Brings the image back to 1024 x 1024 off the clock; otherwise the second round would
        // scale 512 x 512 to its own size.
        object_method_typed(x, gensym("scale"), 2, up, nullptr);
        state.ResumeTiming();
    }
    object_free(x);
}
ZOL_BENCH_TARGET(BM_SketchImageScale1024To512, "under 50 ms");
BENCHMARK(BM_SketchImageScale1024To512)->Unit(benchmark::kMillisecond);

}  // namespace
