// SPDX-License-Identifier: GPL-3.0-or-later
/* Compressed patcher text: JSON deflated with zlib (level 9, window 15, memory level 8), the
   bytes written as "count.text" in the kernel's 64-character alphabet through JUCE's memory
   block, cut into lines of 60 between the begin and end markers. Reading takes only the
   alphabet's characters after the begin marker, checks the size field against them and
   inflates with a bound on the result, so a pasted text can neither overrun nor exhaust. */
#include "kernel/data/encoding/compression_internal.h"
#include "zol_compression.h"

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include <juce_core/juce_core.h>

#include "zol_post.h"

namespace {

constexpr std::string_view begin_marker = "----------begin_zol5_patcher----------";
constexpr std::string_view end_marker = "-----------end_zol5_patcher-----------";
constexpr size_t marker_length = 38;
static_assert(begin_marker.size() == marker_length && end_marker.size() == marker_length);
constexpr size_t line_width = 60;
constexpr size_t grow_step = 32768;
constexpr size_t min_room = 1024;

std::atomic<size_t> max_inflated{COMPRESSION_MAX_INFLATED};

bool payload_char(char c)
{
    return c == '+' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

bool put_text(t_handle out, const std::string &text)
{
    if (!out || sysmem_resizehandle(out, text.size() + 1) != ZOL_ERR_NONE) return false;
    std::memcpy(*out, text.c_str(), text.size() + 1);
    return true;
}

/* zlib stream of the text; false when zlib fails (it only does without memory). */
bool deflate_text(const char *text, size_t length, juce::MemoryBlock &packed)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    packed.setSize(deflateBound(&z, static_cast<uLong>(length)));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text));
    z.avail_in = static_cast<uInt>(length);
    z.next_out = static_cast<Bytef *>(packed.getData());
    z.avail_out = static_cast<uInt>(packed.getSize());
    int rc = deflate(&z, Z_FINISH);
    packed.setSize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

/* "count.text" of the compressed text, or "" when compressing failed. */
std::string make_payload(const char *text, size_t length)
{
    juce::MemoryBlock packed;
    if (length > 0xffffffffu || !deflate_text(text ? text : "", text ? length : 0, packed)) {
        return {};
    }
    return packed.toBase64Encoding().toStdString();
}

void empty_result(t_handle out)
{
    put_text(out, std::string());
}

t_zol_err refuse(t_handle out, const char *why)
{
    error("compression: %s", why);
    empty_result(out);
    return ZOL_ERR_GENERIC;
}

/* Inflates packed into out, never past the bound; 0, or -1 with the reason posted. */
t_zol_err inflate_into(const juce::MemoryBlock &packed, t_handle out)
{
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) return refuse(out, "out of memory");
    std::string result;
    result.resize(grow_step);
    z.next_in = static_cast<Bytef *>(const_cast<void *>(packed.getData()));
    z.avail_in = static_cast<uInt>(packed.getSize());
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (result.size() - z.total_out < min_room) {
            if (result.size() >= max_inflated.load()) break;
            result.resize(result.size() + grow_step);
        }
        z.next_out = reinterpret_cast<Bytef *>(result.data()) + z.total_out;
        z.avail_out = static_cast<uInt>(result.size() - z.total_out);
        rc = inflate(&z, Z_NO_FLUSH);
    }
    size_t produced = z.total_out;
    inflateEnd(&z);
    if (rc == Z_OK) return refuse(out, "decompressed text too large");
    if (rc != Z_STREAM_END) return refuse(out, "corrupt compressed data");
    if (produced > max_inflated.load()) return refuse(out, "decompressed text too large");
    result.resize(produced);
    return put_text(out, result) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

