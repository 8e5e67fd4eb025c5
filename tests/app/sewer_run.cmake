# Plays a sewer stage headless from a fresh save, from its start to its tunnel: past the story and the first
# starting weapon, the hero walks squares on the sewer floor while the weapons fight, and once the targets are met
# --exit-aid steps it onto its floor equipment and into the open tunnel. Saves a picture after each square,
# <OUT_DIR>/<n>-sewer.png; fails when the run fails or reports an error, a picture is missing, or the save does not
# hold the stage's win.
# -DAPP=<marrowkeep> -DOUT_DIR=<dir> -DUSER_DIR=<dir> [-DSQUARES=<squares walked, 8>] [-DREPLAY_SEED=<n, 2>]
include("${CMAKE_CURRENT_LIST_DIR}/scripted_run.cmake")
file(REMOVE_RECURSE "${OUT_DIR}" "${USER_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}" "${USER_DIR}")
if(NOT DEFINED REPLAY_SEED)
  set(REPLAY_SEED 2)
endif()
if(NOT DEFINED SQUARES)
  set(SQUARES 8)
endif()
set(script "${OUT_DIR}/sewer.script")
file(WRITE "${script}" "wait 30\ntap 195 770\nwait 3\ntap 195 770\nwait 20\ntap 195 150\nwait 10\n")
file(APPEND "${script}" "screenshot ${OUT_DIR}/0-sewer.png\n")
set(pictures 0-sewer)
foreach(shot RANGE 1 ${SQUARES})
  foreach(key d s a w)
    file(APPEND "${script}" "keydown ${key}\nwait 60\nkeyup ${key}\nwait 60\n")
  endforeach()
  file(APPEND "${script}" "screenshot ${OUT_DIR}/${shot}-sewer.png\n")
  list(APPEND pictures "${shot}-sewer")
endforeach()
execute_process(COMMAND "${APP}" --headless --scene Scenes/node_2d --sewer-stage --exit-aid --replay-seed ${REPLAY_SEED}
                        --input-script "${script}" --user-dir "${USER_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
check_scripted_run("sewer run" sewer "${status}" "${output}" ${pictures})
file(STRINGS "${USER_DIR}/stage_progress.cfg" cleared_lines REGEX "^highest_cleared=[0-9]+$")
# The first one is the campaign's; the hard campaign's follows.
list(GET cleared_lines 0 cleared)
if(NOT cleared STREQUAL "highest_cleared=1")
  message(FATAL_ERROR "the save holds ${cleared}; walking out through the tunnel should clear stage 1-1")
endif()
