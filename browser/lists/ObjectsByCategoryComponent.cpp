// SPDX-License-Identifier: GPL-3.0-or-later
/* The object browser's category list. A section is a pointer into the owner's current table,
   asked for again at every call, so a table the owner rebuilt is never read through an old
   pointer once the list content is updated. */
#include "browser/lists/ObjectsByCategoryComponent.h"

#include <algorithm>

#include "zol_attr.h"
#include "zol_hashtab.h"

namespace {
namespace obc_local {

// Category name -> open flag (the value itself), for the whole process; never cleared.
t_hashtab *disclosure = nullptr;

// Presents the owner's category table as sections of object rows and remembers which sections are
// open. Each model call asks the owner for the table or works on a section pointer taken from it,
// and changes of openness are written into the owner's records and announced with "countchanged".
// Selections and clicks go back to the owner as attributes and notifications. The static save and
// restore methods carry open flags by category name between table rebuilds and views, using one
// process-wide hash table made on the first save. Section pointers must be fetched again after a
// rebuild.
t_hashtab *disclosure_table()
{
    if (!disclosure) {
        disclosure = hashtab_new(0);
        if (disclosure) hashtab_flags(disclosure, ZOL_OBJ_FLAG_DATA);  // values are flags, not objects
    }
    return disclosure;
}

t_obc_category *as_category(void *section)
{
    return static_cast<t_obc_category *>(section);
}

}  // namespace obc_local
}  // namespace

t_obc_category *ObjectsByCategory::categories(int32_t *count) const
{
    JUCE_ASSERT_MESSAGE_THREAD  // the owner rebuilds its table on the main thread only
    t_obc_category *records = nullptr;
    int32_t n = 0;
    // Without an owner or its method, records stays null and the count 0, so callers see an empty
    // list.
    if (owner && zgetfn(owner, gensym("categorytable")))
        object_method(owner, gensym("categorytable"), &records, &n);
    *count = records ? std::max(0, n) : 0;
    return records;
}

int ObjectsByCategory::getNumSections()
{
    int32_t n = 0;
    categories(&n);
    return n;
}

void *ObjectsByCategory::getSection(int index)
{
    int32_t n = 0;
    t_obc_category *records = categories(&n);
    // The section is the address of a record inside the owner's array, so it is good only as long
    // as that array is.
    return index >= 0 && index < n ? &records[index] : nullptr;
}

bool ObjectsByCategory::isSectionOpen(void *s)
{
    return s && obc_local::as_category(s)->open;
}

void ObjectsByCategory::setSectionOpen(void *s, bool open)
{
    if (!s) return;
    // The flag lives in the owner's record, so a rebuilt table does not carry it over by itself;
    // restoreDisclosureState puts it back.
    obc_local::as_category(s)->open = open ? 1 : 0;
    object_notify(owner, gensym("countchanged"), nullptr);
}

bool ObjectsByCategory::isSectionShowingAll(void *s)
{
    return s && obc_local::as_category(s)->showall;
}

void ObjectsByCategory::setSectionShowingAll(void *s, bool all)
{
    if (!s) return;
    obc_local::as_category(s)->showall = all ? 1 : 0;
    object_notify(owner, gensym("countchanged"), nullptr);
}

bool ObjectsByCategory::sectionHasHeader(void *s)
{
    // Empty categories get no header, so a filter that leaves a category without entries hides its
    // name too.
    return getNumRowsInSection(s) > 0;
}

int ObjectsByCategory::getNumRowsInSection(void *s)
{
    const t_obc_category *c = obc_local::as_category(s);
    // A record without an entry array counts as empty whatever its count says, which matches
    // entryAt finding nothing there.
    return c && c->entries ? std::max(0, c->count) : 0;
}

juce::String ObjectsByCategory::getSectionHeaderText(void *s)
{
    const t_obc_category *c = obc_local::as_category(s);
    return juce::String::fromUTF8(c && c->name ? c->name->s_name : "");
}

t_obc_entry *ObjectsByCategory::entryAt(void *s, int row) const
{
    const t_obc_category *c = obc_local::as_category(s);
    // This check covers header rows with a negative index as well as rows past the end. The array
    // slot itself may still be null, so callers test the result.
    if (!c || !c->entries || row < 0 || row >= c->count) return nullptr;
    return c->entries[row];
}

void ObjectsByCategory::getRowContent(void *s, int row, juce::Image &icon, juce::Image *second,
                                      juce::String &text, juce::String &detail)
{
    // The outputs are cleared before the lookup, so a row without an entry shows blank and not
    // what the caller's variables held before.
    icon = {};
    if (second) *second = {};
    text.clear();
    detail.clear();
    const t_obc_entry *e = entryAt(s, row);
    if (!e) return;
    text = juce::String::fromUTF8(e->name ? e->name->s_name : "");
    if (e->description) detail = juce::String::fromUTF8(e->description->s_name);
    icon = lists_kindicon(gensym("object"));
}

void ObjectsByCategory::rowClicked(void *s, int row, const juce::MouseEvent &e)
{
    const t_obc_entry *entry = entryAt(s, row);
    if (!entry || !entry->name) return;
    // The selection is set before the Alt notification, so the owner already has the new name when
    // that arrives.
    object_attr_setsym(owner, gensym("selectedname"), entry->name);
    if (e.mods.isAltDown()) object_notify(owner, gensym("iconaltclicked"), entry->name);
}

