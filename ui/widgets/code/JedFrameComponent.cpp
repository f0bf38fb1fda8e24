// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor window's content and its status line (see JedFrameComponent.h). */
#include "ui/widgets/code/JedFrameComponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_atom.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_translation.h"

namespace {
namespace jedframe_local {

// Lays out the editor window and keeps its status line up to date. JedFrameComponent makes the
// text editor first, then the find bar and the status line, and registers the status line with the
// editor as mouse and change listener. The line's mouse handlers therefore receive events from two
// components and tell them apart by eventComponent. Caret moves by key arrive as change messages,
// those by mouse through mouseUp. The error status is not stored: it is asked of the live owner
// again for painting, hit testing and clicking.
juce::String translated(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

juce::Font status_font()
{
    t_symbol *family = nullptr;
    jfont_resolvefamily(fontname_default(), &family, nullptr);
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), 13.0f,
                      juce::Font::plain);
}

bool in_active_window(const juce::Component &c)
{
    const juce::TopLevelWindow *window = c.findParentComponentOfClass<juce::TopLevelWindow>();
    return window && window->isActiveWindow();
}

int text_width(const juce::Font &font, const juce::String &text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

}  // namespace jedframe_local
}  // namespace

JedLineComponent::JedLineComponent(t_object *object, JedTextEditor &editor)
    : owner(object), jedEditor(editor)
{
    caretLine = jedEditor.getCaretLine();
}

// Lines are counted from 0 inside and shown from 1, with -1 for unknown: a hover line of 0 and a
// caret line of 4 are shown as 1 and 5.
juce::String JedLineComponent::getLeftText() const
{
    using namespace jedframe_local;
    juce::String text;
    if (hoverLine != -1) text << translated("Cursor Line") << ": " << (hoverLine + 1) << "   ";
    if (caretLine != -1) text << translated("Insertion Point Line") << ": " << (caretLine + 1);
    return text;
}

juce::String JedLineComponent::getErrorStatus() const
{
    // The liveness test comes before zgetfn, which already reads the owner; zgetfn then keeps the
    // message from an owner without such a method.
    if (!owner || !liveobject_check(owner) || !zgetfn(owner, gensym("geterrorstatus"))) return {};
    char *status = nullptr;
    object_method(owner, gensym("geterrorstatus"), &status);
    return status ? juce::String::fromUTF8(status) : juce::String();
}

int JedLineComponent::statusWidth(const juce::String &status) const
{
    const int w = jedframe_local::text_width(jedframe_local::status_font(), status) + 15;
    return w > getWidth() / 2 ? getWidth() : w;
}

bool JedLineComponent::onStatusLink(const juce::MouseEvent &e) const
{
    const juce::String status = getErrorStatus();
    return status.contains("line") && e.x > getWidth() - statusWidth(status);
}

void JedLineComponent::paint(juce::Graphics &g)
{
    using namespace jedframe_local;
    g.fillAll(jcolor_themecolour(in_active_window(*this) ? "toolbar_background_active"
                                                         : "toolbar_background_inactive",
                                 juce::Colour()));
    g.setColour(jcolor_themecolour("jed_linenumber_text", juce::Colour()));
    juce::Font font = status_font();
    g.setFont(font);
    const juce::String left = getLeftText();
    if (left.isNotEmpty())
        g.drawText(left, 10, 0, text_width(font, left) + 5, getHeight(),
                   juce::Justification::centredLeft, true);
    const juce::String status = getErrorStatus();
    if (status.isEmpty()) return;
    const int w = statusWidth(status);
    // Set after the left text is drawn, so the underline touches the status alone, while the mouse
    // is over its link.
    font.setUnderline(overStatusLink);
    g.setFont(font);
    g.drawText(status, getWidth() - w, 0, w - 15, getHeight(), juce::Justification::centredRight,
               true);
}

void JedLineComponent::mouseMove(const juce::MouseEvent &e)
{
    JedCodeEditorComponent &editor = jedEditor.getEditor();
    if (e.eventComponent == &editor) {
        const juce::MouseEvent local = e.getEventRelativeTo(&editor);
        const int line = editor.getPositionAt(local.x, local.y).getLineNumber();
        if (line != hoverLine) {
            hoverLine = line;
            repaint();
        }
        return;
    }
    // From here the event is the line's own, so e.x is in its coordinates, as onStatusLink needs.
    const bool over = onStatusLink(e);
    if (over != overStatusLink) {
        overStatusLink = over;
        repaint();
    }
    setMouseCursor(overStatusLink ? juce::MouseCursor::PointingHandCursor
                                  : juce::MouseCursor::NormalCursor);
}

// Leaving either the editor or the line ends up here; both states are dropped whichever it was.
void JedLineComponent::mouseExit(const juce::MouseEvent &)
{
    if (overStatusLink) {
        overStatusLink = false;
        repaint();
    }
    if (hoverLine != -1) {
        hoverLine = -1;
        repaint();
    }
}

void JedLineComponent::mouseUp(const juce::MouseEvent &e)
{
    if (e.eventComponent == &jedEditor.getEditor()) {
        if (updateCaretLine()) repaint();
        return;
    }
    if (!onStatusLink(e)) return;
    const juce::String status = getErrorStatus();
    const int at = status.indexOf("line");
    const juce::String digits = status.substring(at + 5).initialSectionContainingOnly("0123456789");
    if (digits.isEmpty() || !owner || !liveobject_check(owner)) return;
    t_atom line;
    atom_setlong(&line, digits.getLargeIntValue());
    object_method_typed(owner, gensym("selectline"), 1, &line, nullptr);
}

bool JedLineComponent::updateCaretLine()
{
    const int line = jedEditor.getCaretLine();
    if (line == caretLine) return false;
    caretLine = line;
    return true;
}

void JedLineComponent::changeListenerCallback(juce::ChangeBroadcaster *)
{
    if (updateCaretLine()) repaint();
}

JedFrameComponent::JedFrameComponent(t_object *object) : owner(object)
{
    jedEditor = std::make_unique<JedTextEditor>(owner);
    findBar = std::make_unique<FindComponent>(false);
    findBar->setTarget(owner);
    addAndMakeVisible(jedEditor->getAnnotationComponent());
    addChildComponent(*findBar);
    lineComponent = std::make_unique<JedLineComponent>(owner, *jedEditor);
    addAndMakeVisible(*lineComponent);
    jedEditor->getEditor().addMouseListener(lineComponent.get(), false);
    jedEditor->getEditor().addChangeListener(lineComponent.get());
    resized();
}

// The listeners go first, while both ends exist; the line holds a reference to the text editor, so
// the editor is freed last.
JedFrameComponent::~JedFrameComponent()
{
    jedEditor->getEditor().removeAllChangeListeners();
    jedEditor->getEditor().removeMouseListener(lineComponent.get());
    lineComponent.reset();
    findBar.reset();
    jedEditor.reset();
}

void JedFrameComponent::showFindBar(bool show)
{
    findBar->setVisible(show);
    resized();
}

// A hidden find bar takes no height, so the editor moves up into its place. At height 300 with the
// bar hidden the editor gets 280 and the line the last 20; below 20 the editor's height is held at
// 0.
void JedFrameComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int barHeight = findBar->isVisible() ? FindComponent::barHeight : 0;
    findBar->setBounds(0, 0, w, barHeight);
    jedEditor->getAnnotationComponent().setBounds(
        0, barHeight, w, std::max(0, h - barHeight - JedLineComponent::lineHeight));
    lineComponent->setBounds(0, h - JedLineComponent::lineHeight, w, JedLineComponent::lineHeight);
}
