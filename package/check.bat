@echo off
rem When the key does nothing, run this file. It runs the voxtrim line of a batch
rem file with -check added: voxtrim then changes nothing and opens no browser, but
rem says what a run would find and, for each problem, what to do about it.
rem   check.bat               checks gdocs.bat
rem   check.bat word.bat      checks word.bat; or drop a batch file onto check.bat
rem The batch file is looked for as given, then beside check.bat, then in examples\.
setlocal
set "VOXTRIM=%~dp0voxtrim.exe"
if not exist "%VOXTRIM%" set "VOXTRIM=%~dp0..\voxtrim.exe"
set "BATCH=%~1"
if "%BATCH%"=="" set "BATCH=gdocs.bat"
if not exist "%BATCH%" if exist "%~dp0%BATCH%" set "BATCH=%~dp0%BATCH%"
if not exist "%BATCH%" if exist "%~dp0examples\%BATCH%" set "BATCH=%~dp0examples\%BATCH%"
if not exist "%BATCH%" goto no_batch
set "RAN="
rem The voxtrim line starts with "%VOXTRIM%" (as in the examples) or with the
rem path of a voxtrim.exe.
for /f "usebackq tokens=1,*" %%a in ("%BATCH%") do (
  if /i "%%~a"=="%%VOXTRIM%%" (
    set "RAN=1"
    "%VOXTRIM%" %%b -check
  )
  if /i "%%~nxa"=="voxtrim.exe" (
    set "RAN=1"
    %%a %%b -check
  )
)
if not defined RAN goto no_line
exit /b %ERRORLEVEL%

:no_batch
echo ...check.bat: batch file %BATCH% not found!
pause
exit /b 1

:no_line
echo ...check.bat: no voxtrim line in %BATCH%!
pause
exit /b 1
