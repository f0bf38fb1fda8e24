// SPDX-License-Identifier: GPL-3.0-or-later
/* The query list. Sections are the kind records of the shared table; a result is found by
   walking its kind's list, and a count larger than the list finds nothing past its end. */
#include "browser/lists/QueryListComponent.h"

#include <algorithm>

#include "patcher/document/drag/jdrag.h"
#include "zol_attr.h"

namespace {
namespace querylist_local {
// Shows search results grouped by kind, with the shared kind records serving directly as the
// list's sections. The hierarchical list box asks the model for sections and rows, and the model
// looks up a result by its index in the kind's linked list. Open and show-all flags are written
// into those shared records, so they are not private to one list. Selecting a row sets the owner's
// "selectedname", while dragging or double-clicking builds a drag from the result.
t_query_kind *as_kind(void *section)
{
    return static_cast<t_query_kind *>(section);
}
}  // namespace querylist_local
}  // namespace

int QueryList::getNumSections()
{
    JUCE_ASSERT_MESSAGE_THREAD  // the shared table is filled on the main thread only
    int32_t n = 0;
    querylist_kinds(&n);
    return n;
}

void *QueryList::getSection(int index)
{
    int32_t n = 0;
    t_query_kind **kinds = querylist_kinds(&n);
    // The table holds pointers to records, so a section is the record's own address and not a
    // place in the array.
    return kinds && index >= 0 && index < n ? kinds[index] : nullptr;
}

bool QueryList::isSectionOpen(void *s)
{
    return s && querylist_local::as_kind(s)->open;
}

void QueryList::setSectionOpen(void *s, bool open)
{
    // Just the record changes here; the owner is not notified.
    if (s) querylist_local::as_kind(s)->open = open ? 1 : 0;
}

bool QueryList::isSectionShowingAll(void *s)
{
    return s && querylist_local::as_kind(s)->showall;
}

void QueryList::setSectionShowingAll(void *s, bool all)
{
    if (s) querylist_local::as_kind(s)->showall = all ? 1 : 0;
}

bool QueryList::sectionHasHeader(void *s)
{
    return getNumRowsInSection(s) > 0;
}

int QueryList::getNumRowsInSection(void *s)
{
    const t_query_kind *k = querylist_local::as_kind(s);
    // The number comes from the record, not from walking the list; a negative count is treated as
    // empty.
    return k ? std::max(0, k->count) : 0;
}

juce::String QueryList::getSectionHeaderText(void *s)
{
    const t_query_kind *k = querylist_local::as_kind(s);
    return juce::String::fromUTF8(k && k->name ? k->name->s_name : "");
}

t_query_result *QueryList::resultAt(void *s, int row) const
{
    const t_query_kind *k = querylist_local::as_kind(s);
    if (!k || !k->results || row < 0 || row >= k->count) return nullptr;
    // The index is resolved by walking the list, so a lookup costs more the further down the row
    // is. Callers must test for null.
    return static_cast<t_query_result *>(linklist_getindex(k->results, row));
}

void QueryList::getRowContent(void *s, int row, juce::Image &icon, juce::Image *second,
                              juce::String &text, juce::String &detail)
{
    icon = {};
    if (second) *second = {};
    text.clear();
    detail.clear();
    const t_query_result *r = resultAt(s, row);
    if (!r) return;
    text = juce::String::fromUTF8(r->name ? r->name->s_name : "");
    if (r->description) detail = juce::String::fromUTF8(r->description->s_name);
    t_symbol *kind = r->filekind;
    // Both kinds share the patcher icon. Symbols from gensym are unique per name, so comparing
    // pointers is enough, and only the local variable changes, not the record.
    if (kind == gensym("pfft_patcher") || kind == gensym("poly_patcher")) kind = gensym("patcher");
    icon = lists_kindicon(kind);
}

void QueryList::rowClicked(void *s, int row, const juce::MouseEvent &)
{
    // A click sets the same attribute as a selection, so clicking the row that is already selected
    // sends its name again.
    rowSelected(s, row);
}

void QueryList::rowSelected(void *s, int row)
{
    const t_query_result *r = resultAt(s, row);
    if (r && r->name) object_attr_setsym(owner, gensym("selectedname"), r->name);
}

void QueryList::rowDoubleClicked(void *s, int row, const juce::MouseEvent &)
{
    t_query_result *r = resultAt(s, row);
    if (!r) return;
    // The drag is built from this result before jdrag_get is called, so the owner is notified with
    // the drag for this row and not an earlier one.
    lists_dragone(&r->ob);
    object_notify(owner, gensym("fakedrag"), jdrag_get());
}

bool QueryList::paintRow(void *s, int row, juce::Graphics &g, int width, int height, bool)
{
    lists_paintrow(*this, s, row, g, width, height);
    return true;
}

juce::String QueryList::getHeaderTitle(void *s)
{
    // The full number of results is shown even when the section displays fewer rows: 25 results
    // read "Name (25)".
    return getSectionHeaderText(s) + " (" + juce::String(getNumRowsInSection(s)) + ")";
}

bool QueryList::paintSectionHeader(void *s, juce::Graphics &g, int width, int height, bool selected)
{
    draw_toolbarstyle_row(g, width, height, selected, getHeaderTitle(s), isSectionOpen(s),
                          getHeaderFont(s),
                          sectionNeedsMoreLink(s) ? getMoreLinkText(s) : juce::String(), false);
    return true;
}

juce::String QueryList::getDragDescription(void *s, const juce::SparseSet<int> &rows)
{
    // A drag whose first row is a header names no result and starts none.
    t_query_result *r = rows.isEmpty() ? nullptr : resultAt(s, rows[0]);
    // An empty set, a header row or a missing result gives an empty description. Otherwise the
    // first row alone is dragged, even if several are selected.
    return r ? lists_dragone(&r->ob) : juce::String();
}

// The list box receives a plain pointer to the model, so the model has to exist before the list
// and outlive it.
QueryListComponent::QueryListComponent(t_object *o)
    : owner(o), model(std::make_unique<QueryList>(o)),
      list(std::make_unique<HierarchicalListBox>(juce::String(), model.get()))
{
    addAndMakeVisible(*list);
    // A fully transparent background lets whatever is behind the list show through.
    list->setColour(juce::ListBox::backgroundColourId, juce::Colour(0u));
}

QueryListComponent::~QueryListComponent() = default;

void QueryListComponent::resized()
{
    list->setBounds(getLocalBounds());
}
