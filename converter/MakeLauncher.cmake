# Writes the converter launcher:
#   cmake -DOUTPUT=… -DFFMPEG=… -DFFPROBE=… -DSIGNATURE=a;b;c;d [-DOFFSETS=1124;1134;1144;1154]
#         [-DCOLOURS=TAVRELO_COLOUR_TAGS] -P MakeLauncher.cmake
# The shell replaces itself with FFmpeg on every path, so the padding behind the script is
# never read; it only gives the file its size and carries the signature bytes.
if(NOT DEFINED COLOURS)
  set(COLOURS TAVRELO_COLOUR_TAGS)
endif()
if(NOT COLOURS MATCHES "^[A-Z_][A-Z0-9_]*$")
  message(FATAL_ERROR "The colour tags' variable must be a shell name: '${COLOURS}'")
endif()
if(NOT DEFINED OFFSETS)
  set(OFFSETS 1124 1134 1144 1154)
endif()
list(LENGTH OFFSETS OffsetCount)
list(LENGTH SIGNATURE SignatureCount)
if(NOT OffsetCount EQUAL SignatureCount)
  message(FATAL_ERROR "The launcher needs one signature byte per offset: '${SIGNATURE}' for '${OFFSETS}'")
endif()

string(REPLACE "'" "'\\''" QuotedFfmpeg "${FFMPEG}")
string(REPLACE "'" "'\\''" QuotedFfprobe "${FFPROBE}")
# For the program's two calls the script adds output options, so that inputs the target
# encoders cannot take as they are still convert:
# - video: even width and height (wmv2 and libx264 with 4:2:0 need them; the scale filter sets
#   the pixel aspect so the picture keeps its shape; at least 2 for 1-pixel frames), 4:2:0;
# - audio: at most two channels (swresample downmixes) and the nearest rate both wmav2 and
#   AAC take (wmav2 stops at 48 kHz);
# - wmv2: a fixed quantiser, since its default 200 kb/s suits only tiny frames; the bitrate
#   then follows frame size and content (about 5 Mb/s for a 1080p photo pan).
# - to WMV, HDR video (phones: BT.2020 with HLG or PQ) becomes SDR BT.709, 8-bit, limited range;
#   WMV players know no HDR. FFmpeg picks its filters before it has decoded a frame, so the
#   input's colour tags are looked up first, once, with ffprobe (a regular file only: a pipe or
#   device could not be read twice). HLG is converted as zscale does from the input's tags; PQ
#   goes through linear light and a Mobius curve that leaves what lies below 70% of SDR white
#   as it is and compresses brighter highlights (up to the peak FFmpeg finds, 1000 nits by
#   default) into the rest instead of clipping them. The format right after the last zscale
#   lets zscale write YUV with the BT.709 matrix itself. Any other answer, or none: as before.
#   The program may give the tags in the variable COLOURS names (the parts of one file, probed
#   once); the value only picks one of these cases, as ffprobe's answer would.
# The parts of one long MOV converted at once are the WMV call after input options that pick
# the part (-vn, or -an -copyts -start_at_zero -ss S [-t D]); they gain the same options, and
# keep the audio encoder's lead-in below zero so that the join moves both streams by it. The
# parts of a long WMV are the MOV call after -vn or -an -ss S, their video ending after a
# count of frames (-frames:v); the MOV call may give libx264 its share of the cores (-threads).
set(Head [=[#!/bin/sh
# Tavrelo's converter: becomes FFmpeg; the program's calls gain options of their own.
F='@QuotedFfmpeg@' P= S= D= X=
V='scale=max(2\,trunc(iw/2)*2):max(2\,trunc(ih/2)*2),format=yuv420p'
A='aformat=channel_layouts=stereo|mono:sample_rates=48000|44100|32000|22050|16000|11025|8000'
w() { [ $# = 10 ] && [ "$1 $3 $4 $5 $6 $7 $8 $9" = '-i -y -f asf -vcodec wmv2 -acodec wmav2' ] || return
Z='zscale=t=bt709:p=bt709:m=bt709:r=tv,format=yuv420p'
[ -f "$2" ] && T=${@COLOURS@-$('@QuotedFfprobe@' -v quiet -select_streams v:0 -show_entries stream=color_space,color_transfer,color_primaries -of csv=p=0 -i "$2" </dev/null 2>/dev/null)} && case $T in
bt2020nc,arib-std-b67,bt2020) V="$Z,$V";;
bt2020nc,smpte2084,bt2020) V="zscale=t=linear,format=gbrpf32le,zscale=p=bt709,tonemap=mobius:param=0.7,$Z,$V";;
esac
exec "$F" $P ${S:+-ss "$S"} ${D:+-t "$D"} -i "$2" -y -f asf -vcodec wmv2 -acodec wmav2 -vf "$V" -af "$A" -q:v 4 $X "${10}"; }
]=])
# The rest of the script follows the line of signature bytes, which the shell reads as a
# comment, so that both fit in the file's first 2048 bytes.
set(Tail [=[# To MOV: -threads and -frames:v may stand between -y and the output
m() { [ "$1 $3" = '-i -y' ] || return; I=$2 Y=; shift 3
while [ $# -gt 1 ]; do case $1 in -threads|-frames:v) Y="$Y $1 $2"; shift 2;; *) return; esac; done
case $1 in *.mov) exec "$F" $P ${S:+-ss "$S"} -i "$I" -y $Y -vf "$V" -af "$A" "$1"; esac; }
# A part of a long file: its audio, or its video from -ss for -t
p() { case "$1 $2 $3 $4" in '-vn -i'*) P=-vn; shift; m "$@";; '-an -ss'*) P=-an S=$3; shift 3; m "$@"; return;;
'-an -copyts -start_at_zero -ss') P="$1 $2 $3" S=$5; shift 5; [ "$1" = -t ] && D=$2 && shift 2;;
*) return; esac; X='-avoid_negative_ts disabled'; w "$@"; }
w "$@"; m "$@"; p "$@"
exec "$F" "$@"
]=])
string(CONFIGURE "${Tail}" Tail @ONLY)
string(CONFIGURE "${Head}" Head @ONLY)
string(LENGTH "${Head}" HeadLength)
list(GET OFFSETS 0 FirstOffset)
if(NOT HeadLength LESS FirstOffset)
  message(FATAL_ERROR "The launcher script (${HeadLength} bytes) must end before offset ${FirstOffset}; "
                      "is the FFmpeg path too long? ${FFMPEG}")
