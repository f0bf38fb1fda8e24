// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component's painting: row grounds (the client's cell colours, the table's
   stripes or gradient, the selection), cell texts with the grid, the bands below the last row
   that keep the stripes going, the colours and icons of section header rows, and what the
   client paints itself (cells of a custom-painted column, and over all cells) through the
   patcher view's drawing context. Everything is asked of the table and its client at each
   paint. Main thread. */
#include "ui/dataview/DataViewComponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "ui/dataview/jdataview_internal.h"
#include "zol_jsurface.h"
#include "zol_patcherview.h"

namespace {

// Builds the toolkit's float colour from a JUCE one, so a client can be handed a colour to
// overwrite through a t_jrgba pointer.
t_jrgba rgba_of(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

juce::Colour table_colour(t_object *table, const char *name)
{
    return dataview_colour(jdataview_getcolor(table, gensym(name)));
}

// Each channel moved towards white by the share left out of keep.
juce::Colour lightened(juce::Colour c, float keep)
{
    // The distance to white is scaled and the result truncated: a channel of 100 with keep
    // 0.6666667 becomes 255 - 155 * 0.6666667 = 151.67, stored as 151. A keep of 1 leaves the
    // channel as it is and 0 gives white. Alpha is passed through untouched.
    auto up = [keep](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) * keep);
    };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

const juce::Colour separator(0xffffffff);

/* Makes a context around g the patcher view's current one for the length of a client's
   drawing; the context it had before comes back after. */
class DataViewDrawingContext {
public:
    // The current context is read in the initializer list, before the body installs the new one,
    // so instances can nest and each puts back what it found. A null view is accepted: the context
    // is still created, but nothing is installed.
    DataViewDrawingContext(t_object *view, juce::Graphics &g, double zoom, double width,
                           double height)
        : patcherView(view), before(view ? patcherview_get_jgraphics(view) : nullptr)
    {
        const juce::AffineTransform scale =
            juce::AffineTransform::scale(static_cast<float>(zoom));
        context = jgraphics_create_for_graphics(g, &scale, width, height);
        if (patcherView && context) patcherview_set_jgraphics(patcherView, context);
    }
    ~DataViewDrawingContext()
    {
        // The test matches the one in the constructor, so a context is put back only if one was
        // replaced. This comes before the destroy, so the patcher view is never left holding a
        // destroyed context.
        if (patcherView && context) patcherview_set_jgraphics(patcherView, before);
        if (context) jgraphics_destroy(context);
    }
    // A copy would destroy the same context a second time, so copying is ruled out.
    DataViewDrawingContext(const DataViewDrawingContext &) = delete;
    DataViewDrawingContext &operator=(const DataViewDrawingContext &) = delete;
    // Creation can yield null; callers check this before they let the client draw.
    bool ready() const { return context != nullptr; }

private:
    t_object *patcherView;
    t_jgraphics *before;
    t_jgraphics *context = nullptr;
};

}  // namespace

// Odd parity picks rowcolor1 and even parity rowcolor2. The client then gets a pointer to that
// colour and may overwrite it; if it leaves it alone, the table's colour stands. The row is null
// when the colour is wanted for empty bands or from getRowColour, so a client's getrowcolor method
// has to cope with a null row.
juce::Colour DataViewComponent::rowColour(t_rowref row, int parity) const
{
    static t_symbol *const getrowcolor = gensym("getrowcolor");
    t_jrgba c = jdataview_getcolor(table, gensym(parity ? "rowcolor1" : "rowcolor2"));
    t_object *client = jdataview_getclient(table);
    if (client && zgetfn(client, getrowcolor))
        object_method(client, getrowcolor, row, reinterpret_cast<void *>(t_ptr_int(parity)), &c);
    return dataview_colour(c);
}

bool DataViewComponent::hasFocusInside() const
{
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus on a descendant counts too, not just on this component. paintRowBackground uses the
    // answer to dim the selection.
    return focused && (focused == this || isParentOf(focused));
}

void DataViewComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour("dataview_background", juce::Colours::white));
    if (table) paintBackground(g, 0, 0, getWidth(), getHeight());
}

void DataViewComponent::paintOverChildren(juce::Graphics &g)
{
    static t_symbol *const has = gensym("haspaintoverchildren");
    static t_symbol *const perform = gensym("performpaintoverchildren");
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (!client || !zgetfn(client, has)) return;
    // The client must both have the method and answer non-zero; the pointer-sized result is cut to
    // 32 bits before the test.
    if (static_cast<int32_t>(reinterpret_cast<t_ptr_int>(object_method(client, has))) == 0) return;
    // The scale is 1 here because the client draws over the whole component, whereas a
    // custom-painted cell gets the zoom factor.
    DataViewDrawingContext context(patcherView, g, 1.0, getWidth(), getHeight());
    if (context.ready()) object_method(client, perform, patcherView);
}

