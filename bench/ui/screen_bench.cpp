// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher on screen, under Xvfb with the software renderer: a patcher of N boxes and N
   cords opened in a window of its own, from the new view to the end of its first paint (1,000
   boxes under 60 ms, 5,000 under 250 ms); one full paint of a canvas showing 1,000 boxes and
   1,000 cords under 16 ms (a frame at 60 Hz), once with the pictures the boxes and cords keep
   and once with every one of them drawn again; the area a window is asked to repaint after one
   box moves (only what changed); and one drag step of 100 selected boxes with the repaint of
   what it changed under 4 ms; a page of scrolling over 5,000 boxes under 10 ms, with only the
   strips that came into view painted; a resize of that window under 30 ms, the first too. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "bench/support/bench_canvas.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/VisibleCanvasPicture.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_object.h"

namespace {

// A patcher shown by a view of its own in a window of the given size: the boxes and cords
// follow the patcher's changes as they do for a user.
struct OpenView {
    OpenView(int count, int perRow, int width, int height, bool ring)
    {
        jwind_initclass();
        patcher = benchpatcher_new();
        boxes = benchpatcher_addrows(patcher, count, perRow);
        benchpatcher_connectring(patcher, boxes.data(), ring ? count : count - 1);
        view = jpatcher_newview(patcher, nullptr);
        auto *shown = view ? reinterpret_cast<PatcherView *>(view) : nullptr;
        canvas = shown ? shown->canvas : nullptr;
        if (!canvas) return;
        window = canvas->getTopLevelComponent();
        window->setBounds(0, 0, width, height);
        window->setVisible(true);
        juce::Image first = window->createComponentSnapshot(window->getLocalBounds());
    }
    ~OpenView()
    {
        if (view) object_free(view);
        object_free(patcher);
    }
    OpenView(const OpenView &) = delete;
    OpenView &operator=(const OpenView &) = delete;

    t_object *patcher = nullptr;
    std::vector<t_object *> boxes;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *window = nullptr;
};

// What reaches the canvas of repaints asked below it, as a window's peer would be told.
struct RepaintArea : juce::CachedComponentImage {
    explicit RepaintArea(juce::RectangleList<int> *asked) : asked(asked) {}
    void paint(juce::Graphics &) override {}
    bool invalidateAll() override
    {
        all = true;
        return true;
    }
    bool invalidate(const juce::Rectangle<int> &area) override
    {
        asked->add(area);
        return true;
    }
    void releaseResources() override {}
    juce::RectangleList<int> *asked;
    bool all = false;
};

double pixels(const juce::RectangleList<int> &list)
{
    double n = 0;
    for (const juce::Rectangle<int> &r : list) n += double(r.getWidth()) * r.getHeight();
    return n;
}

// Paints the canvas where it was asked to, as the window's next paint does.
void paint_asked(juce::Component *canvas, juce::Image &image, const juce::RectangleList<int> &asked)
{
    juce::Graphics g(image);
    g.reduceClipRegion(asked);
    canvas->paintEntireComponent(g, false);
}

void BM_OpenWindowToFirstPaint(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (!window_manager_connection::made()) {
        state.SkipWithError("no display");
        return;
    }
    jwind_initclass();
    const int count = int(state.range(0));
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, count, 100);
    benchpatcher_connectring(patcher, boxes.data(), count);
    // The first open of a size in the process meets a heap that never held so many components:
    // its pages are touched for the first time, which costs far more on a shared virtual
    // machine. The time reported is the mean of the run, first_ms that first open alone.
    static std::map<int, double> firstOpens;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t_object *view = jpatcher_newview(patcher, nullptr);
        auto *shown = view ? reinterpret_cast<PatcherView *>(view) : nullptr;
        juce::Component *window = shown && shown->canvas
                                      ? shown->canvas->getTopLevelComponent()
                                      : nullptr;
        if (!window) {
            state.SkipWithError("no window");
            break;
        }
        window->setBounds(0, 0, 1024, 768);
        window->setVisible(true);
        juce::Image first = window->createComponentSnapshot(window->getLocalBounds());
        benchmark::DoNotOptimize(first.getPixelAt(10, 10));
        state.PauseTiming();
        if (!firstOpens.count(count))
            firstOpens[count] = std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
        object_free(view);
        state.ResumeTiming();
    }
    state.counters["boxes"] = double(count);
    state.counters["first_ms"] = firstOpens[count];
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_OpenWindowToFirstPaint, "1,000 boxes under 60 ms, 5,000 under 250 ms");
BENCHMARK(BM_OpenWindowToFirstPaint)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// 1,000 boxes in rows of 40 (60 units apart across, 40 down) fill 2,400 by 1,000: a canvas of
// 2,560 by 1,440 shows them all. With range 1 every box and the cords draw their pictures
// again (as after a zoom or a colour change); with 0 the pictures they keep are drawn.
void BM_FullRepaint(benchmark::State &state)
{
    BenchCanvas f(1000, 40, 1000);
    f.canvas->setSize(2560, 1440);
    const bool redraw = state.range(0) != 0;
    juce::Image image(juce::Image::ARGB, 2560, 1440, true);
    {
        juce::Graphics g(image);  // the pictures made once, as the window's first paint does
        f.canvas->paintEntireComponent(g, false);
    }
    for (auto _ : state) {
        if (redraw)
            for (int i = 0; i < 6; ++i) {
                PatcherLayerComponent *layer = f.canvas->getLayer(i);
                if (auto *kept = layer->getCachedComponentImage()) kept->invalidateAll();
                for (juce::Component *c : layer->getChildren())
                    if (auto *kept = c->getCachedComponentImage()) kept->invalidateAll();
            }
        juce::Graphics g(image);
        f.canvas->paintEntireComponent(g, false);
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_FullRepaint, "under 16 ms");
BENCHMARK(BM_FullRepaint)->ArgName("redrawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One box of 1,000 (with its two cords) moved one unit back and forth in a window of 1,024 by
// 768 showing about 400 of them: the area the window is asked to repaint (painted_px, beside
// the window's view_px), and the time of the move with that repaint.
void BM_MoveOneBoxRepaint(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (!window_manager_connection::made()) {
        state.SkipWithError("no display");
        return;
    }
    OpenView f(1000, 40, 1024, 768, true);
    if (!f.canvas) {
        state.SkipWithError("no window");
        return;
    }
    juce::Image image(juce::Image::ARGB, f.canvas->getWidth(), f.canvas->getHeight(), true);
    juce::RectangleList<int> asked;
    auto *area = new RepaintArea(&asked);
    f.canvas->setCachedComponentImage(area);  // owned by the canvas
    t_object *box = f.boxes[45];
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, rect);
    double painted = 0, moves = 0;
    bool whole = false;
    for (auto _ : state) {
        asked.clear();
        area->all = false;
        rect[0] += moves > 0 && int(moves) % 2 ? -1.0 : 1.0;
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, rect);
        paint_asked(f.canvas, image, asked);
        painted += pixels(asked);
        whole = whole || area->all;
        moves += 1;
    }
    f.canvas->setCachedComponentImage(nullptr);
    state.counters["painted_px"] = whole ? -1.0 : painted / std::max(1.0, moves);
    state.counters["view_px"] = double(f.canvas->getWidth()) * f.canvas->getHeight();
}
ZOL_BENCH_TARGET(BM_MoveOneBoxRepaint, "only what changed: painted_px a small part of view_px");
BENCHMARK(BM_MoveOneBoxRepaint)->Unit(benchmark::kMillisecond);

