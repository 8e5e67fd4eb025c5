# The checks a scripted run ends with: its output kept in <OUT_DIR>/<NAME>.log, then a failure when the game exited
# with an error status, printed an ERROR line (a resource the build left out shows only as one, while the run still
# plays) or left one of the pictures named after the output unsaved. WHAT names the run in the messages.
function(check_scripted_run what name status output)
  file(WRITE "${OUT_DIR}/${name}.log" "${output}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the scripted ${what} exited with ${status}; see ${OUT_DIR}/${name}.log")
  endif()
  if(output MATCHES "ERROR: ([^\n]*)")
    message(FATAL_ERROR "the ${what} reported an error: ${CMAKE_MATCH_1}; see ${OUT_DIR}/${name}.log")
  endif()
  foreach(picture ${ARGN})
    if(NOT EXISTS "${OUT_DIR}/${picture}.png")
      message(FATAL_ERROR "no picture of ${picture}")
    endif()
  endforeach()
endfunction()
