@echo off
rem Started from a macro keypad right after the keypad script has asked Google Docs
rem for a "Web page (.html, zipped)" download.
voxtrim -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud
