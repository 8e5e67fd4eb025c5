# The whole game loop from a fresh save, headless, by a player's input: the hub, START through the Play page's
# tutorial cards, stage 1-1 (story, the first weapon card, walking a square while the weapons fight), the win,
# MENU back to the hub through its reward screens, and START into stage 1-2. Two aids: --exit-aid, since an
# input script cannot know where a seeded map drops its floor equipment or puts its exit, so once the targets are
# met the hero steps onto them (the game does the rest); and --replay-seed, so the weapon cards, the map and every
# fight are the same on every run and a run the script wins once it always wins. Saves a picture of every screen under <OUT_DIR> and checks
# that the game reported no error and that the save holds the kills and the win: stage 1-1 cleared, the campaign
# arrived at 1-2.
# -DAPP=<marrowkeep> -DOUT_DIR=<dir> -DUSER_DIR=<dir> [-DFIGHT_ROUNDS=<squares walked in the fight, 14>]
include("${CMAKE_CURRENT_LIST_DIR}/scripted_run.cmake")
file(REMOVE_RECURSE "${OUT_DIR}" "${USER_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}" "${USER_DIR}")
set(script "${OUT_DIR}/loop.script")
set(pictures "")
function(step commands picture)
  file(APPEND "${script}" "${commands}screenshot ${OUT_DIR}/${picture}.png\n")
  set(pictures ${pictures} ${picture} PARENT_SCOPE)
endfunction()

file(WRITE "${script}" "")
step("wait 30\n" 01-hub)
step("tap 195 653\nwait 90\ntap 195 632\nwait 30\ntap 195 308\nwait 30\n" 02-play-page)
step("tap 195 668\nwait 240\n" 03-story)
step("tap 195 770\nwait 3\ntap 195 770\nwait 20\n" 04-weapon-choice)
step("tap 195 150\nwait 10\n" 05-weapon-picked)
set(square "")
foreach(key d s a w)
  string(APPEND square "keydown ${key}\nwait 75\nkeyup ${key}\nwait 75\n")
endforeach()
step("${square}${square}" 06-hud)
step("tap 90 715\nwait 10\n" 07-run-modal)
# The modal's Continue sits lower the more lines the weapon has: taps down the panel find it, the rest land on the
# field.
step("tap 195 511\nwait 3\ntap 195 533\nwait 3\ntap 195 555\nwait 3\ntap 195 577\nwait 3\ntap 195 599\nwait 3\ntap 195 621\nwait 10\n"
     08-modal-closed)
# Long enough for the kill and boss goals with room to spare; the result screen pauses the walk. The win comes in
# the third square; the sanitized build, slow per frame, walks fewer squares past it.
if(NOT DEFINED FIGHT_ROUNDS)
  set(FIGHT_ROUNDS 14)
endif()
foreach(round RANGE 1 ${FIGHT_ROUNDS})
  file(APPEND "${script}" "${square}")
  if(round EQUAL 1)
    step("" 09-fight)
  endif()
endforeach()
step("" 10-victory)
# The hub shows what the save holds for it: the run summary (its Continue lower with a second row of rewards), the
# loot totals when a chest was found, the skill-point prompt when points wait. Each tap lands on a Continue or Later
# of whichever is up, or on an empty spot of the hub.
step("tap 195 681\nwait 360\n" 11-hub-run-summary)
step("tap 300 381\nwait 40\ntap 300 471\nwait 40\n" 12-hub-reward-next)
step("tap 300 545\nwait 40\n" 13-hub-reward-last)
# The skill-point prompt rises a moment after the last reward screen.
step("wait 120\ntap 257 470\nwait 60\n" 14-hub)
step("tap 195 668\nwait 240\n" 15-stage-1-2)
step("tap 195 150\nwait 10\n" 16-stage-1-2-weapon-picked)

execute_process(COMMAND "${APP}" --headless --exit-aid --replay-seed 1 --input-script "${script}"
                        --user-dir "${USER_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
check_scripted_run(loop loop "${status}" "${output}" ${pictures})

# The value of <key> in [<section>] of the save.
function(save_value section key out)
  file(READ "${USER_DIR}/stage_progress.cfg" save)
  string(FIND "${save}" "[${section}]\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "the save has no [${section}]")
  endif()
  string(SUBSTRING "${save}" ${start} -1 rest)
  string(REGEX REPLACE "^\\[[^]\n]*\\]\n" "" rest "${rest}")
  string(REGEX REPLACE "\n\\[.*" "" rest "${rest}")
  if(NOT rest MATCHES "(^|\n)${key}=([^\n]*)")
    message(FATAL_ERROR "the save has no ${key} in [${section}]")
  endif()
  set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

save_value(progress highest_cleared cleared)
save_value(progress chapter chapter)
save_value(progress stage stage)
if(NOT cleared EQUAL 1 OR NOT chapter EQUAL 1 OR NOT stage EQUAL 2)
  message(FATAL_ERROR "the save holds stage ${chapter}-${stage}, ${cleared} cleared; the win of 1-1 should arrive at 1-2")
endif()
save_value(weekly kills kills)
save_value(weekly bosses bosses)
if(kills LESS 100 OR bosses LESS 3)
  message(FATAL_ERROR "the save holds ${kills} kills and ${bosses} bosses, fewer than stage 1-1 asks")
endif()
# The second START builds the map of stage 1-2, the first seeded map of the second area.
if(NOT output MATCHES "Generated area 2 seed")
  message(FATAL_ERROR "START from the hub did not lead into stage 1-2")
endif()
