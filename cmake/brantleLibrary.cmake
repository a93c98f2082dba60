# The library: every folder under src/ that holds .cpp files is a subsystem,
# compiled as an OBJECT library, and libbrantle is made of all their objects.
# New .cpp files and new folders are picked up when the build runs; nothing
# here names a subsystem.

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/include/brantle/version.h @ONLY)

if(BRANTLE_SHARED)
  add_library(brantle SHARED)
else()
  add_library(brantle STATIC)
endif()
add_library(brantle::brantle ALIAS brantle)
set_target_properties(brantle PROPERTIES
  EXPORT_NAME brantle
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
target_compile_features(brantle PUBLIC cxx_std_20)
# Training runs on threads.
find_package(Threads REQUIRED)
target_link_libraries(brantle PUBLIC Threads::Threads)
# Only include/ (and the generated version header) is public; src/ is not.
target_include_directories(brantle PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

file(GLOB_RECURSE brantle_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
set(brantle_subsystems "")
foreach(source IN LISTS brantle_sources)
  get_filename_component(folder ${source} DIRECTORY)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${folder})
  if(folder STREQUAL "")
    set(folder src)
  endif()
  string(MAKE_C_IDENTIFIER "brantle_${folder}" subsystem)
  list(APPEND ${subsystem}_sources ${source})
  list(APPEND brantle_subsystems ${subsystem})
endforeach()
list(REMOVE_DUPLICATES brantle_subsystems)

foreach(subsystem IN LISTS brantle_subsystems)
  add_library(${subsystem} OBJECT ${${subsystem}_sources})
  set_target_properties(${subsystem} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${subsystem} PRIVATE
    ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include)
  target_sources(brantle PRIVATE $<TARGET_OBJECTS:${subsystem}>)
endforeach()

# For the programs, tests and benchmarks, which also use the headers of src/.
# Not installed: nothing outside this project sees src/.
add_library(brantle_internal INTERFACE)
target_link_libraries(brantle_internal INTERFACE brantle)
target_include_directories(brantle_internal INTERFACE ${PROJECT_SOURCE_DIR}/src)
