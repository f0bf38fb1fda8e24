// SPDX-License-Identifier: GPL-3.0-or-later
/* Cell components of a table view. A number drag of 1000 pointer moves (a second of moves at
   1 kHz) on an integer text cell: the client hears one begin change and one end change around
   the values, and the heap does not grow with the moves (bytes in use after against before,
   per move). Scrolling a 1000-row table whose two columns hold text cells a row at a time: the
   client's row component message per scroll step against the visible rows times two. A paint
   of 100 half-transparent colour cells, each reading its value from the client as it paints.
   No window: the moves go to the label's handlers. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/heap_bytes.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/cells/LabelCustomComponent.h"
#include "ui/dataview/cells/othercells.h"
#include "zol_atom.h"

namespace {

// These counters run on for the whole process and are not reset between benchmarks, so each reader
// takes a value before its work and reports the difference.
long begins = 0, ends = 0, values = 0, asked = 0;
// One value stands behind all cells of this client: a set through one row or column is what every
// other cell reads next.
t_atom_long value_now = 0;

// Answers with the same text cell for every row and column, and counts the question. The answer
// travels through kind and options; the returned pointer carries nothing.
void *cells_rowcomponent(t_object *, t_symbol *, void *, t_atom_long *kind, t_atom_long *options,
                         t_symbol **) noexcept
{
    ++asked;
    *kind = JCOLUMN_COMPONENT_TEXTEDITOR;
    *options = 0x200;
    return nullptr;
}

// count works both ways: on entry it is the room in av, on return the number of atoms written.
// With no room, nothing is written and count stays as it was.
void *cells_getvalue(t_object *, t_symbol *, void *, t_atom_long *count, t_atom *av) noexcept
{
    if (*count < 1) return nullptr;
    atom_setlong(av, value_now);
    *count = 1;
    return nullptr;
}

// A call without atoms is still counted but leaves the value alone.
void *cells_setvalue(t_object *, t_symbol *, void *, t_ptr_int ac, t_atom *av) noexcept
{
    ++values;
    if (ac > 0) value_now = atom_getlong(av);
    return nullptr;
}

void *cells_begin(t_object *, t_symbol *, void *) noexcept
{
    ++begins;
    return nullptr;
}

void *cells_end(t_object *, t_symbol *, void *) noexcept
{
    ++ends;
    return nullptr;
}

// The class is built and registered on the first call only, by the static initialiser; later calls
// just allocate another instance. Apart from getcellvalue, the method names must match the message
// symbols that CellsFixture gives its columns, or the counters would miss those calls.
t_object *new_cells_client()
{
    static t_class *c = [] {
        t_class *k = class_new("zpbenchcellsclient", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addcodemethod(k, as_method(cells_rowcomponent), "rowcomponent");
        class_addcodemethod(k, as_method(cells_getvalue), "getcellvalue");
        class_addcodemethod(k, as_method(cells_setvalue), "setvalue");
        class_addcodemethod(k, as_method(cells_begin), "beginchange");
        class_addcodemethod(k, as_method(cells_end), "endchange");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// Members are built in the order they are declared, so the JUCE toolkit is up before the client,
// table and view, and goes down after them.
struct CellsFixture {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *client = new_cells_client();
    t_object *table = jdataview_new();
    std::unique_ptr<DataViewComponent> view;
    explicit CellsFixture(int rows)
    {
        jdataview_setclient(table, client);
        for (const char *name : {"a", "b"}) {
            t_jcolumn *c = jdataview_addcolumn(table, gensym(name), nullptr);
            jcolumn_setwidth(c, 100);
            jcolumn_setrowcomponentmsg(c, gensym("rowcomponent"));
            jcolumn_setvaluemsg(c, gensym("setvalue"), gensym("beginchange"), gensym("endchange"));
        }
        // Row ids are plain numbers cast to pointers. They start at 1 because 0 would be a null
        // pointer.
        for (t_ptr_int n = 1; n <= rows; ++n) jdataview_addrow(table, reinterpret_cast<void *>(n));
        view = std::make_unique<DataViewComponent>(table, nullptr);
        // The width of 200 holds the two columns of 100 side by side.
        view->setBounds(0, 0, 200, 22 + 30 * 18);
        view->setVisible(true);
        jdataview_addview(table, view.get());
    }
    // Taken down against the direction of use: the view was built on the table, and the table
    // refers to the client, so the client goes last.
    ~CellsFixture()
    {
        view.reset();
        object_free(table);
        object_free(client);
    }
    // The division drops a partly shown row and the added 1 makes up for it. For example, a view
    // height of 540 with rows of 18 gives 540 / 18 + 1 = 31, since a view between two row edges
    // touches 31 rows.
    int visibleRows() const
    {
        const HierarchicalTableListBox &list = view->getListBox();
        return list.getViewport()->getViewHeight() / list.getRowHeight() + 1;
    }
};

// The press point is fixed at (10, 5) and only y varies, so y is what sets the drag distance: y =
// 3 lies 2 pixels above the press, y = 4 lies 1 above. The last argument tells JUCE whether the
// mouse has moved since the press.
juce::MouseEvent drag_event(juce::Component *on, float y, bool dragged)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, y},
                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            on, on, juce::Time::getCurrentTime(), {10.0f, 5.0f},
                            juce::Time::getCurrentTime(), 1, dragged);
}

void BM_CellNumberDrag1000Moves(benchmark::State &state)
{
    CellsFixture f(4);
    jdataview_redraw(f.table);
    auto *cell = dynamic_cast<LabelCustomComponent *>(
        f.view->cellComponent(gensym("a"), reinterpret_cast<void *>(1)));
    // The cast gives null both when there is no component and when it is of another kind; the
    // benchmark then ends with an error before its loop.
    if (!cell) {
        state.SkipWithError("no text cell");
        return;
    }
    BoxyLabel &label = cell->getLabel();
    long heldBegins = 0, heldEnds = 0;
    double growth = 0;
    for (auto _ : state) {
        const long b0 = begins, e0 = ends;
        label.mouseDown(drag_event(&label, 5.0f, false));
        // A warm-up move takes what a first commit allocates once.
        label.mouseDrag(drag_event(&label, 4.0f, true));
        const size_t before = heap_bytes();
        // The warm-up ended at y = 4, so the first move goes to 3 and every later one changes y
        // again. The last, i = 999, is at 4, where the button is also released.
        for (int i = 0; i < 1000; ++i)
            label.mouseDrag(drag_event(&label, (i % 2) ? 4.0f : 3.0f, true));
        // Read before mouseUp, so that whatever the release allocates or frees stays out of the
        // figure per move.
        const size_t after = heap_bytes();
        label.mouseUp(drag_event(&label, 4.0f, true));
        heldBegins = begins - b0;
        heldEnds = ends - e0;
        // Both sizes are converted before the subtraction: a heap that shrank gives a negative
        // figure, where unsigned arithmetic would wrap to a huge one.
        growth = (double(after) - double(before)) / 1000.0;
    }
    state.counters["begin_changes_per_drag"] = double(heldBegins);
    state.counters["end_changes_per_drag"] = double(heldEnds);
    state.counters["heap_growth_bytes_per_move"] = growth;
}
ZOL_BENCH_TARGET(BM_CellNumberDrag1000Moves,
                 "one begin and one end change per drag, heap growth 0 bytes per move");
BENCHMARK(BM_CellNumberDrag1000Moves)->Unit(benchmark::kMillisecond);

void BM_CellsScroll1000Rows(benchmark::State &state)
{
    CellsFixture f(1000);
    jdataview_redraw(f.table);
    juce::ScrollBar &bar = f.view->getListBox().getViewport()->getVerticalScrollBar();
    const int rowHeight = f.view->getListBox().getRowHeight();
    long steps = 0;
    // Taken after the first redraw, so cells asked for while the table was set up are not charged
    // to the scroll steps.
    const long before = asked;
    double y = 0;
    for (auto _ : state) {
        // The limit less the visible range is the furthest scroll position; a step that would pass
        // it jumps back to the top. With 1,000 rows of 18 in a view of 540, that is 18,000 - 540 =
        // 17,460, reached after 970 steps. The jump counts as a step in the average too.
        y = y + rowHeight > bar.getMaximumRangeLimit() - bar.getCurrentRangeSize() ? 0 : y + rowHeight;
        f.view->getListBox().getViewport()->setViewPosition(0, int(y));
        ++steps;
    }
    state.counters["components_asked_per_step"] = double(asked - before) / double(steps);
    state.counters["visible_rows_x2"] = double(f.visibleRows() * 2);
}
ZOL_BENCH_TARGET(BM_CellsScroll1000Rows,
                 "components asked per step at most visible rows x 2");
BENCHMARK(BM_CellsScroll1000Rows)->Unit(benchmark::kMicrosecond);

long colour_reads = 0;

// A colour needs four atoms. With less room the function returns before counting, so colour_reads
// holds only the reads that were answered.
void *colour_getvalue(t_object *, t_symbol *, void *, t_atom_long *count, t_atom *av) noexcept
{
    if (*count < 4) return nullptr;
    ++colour_reads;
    const double rgba[4] = {0.9, 0.3, 0.1, 0.5};  // half transparent: the split swatch
    for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], rgba[i]);
    *count = 4;
    return nullptr;
}

void BM_ColourCellsPaint100(benchmark::State &state)
{
    static t_class *c = [] {
        t_class *k = class_new("zpbenchcolourclient", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addcodemethod(k, as_method(colour_getvalue), "getcellvalue");
        class_register(gensym("nobox"), k);
        return k;
    }();
    CellsFixture f(100);
    t_object *client = static_cast<t_object *>(object_alloc(c));
    // The colour client replaces the fixture's own, so value reads during painting reach
    // colour_getvalue.
    jdataview_setclient(f.table, client);
    t_jdataview_section *section = jdataview_getnthsection(f.table, 0);
    const int columnId = int(jcolumn_getid(jdataview_getnthcolumn(f.table, 0)));
    std::vector<std::unique_ptr<DataTableComponent>> cells;
    for (t_ptr_int n = 1; n <= 100; ++n) {
        cells.push_back(createCellComponent(f.view.get(), JCOLUMN_COMPONENT_COLOR, 0, gensym("color")));
        // The row index counts from 0 while the row id counts from 1, as in the fixture: n = 1 is
        // row 0 with id 1.
        cells.back()->setCell(section, int(n - 1), columnId);
        cells.back()->setRowId(reinterpret_cast<void *>(n));
        cells.back()->setSize(100, 18);
    }
    juce::Image canvas(juce::Image::ARGB, 100, 18, true);
    // Taken after the cells are built, which keeps any reads made during setup out of the count.
    const long before = colour_reads;
    long paints = 0;
    for (auto _ : state) {
        for (auto &cell : cells) {
            // Each cell gets a new graphics context, so a clip or colour set by one does not carry
            // over to the next. All cells paint onto the same 100 x 18 image, one over another.
            juce::Graphics g(canvas);
            cell->paint(g);
        }
        ++paints;
    }
    state.counters["reads_per_cell_paint"] = double(colour_reads - before) / double(paints * 100);
    // The order matters: the cells go while their view and client still exist, then the table gets
    // its first client back, and only then is the colour client freed. Otherwise the table would
    // be left pointing to a freed object when the fixture is torn down.
    cells.clear();
    jdataview_setclient(f.table, f.client);
    object_free(client);
}
ZOL_BENCH_TARGET(BM_ColourCellsPaint100,
                 "100 colour cells painted in under 5 ms (release), one value read per cell");
BENCHMARK(BM_ColourCellsPaint100)->Unit(benchmark::kMillisecond);

}  // namespace
