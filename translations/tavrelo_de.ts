<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>Durch Signal %1 (SIG%2) beendet</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>Durch Signal %1 beendet</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>Der Konverter endete mit einem Fehler.</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>Der Konverter hat eine leere Datei erzeugt.</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>Der Konverter hat keine Datei erzeugt.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>Das Dekodieren des Videos kann nicht beginnen.</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>Videocodec-Fehler, bitte neu installieren.</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>Konvertierung erfolgreich, die Ausgabedateien liegen im Ausgabeordner.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>Der Ordner „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>INFORMATION</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>Der Datenträger des Ausgabeordners ist voll. Geben Sie Speicherplatz frei und klicken Sie dann auf Fortsetzen.</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>weder das Desktop-Portal noch logind hält den Rechner wach: er kann während der Umwandlung in den Ruhezustand gehen</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>noch etwa %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>noch etwa %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>noch etwa %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>noch etwa %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>angehalten</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: Dekodieren beginnt ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: wird dekodiert, %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>Die Datei kann nicht dekodiert werden.</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>Kein freier Name für die Ausgabe in %1</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 wurde geändert, seit die Umwandlung begann</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>Der Konverter reagiert nicht mehr</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>Die Dateien ohne Fenster konvertieren: MOV in WMV, WMV oder ASF in MOV.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>Konvertiert stapelweise QuickTime-MOV-Videos in WMV und WMV- oder ASF-Videos in MOV.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>MOV-, WMV- oder ASF-Videos, die in die Liste ihrer Art kommen.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[DATEI...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt); starten Sie das Programm in einer Desktop-Sitzung oder ohne Anzeige so: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>DIR ohne Fenster beobachten: jedes MOV-, WMV- oder ASF-Video, das dort ankommt, umwandeln, sobald es vollständig ist, bis zum Anhalten.</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>Mit --convert oder --watch: die Ausgaben in DIR ablegen, nicht neben jeder Eingabe.</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir gilt nur mit --convert oder --watch</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch nimmt nur seinen Ordner</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>Prüfen, ob die Videos vollständig sind, wie jede Ausgabe, bevor sie als erstellt gilt: Container, Spuren, Länge, die letzten Sekunden dekodiert.</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>Mit --check: jedes Bild dekodieren (langsam: so lange wie schnelles Abspielen).</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check nimmt nur Dateien</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full geht nur mit --check</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert braucht die zu konvertierenden Dateien</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>Kein MOV-, WMV- oder ASF-Video</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 von %2 · %3 %</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>Konvertierung abgebrochen: Der Konverter konnte nicht starten</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Konvertierung abgebrochen</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Konvertierung abgeschlossen</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Konvertierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>Konvertierung mit Fehlern abgeschlossen</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>Keine Dateien konvertiert</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>1 Datei konvertiert</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>%n Datei konvertiert</numerusform>
            <numerusform>%n Dateien konvertiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n fehlgeschlagen</numerusform>
            <numerusform>, %n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>, %n nicht konvertiert</numerusform>
            <numerusform>, %n nicht konvertiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV in WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>MOV-Video hinzufügen</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>MOV-Video entfernen</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>MOV in WMV konvertieren</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>MOV-Video</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>WMV-Ausgabevideo</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>Bitte wählen Sie eine MOV-Datei aus.</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>Ordner zum Speichern der WMV-Dateien wählen.</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV in MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>WMV-Video hinzufügen</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>WMV-Video entfernen</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>WMV in MOV konvertieren</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>WMV-Video</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>MOV-Ausgabevideo</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>Bitte wählen Sie eine WMV-Datei aus.</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>Ordner zum Speichern der MOV-Dateien wählen.</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>Ordner wählen, der auf MOV-Dateien beobachtet wird.</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>Ordner wählen, der auf WMV-Dateien beobachtet wird.</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>Beobachte %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 ist nicht vorhanden</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 ist nicht eingehängt</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>%1-Videos</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>Konvertierung beenden (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>Konvertierung fortsetzen</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>Konvertierung anhalten; Stopp beendet sie trotzdem</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Nicht gefunden:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>Kein MOV-, WMV- oder ASF-Video:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>Einige Dateien wurden nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>Aktionen der Videoliste</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>Fehlermeldung kopieren</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>Fehlgeschlagene erneut konvertieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>%1-Dateien (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Ordner beobachten</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>Einen Ordner auf %1-Dateien beobachten</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>Die letzte Umwandlung wurde nicht beendet: %1 von %2 Dateien wurden umgewandelt. Fortsetzen?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>Die Ausgabe ist unvollständig: %1 von %2 s</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>Die Ausgabe ist nicht %1, sondern %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>Die Ausgabe hat kein Video</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>Die Ausgabe hat keinen Ton</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Videos werden konvertiert</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>fertig</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>wartet</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>wartet, bis die Datei vollständig ist</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>wird umgewandelt</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 von %2 · %3 %</translation>
    </message>
</context>
</TS>
