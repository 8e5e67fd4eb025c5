# A hub start on a new save, as the start-up bench runs it: the first-frame mark is printed once, on the standard
# output, and the fresh save (written beside the first frame rather than before it) is on disk when the game exits.
# -DAPP=<marrowkeep> -DUSER_DIR=<dir>
file(REMOVE_RECURSE "${USER_DIR}")
file(MAKE_DIRECTORY "${USER_DIR}")
execute_process(COMMAND "${APP}" --headless --frames 3 --mark-first-frame --user-dir "${USER_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE printed)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "marrowkeep exited with ${status}")
endif()
string(REGEX MATCHALL "first frame\n" marks "${printed}")
list(LENGTH marks count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the first-frame mark came ${count} times in: ${printed}")
endif()
if(NOT EXISTS "${USER_DIR}/stage_progress.cfg")
  message(FATAL_ERROR "a fresh start left no save in ${USER_DIR}")
endif()
file(READ "${USER_DIR}/stage_progress.cfg" save)
if(NOT save MATCHES "version=")
  message(FATAL_ERROR "the fresh save holds no version: ${save}")
endif()
