// SPDX-License-Identifier: GPL-3.0-or-later
/* The completion popup of an object box's text editor: a window of its own under the editor that
   never takes the keyboard, listing what its client (the box's object) offers for the token the
   caret is in. In the first word: matching class names in two sections, ranked, the first one's
   untyped tail filled in after the caret and highlighted; after a class name: its arguments and
   attributes under headers, with a description area. Everything shown comes from the client
   through named messages; the list is a hierarchical list for which the popup is the model.
   Main thread. */
#pragma once

#include <memory>
#include <unordered_map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/boxes/objectbox/newobj_completion.h"
#include "platform/internal_api.h"
#include "ui/widgets/hierarchicallistbox.h"
#include "zol_hashtab.h"
#include "zol_object.h"

class BoxComponent;
class MarkupComponent;
class AutoCompletionComponent;

// The popup's content: the list on top and, when switched on, a 60-pixel description below.
class ZOL_INTERNAL AutoCompletionContentComp : public juce::Component {
public:
    AutoCompletionContentComp(juce::Component *list, AutoCompletionComponent *owner);
    ~AutoCompletionContentComp() override;
    void showDescription(bool shown);
    bool isDescriptionShown() const { return descriptionShown; }
    // Only while the description is shown: parsed by a temporary "layout" object.
    void setDescription(const juce::String &text);
    MarkupComponent *getDescription() const { return description.get(); }
    juce::Component *getList() const { return list; }
    t_hashtab *getElementTable() const { return elements; }
    void resized() override;
    void paint(juce::Graphics &g) override;

private:
    juce::Component *list;
    AutoCompletionComponent *owner;
    std::unique_ptr<MarkupComponent> description;
    t_hashtab *elements = nullptr;
    bool descriptionShown = false;

    JUCE_DECLARE_NON_COPYABLE(AutoCompletionContentComp)
};

// One section's candidates: names and their parallel kinds, blocks that the client made with
// the block allocator; the list frees them when replaced or destroyed.
struct ZOL_INTERNAL CompletionCandidates {
    t_symbol **names = nullptr;
    t_symbol **kinds = nullptr;
    t_atom_long count = 0;

    CompletionCandidates() = default;
    ~CompletionCandidates() { replace(nullptr, nullptr, 0); }
    void replace(t_symbol **names, t_symbol **kinds, t_atom_long count);
    CompletionCandidates(const CompletionCandidates &) = delete;
    CompletionCandidates &operator=(const CompletionCandidates &) = delete;
};

class HierarchicalListBox;
class CloseButton;

