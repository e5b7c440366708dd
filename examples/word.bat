@echo off
rem Started from a macro keypad right after the keypad script has saved the document.
voxtrim -word d:\documents\novel\ -mdash -edge ~default~ -anytime -readaloud
