# Plays stage 1-1 headless from a fresh save: past the story and the first starting weapon, the hero walks a square
# for a minute while the spawner brings mobs, the weapons fire and the bosses come. Saves six pictures, one after
# each square (ten seconds), <OUT_DIR>/<n>-combat.png, for a person to look over; fails when the run fails, a
# picture is missing or the save afterwards holds fewer kills than the first boss needs. The sanitized build, slow
# per frame, takes its pictures every half square: the fight is half as long, still well past the kills it needs.
# -DAPP=<marrowkeep> -DOUT_DIR=<dir> -DUSER_DIR=<dir> [-DLEGS_PER_PICTURE=<sides of the square walked, 4>]
# [-DPEAK_MIB_LIMIT=<n>: fails when the game's peak memory passed n MiB]
file(REMOVE_RECURSE "${OUT_DIR}" "${USER_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
if(NOT DEFINED LEGS_PER_PICTURE)
  set(LEGS_PER_PICTURE 4)
endif()
set(script "${OUT_DIR}/run.script")
file(WRITE "${script}" "wait 30\ntap 195 770\nwait 3\ntap 195 770\nwait 20\ntap 195 150\nwait 10\n")
set(pictures "")
set(square d s a w)
set(leg 0)
foreach(shot RANGE 1 6)
  foreach(step RANGE 1 ${LEGS_PER_PICTURE})
    math(EXPR side "${leg} % 4")
    list(GET square ${side} key)
    file(APPEND "${script}" "keydown ${key}\nwait 75\nkeyup ${key}\nwait 75\n")
    math(EXPR leg "${leg} + 1")
  endforeach()
  file(APPEND "${script}" "screenshot ${OUT_DIR}/${shot}-combat.png\n")
  list(APPEND pictures "${shot}-combat")
endforeach()
# A fixed seed: a map or a weapon drawn from the clock could leave the square walk short of mobs.
execute_process(COMMAND "${APP}" --headless --scene Scenes/node_2d --replay-seed 1 --input-script "${script}"
                        --user-dir "${USER_DIR}" --frame-stats
                OUTPUT_VARIABLE output
                RESULT_VARIABLE status)
message(STATUS "${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scripted run exited with ${status}")
endif()
foreach(step ${pictures})
  if(NOT EXISTS "${OUT_DIR}/${step}.png")
    message(FATAL_ERROR "no picture of ${step}")
  endif()
endforeach()
if(DEFINED PEAK_MIB_LIMIT)
  if(NOT output MATCHES "peak memory ([0-9]+) MiB")
    message(FATAL_ERROR "the run printed no frame statistics")
  endif()
  if(CMAKE_MATCH_1 GREATER PEAK_MIB_LIMIT)
    message(FATAL_ERROR "the run peaked at ${CMAKE_MATCH_1} MiB, over ${PEAK_MIB_LIMIT} MiB")
  endif()
endif()
file(STRINGS "${USER_DIR}/stage_progress.cfg" kill_lines REGEX "^kills=[0-9]+$")
list(GET kill_lines 0 kill_line)
string(REPLACE "kills=" "" kills "${kill_line}")
if(kills LESS 30)
  message(FATAL_ERROR "the run saved ${kills} kills; the spawner brought too few mobs for the first boss")
endif()
