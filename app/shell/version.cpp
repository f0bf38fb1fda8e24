// SPDX-License-Identifier: GPL-3.0-or-later
/* Semantic versions. A text is major.minor.patch (missing parts read as 0, a fourth part is read
   and dropped, anything after it is not looked at), then an optional "-" prerelease and "+"
   metadata. Ordering compares the numbers, then the prereleases identifier by identifier, where
   a numeric identifier ranks below a word. versioncmp answers from the second text's point of
   view, 1 meaning "the second is newer", and never calls a change of prerelease channel (beta
   against alpha) an upgrade. */
#include "app/shell/version_internal.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "zol_sysmem.h"

namespace {

bool in_alphabet(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c == '.' || c == '-' || c == '+';
}

char *copy_of(const char *text, size_t n)
{
    char *copy = sysmem_newptr(n + 1);
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

int32_t saturate(long long value)
{
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

/* Reads the number part that starts at text and runs to the next "." or the end; false when the
   part is too long or is not a whole base-10 integer. */
bool read_part(const char *text, size_t length, int32_t *value)
{
    if (length > VERSION_PART_MAX) return false;
    if (length == 0) {
        *value = 0;
        return true;
    }
    char part[VERSION_PART_MAX + 1];
    std::memcpy(part, text, length);
    part[length] = '\0';
    char *end = nullptr;
    long long number = std::strtoll(part, &end, 10);
    if (end != part + length) return false;
    *value = saturate(number);  // strtoll saturates too, at 64 bits
    return true;
}

/* Numeric identifiers: the empty one (0) and a whole base-10 integer. */
bool numeric_identifier(const char *text, size_t length, long long *value)
{
    if (length == 0) {
        *value = 0;
        return true;
    }
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == length) return false;
    for (size_t i = at; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    char digits[32];
    if (length >= sizeof digits) {  // beyond 64 bits: saturate like the C library
        *value = text[0] == '-' ? LLONG_MIN : LLONG_MAX;
        return true;
    }
    std::memcpy(digits, text, length);
    digits[length] = '\0';
    *value = std::strtoll(digits, nullptr, 10);
    return true;
}

int32_t sign(long long difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

}  // namespace

int32_t version_parse(const char *text, t_version_record *version) noexcept
{
    if (!text || !version) return -1;
    size_t length = strnlen(text, VERSION_TEXT_MAX + 1);
    if (length > VERSION_TEXT_MAX) return -1;
    for (size_t i = 0; i < length; ++i) {
        if (!in_alphabet(text[i])) return -1;
    }

    // The numbers end at the first "+" and then at the first "-" before it.
    size_t numbers = length;
    const char *plus = static_cast<const char *>(std::memchr(text, '+', length));
    char *metadata = nullptr;
    char *prerelease = nullptr;
    if (plus) {
        numbers = static_cast<size_t>(plus - text);
        metadata = copy_of(plus + 1, length - numbers - 1);
        if (!metadata) return -1;
    }
    const char *minus = static_cast<const char *>(std::memchr(text, '-', numbers));
    if (minus) {
        size_t end = numbers;
        numbers = static_cast<size_t>(minus - text);
        prerelease = copy_of(minus + 1, end - numbers - 1);
        if (!prerelease) {
            sysmem_freeptr(metadata);
            return -1;
        }
    }

    int32_t values[4] = {0, 0, 0, 0};
    size_t at = 0;
    for (int part = 0; part < 4 && at <= numbers; ++part) {
        const char *dot = static_cast<const char *>(std::memchr(text + at, '.', numbers - at));
        size_t part_length = dot ? static_cast<size_t>(dot - (text + at)) : numbers - at;
        if (!read_part(text + at, part_length, &values[part])) {
            sysmem_freeptr(metadata);
            sysmem_freeptr(prerelease);
            return -1;
        }
        if (!dot) break;
        at += part_length + 1;
    }
    version->major = values[0];
    version->minor = values[1];
    version->patch = values[2];
    version->metadata = metadata;
    version->prerelease = prerelease;
    return 0;
}

void version_release(t_version_record *version) noexcept
{
    if (!version) return;
    sysmem_freeptr(version->metadata);
    sysmem_freeptr(version->prerelease);
    *version = t_version_record{};
}

int32_t semver_compare(const char *x, const char *y) noexcept
{
    if (!x && !y) return 0;
    if (!x) return 1;
    if (!y) return -1;
    for (;;) {
        size_t x_length = std::strcspn(x, ".");
        size_t y_length = std::strcspn(y, ".");
        long long x_number = 0;
        long long y_number = 0;
        bool x_numeric = numeric_identifier(x, x_length, &x_number);
        bool y_numeric = numeric_identifier(y, y_length, &y_number);
        if (x_numeric && !y_numeric) return -1;
        if (y_numeric && !x_numeric) return 1;
        if (x_numeric) {
            if (x_number != y_number) return x_number < y_number ? -1 : 1;
        } else {
            size_t shorter = x_length < y_length ? x_length : y_length;
            int order = std::memcmp(x, y, shorter);
            if (order != 0) return sign(order);
            if (x_length != y_length) return x_length < y_length ? -1 : 1;
        }
        bool x_ended = x[x_length] == '\0';
        bool y_ended = y[y_length] == '\0';
        if (x_ended && y_ended) return 0;
        if (x_ended) return -1;
        if (y_ended) return 1;
        x += x_length + 1;
        y += y_length + 1;
    }
}

int32_t versioncanparse(const char *text) noexcept
{
    t_version_record version{};
    if (version_parse(text, &version) != 0) return 0;
    version_release(&version);
    return 1;
}

int32_t versioncmp(const char *first, const char *second) noexcept
{
    t_version_record a{};
    t_version_record b{};
    if (version_parse(first, &a) != 0) return 0;
    if (version_parse(second, &b) != 0) {
        version_release(&a);
        return 0;
    }
    int32_t result = 0;
    bool decided = false;
    if (a.prerelease && b.prerelease) {
        // Different channels: never an upgrade, whatever the numbers say.
        const char *last_dot = std::strrchr(a.prerelease, '.');
        size_t channel = last_dot ? static_cast<size_t>(last_dot - a.prerelease)
                                  : std::strlen(a.prerelease);
        if (std::strncmp(a.prerelease, b.prerelease, channel) != 0) {
            result = -1;
            decided = true;
        }
    }
    if (!decided) {
        int32_t order = 0;  // of first against second
        if (a.major != b.major) {
            order = a.major < b.major ? -1 : 1;
        } else if (a.minor != b.minor) {
            order = a.minor < b.minor ? -1 : 1;
        } else if (a.patch != b.patch) {
            order = a.patch < b.patch ? -1 : 1;
        } else {
            order = semver_compare(a.prerelease, b.prerelease);
        }
        result = -order;
    }
    version_release(&a);
    version_release(&b);
    return result;
}

namespace {

struct Numbers {
    int32_t major, minor, patch;
};

int32_t order_of(const Numbers &a, const Numbers &b)
{
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    return 0;
}

// The earlier numbering's range and the release its last number stands for.
constexpr Numbers earliest_earlier{5, 0, 0};
constexpr Numbers last_earlier{8, 1, 10};
constexpr Numbers last_earlier_now{0, 1, 0};

}  // namespace

int32_t zol_comparerelease(int32_t major, int32_t minor, int32_t patch) noexcept
{
    Numbers given{major, minor, patch};
    if (order_of(given, earliest_earlier) >= 0 && order_of(given, last_earlier) <= 0) {
        if (order_of(given, last_earlier) != 0) return -1;  // before the first release
        given = last_earlier_now;
    }
    Numbers release{};
    zol_releasenumbers(&release.major, &release.minor, &release.patch);
    return order_of(given, release);
}

const char *zol_architecture(void) noexcept
{
#if defined(__aarch64__)
    return "arm64";
#else
    return "x64";
#endif
}
