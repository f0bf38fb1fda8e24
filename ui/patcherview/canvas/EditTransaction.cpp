// SPDX-License-Identifier: GPL-3.0-or-later
/* The scoped edit step: opens through the controller's calls and closes with its
   "endtransaction" message, the one place the canvas ends a step. Main thread. */
#include "ui/patcherview/canvas/EditTransaction.h"

#include <utility>

#include "patcher/document/editing/jpatchercontroller_calls.h"

EditTransaction::EditTransaction(t_object *c, const char *key)
{
    // The controller is kept only when the call reports a step opened, so a refused one is never
    // closed by the destructor.
    if (c && jpatchercontroller_begintransaction_key_ifnotreplaying(c, key)) controller = c;
}

EditTransaction EditTransaction::forCommand(t_object *c, const char *command)
{
    EditTransaction made;
    if (!c) return made;
    // No answer is read here, unlike in the keyed constructor: with a controller, the step always
    // counts as open.
    jpatchercontroller_begintransaction_command(c, command);
    made.controller = c;
    return made;
}

EditTransaction::~EditTransaction()
{
    close();
}

// The source is left null, so its destructor does not end the same step a second time.
EditTransaction::EditTransaction(EditTransaction &&other) noexcept
    : controller(std::exchange(other.controller, nullptr))
{
}

EditTransaction &EditTransaction::operator=(EditTransaction &&other) noexcept
{
    if (this != &other) {
        // The step held so far ends before the other's is taken over. Without the self test,
        // assigning an object to itself would close its own step.
        close();
        controller = std::exchange(other.controller, nullptr);
    }
    return *this;
}

void EditTransaction::rename(const char *key)
{
    if (controller) jpatchercontroller_renametransaction(controller, key);
}

void EditTransaction::cancel(bool undoRecorded)
{
    // Cleared before the message goes out, so the destructor sends no "endtransaction" after a
    // cancel.
    t_object *c = std::exchange(controller, nullptr);
    if (c)
        object_method(c, gensym("canceltransaction"),
                      reinterpret_cast<void *>(t_ptr_int(undoRecorded ? 1 : 0)));
}

void EditTransaction::close()
{
    // Emptying the member first makes a second close, or the destructor after an explicit one, do
    // nothing, even if the message leads back here.
    t_object *c = std::exchange(controller, nullptr);
    if (c) object_method(c, gensym("endtransaction"));
}
