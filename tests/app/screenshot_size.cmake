# Runs the game headless with a screenshot and checks that a PNG of the expected size came out.
# -DAPP=<marrowkeep> -DOUT=<png> -DUSER_DIR=<dir> -DWIDTH=<px> -DHEIGHT=<px>
file(REMOVE "${OUT}")
execute_process(COMMAND "${APP}" --headless --frames 30 --screenshot "${OUT}" --user-dir "${USER_DIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "marrowkeep exited with ${status}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
# The PNG signature, then the IHDR chunk: length, type, width and height as big-endian 32-bit numbers.
file(READ "${OUT}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 8 width_hex)
string(SUBSTRING "${header}" 40 8 height_hex)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${OUT} is not a PNG")
endif()
math(EXPR width "0x${width_hex}")
math(EXPR height "0x${height_hex}")
if(NOT width EQUAL WIDTH OR NOT height EQUAL HEIGHT)
  message(FATAL_ERROR "${OUT} is ${width} x ${height}, not ${WIDTH} x ${HEIGHT}")
endif()
