// The unattended way in: drives a session from the server list through the
// login and the character list into the world without a player, repeating
// each request after a retry interval and giving up with a status text when
// the connection ends, the login is refused or goes unanswered for 30 s, a
// server says nothing for 30 s where only it can move on or leaves a
// repeated request unanswered for 30 s, or there is nothing to select.
// Once the client itself asked to log out (the player's menu), the way back
// in is the player's: the flow does nothing more.
#pragma once

#include <string>

#include "net/session.h"

namespace ovira {

class ConnectionFlow {
public:
    struct Options {
        std::string account;
        std::string password;
        std::string character;  // empty: the list's first character
        int serverIndex = 0;    // out of range (or negative): the first server
        int retryMs = 4000;
        bool stopAtCharacterList = false;
        // Before the first request in the server-list, hello and
        // character-list states (time for screenshots of those screens).
        double pauseSeconds = 0;
    };

    // How long the flow waits for the answer to its login.
    static constexpr double kLoginAnswerMs = 30000;
    // How long the flow waits, on an open connection, for a server to greet
    // it or to send the server list (there is nothing it could ask again),
    // and, from its first request, for the answer to the server choice, the
    // character list request or the character selection (the requests are
    // repeated meanwhile).
    static constexpr double kServerAnswerMs = 30000;

    // session must outlive the flow.
    ConnectionFlow(Session& session, Options options);

    // One step with the run clock in seconds. The owner reads failed,
    // status and selections afterwards and stops stepping once failed.
    void step(double now);

    const Options& options() const { return options_; }
    // The player left the world through the menu (leave, another character,
    // another server): from then on the entry screens are theirs, and the
    // flow neither picks again nor fails on the connection the logout ends.
    bool handedToPlayer() const { return session_.askedLogoutKind >= 0; }

    int lastState = 0;
    double stateSince = 0;
    int attempts = 0;     // requests sent since lastState began
    int selections = 0;   // character selections that went out
    bool failed = false;  // never cleared
    // What the flow is doing, or why it failed, for the log (English).
    std::string status;
    // Why it failed, as the player's box says it (Portuguese); empty while
    // it has not.
    std::string failureText;

private:
    void serverListStep();
    void helloStep(bool request);
    void characterListStep();
    void give(std::string text, std::string playerText);
    // Fails with the ended connection's state and reason.
    void giveClosed();
    // Ends the connection of a server that let kServerAnswerMs pass.
    void endSilent();

    Session& session_;
    Options options_;
    // The session's count of login answers when this flow last sent its
    // login; -1 before the first one.
    int answersAtLogin_ = -1;
};

}  // namespace ovira
