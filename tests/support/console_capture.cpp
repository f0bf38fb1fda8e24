// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/console_capture.h"

#include <algorithm>

#include "kernel/object/console/post_internal.h"

// Points the console and debugger-output hooks at static functions, with this instance as their
// context, and appends what they receive to two lists. One mutex covers both lists, and readers
// return copies or counts made under it, so a line posted meanwhile cannot disturb a result.
ConsoleCapture::ConsoleCapture()
{
    console_sethook(&ConsoleCapture::onLine, this);
    debugout_sethook(&ConsoleCapture::onDebug, this);
}

ConsoleCapture::~ConsoleCapture()
{
    // Null replaces whatever hook is set, with no earlier one put back, hence one capture at a
    // time.
    console_sethook(nullptr, nullptr);
    debugout_sethook(nullptr, nullptr);
}

void ConsoleCapture::onLine(void *context, t_object *source, int32_t kind, int32_t flags,
                            const char *text)
{
    auto *self = static_cast<ConsoleCapture *>(context);
    std::scoped_lock guard(self->lock);
    // The text is copied, but source stays a bare pointer that doesn't keep the object alive.
    self->captured.push_back({source, kind, text, flags});
}

void ConsoleCapture::onDebug(void *context, const char *text)
{
    auto *self = static_cast<ConsoleCapture *>(context);
    std::scoped_lock guard(self->lock);
    self->debug.emplace_back(text);
}

std::vector<CapturedLine> ConsoleCapture::lines() const
{
    std::scoped_lock guard(lock);
    return captured;
}

std::string ConsoleCapture::joined() const
{
    std::scoped_lock guard(lock);
    std::string all;
    // Lines "a" and "b" give "a\nb\n"; no lines give an empty string.
    for (const CapturedLine &line : captured) all += line.text + "\n";
    return all;
}

std::vector<std::string> ConsoleCapture::debugTexts() const
{
    std::scoped_lock guard(lock);
    return debug;
}

size_t ConsoleCapture::count(const std::string &text) const
{
    std::scoped_lock guard(lock);
    // Whole texts are compared, so "ab" does not count towards "a".
    return std::count_if(captured.begin(), captured.end(),
                         [&](const CapturedLine &line) { return line.text == text; });
}

size_t ConsoleCapture::debugCount(const std::string &text) const
{
    std::scoped_lock guard(lock);
    return std::count(debug.begin(), debug.end(), text);
}

void ConsoleCapture::clear()
{
    std::scoped_lock guard(lock);
    captured.clear();
    debug.clear();
}
