# NEWS holds one entry per release, the latest first: a heading
# "clc VERSION (YYYY-MM-DD)" at the start of a line, then its notes
# indented by two blanks, as a Debian changelog indents them.
set(CLC_RELEASE_HEADING "^clc ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")

# The version and the date (YYYY-MM-DD) of the latest release in NEWS.
function(clc_latest_release news version_var date_var)
  file(STRINGS "${news}" headings REGEX "${CLC_RELEASE_HEADING}" LIMIT_COUNT 1)
  if(NOT headings MATCHES "${CLC_RELEASE_HEADING}")
    message(FATAL_ERROR "${news} has no release heading such as 'clc 1.0 (2000-01-31)'")
  endif()
  set(${version_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${date_var} "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}" PARENT_SCOPE)
endfunction()

# Stops the configuration unless the latest release in NEWS is VERSION, the
# project's: a release is made with its notes. A third argument names the
# variable that gets that release's date (YYYY-MM-DD).
function(clc_check_news news version)
  clc_latest_release(${news} news_version news_date)
  if(NOT news_version STREQUAL version)
    message(FATAL_ERROR "NEWS names ${news_version} as the latest release, but the project "
                        "is ${version}: add this release's entry at the top of NEWS")
  endif()
  if(ARGC GREATER 2)
    set(${ARGV2} "${news_date}" PARENT_SCOPE)
  endif()
endfunction()

# The seconds since 1970 of midnight UTC that starts the day YYYY-MM-DD
# (the proleptic Gregorian calendar's day count, for years from 1970).
function(clc_epoch_of_date date epoch_var)
  if(NOT date MATCHES "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$")
    message(FATAL_ERROR "'${date}' is no date YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  # The year counted from March, so that the leap day ends it.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
  set(${epoch_var} ${epoch} PARENT_SCOPE)
endfunction()