/* Called straight with its C arguments: the sizes are doubles. */
void DataViewComponent::cellCustomPaint(t_symbol *message, juce::Graphics &g, void *section,
                                        int row, int columnId, int width, int height,
                                        bool selected)
{
    using CustomPaint = void *(*)(t_object *, t_object *, t_symbol *, t_rowref, double, double,
                                  int32_t, int32_t);
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    auto *s = static_cast<t_jdataview_section *>(section);
    // Each lookup runs only if the one before it succeeded, so a missing client, section, row,
    // column or method all end in a null fn and a single early return. Nothing is drawn in that
    // case.
    const t_rowref id = client && s ? jdataview_section_getrowid(table, s, row) : nullptr;
    t_jcolumn *c = id ? columnById(columnId) : nullptr;
    method fn = c && message ? zgetfn(client, message) : nullptr;
    if (!fn || !jcolumn_getname(c)) return;
    juce::Graphics::ScopedSaveState state(g);
    // The clip keeps the client's drawing inside its cell. Destruction runs in reverse order, so
    // the drawing context goes first and the clip is lifted after it, before paintCell draws the
    // grid.
    g.reduceClipRegion(0, 0, width, height);
    DataViewDrawingContext context(patcherView, g, zoomFactor(), width, height);
    if (!context.ready()) return;
    // The cast must agree with the client method's real signature in argument order and types.
    // Both the row's id and its index within the section are passed, the index last.
    reinterpret_cast<CustomPaint>(fn)(client, patcherView, jcolumn_getname(c), id, double(width),
                                      double(height), selected ? 1 : 0, row);
}

/* Bands of the row height from the end of the rows down, across the whole width. */
void DataViewComponent::paintBackground(juce::Graphics &g, int, int, int width, int height)
{
    if (!table) return;
    const int rows = list->getNumRows();
    const double h = rowHeightValue;
    const int band = static_cast<int>(std::lround(h));
    // A row height that rounds to zero would keep y from advancing and the loop below would never
    // end.
    if (band <= 0) return;
    // With 3 rows of height 18 and a column header of 20, the first band starts at 54 + 20 = 74
    // and the next at 92.
    const int top =
        static_cast<int>(std::lround(rows * h) + jdataview_getcolumnheaderheight(table));
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(0, 0, width, height);
    const bool gradient = jdataview_getusegradient(table) != 0;
    for (int k = 0, y = top; y <= height; ++k, y += band) {
        if (gradient) {
            g.setGradientFill(juce::ColourGradient(rowColour(nullptr, 0), 0.0f, 0.0f,
                                                   rowColour(nullptr, 1), 0.0f, float(h), false));
        } else {
            // Counting goes on from the number of rows so the alternation is unbroken: after rows
            // 0, 1 and 2 the first band has parity (3 + 0) % 2 = 1, the opposite of row 2.
            g.setColour(rowColour(nullptr, (rows + k) % 2));
        }
        g.fillRect(0, y, width, band);
    }
}

