/*
 * Defines the shared state, zeroed, so no game is alive yet.
 */
#include "game/game_state.hpp"

#include "machine/static_data.hpp"

namespace vortelan {

VORTELAN_STATIC_DATA GameState game_state;

}  // namespace vortelan
