<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>Завершено сигналом %1 (SIG%2)</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>Завершено сигналом %1</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>Конвертер завершился с ошибкой.</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>Конвертер создал пустой файл.</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>Конвертер не создал файл.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>Не удаётся начать декодирование видео.</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>Ошибка видеокодека, переустановите его.</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>Преобразование выполнено, готовые файлы сохранены в выбранной папке.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>Папка «%1» не существует.</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>ИНФОРМАЦИЯ</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ОШИБКА</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>Диск папки вывода заполнен. Освободите место и нажмите «Продолжить».</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>ни портал рабочего стола, ни logind не удерживают компьютер от сна: он может уснуть во время преобразования</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>ещё около %1 с</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>ещё около %1 мин</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>ещё около %1 ч</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>ещё около %1 ч %2 мин</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>на паузе</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: начало декодирования ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: декодирование %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>Не удаётся декодировать файл.</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>Нет свободного имени для готового файла в %1</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 изменён с начала преобразования</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>Конвертер перестал отвечать</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>Преобразовать файлы без окна: MOV в WMV, WMV или ASF в MOV.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>ПАПКА</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>Пакетно преобразует видео QuickTime MOV в WMV, а видео WMV или ASF в MOV.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>файлы</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>Видео MOV, WMV или ASF для добавления в список своего типа.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[ФАЙЛ...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>дисплей не найден (DISPLAY и WAYLAND_DISPLAY не заданы); запустите программу в графическом сеансе или без дисплея так: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>Следить за DIR без окна: преобразовывать каждое поступившее туда видео MOV, WMV или ASF, как только оно готово, до остановки.</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>С --convert или --watch: сохранять результаты в DIR, а не рядом с каждым исходным файлом.</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir работает только с --convert или --watch</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch принимает только свою папку</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>Проверить, что видео целые, как проверяется каждый результат, прежде чем считаться готовым: контейнер, потоки, длительность, декодированные последние секунды.</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>С --check: декодировать каждый кадр (медленно: как быстрое воспроизведение).</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check принимает только файлы</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full работает только с --check</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>для --convert нужны файлы, которые нужно преобразовать</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найден</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>Не видео MOV, WMV или ASF</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 из %2 · %3%</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>Преобразование остановлено: не удалось запустить конвертер</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Преобразование остановлено</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Преобразование завершено</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Ошибка преобразования</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>Преобразование завершено с ошибками</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>Ни один файл не преобразован</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>1 файл преобразован</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>Преобразован %n файл</numerusform>
            <numerusform>Преобразовано %n файла</numerusform>
            <numerusform>Преобразовано %n файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n с ошибкой</numerusform>
            <numerusform>, %n с ошибкой</numerusform>
            <numerusform>, %n с ошибкой</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>, %n не преобразован</numerusform>
            <numerusform>, %n не преобразовано</numerusform>
            <numerusform>, %n не преобразовано</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Открыть папку</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV в WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>Добавить видео MOV</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>Удалить видео MOV</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>Преобразовать в WMV</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>Видео MOV</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>Готовое видео WMV</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>Выберите один файл MOV.</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>Выберите папку для сохранения файлов WMV.</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV в MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>Добавить видео WMV</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>Удалить видео WMV</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>Преобразовать в MOV</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>Видео WMV</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>Готовое видео MOV</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>Выберите один файл WMV.</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>Выберите папку для сохранения файлов MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>Выберите папку, в которой ждать файлы MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>Выберите папку, в которой ждать файлы WMV.</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>Слежение за %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 отсутствует</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 не смонтирована</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Не удаётся прочитать %1: %2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>Видео %1</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>Остановить преобразование (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>Продолжить преобразование</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>Приостановить преобразование; «Стоп» всё равно его прервёт</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Открыть папку</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Не найдены:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>Не видео MOV, WMV или ASF:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>Некоторые файлы не добавлены.</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>Действия со списком видео</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>Копировать сообщение об ошибке</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>Повторить для неудавшихся</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>Файлы %1 (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Следить за папкой</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>Следить за папкой с файлами %1</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>Последнее преобразование не завершено: преобразовано файлов: %1 из %2. Продолжить его?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Не продолжать</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>Выходной файл неполон: %1 из %2 с</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>Выходной файл не %1, а %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>В выходном файле нет видео</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>В выходном файле нет звука</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удаётся записать %1: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Преобразование видео</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>готово</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>ожидает</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>ожидает, пока файл не будет записан целиком</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>преобразуется</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 из %2 · %3%</translation>
    </message>
</context>
</TS>
