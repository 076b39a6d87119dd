# The event log's message table of the journal's lines on Windows
# (src/core/journal_messages_windows.mc), compiled once by windmc:
# - the INTERFACE library uchet_journal_messages gives the code that reports events the header
#   journal_messages_windows.h (UCHET_JOURNAL_LINE, the event's ID);
# - uchet_journal_messages(<target>) links the table into the program <target>, the file the
#   event source's EventMessageFile names. (A resource in a static library would be left out by
#   the linker, since no code refers to it.)
find_program(UCHET_WINDMC NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-windmc x86_64-w64-mingw32-windmc windmc REQUIRED)
set(UCHET_JOURNAL_MESSAGES_DIR ${PROJECT_BINARY_DIR}/journal_messages)
set(UCHET_JOURNAL_MESSAGES_MADE
    ${UCHET_JOURNAL_MESSAGES_DIR}/journal_messages_windows.h
    ${UCHET_JOURNAL_MESSAGES_DIR}/journal_messages_windows.rc
    ${UCHET_JOURNAL_MESSAGES_DIR}/MSG00409.bin)
add_custom_command(OUTPUT ${UCHET_JOURNAL_MESSAGES_MADE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${UCHET_JOURNAL_MESSAGES_DIR}
  COMMAND ${UCHET_WINDMC} -h ${UCHET_JOURNAL_MESSAGES_DIR} -r ${UCHET_JOURNAL_MESSAGES_DIR}
          ${PROJECT_SOURCE_DIR}/src/core/journal_messages_windows.mc
  DEPENDS ${PROJECT_SOURCE_DIR}/src/core/journal_messages_windows.mc
  COMMENT "Compiling the event log's message table")
add_custom_target(uchet_journal_messages_made DEPENDS ${UCHET_JOURNAL_MESSAGES_MADE})
add_library(uchet_journal_messages INTERFACE)
target_include_directories(uchet_journal_messages INTERFACE ${UCHET_JOURNAL_MESSAGES_DIR})
add_dependencies(uchet_journal_messages uchet_journal_messages_made)

function(uchet_journal_messages target)
  set(table ${UCHET_JOURNAL_MESSAGES_DIR}/journal_messages_windows.rc)
  target_sources(${target} PRIVATE ${table})
  set_source_files_properties(${table} PROPERTIES GENERATED TRUE INCLUDE_DIRECTORIES ${UCHET_JOURNAL_MESSAGES_DIR})
  add_dependencies(${target} uchet_journal_messages_made)
endfunction()
