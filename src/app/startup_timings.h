// How long start-up takes, for the run report: from the program's start to
// the first frame that shows the login screen and to the first frame that
// draws the world. The shell marks both from its frame loop (only the first
// mark of each counts) and prints the line with its other report lines.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ovira::client {

class TemposInicio {
public:
    using Relogio = std::chrono::steady_clock;

    // The clock starts here: build it first thing in the program's entry.
    explicit TemposInicio(Relogio::time_point inicio = Relogio::now()) : inicio_(inicio) {}

    void telaLogin(Relogio::time_point agora = Relogio::now());
    void primeiroQuadroMundo(Relogio::time_point agora = Relogio::now());

    // "INICIO login=812.4ms mundo=1931.0ms"; a moment the run never reached
    // reads -1.
    std::string linhaRelatorio() const;

private:
    Relogio::time_point inicio_;
    std::optional<Relogio::time_point> login_, mundo_;
};

}  // namespace ovira::client
