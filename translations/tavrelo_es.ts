<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>Terminado por la señal %1 (SIG%2)</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>Terminado por la señal %1</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>El conversor terminó con un error.</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>El conversor creó un archivo vacío.</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>El conversor no creó ningún archivo.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>No se puede empezar a decodificar el vídeo.</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>Error del códec de vídeo; vuelva a instalarlo.</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>Conversión correcta; los archivos de salida están en la carpeta de salida.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>La carpeta «%1» no existe.</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>INFORMACIÓN</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>El disco de la carpeta de salida está lleno. Libere espacio y pulse Reanudar.</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>ni el portal del escritorio ni logind mantienen el equipo despierto: puede suspenderse durante la conversión</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>faltan unos %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>faltan unos %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>faltan unas %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>faltan unas %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>en pausa</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: empezando a decodificar ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: decodificando %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>No se puede decodificar el archivo.</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>No queda ningún nombre libre para la salida en %1</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 ha cambiado desde que empezó la conversión</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>El conversor dejó de responder</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>Convertir los archivos sin ventana: MOV a WMV, WMV o ASF a MOV.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>CARPETA</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>Convierte por lotes vídeos QuickTime MOV a WMV, y vídeos WMV o ASF a MOV.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>archivos</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>Vídeos MOV, WMV o ASF que añadir a la lista de su tipo.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[ARCHIVO...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>no se encontró ninguna pantalla (DISPLAY y WAYLAND_DISPLAY no están definidas); inícielo en una sesión de escritorio, o sin pantalla así: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>Vigilar DIR sin ventana: convertir cada vídeo MOV, WMV o ASF que llegue allí, en cuanto esté completo, hasta que se detenga.</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>Con --convert o --watch: guardar las salidas en DIR, no junto a cada entrada.</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir solo funciona con --convert o --watch</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch solo admite su carpeta</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>Comprobar que los vídeos están completos, como cada salida antes de darse por hecha: contenedor, flujos, duración, últimos segundos decodificados.</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>Con --check: decodificar cada fotograma (lento: tanto como reproducirlos rápido).</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check solo admite archivos</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full solo funciona con --check</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert necesita los archivos que convertir</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>No encontrado</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>No es un vídeo MOV, WMV ni ASF</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 de %2 · %3 %</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>Conversión detenida: no se pudo iniciar el conversor</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Conversión detenida</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversión terminada</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Falló la conversión</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>Conversión terminada con errores</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>No se convirtió ningún archivo</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>1 archivo convertido</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>%n archivo convertido</numerusform>
            <numerusform>%n archivos convertidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n fallido</numerusform>
            <numerusform>, %n fallidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>, %n sin convertir</numerusform>
            <numerusform>, %n sin convertir</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV a WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>Añadir vídeo MOV</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>Quitar vídeo MOV</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>Convertir MOV a WMV</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>Vídeo MOV</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>Vídeo WMV de salida</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>Seleccione un archivo MOV.</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>Seleccione la carpeta donde guardar los archivos WMV.</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV a MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>Añadir vídeo WMV</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>Quitar vídeo WMV</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>Convertir WMV a MOV</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>Vídeo WMV</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>Vídeo MOV de salida</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>Seleccione un archivo WMV.</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>Seleccione la carpeta donde guardar los archivos MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>Seleccione la carpeta que vigilar en busca de archivos MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>Seleccione la carpeta que vigilar en busca de archivos WMV.</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>Vigilando %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 no está</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 no está montada</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 no se puede leer: %2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>Vídeos %1</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>Detener la conversión (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>Continuar la conversión</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>Pausar la conversión; Detener la termina igualmente</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>y %n más</numerusform>
            <numerusform>y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>No encontrados:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>No son vídeos MOV, WMV ni ASF:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>Algunos archivos no se añadieron.</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>Acciones de la lista de vídeos</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>Copiar mensaje de error</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>Volver a convertir los fallidos</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>Archivos %1 (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Vigilar carpeta</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>Vigilar una carpeta en busca de archivos %1</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>La última conversión no terminó: se convirtieron %1 de %2 archivos. ¿Continuarla?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Descartar</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>La salida está incompleta: %1 de %2 s</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>La salida no es %1 sino %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>La salida no tiene vídeo</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>La salida no tiene audio</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Convirtiendo vídeos</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>terminado</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>en espera</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>esperando a que esté completo</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>convirtiendo</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 de %2 · %3 %</translation>
    </message>
</context>
</TS>
