// Small rules shared by several screens. The lives rule lives here; the play
// scene's placement and distance geometry joins it.
#pragma once

class Helper {
public:
    // Takes n lives from "life". Nothing happens when "life" is 0 or less, and
    // "life" never goes below 0. Time owed since the saved countdown is
    // credited first, so the life is taken from the count the player had.
    void RemoveLife(int n);
};
