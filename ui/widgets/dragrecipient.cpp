// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/dragrecipient.h"

#include <string>
#include <vector>

#include "patcher/document/drag/jdrag.h"
#include "zol_jdisplay.h"
#include "zol_windows.h"

namespace {

// Turns the toolkit's drag callbacks for items, files and text into messages to one recipient
// object. Item drags find their drag object through the description, files through fileDrag(), and
// text is wrapped in SourceDetails and passed to the item handlers. The interest tests clear and
// refill the drag's actions, and the enter and drop handlers then act on how many there are.
// Messages leave through the replaceable send hook, and a timer repeats the move when entering
// found no actions.
t_ptr_int sendToRecipient(t_object *recipient, t_symbol *message, t_object *drag, t_object *view,
                          void *third, int x, int y, int32_t *flag)
{
    // A recipient with no method for the message counts as answering 0, so a caller can send an
    // optional message such as couldacceptdrag without asking first.
    if (!recipient || !zgetfn(recipient, message)) return 0;
    auto word = [](int v) { return reinterpret_cast<void *>(t_ptr_int(v)); };
    return reinterpret_cast<t_ptr_int>(
        object_method(recipient, message, drag, view, third, word(x), word(y), flag));
}

// A drop's third word: the modifiers held as it lands.
void *modifiers()
{
    return reinterpret_cast<void *>(t_ptr_int(jkeyboard_getcurrentmodifiers()));
}

namespace dragrecipient_local {
bool answers(t_object *recipient, const char *message)
{
    return recipient && zgetfn(recipient, gensym(message));
}
}  // namespace dragrecipient_local

}  // namespace

DragRecipient::Seams &DragRecipient::seams()
{
    // Built on first use and returned by reference, so a new value written to send takes effect
    // from the next message.
    static Seams table{sendToRecipient};
    return table;
}

namespace {

t_ptr_int send(t_object *recipient, t_symbol *message, t_object *drag, t_object *view,
               void *word, int x, int y, int32_t *flag)
{
    return DragRecipient::seams().send(recipient, message, drag, view, word, x, y, flag);
}

}  // namespace

DragRecipient::~DragRecipient()
{
    // timerCallback() reaches virtual methods of the derived class, which is already destroyed
    // here, so no tick may come after this point.
    stopTimer();
}

void DragRecipient::raiseFirstCaptionedWindow()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i) {
        juce::TopLevelWindow *w = juce::TopLevelWindow::getTopLevelWindow(i);
        if (!w || !w->isOnDesktop() || !w->isVisible()) continue;
        auto *captioned = dynamic_cast<juce::DocumentWindow *>(w);
        // getTitleBarHeight() gives 0 for a native title bar, so that case has to be asked for
        // separately.
        if (!captioned || (captioned->getTitleBarHeight() <= 0 && !w->isUsingNativeTitleBar()))
            continue;
        w->toFront(true);
        return;
    }
}

t_object *DragRecipient::dragOf(const juce::var &description)
{
    if (!description.isString()) return nullptr;
    return jdrag_frompointerstring(description.toString().toRawUTF8());
}

bool DragRecipient::isInterestedInDragSource(const SourceDetails &details)
{
    t_object *to = recipient();
    t_object *drag = to ? dragOf(details.description) : nullptr;
    // Tested before the actions are cleared, so a recipient without an acceptsdrag method leaves
    // the drag's present offers alone.
    if (!drag || !dragrecipient_local::answers(to, "acceptsdrag")) return false;
    t_object *view = getRecipientView();
    // itemDropped() chooses between dragdrop and dragfail by the action count alone, so offers
    // left by another recipient must not be counted as this one's.
    jdrag_clearactions(drag);
    if (send(to, gensym("acceptsdrag"), drag, view, nullptr, 0, 0, nullptr)) return true;
    // A yes here keeps the component a target although it may have no actions yet; itemDragEnter()
    // then starts the poll, and a later dragmove can ask for offers again through its flag.
    return send(to, gensym("couldacceptdrag"), drag, view, nullptr, 0, 0, nullptr) != 0;
}

void DragRecipient::startPoll(t_object *drag, juce::Component *source)
{
    pollDrag = drag;
    // A source deleted between ticks reads as null through this safe pointer. The drag is held as
    // a raw pointer, so each tick checks it with jdrag_isvalid() first.
    pollSource = source;
    startTimer(500);
}

