@echo off
chcp 65001 >nul
rem The second key of a two-key set-up: the first key (gdocs.bat) reads the marked
rem section, this one only the paragraphs changed since the last reading, each under
rem its heading. Started from a macro keypad right after the keypad script has asked
rem Google Docs for a "Web page (.html, zipped)" download, as for gdocs.bat.
rem Nothing changed: voxtrim says so, starts no browser and ends with exit code 1,
rem so no key is sent. For Word, take the voxtrim line of word.bat and add -changed.
rem Runs the voxtrim.exe beside this file, or the one a folder up (this file in the
rem examples folder of the package), from whatever folder the keypad app starts it in.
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
"%VOXTRIM%" -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud -changed -lexicon "%~dp0lexicon.txt"
