// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's row model: the lines of a console model that pass its filters (kind, text or
   "/pattern/", and the patcher, class, object and device lists), in console order, each with
   the number of text lines it takes at the current width and font. Every line is measured
   once per font: its layout (the width of the name and badge before the text, and of the
   text's longest line) is kept by line, and shown names' widths by name, so a filter change or
   a rebuild only runs the filters and the line-count rule. A width change only runs that rule.
   The layout of a line that left the console is dropped (dropGoneLayouts), so a new line at its
   address is measured anew. Colours come from the console list box that owns the model when it
   has one, else from the theme. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/internal_api.h"
#include "ui/console/EventViewerModel.h"
#include "ui/console/zolwindow_internal.h"

class ZOL_INTERNAL ZolWindowEventViewerModel : public EventViewerModel {
public:
    /* Opens a dropped file: loader_openfile unless a test puts a recorder here. */
    using FileOpener = int32_t (*)(const char *filename, int16_t path);

    struct Layout {
        float prefix = 0.0f;  // name, bullet and badge before the text
        int32_t textWidth = 0;
    };

    /* box (may be null) answers the colours and hears clicks; its "fontname" and "fontsize"
       make the font. */
    ZolWindowEventViewerModel(t_zolwindow *console, t_object *box);
    ~ZolWindowEventViewerModel() override;

    int getNumRows(int &count) override;
    int getLastRowCount() override;
    void getRowTexts(int row, juce::String &deviceName, juce::String &shownName,
                     juce::String &text) override;
    int getRowBadge(int row, int &badge) override;
    int getRowLines(int row) override;
    void getRowBackground(int row, juce::Colour &colour) override;
    void getSelectedRowBackground(int row, juce::Colour &colour) override;
    void getListBackground(juce::Colour &colour) override;
    void getTextColour(int row, juce::Colour &colour) override;
    void getNameColour(int row, bool hot, juce::Colour &colour) override;
    void rebuildRows() override;
    void getFont(juce::Font &out) override;
    void setFont(const juce::Font &newFont) override;
    void setWidth(int newWidth) override;
    void selectionChanged() override;
    void rowClicked(int row, const juce::MouseEvent &e) override;
    void rowDoubleClicked(int row) override;
    void rowHovered(int row) override;
    void filesDropped(const juce::StringArray &paths, int x, int y) override;
    bool showsTime() override;
    float getTimeColumnWidth() override;
    void getTimeText(juce::String &text, int row) override;
    void lastRowChanged() override;

    /* Lines from index from to to - 1 of the console that pass the filters are appended. */
    void zolwindowmodel_appendfrom(int from, int to);
    bool zolwindowmodel_passes(const t_zolwindow_line *line);
    /* A text between two slashes (more than two characters) is a pattern; an invalid pattern,
       or "//", is plain text. Rebuilds when the text changed. */
    void zolwindowmodel_setfiltertext(const juce::String &text);
    /* Empties the patcher, class, object and device lists; the single patcher and the kind
       filter stay. */
    void zolwindowmodel_clearfilters();
    /* New console lines since the last pass are appended ("add"). */
    void appendNewLines();
    /* Forgets the layouts of lines no longer in the console (after "delete" and "clear"). */
    void dropGoneLayouts();

    void setKindFilter(int kind);  // -1 for none
    int getKindFilter() const { return kindFilter; }
    void setSinglePatcher(t_object *patcher) { singlePatcher = patcher; }
    t_object *getSinglePatcher() const { return singlePatcher; }
    void addPatcherFilter(t_object *patcher) { patcherFilters.push_back(patcher); }
    /* Removes the first occurrence only. */
    void removePatcherFilter(t_object *patcher);
    void clearPatcherFilters() { patcherFilters.clear(); }
    void clearClassFilters() { classFilters.clear(); }
    const std::vector<t_symbol *> &getClassFilters() const { return classFilters; }
    const std::vector<t_object *> &getPatcherFilters() const { return patcherFilters; }
    const std::vector<t_object *> &getObjectFilters() const { return objectFilters; }
    const juce::String &getFilterText() const { return filterText; }
    void addClassFilter(t_symbol *name) { classFilters.push_back(name); }
    void addObjectFilter(t_object *object) { objectFilters.push_back(object); }
    void addDeviceFilter(t_object *device) { deviceFilters.push_back(device); }
    void setShowTime(bool on);

    t_zolwindow_line *getLine(int row) const;
    int getWidth() const { return width; }
    bool hasMatcher() const { return matcher != nullptr; }
    size_t getLayoutCount() const { return layouts.size(); }
    size_t getNameWidthCount() const { return nameWidths.size(); }
    /* Lines measured since the model was made (tests of the caches). */
    int64_t getMeasureCount() const { return measured; }
    /* Whole rebuilds since the model was made (tests of what rebuilds). */
    int64_t getRebuildCount() const { return rebuilds; }
    /* Console lines the rows have been built from. */
    int getConsidered() const { return considered; }
    const std::vector<t_zolwindow_line *> &getRows() const { return rows; }

    FileOpener fileOpener;

private:
    const Layout &layoutOf(const t_zolwindow_line *line);
    Layout measure(const t_zolwindow_line *line);
    float nameWidth(t_symbol *postname);
    int linesOf(const t_zolwindow_line *line, const Layout &layout) const;
    bool textMatches(const char *text) const;
    void remeasureAll();
    void recountLines();
    int kindOf(int row) const;
    juce::Colour boxColour(const char *message, int row, juce::Colour otherwise) const;

    t_zolwindow *console;
    t_object *box;
    std::vector<t_zolwindow_line *> rows;
    std::vector<int32_t> heights;
    std::unordered_map<const t_zolwindow_line *, Layout> layouts;
    std::unordered_map<t_symbol *, float> nameWidths;
    juce::Font font;
    bool monospaced = false;
    float charWidth = 0.0f;
    int32_t considered = 0;
    juce::String filterText;
    int32_t kindFilter = -1;
    std::vector<t_object *> patcherFilters;
    std::vector<t_symbol *> classFilters;
    std::vector<t_object *> objectFilters;
    std::vector<t_object *> deviceFilters;
    t_object *singlePatcher = nullptr;
    int32_t lastRowCount = 0;
    int32_t width = 0;
    t_object *matcher = nullptr;
    bool showTime = false;
    float timeColumnWidth = 0.0f;
    int64_t measured = 0;
    int64_t rebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE(ZolWindowEventViewerModel)
};

/* The age of a line made at time (ms) when the scheduler reads now: "< 30 s", "< 1 min",
   "1 min", "2 mins" to "5 mins", ">5 mins". */
ZOL_INTERNAL juce::String eventviewer_agetext(double now, double time);