// Picks one of three grounds: a colour per cell if the client has getcellcolor, else the row's
// stripe or gradient, else the selection colour. A selected row reaches the third only when the
// table has no custom select colour; otherwise it is painted like an unselected row. Selection is
// looked up by row id, not taken from the unnamed flag.
void DataViewComponent::paintRowBackground(juce::Graphics &g, void *section, int row, int w,
                                           int h, bool)
{
    static t_symbol *const getcellcolor = gensym("getcellcolor");
    if (!table) return;
    auto *s = static_cast<t_jdataview_section *>(section);
    const t_rowref id = jdataview_section_getrowid(table, s, row);
    // Parity follows the row's position in the whole list, not in its section, so stripes run on
    // across sections. The absolute value keeps it at 0 or 1 even for a negative position.
    const int parity = std::abs(list->rowForSectionRow(s, row)) % 2;
    const bool selected = isSelected(id);
    const bool custom = jdataview_getcustomselectcolor(table) != 0;
    int32_t t = 0, b = 0;
    jdataview_getcellinset(table, &t, &b);
    t_object *client = jdataview_getclient(table);
    // Separator lines are one pixel high whatever the inset, and drawn only on a side whose inset
    // is non-zero. With h 20 and both insets 1, the ground covers y 1 to 18 and the lines lie at 0
    // and 19.
    auto lines = [&](int x, int width) {
        g.setColour(separator);
        if (t != 0) g.fillRect(x, 0, width, 1);
        if (b != 0) g.fillRect(x, h - 1, width, 1);
    };
    // Cell colours come before the gradient: with a getcellcolor client the gradient setting is
    // not consulted for these rows.
    if ((!selected || custom) && client && zgetfn(client, getcellcolor)) {
        const juce::Colour ground = rowColour(id, parity);
        const juce::TableHeaderComponent &header = list->getHeader();
        int x = 0;
        // Only visible columns are walked, in display order, so x stays in step with the header.
        for (int i = 0; i < header.getNumColumns(true); ++i) {
            const int columnId = header.getColumnIdOfIndex(i, true);
            const int width = header.getColumnWidth(columnId);
            t_jcolumn *c = columnById(columnId);
            // Reset for each cell, so one cell's colour does not carry over to the next, and a
            // cell the client leaves alone shows the row's ground.
            t_jrgba colour = rgba_of(ground);
            object_method(client, getcellcolor, c ? jcolumn_getname(c) : nullptr, id,
                          reinterpret_cast<void *>(t_ptr_int(parity)), &colour);
            g.setColour(dataview_colour(colour));
            g.fillRect(x, t, width, h - b - t);
            lines(x, width);
            x += width;
        }
        // The space right of the last column belongs to no cell, so it takes the row's own ground
        // out to the component's edge.
        if (x < getWidth()) {
            g.setColour(ground);
            g.fillRect(x, t, getWidth() - x, h - b - t);
            lines(x, getWidth() - x);
        }
        return;
    }
    if (!selected || custom) {
        if (jdataview_getusegradient(table))
            g.setGradientFill(juce::ColourGradient(rowColour(id, 0), 0.0f, 0.0f, rowColour(id, 1),
                                                   0.0f, float(h), false));
        else
            g.setColour(rowColour(id, parity));
        g.fillRect(0, t, w, h - b - t);
        lines(0, w);
        return;
    }
    juce::Colour chosen = table_colour(table, "selectcolor");
    // Without focus the selection drops to half its alpha. This precedes the gradient, and
    // lightened keeps alpha, so both ends are dimmed alike.
    if (!hasFocusInside()) chosen = chosen.withAlpha(chosen.getFloatAlpha() * 0.5f);
    if (jdataview_getusegradient(table))
        g.setGradientFill(juce::ColourGradient(lightened(chosen, 0.6666667f), 0.0f, 0.0f, chosen,
                                               0.0f, float(h), false));
    else
        g.setColour(chosen);
    g.fillRect(0, t, w, h - b - t);
}

void DataViewComponent::paintCell(juce::Graphics &g, void *section, int row, int columnId, int w,
                                  int h, bool selected)
{
    if (!table) return;
    const t_rowref id =
        jdataview_section_getrowid(table, static_cast<t_jdataview_section *>(section), row);
    t_jcolumn *c = columnById(columnId);
    if (!c || !id) return;
    // A custom-painted column gets no text from here; the client draws the whole content. Grid and
    // divider follow in either case and so lie on top.
    if (t_symbol *message = jcolumn_getcustompaint(c)) {
        cellCustomPaint(message, g, section, row, columnId, w, h, selected);
    } else {
        paintCellText(g, c, id, w, h);
    }
    if (jdataview_getdrawgrid(table)) {
        g.setColour(juce::Colours::white.withAlpha(juce::uint8(0x33)));
        g.fillRect(w - 1, 0, 1, h);
    }
    if (jdataview_getrowdividers(table)) {
        g.setColour(juce::Colours::black.withAlpha(juce::uint8(0x33)));
        g.fillRect(0, h - 1, w, 1);
    }
}

