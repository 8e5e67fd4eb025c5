# Starts the run scene headless from a fresh save, plays the story, picks the first starting weapon and walks with
# W and D held, saving a picture at each step, <OUT_DIR>/<n>-<step>.png, for a person to look over; fails when the
# run fails or a picture is missing.
# -DAPP=<marrowkeep> -DOUT_DIR=<dir> -DUSER_DIR=<dir> [-DSTAGE=<area>: the save starts on that area of run 1]
file(REMOVE_RECURSE "${OUT_DIR}" "${USER_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
if(DEFINED STAGE)
  file(WRITE "${USER_DIR}/stage_progress.cfg" "[progress]\nversion=3\nchapter=1\nstage=${STAGE}\n")
endif()
# A fresh save's first stage tells its story in a dialogue; any other stage entered straight into the run scene
# opens with the journey into its zone, which the script skips (the button at the bottom right).
if(DEFINED STAGE)
  set(story "tap 304 802\nwait 40\n")
else()
  set(story "tap 195 770\nwait 3\ntap 195 770\nwait 20\n")
endif()
set(script "${OUT_DIR}/run.script")
file(WRITE "${script}" "wait 30
screenshot ${OUT_DIR}/1-story.png
${story}screenshot ${OUT_DIR}/2-starting-weapon.png
tap 195 150
wait 10
screenshot ${OUT_DIR}/3-picked.png
keydown w
keydown d
wait 60
screenshot ${OUT_DIR}/4-walking.png
keyup w
keyup d
")
execute_process(COMMAND "${APP}" --headless --scene Scenes/node_2d --input-script "${script}" --user-dir "${USER_DIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scripted run exited with ${status}")
endif()
foreach(step 1-story 2-starting-weapon 3-picked 4-walking)
  if(NOT EXISTS "${OUT_DIR}/${step}.png")
    message(FATAL_ERROR "no picture of ${step}")
  endif()
endforeach()
file(READ "${USER_DIR}/stage_progress.cfg" save)
if(NOT save MATCHES "moved=true")
  message(FATAL_ERROR "walking did not record the movement tutorial in the save")
endif()
