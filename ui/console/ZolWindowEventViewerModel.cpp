// SPDX-License-Identifier: GPL-3.0-or-later
/* The console row model: its slots, the font and the colours. Filters, layouts and ages are in
   ZolWindowEventViewerModel_rows.cpp. Main thread. */
#include "ui/console/ZolWindowEventViewerModel.h"

#include "app/shell/loading/loader.h"
#include "graphics/colors/themecolour.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_path.h"

namespace {

// Answers the list component from the shown lines and their separately kept line counts, both
// indexed by displayed row. Colours start from the theme by line kind, and the box, when there is
// one, may overwrite them through messages that carry pointers to the colours. Selection, clicks
// and hovering go to the box as messages and are dropped without one; dropped files go to the file
// opener either way. Row numbers outside the lines are legal and read as an empty line of kind 0.
constexpr float rowmodel_least_height = 0.1f;
constexpr float rowmodel_most_height = 10000.0f;

juce::Colour rowmodel_colour(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue),
                                       float(c.alpha));
}

t_jrgba rowmodel_jrgba(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

// A theme colour by name, and the colour used when the theme has none of that name.
struct ThemedColour {
    const char *name;
    juce::uint32 otherwise;
    // Looked up on each call, so the static tables below hold only names and fallbacks and a theme
    // change shows at the next paint.
    juce::Colour get() const { return jcolor_themecolour(name, juce::Colour(otherwise)); }
};

// The theme's colours by kind, for a model without a console list box; errors, warnings and
// bugs stand out even in a theme that names none of them.
struct RowKindColours {
    ThemedColour even, odd, text, name;
};

// Kinds other than 1 to 3 count as plain posts. Only posts have a name colour of their own; for
// the others the name matches the text. Bugs share the warnings' backgrounds and differ in text.
const RowKindColours &row_kind_colours(int kind)
{
    static const RowKindColours post{{"inspector_background", 0xff383838},
                                     {"refbar_stripe2", 0xff404040},
                                     {"zolwindow_posttext", 0xffe6e6e6},
                                     {"zolwindow_postobject", 0xffa6a6a6}};
    static const RowKindColours error{{"zolwindow_errorbackground", 0xff5a2b2b},
                                      {"zolwindow_errorbackground2", 0xff633030},
                                      {"zolwindow_errortext", 0xffff8c8c},
                                      {"zolwindow_errortext", 0xffff8c8c}};
    static const RowKindColours warning{{"zolwindow_warningbackground1", 0xff4d4422},
                                        {"zolwindow_warningbackground2", 0xff564c26},
                                        {"zolwindow_warningtext", 0xffffdb6e},
                                        {"zolwindow_warningtext", 0xffffdb6e}};
    static const RowKindColours bug{{"zolwindow_warningbackground1", 0xff4d4422},
                                    {"zolwindow_warningbackground2", 0xff564c26},
                                    {"zolwindow_bugtext", 0xffffa64d},
                                    {"zolwindow_bugtext", 0xffffa64d}};
    switch (kind) {
    case 1: return error;
    case 2: return warning;
    case 3: return bug;
    default: return post;
    }
}

juce::Font rowmodel_box_font(t_object *box)
{
    t_symbol *name = box ? object_attr_getsym(box, gensym("fontname")) : nullptr;
    float size = box ? float(object_attr_getfloat(box, gensym("fontsize"))) : 12.0f;
    // Written as a negated test so that NaN is caught too; it would pass through jlimit unchanged.
    // A size of -3 becomes 0 and then 0.1, and 20000 becomes 10000.
    if (!(size > 0.0f)) size = 0.0f;
    const float height = juce::jlimit(rowmodel_least_height, rowmodel_most_height, size);
    const juce::String family = name && name->s_name[0]
                                    ? juce::String::fromUTF8(name->s_name)
                                    : juce::Font::getDefaultSansSerifFontName();
    juce::Font font(family, "Regular", height);
    // Sets the size again in points, replacing the constructor's height, so getHeight() need not
    // equal the box's "fontsize".
    return font.withPointHeight(height);
}

}  // namespace

