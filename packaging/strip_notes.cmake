# CPack pre-build script: the programs are stripped already (CPACK_STRIP_FILES); this also drops
# the compiler's .comment and .note sections, which a stripped Debian binary leaves out too.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
# The programs' private modules (the workbook writer): the compiler's .comment as well.
file(GLOB_RECURSE modules "${CPACK_TEMPORARY_DIRECTORY}/*/lib/*/uchet/*.so")
foreach(module IN LISTS modules)
  execute_process(COMMAND ${CPACK_STRIP} --remove-section=.comment ${module} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${module}")
  endif()
endforeach()
