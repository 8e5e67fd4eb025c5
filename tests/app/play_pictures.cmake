# The Play page and its hub controls, headless, saving a picture of each state under <OUT_DIR> for a person to look
# over. First from a fresh save: the tutorial's cards, a refused start, then START into the run scene, where the
# weapon pick records the finished tutorial. Then from a save on a champion milestone stage: the ribbon, the
# milestone confirmation, the Hard welcome card, the settings modal, the admin panel, the credits with their
# licences, and Back to the hub.
# -DAPP=<marrowkeep> -DOUT_DIR=<dir> -DUSER_DIR=<dir> -DMILESTONE_SAVE=<cfg>
file(REMOVE_RECURSE "${OUT_DIR}" "${USER_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}" "${USER_DIR}/fresh" "${USER_DIR}/milestone" "${USER_DIR}/credits")

function(play name user script)
  file(WRITE "${OUT_DIR}/${name}.script" "${script}")
  execute_process(COMMAND "${APP}" --headless --input-script "${OUT_DIR}/${name}.script" --user-dir "${user}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${name} run exited with ${status}")
  endif()
endfunction()

play(fresh "${USER_DIR}/fresh" "wait 30
tap 195 653
wait 90
screenshot ${OUT_DIR}/1-tutorial-skills.png
tap 195 668
wait 5
screenshot ${OUT_DIR}/2-start-refused.png
tap 195 632
wait 30
screenshot ${OUT_DIR}/3-tutorial-tower.png
tap 195 308
wait 30
screenshot ${OUT_DIR}/4-tutorial-stage.png
tap 195 668
wait 240
screenshot ${OUT_DIR}/5-run-scene.png
tap 195 770
wait 3
tap 195 770
wait 20
tap 195 150
wait 10
screenshot ${OUT_DIR}/6-weapon-picked.png
")
file(READ "${USER_DIR}/fresh/stage_progress.cfg" save)
if(NOT save MATCHES "menu_intro=\"done\"")
  message(FATAL_ERROR "START did not lead into a run that picked its first weapon")
endif()

file(COPY_FILE "${MILESTONE_SAVE}" "${USER_DIR}/milestone/stage_progress.cfg")
play(milestone "${USER_DIR}/milestone" "wait 30
screenshot ${OUT_DIR}/7-play-milestone.png
tap 195 668
wait 20
screenshot ${OUT_DIR}/8-milestone-confirmation.png
key escape
wait 5
tap 304 104
wait 10
screenshot ${OUT_DIR}/9-settings.png
tap 191 687
wait 20
screenshot ${OUT_DIR}/10-admin.png
")

file(COPY_FILE "${MILESTONE_SAVE}" "${USER_DIR}/credits/stage_progress.cfg")
play(credits "${USER_DIR}/credits" "wait 30
tap 341 596
wait 90
screenshot ${OUT_DIR}/11-hard-welcome.png
tap 195 519
wait 20
tap 304 104
wait 10
tap 191 387
wait 30
screenshot ${OUT_DIR}/12-credits.png
tap 195 540
wait 10
screenshot ${OUT_DIR}/13-licences.png
tap 195 783
wait 30
screenshot ${OUT_DIR}/14-back-to-hub.png
")

foreach(step 1-tutorial-skills 2-start-refused 3-tutorial-tower 4-tutorial-stage 5-run-scene 6-weapon-picked
             7-play-milestone 8-milestone-confirmation 9-settings 10-admin 11-hard-welcome 12-credits 13-licences 14-back-to-hub)
  if(NOT EXISTS "${OUT_DIR}/${step}.png")
    message(FATAL_ERROR "no picture of ${step}")
  endif()
endforeach()
