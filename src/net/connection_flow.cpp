#include "net/connection_flow.h"

#include <algorithm>
#include <utility>

#include "net/account_texts.h"
#include "net/requests.h"

namespace ovira {

ConnectionFlow::ConnectionFlow(Session& session, Options options)
    : session_(session), options_(std::move(options)) {}

void ConnectionFlow::give(std::string text, std::string playerText) {
    status = std::move(text);
    failureText = std::move(playerText);
    failed = true;
}

void ConnectionFlow::step(double now) {
    if (handedToPlayer()) {
        status = "entry left to the player";
        return;
    }
    const ConnState state = session_.state;
    const int s = static_cast<int>(state);
    if (s != lastState) {
        lastState = s;
        stateSince = now;
        attempts = 0;
    }
    const double elapsedMs = (now - stateSince) * 1000.0;
    const bool pausable = state == ConnState::CsList || state == ConnState::GsHello || state == ConnState::CharList;
    if (options_.pauseSeconds > 0 && elapsedMs < options_.pauseSeconds * 1000.0 && attempts == 0 && pausable)
        return;
    // Counted from the start of the state: the second request goes after
    // more than two intervals, the third after more than three.
    const bool due = elapsedMs > static_cast<double>(attempts + 1) * options_.retryMs;
    const bool request = attempts == 0 || due;

    // A server that never answers the server choice, the character list
    // request or the character selection would have the flow repeat its
    // request until the run's end: past 30 s from the first request the
    // connection is ended as for a server that never speaks.
    const bool awaitingAnswer = state == ConnState::CsList || state == ConnState::LoggedIn ||
                                (state == ConnState::CharList && !options_.stopAtCharacterList);
    const double pauseMs = pausable ? options_.pauseSeconds * 1000.0 : 0.0;
    if (awaitingAnswer && attempts > 0 && session_.isOpen() && elapsedMs > std::max(pauseMs, 0.0) + kServerAnswerMs) {
        endSilent();
        return;
    }

    switch (state) {
    case ConnState::CsList:
        if (request) serverListStep();
        break;
    case ConnState::GsHello:
        helloStep(request);
        break;
    case ConnState::LoginSent:
        // A server that takes the login and never answers would hold the
        // run here for good.
        if (elapsedMs > kLoginAnswerMs) give("login not answered in 30 s", "o servidor n\xC3\xA3o respondeu ao login em 30 s");
        break;
    case ConnState::LoggedIn:
        if (request) {
            session_.requestCharacterList();
            ++attempts;
            status = "character list requested";
        }
        break;
    case ConnState::CharList:
        if (options_.stopAtCharacterList)
            status = "character list shown";
        else if (request)
            characterListStep();
        break;
    case ConnState::Idle:
    case ConnState::CsConnected:
    case ConnState::GsConnecting:
        // A server that takes the connection and never speaks would hold an
        // unattended run here for good: the connection is ended, with the
        // reason, and the flow fails as for any ended connection.
        if (session_.isOpen() && elapsedMs > kServerAnswerMs) endSilent();
        break;
    case ConnState::Closed:
    case ConnState::Failed:
        giveClosed();
        break;
    default:
        break;
    }
}

void ConnectionFlow::endSilent() {
    session_.close("silent", "o servidor n\xC3\xA3o respondeu em 30 s");
    giveClosed();
}

void ConnectionFlow::giveClosed() {
    const std::string why = session_.errorText();
    give(std::string("connection ") + Session::stateName(session_.state) + ": " + why,
         "a conex\xC3\xA3o com o servidor terminou" + (why.empty() ? std::string() : ": " + why));
}

void ConnectionFlow::serverListStep() {
    const auto& list = session_.serverList;
    if (list.empty()) {
        give("empty server list", "a lista de servidores veio vazia");
        return;
    }
    const int index = options_.serverIndex;
    const bool inRange = index >= 0 && static_cast<size_t>(index) < list.size();
    const uint16_t id = list[inRange ? static_cast<size_t>(index) : 0].serverId;
    session_.send(proto::buildServerSelect(id), false);
    ++attempts;
    status = "server " + std::to_string(id) + " requested";
}

void ConnectionFlow::helloStep(bool request) {
    // Back in this state after our login means the server answered it with a
    // refusal, whatever the code (0 is also what the session holds before any
    // answer, so only an answer that arrived since our login counts). Sending
    // the credentials again would only be refused again, so the flow ends
    // here, before any request.
    // The player reads the sentence the entry screens give for the code.
    if (answersAtLogin_ >= 0 && session_.loginResultCount > answersAtLogin_ && session_.loginResult != 1) {
        const int code = session_.loginResult;
        const std::string sentence = loginResultText(code);
        give("login refused, result " + std::to_string(code),
             sentence.empty() ? "o login foi recusado (resposta " + std::to_string(code) + ")" : sentence);
        return;
    }
    if (request) {
        answersAtLogin_ = session_.loginResultCount;
        session_.login(options_.account, options_.password);
        ++attempts;
        status = "login sent";
    }
}

void ConnectionFlow::characterListStep() {
    std::string name = options_.character;
    if (name.empty() && !session_.characterList.entries.empty()) name = session_.characterList.entries.front().name;
    if (name.empty()) {
        give("no character on the account", "a conta n\xC3\xA3o tem personagem");
        return;
    }
    if (session_.selectCharacter(name)) ++selections;
    ++attempts;
    status = "character " + name + " selected";
}

}  // namespace ovira