// Needs a non-null table, which paintCell has already checked.
void DataViewComponent::paintCellText(juce::Graphics &g, t_jcolumn *c, t_rowref id, int w, int h)
{
    t_symbol *name = jcolumn_getname(c);
    const bool enabled = jdataview_isrowenabled(table, id) != 0;
    // The alpha is multiplied, not replaced, so a translucent colour keeps its share: 0.8 becomes
    // 0.4 in a disabled row.
    g.setColour(cellColour(name, id).withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    g.setFont(cellFont(name, id));
    // Three pixels are kept free on the left and right, so a cell 100 wide has its text between 3
    // and 97. The final argument lets text that is too long end in an ellipsis.
    g.drawText(cellText(name, id), juce::Rectangle<int>(0, 0, w, h).reduced(3, 0),
               jcolumn_getnumeric(c) ? juce::Justification::centred
                                     : juce::Justification::centredLeft,
               true);
}

juce::String DataViewComponent::cellText(t_symbol *column, t_rowref row) const
{
    t_jdataview *x = table ? jd::table_of(table) : nullptr;
    if (!x) return {};
    // The buffer's size goes along with it, which bounds a cell's text to 2048 bytes, and the
    // bytes are then read as UTF-8.
    char text[2048];
    jd::cell_text(x, column, row, text, sizeof text);
    return juce::String::fromUTF8(text);
}

// Starts from the same table colour as the section headers' text and lets a client with a
// textcolor method overwrite it for each cell.
juce::Colour DataViewComponent::cellColour(t_symbol *column, t_rowref row) const
{
    if (!table) return juce::Colours::black;
    t_jrgba text = jdataview_getcolor(table, gensym("headertextcolor"));
    t_object *client = jdataview_getclient(table);
    if (client && zgetfn(client, gensym("textcolor")))
        object_method(client, gensym("textcolor"), column, row, &text);
    return dataview_colour(text);
}

juce::Font DataViewComponent::cellFont(t_symbol *column, t_rowref row) const
{
    // Works on a copy, so a bold cell does not change the component's own font.
    juce::Font f = font;
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    t_atom_long style = 0;
    if (client && zgetfn(client, gensym("getcelltextstyle")))
        object_method(client, gensym("getcelltextstyle"), column, row, &style);
    // Only the lowest bit is read: styles 1 and 3 give bold, 0 and 2 leave the font as it was.
    if (style & 1) f.setBold(true);
    return f;
}

/* Section header rows */

juce::Colour DataViewComponent::getSectionHeaderColour(void *, bool)
{
    return table ? table_colour(table, "headerbgcolor") : juce::Colour(0xffe0e0e0);
}

juce::Colour DataViewComponent::getSectionHeaderTextColour(void *, bool)
{
    return table ? table_colour(table, "headertextcolor") : juce::Colour(0xff444444);
}

juce::Colour DataViewComponent::getSectionHeaderLineColour(void *, bool)
{
    return table ? table_colour(table, "headerlinecolor") : juce::Colour(0xffe0e0e0);
}

void DataViewComponent::getSectionHeaderLines(bool &top, bool &bottom)
{
    // Both lines are on unless the table says otherwise, which is also the answer without a table.
    int32_t t = 1, b = 1;
    if (table) jdataview_getsectionheaderlines(table, &t, &b);
    top = t != 0;
    bottom = b != 0;
}

juce::Colour DataViewComponent::getRowColour(void *section, int row, bool)
{
    if (!table) return HierarchicalTableListBoxModel::getRowColour(section, row, false);
    const int flat = list->rowForSectionRow(section, row);
    // Asks with a null row, so the client can go only by parity here; paintRowBackground passes
    // the row's id.
    return rowColour(nullptr, std::abs(flat) % 2);
}

void DataViewComponent::drawCellIcon(juce::Graphics &g, void *surface, int x, int y)
{
    auto *icon = static_cast<t_jsurface *>(surface);
    const int w = icon ? jgraphics_image_surface_get_width(icon) : 0;
    const int h = icon ? jgraphics_image_surface_get_height(icon) : 0;
    if (w <= 0 || h <= 0) return;
    // Without a zoom the identity transform is used and the icon is drawn at its own size.
    const juce::AffineTransform zoom = getZoom().value_or(juce::AffineTransform());
    // The context has to reach past the icon's offset: a 16 by 16 icon at 4, 2 needs one of 20 by
    // 18.
    if (t_jgraphics *context = jgraphics_create_for_graphics(g, &zoom, w + x, h + y)) {
        jgraphics_image_surface_draw(context, icon, t_rect{0, 0, double(w), double(h)},
                                     t_rect{double(x), double(y), double(w), double(h)});
        jgraphics_destroy(context);
    }
}

/* The section's icon surface drawn into an image of its size; none without one. */
juce::Image DataViewComponent::getSectionIcon(void *section)
{
    auto *icon = static_cast<t_jsurface *>(
        table ? jdataview_section_geticon(table, static_cast<t_jdataview_section *>(section))
              : nullptr);
    const int w = jgraphics_image_surface_get_width(icon);
    const int h = jgraphics_image_surface_get_height(icon);
    if (w <= 0 || h <= 0) return {};
    // The image starts out cleared, so whatever the icon leaves uncovered stays transparent.
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    if (t_jgraphics *context = jgraphics_create_for_graphics(g, nullptr, w, h)) {
        const t_rect all = {0, 0, double(w), double(h)};
        jgraphics_image_surface_draw(context, icon, all, all);
        jgraphics_destroy(context);
    }
    return image;
}
