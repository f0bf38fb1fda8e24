// SPDX-License-Identifier: GPL-3.0-or-later
/* The console row model's rows: the filters a line passes, the layout measured once per line
   and font, the text lines a row takes at the width, and the ages. Main thread. */
#include "ui/console/ZolWindowEventViewerModel.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "graphics/fonts/typefacefacts.h"
#include "zol_atomarray.h"
#include "zol_clock.h"
#include "zol_object.h"

namespace {

// Taken off the row width in linesOf() before the text is fitted, whether or not the time column
// shows.
constexpr int32_t rowmodel_reserved_width = 15;
constexpr int rowmodel_pattern_not_made = -2;  // the matcher's answer when it holds no pattern

// Null text counts as none. The result is one less than the lines shown: "a\nb" gives 1, and
// linesOf() adds the other.
int rowmodel_line_feeds(const char *text)
{
    int n = 0;
    for (const char *p = text; p && *p; ++p) n += *p == '\n';
    return n;
}

// The most characters between two line feeds (or the ends).
int rowmodel_longest_characters(const juce::String &text)
{
    // Counts decoded characters, not bytes, and leaves the line feed itself out: "ab\ncde" runs to
    // 2, restarts and ends at 3.
    int most = 0, run = 0;
    for (juce::juce_wchar c : text) {
        if (c == '\n') run = 0;
        else most = juce::jmax(most, ++run);
    }
    return most;
}

float rowmodel_longest_width(const juce::Font &font, const juce::String &text)
{
    juce::StringArray lines;
    lines.addLines(text);
    float most = 0.0f;
    for (const juce::String &l : lines) most = juce::jmax(most, font.getStringWidthFloat(l));
    return most;
}

}  // namespace

// Whole minutes are cut, not rounded: an age of 150000 ms is 2.5 minutes and reads "2 mins".
// Exactly 5 minutes still reads "5 mins". A time later than now gives a negative age and reads "<
// 30 s".
juce::String eventviewer_agetext(double now, double time)
{
    const double minutes = (now - time) / 60000.0;
    if (minutes < 0.5) return "< 30 s";
    if (minutes < 1.0) return "< 1 min";
    if (minutes < 2.0) return "1 min";
    if (minutes <= 5.0) return juce::String(int(minutes)) + " mins";
    return ">5 mins";
}

void ZolWindowEventViewerModel::getTimeText(juce::String &text, int row)
{
    const t_zolwindow_line *line = getLine(row);
    if (!line) {
        text = juce::String();
        return;
    }
    const double now = scheduler_currenttime();
    text = eventviewer_agetext(now, line->time);
}

// Layouts and name widths survive, so only lines never measured in this font cost a measurement.
// Setting considered to the count makes the next appendNewLines() start after the lines handled
// here.
void ZolWindowEventViewerModel::rebuildRows()
{
    ++rebuilds;
    rows.clear();
    heights.clear();
    const int count = console ? zolwindow_linecount(console) : 0;
    zolwindowmodel_appendfrom(0, count);
    considered = count;
}

void ZolWindowEventViewerModel::appendNewLines()
{
    const int count = console ? zolwindow_linecount(console) : 0;
    zolwindowmodel_appendfrom(considered, count);
    // Never goes down: with 10 considered and 8 lines left in the console it stays 10 and nothing
    // is appended. After lines are removed, rebuildRows() is what resets it.
    considered = juce::jmax(considered, count);
}

void ZolWindowEventViewerModel::zolwindowmodel_appendfrom(int from, int to)
{
    if (!console) return;
    to = juce::jmin(to, zolwindow_linecount(console));
    for (int i = juce::jmax(0, from); i < to; ++i) {
        t_zolwindow_line *line = zolwindow_getline(console, i);
        if (!line || !zolwindowmodel_passes(line)) continue;
        // rows and heights grow together, because one row index is used for both.
        rows.push_back(line);
        heights.push_back(linesOf(line, layoutOf(line)));
    }
}

// With a matcher, an answer of 0 from "execute" is a match and anything else is not. The array it
// may hand back is not needed and is freed here. Without a matcher this is a search for the filter
// text anywhere in the line, ignoring case.
bool ZolWindowEventViewerModel::textMatches(const char *text) const
{
    if (!text) return false;
    if (matcher) {
        t_atomarray *matches = nullptr;
        const auto rc = t_atom_long(object_method(matcher, gensym("execute"), text, &matches,
                                                  nullptr));
        if (matches) object_free(matches);
        return rc == 0;
    }
    return juce::CharacterFunctions::indexOfIgnoreCase(juce::CharPointer_UTF8(text),
                                                       filterText.getCharPointer()) >= 0;
}

