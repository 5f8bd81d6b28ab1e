#include "ui/widgets/itemtip_arg.h"

namespace ovira::client::itemtip {

std::string format(std::string_view fmt, std::span<const Arg> args) {
    std::string out;
    out.reserve(fmt.size());
    size_t next = 0;
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        while (j < fmt.size() && (fmt[j] == 'l' || fmt[j] == '-' || (fmt[j] >= '0' && fmt[j] <= '9'))) ++j;
        if (j >= fmt.size() || next >= args.size() ||
            (fmt[j] != 'd' && fmt[j] != 'u' && fmt[j] != 's')) {
            out += '%';
            ++i;
            continue;
        }
        const Arg& a = args[next++];
        if (a.isText) {
            out += a.text;
        } else {
            out += std::to_string(a.integer);
        }
        i = j + 1;
    }
    return out;
}

std::string format(std::string_view fmt, std::initializer_list<Arg> args) {
    return format(fmt, std::span<const Arg>(args.begin(), args.size()));
}

}  // namespace ovira::client::itemtip
