# The golden corpus: uchet-pass on a copy of each case's data directory, with the arguments in
# its file `args` (one a line), run from that copy. Its whole output, stdout then stderr then the
# exit status, is compared byte for byte with the case's file `expected`, or written there with
# -DUPDATE=ON. A history case holds `report-args` instead: uchet-report is run with them twice,
# with `--format csv` and with `--format json` added, and each whole output is compared with
# `expected-csv` and `expected-json`. Every case is run; each one that differs is named with its
# diff, then the run fails.
#
#   cmake -DPASS=uchet-pass -DREPORT=uchet-report -DWORK=scratch-dir (-DCORPUS=cases-dir | -DCASE=case-dir)
#         [-DEMULATOR="qemu-aarch64-static|-L|root"] [-DUPDATE=ON] -P run_cases.cmake
#
# CORPUS runs every case directory in it, CASE one. EMULATOR, when given, is the launcher the
# programs are run through, its words joined by "|".
foreach(required PASS REPORT WORK)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "run_cases.cmake needs -D${required}=...")
  endif()
endforeach()

# uchet-report reads the statement's parties from the user's uchet.ini: the cases' outputs
# must not depend on the machine's, so the programs see a configuration directory without one.
set(ENV{XDG_CONFIG_HOME} "${WORK}/no-configuration")

set(launcher "")
if(DEFINED EMULATOR AND NOT "${EMULATOR}" STREQUAL "")
  string(REPLACE "|" ";" launcher "${EMULATOR}")
endif()

# Reads a case's argument file, one argument a line, into the variable `out_var`.
function(read_arguments file out_var)
  file(READ "${file}" arguments)
  string(REGEX REPLACE "\n$" "" arguments "${arguments}")
  string(REPLACE "\n" ";" arguments "${arguments}")
  set(${out_var} "${arguments}" PARENT_SCOPE)
endfunction()

# Runs `program` with `arguments` in `work` and compares its whole output with `expected`
# (written there with UPDATE); sets the variable `same` to whether they are equal. The output
# goes through a file, so that the ";" of a CSV is never taken for a list separator.
function(run_and_compare name work program arguments expected)
  execute_process(COMMAND ${launcher} "${program}" ${arguments}
                  WORKING_DIRECTORY "${work}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
                  TIMEOUT 100)
  if(NOT status MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${name}: ${program} did not run to an exit status (${status}): ${launcher} ${program} ${arguments}")
  endif()
  get_filename_component(expected_name "${expected}" NAME)
  string(REPLACE "expected" "actual" actual_name "${expected_name}")
  set(actual_file "${work}/${actual_name}")
  file(WRITE "${actual_file}" "${out}--- stderr\n${err}--- exit ${status}\n")
  set(same TRUE PARENT_SCOPE)
  if(UPDATE)
    file(COPY_FILE "${actual_file}" "${expected}")
    return()
  endif()
  if(NOT EXISTS "${expected}")
    message(FATAL_ERROR "${expected} is missing: run scripts/golden expect")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${expected}" "${actual_file}" RESULT_VARIABLE differs)
  if(differs)
    get_filename_component(program_name "${program}" NAME)
    message("${name}: ${program_name}'s output differs from ${expected} (the whole output: ${actual_file})")
    execute_process(COMMAND diff -u "${expected}" "${actual_file}")
    set(same FALSE PARENT_SCOPE)
  endif()
endfunction()

# Runs one case; appends its name to the variable `differing` when an output is not the expected.
function(run_case case)
  get_filename_component(name "${case}" NAME)
  set(work "${WORK}/${name}")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(GLOB data LIST_DIRECTORIES false "${case}/*")
  list(FILTER data EXCLUDE REGEX "/(args|report-args|expected|expected-csv|expected-json)$")
  file(COPY ${data} DESTINATION "${work}")

  set(all_same TRUE)
  if(EXISTS "${case}/report-args")
    read_arguments("${case}/report-args" arguments)
    foreach(format csv json)
      run_and_compare("${name}" "${work}" "${REPORT}" "${arguments};--format;${format}" "${case}/expected-${format}")
      if(NOT same)
        set(all_same FALSE)
      endif()
    endforeach()
  else()
    read_arguments("${case}/args" arguments)
    run_and_compare("${name}" "${work}" "${PASS}" "${arguments}" "${case}/expected")
    set(all_same ${same})
  endif()
  if(NOT all_same)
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
