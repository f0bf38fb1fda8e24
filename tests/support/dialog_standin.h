// SPDX-License-Identifier: GPL-3.0-or-later
/* Answers the window layer's modal dialogs in place of a person while it lives: every question
   and text entry that reaches the hooks is recorded, and answered with the button or text the
   test chose. The hooks the library installed are put back after. Main thread. */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/dialog_hooks.h"

class DialogStandIn {
public:
    struct Asked {
        std::string title;
        std::string message;  // a text entry's offered text
        std::vector<std::string> buttons;
    };

    DialogStandIn() : question(dialog_hooks.sysdialog_modal), entry(dialog_hooks.jdialog_show)
    {
        current() = this;
        dialog_hooks.sysdialog_modal = &DialogStandIn::ask;
        dialog_hooks.jdialog_show = &DialogStandIn::enter;
    }
    ~DialogStandIn()
    {
        dialog_hooks.sysdialog_modal = question;
        dialog_hooks.jdialog_show = entry;
        current() = nullptr;
    }
    DialogStandIn(const DialogStandIn &) = delete;
    DialogStandIn &operator=(const DialogStandIn &) = delete;

    int32_t button = 0;       // what a question answers
    int32_t entered = 0;      // what a text entry answers: 1 for OK
    std::string text;         // the text it writes
    std::vector<Asked> asked; // in order

private:
    static DialogStandIn *&current()
    {
        static DialogStandIn *one = nullptr;
        return one;
    }
    static int32_t ask(const char *title, const char *message, const char *const *buttons,
                       int32_t count)
    {
        DialogStandIn *self = current();
        Asked a{title, message, {}};
        for (int32_t i = 0; i < count; ++i) a.buttons.emplace_back(buttons[i]);
        self->asked.push_back(a);
        return self->button;
    }
    static int32_t enter(const char *title, const char *text, char *out, size_t size)
    {
        DialogStandIn *self = current();
        self->asked.push_back(Asked{title, text, {}});
        // Written whatever the answer, unterminated when too long: the front must cope.
        std::strncpy(out, self->text.c_str(), size);
        return self->entered;
    }

    int32_t (*question)(const char *, const char *, const char *const *, int32_t);
    int32_t (*entry)(const char *, const char *, char *, size_t);
};
