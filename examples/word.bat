@echo off
rem Started from a macro keypad right after the keypad script has saved the document.
rem ~documents~novel\ is the folder "novel" in your Documents folder: write your own
rem folder there (with its final \), for example d:\writing\book\ .
rem Runs the voxtrim.exe beside this file, or the one a folder up (this file in the
rem examples folder of the package), from whatever folder the keypad app starts it in.
rem When the key does nothing: run check.bat beside voxtrim.exe (drop this file onto
rem it), or add -check at the end of the voxtrim line, run this file by double-click,
rem and read what it says.
setlocal
set "VOXTRIM=%~dp0voxtrim.exe"
if not exist "%VOXTRIM%" set "VOXTRIM=%~dp0..\voxtrim.exe"
"%VOXTRIM%" -word ~documents~novel\ -mdash -edge ~default~ -anytime -readaloud
