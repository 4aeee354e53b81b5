# Writes the converter launcher:
#   cmake -DOUTPUT=… -DFFMPEG=… -DSIGNATURE=a;b;c;d [-DOFFSETS=1124;1134;1144;1154] -P MakeLauncher.cmake
# The shell replaces itself with FFmpeg on every path, so the padding behind the script is
# never read; it only gives the file its size and carries the signature bytes.
if(NOT DEFINED OFFSETS)
  set(OFFSETS 1124 1134 1144 1154)
endif()
list(LENGTH OFFSETS OffsetCount)
list(LENGTH SIGNATURE SignatureCount)
if(NOT OffsetCount EQUAL SignatureCount)
  message(FATAL_ERROR "The launcher needs one signature byte per offset: '${SIGNATURE}' for '${OFFSETS}'")
endif()

string(REPLACE "'" "'\\''" QuotedFfmpeg "${FFMPEG}")
# For the program's two calls the script adds output options, so that inputs the target
# encoders cannot take as they are still convert:
# - video: even width and height (wmv2 and libx264 with 4:2:0 need them; the scale filter sets
#   the pixel aspect so the picture keeps its shape; at least 2 for 1-pixel frames), 4:2:0;
# - audio: at most two channels (swresample downmixes) and the nearest rate both wmav2 and
#   AAC take (wmav2 stops at 48 kHz);
# - wmv2: a fixed quantiser, since its default 200 kb/s suits only tiny frames; the bitrate
#   then follows frame size and content (about 5 Mb/s for a 1080p photo pan).
# Filters negotiate by themselves, so nothing is probed before FFmpeg starts.
set(Head [=[#!/bin/sh
# Tavrelo's converter: hands its arguments to FFmpeg and becomes it. The program's calls get
# output options that fit any input to the encoders; others pass unchanged.
F='@QuotedFfmpeg@' P= S= D= X=
V='scale=max(2\,trunc(iw/2)*2):max(2\,trunc(ih/2)*2),format=yuv420p'
A='aformat=channel_layouts=stereo|mono:sample_rates=48000|44100|32000|22050|16000|11025|8000'
w() { [ $# = 10 ] && [ "$1 $3 $4 $5 $6 $7 $8 $9" = '-i -y -f asf -vcodec wmv2 -acodec wmav2' ] &&
exec "$F" $P ${S:+-ss "$S"} ${D:+-t "$D"} -i "$2" -y -f asf -vcodec wmv2 -acodec wmav2 -vf "$V" -af "$A" -q:v 4 $X "${10}"; }
# A part of one long file: its audio alone, or its video from -ss, for -t if given.
p() { X='-avoid_negative_ts disabled'; case "$1 $2 $3 $4" in '-vn -i'*) P=-vn; shift;;
'-an -copyts -start_at_zero -ss') P="$1 $2 $3" S=$5; shift 5; [ "$1" = -t ] && D=$2 && shift 2;;
*) return; esac; w "$@"; }
w "$@"; p "$@"
if [ $# = 4 ] && [ "$1 $3" = '-i -y' ]; then
  case $4 in *.mov) exec "$F" -i "$2" -y -vf "$V" -af "$A" "$4";; esac
fi
exec "$F" "$@"
]=])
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
