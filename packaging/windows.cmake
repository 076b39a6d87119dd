# The Windows programs' packages (preset windows), made by `cpack --preset windows` in
# build/windows/package: uchet-<version>-win64.zip and an NSIS installer uchet-<version>-win64.exe.
# The programs go into the package's top folder (no bin/: Windows finds a program's folder by
# itself), with the licence, a short README-windows.txt and an example alias file.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES aliases.ini.example DESTINATION .)

set(CPACK_PACKAGE_NAME uchet)
set(CPACK_PACKAGE_VENDOR "uchet")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production wall-board for two bottling lines")
set(CPACK_PACKAGE_FILE_NAME uchet-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
