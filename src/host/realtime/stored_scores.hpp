#pragma once

#include "host/scores/stored_scores.hpp"

namespace vortelan::realtime {

// The windowed hosts keep the best scores as every host does, in their system's files.
using scores::StoredScores;

}  // namespace vortelan::realtime
