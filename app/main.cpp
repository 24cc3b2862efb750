/*
 * Registers the game, then hands the command line to the runner.
 */
#include "app/runner.h"
#include "game/objects.h"

int main(int argc, char** argv) {
  game::register_game();
  return mv::run_main(argc, argv);
}