// The different filters must all pass, while within one list a single matching entry is enough.
// For the text filter, either the shown name or the line's text may match.
bool ZolWindowEventViewerModel::zolwindowmodel_passes(const t_zolwindow_line *line)
{
    if (!line) return false;
    if (filterText.isNotEmpty()) {
        const bool name = line->postname && textMatches(line->postname->s_name);
        if (!name && !textMatches(line->text)) return false;
    }
    if (kindFilter != -1 && kindFilter != line->kind) return false;
    t_object *obj = zolwindow_knownobject(line->object, 0);
    // Without a filter that concerns the sender, a line whose object is not known still passes.
    // With one, such a line is dropped, as there is nothing to compare.
    if (patcherFilters.empty() && classFilters.empty() && objectFilters.empty() &&
        deviceFilters.empty() && !singlePatcher)
        return true;
    if (!obj) return false;
    auto holds = [](const auto &list, const auto *item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    t_object *patcher = zolwindow_patcherof(obj);
    // The single patcher and the list widen each other: with A single and B listed, lines from
    // both pass. The null check on patcher matters when only the list is set, since a line without
    // a patcher would otherwise equal the null singlePatcher.
    const bool patcherPasses = (!singlePatcher && patcherFilters.empty()) ||
                               (patcher && patcher == singlePatcher) ||
                               holds(patcherFilters, patcher);
    if (!patcherPasses) return false;
    if (!classFilters.empty()) {
        t_symbol *name = object_classname(obj);
        if (!holds(classFilters, name ? name : gensym(""))) return false;
    }
    if (!objectFilters.empty() && !holds(objectFilters, obj)) return false;
    if (!deviceFilters.empty() && !holds(deviceFilters, line->device)) return false;
    return true;
}

void ZolWindowEventViewerModel::zolwindowmodel_setfiltertext(const juce::String &text)
{
    if (text == filterText) return;
    filterText = text;
    if (matcher) object_free(matcher);
    matcher = nullptr;
    // "/ab/" has length 4 and gives the pattern "ab".
    if (text.length() > 2 && text.startsWithChar('/') && text.endsWithChar('/')) {
        const juce::String pattern = text.substring(1, text.length() - 1);
        matcher = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolpcre"),
                                                     pattern.toRawUTF8(), nullptr));
        // Running the new matcher once on an empty text shows whether it holds a pattern. If not,
        // the matcher is dropped and textMatches() searches for the whole text, slashes included.
        t_atomarray *probe = nullptr;
        // A pattern that did not compile answers every text as having none.
        if (matcher && t_atom_long(object_method(matcher, gensym("execute"), "", &probe,
                                                 nullptr)) == rowmodel_pattern_not_made) {
            object_free(matcher);
            matcher = nullptr;
        }
        if (probe) object_free(probe);
    }
    // Comes last because the rebuild filters through the matcher chosen above.
    rebuildRows();
}

// The rows stay as they are until rebuildRows() runs; the same goes for the other filter setters
// except the text one.
void ZolWindowEventViewerModel::zolwindowmodel_clearfilters()
{
    patcherFilters.clear();
    classFilters.clear();
    objectFilters.clear();
    deviceFilters.clear();
}

void ZolWindowEventViewerModel::removePatcherFilter(t_object *patcher)
{
    auto found = std::find(patcherFilters.begin(), patcherFilters.end(), patcher);
    if (found != patcherFilters.end()) patcherFilters.erase(found);
}

void ZolWindowEventViewerModel::setKindFilter(int kind)
{
    kindFilter = kind;
}

// Gone lines are only compared by address, never read, so this may run after they are freed. The
// rows are left alone and need their own rebuild.
void ZolWindowEventViewerModel::dropGoneLayouts()
{
    std::unordered_set<const t_zolwindow_line *> listed;
    const int count = console ? zolwindow_linecount(console) : 0;
    listed.reserve(size_t(count));
    for (int i = 0; i < count; ++i) listed.insert(zolwindow_getline(console, i));
    for (auto it = layouts.begin(); it != layouts.end();)
        it = listed.count(it->first) ? std::next(it) : layouts.erase(it);
}

// Kept per symbol, as many lines share a name. The width includes the bullet and holds only for
// the current font.
float ZolWindowEventViewerModel::nameWidth(t_symbol *postname)
{
    t_symbol *key = postname ? postname : gensym("");
    const auto found = nameWidths.find(key);
    if (found != nameWidths.end()) return found->second;
    const juce::String segment =
        postname ? juce::String::fromUTF8(postname->s_name) + eventviewer_bullet() : juce::String();
    const float w = postname ? font.getStringWidthFloat(segment) : 0.0f;
    nameWidths.emplace(key, w);
    return w;
}

