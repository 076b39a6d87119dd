# One case of the golden corpus: uchet-pass on a copy of the case's data directory, with the
# arguments in its file `args` (one a line), run from that copy. Its whole output, stdout then
# stderr then the exit status, is compared byte for byte with the case's file `expected`, or
# written there with -DUPDATE=ON.
#
#   cmake -DPASS=uchet-pass -DCASE=dir -DWORK=scratch-dir [-DEMULATOR="qemu-aarch64-static|-L|root"]
#         [-DUPDATE=ON] -P run_case.cmake
#
# EMULATOR, when given, is the launcher the pass is run through, its words joined by "|".
foreach(required PASS CASE WORK)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "run_case.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB data LIST_DIRECTORIES false "${CASE}/*")
list(FILTER data EXCLUDE REGEX "/(args|expected)$")
file(COPY ${data} DESTINATION "${WORK}")

file(READ "${CASE}/args" arguments)
string(REGEX REPLACE "\n$" "" arguments "${arguments}")
string(REPLACE "\n" ";" arguments "${arguments}")
set(launcher "")
if(DEFINED EMULATOR AND NOT "${EMULATOR}" STREQUAL "")
  string(REPLACE "|" ";" launcher "${EMULATOR}")
endif()

execute_process(COMMAND ${launcher} "${PASS}" ${arguments}
                WORKING_DIRECTORY "${WORK}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
                TIMEOUT 100)
if(NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "uchet-pass did not run to an exit status (${status}): ${launcher} ${PASS} ${arguments}")
endif()
set(actual "${out}--- stderr\n${err}--- exit ${status}\n")

if(UPDATE)
  file(WRITE "${CASE}/expected" "${actual}")
  return()
endif()
if(NOT EXISTS "${CASE}/expected")
  message(FATAL_ERROR "${CASE} has no expected output: run scripts/golden expect")
endif()
file(READ "${CASE}/expected" expected)
if(NOT actual STREQUAL expected)
  file(WRITE "${WORK}/actual" "${actual}")
  execute_process(COMMAND diff -u "${CASE}/expected" "${WORK}/actual")
  message(FATAL_ERROR "uchet-pass's output differs from ${CASE}/expected (the whole output: ${WORK}/actual)")
endif()
