#include "game/ui/highscores.h"

namespace ui {

void CHighScores::Refresh() { }

} // namespace ui
