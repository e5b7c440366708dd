@echo off
rem When the key does nothing, run this file. It runs a batch file as the keypad app
rem does, with VOXTRIM_CHECK=1 set: voxtrim then only checks, as with -check. It changes
rem nothing and opens no browser, but says what a run would find and, for each problem,
rem what to do about it. The other commands of the batch file run as they always do.
rem   check.bat               checks gdocs.bat
rem   check.bat word.bat      checks word.bat; or drop a batch file onto check.bat
rem The batch file is looked for as given, then beside check.bat, then in examples\.
rem It runs from the temporary folder, since a keypad app starts it from a folder of
rem its own, never from the package's: a path or a bare voxtrim that only works from
rem there fails here too. The console keeps its code page, as a keypad's new console
rem has it: a batch file without chcp 65001 reads its accents wrongly here too.
setlocal
set "BATCH=%~1"
if "%BATCH%"=="" set "BATCH=gdocs.bat"
if not exist "%BATCH%" if exist "%~dp0%BATCH%" set "BATCH=%~dp0%BATCH%"
if not exist "%BATCH%" if exist "%~dp0examples\%BATCH%" set "BATCH=%~dp0examples\%BATCH%"
if not exist "%BATCH%" goto no_batch
for %%f in ("%BATCH%") do set "BATCH=%%~ff"
set "SHOW="
call :voxtrim_lines
if not defined FOUND goto no_line

rem What the batch file says goes to a file first, to be looked at.
set "SAID=%TEMP%\voxtrim-check-%RANDOM%.txt"
set "VOXTRIM_CHECK=1"
pushd "%TEMP%"
cmd /c ""%BATCH%"" >"%SAID%" 2>&1
set "CODE=%ERRORLEVEL%"
popd
set "VOXTRIM_CHECK="
rem voxtrim writes UTF-8.
chcp 65001 >nul
type "%SAID%"
set "ANSWERED="
set "FIRST_BROKEN="
for /f "usebackq delims=" %%l in ("%SAID%") do (
  set "SAID_LINE=%%l"
  call :look_at_said_line
)
del "%SAID%" >nul 2>&1
rem A byte order mark ("UTF-8 with BOM") makes the first line "<mark>@echo off", which
rem cmd does not know: it says so, and echo stays on.
if not defined FIRST_BROKEN goto told_of_mark
echo ...check.bat: the first line of %BATCH% did not run: the file begins with a byte order mark
echo ...in Notepad, File, Save as: choose the encoding "UTF-8", not "UTF-8 with BOM"
:told_of_mark
if defined ANSWERED goto done
echo ...check.bat: the program that this line of %BATCH% starts was not found:
set "SHOW=1"
call :voxtrim_lines
echo ...write the program's path in double quotes ("%%VOXTRIM%%", a path with spaces breaks without them); %%~dp0 is the batch file's own folder, so a copy moved elsewhere must name voxtrim.exe by its full path, for example "C:\Users\<you>\voxtrim\voxtrim.exe"
set "CODE=1"
:done
pause
exit /b %CODE%

:no_batch
echo ...check.bat: batch file %BATCH% not found!
pause
exit /b 1

:no_line
echo ...check.bat: no voxtrim line in %BATCH%!
echo ...a voxtrim line starts with the program and goes on with its options: "%%VOXTRIM%%" after the lines that set it, as in examples\gdocs.bat, or the full path of voxtrim.exe in double quotes, for example
echo     "C:\Users\<you>\voxtrim\voxtrim.exe" -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud
pause
exit /b 1

rem The lines of the batch file that run voxtrim (FOUND), each shown when SHOW is set:
rem those whose program is "%VOXTRIM%", voxtrim.exe or voxtrim, and the others that
rem name voxtrim and are no comment, label or setting.
:voxtrim_lines
set "FOUND="
for /f "usebackq tokens=1,*" %%a in ("%BATCH%") do (
  set "IS_VOXTRIM="
  if "%%~a"=="%%VOXTRIM%%" set "IS_VOXTRIM=1"
  if /i "%%~nxa"=="voxtrim.exe" set "IS_VOXTRIM=1"
  if /i "%%~nxa"=="voxtrim" set "IS_VOXTRIM=1"
  set "WORD=%%~a"
  set "LINE=%%a %%b"
  if not defined IS_VOXTRIM call :names_voxtrim
  if defined IS_VOXTRIM set "FOUND=1"
  if defined IS_VOXTRIM if defined SHOW echo     %%a %%b
)
exit /b 0

rem WORD: the first word of a line, LINE: the whole line. Quotes go first, so that
rem no path in them breaks the comparisons.
:names_voxtrim
if not defined WORD exit /b 0
set "WORD=%WORD:"=%"
set "LINE=%LINE:"=%"
if not defined WORD exit /b 0
if "%WORD:~0,1%"=="@" set "WORD=%WORD:~1%"
if not defined WORD exit /b 0
if "%WORD:~0,1%"==":" exit /b 0
if /i "%WORD%"=="rem" exit /b 0
for %%w in (set if echo setlocal endlocal chcp goto pause) do if /i "%WORD%"=="%%w" exit /b 0
if /i "%LINE:voxtrim=%"=="%LINE%" exit /b 0
set "IS_VOXTRIM=1"
exit /b 0

rem A line of what the batch file said: voxtrim's own begin with "..." or with its
rem version line; cmd's complaint about the first line names "@echo".
:look_at_said_line
set "SAID_LINE=%SAID_LINE:"=%"
if not defined SAID_LINE exit /b 0
if "%SAID_LINE:~0,3%"=="..." set "ANSWERED=1"
if /i "%SAID_LINE:~0,9%"=="voxtrim v" set "ANSWERED=1"
if /i not "%SAID_LINE:@echo=%"=="%SAID_LINE%" set "FIRST_BROKEN=1"
exit /b 0
