// SPDX-License-Identifier: GPL-3.0-or-later
/* The text cell's label. A number drag keeps one change open from the press to the release:
   the pointer is hidden, moves past the display's edge bring it back to the centre (the count
   goes on), and the release puts it back where it was pressed. Main thread. */
#include "ui/dataview/cells/BoxyLabel.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/cells/LabelCustomComponent.h"

// Draws a text cell's label, opens its editor and lets a vertical drag change its number. The
// value, the cell's position and the right to edit are reached through the owner and its view,
// which can be null. A press runs startDrag, each move commits a value and reads it back, and the
// release runs endDrag. Calls into the owner may delete the label, so several handlers hold a
// SafePointer and stop once it is null. An open editor is registered with the view in editorShown
// and unregistered in editorAboutToBeHidden.
void BoxyLabel::BoxyLabelLookAndFeel::drawLabel(juce::Graphics &g, juce::Label &label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    // During editing the text is left to the editor, and only the ground and outline are drawn
    // here.
    if (!label.isBeingEdited()) {
        const juce::Font font(getLabelFont(label));
        g.setColour(label.findColour(juce::Label::textColourId).withAlpha(1.0f));
        g.setFont(font);
        const juce::Rectangle<int> area =
            getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // Allows as many lines as fit, at least one: an area 40 high with a font 13 high takes 3.
        g.drawFittedText(label.getText(), area, label.getJustificationType(),
                         juce::jmax(1, static_cast<int>(area.getHeight() / font.getHeight())),
                         label.getMinimumHorizontalScale());
        g.setColour(label.findColour(juce::Label::outlineColourId));
    } else if (label.isEnabled()) {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    g.drawRect(label.getLocalBounds());
}

BoxyLabel::BoxyLabel(LabelCustomComponent &cell) : juce::Label({}, {}), owner(cell)
{
    setLookAndFeel(&look.get());
}

BoxyLabel::~BoxyLabel()
{
    stopTimer();
    // Closed here while this class's overrides still run; from the base destructor they would no
    // longer be called.
    closeEditor();
    if (DataViewComponent *v = owner.getView()) v->clearEditingCell(&owner);
    if (savedCursor) setMouseCursor(*savedCursor);
    savedCursor.reset();
    // Detached before the base destructor runs, as a component must not keep a look and feel that
    // is going away.
    setLookAndFeel(nullptr);
}

void BoxyLabel::setDraggable(bool on, bool asFloat)
{
    draggable = on;
    floatDragging = asFloat;
}

// Chooses how much one pixel of drag changes a float, by where the press falls in the text. In
// "12.5" a press on the 1 or the 2 gives 1.0 and one on the point gives 0.1. Text without a point,
// or a press beyond the last character, gives 0.01.
double BoxyLabel::dragStepFor(const juce::String &text, float x, const juce::Font &font,
                              juce::BorderSize<int> border)
{
    const int point = text.lastIndexOfChar('.');
    if (point < 0) return 0.01;
    const float inset = float(border.getLeft() + border.getRight());
    if (x < inset) return 1.0;
    float right = inset;
    for (int j = 0; j < text.length(); ++j) {
        // right is the right edge of character j, with each width rounded up; the first edge past
        // x marks the character pressed.
        right += std::ceil(font.getStringWidthFloat(juce::String::charToString(text[j])));
        if (x >= right) continue;
        if (j < point) return 1.0;
        if (j == point) return 0.1;
        return 1.0 / (10.0 * (j - point));
    }
    return 0.01;
}

void BoxyLabel::openEditor()
{
    DataViewComponent *v = owner.getView();
    // Double-click and the accessibility press both come through here, so the view's rule on
    // editable cells is asked at each opening.
    if (isBeingEdited() || !isEnabled() || !v ||
        !v->cellIsEditable(owner.getSection(), owner.getRow(), owner.getColumnId()))
        return;
    showEditor();
}

void BoxyLabel::closeEditor()
{
    // False keeps what was typed: the label takes the text and, if it changed, textWasEdited hands
    // it to the cell.
    if (isBeingEdited()) hideEditor(false);
}

void BoxyLabel::mouseDown(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxyLabel> alive(this);
    owner.handleCellClick();
    // The click handler may have deleted this label, so no member may be touched before this
    // check.
    if (!alive) return;
    DataViewComponent *v = owner.getView();
    if (isEnabled() && v &&
        v->cellIsEditable(owner.getSection(), owner.getRow(), owner.getColumnId())) {
        if (draggable) startDrag(e);
        if (!alive) return;
        if (e.mods.isRightButtonDown()) owner.handleCellContextClick();
        if (!alive) return;
    }
    // Starts the wait for a hold, for cells that are not editable too. The callback comes later on
    // this same thread, so clearing released after the start is early enough.
    startTimer(200);
    released = false;
}

void BoxyLabel::startDrag(const juce::MouseEvent &e)
{
    DataViewComponent *v = owner.getView();
    if (!v) return;
    // Set only once a view is known, so a release without a begun change does not run endDrag.
    dragging = true;
    pressedAt = e.getScreenPosition();
    lastY = pressedAt.y;
    // Opened before any value is committed; cellEndChange in endDrag closes it, which makes the
    // whole drag one change.
    v->cellBeginChange(owner.getSection(), owner.getRow(), owner.getColumnId());
    if (floatDragging) {
        // Fixed at the press, so the step stays the same while the text changes under the drag.
        dragStep = dragStepFor(getText(), e.position.x, getFont(), getBorderSize());
        floatValue = v->cellGetFloat(owner.getSection(), owner.getRow(), owner.getColumnId());
    } else {
        intValue = v->cellGetInt(owner.getSection(), owner.getRow(), owner.getColumnId());
    }
    // Must be read before the cursor is hidden, or the hidden one would be restored at the end.
    savedCursor = getMouseCursor();
    setMouseCursor(juce::MouseCursor::NoCursor);
}

void BoxyLabel::mouseDrag(const juce::MouseEvent &e)
{
    DataViewComponent *v = owner.getView();
    if (!dragging || !v) return;
    const int y = e.getScreenY();
    // Screen y grows downwards, so moving up raises the value: from 300 to 296 is 4, which at a
    // step of 0.1 adds 0.4.
    const int delta = lastY - y;
    lastY = y;
    // Sideways moves commit nothing.
    if (delta == 0) return;
    juce::Component::SafePointer<BoxyLabel> alive(this);
    if (floatDragging) {
        floatValue += delta * dragStep;
        owner.commitText(juce::String(floatValue));
        // The commit can delete the label or take its view away, so both are checked again before
        // going on.
        if (!alive || !(v = owner.getView())) return;
        // Reads back what the cell now holds, so a value it limited or rounded is the base for the
        // next move.
        floatValue = v->cellGetFloat(owner.getSection(), owner.getRow(), owner.getColumnId());
    } else {
        intValue += delta;
        owner.commitText(juce::String(intValue));
        if (!alive || !(v = owner.getView())) return;
        intValue = v->cellGetInt(owner.getSection(), owner.getRow(), owner.getColumnId());
    }
    const juce::Point<int> at = e.getScreenPosition();
    const juce::Displays::Display *display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(at);
    if (!display) return;
    juce::Rectangle<int> area = display->userArea;
    // Leaves a margin of 10 pixels on each side, 1920 becoming 1900; a size below 21 becomes 0 and
    // not negative.
    const int w = area.getWidth() < 21 ? 0 : area.getWidth() - 20;
    const int h = area.getHeight() < 21 ? 0 : area.getHeight() - 20;
    area = juce::Rectangle<int>(area.getX() + 10, area.getY() + 10, w, h);
    if (!area.contains(at)) {
        juce::Desktop::setMousePosition(area.getCentre());
        // lastY must follow the jump, or it would count as dragging. With an area from 0 to 1080,
        // going from y 5 to the centre at 540 would otherwise subtract 535 steps.
        lastY = area.getCentreY();
    }
}

void BoxyLabel::endDrag()
{
    // Cleared before the pointer is put back, so a drag event caused by that move is ignored in
    // mouseDrag.
    dragging = false;
    juce::Desktop::setMousePosition(pressedAt);
    if (savedCursor) setMouseCursor(*savedCursor);
    savedCursor.reset();
    if (DataViewComponent *v = owner.getView())
        v->cellEndChange(owner.getSection(), owner.getRow(), owner.getColumnId());
}

void BoxyLabel::mouseUp(const juce::MouseEvent &)
{
    if (dragging) endDrag();
    // Tells timerCallback that the press ended before the hold time was up.
    released = true;
}

/* The toolkit's own double-click opening is bypassed, so the cell's rule holds for it too. */
void BoxyLabel::mouseDoubleClick(const juce::MouseEvent &e)
{
    if (isEditableOnDoubleClick() && !e.mods.isPopupMenu()) openEditor();
}

void BoxyLabel::paint(juce::Graphics &g)
{
    if (!owner.hasCustomPaint()) getLookAndFeel().drawLabel(g, *this);
}

void BoxyLabel::inputAttemptWhenModal()
{
    // The base handler can end the edit and commit its text, which may delete the label.
    juce::Component::SafePointer<BoxyLabel> alive(this);
    juce::Label::inputAttemptWhenModal();
    if (alive) owner.restartCreationTime();
}

void BoxyLabel::timerCallback()
{
    // Stopped at the first tick, so one press reports at most one hold. An open editor or an
    // earlier release means it was no hold.
    stopTimer();
    if (!isBeingEdited() && !released) owner.handleCellHold();
}

namespace {
/* The toolkit label's handler, but a press opens the editor only as the cell allows. */
class BoxyLabelAccessibility : public juce::AccessibilityHandler {
public:
    // The role and the actions are settled when the handler is made, from whether the label is
    // editable at that moment.
    explicit BoxyLabelAccessibility(BoxyLabel &l)
        : juce::AccessibilityHandler(
              l, l.isEditable() ? juce::AccessibilityRole::editableText : juce::AccessibilityRole::label,
              actionsFor(l), {std::make_unique<Value>(l)}),
          label(l)
    {
    }
    juce::String getTitle() const override { return label.getText(); }
    juce::String getHelp() const override { return label.getTooltip(); }
    juce::AccessibleState getCurrentState() const override
    {
        // Focus passes through to an open editor.
        return label.isBeingEdited() ? juce::AccessibleState() : AccessibilityHandler::getCurrentState();
    }

private:
    class Value : public juce::AccessibilityTextValueInterface {
    public:
        explicit Value(juce::Label &l) : label(l) {}
        // Assistive tools can read the text but not set it, so changes have to go through the
        // editor and the cell's own rule.
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return label.getText(); }
        void setValueAsString(const juce::String &) override {}

    private:
        juce::Label &label;
    };
    static juce::AccessibilityActions actionsFor(BoxyLabel &l)
    {
        // A label that is not editable offers no press action at all.
        if (!l.isEditable()) return {};
        return juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                                      [&l] { l.openEditor(); });
    }
    BoxyLabel &label;
};
}  // namespace