void ObjectsByCategory::rowDoubleClicked(void *, int, const juce::MouseEvent &)
{
    // The notification does not name the row; it carries just "makeone".
    object_notify(owner, gensym("action"), gensym("makeone"));
}

void ObjectsByCategory::rowSelected(void *s, int row)
{
    const t_obc_entry *entry = entryAt(s, row);
    if (entry && entry->name) object_attr_setsym(owner, gensym("selectedname"), entry->name);
}

bool ObjectsByCategory::paintRow(void *s, int row, juce::Graphics &g, int width, int height, bool)
{
    lists_paintrow(*this, s, row, g, width, height);
    return true;
}

juce::String ObjectsByCategory::getHeaderTitle(void *s)
{
    const int n = getNumRowsInSection(s), limit = getSectionRowLimit(s);
    // With the limit of 10, a section of 25 rows reads "Name (10 of 25)", or "Name (25)" once it
    // shows all. Exactly 10 rows read "Name (10)".
    const juce::String count = !isSectionShowingAll(s) && n > limit
                                   ? juce::String(limit) + " of " + juce::String(n)
                                   : juce::String(n);
    return getSectionHeaderText(s) + " (" + count + ")";
}

bool ObjectsByCategory::paintSectionHeader(void *s, juce::Graphics &g, int width, int height,
                                           bool selected)
{
    const bool link = sectionNeedsMoreLink(s);
    // A closed or empty section shows no rows to extend, so its header gets no link text.
    const bool linkArea = getNumRowsInSection(s) != 0 && isSectionOpen(s);
    draw_toolbarstyle_row(g, width, height, selected, getHeaderTitle(s), isSectionOpen(s),
                          getHeaderFont(s), link && linkArea ? getMoreLinkText(s) : juce::String(),
                          false);
    return true;
}

juce::String ObjectsByCategory::getDragDescription(void *s, const juce::SparseSet<int> &rows)
{
    // Only the first selected row is dragged; an empty set becomes -1 and takes the path without
    // an entry.
    const int first = rows.isEmpty() ? -1 : rows[0];
    t_obc_entry *entry = first < 0 ? nullptr : entryAt(s, first);
    if (!entry) {
        lists_dragone(nullptr);  // a header starts no drag: the drag is only reset
        return {};
    }
    return lists_dragone(&entry->ob);
}

void ObjectsByCategory::saveDisclosureState(ObjectsByCategoryComponent *view)
{
    if (!view) return;
    HierarchicalListBoxModel *m = view->getList().getModel();
    t_hashtab *table = obc_local::disclosure_table();
    if (!m || !table) return;
    // Categories missing from the current table keep their earlier entry, which is how a closed
    // category survives being filtered out. Two categories of the same name share one entry, and
    // the later one wins.
    for (int i = 0; i < m->getNumSections(); ++i) {
        void *s = m->getSection(i);
        if (!s) continue;
        hashtab_store(table, gensym(m->getSectionHeaderText(s).toRawUTF8()),
                      reinterpret_cast<t_object *>(static_cast<t_ptr_int>(m->isSectionOpen(s))));
    }
}

void ObjectsByCategory::restoreDisclosureState(ObjectsByCategoryComponent *view)
{
    // Reads the table directly and does not create it, so before the first save the sections keep
    // their own state.
    if (!view || !obc_local::disclosure) return;
    HierarchicalListBoxModel *m = view->getList().getModel();
    if (!m) return;
    for (int i = 0; i < m->getNumSections(); ++i) {
        void *s = m->getSection(i);
        if (!s) continue;
        t_object *flag = nullptr;
        // A closed category is stored as 0 and comes back as a null flag, so the return code, not
        // the flag, tells closed from unknown.
        if (hashtab_lookup(obc_local::disclosure, gensym(m->getSectionHeaderText(s).toRawUTF8()),
                           &flag) == ZOL_ERR_NONE)
            m->setSectionOpen(s, flag != nullptr);
    }
}

// The model is declared before the list, so the list's plain pointer to it stays valid until the
// list is destroyed.
ObjectsByCategoryComponent::ObjectsByCategoryComponent(t_object *o)
    : owner(o), model(std::make_unique<ObjectsByCategory>(o)),
      list(std::make_unique<HierarchicalListBox>(juce::String(), model.get()))
{
    addAndMakeVisible(*list);
    list->setColour(juce::ListBox::backgroundColourId, juce::Colour(0u));
    firstFilter = true;
}

ObjectsByCategoryComponent::~ObjectsByCategoryComponent() = default;

void ObjectsByCategoryComponent::resized()
{
    list->setBounds(getLocalBounds());
}

void ObjectsByCategoryComponent::openAllSections()
{
    // Setting a section open notifies the owner, so the count and the section are asked for again
    // on each pass.
    for (int i = 0; i < model->getNumSections(); ++i) {
        void *s = model->getSection(i);
        model->setSectionOpen(s, true);
        model->sectionOpenChanged(s);
    }
    // One content update after the loop covers the sections opened in it.
    list->updateContent();
    repaint();
}

void ObjectsByCategoryComponent::openOnlySection(void *section)
{
    for (int i = 0; i < model->getNumSections(); ++i) {
        void *s = model->getSection(i);
        // Sections are compared by address, so the argument must come from the current table. A
        // pointer from an older table would match nothing, and the loop would close all sections.
        if (s == section) {
            model->setSectionOpen(s, true);
            model->sectionOpenChanged(s);
            list->updateContent();
            repaint();
        } else {
            list->setItemOpenness(s, false);
        }
    }
}
