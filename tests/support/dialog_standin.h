// SPDX-License-Identifier: GPL-3.0-or-later
/* Answers the window layer's modal dialogs in place of a person while it lives: every question
   and text entry that reaches the hooks is recorded, and answered with the button or text the
   test chose. The hooks the library installed are put back after. Main thread. */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/hooks/dialog_hooks.h"

class DialogStandIn {
public:
    struct Asked {
        std::string title;    // a text entry's
        std::string message;  // an alert's message; a text entry's offered text
        std::string explanation;
        std::vector<std::string> buttons;  // an alert's shown labels, in order
        std::vector<std::string> labels;   // all three of an alert's labels, empty ones too
        void *parent = nullptr;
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
    static int32_t ask(void *parent, const char *message, const char *explanation,
                       const char *const *labels)
    {
        DialogStandIn *self = current();
        Asked a{"", message, explanation, {}, {}, parent};
        for (int32_t i = 0; i < 3; ++i) {
            a.labels.emplace_back(labels[i]);
            if (labels[i][0]) a.buttons.emplace_back(labels[i]);
        }
        self->asked.push_back(a);
        return self->button;
    }
    static int32_t enter(const char *title, const char *text, char *out, size_t size)
    {
        DialogStandIn *self = current();
        self->asked.push_back(Asked{title, text, "", {}, {}, nullptr});
        // Written whatever the answer, unterminated when too long: the front must cope.
        std::strncpy(out, self->text.c_str(), size);
        return self->entered;
    }

    int32_t (*question)(void *, const char *, const char *, const char *const *);
    int32_t (*entry)(const char *, const char *, char *, size_t);
};