// One mouse-drag step of 100 selected boxes of 1,000 (the first two and a half rows) in a
// window showing them all: the move of the boxes and their cords, and the paint of the area the
// window is asked to repaint. The cords join the boxes in a chain (no cord back from the last
// box to the first, which would span the whole patcher).
void BM_DragHundredSelected(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (!window_manager_connection::made()) {
        state.SkipWithError("no display");
        return;
    }
    OpenView f(1000, 40, 2560, 1440, false);
    if (!f.canvas) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<t_atom> moved(100);
    for (size_t i = 0; i < moved.size(); ++i) atom_setobj(&moved[i], f.boxes[i]);
    juce::Image image(juce::Image::ARGB, f.canvas->getWidth(), f.canvas->getHeight(), true);
    juce::RectangleList<int> asked;
    auto *area = new RepaintArea(&asked);
    f.canvas->setCachedComponentImage(area);  // owned by the canvas
    f.canvas->beginMoveBoxes(long(moved.size()), moved.data(), "Move", 0);
    double step = 0, painted = 0, steps = 0;
    for (auto _ : state) {
        asked.clear();
        step = step > 20 ? -20 : step + 1;
        f.canvas->moveBoxesBy(step < 0 ? -1 : 1, step < 0 ? -1 : 1);
        paint_asked(f.canvas, image, asked);
        painted += pixels(asked);
        steps += 1;
    }
    f.canvas->endMoveBoxes();
    f.canvas->setCachedComponentImage(nullptr);
    state.counters["moved"] = double(moved.size());
    state.counters["painted_px"] = painted / std::max(1.0, steps);
}
ZOL_BENCH_TARGET(BM_DragHundredSelected, "under 4 ms a mouse move");
BENCHMARK(BM_DragHundredSelected)->Unit(benchmark::kMillisecond);

// What a window's scroll or resize costs the main thread: the change, then the paint of every
// area the window was asked to repaint, as its next paint does.
struct WindowRepaint {
    // Shown as the view shows it (in the window it makes), and on screen once the window
    // system mapped it.
    WindowRepaint(OpenView &f, int width, int height) : canvas(f.canvas)
    {
        object_method(f.view, gensym("vis"));
        for (int pass = 0; pass < 5000 && !canvas->isShowing(); ++pass)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        window = canvas->getTopLevelComponent();
        window->setBounds(0, 0, width, height);
        juce::Image first = window->createComponentSnapshot(window->getLocalBounds());
        for (int pass = 0; pass < 5000 && !canvas->getContent()->isOpaque(); ++pass)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        area = new RepaintArea(&asked);
        window->setCachedComponentImage(area);  // owned by the window
        picture = dynamic_cast<VisibleCanvasPicture *>(
            canvas->getContent()->getCachedComponentImage());
    }
    ~WindowRepaint() { window->setCachedComponentImage(nullptr); }
    WindowRepaint(const WindowRepaint &) = delete;
    WindowRepaint &operator=(const WindowRepaint &) = delete;

