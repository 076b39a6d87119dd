; The installer's choices for the board and for uchet-web (packaging/windows.cmake includes this
; into CPack's NSIS script). A silent install (/S) takes them from its command line:
;   /BOARD-AUTOSTART   start the board when this user signs in (the hall PC)
;   /WEB-SERVICE       register uchet-web as a Windows service, started at boot (the logger PC)
; an interactive install asks both. The example aliases.ini goes where every user's board and
; the service look, %ProgramData%\uchet\aliases.ini, unless a file is there already. The
; uninstaller removes the service and the autostart entry and keeps the alias file, the plant's own.
!include FileFunc.nsh

!define UCHET_RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The board's event source: the Event Viewer files its journal lines under uchet and shows them
; through the message table in uchet.exe (uchet-web.exe registers its own with the service).
!define UCHET_EVENT_SOURCE_KEY "SYSTEM\CurrentControlSet\Services\EventLog\Application\uchet"

Function uchetInstallOptions
  ${GetParameters} $R0
  WriteRegExpandStr HKLM "${UCHET_EVENT_SOURCE_KEY}" "EventMessageFile" "$INSTDIR\uchet.exe"
  WriteRegDWORD HKLM "${UCHET_EVENT_SOURCE_KEY}" "TypesSupported" 7
  ReadEnvStr $R3 ProgramData
  CreateDirectory "$R3\uchet"
  IfFileExists "$R3\uchet\aliases.ini" aliasesThere
    CopyFiles /SILENT "$INSTDIR\aliases.ini.example" "$R3\uchet\aliases.ini"
  aliasesThere:

  ClearErrors
  ${GetOptions} $R0 "/BOARD-AUTOSTART" $R1
  IfErrors 0 autostart
  IfSilent noAutostart
  MessageBox MB_YESNO|MB_ICONQUESTION "Start the board (uchet.exe) when this user signs in? (the hall PC)" IDNO noAutostart
  autostart:
    WriteRegStr HKCU "${UCHET_RUN_KEY}" "uchet" '"$INSTDIR\uchet.exe"'
  noAutostart:

  ClearErrors
  ${GetOptions} $R0 "/WEB-SERVICE" $R1
  IfErrors 0 service
  IfSilent noService
  MessageBox MB_YESNO|MB_ICONQUESTION "Run uchet-web as a Windows service, started at boot? (the logger PC)" IDNO noService
  service:
    ExecWait '"$INSTDIR\uchet-web.exe" --install-service' $R2
  noService:
FunctionEnd

Function un.uchetRemoveOptions
  ExecWait '"$INSTDIR\uchet-web.exe" --remove-service' $R2
  DeleteRegValue HKCU "${UCHET_RUN_KEY}" "uchet"
  DeleteRegKey HKLM "${UCHET_EVENT_SOURCE_KEY}"
FunctionEnd
