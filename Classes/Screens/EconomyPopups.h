// Registers the shops, the skip-level confirmation and the rewards with
// ScreenFlow, so that the end-of-level boards, the pause screen and the level
// select open the real popups. The application calls it at start-up.
#pragma once

namespace EconomyPopups {

void Register();

}  // namespace EconomyPopups
