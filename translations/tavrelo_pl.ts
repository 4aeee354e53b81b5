<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>Zakończono sygnałem %1 (SIG%2)</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>Zakończono sygnałem %1</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>Konwerter zakończył działanie z błędem.</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>Konwerter utworzył pusty plik.</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>Konwerter nie utworzył pliku.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>Nie można rozpocząć dekodowania filmu.</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>Błąd kodeka wideo, proszę zainstalować go ponownie.</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>Konwersja się powiodła, pliki wynikowe zapisano w katalogu docelowym.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>Katalog „%1” nie istnieje.</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>INFORMACJA</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>BŁĄD</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>Dysk folderu wyjściowego jest pełny. Zwolnij miejsce, a następnie naciśnij Wznów.</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>ani portal pulpitu, ani logind nie utrzymują komputera w stanie czuwania: może on przejść w stan uśpienia podczas konwersji</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>zostało ok. %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>zostało ok. %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>zostało ok. %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>zostało ok. %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 z %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>pauza</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: rozpoczynanie dekodowania ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: dekodowanie %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>Nie można zdekodować pliku.</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>Brak wolnej nazwy dla pliku wynikowego w %1</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 zmienił się od rozpoczęcia konwersji</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>Konwerter przestał odpowiadać</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>Konwertuje pliki bez okna: MOV na WMV, WMV lub ASF na MOV.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>KATALOG</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>Konwertuje wsadowo filmy QuickTime MOV na WMV oraz filmy WMV lub ASF na MOV.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>pliki</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>Filmy MOV, WMV lub ASF do dodania do listy ich rodzaju.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[PLIK...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>nie znaleziono ekranu (zmienne DISPLAY i WAYLAND_DISPLAY nie są ustawione); proszę uruchomić program w sesji graficznej lub bez ekranu tak: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>Obserwuj DIR bez okna: konwertuj każdy film MOV, WMV lub ASF, który tam trafi, gdy tylko będzie kompletny, aż do zatrzymania.</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>Z --convert lub --watch: zapisz wyniki w DIR, a nie obok każdego pliku wejściowego.</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir działa tylko z --convert lub --watch</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch przyjmuje tylko swój katalog</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>Sprawdź, czy filmy są całe, tak jak każdy plik wyjściowy, zanim zostanie uznany za gotowy: kontener, strumienie, długość, zdekodowane ostatnie sekundy.</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>Z --check: dekoduj każdą klatkę (wolno: tyle, co szybkie odtworzenie).</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check przyjmuje tylko pliki</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full działa tylko z --check</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert wymaga plików do konwersji</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nie znaleziono</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>To nie jest film MOV, WMV ani ASF</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 z %2 · %3%</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>Zatrzymano konwersję: nie można uruchomić konwertera</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Zatrzymano konwersję</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Ukończono konwersję</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Konwersja się nie powiodła</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>Ukończono konwersję z błędami</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>Nie przekonwertowano żadnego pliku</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>Przekonwertowano 1 plik</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>Przekonwertowano %n plik</numerusform>
            <numerusform>Przekonwertowano %n pliki</numerusform>
            <numerusform>Przekonwertowano %n plików</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n nieudany</numerusform>
            <numerusform>, %n nieudane</numerusform>
            <numerusform>, %n nieudanych</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>, %n nieprzekonwertowany</numerusform>
            <numerusform>, %n nieprzekonwertowane</numerusform>
            <numerusform>, %n nieprzekonwertowanych</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otwórz katalog</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV na WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>Dodaj film MOV</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>Usuń film MOV</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>Konwertuj MOV na WMV</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>Film MOV</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Rozmiar</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>Wynikowy film WMV</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>Proszę wybrać jeden plik MOV.</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>Wybierz katalog do zapisania plików WMV.</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV na MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>Dodaj film WMV</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>Usuń film WMV</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>Konwertuj WMV na MOV</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>Film WMV</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>Wynikowy film MOV</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>Proszę wybrać jeden plik WMV.</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>Wybierz katalog do zapisania plików MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>Wybierz katalog obserwowany pod kątem plików MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>Wybierz katalog obserwowany pod kątem plików WMV.</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>Obserwowanie %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 nie istnieje</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 nie jest zamontowany</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Nie można odczytać %1: %2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>Filmy %1</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zatrzymaj</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>Zatrzymuje konwersję (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Wznów</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauza</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>Wznawia konwersję</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>Wstrzymuje konwersję; Zatrzymaj nadal ją kończy</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otwórz katalog</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>i %n inny</numerusform>
            <numerusform>i %n inne</numerusform>
            <numerusform>i %n innych</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Nie znaleziono:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>To nie są filmy MOV, WMV ani ASF:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>Nie dodano niektórych plików.</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>Działania listy filmów</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Pokaż w katalogu</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>Skopiuj komunikat błędu</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>Ponownie konwertuj nieudane</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>Pliki %1 (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Obserwuj katalog</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>Obserwuj katalog pod kątem plików %1</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>Ostatnia konwersja nie została ukończona: przekonwertowano %1 z %2 plików. Kontynuować?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Kontynuuj</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Odrzuć</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>Plik wyjściowy jest niekompletny: %1 z %2 s</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>Plik wyjściowy nie jest w formacie %1, lecz %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>Plik wyjściowy nie ma obrazu</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>Plik wyjściowy nie ma dźwięku</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Nie można zapisać %1: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Konwertowanie filmów</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>gotowe</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>oczekuje</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>oczekuje, aż plik będzie kompletny</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>konwertowanie</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 z %2 · %3%</translation>
    </message>
</context>
</TS>