// Keeps console and box as plain pointers that the destructor does not free, so both must stay
// valid while the model uses them.
ZolWindowEventViewerModel::ZolWindowEventViewerModel(t_zolwindow *c, t_object *b)
    : fileOpener(loader_openfile), console(c), box(b)
{
    layouts.reserve(101);
    nameWidths.reserve(101);
    // setFont is virtual, but a call from a constructor does not reach an override in a derived
    // class.
    setFont(rowmodel_box_font(box));
}

ZolWindowEventViewerModel::~ZolWindowEventViewerModel()
{
    // The matcher is owned here; the lines that rows points to are not freed.
    if (matcher) object_free(matcher);
}

int ZolWindowEventViewerModel::getNumRows(int &count)
{
    count = int(rows.size());
    // Remembered for getLastRowCount, which therefore lags behind rows until the count is asked
    // for again.
    lastRowCount = count;
    return count;
}

int ZolWindowEventViewerModel::getLastRowCount()
{
    return lastRowCount;
}

// Null for any row outside the list, negative ones included; callers rely on this, since the
// component asks for stripe colours below the last row.
t_zolwindow_line *ZolWindowEventViewerModel::getLine(int row) const
{
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : nullptr;
}

void ZolWindowEventViewerModel::getRowTexts(int row, juce::String &deviceName,
                                            juce::String &shownName, juce::String &text)
{
    const t_zolwindow_line *line = getLine(row);
    auto text_of = [](const t_symbol *s) {
        return s ? juce::String::fromUTF8(s->s_name) : juce::String();
    };
    // Each output is overwritten even without a line, so nothing from an earlier row lingers. An
    // empty name makes the component skip that segment.
    deviceName = line ? text_of(line->devicename) : juce::String();
    shownName = line ? text_of(line->postname) : juce::String();
    text = line && line->text ? juce::String::fromUTF8(line->text) : juce::String();
}

int ZolWindowEventViewerModel::getRowBadge(int row, int &badge)
{
    const t_zolwindow_line *line = getLine(row);
    // 0 means no badge; the component tests the returned value before drawing.
    badge = line ? line->badge : 0;
    return badge;
}

int ZolWindowEventViewerModel::getRowLines(int row)
{
    // Checked against the size of heights, not of rows, as the two are separate arrays.
    return row >= 0 && size_t(row) < heights.size() ? heights[size_t(row)] : 0;
}

int ZolWindowEventViewerModel::kindOf(int row) const
{
    const t_zolwindow_line *line = getLine(row);
    return line ? line->kind : 0;
}

// Asks the box for a row's colour. The theme colour goes in as the initial answer, so a box that
// leaves it untouched keeps the default. The message carries a second colour as well, whose value
// is ignored here.
juce::Colour ZolWindowEventViewerModel::boxColour(const char *message, int row,
                                                  juce::Colour otherwise) const
{
    if (!box) return otherwise;
    t_jrgba answer = rowmodel_jrgba(otherwise);
    t_jrgba hilite = answer;
    object_method(box, gensym(message), reinterpret_cast<void *>(t_ptr_int(row)), &answer,
                  &hilite);
    return rowmodel_colour(answer);
}

void ZolWindowEventViewerModel::getRowBackground(int row, juce::Colour &colour)
{
    const RowKindColours &k = row_kind_colours(kindOf(row));
    // Parity of the displayed position. With three rows, the stripe below them is row 3: no line,
    // so kind 0, and 3 & 1 picks the odd colour.
    const bool odd = (row & 1) != 0;
    colour = boxColour("background", row,
                       (odd ? k.odd : k.even).get());
}

// The steps build on each other: theme colour, then the box's "selectionbg" over it, then a slight
// lift for odd rows to keep the striping visible, and the alpha last.
void ZolWindowEventViewerModel::getSelectedRowBackground(int row, juce::Colour &colour)
{
    t_jrgba c = rowmodel_jrgba(jcolor_themecolour("zolwindow_selection_background",
                                            juce::Colour(0xff3a5a80)));
    if (box) object_attr_getjrgba(box, gensym("selectionbg"), &c);
    if (row & 1) c = jgraphics_jrgba_brighter(&c, 0.05);
    const bool focused = box && object_attr_getlong(box, gensym("focused")) != 0;
    // Replaces whatever alpha the colour had, so an unfocused selection lets what is painted
    // beneath show through. A model without a box counts as unfocused.
    if (!focused) c.alpha = 0.5;
    colour = rowmodel_colour(c);
}