void DragRecipient::itemDragEnter(const SourceDetails &details)
{
    t_object *drag = dragOf(details.description);
    if (!recipient() || !drag) return;
    const auto at = recipientPoint(drag, details.localPosition);
    send(recipient(), gensym("dragenter"), drag, getRecipientView(),
         details.sourceComponent.get(), at.x, at.y, nullptr);
    // Counted after dragenter has been sent, so actions added while handling that message prevent
    // the poll.
    if (jdrag_actioncount(drag) == 0) startPoll(drag, details.sourceComponent.get());
}

void DragRecipient::sendDragMove(t_object *drag, juce::Component *source, juce::Point<int> at)
{
    int32_t flag = 0;
    t_object *view = getRecipientView();
    send(recipient(), gensym("dragmove"), drag, view, source, at.x, at.y, &flag);
    if (!flag) return;
    // Cleared first, so that the repeated acceptsdrag replaces the earlier offers and does not add
    // to them.
    jdrag_clearactions(drag);
    send(recipient(), gensym("acceptsdrag"), drag, view, nullptr, 0, 0, nullptr);
}

void DragRecipient::itemDragMove(const SourceDetails &details)
{
    t_object *drag = dragOf(details.description);
    if (!recipient() || !drag) return;
    sendDragMove(drag, details.sourceComponent.get(),
                 recipientPoint(drag, details.localPosition));
}

void DragRecipient::itemDragExit(const SourceDetails &details)
{
    // Stopped before the early return, so a description that no longer names a live drag object
    // cannot leave the poll running.
    stopTimer();
    t_object *drag = dragOf(details.description);
    if (!recipient() || !drag) return;
    send(recipient(), gensym("dragexit"), drag, getRecipientView(),
         details.sourceComponent.get(), 0, 0, nullptr);
    // What the recipient showed about the drag goes with it.
    jclue_settext(-1, "", "");
}

void DragRecipient::itemDropped(const SourceDetails &details)
{
    stopTimer();
    t_object *drag = dragOf(details.description);
    if (!recipient() || !drag) return;
    t_object *view = getRecipientView();
    if (jdrag_actioncount(drag) == 0) {
        send(recipient(), gensym("dragfail"), drag, view, nullptr, 0, 0, nullptr);
        return;
    }
    const auto at = recipientPoint(drag, details.localPosition);
    if (dragComponent) {
        // The message carries the recipient's own point while the drag keeps the screen point:
        // with the component at (200, 100) on the screen, a drop at (10, 20) stores (210, 120).
        const auto screen = dragComponent->localPointToGlobal(details.localPosition);
        jdrag_setglobalcoords(drag, screen.x, screen.y);
    }
    send(recipient(), gensym("dragdrop"), drag, view, modifiers(), at.x, at.y, nullptr);
}

void DragRecipient::timerCallback()
{
    if (!pollDrag || !jdrag_isvalid(pollDrag) || !recipient()) {
        stopTimer();
        return;
    }
    auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt();
    // The enter and move callbacks give points relative to the component, so the screen position
    // is brought into the same space before recipientPoint() sees it.
    if (dragComponent) mouse = dragComponent->getLocalPoint(nullptr, mouse);
    sendDragMove(pollDrag, pollSource.getComponent(), recipientPoint(pollDrag, mouse));
}

// The drag object of the files, its items made once per file list.
t_object *DragRecipient::fileDrag(const juce::StringArray &files)
{
    std::vector<std::string> paths;
    for (const auto &f : files) paths.push_back(f.toStdString());
    std::vector<const char *> pointers;
    // Taken in a second pass, once paths has stopped growing: a reallocation during the first
    // could move the strings and leave earlier pointers dangling.
    for (const auto &p : paths) pointers.push_back(p.c_str());
    int32_t isnew = 0;
    t_object *drag = jdrag_forfiles(pointers.data(), int32_t(pointers.size()), &isnew);
    // Every file callback comes through here, so without the isnew test each move would append the
    // same paths again.
    if (drag && isnew)
        for (const auto &p : paths) jdrag_addfileitem(drag, p.c_str());
    return drag;
}

