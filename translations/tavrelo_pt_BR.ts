<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>Encerrado pelo sinal %1 (SIG%2)</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>Encerrado pelo sinal %1</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>O conversor terminou com um erro.</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>O conversor criou um arquivo vazio.</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>O conversor não criou nenhum arquivo.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>Não é possível começar a decodificar o vídeo.</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>Erro no codec de vídeo, reinstale-o.</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>Conversão concluída, os arquivos de saída estão na pasta de saída.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>A pasta “%1” não existe.</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>INFORMAÇÃO</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERRO</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>O disco da pasta de saída está cheio. Libere espaço e clique em Retomar.</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>nem o portal da área de trabalho nem o logind mantêm a máquina acordada: ela pode suspender durante a conversão</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>faltam aprox. %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>faltam aprox. %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>faltam aprox. %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>faltam aprox. %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>pausado</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: iniciando a decodificação ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: decodificando %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>Não é possível decodificar o arquivo.</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>Nenhum nome livre para a saída em %1</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 foi alterado desde o início da conversão</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>O conversor parou de responder</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>Converte os arquivos sem janela: MOV para WMV, WMV ou ASF para MOV.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>PASTA</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>Converte em lote vídeos QuickTime MOV para WMV, e vídeos WMV ou ASF para MOV.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>arquivos</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>Vídeos MOV, WMV ou ASF para adicionar à lista do seu tipo.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[ARQUIVO...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>nenhuma tela encontrada (DISPLAY e WAYLAND_DISPLAY não estão definidas); inicie-o em uma sessão gráfica, ou sem tela assim: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>Vigia DIR sem janela: converte cada vídeo MOV, WMV ou ASF que chegar lá, assim que estiver completo, até ser parado.</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>Com --convert ou --watch: coloca as saídas em DIR, não ao lado de cada entrada.</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir funciona com --convert ou --watch</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch aceita só a sua pasta</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>Verificar se os vídeos estão inteiros, como cada saída antes de contar como feita: contêiner, fluxos, duração, últimos segundos decodificados.</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>Com --check: decodificar cada quadro (lento: tanto quanto reproduzi-los rápido).</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check aceita apenas arquivos</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full funciona apenas com --check</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert precisa dos arquivos a converter</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Não encontrado</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>Não é um vídeo MOV, WMV ou ASF</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 de %2 · %3%</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>Conversão interrompida: não foi possível iniciar o conversor</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Conversão interrompida</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversão concluída</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>A conversão falhou</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>Conversão concluída com erros</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>Nenhum arquivo convertido</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>1 arquivo convertido</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>%n arquivo convertido</numerusform>
            <numerusform>%n arquivos convertidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n com falha</numerusform>
            <numerusform>, %n com falha</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>, %n não convertido</numerusform>
            <numerusform>, %n não convertidos</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV para WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>Adicionar vídeo MOV</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>Remover vídeo MOV</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>Converter MOV para WMV</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>Vídeo MOV</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>Vídeo WMV de saída</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>Selecione um arquivo MOV.</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>Selecione a pasta onde salvar os arquivos WMV.</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV para MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>Adicionar vídeo WMV</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>Remover vídeo WMV</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>Converter WMV para MOV</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>Vídeo WMV</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>Vídeo MOV de saída</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>Selecione um arquivo WMV.</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>Selecione a pasta onde salvar os arquivos MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>Selecione a pasta a vigiar em busca de arquivos MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>Selecione a pasta a vigiar em busca de arquivos WMV.</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>Vigiando %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 não existe</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 não está montada</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 não pode ser lida: %2</translation>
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
        <translation>Parar</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>Parar a conversão (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Retomar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>Continua a conversão</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>Pausa a conversão; Parar ainda a encerra</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>e mais %n</numerusform>
            <numerusform>e mais %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Não encontrados:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>Não são vídeos MOV, WMV ou ASF:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>Alguns arquivos não foram adicionados.</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>Ações da lista de vídeos</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>Copiar mensagem de erro</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>Reconverter os que falharam</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>Arquivos %1 (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Vigiar pasta</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>Vigiar uma pasta em busca de arquivos %1</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>A última conversão não terminou: %1 de %2 arquivos foram convertidos. Continuar?</translation>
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
        <translation>A saída está incompleta: %1 de %2 s</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>A saída não é %1, mas %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>A saída não tem vídeo</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>A saída não tem áudio</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Não é possível gravar %1: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Convertendo vídeos</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>concluído</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>aguardando</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>aguardando até estar completo</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>convertendo</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 de %2 · %3%</translation>
    </message>
</context>
</TS>