endif()

set(Text "${Head}")
set(Position ${HeadLength})
math(EXPR LastIndex "${OffsetCount} - 1")
foreach(Index RANGE ${LastIndex})
  list(GET OFFSETS ${Index} Offset)
  list(GET SIGNATURE ${Index} Value)
  if(Offset LESS Position)
    message(FATAL_ERROR "Launcher offsets must rise and leave room for the script: '${OFFSETS}'")
  endif()
  math(EXPR Gap "${Offset} - ${Position}")
  string(REPEAT "#" ${Gap} Fill)
  string(ASCII ${Value} Byte)
  string(APPEND Text "${Fill}${Byte}")
  math(EXPR Position "${Offset} + 1")
endforeach()
string(LENGTH "${Tail}" TailLength)
math(EXPR Position "${Position} + 1 + ${TailLength}")
if(Position GREATER 2047)
  message(FATAL_ERROR "The launcher script's rest (${TailLength} bytes) must end before byte 2047")
endif()
string(APPEND Text "\n${Tail}")
# At least 2048 bytes, ending in a line break.
if(Position LESS 2047)
  math(EXPR Gap "2047 - ${Position}")
  string(REPEAT "#" ${Gap} Fill)
  string(APPEND Text "${Fill}")
endif()
string(APPEND Text "\n")

file(WRITE "${OUTPUT}.tmp" "${Text}")
file(CHMOD "${OUTPUT}.tmp" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
