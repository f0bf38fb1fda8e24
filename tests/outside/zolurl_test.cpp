// SPDX-License-Identifier: GPL-3.0-or-later
/* What the downloader fetches: https, and plain http only from the loopback addresses; any
   other scheme or host is refused before a connection is made. */
#include <gtest/gtest.h>

#include "outside/zolurl_internal.h"

namespace {
namespace zolurl_test {

TEST(ZolUrl, FetchesHttpsAndLoopbackHttpOnly)
{
    struct Case {
        const char *url;
        int32_t allowed;
    };
    const Case cases[] = {
        {"https://zol-runtime.org/p.zolzip", 1},
        {"http://127.0.0.1:8080/p.zolzip", 1},
        {"http://127.1.2.3/p", 1},
        {"http://localhost/p", 1},
        {"http://[::1]:9/p", 1},
        {"http://zol-runtime.org/p.zolzip", 0},
        {"http://10.0.0.1/p", 0},
        {"http://127.0.0.1.example.org/p", 0},
        {"ftp://127.0.0.1/p", 0},
        {"file:///etc/passwd", 0},
        {"not an address", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url ? c.url : "(null)");
        EXPECT_EQ(c.allowed, zolurl_allowed(c.url));
    }
}

}  // namespace zolurl_test
}  // namespace
