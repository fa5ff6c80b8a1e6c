# Every package the project builds on, found once, each as an imported target:
# ZLIB::ZLIB, Threads::Threads, TIFF::TIFF, FreeImage::FreeImage, Cups::Cups (when present),
# Qt6::* (TQ_BUILD_GUI), GTest::gtest / GTest::gmock (TQ_BUILD_TESTS),
# benchmark::benchmark (TQ_BUILD_BENCH).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(TIFF REQUIRED)
find_package(FreeImage REQUIRED)
# The CUPS spooler backend is built where libcups is installed.
find_package(Cups)

if(TQ_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
  set(CMAKE_AUTOMOC ON)
  set(CMAKE_AUTORCC ON)
endif()
if(TQ_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TQ_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
