# cmake -DNEWS=FILE -DVERSION=V -P check_news.cmake: the configuration's
# check of FILE as the NEWS of a project of version V.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/release_notes.cmake)
clc_check_news(${NEWS} ${VERSION})