bool DragRecipient::isInterestedInFileDrag(const juce::StringArray &files)
{
    t_object *to = recipient();
    if (!to) return false;
    t_object *view = getRecipientView();
    t_object *drag = fileDrag(files);
    if (!drag || !dragrecipient_local::answers(to, "acceptsdrag")) return false;
    // Offers of an earlier recipient stay when this one refuses.
    const t_atom_long before = jdrag_actioncount(drag);
    std::vector<t_symbol *> messages;
    // Kept as copies, so the descriptions do not depend on the actions that are cleared below.
    std::vector<std::string> texts;
    std::vector<t_object *> targets;
    std::vector<void *> data;
    std::vector<int32_t> peritem;
    for (t_atom_long i = 0; i < before; ++i) {
        messages.push_back(jdrag_actionmessage(drag, i));
        texts.push_back(jdrag_actiondescription(drag, i));
        targets.push_back(jdrag_actiontarget(drag, i));
        data.push_back(jdrag_actiondata(drag, i));
        peritem.push_back(jdrag_actionperitem(drag, i));
    }
    jdrag_clearactions(drag);
    t_ptr_int answer = send(to, gensym("acceptsdrag"), drag, view, nullptr, 0, 0, nullptr);
    if (!answer) answer = send(to, gensym("couldacceptdrag"), drag, view, nullptr, 0, 0, nullptr);
    if (!answer) {
        // A recipient may add actions and still answer 0, so these are cleared before the five
        // lists, read index by index, put the earlier offers back in their old order.
        jdrag_clearactions(drag);
        for (size_t i = 0; i < messages.size(); ++i)
            jdrag_add_flagged(drag, targets[i], messages[i], texts[i].c_str(), data[i],
                              peritem[i]);
    }
    return answer != 0;
}

void DragRecipient::fileDragEnter(const juce::StringArray &files, int x, int y)
{
    t_object *drag = fileDrag(files);
    if (!recipient() || !drag) return;
    const auto at = recipientPoint(drag, {x, y});
    send(recipient(), gensym("dragenter"), drag, getRecipientView(), nullptr, at.x, at.y,
         nullptr);
    if (jdrag_actioncount(drag) == 0) startPoll(drag, nullptr);
}

void DragRecipient::fileDragMove(const juce::StringArray &files, int x, int y)
{
    t_object *drag = fileDrag(files);
    if (!recipient() || !drag) return;
    sendDragMove(drag, nullptr, recipientPoint(drag, {x, y}));
}

void DragRecipient::fileDragExit(const juce::StringArray &files)
{
    stopTimer();
    t_object *drag = fileDrag(files);
    if (!recipient() || !drag) return;
    send(recipient(), gensym("dragexit"), drag, getRecipientView(), nullptr, 0, 0, nullptr);
    jclue_settext(-1, "", "");
}

void DragRecipient::filesDropped(const juce::StringArray &files, int x, int y)
{
    stopTimer();
    t_object *drag = fileDrag(files);
    if (!recipient() || !drag) return;
    t_object *view = getRecipientView();
    if (jdrag_actioncount(drag) == 0) {
        send(recipient(), gensym("dragfail"), drag, view, nullptr, 0, 0, nullptr);
        return;
    }
    juce::Point<int> screen(x, y);
    if (dragComponent) screen = dragComponent->localPointToGlobal(screen);
    jdrag_setglobalcoords(drag, screen.x, screen.y);
    // Done before dragdrop, so that each item's name has been dealt with by the time the recipient
    // handles the drop.
    for (t_atom_long i = 0; i < jdrag_itemcount(drag); ++i)
        filedrag_conformname(jdrag_getobject(drag, i));
    const auto at = recipientPoint(drag, {x, y});
    send(recipient(), gensym("dragdrop"), drag, view, modifiers(), at.x, at.y, nullptr);
    // After dragdrop the exit path runs as well: the recipient gets dragexit and the clue text is
    // emptied.
    fileDragExit(files);
}

namespace {

juce::DragAndDropTarget::SourceDetails textDetails(const juce::String &text, int x, int y)
{
    const char *description = jdrag_fromtext(text.toRawUTF8());
    // A text drag has no source component, so its enter, move and exit messages carry null as the
    // third word.
    return {juce::var(juce::String(description ? description : "")), nullptr, {x, y}};
}

}  // namespace

bool DragRecipient::isInterestedInTextDrag(const juce::String &text)
{
    // The interest test reads only the description, so the position can be (0, 0).
    return isInterestedInDragSource(textDetails(text, 0, 0));
}

void DragRecipient::textDragEnter(const juce::String &text, int x, int y)
{
    itemDragEnter(textDetails(text, x, y));
}

void DragRecipient::textDragMove(const juce::String &text, int x, int y)
{
    itemDragMove(textDetails(text, x, y));
}

void DragRecipient::textDragExit(const juce::String &text)
{
    itemDragExit(textDetails(text, 0, 0));
}

void DragRecipient::textDropped(const juce::String &text, int x, int y)
{
    itemDropped(textDetails(text, x, y));
}
