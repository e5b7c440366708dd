@echo off
rem Started from a macro keypad right after the keypad script has saved the document.
voxtrim -word d:\documents\novel\ -mdash -edge ~default~ -anytime
if errorlevel 1 goto end
rem The Edge window is up: start reading aloud (Ctrl+Shift+U).
sendkeys 500 "^+u"
:end
