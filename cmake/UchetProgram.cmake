# uchet_starter(<var> <target>)
#
# Sets <var> to what starts the executable <target> on the build machine, for tests and build
# steps that run our programs by path: the program itself, or in a cross build a shell script of
# the same name (in emulated/) that runs it under CMAKE_CROSSCOMPILING_EMULATOR, so that nothing
# needs binfmt registration and a child started by path goes through the emulator too.
function(uchet_starter var target)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(starter ${PROJECT_BINARY_DIR}/emulated/${target})
  get_property(made GLOBAL PROPERTY uchet_starter_${target})
  if(NOT made)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    file(GENERATE OUTPUT ${starter}
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY uchet_starter_${target} TRUE)
  endif()
  set(${var} ${starter} PARENT_SCOPE)
endfunction()

# uchet_test_child(<var> <target>)
#
# Sets <var> to what a test program of this build starts the executable <target> by: as
# uchet_starter, except in a Windows build, whose tests run under Wine themselves and start the
# program as Windows does, by its own .exe.
function(uchet_test_child var target)
  if(WIN32)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
  else()
    uchet_starter(started ${target})
    set(${var} ${started} PARENT_SCOPE)
  endif()
endfunction()

# uchet_program(<target> SUMMARY "<what it is, in one line>")
#
# What makes an executable one of our programs: it links the shared option parser (src/cli),
# is installed into bin/, and gets a manual page made at build time by help2man from its own
# --help and --version (so the page cannot drift from the program), installed gzip'd into
# share/man/man1; tests check the rules every program keeps (tests/cli/program_rules) and that
# the page's SYNOPSIS is the whole usage (tests/cli/man_synopsis).
# SUMMARY is the page's NAME line. Call it after add_executable(). A cross build runs the program
# for its page through CMAKE_CROSSCOMPILING_EMULATOR (the top CMakeLists.txt makes no pages when
# it has none): help2man would otherwise run a foreign binary and write the shell's error into it.
function(uchet_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUMMARY" "")
  if(NOT arg_SUMMARY)
    message(FATAL_ERROR "uchet_program(${target}): SUMMARY is required")
  endif()
  target_link_libraries(${target} PRIVATE uchet_cli)
  install(TARGETS ${target} RUNTIME DESTINATION $<IF:$<PLATFORM_ID:Windows>,.,${CMAKE_INSTALL_BINDIR}>)
  uchet_starter(started ${target})
  if(UCHET_BUILD_TESTS)
    add_test(NAME ${target}.command_line_rules
             COMMAND ${PROJECT_SOURCE_DIR}/tests/cli/program_rules ${started} ${PROJECT_VERSION})
    set_tests_properties(${target}.command_line_rules PROPERTIES TIMEOUT 120)
  endif()
  if(NOT UCHET_HELP2MAN)
    return()
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  uchet_starter(started_here ${target})
  # help2man takes only the "Usage:" line itself as the synopsis and puts the lines that continue
  # it (a long usage wrapped at 79 columns) under DESCRIPTION; it reads the help through this
  # script, which joins them into that line. help2man names the page after the program it runs,
  # so the script has the program's name.
  set(program ${PROJECT_BINARY_DIR}/man/help/${target})
  file(GENERATE OUTPUT ${program}
       CONTENT "#!/bin/sh
if [ \"$1\" = --help ]; then
  help=$(\"${started_here}\" --help) || exit
  printf '%s\\n' \"$help\" | sed -e ':joining' -e '/^Usage:/{$!N' -e 's/\\n  */ /' -e 't joining' -e '}'
  exit
fi
exec \"${started_here}\" \"$@\"
"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    # A program that cannot start fails the build here instead of giving a page of its error.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${program} --version
    # --help never needs a display; offscreen keeps Qt from looking for one all the same. A UTF-8
    # locale keeps help2man from turning the Russian names into question marks.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${UCHET_HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 --name=${arg_SUMMARY}
            --output=${page} ${program}
    COMMAND gzip -9nf ${page}
    DEPENDS ${target} ${program}
    COMMENT "Manual page of ${target} from its --help"
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page}.gz)
  if(UCHET_BUILD_TESTS)
    add_test(NAME ${target}.man_synopsis
             COMMAND ${PROJECT_SOURCE_DIR}/tests/cli/man_synopsis ${page}.gz ${started})
    set_tests_properties(${target}.man_synopsis PROPERTIES TIMEOUT 60)
  endif()
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# uchet_static_cxx_runtime(<target>)
#
# Links a program that loads no Qt with the C++ runtime (libstdc++, libgcc) statically on Linux:
# its start is then about half a millisecond shorter, without the shared runtime's loading and
# relocations (measured: `uchet-report --help` 1.5 -> 1.1 ms, `uchet-pass --help` 1.6 -> 1.2 ms). Never for a program that loads
# Qt, which brings the shared runtime and would have two. Windows programs are static already;
# the sanitizers want the shared runtime.
function(uchet_static_cxx_runtime target)
  if(NOT WIN32 AND NOT UCHET_SANITIZE AND NOT UCHET_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
