@ECHO OFF
REM Converts COMMANDS.TXT into SCRIPT.SCR behind HEADER.TXT.
REM WORK.TMP holds the body while the script is built; it is deleted.
CMD2SCR COMMANDS.TXT WORK.TMP HEADER.TXT SCRIPT.SCR
IF ERRORLEVEL 255 GOTO NODELETE
IF ERRORLEVEL 1 GOTO FAILED
ECHO Script written to SCRIPT.SCR
GOTO END
:NODELETE
ECHO Script written, but WORK.TMP could not be deleted
GOTO END
:FAILED
ECHO.
ECHO No script: see the message above
:END
