// The demo smith's prices in the running program: the demo server has no
// item tables, so it charges what the client's own item rules say the
// shop shows.
#pragma once

namespace ovira::client {

class DemoServer;
class Game;

void installDemoRepairRules(DemoServer& demo, const Game& game);

}  // namespace ovira::client
