<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>Arrêté par le signal %1 (SIG%2)</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>Arrêté par le signal %1</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>Le convertisseur s’est terminé avec une erreur.</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>Le convertisseur a produit un fichier vide.</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>Le convertisseur n’a produit aucun fichier.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>Impossible de commencer le décodage de la vidéo.</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>Erreur du codec vidéo, veuillez le réinstaller.</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>Conversion réussie, les fichiers de sortie se trouvent dans le dossier de sortie.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>Le dossier «&#xa0;%1&#xa0;» n’existe pas.</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>INFORMATION</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>Le disque du dossier de sortie est plein. Libérez de l’espace, puis cliquez sur Reprendre.</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>ni le portail du bureau ni logind ne maintiennent la machine éveillée : elle peut se mettre en veille pendant la conversion</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>reste environ %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>reste environ %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>reste environ %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>reste environ %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>en pause</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1&#xa0;: début du décodage ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1&#xa0;: décodage, %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>Impossible de décoder le fichier.</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>Aucun nom libre pour la sortie dans %1</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 a changé depuis le début de la conversion</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>Le convertisseur ne répond plus</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>Convertir les fichiers sans fenêtre&#xa0;: MOV en WMV, WMV ou ASF en MOV.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DOSSIER</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>Convertit par lots les vidéos QuickTime MOV en WMV, et les vidéos WMV ou ASF en MOV.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>fichiers</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>Vidéos MOV, WMV ou ASF à ajouter à la liste de leur type.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[FICHIER...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>aucun affichage trouvé (DISPLAY et WAYLAND_DISPLAY ne sont pas définis)&#xa0;; lancez le programme dans une session de bureau, ou sans affichage ainsi&#xa0;: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>Surveiller DIR sans fenêtre&#xa0;: convertir chaque vidéo MOV, WMV ou ASF qui y arrive, dès qu’elle est complète, jusqu’à l’arrêt.</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>Avec --convert ou --watch&#xa0;: placer les sorties dans DIR, et non à côté de chaque entrée.</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir ne fonctionne qu’avec --convert ou --watch</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch ne prend que son dossier</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>Vérifier que les vidéos sont entières, comme chaque sortie l’est avant de compter comme faite : conteneur, flux, durée, dernières secondes décodées.</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>Avec --check : décoder chaque image (lent : aussi long qu’une lecture rapide).</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check ne prend que des fichiers</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full ne va qu’avec --check</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert a besoin des fichiers à convertir</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Introuvable</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>N’est pas une vidéo MOV, WMV ou ASF</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 sur %2 · %3&#xa0;%</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>Conversion interrompue&#xa0;: le convertisseur n’a pas pu démarrer</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Conversion interrompue</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversion terminée</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Échec de la conversion</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>Conversion terminée avec des erreurs</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>Aucun fichier converti</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>1 fichier converti</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>%n fichier converti</numerusform>
            <numerusform>%n fichiers convertis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n en échec</numerusform>
            <numerusform>, %n en échec</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>, %n non converti</numerusform>
            <numerusform>, %n non convertis</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV en WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>Ajouter une vidéo MOV</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>Retirer la vidéo MOV</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>Convertir MOV en WMV</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>Vidéo MOV</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>Vidéo WMV de sortie</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>Veuillez sélectionner un fichier MOV.</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>Choisissez le dossier où enregistrer les fichiers WMV.</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV en MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>Ajouter une vidéo WMV</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>Retirer la vidéo WMV</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>Convertir WMV en MOV</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>Vidéo WMV</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>Vidéo MOV de sortie</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>Veuillez sélectionner un fichier WMV.</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>Choisissez le dossier où enregistrer les fichiers MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>Choisissez le dossier à surveiller pour les fichiers MOV.</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>Choisissez le dossier à surveiller pour les fichiers WMV.</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>Surveillance de %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 est introuvable</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 n’est pas monté</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 ne peut pas être lu&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>Vidéos %1</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>Arrêter la conversion (Échap)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>Poursuivre la conversion</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>Suspendre la conversion&#xa0;; Arrêter y met fin malgré tout</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Introuvables&#xa0;:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>Ne sont pas des vidéos MOV, WMV ou ASF&#xa0;:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>Certains fichiers n’ont pas été ajoutés.</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>Actions de la liste des vidéos</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>Copier le message d’erreur</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>Reconvertir les échecs</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>Fichiers %1 (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Surveiller</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>Surveiller un dossier pour les fichiers %1</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>La dernière conversion ne s’est pas terminée : %1 fichiers sur %2 ont été convertis. La poursuivre ?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Poursuivre</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Abandonner</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>La sortie est incomplète : %1 sur %2 s</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>La sortie n’est pas %1 mais %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>La sortie n’a pas de vidéo</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>La sortie n’a pas de son</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d’écrire %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Conversion de vidéos</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>terminé</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>en attente</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>en attente qu’il soit complet</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>conversion en cours</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1 sur %2 · %3&#xa0;%</translation>
    </message>
</context>
</TS>
