<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FailureReason</name>
    <message>
        <source>Ended by signal %1 (SIG%2)</source>
        <translation>被信号 %1 (SIG%2) 终止</translation>
    </message>
    <message>
        <source>Ended by signal %1</source>
        <translation>被信号 %1 终止</translation>
    </message>
    <message>
        <source>The converter ended with an error.</source>
        <translation>转换程序出错退出。</translation>
    </message>
    <message>
        <source>The converter made an empty file.</source>
        <translation>转换程序生成了空文件。</translation>
    </message>
    <message>
        <source>The converter made no file.</source>
        <translation>转换程序没有生成文件。</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Can&apos;t start to deocde video.</source>
        <translation>无法开始解码视频。</translation>
    </message>
    <message>
        <source>Video Codec error, please reinstall.</source>
        <translation>视频编解码器出错，请重新安装。</translation>
    </message>
    <message>
        <source>Success conversion, Output files save in the output folder.</source>
        <translation>转换成功，输出文件已保存在输出文件夹中。</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>文件夹“%1”不存在。</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The output folder&apos;s disk is full. Free some space, then press Resume.</source>
        <translation>输出文件夹所在的磁盘已满。请释放一些空间，然后点击“继续”。</translation>
    </message>
    <message>
        <source>neither the desktop portal nor logind keeps the machine awake: it may sleep during the conversion</source>
        <translation>桌面门户和 logind 都未阻止计算机休眠：转换期间计算机可能会休眠</translation>
    </message>
</context>
<context>
    <name>TBatchProgress</name>
    <message>
        <source>about %1 s left</source>
        <translation>剩余约 %1 秒</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>剩余约 %1 分钟</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>剩余约 %1 小时</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>剩余约 %1 小时 %2 分钟</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>第 %1/%2 个</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>已暂停</translation>
    </message>
</context>
<context>
    <name>TBatchRun</name>
    <message>
        <source>%1: start to decode video ...</source>
        <translation>%1: 开始解码视频 ...</translation>
    </message>
    <message>
        <source>%1: decoding video %2</source>
        <translation>%1: 正在解码视频 %2</translation>
    </message>
    <message>
        <source>Can&apos;t decode file.</source>
        <translation>无法解码文件。</translation>
    </message>
    <message>
        <source>No free name for the output in %1</source>
        <translation>%1 中没有可用的输出文件名</translation>
    </message>
    <message>
        <source>%1 has changed since the batch began</source>
        <translation>%1 在转换开始后已被更改</translation>
    </message>
    <message>
        <source>The converter stopped responding</source>
        <translation>转换程序已停止响应</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Convert the files without a window: MOV to WMV, WMV or ASF to MOV.</source>
        <translation>不打开窗口转换文件：MOV 转为 WMV，WMV 或 ASF 转为 MOV。</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DIR</translation>
    </message>
    <message>
        <source>Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.</source>
        <translation>批量将 QuickTime MOV 视频转换为 WMV，将 WMV 或 ASF 视频转换为 MOV。</translation>
    </message>
    <message>
        <source>files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>MOV, WMV or ASF videos to add to the list of their kind.</source>
        <translation>要添加到相应类型列表的 MOV、WMV 或 ASF 视频。</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[文件...]</translation>
    </message>
    <message>
        <source>no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it in a desktop session, or headless as: xvfb-run -a %1</source>
        <translation>未找到显示服务（DISPLAY 和 WAYLAND_DISPLAY 均未设置）；请在桌面会话中启动，或按以下方式无界面运行：xvfb-run -a %1</translation>
    </message>
    <message>
        <source>Watch DIR without a window: convert every MOV, WMV or ASF video that arrives there, once it is complete, until stopped.</source>
        <translation>不打开窗口监视 DIR：每个到达那里的 MOV、WMV 或 ASF 视频一旦完整即转换，直到停止。</translation>
    </message>
    <message>
        <source>With --convert or --watch: put the outputs into DIR, not beside each input.</source>
        <translation>配合 --convert 或 --watch：将输出放入 DIR，而不是各输入文件旁边。</translation>
    </message>
    <message>
        <source>--output-dir works with --convert or --watch</source>
        <translation>--output-dir 需与 --convert 或 --watch 一起使用</translation>
    </message>
    <message>
        <source>--watch takes its folder alone</source>
        <translation>--watch 只接受其文件夹</translation>
    </message>
    <message>
        <source>Check that the videos are whole, as each output is before it counts as made: their container, their streams, their length, their last seconds decoded.</source>
        <translation>检查视频是否完整，与每个输出在算作完成之前的检查相同：容器、流、时长、最后几秒的解码。</translation>
    </message>
    <message>
        <source>With --check: decode every frame (slow: as long as playing them fast).</source>
        <translation>与 --check 一起：解码每一帧（较慢：相当于快速播放一遍）。</translation>
    </message>
    <message>
        <source>--check takes files alone</source>
        <translation>--check 只接受文件</translation>
    </message>
    <message>
        <source>--full works with --check</source>
        <translation>--full 只能与 --check 一起使用</translation>
    </message>
