# Fails when a C++ file of src/, tests/, benchmarks/ or fuzz/ differs from
# what clang-format makes of it. Mend with:
#   clang-format -i $(git ls-files '*.cpp' '*.h')
#   cmake -DCLANG_FORMAT=clang-format -DROOT=<repo> -P check_format.cmake
cmake_minimum_required(VERSION 3.21)
file(GLOB_RECURSE files "${ROOT}/src/*.cpp" "${ROOT}/src/*.h" "${ROOT}/tests/*.cpp" "${ROOT}/tests/*.h"
     "${ROOT}/benchmarks/*.cpp" "${ROOT}/benchmarks/*.h" "${ROOT}/fuzz/*.cpp" "${ROOT}/fuzz/*.h")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "not formatted (clang-format -i the files named):\n${errors}")
endif()
list(LENGTH files count)
message(STATUS "${count} files formatted")
