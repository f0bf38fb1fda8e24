// SPDX-License-Identifier: GPL-3.0-or-later
/* The project window's tree: one header row per category with the category's files under it.
   The rows hold no file data: every text, icon, flag, menu and drag description is asked of
   the project object by message, and every click, selection, drop and deletion is told to it
   by message. The component that shows the tree gives the rows the patcher view object (for
   screen positions and menus), the box that is the drag source and the project. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

/* The project row height: one value for the whole process, 24 at first; a file row is that
   value rounded to whole pixels. */
ZOL_INTERNAL double projectview_rowheight() noexcept;
ZOL_INTERNAL void projectview_setrowheight(double height) noexcept;

/* The dropped file names as symbol atoms in a new array (atom_alloc_array: *count of them);
   a name holding bytes beyond ASCII is taken in its NFC form. Error without memory. */
ZOL_INTERNAL t_zol_err stringarray_toatoms(const juce::StringArray &names, int32_t *count,
                                           t_atom **atoms) noexcept;

class ProjectViewComponent;

/* Rebuilds the tree from the project; the view box sets how (until then it does nothing). */
ZOL_INTERNAL void projectview_rebuild(ProjectViewComponent *component) noexcept;

class ZOL_INTERNAL ProjectViewTreeView : public juce::TreeView {
public:
    explicit ProjectViewTreeView(t_object *patcherview);
    // Right button: "popupmenu" (menu, screen x, screen y) to the patcher view, when the
    // "addprojectitem" menu exists.
    void mouseDown(const juce::MouseEvent &e) override;
    t_object *getPatcherView() const { return patcherview; }

private:
    t_object *patcherview;  // not owned
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProjectViewTreeView)
};

/* What shows the tree, with the objects the rows reach. */
class ZOL_INTERNAL ProjectViewComponent : public juce::Component {
public:
    using MenuChooser = std::function<int32_t(int32_t count, t_symbol **names, t_object *view,
                                              int32_t x, int32_t y)>;
    ProjectViewComponent(t_object *patcherview, t_object *dragsource, t_object *project);
    ~ProjectViewComponent() override;
    void resized() override;

    t_object *getPatcherView() const { return patcherview; }
    t_object *getDragSource() const { return dragsource; }
    t_object *getProject() const { return project; }
    ProjectViewTreeView &getTree() { return tree; }
    // The root item: owned by the component, hidden.
    juce::TreeViewItem &getRoot() { return *root; }

    void setRebuild(std::function<void()> how) { rebuilder = std::move(how); }
    void rebuild() { if (rebuilder) rebuilder(); }
    // Opens a contextual menu: the index chosen, or -1 (the popup menu by default).
    int32_t chooseFromMenu(int32_t count, t_symbol **names, int32_t x, int32_t y);
    void setMenuChooser(MenuChooser chooser) { menuChooser = std::move(chooser); }

private:
    t_object *patcherview;  // not owned
    t_object *dragsource;   // the box; may be null
    t_object *project;      // not owned
    ProjectViewTreeView tree;
    std::unique_ptr<juce::TreeViewItem> root;
    std::function<void()> rebuilder;
    MenuChooser menuChooser;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProjectViewComponent)
};

/* One file of the project. */
class ZOL_INTERNAL ProjectItem : public juce::TreeViewItem {
public:
    ProjectItem(ProjectViewComponent &component, t_object *project, t_symbol *category,
                t_symbol *name);

    // Before a rebuild: lets the project restore the selection after it.
    void regenerateCacheSelection();
    // The delete key: this item alone, deselected, and "deleteitem" to the project.
    void deleteItem();
    // The sign of the code-point order of the names, negated when sort is 0.
    static int compareNames(int8_t sort, ProjectItem *a, ProjectItem *b);

    t_symbol *getCategory() const { return category; }
    t_symbol *getName() const { return name; }

    bool mightContainSubItems() override;
    int getItemHeight() const override;
    void paintItem(juce::Graphics &g, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area,
                              juce::Colour background, bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent &e) override;
    void itemDoubleClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool isNowSelected) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;
    void filesDropped(const juce::StringArray &files, int insertIndex) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails &source, int insertIndex) override;

private:
    ProjectViewComponent &component;
    t_object *project;
    t_symbol *category;
    t_symbol *name;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProjectItem)
};

/* A category's header, or (whole) the header that stands for the project itself. */
class ZOL_INTERNAL ProjectCategoryHeaderItem : public juce::TreeViewItem {
public:
    ProjectCategoryHeaderItem(ProjectViewComponent &component, t_object *project,
                              t_symbol *category, bool whole);

    // The category's item at index ("getitemsforcategory"), or null.
    t_symbol *getItemAt(int index);

    bool mightContainSubItems() override { return true; }
    void itemOpennessChanged(bool) override {}
    int getItemHeight() const override { return 24; }
    void paintItem(juce::Graphics &g, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area,
                              juce::Colour background, bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int insertIndex) override;
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &source) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails &source, int insertIndex) override;

private:
    ProjectViewComponent &component;
    t_object *project;
    t_symbol *category;  // null for the whole project
    bool whole;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProjectCategoryHeaderItem)
};
