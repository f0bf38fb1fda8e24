// SPDX-License-Identifier: GPL-3.0-or-later
/* Records console lines and debugger-output texts while it lives, so tests can assert on the
   exact texts the runtime posts. One at a time. */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "zol_object.h"

struct CapturedLine {
    t_object *source;
    int32_t kind;  /* POST_KIND_ */
    std::string text;
    int32_t flags; /* display flags */
};

class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    std::vector<CapturedLine> lines() const;
    std::vector<std::string> debugTexts() const;
    /* Every console line, one a line: what a failed "nothing posted" check shows. */
    std::string joined() const;
    /* Number of console lines whose text equals text. */
    size_t count(const std::string &text) const;
    /* Number of debugger-output texts that equal text. */
    size_t debugCount(const std::string &text) const;
    void clear();

private:
    static void onLine(void *context, t_object *source, int32_t kind, int32_t flags,
                       const char *text);
    static void onDebug(void *context, const char *text);
    mutable std::mutex lock;
    std::vector<CapturedLine> captured;
    std::vector<std::string> debug;
};
