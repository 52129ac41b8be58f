# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Runs the catalogue generator into OUT and requires its texts to equal the committed ones in SRC
# byte for byte, so the committed catalogue is always reproducible from the generator.
#   cmake -DGEN=<kantora_gencat> -DSRC=<resources dir> -DOUT=<scratch dir> -P regenerate.cmake
foreach(var GEN SRC OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "regenerate.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${GEN}" "${OUT}" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kantora_gencat failed: ${status}")
endif()

foreach(name mpoly1.txt mpoly2.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SRC}/${name}" "${OUT}/${name}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name}: generator output differs from the committed ${SRC}/${name}")
  endif()
endforeach()