</context>
<context>
    <name>TConvertCommand</name>
    <message>
        <source>--convert needs the files to convert</source>
        <translation>--convert 需要指定要转换的文件</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video</source>
        <translation>不是 MOV、WMV 或 ASF 视频</translation>
    </message>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>第 %1/%2 个 · %3%</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Conversion stopped: the converter could not start</source>
        <translation>转换已停止：转换程序无法启动</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>转换已停止</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>转换已完成</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>转换失败</translation>
    </message>
    <message>
        <source>Conversion finished with errors</source>
        <translation>转换已完成，但有错误</translation>
    </message>
    <message>
        <source>No files converted</source>
        <translation>没有转换任何文件</translation>
    </message>
    <message>
        <source>1 file converted</source>
        <translation>已转换 1 个文件</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted</source>
        <translation>
            <numerusform>已转换 %n 个文件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>，%n 个失败</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n not converted</source>
        <translation>
            <numerusform>，%n 个未转换</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
</context>
<context>
    <name>TDirection</name>
    <message>
        <source> MOV to WMV</source>
        <translation> MOV 转 WMV</translation>
    </message>
    <message>
        <source>Add MOV Video</source>
        <translation>添加 MOV 视频</translation>
    </message>
    <message>
        <source>Delete MOV Video</source>
        <translation>移除 MOV 视频</translation>
    </message>
    <message>
        <source>Convert MOV to WMV</source>
        <translation>将 MOV 转换为 WMV</translation>
    </message>
    <message>
        <source>MOV Video</source>
        <translation>MOV 视频</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Output WMV Video</source>
        <translation>输出 WMV 视频</translation>
    </message>
    <message>
        <source>Please select one MOV file.</source>
        <translation>请选择一个 MOV 文件。</translation>
    </message>
    <message>
        <source>Select folder to save WMV files.</source>
        <translation>选择保存 WMV 文件的文件夹。</translation>
    </message>
    <message>
        <source>WMV to MOV</source>
        <translation>WMV 转 MOV</translation>
    </message>
    <message>
        <source>Add WMV Video</source>
        <translation>添加 WMV 视频</translation>
    </message>
    <message>
        <source>Delete WMV Video</source>
        <translation>移除 WMV 视频</translation>
    </message>
    <message>
        <source>Convert WMV to MOV</source>
        <translation>将 WMV 转换为 MOV</translation>
    </message>
    <message>
        <source>WMV Video</source>
        <translation>WMV 视频</translation>
    </message>
    <message>
        <source>Output MOV Video</source>
        <translation>输出 MOV 视频</translation>
    </message>
    <message>
        <source>Please select one WMV file.</source>
        <translation>请选择一个 WMV 文件。</translation>
    </message>
    <message>
        <source>Select folder to save MOV files.</source>
        <translation>选择保存 MOV 文件的文件夹。</translation>
    </message>
    <message>
        <source>Select folder to watch for MOV files.</source>
        <translation>选择要监视 MOV 文件的文件夹。</translation>
    </message>
    <message>
        <source>Select folder to watch for WMV files.</source>
        <translation>选择要监视 WMV 文件的文件夹。</translation>
    </message>
</context>
<context>
    <name>TFolderWatch</name>
    <message>
        <source>Watching %1</source>
        <translation>正在监视 %1</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 不存在</translation>
    </message>
    <message>
        <source>%1 is not mounted</source>
        <translation>%1 未挂载</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
</context>
<context>
    <name>TMOVForm</name>
    <message>
        <source>%1 videos</source>
        <translation>%1 视频</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stop the conversion (Esc)</source>
        <translation>停止转换 (Esc)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Let the conversion go on</source>
        <translation>继续转换</translation>
    </message>
    <message>
        <source>Hold the conversion; Stop still ends it</source>
        <translation>暂停转换；仍可用“停止”结束</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>以及另外 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>未找到：</translation>
    </message>
    <message>
        <source>Not a MOV, WMV or ASF video:</source>
        <translation>不是 MOV、WMV 或 ASF 视频：</translation>
    </message>
    <message>
        <source>Some files were not added.</source>
        <translation>部分文件未添加。</translation>
    </message>
    <message>
        <source>Video list actions</source>
        <translation>视频列表操作</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>Copy Error Message</source>
        <translation>复制错误信息</translation>
    </message>
    <message>
        <source>Convert Failed Again</source>
        <translation>重新转换失败的文件</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>%1 Files (*.%2)</source>
        <translation>%1 文件 (*.%2)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>监视文件夹</translation>
    </message>
    <message>
        <source>Watch a folder for %1 files</source>
        <translation>监视文件夹中的 %1 文件</translation>
    </message>
    <message>
        <source>The last conversion did not finish: %1 of %2 files were converted. Continue it?</source>
        <translation>上次转换没有完成：已转换 %2 个文件中的 %1 个。是否继续？</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
</context>
<context>
    <name>TOutputCheck</name>
    <message>
        <source>The output is incomplete: %1 of %2 s</source>
        <translation>输出不完整：%1 / %2 秒</translation>
    </message>
    <message>
        <source>The output is not %1 but %2</source>
        <translation>输出不是 %1 而是 %2</translation>
    </message>
    <message>
        <source>The output has no video</source>
        <translation>输出没有视频</translation>
    </message>
    <message>
        <source>The output has no audio</source>
        <translation>输出没有音频</translation>
    </message>
</context>
<context>
    <name>TSegmentedRun</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>TSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>正在转换视频</translation>
    </message>
</context>
<context>
    <name>TVideoListModel</name>
    <message>
        <source>done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>waiting until it is complete</source>
        <translation>等待文件完整</translation>
    </message>
    <message>
        <source>converting</source>
        <translation>正在转换</translation>
    </message>
</context>
<context>
    <name>TWatchCommand</name>
    <message>
        <source>%1 of %2 · %3%</source>
        <translation>第 %1/%2 个 · %3%</translation>
    </message>
</context>
</TS>
