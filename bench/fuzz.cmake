# libFuzzer targets, built with clang when it is installed (whatever compiler
# builds the rest) by `cmake --build build --target fuzzers`; never tests.
find_program(TENVIK_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(TENVIK_CLANGXX)
  set(engine_dir ${PROJECT_SOURCE_DIR}/engine)
  file(GLOB pattern_sources CONFIGURE_DEPENDS ${engine_dir}/core/patterns/*.cpp)
  set(fuzz_sources
    ${CMAKE_CURRENT_SOURCE_DIR}/pattern_fuzz.cc
    ${pattern_sources}
    ${engine_dir}/core/lists/item_list.cpp
    ${engine_dir}/core/bridge/reporter.cpp
    ${engine_dir}/core/platform/file_ops.cpp
    ${engine_dir}/core/platform/file_stat.cpp
    ${engine_dir}/core/platform/whole_file.cpp
    ${engine_dir}/core/platform/cpu_features.cpp)
  set(fuzz_binary ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/pattern_fuzz)
  add_custom_command(OUTPUT ${fuzz_binary}
    COMMAND ${TENVIK_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
            -I${engine_dir}/include -I${engine_dir}/core -I${engine_dir}
            ${fuzz_sources} -o ${fuzz_binary}
    DEPENDS ${fuzz_sources}
    COMMENT "Building the pattern fuzzer with clang"
    VERBATIM)
  add_custom_target(fuzzers DEPENDS ${fuzz_binary})
endif()
