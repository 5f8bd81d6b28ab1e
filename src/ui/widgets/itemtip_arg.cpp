/*
 * Both overloads end in one fillPlaceholders call whose values are already strings, so a number is
 * written in decimal before any conversion letter is looked at.
 */
#include "ui/widgets/itemtip_arg.h"

#include <vector>

#include "data/text.h"

namespace ovira::client::itemtip {

std::string formatTyped(std::string_view fmt, std::span<const Arg> args) {
    std::vector<std::string> values;
    values.reserve(args.size());
    for (const Arg& a : args) values.push_back(a.isText ? a.text : std::to_string(a.integer));
    return fillPlaceholders(fmt, values, {"dus", "l-0123456789", true});
}

std::string formatTyped(std::string_view fmt, std::initializer_list<Arg> args) {
    return formatTyped(fmt, std::span<const Arg>(args.begin(), args.size()));
}

}  // namespace ovira::client::itemtip
