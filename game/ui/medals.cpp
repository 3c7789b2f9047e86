#include "game/ui/medals.h"

namespace ui {

void CMedals::Refresh() { }

} // namespace ui
