# uchet_program(<target> SUMMARY "<what it is, in one line>")
#
# What makes an executable one of our programs: it links the shared option parser (src/cli),
# is installed into bin/, and gets a manual page made at build time by help2man from its own
# --help and --version (so the page cannot drift from the program), installed gzip'd into
# share/man/man1; a test checks the rules every program keeps (tests/cli/program_rules).
# SUMMARY is the page's NAME line. Call it after add_executable().
function(uchet_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUMMARY" "")
  if(NOT arg_SUMMARY)
    message(FATAL_ERROR "uchet_program(${target}): SUMMARY is required")
  endif()
  target_link_libraries(${target} PRIVATE uchet_cli)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(UCHET_BUILD_TESTS)
    add_test(NAME ${target}.command_line_rules
             COMMAND ${PROJECT_SOURCE_DIR}/tests/cli/program_rules $<TARGET_FILE:${target}> ${PROJECT_VERSION})
    set_tests_properties(${target}.command_line_rules PROPERTIES TIMEOUT 120)
  endif()
  if(NOT UCHET_HELP2MAN)
    return()
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    # --help never needs a display; offscreen keeps Qt from looking for one all the same. A UTF-8
    # locale keeps help2man from turning the Russian names into question marks.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${UCHET_HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 --name=${arg_SUMMARY}
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${target}
    COMMENT "Manual page of ${target} from its --help"
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
