// SPDX-License-Identifier: GPL-3.0-or-later
/* The results list and the thumbnail grid: painting 1,000 rows asked of a controller (under
   50 ms), one loader pass of the grid with the first render of its tile from a 1024 by 768 PNG
   (under 16 ms), and the heap 1,000 cached tiles with their thumbnails hold (under 50 MB). The
   boxes live in a patcher view that is not on the screen. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/bench_target.h"
#include "bench/support/heap_bytes.h"
#include "browser/results/ResultsComponent.h"
#include "browser/results/grid/PhotoGrid2Component.h"
#include "browser/results/results.h"
#include "browser/results/results_box.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_patcher.h"

namespace {

// Rows of text in two colours; results in one folder.
struct Rows {
    // Must stay the first member: the object system handles a Rows through a pointer to its
    // t_object header.
    t_object ob;
    int32_t count;
    // Null until a benchmark sets it. Shown's destructor frees it, so whoever sets it gives it
    // away.
    t_dictionary *result;
};

void *rows_count(Rows *x, int32_t *count)
{
    *count = x->count;
    return nullptr;
}

// Ignores the column and hands back a pointer to one static buffer, so the text holds only until
// the next call. The longest text used here, for row 999, is 31 characters and fits well within
// the 64 bytes.
void *rows_getitem(Rows *, t_ptr_int row, t_ptr_int, char **text, char **, char **, char *)
{
    static char buffer[64];
    std::snprintf(buffer, sizeof buffer, "result number %d of the search", int(row));
    *text = buffer;
    return nullptr;
}

// Odd rows are light grey and even rows white, so neighbouring rows differ: row 3 gets 0.9, row 4
// gets 1. The frame has zero alpha and is fully transparent.
void *rows_itemcolors(Rows *, t_ptr_int row, t_ptr_int, t_jrgba *background, t_jrgba *frame,
                      t_jrgba *text)
{
    *background = (row & 1) ? t_jrgba{0.9, 0.9, 0.9, 1} : t_jrgba{1, 1, 1, 1};
    *frame = {0, 0, 0, 0};
    *text = {0, 0, 0, 1};
    return nullptr;
}

// Gives the same dictionary for any index and keeps ownership of it, so the caller must not free
// it.
void *rows_getnthresult(Rows *x, t_ptr_int)
{
    return x->result;
}

t_class *rows_class()
{
    // The static initialiser runs once, so the class is registered a single time however many
    // Shown objects are made.
    static t_class *c = [] {
        t_class *made = class_new("zbench_results_rows", nullptr, nullptr, sizeof(Rows), nullptr, 0);
        class_addcodemethod(made, as_method(rows_count), "results_count");
        class_addcodemethod(made, as_method(rows_getitem), "results_getitem");
        class_addcodemethod(made, as_method(rows_itemcolors), "results_itemcolors");
        class_addcodemethod(made, as_method(rows_getnthresult), "getnthresult");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Sets up a controller, a patcher, a view on it and one box of the class asked for. toolkit is
// declared first so that it is built first and destroyed last, after the destructor body has freed
// everything that depends on JUCE.
struct Shown {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    t_object *box = nullptr;
    Rows *rows = nullptr;
    Shown(const char *zolclass, int32_t count)
    {
        results_initclass();
        rows = static_cast<Rows *>(object_alloc(rows_class()));
        rows->count = count;
        // Binds the controller to its symbol before the box is made, since the box text below
        // refers to it by that name through @controllername.
        gensym("zbench_results")->s_thing = &rows->ob;
        patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_atom a[2];
        atom_setobj(&a[0], patcher);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        const std::string text = std::string("@zolclass ") + zolclass +
                                 " @patching_rect 0. 0. 300. 400. @controllername zbench_results "
                                 "@kind imagefile";
        // The text goes through "%s", so a percent sign in it would not be read as a format.
        box = newobject_strformat(patcher, "%s", text.c_str());
        PatcherComponent *canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        // The box may already have a component on the canvas. The check keeps it from being added
        // a second time.
        if (box && !canvas->findBoxComponent(box)) canvas->addBoxComponent(box);
    }
    ~Shown()
    {
        // The view goes before the patcher it was made on. The symbol is cleared before rows is
        // freed, so the name never leads to a dead controller, and the result goes while rows can
        // still be read.
        if (view) object_free(view);
        if (patcher) object_free(patcher);
        gensym("zbench_results")->s_thing = nullptr;
        if (rows->result) object_free(rows->result);
        object_free(rows);
    }
};

void BM_ResultsPaint1000Rows(benchmark::State &state)
{
    Shown shown("results", 1000);
    ResultsComponent *list = results_box_component(shown.box);
    if (!list) {
        state.SkipWithError("no list shown");
        return;
    }
    // One image the size of a single row is painted over again and again, so its allocation stays
    // out of the timing.
    juce::Image row(juce::Image::ARGB, 300, 22, true);
    for (auto _ : state) {
        juce::Graphics g(row);
        // One pass is 1,000 rows, so the 50 ms target allows 50 us a row. The flag is true for row
        // 3 alone, so each pass paints with it both ways.
        for (int i = 0; i < 1000; ++i) list->getModel().paintRow(g, i, 300, 22, i == 3, 0);
    }
}
ZOL_BENCH_TARGET(BM_ResultsPaint1000Rows, "under 50 ms");
BENCHMARK(BM_ResultsPaint1000Rows)->Unit(benchmark::kMillisecond);

// A PNG (1024 by 768 unless said) in a folder of its own.
struct LargeImage {
    std::filesystem::path folder;
    // The folder name is fixed, and create_directories accepts one that is already there. The file
    // is called "large.png" whatever its size.
    explicit LargeImage(int width = 1024, int height = 768)
    {
        folder = std::filesystem::temp_directory_path() / "zol-results-bench";
        std::filesystem::create_directories(folder);
        juce::Image image(juce::Image::RGB, width, height, false);
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(juce::Colours::red, 0, 0, juce::Colours::blue,
                                               float(width), float(height), false));
        g.fillAll();
        juce::File file((folder / "large.png").string());
        // A JUCE FileOutputStream appends to an existing file, so a leftover from an earlier run
        // must go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    ~LargeImage() { std::filesystem::remove_all(folder); }
};

// Builds a result as a file name with its folder nested under "metadata". The outer dictionary is
// the one returned, and it becomes the caller's to free.
t_dictionary *result_in(const std::string &folder, const char *file)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *metadata = dictionary_new();
    dictionary_appendsym(metadata, gensym("path"), gensym(folder.c_str()));
    dictionary_appenddictionary(d, gensym("metadata"), reinterpret_cast<t_object *>(metadata));
    dictionary_appendsym(d, gensym("filename"), gensym(file));
    return d;
}

void BM_GridLoaderPassOn1024x768(benchmark::State &state)
{
    // Comes before LargeImage, which already draws with JUCE. The initialiser counts its
    // instances, so the second one inside Shown nests within this one.
    juce::ScopedJuceInitialiser_GUI toolkit;
    LargeImage image;
    Shown shown("photogrid", 1);
    // Set before the first refresh, so that the controller has a result to give when the grid
    // asks.
    shown.rows->result = result_in(image.folder.string(), "large.png");
    PhotoGrid2Component *grid = photogrid_component(shown.box);
    if (!grid) {
        state.SkipWithError("no grid shown");
        return;
    }
    grid->setSize(300, 400);
    for (auto _ : state) {
        state.PauseTiming();
        // The grid is emptied and refreshed with the clock stopped, so each timed pass starts
        // without tiles and covers the load and the render alone.
        grid->getContent().empty();
        object_method(shown.box, gensym("refresh"));
        state.ResumeTiming();
        photogrid_loadnext(shown.box);
        Photo2Component *tile =
            grid->getContent().getNumTiles() ? grid->getContent().getTile(0) : nullptr;
        // The render happens inside this condition, so it is part of the timed work. After
        // SkipWithError the loop must be left by hand, hence the break.
        if (!tile || !tile->renderThumbnail(tile->getWidth() - 2, tile->getHeight() - 2)) {
            state.SkipWithError("the tile did not render");
            break;
        }
    }
}
ZOL_BENCH_TARGET(BM_GridLoaderPassOn1024x768, "under 16 ms");
BENCHMARK(BM_GridLoaderPassOn1024x768)->Unit(benchmark::kMillisecond);

// What the cache holds is the thumbnails, whatever the size of the files they come from.
void BM_ThousandCachedTiles(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    LargeImage image(200, 150);
    Shown shown("photogrid", 1);
    PhotoGrid2Component *grid = photogrid_component(shown.box);
    if (!grid) {
        state.SkipWithError("no grid shown");
        return;
    }
    grid->setSize(300, 400);
    int16_t path = 0;
    path_frompathname(image.folder.string().c_str(), &path, nullptr);
    double megabytes = 0;
    for (auto _ : state) {
        // Read after the image, the box and the grid exist, so the difference leaves them out.
        const size_t before = heap_bytes();
        for (int i = 0; i < 1000; ++i) {
            auto tile = std::make_unique<Photo2Component>(&grid->getContent(), i, "large.png", path);
            tile->setSize(87, 87);
            // The grid gets a plain pointer while tile still owns the component. Ownership moves
            // to the cache two lines down, after which tile is null, so the render has to come
            // before that.
            grid->getContent().addExistingTile(tile.get());
            tile->renderThumbnail(85, 85);
            // The keys run from "tile0" to "tile999", so no two tiles of a pass share one.
            Photo2ComponentCache::instance().store("tile" + std::to_string(i), std::move(tile));
        }
        // Taken before the grid is emptied, with all the tiles made. The 50 MB target works out at
        // about 52 KB a tile.
        megabytes = double(heap_bytes() - before) / (1024.0 * 1024.0);
        state.PauseTiming();
        grid->getContent().empty();
        state.ResumeTiming();
    }
    state.counters["MB"] = megabytes;
}
ZOL_BENCH_TARGET(BM_ThousandCachedTiles, "1,000 cached tiles under 50 MB");
// Held to one pass: a second would store under the same keys, and its starting figure would
// include what the cache kept from the first.
BENCHMARK(BM_ThousandCachedTiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
