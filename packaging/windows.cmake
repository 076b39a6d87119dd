# The Windows programs' packages (preset windows), made by `cpack --preset windows` in
# build/windows/package: uchet-<version>-win64.zip and an NSIS installer uchet-<version>-win64.exe
# (Debian's nsis, its amd64-unicode target, so that a 64-bit-only Wine runs it too). Both hold
# the programs in their top folder (no bin/: Windows finds a program's DLLs by its own folder),
# the licence, a short README-windows.txt and an example alias file. The installer puts them in
# Program Files\uchet, adds that folder to the Start menu, registers an uninstaller and runs
# silently with /S.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES README-windows.txt DESTINATION .)
install(FILES aliases-windows.ini.example DESTINATION . RENAME aliases.ini.example)

set(CPACK_PACKAGE_NAME uchet)
set(CPACK_PACKAGE_VENDOR "uchet")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production wall-board for two bottling lines")
set(CPACK_PACKAGE_FILE_NAME uchet-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY uchet)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY uchet)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP NSIS64)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_NSIS_EXECUTABLE makensis)
# The board's autostart, the web service and the alias file: packaging/uchet-windows-options.nsh.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include \\\"${CMAKE_CURRENT_SOURCE_DIR}/uchet-windows-options.nsh\\\"")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call uchetInstallOptions")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.uchetRemoveOptions")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "uchet ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "uchet")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# The Start menu folder holds the board, a shortcut to the programs' folder and the README.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "
  CreateShortCut \\\"$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\uchet board.lnk\\\" \\\"$INSTDIR\\\\uchet.exe\\\"
  CreateShortCut \\\"$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\uchet.lnk\\\" \\\"$INSTDIR\\\"
  CreateShortCut \\\"$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\README-windows.lnk\\\" \\\"$INSTDIR\\\\README-windows.txt\\\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete \\\"$SMPROGRAMS\\\\$MUI_TEMP\\\\uchet board.lnk\\\"
  Delete \\\"$SMPROGRAMS\\\\$MUI_TEMP\\\\uchet.lnk\\\"
  Delete \\\"$SMPROGRAMS\\\\$MUI_TEMP\\\\README-windows.lnk\\\"")
include(CPack)