/* Decodes "count.text" (only alphabet characters in it) and inflates it into out. */
t_zol_err decode_payload(const std::string &payload, t_handle out)
{
    size_t dot = payload.find('.');
    if (dot == 0 || dot == std::string::npos || dot > 10) {
        return refuse(out, "missing size field");
    }
    uint64_t count = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (payload[i] < '0' || payload[i] > '9') return refuse(out, "bad size field");
        count = count * 10 + static_cast<uint64_t>(payload[i] - '0');
    }
    // The characters after the dot must hold every byte the size field claims.
    uint64_t chars = payload.size() - dot - 1;
    uint64_t needed = (count * 8 + 5) / 6;
    if (count == 0 || count > COMPRESSION_MAX_INFLATED || needed > chars) {
        return refuse(out, "size field does not match the data");
    }
    // Characters past the claimed bytes carry nothing; dropping them keeps the decoder's bit
    // position small.
    std::string used = payload.substr(0, dot + 1 + needed);
    juce::MemoryBlock packed;
    if (!packed.fromBase64Encoding(juce::StringRef(used.c_str()))) {
        return refuse(out, "bad payload");
    }
    return inflate_into(packed, out);
}

bool starts_with(const char *text, size_t at, std::string_view what)
{
    return std::memcmp(text + at, what.data(), what.size()) == 0;
}

}  // namespace

t_zol_err compression_compressjson(const char *text, t_ptr_size length, t_handle out) noexcept
{
    if (!out) return ZOL_ERR_GENERIC;
    std::string payload = make_payload(text, length);
    if (payload.empty()) return ZOL_ERR_GENERIC;
    std::string lines;
    lines.reserve((payload.size() + 13) / line_width * 2 + payload.size() + 120);
    lines += "<pre><code>\r\n";
    lines += begin_marker;
    lines += "\r\n";
    for (size_t at = 0; at < payload.size(); at += line_width) {
        lines.append(payload, at, line_width);
        lines += "\r\n";
    }
    lines += end_marker;
    lines += "\r\n</code></pre>\r\n";
    return put_text(out, lines) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err compression_compressjson_headless(const char *text, t_ptr_size length,
                                            t_handle out) noexcept
{
    if (!out) return ZOL_ERR_GENERIC;
    std::string payload = make_payload(text, length);
    if (payload.empty()) return ZOL_ERR_GENERIC;
    return put_text(out, payload) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

int32_t compression_hasbeginmarker(const char *text, t_ptr_size length) noexcept
{
    if (!text || length <= marker_length) return 0;
    for (size_t at = 0; at < length - marker_length; ++at) {
        if (!text[at]) return 0;
        if (text[at] == '-' && starts_with(text, at, begin_marker)) return 1;
    }
    return 0;
}

t_zol_err compression_decompressjson(const char *text, t_ptr_size length, t_handle out) noexcept
{
    if (!text || !out || length <= marker_length) return ZOL_ERR_GENERIC;
    size_t stop = length - marker_length;
    size_t at = 0;
    while (at < stop && !(text[at] == '-' && starts_with(text, at, begin_marker))) {
        if (!text[at]) return ZOL_ERR_GENERIC;
        ++at;
    }
    if (at >= stop) return ZOL_ERR_GENERIC;
    std::string payload;
    // Without an end marker the copy stops 38 characters before the end, as the marker would.
    for (at += marker_length; at < stop && text[at]; ++at) {
        if (text[at] == '-' && starts_with(text, at, end_marker)) break;
        if (payload_char(text[at])) payload += text[at];
    }
    return decode_payload(payload, out);
}

t_zol_err compression_decompressjson_headless(const char *text, t_ptr_size length,
                                              t_handle out) noexcept
{
    if (!text || !out) return ZOL_ERR_GENERIC;
    std::string payload;
    for (size_t at = 0; at < length && text[at]; ++at) {
        if (payload_char(text[at])) payload += text[at];
    }
    return decode_payload(payload, out);
}

void compression_setmaxinflated(size_t bytes) noexcept
{
    max_inflated = bytes ? bytes : size_t(COMPRESSION_MAX_INFLATED);
}
