# The golden corpus: uchet-pass on a copy of each case's data directory, with the arguments in
# its file `args` (one a line), run from that copy. Its whole output, stdout then stderr then the
# exit status, is compared byte for byte with the case's file `expected`, or written there with
# -DUPDATE=ON. Every case is run; each one that differs is named with its diff, then the run fails.
#
#   cmake -DPASS=uchet-pass -DWORK=scratch-dir (-DCORPUS=cases-dir | -DCASE=case-dir)
#         [-DEMULATOR="qemu-aarch64-static|-L|root"] [-DUPDATE=ON] -P run_cases.cmake
#
# CORPUS runs every case directory in it, CASE one. EMULATOR, when given, is the launcher the
# pass is run through, its words joined by "|".
foreach(required PASS WORK)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "run_cases.cmake needs -D${required}=...")
  endif()
endforeach()

set(launcher "")
if(DEFINED EMULATOR AND NOT "${EMULATOR}" STREQUAL "")
  string(REPLACE "|" ";" launcher "${EMULATOR}")
endif()

# Runs one case; appends its name to the variable `differing` when its output is not the expected.
function(run_case case)
  get_filename_component(name "${case}" NAME)
  set(work "${WORK}/${name}")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(GLOB data LIST_DIRECTORIES false "${case}/*")
  list(FILTER data EXCLUDE REGEX "/(args|expected)$")
  file(COPY ${data} DESTINATION "${work}")

  file(READ "${case}/args" arguments)
  string(REGEX REPLACE "\n$" "" arguments "${arguments}")
  string(REPLACE "\n" ";" arguments "${arguments}")
  execute_process(COMMAND ${launcher} "${PASS}" ${arguments}
                  WORKING_DIRECTORY "${work}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
                  TIMEOUT 100)
  if(NOT status MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${name}: uchet-pass did not run to an exit status (${status}): ${launcher} ${PASS} ${arguments}")
  endif()
  set(actual "${out}--- stderr\n${err}--- exit ${status}\n")

  if(UPDATE)
    file(WRITE "${case}/expected" "${actual}")
    return()
  endif()
  if(NOT EXISTS "${case}/expected")
    message(FATAL_ERROR "${case} has no expected output: run scripts/golden expect")
  endif()
  file(READ "${case}/expected" expected)
  if(NOT actual STREQUAL expected)
    file(WRITE "${work}/actual" "${actual}")
    message("${name}: uchet-pass's output differs from ${case}/expected (the whole output: ${work}/actual)")
    execute_process(COMMAND diff -u "${case}/expected" "${work}/actual")
    set(differing ${differing} "${name}" PARENT_SCOPE)
  endif()
endfunction()

if(DEFINED CORPUS AND NOT "${CORPUS}" STREQUAL "")
  file(GLOB cases LIST_DIRECTORIES true "${CORPUS}/*")
  list(SORT cases)
elseif(DEFINED CASE AND NOT "${CASE}" STREQUAL "")
  set(cases "${CASE}")
else()
  message(FATAL_ERROR "run_cases.cmake needs -DCORPUS=... or -DCASE=...")
endif()
if(cases STREQUAL "")
  message(FATAL_ERROR "no golden case found in ${CORPUS}")
endif()

set(differing "")
foreach(case IN LISTS cases)
  if(IS_DIRECTORY "${case}")
    run_case("${case}")
  endif()
endforeach()
list(LENGTH cases count)
if(differing)
  list(LENGTH differing failed)
  string(REPLACE ";" " " names "${differing}")
  message(FATAL_ERROR "${failed} of ${count} golden cases differ: ${names}")
endif()
if(NOT UPDATE)
  message("all ${count} golden cases read as expected")
endif()