class ZOL_INTERNAL AutoCompletionComponent : public juce::ResizableWindow,
                                             public HierarchicalListBoxModel,
                                             public juce::TextEditor::Listener,
                                             public juce::ComponentMovementWatcher,
                                             public juce::Button::Listener {
public:
    // box is not used further; client: the object asked for everything shown (the box's object
    // when it answers "autocompletion"), may be null; verticalGap: between the editor's bottom
    // and the window. The window stays hidden until there is something to show.
    AutoCompletionComponent(BoxComponent *box, juce::TextEditor *editor, t_object *client,
                            int verticalGap);
    ~AutoCompletionComponent() override;

    // A key the box's editor has handled, or Up, Down and Tab instead of it; true when taken.
    bool keyPressed(const juce::KeyPress &key) override;
    // Asks the client for the editor's text and shows, refills or dismisses the list; autoFill
    // puts the first name's untyped tail after the caret, highlighted.
    void updateCompletions(bool autoFill = false);
    // The box's editor changed its text (reported as it happens by the text field).
    void editorTextChanged();
    // Accepts a highlighted fill-in: the caret goes to its end.
    void collapseSelection();
    // A plain Space accepts: the "autocompletionspace" preference as it was at construction.
    bool acceptsOnSpace() const { return acceptOnSpace; }
    bool isCompletionShown() const { return completionShown; }
    void clearCompletionShown() { completionShown = false; }
    // Dismisses and takes back a fill-in nobody accepted, leaving the text as typed.
    void cancel();
    void dismiss();
    // The list exists and the window is on the desktop.
    bool isShowing() const;
    bool hasList() const { return list != nullptr; }
    // Places the window again when the editor's height changed since the last placement.
    void repositionIfResized();

    int rowCount() const;
    // The name (or "@name", or an argument's name) an entry row shows; empty for a header.
    juce::String getRowText(int row) const;
    int getSelectedRow() const;
    int getTokenMode() const { return tokenMode; }
    HierarchicalListBox *getListBox() const { return list.get(); }
    AutoCompletionContentComp *getContent() const { return content.get(); }
    CloseButton *getDoneButton() const { return done.get(); }
    t_object *getClient() const { return client; }
    void setClient(t_object *c) { client = c; }

    // Reads the preferred names of "winners.json" in the "interfaces" folder, once per process.
    static void loadWinners();
    // Reads the winners of "winners.json" in folder, replacing those read before; false (and
    // no winners) when the file is missing or is not a dictionary.
    static bool loadWinnersFrom(int16_t folder);
    static bool isWinner(t_symbol *name);
    // Puts names in the order shown: the exact match (ignoring case), then weighted names
    // starting with word, weighted others, plain names starting with word, plain others; a
    // winner among the plain names may lead. weights: name to usage weight, or null.
    static void rankCandidates(const char *word, t_symbol **names, t_atom_long count,
                               t_hashtab *weights);
    // The text after an argument's name: "(type)" when optional, "(type, required)" otherwise;
    // empty without a type.
    static juce::String argumentSecondaryText(const ArgumentInfo &argument);
    // The text after "@name": "(type)", or "(3 floats)" for several values, with ": qualifier"
    // inside and " - label" after; empty without a type.
    static juce::String attributeSecondaryText(const AttributeInfo &attribute);
    // The list area every later popup of the process takes; 0 by 0 until one was sized.
    static juce::Point<int> getRememberedPopupSize();
    // Back to a fresh process: no size remembered, every section open.
    static void forgetProcessState();
    // The client's answer to "tokenmode" for text with the caret at caret: 0 while the first
    // word is typed, 1 for arguments, 2 for attributes; any other answer, or none, is 0. token
    // becomes the client's token text (the whole text when it gives none).
    int getTokenMode(const juce::String &text, int caret, juce::String &token) const;
    // Asks the client for both candidate lists of the token's first word, ranks them and
    // shows or dismisses the list.
    void queryCompletions(const juce::String &token);
    const CompletionCandidates &getTextCompletions() const { return textCompletionList; }
    const CompletionCandidates &getDescriptionCandidates() const { return descriptionsList; }
    // Puts a name in place of the first word as one undo step; the highlight runs from its old
    // start to where the client says the name ends. The caret it had, or -1 when nothing changed.
    int replaceNameText(const juce::String &name);
    // Puts "@name" in place of the attribute word being typed, keeping the text after it.
    void replaceAttributeText(const juce::String &attribute);

    // The list model.
    int getNumSections() override;
    void *getSection(int index) override;
    bool isSectionOpen(void *item) override;
    void setSectionOpen(void *item, bool open) override;
    bool isSectionShowingAll(void *) override { return true; }
    void setSectionShowingAll(void *, bool) override {}
    bool sectionHasHeader(void *item) override;
    int getNumRowsInSection(void *item) override;
    int getSectionRowLimit(void *item) override;
    bool showsRowCountInHeader(void *item) override;
    juce::String getSectionHeaderText(void *item) override;
    void getRowContent(void *item, int index, juce::Image &icon, juce::Image *secondIcon,
                          juce::String &text, juce::String &secondary) override;
    int getRowHeight() override { return 20; }
    juce::Colour getRowBackgroundColour(void *item, int index, bool selected) override;
    juce::Colour getRowTextColour(void *item, int index, bool selected) override;
    bool paintSectionHeader(void *item, juce::Graphics &g, int width, int height, bool selected) override;
    void rowClicked(void *item, int index, const juce::MouseEvent &e) override;
    void rowDoubleClicked(void *item, int index, const juce::MouseEvent &e) override;
    bool wrapsSelectionAround() override { return true; }
    bool leavesListAtEnds() override { return false; }

    void textEditorReturnKeyPressed(juce::TextEditor &) override { dismiss(); }
    void textEditorEscapeKeyPressed(juce::TextEditor &) override { dismiss(); }
    void buttonClicked(juce::Button *) override { dismiss(); }
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    void componentMovedOrResized(juce::Component &c, bool wasMoved, bool wasResized) override;
    void componentMovedOrResized(bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}

    void paint(juce::Graphics &g) override;
    void resized() override;
    juce::BorderSize<int> getBorderThickness() override { return {0, 0, 20, 0}; }
    int getDesktopWindowStyleFlags() const override;

private:
    // The symbols that name the four sections, made once.
    static void initSectionIds();
    void queryInto(CompletionCandidates &into, const juce::String &word, int kind);
    void showList(const juce::String &token, bool anything);
    void createList();
    void reposition();
    void resizeToFit();
    int fillInFirstCompletion(const juce::String &token);
    void loadClassInfo(const juce::String &className);
    void freeClassInfo();
    void filterAttributes();
    void updateArgumentMode(const juce::String &token, int oldMode);
    void updateAttributeMode(const juce::String &token, int oldMode);
    void applySelectedRow();
    void chooseRow(void *item, int index, bool fromKeys);
    void showDescription(t_symbol *name, t_symbol *kind);
    void showText(const char *text);
    // Replaces the editor's whole text as one undo step, selects range and tells the text field.
    void putText(const juce::String &text, juce::Range<int> range);
    const AttributeInfo *visibleAttribute(int index) const;
    // What the client shows with a name (its icon and the text after it), asked once a list.
    struct NameExtra {
        juce::Image icon;
        juce::String text;
    };
    const NameExtra &extraOf(t_symbol *name, t_symbol *kind);
    bool isNameSection(void *item) const;

    juce::TextEditor *editor;
    t_object *client;
    int verticalGap;
    juce::String typedText;
    juce::String seenText;  // the editor text the last change handling saw
    std::unique_ptr<HierarchicalListBox> list;
    std::unique_ptr<AutoCompletionContentComp> content;
    std::unique_ptr<CloseButton> done;
    int tokenMode = 0;
    bool classInfoFound = false;
    juce::String currentClassName;
    AttributeInfo *attributes = nullptr;
    t_atom_long attributeCount = 0;
    ArgumentInfo *arguments = nullptr;
    t_atom_long argumentCount = 0;
    int visibleAttributeCount = 0;
    juce::String attributePrefix;
    CompletionCandidates textCompletionList, descriptionsList;
    std::unordered_map<t_symbol *, NameExtra> nameExtras;
    bool ignoreNextChange = false;
    bool completionShown = false;
    bool acceptOnSpace;
    bool deleting = false;
    bool nonPrefixPick = false;
    bool sizing = false;
    int placedEditorHeight = -1;

    JUCE_DECLARE_NON_COPYABLE(AutoCompletionComponent)
};

// Sets up the description's link target class and its single instance once.
ZOL_INTERNAL t_object *autocompletion_actant_initclass() ZOL_NOEXCEPT;