std::unique_ptr<juce::AccessibilityHandler> BoxyLabel::createAccessibilityHandler()
{
    return std::make_unique<BoxyLabelAccessibility>(*this);
}

juce::TextEditor *BoxyLabel::createEditorComponent()
{
    // Handed over as a raw pointer because the toolkit's label takes ownership of the editor
    // returned.
    auto *editor = new juce::TextEditor(getName());
    editor->applyFontToAllText(getFont());
    DataViewComponent *v = owner.getView();
    if (v)
        editor->setColour(juce::TextEditor::backgroundColourId,
                          v->getRowColour(owner.getSection(), owner.getRow() + 1, false));
    // A colour the theme lacks is the one set just before it, the row's for the first.
    juce::Colour previous = editor->findColour(juce::TextEditor::backgroundColourId);
    auto themed = [editor, &previous](int id, const char *name) {
        previous = jcolor_themecolour(name, previous);
        editor->setColour(id, previous);
    };
    themed(juce::TextEditor::textColourId, "toolbar_searchbar_text");
    themed(juce::TextEditor::highlightedTextColourId, "toolbar_searchbar_text");
    themed(juce::CaretComponent::caretColourId, "toolbar_searchbar_text");
    themed(juce::TextEditor::highlightColourId, "toolbar_searchbar_hilite");
    // Alpha 0 hides the outline whatever colour the theme gives.
    editor->setColour(juce::TextEditor::outlineColourId,
                      jcolor_themecolour("inspector_background", previous).withAlpha(0.0f));
    editor->applyColourToAllText(editor->findColour(juce::TextEditor::textColourId));
    // The view is asked for a filter only when the cell's options have this bit. An empty filter
    // leaves typing unrestricted; otherwise the editor owns the filter object and deletes it.
    if (v && (owner.getOptions() & labelcell_filter)) {
        const juce::String filter =
            v->cellGetFilterValue(owner.getSection(), owner.getRow(), owner.getColumnId());
        if (filter.isNotEmpty())
            editor->setInputFilter(new BoxyLabel::DisallowedCharactersInputFilter(filter), true);
    }
    return editor;
}

void BoxyLabel::editorShown(juce::TextEditor *editor)
{
    // Registered before the base handler runs, so the view already knows the editing cell when
    // that handler is called.
    if (DataViewComponent *v = owner.getView()) v->setEditingCell(&owner);
    juce::Label::editorShown(editor);
}

void BoxyLabel::editorAboutToBeHidden(juce::TextEditor *editor)
{
    // Pairs with setEditingCell in editorShown; the destructor clears it again in case the label
    // goes away first.
    if (DataViewComponent *v = owner.getView()) v->clearEditingCell(&owner);
    juce::Label::editorAboutToBeHidden(editor);
}

void BoxyLabel::textWasEdited()
{
    owner.labelTextChanged(this);
}
