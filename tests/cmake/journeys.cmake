# Journeys: the built `brambleway` played headless from launch through the
# menus into levels (tests/journeys/*.scenario), judged by Journey.cmake on
# the final JSON state. Label "journeys".
if(NOT TARGET brambleway OR NOT TARGET asset_pack)
  return()
endif()

set(JOURNEY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/journeys)

# name | scenario | saved before the run | checks of the final state
function(brambleway_add_journey name scenario saved checks)
  add_test(NAME Journey.${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:brambleway> -DRESOURCES=${PROJECT_BINARY_DIR}/Resources
            -DSCENARIO=${JOURNEY_DIR}/${scenario} -DSAVE_DIR=${CMAKE_CURRENT_BINARY_DIR}/journey-saves/${name}
            "-DSAVED=${saved}" "-DCHECKS=${checks}"
            -P ${JOURNEY_DIR}/Journey.cmake)
  set_tests_properties(Journey.${name} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;SDL_AUDIODRIVER=dummy"
    LABELS journeys TIMEOUT 300)
endfunction()

# Three stars in the first level of the first world played: 60 gold; level 2 opened.
brambleway_add_journey(from_launch_to_the_first_level_won_and_the_next first_level_win.scenario ""
  "scene=HelloWorld;level.world=3;level.level=2;saved.did_finish_tutorial_level_1=1;saved.world_3_star_level_1=3;saved.gold=1060;saved.level_data_world_3=2")

brambleway_add_journey(out_of_lives_until_the_clock_gives_one_back out_of_lives.scenario
  "run_game_at_first_time=1;life=1;second=300;end_time=1800000000;did_finish_tutorial_level_1=1;level_data_world_3=1;first_time_open_world_3=1"
  "scene=HelloWorld;outcome=lost;level.world=3;level.level=1;saved.life=0")

# The menu's help (all nine pages), credits and more-games popups open and
# close over the menu, and change nothing saved.
brambleway_add_journey(help_about_and_more_games_over_the_menu help_about_more.scenario "run_game_at_first_time=1;gold=1000"
  "scene=MainScene;saved.gold=1000")

# The story on the first Play of a run, skipped; the second Play goes to the map.
brambleway_add_journey(the_first_play_tells_the_story story_first_play.scenario ""
  "scene=BramblewayMap")

# The shops, the skip and a reward, from the castle's level select.
set(SHOP_SAVE "run_game_at_first_time=1;second=300;end_time=1800000000;did_finish_tutorial_level_1=1;first_time_open_world_3=1")
brambleway_add_journey(buy_a_life_with_gold buy_a_life.scenario
  "${SHOP_SAVE};life=3;gold=500;diamond=5;level_data_world_3=1"
  "scene=World_1;saved.life=4;saved.gold=400;saved.diamond=5")
brambleway_add_journey(buy_gold_with_diamonds buy_gold.scenario
  "${SHOP_SAVE};life=3;gold=0;diamond=45;level_data_world_3=1"
  "scene=World_1;saved.life=3;saved.gold=8000;saved.diamond=5")
brambleway_add_journey(skip_a_level_for_five_diamonds skip_a_level.scenario
  "${SHOP_SAVE};life=3;gold=0;diamond=6;level_data_world_3=1"
  "scene=World_1;saved.level_data_world_3=2;saved.diamond=1;saved.gold=0")
brambleway_add_journey(a_skip_to_level_5_pays_its_reward level_5_reward.scenario
  "${SHOP_SAVE};life=3;gold=100;diamond=5;level_data_world_3=4"
  "scene=World_1;saved.level_data_world_3=5;saved.diamond=0;saved.gold=2100")

# The tutorial skipped during its first step: back on the map, not won, nothing paid.
brambleway_add_journey(tutorial_skipped_back_to_the_map tutorial_skipped.scenario ""
  "scene=BramblewayMap;saved.gold=1000;saved.level_data_world_0=1")
