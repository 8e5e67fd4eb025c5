# Starts the run scene headless from a fresh save, past the story and the starting pick, then drags the touch stick,
# pinches the camera out with two fingers and zooms back in with Ctrl + wheel, saving a picture at each step,
# <OUT_DIR>/<n>-<step>.png, for a person to look over; fails when the run fails, a picture is missing or the save
# lacks the movement flag or the zoom the gestures left.
# -DAPP=<marrowkeep> -DOUT_DIR=<dir> -DUSER_DIR=<dir>
file(REMOVE_RECURSE "${OUT_DIR}" "${USER_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
set(script "${OUT_DIR}/field.script")
file(WRITE "${script}" "wait 30
tap 195 770
wait 3
tap 195 770
wait 20
tap 195 150
wait 40
screenshot ${OUT_DIR}/1-hint.png
touch 0 down 150 470
wait 2
touch 0 move 170 460
touch 0 move 190 450
touch 0 move 210 440
touch 0 move 240 430
wait 24
screenshot ${OUT_DIR}/2-stick.png
touch 0 up 240 430
wait 10
touch 0 down 45 400
touch 1 down 345 400
touch 0 move 60 400
touch 1 move 330 400
touch 0 move 80 400
touch 1 move 310 400
touch 0 move 100 400
touch 1 move 290 400
touch 0 move 120 400
touch 1 move 270 400
wait 10
screenshot ${OUT_DIR}/3-pinched-out.png
touch 1 up 270 400
touch 0 up 120 400
wait 10
wheel 195 400 up ctrl
wheel 195 400 up ctrl
wait 20
screenshot ${OUT_DIR}/4-wheel-zoom.png
")
execute_process(COMMAND "${APP}" --headless --scene Scenes/node_2d --input-script "${script}" --user-dir "${USER_DIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scripted run exited with ${status}")
endif()
foreach(step 1-hint 2-stick 3-pinched-out 4-wheel-zoom)
  if(NOT EXISTS "${OUT_DIR}/${step}.png")
    message(FATAL_ERROR "no picture of ${step}")
  endif()
endforeach()
file(READ "${USER_DIR}/stage_progress.cfg" save)
if(NOT save MATCHES "moved=true")
  message(FATAL_ERROR "dragging the stick did not record the movement tutorial in the save")
endif()
# Pinched out to the lowest zoom, then two notches in: 0.65 × 1.1 × 1.1.
if(NOT save MATCHES "combat_zoom=0\\.786")
  message(FATAL_ERROR "the gestures did not leave the zoom 0.7865 in the save")
endif()
