# Builds the program as for a Qt version its use of Qt's private parts
# was not tested with (TOVALITH_QT_TESTED_VERSIONS names no installed one),
# each warning an error, and checks that the configure output says so and
# that the program refers to none of those parts.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DCXX=... -DNM=... -P build_untested_qt.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    -DTOVALITH_BUILD_TESTS=OFF -DTOVALITH_QT_TESTED_VERSIONS=0.0
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Configuring failed:\n${out}${err}")
endif()
string(REGEX REPLACE "[ \t\n]+" " " said "${out} ${err}")
if(NOT said MATCHES "Qt [0-9.]+ is not among the versions .* built without the record of the first frame's fonts")
  message(FATAL_ERROR "The configure output does not say the program is built without the first frame's font record:\n${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target Tovalith --parallel 2
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Building failed:\n${out}${err}")
endif()

# Qt tags every symbol of its private parts with the version Qt_6_PRIVATE_API;
# the program may refer to none, whichever class it belongs to.
execute_process(COMMAND ${NM} -D -C --undefined-only --with-symbol-versions
    ${BUILD_DIR}/Tovalith.app/Contents/MacOS/Tovalith
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read the program")
endif()
# An nm that leaves the versions out would find nothing private in any
# program: the public Qt symbols must show theirs.
if(NOT symbols MATCHES "@Qt_6")
  message(FATAL_ERROR "${NM} shows no symbol versions of the program's Qt symbols:\n${symbols}")
endif()
string(REGEX MATCHALL "[^\n]*@Qt_6_PRIVATE_API[^\n]*" private "${symbols}")
if(private)
  string(REPLACE ";" "\n" private "${private}")
  message(FATAL_ERROR "The program still refers to Qt's private parts:\n${private}")
endif()
