/*
 * Subtracts lives from the saved count, which is read directly while the countdown runs and
 * settled otherwise.
 */
#include "Helper.h"

#include "GameDataLocal.h"
#include "LifeCountdown.h"

void Helper::RemoveLife(int n) {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    const int life = LifeCountdown::IsRunning() ? data->GetDataInt("life") : LifeCountdown::Settle();
    if (life <= 0 || n <= 0) return;
    data->SaveDataInt("life", life > n ? life - n : 0);
}
