# Writes the converter launcher: cmake -DOUTPUT=… -DFFMPEG=… -DSIGNATURE=a;b;c;d -P MakeLauncher.cmake
# The shell replaces itself with FFmpeg at once, so the padding behind the exec line is never read;
# it only gives the file its size and carries the signature bytes.
string(REPLACE "'" "'\\''" QuotedFfmpeg "${FFMPEG}")
set(Head "#!/bin/sh\n# Tavrelo's converter: every argument goes to FFmpeg unchanged and in order.\nexec '${QuotedFfmpeg}' \"$@\"\n")
string(LENGTH "${Head}" HeadLength)
if(HeadLength GREATER 1100)
  message(FATAL_ERROR "FFmpeg path too long for the launcher: ${FFMPEG}")
endif()

set(Offsets 1124 1134 1144 1154)
set(Text "${Head}")
set(Position ${HeadLength})
foreach(Index RANGE 3)
  list(GET Offsets ${Index} Offset)
  list(GET SIGNATURE ${Index} Value)
  math(EXPR Gap "${Offset} - ${Position}")
  string(REPEAT "#" ${Gap} Fill)
  string(ASCII ${Value} Byte)
  string(APPEND Text "${Fill}${Byte}")
  math(EXPR Position "${Offset} + 1")
endforeach()
math(EXPR Gap "2047 - ${Position}")
string(REPEAT "#" ${Gap} Fill)
string(APPEND Text "${Fill}\n")

file(WRITE "${OUTPUT}.tmp" "${Text}")
file(CHMOD "${OUTPUT}.tmp" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
