// The values that fill the conversions of item-tooltip texts, and the
// formatter that fills them. Texts from the game's data files are filled only
// through this formatter, never through a printf-style routine, so a data
// text can hold any conversion without harm.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ovira::client::itemtip {

// One value of a format list. The conversion letter does not choose the
// kind: "%s" given a number writes the number, "%d" given a text the text.
struct Arg {
    bool isText = false;
    int64_t integer = 0;   // written in signed decimal when not a text
    std::string text;      // written unchanged when a text

    Arg() = default;
    Arg(int32_t n) : integer(n) {}                                     // NOLINT: lists of mixed values
    Arg(int64_t n) : integer(n) {}                                     // NOLINT
    Arg(std::string s) : isText(true), text(std::move(s)) {}          // NOLINT
    Arg(const char* s) : isText(true), text(s ? s : "") {}            // NOLINT
};


// Copies fmt; "%%" becomes "%"; after another "%" every "l", "-" and digit is
// skipped and a "d", "u" or "s" then takes the next value. Anything else (or
// no value left) copies the "%" and goes on right after it. Flags and widths
// are ignored. Surplus values are ignored.
std::string formatTyped(std::string_view fmt, std::span<const Arg> args);
std::string formatTyped(std::string_view fmt, std::initializer_list<Arg> args);

}  // namespace ovira::client::itemtip
