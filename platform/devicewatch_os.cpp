// SPDX-License-Identifier: GPL-3.0-or-later
/* Device nodes coming and going, through inotify. */
#include "platform/devicewatch_os.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

// Wraps an inotify descriptor whose drained events are reduced to a count, without saying which
// entries changed.
int32_t devicewatch_os_open(const char *folder) noexcept
{
    if (!folder) return -1;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    if (inotify_add_watch(fd, folder, IN_CREATE | IN_DELETE) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int32_t devicewatch_os_drain(int32_t descriptor) noexcept
{
    if (descriptor < 0) return 0;
    alignas(inotify_event) char buffer[4096];
    int32_t changes = 0;
    for (;;) {
        const ssize_t n = read(descriptor, buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN: drained
        // Records vary in length: a fixed header, then event.len bytes of name, so each step adds
        // both.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            // An overflow means events were lost; counting it makes the result nonzero, so the
            // caller still learns that something changed.
            if (event.mask & (IN_CREATE | IN_DELETE | IN_Q_OVERFLOW)) ++changes;
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event.len);
        }
    }
    return changes;
}

void devicewatch_os_close(int32_t descriptor) noexcept
{
    if (descriptor >= 0) close(descriptor);
}
