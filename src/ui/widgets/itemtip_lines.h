// How every tooltip builder appends its lines: the game-text lookup the
// windows hand in, a text filled through the tooltips' own formatter, and
// the game-text number that names an item option.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/widgets/itemtip_arg.h"
#include "ui/widgets/itemtip_layout.h"

namespace ovira::client::itemtip {

// The game's text by number, with a fallback.
using TextFn = std::function<std::string(int number, const std::string& fallback)>;

// The text as it comes (no "%%" processing); the fallback without a lookup.
std::string rawText(const TextFn& text, int number, const std::string& fallback);
// The text passed through the formatter with no values ("%%" becomes "%").
std::string textOf(const TextFn& text, int number, const std::string& fallback);
// The text filled with values.
std::string textFormat(const TextFn& text, int number, const std::string& fallback, std::initializer_list<Arg> args);

void add(std::vector<Line>& lines, std::string text, int32_t kind, bool bold = false);
// A half-line spacer of kind 0.
void addSpacer(std::vector<Line>& lines);
void appendLines(std::vector<Line>& dst, const std::vector<Line>& src);

// The game-text number that names an item option code; -1 for none.
int optionTextId(int code);

}  // namespace ovira::client::itemtip
