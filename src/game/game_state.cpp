#include "game/game_state.hpp"

namespace vortelan {

GameState game_state;

}  // namespace vortelan
