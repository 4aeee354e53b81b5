<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>シグナル %1 (SIG%2) で終了しました</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>シグナル %1 で終了しました</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>変換プログラムがエラーで終了しました。</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>変換プログラムが空のファイルを作成しました。</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>変換プログラムがファイルを作成しませんでした。</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>動画のデコードを開始できません。</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>ビデオコーデックのエラーです。再インストールしてください。</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>変換が完了しました。出力ファイルは出力先フォルダーに保存されています。</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>フォルダー「%1」は存在しません。</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>出力フォルダーのディスクがいっぱいです。空き容量を確保してから「再開」を押してください。</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>デスクトップポータルも logind もマシンのスリープを防いでいません: 変換中にスリープする可能性があります</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>残り約 %1 秒</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>残り約 %1 分</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>残り約 %1 時間</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>残り約 %1 時間 %2 分</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1/%2 件目</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>一時停止中</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: デコードを開始しています ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: デコード中 %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>ファイルをデコードできません。</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>%1 に出力ファイル用の空いている名前がありません</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 は変換の開始後に変更されました</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>変換プログラムが応答しなくなりました</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>ウィンドウを開かずにファイルを変換します (MOV は WMV に、WMV と ASF は MOV に)。</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DIR</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>QuickTime MOV 動画を WMV に、WMV や ASF の動画を MOV に一括変換します。</translation>
    </message>
    <message>
        <source>files</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>種類ごとのリストに追加する MOV、WMV、ASF の動画。</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[ファイル...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>ディスプレイが見つかりません (DISPLAY と WAYLAND_DISPLAY が設定されていません)。デスクトップセッションで起動するか、画面なしで次のように起動してください: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>ウィンドウを開かずに DIR を監視し、届いた MOV・WMV・ASF 動画を、完全になり次第、停止するまで変換します。</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>--convert または --watch で: 出力を各入力の横ではなく DIR に保存します。</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir は --convert または --watch とともに使います</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch に指定できるのはフォルダーだけです</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>各出力が完成とみなされる前と同じように、動画が完全か確認します: コンテナ、ストリーム、長さ、最後の数秒のデコード。</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>--check と共に: すべてのフレームをデコードします (遅い: 高速再生と同じくらいかかります)。</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check にはファイルのみを指定します</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full は --check と共に使います</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert には変換するファイルを指定してください</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>MOV、WMV、ASF の動画ではありません</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1/%2 件目 · %3%</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>変換を中止しました: 変換プログラムを起動できませんでした</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>変換を中止しました</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>変換が完了しました</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>変換に失敗しました</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>変換が完了しました (エラーあり)</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>変換されたファイルはありません</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>1 個のファイルを変換しました</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>%n 個のファイルを変換しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>、%n 個失敗</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>、%n 個未変換</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV から WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>MOV 動画を追加</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>MOV 動画を削除</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>MOV を WMV に変換</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>MOV 動画</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>出力 WMV 動画</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>MOV ファイルを 1 つ選択してください。</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>WMV ファイルを保存するフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV から MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>WMV 動画を追加</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>WMV 動画を削除</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>WMV を MOV に変換</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>WMV 動画</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>出力 MOV 動画</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>WMV ファイルを 1 つ選択してください。</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>MOV ファイルを保存するフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>MOV ファイルを監視するフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>WMV ファイルを監視するフォルダーを選択してください。</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>%1 を監視中</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 がありません</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 はマウントされていません</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 を読み取れません: %2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>%1 動画</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>変換を停止します (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>変換を再開します</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>変換を一時停止します。一時停止中も「停止」で終了できます</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>ほか %n 個</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>見つかりません:</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>MOV、WMV、ASF の動画ではありません:</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>一部のファイルを追加できませんでした。</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>動画リストの操作</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>フォルダーに表示</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>エラーメッセージをコピー</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>失敗したものを再変換</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>%1 ファイル (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>フォルダー監視</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>%1 ファイルのフォルダーを監視</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>前回の変換は完了していません: %2 個中 %1 個のファイルが変換されました。続行しますか?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>破棄</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>出力が不完全です: %2 秒中 %1 秒</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>出力は %1 ではなく %2 です</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>出力に映像がありません</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>出力に音声がありません</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>動画を変換しています</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>完了するまで待機中</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>変換中</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>%1/%2 件目 · %3%</translation>
    </message>
</context>
</TS>
