// The demo server's item rules in the running program: the demo server has
// no item tables, so it charges what the client's own item rules say the
// shop shows and lays what it hands out where the client's bag grid has
// room for it.
#pragma once

namespace ovira::client {

class DemoServer;
class Game;

void installDemoItemRules(DemoServer& demo, const Game& game);

}  // namespace ovira::client
