# The libraries of the Windows build, from Debian's own sources and headers: Boost's
# Program_options is compiled from the source files of the boost1.74 source package, the other
# Boost libraries, PEGTL and nlohmann-json are headers only, and GoogleTest is built from
# Debian's googletest sources. The host's /usr/include is never searched as a whole, since its
# C library headers are not mingw's: the build sees links to the library folders only.
set(TONARC_BOOST_PROGRAM_OPTIONS_SOURCE "" CACHE PATH
    "libs/program_options/src of the Boost sources that match /usr/include/boost")
if(NOT EXISTS ${TONARC_BOOST_PROGRAM_OPTIONS_SOURCE}/cmdline.cpp)
    message(FATAL_ERROR "TONARC_BOOST_PROGRAM_OPTIONS_SOURCE must name Boost's "
                        "libs/program_options/src (scripts/windows.sh fetches it)")
endif()

# The optimised build of GCC 12 warns of std::variant members "maybe used uninitialized" where
# every path initialises them.
target_compile_options(tonarc_warnings INTERFACE -Wno-maybe-uninitialized)

# windows.h without min and max macros and without the rarely used parts.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

set(TONARC_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TONARC_HOST_HEADERS})
foreach(folder boost tao nlohmann)
    if(NOT EXISTS ${TONARC_HOST_HEADERS}/${folder})
        file(CREATE_LINK /usr/include/${folder} ${TONARC_HOST_HEADERS}/${folder} SYMBOLIC)
    endif()
endforeach()

file(GLOB program_options_sources ${TONARC_BOOST_PROGRAM_OPTIONS_SOURCE}/*.cpp)
add_library(tonarc_boost_program_options STATIC ${program_options_sources})
target_include_directories(tonarc_boost_program_options SYSTEM PUBLIC ${TONARC_HOST_HEADERS})
add_library(Boost::program_options ALIAS tonarc_boost_program_options)

add_library(tonarc_pegtl INTERFACE)
target_include_directories(tonarc_pegtl SYSTEM INTERFACE ${TONARC_HOST_HEADERS})
add_library(taocpp::pegtl ALIAS tonarc_pegtl)

add_library(tonarc_nlohmann_json INTERFACE)
target_include_directories(tonarc_nlohmann_json SYSTEM INTERFACE ${TONARC_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS tonarc_nlohmann_json)

if(TONARC_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The test programs run under wine, which needs the environment scripts/windows.sh sets: list
# their tests when ctest runs, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
