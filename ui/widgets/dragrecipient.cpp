// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/dragrecipient.h"

#include "kernel/object/liveobject.h"
#include "zol_atom.h"

namespace {

struct Current {
    t_object *drag = nullptr;
    juce::var description;
};

Current &current()
{
    static Current c;
    return c;
}

// To the recipient's own handler, when it has one; atoms: drag, context, flags, x, y.
void sendToRecipient(t_object *recipient, t_symbol *message, t_object *drag, t_object *context,
                     juce::Component *, double x, double y)
{
    if (!recipient || !liveobject_check(recipient) || !zgetfn(recipient, message))
        return;
    t_atom av[5];
    atom_setobj(&av[0], drag);
    atom_setobj(&av[1], context);
    atom_setlong(&av[2], 0);
    atom_setfloat(&av[3], x);
    atom_setfloat(&av[4], y);
    t_atom rv;
    object_method_typed(recipient, message, 5, av, &rv);
}

void sendFiles(t_object *recipient, t_object *context, const juce::StringArray &files, double x,
               double y)
{
    t_symbol *message = gensym("dropfiles");
    if (!recipient || !liveobject_check(recipient) || !zgetfn(recipient, message))
        return;
    std::vector<t_atom> av(size_t(files.size()) + 3);
    atom_setobj(&av[0], context);
    atom_setfloat(&av[1], x);
    atom_setfloat(&av[2], y);
    for (int i = 0; i < files.size(); ++i)
        atom_setsym(&av[size_t(i) + 3], gensym(files[i].toRawUTF8()));
    t_atom rv;
    object_method_typed(recipient, message, int32_t(av.size()), av.data(), &rv);
}

}  // namespace

DragRecipient::Deliver DragRecipient::deliver = sendToRecipient;
DragRecipient::DeliverFiles DragRecipient::deliverFiles = sendFiles;

void jdrag_setcurrent(t_object *drag, const juce::var &description)
{
    current().drag = drag;
    current().description = drag ? description : juce::var();
}

t_object *jdrag_fromdescription(const juce::var &description)
{
    const Current &c = current();
    if (!c.drag || !liveobject_check(c.drag)) return nullptr;
    if (description.isVoid() || !(description == c.description)) return nullptr;
    return c.drag;
}

bool jdrag_matchdragrole(t_object *drag, t_symbol *role)
{
    if (!drag || !liveobject_check(drag) || !zgetfn(drag, gensym("matchdragrole")))
        return false;
    return object_method(drag, gensym("matchdragrole"), role) != nullptr;
}

void DragRecipient::itemDragEnter(const SourceDetails &details)
{
    itemDragMove(details);
}

void DragRecipient::itemDragMove(const SourceDetails &details)
{
    juce::Point<int> p = details.localPosition;
    adjustDropPosition(details, p);
    lastAdjusted = p;
}

void DragRecipient::dropToRecipient(const SourceDetails &details)
{
    t_object *drag = jdrag_fromdescription(details.description);
    const auto p = details.localPosition.toDouble();
    deliver(recipientObject(), gensym(drag ? "dragdrop" : "dragfail"), drag, recipientContext(),
            details.sourceComponent.get(), p.x, p.y);
}

void DragRecipient::dropFilesToRecipient(const juce::StringArray &files, double x, double y)
{
    deliverFiles(recipientObject(), recipientContext(), files, x, y);
}