    // Paints what was asked into an image of the window's size; the pixels asked and those the
    // canvas painted afresh (not copied from its picture) are summed.
    void paint()
    {
        if (image.getWidth() != window->getWidth() || image.getHeight() != window->getHeight())
            image = juce::Image(juce::Image::RGB, window->getWidth(), window->getHeight(), true);
        const double before = picture ? picture->paintedPixels() : 0;
        juce::Graphics g(image);
        if (area->all) asked = juce::RectangleList<int>(window->getLocalBounds());
        g.reduceClipRegion(asked);
        window->paintEntireComponent(g, true);
        askedPixels += pixels(asked);
        paintedPixels += picture ? picture->paintedPixels() - before : pixels(asked);
        asked.clear();
        area->all = false;
    }

    PatcherComponent *canvas;
    juce::Component *window = nullptr;
    juce::RectangleList<int> asked;
    RepaintArea *area = nullptr;
    VisibleCanvasPicture *picture = nullptr;
    juce::Image image;
    double askedPixels = 0, paintedPixels = 0;
};

// The 5,000-box window in rows of 100 at 1,024 by 768, shown and painted once; error says why
// not.
struct ShownBigWindow {
    ShownBigWindow()
    {
        if (!window_manager_connection::made()) {
            error = "no display";
            return;
        }
        f.emplace(5000, 100, 1024, 768, true);
        if (!f->canvas) {
            error = "no window";
            return;
        }
        shown.emplace(*f, 1024, 768);
        if (!f->canvas->isShowing()) error = "the window did not show";
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::optional<OpenView> f;
    std::optional<WindowRepaint> shown;
    const char *error = nullptr;
};

// A page of scrolling in a window of 1,024 by 768 over 5,000 boxes and cords in rows of 100
// (6,000 by 2,000 units): the viewport's animated scroll moves it in six steps of a sixth of a
// page, each followed by the window's paint; down a page, then up again. painted_px is what
// the canvas painted afresh a page (the strips that came into view), beside view_px.
void BM_ScrollOnePage(benchmark::State &state)
{
    ShownBigWindow big;
    if (big.error) {
        state.SkipWithError(big.error);
        return;
    }
    OpenView &f = *big.f;
    WindowRepaint &shown = *big.shown;
    PatcherViewport *viewport = f.canvas->getViewport();
    const int page = viewport->getViewHeight();
    const int x = viewport->getViewPositionX(), top = viewport->getViewPositionY();
    viewport->setViewPosition(x, top);
    shown.paint();
    shown.askedPixels = shown.paintedPixels = 0;
    bool down = true;
    double pages = 0;
    for (auto _ : state) {
        for (int step = 1; step <= 6; ++step) {
            const int y = down ? top + page * step / 6 : top + page - page * step / 6;
            viewport->setViewPosition(x, y);
            shown.paint();
        }
        down = !down;
        pages += 1;
    }
    state.counters["painted_px"] = shown.paintedPixels / std::max(1.0, pages);
    state.counters["asked_px"] = shown.askedPixels / std::max(1.0, pages);
    state.counters["view_px"] = double(viewport->getViewWidth()) * page;
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_ScrollOnePage, "at most 10 ms a page; painted_px about one view_px");
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

// The window of 5,000 boxes and cords resized from 1,024 by 768 to 1,600 by 1,000 and back,
// each with the window's paint; first_ms is the first resize to 1,600 by 1,000 of the run.
void BM_ResizeWindow(benchmark::State &state)
{
    ShownBigWindow big;
    if (big.error) {
        state.SkipWithError(big.error);
        return;
    }
    OpenView &f = *big.f;
    WindowRepaint &shown = *big.shown;
    shown.paint();
    shown.askedPixels = shown.paintedPixels = 0;
    bool large = false;
    double first = -1, resizes = 0;
    for (auto _ : state) {
        large = !large;
        const auto start = std::chrono::steady_clock::now();
        shown.window->setBounds(0, 0, large ? 1600 : 1024, large ? 1000 : 768);
        shown.area->all = true;  // the window system's expose of the resized window
        shown.paint();
        if (first < 0)
            first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              start)
                        .count();
        resizes += 1;
    }
    state.counters["first_ms"] = first;
    state.counters["painted_px"] = shown.paintedPixels / std::max(1.0, resizes);
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_ResizeWindow, "at most 30 ms, first_ms too");
BENCHMARK(BM_ResizeWindow)->Unit(benchmark::kMillisecond);

}  // namespace