ZolWindowEventViewerModel::Layout ZolWindowEventViewerModel::measure(const t_zolwindow_line *line)
{
    ++measured;
    Layout l;
    const juce::String text = juce::String::fromUTF8(line->text ? line->text : "");
    const bool breaks = text.containsChar('\n');
    // In a fixed-width font, widths are character counts times charWidth, so no text is shaped: 10
    // characters at 7.2 give a textWidth of 72.
    if (monospaced) {
        if (line->postname)
            l.prefix = float(juce::String::fromUTF8(line->postname->s_name).length() + 3) *
                       charWidth;
        const int characters = breaks ? rowmodel_longest_characters(text) : text.length();
        l.textWidth = int32_t(std::ceil(charWidth * float(characters)));
    } else {
        l.prefix = nameWidth(line->postname);
        const float w = breaks ? rowmodel_longest_width(font, text) : font.getStringWidthFloat(text);
        l.textWidth = int32_t(std::ceil(w));
    }
    if (line->badge != 0) {
        const juce::String digits(line->badge);
        const float digitsWidth = monospaced ? charWidth * float(digits.length())
                                             : font.getStringWidthFloat(digits);
        // The badge has a minimum width. At font height 12 that is 12.6, so digits 6 wide add 5 +
        // 12.6, and digits 14 wide add 5 + 18.
        l.prefix += 5.0f + juce::jmax(font.getHeight() * 1.5f * 0.7f, digitsWidth + 4.0f);
    }
    return l;
}

// The reference survives later insertions into the map, but not the erasing of its entry or a
// clear.
const ZolWindowEventViewerModel::Layout &
ZolWindowEventViewerModel::layoutOf(const t_zolwindow_line *line)
{
    auto found = layouts.find(line);
    if (found == layouts.end()) found = layouts.emplace(line, measure(line)).first;
    return found->second;
}

int ZolWindowEventViewerModel::linesOf(const t_zolwindow_line *line, const Layout &l) const
{
    const float reserved = float(rowmodel_reserved_width) + (showTime ? timeColumnWidth + 12.0f : 0.0f);
    // No width yet (no list shows the rows): nothing to wrap to, so no text is laid out.
    if (width <= 0 || float(width) - reserved > float(l.textWidth) + l.prefix)
        return 1 + rowmodel_line_feeds(line->text);
    juce::AttributedString wrapped;
    wrapped.append(juce::String::fromUTF8(line->text ? line->text : ""), font);
    wrapped.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(wrapped, juce::jmax(1.0f, float(width) - (reserved + l.prefix)));
    // The added 1 keeps a height just under a whole multiple from losing a line: 41.8 at font
    // height 14 gives 3, not 2. Empty text still takes one line.
    return juce::jmax(1, int((layout.getHeight() + 1.0f) / font.getHeight()));
}

void ZolWindowEventViewerModel::recountLines()
{
    for (size_t i = 0; i < rows.size(); ++i) heights[i] = linesOf(rows[i], layoutOf(rows[i]));
}

void ZolWindowEventViewerModel::remeasureAll()
{
    for (t_zolwindow_line *line : rows) layouts[line] = measure(line);
    recountLines();
}

// The font, charWidth, the emptied caches and timeColumnWidth must all be in place before
// remeasureAll(), which reads them. Lines filtered out now are measured when they first pass.
void ZolWindowEventViewerModel::setFont(const juce::Font &newFont)
{
    const float height = juce::jlimit(0.1f, 10000.0f, newFont.getHeight());
    font = newFont.withHeight(height);
    if (font.getTypefaceName().isEmpty())
        font.setTypefaceName(juce::Font::getDefaultSansSerifFontName());
    TypefaceFacts facts;
    monospaced = typefacefacts_find(font.getTypefaceName(), "Regular", &facts) && facts.fixedWidth;
    if (monospaced) charWidth = font.getStringWidthFloat("m");
    layouts.clear();
    // Names measured in the old font would keep their old widths.
    nameWidths.clear();
    timeColumnWidth = font.getStringWidthFloat(">5 mins");
    remeasureAll();
}

void ZolWindowEventViewerModel::setWidth(int newWidth)
{
    if (newWidth == width) return;
    width = newWidth;
    recountLines();
}

// The last row's text can change while its address stays the same, so its layout is replaced here
// rather than looked up.
void ZolWindowEventViewerModel::lastRowChanged()
{
    if (rows.empty()) return;
    t_zolwindow_line *line = rows.back();
    layouts[line] = measure(line);
    heights.back() = linesOf(line, layouts[line]);
}
