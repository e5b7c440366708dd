@echo off
chcp 65001 >nul
rem Started from a macro keypad right after the keypad script has asked Google Docs
rem for a "Web page (.html, zipped)" download. Runs the voxtrim.exe beside this
rem file, or the one a folder up (this file in the examples folder of the package),
rem from whatever folder the keypad app starts it in.
rem When the key does nothing: run check.bat beside voxtrim.exe (drop this file onto
rem it), or add -check at the end of the voxtrim line, run this file by double-click,
rem and read what it says.
rem chcp 65001: cmd reads the lines after it as UTF-8, as Notepad saves them, so that
rem accents and curly quotes (in a -trigger, a folder) arrive as typed. Keep it as the
rem second line, and save this file as "UTF-8" in Notepad (not "UTF-8 with BOM").
rem -lexicon "%~dp0lexicon.txt": the lexicon beside this file; add your names to it.
setlocal
set "VOXTRIM=%~dp0voxtrim.exe"
if not exist "%VOXTRIM%" set "VOXTRIM=%~dp0..\voxtrim.exe"
"%VOXTRIM%" -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud -lexicon "%~dp0lexicon.txt"
