// SPDX-License-Identifier: GPL-3.0-or-later
/* Sets or clears environment variables for one scope and puts back what they were, even when
   a failed assertion leaves the test early. */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const std::string &name, const char *value) { set(name, value); }
    ~ScopedEnv() { restore(); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    // A null value removes the variable.
    void set(const std::string &name, const char *value)
    {
        if (!saved.count(name)) {
            const char *old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }

    // Puts every variable back now; the scope's end then has nothing left to do.
    void restore()
    {
        for (const auto &[name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        saved.clear();
    }

private:
    std::map<std::string, std::optional<std::string>> saved;  // the first value seen of each
};
