// SPDX-License-Identifier: GPL-3.0-or-later
/* A view of a table view for tests: it records every notification as "name" or
   "name row,column" (and the scroll requests it gets), and stands in for what a real view
   holds: a header order, two scroll bars and a cell text editor with its selection and a
   clipboard of its own. */
#pragma once

#include <string>
#include <vector>

#include "ui/dataview/jdataview.h"

namespace dataview_recording {

// Tests set the public fields to whatever the table should find, call the table, then read heard
// and the changed fields. Requests for state are answered straight from those fields and leave no
// line in heard; only notifications, detach and the two scroll-to calls do.
class RecordingView : public DataViewSink {
public:
    std::vector<std::string> heard;
    int detached = 0;
    t_atom_long sorted = 0;
    t_object *patcherView = nullptr;
    std::vector<t_atom_long> header;  // column ids in header order; empty: the table's order
    // shown decides whether the bar exists for the table; the four numbers are handed out only
    // when it is true.
    struct Bar {
        bool shown = false;
        double low = 0, high = 0, start = 0, size = 0;
    } bars[2];  // horizontal, vertical
    bool editorFocused = false;
    std::string editorText, clipboard;
    // A half-open range: selectedTo is one past the last character, and equal values mean a caret
    // with nothing selected.
    size_t selectedFrom = 0, selectedTo = 0;  // the editor's selected text

    t_atom_long sortColumnId() const override { return sorted; }
    t_object *getPatcherView() const override { return patcherView; }
    // The data pointer has no type, so the name decides the cast: to a cell, to a column, or none,
    // in which case the name alone is recorded. A wrong list entry would read the wrong type. A
    // cell note for row 2, column 5 gives "rowchanged 2,5".
    void handleNotification(t_object *, t_symbol *name, void *data) override
    {
        std::string line = name->s_name;
        if (data && cellNotes(name)) line += " " + cellText(*static_cast<t_jdataview_cell *>(data));
        else if (data && columnNotes(name))
            line += std::string(" ") + jcolumn_getname(static_cast<t_jcolumn *>(data))->s_name;
        heard.push_back(line);
    }
    void detach() override
    {
        ++detached;
        heard.push_back("detach");
    }
    // Any position outside the header gives 0, which is also the answer to every position while
    // the header is empty.
    t_atom_long headerColumnId(int32_t position) const override
    {
        return position >= 0 && static_cast<size_t>(position) < header.size()
                   ? header[static_cast<size_t>(position)]
                   : 0;
    }
    bool getScrollValues(bool vertical, double &low, double &high, double &start,
                         double &size) const override
    {
        const Bar &b = bars[vertical ? 1 : 0];
        // The four outputs are left untouched here, so a caller must look at the result first.
        if (!b.shown) return false;
        low = b.low;
        high = b.high;
        start = b.start;
        size = b.size;
        return true;
    }
    // Only start and size change. They are not held within low and high, so a test sees exactly
    // what the table asked for.
    void setScrollRange(bool vertical, double start, double size) override
    {
        bars[vertical ? 1 : 0].start = start;
        bars[vertical ? 1 : 0].size = size;
    }
    void scrollToCell(const t_jdataview_cell &cell) override
    {
        heard.push_back("scrolltocell " + cellText(cell));
    }
    void scrollToSection(t_jdataview_section *) override { heard.push_back("scrolltosection"); }
    bool cellEditorHasFocus() const override { return editorFocused; }
    bool cellEditorHasSelectedText() const override { return selectedTo > selectedFrom; }
    void cellEditorCopy() override { clipboard = selectedText(); }
    // The copy must come before the erase. With "hello" and 1 to 3 selected, the clipboard gets
    // "el", the text becomes "hlo" and the caret stands at 1.
    void cellEditorCut() override
    {
        clipboard = selectedText();
        editorText.erase(selectedFrom, selectedTo - selectedFrom);
        selectedTo = selectedFrom;
    }
    // Replaces the selection, or inserts at the caret if there is none, and leaves the caret
    // behind the new text: "el" pasted into "hlo" at 1 gives "hello" with the caret at 3.
    void cellEditorPaste() override
    {
        editorText.replace(selectedFrom, selectedTo - selectedFrom, clipboard);
        selectedTo = selectedFrom = selectedFrom + clipboard.size();
    }

    static std::string cellText(const t_jdataview_cell &cell)
    {
        return std::to_string(cell.row) + "," + std::to_string(cell.column);
    }
    // gensym gives one symbol for each text, so comparing pointers is enough.
    static bool cellNotes(t_symbol *name)
    {
        for (const char *n : {"rowchanged", "columnchanged", "1cellchanged", "rowenabled",
                              "cellenabled", "selectcell", "editcell"})
            if (name == gensym(n)) return true;
        return false;
    }
    static bool columnNotes(t_symbol *name)
    {
        for (const char *n : {"sortcolumn", "columnadded", "columnadded_hidden", "columndeleted",
                              "columnmoved", "columnnamechanged", "columnwidthchanged",
                              "columnminmaxchanged", "visibilitychanged", "sortablechanged",
                              "draggablechanged", "hideablechanged"})
            if (name == gensym(n)) return true;
        return false;
    }

private:
    // selectedFrom must not lie past the end of the text, or substr throws.
    std::string selectedText() const
    {
        return editorText.substr(selectedFrom, selectedTo - selectedFrom);
    }
};

}  // namespace dataview_recording
