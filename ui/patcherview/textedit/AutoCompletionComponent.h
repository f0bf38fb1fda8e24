// SPDX-License-Identifier: GPL-3.0-or-later
/* The completion popup of an object box's text editor, in its least form: a list of completions
   for the typed text shown under the box, ranked with the typed name itself first, one row
   selected, moved with Up and Down (Tab moves down), accepted into the chosen completion text
   (by Return, or Space as the preference says) or dismissed by Escape; with a description
   area below the list. The popup component sits on the box's canvas. Main thread. */
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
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

// One argument of a class as the client describes it; the fields after optional are the
// client's own.
struct ZOL_INTERNAL ArgumentInfo {
    t_symbol *name;
    void *reserved1;
    const char *type;  // may be null
    void *reserved2;
    const char *description;  // may be null
    int32_t optional;  // non-zero: may be left out
};

// One attribute of a class as the client describes it.
struct ZOL_INTERNAL AttributeInfo {
    t_symbol *name;
    const char *type;         // such as "long"; may be null
    const char *description;  // may be null
    const char *label;        // may be null; "TEXT_HERE" counts as none
    char visible;             // written by the popup's filter
    int32_t count;            // values the attribute takes
    const char *qualifier;    // may be null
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

class ZOL_INTERNAL AutoCompletionComponent : private juce::ListBoxModel {
public:
    // The completions for a typed text.
    using Source = std::function<juce::StringArray(const juce::String &typed)>;
    // The source answers the completions; without one, the class names that start with the typed
    // text. bottomMargin is the gap between the box and the popup.
    AutoCompletionComponent(BoxComponent *box, juce::TextEditor *editor, Source source, int bottomMargin);
    ~AutoCompletionComponent() override;

    // Asks the source for the editor's text; shows the list when it has rows, else hides it.
    void updateCompletions();
    // Up, Down and Tab while the list shows; true when taken.
    bool keyPressed(const juce::KeyPress &key);
    // Accepts the selected row (the chosen completion text) and stops the pending auto-fill.
    void collapseSelection();
    // A plain Space takes the chosen completion: the "autocompletionspace" preference as it was
    // when the popup was made.
    bool acceptsOnSpace() const { return acceptOnSpace; }

    void show();
    void hide();
    // The list is showing.
    bool isShowing() const;
    // The popup has a chosen completion that was not dismissed.
    bool isActive() const { return active; }
    int rowCount() const { return items.size(); }
    juce::String getRowText(int row) const { return items[row]; }
    int getSelectedRow() const { return selected; }
    void selectRow(int row);
    void selectNext();
    void selectPrevious();
    juce::String getSelectedText() const { return items[selected]; }
    // Makes the selected row the chosen completion and hides the list; false with no row.
    bool accept();
    // Stops offering: no chosen completion, list hidden.
    void dismiss();
    // The chosen completion text (the selected row until accepted); empty when none or dismissed.
    juce::String getCompletedText() const { return active ? completed : juce::String(); }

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
    // The client's answer to "tokenmode" for text with the caret at caret: 0 while the first
    // word is typed, 1 for arguments, 2 for attributes; any other answer, or none, is 0. token
    // becomes the text from where the client says the token starts.
    int getTokenMode(const juce::String &text, int caret, juce::String &token) const;
    // Asks the client for both candidate lists of the token's first word and ranks them.
    void queryCompletions(const juce::String &token);
    const CompletionCandidates &getTextCompletions() const { return textCompletionList; }
    const CompletionCandidates &getDescriptionCandidates() const { return descriptionsList; }
    // The object asked for candidates: the box's object when it answers "autocompletion".
    t_object *getClient() const { return client; }
    void setClient(t_object *c) { client = c; }

    AutoCompletionContentComp *getContent() const { return content.get(); }
    juce::ListBox *getListBox() const { return list.get(); }

private:
    int getNumRows() override { return items.size(); }
    void paintListBoxItem(int row, juce::Graphics &g, int w, int h, bool selectedRow) override;
    void place();
    void queryInto(CompletionCandidates &into, const juce::String &word, int kind);
    BoxComponent *box;
    t_object *client = nullptr;
    CompletionCandidates textCompletionList, descriptionsList;
    juce::TextEditor *editor;
    Source source;
    int bottomMargin;
    bool acceptOnSpace;
    juce::StringArray items;
    int selected = -1;
    bool active = false;
    juce::String completed;
    std::unique_ptr<juce::ListBox> list;
    std::unique_ptr<AutoCompletionContentComp> content;

    JUCE_DECLARE_NON_COPYABLE(AutoCompletionComponent)
};

// Sets up the description's link target class and its single instance once.
ZOL_INTERNAL t_object *autocompletion_actant_initclass() ZOL_NOEXCEPT;