void ZolWindowEventViewerModel::getListBackground(juce::Colour &colour)
{
    t_jrgba c = rowmodel_jrgba(row_kind_colours(0).even.get());
    if (box) object_attr_getjrgba(box, gensym("bgcolor"), &c);
    colour = rowmodel_colour(c);
}

void ZolWindowEventViewerModel::getTextColour(int row, juce::Colour &colour)
{
    colour = boxColour("textcolor", row,
                       row_kind_colours(kindOf(row)).text.get());
}

void ZolWindowEventViewerModel::getNameColour(int row, bool hot, juce::Colour &colour)
{
    const t_zolwindow_line *line = getLine(row);
    juce::Colour kindColour = row_kind_colours(kindOf(row)).name.get();
    juce::Colour hiliteColour = jcolor_themecolour("toolbar_enabled_on", juce::Colours::orange);
    if (box) {
        t_jrgba k = rowmodel_jrgba(kindColour), h = rowmodel_jrgba(hiliteColour);
        // Sent for cold rows too, as the box may change the ordinary name colour as well as the
        // highlight.
        object_method(box, gensym("name_textcolor"), reinterpret_cast<void *>(t_ptr_int(row)),
                      &k, &h);
        kindColour = rowmodel_colour(k);
        hiliteColour = rowmodel_colour(h);
    }
    // A hot name lights up only if the console still knows the line's object. Testing hot first
    // spares the lookup for the other rows.
    const bool known = hot && line && zolwindow_knownobject(line->object, 0) != nullptr;
    colour = known ? hiliteColour : kindColour;
}

void ZolWindowEventViewerModel::getFont(juce::Font &out)
{
    out = font;
}

void ZolWindowEventViewerModel::selectionChanged()
{
    if (box) object_method(box, gensym("selectionchanged"));
}

void ZolWindowEventViewerModel::rowClicked(int row, const juce::MouseEvent &e)
{
    // Only the right button matters here, for the context menu. The line passed on may be null
    // when the row has none.
    if (!box || !e.mods.isRightButtonDown()) return;
    const juce::Point<int> screen = e.getScreenPosition();
    object_method(box, gensym("contextmenu"), getLine(row),
                  reinterpret_cast<void *>(t_ptr_int(screen.x)),
                  reinterpret_cast<void *>(t_ptr_int(screen.y)));
}

void ZolWindowEventViewerModel::rowDoubleClicked(int row)
{
    if (box) object_method(box, gensym("rowdoubleclicked"), reinterpret_cast<void *>(t_ptr_int(row)));
}

void ZolWindowEventViewerModel::rowHovered(int row)
{
    if (!box) return;
    const t_zolwindow_line *line = getLine(row);
    // Null is sent, not skipped, when the row has no line or its object is unknown, so the box
    // also learns that the mouse is no longer over a known object. Moves within one row repeat the
    // message.
    object_method(box, gensym("tinge"), line ? zolwindow_knownobject(line->object, 0) : nullptr);
}

void ZolWindowEventViewerModel::filesDropped(const juce::StringArray &paths, int, int)
{
    for (const juce::String &dropped : paths) {
        char conformed[ZOL_PATH_MAX];
        char name[ZOL_PATH_MAX];
        int16_t path = 0;
        // A path that cannot be conformed or split is skipped and the remaining files are still
        // tried.
        if (path_nameconform(dropped.toRawUTF8(), conformed, 0, 0) != 0) continue;
        // Splitting enters the folder in the path table when it is not there yet.
        if (path_splitfullpath(conformed, &path, name) != 0) continue;
        if (fileOpener) fileOpener(name, path);
    }
}

bool ZolWindowEventViewerModel::showsTime()
{
    return showTime;
}

float ZolWindowEventViewerModel::getTimeColumnWidth()
{
    // The bare column; the component adds 12 for the pill's margins when it paints.
    return timeColumnWidth;
}

void ZolWindowEventViewerModel::setShowTime(bool on)
{
    // Ages take room from the text, so switching them can change how rows wrap; an unchanged
    // setting skips the recount. The list is not told here and has to update its content to pick
    // up new line counts.
    if (showTime == on) return;
    showTime = on;
    recountLines();
}
