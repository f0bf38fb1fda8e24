// SPDX-License-Identifier: GPL-3.0-or-later
/* The configuration file both sides read for the device name and the channel count, and the
   ReWire system's glue. The file is read as tokens; a new file is written beside it and linked
   into place, so an existing one is never overwritten and a half-written one never seen. */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rewire_channel/rewire_channel.h"

namespace rewire {

namespace {

constexpr size_t config_most = 2047;
constexpr size_t token_most = 255;

bool config_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Walks the text token by token; each goes to take(text, length).
template <class Take>
void each_token(const char *text, size_t length, Take take)
{
    size_t i = 0;
    bool in_quote = false;  // a quoted token cut at its 255th character goes on quoted
    while (i < length) {
        if (!in_quote) {
            while (i < length && config_blank(text[i])) ++i;
            if (i >= length) return;
            if (text[i] == '=') {
                take("=", 1);
                ++i;
                continue;
            }
            if (text[i] == '"') {
                in_quote = true;
                ++i;
            }
        }
        size_t from = i;
        if (in_quote) {
            while (i < length && text[i] != '"' && i - from < token_most) ++i;
            if (i >= length || text[i] == '"') {
                in_quote = false;
                take(text + from, i - from);
                if (i < length) ++i;  // the closing quote
                continue;
            }
        } else {
            while (i < length && !config_blank(text[i]) && text[i] != '=' && text[i] != '"' &&
                   i - from < token_most)
                ++i;
        }
        take(text + from, i - from);
    }
}

bool token_is(const char *token, size_t length, const char *word)
{
    return std::strlen(word) == length && std::memcmp(token, word, length) == 0;
}

}  // namespace

int32_t config_tokens(const char *text, size_t length, char (*out)[256], int32_t room)
{
    int32_t n = 0;
    each_token(text, length, [&](const char *t, size_t l) {
        if (n < room) {
            std::memcpy(out[n], t, l);
            out[n][l] = 0;
        }
        ++n;
    });
    return n;
}

void config_parse(const char *text, size_t length, rewire_config *config)
{
    if (!text || !config) return;
    struct Token {
        char text[256];
        size_t length;
    };
    // The three tokens last seen: a key, "=" and its value.
    Token seen[3] = {};
    int32_t count = 0;
    each_token(text, length, [&](const char *t, size_t l) {
        seen[0] = seen[1];
        seen[1] = seen[2];
        std::memcpy(seen[2].text, t, l);
        seen[2].text[l] = 0;
        seen[2].length = l;
        if (++count < 3 || !token_is(seen[1].text, seen[1].length, "=")) return;
        if (token_is(seen[0].text, seen[0].length, "name")) {
            std::memcpy(config->name, seen[2].text, seen[2].length + 1);
        } else if (token_is(seen[0].text, seen[0].length, "channels")) {
            int32_t n = 0;
            for (size_t k = 0; k < seen[2].length && n <= 255; ++k) {
                char c = seen[2].text[k];
                if (c < '0' || c > '9') break;
                n = n * 10 + (c - '0');
            }
            if (n >= 1 && n <= max_channels) config->channels = n;
        } else {
            return;
        }
        count = 0;  // a used setting is not the key of the next
    });
}

void config_defaults(rewire_config *config)
{
    std::snprintf(config->name, sizeof config->name, "Zol");
    config->channels = 16;
}

bool config_read(const char *path, rewire_config *config)
{
    if (!path || !config) return false;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[config_most + 1];
    size_t length = 0;
    while (length < config_most) {
        ssize_t got = ::read(fd, text + length, config_most - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += static_cast<size_t>(got);
    }
    ::close(fd);
    text[length] = 0;
    config_parse(text, length, config);
    return true;
}

bool config_write_new(const char *path, const rewire_config &config)
{
    if (!path || access(path, F_OK) == 0) return false;
    char text[320];
    int length = std::snprintf(text, sizeof text, "name=\"%s\"\r\nchannels=%d\r\n", config.name,
                               static_cast<int>(config.channels));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return false;
    char temporary[4096];
    if (std::snprintf(temporary, sizeof temporary, "%s.XXXXXX", path) >=
        static_cast<int>(sizeof temporary))
        return false;
    int fd = mkstemp(temporary);
    if (fd < 0) return false;
    bool ok = ::write(fd, text, static_cast<size_t>(length)) == length;
    ok = ::close(fd) == 0 && ok;
    // link refuses an existing name: a file another writer put there first stays.
    ok = ok && ::link(temporary, path) == 0;
    ::unlink(temporary);
    return ok;
}

namespace {

std::atomic<int32_t> system_opened {0};

}  // namespace

int32_t system_open()
{
    const char *declared = std::getenv("ZOL_REWIRE_SYSTEM");
    if (declared && std::strcmp(declared, "missing") == 0) return 9;
    if (declared && std::strcmp(declared, "absent") == 0) return 100;
    if (declared && std::strcmp(declared, "old") == 0) return 101;
    return system_opened.exchange(1) ? 6 : 1;
}

void system_close()
{
    system_opened.store(0);
}

}  // namespace rewire
