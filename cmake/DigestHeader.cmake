# Writes OUT, a header defining QUILLMERE_EMBEDDED_DIGESTS as the SHA-256 of each of FILES, so
# that a source which embeds those files with .incbin and uses the macro is compiled again (also
# through a compiler cache) when one of them changes.
#   cmake -DOUT=header.h "-DFILES=a;b" -P DigestHeader.cmake
set(digests "")
foreach(file ${FILES})
  file(SHA256 ${file} digest)
  string(APPEND digests " ${digest}")
endforeach()
file(WRITE ${OUT} "// Generated: digests of the files embedded beside this header.\n#pragma once\n#define QUILLMERE_EMBEDDED_DIGESTS \"${digests}\"\n")
