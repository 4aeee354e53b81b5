<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>Terminato dal segnale %1 (SIG%2)</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>Terminato dal segnale %1</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>Il convertitore è terminato con un errore.</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>Il convertitore ha creato un file vuoto.</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>Il convertitore non ha creato alcun file.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>Impossibile avviare la decodifica del video.</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>Errore del codec video, reinstallarlo.</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>Conversione riuscita, i file convertiti sono nella cartella di destinazione.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>La cartella «%1» non esiste.</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>INFORMAZIONE</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERRORE</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>Il disco della cartella di destinazione è pieno. Liberare spazio, poi premere Riprendi.</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>né il portale del desktop né logind tengono sveglio il computer: potrebbe andare in sospensione durante la conversione</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>circa %1 s rimanenti</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>circa %1 min rimanenti</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>circa %1 h rimanenti</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>circa %1 h %2 min rimanenti</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>in pausa</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: avvio della decodifica ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: decodifica, %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>Impossibile decodificare il file.</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>Nessun nome libero per il file in uscita in %1</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 è cambiato dall’inizio della conversione</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>Il convertitore non risponde più</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>Converte i file senza finestra: da MOV a WMV, da WMV o ASF a MOV.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>CARTELLA</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>Converte in blocco video QuickTime MOV in WMV e video WMV o ASF in MOV.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>file</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>Video MOV, WMV o ASF da aggiungere all&apos;elenco del loro tipo.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[FILE...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>nessuno schermo trovato (DISPLAY e WAYLAND_DISPLAY non sono impostate); avviarlo in una sessione desktop, oppure senza schermo così: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>Sorveglia DIR senza finestra: converte ogni video MOV, WMV o ASF che vi arriva, appena è completo, finché non viene fermato.</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>Con --convert o --watch: mette i file di uscita in DIR, non accanto a ogni file di ingresso.</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir funziona solo con --convert o --watch</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch accetta solo la sua cartella</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>Verificare che i video siano integri, come ogni output prima di contare come fatto: contenitore, flussi, durata, ultimi secondi decodificati.</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>Con --check: decodificare ogni fotogramma (lento: quanto riprodurli velocemente).</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check accetta solo file</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full funziona solo con --check</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert richiede i file da convertire</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Non trovato</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>Non è un video MOV, WMV o ASF</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 di %2 · %3%</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>Conversione interrotta: impossibile avviare il convertitore</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Conversione interrotta</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversione completata</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Conversione non riuscita</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>Conversione completata con errori</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>Nessun file convertito</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>1 file convertito</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>%n file convertito</numerusform>
            <numerusform>%n file convertiti</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n non riuscito</numerusform>
            <numerusform>, %n non riusciti</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>, %n non convertito</numerusform>
            <numerusform>, %n non convertiti</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Apri cartella</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> Da MOV a WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>Aggiungi video MOV</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>Rimuovi video MOV</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>Converti MOV in WMV</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>Video MOV</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>Video WMV in uscita</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>Selezionare un file MOV.</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>Selezionare la cartella in cui salvare i file WMV.</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>Da WMV a MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>Aggiungi video WMV</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>Rimuovi video WMV</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>Converti WMV in MOV</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>Video WMV</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>Video MOV in uscita</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>Selezionare un file WMV.</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>Selezionare la cartella in cui salvare i file MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>Selezionare la cartella da sorvegliare per i file MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>Selezionare la cartella da sorvegliare per i file WMV.</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>Sorveglianza di %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 non c’è</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 non è montata</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Impossibile leggere %1: %2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>Video %1</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ferma</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>Ferma la conversione (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>Riprende la conversione</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>Sospende la conversione; Ferma la termina comunque</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Apri cartella</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>e %n altro</numerusform>
            <numerusform>e altri %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Non trovati:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>Non sono video MOV, WMV o ASF:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>Alcuni file non sono stati aggiunti.</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>Azioni dell&apos;elenco dei video</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostra nella cartella</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>Copia messaggio di errore</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>Riconverti i non riusciti</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>File %1 (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Tutti i file (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Sorveglia cartella</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>Sorveglia una cartella per i file %1</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>L’ultima conversione non è terminata: sono stati convertiti %1 file su %2. Continuarla?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continua</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Scarta</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>L’output è incompleto: %1 di %2 s</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>L’output non è %1 ma %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>L’output non ha video</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>L’output non ha audio</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossibile scrivere %1: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Conversione dei video</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>completato</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>in attesa</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>in attesa che sia completo</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>in conversione</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 di %2 · %3%</translation>
    </message>
</context>
</TS>
